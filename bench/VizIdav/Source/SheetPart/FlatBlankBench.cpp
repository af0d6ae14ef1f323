// The flat blank of a drawn shell: Flat on the upper surface of the drawn
// tray of the sample parts (M12b: opening 60 x 40, corners R8, depth 15,
// fillets R3, flange 10) in flat mode, single-threaded. Target: under 2 s per run and
// under 200 MB peak resident memory at a step of 3. Counters: points,
// triangles, unknowns, Jacobian non-zeros, Newton passes, final misclosure,
// the seconds of each phase, the peak resident memory and the memory the
// dense pair tables and the dense Newton matrix would take for the same
// mesh. A second series over the steps 6, 4, 3, 2 fits the time against
// the point count.
#include "tests/TestPaths.h"
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include "VizIdav/Source/SheetPart/TMakeFlat.h"

#include "platform/p7k/PkStep.h"

namespace {

/// The sample shell, read once.
PkSolid* Shell()
{
  static PkSolid* solid = [] {
    RPArray<PkSolid> bodies;
    const std::string path = std::string(ZV_SAMPLE_PARTS) + "/M12b.step";
    if (PkReadStepFile(path.c_str(), bodies) == rt_Success && bodies.Count() == 1)
      return bodies[0];
    for (PkSolid* b : bodies)
      b->Release();
    return static_cast<PkSolid*>(nullptr);
  }();
  return solid;
}

void RunFlat(benchmark::State& state, Real step)
{
  PkSolid* shell = Shell();
  if (!shell) {
    state.SkipWithError("the sample shell M12b could not be read");
    return;
  }
  P7K::TModelerP7K modeler;
  TMakeFlat flat;
  flat.M.Assign(modeler);
  flat.Original = false;
  flat.DStep = step;
  for (auto _ : state) {
    PkSolid* result = flat.Flat(shell);
    if (result)
      result->Release();
  }
  const double N = static_cast<double>(flat.Points.size());
  const double n = static_cast<double>(flat.Count());
  state.counters["points"] = N;
  state.counters["triangles"] = static_cast<double>(flat.Triangles.size());
  state.counters["unknowns"] = n;
  state.counters["jacobian_nonzeros"] = static_cast<double>(flat.JacobianNonZeros);
  state.counters["newton_passes"] = flat.NewtonPasses;
  state.counters["misclosure"] = flat.FinalMisclosure;
  state.counters["pivoting_passes"] = flat.PivotingPasses;
  state.counters["t_mesh"] = flat.PhaseTime[0];
  state.counters["t_first"] = flat.PhaseTime[1];
  state.counters["t_relax"] = flat.PhaseTime[2];
  state.counters["t_result"] = flat.PhaseTime[3];
  state.counters["factor_MB"] = static_cast<double>(flat.NeededBytes) / 1048576.0;
  state.counters["dense_MB"] = (N * (N - 1) / 2 * (1 + 8) + n * n * 8) / 1048576.0;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
  state.SetComplexityN(static_cast<benchmark::IterationCount>(N));
}

void BM_FlatBlank(benchmark::State& state) { RunFlat(state, 3.0); }
BENCHMARK(BM_FlatBlank)->Unit(benchmark::kMillisecond);

void BM_FlatBlankSteps(benchmark::State& state) { RunFlat(state, static_cast<Real>(state.range(0))); }
BENCHMARK(BM_FlatBlankSteps)->Arg(6)->Arg(4)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
