// Files written whole or not at all.
#include "platform/zrapi/WholeFile.h"


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zrapi {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Creates a temporary file beside `file` that did not exist before
// ("FILE.zrsave-PID", then "FILE.zrsave-PID-1" ... when that name is taken);
// answers its descriptor (-1 with errno set on failure) and its name.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& tmp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = file;
    tmp += ".zrsave-";
    tmp += std::to_string(::getpid());
    if (attempt > 0) {
      tmp += "-";
      tmp += std::to_string(attempt);
    }
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes all the bytes; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes a folder's entries (a rename in it) to the disk.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& reason) {
  reason.clear();
  if (file.empty() || !file.has_filename()) {
    reason = SystemReason(EINVAL);
    return false;
  }
  std::filesystem::path tmp;
  const int fd = CreateTemporary(file, tmp);
  if (fd < 0) {
    reason = SystemReason(errno);
    return false;
  }
  int error = 0;
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.c_str());  // ours: made above with O_EXCL
    reason = SystemReason(error);
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

std::string WriteWholeFileError(const std::filesystem::path& file, std::string_view bytes) {
  std::string reason;
  if (WriteWholeFile(file, bytes, reason)) return {};
  return "cannot write \"" + file.string() + "\": " + reason;
}

}  // namespace zrapi
