// The rebuild of the die package of the sample flat blank M2 (100 x 50 x 1.5
// with a hole, a slot and a notch) cut by one punch from its top face, in
// the headless host. Targets: the whole rebuild under 20 s on a two-core
// machine, and the parallel part build with N workers (N the hardware
// threads) at least 0.7 of the ideal speed-up min(N, serial time / longest
// single detail's time) over one worker. Counters: the rebuild's seconds, the
// part build's seconds with one and with N workers, the longest detail's
// seconds, the speed-up, the ideal and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Service/Core/TRegistrator.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieModel/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DieModel.h"
#include "VizIdav/DieSource/DieModel/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/PluginSource/plDieAnalysis.h"
#include "VizIdav/PluginSource/plDiePuanson.h"
#include "VizIdav/PluginSource/plDieSocket.h"
#include "VizIdav/PluginSource/plDieStrip.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"

#include "bench/VizIdav/PluginSource/BenchPart.h"
#include "tests/zoverorado/Service/Z3D/ReleaseOperation.h"
#include "tests/zoverorado/Service/Z3D/Z3DFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point From) { return std::chrono::duration<double>(Clock::now() - From).count(); }

/// The planar face of the body lying highest.
zrapi::IFacePtr TopFace(const zrapi::IBodyPtr& Body)
{
  zrapi::IFacePtr Best;
  Real BestZ = 0;
  for (const zrapi::IFacePtr& F : Body->GetFaces()) {
    if (!F->IsPlanar())
      continue;
    TCube3D Box;
    drApi::GetGabaryt(F->GetSurface(), Box);
    if (!Best || Box.Min.z > BestZ) {
      Best = F;
      BestZ = Box.Min.z;
    }
  }
  return Best;
}

Integer Workers = 1;
Integer FixedWorkers() { return Workers; }

/// The part build alone (step 20 of the rebuild) with the given workers.
double PartBuild(Integer N, Integer From = 63)
{
  Workers = N;
  P7K::SetHardwareThreadsSource(&FixedWorkers);
  P7K::ADP.Clear(true);
  P7K::TModelerP7K M;
  const auto t = Clock::now();
  DieControlModel.Make3D(M, From, false);
  const double s = Seconds(t);
  DieControlModel.ReleaseBuildModelers();
  P7K::ADP.Clear(true);
  P7K::SetHardwareThreadsSource(nullptr);
  return s;
}

void BM_DiePackageRebuild(benchmark::State& state)
{
  PkSolid* Solid = SamplePart("M2");
  if (!Solid) {
    state.SkipWithError("the sample blank M2 could not be read");
    return;
  }
  TBenchPart Bench;
  zrapi::Host& host = Bench.host;
  zrapi::IPartPtr part = Bench.part;
  InstallDieControlModel();
  BindDieToPunches();
  ResetDieModel();

  TDieAnalysis& A = TDieAnalysis::Instance();
  TDieStrip& S = TDieStrip::Instance();
  TDiePuanson& P = TDiePuanson::Instance();
  TDieSocket& K = TDieSocket::Instance();
  for (Z3D::TPlugin3D* Op : std::vector<Z3D::TPlugin3D*>{&A, &S, &P, &K})
    host.OperationRegistry()->RegisterPlugin(&Op->Uuid(), Op == &A   ? &TDieAnalysis::PInstance
                                                          : Op == &S ? &TDieStrip::PInstance
                                                          : Op == &P ? &TDiePuanson::PInstance
                                                                     : &TDieSocket::PInstance);
  zrapi::IBodyPtr Body = host.AddBody(part.Get(), Solid);
  PkCube Box;
  Solid->GetGabarit(Box);

  // The analysed blank: 1.5 mm of "ст3".
  TPkSheetDetailAnalyzer& SDA = SheetDetailAnalyzer;
  SDA.DetailThickness = Box.pmax.z - Box.pmin.z;
  TString grade("ст3");
  while (grade.Length() < 15)
    grade.Add(TChar(' '));
  SDA.IMaterial = Materials.Index(grade);
  A.Store(TBenchPart::Core(Bench.AddFeature(A)));

  // One blank per step along the strip, 5 mm of bridge, and the strip body.
  TPlaceDetails& PD = SDA.PlaceDetails;
  PD.DieStep = Box.pmax.x - Box.pmin.x + 5;
  PD.CountViewStep = 3;
  PD.MinX = Box.pmin.x;
  PD.MinY = Box.pmin.y - 5;
  PD.MaxY = Box.pmax.y + 5;
  PD.StepKnifeCut = 2;
  {
    zrapi::IUserObject3DPtr Strip = Bench.AddFeature(S);
    TKmfData St;
    PD.Store(St);
    St << Boolean(true);
    TKmfData Block;
    Block.Write(St.Data(), St.CountDataBufer);
    Block.SetVersion(97);
    S.Z3D::TPlugin3D::Store(TBenchPart::Core(Strip), Block);
  }
  PkSolid* StripBody = BoxAt(Box.pmin.x - 5, Box.pmin.y - 5, 3 * PD.DieStep, PD.MaxY - PD.MinY, SDA.DetailThickness);
  P7K::SetAttrInteger(StripBody, SDA.NameAttr_Step, -2);
  host.AddBody(part.Get(), StripBody);

  // The punch from the top face, built once so that its record holds its outline.
  drApi::Selector.Selection7->Select(std::vector<zrapi::IZelmarAPIObjectPtr>{zrapi::IZelmarAPIObjectPtr(TopFace(Body))});
  zrapi::IUserObject3DPtr Punch = Bench.AddFeature(P);
  P.Init(TBenchPart::Core(Punch));
  P.Store(TBenchPart::Core(Punch));
  P.End();
  Punch->Update();

  // The package designed as its command's phantom does, then stored.
  zrapi::IUserObject3DPtr Package = Bench.AddFeature(K);
  const zrapi::WrapSomething W = TBenchPart::Core(Package);
  K.Init(W);
  K.MakeSolid(W, true);
  K.End();
  K.Store(W);
  P7K::ADP.Clear(true);

  double Rebuild = 0;
  Integer Bodies = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    const bool Built = Package->Update();
    Rebuild = Seconds(t);
    state.SetIterationTime(Rebuild);
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> R(W.object);
    Bodies = R ? static_cast<Integer>(R->GetResult().size()) : 0;
    if (!Built || Bodies < 10) {
      state.SkipWithError("the rebuild gave no die");
      break;
    }
  }

  // The part build on its own: N workers against one, and each present
  // detail's serial time as the difference of builds from it and from the
  // one before it.
  const Integer N = std::max<Integer>(1, static_cast<Integer>(std::thread::hardware_concurrency()));
  K.MakeSolid(W, false);  // the die's parts bound to a live modeler again
  K.End();
  const double Serial = PartBuild(1);
  const double Parallel = PartBuild(N);
  double Longest = 0, Before = 0;
  for (Integer d = 1; d <= 63; ++d) {
    if (d < 63 && !DieControlModel.VisitsEntry(d))
      continue;
    const double Upto = PartBuild(1, d);
    Longest = std::max(Longest, Upto - Before);
    Before = Upto;
  }
  const double Ideal = std::min(static_cast<double>(N), Longest > 0 ? Serial / Longest : 1.0);
  const double Speedup = Parallel > 0 ? Serial / Parallel : 0;
  state.counters["rebuild_s"] = Rebuild;
  state.counters["target_rebuild_s"] = 20;
  state.counters["bodies"] = Bodies;
  state.counters["workers"] = N;
  state.counters["build_1_s"] = Serial;
  state.counters["build_N_s"] = Parallel;
  state.counters["longest_detail_s"] = Longest;
  state.counters["speedup"] = Speedup;
  state.counters["ideal_speedup"] = Ideal;
  state.counters["speedup_of_ideal"] = Ideal > 0 ? Speedup / Ideal : 0;
  state.counters["target_of_ideal"] = 0.7;

  DieStamp.DropModeler();
  DieControlModel.ReleaseBuildModelers();
  P7K::ADP.Clear(true);
  for (Z3D::TPlugin3D* Op : std::vector<Z3D::TPlugin3D*>{&A, &S, &P, &K})
    ReleaseOperation(*Op);
  P.ResetFields();
  S.ResetFields();
  A.ResetFields();
  DieCfg.Puansons.Clear();
  ResetDieModel();
  BindPunchDie(nullptr);
}
BENCHMARK(BM_DiePackageRebuild)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
