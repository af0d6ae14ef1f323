// The parallel build of the die's details: the private modelers, the deal of
// the jobs to the worker slots, the worker, and the release of a build's
// modelers.
#include "VizIdav/DieSource/DieDesign/ControlModelDieBuild.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>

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
  PkSolid* solid = getSolid();
  PkSolid* tool = getCutSolid();
  setSolid(nullptr);
  R3->ICutSolid = nullptr;
  for (PkSolid* s : {solid, tool == solid ? nullptr : tool})
    if (s && s != getLastSolid() && s->GetUseCount() == 0)
      delete s;
  --LiveModelers;
}

Integer TPrivateModeler::Live() { return LiveModelers.load(); }

}  // namespace ControlModelDie

void ControlModelDie::RunJob(const TMakeObj& Job, TThreadData& Slot)
{
  const Integer depth = P7K::ADP.APearent().Count;
  try {
    Job.PD->dr3D(Job.SubTread);
    return;
  } catch (...) {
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
  if (last < 1) {
    ReleaseModelers(previous);
    return;
  }

  TThreadTask2<TThreadData> task(n);
  // The deal, on this thread: each part's modeler reference is set here,
  // once, before any worker runs; the workers only build.
  std::map<const TDetail*, TPrivateModeler*> given;
  Integer t = 0;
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
      for (Integer j = 1; j <= d; ++j) {
        task.AUserParam[t].AObj.Add({pd, d == 1 ? 0 : j, m});
        t = t + 1 == n ? 0 : t + 1;
      }
    }
  } catch (...) {  // out of memory: the previous modelers go, no part left referring to one
    ReleaseModelers(previous);
    throw;
  }
  // Every part now refers to a modeler of this build or to one of its own.
  ReleaseModelers(previous);

  const Integer first = P7K::ADP.StorageCount(), firstPlaced = P7K::ADP.AssemblyCount();
  const TAVariableHold variables(AVariable);  // the builders append their expressions to it
  if (WorkerKind() == TWorkerKind::Processes) {
    RunInProcesses(task.AUserParam);
  } else {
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
  }
  // The deal's order: details from the highest down, sub-jobs upward.
  std::stable_sort(Failures.begin(), Failures.end(), [](const TBuildFailure& a, const TBuildFailure& b) {
    return a.Detail != b.Detail ? a.Detail > b.Detail : a.SubTread < b.SubTread;
  });
}
