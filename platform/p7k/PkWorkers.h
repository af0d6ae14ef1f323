// Worker processes: a process forked per slot runs its share of a job on
// the memory it inherited and hands its parent numbered records; the parent
// waits for every worker and reads the records they left, so that it can
// apply them in an order of its own. A worker that dies loses only its own
// records; no worker outlives the call that started it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/p7k/PkBytes.h"

/// Where a worker writes its records, and the pipe on which it tells its
/// parent that one more is there (none: -1).
class PkWorkerOut {
 public:
  explicit PkWorkerOut(int fd, int notify = -1) : fd_(fd), notify_(notify) {}
  /// Writes one record; false when it could not be written whole.
  bool Put(std::int64_t order, const std::string& bytes);

 private:
  int fd_;
  int notify_;
};

/// How a worker ended, and the records it wrote.
struct PkWorkerEnd {
  bool started = false;   ///< forked
  std::string error;      ///< why it was not (the system's text)
  int status = 0;         ///< as `waitpid` gave it
  std::map<std::int64_t, std::string> records;  ///< by their order; one cut short is left out
};

/// Whether worker processes can be forked here.
bool PkCanForkWorkers();

/// Forks a process for every slot of [0, slots) that `wanted` names and
/// runs `work(slot, out)` in it, which writes its records to `out`; the
/// process ends with the code `work` returns (4 when it throws) without
/// running this process's exit handlers. Waits for every worker before it
/// returns each slot's end (nothing started for the slots not wanted). Only
/// the calling thread of a process may call it: a forked worker keeps no
/// other thread. Without fork, nothing is started and each wanted slot's
/// error says so.
std::vector<PkWorkerEnd> PkRunWorkerProcesses(int slots, const std::function<bool(int)>& wanted,
                                              const std::function<int(int, PkWorkerOut&)>& work);

/// A record handed over as it arrives: the worker's slot, the record's
/// order and its bytes.
using PkWorkerRecord = std::function<void(int slot, std::int64_t order, std::string&& bytes)>;

/// As above, but each record goes to `arrived`, on the calling thread, as
/// soon as its worker has written it whole, while the workers still run: a
/// worker's records in the order it wrote them, each once; the ends then
/// hold none. A record cut short by its worker's end is left out, and so is
/// everything after it.
std::vector<PkWorkerEnd> PkRunWorkerProcesses(int slots, const std::function<bool(int)>& wanted,
                                              const std::function<int(int, PkWorkerOut&)>& work,
                                              const PkWorkerRecord& arrived);

/// A file that lives in memory and is gone with its last descriptor, for
/// what worker processes hand over; -1 with errno set when none can be made.
int PkMemoryFile();

/// Forks one worker process on its own, which runs `work()` (after the
/// start hook, given `slot`) and ends with the code it returns (4 when it
/// throws) without running this process's exit handlers. Answers its
/// process id, or -1 with `error` the system's text (also without fork).
/// Every process started so must be ended with PkEndWorkerProcess.
int PkStartWorkerProcess(int slot, const std::function<int()>& work, std::string& error);

/// Whether the worker process `pid` has ended, without waiting; when it
/// has, `status` is how (as `waitpid` gives it) and it needs no end.
bool PkWorkerProcessEnded(int pid, int& status);

/// Ends the worker process `pid` that has not ended: kills it first when
/// `stop`, then waits for it. Answers its status.
int PkEndWorkerProcess(int pid, bool stop);

/// "the worker stopped (signal N)" for a worker killed by a signal,
/// "(exit N)" for one that ended with code N.
std::string PkWorkerStoppedText(int status);

/// The worker processes alive now (started and not yet waited for).
int PkLiveWorkerProcesses();

/// Called first in every worker process, with its slot (none: nothing). For
/// tests, which make a worker die.
void PkSetWorkerStartHook(std::function<void(int)> hook);

/// The number of worker processes the bodies of a section view are cut in
/// (`ProjectBodies`); 0 (the default) cuts them on threads of this process.
/// Returns the previous number.
int PkSetProjectionWorkers(int n);
int PkProjectionWorkers();
