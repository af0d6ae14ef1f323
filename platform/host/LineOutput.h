// Output of the host program a whole line at a time.
#pragma once

#include <streambuf>
#include <string>

namespace zrhost {

/// A stream buffer over a file descriptor that writes whole lines: what is
/// put into it is held until a line ends, and then every line ended so far
/// goes out in one write. Others writing to the same descriptor (the
/// library, a thread of the host, a process it forked) then come between
/// the lines, never inside one. A flush writes what is held, ended or not.
/// One thread puts into it at a time.
class LineBuffer final : public std::streambuf {
 public:
  explicit LineBuffer(int fd) : fd_(fd) {}
  ~LineBuffer() override;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  /// Writes the lines ended so far, or with `all` everything held.
  bool Emit(bool all);

  int fd_;
  std::string held_;
};

}  // namespace zrhost
