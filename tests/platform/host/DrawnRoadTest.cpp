// The drawn road on the drawn samples: the flat blank developed from the
// part has the blank area of the part's figures and, for the cup, a round
// outline; the whole road takes the cup and the tray to a die.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkTopology.h"
#include "tests/platform/host/RoadRun.h"

using namespace roadrun;

namespace {

constexpr double kPi = 3.14159265358979323846;

/// The analysis and the flat blank from the part's outer bottom alone: the
/// blank is then the technology copy's last body.
std::string BlankRoad(const TempDir& dir) {
  const fs::path road = dir.Path / "blank.road";
  std::ofstream(road, std::ios::binary) << "run 201\npress ok\n"
                                           "run 309\npick face planar normal -Z lowest\nset \"Origina\" 0\npress ok\n";
  return road.string();
}

struct Drawn {
  const char* Name;
  double BlankArea;  ///< of the samples' figures (thickness 1: the volume)
  bool Round;
};

void PrintTo(const Drawn& d, std::ostream* os) { *os << d.Name; }

const Drawn kCup{"M10", 7215.66827, true}, kTray{"M12", 8117.949154, false};

class DrawnBlank : public ::testing::TestWithParam<Drawn> {};

/// The blank read back from its own STEP file: its area (of one side for
/// a sheet, volume over the thickness 1 for a solid), and the largest and
/// smallest distances of its outline from the centre of its box, the
/// outline taken as the farthest vertex in each of 24 sectors around it.
struct BlankFigures {
  double Area = 0, Nearest = 0, Farthest = 0;
};

/// The one body of a STEP file; null, and a failure, when it holds none
/// or several.
std::unique_ptr<PkSolid> ReadOneBody(const fs::path& step) {
  RPArray<PkSolid> bodies;
  EXPECT_EQ(PkReadStepFile(step.string().c_str(), bodies), rt_Success) << step;
  if (bodies.Count() != 1) {
    ADD_FAILURE() << step << " holds " << bodies.Count() << " bodies";
    for (PkSolid* s : bodies) delete s;
    return nullptr;
  }
  return std::unique_ptr<PkSolid>(bodies[0]);
}

BlankFigures ReadBlank(const fs::path& step) {
  BlankFigures r;
  const std::unique_ptr<PkSolid> body = ReadOneBody(step);
  if (!body) return r;
  const PkSolid& blank = *body;
  std::vector<PkCartPoint3D> points;
  const bool closed = blank.IsClosed();
  for (std::size_t i = 0; i < blank.GetFacesCount(); ++i) {
    const PkFace* f = blank.GetFace(i);
    if (!closed) r.Area += CalculateArea(*f);
    RPArray<PkCurveEdge> edges;
    f->GetEdges(edges);
    for (const PkCurveEdge* e : edges)
      if (const PkVertex* v = e->GetBegVertex()) points.push_back(v->GetCartPoint());
  }
  if (closed) r.Area = CalculateVolume(blank);
  if (points.empty()) return r;
  double x1 = points[0].x, x2 = x1, y1 = points[0].y, y2 = y1;
  for (const PkCartPoint3D& p : points) {
    x1 = std::min(x1, p.x), x2 = std::max(x2, p.x), y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
  }
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double sector[24] = {};
  for (const PkCartPoint3D& p : points) {
    const double a = std::atan2(p.y - cy, p.x - cx) + kPi;
    const int k = std::min(23, static_cast<int>(a / (2 * kPi) * 24));
    sector[k] = std::max(sector[k], std::hypot(p.x - cx, p.y - cy));
  }
  r.Nearest = *std::min_element(std::begin(sector), std::end(sector));
  r.Farthest = *std::max_element(std::begin(sector), std::end(sector));
  return r;
}

TEST_P(DrawnBlank, HasTheAreaOfThePartsFigures) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  const Drawn& part = GetParam();
  TempDir dir(std::string("blank_") + part.Name);
  const fs::path out = dir.Path / "out";
  const RoadRun run = RunRoad(BlankRoad(dir), Sample(std::string(part.Name) + ".step"), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  // The flat blank is the body that is not the analysed copy.
  const std::vector<Body> bodies = SummaryBodies(Slurp(out / "summary.txt"));
  ASSERT_EQ(bodies.size(), 2u) << Slurp(out / "summary.txt");
  const std::size_t blank = bodies[0].Product == "Анализ" ? 1 : 0;
  fs::path step;
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02zu-", blank + 1);
  for (const auto& e : fs::directory_iterator(out / "parts"))
    if (e.path().filename().string().rfind(prefix, 0) == 0) step = e.path();
  ASSERT_FALSE(step.empty()) << prefix;
  const BlankFigures figures = ReadBlank(step);
  EXPECT_NEAR(figures.Area, part.BlankArea, 0.02 * part.BlankArea) << step;
  if (part.Round) {
    EXPECT_LT(figures.Farthest - figures.Nearest, 0.02 * figures.Farthest) << figures.Nearest;
  }
}

INSTANTIATE_TEST_SUITE_P(Road, DrawnBlank,
                         ::testing::Values(kCup, kTray),
                         [](const ::testing::TestParamInfo<Drawn>& i) { return std::string(i.param.Name); });

/// The number of files in `dir` ending in `ext`.
std::size_t CountFiles(const fs::path& dir, const std::string& ext) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ext ? 1 : 0;
  return n;
}

/// The blank outlines a strip read back from its STEP file lays out: the
/// inner loops of its top (the planar faces on its highest level), each
/// with the area it encloses and the largest and smallest distances of
/// its points from the centre of its box, its edges sampled finely.
std::vector<BlankFigures> StripOutlines(const fs::path& step) {
  std::vector<BlankFigures> r;
  const std::unique_ptr<PkSolid> body = ReadOneBody(step);
  if (!body) return r;
  const PkSolid& strip = *body;
  double top = -1e300;
  for (std::size_t i = 0; i < strip.GetFacesCount(); ++i) {
    PkCube box;
    strip.GetFace(i)->GetGabarit(box);
    top = std::max(top, box.pmax.z);
  }
  for (std::size_t i = 0; i < strip.GetFacesCount(); ++i) {
    const PkFace* f = strip.GetFace(i);
    PkCube box;
    f->GetGabarit(box);
    if (!f->IsPlanar(1e-8) || box.pmin.z < top - 1e-6) continue;
    for (std::size_t l = 0; l < f->GetLoopsCount(); ++l) {
      const PkLoop* loop = f->GetLoop(l);
      if (loop->IsOuter()) continue;
      std::vector<PkCartPoint3D> points;
      for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k) {
        const PkOrientedEdge* oe = loop->GetOrientedEdge(k);
        const PkCurveEdge* e = oe->GetCurveEdge();
        constexpr int n = 200;
        for (int j = 0; j < n; ++j) {
          const double t = static_cast<double>(oe->GetOrientation() ? j : n - j) / n;
          PkCartPoint3D p;
          e->Point(e->GetTMin() + t * (e->GetTMax() - e->GetTMin()), p);
          points.push_back(p);
        }
      }
      BlankFigures b;
      double twice = 0, x1 = 1e300, x2 = -1e300, y1 = 1e300, y2 = -1e300;
      for (std::size_t k = 0; k < points.size(); ++k) {
        const PkCartPoint3D &p = points[k], &q = points[(k + 1) % points.size()];
        twice += p.x * q.y - q.x * p.y;
        x1 = std::min(x1, p.x), x2 = std::max(x2, p.x), y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
      }
      b.Area = std::fabs(twice) / 2;
      b.Nearest = 1e300;
      for (const PkCartPoint3D& p : points) {
        const double d = std::hypot(p.x - (x1 + x2) / 2, p.y - (y1 + y2) / 2);
        b.Nearest = std::min(b.Nearest, d), b.Farthest = std::max(b.Farthest, d);
      }
      r.push_back(b);
    }
  }
  return r;
}

/// The whole drawn road on the sample: every command ran, the strip lays
/// out the flat blank the road developed, whose outline on the strip has
/// the area of the part's figures (and for the cup is round), and the
/// outputs are all there.
void TakesToADie(const Drawn& part) {
  const std::string stem = part.Name;
  TempDir dir("road_" + stem);
  const fs::path out = dir.Path / "out";
  const RoadRun run = RunRoad(RoadFile("drawn"), Sample(stem + ".step"), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_TRUE(NoStaging(out));
  const std::string summary = Slurp(out / "summary.txt");
  const auto commands = SummaryCommands(summary);
  ASSERT_EQ(commands.size(), 5u) << summary;
  const int ids[] = {201, 309, 304, 305, 307};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(commands[i].first, ids[i]) << summary;
  // The strip is the sheet of the blank laid out flat, 1 thick; the die
  // plate is named by the technology copy's marking.
  const std::vector<Body> bodies = SummaryBodies(summary);
  ASSERT_FALSE(bodies.empty()) << summary;
  EXPECT_EQ(bodies[0].Product, "Модель полосы Модель полосы") << summary;
  EXPECT_NEAR(bodies[0].Box[2], 1, 1e-3) << summary;
  EXPECT_NE(summary.find(stem + "-02 Матрица"), std::string::npos) << summary;
  for (const char* f : {".m3d", "-99.a3d", "-die.step"}) EXPECT_TRUE(fs::exists(out / (stem + f))) << f;
  for (const char* f : {"summary.json", "journal.txt", "parts"}) EXPECT_TRUE(fs::exists(out / f)) << f;
  EXPECT_EQ(CountFiles(out / "parts", ".step"), bodies.size());
  EXPECT_GE(CountFiles(out, ".cdw"), 2u);
  EXPECT_EQ(CountFiles(out, ".svg"), CountFiles(out, ".cdw"));
  EXPECT_EQ(CountFiles(out, ".spw"), 1u);
  EXPECT_EQ(CountFiles(out, ".csv"), 1u);
  // Every blank on the strip (a window the punch cut or an outline not yet
  // cut) is the road's own flat blank.
  fs::path strip;
  for (const auto& e : fs::directory_iterator(out / "parts"))
    if (e.path().filename().string().rfind("01-", 0) == 0) strip = e.path();
  ASSERT_FALSE(strip.empty());
  const std::vector<BlankFigures> blanks = StripOutlines(strip);
  ASSERT_FALSE(blanks.empty()) << strip;
  for (const BlankFigures& b : blanks) {
    EXPECT_NEAR(b.Area, part.BlankArea, 0.02 * part.BlankArea);
    if (part.Round) {
      EXPECT_LT(b.Farthest - b.Nearest, 0.02 * b.Farthest) << b.Nearest;
    }
  }
}

TEST(DrawnRoad, TakesTheCupToADie) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TakesToADie(kCup);
}

TEST(DrawnRoad, TakesTheTrayToADie) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TakesToADie(kTray);
}

}  // namespace
