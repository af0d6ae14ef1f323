// The step knife taken over from a strip layout: which knives the die gets,
// the knife rectangle across the strip, and the sizes of each standard.
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"

#include <gtest/gtest.h>

#include "Service/Modeler/drControlModel.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

namespace {

class StepKnifeHandOver : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallDieControlModel();
    ResetDieModel();
    DieControlModel.SetExistDet(dsNizPravyj, 0);
    DieControlModel.SetExistDet(dsNizLivyj, 0);
    // A strip 84 wide from y = -42, its knife 20 after the start at x = -50.
    PD.MinX = -50;
    PD.MaxX = 31;
    PD.MinY = -42;
    PD.MaxY = 42;
    PD.DeltaY = -150;
    PD.DieStep = 61;
    PD.StepKnifeCut = 2;
    // Stack: punch holder 10, buffer 20, die plate 40, no stripper, gap 5,
    // sheet 1.5.
    StampPuansonUpThickness = 10;
    Bufer.UpThickness = 20;
    Slab.UpThickness = 40;
    SlabPress.Thickness = 0;
    StampAirStratumThickness = 5;
    DetailThickness = 1.5;
    PlaneDirect.Thickness = 6;
    ArraysParameter::Y[11] = 30;
    ArraysParameter::Y[12] = 40;
  }
  void TearDown() override
  {
    ResetDieModel();
    DieControlModel.SetExistDet(dsNizPravyj, 0);
    DieControlModel.SetExistDet(dsNizLivyj, 0);
  }

  TPlaceDetails PD;
};

TEST_F(StepKnifeHandOver, OnlyAStripWithTheRightKnifeHasKnives)
{
  struct Case {
    Integer Gaps, Type;
    Integer Right, Left;
  };
  const Case Cases[] = {
      {TPlaceDetails::mStepKnifeRight, 1, 200, 0},
      {TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft, 1, 200, 200},
      {TPlaceDetails::mStepKnifeLeft, 1, 0, 0},
      {TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft, 0, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Gaps * 10 + C.Type);
    ResetDieModel();
    DieControlModel.SetExistDet(dsNizPravyj, 15);
    DieControlModel.SetExistDet(dsNizLivyj, 0);
    StepKnife.Cut = 7;
    DieCfg.PlaceDetails.DieStep = 0;
    PD.UnionGaps = C.Gaps;
    PD.Type = C.Type;
    StepKnife.PreEvaluate(PD);
    EXPECT_EQ(DieControlModel.ExistDetail(dsNizPravyj), C.Right != 0);
    EXPECT_EQ(DieControlModel.ExistDetail(dsNizLivyj), C.Left != 0);
    EXPECT_EQ(vStepKnife, C.Right != 0);
    EXPECT_EQ(vTwoStepKnife, C.Left != 0);
    // Without a knife nothing else is taken over.
    EXPECT_EQ(StepKnife.Cut, C.Right ? 2 : 7);
    EXPECT_EQ(DieCfg.PlaceDetails.DieStep, C.Right ? 61 : 0);
  }
}

TEST_F(StepKnifeHandOver, RectangleAndHeightsOfTheRightKnife)
{
  PD.UnionGaps = TPlaceDetails::mStepKnifeRight;
  PD.StepKnifeType = 0;
  PD.StepKnifedStep = 2;
  StepKnife.PreEvaluate(PD);
  // Across the strip inside the two cuts; along the feed the step before
  // the knife's start at -50 + 20.
  EXPECT_EQ(StepKnife.LD.x, -42 - 150 + 2);
  EXPECT_EQ(StepKnife.RU.x, 42 - 150 - 2);
  EXPECT_EQ(StepKnife.RU.y, -30);
  EXPECT_EQ(StepKnife.LD.y, -91);
  EXPECT_EQ(StepKnife.Width, 8);
  EXPECT_EQ(StepKnife.Step, 61);
  EXPECT_EQ(StepKnife.dStep.Value(), 2);
  // 10 + 20 + 40 + 0 + 5 + 2 - 1.5; no stripper, so no guide rail below.
  EXPECT_DOUBLE_EQ(StepKnife.HeightCut, 75.5);
  EXPECT_DOUBLE_EQ(StepKnife.Height, 79.5);
  using namespace ArraysParameter;
  EXPECT_EQ(X[26], -30);
  EXPECT_EQ(X[27], -91);
  EXPECT_EQ(X[76], -30);
  EXPECT_EQ(Y[26], 8);
  EXPECT_EQ(Y[27], 2);
  EXPECT_EQ(Y[34], 40);  // one knife: nothing off the left edge
  EXPECT_EQ(Y[35], 28);

  // Both knives, over a rigid stripper: the guide rail adds to the height.
  PD.UnionGaps |= TPlaceDetails::mStepKnifeLeft;
  SlabPress.Thickness = 12;
  StepKnife.PreEvaluate(PD);
  EXPECT_EQ(Y[34], 38);
  EXPECT_DOUBLE_EQ(StepKnife.HeightCut, 87.5);
  EXPECT_DOUBLE_EQ(StepKnife.Height, 87.5 + 4 + 6);
}

TEST_F(StepKnifeHandOver, SizesOfEachStandard)
{
  struct Case {
    Integer Type;
    Real Z28, X28, X83, Y30, Y29, X29;
  };
  // Width 8, step 61.
  const Case Cases[] = {
      {0, 0, 61, 0, 0, 8, 0},   {1, 0, 61, 0, 4, 8, 0},   {2, 0, 61, 0, 4, 8.5, 5},
      {3, 5, 67, 2, 0, 8, 0},   {4, 5, 67, 2, 4, 8, 0},   {5, 5, 67, 2, 4, 8.5, 5},
  };
  PD.UnionGaps = TPlaceDetails::mStepKnifeRight;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Type);
    PD.StepKnifeType = C.Type;
    StepKnife.PreEvaluate(PD);
    EXPECT_EQ(StepKnife.Type.Value(), C.Type);
    EXPECT_EQ(StepKnife.Z28, C.Z28);
    EXPECT_EQ(StepKnife.X28, C.X28);
    EXPECT_EQ(StepKnife.X83, C.X83);
    EXPECT_EQ(StepKnife.Y30, C.Y30);
    EXPECT_EQ(StepKnife.Y29, C.Y29);
    EXPECT_EQ(StepKnife.X29, C.X29);
  }
}

}  // namespace
