// A bend zone: one cylindrical face of a formed sheet part read as a circular
// bend. It lays points of the bend out flat by the arc length of the neutral
// layer, gives the transform that turns the unrolled body back, tells whether
// two faces lie on one bend and estimates the bending force.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Mathemat3d/Mathemat3d.h"

class PkFace;
class PkSurface;
struct PkMatrix3D;

/// A circular bend of the sheet on one cylindrical face. Lengths in mm,
/// angles in degrees. A plain value: the kernel pointers are not owned.
class TCylinder
{
public:
  TCylinder() = default;
  /// Init from the face; when that succeeds, the start point P11 and the
  /// unrolling direction (D reduced to the bend's tangent at P11).
  TCylinder(const PkFace* aFaceBend, const TPoint3D& P11, const TVector3D& D);

  /// Takes the face as a bend zone and clears the neutral-layer cache; false
  /// for a null face or one not on a cylinder (directly or as the basis of a
  /// curve-bounded surface).
  Boolean Init(const PkFace* aFaceBend);
  /// The face is the inner (concave) side of the bend: its outward normal
  /// points towards the axis. False when the start point cannot be projected.
  Boolean isReduction() const;
  /// Computes ERadius once; later calls keep it until the next Init.
  void EvaluateERadius() const;
  /// Angle of the point from the start point in [0, 360), also kept in AnglePOn.
  Real GetAngle(const TPoint3D& POn) const;
  /// The unrolled position of a point of the zone on the tangent plane at the
  /// start point (neutral-layer arc length, axial offset kept).
  void Evaluate(const TPoint3D& POn, TPoint3D& PExpand) const;
  /// The point turned about the axis by DA degrees back towards the start.
  void MovePoint(const TPoint3D& POn, const Real& DA, TPoint3D& P) const;
  /// The rigid transform carrying the unrolled image of the point FA degrees
  /// along the bend from P11 back onto that point (row vectors).
  void GetTransform(const TPoint3D& P11, const Real& FA, PkMatrix3D& T) const;
  /// Same non-zero radius (2e-6), parallel axes (1e-6) and the other axis
  /// origin on this axis (1e-5 per coordinate).
  Boolean EquCylinder(const TCylinder& C) const;
  /// Bending force 1.25 * Height * s * k(R/s); x, y the plan position of the
  /// middle of the axis. 0 with x, y untouched for a zero thickness.
  Real ForceBend(Real& x, Real& y) const;
  /// The bending coefficient k for a ratio R/s, interpolated in the table.
  static Real BendCoefficient(Real RatioRS);

  Real SRadius = 0;
  Real Height = 0;
  TPoint3D Origin;
  TVector3D AxleZ;
  TPlacement3D Plane;
  TVector3D SDirection;
  TPoint3D PStart;
  TPoint3D PStartOnPlane;
  Real StartAngle = 0;
  Boolean DirectionClockWise = false;
  Real Thickness = 0;
  Real KNeutralLayer = 0.4;
  const PkFace* Face = nullptr;
  const PkSurface* SurfaceBend = nullptr;
  Boolean FaceBendNormalOrientation = true;
  mutable Real AnglePOn = 0;
  mutable TVector3D VPOn;
  Integer Index = -1;
  mutable Real ERadius = 0;
  mutable Boolean EReduction = false;

private:
  /// The polar angle difference of the point from the start, wrapped into [0, 360).
  Real AngleFromStart(const TPoint3D& POn) const;
};
