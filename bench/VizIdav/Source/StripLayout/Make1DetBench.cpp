// The one-part layout search on a small rectangle and on a large perforated
// plate, single-threaded: 37 trial turns, each lowering one copy of the
// outline onto the other in 1 mm steps.
//
// Target: under 1 s for the perforated plate (200 x 80 with R5 corners and
// 400 holes of diameter 4, 1608 items). The counters report the trials, the
// descent steps and the item pairs handed to the intersector per run.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include "Service/GImage/GImage.h"

#include "tests/zoverorado/Service/Geom2D/PerforatedOutline.h"

#include <benchmark/benchmark.h>

namespace {

void Run(benchmark::State& state, void (*outline)(TContour&))
{
  TGImage image;
  TMake1DetStats stats;
  for (auto _ : state) {
    TPlaceDetails L;
    outline(L.Detail);
    L.GapByStep = 1.5;
    benchmark::DoNotOptimize(L.Make1Det(image, &stats));
  }
  state.counters["trials"] = stats.Trials;
  state.counters["descent_steps"] = stats.DescentSteps;
  state.counters["pairs"] = stats.Pairs;
}

void Rectangle50x16(TContour& C)
{
  C.AddItem(new TLineSeg(0, 0, 50, 0, 1));
  C.AddItem(new TLineSeg(50, 0, 50, 16, 1));
  C.AddItem(new TLineSeg(50, 16, 0, 16, 1));
  C.AddItem(new TLineSeg(0, 16, 0, 0, 1));
}

void Plate(TContour& C) { PerforatedOutline(C, 300, 150); }

void BM_Make1DetRectangle(benchmark::State& state) { Run(state, Rectangle50x16); }
void BM_Make1DetPerforatedPlate(benchmark::State& state) { Run(state, Plate); }

}  // namespace

BENCHMARK(BM_Make1DetRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Make1DetPerforatedPlate)->Unit(benchmark::kMillisecond);
