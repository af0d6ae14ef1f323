// One build job on a worker thread keeps what it raises and appends apart
// from the other jobs: while a capture is set on a thread, the messages
// raised there go to the job's own list, and AVariable there is the job's
// own list of named variables and expressions. The thread that runs the
// build applies each job's lists afterwards, in the build's order, so the
// shared lists come out the same whatever the number of threads.
#pragma once

#include <vector>

#include "Service/Core/Messager.h"

class TAVariable;

namespace JobCapture {

/// Messages raised on the calling thread go to Sink, in the order raised
/// (none: shown or queued as usual again).
void SetMessages(std::vector<TMessager::TQueued>* Sink);

/// AVariable on the calling thread is List (none: the process's list
/// again). A lookup by address in List that finds no variable looks in the
/// process's list too: its entries stand before List's.
void SetVariables(TAVariable* List);

}  // namespace JobCapture
