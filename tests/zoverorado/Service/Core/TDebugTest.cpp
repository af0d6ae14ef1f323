/*
 * Checks that debug objects share one state and stay silent, and how time stamps in microseconds
 * are turned into a line of seconds.
 */
#include "Service/Core/TDebug.h"

#include <gtest/gtest.h>

TEST(TDebug, SilentAndShared)
{
  TDebug local;
  // Every object here points to the same data, so a level set through one would show in the other.
  EXPECT_EQ(local.Data, TDebug::Instance().Data);
  EXPECT_FALSE(local.Active());
  EXPECT_EQ(local.Data->Level, 0);
  local.Output(TString("Караул TArrayOf! "));
  EXPECT_FALSE(TDebug::CheckOutput("a.cpp", 12, "f", "x > 0"));
  EXPECT_EQ(TDebug::CheckText("a.cpp", 12, "f", "x > 0").toUtf8(),
            "QuvoD::CHeck:: In a.cpp, line 12: ! In function `f' in : ( x > 0 )\n");
}

TEST(TDebug, OutTime)
{
  const TDebug d;
  TATime t(16);
  EXPECT_EQ(t.FSize, 16);
  EXPECT_EQ(t.FCapacity, 16);
  EXPECT_EQ(t[15], 0);  // fresh slots hold the clock's epoch
  t.Add(0);
  EXPECT_EQ(d.OutTime(t).toUtf8(), "");  // one stamp: nothing
  t.Add(1500000);
  t.Add(4000000);
  // The stamps 0, 1500000 and 4000000 give steps of 1.50 and 2.50 seconds and a total of 4.00.
  EXPECT_EQ(d.OutTime(t).toUtf8(), "   1.50    2.50   =    4.00");
  const TString text("шаг");
  // The factor 2 doubles each step and the total, and the text goes at the end.
  EXPECT_EQ(d.OutTime(t, &text, 2).toUtf8(), "   3.00    5.00   =    8.00 шаг");
  EXPECT_DOUBLE_EQ(TDebug::GetDTime(1000000, 1250000), 0.25);

  TATime live(16);
  d.GetTime(live, false);
  d.GetTime(live, true);
  ASSERT_EQ(live.Count, 2);
  EXPECT_GE(live[1], live[0]);
  EXPECT_GT(live[0], 0);
}
