#include "platform/p7k/PkMeasure.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkOcctImpl.h"
#include "platform/p7k/PkTopoImpl.h"
#include "platform/p7k/PkTopology.h"

namespace {

Handle(Geom_Surface) Basis(const Handle(Geom_Surface)& s) {
  Handle(Geom_RectangularTrimmedSurface) t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s);
  return t.IsNull() ? s : Basis(t->BasisSurface());
}

/// The kernel shape of a face, an edge or a vertex; a null shape otherwise.
TopoDS_Shape ItemShape(const PkTopologyItem& item) {
  if (auto* f = dynamic_cast<const PkFace*>(&item)) return PkTopoAccess::Face(*f);
  if (auto* e = dynamic_cast<const PkEdge*>(&item)) return PkTopoAccess::Edge(*e);
  if (auto* v = dynamic_cast<const PkVertex*>(&item)) return PkTopoAccess::Vertex(*v);
  return TopoDS_Shape();
}

}  // namespace

double PkSurfaceRadius(const PkSurface& surface) {
  double r = 0.0;
  PkGuard([&] {
    const Handle(Geom_Surface) b = Basis(surface.Impl().surface);
    if (auto cyl = Handle(Geom_CylindricalSurface)::DownCast(b); !cyl.IsNull())
      r = cyl->Radius();
    else if (auto cone = Handle(Geom_ConicalSurface)::DownCast(b); !cone.IsNull())
      r = cone->RefRadius();
  });
  return r;
}

bool PkMinDistance(const PkTopologyItem& a, const PkTopologyItem& b, double& distance) {
  bool ok = false;
  PkGuard([&] {
    const TopoDS_Shape sa = ItemShape(a), sb = ItemShape(b);
    if (sa.IsNull() || sb.IsNull()) return;
    BRepExtrema_DistShapeShape d(sa, sb);
    if (d.IsDone() && d.NbSolution() > 0) {
      distance = d.Value();
      ok = true;
    }
  });
  return ok;
}

bool PkMinDistance(const PkTopologyItem& item, const PkCartPoint3D& point, double& distance) {
  bool ok = false;
  PkGuard([&] {
    const TopoDS_Shape s = ItemShape(item);
    if (s.IsNull()) return;
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(gp_Pnt(point.x, point.y, point.z));
    BRepExtrema_DistShapeShape d(v, s);
    if (d.IsDone() && d.NbSolution() > 0) {
      distance = d.Value();
      ok = true;
    }
  });
  return ok;
}
