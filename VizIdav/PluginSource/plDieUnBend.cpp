// The die's unbend operation.
#include "VizIdav/PluginSource/plDieUnBend.h"

TDieUnBend::TDieUnBend() : TDieOperation("{BC61EAA6-5824-42C1-A2ED-10219123A53E}", "Разгиб", 57375, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieUnBend::ResetFields()
{
  Thickness = 0;
  KNeutralLayer = 0.4;
  FixedAngle = 0;
  FixedPart = true;
  IsReduction = true;
}

void TDieUnBend::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieUnBend::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, true);
}
