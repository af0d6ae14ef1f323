// The check of a face that is a checked face with holes added: the smaller
// face it checks in its place passes exactly when the full checks pass the
// whole face, on sound faces and on faulty ones.
#include "platform/p7k/PkFaceCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A circle of radius r round (x, y), run clockwise seen from +Z (a hole)
// or counter-clockwise (an outline).
PkPlaneLoop Circle(double x, double y, double r, bool hole = true) {
  PkPlaneLoop c;
  c.X = x, c.Y = y, c.Radius = r, c.Hole = hole;
  return c;
}

// The polygon through the points in their order.
PkPlaneLoop Polygon(std::vector<std::pair<double, double>> points) {
  PkPlaneLoop p;
  p.Points = std::move(points);
  p.Hole = false;
  return p;
}

// A 100 x 60 plate's face with six holes r 4 at a pitch of 20 (x 20 ... 60,
// y 20 and 40).
std::vector<PkPlaneLoop> Plate() {
  std::vector<PkPlaneLoop> loops{Polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}})};
  for (double x : {20.0, 40.0, 60.0})
    for (double y : {20.0, 40.0}) loops.push_back(Circle(x, y, 4));
  return loops;
}

TEST(FacePartCheck, GivesTheFullChecksVerdictOnSoundAndFaultyHoles) {
  const std::vector<PkPlaneLoop> plate = Plate();
  const PkFacePartTrial bare = PkTryFacePart(plate, {});
  ASSERT_TRUE(bare.BeforeSound);
  ASSERT_EQ(bare.BeforeWires, 7);
  struct Case {
    std::string What;
    std::vector<PkPlaneLoop> Added;
    int Dropped;
    bool Sound;
  };
  const std::vector<Case> cases = {
      {"a hole clear of the others", {Circle(85, 30, 5)}, -1, true},
      {"two holes clear of each other and of the rest", {Circle(85, 15, 5), Circle(85, 45, 5)}, -1, true},
      {"a hole among four old ones, close by them", {Circle(30, 30, 8)}, -1, true},
      {"a larger hole in place of an old one", {Circle(60, 40, 6)}, 6, true},
      {"a hole crossing an old one", {Circle(26, 20, 4)}, -1, false},
      {"a hole crossing the outline", {Circle(98, 30, 5)}, -1, false},
      {"a hole outside the outline", {Circle(130, 30, 5)}, -1, false},
      {"a hole round an old one", {Circle(40, 20, 7)}, -1, false},
      {"a hole inside an old one", {Circle(40, 40, 2)}, -1, false},
      {"a hole run the wrong way", {Circle(85, 30, 5, false)}, -1, false},
      {"two new holes crossing each other", {Circle(85, 25, 5), Circle(85, 32, 5)}, -1, false},
      {"a new hole crossing itself", {Polygon({{80, 20}, {90, 40}, {90, 20}, {80, 40}})}, -1, false},
      {"a larger hole in place of an old one, crossing another", {Circle(40, 30, 9)}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const PkFacePartTrial t = PkTryFacePart(plate, c.Added, c.Dropped);
    EXPECT_EQ(t.FaceSound, c.Sound);
    ASSERT_NE(t.PartWires, -1);
    EXPECT_LT(t.PartWires, t.FaceWires) << "checked whole";
    EXPECT_EQ(t.PartSound, t.FaceSound);
  }
}

// The smaller face holds the outline, the new hole, the old holes near it
// and one at least: a hole far from all is checked with the outline and
// one old hole, so that the outline must hold it as it holds the others.
TEST(FacePartCheck, HoldsTheOutlineTheNewHolesAndTheOldHolesNearThem) {
  const std::vector<PkPlaneLoop> plate = Plate();
  EXPECT_EQ(PkTryFacePart(plate, {Circle(85, 30, 5)}).PartWires, 3);
  EXPECT_EQ(PkTryFacePart(plate, {Circle(30, 30, 8)}).PartWires, 1 + 1 + 4);
  EXPECT_EQ(PkTryFacePart(plate, {Circle(60, 40, 6)}, 6).PartWires, 1 + 1 + 1);
}

// Faces that are no checked face with holes added are left to the full
// checks: the outline replaced, another surface, the same face, no wire
// added, a wire of the face twice.
TEST(FacePartCheck, LeavesOtherFacesToTheFullChecks) {
  const std::vector<PkPlaneLoop> plate = Plate();
  EXPECT_EQ(PkTryFacePart(plate, {Polygon({{0, 0}, {90, 0}, {90, 60}, {0, 60}})}, 0).PartWires, -1);
  EXPECT_EQ(PkTryFacePart(plate, {Circle(85, 30, 5)}, -1, {}, PkFaceTrialFrom::OwnPlane).PartWires, -1);
  EXPECT_EQ(PkTryFacePart(plate, {}, -1, {}, PkFaceTrialFrom::Same).PartWires, -1);
  EXPECT_EQ(PkTryFacePart(plate, {}, 3).PartWires, -1);
  EXPECT_EQ(PkTryFacePart(plate, {}, -1, {1}).PartWires, -1);
}

}  // namespace
