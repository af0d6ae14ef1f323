// The die's strip operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "Service/Z3D/drZ3D.h"

/// The strip operation.
class TDieStrip : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieStrip>
{
public:
  using Z3D::TOperationSingleton<TDieStrip>::PInstance;
  using WrapSomething = zrapi::WrapSomething;

  /// Type GUID {2BD3A225-2947-4222-8331-BF6E8F2B0A66}, name "Полоса", icon 57376, font icon "#Stamp", relation Strong.
  TDieStrip();
  ~TDieStrip() override = default;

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

  TPkSheetDetailAnalyzer& SDA;
  Boolean NeedMakeSolid = true;  ///< build the strip as a solid
  Boolean PlanarDetail = false;
};
