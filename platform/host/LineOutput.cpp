// Output of the host program a whole line at a time.
#include "platform/host/LineOutput.h"

#include "platform/p7k/PkWorkers.h"

namespace zrhost {

// Text gathers in held_ and Emit writes its front to the descriptor: a newline sends the ended
// lines, a flush or destruction sends everything.
LineBuffer::~LineBuffer() { Emit(true); }

bool LineBuffer::Emit(bool all) {
  // With "ab\ncd" held and all false, end is 3 and "cd" stays.
  const std::size_t end = all ? held_.size() : held_.rfind('\n') + 1;  // npos + 1 is 0: no line ended
  if (end == 0) return true;
  const bool ok = PkWriteAll(fd_, held_.data(), end);
  held_.erase(0, end);
  return ok;
}

LineBuffer::int_type LineBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  held_ += traits_type::to_char_type(c);
  if (c == '\n' && !Emit(false)) return traits_type::eof();
  return c;
}

std::streamsize LineBuffer::xsputn(const char* s, std::streamsize n) {
  held_.append(s, static_cast<std::size_t>(n));
  // Text held from before has no newline left, so searching the n new characters is enough.
  if (held_.find('\n', held_.size() - static_cast<std::size_t>(n)) != std::string::npos && !Emit(false)) return 0;
  return n;
}

int LineBuffer::sync() { return Emit(true) ? 0 : -1; }

}  // namespace zrhost
