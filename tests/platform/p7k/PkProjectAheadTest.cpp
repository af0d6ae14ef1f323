// Projections made ahead in worker processes: the lines of the ones asked
// for in the rehearsal come from the workers, the same as made here.
#include "PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkFailure.h"
#include "platform/p7k/PkProjectAhead.h"
#include "platform/p7k/PkProjectAheadImpl.h"
#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkWorkers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <set>
#include <string>
#include <vector>

using pktest::Held;

namespace {

void ExpectSame(const std::vector<PkProjectedLine>& a, const std::vector<PkProjectedLine>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].hidden, b[i].hidden) << what << " " << i;
    EXPECT_EQ(a[i].section, b[i].section) << what << " " << i;
    EXPECT_EQ(a[i].smooth, b[i].smooth) << what << " " << i;
    ASSERT_EQ(a[i].points.size(), b[i].points.size()) << what << " " << i;
    for (std::size_t k = 0; k < a[i].points.size(); ++k) {
      EXPECT_EQ(a[i].points[k].x, b[i].points[k].x) << what << " " << i;
      EXPECT_EQ(a[i].points[k].y, b[i].points[k].y) << what << " " << i;
    }
  }
}

// A perforated plate 30 x 30 x 5 with four holes d 4, a box standing on it
// across two holes, a box under it and the plate again 12 higher up.
struct PlateAndBoxes {
  Held<PkSolid> plate{pktest::PerforatedPlate(2)}, onTop{pktest::Box(5, 5, 5, 10, 30, 8)},
      under{pktest::Box(-5, 10, -10, 40, 10, 6)};

  std::vector<PkProjectionBody> Bodies() const {
    PkMatrix3D up;
    up.InitMove(PkVector3D(0, 0, 12));
    return {{plate.get(), PkMatrix3D()}, {onTop.get(), PkMatrix3D()}, {under.get(), PkMatrix3D()}, {plate.get(), up}};
  }
};

// The plate and boxes seen from above, from the front, askew and cut at
// y 15: the shares of the hiding, each body's edges hidden by all the
// bodies, joined kind by kind and body by body, give the whole projection's
// lines one for one, however many shares there are (more shares than
// bodies too).
TEST(PkProjectionShares, JoinedSharesGiveTheWholeProjectionLineForLine) {
  const PlateAndBoxes scene;
  ASSERT_TRUE(scene.plate && scene.onTop && scene.under);
  const std::vector<PkProjectionBody> bodies = scene.Bodies();
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  const std::vector<std::pair<const char*, PkProjectionRequest>> views = {
      {"top", {bodies, PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), {}, 0.05}},
      {"front", {bodies, PkVector3D(1, 0, 0), PkVector3D(0, 0, 1), {}, 0.05}},
      {"askew", {bodies, PkVector3D(1 / r2, 1 / r2, 0), PkVector3D(-1 / r3, 1 / r3, 1 / r3), {}, 0.05}},
      {"section", {bodies, PkVector3D(1, 0, 0), PkVector3D(0, 0, 1),
                   {PkSectionPlane{PkCartPoint3D(0, 15, 0), PkVector3D(0, 1, 0)}}, 0.05}},
  };
  for (const auto& [name, r] : views) {
    std::vector<PkProjectedLine> whole;
    ASSERT_EQ(PkProjectUnkept(r, whole), rt_Success) << name << ": " << PkLastFailure();
    int hidden = 0;
    for (const PkProjectedLine& l : whole) hidden += l.hidden;
    EXPECT_GT(hidden, 0) << name;
    for (const int parts : {1, 2, 3, 5}) {
      std::vector<std::vector<PkProjectedLine>> lines(static_cast<std::size_t>(parts));
      std::vector<std::vector<std::uint32_t>> counts(static_cast<std::size_t>(parts));
      for (int part = 0; part < parts; ++part) {
        const PkResultType res = PkProjectShare(r, part, parts, lines[static_cast<std::size_t>(part)],
                                                counts[static_cast<std::size_t>(part)]);
        ASSERT_TRUE(res == rt_Success || res == rt_Empty) << name << " " << part << "/" << parts;
        // Every body gives lines: a share of one body's shapes at least has some.
        if (part < 4) {
          EXPECT_FALSE(lines[static_cast<std::size_t>(part)].empty()) << name << " " << part << "/" << parts;
        }
      }
      std::vector<PkProjectedLine> joined;
      ASSERT_TRUE(PkJoinShares(lines, counts, joined)) << name << " " << parts;
      ExpectSame(joined, whole, name);
    }
  }
  // Shares that do not fit together are refused.
  std::vector<std::vector<PkProjectedLine>> lines(2);
  std::vector<std::vector<std::uint32_t>> counts(2);
  for (int part = 0; part < 2; ++part) PkProjectShare(views[1].second, part, 2, lines[part], counts[part]);
  lines[1].pop_back();
  std::vector<PkProjectedLine> joined;
  EXPECT_FALSE(PkJoinShares(lines, counts, joined));
  EXPECT_FALSE(PkJoinShares(lines, {counts[0]}, joined));
}

// The plate and boxes cut at y 15, and seen askew: the bodies cut and
// loaded here (the outlines of the holes found on as many threads as there
// are shares) and their hiding shared among 3 processes forked then give
// the whole projection's lines, and so they do when one share's process
// stops (made here then); no process is left behind.
TEST(PkProjectionShares, SharesForkedAfterTheCutGiveTheWholeProjectionWhicheverStops) {
  const PlateAndBoxes scene;
  ASSERT_TRUE(scene.plate && scene.onTop && scene.under);
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  const std::vector<PkProjectionRequest> views = {
      {scene.Bodies(),
       PkVector3D(1, 0, 0),
       PkVector3D(0, 0, 1),
       {PkSectionPlane{PkCartPoint3D(0, 15, 0), PkVector3D(0, 1, 0)}},
       0.05},
      {scene.Bodies(), PkVector3D(1 / r2, 1 / r2, 0), PkVector3D(-1 / r3, 1 / r3, 1 / r3), {}, 0.05}};
  for (const PkProjectionRequest& r : views) {
    std::vector<PkProjectedLine> whole;
    ASSERT_EQ(PkProjectUnkept(r, whole), rt_Success) << PkLastFailure();
    const std::set<int> before = pktest::Children();
    for (const int stops : {-1, 0, 2}) {
      int started[2] = {-1, -1};  // each share's process writes its slot here first
      ASSERT_EQ(::pipe(started), 0);
      PkSetWorkerStartHook([stops, &started](int slot) {
        const char byte = static_cast<char>(slot);
        PkWriteAll(started[1], &byte, 1);
        if (slot == stops) std::raise(SIGKILL);
      });
      std::vector<PkProjectedLine> lines;
      EXPECT_EQ(PkProjectUnkept(r, lines, 3), rt_Success) << stops << ": " << PkLastFailure();
      PkSetWorkerStartHook(nullptr);
      ::close(started[1]);
      std::string slots;
      for (char byte = 0; PkReadAll(started[0], &byte, 1);) slots += static_cast<char>('0' + byte);
      ::close(started[0]);
      std::sort(slots.begin(), slots.end());
      EXPECT_EQ(slots, "012") << stops;
      ExpectSame(lines, whole, "shared");
      EXPECT_EQ(pktest::Children(), before) << stops;
    }
  }
}

// A rod of radius 3 along x (-20..20, its axis at y 0, z 0) crossed by
// rods of radius 2 along y (-8..8) at x -10, 0 and 10, each cross meeting
// the rod in splines, and a box beside it, seen askew. The hiding shared
// among 3 processes takes the crossed rod in parts, its edges' states
// joined here, and gives the whole projection's lines, its hidden ones
// too, whichever share's process stops; no process is left behind.
TEST(PkProjectionShares, ABodyOfManySplinesHiddenInPartsGivesTheWholeProjection) {
  const auto rod = [](const PkCartPoint3D& from, const PkVector3D& along, const PkVector3D& x, double r, double l) {
    auto* circle = new PkContour;
    circle->AddSegment(new PkArc(PkCartPoint(0, 0), r));
    return pktest::Extrude(PkPlacement3D(from, along, x), {circle}, l);
  };
  Held<PkSolid> crossed{rod(PkCartPoint3D(-20, 0, 0), PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), 3, 40)};
  ASSERT_TRUE(crossed);
  PkBooleanFlags flags;
  flags.InitBoolean(true);
  for (const double x : {-10.0, 0.0, 10.0}) {
    Held<PkSolid> cross{rod(PkCartPoint3D(x, -8, 0), PkVector3D(0, 1, 0), PkVector3D(1, 0, 0), 2, 16)};
    ASSERT_TRUE(cross);
    PkSolid* joined = nullptr;
    ASSERT_EQ(BooleanResult(*crossed, cm_Same, *cross, cm_Copy, PkBooleanOperationParams(bo_Union, flags, PkSNameMaker(9)),
                            joined),
              rt_Success)
      << PkLastFailure();
  }
  Held<PkSolid> box{pktest::Box(-30, 10, -5, 60, 5, 10)};  // a second body, beside the rod
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  const PkProjectionRequest askew{{{crossed.get(), PkMatrix3D()}, {box.get(), PkMatrix3D()}},
                                PkVector3D(1 / r2, 1 / r2, 0), PkVector3D(-1 / r3, 1 / r3, 1 / r3), {}, 0.05};
  std::vector<PkProjectedLine> whole;
  ASSERT_EQ(PkProjectUnkept(askew, whole), rt_Success) << PkLastFailure();
  int hidden = 0;
  for (const PkProjectedLine& l : whole) hidden += l.hidden;
  EXPECT_GT(hidden, 0);
  const std::set<int> before = pktest::Children();
  for (const int stops : {-1, 1}) {
    PkSetWorkerStartHook([stops](int slot) {
      if (slot == stops) std::raise(SIGKILL);
    });
    const long parted = PkShapesHiddenInParts();
    std::vector<PkProjectedLine> lines;
    EXPECT_EQ(PkProjectUnkept(askew, lines, 3), rt_Success) << stops << ": " << PkLastFailure();
    PkSetWorkerStartHook(nullptr);
    // The rod in parts; a stopped share leaves the whole hiding to this process.
    EXPECT_EQ(PkShapesHiddenInParts() - parted, stops < 0 ? 1 : 0) << stops;
    ExpectSame(lines, whole, stops < 0 ? "in parts" : "a share stopped");
    EXPECT_EQ(pktest::Children(), before) << stops;
  }
}

// Boxes side by side along x (-10..10, 20..40, 50..70, 80..100; y -10..10,
// z 0..10), the third moved up by 5. The rehearsal asks for their top view
// and for their section at y 0 seen from the front, and for the view of a
// box of its own, which no worker has; the real run asks for those two and
// for a side view the rehearsal never asked for. Whatever worker stops, each
// view has the lines made without workers, and no process is left behind,
// whether each view is made by one worker or its hiding is shared.
TEST(PkProjectionsAhead, ViewsTakenFromTheWorkersAreTheViewsMadeHereWhateverWorkerStops) {
  std::vector<Held<PkSolid>> boxes;
  std::vector<PkProjectionBody> bodies;
  std::vector<const PkSolid*> known;
  for (int i = 0; i < 4; ++i) {
    boxes.emplace_back(pktest::Box(-10 + 30 * i, -10, 0, 20, 20, 10));
    PkMatrix3D place;
    if (i == 2) place.InitMove(PkVector3D(0, 0, 5));
    bodies.push_back({boxes.back().get(), place});
    known.push_back(boxes.back().get());
  }
  const PkSectionPlane cut{PkCartPoint3D(0, 0, 0), PkVector3D(0, -1, 0)};
  const auto top = [&](std::vector<PkProjectedLine>& lines) {
    return ProjectBodies(bodies, PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), nullptr, 0.05, lines);
  };
  const auto section = [&](std::vector<PkProjectedLine>& lines) {
    return ProjectBodies(bodies, PkVector3D(-1, 0, 0), PkVector3D(0, 0, 1), &cut, 0.05, lines);
  };
  const auto side = [&](std::vector<PkProjectedLine>& lines) {
    return ProjectBodies(bodies, PkVector3D(0, 1, 0), PkVector3D(0, 0, 1), nullptr, 0.05, lines);
  };
  const std::vector<std::pair<const char*, std::function<PkResultType(std::vector<PkProjectedLine>&)>>> views = {
      {"top", top}, {"section", section}, {"side", side}};
  PkForgetProjections();
  std::vector<std::vector<PkProjectedLine>> here(views.size());
  for (std::size_t v = 0; v < views.size(); ++v) ASSERT_EQ(views[v].second(here[v]), rt_Success) << PkLastFailure();
  // The top view shows each box's top, 20 x 20, over its bottom hidden
  // below it: 4 x 80 of visible lines and as much hidden.
  double visible = 0, hidden = 0;
  for (const PkProjectedLine& l : here[0])
    for (std::size_t i = 1; i < l.points.size(); ++i)
      (l.hidden ? hidden : visible) += std::hypot(l.points[i].x - l.points[i - 1].x, l.points[i].y - l.points[i - 1].y);
  EXPECT_NEAR(visible, 320, 1e-6);
  EXPECT_NEAR(hidden, 320, 1e-6);

  // The rehearsal tells the end of its requests through `ended`, so that the
  // real run asks after it.
  int ended[2] = {-1, -1};
  const auto rehearse = [&] {
    std::vector<PkProjectedLine> none;
    if (top(none) != rt_Empty || !none.empty()) std::_Exit(5);
    section(none);
    section(none);  // asked twice, made once
    Held<PkSolid> own(pktest::Box(0, 0, 0, 5, 5, 5));
    ProjectBodies({{own.get(), PkMatrix3D()}}, PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), nullptr, 0.05, none);
    const char byte = 1;
    PkWriteAll(ended[1], &byte, 1);
  };
  struct Case {
    const char* stopped;
    std::function<void(int)> hook;
    int taken;
  };
  const std::vector<Case> cases = {
      {"none", nullptr, 2},
      {"the scout", [](int slot) { if (slot < 0) std::raise(SIGKILL); }, 0},
      {"every worker", [](int slot) { if (slot >= 0) std::raise(SIGKILL); }, 0},
  };
  const std::set<int> before = pktest::Children();
  const int shareFaces = PkSetProjectionShareFaces(1 << 30);
  // Each case twice: each view made by one worker, then its hiding shared
  // between two.
  for (std::size_t round = 0; round < 2 * cases.size(); ++round) {
    const Case& c = cases[round % cases.size()];
    PkSetProjectionShareFaces(round < cases.size() ? 1 << 30 : 1);
    PkForgetProjections();
    PkSetWorkerStartHook(c.hook);
    ASSERT_EQ(::pipe(ended), 0);
    {
      PkProjectionsAhead ahead(3, known, rehearse);
      PkSetWorkerStartHook(nullptr);
      ::close(ended[1]);
      char byte = 0;
      PkReadAll(ended[0], &byte, 1);  // or the end of every process that could write it
      ::close(ended[0]);
      EXPECT_EQ(ahead.Workers(), 3) << c.stopped;
      for (std::size_t v = 0; v < views.size(); ++v) {
        std::vector<PkProjectedLine> lines;
        ASSERT_EQ(views[v].second(lines), rt_Success) << c.stopped << ": " << PkLastFailure();
        ExpectSame(lines, here[v], views[v].first);
      }
      EXPECT_EQ(ahead.Taken(), c.taken) << c.stopped;
    }
    EXPECT_EQ(PkLiveWorkerProcesses(), 0) << c.stopped;
    EXPECT_EQ(pktest::Children(), before) << c.stopped;
  }
  PkSetProjectionShareFaces(shareFaces);
  // One worker makes nothing ahead: the views are made here.
  PkForgetProjections();
  PkProjectionsAhead alone(1, known, rehearse);
  EXPECT_EQ(alone.Workers(), 0);
  std::vector<PkProjectedLine> lines;
  ASSERT_EQ(top(lines), rt_Success);
  ExpectSame(lines, here[0], "top, alone");
  EXPECT_EQ(alone.Taken(), 0);
}

}  // namespace
