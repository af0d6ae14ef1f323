// The die's transformation-step operation: its identity and single instance; its fields,
// stored block and build come with the operation itself.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The transformation-step operation.
class TDieMakeStep : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieMakeStep>
{
public:
  using Z3D::TOperationSingleton<TDieMakeStep>::PInstance;

  /// Type GUID {4A244B5C-A118-4DDD-AAFC-2EC2123B3811}, name "Шаг трансформации", icon 57374, font icon "#Stamp", relation Strong.
  TDieMakeStep();
  ~TDieMakeStep() override = default;
};
