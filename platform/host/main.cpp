// zrhost: the command-line host program.
#include <iostream>

#include "platform/host/HostProgram.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<zrhost::Options> options = zrhost::ParseArguments(args, error);
  if (!options) {
    std::cerr << "zrhost: " << error << "\n" << zrhost::Usage();
    return zrhost::exitUsage;
  }
  if (options->Help) {
    std::cout << zrhost::Usage();
    return zrhost::exitOk;
  }
  try {
    zrapi::Host host(options->Host);
    if (options->JournalFile.empty()) host.GetJournal().SetEnabled(false);  // nobody reads it
    return zrhost::RunHost(*options, host, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "zrhost: " << e.what() << "\n";
    return zrhost::exitActionFailed;
  }
}
