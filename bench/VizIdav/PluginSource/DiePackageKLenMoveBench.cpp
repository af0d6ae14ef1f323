// The opening analyser's check of intersecting pairs on the real die
// package of the sample blank M2 (the package's benchmark's scene, rebuilt):
// the package's bodies closed (K 0) and open (K 1), moved by the package
// operation itself as the opening command moves them. Target: both checks
// under 10 s on one core (run under `taskset -c 0`); the box pre-filter
// tests no pair whose boxes do not meet and gives the same list as testing
// every pair. Counters: bodies, kernel tests with and without the
// pre-filter, and the pairs found at each K.
#include <benchmark/benchmark.h>

#include <vector>

#include "Service/CommonCommands/pmSetKLenMove.h"

#include "bench/VizIdav/PluginSource/DiePackageScene.h"

namespace {

void BM_PackageIntersectingPairs(benchmark::State& state)
{
  TDiePackageScene Scene;
  if (!Scene.Ok || !Scene.Package->Update() || Scene.Result().size() < 10) {
    state.SkipWithError("the package on M2 could not be built");
    return;
  }
  const zrapi::WrapSomething W = TBenchPart::Core(Scene.Package);
  std::vector<const PkSolid*> Bodies;
  for (const zrapi::SolidResult& r : Scene.Result())
    if (r.m_solid && r.m_solid->GetFacesCount() > 0)
      Bodies.push_back(r.m_solid);
  Integer tested = 0, all = 0;
  std::size_t closedPairs = 0, openPairs = 0;
  for (auto _ : state) {
    for (const Real k : {0.0, 1.0}) {
      state.PauseTiming();
      Scene.K.MoveSolid(W, k);
      state.ResumeTiming();
      PArray<PkShellsIntersectionData> data;
      const auto pairs = IntersectingPairs(Bodies, data, true, &tested);
      (k == 0 ? closedPairs : openPairs) = pairs.size();
      state.PauseTiming();
      PArray<PkShellsIntersectionData> every;
      if (IntersectingPairs(Bodies, every, false, &all) != pairs)
        state.SkipWithError("the pre-filter changed the list");
      state.ResumeTiming();
    }
  }
  Scene.K.MoveSolid(W, 0.0);
  Scene.K.End();
  state.counters["bodies"] = static_cast<double>(Bodies.size());
  state.counters["tests"] = benchmark::Counter(static_cast<double>(tested), benchmark::Counter::kAvgIterations);
  state.counters["tests_every_pair"] = benchmark::Counter(static_cast<double>(all), benchmark::Counter::kAvgIterations);
  state.counters["pairs_K0"] = static_cast<double>(closedPairs);
  state.counters["pairs_K1"] = static_cast<double>(openPairs);
}
BENCHMARK(BM_PackageIntersectingPairs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
