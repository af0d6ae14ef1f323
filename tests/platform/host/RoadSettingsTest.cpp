// The sheet material and the press a road sets: the die is designed for
// them, and its outputs say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/host/RoadRun.h"

namespace {

namespace fs = std::filesystem;
using roadrun::RoadFile;
using roadrun::Sample;
using roadrun::Slurp;

/// The sheet road with `line` put in after the line `after`.
std::string WithLine(std::string road, const std::string& after, const std::string& line) {
  const std::size_t at = road.find(after + "\n");
  EXPECT_NE(at, std::string::npos) << after;
  return at == std::string::npos ? road : road.insert(at + after.size() + 1, line + "\n");
}

/// The volume of the body `name` in the bodies of summary.txt; 0 when none.
double VolumeOf(const std::string& summary, const std::string& name) {
  for (const roadrun::Body& b : roadrun::SummaryBodies(summary))
    if (b.Product.find(name) != std::string::npos) return b.Volume;
  return 0;
}

TEST(RoadSettings, TheMaterialAndThePressTheRoadSetsTakeEffect) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // M1: a flat plate 80 x 60 x 2 cut out by one punch on its outline.
  const roadrun::SharedRoad base = roadrun::SheetRoadOnSample("M1");
  ASSERT_EQ(base.Run.Code, 0) << base.Run.Err;

  roadrun::TempDir dir("settings");
  std::string road = Slurp(RoadFile("sheet"));
  road = WithLine(road, "set \"Сдвиг\".2 -offset of face planar largest", "set \"Материал\" \"ст5\"");
  road = WithLine(road, "run 307", "set \"Пресс\" \"К2322\"");
  const fs::path file = dir.Path / "settings.road", out = dir.Path / "out";
  std::ofstream(file) << road;
  const roadrun::RoadRun run = roadrun::RunRoad(file.string(), Sample("M1.step"), out);
  ASSERT_EQ(run.Code, 0) << run.Err;

  // The assembly's title block, and the summary after it, name what the die
  // is designed for.
  const std::string summary = Slurp(out / "summary.txt"), earlier = Slurp(base.Out / "summary.txt");
  EXPECT_NE(summary.find("M1-0.cdw: Сборка; Полоса ст5 s2; пресс К2322\n"), std::string::npos) << summary;
  EXPECT_NE(earlier.find("M1-0.cdw: Сборка; Полоса ст0 s2; пресс КД2318А\n"), std::string::npos) << earlier;
  EXPECT_NE(Slurp(out / "summary.json").find("\"material\": \"Полоса ст5 s2; пресс К2322\""), std::string::npos);
  EXPECT_NE(Slurp(out / "M1-0.cdw.svg").find("К2322"), std::string::npos);

  // The clearance: for a sheet of 2 mm ст0 (shear resistance 27) takes
  // 0.12, ст5 (53) 0.16, half of it a side. The die plate's window round
  // the 280 mm outline grows by 0.02 a side through its clearance zone,
  // 8 mm deep: the plate loses 280 x 0.02 x 8 = 44.8 mm3 (a little more
  // where the zone tapers out).
  const double before = VolumeOf(earlier, "Матрица"), after = VolumeOf(summary, "Матрица");
  ASSERT_GT(before, 0) << earlier;
  EXPECT_NEAR(before - after, 44.8, 0.5) << before << " " << after;
  EXPECT_NE(summary.find("M1-2.cdw: Матрица; Сталь Х12М ГОСТ 5950-2000\n"), std::string::npos) << summary;
}

}  // namespace
