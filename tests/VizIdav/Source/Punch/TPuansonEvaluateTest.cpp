// The punch's evaluation against a die stack: heights and derived sizes by
// outline, fixing, die hole and type; the force; the outline and the
// companion's placement; the fixing pin's place; the plan extents and the
// plate thickness a punch needs.
#include "VizIdav/Source/Punch/TPuanson.h"

#include "PunchTestUtil.h"

#include "Service/Modeler/drControlModel.h"

#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace punchtest;
using TB = TTechnologicalBase;

namespace {

/// Expected W entries: index and value.
struct TW {
  Integer I;
  Real V;
};

// Only the listed entries are compared, so an entry that a case leaves out of its list may hold
// any value without failing the test.
void ExpectW(const TPuanson& P, const std::vector<TW>& want, const char* what)
{
  for (const TW& w : want)
    EXPECT_NEAR(P.W[w.I], w.V, 1e-12) << what << ": W[" << w.I << "]";
}

}  // namespace

// Covers the round seat for each fixing at one sheet thickness. For the bolted punches W[7] is one
// and a half times W[8] and then rounded: 3 gives 4.5 and so 5, 6 gives 9, and the capped 12 gives
// 18.
TEST_F(PunchTest, RoundSeatByRadiusAndFixing)
{
  s() = 1.5;
  struct Case {
    Real Pr;
    TFixPuanson Fix;
    std::vector<TW> W;
    Real Collar;
    const char* What;
  };
  const Case cases[] = {
      {5, fpBolt, {{1, 5}, {2, 10}, {3, 10}, {21, 10}, {4, 10}, {22, 1}, {8, 3}, {7, 5}, {27, 0}, {6, 6}, {43, 0}}, 0,
       "bolts, 4.5 to nearest 5"},
      {6.5, fpSmoloy, {{2, 6.5}, {3, 6.5}, {21, 6.5}, {4, 6.5}, {27, 1.5}, {8, 0}, {7, 0}, {22, 1}}, 0, "resin"},
      {1.2, fpBurtom, {{2, 3}, {22, 3.5}, {4, 5.5}, {43, 5}}, 5, "collar"},
      {3, fpBurtom, {{2, 7}, {3, 7}, {4, 9.5}, {22, 3.5}, {8, 0}}, 5, "collar, radius 3"},
      {10, fpBolt, {{2, 10}, {8, 6}, {7, 9}}, 0, "bolts, 2.5 to nearest 3"},
      {40, fpBolt, {{8, 12}, {7, 18}}, 0, "bolts capped at 12"},
  };
  for (const Case& c : cases) {
    TPuanson P;
    P.tTB = TB::tiCircle, P.pP = ppDn, P.tP = tpCut, P.tFix = c.Fix, P.Pr = c.Pr, P.dH = 0.5;
    P.Evaluate();
    ExpectW(P, c.W, c.What);
    // Checked for every case, so the bolted and resin seats must give a plain 0 here and only
    // fpBurtom the 5.
    EXPECT_EQ(P.HeightCollar, c.Collar) << c.What;
    // dH was set to 0.5, yet a lower cutting punch ends with 1.5: the given offset is not simply
    // passed on as dH2.
    EXPECT_EQ(P.dH2, 1.5) << c.What;
    EXPECT_EQ(P.W[5], 69) << c.What;  // 18 + 20 + 28 + 1.5 + 1.5
  }
}

TEST_F(PunchTest, RectangularSeatBySidesAndFixing)
{
  s() = 1.5;
  struct Case {
    Real Pax, Pay;
    TFixPuanson Fix;
    std::vector<TW> W;
  };
  // The entries hang together. With a collar W[18] and W[19] are 5 more than W[14] and W[15] (50
  // to 55, 26 to 31), and W[39], W[20] and W[4] hold half of that, 2.5. W[38] and W[37] are one
  // more than W[18] and W[19]. With bolts W[11] is 1.7 times W[8] (3 gives 5.1, 6 gives 10.2) and
  // W[12] is one more than W[8]. Unlike on the round seat, W[7] stays unrounded here: 3 gives 4.5.
  const Case cases[] = {
      {50, 20, fpBurtom, {{40, 50}, {41, 20}, {14, 50}, {15, 26}, {8, 0}, {7, 0}, {10, 0}, {11, 0}, {12, 0}, {18, 55},
                          {19, 31}, {37, 32}, {38, 56}, {39, 2.5}, {20, 2.5}, {4, 2.5}, {21, 0}, {6, 18}}},
      {8, 3, fpBolt, {{14, 16}, {15, 8}, {8, 3}, {7, 4.5}, {10, 4.5}, {11, 5.1}, {12, 4}, {18, 16}, {19, 8}, {37, 9},
                      {38, 17}, {39, 0}, {20, 0}, {4, 0}}},
      {30, 12, fpBolt, {{14, 30}, {15, 22}, {8, 6}, {11, 10.2}, {12, 7}}},
      {12, 2, fpSmoloy, {{14, 22}, {15, 8}, {8, 0}, {27, 1.5}, {21, 2}}},
  };
  for (const Case& c : cases) {
    TPuanson P;
    P.tTB = TB::tiRectAngle, P.pP = ppDn, P.tP = tpCut, P.tFix = c.Fix, P.Pax = c.Pax, P.Pay = c.Pay;
    P.Evaluate();
    ExpectW(P, c.W, "rectangle");
  }
}

TEST_F(PunchTest, DieHoleByThicknessAndShape)
{
  struct Case {
    Real s;
    THoleSlabPuanson Shape;
    Real W25, W26, W23, W24;
  };
  // Equal thicknesses are paired to separate the effect of the shape. At s 3 hsConusTP and hsConus
  // differ in W[24] alone, 2.1 against 0. At s 12 hsCylinderRound and hsConusTP share W[25] and
  // W[23], while W[26] and W[24] fall to 0 for the cylinder. W[23] grows with the thickness, from
  // 6 at s 1 to 18 at s 12; hsLine stands outside that row with 28.
  for (const Case& c : {Case{3, hsConusTP, 1.0 / 3, 2, 8, 2.1}, Case{3, hsConus, 1.0 / 3, 2, 8, 0},
                        Case{5, hsConusTP, 0, 3, 10, 4}, Case{12, hsCylinderRound, 1, 0, 18, 0},
                        Case{12, hsConusTP, 1, 4, 18, 12}, Case{0.8, hsLine, 0, 2, 28, 0},
                        Case{2.5, hsConusTP, 0.25, 2, 8, 1.5}, Case{1, hsConusTP, 1.0 / 6, 2, 6, 0.5},
                        Case{7, hsCylinderCamfer, 0, 0, 15, 0}}) {
    s() = c.s;
    TPuanson P;
    P.tHS = c.Shape, P.tP = tpCut;
    P.Evaluate();
    EXPECT_NEAR(P.W[25], c.W25, 1e-12) << c.s << " " << c.Shape;
    EXPECT_NEAR(P.W[26], c.W26, 1e-12) << c.s << " " << c.Shape;
    EXPECT_NEAR(P.W[23], c.W23, 1e-12) << c.s << " " << c.Shape;
    EXPECT_NEAR(P.W[24], c.W24, 1e-12) << c.s << " " << c.Shape;
  }
}

TEST_F(PunchTest, HeightsByPlaceTypeAndPressLayout)
{
  struct Case {
    TPlacePuanson Place;
    TTypePuanson Type;
    Real s, dH;
    Integer Press;
    Real dH2, W5;
    const char* What;
  };
  // The first three cases are one bend under three press layouts. Layout 0 counts the whole stack,
  // 94; layout 1 drops 5, 6 and 18 and leaves 65; layout 4 puts back the gap of 5 and gives 70. In
  // the insert, ejector and geometry cases dH2 is dH itself for an upper punch and its negative
  // for a lower one.
  for (const Case& c : {
           Case{ppUp, tpBend, 2, 1, 0, 1, 94, "1 + 18 + 20 + 28 + 5 + 6 + 18 - 2"},
           Case{ppUp, tpBend, 2, 1, 1, 1, 65, "upper pad: no gap, guide nor stripper"},
           Case{ppUp, tpBend, 2, 1, 4, 1, 70, "bending: the gap only"},
           Case{ppUp, tpCut, 1, 0, 0, 3, 97, "3 + 18 + 20 + 28 + 5 + 6 + 18 - 1"},
           Case{ppDn, tpInsert, 1.5, 0.5, 0, -0.5, 29, "1.5 - 0.5 + 28"},
           Case{ppUp, tpInsert, 1.5, 0.5, 0, 0.5, 18.5, "0.5 + 18"},
           Case{ppUp, tpOust, 1, 3, 0, 3, 31, "3 + 28"},
           Case{ppDn, tpOust, 1, 3, 0, -3, 26, "28 - 3 + 1"},
           Case{ppUp, tpGeometry, 1, 2, 0, 2, 30, "28 + 2"},
           Case{ppDn, tpGeometry, 1, 2, 0, -2, 31, "28 + 2 + 1"},
       }) {
    // The thickness and the press layout live in the fixture's die, which outlasts a pass of the
    // loop, so each case has to set both again.
    s() = c.s;
    Die.Values.TypePressDetail = c.Press;
    TPuanson P;
    P.pP = c.Place, P.tP = c.Type, P.dH = c.dH;
    // A non-zero start value, so that a reset to 0 can be told from a height that was left alone.
    P.HeightTechnology = 7;
    P.Evaluate();
    EXPECT_NEAR(P.dH2, c.dH2, 1e-12) << c.What;
    EXPECT_NEAR(P.W[5], c.W5, 1e-12) << c.What;
    // Bending and cutting punches keep their technological height; Evaluate clears it for the
    // inserts, ejectors and geometry punches of this table.
    const Boolean reset = c.Type != tpBend && c.Type != tpCut;
    EXPECT_EQ(P.HeightTechnology, reset ? 0 : 7) << c.What;
  }
  // Inserts and ejectors stand on a collar of 5; geometry inserts on none.
  TPuanson insert;
  // The insert is fixed by bolts on purpose: bolts leave a round cutting punch with a collar
  // height of 0, so the 5 below must come from the type and not from the fixing.
  insert.pP = ppDn, insert.tP = tpInsert;
  insert.tFix = fpBolt;
  insert.Evaluate();
  EXPECT_EQ(insert.W[4], 2);
  EXPECT_EQ(insert.HeightCollar, 5);
  EXPECT_EQ(insert.W[43], 5);
}

TEST_F(PunchTest, TechnologicalHeightClearedWithATechnologicalPart)
{
  TPuanson P;
  // A cutting punch is used because its HeightTechnology survives Evaluate; with a type that
  // resets it, the condition under test would be gone.
  P.tP = tpCut, P.tTB = TB::tiCircle, P.HeightTechnology = 4, P.prHeightTechnology = 9;
  P.Evaluate();
  EXPECT_EQ(P.prHeightTechnology, 0);
  // The first Evaluate has cleared prHeightTechnology, so it needs a new value before the contour
  // seat can be shown to keep it. HeightTechnology is still 4, which leaves the seat type as the
  // one thing changed.
  P.tTB = TB::tiByContourCollar, P.prHeightTechnology = 9;
  P.Evaluate();
  EXPECT_EQ(P.prHeightTechnology, 9);
}

TEST_F(PunchTest, CompanionsEnterTheHeights)
{
  s() = 2;
  // A lower buffer ejector stands on its holder's travel.
  TPuanson ejector;
  ejector.pP = ppDn, ejector.tP = tpBOust;
  // The companion exists only after this call, and the call goes by type and place, so both are
  // set before it and the travel after it.
  ejector.AllocateMemory();
  ejector.Holder()->OustLenMove = 14;
  ejector.Evaluate();
  EXPECT_EQ(ejector.W[5], 54);  // 18 + 20 + 28 + 0 - 14 + 2
  EXPECT_EQ(ejector.W[43], 18);
  EXPECT_EQ(ejector.HeightCollar, 4);
  EXPECT_EQ(ejector.Holder()->OustLen, 94) << "the holder is evaluated";

  // A spring ejector gives up its spring's height.
  TPuanson spring;
  spring.pP = ppDn, spring.tP = tpSpringOust, spring.dH = 1;
  spring.AllocateMemory();
  spring.Evaluate();
  // The 20 taken off is the SpringH a new spring ejector starts with. The same 20 returns in
  // W[43], added to its initial LenMove of 10 and the collar height of 4.
  EXPECT_EQ(spring.W[5], 11);  // 28 + 1 + 2 - 20
  EXPECT_EQ(spring.W[43], 34);  // 10 + 4 + 20
  EXPECT_EQ(spring.HeightCollar, 4);

  // A pilot adds its lead-in, and the sheet below; an upper one reaches
  // past a cutting punch's face (2 + s) by s more.
  struct Case {
    TPlacePuanson Place;
    Real W5, dH2;
  };
  // With s 2 the upper pilot's 11 is the cutting punch's 2 + 2, another 2 for the sheet and the
  // lead-in of 5. The 93 above it is the stack 18 + 20 + 28 + 5 + 6 + 18 less the sheet. The lower
  // pilot's dH2 is its lead-in alone.
  for (const Case& c : {Case{ppUp, 11 + 93, 11}, Case{ppDn, 5 + 2 + 68, 5}}) {
    TPuanson pilot;
    pilot.pP = c.Place, pilot.tP = tpClamp;
    pilot.AllocateMemory();
    pilot.Evaluate();
    EXPECT_EQ(pilot.W[5], c.W5) << c.Place;
    EXPECT_EQ(pilot.dH2, c.dH2) << c.Place;
  }
}

TEST_F(PunchTest, UpperPilotLeadsTheCuttingPunchOnAnySheet)
{
  // The pilot's cylinder (its end less the lead-in) stands below the
  // cutting punch's face by the sheet's thickness at least, and both reach
  // up to the same level in the holder.
  for (Real t : {0.6, 1.5, 3.0, 4.0}) {
    s() = t;
    TPuanson cut;
    cut.pP = ppUp, cut.tP = tpCut;
    cut.Evaluate();
    TPuanson pilot;
    pilot.pP = ppUp, pilot.tP = tpClamp;
    pilot.AllocateMemory();
    pilot.Evaluate();
    const Real leadIn = pilot.Clamp()->Height;
    EXPECT_NEAR(cut.dH2, 2 + t, 1e-9) << t;
    EXPECT_NEAR(pilot.dH2 - leadIn - cut.dH2, t, 1e-9) << t;
    // W[5] less dH2 is the length on the far side of the reference level. Its being equal for both
    // punches means that the whole difference in height lies at the working end.
    EXPECT_NEAR(pilot.W[5] - pilot.dH2, cut.W[5] - cut.dH2, 1e-9) << t;
  }
}

TEST_F(PunchTest, LowerBufferEjectorRefreshesTheLowerInsertsBoxes)
{
  TFaced face = Rectangle(5, 5, 10, 10);
  TPuanson insert;
  insert.pP = ppDn, insert.tP = tpInsert;
  insert.AEntity.Add(face.Top);
  Set.Add(insert);
  // The upper insert shares the face and differs in its place alone, so an unchanged box can be
  // put down to the place.
  TPuanson upper = insert;
  upper.pP = ppUp;
  Set.Add(upper);
  TPuanson ejector;
  ejector.pP = ppDn, ejector.tP = tpBOust;
  ejector.AllocateMemory();
  // The ejector is not in the set itself. Evaluating it writes the boxes of the lower inserts it
  // finds there, which is why the checks below look at Set and not at the ejector.
  ejector.Evaluate();
  EXPECT_NEAR(Set[0].Gabaryt.Max.z, 1, 1e-6);
  EXPECT_NEAR(Set[0].Gabaryt.Max.x, 10, 1e-6);
  EXPECT_EQ(Set[1].Gabaryt.Max.z, 0) << "an upper insert is left";
}

TEST_F(PunchTest, MinSlabThicknessAndBoxQueries)
{
  Die.Values.DieLenMove = 7;
  TPuanson P;
  // The box starts below zero so that the two queries differ: the top is 8, while the full height
  // is 8 + 4 = 12.
  P.Gabaryt = TCube3D(TPoint3D(0, 0, -4), TPoint3D(1, 1, 8));
  EXPECT_EQ(P.MaxZ(), 8);
  EXPECT_EQ(P.MaxDZ(), 12);
  struct Case {
    TTypePuanson Type;
    Real Lower;
  };
  for (const Case& c : {Case{tpInsert, 22}, Case{tpBOust, 36}, Case{tpSpringOust, 49}, Case{tpCut, 0}}) {
    P.pP = ppDn, P.tP = c.Type;
    // One punch serves all types, so its companion has to be brought in line with each new type.
    // Holder() gives null unless the type is the buffer ejector, hence the test before the travel
    // is set.
    P.AllocateMemory();
    if (THolder* h = P.Holder())
      h->OustLenMove = 14;
    // The insert needs 22, and the buffer ejector 36, which is 14 more: the travel just given to
    // its holder. The punch is a lower one, so it asks nothing of the upper plate.
    EXPECT_EQ(P.MinSlabThickness(ppDn), c.Lower) << c.Type;
    EXPECT_EQ(P.MinSlabThickness(ppUp), 0) << c.Type;
  }
}

// ---- Outline, force and placement ------------------------------------------------------------

TEST_F(PunchTest, CuttingForceIsTheOutlineLengthAtItsCentre)
{
  TFaced face = Rectangle(100, 40, 50, 20);
  TPuanson P;
  P.tP = tpCut;
  P.AEntity.Add(face.Top);
  // The outline has to be built from the face before a cutting force can be taken from it: 2 x (50
  // + 20) = 140, acting at the rectangle's centre.
  P.EvaluatePrimitivs(true);
  P.ForceEvaluate();
  EXPECT_NEAR(P.Force, 140, 1e-9);
  EXPECT_NEAR(P.ForcePoint.x, 100, 1e-9);
  EXPECT_NEAR(P.ForcePoint.y, 40, 1e-9);
  // A positive force counts as already computed. The initial -1 and a 0 both lead to a new
  // calculation, so 0 is the way to ask for one.
  P.Force = 5;
  P.ForceEvaluate();
  EXPECT_EQ(P.Force, 5) << "a computed force is kept";
  P.Force = 0;
  P.ForceEvaluate();
  EXPECT_NEAR(P.Force, 140, 1e-9);
  // An insert does not cut. Its force is 0 and the point left over from the cutting punch is
  // cleared too.
  P.tP = tpInsert, P.Force = -1;
  P.ForceEvaluate();
  EXPECT_EQ(P.Force, 0);
  EXPECT_EQ(P.ForcePoint.x, 0);
}

TEST_F(PunchTest, BendingForceOnTheBendFaces)
{
  // The L-bracket M3 (s 2): its outer bend face has R 4 and width 20 about
  // the axis x = 4 along Y; k(4 / 2) = 0.2, so the force is 1.25 x 20 x 2 x 0.2.
  s() = 2;
  SheetPartTest::TBody body(SheetPartTest::Sample("M3"));
  ASSERT_NE(body.Solid, nullptr);
  const P7K::TAOfFace faces(body.Solid);
  const PkFace* outer = nullptr;
  TPuanson planar;
  planar.tP = tpBend;
  // Sorts the bracket's faces: the non-cylindrical ones go to the planar punch and the cylinder of
  // radius 4 becomes the bend. Cylinders of another radius are left out of both.
  for (Integer i = 0; i < faces.Count; ++i) {
    const PkFace* f = faces.Face(i);
    if (f->GetSurface().IsA() != st_CylinderSurface)
      planar.AEntity.Add(f);
    else if (std::fabs(static_cast<const PkCylinderSurface&>(f->GetSurface()).GetRadius() - 4) < 1e-9)
      outer = f;
  }
  ASSERT_NE(outer, nullptr);
  TPuanson P;
  P.tP = tpBend;
  P.AEntity.Add(outer);
  // A planar face beside the bend must add nothing, neither to the force nor to its point. The
  // point lies on the bend's axis, x = 4, halfway along the width of 20, y = 10.
  P.AEntity.Add(planar.AEntity.Face(0));
  P.ForceEvaluate();
  EXPECT_NEAR(P.Force, 10, 1e-6);
  EXPECT_NEAR(P.ForcePoint.x, 4, 1e-6);
  EXPECT_NEAR(P.ForcePoint.y, 10, 1e-6);

  // With no bend face the forces sum to 0, and a mean weighted by them would divide by that sum.
  // The point has to come out as 0, not NaN.
  planar.ForceEvaluate();
  EXPECT_EQ(planar.Force, 0);
  EXPECT_EQ(planar.ForcePoint.x, 0);
  EXPECT_EQ(planar.ForcePoint.y, 0);
  EXPECT_FALSE(std::isnan(planar.ForcePoint.x));
}

TEST_F(PunchTest, SeveralBendsPutTheForceAtTheirForceWeightedMean)
{
  // Two bends of R 4 on a 2 mm sheet (k 0.2): 20 high about (0, 0), force
  // 1.25 x 20 x 2 x 0.2 = 10, and 10 high about (30, 6), force 5. The point
  // is their mean weighted by force: (5 x 30 / 15, 5 x 6 / 15) = (10, 2).
  s() = 2;
  const Held<PkSolid> a(p7kmath::Cylinder(0, 0, 4, 0, 20)), b(p7kmath::Cylinder(30, 6, 4, 0, 10));
  auto side = [](const PkSolid& body) {
    const P7K::TAOfFace faces(&body);
    for (Integer i = 0; i < faces.Count; ++i)
      if (faces.Face(i)->GetSurface().IsA() == st_CylinderSurface)
        return faces.Face(i);
    return static_cast<const PkFace*>(nullptr);
  };
  ASSERT_TRUE(a && b && side(*a) && side(*b));
  // Both orders are tried because a running mean that favours the first or the last face could
  // still be right in one of them. A plain mean of the axes would give (15, 3).
  for (bool reversed : {false, true}) {
    TPuanson P;
    P.tP = tpBend;
    P.AEntity.Add(side(reversed ? *b : *a));
    P.AEntity.Add(side(reversed ? *a : *b));
    P.ForceEvaluate();
    EXPECT_NEAR(P.Force, 15, 1e-6) << reversed;
    EXPECT_NEAR(P.ForcePoint.x, 10, 1e-6) << reversed;
    EXPECT_NEAR(P.ForcePoint.y, 2, 1e-6) << reversed;
  }
}

TEST_F(PunchTest, OutlineMeasuredAndCompanionPlacedOnce)
{
  Die.Values.DieStep = 16.5;
  TFaced face = Rectangle(30, 10, 40, 20);
  TPuanson P;
  P.pP = ppDn, P.tP = tpBOust, P.dStep = 1;
  P.AEntity.Add(face.Top);
  P.AllocateMemory();
  P.EvaluatePrimitivs(true);
  EXPECT_NEAR(P.Pax, 40, 1e-6);
  EXPECT_NEAR(P.Pay, 20, 1e-6);
  EXPECT_NEAR(P.Px, 30, 1e-6);
  EXPECT_NEAR(P.Py, 10, 1e-6);
  // The radius is half the diagonal of the 40 x 20 rectangle: the root of 20 x 20 + 10 x 10. Its
  // circle has an area of about 1571 against the rectangle's 800, which decides the holder's
  // centre below.
  EXPECT_NEAR(P.Pr, std::sqrt(500.0), 1e-6);
  EXPECT_NEAR(P.Gabaryt.Max.x, 50, 1e-6);
  ASSERT_EQ(P.CountLoops(), 1);
  EXPECT_EQ(P.AEdge.Primitivs.Count, 2) << "the raw contour and its oriented copy";
  // The rectangle's area is below its circle's: the holder takes the
  // rectangle's centre, shifted by one die step.
  EXPECT_NEAR(P.Holder()->X, 46.5, 1e-6);
  EXPECT_NEAR(P.Holder()->Y, 10, 1e-6);
  EXPECT_EQ(P.Holder()->Recalculate, rcNo);
  // Three steps would put the holder at 30 + 49.5 = 79.5. It stays at 46.5 because its state is
  // rcNo since the first placement.
  P.dStep = 3;
  P.EvaluatePrimitivs(true);
  EXPECT_NEAR(P.Holder()->X, 46.5, 1e-6) << "a placed holder stays";

  // Kept sizes with a circle smaller than the rectangle: the circle's centre.
  P.Holder()->Recalculate = rcStart;
  P.Pr = 1, P.Pxc = -7, P.Pyc = 2;
  P.EvaluatePrimitivs(false);
  EXPECT_NEAR(P.Holder()->X, 3 * 16.5 - 7, 1e-12);
  EXPECT_EQ(P.Holder()->Y, 2);
  EXPECT_EQ(P.Pax, 40) << "kept";

  // A spring ejector takes the circle's centre and, when measured, its radius.
  TPuanson S;
  S.tP = tpSpringOust, S.dStep = -1;
  S.AEntity.Add(face.Top);
  S.AllocateMemory();
  S.EvaluatePrimitivs(true);
  EXPECT_NEAR(S.SpringOust()->X, -16.5 + 30, 1e-6);
  EXPECT_NEAR(S.SpringOust()->Y, 10, 1e-6);
  EXPECT_NEAR(S.SpringOust()->Radius, std::sqrt(500.0), 1e-6);
}

TEST_F(PunchTest, FixingPinPlacedBesideItsEdge)
{
  // The edge from (0, 0, 0) to (10, 0, 0): at parameter 0.5 the point
  // (0.5, 0); the tangent turned a quarter and scaled to the collar radius 5.
  Die.Values.DieStep = 16.5;
  Held<PkSolid> box(p7kmath::Prism(pktest::Rectangle(0, 0, 10, 10), 0, 1));
  // Picks the one edge lying in y = 0 and z = 0 by the upper bounds of its box; the length test
  // rules out the short edges that merely touch that corner.
  PkCurveEdge* edge = p7kmath::FindEdge(*box, [](const PkCurve3D&, const PkCube& b) {
    return b.pmax.y < 1e-9 && b.pmax.z < 1e-9 && b.pmax.x - b.pmin.x > 9;
  });
  ASSERT_NE(edge, nullptr);
  PkCartPoint3D q;
  edge->Point(0.5, q);
  // The expected places hold only if the parameter runs from the origin and measures length. On a
  // reversed edge the same 0.5 would give x = 9.5.
  ASSERT_NEAR(q.x, 0.5, 1e-9) << "the edge runs from the origin, by length";
  struct Case {
    Boolean Direction;
    Real X, Y;
  };
  // X is 0.5 + one die step of 16.5 = 17 in both cases; Direction chooses the side of the edge,
  // and with it the sign of the 5.
  for (const Case& c : {Case{true, 17, 5}, Case{false, 17, -5}}) {
    TPuanson P;
    P.tP = tpFixPin, P.dStep = 1;
    P.AllocateMemory();
    P.FixPin()->Direction = c.Direction;
    P.AEdge.Add(edge);
    P.EvaluatePrimitivs(true);
    EXPECT_NEAR(P.FixPin()->X, c.X, 1e-9) << c.Direction;
    EXPECT_NEAR(P.FixPin()->Y, c.Y, 1e-9) << c.Direction;
    // A second edge: the pin keeps its place.
    P.AEdge.Add(edge);
    P.FixPin()->X = 99;
    P.EvaluatePrimitivs(true);
    EXPECT_EQ(P.FixPin()->X, 99);
  }
}

TEST_F(PunchTest, PlanExtentsBySeatType)
{
  TFaced face = Rectangle(0, 0, 10, 4);
  struct Case {
    TB::Type Type;
    Real x0, y0, x1, y1;
  };
  // The angle of 90 swaps the sides, so the 50 x 20 seat spans 20 in x and 50 in y. The short-side
  // collar adds 5 at each end in x, the long-side one 5 at each end in y. The contour seat ignores
  // the sizes set by hand and gives the measured 10 x 4 outline.
  for (const Case& c : {Case{TB::tiCircle, 95, 35, 105, 45}, Case{TB::tiRectAngle, 90, 15, 110, 65},
                        Case{TB::tiRectAngleCollarShortSide, 85, 15, 115, 65},
                        Case{TB::tiRectAngleCollarLongSide, 90, 10, 110, 70},
                        Case{TB::tiByContourCollar, -5, -2, 5, 2}}) {
    TPuanson P;
    P.AEntity.Add(face.Top);
    P.EvaluatePrimitivs(true);
    P.tTB = c.Type;
    // These values are set after EvaluatePrimitivs, because measuring the face would overwrite
    // them.
    P.Pxc = 100, P.Pyc = 40, P.Pr = 5;
    P.Px = 100, P.Py = 40, P.Pax = 50, P.Pay = 20, P.Pj = 90;
    TRect2D r;
    P.RangeIn(r);
    EXPECT_NEAR(r.LD.x, c.x0, 1e-9) << c.Type;
    EXPECT_NEAR(r.LD.y, c.y0, 1e-9) << c.Type;
    EXPECT_NEAR(r.RU.x, c.x1, 1e-9) << c.Type;
    EXPECT_NEAR(r.RU.y, c.y1, 1e-9) << c.Type;
  }
}

TEST_F(PunchTest, PreEvaluateMarksThePunchDetailsPresent)
{
  std::vector<TControlModel::dcDetail> table(60);
  for (Integer i = 0; i < 60; ++i)
    table[i].Number = i;
  TControlModel model("", "");
  model.SetDetails(table.data(), 60);
  // The model is reached through a global pointer while being local to this test, so the pointer
  // has to be cleared before the test returns. Only EXPECT checks stand in between, so a failure
  // cannot skip that.
  SetControlModel(&model);
  TFaced face = Rectangle(100, 40, 50, 20);
  for (Integer before : {300, 7}) {
    model.SetExistDet(32, before);
    TPuanson P;
    P.tP = tpCut, P.pP = ppDn;
    P.AEntity.Add(face.Top);
    P.EvaluatePrimitivs(true);
    P.PreEvaluate();
    // The count is raised to 200 at least and not overwritten: 7 becomes 200, while 300 stays.
    EXPECT_EQ(model.NumberDet(32), before == 300 ? 300 : 200);
    for (Integer d = 35; d <= 47; ++d)
      EXPECT_EQ(model.NumberDet(d), 200) << d;
    // The neighbours 34 and 48 hold the range to exactly 35 to 47.
    EXPECT_EQ(model.NumberDet(34), 0);
    EXPECT_EQ(model.NumberDet(48), 0);
    EXPECT_NEAR(P.Force, 140, 1e-9);
    EXPECT_EQ(P.W[5], 68) << "evaluated: 18 + 20 + 28 + 2";
  }
  SetControlModel(nullptr);
}
