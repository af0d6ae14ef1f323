// The stations a strip's holes are pierced at and its blank is cut out at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/host/Stations.h"

namespace {

using zrhost::CircleOutline;
using zrhost::LeastPunchGap;
using zrhost::OutlineGap;
using zrhost::PlanOutline;
using zrhost::PlanStations;
using zrhost::StationPlan;
using zrhost::StepsPlanNeeds;
using zrhost::StripStepsFor;

PlanOutline Rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
}

// A 64-gon's edges lie within r (1 - cos(pi / 64)) of its circle.
constexpr double Chord = 1.3e-3;

TEST(Stations, GapBetweenOutlines) {
  const PlanOutline a = CircleOutline(0, 0, 2), b = CircleOutline(10, 0, 3);
  EXPECT_NEAR(OutlineGap(a, 0, b, 0), 5, 3 * Chord);
  // Moved along X, either of them.
  EXPECT_NEAR(OutlineGap(a, 0, b, 20), 25, 3 * Chord);
  EXPECT_NEAR(OutlineGap(a, 30, b, 0), 15, 3 * Chord);
  // Crossing, and one inside the other, meet.
  EXPECT_EQ(OutlineGap(a, 0, CircleOutline(3, 0, 2), 0), 0);
  EXPECT_EQ(OutlineGap(Rectangle(-10, -10, 10, 10), 0, a, 0), 0);
  // A circle beside a rectangle's corner: along the diagonal.
  EXPECT_NEAR(OutlineGap(Rectangle(-4, -4, 0, 0), 0, CircleOutline(3, 4, 1), 0), 4, Chord);
}

TEST(Stations, LeastGapIsTheWallOrTheHeadsRoom) {
  // Heads 3 mm proud, seats 0.5 more, 1 mm of holder between seats: 8 mm;
  // a thick sheet's wall of 1.5 t takes over past 5.33 mm.
  EXPECT_DOUBLE_EQ(LeastPunchGap(1), 8);
  EXPECT_DOUBLE_EQ(LeastPunchGap(0.5), 8);
  EXPECT_DOUBLE_EQ(LeastPunchGap(6), 9);
}

struct PlanCase {
  const char* Name;
  std::vector<PlanOutline> Holes;
  PlanOutline Blank;
  double Step;
  int Positions;
  std::vector<int> Stations;
  int BlankAt;
};

TEST(Stations, Plans) {
  const std::vector<PlanCase> cases = {
      // Five d5 holes at 7 mm on t1 (2 mm between them): every other hole
      // at the next station, 9 mm between holes of one station; the blank
      // (48 x 20, step 50) at station 2.
      {"row of close holes",
       {CircleOutline(10, 10, 2.5), CircleOutline(17, 10, 2.5), CircleOutline(24, 10, 2.5), CircleOutline(31, 10, 2.5),
        CircleOutline(38, 10, 2.5)},
       Rectangle(0, 0, 48, 20),
       50,
       5,
       {0, 1, 0, 1, 0},
       2},
      // The washer: d5.2 in d10.2, 11.72 mm steps. Cut out one step on, the
      // blank's outline stands 11.72 - 7.7 = 4.02 mm from the hole's: an
      // idle station between them (23.44 - 7.7 = 15.74 mm).
      {"washer", {CircleOutline(0, 0, 2.6)}, CircleOutline(0, 0, 5.1), 11.72, 5, {0}, 2},
      // Holes far apart, 9.5 mm from the blank's right side (the next
      // blank's outline 2 mm on): all at the first step, the blank one on.
      {"holes far apart",
       {CircleOutline(10, 20, 2.5), CircleOutline(30, 20, 2.5)},
       Rectangle(0, 0, 40, 40),
       42,
       5,
       {0, 0},
       1},
      // The larger hole first: the small one beside it goes on.
      {"larger first",
       {CircleOutline(10, 20, 2), CircleOutline(20, 20, 4)},
       Rectangle(0, 0, 60, 40),
       62,
       5,
       {1, 0},
       2},
      {"no holes", {}, Rectangle(0, 0, 40, 40), 42, 5, {}, 0},
      // A blank of its own: no feed to spread over.
      {"no feed", {CircleOutline(10, 10, 2.5), CircleOutline(17, 10, 2.5)}, Rectangle(0, 0, 48, 20), 0, 1, {0, 0}, 1},
  };
  for (const PlanCase& c : cases) {
    StationPlan plan;
    PlanStations(c.Holes, c.Blank, c.Step, c.Positions, LeastPunchGap(1), plan);
    EXPECT_TRUE(plan.Crowded.empty()) << c.Name;
    EXPECT_EQ(plan.Holes, c.Stations) << c.Name;
    EXPECT_EQ(plan.Blank, c.BlankAt) << c.Name;
    // Whatever the plan, no two punches of one stroke stand closer.
    for (std::size_t i = 0; i < c.Holes.size() && c.Step > 0; ++i) {
      EXPECT_GE(OutlineGap(c.Holes[i], plan.Holes[i] * c.Step, c.Blank, plan.Blank * c.Step), 8) << c.Name << i;
      for (std::size_t j = i + 1; j < c.Holes.size(); ++j)
        EXPECT_GE(OutlineGap(c.Holes[i], plan.Holes[i] * c.Step, c.Holes[j], plan.Holes[j] * c.Step), 8)
            << c.Name << i << " " << j;
    }
  }
}

TEST(Stations, AsFewStationsAsTheStripShows) {
  const std::vector<PlanOutline> row = {CircleOutline(10, 10, 2.5), CircleOutline(17, 10, 2.5),
                                        CircleOutline(24, 10, 2.5), CircleOutline(31, 10, 2.5),
                                        CircleOutline(38, 10, 2.5)};
  StationPlan plan;
  // Three steps shown: room enough.
  PlanStations(row, Rectangle(0, 0, 48, 20), 50, 3, LeastPunchGap(1), plan);
  EXPECT_EQ(plan.Holes, (std::vector<int>{0, 1, 0, 1, 0}));
  EXPECT_EQ(plan.Blank, 2);
  EXPECT_TRUE(plan.Crowded.empty());
  // Two: the holes at the first station, each 2 mm from the one before it
  // (7 mm between centres less two radii of 2.5), told pair by pair; the
  // blank clear of them one step on (9.5 mm).
  PlanStations(row, Rectangle(0, 0, 48, 20), 50, 2, LeastPunchGap(1), plan);
  EXPECT_EQ(plan.Holes, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(plan.Blank, 1);
  ASSERT_EQ(plan.Crowded.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(plan.Crowded[k].A, k + 1);
    EXPECT_EQ(plan.Crowded[k].B, k);
    EXPECT_NEAR(plan.Crowded[k].Gap, 2, 2 * Chord);
  }
  EXPECT_EQ(StepsPlanNeeds(row, Rectangle(0, 0, 48, 20), 50, LeastPunchGap(1)), 3);
  // The washer's blank without its idle station: its outline one step on
  // stands 11.72 - 5.1 - 2.6 = 4.02 mm from the hole.
  PlanStations({CircleOutline(0, 0, 2.6)}, CircleOutline(0, 0, 5.1), 11.72, 2, LeastPunchGap(1), plan);
  EXPECT_EQ(plan.Holes, (std::vector<int>{0}));
  EXPECT_EQ(plan.Blank, 1);
  ASSERT_EQ(plan.Crowded.size(), 1u);
  EXPECT_EQ(plan.Crowded[0].A, 0);
  EXPECT_EQ(plan.Crowded[0].B, -1);
  EXPECT_NEAR(plan.Crowded[0].Gap, 4.02, 2 * Chord);
  EXPECT_EQ(StepsPlanNeeds({CircleOutline(0, 0, 2.6)}, CircleOutline(0, 0, 5.1), 11.72, LeastPunchGap(1)), 3);
  // Holes far apart need the blank's station after theirs; no holes, the
  // blank's alone.
  EXPECT_EQ(StepsPlanNeeds({CircleOutline(10, 20, 2.5), CircleOutline(30, 20, 2.5)}, Rectangle(0, 0, 40, 40), 42,
                           LeastPunchGap(1)),
            2);
  EXPECT_EQ(StepsPlanNeeds({}, Rectangle(0, 0, 40, 40), 42, LeastPunchGap(1)), 1);
}

TEST(Stations, StepsAStripShowsForTheHoles) {
  // No hole: the blank alone. Holes far apart: one station, an idle one
  // and the blank's. The row of close holes: two stations and two more.
  EXPECT_EQ(StripStepsFor({}, LeastPunchGap(1)), 1);
  EXPECT_EQ(StripStepsFor({CircleOutline(10, 20, 2.5), CircleOutline(30, 20, 2.5)}, LeastPunchGap(1)), 3);
  EXPECT_EQ(StripStepsFor({CircleOutline(10, 10, 2.5), CircleOutline(17, 10, 2.5), CircleOutline(24, 10, 2.5)},
                          LeastPunchGap(1)),
            4);
  // Three d4 holes 5 mm apart round a point: each needs a station of its own.
  std::vector<PlanOutline> trio;
  for (int k = 0; k < 3; ++k)
    trio.push_back(CircleOutline(5 / std::sqrt(3.0) * std::cos(2.0944 * k), 5 / std::sqrt(3.0) * std::sin(2.0944 * k), 2));
  EXPECT_EQ(StripStepsFor(trio, LeastPunchGap(1)), 5);
}

}  // namespace
