// The die's geometry-copy operation: chosen faces of the formed part copied
// onto the strip body, at strip steps or carried from one face onto another,
// and stitched into the strip.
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

  /// The block: step, count, cutting, placement kind and angle; then the
  /// references 0 .. 4 from the five wrappers. The base's result.
  Boolean Store(WrapSomething obj) override;
  /// Reads the block under its stream version, then takes references 0 .. 4
  /// into the wrappers; an older feature, whose faces to copy follow the
  /// body and the first pair, gets the two empty entries of the second pair.
  /// False, with every field as it was, when there is no block or it is
  /// damaged or cut short.
  Boolean Load(WrapSomething obj) override;
  /// A new feature from the faces selected in the host: the body of the
  /// first one, no placement faces, step 4, one copy, cutting, no turn.
  /// Mate keeps its value. False when the base cannot bind.
  Boolean Init(WrapSomething obj) override;
  /// The strip with the copies of the faces (references 5 ..) stitched onto
  /// it, pushed under the strip body's id; a phantom, or a stitch that
  /// fails, gives the copies alone as new bodies.
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;
  /// The forming step the face carries; -1 without a face or the attribute.
  Integer GetStepTransformation(WrapSomething& face);

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  /// How the copy is placed.
  enum TMate : Integer { mtStep = 0, mtFace = 1, mtCount = 2 };
  /// The entries of the feature's references.
  enum TReference : Integer { rfBody = 0, rfFaceSource, rfFaceTarget, rfFaceSource2, rfFaceTarget2, rfFaces };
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
