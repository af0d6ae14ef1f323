// The die's shut height against the press a road chooses: a die the press
// cannot take is built and told in a message the road prints and its
// summary lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/host/RoadRun.h"

namespace {

namespace fs = std::filesystem;
using roadrun::RoadFile;
using roadrun::Sample;
using roadrun::Slurp;

/// The sheet road on M1 with the package's press set to `press`, and more
/// lines `extra` at its head; run into dir/out.
roadrun::RoadRun RunWithPress(const fs::path& dir, const std::string& press, const std::string& extra = "")
{
  std::string road = Slurp(RoadFile("sheet"));
  const std::size_t at = road.find("run 307\n");
  EXPECT_NE(at, std::string::npos);
  road.insert(at + 8, "set \"Пресс\" \"" + press + "\"\n");
  const fs::path file = dir / "press.road";
  std::ofstream(file) << extra << road;
  return roadrun::RunRoad(file.string(), Sample("M1.step"), dir / "out");
}

/// The box [x0, y0, z0, x1, y1, z1] summary.json gives the body `name`;
/// empty when it lists none.
std::vector<double> JsonBox(const std::string& json, const std::string& name)
{
  const std::size_t at = json.find("{\"name\": \"" + name + "\"");
  if (at == std::string::npos)
    return {};
  const std::size_t box = json.find("\"box\": [", at);
  std::vector<double> r;
  const char* p = json.c_str() + box + 8;
  for (int i = 0; i < 6; ++i) {
    char* end = nullptr;
    r.push_back(std::strtod(p, &end));
    p = end + 1;  // the comma
  }
  return r;
}

/// The texts of summary.json's "messages", one a line.
std::string JsonMessages(const std::string& json)
{
  const std::size_t at = json.find("\"messages\": [");
  if (at == std::string::npos)
    return "(none)";
  const std::size_t end = json.find("\n  ]", at);
  std::string texts;
  const std::string key = "\"text\": \"";
  for (std::size_t p = json.find(key, at); p != std::string::npos && p < end; p = json.find(key, p + 1)) {
    const std::size_t from = p + key.size();
    texts += json.substr(from, json.find('"', from) - from) + "\n";
  }
  return texts;
}

const char* const TooHigh =
    "Закрытая высота штампа 160 мм больше наибольшей закрытой высоты пресса К2322 (70-115 мм): "
    "штамп не входит в пресс";

TEST(RoadPress, ADieThePressCannotTakeIsToldInTheOutputAndTheSummary)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  roadrun::TempDir dir("press-high");
  const roadrun::RoadRun run = RunWithPress(dir.Path, "К2322");
  ASSERT_EQ(run.Code, 0) << run.Err;

  // M1's die stands closed in the assembly: the lower base's foot at -38
  // (its 38 mm under the die plate's top), the upper base's top at 122:
  // 38 + 28 die plate + 5 rails + 18 stripper + 20 gap + 18 punch holder
  // + 5 backing plate + 28 upper base = 160. К2322 closes 70 to 115 mm.
  const fs::path out = dir.Path / "out";
  const std::string json = Slurp(out / "summary.json");
  const std::vector<double> lower = JsonBox(json, "Основание нижнее"), upper = JsonBox(json, "Основание верхнее");
  ASSERT_EQ(lower.size(), 6u) << json;
  ASSERT_EQ(upper.size(), 6u) << json;
  EXPECT_DOUBLE_EQ(lower[2], -38);
  EXPECT_DOUBLE_EQ(upper[5] - lower[2], 160);

  // Told once, at the package's OK, in the host's box; the die is built
  // all the same.
  EXPECT_EQ(roadrun::Count(run.Out, std::string("  message: ") + TooHigh + "\n"), 1u) << run.Out;
  EXPECT_EQ(JsonMessages(json), std::string(TooHigh) + "\n");
  const std::string text = Slurp(out / "summary.txt");
  EXPECT_NE(text.find(std::string("\nmessages:\n  307 (line ")), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("): ") + TooHigh + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Основание верхнее"), std::string::npos);
}

TEST(RoadPress, ADieLowerThanThePressTakesNeedsAParallelPlateAndOneThatFitsIsNotTold)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // К3535А closes 320 to 570 mm: under the 160 mm die a plate of 160.
  {
    roadrun::TempDir dir("press-low");
    const roadrun::RoadRun run = RunWithPress(dir.Path, "К3535А");
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(JsonMessages(Slurp(dir.Path / "out" / "summary.json")),
              "Закрытая высота штампа 160 мм меньше наименьшей закрытой высоты пресса К3535А (320-570 мм): "
              "нужна подкладная плита толщиной не менее 160 мм\n");
  }
  // К2124 closes 145 to 200 mm: the die fits, nothing is said.
  {
    roadrun::TempDir dir("press-fits");
    const roadrun::RoadRun run = RunWithPress(dir.Path, "К2124");
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out.find("Закрытая высота"), std::string::npos) << run.Out;
    EXPECT_EQ(JsonMessages(Slurp(dir.Path / "out" / "summary.json")), "");
    EXPECT_EQ(Slurp(dir.Path / "out" / "summary.txt").find("Закрытая высота"), std::string::npos);
  }
}

TEST(RoadPress, ARoadMayRefuseADieThePressCannotTake)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  roadrun::TempDir dir("press-refused");
  const roadrun::RoadRun run = RunWithPress(dir.Path, "К2322", "fail-on-box \"Закрытая высота штампа\"\n");
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find(std::string("command 307: the message \"") + TooHigh + "\""), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(dir.Path / "out" / "summary.json"));
}

}  // namespace
