// Conversions between kernel values and OpenCASCADE values, and the factory
// of kernel geometry objects.
#include "platform/p7k/PkOcctImpl.h"

#include <Geom2d_Circle.hxx>
#include <gp_Circ2d.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

#include <cmath>

// Carries frames and matrices across in both directions and wraps curve and surface handles in
// kernel classes. Placements go through ToGpAx3, which rebuilds lost axes and keeps handedness;
// ToGpAx2 takes only origin, Z and X from it. The factory looks beneath trimming to choose a
// class, but takes points and ranges from the handle it was given. A null handle gives null,
// otherwise the caller gets a new object to which the factory keeps no pointer.
gp_Ax3 ToGpAx3(const PkPlacement3D& place) {
  // A placement squashed by a singular matrix, or set by hand, may have lost
  // its axes: Z is then taken from X and Y, or is the world Z, and X is any
  // direction across Z, so that a frame always results.
  auto usable = [](const PkVector3D& v) { return v.Length() > 0.5; };  // false for NaN too
  PkVector3D z = place.GetAxisZ().GetNormalized();
  bool right = place.IsRight();
  if (!usable(z)) {
    z = (place.GetAxisX() | place.GetAxisY()).GetNormalized();
    if (!usable(z)) z = PkVector3D(0, 0, 1);
    // The handedness read above belonged to the lost Z, so the rebuilt frame counts as
    // right-handed.
    right = true;
  }
  // Takes out of X its part along Z: X (1, 0, 1) with Z (0, 0, 1) becomes (1, 0, 0). An X along Z
  // leaves nothing, and Y × Z stands in.
  PkVector3D x = (place.GetAxisX() - z * (place.GetAxisX() * z)).GetNormalized();
  if (!usable(x)) x = (place.GetAxisY() | z).GetNormalized();
  // The world axis must not lie near Z, or the cross product would vanish; Z (0, 0, 1) gives (0,
  // -1, 0).
  if (!usable(x)) x = (std::fabs(z.x) < 0.9 ? PkVector3D(1, 0, 0) : PkVector3D(0, 1, 0)) | z;
  gp_Ax3 ax(ToGp(place.GetOrigin()), gp_Dir(z.x, z.y, z.z), gp_Dir(x.x, x.y, x.z));
  // gp_Ax3 builds Y as Z × X, so a left-handed placement needs its Y turned round.
  if (!right) ax.YReverse();
  return ax;
}

gp_Ax2 ToGpAx2(const PkPlacement3D& place) {
  const gp_Ax3 a = ToGpAx3(place);
  return gp_Ax2(a.Location(), a.Direction(), a.XDirection());
}

PkPlacement3D ToPk(const gp_Ax3& ax) {
  PkPlacement3D p;
  p.SetAll(ToPk(ax.Location()), ToPkV(ax.XDirection()), ToPkV(ax.YDirection()), ToPkV(ax.Direction()));
  return p;
}

PkPlacement3D ToPk(const gp_Ax2& ax) {
  PkPlacement3D p;
  p.SetAll(ToPk(ax.Location()), ToPkV(ax.XDirection()), ToPkV(ax.YDirection()), ToPkV(ax.Direction()));
  return p;
}

bool ToGpTrsf(const PkMatrix3D& m, gp_Trsf& trsf) {
  if (!m.IsSimilarity(1e-9)) return false;
  // Row convention: p' = p·R + t, so OpenCASCADE's column matrix is Rᵀ.
  try {
    // The translation row el[3] becomes the fourth column. SetValues throws on a null determinant,
    // reported as false.
    trsf.SetValues(m.el[0][0], m.el[1][0], m.el[2][0], m.el[3][0],
                   m.el[0][1], m.el[1][1], m.el[2][1], m.el[3][1],
                   m.el[0][2], m.el[1][2], m.el[2][2], m.el[3][2]);
  } catch (...) {
    return false;
  }
  return true;
}

bool IsRigidMove(const gp_Trsf& t) { return !t.IsNegative() && std::fabs(t.ScaleFactor() - 1) <= 1e-12; }

PkMatrix3D ToPk(const gp_Trsf& t) {
  PkMatrix3D m;
  // Value counts from 1 and includes the scale; Value(1, 2) lands in el[1][0].
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) m.el[c - 1][r - 1] = t.Value(r, c);
  m.el[3][0] = t.Value(1, 4);
  m.el[3][1] = t.Value(2, 4);
  m.el[3][2] = t.Value(3, 4);
  m.flag = MB_UNSET;
  return m;
}

// ---- Factory -----------------------------------------------------------------------

namespace {
Handle(Geom2d_Curve) Basis2d(const Handle(Geom2d_Curve)& c) {
  Handle(Geom2d_TrimmedCurve) t = Handle(Geom2d_TrimmedCurve)::DownCast(c);
  return t.IsNull() ? c : Basis2d(t->BasisCurve());
}
Handle(Geom_Curve) Basis3d(const Handle(Geom_Curve)& c) {
  Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(c);
  return t.IsNull() ? c : Basis3d(t->BasisCurve());
}
}  // namespace

PkCurve* PkGeomFactory::Curve(const Handle(Geom2d_Curve)& c, double t0, double t1) {
  if (c.IsNull()) return nullptr;
  const Handle(Geom2d_Curve) b = Basis2d(c);
  // An empty or backward range, such as 5 to 5, falls through to the general curve.
  if (!Handle(Geom2d_Line)::DownCast(b).IsNull() && t1 > t0)
    return new PkLineSegment(ToPk(c->Value(t0)), ToPk(c->Value(t1)));
  if (auto circ = Handle(Geom2d_Circle)::DownCast(b); !circ.IsNull() && t1 > t0) {
    const gp_Circ2d ci = circ->Circ2d();
    const int sense = ci.IsDirect() ? 1 : -1;
    const PkCartPoint ctr = ToPk(ci.Location());
    // Within 1e-9 of a full turn the start serves as both ends, so rounding cannot leave them
    // slightly apart.
    if (t1 - t0 >= 2.0 * Math::PI - 1e-9) {
      const PkCartPoint s = ToPk(c->Value(t0));
      return new PkArc(ctr, ci.Radius(), s, s, sense);
    }
    return new PkArc(ctr, ci.Radius(), ToPk(c->Value(t0)), ToPk(c->Value(t1)), sense);
  }
  auto* impl = new PkCurveImpl;
  impl->curve = c;
  // A range of 3 to 1 is kept as 1 to 3; its direction is not recorded.
  impl->t0 = std::min(t0, t1);
  impl->t1 = std::max(t0, t1);
  return new PkCurve(impl);
}

PkCurve3D* PkGeomFactory::Curve3D(const Handle(Geom_Curve)& c, double t0, double t1) {
  if (c.IsNull()) return nullptr;
  auto* impl = new PkCurve3DImpl;
  impl->curve = c;
  impl->t0 = std::min(t0, t1);
  impl->t1 = std::max(t0, t1);
  const Handle(Geom_Curve) b = Basis3d(c);
  // The range is already sorted, so unlike in the plane a backward one still gives a segment or
  // arc.
  if (!Handle(Geom_Line)::DownCast(b).IsNull()) return new PkLineSegment3D(impl);
  if (!Handle(Geom_Circle)::DownCast(b).IsNull() || !Handle(Geom_Ellipse)::DownCast(b).IsNull())
    return new PkArc3D(impl);
  return new PkCurve3D(impl);
}

PkSurface* PkGeomFactory::Surface(const Handle(Geom_Surface)& s, double u0, double u1, double v0,
                                  double v1, const TopoDS_Face& face) {
  if (s.IsNull()) return nullptr;
  auto* impl = new PkSurfaceImpl;
  impl->surface = s;
  impl->u0 = u0;
  impl->u1 = u1;
  impl->v0 = v0;
  impl->v1 = v1;
  impl->face = face;
  Handle(Geom_Surface) b = s;
  // Trimmed surfaces can nest, so this unwraps until the cast fails; impl keeps the trimmed
  // surface.
  for (Handle(Geom_RectangularTrimmedSurface) t = Handle(Geom_RectangularTrimmedSurface)::DownCast(b);
       !t.IsNull(); t = Handle(Geom_RectangularTrimmedSurface)::DownCast(b))
    b = t->BasisSurface();
  if (!Handle(Geom_Plane)::DownCast(b).IsNull()) return new PkPlane(impl);
  if (!Handle(Geom_CylindricalSurface)::DownCast(b).IsNull()) return new PkCylinderSurface(impl);
  return new PkSurface(impl);
}
