// The sheet road on the real parts shared beside the repository: the flat
// The sheet road on the real parts shared beside the repository: the flat
// ones reach a die whose blank and cut are the parts' figures, and the parts
// that are no sheet parts fail naming the command, leaving the output folder
// as it was (the bent frame is in BentRoadTest.cpp). One test per part, so
// that they run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/SharedParts.h"
#include "tests/platform/host/RoadReadBack.h"
#include "tests/platform/host/RoadDrawings.h"
#include "tests/platform/host/RoadRun.h"

using namespace roadrun;

namespace {

const Body* Find(const std::vector<Body>& bodies, const std::string& product) {
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](const Body& b) { return b.Product == product; });
  return it == bodies.end() ? nullptr : &*it;
}

struct FlatPart {
  const char* File;
  double Thickness;  ///< t of the parts' README
  double BlankArea;  ///< mm2, of the parts' README
  double CutLength;  ///< mm, of the parts' README: the outline and every hole
  std::size_t Holes; ///< in the blank, of the parts' README
  /// What the analysis names as left out of the sheet ("" when nothing is).
  const char* LeftOut = "";
};

void PrintTo(const FlatPart& p, std::ostream* os) { *os << p.File; }

class SharedFlatPart : public roadreadback::RoadReadBack, public ::testing::WithParamInterface<FlatPart> {};

TEST_P(SharedFlatPart, ReachesADie) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  ZV_NEED_SHARED_PARTS();
  const FlatPart& part = GetParam();
  const std::string stem = fs::path(part.File).stem().string();
  // The road's run is shared with the other tests of the sheet road on the
  // part.
  const SharedRoad road(SharedFlatPartRoad(part.File));
  const RoadRun& run = road.Run;
  const fs::path& out = road.Out;
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_TRUE(NoStaging(out));

  // Every command of the road ran; a flat part has no bend to unbend.
  const std::string summary = Slurp(out / "summary.txt");
  const auto commands = SummaryCommands(summary);
  ASSERT_EQ(commands.size(), 5u) << summary;
  const int ids[] = {201, 303, 304, 305, 307};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(commands[i].first, ids[i]) << summary;
  EXPECT_EQ(Count(commands[1].second, "Разгиб"), 0u) << commands[1].second;
  // A small body left out of the sheet is named by the analysis, in the
  // output under its command and in the summary; the package says no more
  // than whether the press (the table's first) can close the die.
  std::vector<std::string> said;
  for (const std::string& line : Section(summary, "messages:")) {
    if (line.rfind("  307 ", 0) == 0 && line.find("Закрытая высота штампа") != std::string::npos)
      continue;
    said.push_back(line);
  }
  if (*part.LeftOut) {
    const std::string text = std::string("Вне листа оставлено приращённое тело: ") + part.LeftOut;
    EXPECT_EQ(said, std::vector<std::string>{"  201 (line 14): " + text}) << summary;
    EXPECT_NE(run.Out.find("\n  message: " + text + "\n"), std::string::npos) << run.Out;
    EXPECT_EQ(Count(run.Out, text), 1u) << run.Out;
    EXPECT_NE(Slurp(out / "summary.json").find("{\"command\": 201, \"line\": 14, \"text\": \"" + text + "\"}"),
              std::string::npos);
  } else {
    EXPECT_EQ(said, std::vector<std::string>{}) << summary;
  }

  // The strip is the sheet of the part: its thickness is the part's; the
  // die plate is named by the marking of the technology copy.
  const std::vector<Body> bodies = SummaryBodies(summary);
  const Body* strip = Find(bodies, "Модель полосы Модель полосы");
  ASSERT_NE(strip, nullptr) << summary;
  EXPECT_NEAR(strip->Box[2], part.Thickness, 1e-3) << summary;
  EXPECT_NE(Find(bodies, stem + "-02 Матрица"), nullptr) << summary;
  for (const char* f : {"-die.step", "-99.a3d", ".m3d"}) EXPECT_TRUE(fs::exists(out / (stem + f))) << f;
  roaddrawings::CheckTheDrawings(out, stem);
  const std::vector<diesections::Part> die = diesections::ReadDie((out / (stem + "-die.step")).string());
  diesections::CheckBodiesWithinTheDieSet(die);
  // The pilots pass through bores of the blanking punch and lead it by t.
  EXPECT_EQ(diesections::CheckPilotsLeadTheBlankingPunch(die, part.Thickness), std::min<std::size_t>(part.Holes, 2));
  // The strip runs between the guide rails with the play of its width (0.5
  // up to 100 wide, else 1), at most half its side bridge of 19/24 t.
  {
    const auto rail = [&](const char* name) {
      const auto it = std::find_if(die.begin(), die.end(), [&](const auto& p) { return p.Named(name); });
      return it == die.end() ? nullptr : &*it;
    };
    const diesections::Part *left = rail("Планка направляющая левая"), *right = rail("Планка направляющая правая");
    ASSERT_TRUE(left && right);
    const double width = strip->Box[0], play = std::min(width > 100 ? 1.0 : 0.5, 19.0 / 24 * part.Thickness / 2);
    EXPECT_NEAR(right->Box.pmin.x - left->Box.pmax.x, width + play, 2e-3);
  }

  // The die, read back: a blank of the part's area and cut length (given
  // to a tenth in the README), cut out by a punch on its outer outline, a
  // solid bored only for its pilots, at a step after a punch on each hole
  // pierced it, where a pilot enters each of the two largest holes; the
  // cutting punches together cut the
  // README's cut length. The cutting force of
  // the X motor bracket is the README's example, 535.2 x 3.0 x tau. The
  // least distance between two blanks is at least the bridge 0.95 t, the
  // Y motor holder's too, which the layout turns so that its facing edges
  // are slanted to the feed; the strip is wider than the blank by the
  // bridge of 19/24 t along either edge.
  roadreadback::DieFigures F;
  ReadBack(out / (stem + "-99.a3d"), F);
  if (HasFatalFailure()) return;
  EXPECT_NEAR(F.Thickness, part.Thickness, 1e-3);
  EXPECT_GE(F.Bridge, 0.95 * part.Thickness - 1e-3) << "step " << F.Step;
  EXPECT_NEAR(strip->Box[0], F.LaidWidth + 2 * 19.0 / 24 * part.Thickness, 5e-3) << summary;
  EXPECT_TRUE(F.Cutting);
  EXPECT_NEAR(F.BlankArea, part.BlankArea, 0.1);
  EXPECT_NEAR(F.CutLength, part.CutLength, 0.1);
  EXPECT_NEAR(F.PunchForce, F.OuterLength, 1e-3);
  // The blank is cut out one step after its holes are pierced, where their
  // punches stand clear of each other: the washer's hole (its punch's head
  // 11.72 mm from the blanking punch's one step on) two steps before, the Y
  // motor holder's slots and holes, too close to its large hole, spread
  // over two stations and the blank cut out after an idle one, the panel's
  // perforation spread over nine stations.
  const std::map<std::string, int> blankStation = {
      {"ender3_m5_washer", 2}, {"ender3_y_motor_holder", 3}, {"ender3_enclosure_top_panel", 9}};
  EXPECT_EQ(F.PunchStep, blankStation.count(stem) ? blankStation.at(stem) : 1);
  // Pilots in two holes only.
  const std::size_t pilotsMade = std::min<std::size_t>(part.Holes, 2);
  ASSERT_EQ(F.Punches.size(), part.Holes + pilotsMade + 1);
  std::size_t pilots = 0;
  const double cutByPunches = roadreadback::CutByPiercingAndBlanking(F.Punches, &pilots);
  EXPECT_NEAR(cutByPunches, part.CutLength, 0.1);
  EXPECT_EQ(pilots, pilotsMade);
  roadreadback::CheckPilotsInTheLargestHoles(F.Punches);
  EXPECT_EQ(F.CuttingBodies, part.Holes + 1);
  // The blanking punch's only holes are its pilots' bores, through both
  // its end faces.
  EXPECT_EQ(F.BlankingPunchHoles, 2 * pilotsMade);
  const double force = F.CutLength * F.Thickness * F.Tau, expected = part.CutLength * part.Thickness * F.Tau;
  EXPECT_NEAR(force, expected, 0.01 * expected);
  if (stem == "ender3_x_motor_bracket") {
    EXPECT_NEAR(force, 535.2 * 3.0 * F.Tau, 0.01 * 535.2 * 3.0 * F.Tau);
  }
}

INSTANTIATE_TEST_SUITE_P(Road, SharedFlatPart,
                         ::testing::Values(FlatPart{"ender3_m5_washer.step", 0.6, 60.5, 48.4, 1},
                                           FlatPart{"ender3_x_motor_bracket.step", 3.0, 5918.9, 535.2, 10},
                                           // Modelled upright (in YOZ, XOZ, XOZ): the road turns them flat.
                                           FlatPart{"ender3_x_adjustment_block.step", 3.0, 766.6, 168.3, 3},
                                           FlatPart{"ender3_y_motor_holder.step", 3.0, 1997.1, 366.5, 7},
                                           // Its two press-in studs are left out of the sheet.
                                           FlatPart{"ender3_enclosure_top_panel.step", 0.8, 18211.7, 1061.1, 39,
                                                    "поверхностей 14, площадью 203,0 кв. мм, объёмом 74,6 куб. мм"}),
                         [](const ::testing::TestParamInfo<FlatPart>& i) {
                           std::string n = fs::path(i.param.File).stem().string();
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

struct NotASheetPart {
  const char* File;
  const char* Why;
  const char* Cause;  ///< what the analysis's error tells the user
};

void PrintTo(const NotASheetPart& p, std::ostream* os) { *os << p.File; }

class SharedNotASheetPart : public ::testing::TestWithParam<NotASheetPart> {};

TEST_P(SharedNotASheetPart, FailsNamingTheCommandAndLeavesTheOutputs) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  ZV_NEED_SHARED_PARTS();
  const NotASheetPart& part = GetParam();
  TempDir dir(fs::path(part.File).stem().string());
  const fs::path out = dir.Path / "out";
  EarlierOutput(out);
  const auto before = Contents(out);
  const RoadRun run = RunRoad(RoadFile("sheet"), Shared(part.File), out);
  EXPECT_EQ(run.Code, 1) << part.Why << "\n" << run.Out << run.Err;
  // The failing command is named with its own message or its feature's
  // error texts.
  EXPECT_NE(run.Err.find(": command "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("command 201: the feature \"Анализ\" has errors: \"Деталь не плоская: "), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find(part.Cause), std::string::npos) << run.Err;
  // The output folder is as it was, marker and journal of the earlier run
  // alike, and nothing of the staging is left.
  EXPECT_EQ(Contents(out), before);
  EXPECT_TRUE(NoStaging(out));
}

INSTANTIATE_TEST_SUITE_P(
    Road, SharedNotASheetPart,
    ::testing::Values(NotASheetPart{"ender3_lcd_support_bent.step", "a cylinder inside its bend, a sharp edge outside",
                                    "поверхности не одной толщины: у поверхности гиба радиусом 2,000 нет"},
                      NotASheetPart{"ender3_power_holder_filleted.step", "fillets, not a sheet part",
                                    "поверхности не одной толщины: у поверхности гиба радиусом 0,500 нет"},
                      NotASheetPart{"ender3_e_motor_bracket_bent.step", "bent at a sharp corner without bend faces",
                                    "угол без поверхности гиба, вне листа поверхностей: 34, площадью"},
                      NotASheetPart{"ender3_support_frame_bent.step",
                                    "a foot bent off at a sharp inner edge, joined to the flanges: the marked "
                                    "sheet, the channel, leaves it out",
                                    "вне листа поверхностей: 11, площадью"}),
    [](const ::testing::TestParamInfo<NotASheetPart>& i) { return fs::path(i.param.File).stem().string(); });

}  // namespace
