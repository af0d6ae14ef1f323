// The die's die-package operation: its identity and single instance; its fields,
// stored block and build come with the operation itself.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The die-package operation.
class TDieSocket : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieSocket>
{
public:
  using Z3D::TOperationSingleton<TDieSocket>::PInstance;

  /// Type GUID {5B0A2883-CB55-4867-8A7E-07E075B907ED}, name "Пакет", icon 57358, font icon "#Stamp", relation Indifferent.
  TDieSocket();
  ~TDieSocket() override = default;
};
