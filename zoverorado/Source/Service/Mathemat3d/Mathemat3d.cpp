// Points, vectors, lines and axis boxes in space; their stream and text forms.
#include "Service/Mathemat3d/Mathemat3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Service/Core/KmfData.h"
#include "Service/Mathemat3d/Stream3d.h"

namespace {

constexpr Real LengthEps = TMathDef::LengthEps;  // 2e-6: a vector counts as null

/// Plan cross product of B - A and P - A: positive when P lies left of A->B.
Real PlanCross(const TPoint3D& A, const TPoint3D& B, const TPoint3D& P)
{
  // The value is the signed distance of P from the line times the plan length of AB, so callers
  // divide by that length. A (0, 0), B (1, 0), P (0, 1) gives 1.
  return (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
}

Real PlanDistance(const TPoint3D& A, const TPoint3D& B)
{
  const Real ux = B.x - A.x;
  const Real uy = B.y - A.y;
  return std::sqrt(ux * ux + uy * uy);
}

TVector3D Cross(const TVector3D& A, const TVector3D& B)
{
  // The result is a new value, so a caller may assign it to one of the operands.
  return TVector3D(A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x);
}

}  // namespace

// ---------------------------------------------------------------- TPoint3D

void TPoint3D::Set(const TPoint3D& O, const TVector3D& AX, Real t)
{
  // Each coordinate reads only the same coordinate of its inputs, so O or AX may be this very
  // point.
  x = O.x + AX.x * t;
  y = O.y + AX.y * t;
  z = O.z + AX.z * t;
}

void TPoint3D::Set(const TPoint3D& O, const TVector3D& AX, Real tx, const TVector3D& AY, Real ty)
{
  x = (O.x + AX.x * tx) + AY.x * ty;
  y = (O.y + AX.y * tx) + AY.y * ty;
  z = (O.z + AX.z * tx) + AY.z * ty;
}

Boolean TPoint3D::operator==(const TPoint3D& P) const
{
  // Equality with a tolerance is not transitive: x values 0, 0.8e-5 and 1.6e-5 are equal in
  // neighbouring pairs, but the first and last differ. It does not suit keys or sorting.
  return EquEps(P, 1e-5);
}

Boolean TPoint3D::EquEps(const TPoint3D& P, Real Eps) const
{
  // The tolerance is a box, not a sphere: points that differ by Eps on all three axes still match
  // at a distance of about 1.73 Eps.
  return std::fabs(x - P.x) <= Eps && std::fabs(y - P.y) <= Eps && std::fabs(z - P.z) <= Eps;
}

void TPoint3D::Swap(TPoint3D& P)
{
  const TPoint3D t(*this);
  *this = P;
  P = t;
}

void TPoint3D::Move(const TVector3D& V, Real Dist)
{
  x += V.x * Dist;
  y += V.y * Dist;
  z += V.z * Dist;
}

Real TPoint3D::DistanceTo(const TPoint3D& P) const
{
  const Real ux = x - P.x;
  const Real uy = y - P.y;
  const Real uz = z - P.z;
  return std::sqrt(ux * ux + uy * uy + uz * uz);
}

TPointOnPlane TPoint3D::PointToPlane(const TPoint3D& A, const TPoint3D& B, const TPoint3D& C) const
{
  // The same operand order as in NormalPlane, so UpPlane is the side its normal points to. For A
  // (0,0,0), B (1,0,0), C (0,1,0) the normal is (0,0,-1), and a point at z = -1 is UpPlane.
  TVector3D n = Cross(TVector3D(A, C), TVector3D(A, B));
  const Real L = n.Len();
  // Nearly collinear points leave the normal undivided, at most 2e-6 long. The result is then
  // OnPlane for a point within about 50 units of A.
  if (L > LengthEps)
    n /= L;
  const Real d = n * TVector3D(A, *this);
  if (d > 1e-4)
    return UpPlane;
  if (d < -1e-4)
    return DownPlane;
  return OnPlane;
}

TPointOnLine TPoint3D::PointToLine2D(const TPoint3D& A, const TPoint3D& B) const
{
  // The z components enter this product too. As it grows with |AB|, the OnLine band narrows: for
  // |AB| = 100 it is 1e-6 wide on either side.
  const Real d = TVector3D(A, B) * TVector3D(A, *this);
  if (d > 1e-4)
    return RightLine;
  if (d < -1e-4)
    return LeftLine;
  return OnLine;
}

Real TPoint3D::DistPointLine2D(const TPoint3D& A, const TPoint3D& B) const
{
  const Real c = PlanCross(A, B, *this);
  // The floor keeps the division defined when A and B coincide in plan; the cross product is then
  // 0 and so is the distance. For A (0, 0), B (10, 0), P (5, -2) the result is 20 / 10 = 2.
  const Real L = std::max(1e-4, PlanDistance(A, B));
  return -c / L;
}

Boolean TPoint3D::PointRightOfLine2D(const TPoint3D& A, const TPoint3D& B) const
{
  const Real L = PlanDistance(A, B);
  // So short a line has no dependable direction, and the early return also keeps a zero length out
  // of the division below.
  if (L < 0.05)
    return true;
  const Real s = -PlanCross(A, B, *this) / L;
  // A point 0.3 to the left gives s = -0.3 and passes; one exactly 0.5 to the left fails.
  return s > -0.5;
}

Boolean TPoint3D::OnAxleZ() const
{
  return std::fabs(x) <= LengthEps && std::fabs(y) <= LengthEps;
}

Str TPoint3D::toStr() const
{
  Str s;
  s.Add(" [");
  s.Add(TString(x, 2, true, 7));
  s.Add(" , ");
  s.Add(TString(y, 2, true, 7));
  s.Add(" , ");
  s.Add(TString(z, 2, true, 7));
  s.Add(" ]");
  return s;
}

void TPoint3D::toStream(TKmfData& S) const
{
  // The order must match fromStream. The box operators use the same two methods, so a change here
  // alters their stream form as well.
  Mathemat3dStream::Put(S, x);
  Mathemat3dStream::Put(S, y);
  Mathemat3dStream::Put(S, z);
}

void TPoint3D::fromStream(TKmfData& S)
{
  Mathemat3dStream::Get(S, x);
  Mathemat3dStream::Get(S, y);
  Mathemat3dStream::Get(S, z);
}

TKmfData& operator<<(TKmfData& S, const TPoint3D& P)
{
  P.toStream(S);
  return S;
}

TKmfData& operator>>(TKmfData& S, TPoint3D& P)
{
  P.fromStream(S);
  return S;
}

// ---------------------------------------------------------------- TVector3D

TVector3D TVector3D::operator|(const TVector3D& V) const
{
  return Cross(*this, V);
}

Real TVector3D::Len() const
{
  return std::sqrt(x * x + y * y + z * z);
}

void TVector3D::Normalize()
{
  const Real L = Len();
  // A null vector stays null instead of becoming NaN, so callers cannot assume unit length
  // afterwards.
  if (std::fabs(L) <= LengthEps)
    return;
  x /= L;
  y /= L;
  z /= L;
}

void TVector3D::Add(const TVector3D& A, Real t1)
{
  x += A.x * t1;
  y += A.y * t1;
  z += A.z * t1;
}

void TVector3D::SetMultiply(const TVector3D& A, const TVector3D& B)
{
  *this = Cross(A, B);
}

Boolean TVector3D::IsColinear(const TVector3D& V) const
{
  // Written as a negated comparison so that a NaN length also gives false.
  if (!(Len() > 0.0) || !(V.Len() > 0.0))
    return false;
  // The bound applies to the raw product, so it tightens with length: for vectors of length 1000
  // and 1 the sine of their angle may be at most 2e-9.
  return Cross(*this, V).Len() <= LengthEps;
}

Real TVector3D::MaxFactor() const
{
  return std::max(std::fabs(x), std::max(std::fabs(y), std::fabs(z)));
}

TVector3D TVector3D::TangentComponent(const TVector3D& V) const
{
  TVector3D v(V);
  v.Normalize();
  // The inner product is the scalar one and the outer one scales v. A null V gives a null result
  // here, while NormalComponent then returns the whole vector, so the two parts still add up to
  // this vector.
  return v * (*this * v);
}

TVector3D TVector3D::NormalComponent(const TVector3D& V) const
{
  TVector3D v(V);
  v.Normalize();
  const Real t = *this * v;
  return TVector3D(x - v.x * t, y - v.y * t, z - v.z * t);
}

Boolean TVector3D::PerpendicularXOY() const
{
  return std::fabs(x) <= LengthEps && std::fabs(y) <= LengthEps && std::fabs(z) > LengthEps;
}

Boolean TVector3D::PerpendicularAxleZ() const
{
  return std::fabs(z) <= LengthEps && (std::fabs(x) > LengthEps || std::fabs(y) > LengthEps);
}

Real TVector3D::Angle() const
{
  if (std::fabs(x) < 1e-30 && std::fabs(y) < 1e-30)
    return 0.0;
  // atan2 gives -180 to 180 degrees, so (0, -1) comes out as -90 and is moved to 270.
  Real a = std::atan2(y, x) * (180.0 / std::numbers::pi);
  if (a < 0.0)
    a += 360.0;
  // A tiny negative angle such as -1e-20 rounds to exactly 360 after the addition; this keeps the
  // result below 360.
  if (a >= 360.0)
    a = 0.0;
  return a;
}

// ---------------------------------------------------------------- TLine3D

TLine3D::TLine3D(const TPoint3D& PO, const TVector3D& D) : O(PO), Direction(D)
{
  Direction.Normalize();
}

TLine3D::TLine3D(const TPoint3D& P1, const TPoint3D& P2) : O(P1), Direction(P1, P2)
{
  Direction.Normalize();
}

Real TLine3D::DistanceTo(const TPoint3D& P) const
{
  // The product equals the distance only while Direction has unit length. The field is public, so
  // code that writes it must normalise it again. A null Direction gives 0 for every point.
  return Cross(Direction, TVector3D(P, O)).Len();
}

// ---------------------------------------------------------------- TCube3D

TCube3D::TCube3D(const TPoint3D& iMin, const TPoint3D& iMax)
    : Min(std::min(iMin.x, iMax.x), std::min(iMin.y, iMax.y), std::min(iMin.z, iMax.z)),
      Max(std::max(iMin.x, iMax.x), std::max(iMin.y, iMax.y), std::max(iMin.z, iMax.z))
{
}

void TCube3D::Enlarge(Real Delta)
{
  // A negative Delta shrinks the box and may push a minimum above its maximum, which Empty then
  // reports.
  Min.x -= Delta;
  Min.y -= Delta;
  Min.z -= Delta;
  Max.x += Delta;
  Max.y += Delta;
  Max.z += Delta;
}

TPoint3D TCube3D::GetCenter() const
{
  // A box fresh from SetEmpty gives (0, 0, 0) here because its limits cancel, so test Empty first
  // where that matters.
  return TPoint3D((Min.x + Max.x) * 0.5, (Min.y + Max.y) * 0.5, (Min.z + Max.z) * 0.5);
}

void TCube3D::SetEmpty()
{
  Min.Set(1e300, 1e300, 1e300);
  Max.Set(-1e300, -1e300, -1e300);
}

Boolean TCube3D::IsCommon(const TCube3D& C2, Real Eps) const
{
  // On each axis neither interval may start more than Eps beyond the end of the other. Boxes that
  // end at x = 10 and start at x = 10.05 pass with Eps 0.1 and fail with 0.01.
  return Min.x <= C2.Max.x + Eps && C2.Min.x <= Max.x + Eps && Min.y <= C2.Max.y + Eps &&
         C2.Min.y <= Max.y + Eps && Min.z <= C2.Max.z + Eps && C2.Min.z <= Max.z + Eps;
}

Boolean TCube3D::IsCommonOnXY(const TCube3D& C2) const
{
  const Real Eps = 0.1;
  return Min.x <= C2.Max.x + Eps && C2.Min.x <= Max.x + Eps && Min.y <= C2.Max.y + Eps &&
         C2.Min.y <= Max.y + Eps;
}

// Adding a box made by SetEmpty changes nothing, because its minima are never smaller and its
// maxima never larger than ordinary limits.
void TCube3D::Add(const TCube3D& C)
{
  // Written as "take C's value when it is smaller" so that a NaN of this box stays.
  if (C.Min.x < Min.x)
    Min.x = C.Min.x;
  if (C.Min.y < Min.y)
    Min.y = C.Min.y;
  if (C.Min.z < Min.z)
    Min.z = C.Min.z;
  if (C.Max.x > Max.x)
    Max.x = C.Max.x;
  if (C.Max.y > Max.y)
    Max.y = C.Max.y;
  if (C.Max.z > Max.z)
    Max.z = C.Max.z;
}

TKmfData& operator<<(TKmfData& S, const TCube3D& MI)
{
  MI.Min.toStream(S);
  MI.Max.toStream(S);
  return S;
}

TKmfData& operator>>(TKmfData& S, TCube3D& MI)
{
  MI.Min.fromStream(S);
  MI.Max.fromStream(S);
  return S;
}

// ---------------------------------------------------------------- free functions

Real Skalar(const TVector3D& A, const TVector3D& B)
{
  return A.x * B.x + A.y * B.y + A.z * B.z;
}

Real Skalar2D(const TVector3D& A, const TVector3D& B)
{
  return A.x * B.x + A.y * B.y + A.z * B.z;
}

TVector3D Multiply(const TVector3D& A, const TVector3D& B)
{
  return Cross(A, B);
}

TVector3D NormalPlane(const TPoint3D& A, const TPoint3D& B, const TPoint3D& C)
{
  // With C before B, points running counter-clockwise in plan get a normal pointing down, (0, 0,
  // -1). PointToPlane relies on the same order.
  TVector3D n = Cross(TVector3D(A, C), TVector3D(A, B));
  n.Normalize();
  return n;
}

Boolean VisualEquPoint(const TPoint3D& A, const TPoint3D& B)
{
  const Real ux = A.x - B.x;
  const Real uy = A.y - B.y;
  // Compared as squares to save the root; a distance of exactly 1 no longer counts as equal.
  return ux * ux + uy * uy < 1.0;
}

Boolean IntersectLine(const TPoint3D& A1, const TPoint3D& A2, const TPoint3D& A3, const TPoint3D& A4)
{
  const Real x1 = A1.x, y1 = A1.y, x2 = A2.x, y2 = A2.y;
  const Real x3 = A3.x, y3 = A3.y, x4 = A4.x, y4 = A4.y;
  // Z is the determinant of the two directions, that is the product of the lengths and the sine of
  // the angle between them, so it vanishes for parallel segments and for one of zero length.
  const Real Z = (x1 - x2) * (y4 - y3) - (x4 - x3) * (y1 - y2);
  if (std::fabs(Z) < 1e-4)
    return false;
  // Ca / Z is the fraction along A1A2 at which the lines meet and Cb / Z the fraction along A3A4.
  // For (0,0)-(10,0) and (5,5)-(5,-5), Z is 100 and both are 50, so the crossing is halfway, at
  // (5, 0).
  const Real Ca = (y4 - y3) * (x1 - x3) - (x4 - x3) * (y1 - y3);
  const Real Cb = (x1 - x2) * (y1 - y3) + (x1 - x3) * (y2 - y1);
  const Real m = 0.02 * Z;
  if (Z > 0.0) {
    if (!(m <= Ca && Ca <= Z - m && m <= Cb && Cb <= Z - m))
      return false;
  } else {
    if (!(Z + m <= Ca && Ca <= -m && Z + m <= Cb && Cb <= -m))
      return false;
  }
  const Real t = Ca / Z;
  const TPoint3D X(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, 0.0);
  for (const TPoint3D* A : {&A1, &A2, &A3, &A4}) {
    const Real ux = X.x - A->x;
    const Real uy = X.y - A->y;
    // An end closer than 1 to the crossing rejects it, so segments that merely share an end do not
    // count as crossing.
    if (ux * ux + uy * uy < 1.0)
      return false;
  }
  return true;
}

bool PlaneIntersectLine(const TPoint3D& A, const TPoint3D& B, const TPoint3D& C, const TPoint3D& X,
                        const TPoint3D& Y, TPoint3D& R)
{
  TVector3D n = Cross(TVector3D(A, B), TVector3D(A, C));
  const Real L = n.Len();
  if (L > LengthEps)
    n /= L;
  const TVector3D D(X, Y);
  const Real e = n * D;
  // Only an exact 0 counts as parallel, so a nearly parallel line gives a very distant R.
  // Collinear A, B, C with an exactly null normal, or X equal to Y, also end here.
  if (e == 0.0)
    return false;
  const Real w = n * TVector3D(X, A);
  // The normal appears in both w and e, so its sense and length cancel. For the plane z = 0 with X
  // (0,0,10) and Y (0,0,5), e and w are -5 and -10 for an upward normal, k is 2 and R lies at z =
  // 0, beyond Y.
  const Real k = w / e;
  R.x = X.x + D.x * k;
  R.y = X.y + D.y * k;
  R.z = (Y.z - X.z) * w / e + X.z;
  return true;
}
