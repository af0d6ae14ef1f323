// The strip model of a flat part: InitStrip and CreateStrip at version 97
// with 5 shown steps for a 2 mm plate 200 x 80 with 400 holes d4 (40 x 10 at
// pitches 5 and 8), whose outline and holes split both faces of the strip at
// every shown step (6 + 2 x (1 + 5 x 401) = 4018 faces). Target, single-threaded: under 5 s for both together.
// Counters: outline edges, split calls, curves per split, faces of the strip
// body and the mean time of one split (CreateStrip's time over its splits).
#include <benchmark/benchmark.h>

#include <chrono>

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "Service/P7K/drModelerP7K.h"

#include "bench/VizIdav/Source/SheetPart/PerforatedPlate.h"

namespace {

void StripOfPerforatedPart(benchmark::State& state)
{
  PkSolid* plate = SheetPartBench::PerforatedPlate(200, 80, 2, 40, 10, 2.5, 5, 4, 8, 2);
  if (!plate || plate->GetFacesCount() != 406u) {
    state.SkipWithError("the plate could not be built");
    return;
  }
  plate->AddRef();
  P7K::TModelerP7K modeler;
  modeler.SetVersion(97);
  TPkSheetDetailAnalyzer A;
  A.Version = 97;
  A.M.Assign(modeler);
  PkSolid* shell = nullptr;
  if (A.Analysis(plate)) {
    TArrayOf<bool> flags(1, 1);
    A.GetSelect(flags);
    A.SetValue(flags, false);
    flags[static_cast<Integer>(A.SurfaceFromNormalNearAxleZ())] = true;
    shell = A.drCopy(flags, false);
  }
  if (!shell) {
    state.SkipWithError("the top face could not be copied");
    PkRefItem::DropRef(plate);
    return;
  }
  shell->AddRef();
  A.SetAttrStep(shell, 0);
  double initSeconds = 0, splitSeconds = 0, faces = 0;
  for (auto _ : state) {
    A.PlaceDetails.GapByStep = 5;
    A.PlaceDetails.GapByWidthLeft = A.PlaceDetails.GapByWidthRight = 5;
    A.PlaceDetails.UnionGaps = TPlaceDetails::mGapWidthLeft | TPlaceDetails::mGapWidthRight;
    A.PlaceDetails.CountViewStep = 5;
    const auto init = std::chrono::steady_clock::now();
    const Boolean laidOut = A.InitStrip(shell);
    initSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - init).count();
    if (!laidOut) {
      state.SkipWithError("no layout");
      break;
    }
    A.PlaceDetails.CountViewStep = 5;
    const auto start = std::chrono::steady_clock::now();
    PkSolid* strip = A.CreateStrip(shell, true);
    splitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5;
    if (!strip) {
      state.SkipWithError("no strip body");
      break;
    }
    faces = static_cast<double>(strip->GetFacesCount());
    strip->Release();
  }
  state.counters["outline_edges"] = A.PlaceDetails.AEdge.Count;
  state.counters["splits"] = A.PlaceDetails.CountViewStep;
  state.counters["curves_per_split"] = 2.0 * A.PlaceDetails.AEdge.Count * A.PlaceDetails.APositionDets.Count;
  state.counters["strip_faces"] = faces;
  state.counters["split_ms"] = splitSeconds * 1000;
  state.counters["init_ms"] = initSeconds * 1000;
  state.counters["target_s"] = 5.0;
  PkRefItem::DropRef(shell);
  PkRefItem::DropRef(plate);
}

}  // namespace

BENCHMARK(StripOfPerforatedPart)->Unit(benchmark::kMillisecond)->Iterations(1);
