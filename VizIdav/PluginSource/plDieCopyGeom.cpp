// The die's geometry-copy operation.
#include "VizIdav/PluginSource/plDieCopyGeom.h"

TDieCopyGeom::TDieCopyGeom() : TDieOperation("{F45E3395-79BD-4407-B946-4A98A773BCC8}", "Копирование геометрии", 57377, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

TAStr TDieCopyGeom::eTMate{"по Шагу", "Поверхностью"};

void TDieCopyGeom::ResetFields()
{
  Mate = mtStep;
  toStepOnStrip = 0;
  CountStep = 1;
  NeedCutOfftheStrip = true;
  Angle = 0;
  wsBody = wsFaceSource = wsFaceTarget = wsFaceSource2 = wsFaceTarget2 = WrapSomething();
}

void TDieCopyGeom::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieCopyGeom::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
  DieBlock::SetResultOption(*this, false);
}
