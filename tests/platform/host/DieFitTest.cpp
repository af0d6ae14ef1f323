// The dies the roads make, read back body by body from their STEP: no two
// bodies occupy the same space beyond the fits a die is built with (a pin
// in its hole, a screw in its thread, a pillar in its bush) and the clashes
// a road's die is known still to have, each with its cause and its bound.
// The road runs are those the other road tests share.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/Road.h"
#include "platform/p7k/PkStep.h"
#include "tests/SharedParts.h"
#include "tests/platform/host/DieSections.h"
#include "tests/platform/host/RoadRun.h"
#include "tests/platform/p7k/PkTestUtil.h"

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

// None at present: every holder's seat takes its punch's head whole.
const std::vector<KnownClash> Known = {};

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

/// A plate 60 x 20 x 2 with a row of five d5 holes along its length,
/// centres at y 10 and x 10, 19, 25.5, 35.5 and 45.5: 4, 1.5, 5 and 5 mm
/// between neighbours; and the sheet road on it with the strip's steps set
/// by hand to two, fewer than the three its holes need (every other hole a
/// station on, the blank after them). With `failOn` the road fails on its
/// message on punches left too close. The part and the road are written
/// into the build beside the shared runs, the run shared.
SharedRoad CrowdedRowRoad(bool failOn) {
  // The folder named by the plate: a part written once stays.
  const fs::path dir = fs::path(ZV_BUILD_ROOT) / "shared-roads" / "crowded-row-in-60x20x2-d5-x10-19-25.5-35.5-45.5";
  fs::create_directories(dir);
  const fs::path part = dir / "row.step", road = dir / (failOn ? "fail.road" : "sheet.road");
  if (!fs::exists(part)) {
    RPArray<PkContour> outline;
    outline.Add(pktest::Rectangle(0, 0, 60, 20));
    for (double x : {10.0, 19.0, 25.5, 35.5, 45.5}) {
      auto* c = new PkContour;
      c->AddSegment(new PkArc(PkCartPoint(x, 10), 2.5));
      outline.Add(c);
    }
    pktest::Held<PkSolid> plate(pktest::Extrude(PkPlacement3D(), outline, 2));
    EXPECT_TRUE(plate);
    RPArray<PkSolid> bodies{plate.get()};
    const fs::path made = dir / "row.step.new";
    EXPECT_EQ(PkWriteStepFile(made.string().c_str(), bodies), rt_Success);
    fs::rename(made, part);
  }
  std::string text = Slurp(RoadFile("sheet"));
  const std::string steps = "set \"Отображать\" strip-steps of face planar normal +Z largest highest of body rightmost";
  const std::size_t at = text.find(steps);
  EXPECT_NE(at, std::string::npos) << "the sheet road sets the strip's steps no more";
  if (at != std::string::npos) text.replace(at, steps.size(), "set \"Отображать\" 2");
  if (failOn) text = "fail-on-box \"" + std::string(zrhost::kCrowdedPunches) + "\"\n" + text;
  if (Slurp(road) != text) std::ofstream(road, std::ios::binary) << text;
  return SharedRoad(failOn ? "crowded-row-fail" : "crowded-row", road.string(), part.string());
}

/// The text of the line of `out` that begins with `begin` after its
/// blanks; empty without one.
std::string LineFrom(const std::string& out, const std::string& begin) {
  const std::size_t at = out.find("\n  " + begin);
  return at == std::string::npos ? std::string() : out.substr(at + 3, out.find('\n', at + 1) - at - 3);
}

TEST(DieFit, AStripSetByHandTooShortSaysWhichPunchesStandTooClose) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // Two steps shown: the five holes are pierced at station 0, neighbours
  // 4, 1.5, 5 and 5 mm apart (the pitches less a diameter), short of the
  // 8 mm a stroke's punches keep apart on a 2 mm sheet by 4, 6.5, 3 and 3;
  // the blank one step on stands clear of them. Three steps would spread
  // them: the holes at x 10, 25.5 and 45.5 at the first, those at 19 and
  // 35.5 at the second (16.5 mm apart), the blank at the third.
  const std::string said = std::string(zrhost::kCrowdedPunches) +
                           " 8.00 mm in one stroke: the strip shows 2 steps, the punches need 3 to stand clear; "
                           "4 pairs too close: hole x ";
  {
    const SharedRoad road(CrowdedRowRoad(false));
    ASSERT_EQ(road.Run.Code, 0) << road.Run.Out << road.Run.Err;
    // Under the punches' command, once, each pair's distance and shortfall,
    // the closest first.
    const std::size_t punches = road.Run.Out.find("command 305 "), message = road.Run.Out.find("\n  message: " + said);
    ASSERT_NE(message, std::string::npos) << road.Run.Out;
    EXPECT_GT(message, punches);
    EXPECT_LT(message, road.Run.Out.find("command 307 "));
    EXPECT_EQ(Count(road.Run.Out, zrhost::kCrowdedPunches), 1u) << road.Run.Out;
    const std::string line = LineFrom(road.Run.Out, "message: " + said);
    const std::size_t a = line.find("at station 0, 1.50 mm apart (6.50 short)"),
                      b = line.find("at station 0, 4.00 mm apart (4.00 short)");
    EXPECT_NE(a, std::string::npos) << line;
    EXPECT_LT(a, b) << line;
    EXPECT_EQ(Count(line, "at station 0, 5.00 mm apart (3.00 short)"), 2u) << line;
    // In the summary's messages with its command.
    const std::string json = Slurp(road.Out / "summary.json");
    EXPECT_NE(json.find("{\"command\": 305, \"line\": "), std::string::npos) << json;
    EXPECT_NE(json.find("\"text\": \"" + said), std::string::npos) << json;
    EXPECT_NE(Slurp(road.Out / "summary.txt").find("  305 (line "), std::string::npos);
    // The die is built as it would be: five piercing punches and the
    // blanking punch, the pilots in its bores.
    const std::vector<diesections::Part> die = diesections::ReadDie((road.Out / "row-die.step").string());
    ASSERT_FALSE(die.empty());
    EXPECT_EQ(std::count_if(die.begin(), die.end(), [](const diesections::Part& p) { return p.Named("Вырубной пуансон"); }),
              6);
    EXPECT_EQ(diesections::CheckPilotsLeadTheBlankingPunch(die, 2), 2u);
  }
  // Asked to, the road fails on it at the line that made the plan: the
  // first station line of the punches' command, the blanking punch's.
  const SharedRoad failed(CrowdedRowRoad(true));
  EXPECT_EQ(failed.Run.Code, 1) << failed.Run.Out << failed.Run.Err;
  const std::string road = Slurp(failed.Out.parent_path().parent_path() /
                                 "crowded-row-in-60x20x2-d5-x10-19-25.5-35.5-45.5" / "fail.road");
  const std::size_t planned = road.find("set \"dStep\" blank-station");
  ASSERT_NE(planned, std::string::npos);
  const std::string lineNo = std::to_string(Count(road.substr(0, planned), "\n") + 1);
  EXPECT_NE(failed.Run.Err.find(", line " + lineNo + ": command 305: the message \"" + said), std::string::npos)
      << failed.Run.Err;
  EXPECT_EQ(failed.Run.Out.find("command 307 "), std::string::npos);
}

/// The centres of the round openings of diameter about D through a body's
/// top face (the boxes of their loops square, within 0.5 of D), by x.
std::vector<std::pair<double, double>> RoundOpenings(const PkSolid& S, double D) {
  std::vector<std::pair<double, double>> centres;
  const PkFace* top = diesections::HighestUpwardFace(S);
  for (std::size_t i = 0; top && i < top->GetLoopsCount(); ++i) {
    const PkLoop* loop = top->GetLoop(i);
    if (loop->IsOuter()) continue;
    double b[4] = {1e300, 1e300, -1e300, -1e300};
    for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k) {
      const PkCurveEdge* e = loop->GetOrientedEdge(k)->GetCurveEdge();
      for (int s = 0; s <= 64; ++s) {
        PkCartPoint3D p;
        e->Point(e->GetTMin() + s * (e->GetTMax() - e->GetTMin()) / 64, p);
        b[0] = std::min(b[0], p.x), b[1] = std::min(b[1], p.y), b[2] = std::max(b[2], p.x), b[3] = std::max(b[3], p.y);
      }
    }
    if (std::abs(b[2] - b[0] - D) < 0.5 && std::abs(b[3] - b[1] - D) < 0.5)
      centres.push_back({(b[0] + b[2]) / 2, (b[1] + b[3]) / 2});
  }
  std::sort(centres.begin(), centres.end());
  return centres;
}

TEST(DieFit, ReliefsOfCloseOpeningsKeepTheirOwnWallsAndAThinOneIsTold) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // The die plate (28 thick) under the crowded row's five d5 holes at one
  // station, 2 mm sheet: each opening is the hole and its clearance (r
  // 2.56) at the cutting edge, widening by 0.25 deg over the 8 mm zone, and
  // its relief below stands 1 outside the hole (r 3.5) down to the plate's
  // lower face, straight: between holes 4 apart the wall at the relief is
  // 4 - 2 x 1 = 2 mm, under the 3 a 2 mm sheet's die keeps; between holes
  // 1.5 apart the reliefs meet (each still cut round its own opening);
  // between holes 5 apart 3 mm stand, enough.
  const SharedRoad road(CrowdedRowRoad(false));
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Out << road.Run.Err;
  // The package tells both thin walls, the thinnest first, and no other.
  const std::string said = "Стенка матрицы между окнами пуансонов под пояском тоньше 3 мм: пуансоны ";
  const std::string line = LineFrom(road.Run.Out, "message: " + said);
  ASSERT_FALSE(line.empty()) << road.Run.Out;
  EXPECT_GT(road.Run.Out.find(line), road.Run.Out.find("command 307 "));
  const std::size_t meet = line.find(" - провалы окон сходятся (контуры пуансонов в 1.5 мм)"),
                    thin = line.find(" - 2 мм (контуры пуансонов в 4 мм)");
  EXPECT_NE(meet, std::string::npos) << line;
  EXPECT_NE(thin, std::string::npos) << line;
  EXPECT_LT(meet, thin) << line;
  EXPECT_EQ(Count(line, "пуансоны"), 3u) << line;  // the heading's and two pairs'
  EXPECT_NE(Slurp(road.Out / "summary.json").find("\"text\": \"" + said), std::string::npos);

  const std::vector<diesections::Part> die = diesections::ReadDie((road.Out / "row-die.step").string());
  const auto plate = std::find_if(die.begin(), die.end(), [](const diesections::Part& p) { return p.Named("Матрица"); });
  ASSERT_NE(plate, die.end());
  const std::vector<std::pair<double, double>> at = RoundOpenings(*plate->Body, 5.12);
  ASSERT_EQ(at.size(), 5u);
  const double bottom = plate->Box.pmin.z, top = plate->Box.pmax.z;
  ASSERT_NEAR(top - bottom, 28, 1e-6);
  // The openings' centres in the die's plan, in the order of the holes
  // along the row (the die's plan turns the strip a quarter); the wall
  // between two neighbours at a height: their distance less how far each
  // opening reaches toward the other.
  std::vector<std::pair<double, double>> row = at;
  std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (std::hypot(row[1].first - row[0].first, row[1].second - row[0].second) < 9.5)
    std::reverse(row.begin(), row.end());  // from the hole at x 45.5
  const auto wall = [&](std::size_t i, double z) {
    const double dx = row[i + 1].first - row[i].first, dy = row[i + 1].second - row[i].second, l = std::hypot(dx, dy);
    return l - diesections::Wall(*plate->Body, row[i].first, row[i].second, z, dx / l, dy / l, 2.5) -
           diesections::Wall(*plate->Body, row[i + 1].first, row[i + 1].second, z, -dx / l, -dy / l, 2.5);
  };
  // The neighbours from the right end of the row: 10 (holes 45.5 and 35.5),
  // 10, 6.5, 9 apart.
  ASSERT_NEAR(std::hypot(row[1].first - row[0].first, row[1].second - row[0].second), 10, 1e-3);
  ASSERT_NEAR(std::hypot(row[3].first - row[2].first, row[3].second - row[2].second), 6.5, 1e-3);
  // At the cutting edge: the pitch less two openings of r 2.56.
  for (const auto& [i, pitch] : std::vector<std::pair<std::size_t, double>>{{0, 10}, {1, 10}, {2, 6.5}, {3, 9}})
    EXPECT_NEAR(wall(i, top - 0.1), pitch - 2 * 2.56, 0.01) << i;
  // At the relief's foot: 3, 3 and 2 mm stand between the reliefs of r 3.5.
  EXPECT_NEAR(wall(0, bottom + 0.05), 3, 0.01);
  EXPECT_NEAR(wall(1, bottom + 0.05), 3, 0.01);
  EXPECT_NEAR(wall(3, bottom + 0.05), 2, 0.01);
  // The 6.5 mm pair's reliefs run into each other: no plate half-way
  // between them there, while the land above keeps its wall.
  const double mx = (row[2].first + row[3].first) / 2, my = (row[2].second + row[3].second) / 2;
  EXPECT_FALSE(diesections::Inside(*plate->Body, mx, my, bottom + 0.05));
  EXPECT_TRUE(diesections::Inside(*plate->Body, mx, my, top - 0.1));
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
