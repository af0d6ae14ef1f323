// The die's punch operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/DieSource/DieModel/DieStrip.h"
#include "Service/Z3D/drZ3D.h"

/// The punch operation.
class TDiePuanson : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDiePuanson>
{
public:
  using Z3D::TOperationSingleton<TDiePuanson>::PInstance;
  using WrapSomething = zrapi::WrapSomething;

  /// Type GUID {DFC633B1-A6AC-4A65-8774-F4E7A56825EE}, name "Пуансон", icon 57378, font icon "#Stamp", relation Strong.
  TDiePuanson();
  ~TDiePuanson() override = default;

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
  TPuanson Puanson;  ///< the punch of the feature
};
