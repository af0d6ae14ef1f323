// The strip guide rails' plans, sections, detail drawings and bodies.
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "platform/p7k/PkSolid.h"
#include "tests/VizIdav/DieSource/RecordedLines.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using K = TDrawCall;

/// Set-back of the 15 degree lead-in, 10 along the feed.
const double c = 2.679491924311227;

using recorded::Closed;
using recorded::ExpectStartsWith;
using recorded::Lines;
using recorded::TSeg;

/// A linear dimension as recorded: value, offsets, text position, the two
/// points and the tolerance text.
struct TDim {
  double Value, Dx, Dy;
  int Pt;
  double x1, y1, x2, y2;
  std::string Tol;
};

std::vector<TDim> Dims(const TRecordModeler& R)
{
  std::vector<TDim> r;
  for (const TDrawCall& d : R.Of(K::kDimL))
    if (d.Texts[0].toUtf8() != "NoSize")  // not the size chains'
      r.push_back({d.Args[0], d.Args[1], d.Args[2], d.Ints[0], d.Args[5], d.Args[6], d.Args[7], d.Args[8],
                 d.Texts[2].toUtf8()});
  return r;
}

/// The die of the rails' tests: die plate x -90 to 90 and y -70 to 70, part
/// zone from x -35, base to y 90, rails 5 thick reaching 50 before the die
/// plate (entry end -120), fastener lines at x -62 and 62; no knife, the
/// first-step stop's edge at 28, the strip step 25; both rails present.
class Rails : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Clean();
    Slab.LD = {-90, -70};
    Slab.RU = {90, 70};
    ZoneDetail.LD = {-35, -50};
    ZoneDetail.RU = {35, 50};
    Base.LD = {-115, -90};
    Base.RU = {115, 90};
    StepKnife.LD = {-40, 3};
    StepKnife.RU = {40, 28};
    DieCfg.PlaceDetails.DieStep = 25;
    ArraysParameter::X[76] = 3;
    LimitFirstStepCut.WidthCollar = 5;
    LimitFirstStepCut.Thickness = 3;
    SocketPinDn.LD = {-62, -60};
    SocketPinDn.RU = {62, 60};
    SocketPinDn.Radius = 3;
    SocketScrewDn.LD = {-62, -70};
    SocketScrewDn.RU = {62, 70};
    SocketScrewDn.Radius = 4;
    Rail.Thickness = 5;
    Rail.Xl = -62;
    Rail.Xr = 62;
    Rail.LenAfterSlab = 50;
    Rail.ScrewRadius = 5;
    Rail.ScrewYu = 40;
    Rail.ScrewYd = -40;
    Rail.Evaluate();
    DieControlModel.SetExistDet(dsPlankaNapravlyauchaLiva, 12);
    DieControlModel.SetExistDet(dsPlankaNapravlyauchaPrava, 13);
  }
  void TearDown() override { Clean(); }
  static void Clean()
  {
    ResetDieModel();
    for (Integer d : {dsPlankaNapravlyauchaLiva, dsPlankaNapravlyauchaPrava, dsFiksatorKrok1, dtVyntPlanky})
      DieControlModel.SetExistDet(d, 0);
    ADimension3D.ASizePoint.Clear();
  }
  /// The right knife: window right edge 40, y -10 to 20, cut 2, width 8.
  void RightKnife()
  {
    vStepKnife = true;
    StepKnife.LD = {-40, -10};
    StepKnife.RU = {40, 20};
    StepKnife.Cut = 2;
    StepKnife.Width = 8;
    Rail.Evaluate();
  }

  TRecordModeler R;
  TDiePlaneDirect Rail{dsPlankaNapravlyauchaLiva, &R};
};

// Plans -------------------------------------------------------------------------------------------

TEST_F(Rails, LeftPlanWithoutKnifeAndStopIsAChamferedRectangle)
{
  ASSERT_DOUBLE_EQ(Rail.Y34, 55);
  ASSERT_DOUBLE_EQ(Rail.Y12, 55);
  ASSERT_DOUBLE_EQ(Rail.X11, -120);
  Rail.dr2D_Liva_V1(R, -90, 0, 0, 1, 0, false);
  ASSERT_EQ(R.Count(K::kMtr), 1);
  EXPECT_EQ(R.Of(K::kMtr)[0].Args, std::vector<double>({-90, 0, 0, 1}));
  EXPECT_EQ(R.Count(K::kDeleteMtr), 1);
  // in die coordinates (-35, 90), (-90, 90), (-90, -120), (-37.68, -120), (-35, -110)
  const auto got = Lines(R);
  ExpectStartsWith(got, Closed({{55, 90}, {0, 90}, {0, -120}, {55 - c, -120}, {55, -110}, {55, 90}}));
  EXPECT_EQ(got.size(), 5u);  // line type 0: the outline only
  EXPECT_EQ(R.Count(K::kCircle) + R.Count(K::kDimL) + R.Count(K::kDimA), 0);
}

TEST_F(Rails, LeftPlanFirstStepNotches)
{
  DieControlModel.SetExistDet(dsFiksatorKrok1, 26);
  struct TCase {
    int CountStep;
    std::vector<std::pair<double, double>> Inner;  // from the lead-in to the far end
    std::vector<TSeg> Hidden;
  };
  const std::vector<TSeg> at28 = {{0, 53, 50, 53, 4}, {0, 28, 50, 28, 4}};
  const TCase cases[] = {
      {2, {{55, -110}, {55, 28}, {50, 28}, {50, 53}, {55, 53}, {55, 90}}, at28},
      // the two notches meet at 28: out and back along their common edge
      {3,
       {{55, -110}, {55, 3}, {50, 3}, {50, 28}, {55, 28}, {50, 28}, {50, 53}, {55, 53}, {55, 90}},
       {at28[0], at28[1], {0, 28, 50, 28, 4}, {0, 3, 50, 3, 4}}},
      // X76 is no defined place for other counts: one notch
      {4, {{55, -110}, {55, 28}, {50, 28}, {50, 53}, {55, 53}, {55, 90}}, at28},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.CountStep);
    CountStep = t.CountStep;
    R.Clear();
    Rail.dr2D_Liva_V1(R, 0, 0, 0, 1, 1, false);
    const auto outline = Lines(R, 1);
    ASSERT_GE(outline.size(), 4u);
    ExpectStartsWith({outline.begin() + 4, outline.end()}, Closed(t.Inner));
    EXPECT_EQ(outline.size(), 4 + t.Inner.size() - 1);
    ExpectStartsWith(Lines(R, 4), t.Hidden);
    EXPECT_EQ(Lines(R, 4).size(), t.Hidden.size());
  }
  // without the stop the inner edge is straight, but the hidden edges of the
  // channel every rail body gets are drawn
  DieControlModel.SetExistDet(dsFiksatorKrok1, 0);
  CountStep = 2;
  R.Clear();
  Rail.dr2D_Liva_V1(R, 0, 0, 0, 1, 1, false);
  EXPECT_EQ(Lines(R, 1).size(), 5u);
  EXPECT_EQ(Lines(R, 4).size(), 2u);
}

TEST_F(Rails, LeftPlanNotchKeptOnAShortRail)
{
  // The rails run from the lead-in's end at -110 to the far end at 90; the
  // notch at X26 is one step (25) long.
  DieControlModel.SetExistDet(dsFiksatorKrok1, 26);
  CountStep = 2;
  struct TCase {
    const char* What;
    double X26;
    std::vector<std::pair<double, double>> Plan;  // from the far end round
    std::vector<TSeg> Hidden;
    std::vector<std::pair<double, double>> Side;  // from the entry end round
    std::vector<TSeg> Across;                     // the side view's lines across
  };
  const std::vector<std::pair<double, double>> plain = {{55, 90}, {0, 90}, {0, -120}, {55 - c, -120}, {55, -110},
                                                        {55, 90}};
  const std::vector<std::pair<double, double>> plainSide = {{0, -120}, {0, 90}, {5, 90}, {5, -120}, {0, -120}};
  const TSeg chamfer = {0, -110, 5, -110, 1};
  const TCase cases[] = {
      {"past the far end",
       80,
       {{50, 90}, {0, 90}, {0, -120}, {55 - c, -120}, {55, -110}, {55, 80}, {50, 80}, {50, 90}},
       {{0, 80, 50, 80, 4}},
       {{0, -120}, {0, 90}, {2, 90}, {2, 80}, {5, 80}, {5, -120}, {0, -120}},
       {{0, 80, 2, 80, 1}, chamfer}},
      {"ending at it",
       65,
       {{50, 90}, {0, 90}, {0, -120}, {55 - c, -120}, {55, -110}, {55, 65}, {50, 65}, {50, 90}},
       {{0, 65, 50, 65, 4}},
       {{0, -120}, {0, 90}, {2, 90}, {2, 65}, {5, 65}, {5, -120}, {0, -120}},
       {{0, 65, 2, 65, 1}, chamfer}},
      {"wholly past it", 90, plain, {}, plainSide, {chamfer}},
      {"over the lead-in",
       -125,
       {{55, 90}, {0, 90}, {0, -120}, {55 - c, -120}, {55, -110}, {50, -110}, {50, -100}, {55, -100}, {55, 90}},
       {{0, -100, 50, -100, 4}, {0, -110, 50, -110, 4}},
       {{0, -120}, {0, 90}, {5, 90}, {5, -100}, {2, -100}, {2, -110}, {5, -110}, {5, -120}, {0, -120}},
       {{0, -100, 2, -100, 1}, chamfer}},
      {"wholly before the lead-in's end", -140, plain, {}, plainSide, {chamfer}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.What);
    StepKnife.RU.y = t.X26;
    Rail.Evaluate();
    ASSERT_EQ(Rail.X26, t.X26);
    R.Clear();
    Rail.dr2D_Liva_V1(R, 0, 0, 0, 1, 1, false);
    recorded::ExpectLines(Lines(R, 1), Closed(t.Plan));
    recorded::ExpectLines(Lines(R, 4), t.Hidden);

    R.Clear();
    Rail.dr2D_Liva();
    size_t from = 0;
    for (size_t i = 0; i < R.Calls.size(); ++i)
      if (R.Calls[i].Kind == K::kMtr && R.Calls[i].Args[0] == -60)
        from = i;
    ASSERT_GT(from, 0u);
    TRecordModeler side;
    side.Calls.assign(R.Calls.begin() + from, R.Calls.end());
    std::vector<TSeg> want = Closed(t.Side);
    want.insert(want.end(), t.Across.begin(), t.Across.end());
    recorded::ExpectLines(Lines(side), want);
    // the notch's length as kept, where one is left
    const auto dims = Dims(side);
    ASSERT_EQ(dims.size(), t.Hidden.empty() ? 0u : 2u);
    if (!dims.empty()) {
      EXPECT_DOUBLE_EQ(dims[0].Value, t.Hidden.size() == 1 ? 90 - t.X26 : 10);
    }
  }
}

TEST_F(Rails, RightPlanWithOneKnife)
{
  RightKnife();
  ASSERT_DOUBLE_EQ(Rail.Y11, 50);
  ASSERT_DOUBLE_EQ(Rail.Y35, 48);
  // the left rail stays straight with only the right knife
  Rail.dr2D_Liva_V1(R, -90, 0, 0, 1, 0, false);
  EXPECT_EQ(Lines(R).size(), 5u);

  R.Clear();
  Rail.dr2D_Prava_V1(R, 40, 0, 0, 1, 0, false);
  EXPECT_EQ(R.Of(K::kMtr)[0].Args, std::vector<double>({40, 0, 0, 1}));
  ExpectStartsWith(Lines(R), Closed({{0, 90}, {50, 90}, {50, -120}, {2 + c, -120}, {2, -110}, {2, -10}, {8, -10},
                                   {8, 20}, {0, 20}, {0, 90}}));
  EXPECT_EQ(Lines(R).size(), 9u);

  R.Clear();
  Rail.dr2D_Prava_V1(R, 40, 0, 0, 1, 1, true);
  bool cutWidth = false;
  for (const TDim& d : Dims(R))
    if (d.Value == 48) {
      cutWidth = true;
      EXPECT_EQ(d.Dy, -20);
      EXPECT_EQ(d.Pt, 0);  // -1 asked; the modeler centres a long dimension's text
      EXPECT_EQ(std::vector<double>({d.x1, d.y1, d.x2, d.y2}), std::vector<double>({2, -110, 50, -120}));
      EXPECT_EQ(d.Tol, "h10");
    }
  EXPECT_TRUE(cutWidth);

  // a knife without cut: no width dimension in front of it
  StepKnife.Cut = 0;
  Rail.Evaluate();
  R.Clear();
  Rail.dr2D_Prava_V1(R, 40, 0, 0, 1, 1, true);
  for (const TDim& d : Dims(R))
    EXPECT_NE(d.Tol, "h10");
}

TEST_F(Rails, LeftPlanBehindTheLeftKnife)
{
  RightKnife();
  vTwoStepKnife = true;
  Rail.Evaluate();
  ASSERT_DOUBLE_EQ(Rail.Y12, 57);  // 2 further in behind the window
  Rail.dr2D_Liva_V1(R, -90, 0, 0, 1, 1, true);
  // cut back to 57 - 8 within the knife window (y -10 to 20)
  ExpectStartsWith(Lines(R, 1), Closed({{57, 90}, {0, 90}, {0, -120}, {55 - c, -120}, {55, -110}, {55, -10},
                                      {49, -10}, {49, 20}, {57, 20}, {57, 90}}));
  EXPECT_EQ(Lines(R, 4).size(), 0u);  // no first-step channel with a knife
  const auto d = Dims(R);
  ASSERT_GE(d.size(), 2u);
  // the knife's width at the window's far end, the rail's width in front of it
  EXPECT_EQ(std::vector<double>({d[0].Value, d[0].Dy, double(d[0].Pt), d[0].x1, d[0].y1, d[0].x2, d[0].y2}),
            std::vector<double>({8, -10, 51, 49, 20, 57, 20}));
  EXPECT_EQ(d[0].Tol, "h8");
  EXPECT_EQ(std::vector<double>({d[1].Value, d[1].Dy, d[1].x1, d[1].y1, d[1].x2, d[1].y2}),
            std::vector<double>({55, -30, 0, -120, 55, -110}));
  EXPECT_EQ(d[1].Tol, "h10");
}

TEST_F(Rails, PlanDimensionsAndSizePoints)
{
  DieControlModel.SetExistDet(dsFiksatorKrok1, 26);
  CountStep = 2;
  R.R2->DI.cDetail = 12;
  Rail.dr2D_Liva_V1(R, 0, 0, 0, 1, 1, true);
  // the first-step collar (its value beyond its inner arrow, off the size
  // chain), the 10 of the chamfer, width, fastener line, length (the
  // modeler centres the texts of the long ones)
  const std::vector<TDim> want = {{5, 0, -10, -52, 50, 28, 55, 28, "H12"},
                                  {10, -60, 0, 0, 55 - c, -120, 55, -110, ""},
                                  {55, 0, 15, 0, 0, 90, 55, 90, "h11"},
                                  {27, 0, 7, -5, 28, 70, 55, 90, "h8"},
                                  {210, -35, 0, 0, 0, 90, 0, -120, "H12"}};
  const auto got = Dims(R);
  ASSERT_EQ(got.size(), want.size() + 0u);
  for (size_t i = 0; i < want.size(); ++i) {
    const TDim &g = got[i], &w = want[i];
    EXPECT_NEAR(g.Value, w.Value, 1e-9) << i;
    EXPECT_EQ(std::vector<double>({g.x1, g.y1, g.x2, g.y2}), std::vector<double>({w.x1, w.y1, w.x2, w.y2})) << i;
    EXPECT_EQ(g.Pt, w.Pt) << i;
    EXPECT_EQ(g.Tol, w.Tol) << i;
  }
  // the 15 degree lead-in
  ASSERT_EQ(R.Count(K::kDimA), 1);
  const TDrawCall a = R.Of(K::kDimA)[0];
  EXPECT_EQ(a.Args[0], 15);
  EXPECT_EQ(a.Ints[0], -1);  // Napr
  // size points: the stop's edge, the far end, the chamfer's start, and the
  // chain's zero on the inner edge
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 4);
  const std::map<std::pair<double, double>, std::string> pts = {
      {{55, 28}, "H7"}, {{55, 90}, "h12"}, {{52.320508, -120}, "h12"}, {{55, 0}, ""}};
  std::map<std::pair<double, double>, std::string> got2;
  for (int i = 0; i < 4; ++i) {
    const TDimension3D& d = ADimension3D.ASizePoint[i];
    got2[{std::round(d.O.x * 1e6) / 1e6, d.O.y}] = d.Q.toUtf8();
    EXPECT_EQ(d.Detail2.Int(), TDetailCode(12, 0).Int());
  }
  EXPECT_EQ(got2, pts);
  // the chain along the inner edge: one dimension from the zero for each other point
  int chain = 0;
  for (const TDrawCall& d : R.Of(K::kDimL))
    if (d.Texts[0].toUtf8() == "NoSize") {
      ++chain;
      EXPECT_EQ(d.Args[7], 55);  // to the border x = Y12
    }
  EXPECT_EQ(chain, 3);
  EXPECT_EQ(ADimension3D.M.Ptr, nullptr);

  // The chamfer's 10 drawn at half scale (the right rail takes the scale
  // it is given) is 5 long on paper, less than its value with 1 to spare
  // (4.9 + 1): its value stands beyond its upper arrow (text offset 1); at
  // full scale it stays centred on its line on either rail.
  struct TCase {
    bool Left;
    double Scale;
    int Pt;
  };
  for (const TCase& k : {TCase{true, 1, 0}, TCase{false, 1, 0}, TCase{false, 0.5, 1}}) {
    R.Clear();
    ADimension3D.ASizePoint.Clear();
    if (k.Left)
      Rail.dr2D_Liva_V1(R, 0, 0, 0, k.Scale, 1, true);
    else
      Rail.dr2D_Prava_V1(R, 0, 0, 0, k.Scale, 1, true);
    const auto dims = Dims(R);
    const auto chamfer = std::find_if(dims.begin(), dims.end(), [](const TDim& d) { return d.Value == 10; });
    ASSERT_NE(chamfer, dims.end()) << k.Left << " " << k.Scale;
    EXPECT_EQ(chamfer->Pt, k.Pt) << k.Left << " " << k.Scale;
  }
}

/// Holes drawn, by centre: the largest circle and the thread arc (0: none).
std::map<std::pair<double, double>, std::pair<double, double>> Holes(const TRecordModeler& R)
{
  std::map<std::pair<double, double>, std::pair<double, double>> r;
  for (const TDrawCall& d : R.Of(K::kCircle)) {
    auto& h = r[{d.Args[0], d.Args[1]}];
    h.first = std::max(h.first, d.Args[2]);
  }
  for (const TDrawCall& d : R.Of(K::kArcPoints))
    r[{d.Args[0], d.Args[1]}].second = d.Args[2];
  return r;
}

TEST_F(Rails, PlanHolesOnTheFastenerLines)
{
  AdditionalBoltSocket = 1;
  Rail.dr2D_Liva_V1(R, 0, 0, 0, 1, 1, false);
  // x = Y12 - Y40 = 28: pins with their relief (3 + 1.5), die-set screws M4,
  // the additional screw with its counterbore (5) and the rail screws M5.5
  using H = std::map<std::pair<double, double>, std::pair<double, double>>;
  EXPECT_EQ(Holes(R), (H{{{28, -60}, {4.5, 0}},
                         {{28, 60}, {4.5, 0}},
                         {{28, -70}, {3, 4}},
                         {{28, 70}, {3, 4}},
                         {{28, 0}, {5, 4}},
                         {{28, 40}, {4.5, 5.5}},
                         {{28, -40}, {4.5, 5.5}}}));

  // the right rail on x = Y41 = 27: plain pin holes and additional screw
  R.Clear();
  Rail.dr2D_Prava_V1(R, 0, 0, 0, 1, 1, false);
  EXPECT_EQ(Holes(R), (H{{{27, -60}, {3, 0}},
                         {{27, 60}, {3, 0}},
                         {{27, -70}, {3, 4}},
                         {{27, 70}, {3, 4}},
                         {{27, 0}, {3, 4}},
                         {{27, 40}, {4.5, 5.5}},
                         {{27, -40}, {4.5, 5.5}}}));

  // none without the additional screw; none in a sketch
  AdditionalBoltSocket = 0;
  R.Clear();
  Rail.dr2D_Liva_V1(R, 0, 0, 0, 1, 1, false);
  EXPECT_EQ(Holes(R).size(), 6u);
  R.Clear();
  Rail.dr2D_Liva_V1(R, 0, 0, 0, 1, 0, false);
  EXPECT_EQ(R.Count(K::kCircle), 0);
}

TEST_F(Rails, AbsentRailsDrawNothingAndProfilesRestoreTheTransform)
{
  DieControlModel.SetExistDet(dsFiksatorKrok1, 26);
  CountStep = 3;
  Rail.dr2D_Liva_V1(R, 1, 2, 30, 1, 1, true);
  Rail.dr2D_Prava_V1(R, 1, 2, 30, 1, 1, true);
  Rail.drLivaRozr(1, 2, 30, 1, 1, true);
  Rail.drPravaRozr(1, 2, 30, 1, 1, true);
  EXPECT_EQ(R.Count(K::kMtr), R.Count(K::kDeleteMtr));
  Real x = 0, y = 0;
  R.R2->Transf2D.xyMtr(3, 4, x, y);
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 4);

  DieControlModel.SetExistDet(dsPlankaNapravlyauchaLiva, 0);
  DieControlModel.SetExistDet(dsPlankaNapravlyauchaPrava, 0);
  R.Clear();
  ADimension3D.ASizePoint.Clear();
  Rail.dr2D_Liva_V1(R, 1, 2, 30, 1, 1, true);
  Rail.dr2D_Prava_V1(R, 1, 2, 30, 1, 1, true);
  Rail.dr2D();
  Rail.dr2D_Rozr(0, 0, 0, 1);
  EXPECT_TRUE(R.Calls.empty());
  EXPECT_EQ(ADimension3D.ASizePoint.Count, 0);
}

// Sections and drawings ---------------------------------------------------------------------------

TEST_F(Rails, CrossSections)
{
  Rail.drLivaRozr(0, 0, 0, 1, 1, true);
  // axis of the fastener line, the section, the chamfer's edges
  ExpectStartsWith(Lines(R), {{28, -2, 28, 7, 3}});
  const auto outline = Lines(R, 1);
  ASSERT_EQ(outline.size(), 6u);
  EXPECT_NEAR(outline[4].x1, 55 - c, 1e-12);
  EXPECT_EQ(outline[5].x1, 55);
  const auto dims = Dims(R);
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0].Value, 5);
  EXPECT_EQ(dims[0].Tol, "h8");
  const auto marks = R.Of(K::kRough);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].Args, std::vector<double>({5, 5, 90}));
  EXPECT_EQ(marks[1].Args, std::vector<double>({27.5, 0, -90}));  // mid-face, clear of the end face's value
  EXPECT_EQ(marks[2].Args, std::vector<double>({55, 2.5, 0}));

  RightKnife();
  R.Clear();
  Rail.drPravaRozr(0, 0, 0, 1, 1, true);
  ExpectStartsWith(Lines(R), {{27, -2, 27, 7, 3}});
  const auto right = Lines(R, 1);
  ASSERT_EQ(right.size(), 6u);
  EXPECT_NEAR(right[4].x1, 2 + c, 1e-12);
  EXPECT_EQ(right[5].x1, 2);
  EXPECT_EQ(R.Of(K::kRough)[2].Args, std::vector<double>({0, 2.5, 180}));
}

TEST_F(Rails, DetailDrawingsOfBothRails)
{
  CountStep = 2;
  Rail.dr2D();
  const auto sheets = R.Of(K::kLeafStampView1);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].Ints[0], 12);
  EXPECT_EQ(sheets[0].Args, std::vector<double>({60, -110}));
  EXPECT_EQ(sheets[1].Ints[0], 13);
  EXPECT_EQ(sheets[1].Args, std::vector<double>({50, -20}));
  // left: plan, section, side view; right: plan, section
  const auto views = R.Of(K::kMtr);
  const std::vector<std::vector<double>> at = {
      {0, 0, 0, 1}, {0, 120, 0, 1}, {-60, 0, 0, 1}, {0, -90, 0, 1}, {0, 40, 0, 1}};
  ASSERT_EQ(views.size(), at.size());
  for (size_t i = 0; i < at.size(); ++i)
    EXPECT_EQ(views[i].Args, at[i]) << i;
  const auto closes = R.Of(K::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0].Texts[0].toUtf8(), " 42...46 HRCэ");
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(closes[1].Texts[i].toUtf8().empty());

  // a die with a knife: no side view
  RightKnife();
  R.Clear();
  Rail.dr2D_Liva();
  EXPECT_EQ(R.Count(K::kMtr), 2);
}

TEST_F(Rails, SideViewNotchesOfTheFirstStepStop)
{
  struct TCase {
    int CountStep;
    std::vector<std::pair<double, double>> Outline;
  };
  const TCase cases[] = {
      {2, {{0, -120}, {0, 90}, {5, 90}, {5, 53}, {2, 53}, {2, 28}, {5, 28}, {5, -120}, {0, -120}}},
      // the notch at X76 only where it is defined
      {3,
       {{0, -120}, {0, 90}, {5, 90}, {5, 53}, {2, 53}, {2, 28}, {5, 28}, {2, 28}, {2, 3}, {5, 3}, {5, -120},
        {0, -120}}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.CountStep);
    CountStep = t.CountStep;
    R.Clear();
    Rail.dr2D_Liva();
    // the side view's lines follow its placement
    size_t from = 0;
    for (size_t i = 0; i < R.Calls.size(); ++i)
      if (R.Calls[i].Kind == K::kMtr && R.Calls[i].Args[0] == -60)
        from = i;
    ASSERT_GT(from, 0u);
    TRecordModeler side;
    side.Calls.assign(R.Calls.begin() + from, R.Calls.end());
    ExpectStartsWith(Lines(side), Closed(t.Outline));
    const auto dims = Dims(side);
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[0].Value, 25);
    EXPECT_EQ(dims[0].Tol, "H7");
    EXPECT_EQ(dims[1].Value, 3);
    EXPECT_EQ(dims[1].Tol, "h8");
  }
}

TEST_F(Rails, HatchedSectionAcrossTheDiePlate)
{
  Rail.dr2D_Rozr(0, 0, 0, 1);
  ASSERT_EQ(R.Count(K::kHatch), 2);
  EXPECT_EQ(R.Of(K::kHatch)[0].Args, std::vector<double>({45, 3}));
  EXPECT_EQ(R.Count(K::kEndObj), 2);
  // the left rail's pieces either side of x -62 +- 4.5, to the part zone
  const auto l = Lines(R, 1);
  double lo = 1e9, hi = -1e9;
  for (const TSeg& s : l) {
    lo = std::min({lo, s.x1, s.x2});
    hi = std::max({hi, s.x1, s.x2});
  }
  EXPECT_EQ(lo, -90);
  EXPECT_EQ(hi, 90);
}

// Bodies ------------------------------------------------------------------------------------------

class RailBodies : public Rails
{
protected:
  void SetUp() override
  {
    Rails::SetUp();
    InstallDieControlModel();
    DieControlModel.SetExistDet(dsPlankaNapravlyauchaLiva, 12);
    DieControlModel.SetExistDet(dsPlankaNapravlyauchaPrava, 13);
    DieControlModel.SetExistDet(dsPryzymZorstkyj, 6);
    P7K::ADP.Clear(true);
    Rail.SetModeler(M);
  }
  void TearDown() override
  {
    P7K::ADP.Clear(true);
    DieControlModel.SetExistDet(dsPryzymZorstkyj, 0);
    Rails::TearDown();
  }
  const PkSolid* Body(int i) const { return P7K::ADP.StorageItem(i).Body; }

  P7K::TModelerP7K M;
};

TEST_F(RailBodies, LeftRailWithTheChannelOfTheFirstStepStop)
{
  DieControlModel.SetExistDet(dsPlankaNapravlyauchaPrava, 0);
  CountStep = 0;
  Rail.dr3D(0);
  ASSERT_EQ(P7K::ADP.StorageCount(), 1);
  const PkSolid* s = Body(0);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(IsSolidValid(*s));
  // the plan 55 x 210 less the lead-in, 5 thick, less 2 pin, 2 screw and 2
  // chute holes (9 + 9 + 16 + 16 + 36 + 36 = 122 pi) and the channel 55 x 25 x 3
  EXPECT_NEAR(CalculateVolume(*s), 5 * (55 * 210 - 10 * c / 2) - 5 * M_PI * 122 - 55 * 25 * 3, 0.01);
  PkCube b;
  s->GetGabarit(b);
  EXPECT_NEAR(b.pmin.x, -90, 1e-6);
  EXPECT_NEAR(b.pmax.x, -35, 1e-6);
  EXPECT_NEAR(b.pmin.y, -120, 1e-6);
  EXPECT_NEAR(b.pmax.y, 90, 1e-6);
  EXPECT_NEAR(b.pmax.z - b.pmin.z, 5, 1e-6);
  // the channel is 3 deep from the lower face: the rail holds together above it
  const double zLow = b.pmin.z;
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(-50, 40, zLow + 1)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(-50, 40, zLow + 4)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(-50, 20, zLow + 1)), pl_Inside);
  // the chute holes at the entry end
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(-62, -105, zLow + 4)), pl_Outside);
}

TEST_F(RailBodies, AdjacentNotchesMakeOneChannelTwoStepsLong)
{
  DieControlModel.SetExistDet(dsPlankaNapravlyauchaPrava, 0);
  DieControlModel.SetExistDet(dsFiksatorKrok1, 26);
  CountStep = 3;
  Rail.dr3D(0);
  ASSERT_EQ(P7K::ADP.StorageCount(), 1);
  const PkSolid* s = Body(0);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(IsSolidValid(*s));
  // the plan's notch 5 x 50 through the thickness, then the channel 50 x 50 x 3 under the rest
  EXPECT_NEAR(CalculateVolume(*s), 5 * (55 * 210 - 10 * c / 2 - 5 * 50) - 5 * M_PI * 122 - 50 * 50 * 3, 0.01);
}

/// The address space of this process now, in bytes (0 where unknown).
std::uint64_t AddressSpace()
{
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0)
      return 1024 * std::stoull(line.substr(7));
  return 0;
}

/// Runs Build in a child process whose address space may grow by at most
/// Grow bytes and that has Seconds to finish; Build's figures come back
/// through a pipe. Empty when the child ran out of either.
std::vector<double> InBoundedChild(std::uint64_t Grow, unsigned Seconds, const std::function<std::vector<double>()>& Build)
{
  int fd[2];
  if (pipe(fd) != 0)
    return {};
  const std::uint64_t now = AddressSpace();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    if (now > 0) {
      rlimit limit{};
      getrlimit(RLIMIT_AS, &limit);
      limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, now + Grow);
      setrlimit(RLIMIT_AS, &limit);
    }
    alarm(Seconds);
    std::vector<double> r;
    try {
      r = Build();
    } catch (...) {
      _exit(2);
    }
    const auto bytes = static_cast<ssize_t>(r.size() * sizeof(double));
    _exit(write(fd[1], r.data(), static_cast<size_t>(bytes)) == bytes ? 0 : 3);
  }
  close(fd[1]);
  std::vector<double> r;
  double v;
  while (pid > 0 && read(fd[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v))
    r.push_back(v);
  close(fd[0]);
  int status = 0;
  if (pid > 0)
    waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? r : std::vector<double>{};
}

TEST_F(RailBodies, OverlappingNotchesOfAThreeStepDieMakeOneChannel)
{
  // A die of three steps without a knife puts its second stop 8 past the
  // first: the notches at 10 and 18, one step (25) long each, overlap. The
  // rail is built within half a gigabyte and a minute: the plan's notch
  // 5 x 33 through the thickness from 10 to 43, the channel 50 x 33 x 3
  // under the rest.
  DieControlModel.SetExistDet(dsPlankaNapravlyauchaPrava, 0);
  DieControlModel.SetExistDet(dsFiksatorKrok1, 26);
  CountStep = 3;
  StepKnife.RU.y = 10;
  ArraysParameter::X[76] = 18;
  Rail.Evaluate();
  const std::vector<TDiePlaneDirect::TNotchSpan> notches = Rail.StopNotches(false);
  ASSERT_EQ(notches.size(), 1u);
  EXPECT_DOUBLE_EQ(notches[0].From, 10);
  EXPECT_DOUBLE_EQ(notches[0].To, 43);
  const std::vector<double> got = InBoundedChild(std::uint64_t(512) << 20, 60, [&] {
    Rail.dr3D(0);
    std::vector<double> r;
    if (P7K::ADP.StorageCount() != 1 || !Body(0))
      return r;
    const PkSolid& s = *Body(0);
    PkCube b;
    s.GetGabarit(b);
    return std::vector<double>{IsSolidValid(s) ? 1.0 : 0.0, CalculateVolume(s), b.pmax.y - b.pmin.y,
                               double(ClassifyPoint(s, PkCartPoint3D(-50, 40, b.pmin.z + 1)) == pl_Outside),
                               double(ClassifyPoint(s, PkCartPoint3D(-37, 40, b.pmin.z + 4)) == pl_Outside),
                               double(ClassifyPoint(s, PkCartPoint3D(-37, 45, b.pmin.z + 4)) == pl_Inside)};
  });
  ASSERT_EQ(got.size(), 6u) << "the rail was not built within the bounds";
  EXPECT_EQ(got[0], 1.0);
  EXPECT_NEAR(got[1], 5 * (55 * 210 - 10 * c / 2 - 5 * 33) - 5 * M_PI * 122 - 50 * 33 * 3, 0.01);
  EXPECT_NEAR(got[2], 210, 1e-6);
  EXPECT_EQ(got[3], 1.0);  // the channel under the rail
  EXPECT_EQ(got[4], 1.0);  // the notch through it
  EXPECT_EQ(got[5], 1.0);  // the straight inner edge past the notch
}

TEST_F(RailBodies, NotchRunningOutAtTheFarEndGivesAValidRail)
{
  // the first-step notch from 80, one step (25) long, stops at the far end
  // (90): 10 of it through the plan's inner edge, and the channel under the
  // rest of the rail's width
  DieControlModel.SetExistDet(dsPlankaNapravlyauchaPrava, 0);
  DieControlModel.SetExistDet(dsFiksatorKrok1, 26);
  CountStep = 2;
  StepKnife.RU.y = 80;
  Rail.Evaluate();
  Rail.dr3D(0);
  ASSERT_EQ(P7K::ADP.StorageCount(), 1);
  const PkSolid* s = Body(0);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(IsSolidValid(*s));
  EXPECT_NEAR(CalculateVolume(*s), 5 * (55 * 210 - 10 * c / 2 - 5 * 10) - 5 * M_PI * 122 - 50 * 10 * 3, 0.01);
  PkCube b;
  s->GetGabarit(b);
  EXPECT_NEAR(b.pmin.y, -120, 1e-6);
  EXPECT_NEAR(b.pmax.y, 90, 1e-6);
  EXPECT_NEAR(b.pmax.z - b.pmin.z, 5, 1e-6);
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(-60, 85, b.pmin.z + 1)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(-60, 85, b.pmin.z + 4)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(-37, 85, b.pmin.z + 4)), pl_Outside);
}

TEST_F(RailBodies, RightRailAndTheRailScrews)
{
  // with the rail screws (radius 5 at +-40) in place of the die-set screws
  DieControlModel.SetExistDet(dtVyntPlanky, 56);
  Rail.dr3D(0);
  ASSERT_EQ(P7K::ADP.StorageCount(), 2);
  const PkSolid* right = Body(1);
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(IsSolidValid(*right));
  // Y11 = 90 - 40 = 50 wide, no knife: 50 x 210 less the lead-in, less
  // 2 pin, 2 rail-screw and 2 chute holes (9 + 9 + 25 + 25 + 36 + 36 = 140 pi)
  EXPECT_NEAR(CalculateVolume(*right), 5 * (50 * 210 - 10 * c / 2) - 5 * M_PI * 140, 0.01);
  PkCube b;
  right->GetGabarit(b);
  EXPECT_NEAR(b.pmin.x, 40, 1e-6);
  EXPECT_NEAR(b.pmax.x, 90, 1e-6);
  const double z = b.pmin.z + 2.5;
  EXPECT_EQ(ClassifyPoint(*right, PkCartPoint3D(62, 40, z)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*right, PkCartPoint3D(62, 70, z)), pl_Inside);

  // without the left rail nothing is built
  P7K::ADP.Clear(true);
  DieControlModel.SetExistDet(dsPlankaNapravlyauchaLiva, 0);
  Rail.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}

}  // namespace
