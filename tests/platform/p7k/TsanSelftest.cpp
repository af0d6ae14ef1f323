// A data race planted on purpose in a parallel loop of the kernel layer: the
// ThreadSanitizer build must report it, or the races of our own code inside
// such loops would pass unseen. Built and run by that build alone.
#include <cstdio>

#include "platform/p7k/PkDefs.h"

namespace {
int unguarded = 0;  // written by every worker without a lock
}

int main()
{
  PkSetMultithreadedMode(mtm_Standard);
  PkParallelFor(256, [](int k) {
    for (int i = 0; i < 1000; ++i)
      unguarded += (k + i) % 3;
  });
  std::printf("sum %d\n", unguarded);
  return 0;
}
