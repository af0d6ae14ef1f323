// The design driver of the die: the pressure centre and the working zone in
// the die plan, the lower die plate and the plate outline, the step knives
// or the first-step stop, the step fixators, the dependences of the linked
// standard sizes, and failed designs that leave the die as it was. Every
// figure is worked out by hand from a rectangular punch in strip
// coordinates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDependence.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Core/TextBase.h"
#include "Service/Geom2D/Contour.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "tests/VizIdav/DieSource/TestDie.h"

namespace {

/// The die's stream form as it stands.
std::vector<Byte> ModelBytes()
{
  TKmfData w;
  DieCfg.toStream(w);
  std::vector<Byte> b;
  w.to(b);
  return b;
}

void ExpectRect(const TRect2D& R, Real x1, Real y1, Real x2, Real y2)
{
  EXPECT_NEAR(R.LD.x, x1, 1e-9);
  EXPECT_NEAR(R.LD.y, y1, 1e-9);
  EXPECT_NEAR(R.RU.x, x2, 1e-9);
  EXPECT_NEAR(R.RU.y, y2, 1e-9);
}

/// A punch of the die whose laid-out outline is the rectangle (x1, y1)-(x2,
/// y2) in strip coordinates (its first contour and the oriented copy of it);
/// its force is left to be computed from the outline.
TPuanson& AddPunch(Real x1, Real y1, Real x2, Real y2, TPlacePuanson Place = ppUp, TTypePuanson Type = tpCut)
{
  TPuanson& p = testdie::AddPunch();
  p.pP = Place;
  p.tP = Type;
  p.AllocateMemory();
  p.AEdge.SplitLine.Add(0);
  for (Integer i = 0; i < 2; ++i) {
    TContour& c = p.AEdge.Primitivs.Add();
    c.Clear();
    P7K::TModelerP7K m;
    m.SetOutput(&c);
    m.drRectAngle(x1, y1, x2, y2, 1);
    m.SetOutput(nullptr);
  }
  return p;
}

/// The one-punch die: a strip of step 30 from x 0 with 20 mm of full strip
/// before the knife, 40 mm wide about its axis, a 3 mm sheet of "ст3", a
/// rigid stripper, a die set by rule on two pillars.
class DieDesign : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetDieModel();
    InstallDieControlModel();
    BindDieToPunches();
    DieCfg.Puansons.Clear();
    TPlaceDetails& PD = DieCfg.PlaceDetails;
    PD.DieStep = 30;
    PD.MinX = 0;
    PD.MinY = -20;
    PD.MaxY = 20;
    PD.DeltaY = 0;
    PD.UnionGaps = 0;
    PD.StepKnifeCut = 2;
    PD.StepKnifedStep = 0;
    DetailThickness = 3;
    TString grade("ст3");
    while (grade.Length() < 15)
      grade.Add(TChar(' '));
    Materials.Current = Materials.Index(grade);
    TypePressDetail = 0;
    TypeSocket = 0;
    TypePlaceColumn = 1;
    StepFix.Type = 0;
  }
  void TearDown() override
  {
    DieCfg.Puansons.Clear();
    Dependences.Clear();
    Registrator.ClearEdit();
    ResetDieModel();
  }
};

}  // namespace

TEST_F(DieDesign, EmptyPunchSetChangesNothing)
{
  const std::vector<Byte> before = ModelBytes();
  EXPECT_FALSE(DieCfg.LoadDataPunsonsAndStrip());
  EXPECT_FALSE(DieCfg.EvaluatePressureCenter(false));
  EXPECT_FALSE(DieCfg.Design(false));
  EXPECT_TRUE(DieCfg.DesignError.Empty());
  EXPECT_EQ(ModelBytes(), before);
}

TEST_F(DieDesign, OnePunchDie)
{
  AddPunch(10, -15, 50, 15);
  ASSERT_TRUE(DieCfg.Design(false));
  EXPECT_TRUE(DieCfg.DesignError.Empty());
  EXPECT_DOUBLE_EQ(ZPuansonMatrytsya, 0.12);  // half of 0.24

  // Pressure centre at the punch's centre (30, 0): the shift and the plan.
  EXPECT_DOUBLE_EQ(DieCfg.mdx, -30);
  EXPECT_DOUBLE_EQ(DieCfg.mdy, 0);
  P7K::TModelerP7K m;
  m.drMtr(0, 0, 90, 1);
  m.drMtr(DieCfg.mdx, DieCfg.mdy, 0, 1);
  Real X = 0, Y = 0;
  m.R2->Transf2D.xyMtr(50, 15, X, Y);
  EXPECT_NEAR(X, -15, 1e-9);
  EXPECT_NEAR(Y, 20, 1e-9);
  m.drDeleteMtr();
  m.drDeleteMtr();
  EXPECT_EQ(Tail.X, 0);
  EXPECT_EQ(Tail.Y, 0);
  EXPECT_NEAR(Tail.LenContoursCut, 140, 1e-9);

  // Zone from the feed start 20 to the punch's end 50, across -20..20, its
  // left edge the strip's play of 0.5 beyond the strip: the left rail's
  // inner edge, the right rail's at the strip's right edge (the knife
  // window's).
  ExpectRect(ZoneDetail, -20.5, -10, 20, 20);
  ExpectRect(StepKnife, -20, -10, 20, 20);
  EXPECT_DOUBLE_EQ(Slab.DnThickness, 28);  // 3 + 7 + 1.2 sqrt(70) = 20.04: 30 - 2
  ExpectRect(Slab, -50, -50, 50, 50);
  ExpectRect(SlabPress, -50, -50, 50, 50);
  EXPECT_EQ(CountStep, 1);

  // The first-step stop beside the zone, its tooth from the sized rails.
  const TLimitFirstStepCut& stop = LimitFirstStepCut;
  EXPECT_DOUBLE_EQ(stop.Xl, -80);
  EXPECT_DOUBLE_EQ(stop.Xr, -20.5);
  EXPECT_DOUBLE_EQ(stop.Yd, 28);
  EXPECT_DOUBLE_EQ(stop.Yu, 36);
  EXPECT_DOUBLE_EQ(stop.Len, 59.5);
  EXPECT_DOUBLE_EQ(PlaneDirect.Thickness, 5);
  EXPECT_DOUBLE_EQ(stop.HeightCollar, 4.5);

  EXPECT_DOUBLE_EQ(PlaneDirect.Xl, -36);
  EXPECT_DOUBLE_EQ(PlaneDirect.Xr, 36);
  EXPECT_DOUBLE_EQ(PlaneDirect.ScrewYu, 37);
  EXPECT_DOUBLE_EQ(PlaneDirect.ScrewYd, -37);
  EXPECT_DOUBLE_EQ(Base.LD.x, -105);
  EXPECT_DOUBLE_EQ(Base.RU.x, 105);
  EXPECT_DOUBLE_EQ(StampThickness, 160);
  EXPECT_DOUBLE_EQ(ColumnDirect.Len, 118);

  // The recalculation keeps the design and answers true, also where the
  // session has not marked which details the die has (a rebuild in a new
  // session): the rigid stripper's 5 stay in the stack and the pillars.
  const Real base = Base.RU.x;
  EXPECT_TRUE(DieCfg.Design(true));
  EXPECT_DOUBLE_EQ(Base.RU.x, base);
  EXPECT_DOUBLE_EQ(StampThickness, 160);
  DieControlModel.SetExistDet(dsPryzymZorstkyj, 0);
  EXPECT_TRUE(DieCfg.Design(true));
  EXPECT_DOUBLE_EQ(StampThickness, 160);
  EXPECT_DOUBLE_EQ(ColumnDirect.Len, 118);
}

TEST_F(DieDesign, TheStripsChannelIsItsWidthAndItsPlay)
{
  // The play by the strip's width, at most half the narrower side bridge
  // applied.
  struct Case {
    Real Width, Left, Right;
    Integer Gaps;
    Real Play;
  };
  const Integer L = TPlaceDetails::mGapWidthLeft, R = TPlaceDetails::mGapWidthRight;
  for (const Case& c : {Case{40, 0, 0, 0, 0.5}, Case{100, 0, 0, 0, 0.5}, Case{120, 0, 0, 0, 1},
                        Case{40, 0.475, 0.475, L | R, 0.2375}, Case{120, 3, 0.6, L | R, 0.3},
                        Case{120, 0.6, 0.2, L, 0.3}, Case{40, 2.375, 2.375, L | R, 0.5}}) {
    TPlaceDetails PD;
    PD.MinY = -c.Width / 2, PD.MaxY = c.Width / 2;
    PD.GapByWidthLeft = c.Left, PD.GapByWidthRight = c.Right;
    PD.UnionGaps = c.Gaps;
    EXPECT_DOUBLE_EQ(TDieCfg::StripGuideClearance(PD), c.Play) << c.Width << " " << c.Left << " " << c.Right;
  }
  // A strip 43.3 wide off the axis (its edges at -21.1 and 22.2 across
  // the feed, its zone rounded out to -25..25 for the plate): the rails
  // stand 43.3 + 0.5 apart, the right one at the strip's edge.
  TPlaceDetails& PD = DieCfg.PlaceDetails;
  PD.MinY = -22.2, PD.MaxY = 21.1;
  AddPunch(10, -15, 50, 15);
  ASSERT_TRUE(DieCfg.Design(false));
  EXPECT_NEAR(StepKnife.RU.x - ZoneDetail.LD.x, 43.3 + 0.5, 1e-9);
  EXPECT_NEAR(StepKnife.RU.x, 22.2, 1e-9);
  EXPECT_DOUBLE_EQ(ZoneDetail.RU.x, 25);
  EXPECT_DOUBLE_EQ(LimitFirstStepCut.Xr, ZoneDetail.LD.x);
}

TEST_F(DieDesign, TheStopReadBackFromTheDiesBlockIsTheOneDesigned)
{
  AddPunch(10, -15, 50, 15);
  ASSERT_TRUE(DieCfg.Design(false));
  const TLimitFirstStepCut& stop = LimitFirstStepCut;
  ASSERT_DOUBLE_EQ(stop.Len, 59.5);
  ASSERT_DOUBLE_EQ(stop.HeightCollar, 4.5);
  const std::vector<Byte> block = ModelBytes();
  ResetDieModel();
  TKmfData r;
  r.from(block);
  ASSERT_TRUE(DieCfg.fromStream(r));
  EXPECT_DOUBLE_EQ(stop.Xl, -80);
  EXPECT_DOUBLE_EQ(stop.Len, 59.5);
  EXPECT_DOUBLE_EQ(stop.HeightCollar, 4.5);
}

TEST_F(DieDesign, LowerDiePlateIsAMultipleOfTenLessTwo)
{
  const struct {
    Real Sheet, PunchEnd, InsertHeight, Plate;
  } cases[] = {
    {3, 50, 0, 28},   // 20.04 raised to 30
    {1, 80, 0, 18},   // a 40 x 60 zone: 1 + 7 + 12 = 20, already a multiple
    {3, 50, 25, 38},  // a lower insert 25 high needs 35
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.PunchEnd);
    DieCfg.Puansons.Clear();
    DetailThickness = c.Sheet;
    AddPunch(10, -15, c.PunchEnd, 15);
    if (c.InsertHeight > 0) {
      TPuanson& insert = AddPunch(20, -5, 30, 5, ppDn, tpInsert);
      insert.Gabaryt.Min.z = 0;
      insert.Gabaryt.Max.z = c.InsertHeight;
    }
    ASSERT_TRUE(DieCfg.Design(false));
    EXPECT_DOUBLE_EQ(Slab.DnThickness, c.Plate);
  }
}

TEST_F(DieDesign, ThePlateRunsItsThicknessAcrossTheFeedAndHalfOfItAlong)
{
  // A punch 190 long: the zone runs from the feed start 20 to 200, about the
  // pressure centre 105 (y -85 to 95 in the plan), past the least plate. The
  // lower plate is 28 (3 + 7 + 1.2 sqrt(40 + 180) = 27.8: 30 - 2); the
  // outline takes 28 on each side across the feed (x -48 to 48) and 14
  // along it (y -99 to 109), on multiples of 5.
  AddPunch(10, -15, 200, 15);
  ASSERT_TRUE(DieCfg.Design(false));
  ExpectRect(ZoneDetail, -20.5, -85, 20, 95);
  EXPECT_DOUBLE_EQ(Slab.DnThickness, 28);
  ExpectRect(Slab, -50, -100, 50, 110);
}

// The same punch working a step on stands at 40..230 along the feed: the
// zone runs from the feed start 20 to 230, 210 long, about the pressure
// centre 135 (y -115 to 95 in the plan), and the plate takes 14 beyond it
// along the feed on multiples of 5 (3 + 7 + 1.2 sqrt(40 + 210) = 29: 30 - 2).
TEST_F(DieDesign, TheZoneTakesAPunchWholeAtItsStep)
{
  AddPunch(10, -15, 200, 15).dStep = 1;
  ASSERT_TRUE(DieCfg.Design(false));
  ExpectRect(ZoneDetail, -20.5, -115, 20, 95);  // the left edge the strip's play beyond it
  EXPECT_DOUBLE_EQ(Slab.DnThickness, 28);
  ExpectRect(Slab, -50, -130, 50, 110);
}

TEST_F(DieDesign, StepKnivesJoinThePressureCentre)
{
  const struct {
    Integer Gaps;
    Real TailX, TailY, Len, Left, Right;
  } cases[] = {
    {TPlaceDetails::mStepKnifeRight, 642.0 / 172, 190.0 / 172, 172, -50, 60},
    {TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft, 0, 380.0 / 204, 204, -60, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Gaps);
    DieCfg.Puansons.Clear();
    AddPunch(10, -15, 50, 15);
    DieCfg.PlaceDetails.UnionGaps = c.Gaps;
    LimitFirstStepCut.Xl = 1;
    LimitFirstStepCut.Yd = 2;
    LimitFirstStepCut.Len = 3;
    ASSERT_TRUE(DieCfg.Design(false));
    EXPECT_NEAR(Tail.X, c.TailX, 1e-9);
    EXPECT_NEAR(Tail.Y, c.TailY, 1e-9);
    EXPECT_NEAR(Tail.LenContoursCut, c.Len, 1e-9);
    ExpectRect(StepKnife, -18, -10, 18, 20);
    EXPECT_EQ(StepKnife.Cut, 2);
    EXPECT_EQ(StepKnife.Width, 8);
    EXPECT_EQ(StepKnife.Step, 30);
    // The plate's knife edge is 20 + 28 + 8 = 56, then on a multiple of 5.
    ExpectRect(Slab, c.Left, -50, c.Right, 50);
    ExpectRect(SlabPress, c.Left, -50, c.Right, 50);
    // The stop keeps its zone and length; only its tooth follows the rails.
    EXPECT_EQ(LimitFirstStepCut.Xl, 1);
    EXPECT_EQ(LimitFirstStepCut.Yd, 2);
    EXPECT_EQ(LimitFirstStepCut.Len, 3);
    EXPECT_DOUBLE_EQ(LimitFirstStepCut.HeightCollar, PlaneDirect.Thickness - 0.5);
  }

  // Punches without force leave the centre at the origin.
  DieCfg.Puansons.Clear();
  AddPunch(10, -15, 50, 15, ppDn, tpOust);
  DieCfg.PlaceDetails.UnionGaps = TPlaceDetails::mStepKnifeRight;
  ASSERT_TRUE(DieCfg.Design(false));
  EXPECT_EQ(Tail.X, 0);
  EXPECT_EQ(Tail.Y, 0);
  EXPECT_EQ(Tail.LenContoursCut, 0);
}

// A blank (10..35 along the feed) cut out a step after its hole is pierced:
// the punches work at two steps, though the zone as they were picked spans
// (35 - 20) / 30 = 0.5 step; both at one step, one.
TEST_F(DieDesign, StepsCountedWhereThePunchesWork)
{
  AddPunch(15, -5, 20, 5);
  AddPunch(10, -15, 35, 15).dStep = 1;
  ASSERT_TRUE(DieCfg.Design(false));
  EXPECT_EQ(CountStep, 2);
  DieCfg.Puansons[1].dStep = 0;
  ASSERT_TRUE(DieCfg.Design(false));
  EXPECT_EQ(CountStep, 1);
}

TEST_F(DieDesign, ThreeStepsMoveTheStopAndPlaceTheMushroomFixator)
{
  // Centre (52.5, 0): the zone runs from 20 - 52.5 to 95 - 52.5 along the feed.
  AddPunch(10, -15, 95, 15);
  StepFix.Type = TDieStepFixStrip::tsfFiksatorGrybkovyj;
  ASSERT_TRUE(DieCfg.Design(false));
  EXPECT_EQ(CountStep, 3);  // 75 / 30 = 2.5 steps
  ExpectRect(ZoneDetail, -20.5, -35, 20, 45);
  EXPECT_DOUBLE_EQ(StepKnife.LD.y, -32.5);
  EXPECT_DOUBLE_EQ(StepKnife.RU.y, -2.5);
  EXPECT_DOUBLE_EQ(LimitFirstStepCut.Yd, 35.5);  // -2.5 + 8 + 30
  EXPECT_DOUBLE_EQ(LimitFirstStepCut.Yu, 43.5);
  // From y 59 down, the collar of radius 6 first meets the punch's top at
  // 42.5 from y 48; one step and 1 mm further: 79.
  EXPECT_DOUBLE_EQ(StepFix.LD.x, 0);
  EXPECT_DOUBLE_EQ(StepFix.LD.y, 79);
  EXPECT_EQ(StepFix.Radius, 4);
  EXPECT_EQ(StepFix.CollarRadius, 6);
  EXPECT_EQ(StepFix.CollarHeight, 3);
}

TEST_F(DieDesign, SpringFixatorRaisesThePlate)
{
  for (int kind : {TDieStepFixStrip::tsfFiksatorPruzynnyj, TDieStepFixStrip::tsfFiksatorPruzynnyjDn}) {
    SCOPED_TRACE(kind);
    DieCfg.Puansons.Clear();
    AddPunch(10, -15, 50, 15);
    StepFix.Type = kind;
    StepFix.PlateHeight = 500;  // a stale bar is sized anew first
    ASSERT_TRUE(DieCfg.Design(false));
    // 20 - 6 + 1 step of 30 (24 / 30 raised to 1) + 1.
    EXPECT_DOUBLE_EQ(StepFix.LD.x, 0);
    EXPECT_DOUBLE_EQ(StepFix.LD.y, 45);
    EXPECT_DOUBLE_EQ(StepFix.PlateWidth, 31.4);
    EXPECT_DOUBLE_EQ(StepFix.PlateHeight, 31.4);
    EXPECT_EQ(StepFix.CollarHeight, 2);
    // The plate's top: 45 + 15.7 = 60.7, on a multiple of 5.
    EXPECT_DOUBLE_EQ(Slab.RU.y, 65);
    EXPECT_DOUBLE_EQ(SlabPress.RU.y, 65);
  }
  // Other kinds place nothing.
  StepFix.Type = TDieStepFixStrip::tsfOneKnifeOld;
  StepFix.LD = {7, 8};
  EXPECT_FALSE(DieCfg.EvaluateStepFix(false));
  EXPECT_EQ(StepFix.LD.x, 7);
  EXPECT_EQ(StepFix.LD.y, 8);
}

TEST_F(DieDesign, DependencesLinkThePillarsBushesAndScrews)
{
  FixColumn = 0;
  DieCfg.MakeDependences();
  ASSERT_EQ(Dependences.Count, 18);
  using D = TDependence;
  const struct {
    D::TType Type;
    const Real* Target;
    const Real* Source;
    Real K, dL;
  } order[] = {
    {D::tdEqu, &ColumnDirect.OFRadius, &ColumnDirect.Radius, 0, 0},
    {D::tdKmulV2addDL, &ColumnDirect.CollarRadius, &ColumnDirect.Radius, 1, 0},
    {D::tdEqu, &ColumnDirect.FRadius, &ColumnDirect.Radius, 0, 0},
    {D::tdEqu, &ColumnPlug.LPRadius, &ColumnDirect.Radius, 0, 0},
    {D::tdMoreKmulV2addDL, &ColumnPlug.Radius, &ColumnDirect.Radius, 1, 5},
    {D::tdMoreKmulV2addDL, &ColumnPlug.CollarRadius, &ColumnPlug.Radius, 1, 5},
    {D::tdEqu, &PlugSlabUp.LPRadius, &ColumnPlug.LPRadius, 0, 0},
    {D::tdEqu, &PlugSlabUp.Radius, &ColumnDirect.Radius, 0, 0},
    {D::tdEqu, &PlugSlabUp.CollarRadius, &ColumnPlug.CollarRadius, 0, 0},
    {D::tdEqu, &PlugSlabUp.LPRadius, &ColumnDirect.Radius, 0, 0},
    {D::tdEqu, &PlugSlabDn.LPRadius, &ColumnPlug.LPRadius, 0, 0},
    {D::tdEqu, &PlugSlabDn.Radius, &ColumnDirect.Radius, 0, 0},
    {D::tdEqu, &PlugSlabDn.CollarRadius, &ColumnPlug.CollarRadius, 0, 0},
    {D::tdEqu, &PlugSlabDn.LPRadius, &ColumnDirect.Radius, 0, 0},
    {D::tdKmulV2addDL, &SocketScrewUp.HeadRadius, &SocketScrewUp.Radius, 2, 0},
    {D::tdKmulV2addDL, &SocketScrewUp.HeadLen, &SocketScrewUp.HeadRadius, 0.9, 1},
    {D::tdKmulV2addDL, &SocketScrewDn.HeadRadius, &SocketScrewDn.Radius, 2, 0},
    {D::tdKmulV2addDL, &SocketScrewDn.HeadLen, &SocketScrewDn.HeadRadius, 0.9, 1},
  };
  for (Integer i = 0; i < 18; ++i) {
    SCOPED_TRACE(i + 1);
    const auto& e = order[i];
    EXPECT_EQ(Dependences[i].Type, e.Type);
    EXPECT_EQ(Dependences[i].V1.Ptr(), e.Target);
    EXPECT_EQ(Dependences[i].V2.Ptr(), e.Source);
    if (e.Type != D::tdEqu) {
      EXPECT_EQ(Dependences[i].K, e.K);
      EXPECT_EQ(Dependences[i].dL, e.dL);
    }
  }

  // An edit of the pillar's radius runs through the bushes.
  ColumnPlug.Radius = 13;
  ColumnPlug.CollarRadius = 15;
  ColumnDirect.Radius = 10;
  Registrator.MarkEdit(&ColumnDirect.Radius);
  EXPECT_EQ(ColumnDirect.OFRadius, 10);
  EXPECT_EQ(ColumnDirect.CollarRadius, 10);
  EXPECT_EQ(ColumnDirect.FRadius, 10);
  EXPECT_EQ(ColumnPlug.LPRadius, 10);
  EXPECT_EQ(ColumnPlug.Radius, 15);
  EXPECT_EQ(ColumnPlug.CollarRadius, 20);
  for (const TStampLeaderPinBushing* b : {&PlugSlabUp, &PlugSlabDn}) {
    EXPECT_EQ(b->LPRadius, 10);
    EXPECT_EQ(b->Radius, 10);
    EXPECT_EQ(b->CollarRadius, 20);
  }

  // A screw's head follows its radius, unrounded.
  SocketScrewDn.Radius = 6;
  Registrator.MarkEdit(&SocketScrewDn.Radius);
  EXPECT_EQ(SocketScrewDn.HeadRadius, 12);
  EXPECT_DOUBLE_EQ(SocketScrewDn.HeadLen, 11.8);

  // Pillars held by clamps: the collar 4 mm over the radius, fixed when the list is built.
  FixColumn = 2;
  DieCfg.MakeDependences();
  EXPECT_EQ(Dependences.Count, 18);
  FixColumn = 0;
  ColumnDirect.Radius = 10;
  Registrator.MarkEdit(&ColumnDirect.Radius);
  EXPECT_EQ(ColumnDirect.CollarRadius, 14);
}

namespace {

/// A die model for the punches that reads as empty once and then throws:
/// the punch move reads it first, the plate thickness of a spring ejector next.
class TThrowingDie : public TPunchDieModel
{
public:
  TPunchDieSizes Sizes() const override
  {
    if (Reads++ > 0)
      throw std::runtime_error("die sizes unreadable");
    return TPunchDieSizes();
  }
  TPuansons* Puansons() const override { return &DieCfg.Puansons; }
  mutable Integer Reads = 0;
};

/// Message outlets whose host box throws the message it is given.
class TThrowingOutlets : public IMessageOutlets, public IMessageHost
{
public:
  IMessageStatusBar* CurrentStatusBar() override { return nullptr; }
  IMessageHost* Host() override { return this; }
  void LiftBox(const TString& Text) override { throw std::runtime_error(Text.toUtf8()); }
  Boolean QuestionBox(const TString&, const TString&) override { return false; }
};

}  // namespace

TEST_F(DieDesign, FailedDesignLeavesTheDieAsItWas)
{
  // A designed die, then a punch set whose plate thickness throws.
  AddPunch(10, -15, 50, 15);
  ASSERT_TRUE(DieCfg.Design(false));
  Registrator.MarkEdit(&ColumnDirect.Len);
  TPuanson& ejector = AddPunch(60, -5, 70, 5, ppDn, tpSpringOust);
  ejector.SpringOust()->X = 65;
  ejector.SpringOust()->Y = 0;
  const std::vector<Byte> before = ModelBytes();
  const TMemory edits = Registrator.EditedStream;
  const Boolean knife = vStepKnife;
  const Integer stop = DieControlModel.NumberDet(dsFiksatorKrok1);
  {
    TThrowingDie die;
    TPunchDieBinding bound(die);
    EXPECT_FALSE(DieCfg.Design(false));
    EXPECT_EQ(die.Reads, 2);
  }
  EXPECT_EQ(DieCfg.DesignError, Str("die sizes unreadable"));
  EXPECT_EQ(ModelBytes(), before);
  EXPECT_TRUE(Registrator.EditedStream == edits);
  EXPECT_EQ(vStepKnife, knife);
  EXPECT_EQ(DieControlModel.NumberDet(dsFiksatorKrok1), stop);
  EXPECT_EQ(DieCfg.Puansons[1].SpringOust()->X, 65);  // the move is undone
  EXPECT_EQ(DieCfg.Puansons[1].SpringOust()->Y, 0);

  // The next design succeeds and clears the text.
  DieCfg.Puansons.Delete(1);
  EXPECT_TRUE(DieCfg.Design(false));
  EXPECT_TRUE(DieCfg.DesignError.Empty());
}

TEST_F(DieDesign, CatalogueFailureInsideTheDieSetSelection)
{
  // A damaged catalogue: its load report reaches a host box that throws.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zv-diedesign-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    const std::string text = "#\"F\" \"M\" \"T\" x\n";
    std::ofstream out(dir / "Details.tb", std::ios::binary | std::ios::trunc);
    out.put('\xFF').put('\xFE');
    for (char ch : text)
      out.put(ch).put('\0');
  }
  const Str path = ABaseDetail.Path, file = ABaseDetail.FileName;
  ABaseDetail.Reset();
  TextBase.Reset();
  ABaseDetail.Set(Str((dir.string() + "/").c_str()), Str("Details.tb"));

  AddPunch(10, -15, 50, 15);
  TypeSocket = 1;  // from the standard die sets
  const std::vector<Byte> before = ModelBytes();
  TThrowingOutlets outlets;
  IMessageOutlets* previous = TMessager::SetOutlets(&outlets);
  const Boolean designed = DieCfg.Design(false);
  TMessager::SetOutlets(previous);
  EXPECT_FALSE(designed);
  EXPECT_GT(DieCfg.DesignError.Find(Str("Ошибки в библиотеке элементов")), 0);
  EXPECT_EQ(ModelBytes(), before);

  ABaseDetail.Reset();
  TextBase.Reset();
  ABaseDetail.Set(path, file);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
