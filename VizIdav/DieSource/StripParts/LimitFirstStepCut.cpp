// The first-step stop: its record in the die document.
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"

#include "VizIdav/DieSource/StripParts/StripRecordImpl.h"

void TLimitFirstStepCut::toStream(TKmfData& S) const { S << Xl << Yd << Xr << Yu << Thickness; }

void TLimitFirstStepCut::fromStream(TKmfData& S)
{
  TWholeRecord r(S);
  r.Read(Xl).Read(Yd).Read(Xr).Read(Yu).Read(Thickness);
  r.Commit();
}
