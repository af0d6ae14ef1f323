// The die's flat-blank operation.
#include "VizIdav/PluginSource/plDieMakeFlat.h"

TDieMakeFlat::TDieMakeFlat() : TDieOperation("{1BABFD2E-61F4-4551-BBFB-1122FB658EF7}", "Расплющить", 57375, "#Stamp", zrapi::Strong) {}

void TDieMakeFlat::ResetFields()
{
}

void TDieMakeFlat::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieMakeFlat::MakeSolid", obj))
    return;
  DieBlock::SetResultOption(*this, true);
}
