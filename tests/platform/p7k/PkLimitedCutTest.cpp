// Cuts worked out on the faces the tools reach: the same body, faces and
// names as the cut over the whole body.
#include "PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"

#include <gtest/gtest.h>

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
  double removed;   // mm³, worked out by hand
  int addedFaces;   // faces the cut adds to the plate's 42
  bool limited;     // worked out on the faces reached
};

struct Result {
  PkResultType code = rt_Error;
  double volume = 0;
  std::vector<std::string> names;
};

Result CutPlate(const Cut& cut, bool limited) {
  SetLimitedCuts(limited);
  Held<PkSolid> plate(pktest::PerforatedPlate(6));
  std::vector<Held<PkSolid>> held;
  RPArray<PkSolid> tools;
  for (PkSolid* t : cut.tools()) {
    held.emplace_back(t);
    tools.Add(t);
  }
  PkBooleanFlags flags;
  PkBooleanOperationParams params(bo_Difference, flags, PkSNameMaker(9));
  PkSolid* made = nullptr;
  Result r;
  r.code = CutSolids(*plate, cm_Same, tools, params, made);
  SetLimitedCuts(true);
  if (r.code != rt_Success) return r;
  r.volume = CalculateVolume(*plate);
  for (std::size_t i = 0; i < plate->GetFacesCount(); ++i) r.names.push_back(plate->GetFace(i)->GetName().ToAsciiString());
  return r;
}

const Cut Cuts[] = {
    {"a round hole through the plate between the holes", [] { return std::vector<PkSolid*>{Cylinder(15, 15, 3, -1, 6)}; },
     Pi * 9 * 5, 1, true},
    {"a pocket 4 x 4 x 2 from the top face",
     [] { return std::vector<PkSolid*>{pktest::Box(13, 33, 3, 4, 4, 2)}; }, 32, 5, true},
    // The slot 2 wide joins two holes: of its 10 x 2 each hole already holds
    // the segment of the circle within |y - 50| <= 1, sqrt(3) + 2 pi / 3.
    {"a slot joining two holes", [] { return std::vector<PkSolid*>{pktest::Box(10, 49, -1, 10, 2, 7)}; },
     5 * (20 - 2 * (std::sqrt(3.0) + 2 * Pi / 3)), 2, true},
    // A land of radius 2.5 over 1 from the top, then radius 3 through.
    {"two tools stacked on one axis",
     [] { return std::vector<PkSolid*>{Cylinder(45, 15, 2.5, 4, 5), Cylinder(45, 15, 3, -1, 4)}; },
     Pi * (6.25 * 1 + 9 * 4), 3, true},
    // Three walls, and the side face parted in two.
    {"a notch through the side face", [] { return std::vector<PkSolid*>{pktest::Box(-1, 28, -1, 4, 4, 7)}; }, 60, 4,
     true},
    // A void reaches no face: the whole body is cut.
    {"a void inside the plate", [] { return std::vector<PkSolid*>{pktest::Box(13, 13, 1, 4, 4, 3)}; }, 48, 6, false},
};

TEST(LimitedCut, GivesTheBodyFacesAndNamesOfTheCutOverTheWholeBody) {
  for (const Cut& cut : Cuts) {
    SCOPED_TRACE(cut.what);
    const std::size_t before = LimitedCutsMade();
    const Result limited = CutPlate(cut, true);
    EXPECT_EQ(LimitedCutsMade() - before, cut.limited ? 1u : 0u);
    const Result whole = CutPlate(cut, false);
    ASSERT_EQ(limited.code, rt_Success);
    ASSERT_EQ(whole.code, rt_Success);
    EXPECT_NEAR(limited.volume, PlateVolume() - cut.removed, 1e-6 * PlateVolume());
    EXPECT_NEAR(whole.volume, limited.volume, 1e-9 * PlateVolume());
    EXPECT_EQ(limited.names.size(), 42u + cut.addedFaces);
    EXPECT_EQ(limited.names, whole.names);
  }
}

TEST(LimitedCut, AToolThatMissesTheBodyIntersectsNothing) {
  const Cut miss{"", [] { return std::vector<PkSolid*>{Cylinder(100, 100, 3, -1, 6)}; }, 0, 0, false};
  EXPECT_EQ(CutPlate(miss, true).code, rt_NoIntersect);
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
    r.volume = CalculateVolume(*plate);
    for (std::size_t i = 0; i < plate->GetFacesCount(); ++i)
      r.names.push_back(plate->GetFace(i)->GetName().ToAsciiString());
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

}  // namespace
