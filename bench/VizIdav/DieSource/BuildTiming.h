// Clocks for the build benchmarks on a shared machine: wall time, the CPU
// time of the process, the processors the whole machine left idle over a
// span (so that a shortfall of busy workers can be told apart: idle
// processors mean our workers waited on each other; none mean the machine
// was full), the time each worker thread ran, waited for a processor and
// waited on anything else, and medians over the rounds.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "Service/Core/TThreadTask.h"

namespace buildtiming {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

/// The CPU time of the whole process so far, in seconds.
inline double ProcessCpu()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The CPU time of the calling thread so far, in seconds.
inline double ThreadCpu()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The idle time of all processors of the machine so far, in clock ticks
/// (idle and waiting for input or output; 0 where the system does not say).
inline double MachineIdleTicks()
{
  std::ifstream stat("/proc/stat");
  std::string cpu;
  double user = 0, nice = 0, system = 0, idle = 0, iowait = 0;
  if (!(stat >> cpu >> user >> nice >> system >> idle >> iowait) || cpu != "cpu")
    return 0;
  return idle + iowait;
}

/// A span of wall time with the process's CPU time and the machine's idle
/// processors over it.
class TSpan
{
public:
  TSpan() : Start(Clock::now()), Cpu(ProcessCpu()), Idle(MachineIdleTicks()) {}
  double Wall() const { return Seconds(Start); }
  /// The processors this process kept busy on average.
  double Busy() const
  {
    const double w = Wall();
    return w > 0 ? (ProcessCpu() - Cpu) / w : 0;
  }
  /// The processors the machine left idle on average.
  double IdleProcessors() const
  {
    const double w = Wall();
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    return w > 0 && hz > 0 ? (MachineIdleTicks() - Idle) / hz / w : 0;
  }

private:
  Clock::time_point Start;
  double Cpu, Idle;
};

/// The kernel library's memory manager as the process started: its
/// environment setting MMGT_OPT (0 the system allocator, the default; 2 the
/// scalable allocator with per-thread pools). The library reads it once,
/// before any code of ours runs, so it can only be set where the process is
/// started. Reported with the figures, which depend on it: the workers
/// allocate and free throughout.
inline int KernelMemoryManager()
{
  const char* v = std::getenv("MMGT_OPT");
  return v ? std::atoi(v) : 0;
}

inline double Median(std::vector<double> v)
{
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

/// What the scheduler counted for one thread, in seconds: the time it ran
/// and the time it was ready but waited for a processor.
struct TTaskTimes {
  double Cpu = 0, Queue = 0;
};

/// Every thread of the process now, by thread id (read from the system's
/// per-thread scheduler counters; empty where the system has none).
inline std::map<long, TTaskTimes> ReadTasks()
{
  std::map<long, TTaskTimes> r;
  std::error_code e;
  for (std::filesystem::directory_iterator it("/proc/self/task", e), end; !e && it != end; it.increment(e)) {
    std::ifstream in(it->path() / "schedstat");
    double cpu = 0, queue = 0;
    if (in >> cpu >> queue)
      r[std::atol(it->path().filename().c_str())] = {1e-9 * cpu, 1e-9 * queue};
  }
  return r;
}

inline long ThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

/// The sampling thread's record: every couple of milliseconds it reads the
/// counters of every thread and the time it last saw each one.
struct TSampler {
  const std::atomic<bool>* Stop = nullptr;  ///< set by the owner to end the sampling
  long Self = 0;
  Clock::time_point Start;
  std::map<long, TTaskTimes> Last;
  std::map<long, double> FirstSeen, LastSeen;  ///< seconds from Start
};

}  // namespace buildtiming

template <>
inline void F2ThreadParam<buildtiming::TSampler>(buildtiming::TSampler& S)
{
  S.Self = buildtiming::ThreadId();
  for (bool last = false; !last;) {
    last = S.Stop->load();
    const double at = buildtiming::Seconds(S.Start);
    for (const auto& [tid, times] : buildtiming::ReadTasks()) {
      S.Last[tid] = times;
      S.FirstSeen.emplace(tid, at);
      S.LastSeen[tid] = at;
    }
    if (!last)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

namespace buildtiming {

/// The worker threads of a build: started before the build, stopped after
/// it. For each thread that ran meanwhile (other than the caller and the
/// sampler) it gives the time it ran, waited for a processor, and waited on
/// anything else (locks, joins) until it ended, and from those the time the
/// build would take with a free processor for every worker: the longest of
/// the workers' running and other waiting.
class TWorkerClock
{
public:
  TWorkerClock() : Before(ReadTasks()), Caller(ThreadId()), Task(1)
  {
    Task.AUserParam[0].Start = Clock::now();
    Task.AUserParam[0].Stop = &Done;
    Task.Run();
  }
  ~TWorkerClock() { Stop(); }
  TWorkerClock(const TWorkerClock&) = delete;
  TWorkerClock& operator=(const TWorkerClock&) = delete;

  struct TWorker {
    double Cpu = 0, Queue = 0, Blocked = 0;
    /// A thread that was there before the build (a pool's helper thread,
    /// lent to the workers' loops now and then): its spans between loops are
    /// no wait of the build.
    bool Helper = false;
  };

  /// Stops the sampling (once) and gives the workers' figures.
  std::vector<TWorker> Stop()
  {
    if (!Stopped) {
      Stopped = true;
      const double wall = Seconds(Task.AUserParam[0].Start);
      Done = true;
      Task.Join();
      const TSampler& s = Task.AUserParam[0];
      for (const auto& [tid, times] : s.Last) {
        if (tid == Caller || tid == s.Self)
          continue;
        const auto was = Before.find(tid);
        const TTaskTimes from = was == Before.end() ? TTaskTimes{} : was->second;
        TWorker w;
        w.Cpu = times.Cpu - from.Cpu;
        w.Queue = times.Queue - from.Queue;
        if (w.Cpu <= 0)
          continue;
        // From the sample that first saw the thread (one that was there
        // before counts from the start) to the last one.
        const double first = was == Before.end() ? s.FirstSeen.at(tid) : 0.0;
        const double span = std::min(wall, s.LastSeen.at(tid)) - first;
        w.Blocked = std::max(0.0, span - w.Cpu - w.Queue);
        w.Helper = was != Before.end();
        Workers.push_back(w);
      }
    }
    return Workers;
  }
  /// The time the build would take with a processor for every worker
  /// (the threads the build started; a worker waiting for a pool's helper
  /// threads counts the wait as its own).
  double Projected()
  {
    double r = 0;
    for (const TWorker& w : Stop())
      if (!w.Helper)
        r = std::max(r, w.Cpu + w.Blocked);
    return r;
  }
  /// The running time of all workers together.
  double TotalCpu()
  {
    double r = 0;
    for (const TWorker& w : Stop())
      r += w.Cpu;
    return r;
  }
  /// The longest wait of a worker on anything but a processor.
  double MostBlocked()
  {
    double r = 0;
    for (const TWorker& w : Stop())
      if (!w.Helper)
        r = std::max(r, w.Blocked);
    return r;
  }

private:
  std::map<long, TTaskTimes> Before;
  long Caller;
  std::atomic<bool> Done{false};
  TThreadTask2<TSampler> Task;
  bool Stopped = false;
  std::vector<TWorker> Workers;
};

}  // namespace buildtiming
