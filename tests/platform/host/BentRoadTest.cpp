// The sheet road on bent parts: the Z-bracket, whose developed body stays on
// the strip's plane only when the part with its top flange keeps its place
// at both unbendings, and the real support frame, a channel bent sharp
// (inner radius 0.002).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkStepAssembly.h"
#include "platform/p7k/PkTopology.h"
#include "tests/SharedParts.h"
#include "tests/platform/host/RoadRun.h"

using namespace roadrun;

namespace {

/// The bodies of the die's STEP with their product names, released with it.
struct DieBodies {
  std::vector<std::string> Names;  ///< the root product first
  RPArray<PkSolid> Bodies;
  explicit DieBodies(const fs::path& file) {
    std::string error;
    EXPECT_EQ(PkReadStepProductNames(file.string().c_str(), Names, &error), rt_Success) << error;
    EXPECT_EQ(PkReadStepFile(file.string().c_str(), Bodies), rt_Success) << file;
  }
  ~DieBodies() {
    for (PkSolid* s : Bodies) delete s;
  }
  /// The body of that product, or null.
  const PkSolid* Find(const std::string& product) const {
    for (std::size_t i = 0; i + 1 < Names.size() && i < Bodies.Count(); ++i)
      if (Names[i + 1] == product) return Bodies[i];
    return nullptr;
  }
};

/// The commands' features of the summary by command id.
std::string FeaturesOf(const std::string& summary, int id) {
  for (const auto& [command, features] : SummaryCommands(summary))
    if (command == id) return features;
  return std::string();
}

/// The strip of a summary: its box.
const Body* Strip(const std::vector<Body>& bodies) {
  const auto it = std::find_if(bodies.begin(), bodies.end(),
                               [](const Body& x) { return x.Product == "Модель полосы Модель полосы"; });
  return it == bodies.end() ? nullptr : &*it;
}

TEST(BentSample, TheZBracketReachesADieOnTheSheetRoad) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // Its developed body lies on the strip's plane only when the part with the
  // top flange keeps its place at both unbendings (its figures are checked
  // on the road up to the strip, UnbendRoadTest.cpp).
  TempDir dir("zbracket");
  const fs::path out = dir.Path / "out";
  const RoadRun run = RunRoad(RoadFile("sheet"), Sample("M5.step"), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_TRUE(NoStaging(out));
  const std::string summary = Slurp(out / "summary.txt");
  const auto commands = SummaryCommands(summary);
  ASSERT_EQ(commands.size(), 5u) << summary;
  const int ids[] = {201, 303, 304, 305, 307};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(commands[i].first, ids[i]) << summary;
  EXPECT_EQ(Count(FeaturesOf(summary, 303), "Разгиб"), 2u) << summary;
  // The strip is a sheet of 2 as wide as the developed bracket, 26 + 22 +
  // 26 and two bends of (2 + 0.4 * 2) pi / 2, with a bridge of 19/24 t
  // along either edge; the die plate is there.
  const Body* strip = Strip(SummaryBodies(summary));
  ASSERT_NE(strip, nullptr) << summary;
  EXPECT_NEAR(strip->Box[0], 74 + 2 * 2.8 * M_PI / 2 + 2 * 19.0 / 24 * 2, 1e-3) << summary;
  EXPECT_NEAR(strip->Box[2], 2, 1e-3) << summary;
  EXPECT_NE(summary.find("M5-02 Матрица"), std::string::npos) << summary;
  for (const char* f : {"M5-die.step", "M5-99.a3d", "M5.m3d"}) EXPECT_TRUE(fs::exists(out / f)) << f;
}

}  // namespace
