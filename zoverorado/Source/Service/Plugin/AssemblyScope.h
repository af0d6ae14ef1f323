// The saved-body list of a build that may run outside a host rebuild.
#pragma once

#include "Service/Core/Types.h"
#include "Service/P7K/drP7KAssembly.h"

/// The saved-body list keeps what a build saved into it; an operation
/// working outside a host rebuild empties it again afterwards.
class TAssemblyScope
{
public:
  TAssemblyScope() : WasEmpty(P7K::ADP.StorageCount() == 0 && P7K::ADP.AssemblyCount() == 0) {}
  ~TAssemblyScope()
  {
    if (WasEmpty)
      P7K::ADP.Clear(true);
  }
  TAssemblyScope(const TAssemblyScope&) = delete;
  TAssemblyScope& operator=(const TAssemblyScope&) = delete;

private:
  Boolean WasEmpty;
};
