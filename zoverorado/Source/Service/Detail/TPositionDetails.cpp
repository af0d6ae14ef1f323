// Position callouts: ordering by direction and stacking along the edges.
#include "Service/Detail/TPositionDetails.h"

#include "Service/Modeler/drControlModel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr Real kDegToRad = 0.017453292519943295;

// A part counts as hidden only when both coordinates equal NoPosition exactly; with just one of
// them at 999999 it still gets a callout.
Boolean Shown(const TPositionDetail& P)
{
  return !(P.x == TPositionDetails::NoPosition && P.y == TPositionDetails::NoPosition);
}
}  // namespace

void TPositionDetails::Add(Real x, Real y, Integer DC, Integer Suffics, Integer Count, Integer TypeDetail)
{
  // A detail the control model doesn't hold is dropped silently: it gets neither a callout nor a
  // specification line.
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

// Hidden parts are removed by moving the last entry into their place, which disturbs the order;
// that does no harm because the selection sort runs afterwards. Parts with equal directions may
// end up in either order.
void TPositionDetails::EvaluateAngleInsertNoPosSortByAngle(Real xv, Real yv, Real xl, Real xr, Real yr)
{
  Integer i = 0;
  while (i < Count) {
    TPositionDetail& P = FArray[i];
    if (Shown(P)) {
      P.a = AngleLine(xv, yv, P.x, P.y);
      // A direction of 300 becomes -60 and so sorts before 0. The right edge, stacked upwards,
      // thus begins with the parts below the centre.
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
  // A hidden part leaves the group empty, but the group is still opened and closed, and the
  // specification line below is written in both cases.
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

TRect2D TPositionDetails::CalloutBox(Real x, Real y, const TPositionDetail& P) const
{
  // Without R2 the scale is taken as 1. Paper sizes are divided by the scale to get view units:
  // number 12 has two digits, so w = 0.7 * 3.5 * 2 + 1 = 5.9, which at scale 0.1 is 59 wide and 45
  // high.
  const Real scale = M->R2 ? M->R2->Transf2D.ScaleMtr() : 1;
  Integer digits = 1;
  for (Integer n = std::abs(P.Number); n >= 10; n /= 10)
    ++digits;
  const Real w = 0.7 * 3.5 * static_cast<Real>(digits) + 1;
  return TRect2D(TPoint2D(x, y), TPoint2D(x + w / scale, y + 4.5 / scale));
}

// Walks the sorted parts once, choosing the edge by direction, and keeps one running position per
// edge. Each callout starts from the previous one's final place, including any shift past KeepOut,
// so the ascending order is essential: unsorted parts would cross their leaders.
void TPositionDetails::drDetailsPos(Real xv, Real yv, Real xl, Real xr, Real yr, Real R62)
{
  Boolean BeMoved = ControlModel.ExistDetail(42);
  const Real AlXrYr = AngleLine(xv, yv, xr, yr);
  const Real AlXlYr = AngleLine(xv, yv, xl, yr);
  // Must run before the Count test: it writes the hidden parts' specification lines even when no
  // part is left to place.
  EvaluateAngleInsertNoPosSortByAngle(xv, yv, xl, xr, yr);
  if (Count == 0)
    return;
  const Real paper = 1 / (M->R2 ? M->R2->Transf2D.ScaleMtr() : 1), gap = 0.5 * paper;
  // Whether the callout's box at (x, y) or its leader to the part meets a
  // box of KeepOut (grown by the gap); the first one it meets in `k`.
  auto meets = [&](Real x, Real y, const TPositionDetail& P, TRect2D& k) {
    const TRect2D b = CalloutBox(x, y, P);
    // The box is a copy, so growing it by the gap leaves KeepOut unchanged for the next call.
    for (TRect2D r : KeepOut) {
      r.LD.x -= gap, r.LD.y -= gap, r.RU.x += gap, r.RU.y += gap;
      k = r;
      if (b.LD.x < r.RU.x && r.LD.x < b.RU.x && b.LD.y < r.RU.y && r.LD.y < b.RU.y)
        return true;
      // The leader from (x, y) to the part, clipped to the box.
      Real t0 = 0, t1 = 1;
      // Each side of the box narrows the stretch t0..t1 of the leader, where 0 is the shelf and 1
      // the part. With x = 0, P.x = 10 and a box from 4 to 6, t0 becomes 0.4 and t1 0.6, so it
      // crosses if y agrees. A leader parallel to a side must run strictly between the two sides;
      // touching doesn't count.
      const Real dx = P.x - x, dy = P.y - y;
      const Real d[] = {-dx, dx, -dy, dy}, q[] = {x - r.LD.x, r.RU.x - x, y - r.LD.y, r.RU.y - y};
      Boolean inside = true;
      for (Integer j = 0; j < 4 && inside; ++j)
        if (d[j] == 0)
          inside = q[j] > 0;
        else if (d[j] < 0)
          t0 = std::max(t0, q[j] / d[j]);
        else
          t1 = std::min(t1, q[j] / d[j]);
      if (inside && t0 < t1)
        return true;
    }
    return false;
  };
  // A callout moves on past a box its number meets, and a millimetre at a
  // time while its leader crosses one (a hundred at most).
  Real CurYXr = -999, CurXYr = xr, CurYXl = yr - DText;
  for (Integer i = 0; i < Count; ++i) {
    const TPositionDetail P = FArray[i];
    Real sx, sy;
    TRect2D k;
    const TRect2D own = CalloutBox(0, 0, P);
    if (P.a <= AlXrYr) {  // right edge, stacking upwards
      // The wanted height gives way to the spacing: with P.a = 30, P.y = 10 and xr - P.x = 40 it
      // is 30, but after a callout at 20 the result is 35.
      CurYXr = std::max(CurYXr + DText, P.y + std::sin(P.a * kDegToRad) * (xr - P.x));
      // The test inside tells which part met k: if the number's box overlaps it, the callout jumps
      // to the box's far side, otherwise the leader is crossing and one paper millimetre is tried.
      // After 100 moves the callout is drawn where it stands, even if it still meets a box.
      for (Integer n = 0; n < 100 && meets(xr, CurYXr, P, k); ++n)
        CurYXr = CurYXr + own.Height() > k.LD.y && CurYXr < k.RU.y && xr < k.RU.x && xr + own.Width() > k.LD.x
                     ? k.RU.y
                     : CurYXr + paper;
      sx = xr;
      sy = CurYXr;
    } else if (P.a <= AlXlYr) {  // top edge, stacking leftwards
      CurXYr = std::min(CurXYr - DText, P.x + std::cos((90 - P.a) * kDegToRad) * (yr - P.y));
      // The number extends to the right of x, so clearing a box leftwards takes the number's own
      // width as well.
      for (Integer n = 0; n < 100 && meets(CurXYr, yr, P, k); ++n)
        CurXYr = CurXYr + own.Width() > k.LD.x && CurXYr < k.RU.x && yr < k.RU.y && yr + own.Height() > k.LD.y
                     ? k.LD.x - own.Width()
                     : CurXYr - paper;
      sx = CurXYr;
      sy = yr;
    } else {  // left edge, stacking downwards
      CurYXl = std::min(CurYXl - DText, P.y + std::sin((180 - P.a) * kDegToRad) * (xv - P.x));
      // With R62 = 60, the first callout below 70 is put at -76. Clearing the flag lets the next
      // ones continue from there, at -91 or lower, instead of landing on the same spot.
      if (BeMoved && CurYXl < R62 + 10) {
        CurYXl = -16 - R62;
        BeMoved = false;
      }
      for (Integer n = 0; n < 100 && meets(xl, CurYXl, P, k); ++n)
        CurYXl = CurYXl + own.Height() > k.LD.y && CurYXl < k.RU.y && xl < k.RU.x && xl + own.Width() > k.LD.x
                     ? k.LD.y - own.Height()
                     : CurYXl - paper;
      sx = xl;
      sy = CurYXl;
    }
    drShelfSpcObject(sx, sy, P);
  }
}
