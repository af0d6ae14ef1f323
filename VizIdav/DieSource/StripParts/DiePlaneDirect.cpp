// The strip guide rails: their working sizes and their record.
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"

#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/StripRecordImpl.h"

// Turns plates, part zone, knife outline and lower fasteners into rail sizes, some put in the
// shared numbered arrays, the rest kept as members. When the die has a step knife, evaluate it
// first, because its rectangle and X[76] are read here. Derived sizes are not stored, so a load
// needs a fresh evaluation.
void TDiePlaneDirect::Evaluate()
{
  using namespace ArraysParameter;
  X[5] = SocketScrewDn.LD.y;
  X[6] = SocketScrewDn.RU.y;
  R[17] = SocketPinDn.Radius;
  Z[6] = Thickness;
  X[11] = Slab.LD.y - LenAfterSlab;
  Y[17] = dX;
  X[17] = dY;
  Y[9] = ZoneDetail.LD.x;
  Y[10] = ZoneDetail.RU.x;

  Y40 = ZoneDetail.LD.x - Xl;
  R35 = SocketScrewDn.Radius + 0.5;
  X11 = Slab.LD.y - LenAfterSlab;
  Y41 = Xr - ZoneDetail.RU.x;
  Y11 = Slab.RU.x - StepKnife.RU.x;
  Y34 = ZoneDetail.LD.x - Slab.LD.x;
  // With Y11 = 40 and Cut = 3, Y35 is 37; without a knife it stays 40.
  Y35 = Y11 - (vStepKnife || vTwoStepKnife ? StepKnife.Cut : 0);
  Y12 = Y34 + (vTwoStepKnife ? StepKnife.Cut : 0);
  X26 = StepKnife.RU.y;
  X76 = X[76];
}

void TDiePlaneDirect::toStream(TKmfData& S) const
{
  S << Design << Code << Thickness << Xl << Xr << dX << dY << LenAfterSlab << ScrewRadius << ScrewYu << ScrewYd;
}

void TDiePlaneDirect::fromStream(TKmfData& S)
{
  TWholeRecord r(S);
  r.Read(Design).Read(Code);
  for (Real* v : {&Thickness, &Xl, &Xr, &dX, &dY, &LenAfterSlab, &ScrewRadius, &ScrewYu, &ScrewYd})
    r.Read(*v);
  r.Commit();
}
