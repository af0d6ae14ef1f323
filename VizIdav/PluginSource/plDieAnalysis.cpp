// The die's part-analysis operation.
#include "VizIdav/PluginSource/plDieAnalysis.h"

#include "VizIdav/PluginSource/plDieBlock.h"

TDieAnalysis::TDieAnalysis() : Z3D::TPlugin3D("{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}", "Анализ", 57348, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieAnalysis::ResetFields()
{
  Move = TVector3D();
  AZ = TVector3D();
  ARZ = 0;
  Direct = false;
  ARotateAroudAxleX = 0;
  ARotateAroudAxleY = 0;
  Body = WrapSomething();
  ThreadId = 0;
}

Boolean TDieAnalysis::Store(WrapSomething obj) { return DieBlock::Store(*this, obj); }

Boolean TDieAnalysis::Load(WrapSomething obj) { return DieBlock::Load(*this, obj); }

Boolean TDieAnalysis::Init(WrapSomething obj) { return TPlugin3D::Init(obj); }

void TDieAnalysis::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieAnalysis::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, true);
}
