// The six plates between the die set's bases: built serially on one modeler,
// each sub-job alone, and the six sub-jobs on six worker threads. On a
// machine with six hardware threads the threaded build should take at most
// 1.3 times the slowest single sub-job and half the serial build;
// AgainstTargets measures the three side by side in every round and reports
// the two ratios, also as they would be with a free processor per worker.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/VizIdav/DieSource/BuildTiming.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "tests/VizIdav/DieSource/TestDie.h"

namespace {

using P7K::ADP;

P7K::TModelerP7K& Kernel()
{
  static P7K::TModelerP7K k;
  return k;
}

/// Empties the body list and the dimension records, so that every round
/// starts from the same lists.
void ClearLists()
{
  ADP.Clear(true);
  ADimension3D.Clear();
  ADimension3D.ASizePoint.Clear();
}

void Prepare()
{
  testdie::SetTestDie();  // the test die with its fastener holes
  Slab.SetModeler(Kernel());
  ClearLists();
}

void Serial(benchmark::State& state)
{
  Prepare();
  for (auto _ : state) {
    Slab.dr3D(0);
    state.PauseTiming();
    ClearLists();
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
    ClearLists();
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
    ClearLists();
    state.ResumeTiming();
  }
}
BENCHMARK(SixThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

using buildtiming::Clock;
using buildtiming::Median;
using buildtiming::Seconds;
using buildtiming::TSpan;

/// The three builds measured side by side in every round, so that a load
/// the shared machine takes on meanwhile falls on all three alike: the
/// serial dr3D (0), each sub-job alone (the slowest counts) and the six
/// sub-jobs on six threads. Reports the medians, the two ratios the targets
/// bound (to_slowest at most 1.3, to_serial at most 0.5), the processors the
/// threaded build kept busy (CPU time over wall time) and those the machine
/// left idle meanwhile. On a machine shared with other work the free_
/// figures set the threaded build's time with a free processor for each
/// worker (its waits for a processor taken out, its waits on locks kept,
/// blocked_ms the longest) against the CPU time of the serial build and of
/// the slowest sub-job alone.
void AgainstTargets(benchmark::State& state)
{
  Prepare();
  const auto jobs = testdie::SubJobs(Slab);
  std::vector<double> serial, slowest, threaded, busy, idle, serialCpu, slowestCpu, free, blocked;
  for (auto _ : state) {
    auto start = Clock::now();
    double cpu = buildtiming::ThreadCpu();
    Slab.dr3D(0);
    serial.push_back(Seconds(start));
    serialCpu.push_back(buildtiming::ThreadCpu() - cpu);
    ClearLists();
    double longest = 0, longestCpu = 0;
    for (Integer n = 1; n <= 6; ++n) {
      start = Clock::now();
      cpu = buildtiming::ThreadCpu();
      Slab.dr3D(n);
      longest = std::max(longest, Seconds(start));
      longestCpu = std::max(longestCpu, buildtiming::ThreadCpu() - cpu);
      ClearLists();
    }
    slowest.push_back(longest);
    slowestCpu.push_back(longestCpu);
    buildtiming::TWorkerClock workers;
    const TSpan six;
    if (testdie::Dispatch(jobs, 6) != 0)
      state.SkipWithError("a sub-job failed");
    const double t = six.Wall();
    busy.push_back(six.Busy());
    idle.push_back(six.IdleProcessors());
    free.push_back(workers.Projected());
    blocked.push_back(workers.MostBlocked());
    threaded.push_back(t);
    state.SetIterationTime(t);
    ClearLists();
  }
  const double s = Median(serial), l = Median(slowest), t = Median(threaded);
  const double sc = Median(serialCpu), lc = Median(slowestCpu), f = Median(free);
  state.counters["free_six_threads_ms"] = 1e3 * f;
  state.counters["free_to_slowest"] = lc > 0 ? f / lc : 0;
  state.counters["free_to_serial"] = sc > 0 ? f / sc : 0;
  state.counters["blocked_ms"] = 1e3 * Median(blocked);
  state.counters["serial_ms"] = 1e3 * s;
  state.counters["slowest_ms"] = 1e3 * l;
  state.counters["six_threads_ms"] = 1e3 * t;
  state.counters["to_slowest"] = l > 0 ? t / l : 0;
  state.counters["to_serial"] = s > 0 ? t / s : 0;
  state.counters["busy"] = Median(busy);
  state.counters["machine_idle"] = Median(idle);
  state.counters["kernel_mmgt"] = buildtiming::KernelMemoryManager();
}
BENCHMARK(AgainstTargets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

