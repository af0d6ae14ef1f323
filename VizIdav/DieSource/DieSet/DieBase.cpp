// The die-set base: construction.
#include "VizIdav/DieSource/DieSet/DieBase.h"

TDieBase::TDieBase(TDcDetail iId, TModeler3D* iM)
  : TDetail(iId, iM, nullptr, 0, nullptr),
    Type("", 0, {"Прямоугольный", "ГОСТ 13110(11)-83 И1", "ГОСТ 13110(11)-83 И2"})
{
}
