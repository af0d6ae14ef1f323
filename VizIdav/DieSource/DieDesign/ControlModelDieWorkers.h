// The die's details built in worker processes: a process forked per worker
// slot runs the slot's jobs on the die model and part objects it inherited,
// and hands its parent one record per job, in the kernel's stream form for
// the bodies; the parent applies the records in the order the jobs were
// dealt, so that the shared lists stand as after a build on one worker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Service/Core/TArray.h"
#include "VizIdav/DieSource/DieDesign/ControlModelDieBuild.h"

class PkSolid;

namespace ControlModelDie {

/// Where the parallel build runs its worker slots.
enum class TWorkerKind { Processes, Threads };

/// The environment variable ZV_WORKERS: "threads" or "processes"
/// (blanks around allowed); anything else, or nothing, gives processes
/// where the system can fork, threads elsewhere. A kind set by
/// SetWorkerKind comes first.
TWorkerKind WorkerKind();
/// Sets the kind every later build uses (none: the environment's again);
/// returns the previous setting. For tests and benchmarks.
std::optional<TWorkerKind> SetWorkerKind(std::optional<TWorkerKind> Kind);

/// The text a job gets when its worker process ended before handing over
/// the job's record: "built no body: the worker stopped (signal N)" for a
/// process killed by a signal, "(exit N)" for one that ended with code N.
Str StoppedWorkerText(int Status);

/// Runs the slots' jobs in worker processes, one for each slot with jobs,
/// forked now: each worker takes the next job of the build's order
/// (TMakeObj::Order) as soon as it is free, whatever slot the job was dealt
/// to (its own slot's jobs when the list cannot be shared), so one long job
/// keeps no other waiting behind it. Waits for all of them, meanwhile
/// applying the records of the jobs in their build order as far as they
/// have arrived: the bodies
/// and placed parts to the body list, the 3D dimension records, the size
/// points and outlines, the expressions, the saved volumes, the progress
/// count and the messages the jobs raised. A job that threw is in its
/// slot's failures with its text, as on a thread; a job whose record did
/// not arrive (the worker that took it died, or none could be started) is
/// there with StoppedWorkerText or the system's error. Only the calling
/// thread of the process may run it: a forked worker keeps no other thread.
/// Each job's processor time comes back with its record.
///
/// Inputs is what the jobs build from beyond their deal to the slots
/// (empty: not known). When the inputs and the jobs equal those of the
/// build kept last, however they are dealt now, no worker is forked: the
/// kept build's records are applied again, as they were handed over, each
/// as the worker that made it handed it. Keep: this build's records are
/// kept for the next one (when every worker ran to its end), else the kept
/// build is dropped. Answers whether the kept records were applied.
///
/// The side tasks are taken in their order by the workers as they are free
/// (every worker is started when there are any), each by one, and applied
/// here, in their order, once every worker has ended; a kept build applied
/// again runs none. With several workers they are taken before the jobs,
/// each run in a process apart from its worker's later jobs; one worker
/// takes them after its jobs and runs them itself.
bool RunInProcesses(TArrayOf<TThreadData>& Slots, const std::string& Inputs = std::string(), bool Keep = false,
                    const std::vector<TSideTask>& Side = {});

/// Drops the build RunInProcesses kept.
void DropKeptBuild();

/// Replaces every body of the body list from index FirstStored on, and of
/// the placed parts from FirstPlaced on, by the body its kernel stream
/// reads back as: reading a shape normalises its directions, so a body
/// built on a thread then has the very bytes of one a worker process
/// handed over. A body that cannot be streamed stays as it is.
void StreamBodiesBack(Integer FirstStored, Integer FirstPlaced);

/// The kernel stream of one body, its first byte 1 when the stream's
/// checks passed its shapes, 0 when they refused them and it was written
/// unchecked (a body built on a thread is used either way). Throws when the
/// body cannot be streamed.
std::vector<std::uint8_t> BodyStream(const PkSolid* Body);
/// A body read back from BodyStream's bytes (owned by the caller); shapes a
/// worker forked from this process, or this process, checked or refused
/// when writing them are not checked again. Throws on damaged bytes.
PkSolid* ReadBody(const std::vector<std::uint8_t>& Bytes);

/// The worker processes alive now (started and not yet waited for).
Integer LiveWorkerProcesses();

/// For its lifetime, the section views of the drawings cut the die's bodies
/// in as many worker processes as the parallel build has workers when the
/// build runs them in processes (WorkerKind), else on threads; then the
/// setting before it is back.
class TViewWorkers
{
public:
  TViewWorkers();
  ~TViewWorkers();
  TViewWorkers(const TViewWorkers&) = delete;
  TViewWorkers& operator=(const TViewWorkers&) = delete;
  /// The worker processes set (0: threads).
  int Count() const;

private:
  int Was;
};

}  // namespace ControlModelDie
