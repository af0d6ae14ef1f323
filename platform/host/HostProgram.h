// The command-line host program: its arguments and its run.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/Library.h"
#include "platform/zrapi/Host.h"

namespace zrhost {

/// Exit codes of the host program.
enum ExitCode : int {
  exitOk = 0,
  exitActionFailed = 1,   ///< a document could not be opened or saved, a command failed
  exitUsage = 2,          ///< bad arguments
  exitNoLibrary = 3,      ///< the library cannot be loaded or has no entry function
  exitEntryFailed = 4,    ///< the entry function answered false or threw
};

/// One step of the run, done in the order given.
struct Action {
  enum Kind { Open, Run, Answer, Save, SaveAs, Select, Script, Picture, Rebuild, Rollback, Svg, ExportSpecifications, Png, UpdateViews } What;
  std::string Argument;
};

struct Options {
  std::string Library;
  std::vector<Action> Actions;
  std::string JournalFile;
  bool Force = false;  ///< --save-as may replace another document's file
  zrapi::HostOptions Host;
  bool Help = false;
  /// The model view `--picture` paints ("": the last painted view) and its size.
  std::string PictureView;
  int PictureWidth = 800, PictureHeight = 600;
  /// A road job (`--road`, `--part`, `--out`): the road file, the part, the
  /// output folder and the staging folder used as the project folder.
  std::string Road, Part, Out;
  std::filesystem::path Staging;
};

/// The warning line for a title block's text that the picture `picture`
/// shows cut short: its beginning and its length.
std::string CutTextWarning(const std::string& picture, const std::wstring& text);

/// The usage text.
std::string Usage();
/// Reads the arguments; none, with `error` saying why, when they are wrong.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);
/// Loads the library into `host`, calls its entry, runs the actions, calls
/// its exit function and unloads it. Progress goes to `out`, errors to
/// `err`. Answers the exit code.
int RunHost(const Options& options, zrapi::Host& host, std::ostream& out, std::ostream& err);
/// The same with the library loaded into `lib`, which the caller unloads:
/// a caller that made `lib` before `host` has the host gone before the
/// library is unloaded, whatever happens. Nothing thrown leaves the run.
int RunHost(const Options& options, zrapi::Host& host, LoadedLibrary& lib, std::ostream& out, std::ostream& err);

}  // namespace zrhost
