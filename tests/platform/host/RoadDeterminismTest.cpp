// The road gives the same die every time, with one worker thread or many:
// the specification's CSV and every drawing's SVG byte for byte, every STEP
// file apart from its header's time stamp, the bodies by name and order and
// their volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "tests/platform/host/RoadRun.h"

using namespace roadrun;

namespace {

struct Outcome {
  std::string Csv;
  std::vector<Body> Bodies;
  /// Every SVG and STEP file by its path in the output folder; a STEP file
  /// without its FILE_NAME line (the time stamp).
  std::map<std::string, std::string> Files;
};

std::string WithoutTimeStamp(const std::string& step) {
  std::istringstream in(step);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("FILE_NAME") == std::string::npos) kept += line + "\n";
  return kept;
}

/// The specification, the drawings, the STEP files and the bodies of a
/// road's outputs.
Outcome Read(const fs::path& out) {
  Outcome r;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".csv") r.Csv = Slurp(e.path());
    const std::string key = fs::relative(e.path(), out).string();
    if (ext == ".svg") r.Files[key] = Slurp(e.path());
    if (ext == ".step") r.Files[key] = WithoutTimeStamp(Slurp(e.path()));
  }
  r.Bodies = JsonBodies(Slurp(out / "summary.json"));
  return r;
}

Outcome RoadOnM2(const TempDir& dir, const std::string& name, int threads) {
  const fs::path out = dir.Path / name;
  const std::string env = "ZV_THREADS=" + std::to_string(threads);
  const RoadRun run = RunRoad(RoadFile("sheet"), Sample("M2.step"), out, env);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  return Read(out);
}

TEST(RoadDeterminism, TheSameDieTwiceAndWithOneOrManyWorkers) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("determinism");
  // As many workers as the machine has hardware threads: the run of M2's
  // road the figures' test reads as well.
  const SharedRoad many(SheetRoadOnSample("M2"));
  EXPECT_EQ(many.Run.Code, 0) << many.Run.Out << many.Run.Err;
  const Outcome one = RoadOnM2(dir, "one", 1), again = RoadOnM2(dir, "again", 1), more = Read(many.Out);
  ASSERT_FALSE(one.Csv.empty());
  ASSERT_FALSE(one.Bodies.empty());
  EXPECT_GT(one.Files.size(), 20u);
  for (const Outcome* other : {&again, &more}) {
    EXPECT_EQ(other->Csv, one.Csv);
    ASSERT_EQ(other->Files.size(), one.Files.size());
    for (const auto& [path, text] : one.Files) {
      const auto found = other->Files.find(path);
      ASSERT_NE(found, other->Files.end()) << path;
      EXPECT_TRUE(found->second == text) << path << " differs";
    }
    ASSERT_EQ(other->Bodies.size(), one.Bodies.size());
    for (std::size_t i = 0; i < one.Bodies.size(); ++i) {
      EXPECT_EQ(other->Bodies[i].Product, one.Bodies[i].Product) << i;
      EXPECT_NEAR(other->Bodies[i].Volume, one.Bodies[i].Volume, 1e-9 * std::abs(one.Bodies[i].Volume)) << i;
    }
  }
}

}  // namespace
