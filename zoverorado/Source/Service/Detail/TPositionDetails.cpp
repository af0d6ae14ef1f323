// Position callouts: ordering by direction and stacking along the edges.
#include "Service/Detail/TPositionDetails.h"

#include "Service/Modeler/drControlModel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr Real kDegToRad = 0.017453292519943295;

Boolean Shown(const TPositionDetail& P)
{
  return !(P.x == TPositionDetails::NoPosition && P.y == TPositionDetails::NoPosition);
}
}  // namespace

void TPositionDetails::Add(Real x, Real y, Integer DC, Integer Suffics, Integer Count, Integer TypeDetail)
{
  if (!ControlModel.ExistDetail(DC))
    return;
  TPositionDetail P;
  P.Set(x, y);
  P.DC = DC;
  P.Number = ControlModel.PositionDet(DC, Suffics);
  P.Suffics = Suffics;
  P.Count = Count;
  P.TypeDetail = TypeDetail;
  TArrayOf<TPositionDetail>::Add(P);
}

void TPositionDetails::EvaluateAngleInsertNoPosSortByAngle(Real xv, Real yv, Real xl, Real xr, Real yr)
{
  Integer i = 0;
  while (i < Count) {
    TPositionDetail& P = FArray[i];
    if (Shown(P)) {
      P.a = AngleLine(xv, yv, P.x, P.y);
      if (P.a > 270)
        P.a -= 360;
      ++i;
      continue;
    }
    const TPositionDetail hidden = P;
    drShelfSpcObject(0, 0, hidden);
    FArray[i] = FArray[Count - 1];  // the moved part is examined next
    --Count;
  }
  for (Integer k = 0; k + 1 < Count; ++k) {
    Integer least = k;
    for (Integer j = k + 1; j < Count; ++j)
      if (FArray[j].a < FArray[least].a)
        least = j;
    if (least != k)
      FArray[k].Swap(FArray[least]);
  }
}

void TPositionDetails::drShelfSpcObject(Real x, Real y, const TPositionDetail& P)
{
  TModeler2D& m = M();
  m.drGroup(false);
  if (Shown(P)) {
    m.drShelf(zrLeaderSignEnum(0), x, y, zrShelfDirectionEnum(1), zrArrowEnum(0), 5.0, 1.0, 75.0, Str(P.Number), 5.0,
              1.0, 75.0, Str());
    m.drPoint(P.x, P.y);
    m.drEndObj();
  }
  m.drEndGroup();
  const Str text = P.TypeDetail == 20 || P.TypeDetail == 5 ? ControlModel.sfDetail(P.DC, P.Suffics)
                                                           : ControlModel.NameDet(P.DC, 0);
  m.drSpcObject(P7K::TSectionSpc(P.TypeDetail), text, P.Number, P.Count);
}

void TPositionDetails::drDetailsPos(Real xv, Real yv, Real xl, Real xr, Real yr, Real R62)
{
  Boolean BeMoved = ControlModel.ExistDetail(42);
  const Real AlXrYr = AngleLine(xv, yv, xr, yr);
  const Real AlXlYr = AngleLine(xv, yv, xl, yr);
  EvaluateAngleInsertNoPosSortByAngle(xv, yv, xl, xr, yr);
  if (Count == 0)
    return;
  Real CurYXr = -999, CurXYr = xr, CurYXl = yr - DText;
  for (Integer i = 0; i < Count; ++i) {
    const TPositionDetail P = FArray[i];
    Real sx, sy;
    if (P.a <= AlXrYr) {  // right edge, stacking upwards
      CurYXr = std::max(CurYXr + DText, P.y + std::sin(P.a * kDegToRad) * (xr - P.x));
      sx = xr;
      sy = CurYXr;
    } else if (P.a <= AlXlYr) {  // top edge, stacking leftwards
      CurXYr = std::min(CurXYr - DText, P.x + std::cos((90 - P.a) * kDegToRad) * (yr - P.y));
      sx = CurXYr;
      sy = yr;
    } else {  // left edge, stacking downwards
      CurYXl = std::min(CurYXl - DText, P.y + std::sin((180 - P.a) * kDegToRad) * (xv - P.x));
      if (BeMoved && CurYXl < R62 + 10) {
        CurYXl = -16 - R62;
        BeMoved = false;
      }
      sx = xl;
      sy = CurYXl;
    }
    drShelfSpcObject(sx, sy, P);
  }
}
