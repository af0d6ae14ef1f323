// The fastener half-profiles and the socket-key hexagon drawn on the
// recording modeler, and the texts the fastener part files are opened and
// designated with.
#include "BaseDet/StdParts1/CommonGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "BaseDet/StdParts1/SetScrew.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

class CommonGeometry : public ::testing::Test
{
protected:
  TRecordModeler M;
  TCommonGeometry CG{&M};
};

}  // namespace

TEST_F(CommonGeometry, PinOutlineAndItsEmptyForm)
{
  // r 4, l 45, chamfer 1, sketch form: the closed upper contour and the axis
  CG.dr2D_Shtift_V1(0, 0, 0, 1, 4, 45, 0, false, 1);
  const double outline[][5] = {{0, 0, 0, 3, 1},   {0, 3, 1, 4, 1},   {1, 4, 44, 4, 1}, {44, 4, 45, 3, 1},
                               {45, 3, 45, 0, 1}, {45, 0, 0, 0, 1}, {-2, 0, 47, 0, 3}};
  ASSERT_EQ(Lines(M).size(), 7u) << Dump(M);
  for (const auto& l : outline)
    EXPECT_EQ(CountLine(M, l[0], l[1], l[2], l[3], static_cast<int>(l[4])), 1) << l[0] << " " << l[1];
  ExpectBalancedPlacement(M);

  // A pin of length 0 draws nothing and pushes no placement.
  M.Clear();
  CG.dr2D_Shtift_V1(5, 5, 0, 1, 4, 0, 1, false, 1);
  CG.dr2D_Bolt11738_V1(5, 5, 0, 1, 4, 1e-7, 2, 1, false, 0, 0);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(CommonGeometry, PinViewDrawsEdgeLinesAndBothHalves)
{
  CG.dr2D_Shtift_V1(0, 0, 0, 1, 4, 45, 31, false, 1);
  // both halves, each with its two edge lines to the axis, no closing line
  EXPECT_EQ(CountLine(M, 1, 4, 1, 0, -1), 1);
  EXPECT_EQ(CountLine(M, 1, -4, 1, 0, -1), 1);
  EXPECT_EQ(CountLine(M, 44, -4, 44, 0, -1), 1);
  EXPECT_EQ(CountLine(M, 45, 0, 0, 0, 1), 0);
  EXPECT_EQ(CountLine(M, 1, 4, 44, 4, 1), 1);
  EXPECT_EQ(CountLine(M, 1, -4, 44, -4, 1), 1);
}

TEST_F(CommonGeometry, CapScrewThreadAndHalves)
{
  // sR 4, R 6.5, key 3.9, K 8, t 4.8, L 28, thread 0.5 (taken as 1), r1 0
  const double L = 28;
  CG.dr2D_SocketHeadCapScrew_V1(0, 0, 0, 1, 4, 6.5, 3.9, 8, 4.8, L, 0.5, 0, 1, false);
  // the thread starts at L - 1: its edge line and the root line end there
  EXPECT_GE(CountLine(M, L - 1, 4, L - 1, 0, -1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, L, 3, L - 1, 3, -1), 1);
  EXPECT_GE(CountLine(M, L - 1, -4, L - 1, 0, -1), 1) << "the mirrored half too";
  // the corner under the head (no fillet) runs to L - 2
  EXPECT_EQ(CountLine(M, 8, 4, L - 2, 4, 1), 1);
  // the socket: the cone from the tip to (t, S) and the wall
  const double tip = 4.8 + 1.95 * TCommonGeometry::Tan30;
  EXPECT_EQ(CountLine(M, tip, 0, 4.8, 1.95, 1), 1);
  EXPECT_EQ(CountLine(M, -3, 0, L + 3, 0, 3), 1);

  // the sketch form: the upper half only, closed along the axis, its round
  // socket a hair inside the key
  const double sketchTip = 4.8 + (1.95 - TCommonGeometry::SocketClearance) * TCommonGeometry::Tan30;
  M.Clear();
  CG.dr2D_SocketHeadCapScrew_V1(0, 0, 0, 1, 4, 6.5, 3.9, 8, 4.8, L, 20, 0.25, 0, false);
  for (const TDrawCall& c : Lines(M))
    EXPECT_GE(std::min(c.Args[1], c.Args[3]), -1e-9) << Dump(M);
  EXPECT_EQ(CountLine(M, L, 0, sketchTip, 0, 1), 1);
  EXPECT_EQ(CountLine(M, L - 20, 4, L - 20, 0, -1), 0) << "no edge lines in a sketch";
}

TEST_F(CommonGeometry, SetScrewMirroredHalfInEveryForm)
{
  // r 5, key 4 (S 2), point chamfer 1, L 16
  const double tip = 2 + 2 * TCommonGeometry::Tan30;
  CG.dr2D_HexagonSocketSetScrew_V1(0, 0, 0, 1, 5, 4, 1, 16, 0, false);
  const double s = 2 - TCommonGeometry::SocketClearance;
  EXPECT_EQ(CountLine(M, 16, 0, s + s * TCommonGeometry::Tan30, 0, 1), 1) << "closed along the axis";
  for (const TDrawCall& c : Lines(M))
    EXPECT_GE(std::min(c.Args[1], c.Args[3]), -1e-9) << "a sketch gets no second half\n" << Dump(M);
  M.Clear();
  CG.dr2D_HexagonSocketSetScrew_V1(0, 0, 0, 1, 5, 4, 1, 16, 1, false);
  EXPECT_EQ(CountLine(M, 16, 0, tip, 0, 1), 0) << "no closing line in a view";
  EXPECT_EQ(CountLine(M, 1, -5, 15, -5, 1), 1);
}

TEST_F(CommonGeometry, BoltEndChamferAndBearingFace)
{
  struct Case {
    double r, chamfer;
  } cases[] = {{3.9, 1.0}, {4, 1.5}};
  for (const Case& c : cases) {
    M.Clear();
    // l 40, thread 20, head 5.3, key 13, bearing face from the key
    CG.dr2D_Bolt7805_V1(0, 0, 0, 1, c.r, 40, 20, 5.3, 13, 0, false, 0);
    EXPECT_EQ(CountLine(M, 40 - c.chamfer, c.r, 40, c.r - c.chamfer, 1), 1) << c.r << "\n" << Dump(M);
    EXPECT_EQ(CountLine(M, -5.3, 0, -5.3, 6.175, 1), 1) << "0.95 of the key as bearing face";
  }
  // a given bearing face diameter stands
  M.Clear();
  CG.dr2D_Bolt7805_V1(0, 0, 0, 1, 4, 40, 20, 5.3, 13, 0, false, 11.6);
  EXPECT_EQ(CountLine(M, -5.3, 0, -5.3, 5.8, 1), 1);
  EXPECT_EQ(CountLine(M, -7.3, 0, 42, 0, 3), 1);
}

TEST_F(CommonGeometry, CheeseHeadScrewSizes)
{
  // r 6: head radius round(9) = 9, height round(7.2) = 7
  CG.dr2D_Vynt1491_V1(0, 0, 0, 1, 6, 30, 18, 1, false);
  EXPECT_EQ(CountLine(M, -7, 1.75, -7, 9, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, -7, 9, 0, 9, 1), 1);
  EXPECT_EQ(CountLine(M, -3.5, 0, -3.5, 1.75, 1), 1) << "the slot half the height deep";
  // r 5: radius 8, height 6; the sketch form is the head without its slot
  M.Clear();
  CG.dr2D_Vynt1491_V1(0, 0, 0, 1, 5, 30, 18, 0, false);
  EXPECT_EQ(CountLine(M, -6, 0, -6, 8, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 30, 0, -6, 0, 1), 1) << "closed along the axis";
}

TEST_F(CommonGeometry, HexagonSocketKey)
{
  // key 8: corners on the y axis at 4 / cos 30, flats at x = +-4
  const TSetScrew Key(0, &M, TConstruktor::Empty());
  Key.drHexAngle(8, 1);
  const double p[][2] = {{0, 4.6188}, {4, 2.3094}, {4, -2.3094}, {0, -4.6188},
                         {-4, -2.3094}, {-4, 2.3094}, {0, 4.6188}};
  const std::vector<TDrawCall> lines = Lines(M);
  ASSERT_EQ(lines.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(lines[i].Args[0], p[i][0], 1e-4) << i;
    EXPECT_NEAR(lines[i].Args[1], p[i][1], 1e-4) << i;
    EXPECT_NEAR(lines[i].Args[2], p[i + 1][0], 1e-4) << i;
    EXPECT_NEAR(lines[i].Args[3], p[i + 1][1], 1e-4) << i;
    EXPECT_EQ(lines[i].Attr, 1);
  }
  // key 5: corners at (0, +-2.8868) and (+-2.5, +-1.4434)
  M.Clear();
  Key.drHexAngle(5, 0);
  EXPECT_NEAR(Lines(M)[0].Args[1], 2.8868, 1e-4);
  EXPECT_NEAR(Lines(M)[0].Args[2], 2.5, 1e-9);
  EXPECT_NEAR(Lines(M)[0].Args[3], 1.4434, 1e-4);
}

TEST_F(CommonGeometry, NutEndViewChamferCircleOnlyInAView)
{
  struct Case {
    double key, chamfer;
  } cases[] = {{13, 6.5056}, {10, 4.7735}};
  for (const Case& c : cases) {
    M.Clear();
    CG.dr2D_Nut_V3(0, 0, 0, 1, 12, c.key, 10, 1, false);
    const std::vector<TDrawCall> circles = M.Of(TDrawCall::kCircle);
    ASSERT_EQ(circles.size(), 2u) << c.key;
    EXPECT_NEAR(circles[0].Args[2], c.chamfer, 1e-4);
    EXPECT_EQ(circles[0].Attr, 2);
    EXPECT_NEAR(circles[1].Args[2], 6, 1e-12) << "the thread";
    const double R = c.key / 2 / TCommonGeometry::Cos30;
    EXPECT_EQ(CountLine(M, R, 0, R / 2, R * TCommonGeometry::Cos30, 1), 1) << "a corner on the x axis";
  }
  M.Clear();
  CG.dr2D_Nut_V3(0, 0, 0, 1, 12, 13, 10, 0, false);
  EXPECT_EQ(M.Count(TDrawCall::kCircle), 0);
  EXPECT_EQ(Lines(M).size(), 6u);
  ExpectBalancedPlacement(M);
}

TEST_F(CommonGeometry, SimplifiedNutProportions)
{
  // r 8: 12.8 long, round(14) = 14 high, the middle edge at 0.49999999999999994 * 14
  CG.dr2D_Gajka_V1(0, 0, 0, 1, 8, 1, false);
  const double mid = TCommonGeometry::Half * 14;
  EXPECT_EQ(CountLine(M, 0, 0, 0, mid, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 0, mid, 12.8, mid, -1), 1);
  EXPECT_EQ(CountLine(M, 0, 14, 12.8, 14, 1), 1);
  EXPECT_EQ(CountLine(M, 12.8, 14, 12.8, 0, 1), 1);
  EXPECT_EQ(CountLine(M, -2, 0, 14.8, 0, 3), 1);
  // r 6: 9.6 long, 11 high, middle edge at 5.5
  M.Clear();
  CG.dr2D_Gajka_V1(0, 0, 0, 1, 6, 1, false);
  EXPECT_EQ(CountLine(M, 0, 11, 9.6, 11, 1), 1);
  EXPECT_EQ(CountLine(M, 0, 5.5, 9.6, 5.5, -1), 1);
}

TEST_F(CommonGeometry, WasherHalvesAndSplitLines)
{
  // V2 with tl 21: the disc mirrored only, the split lines upper in style 1
  CG.dr2D_Washer_V2(0, 0, 0, 1, 8, 16, 2, 21, false);
  EXPECT_EQ(CountLine(M, 0, -8, 2, -8, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 0, 8, 2, 8, 1), 0);
  EXPECT_EQ(CountLine(M, 0, 0, 2, 2, 1), 1);
  EXPECT_EQ(CountLine(M, 0, 0, 2, -2, 1), 0);
  EXPECT_EQ(M.Count(TDrawCall::kMacro2D), 1);
  EXPECT_EQ(M.Count(TDrawCall::kEndMacro), 1);

  // V1 in a sketch: the ring closed at the outer radius, no split lines
  M.Clear();
  CG.dr2D_Washer_V1(0, 0, 0, 1, 8, 16, 2, 0, false);
  EXPECT_EQ(CountLine(M, 2, 8, 0, 8, 1), 1);
  EXPECT_EQ(CountLine(M, 0, 0, 2, 2, 1), 0);
  EXPECT_EQ(Lines(M).size(), 5u) << Dump(M);
  ExpectBalancedPlacement(M);

  // V11 pushes no placement and draws both halves
  M.Clear();
  CG.dr2D_Washer_V11(50, 50, 90, 2, 10, 0, 3, 1, false);
  EXPECT_EQ(M.Count(TDrawCall::kMtr), 0);
  EXPECT_EQ(CountLine(M, 3, 10, 3, -10, 1), 1);
}

TEST_F(CommonGeometry, BushHatchingAndGroove)
{
  // r42 10, r45 15, r48 20, collar 5, length 40, groove at 30 depth 1
  CG.dr2D_Vtulka_V1(0, 0, 0, 1, 10, 15, 20, 5, 40, 30, 1, 11, false);
  EXPECT_EQ(CountLine(M, 29, 15, 30, 14, 1), 1) << Dump(M);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 1);
  EXPECT_EQ(M.Count(TDrawCall::kEndObj), 1);
  // without a groove depth the groove points lie on the body radius at 35
  M.Clear();
  CG.dr2D_Vtulka_V1(0, 0, 0, 1, 10, 15, 20, 5, 40, 30, 0, 0, false);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 0) << "a sketch contour is not hatched";
  for (const TDrawCall& c : Lines(M)) {
    EXPECT_GE(std::min(c.Args[1], c.Args[3]), -1e-9) << "the upper contour only";
    for (int e : {0, 2}) {
      if (c.Args[e] > 9 && c.Args[e] < 37) {
        EXPECT_GE(c.Args[e + 1], 15 - 1e-9) << "no groove dips below the body\n" << Dump(M);
      }
    }
  }
  ExpectBalancedPlacement(M);
}

TEST_F(CommonGeometry, AngleDimensionsTurnWithTheAngle)
{
  struct Case {
    double ma, vertical, horizontal;
  } cases[] = {{0, -5, -12}, {90, -5, -12}, {180, 12, 5}};
  for (const Case& c : cases) {
    M.Clear();
    CG.dr2D_Corner_V1(0, 0, c.ma, 1, 40, 30, 4, 3, 1, 1, true);
    const std::vector<TDrawCall> dims = M.Of(TDrawCall::kDimL);
    ASSERT_EQ(dims.size(), 2u) << c.ma;
    EXPECT_EQ(dims[0].Args[0], 30);
    EXPECT_EQ(dims[0].Args[1], c.vertical) << c.ma;
    EXPECT_EQ(dims[1].Args[0], 40);
    EXPECT_EQ(dims[1].Args[2], c.horizontal) << c.ma;
    EXPECT_EQ(dims[1].Texts[2], Str("*"));
  }
  M.Clear();
  CG.dr2D_Corner_V1(0, 0, 180, 1, 40, 30, 4, 3, 1, 1, false);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0);
}

TEST_F(CommonGeometry, HexagonHeadScrewSitsOnItsUnderside)
{
  // M10, 30 under the head, thread 20, key 17, head 7: two placements, the
  // second moving the head's top face to -7
  CG.dr2D_Screw_V1(0, 0, 0, 1, 10, 30, 20, 17, 7, 1, false);
  const std::vector<TDrawCall> mtr = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(mtr.size(), 2u);
  EXPECT_EQ(mtr[1].Args, (std::vector<Real>{-7, 0, 0, 1}));
  ExpectBalancedPlacement(M);
  EXPECT_EQ(M.Count(TDrawCall::kArcPoints), 3) << "the two head arcs and the fillet under the head";
  EXPECT_EQ(CountLine(M, -2, 0, 39, 0, 3), 1);
}

// The hexagon-head bolt M10 x 30 on the kernel: key 17 (corners at
// 8.5 / cos 30 = 9.815), head 7 with the 30 degree chamfer from the circle
// of 0.95 * 8.5 = 8.075 on its top face, the shank of radius 5 with a fillet
// of 0.5 under the head, and 1 x 45 degree twice at the end (radius 5 to 3).
class CommonGeometryKernel : public ::testing::Test
{
protected:
  // The part file's body is kept in the body list: it goes with the test.
  ~CommonGeometryKernel() override { P7K::ADP.Clear(true); }
};

TEST_F(CommonGeometryKernel, HexagonHeadBoltPartFile)
{
  p7ktest::TReleasingModeler K;
  const TCommonGeometry CG(&K);
  CG.dr3D_Screw(10, 30, 20, 17, 7, "f");
  const PkSolid* body = K.getLastSolid();
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  PkCube box;
  body->GetGabarit(box);
  const double s = 8.5, rH = s / TCommonGeometry::Cos30, rf = 0.95 * s, f = (rH - rf) * TCommonGeometry::Tan30;
  EXPECT_NEAR(box.pmin.x, -7, 1e-6);
  EXPECT_NEAR(box.pmax.x, 30, 1e-6);
  EXPECT_NEAR(box.pmax.y - box.pmin.y, 17, 1e-6) << "across the flats";
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 2 * rH, 1e-6) << "across the corners";

  // The head: the hexagon prism where the chamfer has run out, and in the
  // chamfer f long the circle of radius rho (rf to rH) less what lies beyond
  // the six flats (Simpson's rule over the section's area).
  constexpr double Pi = 3.14159265358979323846;
  const auto section = [&](double x) {
    const double rho = rf + x * (rH - rf) / f;
    double a = Pi * rho * rho;
    if (rho > s)
      a -= 6 * (rho * rho * std::acos(s / rho) - s * std::sqrt(rho * rho - s * s));
    return a;
  };
  const int n = 2000;
  double chamfer = section(0) + section(f);
  for (int i = 1; i < n; ++i)
    chamfer += (i % 2 ? 4 : 2) * section(i * f / n);
  chamfer *= f / n / 3;
  const double head = 2 * std::sqrt(3.0) * s * s * (7 - f) + chamfer;
  // The shank: the cylinder, the two cones and the ring the fillet adds
  // (its section 0.25 (1 - pi / 4) at 5 + 0.5 (10 - 3 pi) / (3 (4 - pi))).
  const double ring = 2 * Pi * (5 + 0.5 * (10 - 3 * Pi) / (3 * (4 - Pi))) * 0.25 * (1 - Pi / 4);
  const double shank = Pi * 25 * 28 + Pi / 3 * (25 + 20 + 16) + Pi / 3 * (16 + 12 + 9) + ring;
  EXPECT_NEAR(CalculateVolume(*body), head + shank, 1e-3);  // 4041.644
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(-3, 9, 0)), pl_Outside) << "beyond a flat";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(-3, 0, 9)), pl_Inside) << "towards a corner";
}

TEST_F(CommonGeometry, PartFileTexts)
{
  struct Case {
    std::function<void()> build;
    const char* name;     // the designation (drSet) or, without one, the part's name
    const char* marking;
    bool designated;
  } cases[] = {
      {[&] { CG.dr3D_ScrewGost11738("f", "n", "m", 10, 16, 8, 10, 5, 45, 20, 0.4); }, "Болт 11738 М     10*   45.0",
       "Болт ", true},
      {[&] { CG.dr3D_ScrewGost11738("f", "n", "m", 12, 18, 10, 12, 6, 60, 20, 0.4); },
       "Болт 11738 М     12*   60.0", "Болт ", true},
      {[&] { CG.dr3D_Shajba("f", "n", "m", 8, 4, 3, 0.5); }, "Шайба       8*    3.0", "Шайба", true},
      {[&] { CG.dr3D_PlugGost("f", "n", "m", 6, 4, 20, 0.5); }, "Втулка       6*   20.0", "Втулка", true},
      {[&] { CG.dr3D_PinGost("f", "n", "m", 8, 40, 1); }, "Штифт 11738 М      8*   40.0", "Штифт", true},
      {[&] { CG.dr3D_Nut(16.7, 24, 13, "f"); }, "Гайка M16", "Гайка", false},
      {[&] { CG.dr3D_Nut(12.9, 18, 10, "f"); }, "Гайка M12", "Гайка", false},
      {[&] { CG.dr3D_Washer(10.5, 20, 2.5, "f", false); }, "Шайба-2", "Шайба", false},
      {[&] { CG.dr3D_Screw(10, 30, 20, 17, 7, "f"); }, "Болт M10", "Болт M10", false},
  };
  for (const Case& c : cases) {
    M.Clear();
    c.build();
    const std::vector<TDrawCall> create = M.Of(TDrawCall::kCreate3D);
    ASSERT_EQ(create.size(), 1u) << c.name;
    EXPECT_EQ(create[0].Texts[0], Str("f"));
    const std::vector<TDrawCall> set = M.Of(TDrawCall::kSet);
    const std::vector<TDrawCall> save = M.Of(TDrawCall::kSave3D);
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kSave3D);
    EXPECT_EQ(M.Count(TDrawCall::kBaseRotate), 1);
    if (c.designated) {
      // the caller's name opens the part, the designation is the builder's own
      EXPECT_EQ(create[0].Texts[1], Str("n"));
      ASSERT_EQ(set.size(), 1u) << c.name;
      EXPECT_EQ(set[0].Texts[0], Str(c.name)) << set[0].Texts[0].toUtf8();
      EXPECT_EQ(set[0].Texts[1], Str(c.marking));
      EXPECT_EQ(set[0].Ints.back(), 25);
      EXPECT_EQ(save[0].Ints, (std::vector<Integer>{1, 0}));
    } else {
      EXPECT_EQ(create[0].Texts[1], Str(c.name)) << create[0].Texts[1].toUtf8();
      EXPECT_EQ(create[0].Texts[2], Str(c.marking));
      EXPECT_TRUE(set.empty());
      EXPECT_EQ(save[0].Ints, (std::vector<Integer>{1, 1}));
    }
  }
}

TEST_F(CommonGeometry, WasherSplitOnlyWhenAsked)
{
  CG.dr3D_Washer(10.5, 20, 2.5, "f", false);
  const std::vector<TDrawCall> planes = M.Of(TDrawCall::kPlaneEskis);
  ASSERT_EQ(planes.size(), 2u) << "the offset plane is opened all the same";
  EXPECT_EQ(planes[1].Ints[0], zrapi::o3d_planeXOZ);
  EXPECT_EQ(planes[1].Args[0], 20);
  EXPECT_EQ(M.Count(TDrawCall::kCutExtrusion), 0);
  M.Clear();
  CG.dr3D_Washer(10.5, 20, 2.5, "f", true);
  const std::vector<TDrawCall> cut = M.Of(TDrawCall::kCutExtrusion);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Args[0], 20);
  EXPECT_EQ(CountLine(M, 0, 0, 2.5, 2.5, 1), 1);
}

// The groove's detail view: its caption, outline and break line, and its
// dimensions on request.
TEST_F(CommonGeometry, GrooveDetailView)
{
  CG.drCVR_dV(20, -110, 0, 4, 3, 0.3, 0.5, Str("A"), false);
  ASSERT_EQ(M.Count(TDrawCall::kMtr), 1);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{20, -110, 0, 4}));
  ExpectBalancedPlacement(M);
  ASSERT_EQ(M.Count(TDrawCall::kText), 1);
  const TDrawCall caption = M.Of(TDrawCall::kText)[0];
  EXPECT_EQ(caption.Text, Str("A(   4.00:1)"));
  EXPECT_EQ(caption.Args, (std::vector<Real>{1, 2.5, 0, 6, 1}));
  EXPECT_EQ(caption.Attr, 75);
  // shaft surface, start edge and shoulder face, 4 H and 5 H long
  EXPECT_EQ(CountLine(M, -1.2, 0, 0, 0, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 0, 0, 0, -1.5, 1), 1);
  EXPECT_EQ(CountLine(M, 3, 1.2, 3, -1.5, 1), 1);
  // the break line
  EXPECT_EQ(CountLine(M, -1.2, 0, 0, -1.5, 5), 1);
  EXPECT_EQ(CountLine(M, 0, -1.5, 3, -1.5, 5), 1);
  EXPECT_EQ(CountLine(M, 3, -1.5, 4.2, 0, 5), 1);
  EXPECT_EQ(CountLine(M, 4.2, 0, 3, 1.2, 5), 1);
  // the groove: from the surface down to its bottom at -H and up the
  // shoulder to |R - H| = 0.2
  double lowest = 0, end = -1;
  for (const TDrawCall& c : Lines(M))
    if (c.Attr == 1 && !(c.Args[0] == 3 && c.Args[1] == 1.2)) {
      lowest = std::min({lowest, c.Args[1], c.Args[3]});
      if (c.Args[2] == 3)
        end = c.Args[3];
    }
  EXPECT_NEAR(lowest, -1.5, 1e-9);
  EXPECT_NEAR(end, 0.2, 1e-9) << Dump(M);
  for (const TDrawCall& c : Lines(M))
    EXPECT_TRUE(c.Attr == 1 || c.Attr == 5);
  EXPECT_EQ(M.Count(TDrawCall::kDimL) + M.Count(TDrawCall::kDimA), 0);
}

TEST_F(CommonGeometry, GrooveDetailViewSizesCaptionsAndAShallowRadius)
{
  // the caller's own sizes are the dimensions' values
  const Real L = 3, H = 0.3, R = 0.2;
  CG.drCVR_dV(0, 0, 0, 5, L, H, R, Str("A"), true);
  EXPECT_EQ(M.Of(TDrawCall::kText)[0].Text, Str("A(   5.00:1)"));
  const std::vector<TDrawCall> dims = M.Of(TDrawCall::kDimL);
  ASSERT_EQ(dims.size(), 2u);
  EXPECT_EQ(dims[0].Args[0], 3);
  EXPECT_EQ(dims[1].Args[0], 0.3);
  ASSERT_EQ(M.Count(TDrawCall::kDimA), 1);
  EXPECT_EQ(M.Of(TDrawCall::kDimA)[0].Args[0], 45);
  // R below H: the shoulder face ends H - R = 0.1 above the surface
  bool reached = false;
  for (const TDrawCall& c : Lines(M))
    reached = reached || (c.Attr == 1 && std::fabs(c.Args[2] - 3) < 1e-9 && std::fabs(c.Args[3] - 0.1) < 1e-9);
  EXPECT_TRUE(reached) << Dump(M);

  for (const auto& [m, text] : {std::pair<Real, const char*>{1.5, "B(   1.50:1)"}, {2.5, "B(   2.50:1)"},
                                {10, "B(  10.00:1)"}}) {
    M.Clear();
    CG.drCVR_dV(0, 0, 0, m, L, H, R, Str("B"), false);
    EXPECT_EQ(M.Of(TDrawCall::kText)[0].Text, Str(text));
  }
  // no enlargement: nothing
  M.Clear();
  CG.drCVR_dV(0, 0, 0, 0, L, H, R, Str("A"), true);
  EXPECT_TRUE(M.Calls.empty());
}
