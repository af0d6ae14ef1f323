// Plain bytes: whole reads and writes of a file descriptor, and records of
// values appended as their bytes and read back in the same order, for data
// that stays on this machine (a pipe to a worker, a scratch file, a reply
// of a reading process).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

/// Writes the whole of `size` bytes to the descriptor `fd` (a pipe or a
/// file), again after an interrupted call; false, with errno set (EIO for a
/// write that took nothing), when the other end is gone or the write fails.
bool PkWriteAll(int fd, const void* data, std::size_t size);

/// Reads exactly `size` bytes from `fd`; false at an end before them or a
/// failure.
bool PkReadAll(int fd, void* data, std::size_t size);

/// Appends the bytes of a value to the bytes of a record.
template <class T>
void PkPutValue(std::string& s, const T& v) {
  static_assert(std::is_trivially_copyable_v<T>, "a record holds plain values");
  s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

/// Appends a text: its length (64 bits), then its bytes.
inline void PkPutText(std::string& s, const std::string& text) {
  PkPutValue(s, static_cast<std::uint64_t>(text.size()));
  s += text;
}

/// Reads values back in the order PkPutValue and PkPutText wrote them.
struct PkBytesReader {
  const std::string& s;
  std::size_t at = 0;
  /// False, `v` unread, when the bytes left are fewer than it has.
  template <class T>
  bool Get(T& v) {
    static_assert(std::is_trivially_copyable_v<T>, "a record holds plain values");
    if (s.size() - at < sizeof v) return false;
    std::memcpy(&v, s.data() + at, sizeof v);
    at += sizeof v;
    return true;
  }
  /// False, `text` unread, when the bytes left do not hold the text.
  bool GetText(std::string& text) {
    const std::size_t was = at;
    std::uint64_t n = 0;
    if (!Get(n) || s.size() - at < n) {
      at = was;
      return false;
    }
    text.assign(s, at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    return true;
  }
  /// Every byte read.
  bool AtEnd() const { return at == s.size(); }
};
