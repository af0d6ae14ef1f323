// The die's strip operation.
#include "VizIdav/PluginSource/plDieStrip.h"

#include "VizIdav/PluginSource/plDieBlock.h"

TDieStrip::TDieStrip() : Z3D::TPlugin3D("{2BD3A225-2947-4222-8331-BF6E8F2B0A66}", "Полоса", 57376, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieStrip::ResetFields()
{
  NeedMakeSolid = true;
  PlanarDetail = false;
}

Boolean TDieStrip::Store(WrapSomething obj) { return DieBlock::Store(*this, obj); }

Boolean TDieStrip::Load(WrapSomething obj) { return DieBlock::Load(*this, obj); }

Boolean TDieStrip::Init(WrapSomething obj) { return TPlugin3D::Init(obj); }

void TDieStrip::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieStrip::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, !NeedMakeSolid);
}
