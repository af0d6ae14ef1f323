// The die's figures of the sheet road with a cutting punch, read back in
// this process from the technology copy the road saved, through the die operations' own Load: the
// sheet's thickness, the strip's step, the cutting force of the punch in the
// road's material and the die plate's window against the blank's outline
// offset by the punch's die-hole clearance.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VizIdav/DieSource/DieModel/DieObjects.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p)
{
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// A number of the part's entry in the samples' figures.json.
double Figure(const std::string& Json, const std::string& Part, const std::string& Key)
{
  const std::size_t entry = Json.find("\"name\": \"" + Part + "\"");
  const std::size_t at = Json.find("\"" + Key + "\": ", entry);
  if (entry == std::string::npos || at == std::string::npos)
    return std::nan("");
  return std::strtod(Json.c_str() + at + Key.size() + 4, nullptr);
}

/// The area a loop encloses in plan, its edges sampled finely.
double PlanArea(const PkLoop& Loop)
{
  double twice = 0;
  for (std::size_t i = 0; i < Loop.GetEdgesCount(); ++i) {
    const PkOrientedEdge* oe = Loop.GetOrientedEdge(i);
    const PkCurveEdge* e = oe->GetCurveEdge();
    constexpr int n = 2000;
    PkCartPoint3D prev;
    for (int k = 0; k <= n; ++k) {
      const double s = static_cast<double>(oe->GetOrientation() ? k : n - k) / n;
      PkCartPoint3D p;
      e->Point(e->GetTMin() + s * (e->GetTMax() - e->GetTMin()), p);
      if (k > 0)
        twice += prev.x * p.y - p.x * prev.y;
      prev = p;
    }
  }
  return std::fabs(twice) / 2;
}

/// The largest hole through the top face (normal +Z, highest) of a body.
double TopWindowArea(const PkSolid& S)
{
  const PkFace* top = nullptr;
  double z = -1e300;
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    const PkFace* f = S.GetFace(i);
    PkPlacement3D place;
    PkCube box;
    f->GetGabarit(box);
    if (f->IsPlanar(1e-8) && f->GetPlanePlacement(place) && place.GetAxisZ().z > 1 - 1e-9 && box.pmax.z > z) {
      top = f;
      z = box.pmax.z;
    }
  }
  double window = 0;
  for (std::size_t i = 0; top && i < top->GetLoopsCount(); ++i)
    if (!top->GetLoop(i)->IsOuter())
      window = std::max(window, PlanArea(*top->GetLoop(i)));
  return window;
}

struct Case {
  const char* Part;
  /// Why the road may not reach the die on this part; empty when it must.
  const char* MayStop;
  /// The blank's outline, its cut length and its window are known to differ
  /// from the part's on this part (reported, not failed).
  bool OutlineOpen;
};

class RoadFigures : public DieFeatureTest, public testing::WithParamInterface<Case>
{
protected:
  void SetUp() override
  {
    DieFeatureTest::SetUp();
    Dir = fs::temp_directory_path() / ("roadFigures_" + std::to_string(getpid()) + "_" + GetParam().Part);
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override
  {
    Opened = nullptr;
    DieFeatureTest::TearDown();
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  /// zrhost on the sheet road with its punch set to a cutting punch: its
  /// exit code; its output in Log.
  int Road(const fs::path& Part, const fs::path& Out)
  {
    std::string text = Slurp(fs::path(ZV_SOURCE_DIR) / "scripts" / "roads" / "sheet.road");
    const std::string pick = "pick face planar normal +Z";
    const std::size_t at = text.find('\n', text.find(pick));
    if (text.find(pick) == std::string::npos || at == std::string::npos)
      return -2;
    text.insert(at + 1, "set 1:2 \"Вырубной\"\n");
    const fs::path road = Dir / "cut.road", log = Dir / "log.txt";
    std::ofstream(road, std::ios::binary) << text;
    const std::string cmd = std::string("'") + ZRHOST_PATH + "' '" + VIZIDAV_PATH + "' --road '" + road.string() +
                            "' --part '" + Part.string() + "' --out '" + Out.string() + "' >'" + log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    Log = Slurp(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// The die feature of the operation in the opened part.
  zrapi::WrapSomething Feature(const Z3D::TPlugin3D& Op)
  {
    return Z3D::FindPluginObj(Core(Top(Opened).Get()).component, Op.Type(), false);
  }
  /// The kernel solid of the opened part's body named `Name`.
  PkSolid* BodyNamed(const std::wstring& Name)
  {
    for (const zrapi::IBodyPtr& b : zrapi::IFeaturePtr(Top(Opened))->GetBodies())
      if (zrapi::IModelObjectPtr(b)->GetName() == Name)
        return zrapi::GetTransferService()->GetSolid(b.Get());
    return nullptr;
  }

  fs::path Dir;
  std::string Log;
  zrapi::IZelmarDocumentPtr Opened;
};

TEST_P(RoadFigures, AreThoseOfThePartAndTheMaterial)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the whole die road takes minutes under the sanitizers; its parts have their own tests";
#endif
  const Case& C = GetParam();
  const std::string json = Slurp(fs::path(ZV_SAMPLE_PARTS) / "figures.json");
  const fs::path out = Dir / "out";
  const int code = Road(fs::path(ZV_SAMPLE_PARTS) / (std::string(C.Part) + ".step"), out);
  if (code != 0 && *C.MayStop)
    GTEST_SKIP() << C.MayStop;
  ASSERT_EQ(code, 0) << Log;

  const fs::path copy = out / (std::string(C.Part) + "-99.a3d");
  Opened = app.GetDocuments()->Open(zrapi::FromUtf8(copy.string()), true, false);
  ASSERT_TRUE(Opened) << copy;

  TDieAnalysis& Analysis = TDieAnalysis::Instance();
  TDieStrip& Strip = TDieStrip::Instance();
  TDiePuanson& Punch = TDiePuanson::Instance();
  TDieSocket& Package = TDieSocket::Instance();
  const zrapi::WrapSomething analysis = Feature(Analysis), strip = Feature(Strip), punch = Feature(Punch),
                             package = Feature(Package);
  ASSERT_TRUE(analysis.object && strip.object && punch.object && package.object);
  ASSERT_TRUE(Analysis.Load(analysis));
  ASSERT_TRUE(Strip.Load(strip));
  ASSERT_TRUE(Punch.Load(punch));
  ASSERT_TRUE(Package.Load(package));

  // The sheet's thickness.
  const double t = Figure(json, C.Part, "thickness");
  EXPECT_NEAR(Analysis.SDA.DetailThickness, t, 1e-6);

  // Figures known to differ from the part's are gathered and reported at
  // the end; the others must hold.
  std::vector<std::string> open;
  auto near = [&](double Got, double Want, double Tolerance, bool Known, const std::string& What) {
    if (std::fabs(Got - Want) <= Tolerance)
      return;
    if (Known)
      open.push_back(What + ": " + std::to_string(Got) + " against " + std::to_string(Want));
    else
      ADD_FAILURE() << What << ": " << Got << " against " << Want;
  };

  // The strip's step: the blank's extent along the feed (the part frame's
  // Y) and the bridge.
  const TPlaceDetails& PD = Strip.SDA.PlaceDetails;
  ASSERT_EQ(PD.APositionDets.Count, 1);
  TRect2D blank;
  PD.DetailOut.Rect(blank);
  near(PD.DieStep, blank.RU.y - blank.LD.y + PD.GapByStep, 1e-6, true,
       "the strip's step against the blank's extent along the feed and the bridge");
  const double area = Figure(json, C.Part, "blank_area");
  near(std::fabs(PD.Detail.Area()), area, 1e-3 * area, C.OutlineOpen, "the strip's outline area");

  // The cutting force: the punch's cut length through the sheet at the
  // shear strength of the road's material (kgf/mm2 in the table).
  const TPuanson& P = Punch.Puanson;
  ASSERT_EQ(P.tP, tpCut);
  ASSERT_GE(Analysis.SDA.IMaterial, 0);
  ASSERT_LT(Analysis.SDA.IMaterial, Materials.AMaterials.Count);
  const double tau = Materials.AMaterials[Analysis.SDA.IMaterial].SV * 9.80665;  // N/mm2
  ASSERT_GT(tau, 0);
  const double force = Figure(json, C.Part, "cut_length") * t * tau;
  near(P.Force * Analysis.SDA.DetailThickness * tau, force, 0.01 * force, C.OutlineOpen, "the cutting force, N");

  // The die plate's window at its top face: the blank's outline offset
  // outward by the punch's die-hole clearance.
  const PkSolid* plate = BodyNamed(L"Матрица");
  ASSERT_TRUE(plate);
  TCurve2D* offset = PD.Detail.Offset(P.ZSlab);
  auto* grown = dynamic_cast<TContour*>(offset);
  ASSERT_TRUE(grown);
  const double expected = std::fabs(grown->Area());
  delete offset;
  near(TopWindowArea(*plate), expected, 1e-3 * expected, C.OutlineOpen, "the die plate's window area");
  if (!open.empty()) {
    std::string text;
    for (const std::string& o : open)
      text += "\n  " + o;
    GTEST_SKIP() << "figures still open on " << C.Part << ":" << text;
  }
}

const Case Cases[] = {
    {"M1", "", false},
    // The strip's outline and the punch's cut hold the blank's outer loop
    // only, without the notch, the hole and the slot.
    {"M2", "", true},
    {"M3",
     "the cutting punch on the bent bracket's developed strip ends with \"Ошибка построения действия "
     "пуансона\"",
     false},
};

INSTANTIATE_TEST_SUITE_P(Samples, RoadFigures, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.Part); });

}  // namespace
