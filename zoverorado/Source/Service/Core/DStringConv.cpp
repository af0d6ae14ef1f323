// TString: the code page, UTF-8/UTF-32 conversions, number texts and angle texts.
#include "Service/Core/DString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

// Converts between the one-byte code page that TString stores and UTF-32, UTF-16 and UTF-8, and
// turns numbers and angles into text and back. RusUnicode holds at index i the code point of byte
// 0x80 + i; CharToUniCode reads it forwards, UniCodeToChar searches it backwards, and the string
// conversions go through these two. Number reading first passes the text through Cleaned, so
// ParseReal and toInteger meet only blanks, digits, signs and points. DegreesAngle joins formatted
// numbers, and toDegreesAngle cuts the text at its marks and calls toReal on the parts.
const TWideChar TString::RusUnicode[TString::CountRusUnicode] = {
  0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
  0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
  0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
  0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
  0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
  0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
  0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
  0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
  0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
  0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
  0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
  0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
  0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
  0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
  0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

const TChar TString::DigitsChar[15] = {' ', '+', '-', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', ','};

// Code page ---------------------------------------------------------------

TWideChar TString::CharToUniCode(TChar Ch)
{
  // TChar may be signed; without the cast a byte from 0x80 up could become a negative index. Byte
  // 0xC0 gives index 0x40, which holds 0x0410.
  const auto b = static_cast<unsigned char>(Ch);
  return b < 0x80 ? TWideChar(b) : RusUnicode[b - 0x80];
}

char16_t TString::CharToUniCode16(TChar Ch) { return static_cast<char16_t>(CharToUniCode(Ch)); }

// Inverse of CharToUniCode: ASCII and the main Cyrillic range are computed, other code points are
// looked up. 0 for a nonzero WC means that the code page lacks the character.
TChar TString::UniCodeToChar(TWideChar WC)
{
  if (WC < 0x80)
    return static_cast<TChar>(WC);
  if (WC >= 0x0410 && WC <= 0x044F)  // the Cyrillic block sits in order at 0xC0..0xFF
    return static_cast<TChar>(0xC0 + (WC - 0x0410));
  // 0x2116 is found at i = 57 and gives byte 0xB9.
  for (Integer i = 0; i < CountRusUnicode; ++i)
    if (RusUnicode[i] == WC)
      return static_cast<TChar>(0x80 + i);
  return 0;
}

TChar TString::UniCode16ToChar(char16_t WC) { return UniCodeToChar(WC); }

Integer TString::Length(const TWideChar* P)
{
  Integer n = 0;
  if (P)
    while (P[n])
      ++n;
  return n;
}

void TString::Set(const TWideChar* s)
{
  if (!s)
    return;
  const Integer n = Length(s);
  SetSize(n);
  for (Integer i = 0; i < n; ++i)
    Bufer[i] = UniCodeToChar(s[i]);
  Len = n;
  Bufer[n] = 0;
}

// Returns the object's own buffer, which is refilled on each call, so the caller must not delete
// it or expect it to follow later changes. Although const, the method writes WideStr, so threads
// sharing the object must not call it at the same time.
const TWideChar* TString::toWideChar() const
{
  if (!WideStr || SizeWideBufer == 0 || SizeWideBufer < SizeBufer) {
    delete[] WideStr;
    WideStr = new TWideChar[static_cast<size_t>(SizeBufer) + 1];
    SizeWideBufer = SizeBufer;
  }
  toWideChar(WideStr);
  return WideStr;
}

void TString::toWideChar(TWideChar* Dest) const
{
  for (Integer i = 0; i < Len; ++i)
    Dest[i] = CharToUniCode(Bufer[i]);
  Dest[Len] = 0;
}

std::u32string TString::toU32() const
{
  std::u32string r(static_cast<size_t>(Len), U'\0');
  for (Integer i = 0; i < Len; ++i)
    r[i] = CharToUniCode(Bufer[i]);
  return r;
}

// UTF-8 -------------------------------------------------------------------

namespace {

/// Decodes one UTF-8 character at s; returns its code-page byte (or '?') and
/// advances s past it.
TChar DecodeUtf8(const unsigned char*& s)
{
  const unsigned char b = *s;
  if (b < 0x80) {
    ++s;
    return static_cast<TChar>(b);
  }
  // follow counts the continuation bytes, cp starts with the payload bits of the lead, and minimum
  // is the smallest code point that needs this length.
  int follow = 0;
  TWideChar cp = 0;
  TWideChar minimum = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    follow = 1, cp = b & 0x1F, minimum = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    follow = 2, cp = b & 0x0F, minimum = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    follow = 3, cp = b & 0x07, minimum = 0x10000;
  } else {
    ++s;  // a stray continuation byte or an invalid lead
    return '?';
  }
  // The terminating zero is no continuation byte, so a sequence cut off by the end of the text
  // stops here and nothing beyond the zero is read.
  for (int k = 1; k <= follow; ++k)
    if ((s[k] & 0xC0) != 0x80) {
      ++s;  // a sequence cut short: the lead alone is one unknown character
      return '?';
    }
  // For E2 82 AC, cp goes 0x2, 0x82, 0x20AC, which UniCodeToChar turns into byte 0x88.
  for (int k = 1; k <= follow; ++k)
    cp = (cp << 6) | (s[k] & 0x3F);
  s += follow + 1;
  // An overlong form such as E0 80 80 gives one '?' for its whole length, since s has already
  // moved on.
  if (cp < minimum)
    return '?';
  // Surrogates, code points above 0x10FFFF and characters outside the code page give 0 here; a
  // zero in the output would read as the end of the text.
  const TChar c = TString::UniCodeToChar(cp);
  return c ? c : '?';
}

}  // namespace

// With a null output it only counts; with a buffer it also writes that many bytes and a zero, so
// the buffer needs the count plus one.
Integer TString::fromUTF8(const char* input, TChar* output)
{
  if (!input)
    return 0;
  Integer n = 0;
  for (auto s = reinterpret_cast<const unsigned char*>(input); *s;) {
    const TChar c = DecodeUtf8(s);
    if (output)
      output[n] = c;
    ++n;
  }
  if (output)
    output[n] = 0;
  return n;
}

// A null or empty text changes nothing. The first fromUTF8 call measures n so that SetSize can
// make room before the second one decodes into Bufer; BufUtf8 keeps a copy of the UTF-8 source.
void TString::SetUtf8(const char* s)
{
  if (!s || !*s)
    return;
  const size_t bytes = std::strlen(s);
  const Integer n = fromUTF8(s, nullptr);
  SetSize(n);
  if (bytes + 1 > static_cast<size_t>(SizeBufUtf8)) {
    delete[] BufUtf8;
    SizeBufUtf8 = static_cast<Integer>(bytes + 1);
    BufUtf8 = new char[bytes + 1];
  }
  std::memcpy(BufUtf8, s, bytes + 1);
  fromUTF8(BufUtf8, Bufer);
  Len = n;
}

// Output needs up to three bytes per character plus one for the zero, because no code point in the
// table exceeds 0xFFFF. A null Input gives an empty text, and the returned count leaves out the
// zero. Byte 0xC0 becomes 0x0410 and is written as D0 90.
Integer TString::toUTF8(const TChar* Input, char* Output)
{
  Integer n = 0;
  for (auto s = reinterpret_cast<const unsigned char*>(Input); s && *s; ++s) {
    const TWideChar cp = CharToUniCode(static_cast<TChar>(*s));
    if (cp < 0x80) {
      Output[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      Output[n++] = static_cast<char>(0xC0 | (cp >> 6));
      Output[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      Output[n++] = static_cast<char>(0xE0 | (cp >> 12));
      Output[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      Output[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  Output[n] = 0;
  return n;
}

std::string TString::toUtf8() const
{
  std::string r(static_cast<size_t>(Len) * 3 + 1, '\0');
  r.resize(static_cast<size_t>(toUTF8(Bufer, r.data())));
  return r;
}

// Number texts ------------------------------------------------------------

TString::TString(Integer D) : TString()
{
  // The longest value, -2147483648, takes 11 characters; std::to_chars adds no zero, hence the
  // explicit length for Set.
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, D);
  Set(reinterpret_cast<const Byte*>(buf), static_cast<UInteger>(res.ptr - buf));
}

namespace {

/// "%0*d": at least width characters, zero-padded after the sign.
std::string ZeroPadded(std::string digits, bool negative, Integer width)
{
  // The sign counts towards the width: -7 with width 4 has 2 characters, gets 2 zeros and becomes
  // "-007". A width no greater than the text, negative ones included, adds nothing.
  std::string r = negative ? "-" : "";
  const Integer pad = std::min<Integer>(width, 255) - static_cast<Integer>(r.size() + digits.size());
  if (pad > 0)
    r.append(static_cast<size_t>(pad), '0');
  return r + digits;
}

}  // namespace

TString::TString(Integer D, Integer CountDigits) : TString()
{
  // Widened first, since negating -2147483648 would overflow 32 bits.
  const std::int64_t v = D;
  const std::string text = ZeroPadded(std::to_string(v < 0 ? -v : v), v < 0, CountDigits);
  Set(text.c_str());
}

TString::TString(UInteger D, Integer CountDigits) : TString()
{
  Set(ZeroPadded(std::to_string(D), false, CountDigits).c_str());
}

TString::TString(Real D, Integer decimals, Boolean Dot, Integer width) : TString()
{
  // Formatted without the process locale: the library lives in the host's
  // process and must not depend on, or switch, its numeric locale.
  char buf[512];
  // With at most 100 decimals the longest finite double takes a sign, 309 digits, a point and the
  // decimals: 411 characters, which fit in buf.
  decimals = std::clamp(decimals, 0, 100);
  std::to_chars_result res;
  if (std::isfinite(D))
    res = std::to_chars(buf, buf + sizeof buf - 1, D, std::chars_format::fixed, decimals);
  else
    res = std::to_chars(buf, buf + sizeof buf - 1, D);
  if (res.ec != std::errc())
    res.ptr = buf;
  std::string text(buf, res.ptr);
  if (!Dot)
    for (auto& c : text)
      if (c == '.')
        c = ',';
  const Integer w = std::min(width, 255);
  if (static_cast<Integer>(text.size()) < w)
    text.insert(0, static_cast<size_t>(w) - text.size(), ' ');
  if (text.size() > 255)
    text.resize(255);
  Set(text.c_str());
}

TString::TString(Boolean b) : TString() { Set(b ? "true" : "false"); }

// Reading numbers ---------------------------------------------------------

namespace {

/// The copy that numbers are read from: every character outside the digit set
/// becomes a blank, every ',' a '.'.
std::string Cleaned(const TChar* text, Integer len)
{
  // Characters are replaced, not removed, so positions match the source: "1,5 m" becomes "1.5  ".
  // The 'e' of "1e5" turns blank too, so that text reads as 1.
  std::string r(text, static_cast<size_t>(len));
  for (auto& c : r) {
    if (std::memchr(TString::DigitsChar, c, sizeof TString::DigitsChar) == nullptr || c == 0)
      c = ' ';
    if (c == ',')
      c = '.';
  }
  return r;
}

/// Reads a number at the start of s as strtod does (leading blanks skipped);
/// returns the position after it, or 0 when no number stands there.
size_t ParseReal(const std::string& s, double& value)
{
  value = 0;
  size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos)
    return 0;
  // std::from_chars takes no '+', so the sign is read here; a second sign must then be refused, or
  // from_chars would accept a '-' of its own.
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    ++i;
  }
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  if (first < last && (*first == '+' || *first == '-'))
    return 0;  // one sign only: "--5" holds no number
  double v = 0;
  const auto res = std::from_chars(first, last, v, std::chars_format::fixed);
  if (res.ec == std::errc::invalid_argument || res.ptr == first)
    return 0;
  if (res.ec == std::errc::result_out_of_range)
    v = HUGE_VAL;
  // Negating after the parse turns "-0" into -0.0, a sign that toDegreesAngle relies on.
  value = negative ? -v : v;
  return static_cast<size_t>(res.ptr - s.data());
}

}  // namespace

Real TString::toReal() const
{
  double v = 0;
  ParseReal(Cleaned(Bufer, Len), v);
  return v;
}

// Reads the leading whole digits and ignores the rest, so "12.9" gives 12; a text without digits
// gives 0.
Integer TString::toInteger() const
{
  const std::string s = Cleaned(Bufer, Len);
  size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos)
    return 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-')
    negative = s[i++] == '-';
  std::int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Holding v at 2^32 keeps a long row of digits from overflowing 64 bits, yet stays outside the
    // 32-bit range, so the clamp below still yields the limit.
    if (v > (std::int64_t(1) << 32))
      v = std::int64_t(1) << 32;
  }
  if (negative)
    v = -v;
  return static_cast<Integer>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

Boolean TString::IsNumeric() const
{
  TString copy(*this);
  // The number must reach the very end of the cleaned text, so trailing blanks go first. "12abc"
  // still fails: its letters become blanks only afterwards, leaving end at 2 and the size at 5.
  copy.DeleteBlankFromEnd();
  const std::string s = Cleaned(copy.Bufer, copy.Len);
  double v = 0;
  const size_t end = ParseReal(s, v);
  return end == s.size();
}

// Angle texts -------------------------------------------------------------

namespace {

constexpr TChar DegreeSign = static_cast<TChar>(0xB0);

}  // namespace

// Splits the absolute value into degrees, minutes and seconds and leaves out parts equal to 0:
// 12.5 gives D = 12, m = 30 and s = 0, so only degrees and minutes are written.
void TString::DegreesAngle(Real Angle, Boolean forZelmar)
{
  const char* mark = forZelmar ? "@1~" : "\xB0";
  Clear();
  if (Angle < 0)
    Add('-');
  const Integer start = Len;
  const Real x = std::fabs(Angle);
  const Real D = std::floor(x);
  if (D != 0) {
    Add(TString(D, 0, true, 0));
    Add(mark);
  }
  const Real m = (x - D) * 60;
  const Real M = std::floor(m);
  if (M != 0) {
    Add(TString(M, 0, true, 0));
    Add('\'');
  }
  const Real s = (m - M) * 60;
  if (s != 0) {
    // One decimal, right-aligned to 7 characters: 15.0 gets three blanks in front, which ParseReal
    // skips when the text is read back.
    Add(TString(s, 1, true, 7));
    Add('"');
  }
  if (Len == start) {
    Add('0');
    Add(mark);
  }
}

// False means that the text has no angle mark; Angle is still set, to the plain number.
Boolean TString::toDegreesAngle(Real& Angle) const
{
  TString t(*this);
  t.RePlace(',', '.');
  // Folds the three-character mark into DegreeSign, so one search serves both spellings. Find
  // counts from 1 and gives 0 for nothing, while Remove and Insert count from 0, hence p - 1.
  for (Integer p; (p = t.Find(TString("@1~"))) != 0;) {
    t.Remove(p - 1, 3);
    t.Insert(p - 1, DegreeSign);
  }
  const Integer PG = t.Find(DegreeSign);
  const Integer PM = t.Find('\'');
  const Integer PS = t.Find('"');
  if (PG == 0 && PM == 0 && PS == 0) {
    Angle = t.toReal();
    return false;
  }
  // Parts by 0-based [from, to) ranges.
  auto part = [&t](Integer from, Integer to) { return to > from ? t.SubStr(from, to - from).toReal() : 0.0; };
  // A mark's 1-based position is also the 0-based index of the character after it, so PG - 1 ends
  // the degrees and PG starts the minutes.
  const Real D = PG ? part(0, PG - 1) : 0.0;
  const Integer minutesFrom = PG ? PG : 0;
  const Real M = PM ? part(minutesFrom, PM - 1) : 0.0;
  const Integer secondsFrom = PM ? PM : (PG ? PG : 0);
  const Real S = PS ? part(secondsFrom, PS - 1) : 0.0;
  // The test is signbit because -0.0 < 0 is false: with -0 degrees and 30 minutes, D is -0.0 and
  // the angle must come out as -0.5, not 0.5.
  if (std::signbit(D))
    Angle = D - M / 60 - S / 3600;
  else
    Angle = D + M / 60 + S / 3600;
  return true;
}
