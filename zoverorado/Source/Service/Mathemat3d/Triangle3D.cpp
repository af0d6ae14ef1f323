// Triangles in space: normal, extents, plan areas, plan polygons and the plan
// overlap and shadow tests of two triangles.
#include "Service/Mathemat3d/Mathemat3d.h"

#include <algorithm>
#include <cmath>

#include "Service/Core/TDebug.h"
#include "Service/Geom2D/Elements.h"

namespace {

/// sin 0.25 degrees: a triangle whose normal's z is not above it stands within
/// a quarter of a degree of vertical.
constexpr Real QuarterDegreeSine = 0.004363309284746571;

/// Plan cross product of B - A and P - A: positive when P lies left of A->B.
Real PlanCross(const TPoint3D& A, const TPoint3D& B, const TPoint3D& P)
{
  return (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
}

/// The copy of T running counter-clockwise in plan (B and C exchanged when C
/// lies right of A->B).
TTriangle3D CounterClockwise(const TTriangle3D& T)
{
  TTriangle3D t(T);
  // A zero distance means the triangle is flat in plan, and its vertex order is then left as it
  // is.
  if (t.C.DistPointLine2D(t.A, t.B) > 0.0)
    t.B.Swap(t.C);
  return t;
}

void MinMax(Real a, Real b, Real c, Real& TMin, Real& TMax)
{
  TMin = std::min(a, std::min(b, c));
  TMax = std::max(a, std::max(b, c));
}

}  // namespace

TVector3D TTriangle3D::Normal() const
{
  // Exchanging B and C reverses this normal, so the shadow tests look only at the absolute value
  // of its z.
  TVector3D N = TVector3D(A, B) | TVector3D(A, C);
  N.Normalize();
  return N;
}

void TTriangle3D::getGabaritX(Real& TMin, Real& TMax) const
{
  MinMax(A.x, B.x, C.x, TMin, TMax);
}

void TTriangle3D::getGabaritY(Real& TMin, Real& TMax) const
{
  MinMax(A.y, B.y, C.y, TMin, TMax);
}

void TTriangle3D::getGabaritZ(Real& TMin, Real& TMax) const
{
  MinMax(A.z, B.z, C.z, TMin, TMax);
}

// Rectangles that meet do not prove that the triangles do, so both shadow tests follow this quick
// rejection with a finer check.
Boolean TTriangle3D::IsCommonGabarytXY(const TTriangle3D& T2) const
{
  Real min1, max1, min2, max2;
  getGabaritX(min1, max1);
  T2.getGabaritX(min2, max2);
  if (!IsCommonLine(min1, max1, min2, max2))
    return false;
  getGabaritY(min1, max1);
  T2.getGabaritY(min2, max2);
  return IsCommonLine(min1, max1, min2, max2);
}

Boolean TTriangle3D::RightOfLine2D(const TPoint3D& LA, const TPoint3D& LB) const
{
  const Real ux = LB.x - LA.x;
  const Real uy = LB.y - LA.y;
  const Real L = ux * ux + uy * uy;
  // An edge shorter than 0.5 in plan answers true at once, which OverlapXOY takes as separation.
  if (L < 0.25)
    return true;
  // PlanCross is the edge length times the distance from the line, so this limit stands for a
  // distance of half the edge length. For an edge from (0, 0) to (10, 0) it is 50: a vertex at y 4
  // gives 40 and counts as right, one at y 6 gives 60 and does not.
  const Real half = L / 2;
  return PlanCross(LA, LB, A) < half && PlanCross(LA, LB, B) < half && PlanCross(LA, LB, C) < half;
}

Boolean TTriangle3D::OverlapXOY(const TTriangle3D& IT2) const
{
  const TTriangle3D T1 = CounterClockwise(*this);
  const TTriangle3D T2 = CounterClockwise(IT2);
  // The interior of a counter-clockwise triangle lies left of its edges, so an edge with the whole
  // other triangle on its right separates the two. The separating edge may belong to either
  // triangle, hence both rounds.
  if (T2.RightOfLine2D(T1.A, T1.B) || T2.RightOfLine2D(T1.B, T1.C) || T2.RightOfLine2D(T1.C, T1.A))
    return false;
  if (T1.RightOfLine2D(T2.A, T2.B) || T1.RightOfLine2D(T2.B, T2.C) || T1.RightOfLine2D(T2.C, T2.A))
    return false;
  return true;
}

Boolean TTriangle3D::T2ShadowUp(const TTriangle3D& T2) const
{
  // The negated comparison also refuses a NaN. Only T2 is checked for steepness, and heights are
  // not compared in this test.
  if (!(std::fabs(T2.Normal().z) > 5e-4))
    return false;
  if (!IsCommonGabarytXY(T2))
    return false;
  return OverlapXOY(T2);
}

Boolean TTriangle3D::T2ShadowDn(const TTriangle3D& T2) const
{
  if (!(std::fabs(T2.Normal().z) > QuarterDegreeSine))
    return false;
  Real T1min, T1max, T2min, T2max;
  getGabaritZ(T1min, T1max);
  T2.getGabaritZ(T2min, T2max);
  if (!(T1max > T2min))
    return false;
  if (!IsCommonGabarytXY(T2))
    return false;

  TPolyLine P1, P2, R;
  toPolygon(P1);
  T2.toPolygon(P2);
  P1.SutherlandHodgman(P2, R);
  if (R.Points.Count < 3)
    return false;
  const Real Ar = R.Area();
  const Real A1 = P1.Area();
  const Real A2 = P2.Area();
  // The common part must exceed 4 percent of both areas and be no larger than either: with A1 100
  // and A2 50, Ar must be above 4 and at most 50.
  const Boolean result = Ar > 0.04 * A2 && Ar > 0.04 * A1 && Ar <= A1 && Ar <= A2;
  if (result) {
    const TDebug& debug = TDebug::Instance();
    debug.Output(TString(*this));
    debug.Output(TString(T2));
    debug.Output(TString(R));
    TString areas = TString(A1, 2, true, 7);
    areas.Add(" ");
    areas.Add(TString(A2, 2, true, 7));
    areas.Add(" ");
    areas.Add(TString(Ar, 2, true, 7));
    debug.Output(areas);
  }
  return result;
}

void TTriangle3D::toPolygon(TPolyLine& P) const
{
  P.Points.Count = 0;
  const Real ux = B.x - A.x;
  const Real uy = B.y - A.y;
  const Real L = std::sqrt(ux * ux + uy * uy);
  const Real c = PlanCross(A, B, C);
  // c / L is the distance of C to the left of A->B. For A (0, 0), B (4, 0), C (0, 3) it is 12 / 4
  // = 3, so the order stays A, B, C; below 0.5 the order becomes A, C, B. Testing L first avoids
  // dividing by a length near zero.
  const bool abc = L >= 0.05 && -c / L <= -0.5;
  for (const TPoint3D* V : {&A, abc ? &B : &C, abc ? &C : &B}) {
    TPoint2D& slot = P.Points.Add();
    slot.Set(V->x, V->y);
  }
  P.Closed = true;
}

TTriangle3D::operator TString() const
{
  TString s;
  for (const TPoint3D* V : {&A, &B, &C}) {
    s.Add("(");
    s.Add(TString(V->x, 2, true, 7));
    s.Add(" , ");
    s.Add(TString(V->y, 2, true, 7));
    s.Add(" , ");
    s.Add(TString(V->z, 2, true, 7));
    s.Add(")- ");
  }
  return s;
}

Real TTriangle3D::AreaXY() const
{
  return std::fabs((B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y)) / 2;
}

TPointOnLine TriangleToLine2D(const T3dTriangle& T, const TPoint3D& A, const TPoint3D& B)
{
  const TVector3D AB(A, B);
  for (const TPoint3D* V : {&T.A, &T.B, &T.C})
    if (TVector3D(A, *V) * AB < -1e-4)
      return LeftLine;
  // Reached only when no vertex gave a product below -1e-4, so products near zero end here too.
  return RightLine;
}

double SquareTriangle(double x1, double y1, double x2, double y2, double x3, double y3)
{
  // The product is not halved, so (0, 0), (4, 0), (0, 3) gives 12, where AreaXY gives 6.
  return std::fabs((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1));
}
