// The records of the standard parts in the die document.
#include "VizIdav/DieSource/DieModel/DieStdParts.h"

#include "Service/Core/KmfData.h"

void TDistanceScrew::toStream(TKmfData& S) const
{
  S << Design << Code << LD.x << LD.y << RU.x << RU.y << Radius << Len << CollarHeight << CollarRadius << ThreadLen
    << ThreadRadius << DepthHole << Integer(Execution.Value());
}

void TDistanceScrew::fromStream(TKmfData& S)
{
  S >> Design >> Code;
  if (S.Version() >= 50)
    S >> LD.x >> LD.y >> RU.x >> RU.y;
  S >> Radius >> Len >> CollarHeight >> CollarRadius >> ThreadLen >> ThreadRadius;
  DepthHole = 0;
  if (S.Version() >= 45)
    S >> DepthHole;
  Integer execution = 0;
  if (S.Version() >= 82)
    S >> execution;
  Execution = execution;
}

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

void TStopPin::toStream(TKmfData& S) const
{
  S << Design << Code << RU.x << LD.x << RU.y << LD.y << Radius << CollarRadius << CollarHeight << Len;
}

void TStopPin::fromStream(TKmfData& S)
{
  S >> Design >> Code;
  if (S.Version() >= 45)
    S >> RU.x >> LD.x >> RU.y >> LD.y;
  S >> Radius >> CollarRadius >> CollarHeight >> Len;
}
