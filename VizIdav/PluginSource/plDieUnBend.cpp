// The die's unbend operation.
#include "VizIdav/PluginSource/plDieUnBend.h"

#include "VizIdav/PluginSource/plDieBlock.h"

TDieUnBend::TDieUnBend() : Z3D::TPlugin3D("{BC61EAA6-5824-42C1-A2ED-10219123A53E}", "Разгиб", 57375, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieUnBend::ResetFields()
{
  Thickness = 0;
  KNeutralLayer = 0.4;
  FixedAngle = 0;
  FixedPart = true;
  IsReduction = true;
}

Boolean TDieUnBend::Store(WrapSomething obj) { return DieBlock::Store(*this, obj); }

Boolean TDieUnBend::Load(WrapSomething obj) { return DieBlock::Load(*this, obj); }

Boolean TDieUnBend::Init(WrapSomething obj) { return TPlugin3D::Init(obj); }

void TDieUnBend::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieUnBend::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, true);
}
