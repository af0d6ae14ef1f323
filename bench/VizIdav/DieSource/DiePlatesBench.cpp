// The six plates between the die set's bases: built serially on one modeler,
// each sub-job alone, and the six sub-jobs on six worker threads. On a
// machine with six hardware threads the threaded build should take at most
// 1.3 times the slowest single sub-job and half the serial build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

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

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

/// The CPU time of the whole process so far, in seconds.
double ProcessCpu()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.empty() ? 0 : v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

/// The three builds measured side by side in every round, so that a load
/// the shared machine takes on meanwhile falls on all three alike: the
/// serial dr3D (0), each sub-job alone (the slowest counts) and the six
/// sub-jobs on six threads. Reports the medians, the two ratios the targets
/// bound (to_slowest at most 1.3, to_serial at most 0.5) and the processors
/// the threaded build kept busy (CPU time over wall time).
void AgainstTargets(benchmark::State& state)
{
  Prepare();
  const auto jobs = testdie::SubJobs(Slab);
  std::vector<double> serial, slowest, threaded, busy;
  for (auto _ : state) {
    auto start = Clock::now();
    Slab.dr3D(0);
    serial.push_back(Seconds(start));
    ClearLists();
    double longest = 0;
    for (Integer n = 1; n <= 6; ++n) {
      start = Clock::now();
      Slab.dr3D(n);
      longest = std::max(longest, Seconds(start));
      ClearLists();
    }
    slowest.push_back(longest);
    const double cpu = ProcessCpu();
    start = Clock::now();
    if (testdie::Dispatch(jobs, 6) != 0)
      state.SkipWithError("a sub-job failed");
    const double t = Seconds(start);
    busy.push_back((ProcessCpu() - cpu) / t);
    threaded.push_back(t);
    state.SetIterationTime(t);
    ClearLists();
  }
  const double s = Median(serial), l = Median(slowest), t = Median(threaded);
  state.counters["serial_ms"] = 1e3 * s;
  state.counters["slowest_ms"] = 1e3 * l;
  state.counters["six_threads_ms"] = 1e3 * t;
  state.counters["to_slowest"] = l > 0 ? t / l : 0;
  state.counters["to_serial"] = s > 0 ? t / s : 0;
  state.counters["busy"] = Median(busy);
}
BENCHMARK(AgainstTargets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

