// The die's strip operation: its identity and single instance; its fields,
// stored block and build come with the operation itself.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The strip operation.
class TDieStrip : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieStrip>
{
public:
  using Z3D::TOperationSingleton<TDieStrip>::PInstance;

  /// Type GUID {2BD3A225-2947-4222-8331-BF6E8F2B0A66}, name "Полоса", icon 57376, font icon "#Stamp", relation Strong.
  TDieStrip();
  ~TDieStrip() override = default;
};
