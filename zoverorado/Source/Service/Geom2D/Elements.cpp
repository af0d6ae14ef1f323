// The curve base (caches, curvature, parameter correction, part lengths,
// deviation step, side and distance, approximation, the common stream form),
// the point element and the text element.
#include "Service/Geom2D/Elements.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/SolverInterSect.h"

#include <algorithm>
#include <cmath>

// Curve base ----------------------------------------------------------------

TCurve2D::TCurve2D() { Gabaryt.SetEmpty(); }

TCurve2D::TCurve2D(const TCurve2D& C)
    : Name2(C.Name2), Atr(C.Atr), closed(C.closed), paramLength(C.paramLength), metricLength(C.metricLength),
      Gabaryt(C.Gabaryt), Obj(C.Obj)
{
}

TCurve2D& TCurve2D::operator=(const TCurve2D& C)
{
  if (this != &C) {
    Name2 = C.Name2;
    Atr = C.Atr;
    closed = C.closed;
    paramLength = C.paramLength;
    metricLength = C.metricLength;
    Gabaryt = C.Gabaryt;
    Obj = C.Obj;
  }
  return *this;
}

TCurve2D::~TCurve2D() = default;

// A negative length or an empty box marks a cache as unfilled. closed has no such mark and is
// renewed only together with one of the others, so code that reads the field directly calls this
// first.
void TCurve2D::Calculate() const
{
  // Each cache is filled when it is empty, whichever of them an element's
  // own members filled first.
  const bool length = metricLength < 0, range = paramLength < 0, box = Gabaryt.IsEmpty();
  if (!length && !range && !box)
    return;
  closed = IsClosed();
  if (length)
    metricLength = GetMetricLength();
  if (range)
    paramLength = GetTMax() - GetTMin();
  if (box)
    Rect(Gabaryt);
}

// Has to follow a change of the geometry, or Calculate would find the caches filled and keep the
// old values.
void TCurve2D::Refresh() const
{
  paramLength = metricLength = -1;
  Gabaryt.SetEmpty();
}

// Cross product of the first two derivatives over the cubed speed, so the sign tells the side of
// the bend. A circle of radius 5 run by its angle has both derivatives of length 5 at right
// angles: 25 / 125 = 0.2.
Real TCurve2D::Curvature(const Real& t) const
{
  TVector2D d1, d2;
  FirstDer(t, d1);
  SecondDer(t, d2);
  const Real s = d1.Len();
  if (s < lengthEpsilon)
    return 0;
  return (d1 | d2) / (s * s * s);
}

// Derivative of the curvature by the parameter, not by arc length. It is the quotient rule on (d1
// | d2) / u^1.5; the term d2 | d2 is zero, which leaves d1 | d3 in the numerator.
Real TCurve2D::CurvatureDerive(const Real& t) const
{
  TVector2D d1, d2, d3;
  FirstDer(t, d1);
  SecondDer(t, d2);
  ThirdDer(t, d3);
  const Real u = d1.SqrLen();
  if (u < 4e-12)
    return 0;
  return ((d1 | d3) * u - 3 * (d1 * d2) * (d1 | d2)) / std::pow(u, 2.5);
}

// Keeps the sign of the curvature, except that an almost straight place gives a plain 1e10 instead
// of a division by nearly zero.
Real TCurve2D::CurvatureRadius(const Real& t) const
{
  const Real k = Curvature(t);
  return std::fabs(k) > metricPrecision ? 1 / k : 1e10;
}

TPoint2D TCurve2D::PointTMax() const
{
  TPoint2D P;
  PointOn(GetTMax(), P);
  return P;
}

TPoint2D TCurve2D::PointTMin() const
{
  TPoint2D P;
  PointOn(GetTMin(), P);
  return P;
}

void TCurve2D::TangentOn(const Real& t, TVector2D& V) const
{
  FirstDer(t, V);
  V.Normalize();
}

void TCurve2D::_TangentOn(const Real& t, TVector2D& V) const
{
  _FirstDer(t, V);
  V.Normalize();
}

void TCurve2D::NormalOn(const Real& t, TVector2D& V) const
{
  FirstDer(t, V);
  V.Perpendicular();
  V.Normalize();
}

void TCurve2D::_NormalOn(const Real& t, TVector2D& V) const
{
  _FirstDer(t, V);
  V.Perpendicular();
  V.Normalize();
}

// The normal has unit length, so v is the signed distance of P across the tangent at Q and can be
// compared with eps directly; a positive value means the left side.
TLocation TCurve2D::PointRelative(const TPoint2D& P, Real eps) const
{
  Real t = GetTMin();
  NearPointProjection(P, TPoint2D(eps, eps), t, true, nullptr);
  TVector2D n;
  NormalOn(t, n);
  TPoint2D Q;
  PointOn(t, Q);
  const Real v = (P - Q) * n;
  if (std::fabs(v) < eps)
    return tl_On;
  return v > 0 ? tl_Left : tl_Right;
}

// t begins at the curve's start, so PointOn has a usable parameter even when the projection leaves
// t alone.
Real TCurve2D::DistanceTo(const TPoint2D& P) const
{
  Real t = GetTMin();
  NearPointProjection(P, TPoint2D(metricNear, metricNear), t, true, nullptr);
  TPoint2D Q;
  PointOn(t, Q);
  return P.DistanceTo(Q);
}

void TCurve2D::PointProjection(const TPoint2D& P, TPoint2D& Q) const
{
  Real t = GetTMin();
  NearPointProjection(P, TPoint2D(metricNear, metricNear), t, true, nullptr);
  PointOn(t, Q);
}

void TCurve2D::Aproximate(TPolyLine& L) const
{
  const Real tmin = GetTMin(), tmax = GetTMax();
  const Real Lm = GetMetricLength();
  // The step covers about 0.1 of a length unit on average: a range of 1 over a length of 5 gives
  // 0.02, some 50 steps. The end point is added separately, since the steps rarely land on tmax
  // exactly.
  const Real dt = Lm > metricAccuracy ? (tmax - tmin) / Lm / 10 : 0.1;
  if (dt <= paramEpsilon)
    return;
  TPoint2D P;
  // (a million points at most, so that a damaged size cannot run away)
  Integer n = 0;
  for (Real t = tmin; t < tmax && n < 1000000; t += dt, ++n) {
    PointOn(t, P);
    L.Points.Add(P);
    if (t + dt == t)
      break;
  }
  PointOn(tmax, P);
  L.Points.Add(P);
}

Real TCurve2D::GetParamToUnit() const
{
  const Real L = GetMetricLength();
  return L > metricAccuracy ? (GetTMax() - GetTMin()) / L : 1;
}

Real TCurve2D::GetParamToUnit(Real t) const
{
  TVector2D d;
  FirstDer(t, d);
  const Real s = d.Len();
  return s > metricAccuracy ? 1 / s : GetParamToUnit();
}

// Brings t into the range: an open curve clamps it, a closed one shifts it by whole periods. On
// 0..4 closed, 9.5 becomes 1.5 and -1 becomes 3, while 4 itself stays 4. A value that isn't finite
// is left alone on a closed curve.
void TCurve2D::CorrectParameter(Real& t) const
{
  const Real tmin = GetTMin(), tmax = GetTMax();
  Calculate();
  if (closed) {
    const Real L = tmax - tmin;
    if ((t < tmin || t > tmax) && L > 0 && std::isfinite(t))
      t = t - std::floor((t - tmin) / L) * L;
  } else {
    if (t < tmin)
      t = tmin;
    else if (t > tmax)
      t = tmax;
  }
}

// On an open curve, or with extRegion, t only snaps to an end within eps and is otherwise not
// limited. On a closed one it is shifted by periods, and unlike the version above the end goes to
// the start. On 10..14, 25 becomes 1, then 9, then 13.
void TCurve2D::CorrectParameter(Boolean extRegion, Real& t, Real eps) const
{
  Calculate();
  const Real tmin = GetTMin(), tmax = GetTMax();
  if (extRegion || !closed) {
    if (std::fabs(t - tmax) <= eps)
      t = tmax;
    else if (std::fabs(t - tmin) <= eps)
      t = tmin;
    return;
  }
  const Real L = tmax - tmin;
  if (!(L > 0) || !std::isfinite(t))
    return;
  t = t - std::floor(t / L) * L;
  if (t < tmin)
    t += std::floor((tmin - t) / L) * L;
  // The bounded count ends the loop even where adding L no longer changes t through rounding.
  for (Integer guard = 0; t < tmin && guard < 8; ++guard)
    t += L;
  for (Integer guard = 0; t > tmax - eps && guard < 8; ++guard)
    t -= L;
}

void TCurve2D::CorrectParameter(Boolean extRegion, Boolean ClosedRegion, Real pmin, Real pmax, Real& t, Real eps)
{
  TRegion1D(pmin, pmax, false).CorrectParameter(extRegion, ClosedRegion, t, eps);
}

namespace {
// Parameter length from t1 to t2 within [tmin, tmax]; for t2 < t1 from t1 to
// the end, and on a closed curve on from the start to t2.
Real ParamSpan(Real tmin, Real tmax, Real t1, Real t2, Boolean closed)
{
  if (t2 >= t1)
    return std::min(tmax, t2) - std::max(tmin, t1);
  Real P = tmax - t1;
  if (closed)
    P += t2 - tmin;
  return P;
}
}  // namespace

Real TCurve2D::GetParamLengthPart(Real t1, Real t2) const
{
  const Real tmin = GetTMin(), tmax = GetTMax();
  const Real L = GetMetricLength();
  const Real k = L > metricAccuracy ? (tmax - tmin) / L : 1;
  if (k <= paramEpsilon)
    return k;
  CorrectParameter(t1);
  CorrectParameter(t2);
  return ParamSpan(tmin, tmax, t1, t2, closed);
}

// At constant speed the length is proportional to the parameter: a range of 4 over a length of 20
// gives k = 0.2, and a span of 2 measures 10. Other curves are integrated, in two parts when a
// closed stretch passes over the start.
Real TCurve2D::GetMetricLengthPart(Real t1, Real t2) const
{
  const Real tmin = GetTMin(), tmax = GetTMax();
  const Real L = GetMetricLength();
  const Real k = L > metricAccuracy ? (tmax - tmin) / L : 1;
  if (k <= paramEpsilon)
    return k;
  CorrectParameter(t1);
  CorrectParameter(t2);
  if (HasConstantSpeed())
    return ParamSpan(tmin, tmax, t1, t2, closed) / k;
  if (t2 >= t1)
    return IntegrateLength(std::max(tmin, t1), std::min(tmax, t2));
  Real len = IntegrateLength(t1, tmax);
  if (closed)
    len += IntegrateLength(tmin, t2);
  return len;
}

Real TCurve2D::IntegrateLength(Real a, Real b) const
{
  if (!(b > a))
    return 0;
  // Whole parameters are where polylines bend: each piece between them is smooth.
  const Real pieces = std::ceil(b) - std::floor(a);
  const bool split = pieces <= 100000;
  auto piece = [this](Real lo, Real hi) {
    auto chords = [&](Integer n) {
      TPoint2D prev, cur;
      PointOn(lo, prev);
      Real sum = 0;
      for (Integer i = 1; i <= n; ++i) {
        PointOn(i == n ? hi : lo + (hi - lo) * i / n, cur);
        sum += prev.DistanceTo(cur);
        prev = cur;
      }
      return sum;
    };
    Real coarse = chords(8);
    for (Integer n = 16; n <= 4096; n *= 2) {
      const Real fine = chords(n);
      const Real diff = fine - coarse;
      // Doubling the chords cuts the error to about a quarter, so if fine is short by e, coarse is
      // short by 4e and diff is 3e; adding diff / 3 removes most of the rest.
      if (std::fabs(diff) <= 1e-12 * (1 + fine) || n == 4096)
        return fine + diff / 3;  // chord error falls with the square of the step
      coarse = fine;
    }
    return coarse;
  };
  if (!split)
    return piece(a, b);
  Real total = 0, lo = a;
  while (lo < b) {
    // Pieces end at whole parameters, so no chord cuts across a bend there: 0.5..2.3 is measured
    // as 0.5..1, 1..2 and 2..2.3.
    Real hi = std::floor(lo) + 1;
    if (hi > b || hi <= lo)  // (beyond 2^53 whole parameters no longer step)
      hi = b;
    total += piece(lo, hi);
    lo = hi;
  }
  return total;
}

Boolean TCurve2D::IsLink(Real t, const TCurve2D* curve, Real Ct, Real Eps) const
{
  if (!curve)
    return false;
  TPoint2D P, Q;
  PointOn(t, P);
  curve->PointOn(Ct, Q);
  return P.EquEps(Q, Eps);
}

// The start is compared with the middle, not with the end, because a closed curve such as a full
// circle has equal ends without being degenerate.
Boolean TCurve2D::IsDegenerate() const
{
  const Real tmin = GetTMin(), tmax = GetTMax();
  if (tmax - tmin < paramEpsilon)
    return true;
  TPoint2D P, Q;
  _PointOn(tmin, P);
  _PointOn((tmin + tmax) / 2, Q);
  return P.EquEps(Q, metricPrecision);
}

// Parameter step over which the tangent turns by about angle, held between stepMin and a share of
// the range. On an open curve a t before the start gives the distance to the start, so the next
// step lands on it.
Real TCurve2D::DeviationStep(Real t, Real angle) const
{
  const Real tmin = GetTMin(), tmax = GetTMax();
  const Real range = tmax - tmin;
  const Boolean isClosed = IsClosed();
  const Real stepMax = (isClosed ? 0.05 : 0.25) * range;
  const Real stepMin = paramDeltaMin * range;
  if (!isClosed) {
    if (t > tmax + stepMin)
      return stepMax;
    if (t < tmin - stepMin)
      return tmin - t;
  }
  Real step;
  TVector2D d1;
  FirstDer(t, d1);
  const Real l1 = d1.Len();
  if (l1 > metricPrecision) {
    TVector2D d2;
    SecondDer(t, d2);
    // w is the turn of the tangent per unit of parameter. On a circle run by its angle w = 1, so
    // an angle of 0.1 gives a step of 0.1. The test below it treats a curvature near zero as
    // straight.
    const Real w = std::fabs(d1 | d2) / (l1 * l1);
    if (w > metricPrecision * l1)
      step = std::clamp(angle / w, stepMin, stepMax);
    else
      step = stepMax;
  } else {
    // The derivative vanishes at t, so it is probed a little aside: if the curve moves there, the
    // smallest step leads out of the spot, otherwise the largest is used.
    const Real tt = t >= tmax - stepMin ? t - stepMin : t + stepMin;
    TVector2D d;
    FirstDer(tt, d);
    step = d.Len() > metricPrecision ? stepMin : stepMax;
  }
  return std::max(step, range * metricAccuracy);
}

void TCurve2D::StoreCommon(TKmfData& S) const
{
  S.Write(Name2);
  S.Write(Atr);
}

// Reads in the order StoreCommon writes. Before version 89 two integers stand in place of Name2;
// they are read and dropped so that Atr is taken from the right position.
void TCurve2D::LoadCommon(TKmfData& S)
{
  if (S.Version() >= 89) {
    S.Read(Name2);
  } else {
    Name2 = 0;
    S.ReadInteger();
    S.ReadInteger();
  }
  S.Read(Atr);
}

void TCurve2D::Store(TKmfData& S) const { StoreCommon(S); }

void TCurve2D::Load(TKmfData& S) { LoadCommon(S); }

void SetColorStyle(TCanvas2D*, Integer) {}
void UnSetColorStyle(TCanvas2D*, Integer) {}

// Point ----------------------------------------------------------------------

TBasePoint::operator TString() const
{
  return TString("Point (") + TString(x, 3) + "," + TString(y, 3) + ")";
}

void TBasePoint::StorePoint(TKmfData& S) const
{
  StoreCommon(S);
  TPoint2D::Write(S);
}

void TBasePoint::LoadPoint(TKmfData& S)
{
  LoadCommon(S);
  TPoint2D::Read(S);
}

void TBasePoint::Store(TKmfData& S) const { StorePoint(S); }

void TBasePoint::Load(TKmfData& S) { LoadPoint(S); }

// Projects the point onto P and records a crossing if it lies within metricNear; the crossing
// point is the one on P, and the point's own parameter is 0. Earlier results in IS are cleared. An
// element of another type, derived from this one, returns 20 with nothing recorded.
Integer TBasePoint::InterSect(const TCurve2D* P, TInterSector& IS) const
{
  IS.Reset();
  if (!P)
    return 0;
  if (IsType() != tPoint)
    return 20;
  const TPoint2D me(x, y);
  Real t = P->GetTMin();
  if (!P->NearPointProjection(me, IS.Eps, t, true, nullptr))
    return 0;
  TPoint2D Q;
  P->PointOn(t, Q);
  if (!(me.DistanceTo(Q) < metricNear))
    return 0;
  TCrossPoint& cp = IS.ACrossPoint.Add();
  cp.form = TCrossPoint::ipt_Simple;
  cp.p = Q;
  cp.on1 = TPointOnCurve(this, 0);
  cp.on2 = TPointOnCurve(P, t);
  return 1;
}

// Text -----------------------------------------------------------------------

TText::TText(Real X, Real Y, Real angle, Real height, const Str& S)
    : TBasePoint(X, Y, 0), Text(new Str(S)), Angle(angle), Height(height)
{
}

TText::TText(const TText& T)
    : TBasePoint(T), Text(T.Text ? new Str(*T.Text) : nullptr), Angle(T.Angle), Height(T.Height)
{
}

TText& TText::operator=(const TText& T)
{
  if (this != &T) {
    TBasePoint::operator=(T);
    // The text is owned through a raw pointer, so it is copied in full, and before the old one is
    // deleted: if the allocation throws, this object still holds a valid text.
    Str* copy = T.Text ? new Str(*T.Text) : nullptr;
    delete Text;
    Text = copy;
    Angle = T.Angle;
    Height = T.Height;
  }
  return *this;
}

TText::~TText() { delete Text; }

void TText::Init(Real X, Real Y, Real angle, Real height, const Str& S)
{
  x = X;
  y = Y;
  Atr = 0;
  Angle = angle;
  Height = height;
  Str* copy = new Str(S);
  delete Text;
  Text = copy;
}

void TText::Store(TKmfData& S) const
{
  StorePoint(S);
  S.Write(Angle);
  S.Write(Height);
  if (Text)
    Text->toStream(S);
  else
    TString().toStream(S);  // a text made for loading and never loaded stores empty
}

void TText::Load(TKmfData& S)
{
  LoadPoint(S);
  S.Read(Angle);
  S.Read(Height);
  Str* s = new Str;
  s->fromStream(S);
  delete Text;
  Text = s;
}
