/*
 * Checks that ClockNow reads the innermost living TManualClock, in microseconds, and the system
 * clock when there is none.
 */
#include "Service/Core/TClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

TEST(TClock, AnInstalledClockIsReadUntilItGoesAndTheSystemClockReturns)
{
  using namespace std::chrono;
  const auto system = [] { return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count(); };
  EXPECT_LE(std::llabs(ClockNow() - system()), 1'000'000);
  {
    TManualClock outer;
    EXPECT_EQ(ClockNow(), outer.Micro);
    {
      TManualClock inner;
      // Advance takes milliseconds: 26 becomes 26'000 microseconds, counted from the outer clock's
      // time, where the inner one started.
      inner.Advance(26);
      EXPECT_EQ(ClockNow(), inner.Micro);
      EXPECT_EQ(inner.Micro - outer.Micro, 26'000);
    }
    EXPECT_EQ(ClockNow(), outer.Micro);  // the inner clock put the outer one back
  }
  EXPECT_LE(std::llabs(ClockNow() - system()), 1'000'000);
}
