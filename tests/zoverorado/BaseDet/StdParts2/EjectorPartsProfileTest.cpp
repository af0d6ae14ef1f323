// The ejector parts on the recording modeler: the pusher profile with and
// without its spring-seat extension and flat, the channel drawn through it
// from its plug, the ejector plug's and the spherical-seat plug's profiles,
// their annotations and sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts2/EjectorChannel.h"
#include "BaseDet/StdParts2/EjectorPlug.h"
#include "BaseDet/StdParts2/InjectPlug.h"
#include "BaseDet/TDemStr.h"
#include "Service/Modeler/drModelerRecord.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/BaseDet/StdParts2/ProfileFigures.h"

namespace {

/// The pusher's sizes: working end r71 5, middle r69 4.5, collar r72 10 and
/// 8 high, fit r93 6 ending at 30, extension r96 3; 80 from the collar face
/// to the working end.
struct TPusher {
  Real r71 = 5, r69 = 4.5, r72 = 10, r93 = 6, r96 = 3, x73 = 80, y92 = 30, x63 = 8;
  Real y71 = 80, x9 = 0, y78 = 0;

  void Draw(TRecordModeler& M, Integer tl, Boolean isSize) const
  {
    const TCommonGeometry G(&M);
    const Integer level = M.R2->Transf2D.Level();
    G.dr2D_Shtovhach_V1(0, 0, 0, 1, r71, r69, r72, r93, r96, x73, y92, x63, y71, x9, y78, tl, isSize);
    EXPECT_EQ(M.R2->Transf2D.Level(), level) << "the transform level as found";
    ExpectBalancedPlacement(M);
  }
};

/// The one dimension measured between the points; its value, or NAN when
/// there is none or more than one.
double DimValue(const TRecordModeler& M, double x1, double y1, double x2, double y2)
{
  const std::vector<TDrawCall> d = DimsAt(M, x1, y1, x2, y2);
  return d.size() == 1 ? d[0].Args[0] : NAN;
}

/// The length of the style's segments on the side of the axis (+1 above,
/// -1 below).
double Length(const TRecordModeler& M, int Style, int Side)
{
  double l = 0;
  for (const TDrawCall& c : Lines(M))
    if (c.Attr == Style && (c.Args[1] + c.Args[3]) * Side > 0)
      l += std::hypot(c.Args[2] - c.Args[0], c.Args[3] - c.Args[1]);
  return l;
}

/// Roughness signs at (x, y).
int RoughAt(const TRecordModeler& M, double x, double y)
{
  int n = 0;
  for (const TDrawCall& c : M.Of(TDrawCall::kRough))
    if (std::fabs(c.Args[0] - x) < 1e-9 && std::fabs(c.Args[1] - y) < 1e-9)
      ++n;
  return n;
}

/// Recorded arcs from (x1, y1) to (x2, y2).
std::vector<TDrawCall> ArcsBetween(const TRecordModeler& M, double x1, double y1, double x2, double y2)
{
  std::vector<TDrawCall> r;
  for (const TDrawCall& c : M.Of(TDrawCall::kArcPoints))
    if (std::fabs(c.Args[3] - x1) < 1e-9 && std::fabs(c.Args[4] - y1) < 1e-9 && std::fabs(c.Args[5] - x2) < 1e-9 &&
        std::fabs(c.Args[6] - y2) < 1e-9)
      r.push_back(c);
  return r;
}

using EjectorProfiles = StdPartsDie;

}  // namespace

// The back ejector's form (no extension, no flat) as a sketch and by the
// drawing code.
TEST_F(EjectorProfiles, PusherSketchAndHalves)
{
  TRecordModeler M;
  const TPusher P;
  P.Draw(M, 0, false);
  const auto lines = Lines(M);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(CountLine(M, -2, 0, 82, 0, 3), 1) << "the axis";
  EXPECT_EQ(CountLine(M, 0, 0, 0, 3, 1), 1) << "the contour starts at the collar face's foot\n" << Dump(M);
  // collar 8 x 10, fit 20.5 x 6, its 45 degree step, middle 19 x 4.5, cone
  // 16 long from 4.5 to 5, the end 15 x 5; clockwise, closed along the axis
  EXPECT_NEAR(Area(M, 1), -(80 + 123 + 7.875 + 85.5 + 76 + 75), 1e-9);
  EXPECT_EQ(CountLine(M, 80, 0, 0, 0, 1), 1);
  EXPECT_EQ(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(M.Count(TDrawCall::kDimL) + M.Count(TDrawCall::kRough) + M.Count(TDrawCall::kShelf), 0);

  struct {
    Integer tl;
    bool above, below;
  } cases[] = {{1, true, true}, {11, true, false}, {21, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tl);
    M.Clear();
    P.Draw(M, c.tl, false);
    EXPECT_EQ(LinesOn(M, 1, 1) > 0, c.above) << Dump(M);
    EXPECT_EQ(LinesOn(M, 1, -1) > 0, c.below);
    EXPECT_EQ(CountLine(M, 80, 0, 0, 0, 1), 0) << "not closed along the axis in a drawing";
    if (c.above && c.below) {
      EXPECT_NEAR(Length(M, 1, 1), Length(M, 1, -1), 1e-9) << "without a flat the halves match";
    }
  }
}

// Which annotations an extension and a flat bring in.
TEST_F(EjectorProfiles, PusherAnnotationsByOption)
{
  TRecordModeler M;
  TPusher P;
  P.Draw(M, 1, true);
  // items 2, 8, 9 and 15 have the value 0, of the fourteen linear ones
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 10);
  EXPECT_TRUE(DimsAt(M, 0, -3, 0, 3).empty()) << "no extension to measure";
  EXPECT_TRUE(DimsAt(M, 0, -3, 80, -5).empty());
  EXPECT_TRUE(DimsAt(M, 80, -5, 80, -5).empty()) << "no flat";
  const auto collar = DimsAt(M, 0, -10, 0, 10);
  ASSERT_EQ(collar.size(), 1u);
  EXPECT_EQ(collar[0].Args[0], 20);
  EXPECT_EQ(collar[0].Args[1], -12) << "the collar's offset without an extension";
  const auto zone = DimsAt(M, 45, 6, 80, 5);
  ASSERT_EQ(zone.size(), 1u);
  EXPECT_EQ(zone[0].Args[0], -35) << "the hardened zone, written as it stands";
  EXPECT_EQ(zone[0].Texts[3], Str("&03~0,2"));
  EXPECT_EQ(DimValue(M, 0, -10, 80, -5), 80);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 5) << "no extension's sign";
  EXPECT_EQ(RoughAt(M, 26, 6), 1) << "the fit's sign: r69 differs from r93";
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 0);
  // the frame round the hardened zone, open towards the collar, and its leader
  EXPECT_EQ(CountLine(M, 45, 6, 81, 6, 3) + CountLine(M, 81, 6, 81, -6, 3) + CountLine(M, 81, -6, 45, -6, 3), 3);
  const auto shelf = M.Of(TDrawCall::kShelf);
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(shelf[0].Texts[0], Str("HRCэ 52...56"));
  EXPECT_EQ(shelf[0].Args[0], 40);
  EXPECT_EQ(shelf[0].Args[1], 35);
  const auto end = M.Of(TDrawCall::kPoint);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].Args, (std::vector<Real>{45, 6}));

  // A spring seat 20 long in front of the collar.
  M.Clear();
  P.y71 = 100;
  P.Draw(M, 1, true);
  EXPECT_EQ(CountLine(M, -22, 0, 82, 0, 3), 1) << "the axis from 2 before the extension";
  EXPECT_EQ(DimValue(M, -20, -3, -20, 3), 6);
  EXPECT_EQ(DimsAt(M, 0, -10, 0, 10)[0].Args[1], -42);
  EXPECT_EQ(DimValue(M, -20, -3, 80, -5), 100);
  EXPECT_EQ(RoughAt(M, -20, -35), 1);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 12);

  // A flat's depth without its length: no flat, the depth measured along
  // the end face.
  M.Clear();
  P.y71 = 80;
  P.y78 = 1.2;
  P.Draw(M, 1, true);
  EXPECT_EQ(CountLine(M, 80, -5, 80, -3.8, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 80, -3.8, 80, 0, 1), 1);
  EXPECT_NEAR(DimValue(M, 80, -5, 80, -3.8), 1.2, 1e-12);
  EXPECT_EQ(DimsAt(M, 80, -3.8, 80, -3.8).size() + DimsAt(M, 80, -5, 80, -5).size(), 0u);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 0);

  // The flat 8 long and 2 deep, its face rising by 8 sin 10 to the end.
  M.Clear();
  P.x9 = 8;
  P.y78 = 2;
  P.Draw(M, 1, true);
  const double rise = 8 * 0.17364817766693033;
  EXPECT_EQ(CountLine(M, 72, -5, 72, -3, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 72, -3, 80, -3 - rise, 1), 1);
  EXPECT_EQ(CountLine(M, 65, 5, 80, 5, 1), 1) << "the upper half keeps its round";
  EXPECT_EQ(DimValue(M, 72, -5, 80, -5), 8);
  EXPECT_EQ(DimsAt(M, 80, -5, 72, -3)[0].Args[1], 50) << "the depth's offset 42 + f";
  EXPECT_EQ(DimValue(M, 72, -5, 80, 5), 10);
  const auto angle = M.Of(TDrawCall::kDimA);
  ASSERT_EQ(angle.size(), 1u);
  EXPECT_EQ(angle[0].Args[0], 80);
  EXPECT_NEAR(angle[0].Args[9], 80, 1e-12);
  EXPECT_NEAR(angle[0].Args[10], -4.389185421335442, 1e-12);
}

// The channel: sizes 4 x 60, fit to 20, collar 8 x 5, flat 1.5 deep over
// its plug's cone length 8.
class EjectorChannelProfile : public StdPartsDie
{
protected:
  EjectorChannelProfile()
  {
    Plug.ConeLen = 8;
    Channel.Radius = 4;
    Channel.Len = 60;
    Channel.SpringRadius = 3;
    Channel.FitRadius = 4;
    Channel.FitLen = 20;
    Channel.CollarRadius = 8;
    Channel.CollarHeight = 5;
    Channel.GradeHeight = 1.5;
  }
  TRecordModeler M;
  TEjectorPlug Plug{50, &M, TConstruktor::Empty()};
  TEjectorChannel Channel{49, &M, TConstruktor::Empty(), &Plug};
};

TEST_F(EjectorChannelProfile, MiddleRadiusFlatAndPresence)
{
  // r69: 0.5 thinner as soon as the fit differs from the working radius
  for (double fit : {4.0, 4.0 + 1e-9}) {
    SCOPED_TRACE(fit);
    M.Clear();
    Channel.FitRadius = fit;
    Channel.dr2D_V1(0, 0, 0, 1, 11, false);
    const double r69 = fit == 4 ? 4 : 3.5;
    EXPECT_EQ(CountLine(M, 20, r69, 29, r69, 1), 1) << Dump(M);
  }

  // the flat at the plug's cone length, GradeHeight deep
  M.Clear();
  Channel.dr2D_V1(0, 0, 0, 1, 1, false);
  EXPECT_EQ(CountLine(M, 52, -4, 52, -2.5, 1), 1) << Dump(M);

  // absent from the control model, or without a plug: nothing
  TEjectorChannel absent(55, &M, TConstruktor::Empty(), &Plug);
  TEjectorChannel orphan(49, &M, TConstruktor::Empty(), nullptr);
  M.Clear();
  absent.dr2D_V1(0, 0, 0, 1, 1, true);
  orphan.dr2D_V1(0, 0, 0, 1, 1, true);
  orphan.dr2D();
  orphan.dr3D(0);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(EjectorChannelProfile, SheetAndPartFile)
{
  Channel.SpringLen = 10;
  Channel.dr2D();
  const auto sheet = M.Of(TDrawCall::kLeafStampView1);
  ASSERT_EQ(sheet.size(), 1u);
  EXPECT_EQ(sheet[0].Args, (std::vector<Real>{-15, -5}));
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{20, 0, 0, 1}));
  EXPECT_EQ(M.Count(TDrawCall::kShelf), 1) << "with its sizes";
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 1) << "the flat's angle";
  const auto close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].Texts, (std::vector<TString>{TDemStr[35], TDemStr[3], TDemStr[39], Str()}));

  // The part file sketches the round rod and cuts the flat separately, only
  // for a positive depth.
  for (double depth : {1.5, 0.0, -1.0}) {
    SCOPED_TRACE(depth);
    M.Clear();
    Channel.GradeHeight = depth;
    Channel.dr3D(0);
    EXPECT_EQ(CountLine(M, 52, 4, 52, 2.5, 1) + CountLine(M, 60, 4, 60, 2.5, 1), 0) << "no flat in the sketch";
    EXPECT_EQ(M.Count(TDrawCall::kBaseRotate), 1);
    EXPECT_EQ(M.Count(TDrawCall::kCutExtrusion), depth > 0 ? 1 : 0);
    EXPECT_EQ(M.Count(TDrawCall::kClose3D), 1);
  }
}

// The ejector plug of the body test's sizes: body 9, collar 12 x 6, bore 4,
// counterbore 6 x 10, cone 8, 40 long.
TEST_F(EjectorProfiles, EjectorPlugByDrawingCode)
{
  TRecordModeler M;
  const TEjectorPlug P(0, &M, TConstruktor::Empty());
  const auto draw = [&](Integer tl, Boolean isSize) {
    M.Clear();
    P.dr2D_V1(0, 0, 0, 1, 12, 6, 4, 4.1, 9, 10, 8, 6, 40, tl, isSize);
    ExpectBalancedPlacement(M);
  };
  draw(0, false);
  EXPECT_EQ(CountLine(M, -3, 0, 43, 0, 3), 1);
  EXPECT_EQ(CountLine(M, 0, 12, 6, 12, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 0, 6, 0, 12, 1), 1) << "closed at the collar face";
  EXPECT_EQ(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 0);
  EXPECT_EQ(M.Calls.size(), M.Count(TDrawCall::kLine) + M.Count(TDrawCall::kArcPoints) + 2u)
      << "the contour, the axis and the placement";

  draw(1, true);
  EXPECT_EQ(LinesOn(M, 1, 1), LinesOn(M, 1, -1));
  const auto hatch = M.Of(TDrawCall::kHatch);
  ASSERT_EQ(hatch.size(), 1u);
  EXPECT_EQ(hatch[0].Ints, (std::vector<Integer>{0}));
  EXPECT_EQ(hatch[0].Args, (std::vector<Real>{135, 5}));
  EXPECT_GT(HatchOn(M, 1), 0);
  EXPECT_GT(HatchOn(M, -1), 0);
  // rows 2 to 11, rows 2 and 3 with negative values
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 10);
  EXPECT_EQ(DimValue(M, 10, -4, 10, 4), -8);
  EXPECT_EQ(DimValue(M, 0, -6, 0, 6), -12);
  EXPECT_EQ(DimValue(M, 0, -12, 40, -9), 40);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 7);
  const auto cone = M.Of(TDrawCall::kDimA);
  ASSERT_EQ(cone.size(), 1u);
  EXPECT_EQ(cone[0].Args[0], 91);
  EXPECT_NEAR(cone[0].Args[10], -4.1 - 8 * 0.017455064928217585, 1e-12) << "the vertex at the cone's inner end";
  const auto radius = M.Of(TDrawCall::kDimR);
  ASSERT_EQ(radius.size(), 1u);
  EXPECT_EQ(radius[0].Args, (std::vector<Real>{0.1, 75, 23, 32.1, 0.1 - 4.1}));
  EXPECT_EQ(radius[0].Ints, (std::vector<Integer>{5, 1, 1, 1}));

  // The sheet with the plug's own sizes.
  TEjectorPlug Q(49, &M, TConstruktor::Empty());
  Q.CollarRadius = 12;
  M.Clear();
  Q.dr2D();
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{25, -24}));
  EXPECT_EQ(M.Of(TDrawCall::kCloseViewTDemCloseLeaf)[0].Texts,
            (std::vector<TString>{TDemStr[6], TDemStr[3], TDemStr[37], Str()}));
}

TEST(InjectPlugSizes, Derived)
{
  struct {
    Real x70, A;
    Real r16, Hl;
  } cases[] = {
      {40, 3, 8, 3.9165072549215427},                  // the shank kept at 8
      {100, 3, 9.978739031888914, 5.487662549072759},  // (100 - 5) tan 3 + 5
      {40, 10, 8, 5.9},                                 // the channel kept 2.1 inside the shank
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x70 << ", " << c.A);
    const TInjectPlug::TDerived d = TInjectPlug::Derive(0, 3, c.x70, 5, c.A);
    EXPECT_NEAR(d.r16, c.r16, 1e-12);
    EXPECT_NEAR(d.Hl, c.Hl, 1e-12);
  }
  // A seat of radius 10, 3 deep over a channel of radius 3: the centre
  // sqrt(91) - 3 in front of the face, the edge at sqrt(100 - c^2).
  const TInjectPlug::TDerived d = TInjectPlug::Derive(10, 3, 40, 3, 3);
  EXPECT_NEAR(d.c, std::sqrt(91.0) - 3, 1e-12);
  EXPECT_NEAR(d.Hr73, 7.565471041846419, 1e-12);
  // inconsistent sizes stay finite
  const TInjectPlug::TDerived odd = TInjectPlug::Derive(2, 3, 40, 9, 3);
  EXPECT_TRUE(std::isfinite(odd.c) && std::isfinite(odd.Hr73));
}

// The plug with a seat of radius 10, 3 deep, channel 3, collar 14 x 6, head
// 12, shank 25 long, 40 in all.
TEST_F(EjectorProfiles, SphericalSeatPlugByDrawingCode)
{
  TRecordModeler M;
  const TInjectPlug P(0, &M, TConstruktor::Empty());
  const double c = std::sqrt(91.0) - 3;
  const auto draw = [&](Integer tl, Boolean isSize) {
    M.Clear();
    P.dr2D_V1(0, 0, 0, 1, 10, 3, 14, 12, 25, 40, 6, 3, tl, isSize, 3);
    ExpectBalancedPlacement(M);
  };
  struct {
    Integer tl;
    bool above, below, hatch;
  } cases[] = {{11, true, false, false}, {21, false, true, false}, {1, true, true, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.tl);
    draw(k.tl, false);
    EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{15, 0, 0, 1})) << "the collar's lower face placed";
    EXPECT_EQ(CountLine(M, -42, 0, 2, 0, 3), 1);
    EXPECT_EQ(LinesOn(M, 1, 1) > 0, k.above) << Dump(M);
    EXPECT_EQ(LinesOn(M, 1, -1) > 0, k.below);
    EXPECT_EQ(M.Count(TDrawCall::kHatch), k.hatch ? 1 : 0);
    const auto trace = ArcsBetween(M, -3, 3, -3, -3);
    ASSERT_EQ(trace.size(), k.hatch ? 1u : 0u) << "the seat's trace across the channel";
    if (k.hatch) {
      EXPECT_EQ(M.Of(TDrawCall::kHatch)[0].Args, (std::vector<Real>{45, 3}));
      EXPECT_NEAR(trace[0].Args[0], c, 1e-12);
      EXPECT_EQ(trace[0].Args[2], 10);
      EXPECT_EQ(trace[0].Napr, 1);
      EXPECT_EQ(trace[0].Attr, 1);
    }
  }
  // the seat itself, from the front face's edge to the channel
  draw(11, false);
  const auto seat = ArcsBetween(M, 0, 7.565471041846419, -3, 3);
  ASSERT_EQ(seat.size(), 1u);
  EXPECT_NEAR(seat[0].Args[0], c, 1e-12);

  draw(1, true);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 8);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 5);
  const auto radii = M.Of(TDrawCall::kDimR);
  ASSERT_EQ(radii.size(), 3u);
  EXPECT_EQ(radii[0].Args[0], 10);
  EXPECT_EQ(radii[0].Texts, (std::vector<TString>{Str(), Str("R"), Str(), Str("&03~0,2 сфера")}));
  EXPECT_EQ(radii[2].Texts[3], Str("*"));
  const auto rough = M.Of(TDrawCall::kRough);
  ASSERT_EQ(rough.size(), 5u);
  EXPECT_EQ(rough[4].Args[0], 10);
  EXPECT_NEAR(rough[4].Args[2], 151.55707137563667, 1e-9) << "square to the seat's leader";
  const auto taper = M.Of(TDrawCall::kDimA);
  ASSERT_EQ(taper.size(), 1u);
  EXPECT_EQ(taper[0].Args[0], 3);
  EXPECT_NEAR(taper[0].Args[9], 111.56537789107682, 1e-9) << "the cone's apex";
  EXPECT_EQ(taper[0].Args[10], 0);

  // The sheet: at (Len, -nint(CollarRadius + 20)), four requirement lines.
  TInjectPlug Q(49, &M, TConstruktor::Empty());
  Q.Len = 40;
  Q.CollarRadius = 14.5;
  M.Clear();
  Q.dr2D();
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{40, -35}));
  EXPECT_EQ(M.Of(TDrawCall::kCloseViewTDemCloseLeaf)[0].Texts,
            (std::vector<TString>{TDemStr[6], TDemStr[3], TDemStr[36], TDemStr[37]}));
}
