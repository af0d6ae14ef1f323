// TPlacement3D: a local frame (origin and three axes), its projections and
// its conversion to the global-to-local matrix.
#include "Service/Mathemat3d/Mathemat3d.h"

#include <cmath>

#include "Service/Core/KmfData.h"
#include "Service/Mathemat3d/Stream3d.h"

namespace {

/// a - b*(b.a): a without its component along the unit vector b.
TVector3D Reject(const TVector3D& a, const TVector3D& b)
{
  const Real k = b * a;
  return TVector3D(a.x - b.x * k, a.y - b.y * k, a.z - b.z * k);
}

}  // namespace

TPlacement3D::TPlacement3D(const TPoint3D& iO, const TVector3D& vx, const TVector3D& vz) : O(iO), AX(vx), AZ(vz)
{
  AX.Normalize();
  AZ.Normalize();
  AY = AX | AZ;
}

void TPlacement3D::Set(const TPoint3D& iO, const TVector3D& iAZ)
{
  O = iO;
  AZ = iAZ;
  AZ.Normalize();
  // Picks a global axis that cannot be parallel to AZ, or Reject would leave nothing to normalize:
  // X is taken only when AZ.x is smaller in size than AZ.y. For AZ (0, 0, 1) the tie gives h = (0,
  // 1, 0), so AX is global Y, not global X.
  const TVector3D h = std::fabs(AZ.y) > std::fabs(AZ.x) ? TVector3D(1.0, 0.0, 0.0) : TVector3D(0.0, 1.0, 0.0);
  AX = Reject(h, AZ);
  AX.Normalize();
  AY = AZ | AX;
}

void TPlacement3D::Set(const TPoint3D& iO, const TPoint3D& px, const TPoint3D& py)
{
  Set(iO, TVector3D(iO, px), TVector3D(iO, py));
}

// vx alone fixes the direction of AX; vy only chooses the side of it on which AY lies. AX is
// normalized before Reject, which needs a unit vector.
void TPlacement3D::Set(const TPoint3D& iO, const TVector3D& vx, const TVector3D& vy)
{
  O = iO;
  AX = vx;
  AX.Normalize();
  AY = Reject(vy, AX);
  AY.Normalize();
  AZ = AX | AY;
}

// Gives the global-to-local matrix by inverting the local-to-global one; on false, into holds the
// identity.
Boolean TPlacement3D::GetMtrInto(TMtr3D& into) const
{
  into = TMtr3D(*this);
  return into.Inversion();
}

// Dividing by the squared length gives coordinates in axis lengths, so the axes need not be unit,
// only perpendicular: with AX (2, 0, 0) and d (6, 0, 0), x = 12/4 = 3.
void TPlacement3D::PointProjection(const TPoint3D& P, Real& x, Real& y) const
{
  const TVector3D d(O, P);
  x = (d * AX) / (AX * AX);
  y = (d * AY) / (AY * AY);
}

void TPlacement3D::PointProjection(const TPoint3D& P, TPoint3D& Pon) const
{
  Real u, v;
  PointProjection(P, u, v);
  PointOn(u, v, Pon);
}

void TPlacement3D::VectorProjection(const TVector3D& V, Real& x, Real& y) const
{
  x = (V * AX) / (AX * AX);
  y = (V * AY) / (AY * AY);
}

void TPlacement3D::PointOn(Real x, Real y, TPoint3D& P) const
{
  P.Set(O, AX, x, AY, y);
}

Real TPlacement3D::DistanceToPoint(const TPoint3D& P) const
{
  TPoint3D Pon;
  PointProjection(P, Pon);
  return P.DistanceTo(Pon);
}

Boolean TPlacement3D::DirectPointProjection(const TPoint3D& P, const TVector3D& V, TPoint2D& R) const
{
  TMtr3D G;
  GetMtrInto(G);
  return G.DirectPointProjection(P, V, R);
}

// Opposite normals count as parallel. Components are compared directly, so both AZ must be of unit
// length.
Boolean TPlacement3D::IsParallelPlane(const TPlacement3D& P) const
{
  const Real e = 1e-5;
  if (std::fabs(AZ.x - P.AZ.x) <= e && std::fabs(AZ.y - P.AZ.y) <= e && std::fabs(AZ.z - P.AZ.z) <= e)
    return true;
  return std::fabs(-AZ.x - P.AZ.x) <= e && std::fabs(-AZ.y - P.AZ.y) <= e && std::fabs(-AZ.z - P.AZ.z) <= e;
}

Boolean TPlacement3D::IsSamePlane(const TPlacement3D& P) const
{
  if (!IsParallelPlane(P))
    return false;
  TPoint3D Pon;
  P.PointProjection(O, Pon);
  return Pon.EquEps(O, 1e-5);
}

// Returns -1 for planes that are not parallel, so check the sign before using the result as a
// distance.
Real TPlacement3D::DistanceTo(const TPlacement3D& P) const
{
  if (!IsParallelPlane(P))
    return -1.0;
  TPoint3D Pon;
  P.PointProjection(O, Pon);
  return O.DistanceTo(Pon);
}

void TPlacement3D::GetPointFrom(const TPoint3D& P, TPoint3D& Result) const
{
  const TPoint3D p(P);
  Result.x = O.x + AX.x * p.x + AY.x * p.y + AZ.x * p.z;
  Result.y = O.y + AX.y * p.x + AY.y * p.y + AZ.y * p.z;
  Result.z = O.z + AX.z * p.x + AY.z * p.y + AZ.z * p.z;
}

// Treats this frame as given in the local coordinates of mtr and re-expresses it in the space
// where mtr is defined. m is built first, so mtr may be this frame.
void TPlacement3D::Transform(const TPlacement3D& mtr)
{
  const TMtr3D m(mtr);
  O.Mtr(m);
  AX.Mtr(m);
  AY.Mtr(m);
  AZ.Mtr(m);
}

// Slides O within its own plane, which therefore stays the same.
void TPlacement3D::OriginTo(const TPoint3D& iO)
{
  TPoint3D Pon;
  PointProjection(iO, Pon);
  O = Pon;
}

void TPlacement3D::toStream(TKmfData& S) const
{
  O.toStream(S);
  AX.toStream(S);
  AY.toStream(S);
  AZ.toStream(S);
}

void TPlacement3D::fromStream(TKmfData& S)
{
  O.fromStream(S);
  AX.fromStream(S);
  AY.fromStream(S);
  AZ.fromStream(S);
}

// P.O is not used, since a direction has no position.
void TVector3D::Mtr(const TPlacement3D& P)
{
  const Real ox = x, oy = y, oz = z;
  x = ox * P.AX.x + oy * P.AY.x + oz * P.AZ.x;
  y = ox * P.AX.y + oy * P.AY.y + oz * P.AZ.y;
  z = ox * P.AX.z + oy * P.AY.z + oz * P.AZ.z;
}
