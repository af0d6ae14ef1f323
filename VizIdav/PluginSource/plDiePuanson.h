// The die's punch operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/DieSource/DieModel/DieStrip.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The punch operation.
class TDiePuanson : public DieBlock::TDieOperation<TDiePuanson>
{
public:
  /// Type GUID {DFC633B1-A6AC-4A65-8774-F4E7A56825EE}, name "Пуансон", icon 57378, font icon "#Stamp", relation Strong.
  TDiePuanson();
  ~TDiePuanson() override = default;

  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TPkSheetDetailAnalyzer& SDA;
  TPuanson Puanson;  ///< the punch of the feature
};
