// The flat blank of the generator's shells: a developable one, which lays
// out at the surface's own lengths, and a cup with a sharp bottom corner,
// which cannot be laid out exactly.
#include <gtest/gtest.h>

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
  // bottom stays, the wall lies flat around it; the run stops at its pass
  // limit (the wall cannot keep every length) with the code and the
  // misclosure kept.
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
  EXPECT_EQ(s.F.ResultCode, gcBaseCode_NoIterSolution);
  EXPECT_TRUE(std::isfinite(s.F.FinalMisclosure));
  EXPECT_GT(s.F.FinalMisclosure, 0);
}

}  // namespace
