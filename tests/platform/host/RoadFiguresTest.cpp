// The die's figures of the sheet road on the flat samples and the bent
// bracket, read back in this process from the technology copy the road
// saved: the sheet's thickness, the strip's step and its bridge, the
// blank's outline, the punches that cut it out and pierce its holes, the
// cutting force in the road's material and the die plate's window against
// the blank's outline offset by the punch's die-hole clearance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/platform/host/RoadReadBack.h"
#include "tests/platform/host/RoadRun.h"

namespace {

using roadreadback::DieFigures;
using namespace roadrun;

/// A number of the part's entry in the samples' figures.json.
double Figure(const std::string& Json, const std::string& Part, const std::string& Key)
{
  const std::size_t entry = Json.find("\"name\": \"" + Part + "\"");
  const std::size_t at = Json.find("\"" + Key + "\": ", entry);
  if (entry == std::string::npos || at == std::string::npos)
    return std::nan("");
  return std::strtod(Json.c_str() + at + Key.size() + 4, nullptr);
}

struct Case {
  const char* Part;
  std::size_t Loops;    ///< of the blank's outline: the outer one and the holes
  double OuterLength;   ///< of the blank's outline, by hand
  double Step;          ///< the strip's step, by hand (see below)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Part; }

class RoadFigures : public roadreadback::RoadReadBack, public testing::WithParamInterface<Case>
{
};

TEST_P(RoadFigures, AreThoseOfThePartAndTheMaterial)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  const Case& C = GetParam();
  const std::string json = Slurp(fs::path(ZV_SAMPLE_PARTS) / "figures.json");
  TempDir dir(std::string("figures_") + C.Part);
  const fs::path out = dir.Path / "out";
  const RoadRun run = RunRoad(RoadFile("sheet"), Sample(std::string(C.Part) + ".step"), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  DieFigures F;
  ReadBack(out / (std::string(C.Part) + "-99.a3d"), F);
  if (HasFatalFailure())
    return;

  const double t = Figure(json, C.Part, "thickness");
  EXPECT_NEAR(F.Thickness, t, 1e-6);
  // The strip's step is its own search, from the blank's longer side down a
  // millimetre at a time while the blanks of two steps stay clear of each
  // other, plus the bridge along the feed, 0.95 t, that the road turns on.
  // M1 (80 x 60) from 80 down to 61, since at 60 the blanks touch; M2
  // (100 x 50) likewise to 51; M3's developed blank (66.398 x 20) from
  // 66.398 to 20.398. The bridge between two blanks is at least 0.95 t.
  EXPECT_EQ(F.Positions, 1);
  EXPECT_NEAR(F.Step, C.Step + 0.95 * t, 1e-3);
  EXPECT_GE(F.Step - F.Along, 0.95 * t - 1e-9);
  EXPECT_NEAR(F.Bridge, F.Step - F.Along, 1e-3);

  // The blank's outline keeps its holes: its area and the length cut.
  EXPECT_EQ(F.LoopCount, C.Loops);
  const double area = Figure(json, C.Part, "blank_area"), cut = Figure(json, C.Part, "cut_length");
  EXPECT_NEAR(F.BlankArea, area, 1e-3 * area);
  EXPECT_NEAR(F.CutLength, cut, 1e-3 * cut);

  // The first cutting punch cuts the blank's outer outline, one step on
  // when the blank has holes: its stored length is that outline's, and its
  // body has no hole. Each hole has a punch of its own, piercing it at the
  // first step; the punches together cut the blank's whole cut length. The
  // blank's cutting force in the road's material is the whole cut length
  // through the sheet at the material's shear strength.
  EXPECT_TRUE(F.Cutting);
  EXPECT_NEAR(F.PunchForce, C.OuterLength, 1e-3);
  EXPECT_NEAR(F.OuterLength, C.OuterLength, 1e-3);
  EXPECT_EQ(F.PunchStep, C.Loops > 1 ? 1 : 0);
  ASSERT_EQ(F.Punches.size(), C.Loops);
  double cutByPunches = 0;
  for (std::size_t i = 0; i < F.Punches.size(); ++i) {
    EXPECT_EQ(F.Punches[i].Type, tpCut) << i;
    if (i > 0)
      EXPECT_EQ(F.Punches[i].Step, 0) << i;
    cutByPunches += F.Punches[i].Force;
  }
  EXPECT_NEAR(cutByPunches, cut, 1e-3 * cut);
  EXPECT_EQ(F.CuttingBodies, C.Loops);
  EXPECT_EQ(F.BlankingPunchHoles, 0u);
  ASSERT_GT(F.Tau, 0);
  EXPECT_NEAR(F.CutLength * F.Thickness * F.Tau, cut * t * F.Tau, 0.01 * cut * t * F.Tau);

  // The die plate's window is the outer outline offset outward by the
  // punch's die-hole clearance.
  EXPECT_GT(F.Clearance, 0);
  EXPECT_NEAR(F.Window, F.OffsetOuter, 1e-3 * F.OffsetOuter);
  if (C.Loops == 1) {
    // A convex outline grows by its length times the clearance and a
    // circle of the clearance round its corners.
    const double grown = area + C.OuterLength * F.Clearance + M_PI * F.Clearance * F.Clearance;
    EXPECT_NEAR(F.OffsetOuter, grown, 1e-4 * grown);
  }
}

// M2's outer outline: 100 x 50 with corners of radius 5 and a notch in the
// edge x = 100 (260 + 10 pi + sqrt(160) = 304.065).
const Case Cases[] = {
    {"M1", 1, 280, 61},
    {"M2", 3, 260 + 10 * M_PI + std::sqrt(160.0), 51},
    {"M3", 1, 2 * 66.39822972 + 2 * 20, 20.398},
};

INSTANTIATE_TEST_SUITE_P(Samples, RoadFigures, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.Part); });

}  // namespace
