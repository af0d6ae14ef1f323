// The threaded hose fitting: its section and collar hexagon on the recording
// modeler, its part file on the kernel modeler and its stream record.
#include "BaseDet/StdParts1/Fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// Half a hexagon face seen from the side: sqrt(8.1^2 - 7^2).
const double N = std::sqrt(16.61);

/// A die whose fitting (36) is present, for its part file.
class Fittings : public StdPartsDie
{
protected:
  Fittings() { Model.SetExistDet(36, 1); }
};

void Draw(const TFitting& F, Integer tl, Boolean isSize)
{
  F.dr2D_Shtucer_V1(0, 0, 0, 1, F.r1, F.r2, F.r3, F.r4, F.l, tl, isSize);
}

}  // namespace

// The sketch: only the upper section, closed along the bore: the thread
// from 3 to 15 with its end chamfer, the groove, the collar from -8 to 0,
// the three barbs' crests at -12, -18 and -24 and the tail end at -30.
TEST_F(Fittings, SketchIsTheUpperSectionClosedAlongTheBore)
{
  TRecordModeler M;
  const TFitting fitting(36, &M);
  Draw(fitting, 0, false);
  ExpectBalancedPlacement(M);
  EXPECT_EQ(CountLine(M, -32, 0, 17, 0, 3), 1) << "the axis";
  for (const auto& l : std::vector<std::vector<double>>{{0, 3, 15, 3},
                                                      {15, 3, 15, 5},
                                                      {15, 5, 14, 6},
                                                      {14, 6, 3, 6},
                                                      {0, 8.1, -7.45, 8.1},
                                                      {-7.45, 8.1, -8, 7},
                                                      {-8, 7, -8, 6},
                                                      {-8, 6, -12, 6},
                                                      {-12, 6, -16.4, 4.4},
                                                      {-16.4, 4.4, -18, 6},
                                                      {-18, 6, -22.4, 4.4},
                                                      {-22.4, 4.4, -24, 6},
                                                      {-24, 6, -30, 4.4},
                                                      {-30, 4.4, -30, 3},
                                                      {-30, 3, 0, 3}})
    EXPECT_EQ(CountLine(M, l[0], l[1], l[2], l[3], 1), 1) << l[0] << " " << l[1] << "\n" << Dump(M);
  // the groove's two rounded corners, 1 deep under the thread
  EXPECT_EQ(M.Count(TDrawCall::kArcPoints), 2);
  for (const TDrawCall& c : Lines(M)) {
    EXPECT_TRUE(c.Attr == 1 || c.Attr == 3) << Dump(M);
    if (c.Attr == 1) {
      EXPECT_GE(std::min(c.Args[1], c.Args[3]), 3 - 1e-9) << "nothing below the bore";
    }
  }
  EXPECT_EQ(M.Count(TDrawCall::kDimL) + M.Count(TDrawCall::kDimA) + M.Count(TDrawCall::kCircle), 0);
}

TEST_F(Fittings, ViewWithSizesAndTheEndView)
{
  TRecordModeler M;
  const TFitting fitting(36, &M);
  Draw(fitting, 1, true);
  ExpectBalancedPlacement(M);
  EXPECT_EQ(CountLine(M, -30, 3, 0, 3, 1), 0) << "the bore is no edge of a view";
  EXPECT_EQ(CountLine(M, -8, -7, -8, -6, 1), 1) << "the mirrored half";
  EXPECT_EQ(CountLine(M, 3, 4, 15, 4, 2), 1);
  EXPECT_EQ(CountLine(M, 3, -4, 15, -4, 2), 1);
  EXPECT_EQ(CountLine(M, -7.45, N, 0, N, 1), 1);
  EXPECT_EQ(CountLine(M, -7.45, -N, 0, -N, 1), 1);
  // The chamfer curves on the hexagon's faces: each arc passes through its
  // ends and 0.55 behind them.
  std::vector<TDrawCall> arcs;
  for (const TDrawCall& a : M.Of(TDrawCall::kArcPoints))
    if (std::fabs(a.Args[3] + 7.45) < 1e-9 && std::fabs(a.Args[5] + 7.45) < 1e-9)
      arcs.push_back(a);
  ASSERT_EQ(arcs.size(), 3u);
  for (const TDrawCall& a : arcs) {
    const double r = a.Args[2];
    EXPECT_NEAR(std::hypot(a.Args[3] - a.Args[0], a.Args[4] - a.Args[1]), r, 1e-9);
    EXPECT_NEAR(std::hypot(a.Args[5] - a.Args[0], a.Args[6] - a.Args[1]), r, 1e-9);
    EXPECT_NEAR(a.Args[0] - r, -8, 1e-9);
  }
  EXPECT_NEAR(arcs[0].Args[2], (16.61 + 0.3025) / 1.1, 1e-9);

  std::vector<double> lengths;
  for (const TDrawCall& d : M.Of(TDrawCall::kDimL))
    lengths.push_back(d.Args[0]);
  EXPECT_EQ(lengths, (std::vector<double>{8.8, 12, 6, 6, 6, -8, -15, 45, 12, 6, 2, -14, -16.2}));
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 3);

  // the end view 43.1 below, across flats 14 and corners 16.2
  const std::vector<TDrawCall> placed = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1].Args, (std::vector<Real>{0, -43.1, 0, 1}));
  std::vector<double> radii;
  for (const TDrawCall& c : M.Of(TDrawCall::kCircle))
    radii.push_back(c.Args[2]);
  EXPECT_EQ(radii, (std::vector<double>{7, 6, 4.4, 3}));
  EXPECT_EQ(CountLine(M, 7, N, 0, 8.1, 1), 1);
  EXPECT_EQ(CountLine(M, 7, -N, 7, N, 1), 1) << "the hexagon closes at (r1, N)";
}

// The hexagon for the cut inside its circle; only r1 counts: another r1
// still closes the hexagon.
TEST_F(Fittings, CollarHexagonForTheCut)
{
  TRecordModeler M;
  const TFitting fitting(36, &M);
  fitting.drShtucerVo(0, 0, -90, 1, 6.5, 0, 0, 0, 0);
  ExpectBalancedPlacement(M);
  ASSERT_EQ(M.Count(TDrawCall::kCircle), 1);
  EXPECT_EQ(M.Of(TDrawCall::kCircle)[0].Args, (std::vector<Real>{0, 0, 10.1}));
  const double n = std::sqrt(65.61 - 42.25);
  const std::vector<TDrawCall> sides = Lines(M);
  ASSERT_EQ(sides.size(), 6u);
  EXPECT_NEAR(sides.front().Args[0], 6.5, 1e-12);
  EXPECT_NEAR(sides.front().Args[1], n, 1e-12);
  EXPECT_NEAR(sides.back().Args[2], 6.5, 1e-12);
  EXPECT_NEAR(sides.back().Args[3], n, 1e-12);
}

// The part file: the axis along -y of the XOY sketch (thread from y -15 to
// -3, collar 0 to 8, tail to 30), the collar cut to the hexagon by the cut
// along +y from the XOZ plane.
TEST_F(Fittings, PartOnTheKernel)
{
  p7ktest::TReleasingModeler K;
  const TFitting fitting(36, &K);
  fitting.dr3D(0);
  const PkSolid* body = P7K::ADP.PfA(36, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmin.y, -15, 1e-6);
  EXPECT_NEAR(box.pmax.y, 30, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 16.2, 1e-3) << "across the corners";
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 14, 1e-3) << "across the flats";
  const struct {
    PkCartPoint3D p;
    PkePointLocation where;
  } probes[] = {
      {{0, 4, 6.5}, pl_Inside},    // the collar within the hexagon
      {{0, 4, 7.5}, pl_Outside},   // beyond a flat
      {{7.5, 4, 0}, pl_Inside},    // towards a corner
      {{0, 4, 2}, pl_Outside},     // the bore
      {{0, -10, 5.5}, pl_Inside},  // the thread
      {{0, -1, 5.5}, pl_Outside},  // the relief groove
      {{0, 12, 5.8}, pl_Inside},   // a barb's crest
  };
  for (const auto& k : probes)
    EXPECT_EQ(ClassifyPoint(*body, k.p), k.where) << k.p.x << " " << k.p.y << " " << k.p.z;

  // Revolved (over pi): the spigot 30 1/3 + 396 + 30 1/3 + 50 with its
  // chamfer and groove as frustums, the tail 144 and the barbs' frustums
  // between radii 6 and 4.4 (h / 3 (36 + 26.4 + 19.36)) 4.4, 1.6, 4.4, 1.6
  // and 6 long; less the bore 9 x 45. The collar is the hexagon inscribed in
  // its 8.1 circle, 7.45 long; its chamfer, from radius 7 to 8.1 over 0.55,
  // loses the segments beyond the flats at 7 and the slanted sides at
  // 56.7 / sqrt(65.2). The groove's rounded corners add a spandrel of
  // 0.25 (1 - pi / 4) about radius 5.1117 and one of 0.25 (tan 22.5 - pi /
  // 8) about radius 5.02.
  const double barbs = 81.76 / 3 * (4.4 + 1.6 + 4.4 + 1.6 + 6);
  const double revolved = M_PI * (91.0 / 3 + 396 + 91.0 / 3 + 50 + 144 + barbs - 9 * 45);
  const double hexagon = 14 * 2 * N + 14 * (8.1 - N);
  const double slanted = 56.7 / std::sqrt(65.2);
  const auto segment = [](double r, double d) {
    return r > d ? r * r * std::acos(d / r) - d * std::sqrt(r * r - d * d) : 0;
  };
  double chamfer = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double r = 7 + 1.1 * (i + 0.5) / n;
    chamfer += (M_PI * r * r - 2 * segment(r, 7) - 4 * segment(r, slanted)) * 0.55 / n;
  }
  const double fillets =
      2 * M_PI * (5.1117 * 0.25 * (1 - M_PI / 4) + 5.02 * 0.25 * (std::tan(M_PI / 8) - M_PI / 8));
  EXPECT_NEAR(CalculateVolume(*body), revolved + hexagon * 7.45 + chamfer + fillets, 0.02);
}

TEST(FittingParts, PreviewSetsThePenOnlyAndTheRecordIsFiveBytes)
{
  TFitting fitting(36, nullptr);
  TGImage canvas;
  fitting.Show(canvas, 0x00FF00);
  EXPECT_EQ(canvas.CountLElement, 0);
  fitting.Design = true;
  fitting.Show(canvas, 0x00FF00);
  EXPECT_EQ(canvas.CountLElement, 1);

  fitting.Code = 36001;
  TKmfData out;
  fitting.toStream(out);
  std::vector<Byte> bytes;
  out.to(bytes);
  EXPECT_EQ(bytes.size(), 256u + 5);
  RoundTrip(
      1, [&](TKmfData& S) { fitting.toStream(S); },
      [](TKmfData& S) {
        TFitting read(36, nullptr);
        read.fromStream(S);
        EXPECT_TRUE(read.Design);
        EXPECT_EQ(read.Code, 36001);
      });
}
