// The shared multithreaded mode of the kernel and the hardware thread count.
#include "Service/P7K/drP7KThreads.h"

#include "platform/p7k/PkDefs.h"
#include "platform/p7k/PkThreadLoops.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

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

TWorkerKernelLoops::TWorkerKernelLoops() { PkBeginSerialLoops(); }

TWorkerKernelLoops::~TWorkerKernelLoops() { PkEndSerialLoops(); }

bool TWorkerKernelLoops::Parallel() { return PkLoopsParallel(); }

}  // namespace P7K
