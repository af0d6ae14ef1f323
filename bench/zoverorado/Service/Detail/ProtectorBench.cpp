// The rectangle placement search of the keep-out zones, on the calling
// thread and on the machine's threads, for 10, 100 and 1000 zones.
//
// Target: the search as the application runs it (threads:0, the idle cores)
// is never slower than the same search on one thread (threads:1) at any
// zone count, and at least 2x faster than one thread on 4 idle cores
// (threads:4) from 1000 zones on. Each row reports the cores and the idle
// cores it found (counters "cores" and "idle"): on a busy machine the
// threaded rows cannot show the target.
#include "Service/Detail/Protector.h"

#include <benchmark/benchmark.h>

#include <random>
#include <thread>

namespace {
TContour* Rect(Real x1, Real y1, Real x2, Real y2)
{
  auto* C = new TContour();
  const TPoint2D p[4] = {TPoint2D(x1, y1), TPoint2D(x2, y1), TPoint2D(x2, y2), TPoint2D(x1, y2)};
  for (int i = 0; i < 4; ++i)
    C->AddItem(new TLineSeg(p[i], p[(i + 1) % 4]));
  return C;
}

/// n small square zones scattered over a 600 x 500 plan, clear of the
/// inner region (-100, -80)-(100, 80).
void Fill(TProtector& P, Integer n)
{
  std::mt19937 gen(11);
  std::uniform_real_distribution<Real> x(-300, 300), y(-250, 250);
  while (P.Count < n) {
    const Real cx = x(gen), cy = y(gen);
    if (cx > -115 && cx < 115 && cy > -95 && cy < 95)
      continue;
    P.AddProtectContour(Rect(cx - 2, cy - 2, cx + 2, cy + 2));
  }
}
}  // namespace

static void BM_PlaceByRectAngle(benchmark::State& state)
{
  TProtector P(16, 256);
  Fill(P, static_cast<Integer>(state.range(0)));
  P.SetSearchThreads(static_cast<Integer>(state.range(1)));
  const TRect2D O(TPoint2D(-300, -250), TPoint2D(300, 250)), PA(TPoint2D(-100, -80), TPoint2D(100, 80));
  for (auto _ : state) {
    Real xl = 0, yd = 0, xr = 0, yu = 0;
    benchmark::DoNotOptimize(P.PlaceByRectAngle(O, 6, PA, xl, yd, xr, yu, 5, true));
    benchmark::DoNotOptimize(xl);
  }
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
  state.counters["idle"] = static_cast<double>(TProtector::IdleCores());
}
BENCHMARK(BM_PlaceByRectAngle)
    ->ArgNames({"zones", "threads"})
    ->ArgsProduct({{10, 100, 1000}, {1, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
