// The profiles of the further standard parts on the recording modeler: the
// halves and hatches each drawing code gives, the dimensions, the frames
// they leave as they found them, and the operations that draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BaseDet/StdParts1/SetScrew.h"
#include "BaseDet/StdParts2/EjectorPin.h"
#include "BaseDet/StdParts2/RepairBolt.h"
#include "BaseDet/StdParts2/SupportWasher.h"
#include "BaseDet/StdParts2/TubeDowel.h"
#include "BaseDet/StdParts2/WasherEjectorChannel.h"
#include "BaseDet/TDemStr.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Modeler/drModelerRecord.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/BaseDet/StdParts2/ProfileFigures.h"

namespace {

constexpr double Tan30 = 0.5773502691896257;

using StdPartProfiles = StdPartsDie;

}  // namespace

// The sleeve of outer radius 10, bore 6, length 20.
TEST_F(StdPartProfiles, SleeveByDrawingCode)
{
  TRecordModeler M;
  const TTubeDowel S(0, &M, TConstruktor::Empty());
  const double ring = 20 * 4 - 0.5 - 0.5 * Tan30;  // less the two chamfers

  S.dr2D_VtulkaCentruucha_V1(0, 0, 0, 1, 10, 6, 20, 0, false);
  EXPECT_EQ(CountLine(M, -3, 0, 23, 0, 3), 1) << "the axis";
  EXPECT_NEAR(Area(M, 1), -ring, 1e-9) << Dump(M);  // clockwise, closed along the bore
  EXPECT_EQ(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(CountLine(M, 19, 10, 20, 10 - Tan30, 1), 1) << "the 30 degree chamfer";
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 0);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0);
  ExpectBalancedPlacement(M);

  struct {
    int tl;
    int above, below;
  } cases[] = {{1, 1, 1}, {11, 1, 0}, {21, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tl);
    M.Clear();
    S.dr2D_VtulkaCentruucha_V1(0, 0, 0, 1, 10, 6, 20, c.tl, true);
    EXPECT_EQ(LinesOn(M, 1, 1) > 0, c.above == 1) << Dump(M);
    EXPECT_EQ(LinesOn(M, 1, -1) > 0, c.below == 1);
    const auto hatch = M.Of(TDrawCall::kHatch);
    ASSERT_EQ(hatch.size(), 1u);
    EXPECT_EQ(hatch[0].Args, (std::vector<Real>{45, 4}));
    EXPECT_EQ(HatchOn(M, 1) > 0, c.above == 1);
    EXPECT_EQ(HatchOn(M, -1) > 0, c.below == 1);
    EXPECT_EQ(M.Count(TDrawCall::kDimL), 4) << "the same dimensions for every code";
    EXPECT_EQ(M.Count(TDrawCall::kRough), 1);
    ExpectBalancedPlacement(M);
  }
  const auto dims = M.Of(TDrawCall::kDimL);
  EXPECT_EQ(dims[3].Texts.back(), Str("&04~30&01~ 2 фаски"));
}

// The catalogue's support washer (no collar, no groove) and one with both.
TEST_F(StdPartProfiles, SupportWasherHalvesGrooveAndDimensions)
{
  TRecordModeler M;
  const TSupportWasher W(0, &M, nullptr);
  // x34 0, x35 5, x36 12, r35 15, r36 8, r37 4.5, r1 15
  W.dr2D_ShajbaOporna_V1(0, 0, 0, 1, 0, 5, 12, 15, 8, 4.5, 15, 0, false);
  EXPECT_EQ(CountLine(M, -3, 0, 15, 0, 3), 1);
  // 15 x 12 less the counterbore 8 x 5, the hole 4.5 x 7 and the chamfer
  EXPECT_NEAR(std::fabs(Area(M, 1)), 15 * 12 - 8 * 5 - 4.5 * 7 - 0.5, 1e-9) << Dump(M);
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 0);

  M.Clear();
  W.dr2D_ShajbaOporna_V1(0, 0, 0, 1, 0, 5, 12, 15, 8, 4.5, 15, 1, true);
  EXPECT_GT(LinesOn(M, 1, 1), 0);
  EXPECT_GT(LinesOn(M, 1, -1), 0) << "the mirrored half in style 1";
  const auto hatch = M.Of(TDrawCall::kHatch);
  ASSERT_EQ(hatch.size(), 1u);
  EXPECT_EQ(hatch[0].Args, (std::vector<Real>{135, 3}));
  EXPECT_GT(HatchOn(M, 1), 0);
  EXPECT_GT(HatchOn(M, -1), 0);
  EXPECT_EQ(M.Count(TDrawCall::kArcPoints) + M.Count(TDrawCall::kArcAngles), 0) << "no groove";
  // of the eight dimensions the collar's height (0) and the body diameter
  // (equal to the collar's) are left out
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 6);
  const auto radius = M.Of(TDrawCall::kDimR);
  ASSERT_EQ(radius.size(), 1u);
  EXPECT_EQ(radius[0].Args[0], 0);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 2);
  EXPECT_EQ(M.Count(TDrawCall::kMtr), 2);
  ExpectBalancedPlacement(M);

  // A collar 3 high of radius 20 over a body of radius 15: the groove's two
  // fillets, all eight dimensions, the callout R 0.1; the collar's inner
  // face at the placement.
  M.Clear();
  W.dr2D_ShajbaOporna_V1(0, 0, 0, 1, 3, 5, 12, 20, 8, 4.5, 15, 1, true);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[1].Args, (std::vector<Real>{-3, 0, 0, 1}));
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 8);
  EXPECT_EQ(M.Of(TDrawCall::kDimR)[0].Args[0], 0.1);
  EXPECT_GT(M.Count(TDrawCall::kArcPoints) + M.Count(TDrawCall::kArcAngles), 0);
  ExpectBalancedPlacement(M);
}

// The set screw M8 (sR 4), head radius 6, length 20, head 5, key 4.
TEST_F(StdPartProfiles, SetScrewBothHalves)
{
  TRecordModeler M;
  const TSetScrew S(0, &M, TConstruktor::Empty());
  S.dr2D_V1(0, 0, 0, 1, 4, 6, 20, 5, 4, 0, true);
  EXPECT_EQ(CountLine(M, 20, 0, 5, 0, 1), 2) << "each half closed along the axis\n" << Dump(M);
  EXPECT_EQ(CountLine(M, 5, 0, 5 - 2 * Tan30, 2, 1), 1) << "the drill point";
  EXPECT_EQ(CountLine(M, 5, 0, 5 - 2 * Tan30, -2, 1), 1);
  EXPECT_EQ(LinesOn(M, 1, 1), LinesOn(M, 1, -1));
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0);
  ExpectBalancedPlacement(M);

  M.Clear();
  S.dr2D_V1(0, 0, 0, 1, 4, 6, 20, 5, 4, 1, true);
  EXPECT_EQ(CountLine(M, 20, 0, 5, 0, 1), 0);
  EXPECT_EQ(CountLine(M, 20, 3, 7, 3, -1), 1) << "the thread root\n" << Dump(M);
  EXPECT_EQ(CountLine(M, 0, 2, 0, 0, -1), 1) << "the socket wall to the axis";
  EXPECT_EQ(CountLine(M, 20, -3, 7, -3, -1), 1);
}

// The ejector pin: shank radius 3, head radius 5, head 4, fillet 1, 40 long.
TEST_F(StdPartProfiles, EjectorPinHalvesAndDimensions)
{
  TRecordModeler M;
  const TEjectorPin P(&M, TConstruktor::Empty());
  P.dr2D_V1(0, 0, 0, 1, 3, 5, 4, 1, 40, 21, false);
  EXPECT_EQ(LinesOn(M, 1, 1), 0) << Dump(M);
  EXPECT_GT(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 4) << "drawn whatever isSize holds";
  const auto rough = M.Of(TDrawCall::kRough);
  ASSERT_EQ(rough.size(), 1u);
  EXPECT_EQ(rough[0].Texts[0], Str("0,8"));
  const auto mtr = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(mtr.size(), 2u);
  EXPECT_EQ(mtr[1].Args, (std::vector<Real>{-4, 0, 0, 1})) << "the head at negative x";
  EXPECT_EQ(M.Count(TDrawCall::kDeleteMtr), 2);
  EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kDeleteMtr);

  M.Clear();
  P.dr2D_V1(0, 0, 0, 1, 3, 5, 4, 1, 40, 31, false);
  EXPECT_EQ(LinesOn(M, 1, 1), LinesOn(M, 1, -1));
  EXPECT_GT(LinesOn(M, 1, 1), 0);
  EXPECT_EQ(CountLine(M, 0, 5, 4, 5, 1), 1) << "the head";
}

// The washer of radius 10 and height 5 draws only when its detail exists.
TEST_F(StdPartProfiles, WasherHatchAndPresence)
{
  TRecordModeler M;
  const TWasherEjectorChannel Absent(55, &M, TConstruktor::Empty());
  Absent.dr2D_Shajba_V1(0, 0, 0, 1, 10, 5, 1, true);
  EXPECT_TRUE(M.Calls.empty());

  TWasherEjectorChannel W(49, &M, TConstruktor::Empty());
  W.dr2D_Shajba_V1(0, 0, 0, 1, 10, 5, 1, true);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{-5, 0, 0, 1}));
  const auto hatch = M.Of(TDrawCall::kHatch);
  ASSERT_EQ(hatch.size(), 1u);
  EXPECT_EQ(hatch[0].Args, (std::vector<Real>{135, 2}));
  const TContour& h = M.R2->HatchContour;
  ASSERT_EQ(h.Count, 6) << "three sides of each half, the axis left open";
  for (Integer i = 0; i < h.Count; ++i)
    EXPECT_EQ(h.GetSegment(i)->Atr, 1) << "the boundary in the caller's style";
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 2);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 2);
  ExpectBalancedPlacement(M);

  // The sheet: at (20, -30), the one requirement line.
  M.Clear();
  W.Radius = 10;
  W.Height = 5;
  W.dr2D();
  const auto close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].Texts, (std::vector<TString>{Str(" 42...46 HRCэ"), Str(), Str(), Str()}));
}

TEST_F(StdPartProfiles, SupportWasherSheet)
{
  TRecordModeler M;
  TSupportWasher W(49, &M, nullptr);
  W.Len = 12;
  W.Radius = W.CollarRadius = 15;
  W.BoltHeadLen = 5;
  W.BoltHeadRadius = 8;
  W.BoltRadius = 4.5;
  W.dr2D();
  EXPECT_EQ(M.Count(TDrawCall::kHatch), 1) << "the hatched full section";
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0) << "without dimensions";
  const auto close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].Texts, (std::vector<TString>{TDemStr[28], Str(), Str(), Str()}));
  EXPECT_EQ(close[0].Texts[0], Str(" 32...36 HRCэ"));
}

// The parts that exist only as catalogue elements make no document and draw
// nothing of their own, designed or not.
TEST_F(StdPartProfiles, CatalogueElementsDrawNothingOfTheirOwn)
{
  TRecordModeler M;
  TEjectorPin pin(&M, TConstruktor::Empty());
  TSetScrew screw(49, &M, TConstruktor::Empty());
  TTubeDowel sleeve(49, &M, TConstruktor::Empty());
  TRepairBolt bolt(49, &M, TConstruktor::Empty());
  for (TDetail* d : std::vector<TDetail*>{&pin, &screw, &sleeve, &bolt})
    for (bool design : {false, true}) {
      d->Design = design;
      d->dr3D(0);
      d->dr2D();
    }
  EXPECT_TRUE(M.Calls.empty());
  TGImage G;
  bolt.Show(G, 0xFF);
  EXPECT_EQ(G.CountLElement, 0);
}
