// Projections of bodies with hidden-line removal and their sections.
#include "platform/p7k/PkProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <BRep_Builder.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <HLRAlgo_Projector.hxx>
#include <Precision.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "platform/p7k/PkFailureImpl.h"
#include "platform/p7k/PkOcctImpl.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopoImpl.h"

namespace {

/// The angular deflection of the polylines (radians).
constexpr double kAngular = 0.1;

/// The parameters at which an edge's curve is sampled: the tangential
/// deflection's own points. A line's ends and a circle's even steps are
/// worked out here, as the tangential deflection works them out, without
/// its point sequences (most edges of a view are lines and circles); other
/// curves go through it. Parameters rise from the first to the last.
void Samples(const BRepAdaptor_Curve& curve, double deflection, std::vector<double>& at) {
  at.clear();
  const GeomAbs_CurveType type = curve.GetType();
  if ((type == GeomAbs_Line || type == GeomAbs_Circle) && deflection >= Precision::Confusion()) {
    const double first = std::min(curve.FirstParameter(), curve.LastParameter());
    const double last = std::max(curve.FirstParameter(), curve.LastParameter());
    if (type == GeomAbs_Line) {
      at = {first, last};
      return;
    }
    double step = GCPnts_TangentialDeflection::ArcAngularStep(curve.Circle().Radius(), deflection, kAngular,
                                                              Precision::Confusion());
    const double span = last - first;
    const int steps = std::max(static_cast<int>(std::min(std::ceil(span / step), 1.0e+6)), 1);
    step = span / steps;
    at.reserve(static_cast<std::size_t>(steps) + 1 + 12);
    double t = first;
    for (int i = 1; i <= steps; ++i, t += step) at.push_back(t);
    at.push_back(last);
    return;
  }
  GCPnts_TangentialDeflection points(curve, kAngular, deflection, 2);
  if (points.NbPoints() < 2) return;
  at.reserve(static_cast<std::size_t>(points.NbPoints()));
  for (int i = 1; i <= points.NbPoints(); ++i) at.push_back(points.Parameter(i));
}

/// The edges of `shape` as polylines; `map` takes a point of an edge to the
/// view's plane.
template <class Map>
void Collect(const TopoDS_Shape& shape, double deflection, bool hidden, bool section, Map map,
             std::vector<PkProjectedLine>& out, bool smooth = false) {
  if (shape.IsNull()) return;
  std::vector<double> at;
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
    BRepAdaptor_Curve curve(edge);
    Samples(curve, deflection, at);
    if (at.size() < 2) continue;
    // A circle keeps the points where it reaches furthest along the view's
    // x and y, so that a size measured on the polyline is the curve's own.
    if (curve.GetType() == GeomAbs_Circle) {
      const gp_Circ c = curve.Circle();
      const gp_Dir cx = c.XAxis().Direction(), cy = c.YAxis().Direction();
      const double first = std::min(at.front(), at.back()), last = std::max(at.front(), at.back());
      for (const double t0 : {std::atan2(cy.X(), cx.X()), std::atan2(cy.Y(), cx.Y())})
        for (int k = -2; k <= 3; ++k) {
          const double t = t0 + k * std::numbers::pi;
          if (t > first + 1e-9 && t < last - 1e-9) at.push_back(t);
        }
      std::sort(at.begin(), at.end());
    }
    PkProjectedLine line;
    line.hidden = hidden;
    line.section = section;
    line.smooth = smooth;
    line.points.reserve(at.size());
    for (double t : at) line.points.push_back(map(curve.Value(t)));
    out.push_back(std::move(line));
  }
}

/// Half the side of the box that stands for an open region: far beyond any die.
constexpr double Far = 1e5;

/// The region a plane of a stepped section keeps: ahead of the plane, from
/// `from` to `to` along `along` (open ends reach Far).
TopoDS_Shape Region(const PkSectionPlane& s) {
  const gp_Dir n(s.normal.x, s.normal.y, s.normal.z), t(s.along.x, s.along.y, s.along.z);
  const gp_Dir d = n.Crossed(t);
  const gp_Pnt o(s.origin.x, s.origin.y, s.origin.z);
  const double at = gp_Vec(o.XYZ()).Dot(gp_Vec(t));
  const double from = std::isfinite(s.from) ? s.from : at - Far;
  const double to = std::isfinite(s.to) ? s.to : at + Far;
  // The corner: on the plane, at `from` along t and far back along d.
  const gp_Pnt corner = o.Translated(gp_Vec(t) * (from - at) - gp_Vec(d) * Far);
  return BRepPrimAPI_MakeBox(gp_Ax2(corner, n, t), to - from, 2 * Far, Far).Shape();
}

/// The faces of `piece` that lie in the plane of `s`: its cut face.
TopoDS_Shape CutFaces(const TopoDS_Shape& piece, const PkSectionPlane& s) {
  const gp_Pln plane(gp_Pnt(s.origin.x, s.origin.y, s.origin.z), gp_Dir(s.normal.x, s.normal.y, s.normal.z));
  BRep_Builder builder;
  TopoDS_Compound faces;
  builder.MakeCompound(faces);
  for (TopExp_Explorer ex(piece, TopAbs_FACE); ex.More(); ex.Next()) {
    BRepAdaptor_Surface surface(TopoDS::Face(ex.Current()));
    if (surface.GetType() != GeomAbs_Plane) continue;
    const gp_Pln p = surface.Plane();
    if (std::fabs(p.Axis().Direction().Dot(plane.Axis().Direction())) < 1 - 1e-9) continue;
    if (plane.Distance(p.Location()) > 1e-6) continue;
    builder.Add(faces, ex.Current());
  }
  return faces;
}

}  // namespace

PkResultType ProjectBodies(const std::vector<PkProjectionBody>& bodies, const PkVector3D& xDir, const PkVector3D& yDir,
                           const PkSectionPlane* section, double deflection, std::vector<PkProjectedLine>& out) {
  std::vector<PkSectionPlane> planes;
  if (section) planes.push_back(*section);
  return ProjectBodies(bodies, xDir, yDir, planes, deflection, out);
}

PkResultType ProjectBodies(const std::vector<PkProjectionBody>& bodies, const PkVector3D& xDir, const PkVector3D& yDir,
                           const std::vector<PkSectionPlane>& planes, double deflection,
                           std::vector<PkProjectedLine>& out) {
  PkOperation op("ProjectBodies");
  out.clear();
  const gp_Vec x(xDir.x, xDir.y, xDir.z), y(yDir.x, yDir.y, yDir.z);
  if (x.Magnitude() < Math::region || y.Magnitude() < Math::region ||
      std::fabs(x.Normalized().Dot(y.Normalized())) > 1e-6 || !(deflection > 0)) {
    PkFail("the view's directions are not two perpendicular vectors, or the deflection is not positive");
    return op.Done(rt_ParameterError);
  }
  auto bounded = [](const PkSectionPlane& s) { return std::isfinite(s.from) || std::isfinite(s.to); };
  for (const PkSectionPlane& s : planes) {
    const gp_Vec n(s.normal.x, s.normal.y, s.normal.z), t(s.along.x, s.along.y, s.along.z);
    if (n.Magnitude() < Math::region) {
      PkFail("a section plane has no normal");
      return op.Done(rt_ParameterError);
    }
    if (bounded(s) && (std::fabs(t.Magnitude() - 1) > 1e-6 || std::fabs(t.Dot(n.Normalized())) > 1e-6 ||
                       !(s.from < s.to))) {
      PkFail("a stepped section's plane has no unit direction in it, or an empty extent");
      return op.Done(rt_ParameterError);
    }
  }
  const gp_Dir dx(x), dz(x.Crossed(y));
  const gp_Ax2 frame(gp::Origin(), dz, dx);
  try {
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    std::vector<TopoDS_Shape> sections;
    int added = 0;
    for (const PkProjectionBody& body : bodies) {
      if (!body.solid) continue;
      TopoDS_Shape shape = PkTopoAccess::Shape(*body.solid);
      if (shape.IsNull()) continue;
      // The body as it stands under the identity; under a motion, the same
      // body located there (no copy of its geometry); a mirror or a scaling,
      // which a location cannot hold, moves a copy.
      if (!body.place.IsIdentity(0.0)) {
        gp_Trsf place;
        if (!ToGpTrsf(body.place, place)) {
          PkFail("a body's placement is not a rigid motion");
          return op.Done(rt_ParameterError);
        }
        if (std::fabs(place.ScaleFactor() - 1.0) <= TopLoc_Location::ScalePrec() && !place.IsNegative())
          shape = shape.Moved(TopLoc_Location(place));
        else
          shape = BRepBuilderAPI_Transform(shape, place, true).Shape();
      }
      if (planes.size() == 1 && !bounded(planes[0])) {
        const PkSectionPlane* section = &planes[0];
        const gp_Pnt o(section->origin.x, section->origin.y, section->origin.z);
        const gp_Dir n(section->normal.x, section->normal.y, section->normal.z);
        const gp_Pln plane(o, n);
        // The half-space behind the plane is taken away.
        TopoDS_Face face = BRepBuilderAPI_MakeFace(plane).Face();
        TopoDS_Solid behind = BRepPrimAPI_MakeHalfSpace(face, o.Translated(-gp_Vec(n))).Solid();
        BRepAlgoAPI_Section cut(shape, plane, true);
        if (cut.IsDone()) sections.push_back(cut.Shape());
        BRepAlgoAPI_Cut kept(shape, behind);
        if (!kept.IsDone()) {
          PkFail("a body could not be cut by the section plane");
          return op.Done(rt_SolidError);
        }
        shape = kept.Shape();
      } else if (!planes.empty()) {
        // A stepped section: each plane keeps its own region; the pieces,
        // joined, are projected as one body and each plane's cut face is
        // outlined.
        TopTools_ListOfShape pieces;
        for (const PkSectionPlane& s : planes) {
          BRepAlgoAPI_Common piece(shape, Region(s));
          if (!piece.IsDone()) {
            PkFail("a body could not be cut by a plane of the stepped section");
            return op.Done(rt_SolidError);
          }
          sections.push_back(CutFaces(piece.Shape(), s));
          pieces.Append(piece.Shape());
        }
        if (pieces.Extent() == 1) {
          shape = pieces.First();
        } else {
          TopTools_ListOfShape first;
          first.Append(pieces.First());
          pieces.RemoveFirst();
          BRepAlgoAPI_Fuse joined;
          joined.SetArguments(first);
          joined.SetTools(pieces);
          joined.Build();
          if (!joined.IsDone()) {
            PkFail("the pieces of a stepped section could not be joined");
            return op.Done(rt_SolidError);
          }
          // The seams where the pieces meet are no edges of the body.
          ShapeUpgrade_UnifySameDomain unify(joined.Shape(), true, true, false);
          unify.Build();
          shape = unify.Shape();
        }
      }
      algo->Add(shape);
      ++added;
    }
    if (!added) return op.Done(rt_Empty);
    algo->Projector(HLRAlgo_Projector(frame));
    algo->Update();
    algo->Hide();
    HLRBRep_HLRToShape shapes(algo);
    auto flat = [](const gp_Pnt& p) { return PkCartPoint(p.X(), p.Y()); };
    auto build = [](TopoDS_Shape s) {
      if (!s.IsNull()) BRepLib::BuildCurves3d(s);
      return s;
    };
    Collect(build(shapes.VCompound()), deflection, false, false, flat, out);
    Collect(build(shapes.OutLineVCompound()), deflection, false, false, flat, out);
    Collect(build(shapes.HCompound()), deflection, true, false, flat, out);
    Collect(build(shapes.OutLineHCompound()), deflection, true, false, flat, out);
    Collect(build(shapes.Rg1LineVCompound()), deflection, false, false, flat, out, true);
    Collect(build(shapes.Rg1LineHCompound()), deflection, true, false, flat, out, true);
    const gp_Dir dy = dz.Crossed(dx);
    auto onView = [&](const gp_Pnt& p) {
      const gp_Vec v(p.XYZ());
      return PkCartPoint(v.Dot(gp_Vec(dx)), v.Dot(gp_Vec(dy)));
    };
    for (const TopoDS_Shape& s : sections) Collect(s, deflection, false, true, onView, out);
  } catch (...) {
    PkFailOnException();
    out.clear();
    return op.Done(rt_NotSupported);
  }
  return op.Done(out.empty() ? rt_Empty : rt_Success);
}
