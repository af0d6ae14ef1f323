// The step fixing of the strip: construction, the fixator's sizes by kind
// and its record.
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"

#include <algorithm>
#include <cmath>

#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/StripRecordImpl.h"

TDieStepFixStrip::TDieStepFixStrip(TDcDetail iId, TModeler3D* iM)
  : TStopPin(iId, iM, nullptr),
    Type("", tsfOneKnifeOld, {"Нет", "Один нож", "Два ножа", "Грибковый", "Подпружиненный", "Подприжиненный снизу"})
{
}

namespace {
/// The spring fixator's square base: half-side X23 holding the shank of
/// radius Radius across its diagonal, bevel X24 a third of it (whole mm).
void SquareBase(Real Radius, Real& X23, Real& X24)
{
  X23 = TMathDef::Round(std::sqrt(Radius * Radius / 2));
  X24 = TMathDef::Round(X23 / 3);
}
}  // namespace

void TDieStepFixStrip::Evaluate()
{
  const Real t = DetailThickness;
  switch (Type.Value()) {
    case tsfFiksatorGrybkovyj: {
      const Integer d = std::max<Integer>(5, TMathDef::Round(1.5 * t));
      CollarHeight = 0.3 * d;
      Len = CollarHeight + 12;
      break;
    }
    case tsfFiksatorPruzynnyj: {
      Thickness = 8;
      BoltRadius = 2.25;
      CollarHoleHeight = 5;
      BoltHeadHeight = 2;
      BoltHeadRadius = 3.6;
      BoltX = BoltY = CollarRadius + 3.6 + 1;
      PlateWidth = PlateHeight = 2 * CollarRadius + 14.4 + 5;
      SquareBase(Radius, X23, X24);
      FLen = PlaneDirect.Thickness + 5;
      Len = FLen + SlabPress.Thickness;
      A = 30;
      using namespace ArraysParameter;
      Z[47] = BoltRadius * 0.8 * 0.5;
      Z[38] = 0.6 * Z[7];
      break;
    }
    case tsfFiksatorPruzynnyjDn:
      SquareBase(Radius, X23, X24);
      FLen = 2 * t + 5;
      Len = std::max(Slab.DnThickness - 3 * PlaneDirect.Thickness + 2 * t, CollarHeight + FLen + 5);
      break;
    default: break;  // the knives hold the strip: nothing to size
  }
}

void TDieStepFixStrip::toStream(TKmfData& S) const
{
  TStopPin::toStream(S);
  Type.toStream(S);
  for (Real v : {PlateWidth, PlateHeight, BoltWidth, BoltHeight, BoltHeadHeight, BoltHeadRadius, BoltRadius,
                 CollarHoleHeight, Thickness, X24, X23, A, FLen, BoltX, BoltY})
    S << v;
}

void TDieStepFixStrip::fromStream(TKmfData& S)
{
  TWholeRecord r(S);
  ReadStopPin(r, *this, S.Version()).Read(Type, S.Version() >= 65);
  for (Real* v : {&PlateWidth, &PlateHeight, &BoltWidth, &BoltHeight, &BoltHeadHeight, &BoltHeadRadius, &BoltRadius,
                  &CollarHoleHeight, &Thickness, &X24, &X23, &A, &FLen, &BoltX, &BoltY})
    r.Read(*v);
  r.Commit();
}
