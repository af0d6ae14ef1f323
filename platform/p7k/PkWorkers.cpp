// Worker processes: the fork, the records a worker writes to a file of its
// own, the wait, and the records read back.
#include "platform/p7k/PkWorkers.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#define PK_CAN_FORK 1
#else
#define PK_CAN_FORK 0
#endif

namespace {

constexpr std::uint32_t kRecordMagic = 0x5A564A52;  // "ZVJR"

std::atomic<int> gLive{0};
std::atomic<int> gProjectionWorkers{0};
std::mutex gHookLock;
std::function<void(int)> gHook;  // under gHookLock

struct Head {
  std::uint32_t magic;
  std::uint32_t size;
  std::int64_t order;
};

#if PK_CAN_FORK

/// A file for one worker's records that lives in memory and is gone with
/// its last descriptor.
int RecordFile() {
#if defined(__linux__)
  const int fd = ::memfd_create("zv-worker", MFD_CLOEXEC);
  if (fd >= 0) return fd;
#endif
  FILE* f = std::tmpfile();
  if (!f) return -1;
  const int copy = ::dup(fileno(f));
  std::fclose(f);
  return copy;
}

/// The records a worker wrote, by their order; a record cut short by the
/// worker's end is left out, and so is everything after it.
std::map<std::int64_t, std::string> ReadRecords(int fd) {
  std::map<std::int64_t, std::string> records;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size <= 0 || ::lseek(fd, 0, SEEK_SET) != 0) return records;
  std::string all(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < all.size()) {
    const ssize_t r = ::read(fd, all.data() + got, all.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  all.resize(got);
  std::size_t at = 0;
  while (all.size() - at >= sizeof(Head)) {
    Head head;
    std::memcpy(&head, all.data() + at, sizeof head);
    if (head.magic != kRecordMagic || head.size > all.size() - at - sizeof head) break;
    records[head.order] = all.substr(at + sizeof head, head.size);
    at += sizeof head + head.size;
  }
  return records;
}

#endif  // PK_CAN_FORK

}  // namespace

bool PkWorkerOut::Put(std::int64_t order, const std::string& bytes) {
#if PK_CAN_FORK
  if (bytes.size() > UINT32_MAX) return false;
  const Head head{kRecordMagic, static_cast<std::uint32_t>(bytes.size()), order};
  return PkWriteAll(fd_, &head, sizeof head) && PkWriteAll(fd_, bytes.data(), bytes.size());
#else
  (void)order;
  (void)bytes;
  return false;
#endif
}

bool PkCanForkWorkers() { return PK_CAN_FORK != 0; }

#if PK_CAN_FORK
bool PkWriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool PkReadAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
#else
bool PkWriteAll(int, const void*, std::size_t) { return false; }
bool PkReadAll(int, void*, std::size_t) { return false; }
#endif

std::vector<PkWorkerEnd> PkRunWorkerProcesses(int slots, const std::function<bool(int)>& wanted,
                                              const std::function<int(int, PkWorkerOut&)>& work) {
  std::vector<PkWorkerEnd> ends(static_cast<std::size_t>(std::max(slots, 0)));
#if PK_CAN_FORK
  std::vector<pid_t> pids(ends.size(), -1);
  std::vector<int> fds(ends.size(), -1);
  std::function<void(int)> hook;
  {
    std::lock_guard<std::mutex> lock(gHookLock);
    hook = gHook;
  }
  std::fflush(nullptr);  // nothing buffered is written twice
  for (int s = 0; s < slots; ++s) {
    if (!wanted(s)) continue;
    PkWorkerEnd& end = ends[static_cast<std::size_t>(s)];
    const int fd = RecordFile();
    if (fd < 0) {
      end.error = std::strerror(errno);
      continue;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = 4;
      try {
        if (hook) hook(s);
        PkWorkerOut out(fd);
        code = work(s, out);
      } catch (...) {
        code = 4;
      }
      ::_exit(code);
    }
    if (pid < 0) {
      end.error = std::strerror(errno);
      ::close(fd);
      continue;
    }
    pids[static_cast<std::size_t>(s)] = pid;
    fds[static_cast<std::size_t>(s)] = fd;
    end.started = true;
    ++gLive;
  }
  for (std::size_t s = 0; s < ends.size(); ++s) {
    if (pids[s] <= 0) continue;
    while (::waitpid(pids[s], &ends[s].status, 0) < 0 && errno == EINTR) {
    }
    --gLive;
    ends[s].records = ReadRecords(fds[s]);
    ::close(fds[s]);
  }
#else
  (void)work;
  for (int s = 0; s < slots; ++s)
    if (wanted(s)) ends[static_cast<std::size_t>(s)].error = "no worker processes on this system";
#endif
  return ends;
}

std::string PkWorkerStoppedText(int status) {
  std::string why;
#if PK_CAN_FORK
  if (WIFSIGNALED(status))
    why = "signal " + std::to_string(WTERMSIG(status));
  else if (WIFEXITED(status))
    why = "exit " + std::to_string(WEXITSTATUS(status));
  else
    why = "status " + std::to_string(status);
#else
  why = "status " + std::to_string(status);
#endif
  return "the worker stopped (" + why + ")";
}

int PkLiveWorkerProcesses() { return gLive.load(); }

void PkSetWorkerStartHook(std::function<void(int)> hook) {
  std::lock_guard<std::mutex> lock(gHookLock);
  gHook = std::move(hook);
}

int PkSetProjectionWorkers(int n) { return gProjectionWorkers.exchange(std::max(n, 0)); }

int PkProjectionWorkers() { return gProjectionWorkers.load(); }
