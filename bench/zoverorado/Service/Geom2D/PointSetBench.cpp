// Point-set algorithms on outlines approximated at about one point per
// millimetre and on random clouds, up to a million points: the minimum
// enclosing circle runs in expected linear time, the convex hull in
// O(n log n).
//
// Targets: the hull of 1M random points within 5 % of a plain monotone
// chain over the same points in the same program (BM_ConvexHullAgainstChain:
// its counter ratio, hull / chain, at most 1.05), and the hull's time
// growing as n log n from 10k to 1M points (the fitted complexity row
// BM_ConvexHullRandom_BigO reads NlgN).
#include "Service/Geom2D/Elements.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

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

namespace {
/// A plain monotone chain over copied points: sort by (x, y), then the
/// lower and the upper chain.
size_t MonotoneChain(const TPolyLine& L)
{
  struct P {
    Real x, y;
  };
  std::vector<P> p;
  p.reserve(static_cast<size_t>(L.Points.Count));
  for (Integer i = 0; i < L.Points.Count; ++i)
    p.push_back({L.Points[i].x, L.Points[i].y});
  std::sort(p.begin(), p.end(), [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const auto cross = [](const P& o, const P& a, const P& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<P> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
      --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0)
      --k;
    h[k++] = p[i];
  }
  return k;
}

double Seconds()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

static void BM_ConvexHullAgainstChain(benchmark::State& state)
{
  const TPolyLine L = Cloud(static_cast<Integer>(state.range(0)));
  std::vector<double> ratio;
  for (auto _ : state) {
    double t = Seconds();
    benchmark::DoNotOptimize(MonotoneChain(L));
    const double chain = Seconds() - t;
    t = Seconds();
    TPolyLine H;
    L.ConvexHull(H);
    benchmark::DoNotOptimize(H.Points.Count);
    const double hull = Seconds() - t;
    state.SetIterationTime(hull);
    ratio.push_back(hull / std::max(chain, 1e-12));
  }
  std::sort(ratio.begin(), ratio.end());
  state.counters["ratio"] = ratio[ratio.size() / 2];
  state.counters["target"] = 1.05;
}
BENCHMARK(BM_ConvexHullAgainstChain)->Arg(1000000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
