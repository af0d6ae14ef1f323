// The die's punch operation.
#include "VizIdav/PluginSource/plDiePuanson.h"

#include "VizIdav/PluginSource/plDieBlock.h"

TDiePuanson::TDiePuanson() : Z3D::TPlugin3D("{DFC633B1-A6AC-4A65-8774-F4E7A56825EE}", "Пуансон", 57378, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDiePuanson::ResetFields()
{
  Puanson = TPuanson();
}

Boolean TDiePuanson::Store(WrapSomething obj) { return DieBlock::Store(*this, obj); }

Boolean TDiePuanson::Load(WrapSomething obj) { return DieBlock::Load(*this, obj); }

Boolean TDiePuanson::Init(WrapSomething obj) { return TPlugin3D::Init(obj); }

void TDiePuanson::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDiePuanson::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, false);
}
