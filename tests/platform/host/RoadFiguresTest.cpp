// The die's figures of the sheet road on the flat samples and the bent
// bracket, read back in this process from the technology copy the road
// saved: the sheet's thickness, the strip's step and its bridge, the
// blank's outline, the punches that cut it out and pierce its holes, the
// cutting force in the road's material and the die plate's window against
// the blank's outline offset by the punch's die-hole clearance; and the
// road choosing the layout of one blank.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/SharedParts.h"
#include "tests/platform/host/DieSections.h"
#include "tests/platform/host/RoadDrawings.h"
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
protected:
  /// The opened document's bodies: name and volume, by name.
  std::vector<std::pair<std::wstring, double>> Bodies(const zrapi::IZelmarDocumentPtr& Doc)
  {
    std::vector<std::pair<std::wstring, double>> R;
    for (const zrapi::IBodyPtr& b : zrapi::IFeaturePtr(Top(Doc))->GetBodies())
      R.emplace_back(zrapi::IModelObjectPtr(b)->GetName(),
                     CalculateVolume(*zrapi::GetTransferService()->GetSolid(b.Get())));
    std::sort(R.begin(), R.end());
    return R;
  }

  /// The technology copy `Copy` rebuilt by the host program in a process
  /// of its own, from the file as the road left it, and saved beside it:
  /// the rebuild says nothing and gives the die the copy holds.
  void RebuildsToTheSameDie(const fs::path& Copy)
  {
    const auto Saved = Bodies(Opened);
    const fs::path Again = Copy.parent_path() / "rebuilt.a3d";
    const std::string cmd = std::string("'") + ZRHOST_PATH + "' '" + VIZIDAV_PATH + "' --projects '" +
                            Copy.parent_path().string() + "' --open '" + Copy.string() + "' --rebuild --save-as '" +
                            Again.string() + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
      out.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("rebuilt"), std::string::npos) << out;
    // No message: the host keeps the library's greeting at its entry to the
    // journal.
    EXPECT_EQ(out.find("message ["), std::string::npos) << out;

    const zrapi::IZelmarDocumentPtr Rebuilt = app.GetDocuments()->Open(zrapi::FromUtf8(Again.string()), true, false);
    ASSERT_TRUE(Rebuilt);
    const auto Now = Bodies(Rebuilt);
    ASSERT_EQ(Now.size(), Saved.size());
    for (std::size_t i = 0; i < Now.size(); ++i) {
      EXPECT_EQ(zrapi::ToUtf8(Now[i].first), zrapi::ToUtf8(Saved[i].first));
      EXPECT_NEAR(Now[i].second, Saved[i].second, 1e-9) << zrapi::ToUtf8(Now[i].first);
    }
    Rebuilt->Close(false);
  }
};

/// The die STEP in sections. The die plate's opening widens from its
/// cutting edge down (the clearance zone's and the relief's tapers), and
/// every window of the plates under the die holds the opening as it leaves
/// the die's lower face, sampled every 22.5 degrees round its centre. M3's
/// lower base has the window of its blank (66.398 x 20) grown by 3 all
/// round.
void CheckTheOpenings(const fs::path& Step, const std::string& Part)
{
  using namespace diesections;
  const std::vector<diesections::Part> die = ReadDie(Step.string());
  ASSERT_FALSE(die.empty()) << Step;
  const auto plate = std::find_if(die.begin(), die.end(), [](const auto& p) { return p.Named("Матрица"); });
  ASSERT_NE(plate, die.end());
  const PkSolid& D = *plate->Body;
  const std::vector<double> o = TopOpening(D);
  ASSERT_GT(o[2] - o[0], 1) << Part;
  const double xc = (o[0] + o[2]) / 2, yc = (o[1] + o[3]) / 2, top = plate->Box.pmax.z, bottom = plate->Box.pmin.z;
  // Across the opening's longer extent, towards the side that reaches the
  // top hole's box (M2's notch lies in the other): the edge's half-width is
  // the hole's, and it grows downwards.
  const bool alongX = o[2] - o[0] >= o[3] - o[1];
  const double hole = (alongX ? o[2] - o[0] : o[3] - o[1]) / 2;
  double dx = alongX ? 1 : 0, dy = alongX ? 0 : 1, edge = Wall(D, xc, yc, top - 0.05, dx, dy, hole);
  if (const double back = Wall(D, xc, yc, top - 0.05, -dx, -dy, hole); back > edge)
    edge = back, dx = -dx, dy = -dy;
  EXPECT_NEAR(edge, hole, 2e-3) << Part;
  const double lower = Wall(D, xc, yc, top - 6.9, dx, dy, edge);
  EXPECT_GT(lower, edge + 0.02) << Part;
  double above = edge;
  for (int k = 1; k <= 8; ++k) {
    const double depth = k * (top - bottom - 0.05) / 8, half = Wall(D, xc, yc, top - depth, dx, dy, above);
    EXPECT_GE(half, above - 2e-3) << Part << " " << depth << " under the edge";
    above = half;
  }
  if (Part == "M3") {
    EXPECT_NEAR(edge, 33.26, 5e-3);
    EXPECT_GE(lower, 33.285);
  }

  // The opening at the die's lower face, round its centre, each wall
  // looked for outwards from a point well inside the opening.
  std::vector<std::pair<double, double>> rim;
  const double start = std::min(o[2] - o[0], o[3] - o[1]) / 4;
  for (int a = 0; a < 16; ++a) {
    const double c = std::cos(a * M_PI / 8), s = std::sin(a * M_PI / 8);
    const double r = Wall(D, xc, yc, bottom + 0.05, c, s, start);
    ASSERT_GT(r, 1) << Part << " " << a;
    rim.emplace_back(xc + (r - 0.01) * c, yc + (r - 0.01) * s);
  }
  std::size_t windows = 0;
  for (const diesections::Part& p : die) {
    if (!(p.Named("Основание нижнее") || p.Named("Плитка нижняя") || p.Named("Пуансонодержатель нижний") ||
          p.Named("Буфер нижний")) ||
        p.Box.pmax.z > bottom + 1e-3)
      continue;
    ++windows;
    const double z = (p.Box.pmin.z + p.Box.pmax.z) / 2;
    for (const auto& [x, y] : rim)
      EXPECT_FALSE(Inside(*p.Body, x, y, z)) << p.Product << " holds the opening's point " << x << ", " << y;
    if (Part == "M3" && p.Named("Основание нижнее")) {
      const double across = Wall(*p.Body, xc, yc, z, 1, 0, 10) + Wall(*p.Body, xc, yc, z, -1, 0, 10);
      const double along = Wall(*p.Body, xc, yc, z, 0, 1, 10) + Wall(*p.Body, xc, yc, z, 0, -1, 10);
      EXPECT_NEAR(std::max(across, along), 66.39822972 + 6, 2e-3);
      EXPECT_NEAR(std::min(across, along), 26, 2e-3);
    }
  }
  EXPECT_GE(windows, 1u) << Part;
}

TEST_P(RoadFigures, AreThoseOfThePartAndTheMaterial)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  const Case& C = GetParam();
  const std::string json = Slurp(fs::path(ZV_SAMPLE_PARTS) / "figures.json");
  // The road's run is shared with the other tests of the sheet road on the
  // sample.
  const SharedRoad road(SheetRoadOnSample(C.Part));
  const fs::path& out = road.Out;
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Out << road.Run.Err;
  DieFigures F;
  ReadBack(out / (std::string(C.Part) + "-99.a3d"), F);
  if (HasFatalFailure())
    return;
  // The bent bracket's copy, closed and opened the next day, rebuilds (in a
  // copy of the road's outputs, which other tests read as the road left them).
  if (std::string(C.Part) == "M3") {
    const TempDir copy("figures_rebuild");
    fs::copy(out, copy.Path / "out", fs::copy_options::recursive);
    RebuildsToTheSameDie(copy.Path / "out" / "M3-99.a3d");
  }

  const double t = Figure(json, C.Part, "thickness");
  EXPECT_NEAR(F.Thickness, t, 1e-6);
  // M2's hole and slot take the pilots (t 1.5), which lead its blanking
  // punch through their bores.
  EXPECT_EQ(diesections::CheckPilotsLeadTheBlankingPunch(
                diesections::ReadDie((out / (std::string(C.Part) + "-die.step")).string()), t),
            std::string(C.Part) == "M2" ? 2u : 0u);
  roadreadback::CheckPilotsInTheLargestHoles(F.Punches);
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
  // body has no hole but its pilots' bores. Each hole has a punch of its
  // own, piercing it at the first step, and the two largest holes a pilot
  // that enters them where the blank is cut out; the
  // cutting punches together cut the blank's whole cut length. The
  // blank's cutting force in the road's material is the whole cut length
  // through the sheet at the material's shear strength.
  EXPECT_TRUE(F.Cutting);
  EXPECT_NEAR(F.PunchForce, C.OuterLength, 1e-3);
  EXPECT_NEAR(F.OuterLength, C.OuterLength, 1e-3);
  EXPECT_EQ(F.PunchStep, C.Loops > 1 ? 1 : 0);
  const std::size_t pilotsMade = std::min<std::size_t>(C.Loops - 1, 2);
  ASSERT_EQ(F.Punches.size(), C.Loops + pilotsMade);
  std::size_t pilots = 0;
  const double cutByPunches = roadreadback::CutByPiercingAndBlanking(F.Punches, &pilots);
  EXPECT_NEAR(cutByPunches, cut, 1e-3 * cut);
  EXPECT_EQ(pilots, pilotsMade);
  EXPECT_EQ(F.CuttingBodies, C.Loops);
  EXPECT_EQ(F.BlankingPunchHoles, 2 * pilotsMade);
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

  CheckTheOpenings(out / (std::string(C.Part) + "-die.step"), C.Part);
}

/// The rows of the die's specification CSV in `out`: section, position,
/// designation, name, quantity, ...
std::vector<std::vector<std::string>> SpecificationRows(const fs::path& out)
{
  std::vector<std::vector<std::string>> rows;
  for (const auto& e : fs::directory_iterator(out)) {
    if (e.path().extension() != ".csv")
      continue;
    const std::string text = Slurp(e.path());
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      std::vector<std::string> fields;
      std::istringstream line(text.substr(at, end - at) + ";");
      for (std::string f; std::getline(line, f, ';');)
        fields.push_back(f);
      rows.push_back(fields);
    }
  }
  return rows;
}

/// Whether a part's name is a punch's or a pilot's.
bool PunchOrPilot(const std::string& Name)
{
  return Name == "Вырубной пуансон" || Name == "Ловитель";
}

TEST(RoadSpecification, EachPunchAndPilotIsARowOfItsOwnCalledOutOnTheAssembly)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // M2: a blanking punch, a piercing punch for each of its two holes, and a
  // pilot in each hole where the blank is cut out; each listed under its
  // body's name and its own designation.
  const SharedRoad road(SheetRoadOnSample("M2"));
  const fs::path& out = road.Out;
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Out << road.Run.Err;
  std::map<std::string, std::string> rows;  // designation and name -> position
  std::set<std::string> positions;
  std::size_t pilots = 0;
  for (const std::vector<std::string>& r : SpecificationRows(out)) {
    if (r.size() < 5 || !PunchOrPilot(r[3]))
      continue;
    EXPECT_EQ(r[4], "1") << r[3];
    EXPECT_TRUE(positions.insert(r[1]).second) << "position " << r[1] << " twice";
    EXPECT_TRUE(rows.emplace(r[2] + " " + r[3], r[1]).second) << r[2] << " " << r[3];
    pilots += r[3].rfind("Ловитель", 0) == 0;
  }
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_EQ(pilots, 2u);
  // The die's punch and pilot bodies are those rows, name for name.
  std::set<std::string> bodies;
  for (const diesections::Part& p : diesections::ReadDie((out / "M2-die.step").string()))
    if (const std::size_t space = p.Product.find(' ');
        space != std::string::npos && PunchOrPilot(p.Product.substr(space + 1)))
      bodies.insert(p.Product);
  std::set<std::string> listed;
  for (const auto& [product, position] : rows)
    listed.insert(product);
  EXPECT_EQ(bodies, listed);
  // Each is called out on the assembly drawing.
  std::set<std::string> callouts;
  for (const roaddrawings::Drawing& d : roaddrawings::Drawings(out))
    if (std::find(d.Texts.begin(), d.Texts.end(), "M2-00") != d.Texts.end())
      for (const roaddrawings::View& v : d.Views)
        for (const roaddrawings::Text& t : v.Texts)
          if (roaddrawings::IsCallout(t))
            callouts.insert(t.Content);
  for (const std::string& p : positions)
    EXPECT_EQ(callouts.count(p), 1u) << "position " << p;
}

TEST(RoadRefusal, APartThatIsNoSheetIsRefusedByTheAnalysisNotByAPickAfterIt)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // M14, a torus, and the cup shells M10b and M10c (a surface with one
  // planar face): the analysis says so as its command opens, and the road
  // fails on that message at the command's line, not on the face its next
  // line finds none of.
  struct Case {
    const char* Part;
    const char* Road;
    int Line;
    const char* Message;
  };
  const char* const Surface =
      "Деталь не плоская: тело не замкнуто, это поверхность без толщины листа; постройте по ней тело листа";
  const Case Cases[] = {
      {"M14", "sheet", 14, "Деталь не плоская: нет плоской поверхности, от которой отсчитать лист"},
      {"M10b", "drawn", 18, Surface},
      {"M10c", "drawn", 18, Surface},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Part);
    const TempDir dir(c.Part);
    const RoadRun run = RunRoad(RoadFile(c.Road), Sample(std::string(c.Part) + ".step"), dir.Path / "out");
    EXPECT_EQ(run.Code, 1) << run.Err;
    EXPECT_NE(run.Err.find("line " + std::to_string(c.Line) + ": command 201: the message \"" + c.Message + "\""),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Err.find("no face matches"), std::string::npos) << run.Err;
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

class GappedRoadFigures : public roadreadback::RoadReadBack
{
};

TEST_F(GappedRoadFigures, TheBlankOfAFlangeAndATabBesideAGapKeepsTheGap)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // M9: the top flange, the bend across 50 and, below it, a flange of 10 on
  // y 0..20 and a tab of 50 on y 30..50 with a gap of 10 between them. Its
  // developed blank is the generator's, one outline: the top flange and the
  // bend, 20.398 x 50, then the flange 10 x 20 and the tab 50 x 20 beside
  // the gap, 2219.91 mm², its outline 260.80 (no slit of no width where the
  // gap was); one blanking punch cuts it, and the blanks of two steps keep
  // the bridge of 0.95 t between them.
  const std::string json = Slurp(fs::path(ZV_SAMPLE_PARTS) / "figures.json");
  const SharedRoad road(SheetRoadOnSample("M9"));
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Out << road.Run.Err;
  DieFigures F;
  ReadBack(road.Out / "M9-99.a3d", F);
  if (HasFatalFailure())
    return;
  const double area = Figure(json, "M9", "blank_area"), cut = Figure(json, "M9", "cut_length");
  EXPECT_NEAR(area, 800 + 50 * M_PI / 2 * 2.8 + 200 + 1000, 1e-3);
  EXPECT_EQ(F.LoopCount, 1u);
  EXPECT_NEAR(F.BlankArea, area, 1e-3 * area);
  EXPECT_NEAR(F.CutLength, cut, 1e-3 * cut);
  EXPECT_NEAR(F.OuterLength, cut, 1e-3 * cut);
  EXPECT_TRUE(F.Cutting);
  EXPECT_NEAR(F.PunchForce, cut, 1e-3 * cut);
  EXPECT_EQ(F.CuttingBodies, 1u);
  EXPECT_GE(F.Bridge, 0.95 * F.Thickness - 1e-3);
}

class HoledBendRoadFigures : public roadreadback::RoadReadBack
{
};

TEST_F(HoledBendRoadFigures, TheHoleThroughTheBendIsDevelopedOntoTheBlankAndPierced)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  // M7: M3 with a hole d6 drilled through the bend along its bisector. The
  // strip lays out the developed upper side. There the hole meets the outer
  // bend face (radius 4) where (4 sin a)^2 + w^2 < 9, a within the bend's
  // +-45 degrees, unrolled at the neutral radius 2.8: 2.8 times the
  // integral of 2 sqrt(9 - 16 sin^2 a), 21.145, its two sides 6.298 long;
  // and it leaves a notch in each flange's face, x^2 / 2 + w^2 < 9 for x
  // from 4 to sqrt(18), 0.325 each, its sides 1.038: the hole is 21.795 with
  // a rim of 2 x 6.298 + 4 x 1.038 = 16.749. The blank is M3's, 66.398 x 20
  // = 1327.965, less the hole: 1306.169, cut along 172.796 + 16.749 =
  // 189.546. The developed rim is drawn by chords, which cut a little less
  // (0.17 mm2 and 0.04 mm on this sample).
  const std::string json = Slurp(fs::path(ZV_SAMPLE_PARTS) / "figures.json");
  const double hole = 21.795, rim = 16.749;
  const double area = Figure(json, "M3", "blank_area") - hole, cut = Figure(json, "M3", "cut_length") + rim;
  EXPECT_NEAR(area, 1306.169, 1e-3);
  const SharedRoad road(SheetRoadOnSample("M7"));
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Out << road.Run.Err;
  DieFigures F;
  ReadBack(road.Out / "M7-99.a3d", F);
  if (HasFatalFailure())
    return;
  EXPECT_EQ(F.LoopCount, 2u);
  EXPECT_NEAR(F.BlankArea, area, 0.3);
  EXPECT_NEAR(F.CutLength, cut, 0.1);
  EXPECT_NEAR(F.OuterLength, 2 * 66.39822972 + 2 * 20, 1e-3);
  const double rimCut = F.CutLength - F.OuterLength;
  // The blanking punch, the pilot that enters the hole where the blank is
  // cut out and the punch that pierces the hole a station before: together
  // they cut the whole outline.
  ASSERT_EQ(F.Punches.size(), 3u);
  std::size_t pilots = 0;
  EXPECT_NEAR(roadreadback::CutByPiercingAndBlanking(F.Punches, &pilots), F.CutLength, 1e-3 * cut);
  EXPECT_EQ(pilots, 1u);
  EXPECT_EQ(F.CuttingBodies, 2u);
  // The piercing punch's outline is the hole the blank lacks.
  EXPECT_NEAR(F.Punches[2].Area, hole, 0.3);
  EXPECT_NEAR(F.BlankArea + F.Punches[2].Area, Figure(json, "M3", "blank_area"), 1e-3);
  // The die plate's top has a window for each, beside the holes of its
  // pins and screws: the blank's outline and the hole's, each grown by the
  // die-hole clearance c (the hole is convex: the punch's outline, its rim
  // times c and a circle of c).
  const PkSolid* plate = BodyNamed(L"Матрица");
  ASSERT_TRUE(plate);
  const PkFace* top = diesections::HighestUpwardFace(*plate);
  ASSERT_TRUE(top);
  const double c = F.Clearance, grown = F.Punches[2].Area + rimCut * c + M_PI * c * c;
  std::size_t blankWindows = 0, holeWindows = 0;
  std::ostringstream windows;
  for (std::size_t i = 0; i < top->GetLoopsCount(); ++i)
    if (!top->GetLoop(i)->IsOuter()) {
      const double w = roadreadback::PlanArea(*top->GetLoop(i));
      windows << " " << w;
      blankWindows += std::fabs(w - F.OffsetOuter) <= 1e-3 * F.OffsetOuter;
      holeWindows += std::fabs(w - grown) <= 1e-3 * grown;
    }
  EXPECT_EQ(blankWindows, 1u) << windows.str();
  EXPECT_EQ(holeWindows, 1u) << "a window of " << grown << " among" << windows.str();
}

/// The sheet road choosing the layout of one blank on the strip's page
/// ("Заготовка": one position, no feed), after its bridges are pressed,
/// written into `Dir`.
fs::path OneBlankRoadFile(const fs::path& Dir)
{
  std::string road = Slurp(RoadFile("sheet"));
  const std::string after = "command \"По шагу\" 201\n";
  const std::size_t at = road.find(after);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos)
    road.insert(at + after.size(), "set \"Тип \" \"Заготовка\"\n");
  const fs::path file = Dir / "one-blank.road";
  std::ofstream(file, std::ios::binary) << road;
  return file;
}

class OneBlankRoad : public roadreadback::RoadReadBack
{
};

// M1, the 80 x 60 plate without holes, laid out as one blank: the sheet it
// is cut out of is the blank grown by the bridges, and the one punch cuts
// the blank's outline at the one position; the die's openings are those of
// a die on the strip.
TEST_F(OneBlankRoad, CutsAPlateWithoutHolesOutOfItsSheet)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  const std::string json = Slurp(fs::path(ZV_SAMPLE_PARTS) / "figures.json");
  const TempDir dir("one_blank_m1");
  const fs::path out = dir.Path / "out";
  const RoadRun run = RunRoad(OneBlankRoadFile(dir.Path).string(), Sample("M1.step"), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  DieFigures F;
  ReadBack(out / "M1-99.a3d", F);
  if (HasFatalFailure())
    return;
  const double t = Figure(json, "M1", "thickness");
  EXPECT_NEAR(t, 2, 1e-9);
  EXPECT_EQ(F.Positions, 1);
  EXPECT_NEAR(F.Step, 0, 1e-9);
  EXPECT_EQ(F.LoopCount, 1u);
  ASSERT_EQ(F.Punches.size(), 1u);
  EXPECT_EQ(F.Punches[0].Type, tpCut);
  EXPECT_EQ(F.Punches[0].Step, 0);
  EXPECT_NEAR(F.Punches[0].Force, 280, 0.1);
  EXPECT_EQ(F.CuttingBodies, 1u);
  // The sheet: the blank (80 x 60) grown by the bridge 19/24 t along
  // either edge and 0.95 t at either end along the feed, less the blank cut
  // out of it (t = 2: 83.167 x 63.8, 1012.067 mm3).
  EXPECT_NEAR(F.Across, 80, 1e-6);
  EXPECT_NEAR(F.Along, 60, 1e-6);
  const std::vector<Body> bodies = SummaryBodies(Slurp(out / "summary.txt"));
  const auto strip = std::find_if(bodies.begin(), bodies.end(),
                                  [](const Body& b) { return b.Product == "Модель полосы Модель полосы"; });
  ASSERT_NE(strip, bodies.end());
  const double across = 80 + 2 * 19.0 / 24 * t, along = 60 + 2 * 0.95 * t;
  EXPECT_NEAR(strip->Box[0], across, 2e-3);
  EXPECT_NEAR(strip->Box[1], along, 2e-3);
  EXPECT_NEAR(strip->Box[2], t, 1e-6);
  EXPECT_NEAR(strip->Volume, (across * along - 80 * 60) * t, 1e-2);

  CheckTheOpenings(out / "M1-die.step", "M1");
}

/// The sheet road laying out one blank of a part with holes and cutting it
/// with a compound die: every hole pierced by an upper punch and the blank
/// cut out by a lower punch with an ejector in the same stroke, the package
/// pressing the strip from below ("Нижний"). Written into `Dir`.
fs::path CompoundDieRoadFile(const fs::path& Dir)
{
  std::string road = Slurp(OneBlankRoadFile(Dir));
  const std::size_t from = road.find("run 305\n"), to = road.find("run 307\n");
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
  if (from == std::string::npos || to == std::string::npos || from > to)
    return {};
  road.replace(from, to - from,
               "run 305\n"
               "for-each-hole of face planar normal +Z highest of body \"Модель полосы\" {\n"
               "  set 1:2 \"Вырубной\"\n"
               "  set \"dStep\" 0\n"
               "  pick face hole joined\n"
               "  press ok\n"
               "}\n"
               "pick face planar normal +Z highest inside largest leftmost joined filled of body \"Модель полосы\"\n"
               "set 1:2 \"Вырубной\"\n"
               "set 1:3 \"Нижний\"\n"
               "set \"dStep\" 0\n"
               "press ok\n"
               "press cancel\n\n");
  road.insert(road.find("run 307\n") + 8, "set \"Прижим (съемник)\" \"Нижний\"\n");
  const fs::path file = Dir / "compound.road";
  std::ofstream(file, std::ios::binary) << road;
  return file;
}

// The shared washer (a ring of 10.2 and 5.2 mm) laid out as one blank and
// cut by a compound die: the upper punch pierces the hole, the lower punch
// cuts the outline in the same stroke; together they cut the README's
// 48.4 mm (pi 5.2 + pi 10.2 = 48.38). Every body of the die is one valid
// solid apart from the others; the ejector stands in the upper die plate's
// opening over the lower punch, the blank's thickness above its top, and
// the piercing punch enters the hole's die in the lower punch, whose slug
// falls through the plates under it.
TEST_F(OneBlankRoad, CutsAPartWithHolesByACompoundDie)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  ZV_NEED_SHARED_PARTS();
  const TempDir dir("compound_washer");
  const fs::path out = dir.Path / "out";
  const RoadRun run = RunRoad(CompoundDieRoadFile(dir.Path).string(), Shared("ender3_m5_washer.step"), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  DieFigures F;
  ReadBack(out / "ender3_m5_washer-99.a3d", F);
  if (HasFatalFailure())
    return;
  const double t = 0.6;
  EXPECT_NEAR(F.Thickness, t, 1e-6);
  EXPECT_EQ(F.Positions, 1);
  EXPECT_NEAR(F.Step, 0, 1e-9);
  EXPECT_EQ(F.LoopCount, 2u);
  ASSERT_EQ(F.Punches.size(), 2u);
  EXPECT_EQ(F.Punches[0].Place, ppUp);
  EXPECT_EQ(F.Punches[1].Place, ppDn);
  double cut = 0;
  for (const roadreadback::PunchFigures& p : F.Punches) {
    EXPECT_EQ(p.Type, tpCut);
    EXPECT_EQ(p.Step, 0);
    cut += p.Force;
  }
  EXPECT_NEAR(F.Punches[0].Force, M_PI * 5.2, 0.05);
  EXPECT_NEAR(F.Punches[1].Force, M_PI * 10.2, 0.05);
  EXPECT_NEAR(cut, 48.4, 0.1);

  const std::vector<diesections::Part> die = diesections::ReadDie((out / "ender3_m5_washer-die.step").string());
  ASSERT_FALSE(die.empty()) << "a product of the die STEP holds more than one solid";
  diesections::CheckBodiesApart(die);
  diesections::CheckBodiesWithinTheDieSet(die);
  const auto named = [&](const std::string& Name) {
    std::vector<const diesections::Part*> found;
    for (const diesections::Part& p : die)
      if (p.Named(Name))
        found.push_back(&p);
    return found;
  };
  const auto punches = named("Вырубной пуансон"), ejector = named("Выталкиватель 1"), plate = named("Матрица верхняя");
  ASSERT_EQ(punches.size(), 2u);
  ASSERT_EQ(ejector.size(), 1u);
  ASSERT_EQ(plate.size(), 1u);
  const diesections::Part* lower = punches[0]->Box.pmin.z < punches[1]->Box.pmin.z ? punches[0] : punches[1];
  const diesections::Part* upper = lower == punches[0] ? punches[1] : punches[0];
  const PkCube &e = ejector[0]->Box, &u = plate[0]->Box;
  EXPECT_NEAR(e.pmin.z, lower->Box.pmax.z + t, 1e-6);
  EXPECT_GT(e.pmin.z, u.pmin.z);
  EXPECT_LE(e.pmax.z, u.pmax.z + 1e-6);
  // The piercing punch's tip below the lower punch's top, in the hole's die
  // there: the hole (radius 2.6) from the top over the die plates' land and
  // clearance zone (0.5 t + 6), then the relief 1 outside the hole down
  // through the punch; and no plate under the punch narrower than that
  // relief.
  EXPECT_LT(upper->Box.pmin.z, lower->Box.pmax.z);
  const double top = lower->Box.pmax.z, r = 2.6, z = F.Clearance;
  ASSERT_GT(z, 0);
  ASSERT_LT(z, 0.2);
  const double cx = (lower->Box.pmin.x + lower->Box.pmax.x) / 2, cy = (lower->Box.pmin.y + lower->Box.pmax.y) / 2;
  const auto solid = [&](const diesections::Part& p, double radius, double level) {
    return diesections::Inside(*p.Body, cx, cy + radius, level);
  };
  for (const double level : {top - 0.15, top - 6})
    EXPECT_TRUE(solid(*lower, r + z / 2, level)) << "the land at " << level;
  for (const double level : {top - 0.3 - 6 - 0.5, lower->Box.pmin.z + 0.5}) {
    EXPECT_FALSE(solid(*lower, r + 0.9, level)) << "the relief at " << level;
    EXPECT_TRUE(solid(*lower, r + 1.1, level)) << level;
  }
  for (const char* below : {"Пуансонодержатель нижний", "Плитка нижняя", "Основание нижнее"})
    for (const diesections::Part* p : named(below)) {
      EXPECT_FALSE(solid(*p, r + 1.1, (p->Box.pmin.z + p->Box.pmax.z) / 2)) << below;
      EXPECT_FALSE(solid(*p, 0, (p->Box.pmin.z + p->Box.pmax.z) / 2)) << below;
    }
}

// The same washer with its blank cut by an upper punch: the piercing punch
// works in the blanking stroke inside the blanking punch, with no die edge
// under it. The package refuses the die: its OK makes no feature, and the
// road fails at the package's command with the refusal, writing nothing.
// M3 with the die-hole clearance ZPM 1.5 on its blanking punch (its
// developed blank 66.398 x 20, t 2): the opening at the cutting edge is
// the blank grown by 1.5 a side, the clearance zone 8 deep opens by
// 8 tan 0.25 = 0.035 to its foot, and the relief under it stands half a
// millimetre outside that foot, 1.5 + 0.035 + 0.5 = 2.035 a side, not the
// 1 of a die of the usual clearance: at every height below the zone the
// opening holds the zone's foot, and the windows under the die follow.
TEST(ClearanceRoad, ReliefFollowsALargeClearance)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  const TempDir dir("zpm_m3");
  std::string road = Slurp(RoadFile("sheet"));
  const std::string before = "press ok\nfor-each-hole";
  const std::size_t at = road.find(before);
  ASSERT_NE(at, std::string::npos);
  road.insert(at, "set \"ZPM\" 1.5\n");
  const fs::path file = dir.Path / "zpm.road", out = dir.Path / "out";
  std::ofstream(file, std::ios::binary) << road;
  const RoadRun run = RunRoad(file.string(), Sample("M3.step"), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;

  using namespace diesections;
  const std::vector<diesections::Part> die = ReadDie((out / "M3-die.step").string());
  const auto plate = std::find_if(die.begin(), die.end(), [](const auto& p) { return p.Named("Матрица"); });
  ASSERT_NE(plate, die.end());
  const PkSolid& D = *plate->Body;
  const std::vector<double> o = TopOpening(D);
  const double xc = (o[0] + o[2]) / 2, yc = (o[1] + o[3]) / 2, top = plate->Box.pmax.z, bottom = plate->Box.pmin.z;
  const bool alongX = o[2] - o[0] >= o[3] - o[1];
  const double half[2] = {66.39822972 / 2, 20.0 / 2};  // along the blank's length, across it
  const double zone = 8, grow = zone * std::tan(0.25 * M_PI / 180), foot = 1.5 + grow;
  struct Direction {
    double dx, dy, blank;
  };
  const Direction dirs[] = {{alongX ? 1. : 0., alongX ? 0. : 1., half[0]}, {alongX ? -1. : 0., alongX ? 0. : -1., half[0]},
                            {alongX ? 0. : 1., alongX ? 1. : 0., half[1]}, {alongX ? 0. : -1., alongX ? -1. : 0., half[1]}};
  for (const Direction& d : dirs) {
    EXPECT_NEAR(Wall(D, xc, yc, top - 0.05, d.dx, d.dy, d.blank), d.blank + 1.5, 5e-3) << "at the edge";
    EXPECT_NEAR(Wall(D, xc, yc, top - zone + 0.05, d.dx, d.dy, d.blank), d.blank + foot, 5e-3) << "at the zone's foot";
    EXPECT_NEAR(Wall(D, xc, yc, top - zone - 0.05, d.dx, d.dy, d.blank), d.blank + foot + 0.5, 5e-3)
        << "the relief's top";
    for (double z = top - zone - 0.05; z > bottom; z -= (top - zone - bottom) / 6)
      EXPECT_GE(Wall(D, xc, yc, z, d.dx, d.dy, d.blank + foot), d.blank + foot + 0.5 - 5e-3) << "the relief at " << z;
  }
  // The windows under the die hold its opening at its lower face.
  for (const diesections::Part& p : die) {
    if (!(p.Named("Основание нижнее") || p.Named("Плитка нижняя") || p.Named("Пуансонодержатель нижний") ||
          p.Named("Буфер нижний")) ||
        p.Box.pmax.z > bottom + 1e-3)
      continue;
    const double z = (p.Box.pmin.z + p.Box.pmax.z) / 2;
    for (const Direction& d : dirs)
      for (double k : {-0.9, 0.0, 0.9}) {
        const double along = d.blank + foot + 0.5 - 0.02, side = k * (d.blank == half[0] ? half[1] : half[0]);
        EXPECT_FALSE(Inside(*p.Body, xc + along * d.dx - side * d.dy, yc + along * d.dy + side * d.dx, z))
            << p.Product;
      }
  }
}

TEST(OneBlankRoadRefusal, RefusesPiercingInsideAnUpperBlankingPunch)
{
  ROADRUN_SKIP_UNDER_SANITIZERS();
  ZV_NEED_SHARED_PARTS();
  const TempDir dir("same_stroke_washer");
  std::string road = Slurp(CompoundDieRoadFile(dir.Path));
  const std::string lower = "set 1:3 \"Нижний\"\n";
  const std::size_t at = road.find(lower);
  ASSERT_NE(at, std::string::npos);
  road.erase(at, lower.size());
  const std::size_t package = road.find("run 307\n");
  ASSERT_NE(package, std::string::npos);
  const std::string packageLine = "line " + std::to_string(std::count(road.begin(), road.begin() + package, '\n') + 1);
  const fs::path file = dir.Path / "same-stroke.road", out = dir.Path / "out";
  std::ofstream(file, std::ios::binary) << road;
  const RoadRun run = RunRoad(file.string(), Shared("ender3_m5_washer.step"), out);
  EXPECT_EQ(run.Code, 1) << run.Out << run.Err;
  // The package's command fails on its own line with the refusal its
  // preview carried (the hole's punch 1 inside the upper blanking punch 2).
  EXPECT_EQ(run.Out.find("command 307 (line "), std::string::npos) << run.Out;
  const std::size_t failed = run.Err.find(packageLine + ": command 307: OK made no feature \"");
  ASSERT_NE(failed, std::string::npos) << run.Err;
  const std::string line = run.Err.substr(failed, run.Err.find('\n', failed) - failed);
  EXPECT_NE(line.find("Пуансон 1 работает тем же ходом и на том же месте полосы, что и верхний вырубной пуансон 2"),
            std::string::npos)
      << line;
  EXPECT_EQ(run.Err.find("no body to export"), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(out));
  for (const auto& e : fs::directory_iterator(dir.Path))
    EXPECT_NE(e.path().filename().string().rfind(".out.staging-", 0), 0u) << e.path();
}

}  // namespace
