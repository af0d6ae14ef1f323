// The control model's parallel build of a die on n worker slots (n the
// machine's hardware threads) against the serial build of the same die on
// one slot. Target: a speed-up of at least 0.7 x n. The build's workers keep
// the kernel's own loops on their threads, so the one-slot build runs on one
// processor and the n-slot build on n. Each run reports the medians of n,
// both times, the speed-up and the longest single job, so that a miss
// through an unbalanced deal can be told from one through a lock the workers
// share; the process CPU time of the parallel build over its wall time
// (busy_workers) shows how many workers really ran at once, and the
// processors the machine left idle meanwhile (machine_idle) tell a machine
// full of other work (none idle) from workers that waited on each other
// (idle processors while busy_workers stays below n). For scale, the jobs
// run one after another on one thread with the kernel's loops spread over
// the machine (kernel_loops_ms), and the speed-up of the build over that.
// On a machine shared with other work the wall times measure the share the
// build got; the free_ figures take out each worker's waits for a processor
// (from the scheduler's counters), leaving its running and its waits on
// locks (blocked_ms, the longest): the times and the speed-up the build
// would have with a free processor for every worker; work_ratio is the
// running time of all workers of the parallel build over the serial one's.
//
// slot_ms is the most processor time the deal gave one slot of the n-slot
// build (the jobs as last measured), jobs_ms the jobs' sum: slot_ms well
// above jobs_ms / n tells a miss through the deal.
//
// kernel_mmgt gives the kernel library's memory manager the process was
// started with (MMGT_OPT; see BuildTiming.h): the jobs allocate and free all
// the time, and the figures depend on it.
//
// Three dies: a synthetic one of drilled-plate parts with at least four jobs
// of similar weight per slot, the test die of the die-set builders with the
// part builders that exist, and the die of the sample blank M2 as the
// sheet road designs it (the road is run by the host program and its
// technology copy opened here, DieRoadScene.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "bench/VizIdav/DieSource/BuildTiming.h"
#include "bench/VizIdav/PluginSource/DieRoadScene.h"
#include "tests/VizIdav/DieSource/ParallelBuildParts.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "Service/P7K/drP7KThreads.h"

namespace {

using buildtiming::Clock;
using buildtiming::Median;
using buildtiming::Seconds;
using buildtiming::TSpan;

/// Empties the body list and the dimension records between builds.
void ClearLists()
{
  P7K::ADP.Clear(true);
  ADimension3D.Clear();
  ADimension3D.ASizePoint.Clear();
}

Integer SystemThreads()
{
  const Integer n = static_cast<Integer>(std::thread::hardware_concurrency());
  return n > 0 ? n : 1;
}

/// One build of the die on Slots workers, in seconds: its wall time, the
/// time it would take with a free processor for every worker, and the
/// longest wait of a worker on anything but a processor. The bodies are
/// dropped.
struct TBuildTimes {
  double Wall = 0, Projected = 0, Blocked = 0, Cpu = 0;
};
TBuildTimes Build(Integer Slots)
{
  parbuild::TTableGuard::SetSlots(Slots);
  P7K::TModelerP7K caller;
  buildtiming::TWorkerClock workers;
  const auto start = Clock::now();
  DieControlModel.Make3D(caller, 63, false);
  TBuildTimes r;
  r.Wall = Seconds(start);
  r.Projected = workers.Projected();
  r.Blocked = workers.MostBlocked();
  r.Cpu = workers.TotalCpu();
  ClearLists();
  return r;
}

/// Runs every job of the last build, each alone on this thread, in the
/// build's order; gives the longest one and the sum, in seconds.
struct TJobTimes {
  double Longest = 0, Total = 0;
};
TJobTimes RunJobsAlone()
{
  TJobTimes r;
  for (Integer d = DieControlModel.CountDetail - 1; d >= 1; --d) {
    if (!DieControlModel.VisitsEntry(d))
      continue;
    const TDetail& part = *DieControlModel.DataDetail[d].PD;
    const Integer jobs = part.CountTread3D();
    for (Integer j = 1; j <= jobs; ++j) {
      const auto start = Clock::now();
      part.dr3D(jobs == 1 ? 0 : j);
      const double s = Seconds(start);
      r.Longest = std::max(r.Longest, s);
      r.Total += s;
      ClearLists();
    }
  }
  return r;
}

/// The deal of the last build's jobs to Slots slots by the processor time
/// each took: the most work a slot got and the work of all, in seconds.
struct TDealt {
  double Longest = 0, Total = 0, LongestJob = 0;
};
TDealt DealOfLastBuild(Integer Slots)
{
  const ControlModelDie::TJobCosts& costs = DieControlModel.JobCosts();
  // DealJobs reads a job's detail through its part: a stand-in per job.
  std::vector<std::unique_ptr<TDetail>> parts;
  std::vector<ControlModelDie::TMakeObj> jobs;
  for (const auto& [key, seconds] : costs) {
    parts.push_back(std::make_unique<TDetail>(static_cast<TDcDetail>(key.first), nullptr, nullptr, 0, nullptr));
    jobs.push_back({parts.back().get(), key.second, nullptr, static_cast<Integer>(jobs.size()), seconds});
  }
  TThreadTask2<ControlModelDie::TThreadData> task(Slots);
  ControlModelDie::DealJobs(jobs, costs, task.AUserParam);
  TDealt r;
  for (Integer s = 0; s < task.AUserParam.Count; ++s) {
    double slot = 0;
    for (Integer j = 0; j < task.AUserParam[s].AObj.Count; ++j)
      slot += task.AUserParam[s].AObj[j].Seconds;
    r.Longest = std::max(r.Longest, slot);
    r.Total += slot;
  }
  for (const auto& [key, seconds] : costs)
    r.LongestJob = std::max(r.LongestJob, static_cast<double>(seconds));
  return r;
}

/// Times the serial and the parallel build of the die in the table, the
/// parallel one as the benchmark's time, and reports the medians. The serial
/// build is the build on one slot: one worker, and, as on every worker of the
/// build, the kernel's own loops on that worker's thread, so that it runs on
/// one processor. For scale it also reports the jobs run one after another
/// on this thread with the kernel's loops in parallel (what one worker got
/// when the kernel's loops spread over the machine).
void Measure(benchmark::State& state)
{
  const Integer n = SystemThreads();
  std::vector<double> serial, parallel, busy, serialBusy, idle, serialFree, parallelFree, blocked, work, slot, jobs;
  for (auto _ : state) {
    const TSpan one;
    const TBuildTimes s = Build(1);
    serialBusy.push_back(one.Busy());
    const TSpan all;
    const TBuildTimes p = Build(n);
    busy.push_back(all.Busy());
    idle.push_back(all.IdleProcessors());
    serial.push_back(s.Wall);
    parallel.push_back(p.Wall);
    serialFree.push_back(s.Projected);
    parallelFree.push_back(p.Projected);
    blocked.push_back(p.Blocked);
    work.push_back(s.Cpu > 0 ? p.Cpu / s.Cpu : 0);
    const TDealt dealt = DealOfLastBuild(n);
    slot.push_back(dealt.Longest);
    jobs.push_back(dealt.Total);
    state.SetIterationTime(p.Wall);
  }
  Build(1);  // the references for the single jobs
  const double longest = RunJobsAlone().Longest;
  std::vector<double> spread;
  for (int k = 0; k < 3; ++k) {
    const P7K::TMultithreadedMode mode;
    spread.push_back(RunJobsAlone().Total);
  }
  const double s = Median(serial), p = Median(parallel);
  state.counters["n"] = n;
  state.counters["serial_ms"] = 1e3 * s;
  state.counters["parallel_ms"] = 1e3 * p;
  state.counters["speedup"] = p > 0 ? s / p : 0;
  state.counters["target"] = 0.7 * n;
  state.counters["longest_job_ms"] = 1e3 * longest;
  state.counters["busy_workers"] = Median(busy);
  state.counters["serial_busy"] = Median(serialBusy);
  state.counters["machine_idle"] = Median(idle);
  const double sf = Median(serialFree), pf = Median(parallelFree);
  state.counters["free_serial_ms"] = 1e3 * sf;
  state.counters["free_parallel_ms"] = 1e3 * pf;
  state.counters["free_speedup"] = pf > 0 ? sf / pf : 0;
  state.counters["blocked_ms"] = 1e3 * Median(blocked);
  state.counters["work_ratio"] = Median(work);
  state.counters["kernel_loops_ms"] = 1e3 * Median(spread);
  state.counters["speedup_kernel_loops"] = p > 0 ? Median(spread) / p : 0;
  state.counters["slot_ms"] = 1e3 * Median(slot);
  state.counters["jobs_ms"] = 1e3 * Median(jobs);
  state.counters["kernel_mmgt"] = buildtiming::KernelMemoryManager();
  if (!DieControlModel.BuildFailures().empty())
    state.SkipWithError("a job of the build failed");
}

/// The synthetic die's parts, in the table for the life of the object.
struct TSyntheticDie {
  std::vector<std::unique_ptr<parbuild::TPlatePart>> Parts;
  parbuild::TTableGuard Table{1};
  TSyntheticDie();
};

void SyntheticDie(benchmark::State& state)
{
  const TSyntheticDie die;
  Measure(state);
}
BENCHMARK(SyntheticDie)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

TSyntheticDie::TSyntheticDie()
{
  // Parts of six sub-jobs each: four jobs or more per slot, and as many
  // parts as deal every slot the same number of jobs.
  const Integer n = SystemThreads();
  Integer parts = std::min<Integer>((4 * n + 5) / 6, 62);
  while (parts < 62 && (6 * parts) % n != 0)
    ++parts;
  for (Integer d = 1; d <= parts; ++d) {
    Parts.push_back(std::make_unique<parbuild::TPlatePart>(d, 6, 8));
    Table.Put(*Parts.back());
  }
}

void TestDie(benchmark::State& state)
{
  testdie::SetTestDie();
  Measure(state);
  DieControlModel.ReleaseBuildModelers();
  P7K::SetHardwareThreadsSource(nullptr);
  ResetDieModel();
}
BENCHMARK(TestDie)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The road's M2 die with its parts bound to a live modeler, as a rebuild
/// of its package leaves them; false, with the benchmark skipped, when the
/// road or its technology copy failed.
bool BindM2(TDieRoadScene& Scene, benchmark::State& state)
{
  if (!Scene.Ok) {
    state.SkipWithError(Scene.Why.c_str());
    return false;
  }
  Scene.K.MakeSolid(TBenchPart::Core(Scene.Package), false);
  Scene.K.End();
  return true;
}

void M2(benchmark::State& state)
{
  TDieRoadScene Scene;
  if (!BindM2(Scene, state))
    return;
  Measure(state);
  DieControlModel.ReleaseBuildModelers();
  P7K::SetHardwareThreadsSource(nullptr);
}
BENCHMARK(M2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The M2 die's build on every slot, again and again and nothing else: a
/// steady load of the parallel build for a profiler or a debugger to look
/// at (ZV_BENCH_SLOTS sets the slots, else the hardware threads).
void M2ParallelOnly(benchmark::State& state)
{
  TDieRoadScene Scene;
  if (!BindM2(Scene, state))
    return;
  const char* given = std::getenv("ZV_BENCH_SLOTS");
  const Integer n = given && std::atoi(given) > 0 ? static_cast<Integer>(std::atoi(given)) : SystemThreads();
  for (auto _ : state)
    state.SetIterationTime(Build(n).Wall);
  state.counters["n"] = n;
  DieControlModel.ReleaseBuildModelers();
  P7K::SetHardwareThreadsSource(nullptr);
}
BENCHMARK(M2ParallelOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

/// One job of the M2 die alone, again and again on this thread with the
/// kernel's loops on it too, as a worker runs it: the arguments are the
/// detail code and the sub-job, as the build's job costs name them. The
/// time is the job's processor time; a job the die does not have skips.
void M2Job(benchmark::State& state)
{
  TDieRoadScene Scene;
  if (!BindM2(Scene, state))
    return;
  Build(1);  // the die's parts sized and their modelers made
  const auto detail = static_cast<Integer>(state.range(0)), sub = static_cast<Integer>(state.range(1));
  const TDetail* job = nullptr;
  for (Integer d = DieControlModel.CountDetail - 1; d >= 1 && !job; --d) {
    if (!DieControlModel.VisitsEntry(d))
      continue;
    const TDetail& part = *DieControlModel.DataDetail[d].PD;
    const Integer jobs = part.CountTread3D();
    if (part.Id == detail && (jobs == 1 ? sub == 0 : sub >= 1 && sub <= jobs))
      job = &part;
  }
  if (!job) {
    state.SkipWithError("the die has no such job");
    return;
  }
  const P7K::TWorkerKernelLoops loops;
  for (auto _ : state) {
    const auto start = std::clock();
    job->dr3D(sub);
    state.SetIterationTime(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    ClearLists();
  }
  DieControlModel.ReleaseBuildModelers();
  P7K::SetHardwareThreadsSource(nullptr);
}
BENCHMARK(M2Job)
    ->Name("M2/job")
    ->ArgNames({"detail", "sub"})
    ->Args({29, 0})
    ->Args({26, 0})
    ->Args({7, 2})
    ->Args({7, 3})
    ->Args({64, 1})
    ->Args({6, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
