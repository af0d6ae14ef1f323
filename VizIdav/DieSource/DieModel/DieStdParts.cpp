// The records of the standard parts in the die document.
#include "VizIdav/DieSource/DieModel/DieStdParts.h"

#include "Service/Core/KmfData.h"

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
