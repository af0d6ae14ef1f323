// The die's punch operation.
#include "VizIdav/PluginSource/plDiePuanson.h"

TDiePuanson::TDiePuanson() : TDieOperation("{DFC633B1-A6AC-4A65-8774-F4E7A56825EE}", "Пуансон", 57378, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDiePuanson::ResetFields()
{
  Puanson = TPuanson();
}

void TDiePuanson::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDiePuanson::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, false);
}
