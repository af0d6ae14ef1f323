// The per-thread hold that keeps the kernel's parallel loops on their thread.
#include "platform/p7k/PkThreadLoops.h"

#include "platform/p7k/PkDefs.h"

namespace {

thread_local int tSerialHolds = 0;

}  // namespace

void PkBeginSerialLoops() { ++tSerialHolds; }

void PkEndSerialLoops()
{
  if (tSerialHolds > 0)
    --tSerialHolds;
}

bool PkThreadLoopsSerial() { return tSerialHolds > 0; }

bool PkLoopsParallel() { return Math::IsMultithreaded() && tSerialHolds == 0; }
