// The plane-stress solver on an n × n grid of unit squares, each split into
// two triangles, 1 mm steel, the points of the left edge held and 10 N
// along +X on each point of the right edge, for n = 10, 20 and 40.
// Target, single-threaded: under 2 s at n = 20 (441 points, 882 unknowns).
// Counters: the unknowns (two per point), the free ones left to the reduced
// system, the assembly time (elements, global stiffness, forces and
// constraints) and the solve time of one round; the complexity is fitted
// against the unknowns.
#include <benchmark/benchmark.h>

#include "VizIdav/Source/SheetPart/FEM.h"

#include <chrono>

namespace {

void Grid(FEM::TSolver& S, int n)
{
  const int side = n + 1;
  S.Points.Clear();
  S.Triangles.Clear();
  S.PtForces.Clear();
  S.PtConstraints.Clear();
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i)
      S.Points.Add(TPoint2D(i, j));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int p = j * side + i;
      S.Triangles.Add(FEM::TITriangle(p, p + 1, p + side + 1));
      S.Triangles.Add(FEM::TITriangle(p, p + side + 1, p + side));
    }
  for (int j = 0; j < side; ++j) {
    FEM::TSolver::TPointConstraint c;
    c.Set(j * side, true);
    S.PtConstraints.Add(c);
    FEM::TSolver::TPointForce f;
    f.Set(j * side + n, TVector2D(10, 0));
    S.PtForces.Add(f);
  }
  S.Material.Young = 200000;
  S.Material.Poisson = 0.3;
  S.Material.Thickness = 1;
}

using Clock = std::chrono::steady_clock;

// range(0): squares per side.
void GridSolve(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  FEM::TSolver S;
  Grid(S, n);
  double assembly = 0, run = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // The steps before the solve, timed on their own ...
    S.Elements.Clear();
    for (Integer t = 0; t < S.Triangles.Count; ++t)
      S.Elements.Add().Create(S.Points, S.Triangles[t], S.Material);
    S.getGlobalStiffness();
    S.getDofForces();
    S.getDofConstraints();
    const auto t1 = Clock::now();
    // ... and the whole run, which repeats them.
    if (!S.Solver()) {
      state.SkipWithError("the grid could not be solved");
      return;
    }
    const auto t2 = Clock::now();
    assembly = std::chrono::duration<double>(t1 - t0).count();
    run = std::chrono::duration<double>(t2 - t1).count();
  }
  const int unknowns = 2 * (n + 1) * (n + 1);
  state.counters["unknowns"] = unknowns;
  state.counters["free"] = S.Solution.N;  // less the held left edge
  state.counters["assembly_s"] = assembly;
  state.counters["solve_s"] = run - assembly;
  state.SetComplexityN(unknowns);
}

BENCHMARK(GridSolve)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
