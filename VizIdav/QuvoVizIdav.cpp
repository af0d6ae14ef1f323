// The die application library loaded by the host.
#include "Service/Core/DString.h"

extern "C" __attribute__((visibility("default"))) const char* QuvoVizIdavVersion()
{
  return "0.1";
}
