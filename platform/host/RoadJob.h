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

/// The host program's name as its summaries carry it: the mark of an output
/// folder a road wrote.
extern const char* const kHostName;

/// Makes ready the output folder `options.Out`: takes its lock (one job per
/// output folder), removes the staging and old folders that stopped jobs
/// left beside it, refuses it unless it does not exist, is an empty folder
/// or a folder whose every file an earlier road wrote (never a plain file
/// or a symbolic link), and makes the staging folder, the project folder of
/// the host. Progress goes to `out`. False, with `error`, when the job may
/// not run; nothing is then changed.
bool PrepareRoad(Options& options, std::ostream& out, std::string& error);

/// Makes SIGINT and SIGTERM end the road job with its staging folder
/// removed and the output folder as it was (or, when the outputs already
/// took its place, as they left it), with a line written whole (in one
/// write) to the file descriptor `errFd` and the exit code 128 + the signal.
void StopRoadOnSignals(int errFd);

/// Opens the part, saves it into the staging folder, runs the road and
/// writes the outputs there. False after a failure, which `err` names.
/// The message boxes a command shows are printed under it; `printedBoxes`
/// (as RunRoad's `printed`) moves past them.
bool RunRoadJob(const Options& options, zrapi::Host& host, std::ostream& out, std::ostream& err,
                std::size_t* printedBoxes = nullptr);

/// Ends the job once the host closed its documents: with `ok` writes the
/// journal into the staging folder and puts the staging folder in the place
/// of the output folder in one step (an earlier output folder is removed
/// only then);
/// otherwise, or when that fails, removes the staging folder and leaves the
/// output folder as it was. Answers whether the output folder now holds the
/// job's outputs.
bool FinishRoad(const Options& options, bool ok, const std::string& journal, std::ostream& out, std::ostream& err);

/// True when `file` lies inside the output folder of a road job.
bool InsideOutput(const Options& options, const std::filesystem::path& file);

}  // namespace zrhost
