// The die's flat-blank operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TMakeFlat.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The flat-blank operation.
class TDieMakeFlat : public DieBlock::TDieOperation<TDieMakeFlat>
{
public:
  /// Type GUID {1BABFD2E-61F4-4551-BBFB-1122FB658EF7}, name "Расплющить", icon 57375, font icon "#Stamp", relation Strong.
  TDieMakeFlat();
  ~TDieMakeFlat() override = default;

  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TMakeFlat MF;  ///< the flat-blank solver
};
