// The job of a road: a part opened from STEP into a staging folder, the road
// run on it, its documents, bodies, drawings and specifications written
// out with a summary, and the staging folder put in the place of the output
// folder only when all of it succeeded.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/zrapi/Host.h"

namespace zrhost {

struct Options;

/// The staging folder of an output folder: beside it, named after it and
/// this process.
std::filesystem::path StagingFolder(const std::filesystem::path& out);

/// Makes the staging folder of `options.Out` (which must not exist yet) and
/// makes it the project folder of the host. False, with `error`, when it
/// cannot be made.
bool PrepareRoad(Options& options, std::string& error);

/// Opens the part, saves it into the staging folder, runs the road and
/// writes the outputs there. False after a failure, which `err` names.
bool RunRoadJob(const Options& options, zrapi::Host& host, std::ostream& out, std::ostream& err);

/// Ends the job once the host closed its documents: with `ok` writes the
/// journal into the staging folder and puts the staging folder in the place
/// of the output folder (an earlier output folder is removed only then);
/// otherwise, or when that fails, removes the staging folder and leaves the
/// output folder as it was. Answers whether the output folder now holds the
/// job's outputs.
bool FinishRoad(const Options& options, bool ok, const std::string& journal, std::ostream& out, std::ostream& err);

/// True when `file` lies inside the output folder of a road job.
bool InsideOutput(const Options& options, const std::filesystem::path& file);

}  // namespace zrhost
