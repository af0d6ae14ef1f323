// The drawings the die package page generates on OK with "Заготовки
// чертежей" ticked, on the headless host: the technology copy of the
// sample blank M2 ("M2-99.a3d", the blank and the bodies of the die built
// by the control model's part build) and the die of the die-set builders'
// tests, every present detail's drawing with its hidden-line views, then
// the assembly drawing and the specification sheet. Target: the whole
// generation under 30 s on a two-core machine. Each run reports the
// generation's seconds, the drawings made, the time per drawing and the
// associative views that show a body and those that show none. In
// DiePackageDrawings the bodies are added to the copy by hand, no
// operation's results, so that the package's page can hand almost none of
// them to a view: the views stay empty and the run times the drawing
// routines without their projections. DiePackageDrawingsOnM2 makes them
// from the package itself: the die package feature built on M2 as a
// designer builds it (the package's benchmark's scene), rebuilt, its
// document saved as the technology copy and the package's page current,
// so that each detail's views show the body the package built for it.
#include "tests/TestPaths.h"
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KThreads.h"
#include "Service/Z3D/TUserObject.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/pmCommands/pmDieBlock2.h"
#include "VizIdav/PluginSource/plDieSocket.h"
#include "bench/VizIdav/PluginSource/DiePackageScene.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/Z3D/ReleaseOperation.h"

#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/zrapi.h"
#include "platform/zrapi/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point From) { return std::chrono::duration<double>(Clock::now() - From).count(); }

PkSolid* Blank()
{
  RPArray<PkSolid> Bodies;
  const std::string Path = std::string(ZV_SAMPLE_PARTS) + "/M2.step";
  if (PkReadStepFile(Path.c_str(), Bodies) == rt_Success && Bodies.Count() == 1)
    return Bodies[0];
  for (PkSolid* b : Bodies)
    b->Release();
  return nullptr;
}

/// The drawing documents the host holds.
int Drawings(zrapi::IApplication& App)
{
  int n = 0;
  zrapi::IDocumentsPtr Docs = App.GetDocuments();
  for (int i = 0; i < Docs->GetCount(); ++i)
    if (Docs->GetItem(i)->GetDocumentType() == zrapi::zrDocumentDrawing)
      ++n;
  return n;
}

/// The host session with the technology copy of M2 holding the die's
/// bodies, saved and left active, and the package feature on it.
struct TScene {
  zrapi::Host Host;
  zrapi::IApplication& App = Host.App();
  zrapi::IZelmarDocumentPtr Doc;
  std::unique_ptr<Z3D::TUserObject> Object;
  bool Ok = false;

  TScene()
  {
    PkSolid* M2 = Blank();
    if (!M2)
      return;
    Host.AddLibrary(App.GetApplicationServices()->GetModulePath(&drApi::MA), L"ZvFont", L"Die");
    drApi::MA.Init(App, "QuvoVizIdav.rtw", "#Stamp");
    testdie::SetTestDie();
    testdie::SetPresent(dsZbirneKreslennya, true);
    TDieSocket& K = TDieSocket::Instance();
    Host.OperationRegistry()->RegisterPlugin(&K.Uuid(), &TDieSocket::PInstance);

    // The die's bodies, built as the package's rebuild builds them.
    P7K::ADP.Clear(true);
    P7K::TModelerP7K Builder;
    DieControlModel.Make3D(Builder, 63, false);
    Doc = App.GetDocuments()->Add(zrapi::zrDocumentPart, true);
    zrapi::IPartPtr Top = zrapi::IZelmarDocument3DPtr(Doc)->GetTopPart();
    Host.AddBody(Top.Get(), M2);
    for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i)
      if (PkSolid* s = P7K::ADP.StorageItem(i).Body) {
        s->AddRef();
        Host.AddBody(Top.Get(), s);
      }
    DieControlModel.ReleaseBuildModelers();
    const std::filesystem::path Copy = Host.Options().ProjectsDir / "M2-99.a3d";
    Ok = Doc->SaveAs(drApi::ToWide(drApi::ToStr(zrapi::PathToWide(Copy))));
    Doc->Activate();
    drApi::MA.R3->IDoc = Doc;
    drApi::MA.R3->IDoc3D = zrapi::IZelmarDocument3DPtr(Doc);
    drApi::MA.R3->Part = Top;
    drApi::MA.R3->ProgressBar = App.GetProgressBar();
    drApi::Selector.Begin();
    Object = std::make_unique<Z3D::TUserObject>(K);
    Ok = Ok && Object->Create(307);
  }
  ~TScene()
  {
    Object.reset();
    ReleaseOperation(TDieSocket::Instance());
    P7K::ADP.Clear(true);
    drApi::Selector.Selection7 = nullptr;
    drApi::Selector.Choose7 = nullptr;
    Host.CloseAllDocuments();
    Doc = nullptr;
    testdie::SetTestDie();
    drApi::MA.Unbind();
  }
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;

  /// OK's end of the page with the drawings asked for; the drawings made.
  int Generate()
  {
    TpmDieBlock2 Page(*Object);
    drApi::MA.R3->IDoc = Doc;
    Page.MakeDrawing2D = true;
    const int Before = Drawings(App);
    Page.OnStop();
    return Drawings(App) - Before;
  }
};

/// The associative views of the host's drawings that show a body (Shown)
/// and those that show none (Empty).
void AssociativeViews(zrapi::IApplication& App, int& Shown, int& Empty)
{
  Shown = Empty = 0;
  zrapi::IDocumentsPtr Docs = App.GetDocuments();
  for (int i = 0; i < Docs->GetCount(); ++i) {
    zrapi::IZelmarDocumentPtr d = Docs->GetItem(i);
    if (d->GetDocumentType() != zrapi::zrDocumentDrawing)
      continue;
    zrapi::IViewsPtr Views = zrapi::IDrawingDocumentPtr(d)->GetViewsAndLayersManager()->GetViews();
    for (int k = 0; k < Views->GetCount(); ++k)
      if (zrapi::IAssociationViewPtr a{Views->GetItem(k)})
        ++(a->GetCurveCount() > 0 ? Shown : Empty);
  }
}

/// The counters of a generation run: Total seconds over the iterations,
/// the drawings of one generation and its views with and without a body.
void Report(benchmark::State& state, double Total, int Made, int Shown, int Empty)
{
  const double Runs = static_cast<double>(state.iterations());
  state.counters["generation_s"] = Runs > 0 ? Total / Runs : 0;
  state.counters["target_generation_s"] = 30;
  state.counters["drawings"] = Made;
  state.counters["per_drawing_ms"] = Made > 0 && Runs > 0 ? 1e3 * Total / Runs / Made : 0;
  state.counters["views_shown"] = Shown;
  state.counters["views_empty"] = Empty;
}

void DiePackageDrawings(benchmark::State& state)
{
  TScene S;
  if (!S.Ok) {
    state.SkipWithError("the technology copy of M2 could not be made");
    return;
  }
  double Total = 0;
  int Made = 0, Shown = 0, Empty = 0;
  for (auto _ : state) {
    PkForgetProjections();  // each run projects every view
    const auto t = Clock::now();
    Made = S.Generate();
    const double s = Seconds(t);
    Total += s;
    state.SetIterationTime(s);
    AssociativeViews(S.App, Shown, Empty);
    S.Host.CloseAllDocuments();
    S.Doc = S.App.GetDocuments()->Open(drApi::ToWide(DieControlModel.D99), false, false);
    if (S.Doc) {
      S.Doc->Activate();
      drApi::MA.R3->IDoc = S.Doc;
    }
    if (Made == 0 || !S.Doc) {
      state.SkipWithError("no drawing was made");
      break;
    }
  }
  Report(state, Total, Made, Shown, Empty);
}
BENCHMARK(DiePackageDrawings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

/// Closes the host's drawings; the model documents stay.
void CloseDrawings(zrapi::IApplication& App)
{
  zrapi::IDocumentsPtr Docs = App.GetDocuments();
  for (int i = Docs->GetCount() - 1; i >= 0; --i)
    if (zrapi::IZelmarDocumentPtr d = Docs->GetItem(i); d->GetDocumentType() == zrapi::zrDocumentDrawing)
      d->Close(false);
}

/// The package on M2 built, its document saved as the technology copy and
/// its feature found in Object; false, with the state's error, when any of
/// it fails.
bool PackageOnM2(TDiePackageScene& Scene, Z3D::TUserObject& Object, benchmark::State& state)
{
  if (!Scene.Ok) {
    state.SkipWithError("the sample blank M2 could not be read");
    return false;
  }
  const std::filesystem::path Copy = Scene.host.Options().ProjectsDir / "M2-99.a3d";
  if (!Scene.Package->Update() || Scene.Result().size() < 10 ||
      !Scene.doc->SaveAs(drApi::ToWide(drApi::ToStr(zrapi::PathToWide(Copy))))) {
    state.SkipWithError("the package on M2 could not be built and saved");
    return false;
  }
  drApi::MA.R3->IDoc = Scene.doc;
  drApi::MA.R3->ProgressBar = Scene.host.App().GetProgressBar();
  if (!Object.Find(false)) {
    state.SkipWithError("the package feature is not found");
    return false;
  }
  return true;
}

void DiePackageDrawingsOnM2(benchmark::State& state)
{
  TDiePackageScene Scene;
  Z3D::TUserObject Object(Scene.K);
  if (!PackageOnM2(Scene, Object, state))
    return;
  zrapi::IApplication& App = Scene.host.App();
  double Total = 0;
  int Made = 0, Shown = 0, Empty = 0;
  for (auto _ : state) {
    PkForgetProjections();  // each run projects every view
    const auto t = Clock::now();
    {
      TpmDieBlock2 Page(Object);
      Page.MakeDrawing2D = true;
      const int Before = Drawings(App);
      Page.OnStop();
      Made = Drawings(App) - Before;
    }
    const double s = Seconds(t);
    Total += s;
    state.SetIterationTime(s);
    AssociativeViews(App, Shown, Empty);
    CloseDrawings(App);
    if (Made == 0) {
      state.SkipWithError("no drawing was made");
      break;
    }
  }
  Report(state, Total, Made, Shown, Empty);
}
BENCHMARK(DiePackageDrawingsOnM2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

Integer Workers = 1;
Integer FixedWorkers() { return Workers; }

/// The processor seconds this process and its children that ended so far
/// have spent.
double ProcessorSeconds()
{
  double s = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    s += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
  }
  return s;
}

/// The drawings of DiePackageDrawingsOnM2 made with 1 and with 8 workers
/// in turn, each round both ways, the projections kept from the
/// last round forgotten first: one_s and eight_s, the medians over the
/// rounds of the wall time of the page's OK (the page made before the clock
/// starts), one_cpu_s and eight_cpu_s those of the processor time of this
/// process and its workers, the speed-up one_s / eight_s, and the machine's
/// load average over the last minute when the run began and ended (read the
/// figures against it: another program's work takes the workers'
/// processors). The views are projected as the sheets place them, one
/// after another. Measured on an 8-processor machine that other programs
/// loaded, 3 rounds each, with the views projected so (they were later
/// projected ahead in worker processes for a while, a way since given up):
/// one_s 10.23, eight_s 9.87, speed-up 1.04 (load average 12.6 when the run
/// began, 15.3 when it ended); one_s 5.82, eight_s 5.22, speed-up 1.11
/// (load 16.6, 15.1).
void DiePackageDrawingsOnM2Workers(benchmark::State& state)
{
  TDiePackageScene Scene;
  Z3D::TUserObject Object(Scene.K);
  if (!PackageOnM2(Scene, Object, state))
    return;
  zrapi::IApplication& App = Scene.host.App();
  P7K::SetHardwareThreadsSource(&FixedWorkers);
  double loadBefore = 0, loadAfter = 0;
  getloadavg(&loadBefore, 1);
  std::vector<double> one, eight, oneCpu, eightCpu;
  bool made = true;
  for (auto _ : state) {
    double round = 0;
    for (const Integer n : {1, 8}) {
      Workers = n;
      PkForgetProjections();
      {
        TpmDieBlock2 Page(Object);
        Page.MakeDrawing2D = true;
        const int Before = Drawings(App);
        const double cpu = ProcessorSeconds();
        const auto t = Clock::now();
        Page.OnStop();
        const double s = Seconds(t);
        (n == 1 ? oneCpu : eightCpu).push_back(ProcessorSeconds() - cpu);
        round += s;
        (n == 1 ? one : eight).push_back(s);
        made = made && Drawings(App) > Before;
      }
      CloseDrawings(App);
    }
    state.SetIterationTime(round);
  }
  getloadavg(&loadAfter, 1);
  P7K::SetHardwareThreadsSource(nullptr);
  if (!made || one.empty()) {
    state.SkipWithError("no drawing was made");
    return;
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["one_s"] = median(one);
  state.counters["eight_s"] = median(eight);
  state.counters["one_cpu_s"] = median(oneCpu);
  state.counters["eight_cpu_s"] = median(eightCpu);
  state.counters["speedup"] = median(one) / median(eight);
  state.counters["load_before"] = loadBefore;
  state.counters["load_after"] = loadAfter;
}
BENCHMARK(DiePackageDrawingsOnM2Workers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
