// The toothed rims of spur gears: one tooth's outline of arcs, drawn once per
// tooth turned about the centre.
#include "BaseDet/StdParts1/CommonGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Service/Modeler/drModelerRecord.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"

namespace {

struct TPt {
  double x, y;
};

double Radius(double x, double y) { return std::hypot(x, y); }

/// The calls of the first tooth: between its placement and the pop.
std::vector<TDrawCall> FirstTooth(const TRecordModeler& M)
{
  std::vector<TDrawCall> tooth;
  int mtr = 0;
  for (const TDrawCall& c : M.Calls) {
    if (c.Kind == TDrawCall::kMtr)
      ++mtr;
    else if (c.Kind == TDrawCall::kDeleteMtr && mtr == 2)
      break;
    else if (mtr == 2)
      tooth.push_back(c);
  }
  return tooth;
}

/// Start and end points of a recorded line or arc.
TPt Start(const TDrawCall& c) { return c.Kind == TDrawCall::kLine ? TPt{c.Args[0], c.Args[1]} : TPt{c.Args[3], c.Args[4]}; }
TPt End(const TDrawCall& c) { return c.Kind == TDrawCall::kLine ? TPt{c.Args[2], c.Args[3]} : TPt{c.Args[5], c.Args[6]}; }

struct Gear {
  bool internal;
  double m, z, c;
  double pitch, tip, root, centres;  // radii
};

/// The checks every gear passes: z teeth 360 / z apart in style 1, one
/// outline that runs on without a gap and ends where the next tooth
/// begins, its flanks through the pitch point (0, pitch) and the point
/// half a pitch on, with centres on the flank-centre circle, the tip arc on
/// the tip circle, the root chord inside the root circle.
void CheckGear(const Gear& G)
{
  TRecordModeler M;
  const TCommonGeometry CG(&M);
  if (G.internal)
    CG.dr2D_GearsWheel_Int_V2(0, 0, 0, 1, G.m, G.z, G.c, 0, false);
  else
    CG.dr2D_GearsWheel_Ext_V2(0, 0, 0, 1, G.m, G.z, G.c, 0, false);
  ExpectBalancedPlacement(M);
  const double aZ = 360 / G.z;
  const std::vector<TDrawCall> placed = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(placed.size(), static_cast<size_t>(G.z) + 1);
  for (size_t n = 1; n < placed.size(); ++n)
    EXPECT_EQ(placed[n].Args, (std::vector<Real>{0, 0, -(n - 1.0) * aZ, 1}));

  const std::vector<TDrawCall> tooth = FirstTooth(M);
  ASSERT_GE(tooth.size(), 4u);
  // flank, tip, flank
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(tooth[i].Kind, TDrawCall::kArcPoints) << i;
  EXPECT_NEAR(tooth[1].Args[0], 0, 1e-12);
  EXPECT_NEAR(tooth[1].Args[2], G.tip, 1e-12);
  const double half = (90 + (G.internal ? aZ / 2 : -aZ / 2)) * M_PI / 180;
  const TPt pitch[2] = {{0, G.pitch}, {G.pitch * std::cos(half), G.pitch * std::sin(half)}};
  for (int f = 0; f < 2; ++f) {
    const TDrawCall& flank = tooth[2 * f];
    EXPECT_NEAR(Radius(flank.Args[0], flank.Args[1]), G.centres, 1e-9);
    EXPECT_NEAR(Radius(pitch[f].x - flank.Args[0], pitch[f].y - flank.Args[1]), flank.Args[2], 1e-9);
    EXPECT_EQ(flank.Napr, -1);
  }
  double lowest = 1e9, highest = 0;
  for (size_t i = 0; i < tooth.size(); ++i) {
    EXPECT_EQ(tooth[i].Attr, 1);
    if (i > 0) {
      EXPECT_NEAR(Start(tooth[i]).x, End(tooth[i - 1]).x, 1e-9) << i;
      EXPECT_NEAR(Start(tooth[i]).y, End(tooth[i - 1]).y, 1e-9) << i;
    }
    for (const TPt& p : {Start(tooth[i]), End(tooth[i])}) {
      lowest = std::min(lowest, Radius(p.x, p.y));
      highest = std::max(highest, Radius(p.x, p.y));
    }
  }
  // the end turned back by one pitch is the start: the next tooth begins
  // there, so that all of them close
  const TPt s = Start(tooth.front()), e = End(tooth.back());
  const double a = (G.internal ? -aZ : aZ) * M_PI / 180;
  EXPECT_NEAR(e.x * std::cos(a) - e.y * std::sin(a), s.x, 1e-9);
  EXPECT_NEAR(e.x * std::sin(a) + e.y * std::cos(a), s.y, 1e-9);
  EXPECT_NEAR(Radius(s.x, s.y), G.centres, 1e-9) << "the flank starts on the flank-centre circle";
  // the tip circle's points are the outermost of an external gear and the
  // innermost of an internal one; the root chord lies just inside the root
  // circle
  const double tipmost = G.internal ? lowest : highest, rootmost = G.internal ? highest : lowest;
  EXPECT_NEAR(tipmost, G.tip, 1e-9);
  EXPECT_LE(rootmost, G.root + 1e-9);
  EXPECT_GE(rootmost, G.root - 0.05);
}

}  // namespace

TEST(GearWheel, ExternalAndInternalTeeth)
{
  const Gear gears[] = {
      // pitch 36, tip 39, root 32.625, flank centres on 17.3125
      {false, 1.5, 24, 0.25, 18, 19.5, 16.3125, 17.3125},
      {false, 2, 20, 0.5, 20, 22, 17.5, 18.5},
      // tip 56 inside, root 65, flank centres on 31.5
      {true, 2, 30, 0.5, 30, 28, 32.5, 31.5},
  };
  for (const Gear& g : gears) {
    SCOPED_TRACE(testing::Message() << (g.internal ? "internal z " : "external z ") << g.z);
    CheckGear(g);
  }
}

TEST(GearWheel, InternalMarksDrawnOnceAndNoTeethWithoutTeeth)
{
  TRecordModeler M;
  const TCommonGeometry CG(&M);
  CG.dr2D_GearsWheel_Int_V2(0, 0, 0, 1, 2, 30, 0.5, 1, true);
  const std::vector<TDrawCall> marks = M.Of(TDrawCall::kCircle);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Args, (std::vector<Real>{0, 30, 1}));
  EXPECT_EQ(marks[0].Attr, 3);
  // the first flank's centre, on the tooth's side of the pitch point
  EXPECT_NEAR(Radius(marks[1].Args[0], marks[1].Args[1]), 31.5, 1e-9);
  EXPECT_LT(marks[1].Args[0], 0);
  const std::vector<TDrawCall> tooth = FirstTooth(M);
  EXPECT_NEAR(tooth[0].Args[0], marks[1].Args[0], 1e-12);
  EXPECT_NEAR(tooth[0].Args[1], marks[1].Args[1], 1e-12);

  for (bool internal : {false, true}) {
    M.Clear();
    if (internal)
      CG.dr2D_GearsWheel_Int_V2(5, 5, 0, 1, 2, 0, 0.5, 1, false);
    else
      CG.dr2D_GearsWheel_Ext_V2(5, 5, 0, 1, 2, 0, 0.5, 1, false);
    ASSERT_EQ(M.Calls.size(), 2u);
    EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kMtr);
    EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kDeleteMtr);
  }
}
