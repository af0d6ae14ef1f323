// The die's transformation-step operation.
#include "VizIdav/PluginSource/plDieMakeStep.h"

TDieMakeStep::TDieMakeStep() : TDieOperation("{4A244B5C-A118-4DDD-AAFC-2EC2123B3811}", "Шаг трансформации", 57374, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieMakeStep::ResetFields()
{
  ARotateAroudAxleY = 0;
  ARotateAroudAxleX = 0;
}

void TDieMakeStep::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieMakeStep::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, true);
}
