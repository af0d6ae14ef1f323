// The die's part-analysis operation.
#include "VizIdav/PluginSource/plDieAnalysis.h"

TDieAnalysis::TDieAnalysis() : TDieOperation("{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}", "Анализ", 57348, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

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

void TDieAnalysis::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieAnalysis::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, true);
}
