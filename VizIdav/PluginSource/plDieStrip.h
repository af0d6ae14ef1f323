// The die's strip operation: its identity, single instance and fields,
// with the common shape of its block and build.
#pragma once

#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/PluginSource/plDieBlock.h"

/// The strip operation.
class TDieStrip : public DieBlock::TDieOperation<TDieStrip>
{
public:
  /// Type GUID {2BD3A225-2947-4222-8331-BF6E8F2B0A66}, name "Полоса", icon 57376, font icon "#Stamp", relation Strong.
  TDieStrip();
  ~TDieStrip() override = default;

  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  TPkSheetDetailAnalyzer& SDA;
  Boolean NeedMakeSolid = true;  ///< build the strip as a solid
  Boolean PlanarDetail = false;
};
