// The die's own classes of the common operations: the standard element
// with the die's type GUID, and the technological insert, which keeps the
// type GUID of every insert. Each adds its single instance.
#pragma once

#include "Service/Plugin/plCommonInsert.h"
#include "Service/Plugin/plCommonSE.h"

/// The die's standard-element operation.
class TDieSE : public TCommonSE, public Z3D::TOperationSingleton<TDieSE>
{
public:
  using Z3D::TOperationSingleton<TDieSE>::PInstance;

  /// Type GUID {50BD4CBE-A1A8-48E1-B307-6E8DCAE950CD}.
  TDieSE();
  ~TDieSE() override = default;
};

/// The die's technological-insert operation.
class TDieInsert : public TCommonInsert, public Z3D::TOperationSingleton<TDieInsert>
{
public:
  using Z3D::TOperationSingleton<TDieInsert>::PInstance;

  TDieInsert() = default;
  ~TDieInsert() override = default;
};
