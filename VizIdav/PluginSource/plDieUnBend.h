// The die's unbend operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The unbend operation.
class TDieUnBend : public DieBlock::TDieOperation<TDieUnBend>
{
public:
  /// Type GUID {BC61EAA6-5824-42C1-A2ED-10219123A53E}, name "Разгиб", icon 57375, font icon "#Stamp", relation Strong.
  TDieUnBend();
  ~TDieUnBend() override = default;

  /// A new feature: the faces selected in the host become its bend faces
  /// (reference 0 the body of the first, references 1.. the faces in
  /// order); the thickness is the one the part analysis holds, the factor
  /// 0.4 and the angle 0. The base's result.
  Boolean Init(WrapSomething obj) override;
  /// The body (reference 0) with the bend of the faces (references 1..)
  /// developed flat, pushed under the body's own id. A rebuild reads the
  /// feature's block first; a phantom computes with the values held. Lost
  /// faces or a lost body give an error text and no result.
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The stored fields in block order.
  template <class IO>
  void Fields(IO& io)
  {
    // 0 until a thickness is taken from the analysis.
    io(Thickness, DieBlock::TRule{"Толщина детали", 0, DieBlock::MaxLength});
    io(KNeutralLayer, DieBlock::Share("K НС"));
    io(FixedAngle, DieBlock::Angle("Угол"));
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
