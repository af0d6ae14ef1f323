// UTF-8 and wide-text conversions.
#include "platform/zrapi/Text.h"

#include <cstdint>

namespace zrapi {

namespace {

// Converts between UTF-8 and wide text with one code point in each wchar_t, which needs a wchar_t
// of 32 bits. Ordinary text gets U+FFFD for whatever is malformed. Paths may hold arbitrary bytes,
// so for them a bad byte is carried as a code in the low surrogate range and turned back later:
// 0xE9 alone becomes U+DCE9 and then 0xE9 again. Valid UTF-8 cannot decode to a surrogate, so the
// two never mix.
constexpr std::uint32_t kEscapedByte = 0xDC00;  // U+DC80 ... U+DCFF: a byte kept as it was

std::string Utf8Of(std::wstring_view text, bool keepEscapedBytes) {
  std::string r;
  r.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    // Must come before the surrogate check below, which would turn these codes into U+FFFD.
    if (keepEscapedBytes && c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF) {
      r += static_cast<char>(c - kEscapedByte);
      continue;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (c < 0x800) {
      r += static_cast<char>(0xC0 | (c >> 6));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+20AC becomes E2 82 AC: its top 4 bits, then two groups of 6.
      r += static_cast<char>(0xE0 | (c >> 12));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | (c >> 18));
      r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return r;
}

std::wstring WideOf(std::string_view text, bool escapeBytes) {
  std::wstring r;
  r.reserve(text.size());
  std::size_t i = 0, n = text.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // Smallest code point for each count of extra bytes; a lower one is an overlong form, such as C0
  // 80 for 0, and is rejected.
  static constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
  while (i < n) {
    unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end of the text is bad from its first byte.
    bool ok = extra >= 0 && i + extra < n;
    std::uint32_t c = 0;
    if (ok) {
      c = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
      for (int k = 1; ok && k <= extra; ++k) {
        unsigned char t = byte(i + k);
        ok = (t & 0xC0) == 0x80;
        c = (c << 6) | (t & 0x3Fu);
      }
      ok = ok && c >= least[extra] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    }
    if (!ok) {
      r += escapeBytes ? static_cast<wchar_t>(kEscapedByte + b) : L'\xFFFD';
      // Steps over one byte only, so in E2 82 41 the two bad bytes are replaced singly and the
      // letter A survives.
      ++i;
      continue;
    }
    r += static_cast<wchar_t>(c);
    i += extra + 1;
  }
  return r;
}

}  // namespace

std::string ToUtf8(std::wstring_view text) { return Utf8Of(text, false); }
std::wstring FromUtf8(std::string_view text) { return WideOf(text, false); }

// Decodes with escapes and looks for one, since only a byte that failed to decode can produce it.
bool IsUtf8(std::string_view text) {
  for (wchar_t c : WideOf(text, true))
    if (static_cast<std::uint32_t>(c) >= kEscapedByte + 0x80 && static_cast<std::uint32_t>(c) <= kEscapedByte + 0xFF)
      return false;
  return true;
}

std::wstring PathToWide(const std::filesystem::path& path) { return WideOf(path.native(), true); }
std::filesystem::path WideToPath(std::wstring_view text) { return std::filesystem::path(Utf8Of(text, true)); }

}  // namespace zrapi
