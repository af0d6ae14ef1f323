#include "platform/p7k/PkMeasure.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <cmath>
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

/// A point whose foot on a planar face's plane lies on the face is as far
/// from the face as from the plane: no edge or vertex of the face is
/// nearer. The foot is classified once on the face's own boundary, where
/// the general measure also measures the point against every edge and
/// vertex of the face (a face of many holes costs it a search per edge).
/// False when the face is not planar or the foot falls off it.
bool OverPlanarFace(const TopoDS_Face& face, const gp_Pnt& p, double& distance) {
  const BRepAdaptor_Surface surface(face, Standard_False);
  if (surface.GetType() != GeomAbs_Plane) return false;
  const gp_Pln plane = surface.Plane();
  double u = 0, v = 0;
  ElSLib::Parameters(plane, p, u, v);
  BRepClass_FaceClassifier classifier;
  classifier.Perform(face, gp_Pnt2d(u, v), BRep_Tool::Tolerance(face));
  const TopAbs_State state = classifier.State();
  if (state != TopAbs_IN && state != TopAbs_ON) return false;
  distance = std::fabs(gp_Vec(plane.Location(), p).Dot(gp_Vec(plane.Axis().Direction())));
  return true;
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
    if (s.ShapeType() == TopAbs_FACE && OverPlanarFace(TopoDS::Face(s), gp_Pnt(point.x, point.y, point.z), distance)) {
      ok = true;
      return;
    }
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(gp_Pnt(point.x, point.y, point.z));
    BRepExtrema_DistShapeShape d(v, s);
    if (d.IsDone() && d.NbSolution() > 0) {
      distance = d.Value();
      ok = true;
    }
  });
  return ok;
}
