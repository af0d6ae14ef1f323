// Cuts worked out on the faces the tools reach: the same body, faces and
// names as the cut over the whole body.
#include "PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using pktest::Held;

namespace {

constexpr double Pi = Math::PI;

// The 70 x 70 x 5 plate with 6 x 6 holes of radius 2 at a pitch of 10 (the
// first at (10, 10)): 42 faces, enough for the limited cut.
double PlateVolume() { return 70.0 * 70 * 5 - 36 * Pi * 4 * 5; }

PkSolid* Cylinder(double x, double y, double r, double z0, double z1) {
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(x, y), r));
  return pktest::Extrude(PkPlacement3D(PkCartPoint3D(0, 0, z0), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)), {c},
                         z1 - z0, 0, 0, 0, 5);
}

struct Cut {
  const char* what;
  std::vector<PkSolid*> (*tools)();
  double removed;            // mm³, worked out by hand
  int addedFaces;            // faces the cut adds to the plate's 42
  std::size_t limited;       // cuts worked out on the faces reached
  std::size_t aside;         // holes left out of the split: clear of the tools' box
  std::vector<std::size_t> top;  // loops of the faces at the top, smallest first
};

struct Result {
  PkResultType code = rt_Error;
  double volume = 0;
  std::vector<std::string> names;
  std::vector<std::size_t> top;
};

// The names of the body's faces and the loops of its faces at z = 5.
void Describe(const PkSolid& body, Result& r) {
  r.volume = CalculateVolume(body);
  for (std::size_t i = 0; i < body.GetFacesCount(); ++i) {
    const PkFace& face = *body.GetFace(i);
    r.names.push_back(face.GetName().ToAsciiString());
    PkCube box;
    face.GetGabarit(box);
    if (std::fabs(box.pmin.z - 5) < 1e-6 && std::fabs(box.pmax.z - 5) < 1e-6) r.top.push_back(face.GetLoopsCount());
  }
  std::sort(r.top.begin(), r.top.end());
}

/// Cuts the tools from the perforated plate with the limited cut on or off.
Result CutPerforatedPlate(RPArray<PkSolid>& tools, const PkBooleanFlags& flags, bool limited) {
  SetLimitedCuts(limited);
  Held<PkSolid> plate(pktest::PerforatedPlate(6));
  PkBooleanOperationParams params(bo_Difference, flags, PkSNameMaker(9));
  PkSolid* made = nullptr;
  Result r;
  r.code = CutSolids(*plate, cm_Same, tools, params, made);
  SetLimitedCuts(true);
  if (r.code == rt_Success) Describe(*plate, r);
  return r;
}

Result CutPlate(const Cut& cut, bool limited) {
  std::vector<Held<PkSolid>> held;
  RPArray<PkSolid> tools;
  for (PkSolid* t : cut.tools()) {
    held.emplace_back(t);
    tools.Add(t);
  }
  return CutPerforatedPlate(tools, PkBooleanFlags(), limited);
}

/// Cuts the tools from the perforated plate one boolean after another, in
/// their order.
Result CutInTurn(const std::vector<PkSolid*>& tools) {
  Held<PkSolid> plate(pktest::PerforatedPlate(6));
  Result r;
  r.code = rt_Success;
  for (PkSolid* t : tools) {
    Held<PkSolid> tool(t);
    PkSolid* made = nullptr;
    const PkBooleanOperationParams cut(bo_Difference, PkBooleanFlags(), PkSNameMaker(9));
    const PkResultType code = BooleanResult(*plate, cm_Same, *tool, cm_Copy, cut, made);
    EXPECT_EQ(code, rt_Success);
    if (code != rt_Success) r.code = code;
  }
  Describe(*plate, r);
  return r;
}

// The holes set aside: of the 36 on each plate face the tools' box reaches,
// those whose box (radius 2 round the centre) lies clear of it.
const Cut Cuts[] = {
    // Holes (10|20, 10|20) touch the box 12..18 at its corners.
    {"a round hole through the plate between the holes", [] { return std::vector<PkSolid*>{Cylinder(15, 15, 3, -1, 6)}; },
     Pi * 9 * 5, 1, 1, 2 * 32, {38}},
    {"a pocket 4 x 4 x 2 from the top face",
     [] { return std::vector<PkSolid*>{pktest::Box(13, 33, 3, 4, 4, 2)}; }, 32, 5, 1, 36, {38}},
    // The slot 2 wide joins two holes: of its 10 x 2 each hole already holds
    // the segment of the circle within |y - 50| <= 1, sqrt(3) + 2 pi / 3.
    {"a slot joining two holes", [] { return std::vector<PkSolid*>{pktest::Box(10, 49, -1, 10, 2, 7)}; },
     5 * (20 - 2 * (std::sqrt(3.0) + 2 * Pi / 3)), 2, 1, 2 * 34, {36}},
    // A land of radius 2.5 over 1 from the top, then radius 3 through. The
    // two meet only across the plane z 4: joined into one tool and cut at
    // once on the faces it reaches, its box (x, y 42 ... 48) clear of all
    // but the four holes round it on the top and on the bottom face.
    {"two tools stacked on one axis",
     [] { return std::vector<PkSolid*>{Cylinder(45, 15, 2.5, 4, 5), Cylinder(45, 15, 3, -1, 4)}; },
     Pi * (6.25 * 1 + 9 * 4), 3, 1, 2 * 32, {38}},
    // Three walls, and the side face parted in two.
    {"a notch through the side face", [] { return std::vector<PkSolid*>{pktest::Box(-1, 28, -1, 4, 4, 7)}; }, 60, 4,
     1, 2 * 36, {37}},
    // The groove's floor and walls, and the top parted in two: the rows of
    // holes at y 10 ... 40 go back into the one piece, those at 50 and 60
    // into the other.
    {"a groove 2 x 2 across the top face between two rows of holes",
     [] { return std::vector<PkSolid*>{pktest::Box(-1, 44, 3, 72, 2, 3)}; }, 70 * 2 * 2, 4, 1, 36, {13, 25}},
    // A box standing on the top face parts it along its outline; the two
    // pieces are united again and every hole goes back into the one face.
    {"a box standing on the top face", [] { return std::vector<PkSolid*>{pktest::Box(13, 33, 5, 4, 4, 2)}; }, 0, 0,
     1, 36, {37}},
    // A void reaches no face: the whole body is cut.
    {"a void inside the plate", [] { return std::vector<PkSolid*>{pktest::Box(13, 13, 1, 4, 4, 3)}; }, 48, 6, 0,
     0, {37}},
};

TEST(LimitedCut, GivesTheBodyFacesAndNamesOfTheCutOverTheWholeBody) {
  for (const Cut& cut : Cuts) {
    SCOPED_TRACE(cut.what);
    const std::size_t before = LimitedCutsMade(), asideBefore = LimitedCutLoopsSetAside();
    const Result limited = CutPlate(cut, true);
    EXPECT_EQ(LimitedCutsMade() - before, cut.limited);
    EXPECT_EQ(LimitedCutLoopsSetAside() - asideBefore, cut.aside);
    const Result whole = CutPlate(cut, false);
    ASSERT_EQ(limited.code, rt_Success);
    ASSERT_EQ(whole.code, rt_Success);
    EXPECT_NEAR(limited.volume, PlateVolume() - cut.removed, 1e-6 * PlateVolume());
    EXPECT_NEAR(whole.volume, limited.volume, 1e-9 * PlateVolume());
    EXPECT_EQ(limited.names.size(), 42u + cut.addedFaces);
    EXPECT_EQ(limited.names, whole.names);
    EXPECT_EQ(limited.top, cut.top);
    EXPECT_EQ(whole.top, cut.top);
  }
}

TEST(LimitedCut, ToolsThatMissTheBodyIntersectNothing) {
  const Cut miss{"", [] { return std::vector<PkSolid*>{Cylinder(100, 100, 3, -1, 6)}; }, 0, 0, 0, 0, {}};
  EXPECT_EQ(CutPlate(miss, true).code, rt_NoIntersect);
  // Enough to go in groups.
  const Cut many{"", [] {
                   std::vector<PkSolid*> tools;
                   for (int i = 0; i < 30; ++i) tools.push_back(Cylinder(100 + 10 * i, 100, 3, -1, 6));
                   return tools;
                 },
                 0, 0, 0, 0, {}};
  EXPECT_EQ(CutPlate(many, true).code, rt_NoIntersect);
}

// 36 pins of radius 1 between the holes, at (15 + 10 i, 15 + 10 j), in one
// cut: two groups, the rows y 15 ... 45 and then 55 and 65, each cut on the
// faces it reaches.
std::vector<PkSolid*> Pins() {
  std::vector<PkSolid*> tools;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) tools.push_back(Cylinder(15 + 10 * i, 15 + 10 * j, 1, -1, 6));
  return tools;
}

TEST(LimitedCut, ManyToolsGoGroupByGroupAndEndAsOneAtATime) {
  const std::size_t before = LimitedCutsMade(), asideBefore = LimitedCutLoopsSetAside();
  const Cut pins{"", Pins, 0, 0, 1, 0, {}};
  const Result grouped = CutPlate(pins, true);
  ASSERT_EQ(grouped.code, rt_Success);
  EXPECT_EQ(LimitedCutsMade() - before, 2u);
  // The first group's box (x 14 ... 66, y 14 ... 46) reaches the walls of the
  // holes at x 20 ... 60 in rows 20, 30 and 40: 21 holes of each plate face
  // clear. The second's (y 54 ... 66) reaches 5 of row 60: of the 60 holes
  // on each face by then, 55 are clear.
  EXPECT_EQ(LimitedCutLoopsSetAside() - asideBefore, 2u * 21 + 2u * 55);
  EXPECT_NEAR(grouped.volume, PlateVolume() - 36 * Pi * 1 * 5, 1e-6 * PlateVolume());
  EXPECT_EQ(grouped.names.size(), 78u);
  EXPECT_EQ(grouped.top, std::vector<std::size_t>{73});

  // The same pins cut one at a time.
  const Result single = CutInTurn(Pins());
  EXPECT_NEAR(single.volume, grouped.volume, 1e-9 * PlateVolume());
  EXPECT_EQ(single.names, grouped.names);
}

// Two stepped bores (a land over a wider bore, meeting across one plane)
// and a pin, in one cut: each bore's steps are cut as one tool, and the
// body is the one the cuts one at a time give, face for face and name for
// name.
TEST(LimitedCut, StepsLaidOneUnderTheOtherCutAsOneGiveTheBodyOfTheCutsInTurn) {
  auto tools = [] {
    return std::vector<PkSolid*>{Cylinder(45, 15, 2.5, 4, 5), Cylinder(45, 15, 3, -1, 4), Cylinder(15, 65, 1, -1, 6),
                                 Cylinder(25, 55, 2.5, 3, 6), Cylinder(25, 55, 3, -1, 3)};
  };
  const Cut batch{"", tools, 0, 0, 0, 0, {}};
  const Result once = CutPlate(batch, true);
  ASSERT_EQ(once.code, rt_Success);
  EXPECT_NEAR(once.volume, PlateVolume() - Pi * (6.25 * 1 + 9 * 4) - Pi * 5 - Pi * (6.25 * 2 + 9 * 3),
              1e-6 * PlateVolume());

  const Result inTurn = CutInTurn(tools());
  EXPECT_NEAR(inTurn.volume, once.volume, 1e-9 * PlateVolume());
  EXPECT_EQ(inTurn.names, once.names);
}

// Pins of radius 1.5 through the plate at y 15, at x 5, 6, ... 34: the
// later group cuts partly into the slot the earlier one made. The slot's
// outline between two neighbouring centres runs on their circles to the
// middle, sqrt(r^2 - u^2) for u up to 1/2 on each side above and below;
// its ends are half circles. Each wall keeps an arc above and one below,
// the two end walls one each.
std::vector<PkSolid*> Chain() {
  std::vector<PkSolid*> tools;
  for (int i = 0; i < 30; ++i) tools.push_back(Cylinder(5 + i, 15, 1.5, -1, 6));
  return tools;
}

TEST(LimitedCut, GroupsOfOverlappingToolsMakeOneSlot) {
  const double r = 1.5, a = 0.5;
  const double half = (a * std::sqrt(r * r - a * a) + r * r * std::asin(a / r)) / 2;
  const double slot = Pi * r * r + 29 * 4 * half;
  const Result grouped = CutPlate(Cut{"", Chain, 0, 0, 1, 0, {}}, true);
  ASSERT_EQ(grouped.code, rt_Success);
  EXPECT_NEAR(grouped.volume, PlateVolume() - slot * 5, 1e-6 * PlateVolume());
  EXPECT_EQ(grouped.names.size(), 42u + 28 * 2 + 2);
  EXPECT_EQ(grouped.top, std::vector<std::size_t>{38});

  const Result whole = CutPlate(Cut{"", Chain, 0, 0, 0, 0, {}}, false);
  ASSERT_EQ(whole.code, rt_Success);
  EXPECT_NEAR(whole.volume, grouped.volume, 1e-9 * PlateVolume());
  EXPECT_EQ(whole.names, grouped.names);
}

// Window after window into one plate, as the die plates are cut: every cut
// after the plate has 40 faces is limited, and the plate ends as the cuts
// over the whole body leave it.
TEST(LimitedCut, WindowAfterWindowEndsAsTheWholeCuts) {
  auto cutAll = [](bool limited) {
    SetLimitedCuts(limited);
    Held<PkSolid> plate(pktest::PerforatedPlate(6));
    for (int i = 0; i < 5; ++i) {
      Held<PkSolid> tool(Cylinder(15 + 10 * i, 25, 3, -1, 6));
      PkSolid* made = nullptr;
      EXPECT_EQ(BooleanResult(*plate, cm_Same, *tool, cm_Copy,
                              PkBooleanOperationParams(bo_Difference, PkBooleanFlags(), PkSNameMaker(9)), made),
                rt_Success);
    }
    SetLimitedCuts(true);
    Result r;
    Describe(*plate, r);
    return r;
  };
  const std::size_t before = LimitedCutsMade();
  const Result limited = cutAll(true);
  EXPECT_EQ(LimitedCutsMade() - before, 5u);
  const Result whole = cutAll(false);
  EXPECT_NEAR(limited.volume, PlateVolume() - 5 * Pi * 9 * 5, 1e-6 * PlateVolume());
  EXPECT_EQ(limited.names.size(), 47u);
  EXPECT_EQ(limited.names, whole.names);
}

// A pin of radius 1 through the floor of a pocket 4 x 4 x 2 between the
// holes: the tool's box (x, y 14 ... 16) reaches the top face, whose edges
// all lie clear of it (the pocket's rim at 13 and 17, the holes' circles
// within 12 and from 18 on), and the pin passes through its opening. The
// top is carried past the split; the floor and the bottom are cut, and the
// plate is the one the cuts over the whole body give.
TEST(LimitedCut, AFaceRoundTheToolIsCarriedPastTheSplit) {
  auto cutBoth = [](bool limited) {
    SetLimitedCuts(limited);
    const Result r = CutInTurn({pktest::Box(13, 13, 3, 4, 4, 2), Cylinder(15, 15, 1, -1, 6)});
    SetLimitedCuts(true);
    return r;
  };
  const std::size_t before = LimitedCutsMade(), carriedBefore = LimitedCutFacesCarried();
  const Result limited = cutBoth(true);
  EXPECT_EQ(LimitedCutsMade() - before, 2u);
  EXPECT_EQ(LimitedCutFacesCarried() - carriedBefore, 1u);
  const Result whole = cutBoth(false);
  ASSERT_EQ(limited.code, rt_Success);
  // The pocket 32, the pin below its floor pi * 1 * 3.
  EXPECT_NEAR(limited.volume, PlateVolume() - 32 - Pi * 3, 1e-6 * PlateVolume());
  EXPECT_NEAR(whole.volume, limited.volume, 1e-9 * PlateVolume());
  EXPECT_EQ(limited.names.size(), 42u + 5 + 1);
  EXPECT_EQ(limited.names, whole.names);
  EXPECT_EQ(limited.top, std::vector<std::size_t>{38});
  EXPECT_EQ(whole.top, limited.top);
}

// One tool of round windows of radius 3, each centred between four holes,
// from z0 to z1: the extrusion of several circles, a solid for each.
PkSolid* Windows(const std::vector<std::pair<double, double>>& centres, double z0, double z1) {
  RPArray<PkContour> cs;
  for (const auto& [x, y] : centres) {
    auto* c = new PkContour;
    c->AddSegment(new PkArc(PkCartPoint(x, y), 3));
    cs.Add(c);
  }
  return pktest::Extrude(PkPlacement3D(PkCartPoint3D(0, 0, z0), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)), cs,
                         z1 - z0, 0, 0, 0, 5);
}

struct Apart {
  const char* what;
  std::vector<std::pair<double, double>> centres;
  double z0, z1;
  bool limited;    // worked out on the faces each window reaches
  double removed;  // mm³, worked out by hand
};

Result CutApart(const Apart& a, bool bySolid, bool limited) {
  Held<PkSolid> tool(Windows(a.centres, a.z0, a.z1));
  RPArray<PkSolid> tools;
  tools.Add(tool.get());
  PkBooleanFlags flags;
  flags.mergeFaces = flags.mergeEdges = false;  // as the strip is cut
  flags.limitedBySolid = bySolid;
  return CutPerforatedPlate(tools, flags, limited);
}

// A tool of windows apart, as a punch's windows at every second step of a
// strip: with the flag each window is cut on the faces its own box reaches,
// and the plate gets the faces, names and volume of the cut over the whole
// body; without it (or when a window cannot be cut so) the whole body is
// cut.
TEST(LimitedCut, AToolOfWindowsApartIsCutWindowByWindow) {
  const double through = Pi * 9 * 5;
  const Apart cases[] = {
      {"two windows far apart", {{15, 15}, {55, 55}}, -1, 6, true, 2 * through},
      {"three windows along a row", {{15, 25}, {35, 25}, {55, 25}}, -1, 6, true, 3 * through},
      {"a window beside the plate is dropped", {{15, 15}, {100, 15}}, -1, 6, true, through},
      // Voids inside the plate reach none of its faces: the whole cut.
      {"two windows inside the plate", {{15, 15}, {55, 55}}, 1, 4, false, 2 * Pi * 9 * 3},
  };
  for (const Apart& a : cases) {
    SCOPED_TRACE(a.what);
    const std::size_t before = LimitedCutsMade();
    const Result bySolid = CutApart(a, true, true);
    EXPECT_EQ(LimitedCutsMade() - before, a.limited ? 1u : 0u);
    const Result plain = CutApart(a, false, true);
    EXPECT_EQ(LimitedCutsMade() - before, a.limited ? 1u : 0u);  // without the flag the whole body is cut
    const Result whole = CutApart(a, true, false);
    ASSERT_EQ(bySolid.code, rt_Success);
    ASSERT_EQ(plain.code, rt_Success);
    ASSERT_EQ(whole.code, rt_Success);
    EXPECT_NEAR(bySolid.volume, PlateVolume() - a.removed, 1e-6 * PlateVolume());
    EXPECT_NEAR(whole.volume, bySolid.volume, 1e-9 * PlateVolume());
    EXPECT_NEAR(plain.volume, bySolid.volume, 1e-9 * PlateVolume());
    EXPECT_EQ(bySolid.names, whole.names);
    EXPECT_EQ(plain.names, whole.names);
    EXPECT_EQ(bySolid.top, whole.top);
  }
}

TEST(LimitedCut, TheFacesANewBodyTakesOverAsTheyWereKeepTheirSurfacesAndBoxes) {
  // A window between the holes of the perforated plate, into a new body:
  // of its 43 faces only the top, the bottom and the window's wall are new
  // shapes; the others' surfaces and boxes are not worked out again.
  Held<PkSolid> plate(pktest::PerforatedPlate(6));
  ASSERT_EQ(plate->GetFacesCount(), 42u);
  for (std::size_t i = 0; i < plate->GetFacesCount(); ++i) {
    plate->GetFace(i)->GetSurface();
    PkCube box;
    plate->GetFace(i)->GetGabarit(box);
  }
  Held<PkSolid> tool(Cylinder(15, 15, 1, -1, 6));
  RPArray<PkSolid> tools;
  tools.Add(tool.get());
  PkBooleanOperationParams params(bo_Difference, PkBooleanFlags(), PkSNameMaker(9));
  PkSolid* made = nullptr;
  ASSERT_EQ(CutSolids(*plate, cm_Copy, tools, params, made), rt_Success);
  Held<PkSolid> cut(made);
  ASSERT_EQ(cut->GetFacesCount(), 43u);
  EXPECT_NEAR(CalculateVolume(*cut), PlateVolume() - Pi * 5, 1e-6 * PlateVolume());

  const std::size_t before = FaceSurfacesWorkedOut();
  std::size_t planes = 0, cylinders = 0;
  for (std::size_t i = 0; i < cut->GetFacesCount(); ++i) {
    const PkSurface& s = cut->GetFace(i)->GetSurface();
    planes += s.IsA() == st_Plane;
    cylinders += s.IsA() == st_CylinderSurface;
  }
  EXPECT_EQ(FaceSurfacesWorkedOut() - before, 3u);
  EXPECT_EQ(planes, 6u);
  EXPECT_EQ(cylinders, 37u);
  // What was kept is what the face has: each face's plane as a copy of
  // the body, which works its surfaces out anew, has it.
  Held<PkSolid> copy(cut->Duplicate());
  ASSERT_EQ(copy->GetFacesCount(), cut->GetFacesCount());
  for (std::size_t i = 0; i < cut->GetFacesCount(); ++i) {
    const PkFace& kept = *cut->GetFace(i);
    const PkFace& anew = *copy->GetFace(i);
    EXPECT_EQ(kept.GetSurface().IsA(), anew.GetSurface().IsA()) << i;
    EXPECT_EQ(kept.IsSameSense(), anew.IsSameSense()) << i;
    PkPlacement3D a, b;
    if (kept.GetPlanePlacement(a)) {
      ASSERT_TRUE(anew.GetPlanePlacement(b)) << i;
      EXPECT_NEAR(a.GetAxisZ().x * b.GetAxisZ().x + a.GetAxisZ().y * b.GetAxisZ().y + a.GetAxisZ().z * b.GetAxisZ().z, 1,
                  1e-12)
          << i;
      EXPECT_NEAR(a.GetOrigin().DistanceToPoint(b.GetOrigin()), 0, 1e-9) << i;
    }
  }
  EXPECT_GT(FaceSurfacesWorkedOut() - before, 3u);  // the copy's, worked out
}

}  // namespace

namespace {

TEST(LimitedCut, ABodyCutAgainMeasuresOnlyItsNewFaces) {
  // Two windows between the holes of the perforated plate, one cut after the
  // other: the second cut, and the test whether the body meets a tool, each
  // measure the boxes of the three faces the first made new (the top, the
  // bottom, the window's wall) and none of the 40 it took over.
  Held<PkSolid> plate(pktest::PerforatedPlate(6));
  ASSERT_EQ(plate->GetFacesCount(), 42u);
  Held<PkSolid> first(Cylinder(15, 15, 1, -1, 6)), second(Cylinder(35, 35, 1, -1, 6)), third(Cylinder(55, 25, 1, -1, 6));
  PkBooleanOperationParams params(bo_Difference, PkBooleanFlags(), PkSNameMaker(9));
  auto cut = [&params](PkSolid& body, PkSolid* tool) {
    RPArray<PkSolid> tools;
    tools.Add(tool);
    PkSolid* made = nullptr;
    EXPECT_EQ(CutSolids(body, cm_Copy, tools, params, made), rt_Success);
    return Held<PkSolid>(made);
  };

  std::size_t before = FaceBoxesMeasured();
  Held<PkSolid> once = cut(*plate, first.get());
  ASSERT_TRUE(once);
  ASSERT_EQ(once->GetFacesCount(), 43u);
  EXPECT_EQ(FaceBoxesMeasured() - before, 42u);  // the plate's, every face
  EXPECT_TRUE(once->GabaritMeets(*second, 0));    // every face's reach, and the tool's

  RPArray<PkCurveEdge> onceEdges;
  once->GetShell()->GetEdges(onceEdges);  // the table of its edges: every face's loops
  EXPECT_EQ(onceEdges.Count(), 3u * 36 + 12 + 3);

  before = FaceBoxesMeasured();
  Held<PkSolid> twice = cut(*once, second.get());
  ASSERT_TRUE(twice);
  ASSERT_EQ(twice->GetFacesCount(), 44u);
  EXPECT_EQ(FaceBoxesMeasured() - before, 3u);
  EXPECT_NEAR(CalculateVolume(*twice), PlateVolume() - 2 * Pi * 5, 1e-6 * PlateVolume());

  // The table of its edges walks the wires of the new faces alone; a copy
  // takes the loops over, each edge its own copy of the edge.
  const std::size_t walked = FaceLoopsWorkedOut();
  RPArray<PkCurveEdge> edges;
  twice->GetShell()->GetEdges(edges);
  EXPECT_EQ(FaceLoopsWorkedOut() - walked, 3u);
  EXPECT_EQ(edges.Count(), 3u * 37 + 12 + 3);
  Held<PkSolid> copy(twice->Duplicate());
  RPArray<PkCurveEdge> copied;
  copy->GetShell()->GetEdges(copied);
  EXPECT_EQ(FaceLoopsWorkedOut() - walked, 3u);
  ASSERT_EQ(copied.Count(), edges.Count());
  for (std::size_t k = 0; k < copied.Count(); ++k) {
    EXPECT_FALSE(edges.IsExist(copied[k])) << k;
    ASSERT_NE(copied[k]->GetFacePlus(), nullptr) << k;
    EXPECT_EQ(copied[k]->GetFacePlus()->GetOwnerShell(), copy->GetShell()) << k;
    PkCartPoint3D a, b;
    const double t = 0.5 * (edges[k]->GetTMin() + edges[k]->GetTMax());
    edges[k]->Point(t, a);
    copied[k]->Point(t, b);
    EXPECT_NEAR(a.DistanceToPoint(b), 0, 1e-12) << k;
  }
  // Its edges are the copy's own: its mesh has a line along each of them,
  // and they go where the copy goes.
  Held<PkItem> item(copy->CreateMesh(PkStepData(ist_SpaceStep, 0.5), PkFormNote()));
  const auto* mesh = dynamic_cast<const PkMesh*>(item.get());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetGridsCount(), copy->GetFacesCount());
  EXPECT_GT(mesh->GetPolygonsCount(), 0u);
  copy->Move(PkVector3D(0, 0, 10));
  copied.clear();
  copy->GetShell()->GetEdges(copied);
  ASSERT_EQ(copied.Count(), edges.Count());
  for (std::size_t k = 0; k < copied.Count(); ++k) {
    PkCartPoint3D a, b;
    const double t = 0.5 * (edges[k]->GetTMin() + edges[k]->GetTMax());
    edges[k]->Point(t, a);
    copied[k]->Point(t, b);
    EXPECT_NEAR(b.z - a.z, 10, 1e-9) << k;
  }
  for (std::size_t i = 0; i < twice->GetFacesCount(); ++i) {
    const PkFace& kept = *twice->GetFace(i);
    const PkFace& anew = *copy->GetFace(i);
    ASSERT_EQ(kept.GetLoopsCount(), anew.GetLoopsCount()) << i;
    for (std::size_t l = 0; l < kept.GetLoopsCount(); ++l) {
      const PkLoop& a = *kept.GetLoop(l);
      const PkLoop& b = *anew.GetLoop(l);
      EXPECT_EQ(a.IsOuter(), b.IsOuter()) << i << ' ' << l;
      ASSERT_EQ(a.GetEdgesCount(), b.GetEdgesCount()) << i << ' ' << l;
      for (std::size_t k = 0; k < a.GetEdgesCount(); ++k)
        EXPECT_EQ(a.GetOrientedEdge(k)->orientation, b.GetOrientedEdge(k)->orientation) << i << ' ' << l << ' ' << k;
    }
  }

  EXPECT_TRUE(third->GabaritMeets(*third, 0));
  before = FaceBoxesMeasured();
  EXPECT_TRUE(twice->GabaritMeets(*third, 0));
  EXPECT_EQ(FaceBoxesMeasured() - before, 3u);
  // A tool off the plate is told apart as before.
  Held<PkSolid> off(Cylinder(100, 100, 1, -1, 6));
  EXPECT_FALSE(twice->GabaritMeets(*off, 0.5));
  EXPECT_TRUE(twice->GabaritMeets(*off, 40));
}

}  // namespace

namespace {

// A die plate's windows cut in one batch: 160 round windows d 13 at a
// pitch of 12.5 through a 212.5 x 137.5 x 1.5 plate, each overlapping its
// neighbours along the rows and the columns, so that the plate's faces are
// split into many pieces on the way. The cut's history keeps one origin a
// face, so it never holds many more than the result has, however often
// faces are split and united on the way.
TEST(LimitedCut, ABatchOfManyWindowsKeepsOneOriginAFace) {
  constexpr int Columns = 16, Rows = 10;
  constexpr double R = 6.5, Pitch = 12.5, W = Pitch * (Columns + 1), H = Pitch * (Rows + 1), T = 1.5;
  Held<PkSolid> plate(pktest::Box(0, 0, 0, W, H, T));
  ASSERT_EQ(plate->GetFacesCount(), 6u);
  std::vector<Held<PkSolid>> held;
  RPArray<PkSolid> tools;
  std::size_t toolFaces = 0;
  for (int i = 1; i <= Columns; ++i)
    for (int j = 1; j <= Rows; ++j) {
      held.emplace_back(Cylinder(Pitch * i, Pitch * j, R, -1, 2.5));
      toolFaces += held.back()->GetFacesCount();
      tools.Add(held.back().get());
    }
  TakeResultHistoryPeak();
  const std::size_t before = LimitedCutsMade();
  PkSolid* made = nullptr;
  ASSERT_EQ(CutSolids(*plate, cm_Same, tools, PkBooleanOperationParams(bo_Difference, PkBooleanFlags(), PkSNameMaker(9)),
                      made),
            rt_Success);
  const std::size_t peak = TakeResultHistoryPeak();
  EXPECT_GT(LimitedCutsMade(), before);
  // Top and bottom: the frame and the 15 x 9 islands between four
  // windows; the four sides; the walls: 2, 3 or 4 arcs a window (corner,
  // edge, inner).
  EXPECT_EQ(plate->GetFacesCount(), 2u * (1 + 15 * 9) + 4 + 4 * 2 + 44 * 3 + 112 * 4);
  // At most the result's faces and those of the group of neighbouring
  // windows being cut (24 windows of three faces); an entry for every face a
  // shape came from held some 1060.
  EXPECT_LE(peak, plate->GetFacesCount() + 24 * 3);
  // The windows' union: each window less the lens it shares with each
  // neighbour along a row or a column (diagonal ones are 17.7 apart).
  const double lens = 2 * R * R * std::acos(Pitch / (2 * R)) - Pitch / 2 * std::sqrt(4 * R * R - Pitch * Pitch);
  const double open = Columns * Rows * Pi * R * R - ((Columns - 1) * Rows + Columns * (Rows - 1)) * lens;
  EXPECT_NEAR(CalculateVolume(*plate), (W * H - open) * T, 1e-6 * W * H * T);
  PkCube box;
  plate->GetGabarit(box);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, W, 1e-6);
  EXPECT_NEAR(box.pmax.y - box.pmin.y, H, 1e-6);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, T, 1e-6);
}

}  // namespace

namespace {

// Four windows r 5.5 at the corners of a 10 x 10 square, each meeting its
// two neighbours, leave the plate's material at the square's middle loose:
// an island of its own, a solid apart from the rest of the plate, as the
// cut of the whole body gives it. The plate, 100 x 40 x 5, has 40 holes r 1
// far off (x 50 ... 95) for the limited cut to apply.
TEST(LimitedCut, WindowsThatMeetRoundAnIslandLeaveItASolidOfItsOwn) {
  constexpr double R = 5.5, Pitch = 10, T = 5;
  RPArray<PkContour> outline;
  outline.Add(pktest::Rectangle(0, 0, 100, 40));
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 4; ++j) {
      auto* c = new PkContour;
      c->AddSegment(new PkArc(PkCartPoint(50 + 5 * i, 5 + 10 * j), 1));
      outline.Add(c);
    }
  Held<PkSolid> plate(pktest::Extrude(PkPlacement3D(), outline, T, 0, 0, 0, 1));
  ASSERT_TRUE(plate);
  ASSERT_EQ(plate->GetFacesCount(), 46u);
  std::vector<Held<PkSolid>> held;
  RPArray<PkSolid> tools;
  for (double x : {10.0, 20.0})
    for (double y : {10.0, 20.0}) {
      held.emplace_back(Cylinder(x, y, R, -1, T + 1));
      tools.Add(held.back().get());
    }
  const std::size_t before = LimitedCutsMade();
  PkSolid* made = nullptr;
  ASSERT_EQ(CutSolids(*plate, cm_Same, tools, PkBooleanOperationParams(bo_Difference, PkBooleanFlags(), PkSNameMaker(9)),
                      made),
            rt_Success);
  EXPECT_GT(LimitedCutsMade(), before);
  EXPECT_TRUE(IsSolidValid(*plate)) << "the island and the plate in one shell";
  // The windows' union: four disks less the lens each shares with its two
  // neighbours (diagonal ones are 14.1 apart).
  const double lens = 2 * R * R * std::acos(Pitch / (2 * R)) - Pitch / 2 * std::sqrt(4 * R * R - Pitch * Pitch);
  const double open = 4 * Pi * R * R - 4 * lens;
  EXPECT_NEAR(CalculateVolume(*plate), (100 * 40 - 40 * Pi - open) * T, 1e-6 * 100 * 40 * T);
  // The island: the square less the quarter disks at its corners, which
  // overlap by half a lens along each side.
  EXPECT_NEAR(100 - Pi * R * R + 4 * lens / 2, 11.13, 0.01);
  EXPECT_EQ(ClassifyPoint(*plate, PkCartPoint3D(15, 15, T / 2), 1e-6), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*plate, PkCartPoint3D(10, 15, T / 2), 1e-6), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*plate, PkCartPoint3D(1, 1, T / 2), 1e-6), pl_Inside);
}

}  // namespace
