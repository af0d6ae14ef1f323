// Why the last kernel operation of the calling thread failed.
#pragma once

#include <string>

#include "platform/p7k/PkDefs.h"

/// The reason of the last failed kernel operation on this thread: the
/// operation's name, then OpenCASCADE's message or the algorithm's status,
/// or what the result code means when neither is known
/// ("BooleanResult: BRepAlgoAPI_Fuse failed: ..."). Empty when the last
/// operation that reports here succeeded, or none ran. The operations that
/// return a result code (booleans, splits, stitching, sweeps, shells, STEP
/// files) report here; each clears it when it starts.
const std::string& PkLastFailure();

/// What a result code means, in words ("a file holds no usable data").
const char* PkResultMeaning(PkResultType res);
