// Closed-form crossings of segments, lines, circles and arcs; joints of
// chained curves; the fillet of two lines.
#include "Service/Geom2D/SolverInterSect.h"

#include <algorithm>
#include <cmath>

namespace {
bool IsStraight(TElement k) { return k == tLineSeg || k == tLines; }
bool IsRound(TElement k) { return k == tCircle || k == tArc; }

// First point and direction (second point minus first) of a segment or line.
void StraightOf(const TCurve2D* C, TPoint2D& S, TVector2D& d)
{
  // d keeps its full length from the first point to the second, so a parameter solved with it is 0
  // at the first point and 1 at the second.
  if (C->IsType() == tLineSeg) {
    const auto* s = static_cast<const TLineSeg*>(C);
    S.Set(s->x, s->y);
    d.Set(s->xk - s->x, s->yk - s->y);
  } else {
    const auto* l = static_cast<const TLine*>(C);
    S.Set(l->x, l->y);
    d.Set(l->x2 - l->x, l->y2 - l->y);
  }
}

// The direction of a straight curve as its GetDirection gives it.
TVector2D DirectionOf(const TCurve2D* C)
{
  TVector2D v;
  if (C->IsType() == tLineSeg)
    static_cast<const TLineSeg*>(C)->GetDirection(v);
  else
    static_cast<const TLine*>(C)->GetDirection(v);
  return v;
}
}  // namespace

Boolean TCrossPoint::IsLink(Real Eps) const
{
  // Eps is measured in curve parameter, not in distance. The crossing is a joint when one
  // parameter is near its TMax and the other near its TMin, in either order; two ends or two
  // starts that meet do not count, nor does a place without a curve.
  auto atEnd = [Eps](const TPointOnCurve& o) { return o.curve && std::fabs(o.t - o.curve->GetTMax()) <= Eps; };
  auto atStart = [Eps](const TPointOnCurve& o) { return o.curve && std::fabs(o.t - o.curve->GetTMin()) <= Eps; };
  return (atEnd(on1) && atStart(on2)) || (atStart(on1) && atEnd(on2));
}

TInterSector& TInterSector::Instance2()
{
  // Callers share this one list, and crossings stay in it until they are popped, deleted or Reset,
  // because InterSection only appends.
  static TInterSector instance;
  return instance;
}

void TInterSector::PopPoint(Real& x, Real& y)
{
  if (ACrossPoint.Count <= 0)
    return;
  const TCrossPoint& cp = ACrossPoint.Pop();
  x = cp.p.x;
  y = cp.p.y;
}

void TInterSector::Append(const TPoint2D& P, const TCurve2D* C1, Real t1, const TCurve2D* C2, Real t2)
{
  TCrossPoint cp;
  cp.p = P;
  cp.on1 = TPointOnCurve(C1, t1);
  cp.on2 = TPointOnCurve(C2, t2);
  ACrossPoint.Add(cp);
}

Integer TInterSector::Validate(const TPoint2D& P, const TCurve2D* C1, Real t1, const TCurve2D* C2, Real t2)
{
  // The formulas with circles treat a segment as its whole line and an arc as its whole circle, so
  // this check is what drops crossings beyond their ends.
  if (!C1->InRegion(t1, paramRegion) || !C2->InRegion(t2, paramRegion))
    return 0;
  Append(P, C1, t1, C2, t2);
  return 1;
}

Integer TInterSector::InterSection(const TCurve2D* C1, const TCurve2D* C2)
{
  if (!C1 || !C2)
    return 0;
  // Comparing with this count gives the crossings appended by this call alone, whatever the list
  // held before, and turns the negative codes of InterSectCircleCircle into 0.
  const Integer before = ACrossPoint.Count;
  const TElement T1 = C1->IsType(), T2 = C2->IsType();
  if (T1 == tPoint) {
    const auto* pt = static_cast<const TBasePoint*>(C1);
    const TPoint2D P(pt->x, pt->y);
    if (T2 == tPoint) {
      const auto* q = static_cast<const TBasePoint*>(C2);
      if (P.EquEps(TPoint2D(q->x, q->y), metricNear))
        Append(P, C1, 0, C2, 0);
    } else if (C2->DistanceTo(P) < 0.001) {
      Real t = 0;
      // The point itself gets parameter 0 and t is the place of its projection on C2. The recorded
      // position stays P, which may lie almost 0.001 off the curve.
      C2->NearPointProjection(P, TPoint2D(0.001, 0.001), t, false, nullptr);
      Append(P, C1, 0, C2, t);
    }
  } else if (IsStraight(T1)) {
    if (IsStraight(T2))
      InterSectLineLine(C1, C2);
    else if (IsRound(T2))
      InterSectLineCircle(C1, C2);
  } else if (IsRound(T1)) {
    // The solver wants the straight curve first, so the arguments are swapped: in these crossings
    // on1 lies on C2 and on2 on C1.
    if (IsStraight(T2))
      InterSectLineCircle(C2, C1);
    else if (IsRound(T2))
      InterSectCircleCircle(C1, C2);
  }
  return ACrossPoint.Count - before;
}

Integer TInterSector::InterSectLineLine(const TCurve2D* C1, const TCurve2D* C2)
{
  if (!IsStraight(C1->IsType()) || !IsStraight(C2->IsType()))
    return 0;
  TPoint2D S1, S2;
  TVector2D d1, d2;
  StraightOf(C1, S1, d1);
  StraightOf(C2, S2, d2);
  const TVector2D e = S2 - S1;
  const Real cross = d1 | d2;
  // The cross product is both lengths times the sine of the angle between them, so the limit is on
  // the angle, however long the curves are. Parallel, overlapping and zero-length input ends here,
  // before the divisions.
  if (std::fabs(cross) <= d1.Len() * d2.Len() * metricPrecision)
    return 0;
  // Solves S1 + t1 * d1 = S2 + t2 * d2. For (0,0)-(4,0) and (1,-1)-(1,1), cross is 8 and e is
  // (1,-1), so t1 = 2/8 = 0.25 and t2 = 4/8 = 0.5, which gives the point (1,0).
  const Real t1 = (e | d2) / cross;
  const Real t2 = (e | d1) / cross;
  if (!C1->InRegion(t1, paramRegion) || !C2->InRegion(t2, paramRegion))
    return 0;
  TPoint2D P;
  C1->_PointOn(t1, P);
  Append(P, C1, t1, C2, t2);
  return 1;
}

Integer TInterSector::InterSectLineCircle(const TCurve2D* C1, const TCurve2D* C2)
{
  if (!IsStraight(C1->IsType()) || !IsRound(C2->IsType()))
    return 0;
  const auto* circle = static_cast<const TCircle*>(C2);
  const Real e = std::max(std::fabs(Eps.x), std::fabs(Eps.y));
  const TPoint2D Z(circle->x, circle->y);
  const Real r = circle->Radius;
  TVector2D u = DirectionOf(C1);
  if (std::fabs(r) < e || u.Len() < e)
    return 0;
  Real tL = 0;
  C1->NearPointProjection(Z, Eps, tL, true, nullptr);
  // The foot of the centre on the line through the segment, also where it
  // lies beyond the segment's ends (the crossings themselves are checked below).
  TPoint2D F;
  C1->_PointOn(tL, F);
  const Real h = F.DistanceTo(Z);
  // Tangency is settled before the general case: rounding could put h slightly above r and lose
  // the crossing, or slightly below and record two almost equal ones. The foot F itself is taken
  // as the touching point.
  if (std::fabs(h - r) <= metricPrecision) {
    Real a = TVector2D(F - Z).AngleInRadian();
    C2->AngleToParam(a);
    return Validate(F, C1, tL, C2, a);
  }
  if (!(r > h))
    return 0;
  u.Normalize();
  // Half the chord, measured from the foot F along the unit direction u: radius 5 and distance 3
  // give s = 4, so the candidates lie 4 to each side of F. Each is validated separately, so a
  // segment ending inside the circle yields one crossing.
  const Real s = std::sqrt(r * r - h * h);
  Integer n = 0;
  for (const Real k : {s, -s}) {
    const TPoint2D P(F.x + k * u.x, F.y + k * u.y);
    Real t = 0;
    C1->NearPointProjection(P, Eps, t, true, nullptr);
    Real a = TVector2D(P - Z).AngleInRadian();
    C2->AngleToParam(a);
    n += Validate(P, C1, t, C2, a);
  }
  return n;
}

Integer TInterSector::InterSectCircleCircle(const TCurve2D* C1, const TCurve2D* C2)
{
  if (!IsRound(C1->IsType()) || !IsRound(C2->IsType()))
    return 0;
  const auto* c1 = static_cast<const TCircle*>(C1);
  const auto* c2 = static_cast<const TCircle*>(C2);
  const Real e = std::max(std::fabs(Eps.x), std::fabs(Eps.y));
  const TPoint2D Z1(c1->x, c1->y), Z2(c2->x, c2->y);
  const Real r1 = c1->Radius, r2 = c2->Radius;
  const TVector2D d = Z2 - Z1;
  if (std::fabs(r1) < e || std::fabs(r2) < e)
    return 0;
  // Concentric circles have no single crossing points, so nothing is recorded and only a code is
  // returned: -2 when the radii agree within e relative to their sum, otherwise -1.
  if (std::fabs(d.x) <= Eps.x && std::fabs(d.y) <= Eps.y)
    return e * (r1 + r2) > std::fabs(r1 - r2) ? -2 : -1;

  auto record = [&](const TPoint2D& P) {
    Real a1 = CalcAngle0X(Z1, P), a2 = CalcAngle0X(Z2, P);
    C1->AngleToParam(a1);
    C2->AngleToParam(a2);
    return Validate(P, C1, a1, C2, a2);
  };

  const Real D = d.Len();
  const Real tol = std::min((r1 + r2) * 0.5 * paramRegion, metricPrecision);
  const Boolean outer = std::fabs(D - (r1 + r2)) < tol;
  const Boolean inner = !outer && std::fabs(D - std::fabs(r1 - r2)) < tol;
  if (outer || inner) {
    const Real Dn = D <= metricPrecision ? 1 : D;
    // The touching point lies r1 from Z1 on the line of centres, towards Z2 unless the first
    // circle is the smaller one inside the second. With Z1 (0,0), r1 = 2, Z2 (3,0), r2 = 5, k is
    // -2/3 and the point (-2,0), which is 5 from Z2.
    const Real k = (inner && r1 < r2) ? -r1 / Dn : r1 / Dn;
    return record(TPoint2D(Z1.x + k * d.x, Z1.y + k * d.y));
  }

  // Subtracting the circle equations leaves d.x * x + d.y * y = f, relative to Z1. One unknown is
  // eliminated through the larger component of d, so the division is never by the smaller one. For
  // r1 = r2 = 5 and d = (6,0), f is 18, the roots are y = 4 and -4, and x = 18/6 = 3.
  const Real f = (r1 * r1 - r2 * r2 + D * D) / 2;
  const Real sqEps = std::min(e, 1e-8);
  Real x1 = 0, x2 = 0;
  Integer roots;
  const bool solveY = std::fabs(d.x) > std::fabs(d.y);
  if (solveY) {
    const Real dx2 = d.x * d.x;
    roots = SquareEquation(1 + d.y * d.y / dx2, -2 * f * d.y / dx2, f * f / dx2 - r1 * r1, x1, x2, sqEps);
  } else {
    const Real dy2 = d.y * d.y;
    roots = SquareEquation(1 + d.x * d.x / dy2, -2 * f * d.x / dy2, f * f / dy2 - r1 * r1, x1, x2, sqEps);
  }
  auto pointOf = [&](Real root) {
    if (solveY)
      return TPoint2D(Z1.x + (f - d.y * root) / d.x, Z1.y + root);
    return TPoint2D(Z1.x + root, Z1.y + (f - d.x * root) / d.y);
  };
  if (roots == 1)
    return record(pointOf(x1));
  if (roots == 2)
    return record(pointOf(x2)) + record(pointOf(x1));
  return 0;
}

void TInterSector::DeleteLinkCrossPoint(const TCurve2D*)
{
  // Runs from the last index down, so that a deletion does not shift the crossings still to be
  // examined.
  for (Integer i = ACrossPoint.Count - 1; i >= 0; --i)
    if (ACrossPoint[i].IsLink(metricNear))
      ACrossPoint.Delete(i);
}

Boolean ConnestLL(Real x11, Real y11, Real x12, Real y12, Real x21, Real y21, Real x22, Real y22, Real R,
                  TPoint2D* A, TPoint2D& Pc, Integer& dir)
{
  const TLine L1(x11, y11, x12, y12), L2(x21, y21, x22, y22);
  Real off = 0;
  // A positive offset goes to the left, and both lines move to the side where the path turns, so
  // their offsets cross at the centre. For (0,0)-(10,0), (10,0)-(10,10) and R = 2, the offsets y =
  // 2 and x = 8 cross at (8,2), with tangent points (8,0) and (10,2). dir is already set here,
  // even if the result is false.
  switch (L1.PointRelative(TPoint2D(x22, y22), 1e-10)) {
    case tl_Left:
      off = R;
      dir = 1;
      break;
    case tl_Right:
      off = -R;
      dir = -1;
      break;
    default:
      off = 0;
      dir = 0;
      break;
  }
  TCurve2D* O1 = L1.Offset(off);
  TCurve2D* O2 = L2.Offset(off);
  Boolean found = false;
  if (O1 && O2) {
    // A local intersector leaves the crossings collected in the shared one alone, and its own
    // crossings, which point to O1 and O2, are gone before those are deleted.
    TInterSector IS;
    if (IS.InterSection(O1, O2) > 0) {
      IS.PopPoint(Pc.x, Pc.y);
      const TPoint2D eps(1e-8, 1e-8);
      Real t = 0;
      L1.NearPointProjection(Pc, eps, t, true, nullptr);
      L1.PointOn(t, A[0]);
      t = 0;
      L2.NearPointProjection(Pc, eps, t, true, nullptr);
      L2.PointOn(t, A[1]);
      found = true;
    }
  }
  delete O1;
  delete O2;
  return found;
}
