// The clock the in-view timers read. The system clock unless a test installs
// a clock of its own, so that timers can be driven without waiting.
#pragma once

#include <cstdint>

/// A source of the present time.
class IClock
{
public:
  virtual ~IClock() = default;
  /// The present time in microseconds since the clock's epoch.
  virtual std::int64_t NowMicroseconds() = 0;
};

/// Installs the clock (null: the system clock again). Returns the previous
/// one (null for the system clock).
IClock* SetClock(IClock* clock);
/// The present time of the installed clock, in microseconds.
std::int64_t ClockNow();

/// A clock moved by hand, in milliseconds; installs itself for its lifetime.
class TManualClock : public IClock
{
public:
  TManualClock() : Previous(SetClock(this)) {}
  ~TManualClock() override { SetClock(Previous); }
  TManualClock(const TManualClock&) = delete;
  TManualClock& operator=(const TManualClock&) = delete;

  std::int64_t NowMicroseconds() override { return Micro; }
  void Advance(std::int64_t ms) { Micro += ms * 1000; }

  std::int64_t Micro = 1'000'000'000;

private:
  IClock* Previous;
};
