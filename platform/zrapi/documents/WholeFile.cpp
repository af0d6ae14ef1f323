// Files written whole or not at all.
#include "platform/zrapi/WholeFile.h"

#include "platform/p7k/PkBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>

namespace zrapi {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

constexpr const char* kTemporary = ".zrsave-";

// The name of a temporary file beside `file`: its name, ".zrsave-" and the
// process, and `attempt` when above 0 ("FILE.zrsave-PID-1"). A name longer
// than a file name may be is cut before the mark, at a letter's start, so
// that a long file name fails (if at all) on its own name, not on its
// temporary file's.
std::filesystem::path TemporaryName(const std::filesystem::path& file, int attempt) {
  std::string mark(kTemporary);
  mark.append(std::to_string(::getpid()));
  if (attempt > 0) mark.append(1, '-').append(std::to_string(attempt));
  std::string name = file.filename().string();
  if (name.size() + mark.size() > NAME_MAX) {
    std::size_t keep = NAME_MAX > mark.size() ? NAME_MAX - mark.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // inside a UTF-8 letter
    name.resize(keep);
  }
  return file.parent_path() / (name + mark);
}

// The process that made a temporary file, from its name ("...zrsave-PID" or
// "...zrsave-PID-N"); 0 when the name is no temporary file's.
pid_t TemporaryOwner(const std::string& name) {
  const std::size_t at = name.rfind(kTemporary);
  if (at == std::string::npos) return 0;
  const char* p = name.data() + at + std::strlen(kTemporary);
  const char* end = name.data() + name.size();
  long pid = 0;
  auto [q, ec] = std::from_chars(p, end, pid);
  if (ec != std::errc() || pid <= 0 || pid > INT_MAX) return 0;
  if (q != end) {
    long n = 0;
    if (*q != '-') return 0;
    auto [r, ec2] = std::from_chars(q + 1, end, n);
    if (ec2 != std::errc() || r != end) return 0;
  }
  return static_cast<pid_t>(pid);
}

// Removes the temporary files in `folder` that writers now gone left there
// (a process killed inside its write): regular files of this user named as
// `TemporaryName` makes them whose process no longer exists. Each folder is
// looked at once in a process, before the first file is written into it.
void RemoveDeadTemporaries(const std::filesystem::path& folder) {
  static std::mutex lock;
  static std::set<std::filesystem::path>* seen = new std::set<std::filesystem::path>;  // used until the process ends
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!seen->insert(dir.lexically_normal()).second) return;
  }
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t pid = TemporaryOwner(it->path().filename().string());
    if (pid == 0 || pid == ::getpid()) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its writer may still be at work
    ::unlink(it->path().c_str());
  }
}

// Creates a temporary file beside `file` that did not exist before
// (`TemporaryName`, the next attempt when a name is taken); answers its
// descriptor (-1 with errno set on failure) and its name.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& tmp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = TemporaryName(file, attempt);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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
  RemoveDeadTemporaries(file.parent_path());
  std::filesystem::path tmp;
  const int fd = CreateTemporary(file, tmp);
  if (fd < 0) {
    reason = SystemReason(errno);
    return false;
  }
  int error = 0;
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  if (!PkWriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) error = errno;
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
