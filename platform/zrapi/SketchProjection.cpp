// 3D points projected into a sketch as point objects, and the drawing
// object of a 2D document found near a point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/zrapi/Drawing2DImpl.h"
#include "platform/zrapi/DocumentsImpl.h"
#include "platform/zrapi/Model3DAuxImpl.h"
#include "platform/zrapi/TopologyImpl.h"

namespace zrapi::detail {

// Turns a 3D point into a 2D point in the sketch's active view, and finds the drawing object of a
// 2D document nearest to a position. The projection takes just a point object of the sketch's own
// part, converts it with GetLocalPoint and reaches the point collection through the document's
// views. The search compares distances to polylines and keeps the smallest within the radius. Both
// journal the call before checking anything, and note "none" on failure.
TVOfKAO SketchObject::AddProjectionOf(IModelObject* object) {
  std::size_t e = Rec(Kind, "AddProjectionOf", {JournalObject(object)});
  auto* point = NativeAs<Aux3DObject>(object);
  DocumentObject* d = OwnerDocument() ? Contents() : nullptr;
  double u = 0, v = 0;
  if (!d || !point || std::string(point->kind_) != IPoint3D::Name || !point->owner_ ||
      point->owner_->part_ != part_ || !GetLocalPoint(point->Num("X"), point->Num("Y"), point->Num("Z"), u, v)) {
    Result(e, "none");
    return {};
  }
  IDrawingDocumentPtr drawing = IDrawingDocumentPtr::Query(static_cast<IZelmarDocument2D*>(d));
  IViewsAndLayersManagerPtr manager = drawing ? drawing->GetViewsAndLayersManager() : nullptr;
  IViewsPtr views = manager ? manager->GetViews() : nullptr;
  IDrawingContainerPtr container{views ? views->GetActiveView() : nullptr};
  IPointsPtr points = container ? container->GetPoints() : nullptr;
  IPointPtr made = points ? points->Add() : nullptr;
  if (!made) {
    Result(e, "none");
    return {};
  }
  made->SetX(u);
  made->SetY(v);
  made->Update();
  return {IZelmarAPIObjectPtr(made)};
}

namespace {

/// Distance from (x, y) to the segment (ax, ay) - (bx, by).
double ToSegment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  // A segment of zero length takes t = 0, which avoids a division by zero and measures to its
  // start point.
  double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
  // Clamping keeps the foot on the segment: from (5, 4) to (0, 0) - (2, 0) t is 2.5, becomes 1,
  // and the distance is 5.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

}  // namespace

IDrawingObjectPtr DocumentObject::FindObject(double x, double y, double radius) {
  std::size_t e = Rec(Kind, "FindObject", {JournalNumber(x), JournalNumber(y), JournalNumber(radius)});
  // The negated test refuses a NaN radius as well as a negative one; a radius of 0 still finds an
  // object at distance 0.
  if (Closed() || !Is2D(type_) || !(radius >= 0)) {
    Result(e, "none");
    return nullptr;
  }
  Object2D* best = nullptr;
  double nearest = std::numeric_limits<double>::infinity();
  for (Object2D* o : Contents2D().AllObjects()) {
    if (o->Deleted()) continue;
    std::vector<double> p = o->Polyline(0.1);
    if (p.empty() && o->num_.count("X") && o->num_.count("Y")) {
      double px = o->Num("X"), py = o->Num("Y");
      o->Sheet(px, py);
      p = {px, py};
    }
    double dist = std::numeric_limits<double>::infinity();
    if (p.size() == 2) dist = std::hypot(x - p[0], y - p[1]);
    // Six numbers are three vertices and give segments at i = 0 and 2; a single vertex gives none,
    // so it is measured above.
    for (std::size_t i = 0; i + 3 < p.size(); i += 2)
      dist = std::min(dist, ToSegment(x, y, p[i], p[i + 1], p[i + 2], p[i + 3]));
    // Of two objects at the same distance the one made first is found.
    if (dist < nearest) nearest = dist, best = o;
  }
  if (!best || nearest > radius) {
    Result(e, "none");
    return nullptr;
  }
  return IDrawingObjectPtr(static_cast<IDrawingObject*>(best));
}

}  // namespace zrapi::detail
