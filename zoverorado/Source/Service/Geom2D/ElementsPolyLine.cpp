// The polyline: vertices, segment model, evaluation, projection, side test,
// crossings, area, perimeter, centre and drawing.
#include "Service/Geom2D/Elements.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/ElementsStream.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drDrawer2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// v / |v|, a length of 2e-6 or less counting as 1.
TVector2D UnitOr(const TVector2D& v, Real limit = TMathDef::metricPrecision)
{
  Real l = v.Len();
  // Dividing by 1 leaves a zero or tiny vector as it is, instead of dividing by zero or magnifying
  // rounding noise to full length.
  if (l <= limit)
    l = 1;
  return TVector2D(v.x / l, v.y / l);
}
}  // namespace

TPolyLine::TPolyLine(const TPolyLine& P) : TBasePoint(P) { *this = P; }

// Copies the vertices one by one into this object's own array. The cached tCalc comes along, so a
// derived class with caches of its own must reset it, as TNurbs does.
TPolyLine& TPolyLine::operator=(const TPolyLine& P)
{
  if (this == &P)
    return *this;
  TBasePoint::operator=(P);
  Points.Clear();
  Points.SetSize(P.Points.Count, false);
  for (Integer i = 0; i < P.Points.Count; ++i)
    Points.Add(P.Points[i]);
  Segments = P.Segments;
  Closed = P.Closed;
  tCalc = P.tCalc;
  return *this;
}

TPolyLine::operator TString() const
{
  TString s;
  for (Integer i = 0; i < Points.Count; ++i)
    s += TString("{  (") + TString(Points[i].x, 2) + " , " + TString(Points[i].y, 2) + "), ";
  s += "}";
  return s;
}

void TPolyLine::Refresh() const
{
  TBasePoint::Refresh();
  ResetTCalc();
}

// Tells whether P continues the line of the last segment; with fewer than two vertices there is no
// such line and the answer is false.
Boolean TPolyLine::CheckVertex(const TPoint2D& P) const
{
  const Integer n = Points.Count;
  if (n < 2)
    return false;
  return (P - Points[n - 2]).Relative(Points[n - 1] - Points[n - 2]) == tl_On;
}

// Moves the last vertex to P when P is in line, so a straight run does not pile up vertices: after
// (0,0), (1,0), the point (3,0) replaces (1,0). Segments is not touched by the replacement.
void TPolyLine::MAddVertex(const TPoint2D& P)
{
  if (CheckVertex(P))
    Points[Points.Count - 1] = P;
  else
    AddVertex(P);
}

void TPolyLine::Negate()
{
  for (Integer i = 0; i < Points.Count; ++i)
    Points[i] = -Points[i];
}

// Unlike Len, this leaves out the closing edge: a unit square with four vertices and four segments
// gives 3 here and 4 from Len.
Real TPolyLine::GetMetricLength() const
{
  // PointOn runs straight from vertex to vertex over [0, count - 1].
  const Integer last = std::min(Segments, Points.Count - 1);
  Real L = 0;
  for (Integer k = 0; k < last; ++k)
    L += Points[k].DistanceTo(Points[k + 1]);
  return L;
}

// Brings t into 0 to count - 1, wrapping on a closed line and clamping on an open one. With four
// vertices the closed period is 3, so 4 becomes 1 and -0.5 becomes 2.5.
void TPolyLine::CheckParameter(Real& t) const
{
  const Integer count = Points.Count;
  const Real tmax = count - 1;
  if (t >= 0 && t <= tmax)
    return;
  // The test for two vertices keeps tmax above zero, as it is the divisor here. On a closed line,
  // infinite or NaN input becomes 0.
  if (IsClosed() && count >= 2) {
    t = std::isfinite(t) ? t - std::floor(t / tmax) * tmax : 0;
  } else {
    // For an empty line tmax is -1, which must not be returned as a parameter.
    t = t < 0 || tmax < 0 ? 0 : tmax;
  }
}

void TPolyLine::PointOn(const Real& t, TPoint2D& P) const
{
  const Integer count = Points.Count;
  // Without vertices the line stands for its base point.
  if (count == 0) {
    P.Set(x, y);
    return;
  }
  Real tt = t;
  CheckParameter(tt);
  // Subtracting the epsilon puts a whole t into the segment that ends there: t = 2 gives i = 1 and
  // weights 0 and 1, hence vertex 2 itself. The max keeps t = 0 in segment 0.
  const Integer i = std::max(0, static_cast<Integer>(std::floor(tt - paramEpsilon)));
  const TPoint2D& A = Points[i % count];
  const TPoint2D& B = Points[(i + 1) % count];
  P.Set((1 + i - tt) * A.x + (tt - i) * B.x, (1 + i - tt) * A.y + (tt - i) * B.y);
}

// Within a segment the derivative is the vector from its start to its end, since t grows by 1
// along it. Close to a vertex the two adjoining segments are blended, so that the direction does
// not depend on which side t falls.
void TPolyLine::FirstDer(const Real& t, TVector2D& V) const
{
  const Integer count = Points.Count;
  if (count == 0) {
    V.SetZero();
    return;
  }
  Real tt = t;
  CheckParameter(tt);
  const Integer i = std::max(0, static_cast<Integer>(std::floor(tt - paramEpsilon)));
  V = Points[(i + 1) % count] - Points[i % count];
  TVector2D prev, next;
  if (std::fabs(i - tt) < paramRegion && (i > 0 || Closed)) {
    prev = Points[i % count] - Points[(count + i - 1) % count];
    next = V;
  } else if (std::fabs(i + 1 - tt) < paramRegion && (i + 1 - (Closed ? 1 : 0)) < Segments) {
    prev = V;
    next = Points[(i + 2) % count] - Points[(i + 1) % count];
  } else {
    // Away from a joint, or at a free end, the plain segment vector already in V stands.
    return;
  }
  // The direction bisects the two segments and the length is their mean. For (2,0) followed by
  // (0,4) the result is about (2.12, 2.12), of length 3. If the line folds straight back, the
  // units cancel and V becomes zero.
  TVector2D sum = UnitOr(prev) + UnitOr(next);
  sum = UnitOr(sum);
  const Real k = (prev.Len() + next.Len()) / 2;
  V.Set(sum.x * k, sum.y * k);
}

// The caller owns the returned segment and must delete it; an index out of range gives null.
TLineSeg* TPolyLine::GetSegment(Integer I) const
{
  if (I >= Segments || I < 0 || Points.Count == 0)
    return nullptr;
  return new TLineSeg(Points[I % Points.Count], Points[SegmentEnd(I)], 0);
}

Integer TPolyLine::NearestSegment(const TPoint2D& Point) const
{
  if (Segments < 1 || Points.Count == 0)
    return -1;
  Integer best = -1;
  Real bestD = 1e300;
  for (Integer i = 0; i < Segments; ++i) {
    const TLineSeg seg(Points[i % Points.Count], Points[SegmentEnd(i)], 0);
    const Real d = Point.DistanceTo(seg);
    // The strict comparison keeps the lowest index among equally near segments, as happens at a
    // shared vertex. PointRelative builds on this choice.
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// Compares all pairs, so the time grows with the square of the count. With fewer than two vertices
// P1 and P2 keep their former values.
void TPolyLine::TwoMaxDistansePoints(Iterator& P1, Iterator& P2) const
{
  Real best = MinReal;
  TPoint2D* base = const_cast<TPoint2D*>(Points.Array());
  for (Integer i = 0; i < Points.Count; ++i)
    for (Integer j = i + 1; j < Points.Count; ++j) {
      const Real d = Points[i].DistanceTo(Points[j]);
      if (d > best) {
        best = d;
        // The iterators point straight into the vertex storage and become invalid once the array
        // is reallocated.
        P1 = Iterator(base + i);
        P2 = Iterator(base + j);
      }
    }
}

// The closing edge is counted whether or not Closed is set, so two points 3 apart give 6.
Real TPolyLine::Len() const
{
  const Integer n = Points.Count;
  if (n == 0)
    return 0;
  Real L = 0;
  for (Integer k = 1; k < n; ++k)
    L += Points[k - 1].DistanceTo(Points[k]);
  return L + Points[n - 1].DistanceTo(Points[0]);
}

// Gives the centre of the outline weighted by edge length, and the perimeter in LCont. The closing
// edge is included.
void TPolyLine::CenterXYLenCut(Real& Xc, Real& Yc, Real& LCont) const
{
  Xc = Yc = LCont = 0;
  const Integer n = Points.Count;
  if (n == 0)
    return;
  auto add = [&](const TPoint2D& A, const TPoint2D& B) {
    const Real d = A.DistanceTo(B);
    const Real mx = (A.x + B.x) / 2, my = (A.y + B.y) / 2;
    // Keeps a running mean: the old centre is scaled back to a sum, the new midpoint is added with
    // its length, and the total divides again. Edges (0,0)-(2,0) and (2,0)-(2,2) give X = (1 * 2 +
    // 2 * 2) / 4 = 1.5.
    Xc = Xc * LCont + mx * d;
    Yc = Yc * LCont + my * d;
    LCont += d;
    // Leading edges of zero length leave LCont at 0, which must not become a divisor.
    if (LCont > 0) {
      Xc /= LCont;
      Yc /= LCont;
    }
  };
  for (Integer k = 1; k < n; ++k)
    add(Points[k - 1], Points[k]);
  if (LCont > 0)
    add(Points[n - 1], Points[0]);
}

Real TPolyLine::OrientationArea() const
{
  const Integer n = Points.Count;
  if (n < 3)
    return 0;
  // The products are taken relative to the first vertex: on absolute
  // coordinates far from the origin (plant coordinates) they would cancel.
  const TPoint2D O = Points[0];
  Real s = 0;
  // Sums a fan of triangles from the first vertex; the sign is positive for a counterclockwise
  // outline with y upwards. The square (0,0), (2,0), (2,2), (0,2) gives 4 + 4 = 8, halved to 4.
  for (Integer k = 1; k + 1 < n; ++k) {
    const Real ax = Points[k].x - O.x, ay = Points[k].y - O.y;
    const Real bx = Points[k + 1].x - O.x, by = Points[k + 1].y - O.y;
    s += ax * by - bx * ay;
  }
  return s / 2;
}

// The area is compared with exactly zero, so even a very thin outline gets a direction.
Integer TPolyLine::Orientation() const
{
  const Real a = OrientationArea();
  if (a > 0)
    return TArc::BackClockWise;
  if (a < 0)
    return TArc::ByClockWise;
  return TArc::Degenerate;
}

void TPolyLine::Rect(TRect2D& R) const
{
  // Without segments or vertices R keeps the value the caller passed in.
  if (Segments == 0 || Points.Count == 0)
    return;
  R.SetEmpty();
  const Integer n = std::min(Segments, Points.Count);
  for (Integer i = 0; i < n; ++i)
    R.Add(Points[i]);
  // The box is also stored in the object, although the method is const.
  Gabaryt = R;
}

void TPolyLine::Mtr(const TMtr2D& M)
{
  TBasePoint::Mtr(M);
  for (Integer i = 0; i < Points.Count; ++i)
    M.TransformCoord(Points[i]);
}

// Swaps vertices from both ends inwards, which also flips the sign of OrientationArea.
void TPolyLine::Inverse()
{
  for (Integer i = 0, j = Points.Count - 1; i < j; ++i, --j)
    std::swap(Points[i], Points[j]);
}

namespace {
// Shared search behind Left, Right, Top and Bottom. Their comparisons are strict, so the first of
// several equal vertices wins; an empty line yields its base point.
template <typename Better>
void ExtremeVertex(const TPolyLine& L, Real& X, Real& Y, Better better)
{
  if (L.Points.Count == 0) {
    X = L.x;
    Y = L.y;
    return;
  }
  TPoint2D best = L.Points[0];
  for (Integer i = 1; i < L.Points.Count; ++i)
    if (better(L.Points[i], best))
      best = L.Points[i];
  X = best.x;
  Y = best.y;
}
}  // namespace

void TPolyLine::Left(Real& X, Real& Y) const
{
  ExtremeVertex(*this, X, Y, [](const TPoint2D& a, const TPoint2D& b) { return a.x < b.x; });
}

void TPolyLine::Right(Real& X, Real& Y) const
{
  ExtremeVertex(*this, X, Y, [](const TPoint2D& a, const TPoint2D& b) { return a.x > b.x; });
}

void TPolyLine::Top(Real& X, Real& Y) const
{
  ExtremeVertex(*this, X, Y, [](const TPoint2D& a, const TPoint2D& b) { return a.y > b.y; });
}

void TPolyLine::Bottom(Real& X, Real& Y) const
{
  ExtremeVertex(*this, X, Y, [](const TPoint2D& a, const TPoint2D& b) { return a.y < b.y; });
}

// Collects the parameters where the line meets y = y0: the segment number plus the fraction along
// it. Segment 4 from y = 1 to y = 3 meets y0 = 2 at 4.5.
void TPolyLine::InterSectHorizontal(Real y0, TAReal& ACross) const
{
  const Integer count = Points.Count;
  for (Integer j = 0; j < Segments && count > 0; ++j) {
    const TPoint2D& A = Points[j % count];
    const TPoint2D& B = Points[(j + 1) % count];
    // Segments with coinciding ends have no direction and are passed over.
    if (std::fabs(A.x - B.x) <= metricNear && std::fabs(A.y - B.y) <= metricNear)
      continue;
    if (std::fabs(B.y - A.y) > metricPrecision) {
      const Real s = (y0 - A.y) / (B.y - A.y);
      // Both ends count, so a crossing at a vertex is offered by both neighbours, as j + 1 from
      // one and as the start of the next from the other. The :: is needed because the member
      // CheckParameter hides the global one.
      if (s >= 0 && s <= 1)
        ::CheckParameter(ACross, j + s, paramEpsilon);
    } else {
      const TPoint2D& prev = Points[(j + count - 1) % count];
      if (std::fabs(A.y - y0) <= metricPrecision && std::fabs(prev.y - A.y) <= metricPrecision)
        ::CheckParameter(ACross, j, paramEpsilon);
    }
  }
}

void TPolyLine::InterSectVertical(Real x0, TAReal& ACross) const
{
  const Integer count = Points.Count;
  for (Integer j = 0; j < Segments && count > 0; ++j) {
    const TPoint2D& A = Points[j % count];
    const TPoint2D& B = Points[(j + 1) % count];
    if (std::fabs(A.x - B.x) <= metricNear && std::fabs(A.y - B.y) <= metricNear)
      continue;
    // Division takes place just for segments with a real extent in x, the counterpart of the y
    // test in InterSectHorizontal.
    if (std::fabs(B.x - A.x) >= metricPrecision) {
      const Real s = (x0 - A.x) / (B.x - A.x);
      if (s >= 0 && s <= 1)
        ::CheckParameter(ACross, j + s, paramEpsilon);
    } else {
      const TPoint2D& prev = Points[(j + count - 1) % count];
      if (std::fabs(A.x - x0) < metricPrecision && std::fabs(prev.x - A.x) > metricPrecision)
        ::CheckParameter(ACross, j, paramEpsilon);
    }
  }
}

Integer TPolyLine::SelfIntersect(const TRegion1D& rect, TInterSector& Tool, Boolean sticking) const
{
  const Integer before = Tool.ACrossPoint.Count;
  const Integer count = Points.Count;
  for (Integer I = 0; I < Segments && count > 0; ++I) {
    const TLineSeg segI(Points[I % count], Points[SegmentEnd(I)], 0);
    for (Integer J = I; J < Segments; ++J) {
      if (J == I) {
        segI.SelfIntersect(rect, Tool, sticking);
        continue;
      }
      const TLineSeg segJ(Points[J % count], Points[SegmentEnd(J)], 0);
      // Remembers where this pair's crossings begin, so that those of earlier pairs are not
      // renumbered below.
      const Integer from = Tool.ACrossPoint.Count;
      Tool.InterSection(&segI, &segJ);
      // The segments are temporary: the crossings name this polyline.
      for (Integer k = from; k < Tool.ACrossPoint.Count; ++k) {
        TCrossPoint& cp = Tool.ACrossPoint[k];
        // Turns the segment's local parameter into one of the polyline: 0.25 on segment 3 becomes
        // 3.25. The pointer must be replaced too, since segI and segJ are destroyed at the end of
        // their loops.
        cp.on1 = TPointOnCurve(this, I + cp.on1.t);
        cp.on2 = TPointOnCurve(this, J + cp.on2.t);
      }
    }
  }
  return before - Tool.ACrossPoint.Count;
}

// Projects P on all segments in turn and keeps the nearest foot, whose parameter is the segment
// number plus the local one. The region then corrects or rejects t, and that decides the result.
Boolean TPolyLine::NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext, const TRegion1D* R) const
{
  // A region with min above max counts as not given.
  const Boolean given = R && R->min <= R->max;
  const TRegion1D region = given ? *R : GetRegion();
  t = GetTMin();
  const Integer count = Points.Count;
  if (Segments > 0 && count > 0) {
    Real best = 1e300;
    const Boolean reportsClosed = IsClosed();
    for (Integer i = 0; i < Segments; ++i) {
      const TLineSeg seg(Points[i % count], Points[SegmentEnd(i)], 0);
      // Projection beyond the ends is allowed just for a single open segment; at inner joints it
      // would leave the line.
      const Boolean flag = i == 0 && Segments == 1 && ext && !reportsClosed;
      TRegion1D segRegion(0, 1);
      if (given) {
        // Shifts the region into the segment's own 0 to 1. For 1.5 to 3, segment 1 gets 0.5 to 1,
        // while segment 0 gets the inverted 1.5 to 1.
        segRegion.min = std::max(0.0, R->min - i);
        segRegion.max = std::min(1.0, R->max - i);
      }
      Real lt = 0;
      seg.NearPointProjection(P, Eps, lt, flag, &segRegion);
      TPoint2D foot;
      if (flag && !closed)
        seg._PointOn(lt, foot);
      else
        seg.PointOn(lt, foot);
      Real d = P.SqrDistanceTo(foot);
      const Real T = lt + i;
      // A foot outside the given region gets a distance that cannot beat the initial best, so it
      // is not chosen.
      if (given && !ext && !(R->min - paramEpsilon < T && T < R->max + paramEpsilon))
        d = 1e300;
      if (d < best) {
        best = d;
        t = T;
      }
    }
  }
  Real tol = 20 * std::max(std::fabs(Eps.x), std::fabs(Eps.y));
  Calculate();
  const Real L = metricLength;
  // Converts the tolerance from length to parameter units: 0.02 on a line of length 200 with range
  // 4 becomes 0.0004.
  if (L > metricAccuracy)
    tol *= (GetTMax() - GetTMin()) / L;
  if (given)
    return region.CorrectCheckNearParameter(IsClosed() ? GetTMax() - GetTMin() : 0, ext, tol, t);
  return region.CorrectCheckParameter(closed, ext, tol, t);
}

// Finds the side of the line on which pnt lies, seen along the direction of the vertices. Without
// segments, or when the nearest one has no length, the answer is tl_Right.
TLocation TPolyLine::PointRelative(const TPoint2D& pnt, Real eps) const
{
  const Integer i = NearestSegment(pnt);
  const Integer count = Points.Count;
  if (i < 0)
    return tl_Right;
  const TPoint2D A = Points[i % count], B = Points[SegmentEnd(i)];
  if (std::fabs(A.x - B.x) <= paramEpsilon && std::fabs(A.y - B.y) <= paramEpsilon)
    return tl_Right;
  const TVector2D D = B - A;
  TVector2D W = pnt - A;
  const Real L = D.Len();
  // tau is the position of the foot along the segment and d the signed distance, positive to the
  // left. For A = (0,0), B = (4,0) and the point (1,2), tau is 0.25 and d is 2.
  const Real tau = (W * D) / (L * L);
  Real d = (D.x * W.y - W.x * D.y) / L;
  TVector2D E;
  if (tau < -metricPrecision) {
    // Before A the distance is that to the vertex itself, and E takes the direction of the
    // previous segment, because the side now depends on both segments at the corner.
    d = std::copysign(W.Len(), d);
    if (i > 0 || closed)
      E = A - Points[(count + i - 1) % count];
  } else if (tau > 1 + metricPrecision) {
    // Beyond B, W is measured from B, since the corner test below needs it relative to the vertex.
    W = pnt - B;
    d = std::copysign(W.Len(), d);
    if (closed || i < count - 2)
      E = Points[(i + 2) % count] - B;
  }
  if (std::fabs(E.x) <= paramEpsilon && std::fabs(E.y) <= paramEpsilon)
    E.SetZero();
  if (std::fabs(d) <= eps)
    return tl_On;
  if (std::max(std::fabs(E.x), std::fabs(E.y)) > paramEpsilon) {
    const TVector2D e = UnitOr(E), u = UnitOr(TVector2D(D.x / L, D.y / L));
    // N adds the left normals of both segments, so its sign against W gives the side at a corner.
    // For directions (1,0) and (0,1), N is (-1,1), and W = (1,-1) falls to the right.
    const TVector2D N(-e.y - u.y, e.x + u.x);
    // When the line folds straight back the normals cancel, and the sign from the perpendicular
    // distance is kept.
    if (N.Len() > metricPrecision)
      d = (W * N) >= 0 ? std::fabs(d) : -std::fabs(d);
  }
  // Written as a negation so that NaN is caught as well.
  if (!(std::fabs(d) < 1e300))
    return tl_Right;
  if (d < -eps)
    return tl_Right;
  if (d > eps)
    return tl_Left;
  return tl_On;
}

void TPolyLine::drPolygon(TDrawer2D& M, const Integer tl) const
{
  const Integer n = Points.Count;
  if (n < 2)
    return;
  for (Integer k = 1; k < n; ++k)
    M.drLine(Points[k - 1].x, Points[k - 1].y, Points[k].x, Points[k].y, tl);
  // With two vertices the closing line would just repeat the one already drawn.
  if (n > 2 && Closed)
    M.drLine(Points[0].x, Points[0].y, Points[n - 1].x, Points[n - 1].y, tl);
}

// Stream form ------------------------------------------------------------------------

namespace {
// A stored count of entries of the given size: false (and the stream marked
// as failed) when it is negative or larger than the data left.
bool ReadCount(TKmfData& S, Integer& n, Integer entryBytes)
{
  n = S.ReadInteger();
  // The product is formed in 64 bits, because 200 million entries of 16 bytes exceed a 32-bit
  // integer. Checking before the arrays are sized keeps a damaged count from requesting a huge
  // allocation.
  if (S.Error() || n < 0 || static_cast<std::int64_t>(n) * entryBytes > S.BytesLeft()) {
    S.SetError();
    n = 0;
    return false;
  }
  return true;
}
}  // namespace

// Writes the count first, as ReadPoints expects. TNurbs uses the matching pair for reals.
void WritePoints(TKmfData& S, const TArrayOf<TPoint2D>& A)
{
  S.Write(A.Count);
  for (Integer i = 0; i < A.Count; ++i)
    A[i].Write(S);
}

Boolean ReadPoints(TKmfData& S, TArrayOf<TPoint2D>& A)
{
  A.Clear();
  Integer n;
  if (!ReadCount(S, n, 16))
    return false;
  A.SetSize(n, false);
  for (Integer i = 0; i < n; ++i) {
    TPoint2D P;
    P.Read(S);
    A.Add(P);
  }
  // An error during the loop gives false, but the entries read so far stay in the array.
  return !S.Error();
}

void WriteReals(TKmfData& S, const TAReal& A)
{
  S.Write(A.Count);
  for (Integer i = 0; i < A.Count; ++i)
    S.Write(A[i]);
}

Boolean ReadReals(TKmfData& S, TAReal& A)
{
  A.Clear();
  Integer n;
  if (!ReadCount(S, n, 8))
    return false;
  A.SetSize(n, false);
  for (Integer i = 0; i < n; ++i)
    A.Add(S.ReadReal());
  return !S.Error();
}

// Load reads the fields in this same order, and TNurbs puts its own data after them.
void TPolyLine::Store(TKmfData& S) const
{
  StorePoint(S);
  S.Write(Segments);
  S.Write(static_cast<Integer>(Closed ? 1 : 0));
  WritePoints(S, Points);
}

void TPolyLine::Load(TKmfData& S)
{
  LoadPoint(S);
  Segments = S.ReadInteger();
  Closed = S.ReadInteger() != 0;
  // Four vertices can carry up to four segments, the fourth closing the line. If ReadPoints fails,
  // this test is skipped.
  if (ReadPoints(S, Points) && (Segments < 0 || Segments > Points.Count)) {
    S.SetError();  // a segment count the vertices cannot carry
    Segments = 0;
  }
  // Runs after a failed read too, because the vertices have been replaced in either case.
  Refresh();
}
