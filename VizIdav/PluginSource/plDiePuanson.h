// The die's punch operation: its identity and single instance; its fields,
// stored block and build come with the operation itself.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The punch operation.
class TDiePuanson : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDiePuanson>
{
public:
  using Z3D::TOperationSingleton<TDiePuanson>::PInstance;

  /// Type GUID {DFC633B1-A6AC-4A65-8774-F4E7A56825EE}, name "Пуансон", icon 57378, font icon "#Stamp", relation Strong.
  TDiePuanson();
  ~TDiePuanson() override = default;
};
