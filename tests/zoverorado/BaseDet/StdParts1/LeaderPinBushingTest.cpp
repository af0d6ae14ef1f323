// The guide bush with the bush half-profile, the direct plug and the
// locating sleeve: catalogue choices, profiles on the recording modeler,
// part files on the kernel modeler, previews and stream records.
#include "BaseDet/StdParts1/LeaderPinBushing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseDet/StdParts1/DirectPlug.h"
#include "BaseDet/StdParts1/DistanceScrew.h"
#include "BaseDet/StdParts1/LeaderPin.h"
#include "BaseDet/StdParts1/LocatingSleeve.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// A die whose bush (19), plug (20) and sleeve (21) are present.
class Bushes : public StdPartsDie
{
protected:
  Bushes()
  {
    for (Integer d : {19, 20, 21})
      Model.SetExistDet(d, d);
  }
};

/// The lines of the style, in drawing order, as (x1, y1, x2, y2) rounded to
/// 1e-4, zero-length ones left out.
std::vector<std::vector<double>> Path(const TRecordModeler& M, int Style)
{
  std::vector<std::vector<double>> p;
  for (const TDrawCall& c : Lines(M)) {
    if (c.Attr != Style || (c.Args[0] == c.Args[2] && c.Args[1] == c.Args[3]))
      continue;
    std::vector<double> l;
    for (int i = 0; i < 4; ++i)
      l.push_back(std::round(c.Args[i] * 1e4) / 1e4);
    p.push_back(l);
  }
  return p;
}

/// Whether the path holds the segment (1e-4).
bool Has(const std::vector<std::vector<double>>& P, double x1, double y1, double x2, double y2)
{
  for (const auto& l : P)
    if (std::fabs(l[0] - x1) < 1e-4 && std::fabs(l[1] - y1) < 1e-4 && std::fabs(l[2] - x2) < 1e-4 &&
        std::fabs(l[3] - y2) < 1e-4)
      return true;
  return false;
}

double MinY(const TRecordModeler& M)
{
  double y = 0;
  for (const TDrawCall& c : Lines(M))
    y = std::min({y, c.Args[1], c.Args[3]});
  return y;
}

double MaxY(const TRecordModeler& M)
{
  double y = 0;
  for (const TDrawCall& c : Lines(M))
    y = std::max({y, c.Args[1], c.Args[3]});
  return y;
}

struct TBox {
  double dx, dy, dz;
};

TBox Box(const PkSolid* Body)
{
  PkCube b;
  Body->GetGabarit(b);
  return {b.pmax.x - b.pmin.x, b.pmax.y - b.pmin.y, b.pmax.z - b.pmin.z};
}

}  // namespace

TEST_F(Bushes, BushCatalogueChoiceStreamAndCopy)
{
  ZV_NEED_CATALOGUE();
  TSocketLeaderPinBushing bush(19, nullptr, nullptr);
  EXPECT_EQ(bush.Set(4, 16, 40), 5);
  EXPECT_EQ(bush.Radius, 16);
  EXPECT_EQ(bush.LPRadius, 10);
  EXPECT_EQ(bush.Len, 40);
  EXPECT_EQ(bush.FLen, 0);
  EXPECT_EQ(bush.LPLen, 0);
  EXPECT_EQ(bush.CollarHeight, 6);
  EXPECT_EQ(bush.CollarRadius, 20);
  EXPECT_EQ(bush.GrooveLen, 23);
  EXPECT_EQ(bush.Code, 4005);
  EXPECT_TRUE(bush.Design);
  EXPECT_EQ(ControlModel.GetCodeDet(19).ID, 4);

  // 25 + 6 = 31: the groove at 15.5 rounded away from zero
  TSocketLeaderPinBushing small(19, nullptr, nullptr);
  ASSERT_NE(small.Set(4, 14, 25), 0);
  EXPECT_EQ(small.GrooveLen, 16);

  TSocketLeaderPinBushing fitted(19, nullptr, nullptr);
  EXPECT_NE(fitted.Set(2, 16, 40), 0);
  EXPECT_EQ(fitted.Len, 40);
  EXPECT_EQ(fitted.FLen, 12);
  EXPECT_EQ(fitted.LPLen, 40);
  EXPECT_EQ(fitted.GrooveLen, 0);
  EXPECT_EQ(fitted.Code, 2005);

  // another family leaves even Design; a miss clears it and keeps the sizes
  EXPECT_EQ(bush.Set(3, 16, 40), 0);
  EXPECT_TRUE(bush.Design);
  EXPECT_EQ(bush.Set(4, 100, 40), 0);
  EXPECT_FALSE(bush.Design);
  EXPECT_EQ(bush.Len, 40);

  // the copy takes Design, Code and the sizes
  TSocketLeaderPinBushing copy(22, nullptr, nullptr);
  copy = fitted;
  EXPECT_TRUE(copy.Design);
  EXPECT_EQ(copy.Code, 2005);
  EXPECT_EQ(copy.FLen, 12);
  EXPECT_EQ(copy.Id, 22);

  // the stream: GrooveLen from version 37
  TSocketLeaderPinBushing back(19, nullptr, nullptr);
  RoundTrip(37, [&](TKmfData& S) { small.toStream(S); }, [&](TKmfData& S) { back.fromStream(S); });
  EXPECT_EQ(back.GrooveLen, 16);
  EXPECT_EQ(back.Len, small.Len);
  back.GrooveLen = 5;
  RoundTrip(
      36, [&](TKmfData& S) { StdPart::WriteRecord(S, small, {16, 10, 40, 0, 0, 6, 20}); },
      [&](TKmfData& S) { back.fromStream(S); });
  EXPECT_EQ(back.GrooveLen, 0);
  EXPECT_EQ(back.CollarRadius, 20);
}

// The family-4 bush D 32 x 40 as its own part file passes it: one closed
// contour down the collar face, the bore chamfer, the bore of one radius,
// the far end, the V groove at 23 and the collar's relief groove.
TEST_F(Bushes, HalfProfileOfABush)
{
  TRecordModeler M;
  const TDirectPlug plug(0, &M, TConstruktor::Empty());
  plug.dr2D_LeaderPinBushing_V1(0, 0, 0, 1, 10, 16, 20, 0, 6, 40, 40, 0, false, 23);
  ExpectBalancedPlacement(M);
  EXPECT_EQ(CountLine(M, -2, 0, 42, 0, 3), 1);
  const auto P = Path(M, 1);
  ASSERT_GE(P.size(), 10u);
  EXPECT_EQ(P.front(), (std::vector<double>{0, 20, 0, 10.5}));
  for (const auto& l : {std::vector<double>{0, 10.5, 0.5, 10}, {0.5, 10, 39.5, 10}, {40, 10.5, 40, 15},
                        {40, 15, 40, 15.5}, {40, 15.5, 39.5, 16}, {39.5, 16, 24, 16}, {24, 16, 23, 15},
                        {23, 15, 22, 16}, {22, 16, 9, 16}})
    EXPECT_TRUE(Has(P, l[0], l[1], l[2], l[3])) << l[0] << " " << l[1] << "\n" << Dump(M);
  EXPECT_EQ(P.back(), (std::vector<double>{6, 20, 0, 20}));
  // the 0.5 fillet at (40, 10) and no step in the bore
  const std::vector<TDrawCall> arcs = M.Of(TDrawCall::kArcPoints);
  EXPECT_TRUE(std::any_of(arcs.begin(), arcs.end(), [](const TDrawCall& c) {
    return std::fabs(c.Args[0] - 39.5) < 1e-6 && std::fabs(c.Args[1] - 10.5) < 1e-6 && c.Args[2] == 0.5;
  }));
  for (const auto& l : P)
    EXPECT_FALSE(l[0] == l[2] && l[0] > 0 && l[0] < 40 && std::min(l[1], l[3]) < 10.6) << "a step in the bore";

  // the builder's plain bush (F = S = sl = 0): the bore 0.5 wider to the
  // far end, the step down to r there, and no collar groove
  M.Clear();
  plug.dr2D_LeaderPinBushing_V1(0, 0, 0, 1, 10, 16, 16, 0, 0, 40, 0, 0, false, 0);
  const auto Q = Path(M, 1);
  EXPECT_TRUE(Has(Q, 0.5, 10.5, 40, 10.5)) << Dump(M);
  EXPECT_TRUE(Has(Q, 40, 10.5, 40, 10));
  EXPECT_TRUE(Has(Q, 3, 16, 0, 16)) << "straight from the outer surface to the collar's start";

  // a fitting part of 2.5: its relief groove is 1 long
  M.Clear();
  plug.dr2D_LeaderPinBushing_V1(0, 0, 0, 1, 10, 16, 20, 2.5, 6, 40, 40, 0, false, 0);
  const auto F = Path(M, 1);
  EXPECT_TRUE(Has(F, -1, 16, -2, 16)) << Dump(M);
  EXPECT_TRUE(Has(F, -2, 16, -2.5, 15.5));

  // tl 1: both halves hatched; tl 21: one hatched half, mirrored
  M.Clear();
  plug.dr2D_LeaderPinBushing_V1(0, 0, 0, 1, 10, 16, 20, 0, 6, 40, 40, 1, false, 0);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 1);
  EXPECT_EQ(MinY(M), -20);
  EXPECT_EQ(MaxY(M), 20);
  M.Clear();
  plug.dr2D_LeaderPinBushing_V1(0, 0, 0, 1, 10, 16, 20, 0, 6, 40, 40, 21, false, 0);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 1);
  EXPECT_EQ(MinY(M), -20);
  EXPECT_EQ(MaxY(M), 0);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0);
}

// The bush's part file: 40 long and 40 across the collar, a bore of 20.
TEST_F(Bushes, BushPartFileOnTheKernel)
{
  p7ktest::TReleasingModeler K;
  TSocketLeaderPinBushing bush(19, &K, nullptr);
  bush.Radius = 16;
  bush.LPRadius = 10;
  bush.Len = 40;
  bush.CollarHeight = 6;
  bush.CollarRadius = 20;
  bush.GrooveLen = 23;
  bush.dr3D(0);
  const PkSolid* body = P7K::ADP.PfA(19, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  const TBox b = Box(body);
  EXPECT_NEAR(b.dz, 40, 1e-6);
  EXPECT_NEAR(b.dx, 40, 1e-6);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 0, -20)), pl_Outside) << "the bore";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 12, -20)), pl_Inside);
}

TEST_F(Bushes, DirectPlug)
{
  TRecordModeler M;
  TDirectPlug plug(20, &M, TConstruktor::Empty());
  plug.LD.Set(-60, -30);
  plug.RU.Set(80, 45);
  plug.Radius = 15;
  TRect2D G;
  G.LD.Set(-10, -10);
  G.RU.Set(10, 10);
  plug.AddGabIn(G, 5);
  EXPECT_EQ(G.LD.x, -10) << "not designed: unchanged";
  plug.Design = true;
  plug.AddGabIn(G, 5);
  EXPECT_EQ(G.LD.x, -100);
  EXPECT_EQ(G.LD.y, -50);
  EXPECT_EQ(G.RU.x, 100);
  EXPECT_EQ(G.RU.y, 65);

  TGImage GI;
  plug.Show(GI, TColor(0xFF));
  ASSERT_EQ(GI.CountLElement, 5);
  const double corners[][2] = {{80, 45}, {-60, 45}, {80, -30}, {-60, -30}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(GI.LElements[i + 1].xc, corners[i][0]) << i;
    EXPECT_EQ(GI.LElements[i + 1].yc, corners[i][1]) << i;
    EXPECT_EQ(GI.LElements[i + 1].R, 15);
  }

  plug.Code = 7;
  RoundTrip(97, [&](TKmfData& S) { plug.toStream(S); },
            [&](TKmfData& S) {
              EXPECT_TRUE(S.ReadBoolean());
              EXPECT_EQ(S.ReadInteger(), 7);
              std::vector<Real> v;
              for (int i = 0; i < 5; ++i)
                v.push_back(S.ReadReal());
              EXPECT_EQ(v, (std::vector<Real>{80, 45, -60, -30, 15}));
            });
  TDirectPlug back(20, nullptr, TConstruktor::Empty());
  RoundTrip(97, [&](TKmfData& S) { plug.toStream(S); }, [&](TKmfData& S) { back.fromStream(S); });
  EXPECT_EQ(back.RU.x, 80);
  EXPECT_EQ(back.LD.y, -30);

  // the sheet: the bore keeps the pillar's radius over the whole length
  plug.CollarHeight = 6;
  plug.CollarRadius = 20;
  plug.ColumnRadius = 10;
  plug.OustingLen = 16;
  plug.Len = 50;
  plug.dr2D();
  const std::vector<TDrawCall> close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].Texts[0], Str(" Цементировать на глубину 0,8...1,2 мм.; 52...56 HRCэ"));
  EXPECT_EQ(close[0].Texts[1], Str(" Неуказанные радиусы скруглений  0.5 мм "));
  const auto P = Path(M, 1);
  EXPECT_TRUE(Has(P, -9.5, 10, 39.5, 10)) << Dump(M);
}

// ---------------------------------------------------------------------------
// The locating sleeve

TEST_F(Bushes, SleeveCatalogueChoice)
{
  ZV_NEED_CATALOGUE();
  TSocketLeaderPinLocatingSleeves sleeve(21, nullptr, nullptr, nullptr);
  EXPECT_EQ(sleeve.Set(3, 16, 50), 3);
  EXPECT_EQ(sleeve.Len, 50);
  EXPECT_EQ(sleeve.FLen, 50);
  EXPECT_EQ(sleeve.Radius, 16);
  EXPECT_EQ(sleeve.FRadius, 10) << "the bore is column 3";
  EXPECT_EQ(sleeve.CollarRadius, 16);
  EXPECT_EQ(sleeve.CollarHeight, 0);
  EXPECT_EQ(sleeve.ThreadLen, 16);
  EXPECT_EQ(sleeve.ThreadRadius, 8);
  EXPECT_EQ(sleeve.Code, 3003);
  EXPECT_TRUE(sleeve.Design);
  EXPECT_EQ(sleeve.Set(5, 16, 50), 0);
  EXPECT_EQ(sleeve.Code, 3003);
  EXPECT_TRUE(sleeve.Design);

  TSocketLeaderPinLocatingSleeves back(21, nullptr, nullptr, nullptr);
  RoundTrip(97, [&](TKmfData& S) { sleeve.toStream(S); }, [&](TKmfData& S) { back.fromStream(S); });
  EXPECT_EQ(back.FRadius, 10);
  EXPECT_EQ(back.ThreadRadius, 8);
  EXPECT_EQ(back.Code, 3003);
}

// The sleeve M16 x 50 of the catalogue placed with mx 50: dX = 4.5 tan 30,
// the plain bore 28.4019 long.
TEST_F(Bushes, SleeveHalfProfile)
{
  TRecordModeler M;
  const TSocketLeaderPinLocatingSleeves sleeve(21, &M, nullptr, nullptr);
  auto draw = [&](Real x50, Real x52, Integer tl, Boolean isSize, Real x45) {
    M.Clear();
    sleeve.dr2D_V1(50, 0, 0, 1, 50, x50, x52, 16, 10, 20, 8, tl, isSize, x45);
  };
  draw(0, 16, 0, false, 0);
  ASSERT_EQ(M.Count(TDrawCall::kMtr), 2);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[1].Args[0], -50);
  const double dX = 2.598076, top = 15.42265;
  const auto P = Path(M, 1);
  EXPECT_TRUE(Has({P.front()}, 0, top, 1, 16)) << Dump(M);
  for (const auto& l : std::vector<std::vector<double>>{{1, 16, 49, 16},
                                                       {49, 16, 50, top},
                                                       {50, top, 50, 10},
                                                       {50, 10, 16 + dX + 3, 10},
                                                       {16, 6, 2, 6},
                                                       {2, 6, 0, 8}})
    EXPECT_TRUE(Has(P, l[0], l[1], l[2], l[3])) << l[0] << " " << l[1] << "\n" << Dump(M);
  EXPECT_TRUE(Has({P.back()}, 0, 8, 0, top));
  // the relief groove 0.5 deep in the bore, then the cone down to (16, 6)
  double deepest = 10;
  for (const auto& l : P)
    if (l[0] > 16 && l[0] < 22)
      deepest = std::max({deepest, l[1], l[3]});
  EXPECT_NEAR(deepest, 10.5, 1e-3);

  // the annotations by block
  draw(8, 16, 1, true, 20);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 2);
  EXPECT_EQ(M.Count(TDrawCall::kWPointer), 1);
  const Integer withCollar = M.Count(TDrawCall::kDimL);
  draw(0, 16, 1, true, 20);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 1) << "no row 12 without a collar";
  EXPECT_EQ(withCollar - M.Count(TDrawCall::kDimL), 2) << "nor row 18, and row 9's value is then 0";
  int threadLines = 0;
  for (const TDrawCall& c : Lines(M))
    threadLines += c.Attr == 2;
  EXPECT_EQ(threadLines, 2);
  // no thread: a plain bore, no thread lines, rows 1 to 6 and 10 left out
  draw(0, 0, 1, true, 0);
  threadLines = 0;
  for (const TDrawCall& c : Lines(M))
    threadLines += c.Attr == 2;
  EXPECT_EQ(threadLines, 0);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 0);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 2);
  EXPECT_EQ(M.Count(TDrawCall::kWPointer), 0);
  EXPECT_TRUE(Has(Path(M, 1), 50, 10, 0, 10)) << Dump(M);
}

// The collar's flats follow the complement pillar's key: in the part file
// and in the drawing's end view.
TEST_F(Bushes, SleeveFlatsFromThePillar)
{
  TSocketLeaderPin pillar(17, nullptr, nullptr, nullptr);
  pillar.Key = 30;
  TDistanceScrew other(30, nullptr, nullptr);
  auto size = [](TSocketLeaderPinLocatingSleeves& S) {
    S.Radius = 16;
    S.Len = 50;
    S.FRadius = 10;
    S.CollarRadius = 20;
    S.CollarHeight = 8;
    S.ThreadLen = 16;
    S.ThreadRadius = 8;
  };
  for (const TDetail* complement : {static_cast<const TDetail*>(&pillar), static_cast<const TDetail*>(&other)}) {
    TRecordModeler M;
    TSocketLeaderPinLocatingSleeves sleeve(21, &M, complement, nullptr);
    size(sleeve);
    EXPECT_EQ(sleeve.FlatsWidth(), complement == &pillar ? 30 : 20);
    sleeve.dr2D();
    bool width = false;
    for (const TDrawCall& c : M.Of(TDrawCall::kDimL))
      width = width || c.Args[0] == sleeve.FlatsWidth();
    EXPECT_TRUE(width) << "the end view's width across the flats";

    p7ktest::TReleasingModeler K;
    TSocketLeaderPinLocatingSleeves part(21, &K, complement, nullptr);
    size(part);
    part.dr3D(0);
    const PkSolid* body = P7K::ADP.PfA(21, 0, 0);
    ASSERT_TRUE(body);
    EXPECT_TRUE(IsSolidValid(*body));
    const TBox b = Box(body);
    EXPECT_NEAR(b.dz, 50, 1e-6);
    EXPECT_NEAR(b.dy, 40, 1e-6);
    EXPECT_NEAR(b.dx, 40 - (complement == &pillar ? 8 : 0), 1e-6) << "the flats cut the collar to 30, the body is 32";
    // the collar lies between z -8 and 0
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(17, 0, -4)), complement == &pillar ? pl_Outside : pl_Inside);
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(-17, 0, -4)), complement == &pillar ? pl_Outside : pl_Inside);
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 17, -4)), pl_Inside);
    P7K::ADP.Clear(true);
  }
}
