// What a split line cuts by when it has no sketch: the kernel items its
// cutting objects stand for, and the face outlines worked out from their
// faces as they stand.
#include <cmath>
#include <string_view>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkShell.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/features/Features3DImpl.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"

namespace zrapi::detail {

namespace {

// Turns the cutting objects of a split line into kernel planes and curves. CuttingItems makes a
// plane of each object that has a plane frame and sends the others to CurvesOf, which handles face
// outlines, segments, spirals, edges and axes. OutlineCurves works out the curves of an outline
// from its faces, and GetValid and GetCurves use it too. It hands out curves without a reference,
// while CurvesOf and CuttingItems give one reference with each item. These three add to the
// caller's list only on success and otherwise leave a reason in why.
constexpr double kAxisReach = 10000.0;  ///< mm each way: an axis as a curve reaches past any body

// The list is cleared as well, so no dropped pointer stays behind in it.
void DropAll(RPArray<PkCurve3D>& curves) {
  for (PkCurve3D* c : curves) PkRefItem::DropRef(c);
  curves.clear();
}

// The string_view makes this a comparison of text, not of pointer addresses.
bool Is(const Aux3DObject& a, const char* kind) { return a.kind_ == std::string_view(kind); }

/// How a failure names a cutting object: its place in the list and what
/// it is.
std::string Named(std::size_t index, IZrUnknown* o) {
  std::string what;
  LivingObject* l = Native(o);
  if (auto* a = dynamic_cast<Aux3DObject*>(l)) {
    what = Is(*a, IPoint3D::Name)                  ? "a 3D point"
           : Is(*a, ILineSegment3D::Name)          ? "a 3D segment"
           : Is(*a, ISpiral3D::Name)               ? "a spiral"
           : Is(*a, ILocalCoordinateSystem::Name)  ? "a local coordinate system"
           : Is(*a, IMacroObject3D::Name)          ? "a 3D macro"
                                                   : std::string("an object ") + a->kind_;
  } else if (dynamic_cast<FaceObject*>(l)) {
    what = "a face";
  } else if (dynamic_cast<EdgeObject*>(l)) {
    what = "an edge";
  } else if (dynamic_cast<BodyObject*>(l)) {
    what = "a body";
  } else if (auto* r = dynamic_cast<RecordedFeatureObject*>(l)) {
    what = r->Iid() == iid::ICurveOutLine ? "a face outline" : "a feature of type " + std::to_string(r->Type());
  } else if (auto* f = dynamic_cast<HostFeatureObject*>(l)) {
    what = "a feature of type " + std::to_string(f->Type());
  } else {
    what = o ? "an object the host does not know" : "none";
  }
  // Places are counted from 1 for the reader: index 0 with a null object gives "cutting object 1
  // (none)".
  return "cutting object " + std::to_string(index + 1) + " (" + what + ")";
}

PkPlacement3D FramePlacement(const Frame3& f) {
  PkPlacement3D p;
  // Z goes in ahead of X; swapping them would turn the cutting plane.
  p.Init(PkCartPoint3D(f.O[0], f.O[1], f.O[2]), PkVector3D(f.Z[0], f.Z[1], f.Z[2]),
         PkVector3D(f.X[0], f.X[1], f.X[2]), false);
  return p;
}

/// An end of a 3D segment: its coordinates, or the point object it is at.
std::optional<Vec3> SegmentEnd(Aux3DObject& a, bool first) {
  // Fewer than three stored numbers mean the end is given by a point object, which may yield no
  // position; the caller checks for that.
  const std::vector<double>& p = a.points_[first ? 0 : 1];
  if (p.size() >= 3) return Vec3{p[0], p[1], p[2]};
  return PointOf(a.ends_[first ? 0 : 1].Get());
}

/// The curves an object cuts with (new, or held: one reference each).
/// False, with the reason, for an object without curves.
bool CurvesOf(IZrUnknown* o, const std::string& name, RPArray<PkCurve3D>& curves, std::string& why) {
  LivingObject* l = Native(o);
  if (auto* r = dynamic_cast<RecordedFeatureObject*>(l); r && r->Iid() == iid::ICurveOutLine) {
    RPArray<PkCurve3D> made;
    // The comma operator assigns the reason and then returns false. The object's name goes in
    // front, as in "cutting object 2 (a face outline): the outline has no faces".
    if (!OutlineCurves(*r, made, why)) return why = name + ": " + why, false;
    for (PkCurve3D* c : made) {
      // OutlineCurves took no reference, so the one promised to the caller is added here.
      c->AddRef();
      curves.Add(c);
    }
    return true;
  }
  if (auto* a = dynamic_cast<Aux3DObject*>(l)) {
    if (Is(*a, ILineSegment3D::Name)) {
      auto p1 = SegmentEnd(*a, true), p2 = SegmentEnd(*a, false);
      if (!p1 || !p2) return why = name + " has no ends", false;
      const PkCartPoint3D a1((*p1)[0], (*p1)[1], (*p1)[2]), a2((*p2)[0], (*p2)[1], (*p2)[2]);
      // Ends closer than the kernel's tolerance count as one point, which gives no line to cut
      // with.
      if (a1.DistanceToPoint(a2) < Math::metricRegion) return why = name + " has no length", false;
      PkCurve3D* c = new PkLineSegment3D(a1, a2);
      c->AddRef();
      curves.Add(c);
      return true;
    }
    if (Is(*a, ISpiral3D::Name)) {
      if (!a->helix_) return why = name + " is not built", false;
      // The spiral object goes on using its helix, so the caller gets a reference of its own to
      // drop.
      a->helix_->AddRef();
      curves.Add(a->helix_);
      return true;
    }
  }
  if (auto* e = dynamic_cast<EdgeObject*>(l)) {
    PkCurveEdge* k = e->Kernel();
    if (!k) return why = name + " is no longer an edge of its body", false;
    PkCurve3D* c = k->MakeCurve();
    if (!c) return why = name + " has no curve", false;
    c->AddRef();
    curves.Add(c);
    return true;
  }
  // An axis (of two planes, a default axis): a line through the model.
  if (auto line = AxisLine(o)) {
    // The segment runs from P - 10000 D to P + 10000 D: P = (0, 0, 5) and D = (1, 0, 0) give
    // (-10000, 0, 5) to (10000, 0, 5).
    const Vec3 &p = line->P, &d = line->D;
    PkCurve3D* c = new PkLineSegment3D(
        PkCartPoint3D(p[0] - kAxisReach * d[0], p[1] - kAxisReach * d[1], p[2] - kAxisReach * d[2]),
        PkCartPoint3D(p[0] + kAxisReach * d[0], p[1] + kAxisReach * d[1], p[2] + kAxisReach * d[2]));
    c->AddRef();
    curves.Add(c);
    return true;
  }
  // The message speaks of planes too because CuttingItems tries the object as a plane before it
  // comes here.
  return why = name + " is neither a plane nor a curve to split by", false;
}

}  // namespace

bool OutlineCurves(RecordedFeatureObject& outline, RPArray<PkCurve3D>& curves, std::string& why) {
  const PkVector3D direction(outline.Num("X"), outline.Num("Y"), outline.Num("Z"));
  // NaN is tested for on its own, since comparisons with it are false and a zero test could let it
  // through.
  if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z) ||
      direction.IsZero())
    return why = "the outline has no direction", false;
  const TVOfMO faces = outline.Objects("Faces");
  if (faces.empty()) return why = "the outline has no faces", false;
  // Curves gather here first, so a bad face later in the list leaves the caller's list as it was.
  RPArray<PkCurve3D> made;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    auto* face = NativeAs<FaceObject>(faces[i].Get());
    // The kernel face is looked up at each call, so the outline follows its faces through rebuilds
    // and fails when one can no longer be found.
    PkFace* k = face ? face->Kernel() : nullptr;
    const std::string name = "face " + std::to_string(i + 1) + " of the outline";
    if (!k) {
      DropAll(made);
      return why = name + " is not a face of a body", false;
    }
    if (SilhouetteCurve(k->GetSurface(), direction, false, made) != rt_Success) {
      // Curves of the earlier faces may already be in the list, and nobody else knows of them.
      DropAll(made);
      return why = name + " is neither flat nor cylindrical", false;
    }
  }
  for (PkCurve3D* c : made) curves.Add(c);
  return true;
}

bool CuttingItems(const TVOfMO& objects, RPArray<PkSpaceItem>& items, std::string& why) {
  if (objects.empty()) return why = "the split line has no cutting object", false;
  RPArray<PkSpaceItem> found;
  // Drops the one reference each gathered item holds. It returns false so that it can end a comma
  // expression after the reason is set.
  auto fail = [&] {
    for (PkSpaceItem* i : found) PkRefItem::DropRef(i);
    return false;
  };
  for (std::size_t i = 0; i < objects.size(); ++i) {
    IZrUnknown* o = objects[i].Get();
    const std::string name = Named(i, o);
    // Named accepts a null object, so the name is ready for this message.
    if (!o) return why = name + " is missing", fail();
    // A plane (a planar face, a sketch) cuts along its section with the faces.
    if (auto frame = PlaneFrame(o)) {
      PkSpaceItem* plane = new PkPlane(FramePlacement(*frame));
      // Gives the plane one reference, as the curves from CurvesOf have, so that fail() can treat
      // all items alike.
      plane->AddRef();
      found.Add(plane);
      continue;
    }
    RPArray<PkCurve3D> curves;
    if (!CurvesOf(o, name, curves, why)) return fail();
    // The reference moves over with the pointer; another AddRef here would never be dropped.
    for (PkCurve3D* c : curves) found.Add(c);
  }
  for (PkSpaceItem* i : found) items.Add(i);
  return true;
}

// ------------------------------------------------------ the face outline

int RecordedFeatureObject::GetValid() {
  // Only face outlines are checked; any other recorded feature reports itself valid.
  if (iid_ != iid::ICurveOutLine) return 1;
  RPArray<PkCurve3D> curves;
  std::string why;
  // Validity is found by really making the curves and dropping them again, so it reflects the
  // faces as they are now.
  const bool ok = OutlineCurves(*this, curves, why);
  DropAll(curves);
  return ok ? 1 : 0;
}

std::vector<IMathCurve3DPtr> RecordedFeatureObject::GetCurves() {
  std::size_t e = Rec(kind_, "GetCurves");
  if (!Live(e)) return {};
  RPArray<PkCurve3D> curves;
  std::string why;
  // On failure the list is still empty, so there is nothing to drop.
  if (!OutlineCurves(*this, curves, why)) {
    Result(e, "none (" + why + ")");
    return {};
  }
  std::vector<IMathCurve3DPtr> r;
  for (PkCurve3D* c : curves) {
    Ref<CurveObject> curve = Make<CurveObject>(HostPtr(), c);
    // The local Ref keeps the object alive until the returned pointer has taken hold of it.
    r.push_back(IMathCurve3DPtr(static_cast<IMathCurve3D*>(curve.Get())));
  }
  Result(e, std::to_string(r.size()) + " curves");
  return r;
}

}  // namespace zrapi::detail
