// The records of the standard parts in the die document.
#include "VizIdav/DieSource/DieModel/DieStdParts.h"

#include "Service/Core/KmfData.h"

void TSocketLeaderPin::toStream(TKmfData& S) const
{
  if (!Complement)
    S << LD.x << RU.y << RU.x << LD.y;
  S << Design << Code << Len << FLen << FRadius << OFLen << OFRadius << Radius << CollarHeight << CollarRadius
    << ThreadRadius << ThreadLen << Key;
}

void TSocketLeaderPin::fromStream(TKmfData& S)
{
  if (!Complement)
    S >> LD.x >> RU.y >> RU.x >> LD.y;
  S >> Design >> Code >> Len >> FLen >> FRadius >> OFLen >> OFRadius >> Radius >> CollarHeight >> CollarRadius >>
    ThreadRadius >> ThreadLen;
  if (S.Version() >= 49)
    S >> Key;
  else
    Key = 2 * FRadius + 1;
}

void TSocketLeaderPinBushing::toStream(TKmfData& S) const
{
  S << Design << Code << Radius << LPRadius << Len << FLen << LPLen << CollarHeight << CollarRadius << GrooveLen;
}

void TSocketLeaderPinBushing::fromStream(TKmfData& S)
{
  S >> Design >> Code >> Radius >> LPRadius >> Len >> FLen >> LPLen >> CollarHeight >> CollarRadius;
  GrooveLen = 0;
  if (S.Version() > 36)
    S >> GrooveLen;
}
