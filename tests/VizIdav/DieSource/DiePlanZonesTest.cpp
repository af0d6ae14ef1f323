// The keep-out zones of the die plan and the design of the plan's fasteners:
// the die-set screws and pins, the rail lines, the strip guide pins and the
// distance bolts placed clear of the zones.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "Service/P7K/drModelerP7K.h"
#include "TestDie.h"
#include "VizIdav/DieSource/DieDesign/DieProtector.h"

namespace {

/// A punch of the die whose plan outline is the rectangle (x1, y1)-(x2, y2),
/// or none when the rectangle is empty, and whose height is H.
void AddPunch(Real x1, Real y1, Real x2, Real y2, Real H = 0)
{
  TPuanson p;
  p.Gabaryt.Min.z = 0;
  p.Gabaryt.Max.z = H;
  if (x1 != x2) {
    p.AEdge.SplitLine.Add(0);
    p.AEdge.Primitivs.Add().Clear();  // the chain's own contour
    TContour& outline = p.AEdge.Primitivs.Add();
    outline.Clear();
    P7K::TModelerP7K m;
    m.SetOutput(&outline);
    m.drRectAngle(x1, y1, x2, y2, 1);
    m.SetOutput(nullptr);
  }
  DieCfg.Puansons.Add(p);
}

void AddEmptyPunch() { AddPunch(0, 0, 0, 0); }

TRect2D Box(const TContour& C)
{
  TRect2D r;
  C.Rect(r);
  return r;
}

/// Zone i of the set is one circle of attribute 10 at (x, y) with radius r.
void ExpectCircle(const TProtector& P, Integer i, Real x, Real y, Real r)
{
  SCOPED_TRACE(testing::Message() << "zone " << i);
  ASSERT_LT(i, P.Count);
  const TContour* c = P[i].Cont;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Count, 1);
  ASSERT_EQ((*c)[0]->IsType(), tCircle);
  const TCircle& circle = *c->CItem(0);
  EXPECT_DOUBLE_EQ(circle.x, x);
  EXPECT_DOUBLE_EQ(circle.y, y);
  EXPECT_DOUBLE_EQ(circle.Radius, r);
  EXPECT_EQ(circle.Atr, 10);
}

/// Zone i is four segments of attribute Atr bounding (x1, y1)-(x2, y2); a
/// punch's zone keeps the attribute of the punch's outline (1 here).
void ExpectRect(const TProtector& P, Integer i, Real x1, Real y1, Real x2, Real y2, Integer Atr = 1)
{
  SCOPED_TRACE(testing::Message() << "zone " << i);
  ASSERT_LT(i, P.Count);
  const TContour& c = *P[i].Cont;
  ASSERT_EQ(c.Count, 4);
  for (Integer k = 0; k < 4; ++k)
    EXPECT_EQ(c[k]->Atr, Atr);
  const TRect2D r = Box(c);
  EXPECT_DOUBLE_EQ(r.LD.x, x1);
  EXPECT_DOUBLE_EQ(r.LD.y, y1);
  EXPECT_DOUBLE_EQ(r.RU.x, x2);
  EXPECT_DOUBLE_EQ(r.RU.y, y2);
}

/// The test die without punches and with an empty keep-out set, both
/// emptied again afterwards.
class DiePlan : public ::testing::Test
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    DieCfg.Puansons.Clear();
    Protector.Clear();
  }
  void TearDown() override
  {
    Protector.Clear();
    DieCfg.Puansons.Clear();
  }
};

/// The test die with the lower die-set screws at the rail lines x = -50 and
/// 50 in rows y = -40 and 60, the pins in rows -30 and 50, the strip guide
/// pins at the corners of (-35, -45)-(35, 55), no knife, no shank and two
/// punches, the second one without an outline.
class DieZones : public DiePlan
{
protected:
  void SetUp() override
  {
    DiePlan::SetUp();
    SocketScrewDn.Radius = 4;
    SocketScrewDn.HeadRadius = 8;
    SocketScrewDn.LD = {-50, -40};
    SocketScrewDn.RU = {50, 60};
    SocketPinDn.Radius = 3;
    SocketPinDn.LD = {-50, -30};
    SocketPinDn.RU = {50, 50};
    PlaneDirect.Xl = -50;
    PlaneDirect.Xr = 50;
    DirectPin.Radius = 4;
    DirectPin.CollarRadius = 6;
    DirectPin.LD = {-35, -45};
    DirectPin.RU = {35, 55};
    for (Integer d : {dsNizPravyj, dsNizLivyj, dsHvostovyk})
      testdie::SetPresent(d, false);
    AddPunch(-10, -5, 20, 15);
    AddEmptyPunch();
  }
};

TEST_F(DieZones, LowerBoltMaskGivesHeadsPinsGuidePinsAndPunchesInOrder)
{
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first build" : "rebuilt");
    Protector.MakeProtect(110);
    ASSERT_EQ(Protector.Count, 13);
    const Real xs[] = {-50, -50, 50, 50};
    const Real heads[] = {-40, 60, -40, 60}, pins[] = {-30, 50, -30, 50};
    for (Integer k = 0; k < 4; ++k) {
      ExpectCircle(Protector, k, xs[k], heads[k], 8);
      ExpectCircle(Protector, 4 + k, xs[k], pins[k], 3);
    }
    ExpectCircle(Protector, 8, -35, -45, 6);
    ExpectCircle(Protector, 9, -35, 55, 6);
    ExpectCircle(Protector, 10, 35, -45, 6);
    ExpectCircle(Protector, 11, 35, 55, 6);
    ExpectRect(Protector, 12, -10, -5, 20, 15);
    for (Integer i = 0; i < Protector.Count; ++i)
      EXPECT_EQ(Protector[i].Typ, 1);
  }
}

TEST_F(DieZones, EachBitAddsItsZonesOnlyWhenThePartIsThere)
{
  struct Case {
    const char* What;
    Integer Mask;
    Real ScrewRadius, PinRadius;
    Integer Zones;
  } cases[] = {
    {"nothing", 0, 4, 4, 0},
    {"screw shanks", 1, 4, 4, 4},
    {"screw heads", 2, 4, 4, 4},
    {"screw heads without a screw", 2, 0, 4, 0},
    {"screw shanks without a screw", 1, 0, 4, 0},
    {"pins", 4, 4, 4, 4},
    {"guide pins", 32, 4, 4, 4},
    {"guide pins without a shank", 32, 4, 0, 0},
    {"every punch", 16, 4, 4, 2},
    {"punches with an outline", 8, 4, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SocketScrewDn.Radius = c.ScrewRadius;
    DirectPin.Radius = c.PinRadius;
    Protector.MakeProtect(c.Mask);
    EXPECT_EQ(Protector.Count, c.Zones);
  }
  SocketScrewDn.Radius = 4;
  Protector.MakeProtect(1);
  ExpectCircle(Protector, 3, 50, 60, 4);
  Protector.MakeProtect(16);
  ExpectRect(Protector, 0, -10, -5, 20, 15);
  EXPECT_EQ(Protector[1].Cont->Count, 0) << "an empty outline leaves an empty zone";
  EXPECT_FALSE(Protector.Admissible(30, 5, 15));
  DieCfg.Puansons.Clear();
  AddEmptyPunch();
  Protector.MakeProtect(16);
  ASSERT_EQ(Protector.Count, 1);
  EXPECT_TRUE(Protector.Admissible(0, 0, 200)) << "an empty zone blocks nothing";
}

TEST_F(DieZones, RoutinesAppendAndManyPunchesAreAllKept)
{
  Protector.UpdateProtectPin();
  Protector.UpdateProtectPin();
  EXPECT_EQ(Protector.Count, 8) << "a routine alone adds to what is there";
  DieCfg.Puansons.Clear();
  for (Integer i = 0; i < 200; ++i)
    AddPunch(i * 10, 0, i * 10 + 5, 5);
  Protector.MakeProtect(16);
  ASSERT_EQ(Protector.Count, 200);
  ExpectRect(Protector, 199, 1990, 0, 1995, 5);
  ExpectRect(Protector, 128, 1280, 0, 1285, 5);
}

TEST_F(DieZones, KnivesGiveTheStripBesideTheKnifeRectangle)
{
  StepKnife.LD = {-20, -10};
  StepKnife.RU = {30, 15};
  StepKnife.Width = 8;
  testdie::SetPresent(dsNizPravyj, true);
  testdie::SetPresent(dsNizLivyj, true);
  Protector.MakeProtect(64);
  ASSERT_EQ(Protector.Count, 2);
  ExpectRect(Protector, 0, -28, -10, -20, 15, 10);
  ExpectRect(Protector, 1, 30, -10, 38, 15, 10);

  testdie::SetPresent(dsNizLivyj, false);
  Protector.MakeProtect(64);
  ASSERT_EQ(Protector.Count, 1);
  ExpectRect(Protector, 0, 30, -10, 38, 15, 10);

  StepKnife.Width = 0;
  Protector.MakeProtect(64);
  ASSERT_EQ(Protector.Count, 1);
  EXPECT_EQ(Protector[0].Cont->Count, 0) << "a knife of no width leaves an empty zone";
}

TEST_F(DieZones, ShankCircleFollowsTheShankAndIsNeverBelowRadius20)
{
  Tail.X = 6;
  Tail.Y = -3;
  Protector.MakeProtect(128);
  EXPECT_EQ(Protector.Count, 0) << "no shank";

  testdie::SetPresent(dsHvostovyk, true);
  for (auto [radius, zone] : {std::pair{12.0, 24.0}, {7.0, 20.0}, {15.0, 30.0}}) {
    Tail.Radius = radius;
    Protector.MakeProtect(128);
    ASSERT_EQ(Protector.Count, 1);
    ExpectCircle(Protector, 0, 6, -3, zone);
  }
  EXPECT_FALSE(Protector.Admissible(6 + 33, -3, 4)) << "the zone lies about the shank, not the origin";
  EXPECT_TRUE(Protector.Admissible(-29, -3, 4));
}

TEST_F(DieZones, UpperBoltMaskAvoidsTheShankNotTheGuidePins)
{
  testdie::SetPresent(dsHvostovyk, true);
  Tail.Radius = 12;
  Protector.MakeProtect(206);
  ASSERT_EQ(Protector.Count, 4 + 4 + 1 + 1);
  ExpectCircle(Protector, 0, -50, -40, 8);
  ExpectCircle(Protector, 4, -50, -30, 3);
  ExpectRect(Protector, 8, -10, -5, 20, 15);
  ExpectCircle(Protector, 9, 0, 0, 24);
}

TEST(DieZonesGabarit, WidensEverySide)
{
  Real x0 = -10, y0 = -5, x1 = 20, y1 = 15;
  AddGabarit(x0, y0, x1, y1, 3);
  EXPECT_EQ(x0, -13);
  EXPECT_EQ(y0, -8);
  EXPECT_EQ(x1, 23);
  EXPECT_EQ(y1, 18);
}

/// The test die on the plate (-60, -70)-(60, 70), 28 thick, with the part
/// zone from x -30 to 30, nothing but the right knife (cutting 2) present.
class DiePlanDesign : public DiePlan
{
protected:
  void SetUp() override
  {
    DiePlan::SetUp();
    Slab.LD = {-60, -70};
    Slab.RU = {60, 70};
    Slab.DnThickness = 28;
    StepKnife.Cut = 2;
    ZoneDetail.LD = {-30, -20};
    ZoneDetail.RU = {30, 20};
    testdie::SetPresent({dsNizPravyj});
  }
};

TEST_F(DiePlanDesign, ScrewsPinsAndRailLinesFollowThePlate)
{
  DieCfg.DesignPlaneDirect();
  for (const TScrew* s : {&SocketScrewUp, &SocketScrewDn}) {
    EXPECT_EQ(s->Radius, 5);
    EXPECT_EQ(s->HeadRadius, 10);
    EXPECT_EQ(s->HeadLen, 10);  // 0.9 * 10 + 1 = 10 to the nearest
    EXPECT_EQ(s->RU.y, 51);     // 70 - 14 - 5
    EXPECT_EQ(s->LD.y, -51);
  }
  for (const TPin* p : {&SocketPinUp, &SocketPinDn}) {
    EXPECT_EQ(p->Radius, 5);
    EXPECT_EQ(p->RU.y, 31);  // 51 - 4 * 5
    EXPECT_EQ(p->LD.y, -31);
  }
  EXPECT_EQ(PlaneDirect.dX, 5);
  EXPECT_EQ(PlaneDirect.dY, 10);
  EXPECT_EQ(PlaneDirect.LenAfterSlab, 50);
  EXPECT_EQ(PlaneDirect.ScrewRadius, 4);
  EXPECT_EQ(PlaneDirect.Xl, -46);  // -60 + 14
  EXPECT_EQ(PlaneDirect.Xr, 44);   // 60 - 14 - the right knife's cut
  EXPECT_EQ(PlaneDirect.ScrewYu, 57);
  EXPECT_EQ(PlaneDirect.ScrewYd, -57);

  testdie::SetPresent({dsNizLivyj});
  DieCfg.DesignPlaneDirect();
  EXPECT_EQ(PlaneDirect.Xl, -44);
  EXPECT_EQ(PlaneDirect.Xr, 46);
}

TEST_F(DiePlanDesign, ScrewAndPinRadiiByPlateArea)
{
  struct Case {
    Real Area, Screw, Pin;
  } cases[] = {
    {5000, 3, 3},  {10000, 3, 3}, {10001, 4, 4}, {15000, 4, 4}, {15001, 5, 5},
    {25000, 5, 5}, {25001, 6, 5}, {60000, 6, 5}, {1e7, 6, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "area " << c.Area);
    Slab.LD = {0, 0};
    Slab.RU = {c.Area / 100, 100};
    DieCfg.DesignPlaneDirect();
    EXPECT_EQ(SocketScrewUp.Radius, c.Screw);
    EXPECT_EQ(SocketScrewDn.Radius, c.Screw);
    EXPECT_EQ(SocketPinUp.Radius, c.Pin);
    EXPECT_EQ(SocketPinDn.Radius, c.Pin);
    EXPECT_EQ(SocketScrewDn.HeadRadius, 2 * c.Screw);
  }
}

TEST_F(DiePlanDesign, StripGuidePinsByTheKindOfGuidance)
{
  struct Case {
    const char* What;
    Integer Type;
    Real Radius, Collar, CollarH, Height, HCR, HCH, HCFit, Len, X;
  } cases[] = {
    {"spring-loaded pins", 2, 4, 6, 5, 10, 4, 8, 4, 23, 34},
    {"fixed pins", 1, 4, 6, 5, 8, 0, 0, 0, 13, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TypeDirect = c.Type;
    DieCfg.DesignPlaneDirect();
    const TStampDirectPin& p = DirectPin;
    EXPECT_EQ(p.Radius, c.Radius);
    EXPECT_EQ(p.CollarRadius, c.Collar);
    EXPECT_EQ(p.CollarHeight, c.CollarH);
    EXPECT_EQ(p.Height, c.Height);
    EXPECT_EQ(p.HCRadius, c.HCR);
    EXPECT_EQ(p.HCHeight, c.HCH);
    EXPECT_EQ(p.HCFitHeight, c.HCFit);
    EXPECT_EQ(p.Len, c.Len);
    EXPECT_EQ(p.LD.x, -c.X);
    EXPECT_EQ(p.RU.x, c.X);
    EXPECT_EQ(p.LD.y, -57);
    EXPECT_EQ(p.RU.y, 57);
  }

  // Rails without a lower pad leave the pins as they were.
  TStampDirectPin& p = DirectPin;
  p.LD = {-1, -2};
  p.RU = {3, 4};
  p.Radius = 7, p.Height = 7, p.HCRadius = 3, p.HCHeight = 2, p.CollarHeight = 5, p.Len = 1;
  TypeDirect = 0;
  vCompaund = false;
  DieCfg.DesignPlaneDirect();
  EXPECT_EQ(p.Len, 1);
  EXPECT_EQ(p.LD.x, -1);
  EXPECT_EQ(p.RU.y, 4);
  EXPECT_EQ(p.Radius, 7);

  // With a lower pad they keep their sizes and stand off the part zone by
  // the spigot radius.
  vCompaund = true;
  DieCfg.DesignPlaneDirect();
  EXPECT_EQ(p.Radius, 7);
  EXPECT_EQ(p.Len, 14);  // 2 + 5 + 7
  EXPECT_EQ(p.LD.x, -33);
  EXPECT_EQ(p.RU.x, 33);
  EXPECT_EQ(p.RU.y, 57);
}

/// Every bolt of B lies on the plate with 5 mm to spare, and its keep-out
/// circle of radius R touches no zone of Zones.
void ExpectBoltsPlaced(const TDistanceScrew& B, const TProtector& Zones, Real R)
{
  for (Real x : {B.LD.x, B.RU.x})
    for (Real y : {B.LD.y, B.RU.y}) {
      SCOPED_TRACE(testing::Message() << "bolt at (" << x << ", " << y << ")");
      EXPECT_TRUE(Zones.Admissible(x, y, R));
      EXPECT_LE(Slab.LD.x, x - B.Radius - 5 + 1e-9);
      EXPECT_GE(Slab.RU.x, x + B.Radius + 5 - 1e-9);
      EXPECT_LE(Slab.LD.y, y - B.Radius - 5 + 1e-9);
      EXPECT_GE(Slab.RU.y, y + B.Radius + 5 - 1e-9);
    }
  EXPECT_GE(B.RU.x - B.LD.x, 2 * R);
  EXPECT_GE(B.RU.y - B.LD.y, 2 * R);
  for (Real v : {Slab.LD.x, Slab.LD.y, Slab.RU.x, Slab.RU.y})
    EXPECT_EQ(v, std::round(v)) << "the plate outline is on whole millimetres";
}

/// The zones of the set, as their boxes, in order.
std::vector<TRect2D> Boxes(const TProtector& P)
{
  std::vector<TRect2D> r;
  for (Integer i = 0; i < P.Count; ++i)
    r.push_back(Box(*P[i].Cont));
  return r;
}

void ExpectSameZones(const TProtector& A, const TProtector& B)
{
  const std::vector<TRect2D> a = Boxes(A), b = Boxes(B);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].LD.x, b[i].LD.x) << i;
    EXPECT_EQ(a[i].RU.y, b[i].RU.y) << i;
  }
}

TEST_F(DiePlanDesign, LowerDistanceBoltsAloneAreSizedAndPlacedClearOfTheZones)
{
  TypePressDetail = tpdDn;
  vCompaund = true;
  TypeDirect = 2;
  DetailThickness = 1.5;
  Bufer.UpThickness = 0;
  testdie::SetPresent({dsDnDystVynt, dtSpringDn, dsFiksatorPolosy});
  AddPunch(-25, -15, 25, 15, 20);
  DieCfg.DesignPlaneDirect();
  UpDistBolt.Radius = 99, UpDistBolt.DepthHole = 99, UpDistBolt.LD = {1, 2}, UpDistBolt.RU = {3, 4};
  UpSpring.Radius = 99, UpSpring.WireRadius = 99;
  const TRect2D plateBefore = Slab;

  DieCfg.DesignDistScrew(false);

  EXPECT_EQ(DnDistBolt.Radius, 6);
  EXPECT_EQ(DnDistBolt.ThreadLen, 12);
  EXPECT_EQ(DnDistBolt.ThreadRadius, 4);
  EXPECT_EQ(DnDistBolt.CollarHeight, 10);
  EXPECT_EQ(DnDistBolt.CollarRadius, 8);
  EXPECT_EQ(DnDistBolt.DepthHole, 16);  // 4 * 1.5 + 10
  EXPECT_EQ(DnSpring.WireRadius, 1.5);
  EXPECT_EQ(DnSpring.Radius, 8.5);
  EXPECT_EQ(DnSpring.Height, 0);
  EXPECT_TRUE(DnSpring.Design);

  TDieProtector lower(16, 16);
  lower.MakeProtect(110);
  EXPECT_EQ(Protector.Count, 13) << "heads, pins, guide pins, the punch";
  ExpectSameZones(Protector, lower);
  ExpectBoltsPlaced(DnDistBolt, lower, 11);
  EXPECT_LE(Slab.LD.x, plateBefore.LD.x);
  EXPECT_GE(Slab.RU.y, plateBefore.RU.y);

  EXPECT_EQ(UpDistBolt.Radius, 99);
  EXPECT_EQ(UpDistBolt.DepthHole, 99);
  EXPECT_EQ(UpDistBolt.LD.x, 1);
  EXPECT_EQ(UpDistBolt.RU.y, 4);
  EXPECT_EQ(UpSpring.Radius, 99);
  EXPECT_EQ(UpSpring.WireRadius, 99);

  DnSpring.Design = true;
  testdie::SetPresent({dsDnDystVynt});
  DieCfg.DesignDistScrew(false);
  EXPECT_FALSE(DnSpring.Design) << "the spring follows its own detail";
}

TEST_F(DiePlanDesign, BothSetsUpperFirstAroundTheShank)
{
  DetailThickness = 1.5;
  testdie::SetPresent({dsUpDystVynt, dsDnDystVynt, dtSpringUp, dsHvostovyk});
  Tail.Radius = 12;
  Tail.X = 6;
  Tail.Y = -3;
  AddPunch(-25, -15, 25, 15, 32);
  AddPunch(-5, 20, 5, 30, 20);
  DieCfg.DesignPlaneDirect();
  DieCfg.DesignDistScrew(false);

  EXPECT_EQ(UpDistBolt.DepthHole, 42);  // the tallest punch 32 + 10, above 6 * 1.5
  EXPECT_EQ(UpSpring.WireRadius, 1.5);
  EXPECT_EQ(UpSpring.Radius, 8.5);
  EXPECT_TRUE(UpSpring.Design);
  EXPECT_FALSE(DnSpring.Design);
  TDieProtector upper(16, 16), lower(16, 16);
  upper.MakeProtect(206);
  lower.MakeProtect(110);
  ExpectBoltsPlaced(UpDistBolt, upper, 13);
  ExpectBoltsPlaced(DnDistBolt, lower, 11);
  ExpectSameZones(Protector, lower);
}

TEST_F(DiePlanDesign, BoltsInsideTheOutlineLeaveItAsItIs)
{
  testdie::SetPresent({dsDnDystVynt});
  // The bolts' keep-out circles of radius 11 keep the centres within 190 of
  // the middle, on the search's 5 mm grid, so a bolt of radius 6 with 5 mm
  // to spare reaches 201 at most.
  Slab.LD = {-201, -201};
  Slab.RU = {201, 201};
  AddPunch(-25, -15, 25, 15);
  DieCfg.DesignPlaneDirect();
  DieCfg.DesignDistScrew(false);
  EXPECT_EQ(Slab.LD.x, -201);
  EXPECT_EQ(Slab.LD.y, -201);
  EXPECT_EQ(Slab.RU.x, 201);
  EXPECT_EQ(Slab.RU.y, 201);
  TDieProtector lower(16, 16);
  lower.MakeProtect(110);
  ExpectBoltsPlaced(DnDistBolt, lower, 11);
}

}  // namespace
