// Sketches opened for editing, construction planes and axes with their
// geometry, and the features a part replays: their parameters, variables
// and collections. The replay itself is in Replay3D.cpp.
#include "platform/zrapi/features/Features3DImpl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/core/Expression.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

namespace {

// Angles are held in degrees, in a sketch's own angle as in the angle of a plane by angle, and
// pass through this factor just before the trigonometry: 90 becomes about 1.5708. Turn itself
// expects radians.
constexpr double kDeg = std::numbers::pi / 180.0;

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Mul(const Vec3& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Norm(const Vec3& a) { return std::sqrt(Dot(a, a)); }
// A vector no longer than 1e-12 has no usable direction and gives nullopt, which callers pass on
// as "no plane" or "no axis". The comparison is written negated so that a NaN length fails it as
// well; the second test turns away an infinite length.
std::optional<Vec3> Unit(const Vec3& a) {
  double n = Norm(a);
  if (!(n > 1e-12) || !std::isfinite(n)) return std::nullopt;
  return Mul(a, 1.0 / n);
}

/// `v` turned about the unit axis `d` by `a` radians (right hand).
Vec3 Turn(const Vec3& v, const Vec3& d, double a) {
  // Rodrigues' formula: the part of `v` across the axis is rotated and the part along it is kept.
  // It holds only for a unit `d`. With v = (1,0,0), d = (0,0,1) and a quarter turn, c = 0 and s =
  // 1, so the result is d x v = (0,1,0).
  double c = std::cos(a), s = std::sin(a);
  return Add(Add(Mul(v, c), Mul(Cross(d, v), s)), Mul(d, Dot(d, v) * (1 - c)));
}

/// A frame with normal `z` through `o`, its X axis the first of `x` or any
/// perpendicular.
std::optional<Frame3> FrameOf(const Vec3& o, const Vec3& z, const Vec3& xHint) {
  // The normal is the one input that can make this fail. A poor X hint is replaced further down,
  // so callers may pass a guess for it, but a zero normal means there is no plane.
  auto uz = Unit(z);
  if (!uz) return std::nullopt;
  // Taking away the hint's component along the normal leaves its projection on the plane, so X
  // comes out perpendicular to Z even when the caller's two vectors are not quite square to each
  // other.
  Vec3 x = Sub(xHint, Mul(*uz, Dot(xHint, *uz)));
  auto ux = Unit(x);
  if (!ux) {
    // Reached when the hint runs along the normal or is zero. The world axis chosen is well away
    // from the normal: if |Z.x| is at least 0.9, then |Z.y| can be at most about 0.44. The
    // projection therefore has a real length and the second Unit yields a value, which the
    // dereference below relies on.
    Vec3 h = std::fabs((*uz)[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    ux = Unit(Sub(h, Mul(*uz, Dot(h, *uz))));
  }
  Frame3 f;
  f.O = o;
  f.Z = *uz;
  f.X = *ux;
  // Z and X are unit and perpendicular here, so Y needs no normalising, and this order of the
  // product makes the frame right-handed.
  f.Y = Cross(f.Z, f.X);
  return f;
}

// Widens character by character, which suits number text made of single-byte characters and would
// garble a multi-byte encoding.
std::wstring NumberText(double v) {
  std::string s = JournalNumber(v);
  return std::wstring(s.begin(), s.end());
}

}  // namespace

// Y follows from the two given axes as Z x X: the XOZ plane gets Y = (0,0,-1) and the YOZ plane
// gets Y = (0,1,0). The dereferences hold because both normals are unit constants. A type other
// than these two takes the default-constructed frame.
Frame3 DefaultPlaneFrame(zrObj3dTypeEnum type) {
  // The kernel modeler's base planes: normal, then X axis.
  switch (type) {
    case o3d_planeXOZ:
      return *FrameOf({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    case o3d_planeYOZ:
      return *FrameOf({0, 0, 0}, {1, 0, 0}, {0, 0, -1});
    default:
      return Frame3{};
  }
}

// Resolves whatever can carry a sketch or another plane: a construction plane, a model plane, a
// planar face or a sketch. Construction planes may rest on one another, so this function and
// ConstructionObject::Plane call each other. The depth grows by one per link, and a plane that
// depends on itself ends in nullopt past 64 instead of recursing without end.
std::optional<Frame3> PlaneFrame(IZrUnknown* o, int depth) {
  if (!o || depth > 64) return std::nullopt;
  LivingObject* l = Native(o);
  if (auto* c = dynamic_cast<ConstructionObject*>(l)) return c->Plane(depth + 1);
  if (auto* p = dynamic_cast<PlaneObject*>(l)) {
    IMathSurface3DPtr s = p->GetSurface();
    IPlacement3DPtr pl = s ? s->GetPlacement() : nullptr;
    if (!pl) return std::nullopt;
    // Read through the axes: a plane's placement may be a 9-number frame or
    // a 4 x 4 matrix.
    double o[3], z[3], x[3];
    pl->GetOrigin(o[0], o[1], o[2]);
    if (!pl->GetAxis(o3d_axisOZ, z[0], z[1], z[2]) || !pl->GetAxis(o3d_axisOX, x[0], x[1], x[2])) return std::nullopt;
    // Going through FrameOf normalises the axes read and rebuilds Y from them, so the result is
    // right-handed whatever the handedness of the source placement.
    return FrameOf({o[0], o[1], o[2]}, {z[0], z[1], z[2]}, {x[0], x[1], x[2]});
  }
  if (auto* f = dynamic_cast<FaceObject*>(l)) {
    PkFace* k = f->Kernel();
    PkPlacement3D place;
    // A curved face has no single frame and is turned away here, before its placement is used.
    if (!k || !k->IsPlanar() || !k->GetPlanePlacement(place)) return std::nullopt;
    const PkCartPoint3D& org = place.GetOrigin();
    PkVector3D z = place.GetAxisZ(), x = place.GetAxisX();
    return FrameOf({org.x, org.y, org.z}, {z.x, z.y, z.z}, {x.x, x.y, x.z});
  }
  if (auto* s = dynamic_cast<SketchObject*>(l)) {
    // A sketch lies on the frame of its support, turned about that frame's normal by its own
    // angle; origin and normal stay. At 90 degrees the new X is the old Y and the new Y is the old
    // X reversed. A sketch without a plane gives nullopt through the null check at the top.
    auto f = PlaneFrame(s->On(), depth + 1);
    if (!f) return std::nullopt;
    double a = s->Angle() * kDeg;
    Frame3 r = *f;
    r.X = Turn(f->X, f->Z, a);
    r.Y = Turn(f->Y, f->Z, a);
    return r;
  }
  return std::nullopt;
}

// Finds a line for an axis made from two planes, a coordinate axis, a 3D segment or a straight
// edge. The direction returned is unit length, and for segments and edges it runs from the first
// end to the second, which decides which way a plane turned about it goes.
std::optional<Line3> AxisLine(IZrUnknown* o, int depth) {
  if (!o || depth > 64) return std::nullopt;
  LivingObject* l = Native(o);
  if (auto* c = dynamic_cast<ConstructionObject*>(l)) return c->Axis(depth + 1);
  if (auto* a = dynamic_cast<Aux3DObject*>(l)) {
    if (a->type_ == o3d_axisOX || a->type_ == o3d_axisOY || a->type_ == o3d_axisOZ) {
      // Numbers 0 to 2 are read as the origin and 3 to 5 as the direction, so a shorter placement
      // cannot describe an axis.
      if (a->placement_.size() < 6) return std::nullopt;
      auto d = Unit({a->placement_[3], a->placement_[4], a->placement_[5]});
      if (!d) return std::nullopt;
      return Line3{{a->placement_[0], a->placement_[1], a->placement_[2]}, *d};
    }
    if (a->kind_ == std::string_view(ILineSegment3D::Name)) {
      std::vector<double> p1 = a->GetPoint(true), p2 = a->GetPoint(false);
      if (p1.size() < 3 || p2.size() < 3) return std::nullopt;
      // Coincident ends give a zero vector and so no axis. The same check guards the edge branch
      // below.
      auto d = Unit({p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]});
      if (!d) return std::nullopt;
      return Line3{{p1[0], p1[1], p1[2]}, *d};
    }
    return std::nullopt;
  }
  // Only straight edges count as axes. A curved one ends in nullopt, and the perpendicular plane
  // depends on that answer to move on to its search for a tangent.
  if (IEdgePtr e = IEdgePtr::Query(o); e && e->IsStraight()) {
    IVertexPtr v1 = e->GetVertex(true), v2 = e->GetVertex(false);
    auto p1 = PointOf(v1.Get()), p2 = PointOf(v2.Get());
    if (!p1 || !p2) return std::nullopt;
    auto d = Unit(Sub(*p2, *p1));
    if (!d) return std::nullopt;
    return Line3{*p1, *d};
  }
  return std::nullopt;
}

// Accepts a 3D point, the origin of the coordinate system or a vertex. An auxiliary object of
// another kind is refused at once, without being tried as a vertex. Nothing here recurses, so no
// depth is passed.
std::optional<Vec3> PointOf(IZrUnknown* o) {
  if (!o) return std::nullopt;
  LivingObject* l = Native(o);
  if (auto* a = dynamic_cast<Aux3DObject*>(l)) {
    if (a->kind_ == std::string_view(IPoint3D::Name)) return Vec3{a->Num("X"), a->Num("Y"), a->Num("Z")};
    if (a->type_ == o3d_pointCS) return Vec3{0, 0, 0};
    return std::nullopt;
  }
  if (IVertexPtr v = IVertexPtr::Query(o)) {
    Vec3 p{};
    v->GetPoint(p[0], p[1], p[2]);
    return p;
  }
  return std::nullopt;
}

// ------------------------------------------------------------ construction

DocumentObject* ConstructionObject::OwnerDocument() { return model_ ? model_->OwnerDocument() : nullptr; }

// The gate of the setters: it passes while the owning document can be reached and otherwise writes
// "closed" into the caller's journal entry. Callers record the call first and ask afterwards, so a
// refused call still shows in the journal.
bool ConstructionObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "closed");
  return false;
}

// The class implements the interfaces of several construction kinds at once, so the answer has to
// depend on the type: a plane by offset does not offer the by-angle interface, and the axis offers
// no plane interface at all.
bool ConstructionObject::Offers(IID id) {
  if (id == IModelObject::Iid || id == IAPIObject::Iid || id == IZelmarAPIObject::Iid) return true;
  switch (type_) {
    case o3d_planeOffset:
      return id == IPlane3D::Iid || id == IPlane3DByOffset::Iid;
    case o3d_planeAngle:
      return id == IPlane3D::Iid || id == IPlane3DByAngle::Iid;
    case o3d_plane3Points:
      return id == IPlane3D::Iid || id == IPlane3DBy3Points::Iid;
    case o3d_planeParallel:
      return id == IPlane3D::Iid || id == IPlane3DParallelByPoint::Iid;
    case o3d_planePerpendicular:
      return id == IPlane3D::Iid || id == IPlane3DPerpendicularByEdge::Iid;
    case o3d_axis2Planes:
      return id == IAxis3DBy2Planes::Iid;
    default:  // a default plane
      return id == IPlane3D::Iid;
  }
}

zrObj3dTypeEnum ConstructionObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return type_;
}

std::wstring ConstructionObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return name_;
}

void ConstructionObject::SetName(const std::wstring& name) {
  std::size_t e = Rec(IModelObject::Name, "SetName", {JournalText(name)});
  if (Live(e)) name_ = name;
}

// No geometry is stored in the object. Plane and Axis work it out from the current inputs at each
// request, so an update only has to test whether those inputs yield a result now. True means they
// did, and nothing else changes.
bool ConstructionObject::Update() {
  std::size_t e = Rec(IModelObject::Name, "Update");
  if (!Live(e) || Injected(e, IModelObject::Name, "Update") != FailMode::Pass) return false;
  bool ok = IsAxis() ? Axis(0).has_value() : Plane(0).has_value();
  Result(e, JournalBool(ok));
  return ok;
}

IPartPtr ConstructionObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  PartObject* p = model_ && OwnerDocument() ? model_->Part() : nullptr;
  return IPartPtr(p ? static_cast<IPart*>(p) : nullptr);
}

// The order is fixed by the list and unset references are skipped, so positions in the result
// depend on what is set. The mode is only written to the journal.
TVOfMO ConstructionObject::GetParents(int mode) {
  Rec(IModelObject::Name, "GetParents", {JournalNumber(mode)});
  TVOfMO r;
  for (const IModelObjectPtr* p : {&base_, &axis_, &point_, &edge_, &points_[0], &points_[1], &points_[2],
                                   &planes_[0], &planes_[1]})
    if (*p) r.push_back(*p);
  return r;
}

// The surface is a snapshot: it is built from the frame as it stands now, and later changes to the
// base plane, offset or angle do not reach a surface already handed out. A fresh object is made at
// each call.
IMathSurface3DPtr ConstructionObject::GetSurface() {
  std::size_t e = Rec(IPlane3D::Name, "GetSurface");
  if (!Live(e)) return nullptr;
  auto f = Plane(0);
  if (!f) {
    Result(e, "none");
    return nullptr;
  }
  PkPlacement3D p;
  p.Init(PkCartPoint3D(f->O[0], f->O[1], f->O[2]), PkVector3D(f->Z[0], f->Z[1], f->Z[2]),
         PkVector3D(f->X[0], f->X[1], f->X[2]), false);
  Ref<SurfaceObject> s = Make<SurfaceObject>(HostPtr(), new PkPlane(p));
  return IMathSurface3DPtr(static_cast<IMathSurface3D*>(s.Get()));
}

// Shared body of the reference setters. The object's type is not checked here; an unsuitable one
// is noticed later, when PlaneFrame, AxisLine or PointOf finds no geometry in it. Passing null
// clears the reference.
void ConstructionObject::Keep(IModelObjectPtr& field, IModelObject* value, const char* iface, const char* member) {
  std::size_t e = Rec(iface, member, {JournalObject(value)});
  if (Live(e)) field = IModelObjectPtr(value);
}

void ConstructionObject::SetBasePlane(IModelObject* plane) { Keep(base_, plane, kind_, "SetBasePlane"); }
IModelObjectPtr ConstructionObject::GetBasePlane() { return base_; }
void ConstructionObject::SetAxis(IModelObject* axis) { Keep(axis_, axis, kind_, "SetAxis"); }
IModelObjectPtr ConstructionObject::GetAxis() { return axis_; }
void ConstructionObject::SetPointObject(IModelObject* point) { Keep(point_, point, kind_, "SetPointObject"); }
IModelObjectPtr ConstructionObject::GetPointObject() { return point_; }
void ConstructionObject::SetEdge(IModelObject* edge) { Keep(edge_, edge, kind_, "SetEdge"); }
IModelObjectPtr ConstructionObject::GetEdge() { return edge_; }

// A NaN or infinite value leaves the old offset in place. The sign is kept, so a negative offset
// together with the direction flag can point either way.
void ConstructionObject::SetOffset(double v) {
  std::size_t e = Rec(kind_, "SetOffset", {JournalNumber(v)});
  if (Live(e) && std::isfinite(v)) offset_ = v;
}

// The flag acts as a sign: false negates the offset of an offset plane and the angle of an angled
// one. It has no effect on the other kinds.
void ConstructionObject::SetDirection(bool v) {
  std::size_t e = Rec(kind_, "SetDirection", {JournalBool(v)});
  if (Live(e)) direction_ = v;
}

void ConstructionObject::SetHidden(bool v) {
  std::size_t e = Rec(kind_, "SetHidden", {JournalBool(v)});
  if (Live(e)) hidden_ = v;
}

void ConstructionObject::SetAngle(double v) {
  std::size_t e = Rec(kind_, "SetAngle", {JournalNumber(v)});
  if (Live(e) && std::isfinite(v)) angle_ = v;
}

// Numbering starts at 1, so n = 1 fills slot 0. A number out of range is journalled but changes
// nothing and returns false; null is accepted and empties the slot.
bool ConstructionObject::SetPoint(int n, IModelObject* point) {
  std::size_t e = Rec(kind_, "SetPoint", {JournalNumber(n), JournalObject(point)});
  if (!Live(e) || n < 1 || n > 3) return false;
  points_[n - 1] = IModelObjectPtr(point);
  return true;
}

IModelObjectPtr ConstructionObject::GetPoint(int n) { return n >= 1 && n <= 3 ? points_[n - 1] : nullptr; }

bool ConstructionObject::SetPlane(int n, IModelObject* plane) {
  std::size_t e = Rec(kind_, "SetPlane", {JournalNumber(n), JournalObject(plane)});
  if (!Live(e) || n < 1 || n > 2) return false;
  planes_[n - 1] = IModelObjectPtr(plane);
  return true;
}

IModelObjectPtr ConstructionObject::GetPlane(int n) { return n >= 1 && n <= 2 ? planes_[n - 1] : nullptr; }

// On failure the six outputs are left untouched, so the caller must look at the return value
// before reading them. On success the direction is a unit vector.
bool ConstructionObject::GetLine(double& x, double& y, double& z, double& dx, double& dy, double& dz) {
  std::size_t e = Rec(kind_, "GetLine");
  auto l = Live(e) ? Axis(0) : std::nullopt;
  if (!l) return false;
  x = l->P[0], y = l->P[1], z = l->P[2];
  dx = l->D[0], dy = l->D[1], dz = l->D[2];
  return true;
}

// The depth goes to PlaneFrame and AxisLine unchanged because they add one when they step into the
// next construction object. Adding here as well would halve the length of chain that can be
// resolved.
std::optional<Frame3> ConstructionObject::Plane(int depth) {
  if (depth > 64) return std::nullopt;
  switch (type_) {
    case o3d_planeXOY:
    case o3d_planeXOZ:
    case o3d_planeYOZ:
      return DefaultPlaneFrame(type_);
    case o3d_planeOffset: {
      auto b = PlaneFrame(base_.Get(), depth);
      if (!b) return std::nullopt;
      // `b` is a local copy of the base frame, so moving it leaves the base alone. On the XOZ
      // plane, whose normal is (0,1,0), an offset of 10 with the direction flag false puts the
      // origin at (0,-10,0); the axes are carried over.
      b->O = Add(b->O, Mul(b->Z, direction_ ? offset_ : -offset_));
      return b;
    }
    case o3d_planeAngle: {
      auto b = PlaneFrame(base_.Get(), depth);
      auto a = AxisLine(axis_.Get(), depth);
      if (!b || !a) return std::nullopt;
      double t = (direction_ ? angle_ : -angle_) * kDeg;
      Frame3 r;
      // The origin is a position, so it is taken relative to a point of the axis, turned and moved
      // back; the three axes are directions and are turned as they are. For the XOZ plane about a
      // line through the origin along (1,0,0), 90 degrees takes the normal (0,1,0) to (0,0,1).
      r.O = Add(a->P, Turn(Sub(b->O, a->P), a->D, t));
      r.X = Turn(b->X, a->D, t);
      r.Y = Turn(b->Y, a->D, t);
      r.Z = Turn(b->Z, a->D, t);
      return r;
    }
    case o3d_plane3Points: {
      auto p1 = PointOf(points_[0].Get()), p2 = PointOf(points_[1].Get()), p3 = PointOf(points_[2].Get());
      if (!p1 || !p2 || !p3) return std::nullopt;
      // The first point becomes the origin and X points at the second. Swapping the second and
      // third points reverses the normal. Collinear or coincident points make the cross product
      // zero, and FrameOf then answers nullopt.
      Vec3 x = Sub(*p2, *p1);
      return FrameOf(*p1, Cross(x, Sub(*p3, *p1)), x);
    }
    case o3d_planeParallel: {
      auto b = PlaneFrame(base_.Get(), depth);
      auto p = PointOf(point_.Get());
      if (!b || !p) return std::nullopt;
      // Only the origin moves: the normal and the directions of X and Y stay those of the base
      // plane, so sketches on both planes are oriented alike.
      b->O = *p;
      return b;
    }
    case o3d_planePerpendicular: {
      auto p = PointOf(point_.Get());
      if (!p) return std::nullopt;
      Vec3 tangent{};
      // A straight edge or axis is tried first because its direction is exact and the same
      // everywhere. Only when that fails is the object treated as a curved edge, whose direction
      // depends on where the point lies.
      if (auto l = AxisLine(edge_.Get(), depth)) {
        tangent = l->D;
      } else if (IEdgePtr e = IEdgePtr::Query(edge_.Get())) {
        IMathCurve3DPtr c = e->GetCurve();
        if (!c) return std::nullopt;
        // The tangent at the curve's point nearest to the point.
        double t0 = c->GetParamMin(), t1 = c->GetParamMax(), best = t0, bestD = 1e300;
        // Samples 201 evenly spaced parameters, both ends included, and keeps the nearest. The
        // answer is therefore good to about one step, 1/200 of the parameter range, and for equal
        // distances the strict comparison keeps the earlier one.
        for (int i = 0; i <= 200; ++i) {
          double t = t0 + (t1 - t0) * i / 200.0;
          Vec3 q{};
          c->GetPoint(t, q[0], q[1], q[2]);
          double d = Norm(Sub(q, *p));
          if (d < bestD) bestD = d, best = t;
        }
        c->GetTangent(best, tangent[0], tangent[1], tangent[2]);
      } else {
        return std::nullopt;
      }
      // The plane passes through the point itself, not through the nearest point of the curve.
      // World X is merely a hint: for a tangent along X, FrameOf picks another perpendicular. A
      // tangent left at zero gives no plane.
      return FrameOf(*p, tangent, {1, 0, 0});
    }
    default:
      return std::nullopt;
  }
}

std::optional<Line3> ConstructionObject::Axis(int depth) {
  if (type_ != o3d_axis2Planes || depth > 64) return std::nullopt;
  auto a = PlaneFrame(planes_[0].Get(), depth), b = PlaneFrame(planes_[1].Get(), depth);
  if (!a || !b) return std::nullopt;
  // Parallel or coincident planes have no single line in common; their cross product vanishes and
  // nullopt is returned. The order of the planes matters as well, since exchanging them reverses
  // the direction of the axis.
  auto d = Unit(Cross(a->Z, b->Z));
  if (!d) return std::nullopt;
  // The point of the line nearest to the origin: on both planes and on the
  // plane through the origin normal to the line.
  double h1 = Dot(a->Z, a->O), h2 = Dot(b->Z, b->O);
  double n11 = Dot(a->Z, a->Z), n22 = Dot(b->Z, b->Z), n12 = Dot(a->Z, b->Z);
  double det = n11 * n22 - n12 * n12;
  double c1 = (h1 * n22 - h2 * n12) / det, c2 = (h2 * n11 - h1 * n12) / det;
  return Line3{Add(Mul(a->Z, c1), Mul(b->Z, c2)), *d};
}

// ---------------------------------------------------------------- variables

DocumentObject* FeatureVariableObject::OwnerDocument() { return feature_ ? feature_->OwnerDocument() : nullptr; }

std::wstring FeatureVariableObject::GetName() {
  Rec(Kind, "GetName");
  return forward_ ? L"\u0420\u0430\u0441\u0441\u0442\u043e\u044f\u043d\u0438\u0435 1"
                  : L"\u0420\u0430\u0441\u0441\u0442\u043e\u044f\u043d\u0438\u0435 2";
}

// Reads the depth in effect, so a stored expression is evaluated at the moment of the call. A
// variable whose feature is gone reports 0.
double FeatureVariableObject::GetValue() {
  Rec(Kind, "GetValue");
  return feature_ ? feature_->EffectiveDepth(forward_) : 0;
}

void FeatureVariableObject::SetValue(double value) {
  std::size_t e = Rec(Kind, "SetValue", {JournalNumber(value)});
  if (!feature_ || !OwnerDocument() || !std::isfinite(value)) {
    Result(e, "refused");
    return;
  }
  // EffectiveDepth prefers an expression to the stored number, so the expression has to be cleared
  // or the new value would have no effect. The sign is dropped: -5 is stored as 5.
  expression_.clear();
  feature_->StoreDepth(forward_, std::fabs(value));
}

std::wstring FeatureVariableObject::GetExpression() {
  Rec(Kind, "GetExpression");
  // Without an expression the stored depth is returned as text, so a caller sees a readable value
  // in either case.
  if (!expression_.empty()) return expression_;
  return feature_ ? NumberText(feature_->StoredDepth(forward_)) : std::wstring();
}

// Names in the expression are looked up among the part's variables at each call and nothing is
// cached, so changing a part variable shows at the next read. An unknown name gives nullopt from
// the lookup.
std::optional<double> FeatureVariableObject::Evaluate() const {
  if (expression_.empty()) return std::nullopt;
  PartObject* part = feature_ && feature_->Model() ? feature_->Model()->Part() : nullptr;
  if (!part) return std::nullopt;
  return EvaluateExpression(expression_, [part](const std::wstring& name) -> std::optional<double> {
    VariableObject* v = part->FindVariable(name);
    if (!v) return std::nullopt;
    return v->Evaluate(0);
  });
}

bool FeatureVariableObject::SetExpression(const std::wstring& expression) {
  std::size_t e = Rec(Kind, "SetExpression", {JournalText(expression)});
  if (!feature_ || !OwnerDocument()) {
    Result(e, "refused");
    return false;
  }
  // Evaluate reads the member, so the new text is put in place for a trial and the old one
  // restored if it yields no number. Empty text evaluates to nothing and is refused too; a plain
  // number set through SetValue is the way to drop an expression.
  std::wstring keep = expression_;
  expression_ = expression;
  if (!Evaluate()) {
    expression_ = keep;
    Result(e, JournalBool(false));
    return false;
  }
  Result(e, JournalBool(true));
  return true;
}

// ----------------------------------------------------------------- features

HostFeatureObject::HostFeatureObject(std::shared_ptr<HostState> host, HostModel* model, zrObj3dTypeEnum type,
                                     const char* kind)
    : Object(std::move(host)), model_(model), type_(type), kind_(kind) {
  // Only extrusions have depths exposed as variables; for other kinds both slots stay empty, which
  // is why the loops over them test for null. Each variable gets a plain pointer back to this
  // feature, and the destructor has to cut it.
  if (kind_ == std::string_view(IExtrusion::Name)) {
    vars_[0] = Make<FeatureVariableObject>(HostPtr(), this, true);
    vars_[1] = Make<FeatureVariableObject>(HostPtr(), this, false);
  }
}

HostFeatureObject::~HostFeatureObject() {
  // Callers may still hold variables obtained from GetVariables. Detaching them first keeps them
  // from reaching into a feature that no longer exists.
  for (auto& v : vars_)
    if (v) v->Detach();
}

DocumentObject* HostFeatureObject::OwnerDocument() { return model_ ? model_->OwnerDocument() : nullptr; }

bool HostFeatureObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "closed");
  return false;
}

// The feature answers for the common interfaces and for the one that matches its kind. The kind is
// compared by its characters rather than by pointer, and NameOfKind gives an empty string for an
// id it does not know.
bool HostFeatureObject::Offers(IID id) {
  if (id == IModelObject::Iid || id == IFeature::Iid || id == IAPIObject::Iid || id == IZelmarAPIObject::Iid)
    return true;
  return NameOfKind(id) == std::string_view(kind_);
}

bool HostFeatureObject::IsSurface() const {
  return type_ == o3d_ExtrusionSurface || type_ == o3d_RotatedSurface || type_ == o3d_EvolutionSurface;
}

bool HostFeatureObject::IsCut() const {
  return type_ == o3d_cutExtrusion || type_ == o3d_cutRotated || type_ == o3d_cutEvolution;
}

// An expression wins as long as it evaluates; if it stops doing so, for example because a variable
// it names has gone, the last stored number is used. The sign is dropped here as well, so an
// expression giving -12 means a depth of 12.
double HostFeatureObject::EffectiveDepth(bool forward) const {
  const Ref<FeatureVariableObject>& v = vars_[forward ? 0 : 1];
  if (v)
    if (auto x = v->Evaluate()) return std::fabs(*x);
  return depth_[forward ? 0 : 1];
}

// Cuts the feature from its model and lets go of the objects it refers to. From then on
// OwnerDocument returns null, so Live refuses changes on a pointer that a caller still holds.
void HostFeatureObject::Detach() {
  model_ = nullptr;
  profiles_.clear(), path_.clear(), bodies_.clear(), cutObjects_.clear(), faces_.clear();
  sketch_ = nullptr;
  side_[0].Bound = side_[1].Bound = nullptr;
}

zrObj3dTypeEnum HostFeatureObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return type_;
}

std::wstring HostFeatureObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return name_;
}

void HostFeatureObject::SetName(const std::wstring& name) {
  std::size_t e = Rec(IModelObject::Name, "SetName", {JournalText(name)});
  if (Live(e)) name_ = name;
}

bool HostFeatureObject::Update() {
  std::size_t e = Rec(IModelObject::Name, "Update");
  if (!Live(e) || Injected(e, IModelObject::Name, "Update") != FailMode::Pass) return false;
  // From the first update on, SetExcluded rebuilds at once; until then it merely stores its flag.
  // The validity and the failure text are read after the rebuild, so the journal gives the state
  // it left.
  updated_ = true;
  // The features before this one stand as they were built, unless their
  // inputs changed since.
  model_->Part()->Tree().Rebuild(nullptr, FeatureTree::Post::Rebuild, true, this);
  bool ok = valid_ != 0;
  Result(e, ok ? "true" : "false: " + failure_);
  return ok;
}

IPartPtr HostFeatureObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  PartObject* p = model_ && OwnerDocument() ? model_->Part() : nullptr;
  return IPartPtr(p ? static_cast<IPart*>(p) : nullptr);
}

IFeaturePtr HostFeatureObject::GetParentFeature() {
  Rec(IModelObject::Name, "GetParentFeature");
  return IFeaturePtr(static_cast<IFeature*>(this));
}

TVOfMO HostFeatureObject::GetParents(int mode) {
  Rec(IModelObject::Name, "GetParents", {JournalNumber(mode)});
  TVOfMO r = profiles_;
  for (const TVOfMO* l : {&path_, &bodies_, &cutObjects_, &faces_}) r.insert(r.end(), l->begin(), l->end());
  if (sketch_) r.push_back(sketch_);
  return r;
}

// Only bodies are offered, asked for as bodies or as the unknown type. The break keeps a body from
// being listed twice when the request names both; an empty request gives an empty list.
TVOfMO HostFeatureObject::GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) {
  Rec(IFeature::Name, "GetSubObjects", {JournalNumber(static_cast<int>(types.size()))});
  TVOfMO r;
  for (const IBodyPtr& b : GetBodies()) {
    IModelObjectPtr m(b);
    for (zrObj3dTypeEnum t : types)
      if (t == o3d_unknown || t == o3d_body) {
        r.push_back(m);
        break;
      }
  }
  return r;
}

std::vector<IBodyPtr> HostFeatureObject::GetBodies() {
  std::vector<IBodyPtr> r;
  PartObject* p = model_ && OwnerDocument() ? model_->Part() : nullptr;
  if (!p || !p->TreeIfAny()) return r;
  // A feature keeps no list of its bodies. It picks out of the tree those threads that carry its
  // own local number, are still active and have a body, so a body another feature has taken over
  // is not reported here.
  for (const auto& t : p->Tree().Threads())
    if (t->Owner == Local() && t->Active && t->Body) r.push_back(IBodyPtr(static_cast<IBody*>(t->Body.Get())));
  return r;
}

bool HostFeatureObject::GetExcluded() {
  Rec(IFeature::Name, "GetExcluded");
  return excluded_;
}

void HostFeatureObject::SetExcluded(bool excluded) {
  std::size_t e = Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)});
  // Setting the present value again returns early and spares a rebuild.
  if (!Live(e) || excluded == excluded_) return;
  excluded_ = excluded;
  if (updated_) model_->Part()->Tree().Rebuild(nullptr, FeatureTree::Post::Rebuild, true, this);
}

int HostFeatureObject::GetValid() {
  std::size_t e = Rec(IFeature::Name, "GetValid");
  Result(e, std::to_string(valid_));
  return valid_;
}

std::vector<IVariablePtr> HostFeatureObject::GetVariables(bool onlyExternal, bool withComponents) {
  Rec(IFeature::Name, "GetVariables", {JournalBool(onlyExternal), JournalBool(withComponents)});
  std::vector<IVariablePtr> r;
  // The depth variables count as internal, so asking for external ones only gives an empty list.
  // The second flag is just journalled.
  if (onlyExternal || !OwnerDocument()) return r;
  for (auto& v : vars_)
    if (v) r.push_back(IVariablePtr(static_cast<IVariable*>(v.Get())));
  return r;
}

bool HostFeatureObject::Delete() {
  std::size_t e = Rec(IFeature::Name, "Delete");
  if (!Live(e)) return false;
  // Detach sets the member to null, and the tree is still needed afterwards, hence the local copy.
  HostModel* m = model_;
  auto& list = m->Features();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == this) {
      // The list may hold the last reference to this feature. Without this one, erasing the entry
      // could destroy the object while its own method is still running.
      Ref<HostFeatureObject> keep(this);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      // The order counts: the tree drops the feature while it is still attached, then the feature
      // releases its inputs, and only then are the remaining features replayed without it.
      m->Part()->Tree().DropHost(*this);
      Detach();
      m->Part()->Tree().Rebuild(nullptr, FeatureTree::Post::Rebuild, true);
      return true;
    }
  return false;
}

bool HostFeatureObject::SetProfiles(const TVOfMO& sketches) {
  std::size_t e = Rec(kind_, "SetProfiles", {JournalNumber(static_cast<int>(sketches.size()))});
  if (!Live(e)) return false;
  profiles_ = sketches;
  return true;
}

void HostFeatureObject::SetDepth(bool forward, double depth) {
  std::size_t e = Rec(kind_, "SetDepth", {JournalBool(forward), JournalNumber(depth)});
  // Slot 0 is the forward side and slot 1 the backward side; the sides, the angles and the depth
  // variables use the same numbering. A non-finite depth leaves the old one in place.
  if (Live(e) && std::isfinite(depth)) depth_[forward ? 0 : 1] = std::fabs(depth);
}

double HostFeatureObject::GetDepth(bool forward) { return EffectiveDepth(forward); }

void HostFeatureObject::SetDirectionType(int v) {
  std::size_t e = Rec(kind_, "SetDirectionType", {JournalNumber(v)});
  if (Live(e)) directionType_ = v;
}

void HostFeatureObject::SetSideParam(bool forward, int endType, double depth, double taper, bool taperOut,
                                     IModelObject* bound) {
  std::size_t e = Rec(kind_, "SetSideParam",
                      {JournalBool(forward), JournalNumber(endType), JournalNumber(depth), JournalNumber(taper),
                       JournalBool(taperOut), JournalObject(bound)});
  // The values of a side are taken together or not at all, so one bad number cannot leave a
  // mixture of old and new settings. Unlike SetDepth, the depth keeps its sign here.
  if (!Live(e) || !std::isfinite(depth) || !std::isfinite(taper)) return;
  Side& s = side_[forward ? 0 : 1];
  s.EndType = endType;
  s.Depth = depth;
  s.Taper = taper;
  s.TaperOut = taperOut;
  s.Bound = IModelObjectPtr(bound);
}

void HostFeatureObject::GetSideParam(bool forward, int& endType, double& depth, double& taper, bool& taperOut) {
  const Side& s = side_[forward ? 0 : 1];
  endType = s.EndType, depth = s.Depth, taper = s.Taper, taperOut = s.TaperOut;
}

void HostFeatureObject::SetProfile(IModelObject* sketch) {
  // One method serves several interfaces, so the journal has to be given the name under which the
  // caller knows it: an evolution calls its profile a section.
  std::size_t e = Rec(kind_, kind_ == std::string_view(IEvolution::Name) ? "SetSection" : "SetProfile",
                      {JournalObject(sketch)});
  if (!Live(e)) return;
  // The single profile takes the place of the whole list, including one set earlier through
  // SetProfiles.
  profiles_.clear();
  profiles_.push_back(IModelObjectPtr(sketch));
}

void HostFeatureObject::SetDirection(int v) {
  std::size_t e = Rec(kind_, "SetDirection", {JournalNumber(v)});
  if (Live(e)) direction_ = v;
}

void HostFeatureObject::SetSideAngle(bool forward, double angle) {
  std::size_t e = Rec(kind_, "SetSideAngle", {JournalBool(forward), JournalNumber(angle)});
  // The sign of the angle is kept, and a NaN or infinite angle is ignored.
  if (Live(e) && std::isfinite(angle)) angle_[forward ? 0 : 1] = angle;
}

void HostFeatureObject::SetSketchKind(int v) {
  std::size_t e = Rec(kind_, "SetSketchKind", {JournalNumber(v)});
  if (Live(e)) sketchKind_ = v;
}

void HostFeatureObject::SetOperationResult(int v) {
  std::size_t e = Rec(kind_, "SetOperationResult", {JournalNumber(v)});
  if (Live(e)) operationResult_ = v;
}

void HostFeatureObject::SetKeepAngle(bool v) {
  std::size_t e = Rec(kind_, "SetKeepAngle", {JournalBool(v)});
  if (Live(e)) keepAngle_ = v;
}

bool HostFeatureObject::SetPath(const TVOfMO& path) {
  std::size_t e = Rec(kind_, "SetPath", {JournalNumber(static_cast<int>(path.size()))});
  if (!Live(e)) return false;
  // The list is replaced, not added to, and its members are not examined here. Setting it does not
  // rebuild anything; the new path counts at the next replay.
  path_ = path;
  return true;
}

bool HostFeatureObject::SetBodies(const TVOfMO& bodies) {
  std::size_t e = Rec(kind_, "SetBodies", {JournalNumber(static_cast<int>(bodies.size()))});
  if (!Live(e)) return false;
  bodies_ = bodies;
  return true;
}

void HostFeatureObject::SetBooleanType(int v) {
  std::size_t e = Rec(kind_, "SetBooleanType", {JournalNumber(v)});
  if (Live(e)) booleanType_ = v;
}

void HostFeatureObject::SetSketch(IModelObject* sketch) {
  std::size_t e = Rec(kind_, "SetSketch", {JournalObject(sketch)});
  if (Live(e)) sketch_ = IModelObjectPtr(sketch);
}

bool HostFeatureObject::SetCutObjects(const TVOfMO& objects) {
  std::size_t e = Rec(kind_, "SetCutObjects", {JournalNumber(static_cast<int>(objects.size()))});
  if (!Live(e)) return false;
  cutObjects_ = objects;
  return true;
}

bool HostFeatureObject::SetFaces(const TVOfMO& faces) {
  std::size_t e = Rec(kind_, "SetFaces", {JournalNumber(static_cast<int>(faces.size()))});
  if (!Live(e)) return false;
  faces_ = faces;
  return true;
}

// -------------------------------------------------------------- collections

namespace {

}  // namespace

// One row is enough for a kind to be served by TypesOf, Items, Add and HostModel::Collection,
// which all consult this table. A null answer is meaningful: it sends Items and Add on to the
// replayed features. The table is static, so the pointer returned stays valid.
const RecordedKind* RecordedKindOf(IID collection) {
  static const RecordedKind kinds[] = {
      {iid::ISurfacePatches, ISurfacePatches::Name, o3d_surfacePatch, iid::ISurfacePatch, ISurfacePatch::Name},
      {iid::IRuledSurfaces, IRuledSurfaces::Name, o3d_ruledSurface, iid::IRuledSurface, IRuledSurface::Name},
      {iid::ICopiesGeometry, ICopiesGeometry::Name, o3d_copyGeometry, iid::ICopyGeometry, ICopyGeometry::Name},
      {iid::IEquidistantSurfaces, IEquidistantSurfaces::Name, o3d_equidistantSurface, iid::IEquidistantSurface,
       IEquidistantSurface::Name},
      {iid::ITrimmedSurfaces, ITrimmedSurfaces::Name, o3d_trimmedSurface, iid::ITrimmedSurface, ITrimmedSurface::Name},
      {iid::IFaceRemovers, IFaceRemovers::Name, o3d_faceRemover, iid::IFaceRemover, IFaceRemover::Name},
      {iid::ISurfaceSewers, ISurfaceSewers::Name, o3d_surfaceSewer, iid::ISurfaceSewer, ISurfaceSewer::Name},
      {iid::ISurfaceThickenings, ISurfaceThickenings::Name, o3d_surfaceThickening, iid::ISurfaceThickening,
       ISurfaceThickening::Name},
      {iid::ICurveOutLines, ICurveOutLines::Name, o3d_curveOutLine, iid::ICurveOutLine, ICurveOutLine::Name},
      {iid::IContours3D, IContours3D::Name, o3d_contour3D, iid::IContour3D, IContour3D::Name},
      {iid::IScalings3D, IScalings3D::Name, o3d_scaling3D, iid::IScaling3D, IScaling3D::Name}};
  for (const RecordedKind& k : kinds)
    if (k.Collection == collection) return &k;
  return nullptr;
}

namespace {

/// The types a collection makes; the first is made for `o3d_unknown`.
std::vector<zrObj3dTypeEnum> TypesOf(IID kind, bool surface) {
  // Solid and surface features share a collection id, and the flag tells them apart. The order
  // inside a list matters, since Add takes the first entry for an unknown type: an extrusion added
  // that way is a boss, not a cut. An empty list means nothing can be made.
  switch (kind) {
    case iid::ISketchs:
      return {o3d_sketch};
    case iid::IPlanes3D:
      return {o3d_planeOffset, o3d_planeAngle, o3d_plane3Points, o3d_planeParallel, o3d_planePerpendicular};
    case iid::IAxes3D:
      return {o3d_axis2Planes};
    case iid::IExtrusions:
      if (surface) return {o3d_ExtrusionSurface};
      return {o3d_bossExtrusion, o3d_cutExtrusion};
    case iid::IRotateds:
      if (surface) return {o3d_RotatedSurface};
      return {o3d_bossRotated, o3d_cutRotated};
    case iid::IEvolutions:
      if (surface) return {o3d_EvolutionSurface};
      return {o3d_bossEvolution, o3d_cutEvolution};
    case iid::IBooleans:
      return {o3d_booleanOperation};
    case iid::ISplitLines:
      return {o3d_splitLine};
    default:
      if (const RecordedKind* k = RecordedKindOf(kind)) return {k->Type};
      return {};
  }
}

// For most collections the id settles the interface name. Planes fall through to the second
// switch, where anything not listed counts as a perpendicular plane, so the type must have been
// checked against TypesOf first, as Add does.
const char* ItemKind(IID kind, zrObj3dTypeEnum type) {
  switch (kind) {
    case iid::IExtrusions:
      return IExtrusion::Name;
    case iid::IRotateds:
      return IRotated::Name;
    case iid::IEvolutions:
      return IEvolution::Name;
    case iid::IBooleans:
      return IBoolean::Name;
    case iid::ISplitLines:
      return ISplitLine::Name;
    case iid::IAxes3D:
      return IAxis3DBy2Planes::Name;
    default:
      break;
  }
  switch (type) {
    case o3d_planeOffset:
      return IPlane3DByOffset::Name;
    case o3d_planeAngle:
      return IPlane3DByAngle::Name;
    case o3d_plane3Points:
      return IPlane3DBy3Points::Name;
    case o3d_planeParallel:
      return IPlane3DParallelByPoint::Name;
    default:
      return IPlane3DPerpendicularByEdge::Name;
  }
}

}  // namespace

const char* NameOfKind(IID id) {
  switch (id) {
    case iid::IExtrusion:
      return IExtrusion::Name;
    case iid::IRotated:
      return IRotated::Name;
    case iid::IEvolution:
      return IEvolution::Name;
    case iid::IBoolean:
      return IBoolean::Name;
    case iid::ISplitLine:
      return ISplitLine::Name;
    default:
      return "";
  }
}

DocumentObject* CollectionObject3D::OwnerDocument() { return model_ ? model_->OwnerDocument() : nullptr; }

// A collection owns nothing. It is a filtered view of the model's lists, put together anew at each
// call and in the order of creation. The type filter is needed because planes and axes share one
// list, and so do the different replayed features.
std::vector<IModelObjectPtr> CollectionObject3D::Items() {
  std::vector<IModelObjectPtr> r;
  if (!model_) return r;
  std::vector<zrObj3dTypeEnum> types = TypesOf(kind_, surface_);
  auto of = [&](zrObj3dTypeEnum t) { return std::find(types.begin(), types.end(), t) != types.end(); };
  if (kind_ == iid::ISketchs) {
    for (auto& s : model_->Sketches()) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(s.Get())));
  } else if (kind_ == iid::IPlanes3D || kind_ == iid::IAxes3D) {
    for (auto& c : model_->Constructions())
      if (of(c->Type())) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(c.Get())));
  } else if (RecordedKindOf(kind_)) {
    for (auto& f : model_->Recorded())
      if (of(f->Type())) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(f.Get())));
  } else {
    for (auto& f : model_->Features())
      if (of(f->Type())) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(f.Get())));
  }
  return r;
}

int CollectionObject3D::GetCount() {
  std::size_t e = Rec(name_, "GetCount");
  int n = OwnerDocument() ? static_cast<int>(Items().size()) : 0;
  Result(e, std::to_string(n));
  return n;
}

IModelObjectPtr CollectionObject3D::GetItem(int index) {
  Rec(name_, "GetItem", {JournalNumber(index)});
  if (!OwnerDocument()) return nullptr;
  // Indices start at 0 and refer to the list as it is now, so deleting a feature shifts those
  // behind it. A negative or too large index gives null.
  std::vector<IModelObjectPtr> items = Items();
  return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

IModelObjectPtr CollectionObject3D::Add(zrObj3dTypeEnum type) {
  std::size_t e = Rec(name_, "Add", {JournalNumber(static_cast<int>(type))});
  // This test comes before anything is created, so a closed document or an injected failure leaves
  // the model's lists as they were.
  if (!OwnerDocument() || Injected(e, name_, "Add") != FailMode::Pass) return nullptr;
  std::vector<zrObj3dTypeEnum> types = TypesOf(kind_, surface_);
  // The unknown type stands for the collection's default. For a kind that makes nothing the type
  // stays unknown, and the search below turns it away.
  if (type == o3d_unknown && !types.empty()) type = types[0];
  if (std::find(types.begin(), types.end(), type) == types.end()) {
    Result(e, "none: not a type of this collection");
    return nullptr;
  }
  DocumentObject* doc = OwnerDocument();
  PartObject* part = model_->Part();
  IModelObjectPtr r;
  if (kind_ == iid::ISketchs) {
    // The sketch starts without a plane; until SetPlane is called PlaneFrame finds no frame for it
    // and GetLocalPoint returns false.
    Ref<SketchObject> s = Make<SketchObject>(HostPtr(), part, nullptr, false);
    s->SetLocal(doc->NewLocal());
    model_->Sketches().push_back(s);
    r = IModelObjectPtr(static_cast<IModelObject*>(s.Get()));
  } else if (kind_ == iid::IPlanes3D || kind_ == iid::IAxes3D) {
    Ref<ConstructionObject> c = Make<ConstructionObject>(HostPtr(), model_, type, ItemKind(kind_, type));
    c->SetLocal(doc->NewLocal());
    model_->Constructions().push_back(c);
    r = IModelObjectPtr(static_cast<IModelObject*>(c.Get()));
  } else if (const RecordedKind* k = RecordedKindOf(kind_)) {
    Ref<RecordedFeatureObject> f = Make<RecordedFeatureObject>(HostPtr(), model_, type, k->ItemName, k->Item);
    f->SetLocal(doc->NewLocal());
    model_->Recorded().push_back(f);
    r = IModelObjectPtr(static_cast<IModelObject*>(f.Get()));
  } else {
    Ref<HostFeatureObject> f = Make<HostFeatureObject>(HostPtr(), model_, type, ItemKind(kind_, type));
    f->SetLocal(doc->NewLocal());
    // The position is the number of features the tree holds at this moment, which places the new
    // one after them. Nothing is built yet: the caller sets the parameters first and then calls
    // Update.
    f->Position() = part->Tree().Features().size();
    model_->Features().push_back(f);
    r = IModelObjectPtr(static_cast<IModelObject*>(f.Get()));
  }
  doc->Touch();
  Result(e, JournalObject(r.Get()));
  return r;
}

// -------------------------------------------------------------------- model

HostModel::~HostModel() { Detach(); }

CollectionObject3D* HostModel::Collection(IID kind, bool surface) {
  static const std::map<IID, const char*> names = {
      {iid::ISketchs, ISketchs::Name},       {iid::IPlanes3D, IPlanes3D::Name},     {iid::IAxes3D, IAxes3D::Name},
      {iid::IExtrusions, IExtrusions::Name}, {iid::IRotateds, IRotateds::Name},     {iid::IEvolutions, IEvolutions::Name},
      {iid::IBooleans, IBooleans::Name},     {iid::ISplitLines, ISplitLines::Name}};
  // Each pairing of kind and surface flag gets one collection object, made on first request and
  // returned again later, so callers see the same object for the same collection.
  for (auto& c : collections_)
    if (c->KindId() == kind && c->Surface() == surface) return c.Get();
  const RecordedKind* k = RecordedKindOf(kind);
  collections_.push_back(
      Make<CollectionObject3D>(HostPtr(), this, kind, k ? k->CollectionName : names.at(kind), surface));
  return collections_.back().Get();
}

// Asks for the surface variant, whereas PartObject::GetExtrusions asks for the same kind without
// the flag. The two collections show different features out of one shared list.
IExtrusionsPtr HostModel::GetExtrusions() {
  Rec(Kind, "GetExtrusions");
  return OwnerDocument() ? IExtrusionsPtr(static_cast<IExtrusions*>(Collection(iid::IExtrusions, true))) : nullptr;
}

IRotatedsPtr HostModel::GetRotateds() {
  Rec(Kind, "GetRotateds");
  return OwnerDocument() ? IRotatedsPtr(static_cast<IRotateds*>(Collection(iid::IRotateds, true))) : nullptr;
}

IEvolutionsPtr HostModel::GetEvolutions() {
  Rec(Kind, "GetEvolutions");
  return OwnerDocument() ? IEvolutionsPtr(static_cast<IEvolutions*>(Collection(iid::IEvolutions, true))) : nullptr;
}

IModelObjectPtr HostModel::DefaultPlane(zrObj3dTypeEnum type) {
  // The type's value minus one is the slot. A type of 0 wraps round to the largest size_t, so the
  // single bound check refuses it along with values that are too large.
  std::size_t i = static_cast<std::size_t>(type) - 1;
  if (i >= defaults_.size()) return nullptr;
  // Made at the first request and kept, so asking again returns the same plane with the same local
  // number.
  if (!defaults_[i]) {
    defaults_[i] = Make<ConstructionObject>(HostPtr(), this, type, IPlane3D::Name);
    if (DocumentObject* d = OwnerDocument()) defaults_[i]->SetLocal(d->NewLocal());
  }
  return IModelObjectPtr(static_cast<IModelObject*>(defaults_[i].Get()));
}

LivingObject* HostModel::ByLocal(std::uint32_t local) const {
  // Zero means "no number", and an object that has not been given one must not match it. Of the
  // lists searched, only the default planes may have empty slots, hence the extra test there.
  if (!local) return nullptr;
  for (auto& d : defaults_)
    if (d && d->Local() == local) return d.Get();
  for (auto& s : sketches_)
    if (s->Local() == local) return s.Get();
  for (auto& c : constructions_)
    if (c->Local() == local) return c.Get();
  for (auto& f : features_)
    if (f->Local() == local) return f.Get();
  for (auto& f : recorded_)
    if (f->Local() == local) return f.Get();
  return nullptr;
}

// Appends to the caller's list without clearing it, in a fixed order: sketches, constructions,
// replayed features, recorded features. Default planes are left out.
void HostModel::SubObjects(const std::function<bool(zrObj3dTypeEnum)>& wants, TVOfMO& r) {
  for (auto& s : sketches_)
    if (wants(o3d_sketch)) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(s.Get())));
  for (auto& c : constructions_)
    if (wants(c->Type())) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(c.Get())));
  for (auto& f : features_)
    if (wants(f->Type())) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(f.Get())));
  for (auto& f : recorded_)
    if (wants(f->Type())) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(f.Get())));
}

void HostModel::Detach() {
  // Callers may hold any of these objects beyond the life of the model, so each is told to let go
  // before the lists drop their references. Clearing first would leave survivors pointing at a
  // model that is gone. A second run, as from the destructor, finds the lists empty.
  for (auto& c : collections_) c->Detach();
  for (auto& s : sketches_) s->Detach();
  for (auto& c : constructions_) c->Detach();
  for (auto& f : features_) f->Detach();
  for (auto& f : recorded_) f->Detach();
  for (auto& d : defaults_)
    if (d) d->Detach();
  collections_.clear();
  sketches_.clear();
  constructions_.clear();
  features_.clear();
  recorded_.clear();
  part_ = nullptr;
}

// ----------------------------------------------------------------- sketches

/// One item of a sketch (a curve or another object of its document) as a
/// model object.
class SketchItemObject final : public Object<IModelObject> {
 public:
  // Holds a reference to the sketch as well as to the item, so neither disappears while a caller
  // keeps the wrapper. Its type is reported as unknown, the same type that GetSubObjects is asked
  // with to obtain it.
  SketchItemObject(std::shared_ptr<HostState> host, SketchObject* sketch, Object2D* item)
      : Object(std::move(host)), sketch_(sketch), item_(item) {}
  zrObj3dTypeEnum GetModelObjectType() override { return o3d_unknown; }
  std::wstring GetName() override { return {}; }
  void SetName(const std::wstring&) override {}
  bool Update() override { return OwnerDocument() != nullptr; }
  IPartPtr GetParentPart() override { return sketch_ ? sketch_->GetParentPart() : nullptr; }
  DocumentObject* OwnerDocument() override { return sketch_ ? sketch_->OwnerDocument() : nullptr; }

 private:
  Ref<SketchObject> sketch_;
  Ref<Object2D> item_;
};

TVOfMO SketchObject::GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) {
  std::size_t e = Rec(IFeature::Name, "GetSubObjects", {JournalNumber(static_cast<int>(types.size()))});
  TVOfMO r;
  // The contents are not created for this question: a sketch that has not been opened or filled
  // yet simply has no sub-objects.
  DocumentObject* d = doc_ && OwnerDocument() ? doc_.Get() : nullptr;
  auto wants = [&types](zrObj3dTypeEnum t) {
    return std::find(types.begin(), types.end(), t) != types.end();
  };
  if (!d) return r;
  // The unknown type asks for everything, drawing objects and variables alike, while the variable
  // type asks for variables alone. Objects marked as deleted are still in the document's list and
  // have to be skipped.
  if (wants(o3d_unknown))
    for (Object2D* o : d->Contents2D().AllObjects())
      if (!o->Deleted()) {
        Ref<SketchItemObject> item = Make<SketchItemObject>(HostPtr(), this, o);
        r.push_back(IModelObjectPtr(static_cast<IModelObject*>(item.Get())));
      }
  if (wants(o3d_unknown) || wants(o3d_variable))
    for (SketchVariableObject* v : Variables()) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(v)));
  Result(e, std::to_string(r.size()) + " objects");
  return r;
}

SketchObject::~SketchObject() {
  DetachVariables();
  // The document may outlive the sketch if a caller holds it, so its plain pointer back is cleared
  // before it is detached.
  if (doc_) doc_->OwnerSketch = nullptr;
  if (doc_) doc_->Detach();
}

void SketchObject::Detach() {
  DetachVariables();
  if (doc_) doc_->OwnerSketch = nullptr;
  if (doc_) doc_->Detach();
  doc_.Reset();
  on_ = nullptr;
  part_ = nullptr;
  keep_.Reset();
}

DocumentObject* SketchObject::Contents() {
  // After Detach the part is null, so a detached sketch cannot create new contents. Otherwise the
  // fragment document is made on first need and kept, and repeated edits continue in the same one.
  if (!part_ || !OwnerDocument()) return nullptr;
  if (!doc_) SetContents(Make<DocumentObject>(HostPtr(), zrDocumentFragment, false));
  return doc_.Get();
}

void SketchObject::SetContents(Ref<DocumentObject> doc) {
  // The old document must stop naming this sketch as its owner before it is let go, or it would
  // keep a pointer to a sketch it no longer belongs to. The new one is linked only once it is in
  // place.
  if (doc_) doc_->OwnerSketch = nullptr;
  doc_ = std::move(doc);
  if (doc_) doc_->OwnerSketch = this;
}

void SketchObject::SetPlane(IModelObject* plane) {
  std::size_t e = Rec(Kind, "SetPlane", {JournalObject(plane)});
  // Only the reference is kept; the frame is worked out when it is needed, so the sketch follows
  // later changes of its plane. A planar face or another sketch serves as well, because PlaneFrame
  // resolves them.
  if (OwnerDocument()) on_ = IModelObjectPtr(plane);
  else Result(e, "closed");
}

double SketchObject::GetAngle() {
  Rec(Kind, "GetAngle");
  return angle_;
}

void SketchObject::SetAngle(double angle) {
  std::size_t e = Rec(Kind, "SetAngle", {JournalNumber(angle)});
  // The angle is in degrees and turns the sketch about the normal of its plane; see PlaneFrame. A
  // non-finite value is journalled as refused and the old angle stays.
  if (OwnerDocument() && std::isfinite(angle)) angle_ = angle;
  else Result(e, "refused");
}

IZelmarDocument2DPtr SketchObject::BeginEdit(bool flag) {
  std::size_t e = Rec(Kind, "BeginEdit", {JournalBool(flag)});
  DocumentObject* d = Contents();
  if (!d) {
    Result(e, "none");
    return nullptr;
  }
  // The mark only feeds the answer of EndEdit. Beginning twice is allowed and returns the same
  // document; edits are not nested, so one EndEdit closes both.
  editing_ = true;
  Result(e, JournalObject(static_cast<IZelmarDocument*>(d)));
  return IZelmarDocument2DPtr(static_cast<IZelmarDocument2D*>(d));
}

bool SketchObject::EndEdit() {
  std::size_t e = Rec(Kind, "EndEdit");
  // The state is read before it is cleared, so the result says whether an edit was open. A second
  // call in a row returns false.
  bool was = editing_;
  editing_ = false;
  Result(e, JournalBool(was));
  return was;
}

bool SketchObject::GetLocalPoint(double x, double y, double z, double& u, double& v) {
  std::size_t e = Rec(Kind, "GetLocalPoint", {JournalNumber(x), JournalNumber(y), JournalNumber(z)});
  auto f = OwnerDocument() ? PlaneFrame(static_cast<ISketch*>(this)) : std::nullopt;
  if (!f) {
    Result(e, JournalBool(false));
    return false;
  }
  // The point is projected onto the sketch's axes and its distance from the plane is lost. For an
  // unturned sketch on the default XOZ plane, X is (1,0,0) and Y is (0,0,-1), so (3,7,-2) gives u
  // = 3 and v = 2. On failure u and v are left as they were.
  Vec3 d = Sub({x, y, z}, f->O);
  u = Dot(d, f->X);
  v = Dot(d, f->Y);
  Result(e, JournalNumber(u) + ", " + JournalNumber(v));
  return true;
}

}  // namespace zrapi::detail

// ------------------------------------------------- what a part hands out

namespace zrapi::detail {

namespace {
// The interface and the kind have to belong together. The cast compiles for any interface the
// collection class implements, so a mismatch between the two would not be noticed here.
template <class I>
SmartPtr<I> CollectionOf(PartObject& p, IID kind, bool surface) {
  if (!p.OwnerDocument()) return nullptr;
  return SmartPtr<I>(static_cast<I*>(p.Tree().Model().Collection(kind, surface)));
}
}  // namespace

ISketchsPtr PartObject::GetSketchs() {
  Rec(IModelContainer::Name, "GetSketchs");
  return CollectionOf<ISketchs>(*this, iid::ISketchs, false);
}

// False selects the solid features, bosses and cuts; surfaces are reached through
// HostModel::GetExtrusions.
IExtrusionsPtr PartObject::GetExtrusions() {
  Rec(IModelContainer::Name, "GetExtrusions");
  return CollectionOf<IExtrusions>(*this, iid::IExtrusions, false);
}

IRotatedsPtr PartObject::GetRotateds() {
  Rec(IModelContainer::Name, "GetRotateds");
  return CollectionOf<IRotateds>(*this, iid::IRotateds, false);
}

IEvolutionsPtr PartObject::GetEvolutions() {
  Rec(IModelContainer::Name, "GetEvolutions");
  return CollectionOf<IEvolutions>(*this, iid::IEvolutions, false);
}

IBooleansPtr PartObject::GetBooleans() {
  Rec(IModelContainer::Name, "GetBooleans");
  return CollectionOf<IBooleans>(*this, iid::IBooleans, false);
}

IPlanes3DPtr PartAuxObject::GetPlanes3D() {
  Rec(IAuxiliaryGeomContainer::Name, "GetPlanes3D");
  // The container may have lost its part, so that is tested before the part is dereferenced; a
  // closed document is handled inside CollectionOf.
  return part_ ? CollectionOf<IPlanes3D>(*part_, iid::IPlanes3D, false) : nullptr;
}

IAxes3DPtr PartAuxObject::GetAxes3D() {
  Rec(IAuxiliaryGeomContainer::Name, "GetAxes3D");
  return part_ ? CollectionOf<IAxes3D>(*part_, iid::IAxes3D, false) : nullptr;
}

ISplitLinesPtr PartAuxObject::GetSplitLines() {
  Rec(IAuxiliaryGeomContainer::Name, "GetSplitLines");
  return part_ ? CollectionOf<ISplitLines>(*part_, iid::ISplitLines, false) : nullptr;
}

/// The parameters of opening a part for editing in place.
class OpenParamObject final : public Object<IOpenDocumentParam> {
 public:
  explicit OpenParamObject(std::shared_ptr<HostState> host) : Object(std::move(host)) {}
  bool GetVisible() override { return visible_; }
  void SetVisible(bool v) override {
    Rec(Kind, "SetVisible", {JournalBool(v)});
    visible_ = v;
  }

 private:
  // A new parameter object is made for each request, so this value is the starting point each time
  // and changing one object does not affect another.
  bool visible_ = true;
};

IOpenDocumentParamPtr PartObject::GetOpenDocumentParam() {
  std::size_t e = Rec(IPart::Name, "GetOpenDocumentParam");
  if (!OwnerDocument()) return nullptr;
  Ref<OpenParamObject> o = Make<OpenParamObject>(HostPtr());
  Result(e, JournalObject(static_cast<IOpenDocumentParam*>(o.Get())));
  return IOpenDocumentParamPtr(static_cast<IOpenDocumentParam*>(o.Get()));
}

IZelmarDocument3DPtr PartObject::BeginEditInPlace(IOpenDocumentParam* param) {
  std::size_t e = Rec(IPart::Name, "BeginEditInPlace", {JournalObject(param)});
  DocumentObject* d = OwnerDocument();
  if (!d || Injected(e, IPart::Name, "BeginEditInPlace") != FailMode::Pass) return nullptr;
  // The document records which part is being edited, and a later call for another part replaces
  // that record. The parameters are only journalled, and the caller receives the part's own
  // document, not a copy.
  d->SetEditInPlace(static_cast<IFeature*>(this));
  return IZelmarDocument3DPtr(static_cast<IZelmarDocument3D*>(d));
}

bool PartObject::EndEditInPlace(bool flag) {
  std::size_t e = Rec(IPart::Name, "EndEditInPlace", {JournalBool(flag)});
  DocumentObject* d = OwnerDocument();
  // Only the part marked as being edited may end the edit; a call on another part returns false
  // and leaves the running edit alone. The part is passed as IFeature here just as in
  // BeginEditInPlace, so the same pointer is compared.
  if (!d || !d->IsEditInPlaceOf(static_cast<IFeature*>(this))) {
    Result(e, JournalBool(false));
    return false;
  }
  d->SetEditInPlace(nullptr);
  return true;
}

}  // namespace zrapi::detail
