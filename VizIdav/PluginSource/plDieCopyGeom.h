// The die's geometry-copy operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "Service/Core/TArray.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The geometry-copy operation.
class TDieCopyGeom : public DieBlock::TDieOperation<TDieCopyGeom>
{
public:
  /// Type GUID {F45E3395-79BD-4407-B946-4A98A773BCC8}, name "Копирование геометрии", icon 57377, font icon "#Stamp", relation Strong.
  TDieCopyGeom();
  ~TDieCopyGeom() override = default;

  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  /// How the copy is placed.
  enum TMate : Integer { mtStep = 0, mtFace = 1, mtCount = 2 };
  /// The item texts of the Mate choice: "по Шагу", "Поверхностью".
  static TAStr eTMate;

  TPkSheetDetailAnalyzer& SDA;
  TMate Mate = mtStep;
  Integer toStepOnStrip = 0;
  Integer CountStep = 1;
  Boolean NeedCutOfftheStrip = true;
  Real Angle = 0;
  WrapSomething wsBody, wsFaceSource, wsFaceTarget, wsFaceSource2, wsFaceTarget2;
};
