// The die's flat-blank operation: its identity and single instance; its fields,
// stored block and build come with the operation itself.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The flat-blank operation.
class TDieMakeFlat : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieMakeFlat>
{
public:
  using Z3D::TOperationSingleton<TDieMakeFlat>::PInstance;

  /// Type GUID {1BABFD2E-61F4-4551-BBFB-1122FB658EF7}, name "Расплющить", icon 57375, font icon "#Stamp", relation Strong.
  TDieMakeFlat();
  ~TDieMakeFlat() override = default;
};
