// The bodies one build job saves on a worker thread: while a job's list is
// set on a thread, what that thread saves into ADP goes to the job's list,
// and its reads of the stored bodies see the process's records followed by
// the job's own, as a build on one thread would. The thread that runs the
// build adds each job's bodies afterwards, in the build's order.
#pragma once

#include <vector>

#include "Service/P7K/drP7KAssembly.h"

namespace P7K {

/// The bodies a job saved, in saving order (the list owns the bodies until
/// they are handed on), each with the detail and suffix it was saved under
/// (its copy index is counted again when it is added to the process's list).
struct TJobParts {
  TJobParts() = default;
  TJobParts(const TJobParts&) = delete;
  TJobParts& operator=(const TJobParts&) = delete;
  /// Releases the bodies not handed on.
  ~TJobParts();

  std::vector<TPart> Storage;
  std::vector<TDetailCode> SavedAs;

  /// Adds the bodies to ADP in order, each copy index counted there as its
  /// saving would have (the bodies belong to ADP then), and empties the
  /// lists.
  void HandOn();
};

/// ADP's saving and stored records on the calling thread go to Parts (none:
/// the process's list again).
void SetJobParts(TJobParts* Parts);

}  // namespace P7K
