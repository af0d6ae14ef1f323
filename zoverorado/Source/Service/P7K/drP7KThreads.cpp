// The shared multithreaded mode of the kernel and the hardware thread count.
#include "Service/P7K/drP7KThreads.h"

#include "platform/p7k/PkDefs.h"

#include <atomic>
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

Integer SystemThreads() { return static_cast<Integer>(std::thread::hardware_concurrency()); }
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

}  // namespace P7K
