// The die's flat-blank operation.
#include "VizIdav/PluginSource/plDieMakeFlat.h"

#include "VizIdav/PluginSource/plDieBlock.h"

TDieMakeFlat::TDieMakeFlat() : Z3D::TPlugin3D("{1BABFD2E-61F4-4551-BBFB-1122FB658EF7}", "Расплющить", 57375, "#Stamp", zrapi::Strong) {}

void TDieMakeFlat::ResetFields()
{
}

Boolean TDieMakeFlat::Store(WrapSomething obj) { return DieBlock::Store(*this, obj); }

Boolean TDieMakeFlat::Load(WrapSomething obj) { return DieBlock::Load(*this, obj); }

Boolean TDieMakeFlat::Init(WrapSomething obj) { return TPlugin3D::Init(obj); }

void TDieMakeFlat::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieMakeFlat::MakeSolid", obj))
    return;
  DieBlock::SetResultOption(*this, true);
}
