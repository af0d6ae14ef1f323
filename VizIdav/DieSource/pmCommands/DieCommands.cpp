// The die commands' entry functions (recording their calls).
#include "VizIdav/DieSource/pmCommands/DieCommands.h"

#include <mutex>

#include "Service/Core/TDebug.h"

namespace {

std::mutex CallsLock;
std::vector<std::string> Calls;

void Record(const char* Name)
{
  TDebug().Output(TString(Name));
  std::lock_guard<std::mutex> lock(CallsLock);
  Calls.emplace_back(Name);
}

}  // namespace

void cmDieAnalysis() { Record("cmDieAnalysis"); }
void cmDieMakeStep() { Record("cmDieMakeStep"); }
void cmDieUnBend() { Record("cmDieUnBend"); }
void cmDieStrip() { Record("cmDieStrip"); }
void cmDiePuanson() { Record("cmDiePuanson"); }
void cmDieCopyGeom() { Record("cmDieCopyGeom"); }
void cmDieSocket() { Record("cmDieSocket"); }
void cmDieMakeFlat() { Record("cmDieMakeFlat"); }

std::vector<std::string> DieCommandCalls()
{
  std::lock_guard<std::mutex> lock(CallsLock);
  return Calls;
}

void ClearDieCommandCalls()
{
  std::lock_guard<std::mutex> lock(CallsLock);
  Calls.clear();
}
