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
#include <thread>

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/PluginSource/plDieSocket.h"

#include "bench/VizIdav/PluginSource/DiePackageScene.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point From) { return std::chrono::duration<double>(Clock::now() - From).count(); }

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
  TDiePackageScene Scene;
  if (!Scene.Ok) {
    state.SkipWithError("the sample blank M2 could not be read");
    return;
  }
  TDieSocket& K = Scene.K;
  const zrapi::IUserObject3DPtr Package = Scene.Package;
  const zrapi::WrapSomething W = TBenchPart::Core(Package);

  double Rebuild = 0;
  Integer Bodies = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    const bool Built = Package->Update();
    Rebuild = Seconds(t);
    state.SetIterationTime(Rebuild);
    Bodies = static_cast<Integer>(Scene.Result().size());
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
}
BENCHMARK(BM_DiePackageRebuild)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
