// The die's transformation-step operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "Service/Z3D/drZ3D.h"

/// The transformation-step operation.
class TDieMakeStep : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieMakeStep>
{
public:
  using Z3D::TOperationSingleton<TDieMakeStep>::PInstance;
  using WrapSomething = zrapi::WrapSomething;

  /// Type GUID {4A244B5C-A118-4DDD-AAFC-2EC2123B3811}, name "Шаг трансформации", icon 57374, font icon "#Stamp", relation Strong.
  TDieMakeStep();
  ~TDieMakeStep() override = default;

  Boolean Store(WrapSomething obj) override;
  Boolean Load(WrapSomething obj) override;
  Boolean Init(WrapSomething obj) override;
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The stored fields in block order.
  template <class IO>
  void Fields([[maybe_unused]] IO& io)
  {
    io(ARotateAroudAxleY);
    io(ARotateAroudAxleX);
  }
  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TPkSheetDetailAnalyzer& SDA;
  Real ARotateAroudAxleY = 0;  ///< degrees
  Real ARotateAroudAxleX = 0;  ///< degrees
};
