// The dies the roads make, read back body by body from their STEP: no two
// bodies occupy the same space beyond the fits a die is built with (a pin
// in its hole, a screw in its thread, a pillar in its bush). The road runs
// are those the other road tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/SharedParts.h"
#include "tests/platform/host/DieSections.h"
#include "tests/platform/host/RoadRun.h"

using namespace roadrun;

namespace {

struct Road {
  const char* Name;  ///< the sample's stem, or the shared part's file
  bool Shared;       ///< one of the real parts shared beside the repository
  const char* Kind;  ///< the road: "sheet" or "drawn"
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.Name; }

/// The road's shared run.
SharedRoad RoadOf(const Road& r, const std::string& stem) {
  if (r.Shared) return SharedFlatPartRoad(r.Name);
  if (std::string(r.Kind) == "sheet") return SheetRoadOnSample(stem);
  return SharedRoad("drawn-" + stem, RoadFile("drawn"), Sample(stem + ".step"));
}

class DieFit : public ::testing::TestWithParam<Road> {};

TEST_P(DieFit, NoTwoBodiesShareVolume) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  const Road& r = GetParam();
  if (r.Shared) {
    ZV_NEED_SHARED_PARTS();
  }
  const std::string stem = r.Shared ? fs::path(r.Name).stem().string() : r.Name;
  const SharedRoad road(RoadOf(r, stem));
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Out << road.Run.Err;
  const std::vector<diesections::Part> die = diesections::ReadDie((road.Out / (stem + "-die.step")).string());
  ASSERT_FALSE(die.empty()) << "the die STEP cannot be read body by body";
  std::string found;
  for (const std::string& c : diesections::Clashes(die)) found += "\n  " + c;
  EXPECT_TRUE(found.empty()) << "bodies that share volume:" << found;
  // One first-step stop at most, with one spring.
  const auto count = [&](const char* Name) {
    return std::count_if(die.begin(), die.end(), [&](const diesections::Part& p) { return p.Named(Name); });
  };
  EXPECT_LE(count("Фиксатор первого шага"), 1);
  EXPECT_EQ(count("Пружина фиксатора"), count("Фиксатор первого шага"));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, DieFit,
    ::testing::Values(Road{"M1", false, "sheet"}, Road{"M2", false, "sheet"}, Road{"M3", false, "sheet"},
                      Road{"M3u", false, "sheet"}, Road{"M5", false, "sheet"}, Road{"M9", false, "sheet"},
                      Road{"M10", false, "drawn"}, Road{"M12", false, "drawn"},
                      Road{"ender3_m5_washer.step", true, "sheet"}, Road{"ender3_x_motor_bracket.step", true, "sheet"},
                      Road{"ender3_x_adjustment_block.step", true, "sheet"},
                      Road{"ender3_y_motor_holder.step", true, "sheet"},
                      Road{"ender3_enclosure_top_panel.step", true, "sheet"}),
    [](const ::testing::TestParamInfo<Road>& i) {
      std::string n = fs::path(i.param.Name).stem().string();
      std::replace(n.begin(), n.end(), '-', '_');
      return n;
    });

}  // namespace
