// The parallel build of the die's details: the private modelers, the deal of
// the jobs to the worker slots, the worker, the jobs' results applied in the
// build's order, and the release of a build's modelers.
#include "VizIdav/DieSource/DieState/ControlModelDieBuild.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <time.h>

#include "Service/Core/JobCapture.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drDetail.h"
#include "Service/Modeler/drModelerDimJob.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KJobParts.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/Entry/LibraryEntry.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace ControlModelDie {

namespace {

std::atomic<Integer> LiveModelers{0};

}  // namespace

/// What one job left: the bodies it saved, its copy of the dimension list
/// with its changes, the expressions and variables it appended and the
/// messages it raised.
struct TJobResult {
  P7K::TJobParts Parts;
  TAVariable Variables;
  std::unique_ptr<TADimension3D> Dimensions;
  std::vector<TMessager::TQueued> Messages;
};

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

namespace {

/// For its lifetime, what the calling thread saves, records and raises in
/// the shared lists goes to Result (none: nothing changes).
class TCapture
{
public:
  explicit TCapture(ControlModelDie::TJobResult* Result) : On(Result != nullptr)
  {
    if (!On)
      return;
    if (!Result->Dimensions)
      Result->Dimensions = JobCapture::CopyDimensions(Result->Variables);
    P7K::SetJobParts(&Result->Parts);
    JobCapture::SetDimensions(Result->Dimensions.get());
    JobCapture::SetVariables(&Result->Variables);
    JobCapture::SetMessages(&Result->Messages);
  }
  ~TCapture()
  {
    if (!On)
      return;
    P7K::SetJobParts(nullptr);
    JobCapture::SetDimensions(nullptr);
    JobCapture::SetVariables(nullptr);
    JobCapture::SetMessages(nullptr);
  }
  TCapture(const TCapture&) = delete;
  TCapture& operator=(const TCapture&) = delete;

private:
  bool On;
};

}  // namespace

void ControlModelDie::RunJob(TMakeObj& Job, TThreadData& Slot)
{
  const Integer depth = P7K::ADP.APearent().Count;
  const Real start = ThreadSeconds();
  TCapture capture(Job.Result);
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

// Applying the jobs' results ----------------------------------------------------------------------

namespace {

bool Same(const TPoint3D& a, const TPoint3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool Same(const TDimension3D& a, const TDimension3D& b)
{
  return a.Type == b.Type && a.Detail2 == b.Detail2 && a.VId == b.VId && a.V == b.V && a.Q == b.Q &&
         Same(a.T, b.T) && Same(a.O, b.O) && Same(a.AX, b.AX) && Same(a.AY, b.AY) && Same(a.P11, b.P11) &&
         Same(a.P12, b.P12) && a.ExpressionX == b.ExpressionX && a.ExpressionY == b.ExpressionY &&
         a.Exclude == b.Exclude && a.Body == b.Body;
}

std::vector<TDimension3D> Points(const TADimensionList& List)
{
  return std::vector<TDimension3D>(List.Array(), List.Array() + List.Count);
}

/// The size points a job changed: the codes whose points it rewrote (their
/// earlier points go) and the points it appended, in the list's order.
struct TSizeChange {
  std::vector<Integer> Rewritten;
  std::vector<TDimension3D> Appended;
};

TSizeChange SizeChange(const std::vector<TDimension3D>& Before, const std::vector<TDimension3D>& After)
{
  std::map<Integer, std::vector<const TDimension3D*>> before, after;
  for (const TDimension3D& d : Before)
    before[d.Detail2.Int()].push_back(&d);
  for (const TDimension3D& d : After)
    after[d.Detail2.Int()].push_back(&d);
  // A code keeps its points when they begin its points after the job.
  std::map<Integer, std::size_t> kept;
  TSizeChange change;
  for (const auto& [code, was] : before) {
    const auto now = after.find(code);
    bool prefix = now != after.end() && now->second.size() >= was.size();
    for (std::size_t i = 0; prefix && i < was.size(); ++i)
      prefix = Same(*was[i], *now->second[i]);
    if (prefix) {
      kept[code] = was.size();
    } else {
      change.Rewritten.push_back(code);
      kept[code] = 0;
    }
  }
  std::map<Integer, std::size_t> seen;
  for (const TDimension3D& d : After) {
    const Integer code = d.Detail2.Int();
    const std::size_t j = seen[code]++;
    const auto k = kept.find(code);
    if (k == kept.end() || j >= k->second)
      change.Appended.push_back(d);
  }
  return change;
}

/// Faces carry the indices of their dimension records: the job's records
/// from From on stand from At on in the shared list.
void RemapFaces(PkSolid* Body, Integer From, Integer At)
{
  if (!Body || From == At)
    return;
  for (std::size_t f = 0; f < Body->GetFacesCount(); ++f) {
    PkFace* face = Body->GetFace(f);
    P7K::TAttrArrayOf<int> list(P7K::aNameAttrDim, 4, 4);
    if (!list.Read(face) || list.Count == 0)
      continue;
    bool changed = false;
    for (Integer k = 0; k < list.Count; ++k)
      if (list[k] >= From) {
        list[k] = list[k] - From + At;
        changed = true;
      }
    if (changed)
      list.Write(face);
  }
}

}  // namespace

namespace ControlModelDie {

/// The dimension list as the build found it (no job changes it meanwhile).
struct TDimsBefore {
  Integer Count = 0;
  std::vector<TDimension3D> Sizes;
  std::map<Integer, TRect2D> Outlines;
  TPoint3D Origin;
  TDetailCode Det2;
};

/// A phantom's build kept for the rebuild after OK: what it was made from
/// (its inputs, jobs and starting naming), the dimension list as it found
/// it, a copy of each job's result in the build's order, and its failures.
struct TKeptBuild {
  std::string Key;
  TDimsBefore Before;
  std::vector<std::unique_ptr<TJobResult>> Results;
  std::vector<TBuildFailure> Failures;
  /// A body a modeler of the build names (its field: 0 the open body, 1
  /// the last saved, 2 the cut tool) that is the body of part Part of
  /// result Result.
  struct THeld {
    std::size_t Modeler = 0;
    int Field = 0;
    std::size_t Result = 0, Part = 0;
  };
  std::vector<THeld> Held;
};

namespace {

PkSolid*& HeldField(P7K::TModelerP7K& M, int Field)
{
  return Field == 0 ? M.R3->ISolid : Field == 1 ? M.R3->ILastSolid : M.R3->ICutSolid;
}

}  // namespace

}  // namespace ControlModelDie

namespace {

using ControlModelDie::TDimsBefore;

TDimsBefore DimsNow()
{
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  TADimension3D& dims = ADimension3D;
  return {dims.Count, Points(dims.ASizePoint), dims.Gabaryt, dims.Origin, dims.Det2};
}

/// Applies one job's dimension changes; answers where its first record now stands.
Integer ApplyDimensions(const TADimension3D& Job, const TDimsBefore& Before)
{
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  TADimension3D& dims = ADimension3D;
  const Integer at = dims.Count;
  for (Integer i = Before.Count; i < Job.Count; ++i)
    dims.Add(Job[i]);
  const TSizeChange sizes = SizeChange(Before.Sizes, Points(Job.ASizePoint));
  for (const Integer c : sizes.Rewritten)
    dims.ASizePoint.ClearDetail(TDetailCode(c));
  for (const TDimension3D& d : sizes.Appended)
    dims.ASizePoint.Add(d);
  for (const auto& [code, rect] : Before.Outlines)
    if (!Job.Gabaryt.count(code))
      dims.Gabaryt.erase(code);
  for (const auto& [code, rect] : Job.Gabaryt) {
    const auto was = Before.Outlines.find(code);
    if (was == Before.Outlines.end() || !(was->second.LD == rect.LD && was->second.RU == rect.RU))
      dims.Gabaryt[code] = rect;
  }
  if (!Same(Job.Origin, Before.Origin))
    dims.Origin = Job.Origin;
  if (Job.Det2 != Before.Det2)
    dims.Det2 = Job.Det2;
  return at;
}

}  // namespace

namespace {

/// Adds From's expressions and variables to To, in their order.
void AppendVariables(const TAVariable& From, TAVariable& To)
{
  for (Integer i = 0; i < From.Count(); ++i) {
    const TIdVariable& v = From.Item(i);
    if (v.Type == TVariablePtr::pvExpresionReal)
      To.AddExp(v.Value, v.Comment);
    else
      To.AddVar(v.Comment, static_cast<Real*>(v.PData), v.Hint);
  }
}

/// A copy of R: copies of its bodies (one per body, however many parts name
/// it), its expressions and variables, its dimension list over them, and its
/// messages.
std::unique_ptr<ControlModelDie::TJobResult> CopyResult(const ControlModelDie::TJobResult& R)
{
  auto c = std::make_unique<ControlModelDie::TJobResult>();
  std::map<PkSolid*, PkSolid*> copies;
  for (const P7K::TPart& p : R.Parts.Storage) {
    c->Parts.Storage.push_back(p);
    if (!p.Body)
      continue;
    // The entry never names R's body: if the copy throws, c frees only its own.
    c->Parts.Storage.back().Body = nullptr;
    PkSolid*& copy = copies[p.Body];
    if (!copy)
      copy = p.Body->Duplicate();
    c->Parts.Storage.back().Body = copy;
  }
  c->Parts.SavedAs = R.Parts.SavedAs;
  AppendVariables(R.Variables, c->Variables);
  if (R.Dimensions)
    c->Dimensions = JobCapture::CopyDimensions(*R.Dimensions, c->Variables);
  c->Messages = R.Messages;
  return c;
}

/// Applies the results as ApplyResults does, the jobs having found the
/// dimension list as Before says.
void ApplyResultsFrom(const std::vector<ControlModelDie::TJobResult*>& Results, const TDimsBefore& before)
{
  for (ControlModelDie::TJobResult* r : Results) {
    if (!r)
      continue;
    if (r->Dimensions) {
      const Integer at = ApplyDimensions(*r->Dimensions, before);
      std::set<PkSolid*> bodies;
      for (const P7K::TPart& p : r->Parts.Storage)
        bodies.insert(p.Body);
      bodies.erase(nullptr);
      for (PkSolid* b : bodies)
        RemapFaces(b, before.Count, at);
    }
    r->Parts.HandOn();
    AppendVariables(r->Variables, AVariable);
    Messager.Requeue(r->Messages);
    r->Messages.clear();
  }
}

}  // namespace

void ControlModelDie::ApplyResults(const std::vector<TJobResult*>& Results) { ApplyResultsFrom(Results, DimsNow()); }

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

void TControlModelDie::ReleaseBuildModelers()
{
  Kept.reset();  // its parts referred to those modelers
  ReleaseModelers(BuildModelers);
}

namespace {

/// One worker thread's side tasks, each with its private modeler.
struct TSideSlot {
  std::vector<const ControlModelDie::TSideTask*> Tasks;
  std::vector<P7K::TModelerP7K*> Modelers;
};

}  // namespace

template <>
void F2ThreadParam<TSideSlot>(TSideSlot& Slot)
{
  const P7K::TWorkerKernelLoops loops;
  for (std::size_t k = 0; k < Slot.Tasks.size(); ++k) {
    // What the task leaves in the shared lists is this result's, dropped
    // with it.
    ControlModelDie::TJobResult dropped;
    const Integer depth = P7K::ADP.APearent().Count;
    {
      TCapture capture(&dropped);
      try {
        (*Slot.Tasks[k])(*Slot.Modelers[k]);
      } catch (...) {
        // Left: what it would have kept is built when asked for.
      }
      if (P7K::ADP.APearent().Count > depth) {
        P7K::TModelerP7K scratch;
        while (P7K::ADP.APearent().Count > depth)
          P7K::ADP.ClosePearent(scratch);
      }
    }
    // The modeler lets go of its bodies: those it saved go with the
    // result, one it holds unsaved is released here.
    P7K::TModelerP7K& m = *Slot.Modelers[k];
    std::set<PkSolid*> saved;
    for (const P7K::TPart& p : dropped.Parts.Storage)
      saved.insert(p.Body);
    PkSolid* solid = m.getSolid();
    PkSolid* tool = m.getCutSolid();
    m.setSolid(nullptr);
    m.R3->ICutSolid = nullptr;
    m.R3->ILastSolid = nullptr;
    for (PkSolid* b : {solid, tool == solid ? nullptr : tool})
      if (b && !saved.count(b) && b->GetUseCount() == 0)
        delete b;
  }
}

void TControlModelDie::DropKeptBuild() { Kept.reset(); }

namespace {

/// The key of a build: the starting face naming of M, the parts and their
/// sub-jobs in the build's order, and the inputs (empty: no key).
std::string BuildKey(const TModeler3D& M, const std::vector<std::pair<TDetail*, Integer>>& Parts,
                     const std::string& Inputs)
{
  if (Inputs.empty())
    return std::string();
  std::string key;
  const auto put = [&key](std::uint64_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  const TRegistryModeler2D& r = M.R2();
  for (const std::uint64_t v : {std::uint64_t(r.IDetCode), std::uint64_t(r.MainName), std::uint64_t(r.AdditionalName),
                                std::uint64_t(r.AdditionalName2), std::uint64_t(r.Version)})
    put(v);
  put(Parts.size());
  for (const auto& [pd, count] : Parts) {
    put(reinterpret_cast<std::uintptr_t>(pd));
    put(static_cast<std::uint64_t>(pd->Id));
    put(static_cast<std::uint64_t>(count));
  }
  return key + Inputs;
}

}  // namespace

void TControlModelDie::Make3D(TModeler3D& M, Integer fromDetail, Boolean NeedPhantom)
{
  using namespace ControlModelDie;
  Failures.clear();
  std::string inputs;
  inputs.swap(NextInputs);
  const Integer last = fromDetail < CountDetail ? fromDetail : CountDetail - 1;
  const Integer n = P7K::HardwareThreads();
  const P7K::TMultithreadedMode mode;
  std::vector<std::unique_ptr<TPrivateModeler>> previous;
  previous.swap(BuildModelers);
  std::vector<TSideTask> side;
  side.swap(NextSide);
  std::shared_ptr<TKeptBuild> kept;
  kept.swap(Kept);
  if (last < 1) {
    ReleaseModelers(previous);
    return;
  }

  // The parts to build and their sub-jobs, in the build's order.
  std::vector<std::pair<TDetail*, Integer>> parts;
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
      if (d > 0)
        parts.emplace_back(pd, d);
    }
  } catch (...) {  // out of memory: the previous modelers go, no part left referring to one
    ReleaseModelers(previous);
    throw;
  }
  const std::string key = BuildKey(M, parts, inputs);

  if (kept && !key.empty() && kept->Key == key) {
    // The kept build's parts keep the modelers it gave them; its results
    // are applied as if its jobs had run now, from the dimension list as
    // it found it. A phantom's build takes copies and keeps it on.
    BuildModelers.swap(previous);
    for (const auto& [pd, count] : parts)
      pd->NeedPhantom = NeedPhantom;
    std::vector<std::unique_ptr<TJobResult>> taken;
    if (NeedPhantom) {
      for (const auto& r : kept->Results)
        taken.push_back(CopyResult(*r));
      Kept = kept;
    } else {
      taken.swap(kept->Results);
    }
    // Where its modelers named the bodies its jobs saved, they name the
    // bodies taken now.
    for (const TKeptBuild::THeld& h : kept->Held)
      if (h.Modeler < BuildModelers.size() && h.Result < taken.size() && h.Part < taken[h.Result]->Parts.Storage.size())
        HeldField(*BuildModelers[h.Modeler], h.Field) = taken[h.Result]->Parts.Storage[h.Part].Body;
    ++Reused;
    const Integer first = P7K::ADP.StorageCount();
    {
      const TAVariableHold variables(AVariable);
      std::vector<TJobResult*> ordered;
      for (const auto& r : taken)
        ordered.push_back(r.get());
      ApplyResultsFrom(ordered, kept->Before);
    }
    P7K::ADP.OrderStorage(first);
    Messager.DeliverQueued();
    Failures = kept->Failures;
    return;
  }
  kept.reset();

  TThreadTask2<TThreadData> task(n);
  // The jobs, on this thread: each part's modeler reference is set here,
  // once, before any worker runs; the workers only build.
  std::map<const TDetail*, TPrivateModeler*> given;
  std::vector<TMakeObj> jobs;
  std::vector<std::unique_ptr<TJobResult>> results;
  try {
    for (const auto& [pd, d] : parts) {
      TPrivateModeler*& m = given[pd];
      if (!m) {  // a part object in two entries keeps its first modeler
        BuildModelers.push_back(std::make_unique<TPrivateModeler>());
        m = BuildModelers.back().get();
        m->R2->Let(M.R2());
        pd->SetModeler(*m);
      }
      pd->NeedPhantom = NeedPhantom;
      for (Integer j = 1; j <= d; ++j) {
        results.push_back(std::make_unique<TJobResult>());
        jobs.push_back({pd, d == 1 ? 0 : j, m, static_cast<Integer>(jobs.size()), -1, results.back().get()});
      }
    }
    DealJobs(jobs, Costs, task.AUserParam);
  } catch (...) {  // out of memory: the previous modelers go, no part left referring to one
    ReleaseModelers(previous);
    throw;
  }
  // Every part now refers to a modeler of this build or to one of its own.
  ReleaseModelers(previous);

  const Integer first = P7K::ADP.StorageCount();
  const TAVariableHold variables(AVariable);  // the builders' expressions are applied to it
  ++Built;
  try {
    task.Run();
  } catch (...) {  // the threads already started were joined
    Failures.push_back({0, 0, CaughtText()});
  }
  task.Join();

  // The side tasks, on as many threads as there are tasks or workers.
  if (!side.empty()) {
    const auto threads = static_cast<Integer>(std::min<std::size_t>(side.size(), static_cast<std::size_t>(std::max<Integer>(n, 1))));
    TThreadTask2<TSideSlot> sides(threads);
    try {
      for (std::size_t k = 0; k < side.size(); ++k) {
        BuildModelers.push_back(std::make_unique<TPrivateModeler>());
        BuildModelers.back()->R2->Let(M.R2());
        TSideSlot& slot = sides.AUserParam[static_cast<Integer>(k % static_cast<std::size_t>(threads))];
        slot.Tasks.push_back(&side[k]);
        slot.Modelers.push_back(BuildModelers.back().get());
      }
      sides.Run();
    } catch (...) {  // the threads already started were joined; the tasks are left
    }
    sides.Join();
  }

  std::vector<TJobResult*> ordered;
  for (const TMakeObj& job : jobs)
    ordered.push_back(job.Result);
  // A phantom's build given its inputs is kept for the rebuild after OK.
  if (NeedPhantom && !key.empty()) {
    try {
      auto keep = std::make_shared<TKeptBuild>();
      keep->Key = key;
      keep->Before = DimsNow();
      for (const TJobResult* r : ordered)
        keep->Results.push_back(CopyResult(*r));
      std::map<const PkSolid*, std::pair<std::size_t, std::size_t>> saved;
      for (std::size_t r = 0; r < ordered.size(); ++r)
        for (std::size_t p = 0; p < ordered[r]->Parts.Storage.size(); ++p)
          if (const PkSolid* b = ordered[r]->Parts.Storage[p].Body)
            saved.emplace(b, std::make_pair(r, p));
      for (std::size_t m = 0; m < BuildModelers.size(); ++m)
        for (int f = 0; f < 3; ++f)
          if (const auto at = saved.find(HeldField(*BuildModelers[m], f)); at != saved.end())
            keep->Held.push_back({m, f, at->second.first, at->second.second});
      kept = std::move(keep);
    } catch (...) {  // not kept: the rebuild builds anew
      kept.reset();
    }
  }
  ApplyResults(ordered);
  results.clear();
  P7K::ADP.OrderStorage(first);
  Messager.DeliverQueued();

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
  if (kept) {
    kept->Failures = Failures;
    Kept = std::move(kept);
  }
}
