// The dies the roads make, read back body by body from their STEP: no two
// bodies occupy the same space beyond the fits a die is built with (a pin
// in its hole, a screw in its thread, a pillar in its bush) and the clashes
// a road's die is known still to have, each with its cause and its bound.
// The road runs are those the other road tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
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

/// A clash a road's die still has, and why: pairs of bodies named A and B
/// (their products less the die's number) may share volume, no more than
/// Pairs of them and each no more than Volume mm3. Any other clash, one
/// more pair or a pair grown larger fails the test.
struct KnownClash {
  const char* Road;
  const char* A;
  const char* B;
  std::size_t Pairs;
  double Volume;
  const char* Why;
};

const KnownClash Known[] = {
    {"M12", "Пуансонодержатель верхний", "Вырубной пуансон", 1, 0.5,
     "the upper holder's seat does not quite follow the blanking punch's head"},
    {"M7", "Пуансонодержатель верхний", "Вырубной пуансон", 1, 0.1,
     "the upper holder's seat does not quite follow the head of the punch piercing the hole developed by chords"},
};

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
  // Each clash against the known ones of this road, counted per entry.
  std::vector<std::size_t> pairs(std::size(Known), 0);
  std::string found;
  for (const diesections::Clash& c : diesections::Clashes(die)) {
    bool known = false;
    for (std::size_t k = 0; k < std::size(Known) && !known; ++k) {
      const KnownClash& K = Known[k];
      if (stem == K.Road && ((c.A->Named(K.A) && c.B->Named(K.B)) || (c.A->Named(K.B) && c.B->Named(K.A))) &&
          c.Volume <= K.Volume) {
        known = true;
        ++pairs[k];
      }
    }
    if (!known)
      found += "\n  " + c.Text();
  }
  EXPECT_TRUE(found.empty()) << "bodies that share volume:" << found;
  for (std::size_t k = 0; k < std::size(Known); ++k)
    EXPECT_LE(pairs[k], Known[k].Pairs) << Known[k].A << " x " << Known[k].B << ": " << Known[k].Why;
  // One first-step stop at most, with one spring.
  const auto count = [&](const char* Name) {
    return std::count_if(die.begin(), die.end(), [&](const diesections::Part& p) { return p.Named(Name); });
  };
  EXPECT_LE(count("Фиксатор первого шага"), 1);
  EXPECT_EQ(count("Пружина фиксатора"), count("Фиксатор первого шага"));
}

/// Round cutting punches (a square box in plan: their heads' circle) of a
/// part's die: each head stands clear of every other by 2 mm of holder
/// between their seats (each 0.5 mm round its head), so that the openings
/// under them (3 mm inside their heads) keep 8 mm of die between them.
TEST(DieFit, RoundPunchHeadsStandApart) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  ZV_NEED_SHARED_PARTS();
  // The washer's piercing and blanking punches; the panel's 38 piercing
  // punches of its perforation and its two d4.2 holes.
  const std::pair<const char*, std::size_t> parts[] = {{"ender3_m5_washer.step", 2},
                                                        {"ender3_enclosure_top_panel.step", 38}};
  for (const auto& [file, least] : parts) {
    const SharedRoad road(SharedFlatPartRoad(file));
    ASSERT_EQ(road.Run.Code, 0) << road.Run.Out << road.Run.Err;
    const std::string stem = fs::path(file).stem().string();
    const std::vector<diesections::Part> die = diesections::ReadDie((road.Out / (stem + "-die.step")).string());
    ASSERT_FALSE(die.empty()) << file;
    std::vector<const diesections::Part*> round;
    for (const diesections::Part& p : die)
      if (p.Named("Вырубной пуансон") &&
          std::abs((p.Box.pmax.x - p.Box.pmin.x) - (p.Box.pmax.y - p.Box.pmin.y)) < 1e-3)
        round.push_back(&p);
    EXPECT_GE(round.size(), least) << file;
    for (std::size_t i = 0; i < round.size(); ++i)
      for (std::size_t j = i + 1; j < round.size(); ++j) {
        const PkCube &a = round[i]->Box, &b = round[j]->Box;
        const double apart = std::hypot((a.pmin.x + a.pmax.x - b.pmin.x - b.pmax.x) / 2,
                                        (a.pmin.y + a.pmax.y - b.pmin.y - b.pmax.y) / 2);
        EXPECT_GE(apart - (a.pmax.x - a.pmin.x + b.pmax.x - b.pmin.x) / 2, 2 - 1e-3)
            << file << ": " << round[i]->Product << " and " << round[j]->Product;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, DieFit,
    ::testing::Values(Road{"M1", false, "sheet"}, Road{"M2", false, "sheet"}, Road{"M3", false, "sheet"},
                      Road{"M3u", false, "sheet"}, Road{"M5", false, "sheet"}, Road{"M7", false, "sheet"},
                      Road{"M9", false, "sheet"},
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
