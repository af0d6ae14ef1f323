// The entry functions of the common commands: the standard element, the
// technological insert and the die-package opening analyser. Each entry
// records its call (and writes a trace line), so that the road from the host
// to here can be followed, then runs its command's page.
#pragma once

#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

namespace Z3D {
class TPlugin3D;
}
class TCommonSE;
class TCommonInsert;

/// The standard-element command on the operation; Path is the directory
/// of the catalogue, Command the id a new feature is created with.
void cmCommonSE(TCommonSE& Operation, const TString& Path, Integer Command);
/// The technological-insert command on the operation.
void cmCommonInsert(TCommonInsert& Operation);
/// The die-package opening analyser on the package operation.
void cmCommonSocket_SetKLenMove(Z3D::TPlugin3D& Operation);

/// One recorded call of a common command.
struct TCommonCommandCall {
  TString Name;                           ///< the entry function
  Z3D::TPlugin3D* Operation = nullptr;    ///< the operation it was given
  TString Path;                           ///< cmCommonSE's directory
  Integer Command = 0;                    ///< cmCommonSE's command id
};
/// The calls recorded so far, in order.
std::vector<TCommonCommandCall> CommonCommandCalls();
void ClearCommonCommandCalls();
