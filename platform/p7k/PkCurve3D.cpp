// Space curves, plane curves on placements, 3D contours, spirals and the
// curve services (projections, joins).
#include "platform/p7k/PkOcctImpl.h"

#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomConvert.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace {

// Puts space curves on OpenCASCADE geometry and offers projections and joins on top of them. A
// simple curve is a geometry handle with a range t0 to t1; a contour reads its parameter as
// segment index plus fraction and passes queries to its segments; a plane curve keeps a placement,
// a 2D curve and a ready space form that answers for it. Curves made in guarded OpenCASCADE work
// start as null and stay so when the block gives up early. Contours and plane curves hold
// references to their parts.
Handle(Geom_Curve) Basis(const Handle(Geom_Curve)& c) {
  Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(c);
  return t.IsNull() ? c : Basis(t->BasisCurve());
}

// Needs a ≤ b: with the bounds swapped the result would be b for every t. Transform and CreateArc
// therefore put their ranges in order.
double Clamp(double t, double a, double b) { return std::min(std::max(t, a), b); }

// Segment index and local parameter of a contour parameter.
std::size_t LocateSegment3D(const std::vector<PkCurve3D*>& segs, double t, double& local) {
  const double n = static_cast<double>(segs.size());
  t = std::min(std::max(t, 0.0), n);
  // With four segments, t = 2.5 is the middle of segment 2, and t = 4 is floored to 4, taken back
  // to 3 and read with f = 1, the end of the contour. The list must hold at least one segment.
  std::size_t i = static_cast<std::size_t>(std::floor(t));
  if (i >= segs.size()) i = segs.size() - 1;
  const double f = t - static_cast<double>(i);
  local = segs[i]->GetTMin() + f * (segs[i]->GetTMax() - segs[i]->GetTMin());
  return i;
}

// The circle through three points: centre, normal, radius. False when the
// points are collinear.
bool CircleThrough(const PkCartPoint3D& a, const PkCartPoint3D& b, const PkCartPoint3D& c,
                   PkCartPoint3D& centre, PkVector3D& normal, double& radius) {
  const PkVector3D ab = b - a, ac = c - a;
  // Here | is the cross product. For (0, 0, 0), (2, 0, 0) and (0, 2, 0), n is (0, 0, 4) and n2 is
  // 16; v becomes (32, 32, 0) / 32, which puts the centre at (1, 1, 0) with radius √2.
  const PkVector3D n = ab | ac;
  const double n2 = n.Length2();
  if (n2 < 1e-20) return false;
  const PkVector3D v = ((n | ab) * ac.Length2() + (ac | n) * ab.Length2()) / (2.0 * n2);
  centre = a + v;
  radius = v.Length();
  normal = n / std::sqrt(n2);
  return true;
}

}  // namespace

// ---- PkCurve3D ---------------------------------------------------------------------

PkCurve3D::PkCurve3D() = default;
PkCurve3D::PkCurve3D(PkCurve3DImpl* impl) : impl_(impl) {}
PkCurve3D::PkCurve3D(const PkCurve3D& other) : PkSpaceItem(other) {
  if (other.impl_) impl_ = new PkCurve3DImpl(*other.impl_);
}
PkCurve3D::~PkCurve3D() { delete impl_; }

// The kind comes from the geometry behind any trimming. Whatever is not a line, circle or ellipse
// is reported as ct_Nurbs, whether or not it is a spline.
PkeCurveType PkCurve3D::IsA() const {
  const Handle(Geom_Curve) b = Basis(impl_->curve);
  if (!Handle(Geom_Line)::DownCast(b).IsNull()) return ct_LineSegment;
  if (!Handle(Geom_Circle)::DownCast(b).IsNull()) return ct_Arc;
  if (!Handle(Geom_Ellipse)::DownCast(b).IsNull()) return ct_Ellipse;
  return ct_Nurbs;
}

double PkCurve3D::GetTMin() const { return impl_->t0; }
double PkCurve3D::GetTMax() const { return impl_->t1; }

void PkCurve3D::PointOn(double t, PkCartPoint3D& p) const {
  p = ToPk(impl_->curve->Value(Clamp(t, impl_->t0, impl_->t1)));
}

void PkCurve3D::FirstDer(double t, PkVector3D& d) const {
  gp_Pnt p;
  gp_Vec v;
  impl_->curve->D1(Clamp(t, GetTMin(), GetTMax()), p, v);
  d = ToPkV(v);
}

void PkCurve3D::Tangent(double t, PkVector3D& dir) const {
  FirstDer(t, dir);
  if (dir.IsZero(1e-12)) {
    // A singular point: step inside the range.
    const double h = (GetTMax() - GetTMin()) * 1e-6;
    // Near the upper end the step goes back instead, and the difference is turned round so that
    // the direction still follows rising t. Over 0 to 1, t = 1 uses the points at 0.999999 and 1.
    const double t2 = t + h <= GetTMax() ? t + h : t - h;
    dir = (t + h <= GetTMax()) ? PointOn(t2) - PointOn(t) : PointOn(t) - PointOn(t2);
  }
  dir.Normalize();
}

void PkCurve3D::GetLimitPoint(int number, PkCartPoint3D& p) const { PointOn(number == 1 ? GetTMin() : GetTMax(), p); }

double PkCurve3D::GetMetricLength() const {
  double len = 0.0;
  PkGuard([&] {
    GeomAdaptor_Curve a(impl_->curve, impl_->t0, impl_->t1);
    len = GCPnts_AbscissaPoint::Length(a, impl_->t0, impl_->t1);
  });
  return len;
}

bool PkCurve3D::IsClosed() const { return PointOn(GetTMin()).IsSame(PointOn(GetTMax()), Math::region); }

bool PkCurve3D::IsStraight() const {
  if (IsA() == ct_LineSegment) return true;
  // A curve whose samples all lie on its chord.
  const PkCartPoint3D a = PointOn(GetTMin()), b = PointOn(GetTMax());
  const PkVector3D ab = b - a;
  // A closed curve has no chord to measure against.
  if (ab.IsZero()) return false;
  const PkAxis3D line(a, ab);
  for (int i = 1; i < 16; ++i)
    if (line.DistanceToPoint(PointOn(GetTMin() + (GetTMax() - GetTMin()) * i / 16.0)) > Math::metricRegion)
      return false;
  return true;
}

bool PkCurve3D::IsPlanar() const {
  bool planar = false;
  PkGuard([&] {
    gp_XYZ normal;
    ShapeAnalysis_Curve sa;
    // Limits the test to t0..t1, as the geometry itself may run further.
    Handle(Geom_Curve) c = new Geom_TrimmedCurve(impl_->curve, impl_->t0, impl_->t1);
    planar = sa.IsPlanar(c, normal, Math::metricRegion);
  });
  return planar;
}

bool PkCurve3D::NearPointProjection(const PkCartPoint3D& p, double& t, bool ext) const {
  double bestD = 1e300;
  bool found = false;
  // The ends go first, so there is an answer even when no perpendicular foot exists.
  for (double e : {GetTMin(), GetTMax()}) {
    const double d = p.DistanceToPoint(PointOn(e));
    if (d < bestD) {
      bestD = d;
      t = e;
      found = true;
    }
  }
  PkGuard([&] {
    GeomAPI_ProjectPointOnCurve proj;
    // With ext the whole geometry is searched and t may fall outside t0..t1; PointOn would clamp
    // such a value back to an end.
    if (ext)
      proj.Init(ToGp(p), impl_->curve);
    else
      proj.Init(ToGp(p), impl_->curve, impl_->t0, impl_->t1);
    // A foot must be nearer by more than 1e-15, so one that lies on an end does not replace the
    // exact end parameter.
    for (int i = 1; i <= proj.NbPoints(); ++i)
      if (proj.Distance(i) < bestD - 1e-15) {
        bestD = proj.Distance(i);
        t = proj.Parameter(i);
        found = true;
      }
  });
  return found;
}

double PkCurve3D::DistanceToPoint(const PkCartPoint3D& p) const {
  double t = GetTMin();
  NearPointProjection(p, t, false);
  return p.DistanceToPoint(PointOn(t));
}

bool PkCurve3D::IsPointOn(const PkCartPoint3D& p, double eps) const { return DistanceToPoint(p) <= eps; }

void PkCurve3D::AddYourGabaritTo(PkCube& box) const {
  PkGuard([&] {
    Bnd_Box b;
    BndLib_Add3dCurve::AddOptimal(GeomAdaptor_Curve(impl_->curve, impl_->t0, impl_->t1), 0.0, b);
    if (b.IsVoid()) return;
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    box |= PkCartPoint3D(x0, y0, z0);
    box |= PkCartPoint3D(x1, y1, z1);
  });
}

double PkCurve3D::GetRadius(double accuracy) const {
  if (auto circ = Handle(Geom_Circle)::DownCast(Basis(impl_->curve)); !circ.IsNull()) return circ->Radius();
  PkCartPoint3D c;
  PkVector3D n;
  double r = 0.0;
  const double t0 = GetTMin(), t1 = GetTMax();
  // The end of the range is not used as the third point, because on a closed curve it equals the
  // start. A full turn is sampled at 0°, 120° and 240°.
  if (!CircleThrough(PointOn(t0), PointOn(t0 + (t1 - t0) / 3), PointOn(t0 + 2 * (t1 - t0) / 3), c, n, r))
    return 0.0;
  // Three points fix a circle for almost any curve, so 17 samples must also keep the radius and
  // lie in the plane. A result of 0 means not circular.
  for (int i = 0; i <= 16; ++i) {
    const PkCartPoint3D p = PointOn(t0 + (t1 - t0) * i / 16.0);
    if (std::fabs(p.DistanceToPoint(c) - r) > accuracy || std::fabs((p - c) * n) > accuracy) return 0.0;
  }
  return r;
}

bool PkCurve3D::GetCircleAxis(PkAxis3D& axis) const {
  if (auto circ = Handle(Geom_Circle)::DownCast(Basis(impl_->curve)); !circ.IsNull()) {
    const gp_Ax1 a = circ->Axis();
    axis = PkAxis3D(ToPk(a.Location()), ToPkV(a.Direction()));
    return true;
  }
  // Past this test the three points are known not to be collinear, so the result of CircleThrough
  // below needs no check.
  if (GetRadius(Math::metricRegion) <= 0.0) return false;
  PkCartPoint3D c;
  PkVector3D n;
  double r;
  const double t0 = GetTMin(), t1 = GetTMax();
  CircleThrough(PointOn(t0), PointOn(t0 + (t1 - t0) / 3), PointOn(t0 + 2 * (t1 - t0) / 3), c, n, r);
  axis = PkAxis3D(c, n);
  return true;
}

PkCurve3D* PkCurve3D::Trimmed(double t1, double t2) const {
  // The order of the parameters sets the direction. On a line over 0 to 10, Trimmed(8, 2) gives
  // the reversed line over −8 to −2, which starts at the old 8 and ends at the old 2.
  if (t1 <= t2) return PkGeomFactory::Curve3D(impl_->curve, t1, t2);
  Handle(Geom_Curve) r = impl_->curve->Reversed();
  return PkGeomFactory::Curve3D(r, impl_->curve->ReversedParameter(t1), impl_->curve->ReversedParameter(t2));
}

PkCurve3D* PkCurve3D::InverseDuplicate() const { return Trimmed(GetTMax(), GetTMin()); }

PkCurve3D* PkCurve3D::Duplicate() const { return new PkCurve3D(*this); }

void PkCurve3D::Transform(const PkMatrix3D& m) {
  gp_Trsf trsf;
  // gp_Trsf can hold moves, rotations, mirrors and uniform scaling, under which a circle stays a
  // circle. The geometry is copied first because duplicates may refer to the same object.
  if (ToGpTrsf(m, trsf)) {
    Handle(Geom_Curve) c = Handle(Geom_Curve)::DownCast(impl_->curve->Copy());
    c->Transform(trsf);
    // Scaling changes the parameter of a line: with a factor of 2 the range 0 to 5 becomes 0 to
    // 10. With the old range the transformed line would be cut at half its length.
    impl_->t0 = impl_->curve->TransformedParameter(impl_->t0, trsf);
    impl_->t1 = impl_->curve->TransformedParameter(impl_->t1, trsf);
    if (impl_->t0 > impl_->t1) std::swap(impl_->t0, impl_->t1);
    impl_->curve = c;
    return;
  }
  // A general affine map: transform the poles of the spline form.
  PkGuard([&] {
    Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(impl_->curve, impl_->t0, impl_->t1);
    // An affine map of the poles carries the whole spline exactly, while a circle under unequal
    // scaling has no circle to become. The curve is a ct_Nurbs from here on and takes the spline's
    // own range.
    Handle(Geom_BSplineCurve) bs = GeomConvert::CurveToBSplineCurve(trimmed);
    for (int i = 1; i <= bs->NbPoles(); ++i)
      bs->SetPole(i, ToGp(m.TransformPoint(ToPk(bs->Pole(i)))));
    impl_->curve = bs;
    impl_->t0 = bs->FirstParameter();
    impl_->t1 = bs->LastParameter();
  });
}

void PkCurve3D::Move(const PkVector3D& v) {
  PkMatrix3D m;
  m.Move(v);
  Transform(m);
}

PkCurve* PkCurve3D::GetMap(const PkMatrix3D& into, VERSION) const {
  PkCurve* result = nullptr;
  PkGuard([&] {
    // Works on a copy, leaving this curve as it was. The result is null unless 17 samples of the
    // mapped curve lie within Math::metricRegion of the XY plane, because a 2D curve has no place
    // for a third coordinate.
    PkCurve3D* local = Duplicate();
    local->AddRef();
    local->Transform(into);
    bool flat = true;
    for (int i = 0; i <= 16 && flat; ++i)
      flat = std::fabs(local->PointOn(local->GetTMin() + (local->GetTMax() - local->GetTMin()) * i / 16.0).z) <=
             Math::metricRegion;
    if (flat && local->impl_) {
      Handle(Geom2d_Curve) c2 = GeomAPI::To2d(local->impl_->curve, gp_Pln(gp::XOY()));
      result = PkGeomFactory::Curve(c2, local->impl_->t0, local->impl_->t1);
    }
    PkRefItem::DropRef(local);
  });
  return result;
}

PkCurve* PkCurve3D::GetProjection(const PkPlacement3D& place, VERSION) const {
  PkCurve* result = nullptr;
  PkGuard([&] {
    const gp_Ax3 ax = ToGpAx3(place);
    Handle(Geom_Plane) pl = new Geom_Plane(ax);
    Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(impl_->curve, impl_->t0, impl_->t1);
    // Projects along the plane's normal; the last argument keeps the parameter of the source
    // curve.
    Handle(Geom_Curve) proj = GeomProjLib::ProjectOnPlane(trimmed, pl, ax.Direction(), Standard_True);
    if (proj.IsNull()) return;
    // A curve that projects to a point.
    const PkCartPoint3D a = ToPk(proj->Value(proj->FirstParameter()));
    double span = 0.0;
    for (int i = 1; i <= 8; ++i)
      span = std::max(span, a.DistanceToPoint(ToPk(proj->Value(
                                proj->FirstParameter() + (proj->LastParameter() - proj->FirstParameter()) * i / 8.0))));
    // A line along the plane's normal shrinks to one point; it has no usable 2D curve, so the
    // result stays null.
    if (span <= Math::metricRegion) return;
    Handle(Geom2d_Curve) c2 = GeomAPI::To2d(proj, gp_Pln(ax));
    result = PkGeomFactory::Curve(c2, proj->FirstParameter(), proj->LastParameter());
  });
  return result;
}

Handle(Geom_Curve) PkToGeom(const PkCurve3D& c, double& t0, double& t1) {
  // Gives the single geometry behind a curve. Contours have none and return a null handle with t0
  // and t1 left as they were, so callers must test the handle before they read the range.
  if (auto* pc = dynamic_cast<const PkPlaneCurve*>(&c)) {
    if (pc->GetCurve().IsA() == ct_Contour) return Handle(Geom_Curve)();
    PkCurve3D* s = pc->MakeCurve();
    if (!s) return Handle(Geom_Curve)();
    Handle(Geom_Curve) g;
    // An empty contour stands in when the space form of a plane curve could not be built.
    if (s->IsA() != ct_Contour3D) {
      g = s->Impl().curve;
      t0 = s->Impl().t0;
      t1 = s->Impl().t1;
    }
    // g was taken first and keeps the geometry alive after the temporary curve is gone.
    delete s;
    return g;
  }
  if (c.IsA() == ct_Contour3D) return Handle(Geom_Curve)();
  t0 = c.Impl().t0;
  t1 = c.Impl().t1;
  return c.Impl().curve;
}

// ---- PkLineSegment3D, PkArc3D ------------------------------------------------------

PkLineSegment3D::PkLineSegment3D(const PkCartPoint3D& p1, const PkCartPoint3D& p2) : PkCurve3D(new PkCurve3DImpl) {
  const double l = p1.DistanceToPoint(p2);
  // Coincident points have no direction, so +X is used with a range near zero; otherwise t is the
  // distance from p1.
  const gp_Dir dir = l > 1e-12 ? gp_Dir(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z) : gp_Dir(1, 0, 0);
  impl_->curve = new Geom_Line(ToGp(p1), dir);
  impl_->t0 = 0.0;
  impl_->t1 = l;
}

PkArc3D::PkArc3D(const PkPlacement3D& place, double r1, double r2, double angle) : PkCurve3D(new PkCurve3DImpl) {
  PkPlacement3D p(place);
  if (angle != 0.0) p.RotateAboutZ(angle);
  const gp_Ax2 ax = ToGpAx2(p);
  r1 = std::fabs(r1);
  r2 = std::fabs(r2);
  // Nearly equal radii, or a zero one, give a circle of the larger radius, at least 1e-12.
  if (std::fabs(r1 - r2) <= Math::metricRegion || r1 <= 0 || r2 <= 0) {
    impl_->curve = new Geom_Circle(ax, std::max(std::max(r1, r2), 1e-12));
  } else if (r1 >= r2) {
    impl_->curve = new Geom_Ellipse(ax, r1, r2);
  } else {
    // OpenCASCADE wants the major radius first: turn the frame by 90°.
    gp_Ax2 ax2(ax.Location(), ax.Direction(), ax.YDirection());
    auto* e = new Geom_Ellipse(ax2, r2, r1);
    impl_->curve = e;
    // In the turned frame t = −90° points along the old X axis, so the ellipse still starts at
    // distance r1 on X and passes r2 on Y a quarter turn later.
    impl_->t0 = -Math::PI / 2;
    impl_->t1 = impl_->t0 + 2 * Math::PI;
    return;
  }
  impl_->t0 = 0.0;
  impl_->t1 = 2 * Math::PI;
}

PkArc3D* PkArc3D::CreateArc(const PkPlacement3D& place, double r, double t1, double t2) {
  auto* impl = new PkCurve3DImpl;
  impl->curve = new Geom_Circle(ToGpAx2(place), std::max(std::fabs(r), 1e-12));
  // Swapped parameters give the same arc, not a reversed one.
  impl->t0 = std::min(t1, t2);
  impl->t1 = std::max(t1, t2);
  return new PkArc3D(impl);
}

// ---- PkPlaneCurve ------------------------------------------------------------------

namespace {

PkCurve3D* SpaceForm(const PkPlacement3D& place, const PkCurve& c) {
  if (auto* ct = dynamic_cast<const PkContour*>(&c)) {
    auto* r = new PkContour3D;
    // Contours inside contours are handled by the recursion. A segment that could not be converted
    // comes back null, and AddSegment passes over it.
    for (std::size_t i = 0; i < ct->GetSegmentsCount(); ++i) r->AddSegment(SpaceForm(place, *ct->GetSegment(i)));
    return r;
  }
  PkCurve3D* r = nullptr;
  PkGuard([&] {
    Handle(Geom_Curve) c3 = GeomAPI::To3d(c.Impl().curve, gp_Pln(ToGpAx3(place)));
    // The 2D range is taken over, so a value of t means the same point in the plane and in space.
    r = PkGeomFactory::Curve3D(c3, c.Impl().t0, c.Impl().t1);
  });
  return r;
}

}  // namespace

PkPlaneCurve::PkPlaneCurve(const PkPlacement3D& place, const PkCurve& curve, bool same) : place_(place) {
  curve_ = same ? const_cast<PkCurve*>(&curve) : curve.Duplicate();
  curve_->AddRef();
  space_ = SpaceForm(place_, *curve_);
  // The methods below forward to space_ without a test, so it must never be null.
  if (!space_) space_ = new PkContour3D;
  space_->AddRef();
}

PkPlaneCurve::PkPlaneCurve(const PkPlaneCurve& other) : PkCurve3D(), place_(other.place_) {
  curve_ = other.curve_->Duplicate();
  curve_->AddRef();
  space_ = other.space_->Duplicate();
  space_->AddRef();
}

PkPlaneCurve::~PkPlaneCurve() {
  PkRefItem::DropRef(curve_);
  PkRefItem::DropRef(space_);
}

// Simple lends the space form that this object holds; MakeCurve gives a separate copy that the
// caller has to release.
PkCurve3D* PkPlaneCurve::Simple() const { return space_; }
PkCurve3D* PkPlaneCurve::MakeCurve() const { return space_->Duplicate(); }
double PkPlaneCurve::GetTMin() const { return space_->GetTMin(); }
double PkPlaneCurve::GetTMax() const { return space_->GetTMax(); }
void PkPlaneCurve::PointOn(double t, PkCartPoint3D& p) const { space_->PointOn(t, p); }
void PkPlaneCurve::FirstDer(double t, PkVector3D& d) const { space_->FirstDer(t, d); }
double PkPlaneCurve::GetMetricLength() const { return space_->GetMetricLength(); }
bool PkPlaneCurve::IsClosed() const { return space_->IsClosed(); }
bool PkPlaneCurve::IsStraight() const { return space_->IsStraight(); }
bool PkPlaneCurve::NearPointProjection(const PkCartPoint3D& p, double& t, bool ext) const {
  return space_->NearPointProjection(p, t, ext);
}
double PkPlaneCurve::DistanceToPoint(const PkCartPoint3D& p) const { return space_->DistanceToPoint(p); }
void PkPlaneCurve::AddYourGabaritTo(PkCube& box) const { space_->AddYourGabaritTo(box); }
double PkPlaneCurve::GetRadius(double accuracy) const { return space_->GetRadius(accuracy); }
bool PkPlaneCurve::GetCircleAxis(PkAxis3D& axis) const { return space_->GetCircleAxis(axis); }
PkCurve3D* PkPlaneCurve::Trimmed(double t1, double t2) const { return space_->Trimmed(t1, t2); }
PkCurve3D* PkPlaneCurve::InverseDuplicate() const {
  // The reversed 2D curve is new, so it is held as it is, and the constructor derives the matching
  // space form from it.
  PkCurve* inv = curve_->InverseDuplicate();
  auto* r = new PkPlaneCurve(place_, *inv, true);
  return r;
}
void PkPlaneCurve::Transform(const PkMatrix3D& m) {
  // curve_ stays as it is because its coordinates are relative to place_; the placement and the
  // space form have to move together.
  place_.Transform(m);
  space_->Transform(m);
}
PkCurve* PkPlaneCurve::GetMap(const PkMatrix3D& into, VERSION version) const { return space_->GetMap(into, version); }
PkCurve* PkPlaneCurve::GetProjection(const PkPlacement3D& place, VERSION version) const {
  return space_->GetProjection(place, version);
}

// ---- PkContour3D -------------------------------------------------------------------

PkContour3D::PkContour3D() = default;

PkContour3D::PkContour3D(const RPArray<PkCurve3D>& curves, bool same, VERSION) {
  for (PkCurve3D* c : curves) {
    if (!c) continue;
    AddSegment(same ? c : c->Duplicate());
  }
}

PkContour3D::PkContour3D(const PkContour3D& other) : PkCurve3D() {
  for (PkCurve3D* c : other.segments_) AddSegment(c->Duplicate());
}

PkContour3D::~PkContour3D() {
  for (PkCurve3D* c : segments_) PkRefItem::DropRef(c);
}

void PkContour3D::AddSegment(PkCurve3D* segment) {
  if (!segment) return;
  segment->AddRef();
  segments_.push_back(segment);
}

void PkContour3D::GetSegments(RPArray<PkCurve3D>& segments) const {
  for (PkCurve3D* c : segments_) segments.Add(c);
}

bool PkContour3D::CheckConnection(double eps) const {
  for (std::size_t i = 1; i < segments_.size(); ++i)
    if (segments_[i - 1]->PointOn(segments_[i - 1]->GetTMax())
            .DistanceToPoint(segments_[i]->PointOn(segments_[i]->GetTMin())) > eps)
      return false;
  return true;
}

// May change the contour: a gap above Math::region but within eps is closed by a line from the end
// to the start, which adds a segment and so lengthens the parameter range by 1. A wider gap is
// left open and gives false.
bool PkContour3D::CheckClosed(double eps) {
  if (segments_.empty()) return false;
  const PkCartPoint3D a = segments_.front()->PointOn(segments_.front()->GetTMin());
  const PkCartPoint3D b = segments_.back()->PointOn(segments_.back()->GetTMax());
  const double gap = a.DistanceToPoint(b);
  if (gap <= Math::region) return true;
  if (gap > eps) return false;
  AddSegment(new PkLineSegment3D(b, a));
  return true;
}

std::size_t PkContour3D::SegmentAt(double t, double& local) const { return LocateSegment3D(segments_, t, local); }

void PkContour3D::PointOn(double t, PkCartPoint3D& p) const {
  if (segments_.empty()) {
    p = PkCartPoint3D();
    return;
  }
  double local;
  const std::size_t i = SegmentAt(t, local);
  segments_[i]->PointOn(local, p);
}

void PkContour3D::FirstDer(double t, PkVector3D& d) const {
  if (segments_.empty()) {
    d = PkVector3D();
    return;
  }
  double local;
  const std::size_t i = SegmentAt(t, local);
  segments_[i]->FirstDer(local, d);
  d *= segments_[i]->GetTMax() - segments_[i]->GetTMin();
}

double PkContour3D::GetMetricLength() const {
  double l = 0.0;
  for (PkCurve3D* c : segments_) l += c->GetMetricLength();
  return l;
}

bool PkContour3D::IsClosed() const {
  if (segments_.empty()) return false;
  return segments_.front()->PointOn(segments_.front()->GetTMin())
      .IsSame(segments_.back()->PointOn(segments_.back()->GetTMax()), Math::region);
}

// Several segments count as not straight even when they lie on one line.
bool PkContour3D::IsStraight() const { return segments_.size() == 1 && segments_[0]->IsStraight(); }

bool PkContour3D::IsPlanar() const {
  // All segment samples in one plane.
  std::vector<PkCartPoint3D> pts;
  for (PkCurve3D* c : segments_)
    for (int i = 0; i <= 8; ++i) pts.push_back(c->PointOn(c->GetTMin() + (c->GetTMax() - c->GetTMin()) * i / 8.0));
  if (pts.size() < 3) return true;
  PkVector3D n;
  // Looks for two samples that span a plane with pts[0]; the loops stop once n is usable. If none
  // do, the points are on one line, or are one point, and the contour counts as planar.
  for (std::size_t i = 1; i + 1 < pts.size() && n.IsZero(1e-9); ++i)
    for (std::size_t j = i + 1; j < pts.size() && n.IsZero(1e-9); ++j) n = (pts[i] - pts[0]) | (pts[j] - pts[0]);
  if (n.IsZero(1e-9)) return true;
  n.Normalize();
  for (const PkCartPoint3D& p : pts)
    if (std::fabs((p - pts[0]) * n) > Math::metricRegion) return false;
  return true;
}

bool PkContour3D::NearPointProjection(const PkCartPoint3D& p, double& t, bool ext) const {
  double bestD = 1e300;
  bool found = false;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    double tl;
    // Only the first and last segments may be extended, as the others end at joints.
    if (!segments_[i]->NearPointProjection(p, tl, ext && (i == 0 || i + 1 == segments_.size()))) continue;
    const double d = p.DistanceToPoint(segments_[i]->PointOn(tl));
    if (d < bestD) {
      bestD = d;
      const double span = segments_[i]->GetTMax() - segments_[i]->GetTMin();
      t = static_cast<double>(i) + (span > 0 ? (tl - segments_[i]->GetTMin()) / span : 0.0);
      found = true;
    }
  }
  return found;
}

double PkContour3D::DistanceToPoint(const PkCartPoint3D& p) const {
  // An empty contour keeps this value, so it is far from every point.
  double d = 1e300;
  for (PkCurve3D* c : segments_) d = std::min(d, c->DistanceToPoint(p));
  return d;
}

void PkContour3D::AddYourGabaritTo(PkCube& box) const {
  for (PkCurve3D* c : segments_) c->AddYourGabaritTo(box);
}

double PkContour3D::GetRadius(double accuracy) const {
  return segments_.size() == 1 ? segments_[0]->GetRadius(accuracy) : 0.0;
}

bool PkContour3D::GetCircleAxis(PkAxis3D& axis) const {
  return segments_.size() == 1 && segments_[0]->GetCircleAxis(axis);
}

PkCurve3D* PkContour3D::Trimmed(double t1, double t2) const {
  if (segments_.empty()) return new PkContour3D;
  const bool back = t1 > t2;
  if (back) std::swap(t1, t2);
  auto* r = new PkContour3D;
  double l1, l2;
  // Trimmed(0.5, 2.25) on three segments takes the second half of segment 0, all of segment 1 and
  // the first quarter of segment 2.
  const std::size_t i1 = SegmentAt(t1, l1), i2 = SegmentAt(t2, l2);
  for (std::size_t i = i1; i <= i2; ++i) {
    const double a = i == i1 ? l1 : segments_[i]->GetTMin();
    const double b = i == i2 ? l2 : segments_[i]->GetTMax();
    // A bound that falls on a joint leaves an empty piece: on three segments t2 = 2 locates the
    // start of segment 2, where a equals b, and the piece is skipped.
    if (b - a > 1e-12) r->AddSegment(segments_[i]->Trimmed(a, b));
  }
  if (back) {
    PkCurve3D* inv = r->InverseDuplicate();
    delete r;
    return inv;
  }
  return r;
}

PkCurve3D* PkContour3D::InverseDuplicate() const {
  auto* r = new PkContour3D;
  for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) r->AddSegment((*it)->InverseDuplicate());
  return r;
}

void PkContour3D::Transform(const PkMatrix3D& m) {
  for (PkCurve3D* c : segments_) c->Transform(m);
}

PkCurve* PkContour3D::GetMap(const PkMatrix3D& into, VERSION version) const {
  auto* r = new PkContour;
  for (PkCurve3D* c : segments_) {
    PkCurve* s = c->GetMap(into, version);
    // All or nothing: one segment off the plane voids the whole map.
    if (!s) {
      delete r;
      return nullptr;
    }
    r->AddSegment(s);
  }
  return r;
}

PkCurve* PkContour3D::GetProjection(const PkPlacement3D& place, VERSION version) const {
  auto* r = new PkContour;
  // Unlike in GetMap, a segment that projects to a point yields null and is just left out; the
  // result is null only when no segment remains.
  for (PkCurve3D* c : segments_) r->AddSegment(c->GetProjection(place, version));
  if (r->GetSegmentsCount() == 0) {
    delete r;
    return nullptr;
  }
  return r;
}

// ---- PkConeSpiral ------------------------------------------------------------------

PkCurve3D* PkConeSpiral::Create(const PkPlacement3D& place, double r1, double r2, double height, double step) {
  // The turns count height and step by size, but a negative height makes the spiral run against
  // the Z axis. Either being near zero is refused, as is a negative radius.
  if (std::fabs(height) <= Math::metricRegion || std::fabs(step) <= Math::metricRegion || r1 < 0 || r2 < 0)
    return nullptr;
  const double turns = std::fabs(height / step);
  // Written with a negation so that a NaN is refused as well, and done before n is computed, since
  // too large a value would not fit an int.
  if (!(turns <= kMaxSpiralTurns)) return nullptr;
  const double total = turns * 2.0 * Math::PI;
  // 128 steps a turn and never fewer than 16. Height 10 with step 2 makes 5 turns, 640 steps and
  // 641 points; a twentieth of a turn would need 7 and gets 16.
  const int n = std::max(16, static_cast<int>(std::ceil(turns * 128.0)));
  PkCurve3D* result = nullptr;
  PkGuard([&] {
    Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n + 1);
    Handle(TColStd_HArray1OfReal) par = new TColStd_HArray1OfReal(1, n + 1);
    for (int i = 0; i <= n; ++i) {
      const double f = static_cast<double>(i) / n;
      const double a = total * f;
      const double r = r1 + (r2 - r1) * f;
      pts->SetValue(i + 1, ToGp(place.PointOn(r * std::cos(a), r * std::sin(a), height * f)));
      // The angle is the spline's parameter, so t on the finished curve is the angle turned in
      // radians, and the radius changes evenly with it.
      par->SetValue(i + 1, a);
    }
    GeomAPI_Interpolate interp(pts, par, Standard_False, Precision::Confusion());
    interp.Perform();
    if (!interp.IsDone()) return;
    Handle(Geom_BSplineCurve) bs = interp.Curve();
    result = PkGeomFactory::Curve3D(bs, bs->FirstParameter(), bs->LastParameter());
  });
  return result;
}

// ---- PkNurbs3D ---------------------------------------------------------------------

PkCurve3D* PkNurbs3D::Create(const std::vector<PkCartPoint3D>& poles, const std::vector<double>& knots, int degree) {
  const std::size_t n = poles.size();
  // A spline needs one knot for each pole plus degree + 1 more: four poles of degree 3 take eight
  // knots.
  if (degree < 1 || n < static_cast<std::size_t>(degree) + 1 || knots.size() != n + degree + 1) return nullptr;
  for (std::size_t i = 1; i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1])) return nullptr;
  // The knot vector as distinct knots with their multiplicities.
  std::vector<double> flat;
  std::vector<int> mults;
  for (double k : knots) {
    // 0, 0, 0, 0, 1, 1, 1, 1 becomes the knots 0 and 1 with multiplicity 4 each, the form
    // OpenCASCADE takes. Knots closer than its parametric tolerance are merged.
    if (!flat.empty() && k - flat.back() <= Precision::PConfusion()) {
      ++mults.back();
    } else {
      flat.push_back(k);
      mults.push_back(1);
    }
  }
  PkCurve3D* result = nullptr;
  PkGuard([&] {
    TColgp_Array1OfPnt p(1, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) p.SetValue(static_cast<int>(i) + 1, ToGp(poles[i]));
    TColStd_Array1OfReal k(1, static_cast<int>(flat.size()));
    TColStd_Array1OfInteger m(1, static_cast<int>(flat.size()));
    for (std::size_t i = 0; i < flat.size(); ++i) {
      k.SetValue(static_cast<int>(i) + 1, flat[i]);
      m.SetValue(static_cast<int>(i) + 1, mults[i]);
    }
    Handle(Geom_BSplineCurve) bs = new Geom_BSplineCurve(p, k, m, degree);
    result = PkGeomFactory::Curve3D(bs, bs->FirstParameter(), bs->LastParameter());
  });
  return result;
}

// ---- Curve services ----------------------------------------------------------------

PkCurve* GetFlatProjection(const PkCurve3D& curve, const PkPlacement3D& place, VERSION version) {
  return curve.GetProjection(place, version);
}

PkCurve3D* PlaneCurve(const PkPlacement3D& place, const PkCurve& contour) {
  return new PkPlaneCurve(place, contour, false);
}

namespace {

PkCartPoint3D Start(const PkCurve3D* c) { return c->PointOn(c->GetTMin()); }
PkCartPoint3D End(const PkCurve3D* c) { return c->PointOn(c->GetTMax()); }

// Chains of curves: indices with a reversal flag, in the order found.
std::vector<std::vector<std::pair<std::size_t, bool>>> Chains(const std::vector<PkCurve3D*>& cs, double eps) {
  std::vector<bool> used(cs.size(), false);
  std::vector<std::vector<std::pair<std::size_t, bool>>> chains;
  // Each curve ends up in exactly one chain. With A from 0 to 1, B from 2 to 1 and C from 2 to 3,
  // A takes B by its end, reversed, and the tail at 2 then meets the start of C.
  for (std::size_t s = 0; s < cs.size(); ++s) {
    if (used[s]) continue;
    used[s] = true;
    std::vector<std::pair<std::size_t, bool>> chain{{s, false}};
    PkCartPoint3D head = Start(cs[s]), tail = End(cs[s]);
    // A curve that is closed by itself stays alone, and a chain stops growing once its tail meets
    // its head.
    for (bool grow = head.DistanceToPoint(tail) > eps; grow;) {
      grow = false;
      for (std::size_t k = 0; k < cs.size(); ++k) {
        if (used[k]) continue;
        if (Start(cs[k]).DistanceToPoint(tail) <= eps) {
          chain.push_back({k, false});
          tail = End(cs[k]);
        } else if (End(cs[k]).DistanceToPoint(tail) <= eps) {
          chain.push_back({k, true});
          tail = Start(cs[k]);
        } else {
          continue;
        }
        used[k] = true;
        grow = head.DistanceToPoint(tail) > eps;
        break;
      }
    }
    // Only a chain still open is extended at its front; there a curve fits forwards by its end and
    // reversed by its start.
    if (head.DistanceToPoint(tail) > eps) {
      for (bool grow = true; grow;) {
        grow = false;
        for (std::size_t k = 0; k < cs.size(); ++k) {
          if (used[k]) continue;
          if (End(cs[k]).DistanceToPoint(head) <= eps) {
            chain.insert(chain.begin(), {k, false});
            head = Start(cs[k]);
          } else if (Start(cs[k]).DistanceToPoint(head) <= eps) {
            chain.insert(chain.begin(), {k, true});
            head = End(cs[k]);
          } else {
            continue;
          }
          used[k] = true;
          grow = true;
          break;
        }
      }
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

}  // namespace

// True means that there was something to join, not that it all joined: chains that do not meet
// become separate contours.
bool CreateContours(const RPArray<PkCurve3D>& curves, double eps, RPArray<PkContour3D>& contours, bool, VERSION) {
  std::vector<PkCurve3D*> cs;
  for (PkCurve3D* c : curves)
    if (c) cs.push_back(c);
  if (cs.empty()) return false;
  for (const auto& chain : Chains(cs, eps)) {
    auto* ct = new PkContour3D;
    // Reversed curves are new objects, the others are shared with the input.
    for (const auto& [i, rev] : chain) ct->AddSegment(rev ? cs[i]->InverseDuplicate() : cs[i]);
    contours.Add(ct);
  }
  return true;
}

bool CreateContours(RPArray<PkCurve3D>& curves, double eps, bool, VERSION) {
  std::vector<PkCurve3D*> cs;
  for (PkCurve3D* c : curves)
    if (c) cs.push_back(c);
  if (cs.empty()) return false;
  // The array is refilled in chain order from the pointers noted in cs; the chains follow one
  // another with no mark between them.
  curves.clear();
  for (const auto& chain : Chains(cs, eps))
    for (const auto& [i, rev] : chain) curves.Add(rev ? cs[i]->InverseDuplicate() : cs[i]);
  return true;
}
