// The per-thread hold that keeps the kernel's parallel loops on their thread,
// and the count of threads inside an operation.
#include "platform/p7k/PkThreadLoops.h"
#include "platform/p7k/PkThreadLoopsImpl.h"

#include "platform/p7k/PkDefs.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

thread_local int tSerialHolds = 0;
thread_local int tCallerDepth = 0;  // the operations the thread is inside
// Written once an operation, by the outermost operation of a thread; on a
// line of its own, so that it shares none with data written more often.
alignas(64) std::atomic<int> gCallers{0};

}  // namespace

PkCallerScope::PkCallerScope() {
  if (tCallerDepth++ == 0) gCallers.fetch_add(1, std::memory_order_relaxed);
}

PkCallerScope::~PkCallerScope() {
  if (--tCallerDepth == 0) gCallers.fetch_sub(1, std::memory_order_relaxed);
}

int PkCallersNow() { return gCallers.load(std::memory_order_relaxed); }

void PkBeginSerialLoops() { ++tSerialHolds; }

void PkEndSerialLoops()
{
  if (tSerialHolds > 0)
    --tSerialHolds;
}

bool PkThreadLoopsSerial() { return tSerialHolds > 0; }

int PkCallersForSerialLoops() {
  // The processors the process may run on, not the machine's: a process held
  // to two of eight processors has its callers fill them at two, and their
  // helper threads would only take turns with them.
  static const int n = [] {
    int processors = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) processors = CPU_COUNT(&set);
    return std::max(2, processors / 2);
  }();
  return n;
}

bool PkLoopsParallel() {
  if (!Math::IsMultithreaded() || tSerialHolds > 0) return false;
  // Few callers: the other processors are free for helper threads (the
  // helpers are one pool, shared by the callers that spread their loops).
  const int others = PkCallersNow() - (tCallerDepth > 0 ? 1 : 0);
  return others + 1 < PkCallersForSerialLoops();
}
