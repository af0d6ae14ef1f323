// The die's transformation-step operation.
#include "VizIdav/PluginSource/plDieMakeStep.h"

#include "VizIdav/PluginSource/plDieBlock.h"

TDieMakeStep::TDieMakeStep() : Z3D::TPlugin3D("{4A244B5C-A118-4DDD-AAFC-2EC2123B3811}", "Шаг трансформации", 57374, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieMakeStep::ResetFields()
{
  ARotateAroudAxleY = 0;
  ARotateAroudAxleX = 0;
}

Boolean TDieMakeStep::Store(WrapSomething obj) { return DieBlock::Store(*this, obj); }

Boolean TDieMakeStep::Load(WrapSomething obj) { return DieBlock::Load(*this, obj); }

Boolean TDieMakeStep::Init(WrapSomething obj) { return TPlugin3D::Init(obj); }

void TDieMakeStep::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieMakeStep::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, true);
}
