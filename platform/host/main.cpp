// zrhost: the command-line host program.
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "platform/host/HostProgram.h"
#include "platform/host/LineOutput.h"
#include "platform/host/RoadJob.h"

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) fails with EFBIG, which the
  // writer reports and cleans up after, instead of killing the program in
  // the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  std::cout << std::unitbuf;  // what the library prints reaches the user as it is printed
  // The program's own lines go out whole, each as it ends, whatever else
  // writes to the same output meanwhile.
  zrhost::LineBuffer outLines(STDOUT_FILENO), errLines(STDERR_FILENO);
  std::ostream out(&outLines), err(&errLines);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<zrhost::Options> options = zrhost::ParseArguments(args, error);
  if (!options) {
    err << "zrhost: " << error << "; see zrhost --help\n";
    return zrhost::exitUsage;
  }
  if (options->Help) {
    out << zrhost::Usage() << std::flush;
    return zrhost::exitOk;
  }
  if (!options->Road.empty()) {
    zrhost::StopRoadOnSignals(STDERR_FILENO);
    if (!zrhost::PrepareRoad(*options, out, error)) {
      err << "zrhost: " << error << "\n";
      return zrhost::exitActionFailed;
    }
  }
  // Made before the host, so unloaded after it on every path: the host's
  // closing may still call what the library handed over.
  zrhost::LoadedLibrary library;
  try {
    zrapi::Host host(options->Host);
    if (options->JournalFile.empty()) host.GetJournal().SetEnabled(false);  // nobody reads it
    return zrhost::RunHost(*options, host, library, out, err);
  } catch (const std::exception& e) {
    err << "zrhost: " << e.what() << "\n";
    if (!options->Staging.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(options->Staging, ec);  // the output folder stays as it was
    }
    return zrhost::exitActionFailed;
  }
}
