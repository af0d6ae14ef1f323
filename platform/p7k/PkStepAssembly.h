// STEP files with an assembly structure: a root product and one child
// product per body, each named and placed.
#pragma once

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"

#include <string>
#include <vector>

/// One child product of an assembly: a body under its placement (local →
/// assembly), named `Name` (UTF-8).
struct PkAssemblyItem {
  PkSolid* Body = nullptr;
  PkMatrix3D Placement;
  std::string Name;
};

/// Writes a STEP file (AP214, millimetres) of one root product named
/// `rootName` holding one child product per item, in the order given, each
/// with its body's shape under its placement. Names keep characters beyond
/// ASCII. Returns `rt_Success`; `rt_Empty` when no item has a body with
/// faces; `rt_ParameterError` when a placement is not a rigid motion or a
/// similarity; `rt_FileOpenError` when the file cannot be written. `error`,
/// when given, says why on a failure.
PkResultType PkWriteStepAssembly(const char* path, const std::string& rootName, const std::vector<PkAssemblyItem>& items,
                                 std::string* error = nullptr);

/// The product names of a STEP file (UTF-8): the top products first, each
/// followed by its components' names, depth first in the file's order of
/// components. `rt_FileOpenError` when there is no such file,
/// `rt_FileFormatError` when it is not a STEP file; `error` says why.
PkResultType PkReadStepProductNames(const char* path, std::vector<std::string>& names, std::string* error = nullptr);
