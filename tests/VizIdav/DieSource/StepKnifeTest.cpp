// The step knife's profiles, detail drawings, bodies and plate openings.
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "tests/VizIdav/DieSource/RecordedLines.h"
#include "platform/p7k/PkSolid.h"

namespace {

using K = TDrawCall;

using recorded::Closed;
using recorded::ExpectLines;
using recorded::Lines;
using recorded::TSeg;

/// The knife types' sizes on a given width, step and heights.
struct TKnifeSizes {
  double Width, Step, Height, HeightCut, Z28, X28, X83, Y30, Y29, X29;
};

/// Type 5 of the standard: head 5 high and 30 long, chamfers 2, lower part 3
/// wide, upper part widened to 6.5 over its last 5 mm.
const TKnifeSizes Type5{6, 24, 50, 46, 5, 30, 2, 3, 6.5, 5};

/// The die model reset, the knife's sizes set, both knives present unless a
/// test removes one; the size-point list emptied around each test.
class StepKnife : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Clean();
    Set(Type5);
    StampPuansonUpThickness = 10;
    DieControlModel.SetExistDet(dsNizPravyj, 15);
    DieControlModel.SetExistDet(dsNizLivyj, 16);
  }
  void TearDown() override { Clean(); }
  static void Clean()
  {
    ResetDieModel();
    DieControlModel.SetExistDet(dsNizPravyj, 0);
    DieControlModel.SetExistDet(dsNizLivyj, 0);
    ADimension3D.ASizePoint.Clear();
  }
  void Set(const TKnifeSizes& s)
  {
    Knife.Width = s.Width;
    Knife.Step = s.Step;
    DieCfg.PlaceDetails.DieStep = s.Step;
    Knife.Height = s.Height;
    Knife.HeightCut = s.HeightCut;
    Knife.Z28 = s.Z28;
    Knife.X28 = s.X28;
    Knife.X83 = s.X83;
    Knife.Y30 = s.Y30;
    Knife.Y29 = s.Y29;
    Knife.X29 = s.X29;
  }

  TRecordModeler R;
  TDieStepKnife Knife{dsNizPravyj, &R};
};

// Profiles ----------------------------------------------------------------------------------------

TEST_F(StepKnife, RightProfilesOfAType5Knife)
{
  // main view: the outline with its filleted corner, then the extra lines
  Knife.drNizPravyjV1(0, 0, 0, 1, 1, false);
  ExpectLines(Lines(R), {{-6.5, 0, 0, 0, 1},
                         {0, 0, 0, -49, 1},
                         {-1, -50, -3, -50, 1},
                         {-3, -50, -3, -46, 1},
                         {-3, -46, -6.5, -46, 1},
                         {-6.5, -46, -6.5, 0, 1},
                         {0, -10, -6.5, -10, 1},
                         {0, -5, -6.5, -5, 1},
                         {-4.5, 0, -4.5, -5, 1},
                         {-2, 0, -2, -5, 1},
                         {-6, 0, -6, -46, 4}});
  ASSERT_EQ(R.Count(K::kArcPoints) + R.Count(K::kArcAngles), 1);
  if (R.Count(K::kArcPoints) == 1) {
    const TDrawCall arc = R.Of(K::kArcPoints)[0];
    EXPECT_DOUBLE_EQ(arc.Args[0], -1);  // centre (-1, -49), radius 1
    EXPECT_DOUBLE_EQ(arc.Args[1], -49);
    EXPECT_DOUBLE_EQ(arc.Args[2], 1);
  }

  R.Clear();
  Knife.drNizPravyjV2(0, 0, 0, 1, 0, false);
  ExpectLines(Lines(R), Closed({{0, -50}, {0, -5}, {-3, -5}, {-3, 0}, {27, 0}, {27, -5}, {24, -5}, {24, -50},
                                {0, -50}}));

  R.Clear();
  Knife.drNizPravyjV3(0, 0, 0, 1, 0, false);
  ExpectLines(Lines(R), Closed({{0, 1}, {-2, 3}, {-4, 3}, {-6, 1}, {-6, -19}, {-6.5, -19}, {-6.5, -25},
                                {-4.5, -27}, {-2, -27}, {0, -25}, {0, 1}}));
  // line type 0 draws the outline only: no dimension, no mark, no extra line
  EXPECT_EQ(R.Count(K::kDimL) + R.Count(K::kRough), 0);
}

TEST_F(StepKnife, MainViewDimensionsAndRoughness)
{
  Knife.drNizPravyjV1(0, 0, 0, 1, 1, true);
  const auto dims = R.Of(K::kDimL);
  ASSERT_EQ(dims.size(), 2u);
  // Args: value, dx, dy, ..., x1, y1, x2, y2; Texts: quality, prefix, tolerance, suffix
  const std::vector<std::vector<double>> want = {{46, -10, 0, -6.5, 0, -6.5, -46}, {3, 0, -10, -3, -50, 0, -49}};
  const char* tol[] = {"h8", "h10"};
  for (int i = 0; i < 2; ++i) {
    const auto& a = dims[i].Args;
    EXPECT_EQ(std::vector<double>({a[0], a[1], a[2], a[5], a[6], a[7], a[8]}), want[i]) << i;
    EXPECT_EQ(dims[i].Texts[2].toUtf8(), tol[i]);
  }
  EXPECT_EQ(dims[1].Ints[0], 2);  // text position (the modeler centres the long one's text)
  const auto marks = R.Of(K::kRough);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Args, std::vector<double>({-11.5, 0, 90}));
  EXPECT_EQ(marks[1].Args, std::vector<double>({0, -8, 0}));
  EXPECT_EQ(marks[0].Texts[0].toUtf8(), "0,8");
}

TEST_F(StepKnife, PlanHiddenLinesAndDimensionsFollowTheType)
{
  struct TCase {
    const char* Name;
    TKnifeSizes Sizes;
    std::vector<TSeg> Hidden;
    std::vector<std::vector<double>> Dims;  // value, dx, dy
  };
  const std::vector<TSeg> lower = {{0, 0, -3, 0, 4}, {-3, 0, -3, -24, 4}, {-3, -24, 0, -24, 4}};
  const TCase cases[] = {
      // head, chamfers and the widened end: every dimension, the lines where head meets body
      {"type 5",
       Type5,
       {lower[0], lower[1], lower[2], {0, 0, -6, 0, 4}, {0, -24, -6.5, -24, 4}},
       {{6, 0, 12}, {2, 0, -10}, {6.5, 0, -22}, {5, -10, 0}, {24, -22, 0}}},
      // no head, no widened end: the width and the step only
      {"type 1", {6, 24, 50, 46, 0, 24, 0, 3, 6, 0}, lower, {{6, 0, 12}, {24, -22, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Set(c.Sizes);
    R.Clear();
    Knife.drNizPravyjV3(0, 0, 0, 1, 1, true);
    std::vector<TSeg> hidden;
    for (const TSeg& l : Lines(R))
      if (l.Attr == 4)
        hidden.push_back(l);
    ExpectLines(hidden, c.Hidden);
    std::vector<std::vector<double>> dims;
    for (const TDrawCall& d : R.Of(K::kDimL))
      dims.push_back({d.Args[0], d.Args[1], d.Args[2]});
    EXPECT_EQ(dims, c.Dims);
  }
}

TEST_F(StepKnife, LeftProfilesAreTheMirrorWithTheirOwnScaleAndOffsets)
{
  // the plan at scale 1 whatever is asked, its step dimension at offset 30
  Knife.drNizLivyjV3(5, 7, 0, 2, 1, true);
  ASSERT_EQ(R.Count(K::kMtr), 1);
  EXPECT_EQ(R.Of(K::kMtr)[0].Args, std::vector<double>({5, 7, 0, 1}));
  bool step = false;
  for (const TDrawCall& d : R.Of(K::kDimL))
    if (d.Args[0] == 24) {
      step = true;
      EXPECT_EQ(d.Args[1], 30);
      EXPECT_EQ(d.Args[5], 6.5);  // from (6.5, -24) to (6, 0)
      EXPECT_EQ(d.Args[8], 0);
    }
  EXPECT_TRUE(step);
  const auto outline = Lines(R);
  ASSERT_FALSE(outline.empty());
  ExpectLines({outline.begin(), outline.begin() + 10},
              Closed({{0, 1}, {2, 3}, {4, 3}, {6, 1}, {6, -19}, {6.5, -19}, {6.5, -25}, {4.5, -27}, {2, -27},
                      {0, -25}, {0, 1}}));

  // the main view for detail 15 draws with the left knife absent; the
  // roughness mark at 0 degrees turns to 180, the one at 90 stays
  DieControlModel.SetExistDet(dsNizLivyj, 0);
  R.Clear();
  Knife.drNizLivyjV1(0, 0, 0, 1, 1, true, dsNizPravyj);
  const auto marks = R.Of(K::kRough);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Args, std::vector<double>({11.5, 0, 90}));
  EXPECT_EQ(marks[1].Args, std::vector<double>({0, -8, 180}));
  EXPECT_EQ(R.Of(K::kDimL)[0].Args[1], 10);  // the height dimension on the other side

  R.Clear();
  Knife.drNizLivyjV2(0, 0, 0, 1, 1, true);
  Knife.drNizLivyjV3(0, 0, 0, 1, 1, true);
  EXPECT_TRUE(R.Calls.empty());
}

TEST_F(StepKnife, EveryProfileLeavesTheTransformStackAsItFoundIt)
{
  Knife.drNizPravyjV1(1, 2, 30, 2, 1, true);
  Knife.drNizPravyjV2(1, 2, 30, 2, 1, true);
  Knife.drNizPravyjV3(1, 2, 30, 2, 1, true);
  Knife.drNizLivyjV1(1, 2, 30, 2, 1, true, dsNizLivyj);
  Knife.drNizLivyjV2(1, 2, 30, 2, 1, true);
  Knife.drNizLivyjV3(1, 2, 30, 2, 1, true);
  EXPECT_EQ(R.Count(K::kMtr), 6);
  EXPECT_EQ(R.Count(K::kDeleteMtr), 6);
  Real x = 0, y = 0;
  R.R2->Transf2D.xyMtr(3, 4, x, y);
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 4);
}

// Drawings ----------------------------------------------------------------------------------------

TEST_F(StepKnife, TwoDetailDrawingsWithTheirViewsAndRequirement)
{
  Knife.dr2D();
  const auto sheets = R.Of(K::kLeafStampView1);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].Ints[0], 15);
  EXPECT_EQ(sheets[0].Args, std::vector<double>({10, 25}));
  EXPECT_EQ(sheets[1].Ints[0], 16);
  EXPECT_EQ(sheets[1].Args, std::vector<double>({100, 25}));
  const auto views = R.Of(K::kMtr);
  ASSERT_EQ(views.size(), 6u);
  const std::vector<std::vector<double>> at = {{0, 0, 0, 1},   {50, 0, 0, 1},  {0, -90, 0, 1},
                                               {0, 0, 0, 1}, {-40, 0, 0, 1}, {0, -90, 0, 1}};
  for (size_t i = 0; i < at.size(); ++i)
    EXPECT_EQ(views[i].Args, at[i]) << i;
  const auto closes = R.Of(K::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0].Texts[0].toUtf8(), " 58...60 HRCэ");
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(closes[0].Texts[i].toUtf8().empty());
  // the first sheet is closed before the second opens
  size_t firstClose = 0, secondOpen = 0;
  for (size_t i = 0; i < R.Calls.size(); ++i) {
    if (R.Calls[i].Kind == K::kCloseViewTDemCloseLeaf && !firstClose)
      firstClose = i;
    if (R.Calls[i].Kind == K::kLeafStampView1)
      secondOpen = i;
  }
  EXPECT_LT(firstClose, secondOpen);

  // without the right knife no sheet at all, even with the left one
  DieControlModel.SetExistDet(dsNizPravyj, 0);
  R.Clear();
  Knife.dr2D();
  EXPECT_EQ(R.Count(K::kLeafStampView1), 0);
  EXPECT_TRUE(Lines(R).empty());
}

// Openings ----------------------------------------------------------------------------------------

class StepKnifeOpening : public StepKnife
{
protected:
  void SetUp() override
  {
    StepKnife::SetUp();
    Knife.LD = {-25, -12};
    Knife.RU = {25, 12};
    R.R2->DI.cDetail = 5;
    R.R2->DI.cSuffics = 1;
  }
  /// The recorded lines moved by the one placement recorded.
  std::vector<TSeg> Placed() const
  {
    const auto m = R.Of(K::kMtr);
    EXPECT_EQ(m.size(), 1u);
    std::vector<TSeg> r = Lines(R);
    for (TSeg& s : r) {
      s.x1 += m[0].Args[0], s.x2 += m[0].Args[0];
      s.y1 += m[0].Args[1], s.y2 += m[0].Args[1];
    }
    return r;
  }
};

TEST_F(StepKnifeOpening, Type5OpeningsOfBothHands)
{
  Knife.drOtvirNizPravyjV3(R, 25, 12, 0, 3, 1, false);
  ExpectLines(Placed(), Closed({{31, 12}, {31, -12}, {24.5, -12}, {24.5, -7}, {25, -7}, {25, 12}, {31, 12}}));
  EXPECT_EQ(R.Of(K::kMtr)[0].Args[3], 1);  // the scale asked is not used
  EXPECT_EQ(R.Count(K::kDeleteMtr), 1);
  EXPECT_EQ(ADimension3D.ASizePoint.Count, 0);

  R.Clear();
  Knife.drOtvirNizLivyjV3(R, -25, 12, 0, 1, 1, false);
  ExpectLines(Placed(),
              Closed({{-31, 12}, {-31, -12}, {-24.5, -12}, {-24.5, -7}, {-25, -7}, {-25, 12}, {-31, 12}}));
}

TEST_F(StepKnifeOpening, SizePointsOfTheRightOpening)
{
  Knife.drOtvirNizPravyjV3(R, 25, 12, 0, 1, 1, true);
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 3);
  const std::vector<std::pair<double, double>> want = {{31, 12}, {24.5, -12}, {25, -7}};
  for (int i = 0; i < 3; ++i) {
    const TDimension3D& d = ADimension3D.ASizePoint[i];
    EXPECT_EQ(d.Type, TDimension3D::td2DFromZero);
    EXPECT_DOUBLE_EQ(d.O.x, want[i].first) << i;
    EXPECT_DOUBLE_EQ(d.O.y, want[i].second) << i;
    EXPECT_EQ(d.O.z, 0);
    EXPECT_EQ(d.Q.toUtf8(), "&03~0,02");
    EXPECT_EQ(d.Detail2.Int(), TDetailCode(5, 1).Int());
  }
}

TEST_F(StepKnifeOpening, PlainKnivesAndAbsentKnives)
{
  // type 1: no widened end; the zero-length segments draw nothing
  Set({6, 24, 50, 46, 0, 24, 0, 3, 6, 0});
  Knife.drOtvirNizPravyjV3(R, 25, 12, 0, 1, 1, false);
  ExpectLines(Placed(), Closed({{31, 12}, {31, -12}, {25, -12}, {25, 12}, {31, 12}}));

  // without the left knife: nothing drawn, nothing recorded
  DieControlModel.SetExistDet(dsNizLivyj, 0);
  R.Clear();
  Knife.drOtvirNizLivyjV3(R, -25, 12, 0, 1, 1, true);
  Knife.drProvOtvirNizLivyjV3(R, -25, 12, 0, 1, 1, true);
  EXPECT_TRUE(R.Calls.empty());
  EXPECT_EQ(ADimension3D.ASizePoint.Count, 0);
}

TEST_F(StepKnifeOpening, ReliefWindows)
{
  Knife.drProvOtvirNizPravyjV3(R, 25, 12, 0, 1, 1, true);
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 2);
  const TDimension3D &a = ADimension3D.ASizePoint[0], &b = ADimension3D.ASizePoint[1];
  EXPECT_DOUBLE_EQ(std::min(a.O.x, b.O.x), 24);
  EXPECT_DOUBLE_EQ(std::min(a.O.y, b.O.y), -13);
  EXPECT_DOUBLE_EQ(std::max(a.O.x, b.O.x), 32);
  EXPECT_DOUBLE_EQ(std::max(a.O.y, b.O.y), 13);
  EXPECT_EQ(Lines(R).size(), 4u);

  // the left: 1 mm on the strip side, 4 mm beyond the outer edge (x -31)
  ADimension3D.ASizePoint.Clear();
  R.Clear();
  Knife.drProvOtvirNizLivyjV3(R, -25, 12, 0, 1, 1, true);
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 2);
  const TDimension3D &c = ADimension3D.ASizePoint[0], &d = ADimension3D.ASizePoint[1];
  EXPECT_DOUBLE_EQ(std::min(c.O.x, d.O.x), -35);
  EXPECT_DOUBLE_EQ(std::max(c.O.x, d.O.x), -23.5);
}

TEST_F(StepKnifeOpening, SizePointsFromManyThreads)
{
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([this] {
      TRecordModeler own;
      own.R2->DI.cDetail = 5;
      Knife.drOtvirNizPravyjV3(own, 25, 12, 0, 1, 1, true);
    });
  for (std::thread& t : threads)
    t.join();
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 24);
  int corners = 0;
  for (int i = 0; i < 24; ++i) {
    const TDimension3D& d = ADimension3D.ASizePoint[i];
    EXPECT_EQ(d.Q.toUtf8(), "&03~0,02");
    corners += (d.O.x == 31 && d.O.y == 12) + (d.O.x == 24.5 && d.O.y == -12) + (d.O.x == 25 && d.O.y == -7);
  }
  EXPECT_EQ(corners, 24);
}

// Bodies ------------------------------------------------------------------------------------------

/// A kernel modeler with the die's control model installed and the body
/// list emptied around each test.
class StepKnifeBody : public StepKnife
{
protected:
  void SetUp() override
  {
    StepKnife::SetUp();
    StampPuansonUpThickness = 10;
    InstallDieControlModel();
    P7K::ADP.Clear(true);
    Body.SetModeler(M);
  }
  void TearDown() override
  {
    P7K::ADP.Clear(true);
    StepKnife::TearDown();
  }

  static double Volume(const PkSolid* s) { return s ? CalculateVolume(*s) : 0; }

  P7K::TModelerP7K M;
  TDieStepKnife Body{dsNizPravyj, &M};
};

struct TBodyCase {
  const char* Name;
  TKnifeSizes Sizes;
  double Volume, LengthY, LengthZ;
};

TEST_F(StepKnifeBody, VolumesAndExtentsOfTheTypes)
{
  const double fillet = 1 - M_PI / 4;
  const TBodyCase cases[] = {
      // plain: 20 x (8 x 40 + 4 x 4 - fillet)
      {"type 1", {8, 20, 44, 40, 0, 20, 0, 4, 8, 0}, 20 * (8 * 40 + 4 * 4 - fillet), 20, 44},
      // head 26 long, 5 high, chamfered 2: 20 x 8 x 40 + 2 x (3 x 8 x 5) - 4 x 2 x 5; no lower part,
      // so the body ends at the height of the cut, 40 below its top
      {"type 3", {8, 20, 44, 40, 5, 26, 2, 0, 8, 0}, 6400 + 240 - 40, 26, 40},
      {"type 4", {8, 20, 44, 40, 5, 26, 2, 4, 8, 0}, 20 * (8 * 40 + 4 * 4 - fillet) + 200, 26, 44},
      // widened to 8.5 over its last 5 mm: the head 5 x (8 x 26 + 0.5 x 8 - 4 x 2), the body
      // 35 x (8 x 15 + 8.5 x 5), the lower part 20 x (4 x 4 - fillet)
      {"type 5", {8, 20, 44, 40, 5, 26, 2, 4, 8.5, 5}, 5 * 204 + 35 * 162.5 + 20 * (16 - fillet), 26, 44},
  };
  DieControlModel.SetExistDet(dsNizLivyj, 0);
  for (const TBodyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    P7K::ADP.Clear(true);
    Set(c.Sizes);
    Body.Width = Knife.Width;
    Body.Step = Knife.Step;
    Body.Height = Knife.Height;
    Body.HeightCut = Knife.HeightCut;
    Body.Z28 = Knife.Z28;
    Body.X28 = Knife.X28;
    Body.X83 = Knife.X83;
    Body.Y30 = Knife.Y30;
    Body.Y29 = Knife.Y29;
    Body.X29 = Knife.X29;
    Body.dr3D(0);
    ASSERT_EQ(P7K::ADP.StorageCount(), 1);
    const PkSolid* s = P7K::ADP.StorageItem(0).Body;
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(Volume(s), c.Volume, 0.01);
    PkCube b;
    s->GetGabarit(b);
    EXPECT_NEAR(b.GetLengthX(), c.Sizes.Y29, 1e-6);
    EXPECT_NEAR(b.GetLengthY(), c.LengthY, 1e-6);
    EXPECT_NEAR(b.pmax.z - b.pmin.z, c.LengthZ, 1e-6);
  }
}

TEST_F(StepKnifeBody, BothKnivesTheLeftFirst)
{
  Set({8, 20, 44, 40, 0, 20, 0, 4, 8, 0});
  for (Real TDieStepKnife::*f : {&TDieStepKnife::Width, &TDieStepKnife::Step, &TDieStepKnife::Height,
                                 &TDieStepKnife::HeightCut, &TDieStepKnife::Y30, &TDieStepKnife::Y29,
                                 &TDieStepKnife::X28})
    Body.*f = Knife.*f;
  Body.dr3D(0);
  ASSERT_EQ(P7K::ADP.StorageCount(), 2);
  EXPECT_EQ(P7K::ADP.StorageItem(0).Id.Int(), TDetailCode(16, 0).Int());
  EXPECT_EQ(P7K::ADP.StorageItem(1).Id.Int(), TDetailCode(15, 0).Int());
  const double left = Volume(P7K::ADP.StorageItem(0).Body), right = Volume(P7K::ADP.StorageItem(1).Body);
  EXPECT_NEAR(left, 6715.708, 0.01);
  EXPECT_NEAR(right, left, 1e-6);
}

}  // namespace
