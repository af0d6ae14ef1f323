// The die's unbend operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "Service/Z3D/drZ3D.h"

/// The unbend operation.
class TDieUnBend : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieUnBend>
{
public:
  using Z3D::TOperationSingleton<TDieUnBend>::PInstance;
  using WrapSomething = zrapi::WrapSomething;

  /// Type GUID {BC61EAA6-5824-42C1-A2ED-10219123A53E}, name "Разгиб", icon 57375, font icon "#Stamp", relation Strong.
  TDieUnBend();
  ~TDieUnBend() override = default;

  Boolean Store(WrapSomething obj) override;
  Boolean Load(WrapSomething obj) override;
  Boolean Init(WrapSomething obj) override;
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The stored fields in block order.
  template <class IO>
  void Fields([[maybe_unused]] IO& io)
  {
    io(Thickness);
    io(KNeutralLayer);
    io(FixedAngle);
    io(FixedPart);
    io.Since(80, IsReduction);
  }
  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TPkSheetDetailAnalyzer& SDA;
  Real Thickness = 0;
  Real KNeutralLayer = 0.4;  ///< position of the neutral layer in the thickness
  Real FixedAngle = 0;
  Boolean FixedPart = true;
  Boolean IsReduction = true;
};
