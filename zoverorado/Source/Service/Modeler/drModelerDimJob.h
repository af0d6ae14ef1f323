// The dimension records of one build job on a worker thread: while a job's
// list is set on a thread, ADimension3D there is that list. It starts as a
// copy of the process's list, so the job reads what a build on one thread
// would and its own records get the indices they would have next; the thread
// that runs the build applies what the job changed afterwards.
#pragma once

#include <memory>

#include "Service/Modeler/drModelerDim.h"

namespace JobCapture {

/// ADimension3D on the calling thread is List (none: the process's again).
void SetDimensions(TADimension3D* List);

/// A copy of the process's list (3D records, size points, host points,
/// outlines, origin and the other fields) over Variables.
std::unique_ptr<TADimension3D> CopyDimensions(TAVariable& Variables);
/// The same copy of List.
std::unique_ptr<TADimension3D> CopyDimensions(const TADimension3D& List, TAVariable& Variables);

}  // namespace JobCapture
