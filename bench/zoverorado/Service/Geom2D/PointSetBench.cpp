// Point-set algorithms on outlines approximated at about one point per
// millimetre: the minimum enclosing circle runs in expected linear time.
#include "Service/Geom2D/Elements.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
// An outline of n points: a wavy ring of radius about 100 mm.
TPolyLine Outline(Integer n)
{
  TPolyLine L;
  for (Integer i = 0; i < n; ++i) {
    const Real a = 2 * TMathDef::C_PI * i / n;
    const Real r = 100 + 5 * std::sin(7 * a);
    L.AddVertex(r * std::cos(a), r * std::sin(a));
  }
  return L;
}
}  // namespace

static void BM_MinimumCircle(benchmark::State& state)
{
  const TPolyLine L = Outline(static_cast<Integer>(state.range(0)));
  for (auto _ : state) {
    TCircle C;
    L.GetMin(C);
    benchmark::DoNotOptimize(C.Radius);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MinimumCircle)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

static void BM_ConvexHull(benchmark::State& state)
{
  const TPolyLine L = Outline(static_cast<Integer>(state.range(0)));
  for (auto _ : state) {
    TPolyLine H;
    L.ConvexHull(H);
    benchmark::DoNotOptimize(H.Points.Count);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvexHull)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oNLogN);
