// Bent sample parts through the sheet road's first stages, as the road
// file has them: part analysis, one unbending per bend on the analysed copy,
// then the strip layout. The developed body is flat and of the sheet's
// thickness, its top on the strip's plane, its volume the part's less what
// the neutral layer below the middle leaves out, and the strip lays it out
// as a flat part.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkStepAssembly.h"
#include "platform/p7k/PkTopology.h"

namespace fs = std::filesystem;

namespace {

constexpr double T = 2;  // the samples' sheet

/// The bodies of a STEP file, released with it.
struct StepBodies {
  RPArray<PkSolid> Bodies;
  explicit StepBodies(const fs::path& File) { PkReadStepFile(File.string().c_str(), Bodies); }
  ~StepBodies()
  {
    for (PkSolid* s : Bodies)
      delete s;
  }
};

PkCube BoxOf(const PkSolid& S)
{
  PkCube b;
  S.GetGabarit(b);
  return b;
}

struct Case {
  const char* Part;
  int Bends;
  double Width;   // of each bend along its axis
  double Length;  // of the developed body along X, 0 unchecked
  bool Volume;    // the volume rule holds (no hole through a bend)
};

/// The sheet road up to its strip layout, the punch and the package left out.
std::string SheetRoadToTheStrip()
{
  std::ifstream in(fs::path(ZV_SOURCE_DIR) / "scripts" / "roads" / "sheet.road", std::ios::binary);
  const std::string road((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t punch = road.find("\nrun 305");
  return punch == std::string::npos ? std::string() : road.substr(0, punch + 1);
}

class UnbendRoad : public testing::TestWithParam<Case>
{
protected:
  void SetUp() override
  {
    Dir = fs::temp_directory_path() / ("unbendRoad_" + std::to_string(getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override
  {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  /// zrhost on the road: its exit code; its output in Log.
  int Road(const std::string& Text, const fs::path& Part, const fs::path& Out)
  {
    const fs::path road = Dir / "unbend.road", log = Dir / "log.txt";
    std::ofstream(road, std::ios::binary) << Text;
    const std::string cmd = std::string("'") + ZRHOST_PATH + "' '" + VIZIDAV_PATH + "' --road '" + road.string() +
                            "' --part '" + Part.string() + "' --out '" + Out.string() + "' >'" + log.string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log, std::ios::binary);
    Log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path Dir;
  std::string Log;
};

TEST_P(UnbendRoad, TheDevelopedCopyIsFlatOfTheSheetsThicknessAndTheStripLaysItOut)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the road runs the host program for seconds a part; its operations have their own tests";
#endif
  const Case& C = GetParam();
  const fs::path part = fs::path(ZV_SAMPLE_PARTS) / (std::string(C.Part) + ".step");
  StepBodies bent(part);
  ASSERT_EQ(bent.Bodies.Count(), 1u);
  const std::string road = SheetRoadToTheStrip();
  ASSERT_NE(road.find("run 304"), std::string::npos);
  const fs::path out = Dir / "out";
  ASSERT_EQ(Road(road, part, out), 0) << Log;
  // One unbending per bend, as the progress line of 303 lists its features.
  const std::size_t from = Log.find("command 303");
  ASSERT_NE(from, std::string::npos) << Log;
  const std::string line = Log.substr(from, Log.find('\n', from) - from);
  std::size_t unbends = 0;
  for (std::size_t at = 0; (at = line.find("\"Разгиб", at)) != std::string::npos; ++at)
    ++unbends;
  EXPECT_EQ(unbends, static_cast<std::size_t>(C.Bends)) << line;

  std::vector<std::string> names;
  std::string error;
  const fs::path die = out / (std::string(C.Part) + "-die.step");
  ASSERT_EQ(PkReadStepProductNames(die.string().c_str(), names, &error), rt_Success) << error;
  StepBodies bodies(die);
  ASSERT_EQ(names.size(), bodies.Bodies.Count() + 1);
  const PkSolid* developed = nullptr;
  bool strip = false;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if (names[i + 1] == "Анализ")
      developed = bodies.Bodies[i];
    strip = strip || names[i + 1].find("Модель полосы") != std::string::npos;
  }
  ASSERT_TRUE(developed) << Log;
  EXPECT_TRUE(strip) << Log;
  const PkCube d = BoxOf(*developed);
  EXPECT_NEAR(d.pmax.z - d.pmin.z, T, 1e-6);
  EXPECT_NEAR(d.pmax.z, 0, 1e-6);  // the top stays on the strip's plane
  EXPECT_NEAR(d.pmax.y - d.pmin.y, C.Width, 1e-3);
  if (C.Length > 0) {
    EXPECT_NEAR(d.pmax.x - d.pmin.x, C.Length, 1e-3);
  }
  if (!C.Volume)
    return;
  // Each bend loses (0.5 - K) t of its middle layer's length at K = 0.4.
  const double volume = CalculateVolume(*bent.Bodies[0]) - C.Bends * (0.5 - 0.4) * T * T * std::numbers::pi / 2 * C.Width;
  EXPECT_NEAR(CalculateVolume(*developed), volume, 1e-3 * volume);
}

// M3: flanges 40 and 30 to the outer faces, inner radius 2:
// 36 + 26 + (2 + 0.4 * 2) pi / 2 = 66.398. M7 is M3 with a hole through the
// bend, which splits the bend's faces. M4 has two bends on the analysed copy;
// after the first unbending the copy is a body with both sides, the second
// bend's faces of two radii. M5 bends the other way at its second bend: the
// part with the top flange stays at both unbendings (the larger part at the
// lower bend, the smaller at the upper one), so that the body ends on the
// strip's plane: 26 + 22 + 26 + 2 (2 + 0.8) pi / 2 = 82.796.
const Case Cases[] = {
    {"M3", 1, 20, 66.398, true},
    {"M7", 1, 20, 66.398, false},
    {"M4", 2, 30, 0, true},
    {"M5", 2, 20, 82.796, true},
};

/// The case as the test lists show it: its sample.
void PrintTo(const Case& C, std::ostream* Out) { *Out << C.Part; }

INSTANTIATE_TEST_SUITE_P(Samples, UnbendRoad, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.Part); });

}  // namespace
