// The measurement container of a part and its two collections.
#include "platform/zrapi/model3d/MeasurementsImpl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMeasure.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

namespace {

/// The kernel face, edge or vertex of a model object; null for another
/// object or one whose body is gone.
const PkTopologyItem* KernelItem(IModelObject* o) {
  // The classes are tried in turn. An object that matches one returns its Kernel() at once, even
  // when that is null.
  if (auto* f = NativeAs<FaceObject>(o)) return f->Kernel();
  if (auto* e = NativeAs<EdgeObject>(o)) return e->Kernel();
  if (auto* v = NativeAs<VertexObject>(o)) return v->Kernel();
  return nullptr;
}

/// The direction of a model object: a planar face's normal, the axis of a
/// cylindrical or conical face, a straight edge's direction. False for
/// other objects.
bool Direction(IModelObject* o, PkVector3D& d) {
  if (auto* f = NativeAs<FaceObject>(o)) {
    PkFace* k = f->Kernel();
    if (!k) return false;
    PkPlacement3D p;
    // A plane is tried first; only a face without a plane placement goes on to the test of its
    // surface type.
    if (k->GetPlanePlacement(p)) {
      d = p.GetAxisZ();
      return true;
    }
    const PkeSurfaceType t = k->GetSurface().IsA();
    // Other surface types have no single direction here, so they end in false and GetAngle reports
    // 0 for them.
    if ((t == st_CylinderSurface || t == st_ConeSurface) && k->GetSurface().GetPlacement(p)) {
      d = p.GetAxisZ();
      return true;
    }
    return false;
  }
  if (auto* e = NativeAs<EdgeObject>(o)) {
    PkCurveEdge* k = e->Kernel();
    const PkCurve3D* c = k ? k->GetCurve() : nullptr;
    if (!c || !c->IsStraight()) return false;
    // A straight curve runs the same way throughout, so the tangent at its start parameter stands
    // for the whole edge.
    c->Tangent(c->GetTMin(), d);
    // A zero tangent is turned away because GetAngle divides by the length of the direction.
    return d.Length() > 0;
  }
  return false;
}

/// The length an object adds to an edge-length measurement.
double LengthOf(IModelObject* o) {
  // An edge counts with its own length, a face with the lengths of its edges. Another object, or
  // one without a kernel item, adds 0.
  if (auto* e = NativeAs<EdgeObject>(o)) {
    PkCurveEdge* k = e->Kernel();
    const PkCurve3D* c = k ? k->GetCurve() : nullptr;
    return c ? c->GetMetricLength() : 0.0;
  }
  if (auto* f = NativeAs<FaceObject>(o)) {
    PkFace* k = f->Kernel();
    if (!k) return 0.0;
    RPArray<PkCurveEdge> edges;
    k->GetEdges(edges);
    double sum = 0;
    // Each face adds up its own edges, so an edge shared by two measured faces counts twice: two
    // squares of side 10 side by side give 80, not 70.
    for (PkCurveEdge* g : edges) {
      const PkCurve3D* c = g ? g->GetCurve() : nullptr;
      if (c) sum += c->GetMetricLength();
    }
    return sum;
  }
  return 0.0;
}

}  // namespace

// ------------------------------------------------ distance and angle

DocumentObject* DistanceAndAngleObject::OwnerDocument() { return owner_ ? owner_->OwnerDocument() : nullptr; }

bool DistanceAndAngleObject::SetObject(int n, IModelObject* object) {
  std::size_t e = Rec(Kind, "SetObject", {JournalNumber(n), JournalObject(object)});
  if (n != 1 && n != 2) {
    Result(e, "false");
    return false;
  }
  // Objects 1 and 2 sit at indices 0 and 1. The kind of object is not checked here: one that
  // cannot be measured shows up later as a distance or angle of 0, and a null empties the place.
  objects_[n - 1] = IModelObjectPtr(object);
  return true;
}

IModelObjectPtr DistanceAndAngleObject::GetObject(int n) {
  Rec(Kind, "GetObject", {JournalNumber(n)});
  return n == 1 || n == 2 ? objects_[n - 1] : nullptr;
}

// Measures afresh on each call, so the result follows the bodies as they are now. A 0 can mean
// that the objects touch or that no distance could be found.
double DistanceAndAngleObject::GetDistance() {
  std::size_t e = Rec(Kind, "GetDistance");
  double d = 0;
  const PkTopologyItem* a = objects_[0] ? KernelItem(objects_[0].Get()) : nullptr;
  const PkTopologyItem* b = objects_[1] ? KernelItem(objects_[1].Get()) : nullptr;
  // d is set back to 0 here because PkMinDistance takes it by reference and its failure must not
  // leak a half-made value.
  if (!OwnerDocument() || !a || !b || !PkMinDistance(*a, *b, d)) d = 0;
  Result(e, JournalNumber(d));
  return d;
}

// The angle lies between 0 and 180 degrees and keeps the sense of the directions: normals (0,0,1)
// and (0,0,-1) give 180, not 0. A missing object or direction gives 0.
double DistanceAndAngleObject::GetAngle() {
  std::size_t e = Rec(Kind, "GetAngle");
  double angle = 0;
  PkVector3D a, b;
  if (OwnerDocument() && objects_[0] && objects_[1] && Direction(objects_[0].Get(), a) &&
      Direction(objects_[1].Get(), b)) {
    const double c = (a * b) / (a.Length() * b.Length());
    // Rounding can carry the cosine slightly past 1 or -1, where acos gives NaN, hence the clamp.
    // A cosine of 0.5 gives 60 degrees.
    angle = std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
  }
  Result(e, JournalNumber(angle));
  return angle;
}

// ------------------------------------------------ edge length

DocumentObject* EdgeLengthObject::OwnerDocument() { return owner_ ? owner_->OwnerDocument() : nullptr; }

void EdgeLengthObject::SetObjects(const std::vector<IModelObjectPtr>& objects) {
  std::string list;
  for (const IModelObjectPtr& o : objects) {
    if (!list.empty()) list += ' ';
    list += o ? JournalObject(o.Get()) : "none";
  }
  Rec(Kind, "SetObjects", {"[" + list + "]"});
  // Replaces the former list as a whole. Empty entries are kept, so GetObjects returns them, and
  // GetValue passes over them.
  objects_ = objects;
}

std::vector<IModelObjectPtr> EdgeLengthObject::GetObjects() {
  Rec(Kind, "GetObjects");
  return objects_;
}

// The sum is worked out on each call. An edge of 15 and a square face of side 10 give 15 + 40 =
// 55; an object listed twice counts twice.
double EdgeLengthObject::GetValue() {
  std::size_t e = Rec(Kind, "GetValue");
  double sum = 0;
  if (OwnerDocument())
    for (const IModelObjectPtr& o : objects_)
      if (o) sum += LengthOf(o.Get());
  Result(e, JournalNumber(sum));
  return sum;
}

// ------------------------------------------------ the collections

DocumentObject* DistanceAndAngleListObject::OwnerDocument() { return owner_ ? owner_->OwnerDocument() : nullptr; }

int DistanceAndAngleListObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(items_.size());
}

IDistanceAndAngleMeasurementPtr DistanceAndAngleListObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  // Indices run from 0 to GetCount() - 1; others journal "none" and give null.
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    Result(e, "none");
    return nullptr;
  }
  return IDistanceAndAngleMeasurementPtr(items_[index].Get());
}

IDistanceAndAngleMeasurementPtr DistanceAndAngleListObject::Add() {
  std::size_t e = Rec(Kind, "Add");
  if (!OwnerDocument() || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  // The new measurement gets the container as its owner, not this list, and starts without
  // objects, so its distance and angle read 0 until both are set.
  items_.push_back(Make<DistanceAndAngleObject>(HostPtr(), owner_));
  Result(e, JournalObject(static_cast<IDistanceAndAngleMeasurement*>(items_.back().Get())));
  return IDistanceAndAngleMeasurementPtr(items_.back().Get());
}

DocumentObject* EdgeLengthListObject::OwnerDocument() { return owner_ ? owner_->OwnerDocument() : nullptr; }

int EdgeLengthListObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(items_.size());
}

IEdgeLengthMeasurementPtr EdgeLengthListObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    Result(e, "none");
    return nullptr;
  }
  return IEdgeLengthMeasurementPtr(items_[index].Get());
}

IEdgeLengthMeasurementPtr EdgeLengthListObject::Add() {
  std::size_t e = Rec(Kind, "Add");
  if (!OwnerDocument() || Injected(e, Kind, "Add") != FailMode::Pass) return nullptr;
  // The list keeps its own reference, so the measurement stays reachable through GetItem after the
  // caller lets go. Its value is 0 until SetObjects is called.
  items_.push_back(Make<EdgeLengthObject>(HostPtr(), owner_));
  Result(e, JournalObject(static_cast<IEdgeLengthMeasurement*>(items_.back().Get())));
  return IEdgeLengthMeasurementPtr(items_.back().Get());
}

// ------------------------------------------------ the container

MeasurementContainerObject::MeasurementContainerObject(std::shared_ptr<HostState> host, PartObject* part)
    : Object(std::move(host)), part_(part) {
  // Both lists are made once and never replaced, so the getters hand out the same two objects on
  // each call and Cut can use them without a null test.
  distances_ = Make<DistanceAndAngleListObject>(HostPtr(), this);
  lengths_ = Make<EdgeLengthListObject>(HostPtr(), this);
}

IDistanceAndAngleMeasurementsPtr MeasurementContainerObject::GetDistanceAndAngleMeasurements() {
  std::size_t e = Rec(Kind, "GetDistanceAndAngleMeasurements");
  if (!OwnerDocument() || Injected(e, Kind, "GetDistanceAndAngleMeasurements") != FailMode::Pass) return nullptr;
  return IDistanceAndAngleMeasurementsPtr(distances_.Get());
}

IEdgeLengthMeasurementsPtr MeasurementContainerObject::GetEdgeLengthMeasurements() {
  std::size_t e = Rec(Kind, "GetEdgeLengthMeasurements");
  if (!OwnerDocument() || Injected(e, Kind, "GetEdgeLengthMeasurements") != FailMode::Pass) return nullptr;
  return IEdgeLengthMeasurementsPtr(lengths_.Get());
}

// Made at the first request. A part that was never asked for measurements has no container, which
// is why its Detach tests for one before cutting.
MeasurementContainerObject& PartObject::Measurements() {
  if (!measurements_) measurements_ = Make<MeasurementContainerObject>(HostPtr(), this);
  return *measurements_;
}

// A caller may hold a measurement or list longer than the part lives, so the plain owner pointers
// are cleared one by one before the lists let their items go. Afterwards the owner document is
// null and computed values read 0.
void MeasurementContainerObject::Cut() {
  part_ = nullptr;
  for (auto& m : distances_->items_) {
    m->owner_ = nullptr;
    m->objects_[0] = m->objects_[1] = nullptr;
  }
  for (auto& m : lengths_->items_) {
    m->owner_ = nullptr;
    m->objects_.clear();
  }
  distances_->items_.clear();
  lengths_->items_.clear();
  distances_->owner_ = nullptr;
  lengths_->owner_ = nullptr;
}

}  // namespace zrapi::detail
