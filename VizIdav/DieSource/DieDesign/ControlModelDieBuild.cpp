// The parallel build of the die's details: the private modelers, the deal of
// the jobs to the worker slots, the worker, and the release of a build's
// modelers.
#include "VizIdav/DieSource/DieDesign/ControlModelDieBuild.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <time.h>

#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drDetail.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieDesign/ControlModelDie.h"
#include "VizIdav/DieSource/DieDesign/ControlModelDieWorkers.h"
#include "VizIdav/DieSource/DieDesign/LibraryEntry.h"

namespace ControlModelDie {

namespace {

std::atomic<Integer> LiveModelers{0};

}  // namespace

TPrivateModeler::TPrivateModeler() { ++LiveModelers; }

TPrivateModeler::~TPrivateModeler()
{
  P7K::ReleaseProducts(*this);
  --LiveModelers;
}

Integer TPrivateModeler::Live() { return LiveModelers.load(); }

}  // namespace ControlModelDie

namespace {

/// The processor time of the calling thread, in seconds.
Real ThreadSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<Real>(t.tv_sec) + 1e-9 * static_cast<Real>(t.tv_nsec);
}

}  // namespace

void ControlModelDie::RunJob(TMakeObj& Job, TThreadData& Slot)
{
  const Integer depth = P7K::ADP.APearent().Count;
  const Real start = ThreadSeconds();
  try {
    Job.PD->dr3D(Job.SubTread);
    Job.Seconds = ThreadSeconds() - start;
    return;
  } catch (...) {
    Job.Seconds = ThreadSeconds() - start;
    Slot.AFailure.Add({Job.PD->Id, Job.SubTread, CaughtText()});
  }
  // The parts the failed job opened stay open on this thread and would
  // become the parents of the next job's bodies: close them. A modeler of
  // this thread's own takes the detail codes that closing hands back, so
  // the part's modeler, shared with its other sub-jobs, is not written.
  if (P7K::ADP.APearent().Count > depth) {
    P7K::TModelerP7K scratch;
    while (P7K::ADP.APearent().Count > depth)
      P7K::ADP.ClosePearent(scratch);
  }
}

template <>
void F2ThreadParam<ControlModelDie::TThreadData>(ControlModelDie::TThreadData& Slot)
{
  // The build runs a worker on every hardware thread already: the kernel's
  // own parallel loops stay on this one, so the workers do not crowd each
  // other's processors with the kernel's helper threads.
  const P7K::TWorkerKernelLoops loops;
  for (Integer i = 0; i < Slot.AObj.Count; ++i)
    if (Slot.AObj[i].PD)
      ControlModelDie::RunJob(Slot.AObj[i], Slot);
}

void ControlModelDie::DealJobs(const std::vector<TMakeObj>& Jobs, const TJobCosts& Costs, TArrayOf<TThreadData>& Slots)
{
  const Integer n = Slots.Count;
  if (n < 1)
    return;
  std::vector<Real> cost(Jobs.size(), -1);
  Real known = 0;
  Integer counted = 0;
  for (std::size_t k = 0; k < Jobs.size(); ++k) {
    const auto c = Costs.find({Jobs[k].PD->Id, Jobs[k].SubTread});
    if (c != Costs.end() && c->second >= 0) {
      cost[k] = c->second;
      known += c->second;
      ++counted;
    }
  }
  const Real mean = counted > 0 ? known / counted : 1;
  for (Real& c : cost)
    if (c < 0)
      c = mean;
  std::vector<std::size_t> longest(Jobs.size());
  for (std::size_t k = 0; k < longest.size(); ++k)
    longest[k] = k;
  std::stable_sort(longest.begin(), longest.end(), [&](std::size_t a, std::size_t b) { return cost[a] > cost[b]; });
  std::vector<Real> load(static_cast<std::size_t>(n), 0);
  std::vector<std::vector<std::size_t>> dealt(static_cast<std::size_t>(n));
  for (const std::size_t k : longest) {
    const auto s = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    load[s] += cost[k];
    dealt[s].push_back(k);
  }
  for (Integer s = 0; s < n; ++s) {
    std::vector<std::size_t>& mine = dealt[static_cast<std::size_t>(s)];
    std::sort(mine.begin(), mine.end());
    for (const std::size_t k : mine)
      Slots[s].AObj.Add(Jobs[k]);
  }
}

TControlModelDie::~TControlModelDie()
{
  // The part objects are made after the control model and are gone by now.
  BuildModelers.clear();
}

void TControlModelDie::ReleaseModelers(std::vector<std::unique_ptr<ControlModelDie::TPrivateModeler>>& Old)
{
  if (Old.empty())
    return;
  std::set<const TModeler3D*> old;
  for (const auto& m : Old)
    old.insert(m.get());
  for (Integer i = 0; i < CountDetail; ++i) {
    TDetail* pd = DataDetail[i].PD;
    if (pd && pd->HasModeler() && old.count(&pd->Modeler()))
      pd->DropModeler();
  }
  Old.clear();
}

void TControlModelDie::ReleaseBuildModelers() { ReleaseModelers(BuildModelers); }

void TControlModelDie::Make3D(TModeler3D& M, Integer fromDetail, Boolean NeedPhantom)
{
  using namespace ControlModelDie;
  Failures.clear();
  const Integer last = fromDetail < CountDetail ? fromDetail : CountDetail - 1;
  const Integer n = P7K::HardwareThreads();
  const P7K::TMultithreadedMode mode;
  std::vector<std::unique_ptr<TPrivateModeler>> previous;
  previous.swap(BuildModelers);
  // The inputs serve this build only.
  std::string inputs;
  inputs.swap(NextInputs);
  std::vector<TSideTask> side;
  side.swap(NextSide);
  if (last < 1) {
    ReleaseModelers(previous);
    return;
  }

  TThreadTask2<TThreadData> task(n);
  // The jobs, on this thread: each part's modeler reference is set here,
  // once, before any worker runs; the workers only build.
  std::map<const TDetail*, TPrivateModeler*> given;
  std::vector<TMakeObj> jobs;
  try {
    for (Integer i = last; i >= 1; --i) {
      if (!VisitsEntry(i))
        continue;
      TDetail* pd = DataDetail[i].PD;
      Integer d = 0;
      try {
        pd->PrepareBuild();
        d = pd->CountTread3D();
      } catch (...) {
        Failures.push_back({i, 0, CaughtText()});
      }
      if (d <= 0)
        continue;
      TPrivateModeler*& m = given[pd];
      if (!m) {  // a part object in two entries keeps its first modeler
        BuildModelers.push_back(std::make_unique<TPrivateModeler>());
        m = BuildModelers.back().get();
        m->R2->Let(M.R2());
        pd->SetModeler(*m);
      }
      pd->NeedPhantom = NeedPhantom;
      for (Integer j = 1; j <= d; ++j)
        jobs.push_back({pd, d == 1 ? 0 : j, m, static_cast<Integer>(jobs.size())});
    }
    DealJobs(jobs, Costs, task.AUserParam);
  } catch (...) {  // out of memory: the previous modelers go, no part left referring to one
    ReleaseModelers(previous);
    throw;
  }
  // Every part now refers to a modeler of this build or to one of its own.
  ReleaseModelers(previous);

  if (!inputs.empty()) {
    // Each part's modeler starts from M's naming counters.
    const TRegistryModeler2D& r = M.R2();
    for (const std::uint64_t v : {std::uint64_t(r.IDetCode), std::uint64_t(r.MainName), std::uint64_t(r.AdditionalName),
                                  std::uint64_t(r.AdditionalName2), std::uint64_t(r.Version)})
      inputs.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  const Integer first = P7K::ADP.StorageCount(), firstPlaced = P7K::ADP.AssemblyCount();
  const TAVariableHold variables(AVariable);  // the builders append their expressions to it
  if (WorkerKind() == TWorkerKind::Processes) {
    if (RunInProcesses(task.AUserParam, inputs, NeedPhantom, side))
      ++Reused;
    else
      ++Built;
  } else {
    ++Built;
    DropKeptBuild();
    try {
      task.Run();
    } catch (...) {  // the threads already started were joined
      Failures.push_back({0, 0, CaughtText()});
    }
    task.Join();
    StreamBodiesBack(first, firstPlaced);
  }
  P7K::ADP.OrderStorage(first);

  for (Integer s = 0; s < task.AUserParam.Count; ++s) {
    const TArrayOf<TBuildFailure>& f = task.AUserParam[s].AFailure;
    for (Integer k = 0; k < f.Count; ++k)
      Failures.push_back(f[k]);
    const TArrayOf<TMakeObj>& ran = task.AUserParam[s].AObj;
    for (Integer k = 0; k < ran.Count; ++k)
      if (ran[k].PD && ran[k].Seconds >= 0)
        Costs[{ran[k].PD->Id, ran[k].SubTread}] = ran[k].Seconds;
  }
  // The deal's order: details from the highest down, sub-jobs upward.
  std::stable_sort(Failures.begin(), Failures.end(), [](const TBuildFailure& a, const TBuildFailure& b) {
    return a.Detail != b.Detail ? a.Detail > b.Detail : a.SubTread < b.SubTread;
  });
}
