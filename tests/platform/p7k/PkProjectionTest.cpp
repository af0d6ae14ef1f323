// Hidden-line views of bodies: the polylines of their edges.
#include "PkTestUtil.h"

#include "platform/p7k/PkProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using pktest::Held;

namespace {

// A 20 x 20 x 5 plate with a hole of radius 2 about (10, 10), seen from the
// top at a deflection of 0.05.
std::vector<PkProjectedLine> TopView(const PkSolid& plate, const PkMatrix3D& place) {
  std::vector<PkProjectedLine> lines;
  EXPECT_EQ(ProjectBodies({{&plate, place}}, PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), nullptr, 0.05, lines),
            rt_Success);
  return lines;
}

bool OnHole(const PkProjectedLine& line) {
  return std::all_of(line.points.begin(), line.points.end(),
                     [](const PkCartPoint& p) { return std::hypot(p.x - 10, p.y - 10) < 2.5; });
}

}  // namespace

// The hole's rims are arcs of radius 2 sampled at most 0.1 rad apart (the
// angular deflection; the sag of 0.05 alone would allow 0.447 rad), with the
// circle's extremes along the view's axes among their points; the plate's
// straight edges are their two ends.
TEST(PkProjection, TopViewSamplesTheHoleEvenlyAndTheStraightEdgesByTheirEnds) {
  Held<PkSolid> plate(pktest::PerforatedPlate(1));
  ASSERT_TRUE(plate);
  const std::vector<PkProjectedLine> lines = TopView(*plate, PkMatrix3D());
  int visibleRims = 0, hiddenRims = 0, straight = 0;
  std::vector<PkCartPoint> rimPoints;
  for (const PkProjectedLine& line : lines) {
    ASSERT_GE(line.points.size(), 2u);
    if (!OnHole(line)) {
      ++straight;
      EXPECT_EQ(line.points.size(), 2u);
      for (const PkCartPoint& p : line.points) {
        const bool onBorder = std::fabs(p.x) < 1e-7 || std::fabs(p.x - 20) < 1e-7 || std::fabs(p.y) < 1e-7 ||
                              std::fabs(p.y - 20) < 1e-7;
        EXPECT_TRUE(onBorder) << p.x << " " << p.y;
      }
      continue;
    }
    ++(line.hidden ? hiddenRims : visibleRims);
    double previous = 0;
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      const PkCartPoint& p = line.points[i];
      EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), 2.0, 1e-7);
      const double angle = std::atan2(p.y - 10, p.x - 10);
      if (i > 0) {
        double step = std::fabs(angle - previous);
        step = std::min(step, 2 * std::numbers::pi - step);
        EXPECT_LE(step, 0.1 + 1e-9);
        EXPECT_GT(step, 1e-9);
      }
      previous = angle;
      if (!line.hidden) rimPoints.push_back(p);
    }
  }
  EXPECT_GE(visibleRims, 1);
  EXPECT_GE(hiddenRims, 1);
  EXPECT_GE(straight, 4);
  for (const PkCartPoint& extreme : {PkCartPoint(8, 10), PkCartPoint(12, 10), PkCartPoint(10, 8), PkCartPoint(10, 12)})
    EXPECT_TRUE(std::any_of(rimPoints.begin(), rimPoints.end(),
                            [&](const PkCartPoint& p) { return std::hypot(p.x - extreme.x, p.y - extreme.y) < 1e-9; }))
        << extreme.x << " " << extreme.y;
}

// A body under a motion is projected where the motion takes it: the same
// lines, point for point, shifted by the motion across the view.
TEST(PkProjection, AMovedBodyGivesTheSameLinesShifted) {
  Held<PkSolid> plate(pktest::PerforatedPlate(1));
  ASSERT_TRUE(plate);
  const std::vector<PkProjectedLine> still = TopView(*plate, PkMatrix3D());
  PkMatrix3D move;
  move.Move(PkVector3D(5, -3, 2));
  const std::vector<PkProjectedLine> moved = TopView(*plate, move);
  ASSERT_EQ(moved.size(), still.size());
  for (std::size_t i = 0; i < still.size(); ++i) {
    EXPECT_EQ(moved[i].hidden, still[i].hidden);
    ASSERT_EQ(moved[i].points.size(), still[i].points.size()) << i;
    for (std::size_t k = 0; k < still[i].points.size(); ++k) {
      EXPECT_NEAR(moved[i].points[k].x, still[i].points[k].x + 5, 1e-7);
      EXPECT_NEAR(moved[i].points[k].y, still[i].points[k].y - 3, 1e-7);
    }
  }
}
