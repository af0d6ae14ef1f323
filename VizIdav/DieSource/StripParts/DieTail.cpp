// The die shank: construction, sizes by kind and its record.
#include "VizIdav/DieSource/StripParts/DieTail.h"

#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/StripRecordImpl.h"

// Sizes a die shank from the chosen press and the upper base, and stores it in the die document.
// Evaluate derives the dimensions of the current Type from PressMachins and Base, so both must be
// set up before it runs. toStream and fromStream carry the results, and have to list the fields in
// the same order.
TDieTail::TDieTail(TDcDetail iId, TModeler3D* iM)
  : TDetail(iId, iM, nullptr, 0, nullptr), Type("Тип хвостовика", 0, {"Резьбовой", "С буртом", "С фланцем"})
{
}

void TDieTail::FlangeSizes(Real Radius, Real& BoltHole, Real& BoltHeadHole, Real& BoltPlace, Real& Collar)
{
  // With Radius 20 the results are 3.5, 4.9, 26.86 and 33.72; each line uses the one before, so
  // the order matters.
  BoltHole = 3.5;
  BoltHeadHole = 1.4 * BoltHole;
  BoltPlace = Radius + 1.4 * BoltHeadHole;
  Collar = BoltPlace + 1.4 * BoltHeadHole;
}

void TDieTail::Evaluate()
{
  Design = true;
  Radius = static_cast<const TPressMachine&>(PressMachins).DHv / 2;
  const Real plate = Base.UpThickness;
  switch (Type.Value()) {
    case ttThread:
      ThreadRadius = 11;
      HoleLen = 20;
      HoleRadius = 5;
      Len = plate + 60;
      // The thread ends 1 short of the plate's thickness: a plate of 25 gives ThreadLen 24 and Len
      // 85.
      ThreadLen = plate - 1;
      break;
    case ttCollar:
      CollarHeight = 6;
      CollarRadius = Radius + 6;
      FRadius = Radius + 2;
      FLen = plate - 1;
      Len = plate + 60;
      break;
    case ttFlange:
      FlangeSizes(Radius, BoltHoleRadius, BoltHeadHoleRadius, BoltPlaceRadius, CollarRadius);
      CollarHeight = 15;
      BoltHeadHoleHeight = 7;
      Len = 75;
      break;
    default: Design = false; break;
  }
}

void TDieTail::toStream(TKmfData& S) const
{
  S << Design << Code;
  Type.toStream(S);
  for (Real v : {X, Y, LenContoursCut, Radius, Len, ThreadLen, ThreadRadius, ThreadStep, CollarHeight, CollarRadius,
                 FRadius, FLen, BoltPlaceRadius, BoltHoleRadius, BoltHeadHoleRadius, BoltHeadHoleHeight, HoleLen,
                 HoleRadius})
    S << v;
  S << CountBolt;
}

void TDieTail::fromStream(TKmfData& S)
{
  // Before version 60 the record has no place and weight of the shank.
  const Boolean placed = S.Version() >= 60;
  // X and Y go through locals that start at 0, so an older record resets them, but only once
  // Commit has succeeded.
  Real x = 0, y = 0;
  TWholeRecord r(S);
  r.Read(Design).Read(Code).Read(Type).Read(x, placed).Read(y, placed).Read(LenContoursCut, placed);
  for (Real* v : {&Radius, &Len, &ThreadLen, &ThreadRadius, &ThreadStep, &CollarHeight, &CollarRadius, &FRadius,
                  &FLen, &BoltPlaceRadius, &BoltHoleRadius, &BoltHeadHoleRadius, &BoltHeadHoleHeight, &HoleLen,
                  &HoleRadius})
    r.Read(*v);
  r.Read(CountBolt);
  if (r.Commit()) {
    X = x;
    Y = y;
  }
}
