// Stand-in parts for the control model's parallel build: a part that logs
// its jobs, and a part that builds drilled plates through the kernel
// modeler; a guard that puts such parts into the details table for a test,
// and the bodies the build left in the list of assembly bodies.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Service/Modeler/drDetail.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"

#include "platform/p7k/PkSolid.h"

namespace parbuild {

/// One drilled plate: Width x 40 x Thick mm with Holes holes of radius 4
/// through it, 15 mm apart along x.
struct TPlate {
  Real Width = 0, Thick = 0;
  Integer Holes = 0;
  Real Volume() const { return Width * 40 * Thick - Holes * M_PI * 16 * Thick; }
};

/// The plate of sub-job Sub of a part with Weight holes or more.
inline TPlate PlateOf(Integer Sub, Integer Weight)
{
  const Integer holes = Weight + Sub % 3;
  return {20.0 + 15 * holes, 5.0 + Sub, holes};
}

/// Builds the plate as detail Detail, suffix Sub, on M, and saves it into the
/// body list.
inline void BuildPlate(P7K::TModelerP7K& M, Integer Detail, Integer Sub, const TPlate& P)
{
  if (!M.drCreate3DNewPart(Detail, Sub, true))
    return;
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drRectAngle(0, 0, P.Width, 40, 1);
  M.drBaseExtrusion(dtNormal, etBlind, P.Thick, 0);
  M.drPlaneEskis(zrapi::o3d_planeXOY, P.Thick, 0, "");
  for (Integer h = 0; h < P.Holes; ++h)
    M.drCircle(17.5 + 15 * h, 20, 4, 1);
  M.drCutExtrusion(dtReverse, etBlind, P.Thick + 1, 0);
  M.drClose3D(true, P7K::tNotExist);
}

/// A part of Jobs sub-jobs (1: one job, built with 0) that builds one drilled
/// plate per job; a multi-job part builds each on a modeler of its own
/// continuing from the part's, as the die-set plates do. Sub-job ThrowAt
/// throws instead (with its part left open when OpenBeforeThrow).
class TPlatePart : public TDetail
{
public:
  TPlatePart(TDcDetail iId, Integer iJobs, Integer iWeight, Integer iThrowAt = -1)
    : TDetail(iId, nullptr, nullptr), Jobs(iJobs), Weight(iWeight), ThrowAt(iThrowAt)
  {
  }
  Integer CountTread3D() const override { return Jobs; }
  void dr3D(Integer Sub) const override
  {
    if (P7K::ADP.APearent().Count > 0)
      ++StartedInsideAPart;
    auto& shared = dynamic_cast<P7K::TModelerP7K&>(Modeler());
    if (Sub == ThrowAt) {
      if (OpenBeforeThrow) {
        P7K::TModelerP7K own;
        own.R2->Let(shared.R2());
        own.drCreate3DNewPart(Id, Sub, true);
      }
      throw std::runtime_error("sub-job " + std::to_string(Sub) + " broke");
    }
    if (Jobs == 1) {
      BuildPlate(shared, Id, Sub, PlateOf(Sub, Weight));
      return;
    }
    P7K::TModelerP7K own;
    own.R2->Let(shared.R2());
    BuildPlate(own, Id, Sub, PlateOf(Sub, Weight));
  }

  const Integer Jobs, Weight, ThrowAt;
  /// Sub-job ThrowAt opens its part before it throws.
  Boolean OpenBeforeThrow = false;
  /// Jobs that began with a part still open on their thread.
  mutable std::atomic<int> StartedInsideAPart{0};
};

/// What one job of a logging part saw.
struct TJobSeen {
  std::thread::id Thread;
  Integer Detail = 0, Sub = 0;
  const TModeler3D* AtStart = nullptr;  ///< the part's modeler when the job began
  const TModeler3D* AtEnd = nullptr;    ///< and when it ended
  Integer Mode = 0;                     ///< the kernel's multithreaded mode
  Integer LiveModelers = 0;
  bool LoopsParallel = true;  ///< whether the kernel's loops ran in parallel
};

/// The jobs of the logging parts, from every worker.
class TJobLog
{
public:
  void Add(const TJobSeen& J)
  {
    std::lock_guard<std::mutex> lock(Lock);
    Seen.push_back(J);
  }
  /// Each worker's jobs as "detail/sub" in the order it ran them; the
  /// workers' lists sorted.
  std::vector<std::vector<std::string>> PerWorker() const
  {
    std::vector<std::pair<std::thread::id, std::vector<std::string>>> by;
    for (const TJobSeen& j : Seen) {
      auto it = by.begin();
      while (it != by.end() && it->first != j.Thread)
        ++it;
      if (it == by.end())
        it = by.insert(by.end(), {j.Thread, {}});
      it->second.push_back(std::to_string(j.Detail) + "/" + std::to_string(j.Sub));
    }
    std::vector<std::vector<std::string>> r;
    for (auto& w : by)
      r.push_back(std::move(w.second));
    std::sort(r.begin(), r.end());
    return r;
  }

  std::mutex Lock;
  std::vector<TJobSeen> Seen;
};

/// A part of Jobs sub-jobs that builds nothing and logs each job.
class TLogPart : public TDetail
{
public:
  TLogPart(TDcDetail iId, Integer iJobs, TJobLog& iLog) : TDetail(iId, nullptr, nullptr), Jobs(iJobs), Log(iLog) {}
  Integer CountTread3D() const override { return Jobs; }
  void dr3D(Integer Sub) const override
  {
    TJobSeen j;
    j.Thread = std::this_thread::get_id();
    j.Detail = Id, j.Sub = Sub;
    j.AtStart = HasModeler() ? &Modeler() : nullptr;
    j.Mode = Math::GetMultithreadedMode();
    j.LiveModelers = ControlModelDie::TPrivateModeler::Live();
    j.LoopsParallel = P7K::TWorkerKernelLoops::Parallel();
    std::this_thread::yield();
    j.AtEnd = HasModeler() ? &Modeler() : nullptr;
    Log.Add(j);
  }
  /// Gives the part a modeler of its own (owned), as a part made with one.
  void Own(TModeler3D* M) { M2.Assign(M, true); }

  const Integer Jobs;
  TJobLog& Log;
};

/// For the life of the object the details table holds only the parts put in
/// (each present), on the die's control model with Slots hardware threads.
/// Afterwards the table's part objects and presence come back, the build's
/// modelers are released, the body list is emptied and the jobs' costs are
/// forgotten.
class TTableGuard
{
public:
  explicit TTableGuard(Integer Slots)
  {
    InstallDieControlModel();
    TControlModelDie& die = DieControlModel;
    for (Integer d = 0; d < die.CountDetail; ++d) {
      Saved.emplace_back(die.DataDetail[d].PD, die.DataDetail[d].Number);
      die.DataDetail[d].PD = nullptr;
      die.DataDetail[d].Number = 0;
    }
    SetSlots(Slots);
    P7K::ADP.Clear(true);
    die.SetJobCosts({});  // the table's parts were never built: round-robin
  }
  ~TTableGuard()
  {
    TControlModelDie& die = DieControlModel;
    die.ReleaseBuildModelers();
    die.SetJobCosts({});
    for (Integer d = 0; d < die.CountDetail; ++d) {
      die.DataDetail[d].PD = Saved[d].first;
      die.DataDetail[d].Number = Saved[d].second;
    }
    P7K::SetHardwareThreadsSource(nullptr);
    P7K::ADP.Clear(true);
  }
  TTableGuard(const TTableGuard&) = delete;
  TTableGuard& operator=(const TTableGuard&) = delete;

  /// Puts the part at its detail's entry, present (or not).
  void Put(TDetail& Part, Boolean Present = true)
  {
    DieControlModel.DataDetail[Part.Id].PD = &Part;
    DieControlModel.SetExistDet(Part.Id, Present ? Part.Id + 1 : 0);
  }
  /// The hardware thread count the build sees from now on.
  static void SetSlots(Integer n)
  {
    SlotCount() = n;
    P7K::SetHardwareThreadsSource([] { return SlotCount(); });
  }

private:
  static Integer& SlotCount()
  {
    static Integer n = 1;
    return n;
  }
  std::vector<std::pair<TDetail*, Integer>> Saved;
};

/// One body of the list: its code and volume (-1 without a body).
struct TBodySeen {
  Integer Code = 0;
  double Volume = 0;
};

/// The bodies of the list in their order.
inline std::vector<TBodySeen> Bodies()
{
  std::vector<TBodySeen> r;
  for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i) {
    const P7K::TPart p = P7K::ADP.StorageItem(i);
    r.push_back({p.Id.Int(), p.Body ? CalculateVolume(*p.Body) : -1.0});
  }
  return r;
}

}  // namespace parbuild
