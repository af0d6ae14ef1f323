// The parallel build of the die's details: one job per part body, the worker
// slots the jobs are dealt to, a job's failure, and the kernel modeler each
// built part is given for the build.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TThreadTask.h"
#include "Service/P7K/drModelerP7K.h"

class TDetail;

namespace ControlModelDie {

/// One job: build sub-job SubTread of the part PD (0: the part's only job)
/// with the part's private modeler M. The job owns neither. Order is its
/// place in the build's order (details from the highest down, sub-jobs
/// upward), Seconds the processor time it took (negative until it ran).
struct TMakeObj {
  TDetail* PD = nullptr;
  Integer SubTread = 0;
  P7K::TModelerP7K* M = nullptr;
  Integer Order = 0;
  Real Seconds = -1;
};

/// Work for the build's worker processes besides their jobs, for the process
/// the build runs in: Run, in a worker (in a process forked from it, when
/// the worker has jobs to take after it: nothing it leaves reaches them),
/// gives the bytes that Apply takes in the build's process once every
/// worker has ended. A task whose Run throws or whose process stops is not
/// applied; so is one whose Apply throws.
struct TSideTask {
  std::function<std::string()> Run;
  std::function<void(const std::string&)> Apply;
};

/// A job that threw: the part's detail number, the sub-job and the text of
/// the exception.
struct TBuildFailure {
  Integer Detail = 0;
  Integer SubTread = 0;
  Str Text;
};

/// One worker slot: the jobs it runs in list order (their build order), and
/// the failures of those jobs (written only by the slot's own worker).
struct TThreadData {
  TArrayOf<TMakeObj> AObj{0, 16};
  TArrayOf<TBuildFailure> AFailure{0, 4};
};

/// The kernel modeler a build makes for one part. It counts the live ones,
/// and releases at its end a body it still holds unsaved (one left by a
/// build that threw half-way); the saved bodies belong to the body list.
class TPrivateModeler : public P7K::TModelerP7K
{
public:
  TPrivateModeler();
  ~TPrivateModeler() override;
  TPrivateModeler(const TPrivateModeler&) = delete;
  TPrivateModeler& operator=(const TPrivateModeler&) = delete;

  /// The private modelers alive in the process now.
  static Integer Live();
};

}  // namespace ControlModelDie

namespace ControlModelDie {
/// Runs one job on the calling thread and sets its processor time: a job
/// that throws is recorded in the slot's failures and the parts it left
/// open on this thread are closed.
void RunJob(TMakeObj& Job, TThreadData& Slot);

/// The processor seconds of the jobs of the builds so far, by detail and
/// sub-job, the last measure of each.
using TJobCosts = std::map<std::pair<Integer, Integer>, Real>;

/// Deals the jobs, given in their build order, to the slots: the longest
/// first, each to the slot with the least work dealt so far (the first of
/// those that tie), the work of a job its cost in Costs; a job without one
/// counts the mean of those that have one (all alike when none has, which
/// deals them round-robin). Each slot's jobs stay in build order.
void DealJobs(const std::vector<TMakeObj>& Jobs, const TJobCosts& Costs, TArrayOf<TThreadData>& Slots);
}  // namespace ControlModelDie

/// The worker: runs the slot's jobs in order; a job that throws is recorded
/// in the slot's failures, its open parts are closed on this thread, and the
/// worker goes on with the next job.
template <>
void F2ThreadParam<ControlModelDie::TThreadData>(ControlModelDie::TThreadData& Slot);
