// Worker processes: the fork, the records a worker writes to a file of its
// own, and the wait, meanwhile reading back each record as it is written.
#include "platform/p7k/PkWorkers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <signal.h>

#if defined(__unix__) || defined(__APPLE__)
#include <poll.h>
#include <sys/stat.h>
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

/// Reads a worker's record file as it grows: each record whole, once, in
/// the order written. What follows a damaged head is never read.
class RecordReader {
 public:
  /// Hands every record written whole since the last call to `arrived`.
  void ReadNew(int fd, int slot, const PkWorkerRecord& arrived) {
    if (broken_) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= at_) return;
    const std::size_t had = pending_.size();
    pending_.resize(had + static_cast<std::size_t>(st.st_size - at_));
    std::size_t got = 0;
    while (had + got < pending_.size()) {
      const ssize_t r =
          ::pread(fd, pending_.data() + had + got, pending_.size() - had - got, at_ + static_cast<off_t>(got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    pending_.resize(had + got);
    at_ += static_cast<off_t>(got);
    std::size_t used = 0;
    while (pending_.size() - used >= sizeof(Head)) {
      Head head;
      std::memcpy(&head, pending_.data() + used, sizeof head);
      if (head.magic != kRecordMagic) {
        broken_ = true;
        break;
      }
      if (head.size > pending_.size() - used - sizeof head) break;
      arrived(slot, head.order, pending_.substr(used + sizeof head, head.size));
      used += sizeof head + head.size;
    }
    pending_.erase(0, used);
  }

 private:
  off_t at_ = 0;
  std::string pending_;
  bool broken_ = false;
};

#endif  // PK_CAN_FORK

}  // namespace

bool PkWorkerOut::Put(std::int64_t order, const std::string& bytes) {
#if PK_CAN_FORK
  if (bytes.size() > UINT32_MAX) return false;
  const Head head{kRecordMagic, static_cast<std::uint32_t>(bytes.size()), order};
  if (!PkWriteAll(fd_, &head, sizeof head) || !PkWriteAll(fd_, bytes.data(), bytes.size())) return false;
  if (notify_ >= 0) {
    const char one = 1;
    (void)PkWriteAll(notify_, &one, 1);  // the parent also reads at the worker's end
  }
  return true;
#else
  (void)order;
  (void)bytes;
  return false;
#endif
}

bool PkCanForkWorkers() { return PK_CAN_FORK != 0; }

std::vector<PkWorkerEnd> PkRunWorkerProcesses(int slots, const std::function<bool(int)>& wanted,
                                              const std::function<int(int, PkWorkerOut&)>& work) {
  std::vector<std::map<std::int64_t, std::string>> got(static_cast<std::size_t>(std::max(slots, 0)));
  std::vector<PkWorkerEnd> ends =
      PkRunWorkerProcesses(slots, wanted, work, [&got](int slot, std::int64_t order, std::string&& bytes) {
        got[static_cast<std::size_t>(slot)][order] = std::move(bytes);
      });
  for (std::size_t s = 0; s < ends.size(); ++s) ends[s].records = std::move(got[s]);
  return ends;
}

std::vector<PkWorkerEnd> PkRunWorkerProcesses(int slots, const std::function<bool(int)>& wanted,
                                              const std::function<int(int, PkWorkerOut&)>& work,
                                              const PkWorkerRecord& arrived) {
  std::vector<PkWorkerEnd> ends(static_cast<std::size_t>(std::max(slots, 0)));
#if PK_CAN_FORK
  std::vector<pid_t> pids(ends.size(), -1);
  std::vector<int> fds(ends.size(), -1), notes(ends.size(), -1);
  for (int s = 0; s < slots; ++s) {
    if (!wanted(s)) continue;
    PkWorkerEnd& end = ends[static_cast<std::size_t>(s)];
    const int fd = PkMemoryFile();
    if (fd < 0) {
      end.error = std::strerror(errno);
      continue;
    }
    // The worker writes a byte to its pipe after each record; the pipe's
    // end tells that the worker has ended. The parent keeps only the
    // reading end, so that no later worker holds the writing one.
    int note[2] = {-1, -1};
    if (::pipe(note) != 0) {
      end.error = std::strerror(errno);
      ::close(fd);
      continue;
    }
    const int pid = PkStartWorkerProcess(
        s,
        [&] {
          ::close(note[0]);
          PkWorkerOut out(fd, note[1]);
          return work(s, out);
        },
        end.error);
    ::close(note[1]);
    if (pid < 0) {
      ::close(fd);
      ::close(note[0]);
      continue;
    }
    pids[static_cast<std::size_t>(s)] = pid;
    fds[static_cast<std::size_t>(s)] = fd;
    notes[static_cast<std::size_t>(s)] = note[0];
    end.started = true;
  }
  // The records are handed over as they come; a worker whose pipe has
  // ended has its last ones read, is waited for, and its files closed.
  std::vector<RecordReader> readers(ends.size());
  std::size_t running = 0;
  for (pid_t pid : pids) running += pid > 0 ? 1 : 0;
  std::vector<pollfd> polled;
  std::vector<std::size_t> slotOf;
  while (running > 0) {
    polled.clear();
    slotOf.clear();
    for (std::size_t s = 0; s < ends.size(); ++s)
      if (pids[s] > 0) {
        polled.push_back({notes[s], POLLIN, 0});
        slotOf.push_back(s);
      }
    // A worker's children might hold its pipe past its end: look again now
    // and then whether it has ended.
    if (::poll(polled.data(), polled.size(), 200) < 0 && errno != EINTR)
      for (pollfd& p : polled) p.revents = POLLHUP;  // cannot watch them: wait for each to end
    for (std::size_t k = 0; k < polled.size(); ++k) {
      const std::size_t s = slotOf[k];
      bool ended = false;
      if (polled[k].revents & POLLIN) {
        char drain[256];
        ended = ::read(notes[s], drain, sizeof drain) == 0;
      } else if (polled[k].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        ended = true;
      }
      readers[s].ReadNew(fds[s], static_cast<int>(s), arrived);
      if (ended)
        ends[s].status = PkEndWorkerProcess(pids[s], false);
      else if (!PkWorkerProcessEnded(pids[s], ends[s].status))
        continue;
      readers[s].ReadNew(fds[s], static_cast<int>(s), arrived);
      ::close(fds[s]);
      ::close(notes[s]);
      pids[s] = -1;
      --running;
    }
  }
#else
  (void)work;
  (void)arrived;
  for (int s = 0; s < slots; ++s)
    if (wanted(s)) ends[static_cast<std::size_t>(s)].error = "no worker processes on this system";
#endif
  return ends;
}

int PkMemoryFile() {
#if PK_CAN_FORK
#if defined(__linux__)
  const int fd = ::memfd_create("zv-worker", MFD_CLOEXEC);
  if (fd >= 0) return fd;
#endif
  FILE* f = std::tmpfile();
  if (!f) return -1;
  const int copy = ::dup(fileno(f));
  std::fclose(f);
  return copy;
#else
  errno = ENOSYS;
  return -1;
#endif
}

int PkStartWorkerProcess(int slot, const std::function<int()>& work, std::string& error) {
#if PK_CAN_FORK
  std::function<void(int)> hook;
  {
    std::lock_guard<std::mutex> lock(gHookLock);
    hook = gHook;
  }
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 4;
    try {
      if (hook) hook(slot);
      code = work();
    } catch (...) {
      code = 4;
    }
    ::_exit(code);
  }
  if (pid < 0) {
    error = std::strerror(errno);
    return -1;
  }
  ++gLive;
  return pid;
#else
  (void)slot;
  (void)work;
  error = "no worker processes on this system";
  return -1;
#endif
}

bool PkWorkerProcessEnded(int pid, int& status) {
#if PK_CAN_FORK
  pid_t got;
  while ((got = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got != pid) return false;
  --gLive;
  return true;
#else
  (void)pid;
  (void)status;
  return true;
#endif
}

int PkEndWorkerProcess(int pid, bool stop) {
  int status = 0;
#if PK_CAN_FORK
  if (stop) ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  --gLive;
#else
  (void)pid;
  (void)stop;
#endif
  return status;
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
