// The die shank: construction.
#include "VizIdav/DieSource/StripParts/DieTail.h"

TDieTail::TDieTail(TDcDetail iId, TModeler3D* iM)
  : TDetail(iId, iM, nullptr, 0, nullptr), Type("Тип хвостовика", 0, {"Резьбовой", "С буртом", "С фланцем"})
{
}
