// The step fixing of the strip: construction.
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"

TDieStepFixStrip::TDieStepFixStrip(TDcDetail iId, TModeler3D* iM)
  : TStopPin(iId, iM, nullptr),
    Type("", tsfOneKnifeOld, {"Нет", "Один нож", "Два ножа", "Грибковый", "Подпружиненный", "Подприжиненный снизу"})
{
}
