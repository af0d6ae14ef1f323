// Conversions between the host's wide texts (UTF-32 on this platform) and
// UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zrapi {

/// UTF-8 form of a wide text; characters that are not Unicode scalar values
/// become U+FFFD.
std::string ToUtf8(std::wstring_view text);
/// Wide form of a UTF-8 text; malformed sequences become U+FFFD.
std::wstring FromUtf8(std::string_view text);
/// Whether `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

/// Wide form of a file path. Its bytes pass through unchanged: a byte that
/// is not part of valid UTF-8 becomes U+DC80 ... U+DCFF, which `WideToPath`
/// turns back into that byte.
std::wstring PathToWide(const std::filesystem::path& path);
/// The file path of a wide text made by `PathToWide` (or any wide text).
std::filesystem::path WideToPath(std::wstring_view text);

}  // namespace zrapi
