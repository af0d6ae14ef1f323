// The control model's parallel build of a die on n worker slots (n the
// machine's hardware threads) against the serial build of the same die on
// one slot. Target: a speed-up of at least 0.7 x n. Each run reports n, both
// times, the speed-up and the longest single job, so that a miss through an
// unbalanced deal can be told from one through a lock the workers share;
// the process CPU time of the parallel build over its wall time shows how many
// workers really ran at once (near n on an idle machine when nothing
// serialises them), and the same figure of the serial build (below 1 when
// other processes share the machine) gives the scale to read it against.
//
// Two dies: a synthetic one of drilled-plate parts with at least four jobs
// of similar weight per slot, and the test die of the die-set builders with
// the part builders that exist.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "tests/VizIdav/DieSource/ParallelBuildParts.h"
#include "tests/VizIdav/DieSource/TestDie.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

/// The CPU time of the whole process so far, in seconds.
double ProcessCpu()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

Integer SystemThreads()
{
  const Integer n = static_cast<Integer>(std::thread::hardware_concurrency());
  return n > 0 ? n : 1;
}

/// One build of the die on Slots workers, in seconds; the bodies are dropped.
double Build(Integer Slots)
{
  parbuild::TTableGuard::SetSlots(Slots);
  P7K::TModelerP7K caller;
  const auto start = Clock::now();
  DieControlModel.Make3D(caller, 63, false);
  const double s = Seconds(start);
  P7K::ADP.Clear(true);
  return s;
}

/// The longest job of the last build run alone, in seconds: every visited
/// part's sub-jobs on the modeler the build gave it.
double LongestJob()
{
  double longest = 0;
  for (Integer d = DieControlModel.CountDetail - 1; d >= 1; --d) {
    if (!DieControlModel.VisitsEntry(d))
      continue;
    const TDetail& part = *DieControlModel.DataDetail[d].PD;
    const Integer jobs = part.CountTread3D();
    for (Integer j = 1; j <= jobs; ++j) {
      const auto start = Clock::now();
      part.dr3D(jobs == 1 ? 0 : j);
      longest = std::max(longest, Seconds(start));
      P7K::ADP.Clear(true);
    }
  }
  return longest;
}

/// Times the serial and the parallel build of the die in the table, the
/// parallel one as the benchmark's time, and reports the figures.
void Measure(benchmark::State& state)
{
  const Integer n = SystemThreads();
  double serial = 0, parallel = 0, cpu = 0, serialCpu = 0;
  for (auto _ : state) {
    const double cpuS = ProcessCpu();
    serial += Build(1);
    serialCpu += ProcessCpu() - cpuS;
    const double cpu0 = ProcessCpu();
    const double p = Build(n);
    cpu += ProcessCpu() - cpu0;
    parallel += p;
    state.SetIterationTime(p);
  }
  Build(1);  // the references for the single jobs
  const double longest = LongestJob();
  const double runs = static_cast<double>(state.iterations());
  state.counters["n"] = n;
  state.counters["serial_ms"] = 1e3 * serial / runs;
  state.counters["parallel_ms"] = 1e3 * parallel / runs;
  state.counters["speedup"] = parallel > 0 ? serial / parallel : 0;
  state.counters["target"] = 0.7 * n;
  state.counters["longest_job_ms"] = 1e3 * longest;
  state.counters["busy_workers"] = parallel > 0 ? cpu / parallel : 0;
  state.counters["serial_busy"] = serial > 0 ? serialCpu / serial : 0;
  if (!DieControlModel.BuildFailures().empty())
    state.SkipWithError("a job of the build failed");
}

void SyntheticDie(benchmark::State& state)
{
  // Parts of six sub-jobs each, enough for four jobs or more per slot.
  const Integer n = SystemThreads();
  const Integer parts = std::min<Integer>((4 * n + 5) / 6, 62);
  std::vector<std::unique_ptr<parbuild::TPlatePart>> die;
  parbuild::TTableGuard table(1);
  for (Integer d = 1; d <= parts; ++d) {
    die.push_back(std::make_unique<parbuild::TPlatePart>(d, 6, 8));
    table.Put(*die.back());
  }
  Measure(state);
}
BENCHMARK(SyntheticDie)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void TestDie(benchmark::State& state)
{
  testdie::SetTestDie();
  Measure(state);
  DieControlModel.ReleaseBuildModelers();
  P7K::SetHardwareThreadsSource(nullptr);
  ResetDieModel();
}
BENCHMARK(TestDie)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
