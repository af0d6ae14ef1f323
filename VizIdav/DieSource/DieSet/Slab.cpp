// The records of the die-set plates in the die document.
#include "VizIdav/DieSource/DieSet/Slab.h"

#include "Service/Core/KmfData.h"

void TSlab::toStream(TKmfData& S) const
{
  S << Code << Design << LD.x << LD.y << RU.x << RU.y << UpThickness << DnThickness;
}

void TSlab::fromStream(TKmfData& S)
{
  S >> Code >> Design >> LD.x >> LD.y >> RU.x >> RU.y >> UpThickness >> DnThickness;
}

void TSlabPress::toStream(TKmfData& S) const { S << Code << Design << LD.x << LD.y << RU.x << RU.y << Thickness; }

void TSlabPress::fromStream(TKmfData& S) { S >> Code >> Design >> LD.x >> LD.y >> RU.x >> RU.y >> Thickness; }

void TBufer::toStream(TKmfData& S) const { S << Code << Design; }

void TBufer::fromStream(TKmfData& S) { S >> Code >> Design; }
