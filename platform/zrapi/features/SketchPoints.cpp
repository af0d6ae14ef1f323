// Points drawn in a sketch as host-core objects: a feature can keep one
// among its references, and on every rebuild it reads where the point lies
// now (the sketch's plane, the point's sketch coordinates), so that moving
// the point in the sketch moves what the feature places there.
#include "platform/zrapi/features/SketchPointsImpl.h"

#include "platform/zrapi/core/CoreImpl.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/features/Features3DImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

namespace {

/// The live points of a sketch, in drawing order.
std::vector<Object2D*> PointsOf(SketchObject* sketch) {
  std::vector<Object2D*> r;
  DocumentObject* d = sketch && sketch->OwnerDocument() && sketch->HasContents() ? sketch->Contents() : nullptr;
  Contents2DObject* c = d ? d->Contents2DIfAny() : nullptr;
  if (!c) return r;
  for (Object2D* o : c->AllObjects())
    if (o->Type() == zrDrPoint && !o->Deleted()) r.push_back(o);
  return r;
}

}  // namespace

SketchObject* SketchOfPoint(Object2D* o) {
  DocumentObject* d = o && o->Type() == zrDrPoint ? o->OwnerDocument() : nullptr;
  SketchObject* s = d ? d->OwnerSketch : nullptr;
  return s && s->OwnerDocument() ? s : nullptr;
}

PartObject* PartOfSketchPoint(Object2D* o) {
  SketchObject* s = SketchOfPoint(o);
  IPartPtr p = s ? s->GetParentPart() : nullptr;
  return NativeAs<PartObject>(p.Get());
}

bool SketchPointPlace(Object2D* o, std::uint32_t& sketchLocal, std::uint32_t& index) {
  SketchObject* s = SketchOfPoint(o);
  if (!s || !s->Local()) return false;
  std::vector<Object2D*> points = PointsOf(s);
  for (std::size_t i = 0; i < points.size(); ++i)
    if (points[i] == o) {
      sketchLocal = s->Local();
      index = static_cast<std::uint32_t>(i);
      return true;
    }
  return false;
}

Object2D* SketchPointAt(SketchObject* sketch, std::uint32_t index) {
  std::vector<Object2D*> points = PointsOf(sketch);
  return index < points.size() ? points[index] : nullptr;
}

CoreFace* Object2D::PointCore() {
  if (!SketchOfPoint(this)) return nullptr;
  if (!pointCore_) pointCore_ = std::make_shared<CoreFace>(this, std::initializer_list<unsigned>{IfSomethingId, IfPointObjectId});
  return pointCore_.get();
}

bool CoreFace::GetPoint3D(double point[3]) {
  auto* o = dynamic_cast<Object2D*>(owner_);
  if (!o) return false;
  HostState& h = o->Host();
  std::size_t e = h.Log.Record(o->LivingReference(), "IfPointObject", "GetPoint3D", {});
  FailMode m = h.Fail.Check("IfPointObject", "GetPoint3D");
  if (m == FailMode::Throw) {
    h.Log.SetResult(e, "thrown (injected)");
    throw HostFailure("IfPointObject::GetPoint3D failed (injected)");
  }
  if (m != FailMode::Pass) {
    h.Log.SetResult(e, "failed (injected)");
    return false;
  }
  SketchObject* s = SketchOfPoint(o);
  std::optional<Frame3> f = s ? PlaneFrame(static_cast<ISketch*>(s)) : std::nullopt;
  if (!f) {
    h.Log.SetResult(e, "false (no sketch)");
    return false;
  }
  const Vec3 p = f->At(o->Num("X"), o->Num("Y"));
  for (int i = 0; i < 3; ++i) point[i] = p[static_cast<std::size_t>(i)];
  h.Log.SetResult(e, JournalNumber(p[0]) + ", " + JournalNumber(p[1]) + ", " + JournalNumber(p[2]));
  return true;
}

}  // namespace zrapi::detail
