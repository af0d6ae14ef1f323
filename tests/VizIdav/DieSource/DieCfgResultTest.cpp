// The die's result evaluation: the designed test die turned into the numbered
// sizes, with and without a step knife, by shank kind, step fixing, pressure
// pad and sheet thickness.
#include <gtest/gtest.h>

#include "tests/VizIdav/DieSource/TestDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace {

using namespace ArraysParameter;

/// The test die with one right knife of standard 2 (an end widened by 0.5)
/// over one step of 30, a 1.8 mm sheet and an empty punch set.
class DieResult : public ::testing::Test
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    BindDieToPunches();
    DieCfg.Puansons.Clear();
    Slab.LD.x = -50;
    Slab.RU.x = 60;
    StepKnife.LD = {-18, -10};
    StepKnife.RU = {18, 20};
    StepKnife.Cut = 2;
    StepKnife.Type = 2;
    StepKnife.Width = 8;
    DetailThickness = 1.8;
    DieCfg.PlaceDetails.UnionGaps = TPlaceDetails::mStepKnifeRight;
    vStepKnife = true;
    StepFix.Type = TDieStepFixStrip::tsfOneKnifeOld;
  }
  void TearDown() override
  {
    DieCfg.Puansons.Clear();
    ResetDieModel();
  }

  /// A die without a knife whose first-step stop works from y 40 to 48 on a
  /// strip step of 25.
  static void WithoutKnife(Integer Steps)
  {
    DieCfg.PlaceDetails.UnionGaps = 0;
    vStepKnife = false;
    LimitFirstStepCut.Yd = 40;
    LimitFirstStepCut.Yu = 48;
    DieCfg.PlaceDetails.DieStep = 25;
    CountStep = Steps;
  }
};

}  // namespace

TEST_F(DieResult, OneStepKnife)
{
  X[99] = 1;
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(Y[11], 42);  // 60 - 18
  EXPECT_EQ(Y[12], 32);  // -18 + 50
  EXPECT_EQ(X[21], 30);
  EXPECT_EQ(X[26], 20);
  EXPECT_EQ(X[27], -10);
  EXPECT_EQ(X[76], 20);
  EXPECT_EQ(Z[28], 0);
  EXPECT_EQ(X[28], 30);
  EXPECT_EQ(X[83], 0);
  EXPECT_EQ(Y[30], 4);  // half the design's width
  EXPECT_EQ(StepKnife.Y30, 3);
  EXPECT_EQ(StepKnife.Width, 6);
  EXPECT_EQ(Y[29], 6.5);
  EXPECT_EQ(X[29], 5);
  EXPECT_EQ(Y[26], 6);  // the knife's own evaluation writes it again
  EXPECT_EQ(Y[34], 32);
  EXPECT_EQ(Y[35], 40);
  // 1.8 + 25 + 0 + 30 + 16 + 0 + 2, then the rails and 4.
  EXPECT_DOUBLE_EQ(Z[31], 74.8);
  EXPECT_DOUBLE_EQ(Z[32], 84.8);
  EXPECT_TRUE(X[99].IsUndefined());
  EXPECT_TRUE(Z[25].IsUndefined());  // the first-step stop's sizes are not reached
  EXPECT_TRUE(vStepKnife);

  // The knife's width follows the sheet: 6 up to 2 mm, 8 above.
  for (auto [t, w] : {std::pair{2.0, 6.0}, {2.01, 8.0}, {2.5, 8.0}}) {
    SCOPED_TRACE(t);
    DetailThickness = t;
    DieCfg.EvaluateResultStamp();
    EXPECT_EQ(StepKnife.Width, w);
    EXPECT_EQ(Y[26], w);
  }
}

TEST_F(DieResult, KnifeOfAStandardWithHead)
{
  StepKnife.Type = 3;
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(Y[30], 0);
  EXPECT_EQ(Z[28], 5);
  EXPECT_EQ(X[28], 36);
  EXPECT_EQ(X[83], 2);
  EXPECT_EQ(Y[29], 6);
  EXPECT_EQ(X[29], 0);
}

TEST_F(DieResult, FlangeShankSizesAreTheShanks)
{
  PressMachins.Current = 7;  // "КД2330", shank hole 60
  ASSERT_EQ(PressMachins[7].Name.toUtf8(), "КД2330");
  Tail.Type = TDieTail::ttFlange;
  Tail.X = 4;
  Tail.Y = -6;
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(R[9], 30);
  EXPECT_EQ(R[13], 3.5);
  EXPECT_EQ(R[14], 4.8999999999999995);
  EXPECT_DOUBLE_EQ(R[12], 36.86);
  EXPECT_DOUBLE_EQ(R[11], 43.72);
  EXPECT_EQ(R[13], Tail.BoltHoleRadius);
  EXPECT_EQ(R[14], Tail.BoltHeadHoleRadius);
  EXPECT_EQ(R[12], Tail.BoltPlaceRadius);
  EXPECT_EQ(R[11], Tail.CollarRadius);
  EXPECT_EQ(Z[16], 15);
  EXPECT_EQ(Z[16], Tail.CollarHeight);
  EXPECT_EQ(Z[17], 7);
  EXPECT_EQ(Z[17], Tail.BoltHeadHoleHeight);
  EXPECT_EQ(Z[13], 75);
  EXPECT_EQ(Z[13], Tail.Len);
  EXPECT_EQ(Y[20], 4);
  EXPECT_EQ(X[20], -6);
  EXPECT_EQ(Z[26], 13);  // rails 6 + 7
  EXPECT_TRUE(Z[14].IsUndefined());
}

TEST_F(DieResult, ThreadedAndCollarShankSeats)
{
  PressMachins.Current = 0;  // shank hole 40; upper base 40
  Tail.Type = TDieTail::ttThread;
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(Z[14], 39);
  EXPECT_EQ(Z[14], Tail.ThreadLen);
  EXPECT_EQ(Z[15], 20);
  EXPECT_EQ(R[15], 11);
  EXPECT_EQ(R[16], 5);
  EXPECT_EQ(Z[13], 99);
  EXPECT_TRUE(R[12].IsUndefined());

  Tail.Type = TDieTail::ttCollar;
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(Z[16], 6);
  EXPECT_EQ(R[10], 22);
  EXPECT_EQ(R[10], Tail.FRadius);
  EXPECT_EQ(R[11], 26);
  EXPECT_EQ(R[11], Tail.CollarRadius);
  EXPECT_EQ(Z[13], 99);
}

TEST_F(DieResult, LowerPadKeepsTheFirstScrewDepth)
{
  TypePressDetail = tpdDn;
  SocketScrewDn.Radius = 5;
  StepFix.Type = TDieStepFixStrip::tsfFiksatorPruzynnyj;
  StepFix.LD = {30, -20};
  StepFix.Radius = 5;
  StepFix.CollarRadius = 8;
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(Z[66], 10);  // round(1.8 x 5 + 1) before the fixing's 2
  EXPECT_EQ(Z[37], 2);
  EXPECT_EQ(Z[51], 0);
  EXPECT_EQ(X[25], -20);
  EXPECT_EQ(Y[25], 30);
  EXPECT_EQ(R[74], 5);
  EXPECT_EQ(R[25], 2);
  EXPECT_EQ(R[26], 4);  // round(7.5) / 2
  EXPECT_EQ(R[24], 7);
  EXPECT_EQ(X[31], 18.5);
  EXPECT_DOUBLE_EQ(X[30], 18.5 + 2.2 * 4.5);
  EXPECT_EQ(X[23], 6);  // round(sqrt(64 / 2))
  EXPECT_EQ(X[24], 2);
  EXPECT_DOUBLE_EQ(Z[47], 0.9);
  EXPECT_DOUBLE_EQ(Z[38], 0.6 * 16);
  EXPECT_EQ(Z[26], 6 + 7.5 + 30);
  EXPECT_DOUBLE_EQ(StepFix.BoltX, 12.6);  // the fixing evaluated itself

  // A mushroom fixator: the collar from the sheet.
  StepFix.Type = TDieStepFixStrip::tsfFiksatorGrybkovyj;
  for (auto [t, x81] : {std::pair{1.8, 1.5}, {3.5, 1.5}, {4.0, 0.3 * 6}, {5.0, 0.3 * 8}}) {
    SCOPED_TRACE(t);
    DetailThickness = t;
    DieCfg.EvaluateResultStamp();
    EXPECT_EQ(X[81], x81);
    EXPECT_EQ(X[82], x81 + 12);
    EXPECT_EQ(Z[37], 10);
  }
}

TEST_F(DieResult, WithoutKnifeThreeSteps)
{
  WithoutKnife(3);
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(X[26], 40);
  EXPECT_EQ(X[76], 15);
  EXPECT_EQ(StepKnife.LD.y, 15);
  EXPECT_EQ(Z[25], 3);
  EXPECT_EQ(Z[65], 3);
  EXPECT_EQ(Y[43], 5);
  EXPECT_EQ(Y[21], 5);
  EXPECT_EQ(Y[23], 5);
  EXPECT_EQ(X[21], 8);
  EXPECT_EQ(Z[23], 20);
  EXPECT_EQ(Z[24], 5.5);
  EXPECT_EQ(StepKnife.Width, 0);
  EXPECT_EQ(Y[35], Y[11]);
  EXPECT_EQ(Y[34], Y[12]);
  EXPECT_EQ(PlaneDirect.X76, 15);
  EXPECT_TRUE(X[27].IsUndefined());
  EXPECT_TRUE(Z[31].IsUndefined());

  WithoutKnife(2);
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(X[76], 30);  // 40 - (48 - 40 + 2)
  EXPECT_EQ(StepKnife.LD.y, 40);
  EXPECT_EQ(Z[65], 0);
  EXPECT_EQ(Y[43], 0);
  EXPECT_EQ(Y[21], 5);
}

TEST_F(DieResult, DieOpeningsBySheetAndFirstPunch)
{
  const struct {
    Real T;
    int Form;  // -1: no punch
    Real Y56, Y57, Z56, Z57;
  } cases[] = {
    {3, hsConus, 1.0 / 3, 2, 8, 0},
    {6, hsLine, 0, 3, 30, 0},  // the lower die plate's thickness
    {4.5, hsConusTP, 0, 3, 10, 0.8 * 4.5},
    {10, hsConusTP, 0, 3, 15, 10},
    {12, hsConusTP, 1, 4, 18, 12},
    {0.5, hsCylinderRound, 1.0 / 6, 0, 6, 0},
    {1, hsCylinderCamfer, 1.0 / 6, 0, 6, 0},
    {2, -1, 0.25, 2, 8, 0.6 * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.T);
    DieCfg.Puansons.Clear();
    if (c.Form >= 0)
      testdie::AddPunch().tHS = THoleSlabPuanson(c.Form);
    DetailThickness = c.T;
    DieCfg.EvaluateResultStamp();
    EXPECT_EQ(Y[56], c.Y56);
    EXPECT_EQ(Y[57], c.Y57);
    EXPECT_EQ(Z[56], c.Z56);
    EXPECT_EQ(Z[57], c.Z57);
  }
}

TEST_F(DieResult, UpperPadWithoutFixator)
{
  TypePressDetail = tpdUp;
  DetailThickness = 0.8;
  ZoneDetail.LD.x = -40;
  ZoneDetail.RU.x = 40;
  DieCfg.PlaceDetails.GapByWidthLeft = 1.5;
  DieCfg.PlaceDetails.GapByWidthRight = 1;
  StepKnife.RU.x = 40;  // the right rail's inner edge at the zone's
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(R[57], 3);
  EXPECT_EQ(R[58], 6);
  EXPECT_EQ(R[59], 8.5);
  EXPECT_EQ(R[61], 6.5);
  EXPECT_EQ(R[23], 9999.5);  // no fixator: R74 is not computed
  EXPECT_EQ(Z[51], 0.8);
  EXPECT_NEAR(Y[18], -39.5, 1e-9);  // -40 + 0.45 raised to 0.1
  EXPECT_NEAR(Y[19], 39.7, 1e-9);
  EXPECT_NEAR(Y[37], 32.7, 1e-9);
  EXPECT_NEAR(X[34], 80 - 4 - 8.5, 1e-9);
  EXPECT_EQ(Z[41], 29 + 35 + 6);  // plate 30 - 1, buffer 0 + holder 25 + backing 10

  // A right rail reaching into the zone (to the knife's edge at 30) has its
  // pocket reach past it; so has the rail of a die pressed from below.
  StepKnife.RU.x = 30;
  for (const auto press : {tpdUp, tpdDn}) {
    TypePressDetail = press;
    DieCfg.EvaluateResultStamp();
    EXPECT_NEAR(Y[18], -39.5, 1e-9) << press;
    EXPECT_NEAR(Y[19], 29.7, 1e-9) << press;
  }
}

TEST_F(DieResult, ClampedPillars)
{
  FixColumn = 2;
  ColumnPlug.Radius = 12;
  ColumnPlug.CollarRadius = 16;
  DieCfg.EvaluateResultStamp();
  EXPECT_EQ(R[31], 17);
  EXPECT_EQ(R[36], 21);
  EXPECT_EQ(R[8], 16.5);
  EXPECT_EQ(R[34], 4);
  FixColumn = 0;
  DieCfg.EvaluateResultStamp();
  EXPECT_TRUE(R[31].IsUndefined());
}
