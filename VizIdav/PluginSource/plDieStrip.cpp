// The die's strip operation.
#include "VizIdav/PluginSource/plDieStrip.h"

TDieStrip::TDieStrip() : TDieOperation("{2BD3A225-2947-4222-8331-BF6E8F2B0A66}", "Полоса", 57376, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieStrip::ResetFields()
{
  NeedMakeSolid = true;
  PlanarDetail = false;
}

void TDieStrip::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieStrip::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, !NeedMakeSolid);
}
