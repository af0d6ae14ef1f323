// The flat blank of the generator's shells: a developable one, which lays
// out at the surface's own lengths, and a cup with a sharp bottom corner,
// which cannot be laid out exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "VizIdav/Source/SheetPart/TMakeFlat.h"
#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"

#include "platform/p7k/PkSolid.h"

using SheetPartTest::TBody;

namespace {

constexpr Real Pi = std::numbers::pi;

/// Flat blank of a sample shell at a step of 3, laid flat (Original false).
struct TFlatSample {
  explicit TFlatSample(const std::string& Name) : Shell(SheetPartTest::Sample(Name))
  {
    F.M.Assign(Modeler);
    F.Original = false;
    F.DStep = 3;
    if (Shell.Solid)
      Result.Solid = F.Flat(Shell.Solid);
  }
  ~TFlatSample() { F.M.Free(); }
  /// Every laid-out point is finite, the fixed ones unmoved and the others
  /// on z = 0.
  void ExpectFixedPointsStayAndTheRestLieFlat()
  {
    ASSERT_EQ(F.MPoints.size(), F.Points.size());
    for (std::size_t i = 0; i < F.Points.size(); ++i) {
      const TPoint3D& P = F.Points[i];
      const TPoint3D& Q = F.MPoints[i];
      ASSERT_TRUE(std::isfinite(Q.x) && std::isfinite(Q.y) && std::isfinite(Q.z)) << i;
      if (F.IsConditionFixed(P)) {
        EXPECT_EQ(Q.x, P.x) << i;
        EXPECT_EQ(Q.y, P.y) << i;
      } else {
        EXPECT_EQ(Q.z, 0.0) << i;
      }
    }
  }
  TBody Shell;
  P7K::TModelerP7K Modeler;
  TMakeFlat F;
  TBody Result{static_cast<PkSolid*>(nullptr)};
};

TEST(SampleShellFlat, UpwardBracketLaysOutAtTheUpperFacesOwnLength)
{
  // M3u's upper side: the flange 30 x 20 on z = 0, the concave bend R3 and
  // the flange 25 up x = 33. The flange is fixed, the rest unfolds beyond it.
  TFlatSample s("M3u-upper");
  ASSERT_TRUE(s.Shell.Solid);
  ASSERT_TRUE(s.Result.Solid);
  s.ExpectFixedPointsStayAndTheRestLieFlat();
  Integer fixed = 0;
  for (const TPoint3D& P : s.F.Points)
    fixed += s.F.IsConditionFixed(P) ? 1 : 0;
  EXPECT_GT(fixed, 4);
  const TCube3D box = SheetPartTest::Box(s.Result.Solid);
  EXPECT_NEAR(box.Min.z, 0, 1e-9);
  EXPECT_NEAR(box.Max.z, 0, 1e-9);
  EXPECT_NEAR(box.Min.x, 0, 1e-9);
  // The upper faces' own length, at most 0.3 short where the mesh's chords
  // cut the arc R3, and their width 20; the relaxation closes its edge
  // lengths within its pass limit.
  const Real length = 30 + 25 + Pi / 2 * 3;
  EXPECT_NEAR(length, 59.712, 5e-4);
  EXPECT_GT(box.Max.x - box.Min.x, length - 0.3);
  EXPECT_LT(box.Max.x - box.Min.x, length + 0.05);
  EXPECT_NEAR(box.Max.y - box.Min.y, 20, 0.05);
  EXPECT_EQ(s.F.ResultCode, gcBaseCode_Ok);
  EXPECT_LT(s.F.FinalMisclosure, 1e-6);
}

TEST(SampleShellFlat, SharpCornerCupLiesFlatAroundItsFixedBottom)
{
  // M10c: bottom disc d30 on z = 0, wall 15 high, the corner sharp. The
  // bottom stays, the wall lies flat around it; the wall cannot keep every
  // length, but the relaxation finds the least misfit of its lengths and
  // areas within its pass limit.
  TFlatSample s("M10c");
  ASSERT_TRUE(s.Shell.Solid);
  ASSERT_TRUE(s.Result.Solid);
  s.ExpectFixedPointsStayAndTheRestLieFlat();
  const TCube3D box = SheetPartTest::Box(s.Result.Solid);
  EXPECT_NEAR(box.Min.z, 0, 1e-9);
  EXPECT_NEAR(box.Max.z, 0, 1e-9);
  Integer bottom = 0, rim = 0;
  for (const TPoint3D& P : s.F.Points) {
    bottom += s.F.IsConditionFixed(P) ? 1 : 0;
    rim += std::fabs(P.z - 15) < 1e-4 ? 1 : 0;
  }
  EXPECT_GT(bottom, 8);
  EXPECT_GT(rim, 8);
  // The wall neither buckles over itself nor stretches: the rim's mean
  // radius lies between the equal-area radius 0.5 sqrt(d^2 + 4dh) = 25.98
  // and the radial length d/2 + h = 30, each widened by 2 %.
  Real sum = 0;
  for (std::size_t i = 0; i < s.F.Points.size(); ++i)
    if (std::fabs(s.F.Points[i].z - 15) < 1e-4)
      sum += std::hypot(s.F.MPoints[i].x, s.F.MPoints[i].y);
  const Real radius = sum / rim;
  EXPECT_NEAR(0.5 * std::sqrt(30.0 * 30 + 4 * 30 * 15), 25.98, 5e-3);
  EXPECT_GT(radius, 25.46);
  EXPECT_LT(radius, 30.6);
  EXPECT_EQ(s.F.ResultCode, gcBaseCode_Ok);
  EXPECT_LT(s.F.FinalMisclosure, 1e-6);
}

/// A drawn sample: the blank area of its figures (thickness 1: its volume)
/// and, for a round part, the radius of its rim in space.
struct TDrawn {
  const char* Name;
  Real BlankArea;
  Real RimRadius;  ///< 0 for a part that is not round
};

void PrintTo(const TDrawn& d, std::ostream* os) { *os << d.Name; }

class DrawnSampleFlat : public ::testing::TestWithParam<TDrawn>
{
};

TEST_P(DrawnSampleFlat, KeepsTheBlankAreaAndTurnsNothingOverInOnePlanarFace)
{
  // The outer side of the part (bottom, walls and flange), as the flat
  // blank takes it from the outer bottom on z = 0, laid out from that
  // bottom at the mesh step 3.
  const TDrawn& part = GetParam();
  TPkSheetDetailAnalyzer A;
  SheetPartTest::TBody side(SheetPartTest::SideShell(A, part.Name, DnColor, 1));
  ASSERT_TRUE(side.Solid);
  P7K::TModelerP7K modeler;
  TMakeFlat F;
  F.M.Assign(modeler);
  F.Original = false;
  F.Z = SheetPartTest::Box(side.Solid).Min.z;
  F.Join = true;
  SheetPartTest::TBody blank(F.Flat(side.Solid));
  F.M.Free();
  ASSERT_TRUE(blank.Solid);
  EXPECT_EQ(F.TurnedTriangles(F.X), 0);
  // The layout's area against the figures' (the middle surface's); the
  // side's own mesh lies within 1 % of them.
  Real flat = 0, space = 0;
  SheetPartTest::LayoutAreas(F, flat, space);
  EXPECT_NEAR(space, part.BlankArea, 0.01 * part.BlankArea);
  EXPECT_NEAR(flat, part.BlankArea, 0.02 * part.BlankArea) << "space " << space;
  // The blank is one planar face on the base plane covering the triangles.
  EXPECT_TRUE(F.Joined);
  ASSERT_EQ(blank->GetFacesCount(), 1u);
  EXPECT_TRUE(blank->GetFace(0)->IsPlanar(1e-9));
  const TCube3D box = SheetPartTest::Box(blank.Solid);
  EXPECT_NEAR(box.Min.z, F.Z, 1e-9);
  EXPECT_NEAR(box.Max.z, F.Z, 1e-9);
  EXPECT_GT(CalculateArea(*blank.Solid), flat * (1 - 1e-4));
  EXPECT_LT(CalculateArea(*blank.Solid), flat * (1 + 1e-3));
  if (part.RimRadius > 0) {
    // The rim's points lie around the centre of their box within 2 %.
    std::vector<std::size_t> rim;
    Real x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (std::size_t i = 0; i < F.Points.size(); ++i)
      if (std::fabs(std::hypot(F.Points[i].x, F.Points[i].y) - part.RimRadius) < 1e-3) {
        rim.push_back(i);
        x0 = std::min(x0, F.MPoints[i].x), x1 = std::max(x1, F.MPoints[i].x);
        y0 = std::min(y0, F.MPoints[i].y), y1 = std::max(y1, F.MPoints[i].y);
      }
    Real nearest = 1e9, farthest = 0;
    for (std::size_t i : rim) {
      const Real r = std::hypot(F.MPoints[i].x - (x0 + x1) / 2, F.MPoints[i].y - (y0 + y1) / 2);
      nearest = std::min(nearest, r);
      farthest = std::max(farthest, r);
    }
    ASSERT_GT(farthest, 0);
    EXPECT_LT(farthest - nearest, 0.02 * farthest) << nearest << " .. " << farthest;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, DrawnSampleFlat,
                         ::testing::Values(TDrawn{"M10", 7215.66827, 40}, TDrawn{"M12", 8117.949154, 0}),
                         [](const ::testing::TestParamInfo<TDrawn>& i) { return std::string(i.param.Name); });

}  // namespace
