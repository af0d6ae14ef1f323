// The parallel build of the die's details: one job per part body, the worker
// slots the jobs are dealt to, a job's failure, and the kernel modeler each
// built part is given for the build.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TThreadTask.h"
#include "Service/P7K/drModelerP7K.h"

class TDetail;

namespace ControlModelDie {

/// One job: build sub-job SubTread of the part PD (0: the part's only job)
/// with the part's private modeler M. The job owns neither.
struct TMakeObj {
  TDetail* PD = nullptr;
  Integer SubTread = 0;
  P7K::TModelerP7K* M = nullptr;
};

/// A job that threw: the part's detail number, the sub-job and the text of
/// the exception.
struct TBuildFailure {
  Integer Detail = 0;
  Integer SubTread = 0;
  Str Text;
};

/// One worker slot: the jobs it runs in list order, and the failures of
/// those jobs (written only by the slot's own worker).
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
/// Runs one job on the calling thread: a job that throws is recorded in the
/// slot's failures and the parts it left open on this thread are closed.
void RunJob(const TMakeObj& Job, TThreadData& Slot);
}  // namespace ControlModelDie

/// The worker: runs the slot's jobs in order; a job that throws is recorded
/// in the slot's failures, its open parts are closed on this thread, and the
/// worker goes on with the next job.
template <>
void F2ThreadParam<ControlModelDie::TThreadData>(ControlModelDie::TThreadData& Slot);
