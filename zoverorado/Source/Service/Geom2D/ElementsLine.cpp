// The segment and the infinite line.
#include "Service/Geom2D/Elements.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/SolverInterSect.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Implements the bounded segment and the line through two points, with a helper that gathers
// crossing parameters without near duplicates. Both curves measure the parameter as a fraction of
// the vector between their two points, 0 at the first and 1 at the second, and share one
// projection routine. To cross curves other than lines, the line stands in as a very long segment
// and converts the parameters found back to its own. CheckParameter returns true whether it added
// t or found a value within Eps, so its result does not tell the two apart.
Boolean CheckParameter(TAReal& AParam, Real t, Real Eps)
{
  for (Integer i = 0; i < AParam.Count; ++i)
    if (std::fabs(AParam[i] - t) <= Eps)
      return true;
  AParam.Add(t);
  return true;
}

namespace {
// Projection shared by the segment and the line: the foot's parameter along
// S + t D, judged against the region with a tolerance of 2e-6 mm.
Boolean ProjectOnStraight(const TPoint2D& S, const TVector2D& D, const TPoint2D& P, Real& t, Boolean ext,
                          const TRegion1D* R, Boolean bounded)
{
  const Real L = D.Len();
  if (L <= TMathDef::lengthEpsilon)
    return false;
  // The dot product over the squared length gives the fraction along D: for S = (0,0), D = (10,0)
  // and P = (4,3) it is 40 / 100 = 0.4.
  t = ((P - S) * D) / (L * L);
  const TRegion1D region = (R && R->min <= R->max) ? *R : TRegion1D(0, 1);
  // Dividing by the length turns a distance tolerance into a parameter tolerance, so it means the
  // same distance on short and long segments.
  const Real eps = TMathDef::metricPrecision / L;
  const Boolean inside = region.min - eps < t && t < region.max + eps;
  if (!ext && !inside)
    t = t < region.min ? region.min : region.max;
  return bounded ? inside : true;
}

TString Num3(Real v) { return TString(v, 3); }
}  // namespace

// Segment --------------------------------------------------------------------

TLineSeg::TLineSeg(const TLine& L)
    : TBasePoint(L.x - 1e6 * (L.x2 - L.x), L.y - 1e6 * (L.y2 - L.y), L.Atr), xk(L.x + 1e6 * (L.x2 - L.x)),
      yk(L.y + 1e6 * (L.y2 - L.y))
{
}

TLineSeg::operator TString() const
{
  return TString("LS (") + Num3(x) + "," + Num3(y) + " - " + Num3(xk) + " , " + Num3(yk) + ")";
}

Real TLineSeg::GetMetricLength() const { return std::hypot(xk - x, yk - y); }

void TLineSeg::PointOn(const Real& t, TPoint2D& P) const
{
  // Parameters beyond the ends stop at the ends; _PointOn carries on along the straight instead.
  const Real c = t < 0 ? 0 : (t > 1 ? 1 : t);
  P.Set(x + c * (xk - x), y + c * (yk - y));
}

void TLineSeg::_PointOn(const Real& t, TPoint2D& P) const { P.Set(x + t * (xk - x), y + t * (yk - y)); }

// Gives the unit direction rather than the full vector between the ends. A segment no longer than
// metricPrecision keeps its raw vector, which avoids dividing by a length near zero.
void TLineSeg::FirstDer(const Real& t, TVector2D& V) const
{
  V.Set(xk - x, yk - y);
  const Real L = V.Len();
  if (L > metricPrecision) {
    V.x /= L;
    V.y /= L;
  }
}

Boolean TLineSeg::NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext, const TRegion1D* R) const
{
  return ProjectOnStraight(TPoint2D(x, y), TVector2D(xk - x, yk - y), P, t, ext, R, true);
}

TLocation TLineSeg::PointRelative(const TPoint2D& P, Real eps) const
{
  TVector2D u(xk - x, yk - y), v(P.x - x, P.y - y);
  Real lu = u.Len(), lv = v.Len();
  // A zero length is replaced by 1, so a degenerate segment or a P at the start gives a sine near
  // 0 and tl_On.
  if (lu <= nullEpsilon)
    lu = 1;
  if (lv <= nullEpsilon)
    lv = 1;
  // This is the sine of the angle between the segment and the direction to P, so eps is an angular
  // tolerance and not a distance. For a segment from (0,0) to (10,0) and P = (3,4) it is 0.8,
  // hence left. A point on the straight beyond an end still counts as on.
  const Real s = (u.x / lu) * (v.y / lv) - (u.y / lu) * (v.x / lv);
  if (std::fabs(s) < eps)
    return tl_On;
  return s > 0 ? tl_Left : tl_Right;
}

void TLineSeg::Store(TKmfData& S) const
{
  StorePoint(S);
  S.Write(xk);
  S.Write(yk);
}

void TLineSeg::Load(TKmfData& S)
{
  LoadPoint(S);
  S.Read(xk);
  S.Read(yk);
}

TCurve2D::TState TLineSeg::TrimmPart(Real t1, Real t2, TCurve2D*& part2)
{
  part2 = nullptr;
  Calculate();
  CorrectParameter(t1);
  CorrectParameter(t2);
  if (std::fabs(t1 - t2) < paramEpsilon)
    return dp_Degenerated;
  // Both points are computed before any end is overwritten, because PointOn reads the ends.
  TPoint2D P1, P2;
  PointOn(t1, P1);
  PointOn(t2, P2);
  x = P1.x;
  y = P1.y;
  xk = P2.x;
  yk = P2.y;
  Refresh();
  return dp_Changed;
}

TCurve2D::TState TLineSeg::DeletePart(Real t1, Real t2, TCurve2D*& part2)
{
  part2 = nullptr;
  Calculate();
  CorrectParameter(t1);
  CorrectParameter(t2);
  if (std::fabs(t1 - t2) < paramEpsilon)
    return dp_NoChanged;
  TPoint2D P1, P2;
  PointOn(t1, P1);
  PointOn(t2, P2);
  const Boolean before = t1 - GetTMin() > paramEpsilon;
  const Boolean after = GetTMax() - t2 > paramEpsilon;
  TState result = dp_Changed;
  if (before && after) {
    // The tail is built while the old end is still in place; the segment is shortened after that.
    // Cutting 0.25 to 0.5 from a segment of length 8 keeps the first 2 and gives the last 4 to
    // part2.
    auto* tail = new TLineSeg(P2.x, P2.y, xk, yk, Atr);
    part2 = tail;
    xk = P1.x;
    yk = P1.y;
  } else if (before) {
    xk = P1.x;
    yk = P1.y;
  } else if (after) {
    x = P2.x;
    y = P2.y;
  } else {
    // Nothing is left on either side, so the segment collapses to its end point.
    x = xk;
    y = yk;
    result = dp_Degenerated;
  }
  Refresh();
  return result;
}

TCurve2D* TLineSeg::Trimmed(Real& t1, Real& t2, Integer sense) const
{
  const Real L = GetMetricLength();
  const Real d = std::fabs(t1 - t2);
  // On segments longer than 1 the limit shrinks with the length, so a short but real piece of a
  // long segment is not refused.
  if (d < paramEpsilon && d < (L > 1 ? paramEpsilon / L : paramEpsilon))
    return nullptr;
  // Positive sense puts the parameters in ascending order, any other in descending order, and the
  // caller sees the swap. With 0.8, 0.2 and sense 1 the piece runs from 0.2 to 0.8.
  if ((sense > 0) == (t2 <= t1))
    std::swap(t1, t2);
  TPoint2D P1, P2;
  PointOn(t1, P1);
  PointOn(t2, P2);
  auto* seg = new TLineSeg(P1, P2, 0);
  seg->Name2 = Name2;
  return seg;
}

TCurve2D* TLineSeg::Offset(Real R) const
{
  const TVector2D D(xk - x, yk - y);
  const Real L = D.Len();
  if (L <= metricPrecision)
    return nullptr;
  // The unit normal points to the left of travel, so (0,0) to (10,0) with R = 2 becomes (0,2) to
  // (10,2).
  const TVector2D n(-D.y / L, D.x / L);
  auto* seg = new TLineSeg(x + R * n.x, y + R * n.y, xk + R * n.x, yk + R * n.y, 0);
  seg->Name2 = Name2;
  return seg;
}

void TLineSeg::Inverse()
{
  std::swap(x, xk);
  std::swap(y, yk);
}

void TLineSeg::Mtr(const TMtr2D& M)
{
  M.TransformCoord(x, y, x, y);
  M.TransformCoord(xk, yk, xk, yk);
}

// When both ends have the same x, the second end is returned; the other three extreme methods
// settle ties the same way.
void TLineSeg::Left(Real& X, Real& Y) const
{
  if (x < xk) { X = x; Y = y; } else { X = xk; Y = yk; }
}

void TLineSeg::Right(Real& X, Real& Y) const
{
  if (x > xk) { X = x; Y = y; } else { X = xk; Y = yk; }
}

void TLineSeg::Top(Real& X, Real& Y) const
{
  if (y > yk) { X = x; Y = y; } else { X = xk; Y = yk; }
}

void TLineSeg::Bottom(Real& X, Real& Y) const
{
  if (y < yk) { X = x; Y = y; } else { X = xk; Y = yk; }
}

void TLineSeg::Rect(TRect2D& R) const
{
  R.LD.Set(std::min(x, xk), std::min(y, yk));
  R.RU.Set(std::max(x, xk), std::max(y, yk));
}

Integer TLineSeg::InterSect(const TCurve2D* P, TInterSector& IS) const
{
  if (!P)
    return 0;
  switch (P->IsType()) {
    case tPoint: {
      TInterSector own;  // the point's test never reaches the caller's list
      return P->InterSect(this, own);
    }
    case tLineSeg:
      return IS.InterSection(P, this);
    case tCircle:
    case tArc:
      return IS.InterSection(this, P);
    default:
      return 0;
  }
}

void TLineSeg::InterSectHorizontal(Real y0, TAReal& ACross) const
{
  const TVector2D d(xk - x, yk - y);
  if (std::fabs(d.x) <= paramEpsilon && std::fabs(d.y) <= paramEpsilon) {
    if (std::fabs(y0 - y) < paramEpsilon)
      CheckParameter(ACross, GetTMin(), paramEpsilon);
    return;
  }
  // A segment flat relative to its own size would divide by almost zero below. If it lies at y0,
  // both of its ends are reported in place of a single crossing.
  if (std::fabs(d.y) < std::max(std::fabs(d.x), std::fabs(d.y)) * paramEpsilon) {
    if (std::fabs(y0 - y) < paramEpsilon) {
      CheckParameter(ACross, GetTMin(), paramEpsilon);
      CheckParameter(ACross, GetTMax(), paramEpsilon);
    }
    return;
  }
  const Real t = (y0 - y) / d.y;
  // This allows metricPrecision of overshoot at both ends, expressed as a parameter.
  const Real g = metricPrecision / d.Len();
  if (-g < t && t < 1 + g)
    CheckParameter(ACross, t, paramEpsilon);
}

void TLineSeg::InterSectVertical(Real x0, TAReal& ACross) const
{
  const TVector2D d(xk - x, yk - y);
  if (std::fabs(d.x) <= doubleEpsilon && std::fabs(d.y) <= paramEpsilon) {
    if (std::fabs(x0 - x) < paramEpsilon)
      CheckParameter(ACross, GetTMin(), paramEpsilon);
    return;
  }
  if (std::fabs(d.x) < std::max(std::fabs(d.x), std::fabs(d.y)) * paramEpsilon) {
    if (std::fabs(x0 - x) < paramEpsilon) {
      CheckParameter(ACross, GetTMin(), paramEpsilon);
      CheckParameter(ACross, GetTMax(), paramEpsilon);
    }
    return;
  }
  const Real t = (x0 - x) / d.x;
  const Real g = metricPrecision / d.Len();
  if (-g < t && t < 1 + g)
    CheckParameter(ACross, t, paramEpsilon);
}

// Line -----------------------------------------------------------------------

TLine::operator TString() const
{
  return TString("L (") + Num3(x) + "," + Num3(y) + " - " + Num3(x2) + " , " + Num3(y2) + ")";
}

Boolean TLine::NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext, const TRegion1D* R) const
{
  return ProjectOnStraight(TPoint2D(x, y), TVector2D(x2 - x, y2 - y), P, t, ext, R, false);
}

TLocation TLine::PointRelative(const TPoint2D& P, Real eps) const
{
  // Unlike the segment's test, this product is not normalised: it equals the distance of P from
  // the line times the distance between the two base points, and eps is compared with that.
  const Real c = (P.y - y) * (x2 - x) - (P.x - x) * (y2 - y);
  if (std::fabs(c) < eps)
    return tl_On;
  return c > 0 ? tl_Left : tl_Right;
}

void TLine::Store(TKmfData& S) const
{
  StorePoint(S);
  S.Write(x2);
  S.Write(y2);
}

void TLine::Load(TKmfData& S)
{
  LoadPoint(S);
  S.Read(x2);
  S.Read(y2);
}

TCurve2D* TLine::Offset(Real R) const
{
  const TVector2D D(x2 - x, y2 - y);
  const Real L = D.Len();
  if (L <= metricPrecision)
    return nullptr;
  const TVector2D n(-D.y / L, D.x / L);
  auto* line = new TLine(x + R * n.x, y + R * n.y, x2 + R * n.x, y2 + R * n.y, 0);
  line->Name2 = Name2;
  return line;
}

void TLine::Mtr(const TMtr2D& M)
{
  M.TransformCoord(x, y, x, y);
  M.TransformCoord(x2, y2, x2, y2);
}

Integer TLine::InterSect(const TCurve2D* P, TInterSector& IS) const
{
  if (!P)
    return 0;
  if (P->IsType() == tLines)
    return IS.InterSection(this, P);
  // The segment reaches one million base vectors to each side, so crossings farther out are not
  // found.
  const TLineSeg longSeg(*this);
  // Crossings already in the caller's list must stay as they are, so the rewrite starts after
  // them.
  const Integer before = IS.ACrossPoint.Count;
  const Integer n = longSeg.InterSect(P, IS);
  // The long segment dies with this call: its crossings name the line, at
  // the line's own parameter.
  for (Integer i = before; i < IS.ACrossPoint.Count; ++i)
    for (TPointOnCurve* on : {&IS.ACrossPoint[i].on1, &IS.ACrossPoint[i].on2})
      if (on->curve == &longSeg) {
        on->curve = this;
        // Segment parameter 0 is line parameter -1e6 and 1 is 1e6, so a hit at 0.5 becomes 0.
        on->t = -1e6 + 2e6 * on->t;
      }
  return n;
}

// A line parallel to the horizontal adds nothing, even when the two coincide. Otherwise the
// parameter is added without a range test, since the line has no ends.
void TLine::InterSectHorizontal(Real y0, TAReal& ACross) const
{
  if (std::fabs(y2 - y) <= metricPrecision)
    return;
  CheckParameter(ACross, (y0 - y) / (y2 - y), paramEpsilon);
}

void TLine::InterSectVertical(Real x0, TAReal& ACross) const
{
  if (std::fabs(x2 - x) <= metricPrecision)
    return;
  CheckParameter(ACross, (x0 - x) / (x2 - x), paramEpsilon);
}

void TLine::GetDirection(TVector2D& v) const
{
  v.Set(x2 - x, y2 - y);
  v.Normalize();
}

Real TLine::Projection(const TPoint2D& P) const { return (P - TPoint2D(x, y)) * TVector2D(x2 - x, y2 - y); }

void TLine::Projection(const TPoint2D& P, TPoint2D& Q) const
{
  const TVector2D D(x2 - x, y2 - y);
  const Real k = Projection(P);
  Q.Set(x + k * D.x, y + k * D.y);
}
