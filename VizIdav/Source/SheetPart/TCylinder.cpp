/*
 * Reads a cylindrical face as a circular bend and converts its points between the bent and the
 * flat state. Positions are measured as polar angles in Plane, which lies across the axis at the
 * cylinder's origin, counted from StartAngle in the sense given by DirectionClockWise. Init
 * supplies axis, radius and plane; the constructor taking a face adds the start point, tangent and
 * sense on which the unrolling methods depend. Arc length is the angle times ERadius, which is
 * cached on first use, so Thickness and KNeutralLayer have to be set before the first Evaluate.
 */
#include "VizIdav/Source/SheetPart/TCylinder.h"

#include <cmath>

#include "Service/Geom2D/Mathemat.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkTopology.h"

namespace {

// Shared by different units: degrees in the angle tests, millimetres for radius and thickness.
constexpr Real Eps = 2e-6;
constexpr Real DegToRad = M_PI / 180.0;

TPoint3D Add(const TPoint3D& P, const TPoint3D& V, Real k = 1.0)
{
  return TPoint3D(P.x + V.x * k, P.y + V.y * k, P.z + V.z * k);
}
TVector3D Sub(const TPoint3D& A, const TPoint3D& B) { return TVector3D(A.x - B.x, A.y - B.y, A.z - B.z); }

/// The bending coefficient against R/s, from the largest ratio down.
struct TBendRow {
  Real Ratio;
  Real K;
};
// Neighbouring rows must differ in Ratio, because the interpolation divides by their difference.
constexpr TBendRow BendTable[] = {{10, 0.06}, {5, 0.1},   {4, 0.12}, {3, 0.16},  {2, 0.2},
                                  {1.5, 0.25}, {1, 0.3}, {0.5, 0.4}, {0.25, 0.5}, {0.1, 0.55}};

}  // namespace

TCylinder::TCylinder(const PkFace* aFaceBend, const TPoint3D& P11, const TVector3D& D)
{
  if (!Init(aFaceBend))
    return;
  PStart = P11;
  Plane.PointProjection(PStart, PStartOnPlane);
  Real u = 0, v = 0;
  Plane.PointProjection(PStart, u, v);
  StartAngle = AngleLine(0, 0, u, v);
  if (std::fabs(StartAngle - 360.0) <= Eps)
    StartAngle = 0;
  // The plane through the axis and the start point: D loses its component
  // across it and keeps the bend's tangent at the start point.
  const TPoint3D T = Add(PStart, AxleZ, 5.0);
  const TVector3D n = NormalPlane(Origin, T, PStart);
  const TPlacement3D Tmp(Origin, n);
  TPoint3D Q;
  Tmp.PointProjection(Add(Origin, D), Q);
  // Origin - Q is minus the part of D lying in that plane, so the sum leaves the part across it: D
  // = (1,2,3) with the plane's normal along y becomes (0,2,0), then (0,1,0). D must not lie in the
  // plane, or nothing remains to normalize.
  SDirection = Add(D, Sub(Origin, Q));
  SDirection.Normalize();
  Real ue = 0, ve = 0;
  Plane.PointProjection(Add(PStart, SDirection), ue, ve);
  const TVector2D a(ue - u, ve - v);
  const TVector2D b(-u, -v);
  // Compares the unrolling direction with the direction from the start point to the axis. Starting
  // at (10,0) and heading along -y, the axis is on the right and the bend runs clockwise.
  DirectionClockWise = a.Relative(b) == tl_Right;
}

Boolean TCylinder::Init(const PkFace* aFaceBend)
{
  Face = aFaceBend;
  // Cleared before the null test, so even a failed Init makes the next EvaluateERadius compute
  // anew.
  EReduction = false;
  if (!Face)
    return false;
  FaceBendNormalOrientation = Face->IsSameSense();
  Integer attr = 0;
  // Where the face carries this attribute, it overrides the sense taken from the topology.
  if (P7K::GetAttrInteger(Face, P7K::aFaceNormal, attr))
    FaceBendNormalOrientation = attr != 0;
  SurfaceBend = &Face->GetSurface();
  const PkSurface* basis = SurfaceBend;
  if (basis->IsA() == st_CurveBoundedSurface)
    basis = &basis->GetBasisSurface();
  const auto* cyl = basis->IsA() == st_CylinderSurface ? dynamic_cast<const PkCylinderSurface*>(basis) : nullptr;
  if (!cyl)
    return false;
  const PkPlacement3D place = cyl->GetPlacement();
  Origin.Set(place.GetOrigin().x, place.GetOrigin().y, place.GetOrigin().z);
  AxleZ.Set(place.GetAxisZ().x, place.GetAxisZ().y, place.GetAxisZ().z);
  SRadius = cyl->GetRadius();
  Height = cyl->GetHeight();
  Plane.Set(Origin, AxleZ);
  return true;
}

Boolean TCylinder::isReduction() const
{
  if (!SurfaceBend)
    return false;
  Real U = 0, V = 0;
  if (!SurfaceBend->NearPointProjection(PkCartPoint3D(PStartOnPlane.x, PStartOnPlane.y, PStartOnPlane.z), U, V, true))
    return false;
  PkVector3D pn;
  SurfaceBend->Normal(U, V, pn);
  TVector3D N(pn.x, pn.y, pn.z);
  N.Normalize();
  if (!FaceBendNormalOrientation)
    N.Reverse();
  // Steps half a radius along the face normal and compares distances to the axis. With radius 10
  // an inward normal ends at 5 and gives true, an outward one ends at 15. Half a radius cannot
  // overshoot the axis.
  const TPoint3D Q = Add(PStartOnPlane, N, SRadius * 0.5);
  return Origin.DistanceTo(PStartOnPlane) > Origin.DistanceTo(Q);
}

void TCylinder::EvaluateERadius() const
{
  if (EReduction)
    return;
  const Real s = Thickness;
  const Real K = KNeutralLayer;
  if (K > 0 && isReduction())
    ERadius = SRadius + K * s;
  else {
    // Both sides of one sheet lead to the same neutral layer: with s = 2 and K = 0.4, an inner
    // radius of 5 gives 5 + 0.8 = 5.8 and the outer radius of 7 gives 7 - 1.2 = 5.8.
    ERadius = SRadius - (1.0 - std::fabs(K)) * s;
    // A radius below (1 - K) * s cannot belong to the outer side, so it is handled as an inner
    // one: radius 1 gives -0.2 above and 1.8 here.
    if (ERadius < 0)
      ERadius = SRadius + std::fabs(K) * s;
  }
  EReduction = true;
}

Real TCylinder::AngleFromStart(const TPoint3D& POn) const
{
  Real u = 0, v = 0;
  Plane.PointProjection(POn, u, v);
  const Real a = AngleLine(0, 0, u, v);
  Real d = DirectionClockWise ? StartAngle - a : a - StartAngle;
  // Folds rounding noise to 0 before the wrap; otherwise -1e-7 would turn into almost a full turn.
  // A real negative wraps: start 350 and point 10, counter-clockwise, give -340 and then 20.
  if (std::fabs(d) <= Eps || std::fabs(d - 360.0) <= Eps)
    d = 0;
  else if (d < 0)
    d += 360.0;
  return d;
}

Real TCylinder::GetAngle(const TPoint3D& POn) const
{
  AnglePOn = AngleFromStart(POn);
  return AnglePOn;
}

void TCylinder::Evaluate(const TPoint3D& POn, TPoint3D& PExpand) const
{
  Real d = AngleFromStart(POn);
  // A point a hundredth of a degree short of a full turn lies just before the start.
  if (std::fabs(d - 360.0) <= 0.01)
    d -= 360.0;
  AnglePOn = d;
  EvaluateERadius();
  // 90 degrees at ERadius 5.8 lays out 9.11 mm from the start. PStartOnPlane has no axial part, so
  // the offset added below is counted once.
  PExpand = Add(PStartOnPlane, SDirection, AnglePOn * DegToRad * ERadius);
  TPoint3D onPlane;
  Plane.PointProjection(POn, onPlane);
  VPOn = Sub(POn, onPlane);
  PExpand = Add(PExpand, VPOn);
}

void TCylinder::MovePoint(const TPoint3D& POn, const Real& DA, TPoint3D& P) const
{
  Real u = 0, v = 0;
  Plane.PointProjection(POn, u, v);
  TPoint3D Pp;
  Plane.PointOn(u, v, Pp);
  // On a clockwise bend the polar angle falls away from the start, so going back means adding DA.
  // Counter-clockwise, a point at 70 degrees with DA = 20 goes to 50. A negative DA leads away
  // from the start, as GetTransform uses it.
  const Real a = (AngleLine(0, 0, u, v) + (DirectionClockWise ? DA : -DA)) * DegToRad;
  const Real r = std::sqrt(u * u + v * v);
  const TVector3D axial = Sub(POn, Pp);  // POn may be P itself
  Plane.PointOn(r * std::cos(a), r * std::sin(a), P);
  P = Add(P, axial);
}

void TCylinder::GetTransform(const TPoint3D& P11, const Real& FA, PkMatrix3D& T) const
{
  TPoint3D P;
  MovePoint(P11, -FA, P);
  TPoint3D PE;
  Evaluate(P, PE);
  TMtr3D MT;
  // The turn takes a direction but no point of the axis, so the flat image is first brought to the
  // coordinate origin and moved to P after turning. Swapping these steps would swing the body
  // around.
  MT.Move(TVector3D(-PE.x, -PE.y, -PE.z));
  // The turn follows the bend: about the axis by FA when the bend runs
  // counter-clockwise in Plane, by -FA when it runs clockwise.
  MT.RotateAbout(AxleZ, (DirectionClockWise ? -FA : FA) * DegToRad);
  MT.Move(TVector3D(P.x, P.y, P.z));
  MT.toPkMatrix3D(T);
}

Boolean TCylinder::EquCylinder(const TCylinder& C) const
{
  if (SRadius == 0 || C.SRadius == 0)
    return false;
  if (std::fabs(SRadius - C.SRadius) > Eps)
    return false;
  // Perpendicular cylinders through one origin are different bends.
  TVector3D a1 = AxleZ, a2 = C.AxleZ;
  a1.Normalize();
  a2.Normalize();
  // The length of the cross product is the sine of the angle between the axes, so axes pointing
  // opposite ways also count as parallel.
  if ((a1 | a2).Len() > 1e-6)
    return false;
  TPoint3D P;
  Plane.PointProjection(C.Origin, P);
  return std::fabs(P.x - Origin.x) <= 1e-5 && std::fabs(P.y - Origin.y) <= 1e-5 && std::fabs(P.z - Origin.z) <= 1e-5;
}

Real TCylinder::BendCoefficient(Real RatioRS)
{
  constexpr Integer n = sizeof(BendTable) / sizeof(BendTable[0]);
  if (RatioRS >= BendTable[0].Ratio)
    return BendTable[0].K;
  if (RatioRS <= BendTable[n - 1].Ratio)
    return BendTable[n - 1].K;
  // The first row not above the ratio is the lower neighbour. For 2.5 that is the row of 2, with 3
  // above it: 0.2 + (0.16 - 0.2) * 0.5 / 1 = 0.18.
  for (Integer i = 1; i < n; ++i)
    if (RatioRS >= BendTable[i].Ratio) {
      const TBendRow& hi = BendTable[i - 1];
      const TBendRow& lo = BendTable[i];
      return lo.K + (hi.K - lo.K) * (RatioRS - lo.Ratio) / (hi.Ratio - lo.Ratio);
    }
  return BendTable[n - 1].K;
}

Real TCylinder::ForceBend(Real& x, Real& y) const
{
  const Real s = Thickness;
  if (std::fabs(s) <= Eps)
    return 0;
  const Real k = BendCoefficient(SRadius / s);
  const TPoint3D P = Add(Origin, AxleZ, Height * 0.5);
  x = P.x;
  y = P.y;
  // Height 100, thickness 2 and radius 4 give ratio 2, k = 0.2 and a result of 50.
  return 1.25 * Height * s * k;
}
