// The hole builder's profiles through the recording modeler: the half
// profile of the 3D cut with its position dimensions and size point, the 2D
// section, the cutting contour and the view along the axis.
#include "Service/Cuthole/Cuthole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"

namespace {

struct Seg {
  Real x1, y1, x2, y2;
  Integer style;
};

std::vector<Seg> Lines(const TRecordModeler& M)
{
  std::vector<Seg> out;
  for (const TDrawCall& c : M.Of(TDrawCall::kLine))
    out.push_back({c.Args[0], c.Args[1], c.Args[2], c.Args[3], c.Attr});
  return out;
}

void ExpectLines(const std::vector<Seg>& got, const std::vector<Seg>& want)
{
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x1, want[i].x1, 1e-9) << "line " << i;
    EXPECT_NEAR(got[i].y1, want[i].y1, 1e-9) << "line " << i;
    EXPECT_NEAR(got[i].x2, want[i].x2, 1e-9) << "line " << i;
    EXPECT_NEAR(got[i].y2, want[i].y2, 1e-9) << "line " << i;
    EXPECT_EQ(got[i].style, want[i].style) << "line " << i;
  }
}

class HoleDraw : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
  }
  void TearDown() override { SetUp(); }

  TRecordModeler M;
  THole3DParam H{M};
};

}  // namespace

TEST_F(HoleDraw, SimpleHoleProfileAndPositionDimensions)
{
  const Real x = 5, y = -3, z = 2;
  H.Set1C(4, 10);
  H.dr3DHole(0, x, y, z, H.lF, H.lL, H.lR, H.F1, H.L, H.R, H.F2, H.rL, H.rR, H.rF);
  EXPECT_EQ(H.Cfg.Value(), 3) << "the sizes are stored as a complex hole";

  ASSERT_EQ(M.Count(TDrawCall::kMacro3D), 1);
  EXPECT_EQ(M.Of(TDrawCall::kMacro3D)[0].Texts[0], Str("Отверстие"));
  const TDrawCall sketch = M.Of(TDrawCall::kPlaneEskis)[0];
  EXPECT_EQ(sketch.Ints[0], zrapi::o3d_planeYOZ);
  EXPECT_EQ(sketch.Args[0], x) << "the sketch plane goes through the axis";
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{-z, y, 0, 1}));
  // Entry chamfer from R + 0.5 at the face to R at depth 0.5, the bore, the
  // exit chamfer, the closing lines and the axis.
  ExpectLines(Lines(M), {{0, 0, 0, 4.5, 1},
                         {0, 4.5, 0.5, 4, 1},
                         {0.5, 4, 9.5, 4, 1},
                         {9.5, 4, 10, 4.5, 1},
                         {10, 4.5, 10, 0, 1},
                         {10, 0, 0, 0, 1},
                         {0, 0, 10, 0, 3}});
  EXPECT_EQ(M.Count(TDrawCall::kDeleteMtr), 1);
  const TDrawCall cut = M.Of(TDrawCall::kCutRotate)[0];
  EXPECT_EQ(cut.Args[0], 360);
  EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kEndMacro3D);

  // No kernel: no profile dimensions, only the two position dimensions.
  ASSERT_EQ(ADimension3D.Count, 2);
  EXPECT_EQ(ADimension3D[0].V, x);
  EXPECT_EQ(ADimension3D[0].O, TPoint3D(0, y, z));
  EXPECT_EQ(ADimension3D[0].AY, TVector3D(0, -1, 0)) << "y below 0";
  EXPECT_EQ(ADimension3D[1].V, y);
  EXPECT_EQ(ADimension3D[1].AY, TVector3D(1, 0, 0)) << "x above 0";
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 1);
  EXPECT_EQ(ADimension3D.ASizePoint[0].O, TPoint3D(x, y, 0));
  EXPECT_EQ(ADimension3D.ASizePoint[0].Q, Str("h14"));
}

TEST_F(HoleDraw, ShortBoreBuildsNothing)
{
  H.dr3DHole(0, 0, 0, 0, 0, 0, 0, 0.5, 1e-6, 4, 0.5, 0, 0, 0);
  EXPECT_TRUE(M.Calls.empty()) << "no macro, no sketch";
  EXPECT_EQ(H.L, 1e-6) << "the sizes are stored all the same";
}

// The position along the profile sums lengths that do not add up exactly
// (0.2 + 0.7 - 0.1 + 0.1 is not 0.2 + 0.7 in doubles): the end is still
// recognised and no degenerate segment is drawn.
TEST_F(HoleDraw, ProfileEndFoundDespiteRounding)
{
  const Real lL = 0.2, L = 0.7, F2 = 0.1;
  ASSERT_NE(0.1 + lL - 0.1 + L - F2 + F2, lL + L) << "the sizes must round apart";
  H.dr3DHole(0, 0, 0, 0, 0.1, lL, 3, 0, L, 2, F2, 0, 0, 0);
  const std::vector<Seg> lines = Lines(M);
  for (const Seg& s : lines)
    EXPECT_FALSE(s.x1 == s.x2 && s.y1 == s.y2) << "degenerate segment at " << s.x1;
  // chamfer (2), left step, shoulder, bore, exit chamfer, end face, axis, axis line
  EXPECT_EQ(lines.size(), 9u);
}

TEST_F(HoleDraw, StepHoleEnteredFromTheOtherEnd)
{
  H.dr3DHole_(0, 0, 0, 0, 0.5, 4, 6, 0, 12, 3, 0.5, 0, 0, 0);
  EXPECT_EQ(H.rL, 4) << "the left step became the right one";
  EXPECT_EQ(H.rR, 6);
  EXPECT_EQ(H.rF, 0.5);
  EXPECT_EQ(H.F1, 0.5);
  EXPECT_EQ(H.lL, 0);
}

TEST_F(HoleDraw, SectionHalvesAndAxis)
{
  // A simple bore 10 long, radius 4, chamfers 0.5 (no left step: the entry
  // chamfer reaches radius 4.5).
  auto draw = [&](Integer typ) {
    M.Clear();
    H.drHole(typ, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 10, 4, 0.5, 0, 0, 0);
    return Lines(M);
  };
  const std::vector<Seg> up = draw(THole3DParam::UpCut);
  const std::vector<Seg> both = draw(THole3DParam::UpCut | THole3DParam::DnCut);
  ASSERT_FALSE(up.empty());
  EXPECT_EQ(both.size(), 2 * up.size() - 1) << "the lower half mirrors the upper; one axis";
  for (size_t i = 0; i + 1 < up.size(); ++i)
    EXPECT_GE(std::min(up[i].y1, up[i].y2), 0) << "the upper half only";
  const Seg axis = up.back();
  EXPECT_EQ(axis.style, 3);
  EXPECT_EQ(axis.x1, -2);
  EXPECT_EQ(axis.x2, 12) << "c + 2 + rF";
  EXPECT_EQ(M.Count(TDrawCall::kMacro2D), 1);
  EXPECT_EQ(M.Count(TDrawCall::kEndMacro), 1);
  // The threaded bore: core radius R - 1 and the thin thread line at R.
  M.Clear();
  H.drHole(THole3DParam::UpCut | THole3DParam::CThreaded, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 4, 0, 0, 0, 0);
  const std::vector<Seg> threaded = Lines(M);
  EXPECT_TRUE(std::any_of(threaded.begin(), threaded.end(),
                          [](const Seg& s) { return s.style == 2 && s.y1 == 4 && s.y2 == 4; }));
  EXPECT_TRUE(std::any_of(threaded.begin(), threaded.end(),
                          [](const Seg& s) { return s.style == 1 && s.y1 == 3 && s.y2 == 3; }));
}

TEST_F(HoleDraw, CuttingContourCloses)
{
  auto axisLines = [&](Integer typ) {
    M.Clear();
    H.cHole(typ, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 10, 4, 0.5, 0, 0, 0);
    const std::vector<Seg> lines = Lines(M);
    return std::count_if(lines.begin(), lines.end(), [](const Seg& s) { return s.y1 == 0 && s.y2 == 0; });
  };
  EXPECT_EQ(axisLines(THole3DParam::UpCut), 1) << "one half closes along the axis";
  EXPECT_EQ(axisLines(THole3DParam::UpCut | THole3DParam::DnCut), 0);
  EXPECT_EQ(axisLines(THole3DParam::UpCut | 8), 0) << "bit 8 leaves it open";
  // The recorded ends: the face at u = 0 with the chamfer's outer radius,
  // the exit at u = 10 with the same.
  EXPECT_EQ(H.lx, 0);
  EXPECT_EQ(H.lr, 4.5);
  EXPECT_EQ(H.rx, 10);
  EXPECT_EQ(H.rr, 4.5);
}

TEST_F(HoleDraw, ViewAlongTheAxis)
{
  // Sizes from the exit end: rF, rL, rR, F2, L, R, F1, lL, lR, lF.
  H.dr2DHole(0, 10, 20, 0, 1, 5, 6, 0, 10, 4, 0, 3, 7, 0.5, "");
  const std::vector<Seg> lines = Lines(M);
  ASSERT_EQ(lines.size(), 2u);
  const Real reach = 7.5 + 3;  // max(lR + lF, R, rR + rF) + 3
  ExpectLines(lines, {{10 - reach, 20, 10 + reach, 20, 3}, {10, 20 - reach, 10, 20 + reach, 3}});
  std::vector<Real> radii;
  for (const TDrawCall& c : M.Of(TDrawCall::kCircle))
    radii.push_back(c.Args[2]);
  // the near step 7, the bore 4 inside it, the far step 6 and its chamfer 7
  // hidden behind the bore's rim
  EXPECT_EQ(radii, (std::vector<Real>{7, 4, 6, 7}));
  const std::vector<TDrawCall> circles = M.Of(TDrawCall::kCircle);
  EXPECT_EQ(circles[1].Attr, 1);
  EXPECT_EQ(circles[2].Attr, 4);
  EXPECT_EQ(circles[3].Attr, 4);
}

// A bore radius given as an expression keeps driving the radii its chamfers
// carry out to the faces: each becomes an expression of its own.
TEST_F(HoleDraw, ChamferRadiiFollowTheBoreExpression)
{
  AVariable.ClearVariable();
  const Real& r = AVariable.AddExp(4, "D/2");
  const Real f = 0.5;
  H.dr3DHole(0, 0, 0, 0, 0, 0, 0, f, 10, r, f, 0, 0, 0);
  ASSERT_EQ(AVariable.Count(), 3);
  for (Integer i : {1, 2}) {
    EXPECT_EQ(AVariable.Item(i).Value, 4.5);
    EXPECT_EQ(AVariable.Item(i).Comment, AVariable.GetExp(r) + Str("+") + AVariable.GetExp(f));
  }
  EXPECT_EQ(AVariable.Item(1).Comment.toUtf8(), "D/2+   0.50");
  // Plain sizes register nothing.
  H.dr3DHole(0, 0, 0, 0, 0, 0, 0, f, 10, H.R, f, 0, 0, 0);
  EXPECT_EQ(AVariable.Count(), 3);
  AVariable.ClearVariable();
}

TEST_F(HoleDraw, ParametricModeKeepsTheCallersSketch)
{
  ADimension3D.IsParametric = true;
  H.dr3DHole(0, 1, 2, 3, 0, 0, 0, 0.5, 10, 4, 0.5, 0, 0, 0);
  ADimension3D.IsParametric = false;
  EXPECT_EQ(M.Count(TDrawCall::kPlaneEskis), 0);
  EXPECT_EQ(M.Count(TDrawCall::kMtr), 0);
  EXPECT_EQ(M.Count(TDrawCall::kCutRotate), 1);
}
