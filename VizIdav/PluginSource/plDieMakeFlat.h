// The die's flat-blank operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TMakeFlat.h"
#include "Service/Z3D/drZ3D.h"

/// The flat-blank operation.
class TDieMakeFlat : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieMakeFlat>
{
public:
  using Z3D::TOperationSingleton<TDieMakeFlat>::PInstance;
  using WrapSomething = zrapi::WrapSomething;

  /// Type GUID {1BABFD2E-61F4-4551-BBFB-1122FB658EF7}, name "Расплющить", icon 57375, font icon "#Stamp", relation Strong.
  TDieMakeFlat();
  ~TDieMakeFlat() override = default;

  Boolean Store(WrapSomething obj) override;
  Boolean Load(WrapSomething obj) override;
  Boolean Init(WrapSomething obj) override;
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The stored fields in block order.
  template <class IO>
  void Fields([[maybe_unused]] IO& io)
  {
  }
  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TMakeFlat MF;  ///< the flat-blank solver
};
