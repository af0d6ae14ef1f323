/*
 * Reads the time through one atomic pointer that SetClock swaps and ClockNow loads on each call,
 * with null meaning the system clock.
 */
#include "Service/Core/TClock.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<IClock*> Installed{nullptr};
}

IClock* SetClock(IClock* clock) { return Installed.exchange(clock); }

std::int64_t ClockNow()
{
  if (IClock* c = Installed.load())
    return c->NowMicroseconds();
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
