// Files written whole or not at all: the one writer of every file the
// headless host and the host program write.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zrapi {

/// Writes `bytes` as the new content of `file`. The bytes go to a fresh
/// temporary file beside it (created exclusively, never through a link),
/// every write and the final flush are checked, the file is synced to the
/// disk, renamed over `file` and the folder is synced: a failure or a crash
/// leaves the old file as it was, byte for byte, or the new one whole. An
/// existing file keeps its permissions. False on failure, with `reason` the
/// system's reason ("No space left on device", "Permission denied"); only
/// the temporary file this call created is ever removed, and the temporary
/// files that writers now gone (killed while they wrote) left in the folder,
/// the first time a process writes into it.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& reason);

/// The same, for callers that only report the failure: an empty text on
/// success, else "cannot write \"FILE\": REASON".
std::string WriteWholeFileError(const std::filesystem::path& file, std::string_view bytes);

}  // namespace zrapi
