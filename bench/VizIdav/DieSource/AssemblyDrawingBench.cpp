// The assembly drawing of a die of 200 built bodies (a model document of
// the test die's stack with a grid of punches standing in it) on the host
// stand-in, against the hidden-line projections of its plan view and of
// its stepped section A-A made straight through the kernel layer from the
// same bodies. Target: the drawing at most 1.2 x the projections alone.
// Each run reports both times and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/platform/p7k/PkTestUtil.h"

#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/zrapi.h"
#include "platform/zrapi/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

constexpr int Bodies = 200;

/// The bodies of the die: the plates of the test die's stack, then punches
/// on a grid over the die plate, down to it from the upper holder.
std::vector<PkSolid*> DieBodies()
{
  std::vector<PkSolid*> r;
  const double w = 200, d = 160;
  struct TLayer {
    double x0, y0, z0, dx, dy, dz;
  };
  const TLayer layers[] = {{-125, -100, 0, 250, 200, 40},  {-100, -80, 40, w, d, 10},  {-100, -80, 50, w, d, 25},
                           {-100, -80, 75, w, d, 30},      {-100, -80, 111, w, d, 16}, {-100, -80, 127, w, d, 30},
                           {-100, -80, 157, w, d, 25},     {-100, -80, 182, w, d, 10}, {-125, -100, 192, 250, 200, 40}};
  for (const TLayer& l : layers)
    r.push_back(pktest::Box(l.x0, l.y0, l.z0, l.dx, l.dy, l.dz));
  const int punches = Bodies - static_cast<int>(r.size());
  const int side = 14;
  for (int i = 0; i < punches; ++i) {
    const double x = -91 + 13 * (i % side), y = -72 + 11 * (i / side);
    r.push_back(pktest::Box(x, y, 105, 6, 5, 77));
  }
  for (PkSolid* s : r)
    s->AddRef();
  return r;
}

/// The planes of the section line the drawing makes for the test die, as
/// the host cuts a stepped line: one plane through each segment along x,
/// facing -y, each within its stretch of the line.
std::vector<PkSectionPlane> SectionPlanes()
{
  const double segs[][3] = {{-130, -96, 80}, {-96, 78, 50}, {78, 93, 65}, {93, 130, -80}};
  std::vector<PkSectionPlane> r;
  for (int i = 0; i < 4; ++i) {
    PkSectionPlane p;
    p.origin = PkCartPoint3D(segs[i][0], segs[i][2], 0);
    p.normal = PkVector3D(0, -1, 0);
    p.along = PkVector3D(1, 0, 0);
    if (i > 0)
      p.from = segs[i][0];
    if (i < 3)
      p.to = segs[i][1];
    r.push_back(p);
  }
  return r;
}

/// The host session with the die's model document saved as the die's
/// model file, and the test die drawing through the host-API modeler.
struct TScene {
  zrapi::Host host;
  std::vector<PkSolid*> Solids = DieBodies();

  TScene()
  {
    zrapi::IApplication& app = host.App();
    drApi::MA.Init(app, "QuvoVizIdav.rtw", "#Stamp");
    testdie::SetTestDie();
    testdie::SetPresent(dsZbirneKreslennya, true);
    ArraysParameter::R[1] = 9;
    ArraysParameter::R[2] = 10;
    const std::filesystem::path folder = host.Options().ProjectsDir;
    DieControlModel.prFileName = drApi::ToStr(zrapi::PathToWide(folder / "die-"));
    DieControlModel.D99 = drApi::ToStr(zrapi::PathToWide(folder / "die-99.m3d"));
    zrapi::IZelmarDocumentPtr doc = app.GetDocuments()->Add(zrapi::zrDocumentPart, true);
    zrapi::IPartPtr top = zrapi::IZelmarDocument3DPtr(doc)->GetTopPart();
    for (PkSolid* s : Solids)
      host.AddBody(top.Get(), s);
    Ok = doc->SaveAs(drApi::ToWide(DieControlModel.D99)) && doc->Close(false);
    DieStamp.SetModeler(drApi::MA);
  }
  ~TScene()
  {
    DieStamp.DropModeler();
    host.CloseAllDocuments();
    for (PkSolid* s : Solids)
      s->Release();
    DieControlModel.prFileName = Str();
    DieControlModel.D99 = Str();
    testdie::SetTestDie();
    drApi::MA.Unbind();
  }
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;

  /// The plan and the section projected through the kernel layer: the
  /// number of lines.
  size_t Project() const
  {
    std::vector<PkProjectionBody> bodies;
    for (PkSolid* s : Solids)
      bodies.push_back({s, PkMatrix3D()});
    std::vector<PkProjectedLine> plan, section;
    ProjectBodies(bodies, PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), nullptr, 0.05, plan);
    ProjectBodies(bodies, PkVector3D(-1, 0, 0), PkVector3D(0, 0, 1), SectionPlanes(), 0.05, section);
    return plan.size() + section.size();
  }

  bool Ok = false;
};

void AssemblyDrawing(benchmark::State& state)
{
  TScene S;
  if (!S.Ok) {
    state.SkipWithError("the die's model file could not be written");
    return;
  }
  // One untimed run of each first: the caches grow once.
  DieStamp.dr2D();
  S.host.CloseAllDocuments();
  const size_t lines = S.Project();

  double drawing = 0, direct = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    DieStamp.dr2D();
    const double a = Seconds(start);
    drawing += a;
    S.host.CloseAllDocuments();
    start = Clock::now();
    benchmark::DoNotOptimize(S.Project());
    direct += Seconds(start);
    state.SetIterationTime(a);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["bodies"] = static_cast<double>(S.Solids.size());
  state.counters["projected_lines"] = static_cast<double>(lines);
  state.counters["drawing_ms"] = 1e3 * drawing / runs;
  state.counters["projections_ms"] = 1e3 * direct / runs;
  state.counters["ratio"] = direct > 0 ? drawing / direct : 0;
  state.counters["target_ratio"] = 1.2;
  if (lines == 0)
    state.SkipWithError("the projections drew nothing");
}
BENCHMARK(AssemblyDrawing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
