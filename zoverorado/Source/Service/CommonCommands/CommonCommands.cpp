// The common commands' entry functions (recording their calls).
#include "Service/CommonCommands/CommonCommands.h"

#include <mutex>

#include "Service/CommonCommands/pmCommonSE.h"
#include "Service/Core/TDebug.h"
#include "Service/CommonCommands/pmCommonInsert.h"
#include "Service/Plugin/plCommonInsert.h"
#include "Service/Plugin/plCommonSE.h"
#include "Service/CommonCommands/pmSetKLenMove.h"

namespace {

// Keeps one list of command calls for the whole program and passes each entry call on to the
// routine that runs its command. An entry records first and runs afterwards, so a call is listed
// even when its command later fails or creates nothing. The mutex guards the list alone and is
// released before the command starts, so a long page run never blocks a reader.
std::mutex CallsLock;
std::vector<TCommonCommandCall> Calls;

void Record(TCommonCommandCall Call)
{
  // Operation is dereferenced here, so a call must carry a live operation.
  TDebug().Output(Call.Name + TString(" ") + Call.Operation->UserObjectType);
  std::lock_guard<std::mutex> lock(CallsLock);
  Calls.push_back(std::move(Call));
}

}  // namespace

void cmCommonSE(TCommonSE& Operation, const TString& Path, Integer Command)
{
  Record({"cmCommonSE", &Operation, Path, Command});
  RunCommonSE(Operation, Path, Command);
}

void cmCommonInsert(TCommonInsert& Operation)
{
  Record({"cmCommonInsert", &Operation, {}, 0});
  RunCommonInsert(Operation);
}

void cmCommonSocket_SetKLenMove(Z3D::TPlugin3D& Operation)
{
  Record({"cmCommonSocket_SetKLenMove", &Operation, {}, 0});
  SetKLenMove(Operation);
}

std::vector<TCommonCommandCall> CommonCommandCalls()
{
  // The copy is made under the lock, so the caller can walk it while further calls are recorded.
  std::lock_guard<std::mutex> lock(CallsLock);
  return Calls;
}

void ClearCommonCommandCalls()
{
  std::lock_guard<std::mutex> lock(CallsLock);
  Calls.clear();
}
