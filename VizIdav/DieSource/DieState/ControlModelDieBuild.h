// The parallel build of the die's details: one job per part body, the worker
// slots the jobs are dealt to, what a job leaves for the build to apply, a
// job's failure, and the kernel modeler each built part is given for the
// build.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TThreadTask.h"
#include "Service/P7K/drModelerP7K.h"

class TDetail;

namespace ControlModelDie {

struct TJobResult;
/// A phantom's build kept for the rebuild after OK (TControlModelDie::SetBuildInputs).
struct TKeptBuild;

/// One job: build sub-job SubTread of the part PD (0: the part's only job)
/// with the part's private modeler M. The job owns neither. Order is its
/// place in the build's order (details from the highest down, sub-jobs
/// upward), Seconds the processor time it took (negative until it ran).
/// Result, when given, receives what the job saves and raises (owned by the
/// build).
struct TMakeObj {
  TDetail* PD = nullptr;
  Integer SubTread = 0;
  P7K::TModelerP7K* M = nullptr;
  Integer Order = 0;
  Real Seconds = -1;
  TJobResult* Result = nullptr;
};

/// Work for the build's worker threads besides their jobs, run once the
/// jobs are done, each on a worker thread with a private kernel modeler that
/// continues from the build's modeler: what it saves, records and raises in
/// the shared lists is dropped; what it keeps elsewhere (the punch bodies
/// kept for the next builds) stays. A task that throws is left.
using TSideTask = std::function<void(P7K::TModelerP7K& M)>;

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
/// open on this thread are closed. With a result, the job's bodies,
/// dimension records, size points, outlines, expressions and messages go
/// to it instead of the shared lists (the job reads the shared lists as
/// they stood when the build began, then its own).
void RunJob(TMakeObj& Job, TThreadData& Slot);

/// Applies the results of a build's jobs, given in the build's order, to
/// the shared lists as a build on one thread would have left them: each
/// job's dimension records after the earlier jobs' (its faces' marks of them
/// follow), its size point, outline and origin changes, its bodies with
/// their copy indices counted in the list, its expressions and variables,
/// and its messages queued for the host's thread.
void ApplyResults(const std::vector<TJobResult*>& Results);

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
