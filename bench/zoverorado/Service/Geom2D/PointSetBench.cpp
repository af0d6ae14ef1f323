// Point-set algorithms on outlines approximated at about one point per
// millimetre and on random clouds, up to a million points: the minimum
// enclosing circle runs in expected linear time, the convex hull in
// O(n log n).
//
// Target: the hull of 1M random points in at most 150 ms, and the hull's
// time growing as n log n from 10k to 1M points (the fitted complexity row
// BM_ConvexHullRandom_BigO reads NlgN).
#include "Service/Geom2D/Elements.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {
// An outline of n points: a wavy ring of radius about 100 mm.
TPolyLine Outline(Integer n)
{
  TPolyLine L;
  L.Points.SetSize(n, true);
  for (Integer i = 0; i < n; ++i) {
    const Real a = 2 * TMathDef::C_PI * i / n;
    const Real r = 100 + 5 * std::sin(7 * a);
    L.AddVertex(r * std::cos(a), r * std::sin(a));
  }
  return L;
}

// n random points in a 200 x 200 square.
TPolyLine Cloud(Integer n)
{
  std::mt19937 gen(7);
  std::uniform_real_distribution<Real> u(-100, 100);
  TPolyLine L;
  L.Points.SetSize(n, true);
  for (Integer i = 0; i < n; ++i)
    L.Points.Add(TPoint2D(u(gen), u(gen)));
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
BENCHMARK(BM_MinimumCircle)->RangeMultiplier(10)->Range(100, 1000000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

static void Hull(benchmark::State& state, const TPolyLine& L)
{
  for (auto _ : state) {
    TPolyLine H;
    L.ConvexHull(H);
    benchmark::DoNotOptimize(H.Points.Count);
  }
  state.SetComplexityN(state.range(0));
}

static void BM_ConvexHull(benchmark::State& state)
{
  Hull(state, Outline(static_cast<Integer>(state.range(0))));
}
BENCHMARK(BM_ConvexHull)->RangeMultiplier(10)->Range(100, 1000000)->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

static void BM_ConvexHullRandom(benchmark::State& state)
{
  Hull(state, Cloud(static_cast<Integer>(state.range(0))));
}
BENCHMARK(BM_ConvexHullRandom)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
