// The die's part-analysis operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The part-analysis operation.
class TDieAnalysis : public DieBlock::TDieOperation<TDieAnalysis>
{
public:
  /// Type GUID {10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}, name "Анализ", icon 57348, font icon "#Stamp", relation Strong.
  TDieAnalysis();
  ~TDieAnalysis() override = default;

  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TPkSheetDetailAnalyzer& SDA;
  TVector3D Move;              ///< shift of the part
  TVector3D AZ;                ///< the part's Z axis
  Real ARZ = 0;                ///< rotation about Z, degrees
  Boolean Direct = false;
  Real ARotateAroudAxleX = 0;  ///< degrees
  Real ARotateAroudAxleY = 0;  ///< degrees
  WrapSomething Body;          ///< the analysed body
  UInteger ThreadId = 0;
};
