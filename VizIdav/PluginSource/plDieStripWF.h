// The die's wire-frame strip operation: a single instance that is never
// registered with the host, so no feature of it is ever rebuilt.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The wire-frame strip operation.
class TDieStripWF : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieStripWF>
{
public:
  using Z3D::TOperationSingleton<TDieStripWF>::PInstance;
  using WrapSomething = zrapi::WrapSomething;

  /// Type GUID {21D9088F-48D8-4BE9-A2CD-0F1D17711CEB}, name "WireFrame",
  /// icon 57376, font icon "#Stamp", relation Strong.
  TDieStripWF();
  ~TDieStripWF() override = default;

  /// Its own build, not the base's: resolves the feature's user object and
  /// its reference 0, then attaches "Нет обєкта Полоса" to the feature.
  void MakeSolid(WrapSomething obj);
};
