// Surfaces: general surfaces, planes and finite cylinders.
#include "platform/p7k/PkOcctImpl.h"

#include <BRepBndLib.hxx>
#include <BndLib_AddSurface.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <ElSLib.hxx>
#include <Precision.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include <cmath>

namespace {

// Wraps an OpenCASCADE surface and a parameter rectangle u0..u1, v0..v1, and answers queries about
// type, points, normals, projection, planarity, placement and bounding box. The geometry handle
// can be unbounded or wider than the patch, so methods that need a finite patch apply the
// rectangle themselves. Distance and on-surface tests go through projection and then evaluation,
// while the plane and cylinder classes mainly set up the shared state and reuse the base queries.
// Kernel calls that can throw run inside PkGuard, so results are preset to a fallback where one is
// wanted. The box is computed on demand and cached, and a transformation has to discard it.
constexpr double kPlaneRange = 1e5;

// Strips nested trims by recursion until the underlying surface is reached. Type tests need this
// because a trimmed plane would fail a direct cast to Geom_Plane. The result is a handle to the
// existing geometry, not a copy.
Handle(Geom_Surface) Basis(const Handle(Geom_Surface)& s) {
  Handle(Geom_RectangularTrimmedSurface) t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s);
  return t.IsNull() ? s : Basis(t->BasisSurface());
}

PkSurfaceImpl* PlaneImpl(const gp_Ax3& ax) {
  auto* impl = new PkSurfaceImpl;
  impl->surface = new Geom_Plane(ax);
  // A Geom_Plane is unbounded, so it gets a finite square, 2e5 on each side and centred on the
  // origin of its axes. Clamped projection and the box calculation depend on these finite limits.
  impl->u0 = impl->v0 = -kPlaneRange;
  impl->u1 = impl->v1 = kPlaneRange;
  return impl;
}

}  // namespace

PkSurface::PkSurface(PkSurfaceImpl* impl) : impl_(impl) {}
PkSurface::PkSurface(const PkSurface& other) : PkSpaceItem(other), impl_(new PkSurfaceImpl(*other.impl_)) {}
PkSurface::~PkSurface() { delete impl_; }

// Only trims are looked through. An offset of a plane therefore reports st_OffsetSurface, and a
// kind matched by none of the casts falls back to st_Surface.
PkeSurfaceType PkSurface::IsA() const {
  const Handle(Geom_Surface) b = Basis(impl_->surface);
  if (!Handle(Geom_Plane)::DownCast(b).IsNull()) return st_Plane;
  if (!Handle(Geom_CylindricalSurface)::DownCast(b).IsNull()) return st_CylinderSurface;
  if (!Handle(Geom_ConicalSurface)::DownCast(b).IsNull()) return st_ConeSurface;
  if (!Handle(Geom_SphericalSurface)::DownCast(b).IsNull()) return st_SphereSurface;
  if (!Handle(Geom_ToroidalSurface)::DownCast(b).IsNull()) return st_TorusSurface;
  if (!Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(b).IsNull()) return st_ExtrusionSurface;
  if (!Handle(Geom_SurfaceOfRevolution)::DownCast(b).IsNull()) return st_RevolutionSurface;
  if (!Handle(Geom_BSplineSurface)::DownCast(b).IsNull() || !Handle(Geom_BezierSurface)::DownCast(b).IsNull())
    return st_SplineSurface;
  if (!Handle(Geom_OffsetSurface)::DownCast(b).IsNull()) return st_OffsetSurface;
  return st_Surface;
}

double PkSurface::GetUMin() const { return impl_->u0; }
double PkSurface::GetUMax() const { return impl_->u1; }
double PkSurface::GetVMin() const { return impl_->v0; }
double PkSurface::GetVMax() const { return impl_->v1; }
bool PkSurface::IsUClosed() const { return impl_->surface->IsUClosed(); }
bool PkSurface::IsVClosed() const { return impl_->surface->IsVClosed(); }

void PkSurface::PointOn(double u, double v, PkCartPoint3D& p) const {
  // Reset first, so an evaluation that throws leaves a default point instead of the caller's old
  // value. DeriveU and DeriveV do no such reset and leave their argument as it was.
  p = PkCartPoint3D();
  PkGuard([&] { p = ToPk(impl_->surface->Value(u, v)); });
}

void PkSurface::DeriveU(double u, double v, PkVector3D& d) const {
  PkGuard([&] {
    gp_Pnt p;
    gp_Vec du, dv;
    impl_->surface->D1(u, v, p, du, dv);
    d = ToPkV(du);
  });
}

void PkSurface::DeriveV(double u, double v, PkVector3D& d) const {
  PkGuard([&] {
    gp_Pnt p;
    gp_Vec du, dv;
    impl_->surface->D1(u, v, p, du, dv);
    d = ToPkV(dv);
  });
}

// Falls back in two stages: the normal at (u, v), then the normal at a nearby point, and finally
// (0, 0, 1) if neither is defined or the evaluation throws.
void PkSurface::Normal(double u, double v, PkVector3D& n) const {
  n = PkVector3D(0, 0, 1);
  PkGuard([&] {
    GeomLProp_SLProps props(impl_->surface, u, v, 1, Precision::Confusion());
    if (props.IsNormalDefined()) {
      n = ToPkV(props.Normal());
      return;
    }
    // A singular point (a pole): take the normal a little inside the range.
    const double du = (impl_->u1 - impl_->u0) * 1e-4, dv = (impl_->v1 - impl_->v0) * 1e-4;
    // The step is a ten-thousandth of the range and turns back at the upper limit. With u from 0
    // to 10 the step is 0.001, so u = 0 moves to 0.001 and u = 10 moves to 9.999.
    const double u2 = u + (u + du <= impl_->u1 ? du : -du);
    const double v2 = v + (v + dv <= impl_->v1 ? dv : -dv);
    GeomLProp_SLProps p2(impl_->surface, u2, v2, 1, Precision::Confusion());
    if (p2.IsNormalDefined()) n = ToPkV(p2.Normal());
  });
}

// Finds the parameters of the surface point nearest to p. With ext the whole underlying surface is
// searched, otherwise only the parameter rectangle. False means no projection was found, so u and
// v must not be used then.
bool PkSurface::NearPointProjection(const PkCartPoint3D& p, double& u, double& v, bool ext) const {
  bool ok = false;
  PkGuard([&] {
    if (auto pl = Handle(Geom_Plane)::DownCast(Basis(impl_->surface)); !pl.IsNull()) {
      ElSLib::Parameters(pl->Pln(), ToGp(p), u, v);
      // The plane's axes are perpendicular unit vectors, so clamping each parameter separately
      // gives the nearest point of the rectangle. With the default range, u = 120000 becomes
      // 100000.
      if (!ext) {
        u = std::min(std::max(u, impl_->u0), impl_->u1);
        v = std::min(std::max(v, impl_->v0), impl_->v1);
      }
      ok = true;
      return;
    }
    GeomAPI_ProjectPointOnSurf proj;
    if (ext)
      proj.Init(ToGp(p), impl_->surface);
    else
      proj.Init(ToGp(p), impl_->surface, impl_->u0, impl_->u1, impl_->v0, impl_->v1);
    if (proj.NbPoints() > 0) {
      proj.LowerDistanceParameters(u, v);
      ok = true;
    }
  });
  return ok;
}

double PkSurface::DistanceToPoint(const PkCartPoint3D& p) const {
  double u = 0, v = 0;
  // The huge value stands for "no projection found", so a caller looking for the smallest distance
  // passes over it.
  if (!NearPointProjection(p, u, v, false)) return 1e300;
  return p.DistanceToPoint(PointOn(u, v));
}

// Projects with ext set, so a point beyond the parameter rectangle still counts as on the surface
// if it lies within eps of its continuation. DistanceToPoint measures to the bounded patch
// instead.
bool PkSurface::IsPointOn(const PkCartPoint3D& p, double eps) const {
  double u = 0, v = 0;
  if (!NearPointProjection(p, u, v, true)) return false;
  return p.DistanceToPoint(PointOn(u, v)) <= eps;
}

bool PkSurface::IsPlanar(double eps) const {
  if (IsA() == st_Plane) return true;
  bool planar = false;
  PkGuard([&] {
    // Trimming limits the test to the patch in use, so a surface that bends only outside its
    // rectangle can still be planar.
    Handle(Geom_Surface) s = new Geom_RectangularTrimmedSurface(impl_->surface, impl_->u0, impl_->u1, impl_->v0, impl_->v1);
    planar = GeomLib_IsPlanarSurface(s, eps).IsPlanar();
  });
  return planar;
}

bool PkSurface::GetPlanePlacement(PkPlacement3D& place) const {
  bool ok = false;
  PkGuard([&] {
    if (auto pl = Handle(Geom_Plane)::DownCast(Basis(impl_->surface)); !pl.IsNull()) {
      place = ToPk(pl->Position());
      ok = true;
      return;
    }
    Handle(Geom_Surface) s = new Geom_RectangularTrimmedSurface(impl_->surface, impl_->u0, impl_->u1, impl_->v0, impl_->v1);
    // This tolerance is fixed, so a surface that passes IsPlanar with a looser eps may still get
    // no plane placement here.
    GeomLib_IsPlanarSurface test(s, 1e-8);
    if (!test.IsPlanar()) return;
    gp_Ax3 ax = test.Plan().Position();
    // Turn the plane's normal to the surface's normal.
    PkVector3D n;
    Normal((impl_->u0 + impl_->u1) / 2, (impl_->v0 + impl_->v1) / 2, n);
    // ZReverse flips only the main direction and keeps X and Y, so the handedness of the placement
    // changes with it.
    if (ToPkV(ax.Direction()) * n < 0) ax.ZReverse();
    place = ToPk(ax);
    ok = true;
  });
  return ok;
}

bool PkSurface::GetPlacement(PkPlacement3D& place) const {
  const Handle(Geom_Surface) b = Basis(impl_->surface);
  // The cylinder must be tested before the elementary case, which would also match it but skip the
  // origin shift. The origin moves along the axis to the start of the range: with v0 = -5 it lies
  // 5 below the cylinder's own origin.
  if (auto cyl = Handle(Geom_CylindricalSurface)::DownCast(b); !cyl.IsNull()) {
    gp_Ax3 ax = cyl->Position();
    place = ToPk(ax);
    place.SetOrigin(place.GetOrigin() + place.GetAxisZ() * impl_->v0);
    return true;
  }
  if (auto el = Handle(Geom_ElementarySurface)::DownCast(b); !el.IsNull()) {
    place = ToPk(el->Position());
    return true;
  }
  return false;
}

// Looks in this object's box first, then in the shared one, and computes only if both are missing
// or empty. The locks are taken in the order boxMutex, then shared.mutex; code taking both in the
// opposite order could deadlock.
const PkCube& PkSurface::GetGabarit() const {
  std::lock_guard<std::mutex> lock(impl_->boxMutex);
  if (!impl_->boxDone || impl_->box.IsEmpty()) {
    PkSurfaceImpl::SharedBox& shared = *impl_->shared;
    std::lock_guard<std::mutex> sharedLock(shared.mutex);
    if (shared.done && !shared.box.IsEmpty()) {
      impl_->box = shared.box;
      impl_->boxDone = true;
      return impl_->box;
    }
    PkCube box;
    PkGuard([&] {
      Bnd_Box b;
      // With a face present, the box follows the face and its boundary; otherwise it covers the
      // full parameter rectangle.
      if (!impl_->face.IsNull())
        PkOptimalBox(impl_->face, b);
      else
        PkOptimalPatchBox(GeomAdaptor_Surface(impl_->surface, impl_->u0, impl_->u1, impl_->v0, impl_->v1), impl_->u0,
                          impl_->u1, impl_->v0, impl_->v1, b);
      if (b.IsVoid()) return;
      double x0, y0, z0, x1, y1, z1;
      b.Get(x0, y0, z0, x1, y1, z1);
      box.Set(PkCartPoint3D(x0, y0, z0), PkCartPoint3D(x1, y1, z1));
    });
    impl_->box = box;
    impl_->boxDone = true;
    shared.box = box;
    shared.done = true;
  }
  return impl_->box;
}

PkSurface* PkSurface::Duplicate() const { return new PkSurface(*this); }

// A matrix that ToGpTrsf cannot convert leaves the surface unchanged.
void PkSurface::Transform(const PkMatrix3D& m) {
  gp_Trsf trsf;
  if (!ToGpTrsf(m, trsf)) return;
  PkGuard([&] {
    // The transformation is applied to a copy because other holders of the handle, such as shapes
    // built on it, must keep their geometry.
    Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(impl_->surface->Copy());
    s->Transform(trsf);
    // Parameters can carry length, so the range must follow a scaling. Scaling a cylinder of v
    // range 0 to 10 by 2 gives 0 to 20, while its angles stay the same.
    impl_->surface->TransformParameters(impl_->u0, impl_->v0, trsf);
    impl_->surface->TransformParameters(impl_->u1, impl_->v1, trsf);
    // Restores u0 <= u1 and v0 <= v1, which the clamping and the height calculation rely on.
    if (impl_->u0 > impl_->u1) std::swap(impl_->u0, impl_->u1);
    if (impl_->v0 > impl_->v1) std::swap(impl_->v0, impl_->v1);
    impl_->surface = s;
    if (!impl_->face.IsNull()) impl_->face = TopoDS::Face(impl_->face.Moved(TopLoc_Location(trsf)));
    std::lock_guard<std::mutex> lock(impl_->boxMutex);
    impl_->ForgetBox();
  });
}

// ---- PkPlane -------------------------------------------------------------------------

PkPlane::PkPlane() : PkSurface(PlaneImpl(gp_Ax3())) {}

PkPlane::PkPlane(const PkPlacement3D& place, double offset)
    : PkSurface(PlaneImpl(ToGpAx3(PkPlacement3D(place).Move(place.GetAxisZ() * offset)))) {}

PkPlane::PkPlane(const PkCartPoint3D& p0, const PkCartPoint3D& p1, const PkCartPoint3D& p2)
    : PkSurface(PlaneImpl(ToGpAx3(PkPlacement3D(p0, p1, p2)))) {}

PkPlacement3D PkPlane::GetPlacement() const {
  PkPlacement3D p;
  PkSurface::GetPlacement(p);
  return p;
}

// ---- PkCylinderSurface -----------------------------------------------------------------

PkCylinderSurface::PkCylinderSurface(const PkPlacement3D& place, double radius, double height)
    : PkSurface(new PkSurfaceImpl) {
  // Geom_CylindricalSurface rejects a negative radius, so the sign is dropped and a tiny minimum
  // replaces zero.
  impl_->surface = new Geom_CylindricalSurface(ToGpAx3(place), std::max(std::fabs(radius), 1e-12));
  impl_->u0 = 0.0;
  impl_->u1 = 2.0 * Math::PI;
  // A negative height extends the cylinder the other way while keeping the range ordered. Height
  // -5 gives v from -5 to 0, so GetHeight returns 5.
  impl_->v0 = std::min(0.0, height);
  impl_->v1 = std::max(0.0, height);
}

double PkCylinderSurface::GetRadius() const {
  auto cyl = Handle(Geom_CylindricalSurface)::DownCast(Basis(impl_->surface));
  return cyl.IsNull() ? 0.0 : cyl->Radius();
}

double PkCylinderSurface::GetHeight() const { return impl_->v1 - impl_->v0; }

// The origin returned is at the lower end of the v range, so for a negative height it differs from
// the placement passed to the constructor.
PkPlacement3D PkCylinderSurface::GetPlacement() const {
  PkPlacement3D p;
  PkSurface::GetPlacement(p);
  return p;
}
