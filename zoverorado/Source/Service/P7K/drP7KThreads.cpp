// The shared multithreaded mode of the kernel, the hardware thread count and
// the loops spread over worker threads.
#include "Service/P7K/drP7KThreads.h"

#include "platform/p7k/PkDefs.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace P7K {

namespace {

std::mutex& ModeMutex()
{
  static std::mutex m;
  return m;
}
Integer ModeUsers = 0;  // under ModeMutex

// The count ZV_THREADS gives (a whole number, leading and trailing blanks
// allowed), else the hardware's.
Integer SystemThreads()
{
  if (const char* text = std::getenv("ZV_THREADS"))
  {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
      ++end;
    if (end != text && end && *end == '\0' && n >= 0 && n <= 4096)
      return static_cast<Integer>(n);
  }
  return static_cast<Integer>(std::thread::hardware_concurrency());
}
std::atomic<THardwareThreadsSource> ThreadsSource{nullptr};

// The TWorkerKernelLoops the calling thread holds.
thread_local Integer WorkerHolds = 0;

}  // namespace

TMultithreadedMode::TMultithreadedMode()
{
  std::lock_guard<std::mutex> lock(ModeMutex());
  ++ModeUsers;
  Math::SetMultithreadedMode(mtm_Max);
}

TMultithreadedMode::~TMultithreadedMode()
{
  std::lock_guard<std::mutex> lock(ModeMutex());
  if (--ModeUsers == 0)
    Math::SetMultithreadedMode(mtm_Off);
}

Integer TMultithreadedMode::Users()
{
  std::lock_guard<std::mutex> lock(ModeMutex());
  return ModeUsers;
}

Integer HardwareThreads()
{
  const THardwareThreadsSource source = ThreadsSource.load();
  const Integer n = source ? source() : SystemThreads();
  return n > 0 ? n : 1;
}

THardwareThreadsSource SetHardwareThreadsSource(THardwareThreadsSource source)
{
  return ThreadsSource.exchange(source);
}

TWorkerKernelLoops::TWorkerKernelLoops() { ++WorkerHolds; }

TWorkerKernelLoops::~TWorkerKernelLoops() { --WorkerHolds; }

bool TWorkerKernelLoops::Parallel() { return WorkerHolds == 0 && TMultithreadedMode::Users() > 0; }

void ParallelFor(Integer N, const std::function<void(Integer)>& Body)
{
  if (N <= 0)
    return;
  const Integer Threads = TWorkerKernelLoops::Parallel() ? std::min(N, HardwareThreads()) : 1;
  std::atomic<Integer> Next{0};
  std::mutex FailedMutex;
  std::exception_ptr Failed;
  // Each thread takes the next index until none is left.
  const auto Work = [&] {
    for (Integer k = Next++; k < N; k = Next++) {
      try {
        Body(k);
      } catch (...) {
        std::lock_guard<std::mutex> lock(FailedMutex);
        if (!Failed)
          Failed = std::current_exception();
      }
    }
  };
  std::vector<std::thread> Helpers;
  Helpers.reserve(static_cast<std::size_t>(Threads - 1));
  try {
    for (Integer t = 1; t < Threads; ++t)
      Helpers.emplace_back(Work);
  } catch (const std::system_error&) {
    // No more threads to be had: those started and this one do the work.
  }
  Work();
  for (std::thread& Helper : Helpers)
    Helper.join();
  if (Failed)
    std::rethrow_exception(Failed);
}

}  // namespace P7K
