// The analyser on a perforated plate: LoadGeometry, Analysis and the copy of
// the top face, at 400 and 1600 holes d4 at a pitch of 10 in a 2 mm plate
// (406 and 1606 faces). Target, single-threaded: the three together under
// 0.5 s at 400 holes and under 2 s at 1600. Counters: faces, box tests,
// kernel edge queries and the deepest fill stack of one round.
#include <benchmark/benchmark.h>

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"

namespace {

PkContour* Rectangle(double x0, double y0, double x1, double y1)
{
  auto* c = new PkContour;
  c->AddSegment(new PkLineSegment(PkCartPoint(x0, y0), PkCartPoint(x1, y0)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x1, y0), PkCartPoint(x1, y1)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x1, y1), PkCartPoint(x0, y1)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x0, y1), PkCartPoint(x0, y0)));
  return c;
}

/// A (10k + 10)-square plate 2 thick with k x k holes d4 at a pitch of 10.
PkSolid* PerforatedPlate(int k)
{
  RPArray<PkContour> contours;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      auto* c = new PkContour;
      c->AddSegment(new PkArc(PkCartPoint(10 + 10 * i, 10 + 10 * j), 2));
      contours.Add(c);
    }
  contours.Add(Rectangle(0, 0, 10.0 * k + 10, 10.0 * k + 10));
  for (PkContour* c : contours)
    c->AddRef();
  PkSweptData data(PkPlacement3D(), contours, true);
  ExtrusionValues v;
  v.side1.scalarValue = 2;
  PkSNameMaker names(1);
  PArray<PkSNameMaker> contourNames;
  PkSolid* s = nullptr;
  ExtrusionSolid(data, PkVector3D(0, 0, 1), nullptr, nullptr, false, v, names, contourNames, s);
  for (PkContour* c : contours)
    PkRefItem::DropRef(c);
  return s;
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
