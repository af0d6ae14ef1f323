// Letting an operation instance go of its host: the process-wide instances
// outlive the host sessions of tests and benchmarks.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// Every host interface the instance holds (binding, references, results,
/// bodies) let go before the host goes.
inline void ReleaseOperation(Z3D::TPlugin3D& Op)
{
  Op.End();
  static_cast<Z3D::TPluginHolders&>(Op) = Z3D::TPluginHolders();
  Op.RC.Unbind();
  Op.Results.Unbind();
  for (Integer i = 0; i < Op.Solids.FSize; ++i)
    Op.Solids[i] = Z3D::TSolidZ3D();
  Op.Solids.Clear();
}
