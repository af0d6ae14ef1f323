// The analyser on a perforated plate: LoadGeometry, Analysis and the copy of
// the top face, at 400 and 1600 holes d4 at a pitch of 10 in a 2 mm plate
// (406 and 1606 faces). Target, single-threaded: the three together under
// 0.5 s at 400 holes and under 2 s at 1600. Counters: faces, box tests,
// kernel edge queries and the deepest fill stack of one round.
#include <benchmark/benchmark.h>

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "bench/VizIdav/Source/SheetPart/PerforatedPlate.h"

namespace {

/// A (10k + 10)-square plate 2 thick with k x k holes d4 at a pitch of 10.
PkSolid* PerforatedPlate(int k)
{
  return SheetPartBench::PerforatedPlate(10.0 * k + 10, 10.0 * k + 10, 2, k, k, 10, 10, 10, 10, 2);
}

// range(0): holes per side.
void LoadAnalyseCopy(benchmark::State& state)
{
  const int k = static_cast<int>(state.range(0));
  PkSolid* plate = PerforatedPlate(k);
  if (!plate || plate->GetFacesCount() != static_cast<std::size_t>(6 + k * k)) {
    state.SkipWithError("the plate could not be built");
    return;
  }
  plate->AddRef();
  TPkSheetDetailAnalyzer A;
  A.Version = 97;
  for (auto _ : state) {
    A.Counters = TSheetAnalyzerCounters();
    A.LoadGeometry(plate, false);
    if (!A.Analysis(plate) || A.DetailThickness != 2.0) {
      state.SkipWithError("the analysis failed");
      break;
    }
    TArrayOf<bool> flags(1, 1);
    A.GetSelect(flags);
    A.SetValue(flags, false);
    flags[static_cast<Integer>(A.SurfaceFromNormalNearAxleZ())] = true;
    PkSolid* copy = A.drCopy(flags, false);
    if (!copy || copy->GetFacesCount() != 1) {
      state.SkipWithError("the copy failed");
      break;
    }
    copy->Release();
  }
  state.counters["faces"] = static_cast<double>(plate->GetFacesCount());
  state.counters["box_tests"] = static_cast<double>(A.Counters.BoxTests);
  state.counters["edge_queries"] = static_cast<double>(A.Counters.EdgeQueries);
  state.counters["deepest_fill"] = static_cast<double>(A.Counters.DeepestFill);
  state.counters["target_s"] = k <= 20 ? 0.5 : 2.0;
  PkRefItem::DropRef(plate);
}

}  // namespace

BENCHMARK(LoadAnalyseCopy)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3);
