// zrhost: the command-line host program.
#include <iostream>

#include "platform/host/HostProgram.h"
#include "platform/host/RoadJob.h"

int main(int argc, char** argv) {
  std::cout << std::unitbuf;  // each line reaches the user as it is printed
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<zrhost::Options> options = zrhost::ParseArguments(args, error);
  if (!options) {
    std::cerr << "zrhost: " << error << "; see zrhost --help\n";
    return zrhost::exitUsage;
  }
  if (options->Help) {
    std::cout << zrhost::Usage();
    return zrhost::exitOk;
  }
  if (!options->Road.empty()) {
    zrhost::StopRoadOnSignals(std::cerr);
    if (!zrhost::PrepareRoad(*options, std::cout, error)) {
      std::cerr << "zrhost: " << error << "\n";
      return zrhost::exitActionFailed;
    }
  }
  // Made before the host, so unloaded after it on every path: the host's
  // closing may still call what the library handed over.
  zrhost::LoadedLibrary library;
  try {
    zrapi::Host host(options->Host);
    if (options->JournalFile.empty()) host.GetJournal().SetEnabled(false);  // nobody reads it
    return zrhost::RunHost(*options, host, library, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "zrhost: " << e.what() << "\n";
    if (!options->Staging.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(options->Staging, ec);  // the output folder stays as it was
    }
    return zrhost::exitActionFailed;
  }
}
