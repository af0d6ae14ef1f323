// The stations of a strip's cutting punches.
#include "platform/host/Stations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace zrhost {

namespace {

struct Box {
  double X0 = std::numeric_limits<double>::infinity(), Y0 = X0, X1 = -X0, Y1 = -X0;
};

Box BoxOf(const PlanOutline& o) {
  Box b;
  for (const auto& [x0, y0, x1, y1] : o) {
    b.X0 = std::min({b.X0, x0, x1}), b.X1 = std::max({b.X1, x0, x1});
    b.Y0 = std::min({b.Y0, y0, y1}), b.Y1 = std::max({b.Y1, y0, y1});
  }
  return b;
}

double Area(const PlanOutline& o) {
  double a = 0;
  for (const auto& [x0, y0, x1, y1] : o) a += x0 * y1 - x1 * y0;
  return std::abs(a) / 2;
}

double PointSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l = dx * dx + dy * dy;
  const double t = l > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / l, 0.0, 1.0) : 0.0;
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const auto side = [](double ox, double oy, double px, double py, double qx, double qy) {
    return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
  };
  const double d1 = side(cx, cy, dx, dy, ax, ay), d2 = side(cx, cy, dx, dy, bx, by);
  const double d3 = side(ax, ay, bx, by, cx, cy), d4 = side(ax, ay, bx, by, dx, dy);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

/// Whether a point lies inside an outline: a ray along +X crosses its
/// segments an odd number of times.
bool Inside(const PlanOutline& o, double shift, double px, double py) {
  bool in = false;
  for (const auto& [ax, y0, bx, y1] : o) {
    const double x0 = ax + shift, x1 = bx + shift;
    if ((y0 > py) != (y1 > py) && px < (x1 - x0) * (py - y0) / (y1 - y0) + x0) in = !in;
  }
  return in;
}

/// The gap between two outlines whose boxes (moved) lie further apart than
/// `enough` is taken as `enough` without looking at their edges.
double GapUpTo(const PlanOutline& a, const Box& ba, double shiftA, const PlanOutline& b, const Box& bb, double shiftB,
               double enough) {
  const double dx = std::max({0.0, ba.X0 + shiftA - (bb.X1 + shiftB), bb.X0 + shiftB - (ba.X1 + shiftA)});
  const double dy = std::max({0.0, ba.Y0 - bb.Y1, bb.Y0 - ba.Y1});
  if (std::hypot(dx, dy) >= enough) return enough;
  return OutlineGap(a, shiftA, b, shiftB);
}

}  // namespace

PlanOutline CircleOutline(double x, double y, double r, int segments) {
  PlanOutline o;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < segments; ++i) {
    const double a = 2 * pi * i / segments, b = 2 * pi * (i + 1) / segments;
    o.push_back({x + r * std::cos(a), y + r * std::sin(a), x + r * std::cos(b), y + r * std::sin(b)});
  }
  return o;
}

double OutlineGap(const PlanOutline& a, double shiftA, const PlanOutline& b, double shiftB) {
  if (a.empty() || b.empty()) return std::numeric_limits<double>::infinity();
  // One inside the other, or edges crossing: they meet.
  if (Inside(a, shiftA, b[0][0] + shiftB, b[0][1]) || Inside(b, shiftB, a[0][0] + shiftA, a[0][1])) return 0;
  double d = std::numeric_limits<double>::infinity();
  for (const auto& [ax0, ay, bx0, by] : a) {
    const double ax = ax0 + shiftA, bx = bx0 + shiftA;
    for (const auto& [cx0, cy, ex0, ey] : b) {
      const double cx = cx0 + shiftB, ex = ex0 + shiftB;
      if (SegmentsCross(ax, ay, bx, by, cx, cy, ex, ey)) return 0;
      d = std::min({d, PointSegment(ax, ay, cx, cy, ex, ey), PointSegment(bx, by, cx, cy, ex, ey),
                    PointSegment(cx, cy, ax, ay, bx, by), PointSegment(ex, ey, ax, ay, bx, by)});
    }
  }
  return d;
}

double LeastPunchGap(double thickness) {
  const double wall = std::max(1.5 * thickness, 3.0);
  return std::max(wall, 2 * (PunchHeadCollar + PunchHeadSeat) + HolderBetweenSeats);
}

void PlanStations(const std::vector<PlanOutline>& holes, const PlanOutline& blank, double step, int positions,
                  double gap, StationPlan& plan) {
  plan = StationPlan();
  plan.Holes.assign(holes.size(), 0);
  if (holes.empty()) return;
  plan.Blank = 1;
  if (!(step > 0)) return;
  std::vector<Box> boxes;
  std::vector<double> areas;
  for (const PlanOutline& h : holes) boxes.push_back(BoxOf(h)), areas.push_back(Area(h));
  const Box blankBox = BoxOf(blank);
  std::vector<std::size_t> order(holes.size());
  std::iota(order.begin(), order.end(), 0);
  // Holes of one area within a thousandth count as one size.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (std::abs(areas[a] - areas[b]) > 1e-3 * std::max(areas[a], areas[b])) return areas[a] > areas[b];
    const double xa = (boxes[a].X0 + boxes[a].X1) / 2, xb = (boxes[b].X0 + boxes[b].X1) / 2;
    if (std::abs(xa - xb) > 1e-6) return xa < xb;
    return (boxes[a].Y0 + boxes[a].Y1) / 2 < (boxes[b].Y0 + boxes[b].Y1) / 2;
  });
  // At most `positions` stations, the last the blank's (two at least:
  // holes and blank at one station would be a compound die's).
  const int most = std::max(positions, 2);
  // The holes placed so far: a hole at one station may stand close to one
  // of the next blank at the next station too.
  std::vector<std::size_t> placed;
  const auto leastAt = [&](std::size_t i, int s) {
    double least = gap;
    for (std::size_t j : placed)
      least = std::min(least, GapUpTo(holes[i], boxes[i], s * step, holes[j], boxes[j], plan.Holes[j] * step, gap));
    return least;
  };
  int last = 0;
  for (std::size_t i : order) {
    // The first station where it stands clear, else the one where its
    // nearest neighbour stands furthest.
    int chosen = -1, best = 0;
    double bestGap = -1;
    for (int s = 0; s < most - 1 && chosen < 0; ++s) {
      const double least = leastAt(i, s);
      if (least >= gap) chosen = s;
      else if (least > bestGap) bestGap = least, best = s;
    }
    if (chosen < 0) {
      chosen = best;
      for (std::size_t j : placed)
        if (const double d = GapUpTo(holes[i], boxes[i], best * step, holes[j], boxes[j], plan.Holes[j] * step, gap);
            d < gap)
          plan.Crowded.push_back({static_cast<int>(i), static_cast<int>(j), d});
    }
    plan.Holes[i] = chosen;
    placed.push_back(i);
    last = std::max(last, chosen);
  }
  // The blank: at the first station after the holes' where it stands clear
  // of them, else the one where the nearest stands furthest.
  const auto leastToBlank = [&](int b) {
    double least = gap;
    for (std::size_t i = 0; i < holes.size(); ++i)
      least = std::min(least, GapUpTo(holes[i], boxes[i], plan.Holes[i] * step, blank, blankBox, b * step, gap));
    return least;
  };
  plan.Blank = -1;
  int best = last + 1;
  double bestGap = -1;
  for (int b = last + 1; b < most && plan.Blank < 0; ++b) {
    const double least = leastToBlank(b);
    if (least >= gap) plan.Blank = b;
    else if (least > bestGap) bestGap = least, best = b;
  }
  if (plan.Blank < 0) {
    plan.Blank = best;
    for (std::size_t i = 0; i < holes.size(); ++i)
      if (const double d = GapUpTo(holes[i], boxes[i], plan.Holes[i] * step, blank, blankBox, best * step, gap);
          d < gap)
        plan.Crowded.push_back({static_cast<int>(i), -1, d});
  }
}

int StepsPlanNeeds(const std::vector<PlanOutline>& holes, const PlanOutline& blank, double step, double gap) {
  // Each hole at a station of its own at the most, the blank after them
  // (an idle station or two between), clears them all when anything does.
  StationPlan plan;
  PlanStations(holes, blank, step, static_cast<int>(holes.size()) + 4, gap, plan);
  return plan.Crowded.empty() ? plan.Blank + 1 : 0;
}

int StripStepsFor(const std::vector<PlanOutline>& holes, double gap) {
  if (holes.empty()) return 1;
  // Blanks far apart, and a strip as long as the holes may need.
  StationPlan plan;
  PlanStations(holes, PlanOutline(), 1e6, static_cast<int>(holes.size()) + 1, gap, plan);
  return plan.Blank + 2;
}

}  // namespace zrhost
