// The strip guide pins: their record in the die document.
#include "VizIdav/DieSource/StripParts/StampDirectPin.h"

#include "VizIdav/DieSource/StripParts/StripRecordImpl.h"

void TStampDirectPin::toStream(TKmfData& S) const
{
  TStopPin::toStream(S);
  S << Height << HCRadius << HCHeight << HCFitHeight;
}

void TStampDirectPin::fromStream(TKmfData& S)
{
  TWholeRecord r(S);
  ReadStopPin(r, *this, S.Version()).Read(Height).Read(HCRadius).Read(HCHeight).Read(HCFitHeight);
  r.Commit();
}
