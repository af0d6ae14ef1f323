// The punch body: its solid from the faces down to the punch's height, its
// attributes and its place in the phantom.
#include "VizIdav/Source/Punch/TPuanson.h"

#include "PunchTestUtil.h"

#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"

#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

using namespace punchtest;

namespace {

constexpr double Pi = std::numbers::pi;

/// The punch detail is present in the control model with the phantom's
/// number while the fixture lives.
class PunchBody : public PunchTest
{
protected:
  PunchBody() : Table(60)
  {
    for (Integer i = 0; i < 60; ++i)
      Table[i].Number = i;
    Model.SetDetails(Table.data(), 60);
    Model.SetExistDet(32, 200);
    SetControlModel(&Model);
  }
  ~PunchBody() override
  {
    SetControlModel(nullptr);
    P7K::ADP.Clear(true);  // the stored punch bodies
  }

  /// A lower cutting punch fixed by bolts on the top face, at z 0, of Body,
  /// its seating without collar.
  TPuanson Lower(PkSolid* Body, Real Height)
  {
    Bodies.emplace_back(Body);
    TPuanson p;
    p.pP = ppDn, p.tP = tpCut, p.tFix = fpBolt;
    p.AEntity.Add(p7kmath::FaceAtZ(*Body, 0));
    p.EvaluatePrimitivs(true);
    p.W[5] = Height;
    p.HeightCollar = 0;  // a seating without collar adds nothing to the body
    return p;
  }

  std::vector<TControlModel::dcDetail> Table;
  TControlModel Model{"", ""};
  std::vector<p7kmath::Held<PkSolid>> Bodies;
};

}  // namespace

TEST_F(PunchBody, DiscAndRingGiveTheirSolids)
{
  // The ring's hole is the die of a punch piercing it: its land (3) and
  // clearance zone (2) keep the hole's radius 2, the relief under them is
  // 1 wider (radius 3) down through the rest of the 40.
  struct {
    double Inner;
    double Volume;
  } cases[] = {{0, Pi * 25 * 40}, {2, Pi * ((25 - 4) * 5 + (25 - 9) * 35)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Inner);
    PkSolid* body = nullptr;
    if (c.Inner == 0) {
      body = p7kmath::Cylinder(0, 0, 5, -1, 1);
    } else {
      auto* outer = new PkContour;
      outer->AddSegment(new PkArc(PkCartPoint(0, 0), 5));
      auto* inner = new PkContour;
      inner->AddSegment(new PkArc(PkCartPoint(0, 0), c.Inner));
      body = pktest::Extrude(p7kmath::XOY(-1), {outer, inner}, 1);
    }
    TPuanson p = Lower(body, 40);
    p.W[24] = 3, p.W[23] = 2;
    p7ktest::TReleasingModeler m;
    PkSolid* s = p.dr3D_Common(m, 0, true);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(CalculateVolume(*s), c.Volume, c.Volume * 1e-3);
    const PkCube b = p7ktest::Box(s);
    EXPECT_NEAR(b.pmin.z, -40, 1e-6);
    EXPECT_NEAR(b.pmax.z, 0, 1e-6);
    Integer dc = 0;
    EXPECT_TRUE(P7K::GetAttrDC(s, dc));
    EXPECT_EQ(dc, 32);
    TString name;
    EXPECT_TRUE(P7K::GetAttrName(s, name));
    EXPECT_EQ(name.toUtf8(), "Вырубной пуансон");
    Integer colour = 0;
    EXPECT_TRUE(P7K::GetAttrColor(s, colour));
    EXPECT_EQ(colour, 9474192);
  }
}

TEST_F(PunchBody, BlankingPunchIsBoredForItsPilots)
{
  // An upper blanking punch of radius 10, 40 high, at step 1, and two
  // pilots of radius 2 at that step: the one at (4, 0) stands within it and
  // bores it through with a play of 0.01 a side, the one at (30, 0), of
  // another blank, bores nothing; a pilot at another step is elsewhere on
  // the strip. The body built before the pilots came is not taken again.
  Die.Values.DieStep = 50;
  const auto upper = [&](TPuanson p) {
    p.pP = ppUp, p.dStep = 1;
    return p;
  };
  const TPuanson punch = upper(Lower(p7kmath::Cylinder(0, 0, 10, -1, 1), 40));
  const auto volume = [&] {
    p7ktest::TReleasingModeler m;
    PkSolid* s = punch.dr3D_Common(m, 0, true);
    EXPECT_NE(s, nullptr);
    EXPECT_TRUE(s && IsSolidValid(*s));
    return s ? CalculateVolume(*s) : 0.0;
  };
  const double whole = volume();
  EXPECT_NEAR(whole, Pi * 100 * 40, 1e-3 * Pi * 100 * 40);
  for (const auto& [x, step] : {std::pair{4.0, 1}, std::pair{30.0, 1}, std::pair{-4.0, 0}}) {
    TPuanson pilot = upper(Lower(p7kmath::Cylinder(x, 0, 2, -1, 1), 40));
    pilot.tP = tpClamp, pilot.dStep = step;
    pilot.AllocateMemory();
    Set.Add(pilot);
  }
  const double bore = Pi * (2 + TPuanson::PilotFit) * (2 + TPuanson::PilotFit) * 40;
  EXPECT_NEAR(whole - volume(), bore, 1e-3 * bore);
}

TEST_F(PunchBody, PilotsCollarSeatsInACounterboreTheBlankingPunchHasRoomFor)
{
  // An upper blanking punch of radius 10, 40 high, and pilots of radius 2
  // with the collar 3 wide and 5 high at their top (the punch's top, 40).
  // The collar keeps a wall of 1.5 to the punch's outline and to the other
  // pilot's collar (half the room each): at the centre the full 3; at
  // (5.5, 0), 10 - 7.5 - 1.5 = 1; at (6.5, 0) the 0 left of 10 - 8.5 - 1.5 is no
  // collar (the pilot held by its fit); two at (-4, 0) and (4, 0), whose
  // outlines stand 4 apart, (4 - 1.5) / 2 = 1.25 each. The punch loses the
  // bore through (radius 2.01) and the counterbore 5 deep of the collar
  // 0.01 wider; the pilot's own collar is the width given.
  struct Case {
    const char* Name;
    std::vector<double> At;  // the pilots' x
    double Collar;
  };
  const Case cases[] = {{"centred", {0}, 3}, {"near the edge", {5.5}, 1}, {"no room", {6.5}, 0}, {"two", {-4, 4}, 1.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    while (Set.Count > 0)
      Set.Delete(Set.Count - 1);
    TPuanson punch = Lower(p7kmath::Cylinder(0, 0, 10, -1, 1), 40);
    punch.pP = ppUp;
    Set.Add(punch);
    for (double x : c.At) {
      TPuanson pilot = Lower(p7kmath::Cylinder(x, 0, 2, -1, 1), 40);
      pilot.pP = ppUp, pilot.tP = tpClamp, pilot.tFix = fpBurtom;
      pilot.HeightCollar = 5, pilot.Collar = 3;
      pilot.AllocateMemory();
      Set.Add(pilot);
    }
    for (Integer i = 1; i < Set.Count; ++i) {
      EXPECT_NEAR(Set.PilotCollar(Set[i], 0), c.Collar, 0.05);  // the outlines as polylines
      // A pilot's feature keeps a copy of it, with faces of its own: the
      // copy's collar is the pilot's.
      TPuanson copy = Lower(p7kmath::Cylinder(c.At[i - 1], 0, 2, -1, 1), 40);
      copy.pP = ppUp, copy.tP = tpClamp, copy.tFix = fpBurtom;
      copy.HeightCollar = 5, copy.Collar = 3;
      copy.AllocateMemory();
      EXPECT_NEAR(Set.PilotCollar(copy, 0), c.Collar, 0.05);
    }
    const double r = 2 + TPuanson::PilotFit, R = r + c.Collar;
    const double lost = c.At.size() * Pi * (r * r * 40 + (R * R - r * r) * 5);
    p7ktest::TReleasingModeler m;
    PkSolid* s = Set[0].dr3D_Common(m, 0, true);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(IsSolidValid(*s));
    EXPECT_NEAR(Pi * 100 * 40 - CalculateVolume(*s), lost, 0.02 * lost);
    p7ktest::TReleasingModeler n;
    PkSolid* pilot = Set[1].dr3D_Common(n, 1, true);
    ASSERT_NE(pilot, nullptr);
    const PkCube b = p7ktest::Box(pilot);
    EXPECT_NEAR(b.pmax.x - b.pmin.x, 2 * (2 + c.Collar), 0.1);
    EXPECT_NEAR(b.pmax.z - b.pmin.z, 40, 1e-6);
  }
}

TEST_F(PunchBody, PhantomLiesAtItsStep)
{
  Die.Values.DieStep = 16.5;
  TPuanson p = Lower(p7kmath::Cylinder(0, 0, 5, -1, 1), 40);
  p.dStep = 2;
  p7ktest::TReleasingModeler m;
  PkSolid* s = p.dr3D_Common(m, 0, true);
  ASSERT_NE(s, nullptr);
  const PkCube b = p7ktest::Box(s);
  EXPECT_NEAR(b.pmin.x, 33 - 5, 1e-6);
  EXPECT_NEAR(b.pmax.x, 33 + 5, 1e-6);
}

TEST_F(PunchBody, NoHeightNoBodyAndNoMessage)
{
  TPuanson p = Lower(p7kmath::Cylinder(0, 0, 5, -1, 1), 0);
  p7ktest::TReleasingModeler m;
  p7ktest::TMessageLog log;
  EXPECT_EQ(p.dr3D_Common(m, 0, true), nullptr);
  EXPECT_TRUE(log.Texts.empty());
}

TEST_F(PunchBody, PilotTipIsTaperedAndRoundedAlongItsOutline)
{
  // A pilot 40 high with the clamp's lead-in of height 5, taper 5 degrees
  // and fillet 1. Across the edge the cut keeps, of the profile, the quarter
  // inside the body: the taper's triangle (c by 5) and the fillet's lip at
  // the top, beyond c by up to d. Along a straight side it sweeps a prism;
  // round an arc of radius 5, Pappus about the arc's centre, the lip's
  // centroid taken at c + d / 3, which the 1 % allows for.
  const double H = 5, R = 1, A = 5 * Pi / 180, c = H * std::tan(A);
  const double corner = Pi / 2 + A;  // between the flank and the top
  const double d = R / std::tan(corner / 2);
  const double triangle = c * H / 2, lip = d * R - R * R * (Pi - corner) / 2;
  const double turn = 2 * Pi * ((5 - c / 3) * triangle + (5 - c - d / 3) * lip);
  // A slot: two half circles of radius 5 about (-6, 0) and (6, 0) joined by
  // straight sides 12 long; the lead-in runs round the whole outline, its
  // pieces along the sides and round the half circles joined where they
  // meet.
  auto slot = [] {
    auto* c = new PkContour;
    c->AddSegment(new PkLineSegment(PkCartPoint(-6, -5), PkCartPoint(6, -5)));
    c->AddSegment(new PkArc(PkCartPoint(6, 0), 5, PkCartPoint(6, -5), PkCartPoint(6, 5), 1));
    c->AddSegment(new PkLineSegment(PkCartPoint(6, 5), PkCartPoint(-6, 5)));
    c->AddSegment(new PkArc(PkCartPoint(-6, 0), 5, PkCartPoint(-6, 5), PkCartPoint(-6, -5), 1));
    return p7kmath::Prism(c, -1, 1);
  };
  struct Case {
    const char* Name;
    PkSolid* Plan;  // the outline's body, its top face at z 0
    double Area, Removed, MaxX;
  };
  // A hole's rim developed by chords: a regular polygon of 24 sides round
  // radius 5, its sides at every angle. Each side sweeps its prism; at each
  // corner (turning by t = 15 degrees) the two overlap inside: where the cut
  // reaches w in from the side, in a wedge of w^2 tan(t / 2), w no more than
  // c + d at the top and falling to 0 down the lead-in: less than
  // (c + d)^2 H / 3 tan(t / 2) a corner, which the cut may fall short by.
  constexpr int sides = 24;
  auto chords = [] {
    auto* c = new PkContour;
    for (int k = 0; k < sides; ++k) {
      const double a = 2 * Pi * k / sides, b = 2 * Pi * (k + 1) / sides;
      c->AddSegment(new PkLineSegment(PkCartPoint(5 * std::cos(a), 5 * std::sin(a)),
                                      PkCartPoint(5 * std::cos(b), 5 * std::sin(b))));
    }
    return p7kmath::Prism(c, -1, 1);
  };
  const double side = 10 * std::sin(Pi / sides), polygon = sides * 25 * std::sin(2 * Pi / sides) / 2;
  const double chorded = sides * side * (triangle + lip);
  const double overlaps = sides * (c + d) * (c + d) * H / 3 * std::tan(Pi / sides);
  const Case cases[] = {
      {"disc of radius 5", p7kmath::Cylinder(0, 0, 5, -1, 1), Pi * 25, turn, 5},
      {"slot", slot(), Pi * 25 + 10 * 12, turn + 2 * 12 * (triangle + lip), 11},
      {"chords", chords(), polygon, chorded - overlaps / 2, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TPuanson p = Lower(k.Plan, 40);
    p.tP = tpClamp;
    p.AllocateMemory();
    ASSERT_NE(p.Clamp(), nullptr);
    p7ktest::TReleasingModeler m;
    PkSolid* s = p.dr3D_Common(m, 0, true);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(IsSolidValid(*s));
    const double tolerance = std::string(k.Name) == "chords" ? overlaps / 2 : k.Removed * 0.01;
    EXPECT_NEAR(k.Area * 40 - CalculateVolume(*s), k.Removed, tolerance);
    // The end face stays whole; the top is narrowed by c + d.
    const PkCube b = p7ktest::Box(s);
    EXPECT_NEAR(b.pmin.z, -40, 1e-6);
    EXPECT_NEAR(b.pmax.z, 0, 1e-6);
    EXPECT_NEAR(b.pmax.x, k.MaxX, 1e-3);
    EXPECT_NEAR(b.pmax.y, 5, 1e-3);
  }
}

TEST_F(PunchBody, FixingPinIsItsPunchsBody)
{
  Model.SetExistDet(25, 1);
  s() = 2;
  TPuanson p;
  p.pP = ppUp, p.tP = tpFixPin;
  p.AllocateMemory();
  TFixPin& pin = *p.FixPin();
  pin.X = 10, pin.Y = 20;
  p7ktest::TReleasingModeler m;
  // Radius 0: no pin and no body.
  pin.Radius = 0;
  p.dr3D(m, 0);
  EXPECT_EQ(m.getSolid(), nullptr);
  // The default pin: a body of revolution 10 long along its axis, its plan
  // place (10, 20), its level the sheet's thickness less 1; twice the same.
  pin.Radius = 2.5;
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    p.dr3D(m, 0);
    ASSERT_NE(m.getSolid(), nullptr);
    // The head of radius 5 on top, 2 high, the shank below: the pin runs
    // from -8 to 2 about its origin, lifted by 2 - 1.
    const PkCube b = p7ktest::Box(m.getSolid());
    EXPECT_NEAR(b.pmin.x, 5, 1e-6);
    EXPECT_NEAR(b.pmax.x, 15, 1e-6);
    EXPECT_NEAR(b.pmin.y, 15, 1e-6);
    EXPECT_NEAR(b.pmax.y, 25, 1e-6);
    EXPECT_NEAR(b.pmin.z, -7, 1e-6);
    EXPECT_NEAR(b.pmax.z, 3, 1e-6);
    EXPECT_EQ(s(), 2);
  }
  // With the punches shifted by mdx 5 the plan place goes through the die
  // frame as the punches' outlines do, shifted in the strip's frame and
  // turned 90 degrees: (10, 20) -> (15, 20) -> (-20, 15), at height 0.
  Die.Values.mdx = 5;
  p.dr3D(m, 0);
  ASSERT_NE(m.getSolid(), nullptr);
  const PkCube b = p7ktest::Box(m.getSolid());
  EXPECT_NEAR((b.pmin.x + b.pmax.x) / 2, -20, 1e-6);
  EXPECT_NEAR((b.pmin.y + b.pmax.y) / 2, 15, 1e-6);
  EXPECT_NEAR(b.pmin.z, -8, 1e-6);
  EXPECT_NEAR(b.pmax.z, 2, 1e-6);
}
