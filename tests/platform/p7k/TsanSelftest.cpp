// A data race planted on purpose in a parallel loop of the kernel layer: the
// ThreadSanitizer build must report it, or the races of our own code inside
// such loops would pass unseen. Built and run by that build alone.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/p7k/PkDefs.h"

namespace {
int unguarded = 0;  // written by every worker without a lock
}

int main()
{
  PkSetMultithreadedMode(mtm_Standard);
  // Each call waits a little, so that the pool's workers take calls of
  // their own before the calling thread has run them all.
  PkParallelFor(64, [](int k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (int i = 0; i < 1000; ++i)
      unguarded += (k + i) % 3;
  });
  std::printf("sum %d\n", unguarded);
  return 0;
}
