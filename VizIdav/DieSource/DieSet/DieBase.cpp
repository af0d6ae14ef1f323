// The die-set base: construction and record.
#include "VizIdav/DieSource/DieSet/DieBase.h"

#include "Service/Core/KmfData.h"

TDieBase::TDieBase(TDcDetail iId, TModeler3D* iM)
  : TDetail(iId, iM, nullptr, 0, nullptr),
    Type("", 0, {"Прямоугольный", "ГОСТ 13110(11)-83 И1", "ГОСТ 13110(11)-83 И2"})
{
}

void TDieBase::toStream(TKmfData& S) const
{
  S << Code << Design << LD.x << LD.y << RU.x << RU.y << Integer(Type.Value()) << DnThickness << UpThickness;
  S.BlockWrite(reinterpret_cast<const Byte*>(&BP), sizeof(BP));
}

void TDieBase::fromStream(TKmfData& S)
{
  Integer type = 0;
  S >> Code >> Design >> LD.x >> LD.y >> RU.x >> RU.y >> type >> DnThickness >> UpThickness;
  Type = type;
  S.BlockRead(reinterpret_cast<Byte*>(&BP), sizeof(BP));
}
