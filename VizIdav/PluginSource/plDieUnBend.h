// The die's unbend operation: its identity and single instance; its fields,
// stored block and build come with the operation itself.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The unbend operation.
class TDieUnBend : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieUnBend>
{
public:
  using Z3D::TOperationSingleton<TDieUnBend>::PInstance;

  /// Type GUID {BC61EAA6-5824-42C1-A2ED-10219123A53E}, name "Разгиб", icon 57375, font icon "#Stamp", relation Strong.
  TDieUnBend();
  ~TDieUnBend() override = default;
};
