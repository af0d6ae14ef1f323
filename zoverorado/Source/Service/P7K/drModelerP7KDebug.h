// Private to the kernel modeler's sources: the debug dumps its operations
// write while the debug level is raised.
#pragma once

#include "Service/P7K/DebugSaveP7K.h"

class PkSolid;

namespace P7K::ModelerDebug {

/// The debug level is above 0.
inline Boolean Debugging() { return DebugP7K.Data->Level > 0; }

/// Writes the solid alone under the name while debugging.
inline void DumpOne(const PkSolid* a, const char* name)
{
  if (Debugging())
    DebugP7K.SolidWriteP7K(a, name);
}

/// Writes both solids under the name while debugging.
inline void DumpTwo(const PkSolid* a, const PkSolid* b, const char* name)
{
  if (!Debugging())
    return;
  DebugP7K.Clear();
  DebugP7K.AddSolid(a);
  DebugP7K.AddSolid(b);
  DebugP7K.WriteP7K(name);
}

}  // namespace P7K::ModelerDebug
