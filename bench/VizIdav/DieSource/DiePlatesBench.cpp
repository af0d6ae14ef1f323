// The six plates between the die set's bases: built serially on one modeler,
// each sub-job alone, and the six sub-jobs on six worker threads. On a
// machine with six hardware threads the threaded build should take at most
// 1.3 times the slowest single sub-job and half the serial build.
#include <benchmark/benchmark.h>

#include "tests/VizIdav/DieSource/TestDie.h"

namespace {

using P7K::ADP;

P7K::TModelerP7K& Kernel()
{
  static P7K::TModelerP7K k;
  return k;
}

void Prepare()
{
  testdie::SetTestDie();  // the test die with its fastener holes
  Slab.SetModeler(Kernel());
  ADP.Clear(true);
}

void Serial(benchmark::State& state)
{
  Prepare();
  for (auto _ : state) {
    Slab.dr3D(0);
    state.PauseTiming();
    ADP.Clear(true);
    state.ResumeTiming();
  }
}
BENCHMARK(Serial)->Unit(benchmark::kMillisecond)->UseRealTime();

void SingleSubJob(benchmark::State& state)
{
  Prepare();
  const Integer n = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    Slab.dr3D(n);
    state.PauseTiming();
    ADP.Clear(true);
    state.ResumeTiming();
  }
}
BENCHMARK(SingleSubJob)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

void SixThreads(benchmark::State& state)
{
  Prepare();
  const auto jobs = testdie::SubJobs(Slab);
  for (auto _ : state) {
    if (testdie::Dispatch(jobs, 6) != 0)
      state.SkipWithError("a sub-job failed");
    state.PauseTiming();
    ADP.Clear(true);
    state.ResumeTiming();
  }
}
BENCHMARK(SixThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

