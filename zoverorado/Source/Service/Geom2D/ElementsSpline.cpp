// The cubic Hermite spline and the chain of cubic Bezier pieces.
//
// Hermite key: on the span from parameter param1 to param2 (D = param2 -
// param1, W = 1 / D), s = (t - param1) W and q = 1 - s; the span joins the
// points P1, P2 with tangents V1, V2 per unit parameter (standard cubic
// Hermite interpolation).
#include "Service/Geom2D/Elements.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/ElementsStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Hermite ---------------------------------------------------------------------

namespace {
// Locates the span of t; false when the spline lacks the parameters or the
// tangents to be evaluated.
bool LocateSpan(const THermit& H, const Real& t)
{
  Real tt = t;
  H.LocalCoordinate(tt);
  return !(H.uppParam < 1 || H.TParams.Count < 2 || H.Vectors.Count < H.Points.Count);
}

// a P1 + b P2 + c V1 + d V2 over the end points and tangents of the located span.
TVector2D SpanSum(const THermit& H, Real a, Real b, Real c, Real d)
{
  const TPoint2D& P1 = H.Points[H.index1];
  const TPoint2D& P2 = H.Points[H.index2];
  const TVector2D& V1 = H.Vectors[H.index1];
  const TVector2D& V2 = H.Vectors[H.index2];
  return TVector2D(a * P1.x + b * P2.x + c * V1.x + d * V2.x, a * P1.y + b * P2.y + c * V1.y + d * V2.y);
}
}  // namespace

void THermit::ResetTCalc() const
{
  tCalc = param1 = param2 = -1e300;
}

void THermit::Rebuild()
{
  Segments = std::max(Points.Count - 1, 0);
  uppParam = std::max(TParams.Count - 1, 0);
  Refresh();
}

void THermit::LocalCoordinate(const Integer Index, const Real& t) const
{
  param1 = TParams[Index];
  param2 = TParams[Index + 1];
  paramD = param2 - param1;
  paramW = paramD != 0 ? 1 / paramD : 0;
  quota1 = (param2 - t) * paramW;
  quota2 = (t - param1) * paramW;
  tCalc = t;
}

void THermit::LocalCoordinate(Real& t) const
{
  if (uppParam < 1 || TParams.Count < 2)
    return;
  const Real tmin = TParams[0], tmax = TParams[uppParam];
  if (std::fabs(t - tCalc) <= paramEpsilon)
    return;
  if (param1 <= t && t <= param2) {
    quota1 = (param2 - t) * paramW;
    quota2 = (t - param1) * paramW;
    tCalc = t;
    return;
  }
  bool located = false;
  if (t < tmin || t > tmax) {
    if (Closed && tmax > tmin && std::isfinite(t)) {
      t = t - std::floor((t - tmin) / (tmax - tmin)) * (tmax - tmin);
    } else if (t < tmin) {
      t = tmin;
      index1 = 0;
      index2 = 1;
      located = true;
    } else {
      t = tmax;
      index1 = uppParam - 1;
      index2 = uppParam % (Segments + 1);
      located = true;
    }
  }
  if (!located) {
    Integer i = index1;
    if (!(i >= 0 && i < uppParam && TParams[i] <= t && t < TParams[i + 1])) {
      Integer lo = 0, hi = uppParam;
      while (hi - lo > 1) {
        const Integer mid = (lo + hi) / 2;
        if (TParams[mid] <= t)
          lo = mid;
        else
          hi = mid;
      }
      i = lo;
    }
    index1 = i;
    index2 = (i + 1) % (Segments + 1);
  }
  LocalCoordinate(index1, t);
}

void THermit::PointOn(const Real& t, TPoint2D& P) const
{
  if (!LocateSpan(*this, t)) {
    TPolyLine::PointOn(t, P);
    return;
  }
  const Real s = quota2, q = quota1, D = paramD;
  const Real h00 = q * q * (3 - 2 * q), h01 = s * s * (3 - 2 * s), h10 = q * q * s, h11 = -s * s * q;
  const TVector2D r = SpanSum(*this, h00, h01, D * h10, D * h11);
  P.Set(r.x, r.y);
}

void THermit::FirstDer(const Real& t, TVector2D& V) const
{
  if (!LocateSpan(*this, t)) {
    TPolyLine::FirstDer(t, V);
    return;
  }
  const Real s = quota2, q = quota1, W = paramW;
  V = SpanSum(*this, -6 * q * s * W, 6 * q * s * W, 3 * q * q - 2 * q, 3 * s * s - 2 * s);
}

void THermit::SecondDer(const Real& t, TVector2D& V) const
{
  if (!LocateSpan(*this, t)) {
    V.SetZero();
    return;
  }
  const Real s = quota2, q = quota1, W = paramW;
  V = SpanSum(*this, (6 - 12 * q) * W * W, (6 - 12 * s) * W * W, -(6 * q - 2) * W, (6 * s - 2) * W);
}

void THermit::ThirdDer(const Real& t, TVector2D& V) const
{
  if (!LocateSpan(*this, t)) {
    V.SetZero();
    return;
  }
  const Real W = paramW;
  const Real a = 12 * W * W * W, c = 6 * W * W;
  V = SpanSum(*this, a, -a, c, c);
}

void THermit::AddPoint(const TPoint2D& Point)
{
  const Integer S = Segments;
  if (TParams.Count == 0) {
    TParams.Add(0);
    Points.Add(Point);
    Vectors.Add(TVector2D(0, 0));
  } else if (Points.Count == 1) {
    TParams.Add(TParams[TParams.Count - 1] + 1);
    const TVector2D c = Point - Points[0];
    Points.Add(Point);
    Vectors.Add(c);
    if (Vectors[0].Len() < paramEpsilon)
      Vectors[0] = c;
  } else if (!Closed) {
    const Real l1 = Points[S - 1].DistanceTo(Points[S]);
    const Real l2 = Point.DistanceTo(Points[S]);
    const Real dt = std::max(paramRegion, (TParams[S] - TParams[S - 1]) * (l1 > 0 ? l2 / l1 : 1));
    TParams.Add(TParams[S] + dt);
    const TVector2D tangent = Point - Points[S];
    Points.Add(Point);
    Vectors.Add(TVector2D(tangent.x / dt, tangent.y / dt));
  } else {
    // A closed curve keeps one parameter more than points: the closing one,
    // where it returns to its first point. It is made by the open rule the
    // first time, and the new point's parameter goes in before it.
    if (TParams.Count == Points.Count) {
      const Real l1 = Points[S - 1].DistanceTo(Points[S]);
      const Real l0 = Points[0].DistanceTo(Points[S]);
      TParams.Add(TParams[S] + std::max(paramRegion, (TParams[S] - TParams[S - 1]) * (l1 > 0 ? l0 / l1 : 1)));
      uppParam = TParams.Count - 1;
      ResetTCalc();
    }
    const Real l1 = Point.DistanceTo(Points[S]);
    const Real l2 = Point.DistanceTo(Points[0]);
    const Real t = TParams[S] + (TParams[S + 1] - TParams[S]) * (l1 + l2 > 0 ? l1 / (l1 + l2) : 0.5);
    TVector2D tangent;
    FirstDer(t, tangent);
    TParams.Insert(S + 1, t);
    Points.Add(Point);
    Vectors.Add(tangent);
  }
  Rebuild();
}

void THermit::Mtr(const TMtr2D& M)
{
  TPolyLine::Mtr(M);
  for (Integer i = 0; i < Vectors.Count; ++i) {
    const TVector2D v = Vectors[i];
    Vectors[i].Set(M.AX.x * v.x + M.AY.x * v.y, M.AX.y * v.x + M.AY.y * v.y);
  }
  ResetTCalc();
}

// Bezier ----------------------------------------------------------------------

void TBezier::LocalCoordinate(Real& t) const
{
  const Integer count = Points.Count;
  if (count == 0)
    return;
  const Real n = splinesCount;
  if (!Closed) {
    t = t < 0 ? 0 : (t > n ? n : t);
  } else if ((t < 0 || t > n) && n > 0 && std::isfinite(t)) {
    t = t - std::floor(t / n) * n;
  }
  if (t == tCalc)
    return;
  Integer I = static_cast<Integer>(std::floor(t));
  if (I == splinesCount)
    --I;
  if (I < 0)
    I = 0;
  const Real u = t - I;
  w = u;
  s = 1 - u;
  s2 = (1 - u) * (1 - u);
  w2 = u * u;
  // In 64 bits: 3 * I of a long contour does not fit an Integer.
  const auto at = [&](std::int64_t k) -> const TPoint2D& {
    return Points[static_cast<Integer>((3 * static_cast<std::int64_t>(I) + k) % count)];
  };
  const TPoint2D& P1 = at(1);
  const TPoint2D& P2 = at(2);
  const TPoint2D& P3 = at(3);
  const TPoint2D& P4 = at(4);
  const Real k1 = s2 * s, k2 = 3 * s2 * u, k3 = 3 * w2 * s, k4 = w2 * u;
  rc[0].Set(k1 * P1.x + k2 * P2.x + k3 * P3.x + k4 * P4.x, k1 * P1.y + k2 * P2.y + k3 * P3.y + k4 * P4.y);
  tCalc = t;
}

void TBezier::PointOn(Real& t, TPoint2D& Point) const
{
  if (Points.Count == 0) {
    Point.Set(x, y);
    return;
  }
  LocalCoordinate(t);
  Point.Set(rc[0].x, rc[0].y);
}

// Stream forms --------------------------------------------------------------------

void THermit::Store(TKmfData& S) const
{
  TPolyLine::Store(S);
  S.Write(Vectors.Count);
  for (Integer i = 0; i < Vectors.Count; ++i)
    Vectors[i].Write(S);
  WriteReals(S, TParams);
}

void THermit::Load(TKmfData& S)
{
  TPolyLine::Load(S);
  TArrayOf<TPoint2D> v(32, 32);
  if (!ReadPoints(S, v) || !ReadReals(S, TParams))
    return;
  Vectors.Clear();
  for (Integer i = 0; i < v.Count; ++i)
    Vectors.Add(TVector2D(v[i]));
  if (Vectors.Count != Points.Count || TParams.Count < Points.Count || TParams.Count > Points.Count + 1) {
    S.SetError();  // tangents or parameters that do not fit the points
    Vectors.Clear();
    TParams.Clear();
  }
  uppParam = std::max(TParams.Count - 1, 0);
  ResetTCalc();
}

void TBezier::Store(TKmfData& S) const
{
  TPolyLine::Store(S);
  S.Write(splinesCount);
  S.Write(form);
}

void TBezier::Load(TKmfData& S)
{
  TPolyLine::Load(S);
  splinesCount = S.ReadInteger();
  form = S.ReadInteger();
  if (splinesCount < 0 ||
      (splinesCount > 0 && 3 * static_cast<std::int64_t>(splinesCount) > std::int64_t{Points.Count} + 1)) {
    S.SetError();  // more pieces than the points carry
    splinesCount = 0;
  }
  tCalc = -1e300;
}
