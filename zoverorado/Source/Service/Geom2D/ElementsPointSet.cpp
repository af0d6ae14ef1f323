// Point-set algorithms on the vertices of a polyline: convex hull, minimum
// enclosing circle, minimum-area oriented rectangle, recognition of a circle,
// an arc or a segment in a run of points, and polygon clipping.
#include "Service/Geom2D/Elements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// The centre of the circle through three points, from the determinant of
// the two chords P0P1 and P0P2; false when the chords are (nearly) parallel.
bool CentreOf3(const TPoint2D& P0, const TPoint2D& P1, const TPoint2D& P2, TPoint2D& C)
{
  const Real a11 = P1.x - P0.x, a12 = P1.y - P0.y, a21 = P2.x - P0.x, a22 = P2.y - P0.y;
  const Real det = a11 * a22 - a12 * a21;
  const Real scale = std::hypot(a11, a12) * std::hypot(a21, a22);
  if (!(std::fabs(det) > 1e-8 * scale) || !std::isfinite(det))
    return false;
  const Real b1 = (a11 * a11 + a12 * a12) / 2, b2 = (a21 * a21 + a22 * a22) / 2;
  C.Set(P0.x + (b1 * a22 - a12 * b2) / det, P0.y + (a11 * b2 - a21 * b1) / det);
  return true;
}

// v / |v|, a length of 2e-6 or less counting as 1.
TVector2D UnitOrOne(const TVector2D& v)
{
  Real l = v.Len();
  if (l <= TMathDef::metricPrecision)
    l = 1;
  return TVector2D(v.x / l, v.y / l);
}

// Whether P lies outside C by more than 2e-6.
bool Outside(const TCircle& C, const TPoint2D& P)
{
  return C.PointRelative(P, TMathDef::metricPrecision) == tl_OutSide;
}

// Relative (O, A, B) without its square roots where the answer is clear: the
// turn is taken as a turn when the squared cross product exceeds the
// squared bound by a margin far beyond rounding, and as degenerate when a
// squared length lies far below its bound; the cases in between go to
// Relative itself. The answers are Relative's.
Integer Turn(const TPoint2D& O, const TPoint2D& A, const TPoint2D& B)
{
  constexpr Real mp = TMathDef::metricPrecision, mp2 = mp * mp;
  constexpr Real wide = 1 + 1e-9;
  const Real ax = A.x - O.x, ay = A.y - O.y, bx = B.x - O.x, by = B.y - O.y;
  const Real la = ax * ax + ay * ay, lb = bx * bx + by * by;
  const Real c = ax * by - ay * bx;
  if (la > mp2 * wide && lb > mp2 * wide && c * c > mp2 * la * lb * wide)
    return c > 0 ? tl_Left : tl_Right;
  if (la * wide < mp2 || lb * wide < mp2)
    return tl_On;
  return Relative(O, A, B);
}

// The circle through three points, or of the farthest two when they are collinear.
TCircle Circum(const TPoint2D& A, const TPoint2D& B, const TPoint2D& Q)
{
  TCircle c;
  if (!c.Init(A, B, Q)) {
    const Real ab = A.DistanceTo(B), aq = A.DistanceTo(Q), bq = B.DistanceTo(Q);
    if (ab >= aq && ab >= bq)
      c.Init(A, B);
    else if (aq >= bq)
      c.Init(A, Q);
    else
      c.Init(B, Q);
  }
  return c;
}
}  // namespace

void TPolyLine::ConvexHull(TPolyLine& Result) const
{
  auto& H = Result.Points;
  const Integer n = Points.Count;
  // The result is sized once: the chain holds at most n + 1 points (the first
  // comes back at the end), so points are written without growing the array
  // one Add at a time. (Rounding in the turn test could in theory add a
  // point more; the array then grows by its rule.)
  H.SetSize(n + 1, true);
  if (n <= 2) {
    std::copy(Points.Array(), Points.Array() + n, H.Array());
    H.Count = n;
    return;
  }
  std::vector<TPoint2D> sorted(Points.Array(), Points.Array() + n);
  // Ascending by x, then y, exact. (Equal points are alike, so any sort gives
  // the same sequence; this one stays n log n on outlines given in order.)
  std::sort(sorted.begin(), sorted.end());
  Integer k = 0;
  auto push = [&H, &k](const TPoint2D& p) { H.Item(k++) = p; };
  for (Integer i = 0; i < n; ++i) {
    while (k >= 2 && Turn(H[k - 2], H[k - 1], sorted[i]) <= 0)
      --k;
    push(sorted[i]);
  }
  const Integer L = k;
  for (Integer i = n - 2; i >= 0; --i) {
    while (k > L && Turn(H[k - 2], H[k - 1], sorted[i]) <= 0)
      --k;
    push(sorted[i]);
  }
  H.Count = k - 1;
}

void TPolyLine::MinCircleWelzl(TArrayOf<TPoint2D>& R, Integer n, TCircle& Result) const
{
  // Welzl's recursion unrolled into loops over the boundary points still free.
  const Integer r = R.Count;
  n = std::min(n, Points.Count);
  if (r >= 3 || n <= 0) {
    if (r == 0)
      Result = TCircle(0, 0, 0);
    else if (r == 1)
      Result = TCircle(R[0].x, R[0].y, 0);
    else if (r == 2)
      Result.Init(R[0], R[1]);
    else
      Result.Init(R[0], R[1], R[2]);
    return;
  }
  const TPoint2D* P = Points.Array();
  auto withTwo = [&](const TPoint2D& A, const TPoint2D& B, Integer upTo) {
    TCircle c;
    c.Init(A, B);
    for (Integer k = 0; k < upTo; ++k)
      if (Outside(c, P[k]))
        c = Circum(A, B, P[k]);
    return c;
  };
  auto withOne = [&](const TPoint2D& A, Integer upTo) {
    TCircle c(A.x, A.y, 0);
    for (Integer j = 0; j < upTo; ++j)
      if (Outside(c, P[j]))
        c = withTwo(A, P[j], j);
    return c;
  };
  TCircle c;
  if (r == 2) {
    c = withTwo(R[0], R[1], n);
  } else if (r == 1) {
    c = withOne(R[0], n);
  } else {
    c = TCircle(P[0].x, P[0].y, 0);
    for (Integer i = 1; i < n; ++i)
      if (Outside(c, P[i]))
        c = withOne(P[i], i);
  }
  Result = TCircle(c.x, c.y, c.Radius);
}

void TPolyLine::GetMin(TCircle& Result) const
{
  const Integer n = Points.Count;
  if (n == 0)
    return;
  if (n == 1) {
    Result.x = Points[0].x;
    Result.y = Points[0].y;
    Result.Radius = 0;
    Result.Refresh();
    return;
  }
  // Welzl's algorithm in expected linear time needs the points in random
  // order; a fixed seed keeps the result the same on every run. It works
  // relative to the first point, so that sets far from the origin keep the
  // precision of those near it.
  const TPoint2D O = Points[0];
  TPolyLine shuffled;
  shuffled.Points.SetSize(n, false);
  for (Integer i = 0; i < n; ++i)
    shuffled.Points.Add(TPoint2D(Points[i].x - O.x, Points[i].y - O.y));
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (Integer i = n - 1; i > 0; --i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const Integer j = static_cast<Integer>((state >> 33) % static_cast<std::uint64_t>(i + 1));
    std::swap(shuffled.Points[i], shuffled.Points[j]);
  }
  TArrayOf<TPoint2D> boundary(4, 4);
  TCircle c;
  shuffled.MinCircleWelzl(boundary, n, c);
  Result = TCircle(c.x + O.x, c.y + O.y, c.Radius);
}

void TPolyLine::GetMin(TORect2D& Result) const
{
  const Integer n = Points.Count;
  Result.Set(TPoint2D(0, 0), 0, 0, 0);
  if (n == 0)
    return;
  if (n == 1) {
    Result.Set(Points[0], 0, 0, 0);
    return;
  }
  Real bestArea = 1e300;
  for (Integer j = 0; j < n; ++j) {
    const TPoint2D& O = Points[j];
    const TVector2D edge = Points[(j + 1) % n] - O;
    const Real len = edge.Len();
    if (len <= metricAccuracy)
      continue;
    const TVector2D u(edge.x / len, edge.y / len), nn(-u.y, u.x);
    Real amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
    for (Integer k = 0; k < n; ++k) {
      const TVector2D w = Points[k] - O;
      const Real a = w * u, b = w * nn;
      amin = std::min(amin, a);
      amax = std::max(amax, a);
      bmin = std::min(bmin, b);
      bmax = std::max(bmax, b);
    }
    const Real area = (amax - amin) * (bmax - bmin);
    if (area < bestArea) {
      bestArea = area;
      const Real am = (amin + amax) / 2, bm = (bmin + bmax) / 2;
      Result.Set(TPoint2D(O.x + u.x * am + nn.x * bm, O.y + u.y * am + nn.y * bm), std::atan2(u.y, u.x), amax - amin,
                 bmax - bmin);
    }
  }
}

Boolean TPolyLine::IsCircle(TCircle& RCircle) const
{
  const Integer n = Points.Count;
  if (n < 6 || !Points[0].EquEps(Points[n - 1], metricNear))
    return false;
  TPoint2D C;
  if (!CentreOf3(Points[0], Points[1], Points[2], C))
    return false;
  RCircle.x = C.x;
  RCircle.y = C.y;
  RCircle.Radius = Points[0].DistanceTo(C);
  RCircle.Refresh();
  for (Integer k = 3; k < n; ++k)
    if (std::fabs(Points[k].DistanceTo(C) - RCircle.Radius) > metricPrecision)
      return false;
  return true;
}

Boolean TPolyLine::IsArc(TArc& RArc) const
{
  const Integer n = Points.Count;
  if (n < 4)
    return false;
  TPoint2D C;
  if (!CentreOf3(Points[0], Points[1], Points[2], C))
    return false;
  const Real R = Points[0].DistanceTo(C);
  for (Integer k = 3; k < n; ++k)
    if (std::fabs(Points[k].DistanceTo(C) - R) > metricPrecision)
      return false;
  auto angleOf = [&](const TPoint2D& P) {
    const Real vx = P.x - C.x, vy = P.y - C.y;
    if (std::fabs(vx) <= lengthEpsilon && std::fabs(vy) <= lengthEpsilon)
      return 0.0;
    Real a = std::atan2(vy, vx);
    if (std::fabs(a) < paramEpsilon)
      a = 0;
    if (a < 0)
      a += C_2PI;
    return a;
  };
  const Real A1 = angleOf(Points[0]), A2 = angleOf(Points[n - 1]);
  TVector2D u = Points[1] - Points[0], v = Points[2] - Points[0];
  Real lu = u.Len(), lv = v.Len();
  if (lu <= nullEpsilon)
    lu = 1;
  if (lv <= nullEpsilon)
    lv = 1;
  const Real s = (u | v) / (lu * lv);
  const TArc::TDirection sense = (s > 0 && std::fabs(s) >= lengthEpsilon) ? TArc::BackClockWise : TArc::ByClockWise;
  RArc.x = C.x;
  RArc.y = C.y;
  RArc.Radius = R;
  RArc.A1 = A1;
  RArc.A2 = A2;
  RArc.sense = sense;
  RArc.InitByPositionAngles(A1, A2, sense);
  return true;
}

Boolean TPolyLine::IsLineSeg(TLineSeg& RLineSeg) const
{
  const Integer n = Points.Count;
  if (n < 3)
    return false;
  const TPoint2D P0 = Points[0];
  RLineSeg.x = P0.x;
  RLineSeg.y = P0.y;
  RLineSeg.xk = Points[1].x;
  RLineSeg.yk = Points[1].y;
  const TVector2D first = Points[1] - P0;
  Real DL = first.Len();
  const TVector2D d = UnitOrOne(first);
  Real RL = 0;
  for (Integer k = 2; k < n; ++k) {
    const TVector2D w = Points[k] - P0;
    const TVector2D u = UnitOrOne(w);
    const Real lw = w.Len();
    if (std::fabs(u.x - d.x) <= 1e-5 && std::fabs(u.y - d.y) <= 1e-5) {
      if (lw > DL) {
        RLineSeg.xk = Points[k].x;
        RLineSeg.yk = Points[k].y;
        DL = lw;
      }
    } else if (std::fabs(u.x + d.x) <= 1e-5 && std::fabs(u.y + d.y) <= 1e-5) {
      if (lw > RL) {
        RLineSeg.x = Points[k].x;
        RLineSeg.y = Points[k].y;
        RL = lw;
      }
    } else {
      return false;
    }
  }
  RLineSeg.Refresh();
  return true;
}

Boolean TPolyLine::Inside(const TPoint2D& P, const TPoint2D& Ep1, const TPoint2D& Ep2)
{
  return ((Ep2 - Ep1) | (P - Ep1)) > 0;
}

TPoint2D TPolyLine::InterSection(const TPoint2D& cp1, const TPoint2D& cp2, const TPoint2D& s, const TPoint2D& e)
{
  const TVector2D dc = cp1 - cp2, dp = s - e;
  const Real n1 = cp1.x * cp2.y - cp1.y * cp2.x;
  const Real n2 = s.x * e.y - s.y * e.x;
  const Real D = dc.x * dp.y - dc.y * dp.x;
  return TPoint2D((n1 * dp.x - n2 * dc.x) / D, (n1 * dp.y - n2 * dc.y) / D);
}

void TPolyLine::SutherlandHodgman(const TPolyLine& Clip, TPolyLine& RP) const
{
  RP = *this;
  const Integer m = Clip.Points.Count;
  for (Integer J = 0; J < m; ++J) {
    const TPoint2D cp1 = Clip.Points[J], cp2 = Clip.Points[(J + 1) % m];
    TArrayOf<TPoint2D> input(RP.Points.Count + 1, 16);
    for (Integer i = 0; i < RP.Points.Count; ++i)
      input.Add(RP.Points[i]);
    RP.Points.Clear();
    const Integer n = input.Count;
    for (Integer i = 0; i < n; ++i) {
      const TPoint2D cur = input[i], next = input[(i + 1) % n];
      const Boolean curIn = Inside(cur, cp1, cp2), nextIn = Inside(next, cp1, cp2);
      if (curIn && nextIn) {
        RP.Points.Add(next);
      } else if (curIn) {
        RP.Points.Add(InterSection(cp1, cp2, cur, next));
      } else if (nextIn) {
        RP.Points.Add(InterSection(cp1, cp2, cur, next));
        RP.Points.Add(next);
      }
    }
  }
}
