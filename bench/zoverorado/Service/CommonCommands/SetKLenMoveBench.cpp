// The opening analyser's check of intersecting pairs on a die package around
// the sample part M2 (M2.step): lower base, die plate, the part, four guide
// pillars, and the moving upper half (stripper, punch plate, upper base, four
// bushes round the pillars, the punch: the part's copy above it), which rises
// 40 mm per unit of K. Checked at K 0 (closed) and at K 1 (open). Target:
// both checks under 10 s on one core (run under `taskset -c 0`); the box
// pre-filter tests no pair whose boxes do not meet and gives the same list as
// testing every pair of closed bodies. Counters: bodies, kernel tests with
// and without the pre-filter, and the pairs found at each K.
#include "tests/TestPaths.h"
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Service/CommonCommands/pmSetKLenMove.h"

#include "tests/platform/p7k/PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"

namespace {

/// The sample part, read from its file; null when it cannot be read.
PkSolid* Part()
{
  RPArray<PkSolid> bodies;
  const std::string path = std::string(ZV_SAMPLE_PARTS) + "/M2.step";
  if (PkReadStepFile(path.c_str(), bodies) == rt_Success && bodies.Count() == 1)
    return bodies[0];
  for (PkSolid* b : bodies)
    b->Release();
  return nullptr;
}

/// A box [x0, x1] x [y0, y1] x [z0, z1].
PkSolid* Block(double x0, double y0, double z0, double x1, double y1, double z1)
{
  return pktest::Box(x0, y0, z0, x1 - x0, y1 - y0, z1 - z0);
}

struct TPackage {
  std::vector<PkSolid*> Bodies;
  std::vector<bool> Moving;
  double At = 0;  ///< the K the moving bodies stand at

  ~TPackage()
  {
    for (PkSolid* b : Bodies)
      b->Release();
  }
  void Add(PkSolid* b, bool moving)
  {
    Bodies.push_back(b);
    Moving.push_back(moving);
  }
  void MoveTo(double k)
  {
    for (std::size_t i = 0; i < Bodies.size(); ++i)
      if (Moving[i])
        Bodies[i]->Move(PkVector3D(0, 0, 40 * (k - At)));
    At = k;
  }
  std::vector<const PkSolid*> View() const { return {Bodies.begin(), Bodies.end()}; }
};

/// The package round the part.
void Build(TPackage& P, PkSolid* part)
{
  PkCube b;
  part->GetGabarit(b);
  const double m = 30, x0 = b.pmin.x - m, x1 = b.pmax.x + m, y0 = b.pmin.y - m, y1 = b.pmax.y + m;
  const double zp = b.pmin.z, hp = b.pmax.z - b.pmin.z;
  P.Add(Block(x0 - 40, y0, zp - 70, x1 + 40, y1, zp - 30), false);  // lower base
  P.Add(Block(x0, y0, zp - 30, x1, y1, zp), false);                 // die plate
  P.Add(part->Duplicate(), false);                                  // the part
  const double px[] = {x0 - 30, x1 + 10}, py[] = {y0 + 10, y1 - 30};
  for (double x : px)
    for (double y : py)
      P.Add(Block(x, y, zp - 30, x + 20, y + 20, zp + hp + 90), false);  // pillars
  const double zs = zp + hp;
  P.Add(Block(x0, y0, zs, x1, y1, zs + 15), true);            // stripper
  P.Add(Block(x0, y0, zs + 15, x1, y1, zs + 35), true);       // punch plate
  P.Add(Block(x0 - 40, y0, zs + 35, x1 + 40, y1, zs + 75), true);  // upper base
  for (double x : px)
    for (double y : py)
      P.Add(Block(x - 5, y - 5, zs + 35, x + 25, y + 25, zs + 75), true);  // bushes
  PkSolid* punch = part->Duplicate();
  punch->Move(PkVector3D(0, 0, hp * 0.5));
  P.Add(punch, true);
}

void BM_IntersectingPairs(benchmark::State& state)
{
  PkSolid* part = Part();
  if (!part) {
    state.SkipWithError("the sample part M2 could not be read");
    return;
  }
  TPackage P;
  Build(P, part);
  part->Release();
  Integer tested = 0, all = 0;
  std::size_t closedPairs = 0, openPairs = 0;
  for (auto _ : state) {
    for (const double k : {0.0, 1.0}) {
      P.MoveTo(k);
      PArray<PkShellsIntersectionData> data;
      const auto pairs = IntersectingPairs(P.View(), data, true, &tested);
      (k == 0 ? closedPairs : openPairs) = pairs.size();
      state.PauseTiming();
      PArray<PkShellsIntersectionData> every;
      if (IntersectingPairs(P.View(), every, false, &all) != pairs)
        state.SkipWithError("the pre-filter changed the list");
      state.ResumeTiming();
    }
  }
  state.counters["bodies"] = static_cast<double>(P.Bodies.size());
  state.counters["tests"] = benchmark::Counter(static_cast<double>(tested), benchmark::Counter::kAvgIterations);
  state.counters["tests_every_pair"] = benchmark::Counter(static_cast<double>(all), benchmark::Counter::kAvgIterations);
  state.counters["pairs_K0"] = static_cast<double>(closedPairs);
  state.counters["pairs_K1"] = static_cast<double>(openPairs);
}
BENCHMARK(BM_IntersectingPairs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
