// The road gives the same die every time and with any number of workers:
// the specification's CSV byte for byte, the bodies by name and order and
// their volumes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/host/RoadRun.h"

using namespace roadrun;

namespace {

struct Outcome {
  std::string Csv;
  std::vector<Body> Bodies;
};

/// The specification and the bodies of a road's outputs.
Outcome Read(const fs::path& out) {
  Outcome r;
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().extension() == ".csv") r.Csv = Slurp(e.path());
  r.Bodies = JsonBodies(Slurp(out / "summary.json"));
  return r;
}

Outcome RoadOnM2(const TempDir& dir, const std::string& name, int threads) {
  const fs::path out = dir.Path / name;
  const RoadRun run = RunRoad(RoadFile("sheet"), Sample("M2.step"), out, "ZV_THREADS=" + std::to_string(threads));
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  return Read(out);
}

TEST(RoadDeterminism, TheSameDieTwiceAndWithOneOrManyWorkers) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("determinism");
  // Many workers: the run of M2's road the figures' test reads as well.
  const SharedRoad many(SheetRoadOnSample("M2"));
  EXPECT_EQ(many.Run.Code, 0) << many.Run.Out << many.Run.Err;
  const Outcome one = RoadOnM2(dir, "one", 1), again = RoadOnM2(dir, "again", 1), more = Read(many.Out);
  ASSERT_FALSE(one.Csv.empty());
  ASSERT_FALSE(one.Bodies.empty());
  for (const Outcome* other : {&again, &more}) {
    EXPECT_EQ(other->Csv, one.Csv);
    ASSERT_EQ(other->Bodies.size(), one.Bodies.size());
    for (std::size_t i = 0; i < one.Bodies.size(); ++i) {
      EXPECT_EQ(other->Bodies[i].Product, one.Bodies[i].Product) << i;
      EXPECT_NEAR(other->Bodies[i].Volume, one.Bodies[i].Volume, 1e-9 * std::abs(one.Bodies[i].Volume)) << i;
    }
  }
}

}  // namespace
