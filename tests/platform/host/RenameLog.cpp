// A library preloaded into the host program by the output folder's tests:
// every rename and renameat2 the program makes goes through as it would,
// and is written as a line to the file named by ZV_RENAME_LOG, its fields
// apart by tabs: <call> <flags> <errno or 0> <from> <to>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Log(const char* call, unsigned flags, int result, const char* from, const char* to) {
  const int saved = errno;
  if (const char* file = std::getenv("ZV_RENAME_LOG")) {
    std::string line = std::string(call) + "\t" + std::to_string(flags) + "\t" +
                       std::to_string(result == 0 ? 0 : saved) + "\t" + from + "\t" + to + "\n";
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (write(fd, line.data(), line.size()) < 0) {
      }
      close(fd);
    }
  }
  errno = saved;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) {
  using Real = int (*)(const char*, const char*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "rename"));
  const int r = real(from, to);
  Log("rename", 0, r, from, to);
  return r;
}

extern "C" __attribute__((visibility("default"))) int renameat2(int fromDir, const char* from, int toDir,
                                                                const char* to, unsigned flags) {
  using Real = int (*)(int, const char*, int, const char*, unsigned);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "renameat2"));
  const int r = real(fromDir, from, toDir, to, flags);
  Log("renameat2", flags, r, from, to);
  return r;
}
