// The guide bushings of the die (pillar bush and the plate bushes).
#pragma once

#include "VizIdav/DieSource/DieModel/DieStdParts.h"

/// A guide bushing of the die; the sizes are the guide bush's.
class TStampLeaderPinBushing : public TSocketLeaderPinBushing
{
public:
  TStampLeaderPinBushing(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement)
    : TSocketLeaderPinBushing(iId, iM, iComplement)
  {
  }
};
