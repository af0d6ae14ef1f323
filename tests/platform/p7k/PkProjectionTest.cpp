// Hidden-line views of bodies: the polylines of their edges.
#include "PkTestUtil.h"

#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkFailure.h"
#include "platform/p7k/PkWorkers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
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

// A view projected again from the same bodies gets the very lines it got;
// a body changed in place since (moved 5 along x) is projected anew, and so
// is the same body under another section plane.
TEST(PkProjection, AProjectionIsMadeAgainOnlyWhenItsBodiesOrPlanesChanged) {
  Held<PkSolid> plate(pktest::PerforatedPlate(1));
  ASSERT_TRUE(plate);
  const auto extent = [](const std::vector<PkProjectedLine>& lines) {
    double lo = 1e300, hi = -1e300;
    for (const PkProjectedLine& l : lines)
      for (const PkCartPoint& p : l.points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return std::pair(lo, hi);
  };
  const std::vector<PkProjectedLine> first = TopView(*plate, PkMatrix3D());
  const std::vector<PkProjectedLine> again = TopView(*plate, PkMatrix3D());
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(again[i].points.size(), first[i].points.size());
    for (std::size_t k = 0; k < first[i].points.size(); ++k) {
      EXPECT_EQ(again[i].points[k].x, first[i].points[k].x);
      EXPECT_EQ(again[i].points[k].y, first[i].points[k].y);
    }
  }
  EXPECT_NEAR(extent(first).first, 0, 1e-7);
  EXPECT_NEAR(extent(first).second, 20, 1e-7);

  plate->Move(PkVector3D(5, 0, 0));
  const auto moved = extent(TopView(*plate, PkMatrix3D()));
  EXPECT_NEAR(moved.first, 5, 1e-7);
  EXPECT_NEAR(moved.second, 25, 1e-7);

  // Cut at x 15 (moved plate 5..25), keeping +x: 15..25 seen from the front.
  for (const double at : {15.0, 20.0}) {
    const PkSectionPlane cut{PkCartPoint3D(at, 0, 0), PkVector3D(1, 0, 0)};
    std::vector<PkProjectedLine> lines;
    ASSERT_EQ(ProjectBodies({{plate.get(), PkMatrix3D()}}, PkVector3D(1, 0, 0), PkVector3D(0, 0, 1), &cut, 0.05,
                            lines),
              rt_Success);
    EXPECT_NEAR(extent(lines).first, at, 1e-6);
    EXPECT_NEAR(extent(lines).second, 25, 1e-6);
  }
}

// Two perforated plates (2 x 2 holes d 4; the second the first's solid 12
// higher up), a box across two holes on the lower one and one under it,
// seen from above, askew (the holes' outlines are curves found by the
// projection) and cut at y 15: with the outlines of the bodies found on 3
// and on 8 threads (more threads than bodies) the lines are those of one
// thread, one for one and point for point.
TEST(PkProjection, OutlinesFoundOnThreadsGiveTheLinesOfOneThread) {
  Held<PkSolid> plate(pktest::PerforatedPlate(2)), onTop(pktest::Box(5, 5, 5, 10, 30, 8)),
      under(pktest::Box(-5, 10, -10, 40, 10, 6));
  ASSERT_TRUE(plate && onTop && under);
  PkMatrix3D up;
  up.InitMove(PkVector3D(0, 0, 12));
  const std::vector<PkProjectionBody> bodies = {
      {plate.get(), PkMatrix3D()}, {onTop.get(), PkMatrix3D()}, {under.get(), PkMatrix3D()}, {plate.get(), up}};
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  struct View {
    const char* name;
    PkVector3D x, y;
    std::vector<PkSectionPlane> planes;
    int curves;  // the holes of both plates at least; none seen side on
  };
  const std::vector<View> views = {
      {"top", PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), {}, 8},
      {"askew", PkVector3D(1 / r2, 1 / r2, 0), PkVector3D(-1 / r3, 1 / r3, 1 / r3), {}, 8},
      {"section", PkVector3D(1, 0, 0), PkVector3D(0, 0, 1), {PkSectionPlane{PkCartPoint3D(0, 15, 0), PkVector3D(0, 1, 0)}},
       0},
  };
  for (const View& v : views) {
    std::vector<PkProjectedLine> one;
    PkForgetProjections();  // each projection made afresh, not taken from the last
    ASSERT_EQ(ProjectBodies(bodies, v.x, v.y, v.planes, 0.05, one, 1), rt_Success) << v.name << ": " << PkLastFailure();
    int hidden = 0, curved = 0;
    for (const PkProjectedLine& l : one) {
      hidden += l.hidden;
      curved += l.points.size() > 2;
    }
    EXPECT_GT(hidden, 0) << v.name;
    EXPECT_GE(curved, v.curves) << v.name;
    for (const int threads : {3, 8}) {
      std::vector<PkProjectedLine> many;
      PkForgetProjections();
      ASSERT_EQ(ProjectBodies(bodies, v.x, v.y, v.planes, 0.05, many, threads), rt_Success)
          << v.name << " " << threads << ": " << PkLastFailure();
      ASSERT_EQ(many.size(), one.size()) << v.name << " " << threads;
      for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(many[i].hidden, one[i].hidden) << v.name << " " << threads << " " << i;
        EXPECT_EQ(many[i].section, one[i].section) << v.name << " " << threads << " " << i;
        EXPECT_EQ(many[i].smooth, one[i].smooth) << v.name << " " << threads << " " << i;
        ASSERT_EQ(many[i].points.size(), one[i].points.size()) << v.name << " " << threads << " " << i;
        for (std::size_t k = 0; k < one[i].points.size(); ++k) {
          EXPECT_EQ(many[i].points[k].x, one[i].points[k].x) << v.name << " " << threads << " " << i;
          EXPECT_EQ(many[i].points[k].y, one[i].points[k].y) << v.name << " " << threads << " " << i;
        }
      }
    }
  }
}

// A section of several bodies cuts only those a plane's region reaches in
// part: seen towards -y, the stepped line keeps y <= 50 up to x 77 and
// y <= 65 beyond. Boxes (x, y; all 10 high): A -50..-20, 0..40 wholly kept;
// B -10..10, 30..70 cut at y 50, and B again 20 higher (one solid, two
// places); C 30..45, 60..90 wholly behind; D 70..90, 40..80 cut by both
// planes; E 100..120, 0..10 wholly kept. The cut faces' outlines: B 2 x 60,
// D 7 x 10 and 13 x 10 (34 + 46): 200. With the plane y = 50 alone, D is cut
// whole (60): 180. No line of C is seen; A and E show their whole width.
TEST(PkProjection, ASectionCutsOnlyTheBodiesItsPlanesReachAndDropsThoseBehind) {
  Held<PkSolid> a(pktest::Box(-50, 0, 0, 30, 40, 10)), b(pktest::Box(-10, 30, 0, 20, 40, 10)),
      c(pktest::Box(30, 60, 0, 15, 30, 10)), d(pktest::Box(70, 40, 0, 20, 40, 10)), e(pktest::Box(100, 0, 0, 20, 10, 10));
  PkMatrix3D up;
  up.Move(PkVector3D(0, 0, 20));
  const std::vector<PkProjectionBody> bodies = {{a.get(), PkMatrix3D()}, {b.get(), PkMatrix3D()}, {c.get(), PkMatrix3D()},
                                                {d.get(), PkMatrix3D()}, {b.get(), up},           {e.get(), PkMatrix3D()}};
  PkSectionPlane first{PkCartPoint3D(-120, 50, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
  first.to = 77;
  PkSectionPlane second{PkCartPoint3D(77, 65, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
  second.from = 77;
  PkSectionPlane plain{PkCartPoint3D(0, 50, 0), PkVector3D(0, -1, 0)};
  struct Case {
    std::vector<PkSectionPlane> planes;
    double cutLength;
  };
  for (const Case& k : {Case{{first, second}, 200}, Case{{plain}, 180}}) {
    std::vector<PkProjectedLine> lines;
    ASSERT_EQ(ProjectBodies(bodies, PkVector3D(-1, 0, 0), PkVector3D(0, 0, 1), k.planes, 0.05, lines), rt_Success) << PkLastFailure();
    double cut = 0, lo = 1e300, hi = -1e300;
    for (const PkProjectedLine& l : lines) {
      for (std::size_t i = 0; i < l.points.size(); ++i) {
        const double x = -l.points[i].x;  // view x is -x
        EXPECT_FALSE(x > 20 + 1e-6 && x < 70 - 1e-6) << "a line of the box behind the planes at x " << x;
        lo = std::min(lo, x), hi = std::max(hi, x);
        if (l.section && i > 0)
          cut += std::hypot(l.points[i].x - l.points[i - 1].x, l.points[i].y - l.points[i - 1].y);
      }
    }
    EXPECT_NEAR(cut, k.cutLength, 1e-6) << k.planes.size() << " planes";
    EXPECT_NEAR(lo, -50, 1e-6);
    EXPECT_NEAR(hi, 120, 1e-6);
  }
}

// The bodies of one stepped section, each cut on its own (on threads or in
// worker processes), whether its legs make one region or leave a gap
// between them. Legs keeping y <= 20 up to x 0 and y <= 10 from x 0 (or,
// with a gap, from x 10), seen from +y: a box x -20..-10, y 0..40 is cut at
// y 20 (a cut face 10 x 10, outline 40); a box x 2..8, y 0..40 is cut at
// y 10 (6 x 10, outline 32) or, in the gap, dropped; a box x 20..30,
// y -30..0 is held whole; a box x 40..50, y 30..40 lies behind the second
// leg and is dropped.
TEST(PkProjection, EachBodyOfASteppedSectionIsCutByTheLegsThatReachIt) {
  Held<PkSolid> cut(pktest::Box(-20, 0, 0, 10, 40, 10)), inGap(pktest::Box(2, 0, 0, 6, 40, 10)),
      whole(pktest::Box(20, -30, 0, 10, 30, 10)), behind(pktest::Box(40, 30, 0, 10, 10, 10));
  const std::vector<PkProjectionBody> bodies = {
    {cut.get(), PkMatrix3D()}, {inGap.get(), PkMatrix3D()}, {whole.get(), PkMatrix3D()}, {behind.get(), PkMatrix3D()}};
  struct Case {
    double secondFrom;
    int workers;
    double outline;
    bool gapShown;
  };
  for (const Case& k : {Case{0, 0, 72, true}, Case{0, 2, 72, true}, Case{10, 0, 40, false}, Case{10, 2, 40, false}}) {
    PkSectionPlane first{PkCartPoint3D(-100, 20, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
    first.to = 0;
    PkSectionPlane second{PkCartPoint3D(100, 10, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
    second.from = k.secondFrom;
    PkForgetProjections();
    const int was = PkSetProjectionWorkers(k.workers);
    std::vector<PkProjectedLine> lines;
    const PkResultType res =
      ProjectBodies(bodies, PkVector3D(-1, 0, 0), PkVector3D(0, 0, 1), {first, second}, 0.05, lines);
    PkSetProjectionWorkers(was);
    ASSERT_EQ(res, rt_Success) << PkLastFailure();
    const std::string which = "second leg from x " + std::to_string(k.secondFrom) + ", " +
                              std::to_string(k.workers) + " workers";
    double outline = 0, lo = 1e300, hi = -1e300;
    bool gap = false;
    for (const PkProjectedLine& l : lines)
      for (std::size_t i = 0; i < l.points.size(); ++i) {
        const double x = -l.points[i].x;  // view x is -x
        EXPECT_FALSE(x > 30 + 1e-6) << "a line of the box behind the second leg at x " << x << ", " << which;
        gap = gap || (x > 2 - 1e-6 && x < 8 + 1e-6);
        lo = std::min(lo, x), hi = std::max(hi, x);
        if (l.section && i > 0)
          outline += std::hypot(l.points[i].x - l.points[i - 1].x, l.points[i].y - l.points[i - 1].y);
      }
    EXPECT_NEAR(outline, k.outline, 1e-6) << which;
    EXPECT_EQ(gap, k.gapShown) << which;
    EXPECT_NEAR(lo, -20, 1e-6) << which;
    EXPECT_NEAR(hi, 30, 1e-6) << which;
  }
}

// A leg of a stepped section reaches only what lies within its extent: legs
// at y 50 up to x 77 and at y 30 from x 77 (keeping y <= 50 and y <= 30), a
// box x 70..90, y 35..45 lies wholly on the kept side of the first plane but
// only its piece x 70..77 within that leg; the second leg keeps nothing of it.
TEST(PkProjection, ABoxOnTheKeptSideOfALegsPlaneKeepsOnlyItsPieceWithinTheLeg) {
  Held<PkSolid> box(pktest::Box(70, 35, 0, 20, 10, 10));
  PkSectionPlane first{PkCartPoint3D(0, 50, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
  first.to = 77;
  PkSectionPlane second{PkCartPoint3D(100, 30, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
  second.from = 77;
  std::vector<PkProjectedLine> lines;
  ASSERT_EQ(ProjectBodies({{box.get(), PkMatrix3D()}}, PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), {first, second}, 0.05,
                          lines),
            rt_Success)
      << PkLastFailure();
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const PkProjectedLine& l : lines)
    for (const PkCartPoint& p : l.points) {
      lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
      lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
    }
  EXPECT_NEAR(lo[0], 70, 1e-6);
  EXPECT_NEAR(hi[0], 77, 1e-6);
  EXPECT_NEAR(lo[1], 35, 1e-6);
  EXPECT_NEAR(hi[1], 45, 1e-6);
}

// Two planes of a stepped line that lie in one plane cut as that plane
// alone: a box x 0..40, y -10..10, z 0..10 cut at y 5 up to x 20 and at y 5
// beyond, keeping y <= 5, has one cut face 40 x 10 (outline 100) with no
// seam at x 20; the box seen whole from the front shows 40 x 10 too.
TEST(PkProjection, PlanesOfAStepInOnePlaneCutAsThatPlaneWithoutASeam) {
  Held<PkSolid> box(pktest::Box(0, -10, 0, 40, 20, 10));
  PkSectionPlane first{PkCartPoint3D(0, 5, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
  first.to = 20;
  PkSectionPlane second{PkCartPoint3D(30, 5, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
  second.from = 20;
  std::vector<PkProjectedLine> lines;
  ASSERT_EQ(ProjectBodies({{box.get(), PkMatrix3D()}}, PkVector3D(-1, 0, 0), PkVector3D(0, 0, 1), {first, second},
                          0.05, lines),
            rt_Success)
      << PkLastFailure();
  double outline = 0;
  for (const PkProjectedLine& l : lines)
    for (std::size_t i = 1; i < l.points.size(); ++i) {
      const PkCartPoint &a = l.points[i - 1], &b = l.points[i];
      EXPECT_FALSE(std::fabs(a.x + 20) < 1e-6 && std::fabs(b.x + 20) < 1e-6) << "a seam at x 20";
      if (l.section) outline += std::hypot(b.x - a.x, b.y - a.y);
    }
  EXPECT_NEAR(outline, 100, 1e-6);
}

// The bodies of a section cut in one or in three worker processes give the
// very lines cut on threads; a worker killed before it takes a body leaves
// the bodies to the others, and workers killed with the bodies uncut fail
// the section with the reason, the process goes on, no worker is left
// behind, and the next section succeeds. Boxes side by side along x (-10..10, 20..40,
// 50..70, 80..100; y -10..10) cut at y 0, keeping y <= 0: four cut faces of
// 20 x 10, outlines of 60 each, 240 in all.
TEST(PkProjection, ASectionCutInWorkerProcessesGivesTheLinesOfThreadsAndKilledWorkersFailIt) {
  std::vector<Held<PkSolid>> boxes;
  std::vector<PkProjectionBody> bodies;
  for (int i = 0; i < 4; ++i) {
    boxes.emplace_back(pktest::Box(-10 + 30 * i, -10, 0, 20, 20, 10));
    bodies.push_back({boxes.back().get(), PkMatrix3D()});
  }
  const PkSectionPlane cut{PkCartPoint3D(0, 0, 0), PkVector3D(0, -1, 0)};
  const auto project = [&](int workers, std::vector<PkProjectedLine>& lines) {
    PkForgetProjections();
    const int was = PkSetProjectionWorkers(workers);
    const PkResultType res = ProjectBodies(bodies, PkVector3D(-1, 0, 0), PkVector3D(0, 0, 1), &cut, 0.05, lines);
    PkSetProjectionWorkers(was);
    return res;
  };
  std::vector<PkProjectedLine> onThreads;
  ASSERT_EQ(project(0, onThreads), rt_Success) << PkLastFailure();
  double outlines = 0;
  for (const PkProjectedLine& l : onThreads)
    for (std::size_t i = 1; l.section && i < l.points.size(); ++i)
      outlines += std::hypot(l.points[i].x - l.points[i - 1].x, l.points[i].y - l.points[i - 1].y);
  EXPECT_NEAR(outlines, 240, 1e-6);
  for (const int workers : {1, 3}) {
    std::vector<PkProjectedLine> lines;
    ASSERT_EQ(project(workers, lines), rt_Success) << workers << " workers: " << PkLastFailure();
    ASSERT_EQ(lines.size(), onThreads.size()) << workers << " workers";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].hidden, onThreads[i].hidden);
      EXPECT_EQ(lines[i].section, onThreads[i].section);
      ASSERT_EQ(lines[i].points.size(), onThreads[i].points.size()) << i;
      for (std::size_t k = 0; k < lines[i].points.size(); ++k) {
        EXPECT_EQ(lines[i].points[k].x, onThreads[i].points[k].x);
        EXPECT_EQ(lines[i].points[k].y, onThreads[i].points[k].y);
      }
    }
  }

  const std::set<int> before = pktest::Children();
  PkSetWorkerStartHook([](int slot) {
    if (slot == 1) std::raise(SIGKILL);
  });
  std::vector<PkProjectedLine> byTheOthers;
  EXPECT_EQ(project(3, byTheOthers), rt_Success) << PkLastFailure();
  EXPECT_EQ(byTheOthers.size(), onThreads.size());
  PkSetWorkerStartHook([](int) { std::raise(SIGKILL); });
  std::vector<PkProjectedLine> lost;
  EXPECT_EQ(project(3, lost), rt_SolidError);
  PkSetWorkerStartHook(nullptr);
  EXPECT_EQ(PkLastFailure(),
            "ProjectBodies: the bodies of the section could not be cut: the worker stopped (signal " +
                std::to_string(SIGKILL) + ")");
  EXPECT_EQ(PkLiveWorkerProcesses(), 0);
  EXPECT_EQ(pktest::Children(), before);
  std::vector<PkProjectedLine> next;
  EXPECT_EQ(project(3, next), rt_Success) << PkLastFailure();
  EXPECT_EQ(next.size(), onThreads.size());
}

// A face is left out of the hiding of the edges it lies wholly behind, and
// only of those: a rod (radius 2 about x 5, y 10, z -5..15) seen from the
// front (the viewer at y < 0) stands before a box x 0..10, y 20..30, z 0..10
// and hides 4 of each of its front edges at z 0 and 10, besides the 10 of
// each back edge the box hides itself; from the back the box stands before
// the rod, which hides none of it.
TEST(PkProjection, AFaceHidesTheEdgesBehindItAndNoneInFrontOfIt) {
  Held<PkSolid> box(pktest::Box(0, 20, 0, 10, 10, 10));
  auto* circle = new PkContour;
  circle->AddSegment(new PkArc(PkCartPoint(5, 10), 2));
  Held<PkSolid> rod(pktest::Extrude(PkPlacement3D(PkCartPoint3D(0, 0, -5), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)),
                                    {circle}, 20));
  ASSERT_TRUE(box && rod);
  struct Case {
    double x;            // the view's x along the model's x
    double hiddenAlong;  // the hidden length on the lines at z 0 and 10
  };
  for (const Case& k : {Case{1, 2 * 10 + 2 * 4}, Case{-1, 2 * 10}}) {
    PkForgetProjections();
    std::vector<PkProjectedLine> lines;
    ASSERT_EQ(ProjectBodies({{rod.get(), PkMatrix3D()}, {box.get(), PkMatrix3D()}}, PkVector3D(k.x, 0, 0),
                            PkVector3D(0, 0, 1), nullptr, 0.05, lines),
              rt_Success)
        << PkLastFailure();
    double hidden = 0;
    for (const PkProjectedLine& l : lines)
      for (std::size_t i = 1; i < l.points.size(); ++i) {
        const PkCartPoint &a = l.points[i - 1], &b = l.points[i];
        const bool onEdge = (std::fabs(a.y) < 1e-6 && std::fabs(b.y) < 1e-6) ||
                            (std::fabs(a.y - 10) < 1e-6 && std::fabs(b.y - 10) < 1e-6);
        if (l.hidden && onEdge) hidden += std::hypot(b.x - a.x, b.y - a.y);
      }
    EXPECT_NEAR(hidden, k.hiddenAlong, 1e-6) << "seen along x " << k.x;
  }
}
