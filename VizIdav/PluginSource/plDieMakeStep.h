// The die's transformation-step operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The transformation-step operation.
class TDieMakeStep : public DieBlock::TDieOperation<TDieMakeStep>
{
public:
  /// Type GUID {4A244B5C-A118-4DDD-AAFC-2EC2123B3811}, name "Шаг трансформации", icon 57374, font icon "#Stamp", relation Strong.
  TDieMakeStep();
  ~TDieMakeStep() override = default;

  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The stored fields in block order.
  template <class IO>
  void Fields(IO& io)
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
