// The sheet road on bent parts: the bracket bent upward, whose flange's end
// faces +Z, the Z-bracket, whose developed body stays on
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

/// The summary of the sheet road on the sample part `stem`, its outputs in
/// `out`; empty after a failure.
std::string SheetRoadSummary(const std::string& stem, const fs::path& out) {
  const RoadRun run = RunRoad(RoadFile("sheet"), Sample(stem + ".step"), out);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  if (run.Code != 0) return std::string();
  EXPECT_TRUE(NoStaging(out));
  return Slurp(out / "summary.txt");
}

/// The strip of the summary is a sheet of that width and thickness, and the
/// die plate of the part `stem` is there.
void ExpectStrip(const std::string& summary, const std::string& stem, double width, double thickness) {
  const Body* strip = Strip(SummaryBodies(summary));
  ASSERT_NE(strip, nullptr) << summary;
  EXPECT_NEAR(strip->Box[0], width, 1e-3) << summary;
  EXPECT_NEAR(strip->Box[2], thickness, 1e-3) << summary;
  EXPECT_NE(summary.find(stem + "-02 Матрица"), std::string::npos) << summary;
}

TEST(BentSample, TheBracketBentUpwardReachesADieOnTheSheetRoad) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // M3u's flange ends in a face towards +Z; the sheet is analysed from the
  // base's upper face all the same, and its one bend unbent.
  TempDir dir("upward");
  const std::string summary = SheetRoadSummary("M3u", dir.Path / "out");
  ASSERT_FALSE(summary.empty());
  EXPECT_EQ(Count(FeaturesOf(summary, 303), "Разгиб"), 1u) << summary;
  // The strip is as wide as the developed bracket, 30 + 25 and the bend of
  // (3 + 0.4 * 1.5) pi / 2, with a bridge of 19/24 t along either edge.
  ExpectStrip(summary, "M3u", 55 + 3.6 * M_PI / 2 + 2 * 19.0 / 24 * 1.5, 1.5);
}

TEST(BentSample, TheZBracketReachesADieOnTheSheetRoad) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // Its developed body lies on the strip's plane only when the part with the
  // top flange keeps its place at both unbendings (its figures are checked
  // on the road up to the strip, UnbendRoadTest.cpp).
  TempDir dir("zbracket");
  const fs::path out = dir.Path / "out";
  const std::string summary = SheetRoadSummary("M5", out);
  ASSERT_FALSE(summary.empty());
  const auto commands = SummaryCommands(summary);
  ASSERT_EQ(commands.size(), 5u) << summary;
  const int ids[] = {201, 303, 304, 305, 307};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(commands[i].first, ids[i]) << summary;
  EXPECT_EQ(Count(FeaturesOf(summary, 303), "Разгиб"), 2u) << summary;
  // The strip is a sheet of 2 as wide as the developed bracket, 26 + 22 +
  // 26 and two bends of (2 + 0.4 * 2) pi / 2, with a bridge of 19/24 t
  // along either edge.
  ExpectStrip(summary, "M5", 74 + 2 * 2.8 * M_PI / 2 + 2 * 19.0 / 24 * 2, 2);
  for (const char* f : {"M5-die.step", "M5-99.a3d", "M5.m3d"}) EXPECT_TRUE(fs::exists(out / f)) << f;
}

}  // namespace
