// Projections of bodies with hidden-line removal and their sections.
#include "platform/p7k/PkProjection.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#endif

#include <BRepBndLib.hxx>
#include <BinTools.hxx>
#include <TopoDS_Iterator.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <HLRAlgo_EdgeStatus.hxx>
#include <HLRAlgo_Projector.hxx>
#include <Precision.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_Data.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <HLRBRep_ShapeBounds.hxx>
#include <HLRTopoBRep_OutLiner.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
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
#include "platform/p7k/PkProjectAheadImpl.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkThreadLoops.h"
#include "platform/p7k/PkTopoImpl.h"
#include "platform/p7k/PkWorkers.h"

namespace {

/// The kinds of lines a projection gives, one after another.
constexpr int kShareKinds = 6;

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

/// The faces of `piece` that lie in the plane of `s`: its cut face. With
/// `within`, only those whose middle lies in the plane's stretch (from it,
/// short of its end): a piece cut by several planes at once holds the cut
/// faces of all of them, and planes that lie in one plane share it.
TopoDS_Shape CutFaces(const TopoDS_Shape& piece, const PkSectionPlane& s, bool within = false) {
  const gp_Pln plane(gp_Pnt(s.origin.x, s.origin.y, s.origin.z), gp_Dir(s.normal.x, s.normal.y, s.normal.z));
  const gp_Vec t(s.along.x, s.along.y, s.along.z);
  BRep_Builder builder;
  TopoDS_Compound faces;
  builder.MakeCompound(faces);
  for (TopExp_Explorer ex(piece, TopAbs_FACE); ex.More(); ex.Next()) {
    BRepAdaptor_Surface surface(TopoDS::Face(ex.Current()));
    if (surface.GetType() != GeomAbs_Plane) continue;
    const gp_Pln p = surface.Plane();
    if (std::fabs(p.Axis().Direction().Dot(plane.Axis().Direction())) < 1 - 1e-9) continue;
    if (plane.Distance(p.Location()) > 1e-6) continue;
    if (within) {
      Bnd_Box box;
      BRepBndLib::Add(ex.Current(), box, Standard_False);
      if (box.IsVoid()) continue;
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      const double middle = gp_Vec((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2).Dot(t);
      if (middle < s.from || middle >= s.to) continue;
    }
    builder.Add(faces, ex.Current());
  }
  return faces;
}

bool Bounded(const PkSectionPlane& s) { return std::isfinite(s.from) || std::isfinite(s.to); }

/// The region all the planes of a stepped section keep, as one solid: the
/// regions of Region joined, a prism whose profile steps from plane to
/// plane. Null when the planes do not share their normal and their
/// direction, or their stretches do not follow one another along it
/// without a gap or an overlap; then each plane's region is cut on its own.
TopoDS_Shape SteppedRegion(const std::vector<PkSectionPlane>& planes) {
  if (planes.size() < 2) return TopoDS_Shape();
  const gp_Vec n = gp_Vec(planes[0].normal.x, planes[0].normal.y, planes[0].normal.z).Normalized();
  const gp_Vec t(planes[0].along.x, planes[0].along.y, planes[0].along.z);
  std::vector<const PkSectionPlane*> order;
  for (const PkSectionPlane& s : planes) {
    const gp_Vec ns = gp_Vec(s.normal.x, s.normal.y, s.normal.z).Normalized();
    const gp_Vec ts(s.along.x, s.along.y, s.along.z);
    if (ns.Dot(n) < 1 - 1e-12 || ts.Dot(t) < 1 - 1e-12) return TopoDS_Shape();
    order.push_back(&s);
  }
  std::sort(order.begin(), order.end(), [](const PkSectionPlane* a, const PkSectionPlane* b) { return a->from < b->from; });
  for (std::size_t i = 0; i + 1 < order.size(); ++i)
    if (!std::isfinite(order[i]->to) || std::fabs(order[i]->to - order[i + 1]->from) > 1e-9) return TopoDS_Shape();
  const gp_Vec d = n.Crossed(t);
  auto along = [&](const PkSectionPlane& s, const gp_Vec& v) { return gp_Vec(s.origin.x, s.origin.y, s.origin.z).Dot(v); };
  // The ends, the top and the sides reach Far beyond the planes, as Region's do.
  const double left = std::isfinite(order.front()->from) ? order.front()->from : along(*order.front(), t) - Far;
  const double right = std::isfinite(order.back()->to) ? order.back()->to : along(*order.back(), t) + Far;
  double top = -1e300, back = 1e300, front = -1e300;
  for (const PkSectionPlane* s : order) {
    top = std::max(top, along(*s, n) + Far);
    back = std::min(back, along(*s, d) - Far);
    front = std::max(front, along(*s, d) + Far);
  }
  if (!(left < right)) return TopoDS_Shape();
  // The profile in the plane across d, at its back: up the left end, along
  // each plane's stretch, a step to the next plane, down the right end.
  const auto point = [&](double u, double v) { return gp_Pnt((t * u + n * v + d * back).XYZ()); };
  BRepBuilderAPI_MakePolygon profile;
  profile.Add(point(left, top));
  profile.Add(point(left, along(*order.front(), n)));
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    const double h = along(*order[i], n), next = along(*order[i + 1], n);
    if (std::fabs(next - h) <= 1e-9) continue;  // one plane goes on: no step
    profile.Add(point(order[i]->to, h));
    profile.Add(point(order[i]->to, next));
  }
  profile.Add(point(right, along(*order.back(), n)));
  profile.Add(point(right, top));
  profile.Close();
  if (!profile.IsDone()) return TopoDS_Shape();
  BRepBuilderAPI_MakeFace face(profile.Wire(), Standard_True);
  if (!face.IsDone()) return TopoDS_Shape();
  BRepPrimAPI_MakePrism prism(face.Face(), d * (front - back), Standard_True);
  return prism.IsDone() ? prism.Shape() : TopoDS_Shape();
}

/// Where a box lies against the region a plane of a section keeps.
enum class Reach { None, Part, Whole };

/// Whether the region of `s` (see Region; ahead of the plane alone for an
/// unbounded plane) reaches none, part or the whole of the box, told from
/// the box's corners with a margin: a body only near the region is cut.
Reach Reaches(const Bnd_Box& box, const PkSectionPlane& s) {
  if (box.IsVoid()) return Reach::None;
  if (box.IsOpen()) return Reach::Part;
  const gp_Vec n = gp_Vec(s.normal.x, s.normal.y, s.normal.z).Normalized();
  const gp_XYZ o(s.origin.x, s.origin.y, s.origin.z);
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  gp_Vec axes[3] = {n, n, n};
  int count = 1;
  double from[3] = {0, 0, 0}, to[3] = {Far, 0, 0};
  if (Bounded(s)) {
    const gp_Vec t(s.along.x, s.along.y, s.along.z);
    const double at = gp_Vec(o).Dot(t);
    axes[1] = t;
    axes[2] = n.Crossed(t);
    from[1] = std::isfinite(s.from) ? s.from - at : -Far;
    to[1] = std::isfinite(s.to) ? s.to - at : Far;
    from[2] = -Far, to[2] = Far;
    count = 3;
  } else {
    to[0] = 1e300;  // the half-space has no far side
  }
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  for (int c = 0; c < 8; ++c) {
    const gp_Vec p(gp_XYZ((c & 1) ? x1 : x0, (c & 2) ? y1 : y0, (c & 4) ? z1 : z0) - o);
    for (int k = 0; k < count; ++k) {
      const double v = p.Dot(axes[k]);
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
    }
  }
  const double margin = 1e-6 * (1 + std::max({std::fabs(x0), std::fabs(y0), std::fabs(z0), std::fabs(x1),
                                              std::fabs(y1), std::fabs(z1)}));
  bool whole = true;
  for (int k = 0; k < count; ++k) {
    if (hi[k] < from[k] - margin || lo[k] > to[k] + margin) return Reach::None;
    if (lo[k] <= from[k] + margin || hi[k] >= to[k] - margin) whole = false;
  }
  return whole ? Reach::Whole : Reach::Part;
}

/// A body placed and cut as the view shows it: the shape to project (null
/// for nothing), the cut faces or section curves to outline, or why it
/// could not be made.
struct Prepared {
  TopoDS_Shape shape;
  std::vector<TopoDS_Shape> sections;
  PkResultType fault = rt_Success;
  std::string why;
};

Prepared Failed(PkResultType fault, std::string why) {
  Prepared p;
  p.fault = fault;
  p.why = why;
  return p;
}

/// A cut body with its faces that lie in one surface joined into one. The
/// joining fails on some bodies (a pilot's tip of cones and tori: a vertex
/// made without a point); the body is then shown as the cut left it, with
/// the seams of its pieces drawn, rather than not at all.
TopoDS_Shape FacesOfOneSurfaceAsOne(const TopoDS_Shape& cut) {
  try {
    ShapeUpgrade_UnifySameDomain unify(cut, true, true, false);
    unify.Build();
    return unify.Shape();
  } catch (const Standard_Failure&) {
    return cut;
  }
}

/// Whether the planes of a section make one stepped region (SteppedRegion
/// is not null): worked out once for all the bodies of a view, so that only
/// a body the region cuts builds it; Unknown, each body asks for itself.
enum class Stairs { Unknown, Made, None };

Stairs StairsOf(const std::vector<PkSectionPlane>& planes) {
  try {
    return SteppedRegion(planes).IsNull() ? Stairs::None : Stairs::Made;
  } catch (const Standard_Failure&) {
    return Stairs::Unknown;  // each body's cut fails with the reason, as it would
  }
}

/// The common of `body` and `region`, a solid the section made. Neither
/// is turned inside out (the bodies are the kernel's own, the regions
/// solids built here), so the check for that is left out: a classification
/// over every face of the body.
struct RegionCommon : BRepAlgoAPI_Common {
  RegionCommon(const TopoDS_Shape& body, const TopoDS_Shape& region) {
    TopTools_ListOfShape arguments, tools;
    arguments.Append(body);
    tools.Append(region);
    SetArguments(arguments);
    SetTools(tools);
    SetCheckInverted(Standard_False);
    Build();
  }
};

Prepared Prepare(TopoDS_Shape shape, const PkProjectionBody& body, const std::vector<PkSectionPlane>& planes,
                 Stairs made = Stairs::Unknown) {
  Prepared r;
  // The body as it stands under the identity; under a motion, the same
  // body located there (no copy of its geometry); a mirror or a scaling,
  // which a location cannot hold, moves a copy.
  if (!body.place.IsIdentity(0.0)) {
    gp_Trsf place;
    if (!ToGpTrsf(body.place, place)) return Failed(rt_ParameterError, "a body's placement is not a rigid motion");
    if (std::fabs(place.ScaleFactor() - 1.0) <= TopLoc_Location::ScalePrec() && !place.IsNegative())
      shape = shape.Moved(TopLoc_Location(place));
    else
      shape = BRepBuilderAPI_Transform(shape, place, true).Shape();
  }
  Bnd_Box box;
  if (!planes.empty()) BRepBndLib::Add(shape, box);
  if (planes.size() == 1 && !Bounded(planes[0])) {
    const PkSectionPlane* section = &planes[0];
    const Reach reach = Reaches(box, *section);
    if (reach == Reach::None) return r;  // wholly behind the plane
    if (reach == Reach::Whole) {        // wholly ahead: nothing to cut
      r.shape = shape;
      return r;
    }
    const gp_Pnt o(section->origin.x, section->origin.y, section->origin.z);
    const gp_Dir n(section->normal.x, section->normal.y, section->normal.z);
    const gp_Pln plane(o, n);
    // The half-space behind the plane is taken away.
    TopoDS_Face face = BRepBuilderAPI_MakeFace(plane).Face();
    TopoDS_Solid behind = BRepPrimAPI_MakeHalfSpace(face, o.Translated(-gp_Vec(n))).Solid();
    BRepAlgoAPI_Section cut(shape, plane, true);
    if (cut.IsDone()) r.sections.push_back(cut.Shape());
    BRepAlgoAPI_Cut kept(shape, behind);
    if (!kept.IsDone()) return Failed(rt_SolidError, "a body could not be cut by the section plane");
    r.shape = kept.Shape();
  } else if (made == Stairs::Made || (made == Stairs::Unknown && !SteppedRegion(planes).IsNull())) {
    // A stepped section whose planes step along one direction: the body is
    // cut by the joined regions at once, which leaves no seam between the
    // planes' pieces, and each plane's cut face is outlined. A body that
    // no region reaches adds nothing; one a region holds whole, the body
    // as it stands. Only a body the region cuts builds it.
    std::vector<const PkSectionPlane*> cutting;
    for (const PkSectionPlane& s : planes) {
      const Reach reach = Reaches(box, s);
      if (reach == Reach::Whole) {
        r.shape = shape;
        return r;
      }
      if (reach == Reach::Part) cutting.push_back(&s);
    }
    if (cutting.empty()) return r;
    const TopoDS_Shape stairs = SteppedRegion(planes);
    if (stairs.IsNull()) return Failed(rt_SolidError, "the region of the stepped section could not be built");
    RegionCommon kept(shape, stairs);
    if (!kept.IsDone()) return Failed(rt_SolidError, "a body could not be cut by the planes of the stepped section");
    for (const PkSectionPlane* s : cutting) r.sections.push_back(CutFaces(kept.Shape(), *s, true));
    // The body's faces that lie in one surface show as one, as the other
    // way of cutting shows them.
    r.shape = FacesOfOneSurfaceAsOne(kept.Shape());
  } else if (!planes.empty()) {
    // A stepped section: each plane keeps its own region; the pieces,
    // joined, are projected as one body and each plane's cut face is
    // outlined. A region that misses the body's box adds nothing; one that
    // holds it whole adds the body as it stands.
    TopTools_ListOfShape pieces;
    for (const PkSectionPlane& s : planes) {
      const Reach reach = Reaches(box, s);
      if (reach == Reach::None) continue;
      if (reach == Reach::Whole) {
        pieces.Append(shape);
        continue;
      }
      RegionCommon piece(shape, Region(s));
      if (!piece.IsDone()) return Failed(rt_SolidError, "a body could not be cut by a plane of the stepped section");
      r.sections.push_back(CutFaces(piece.Shape(), s));
      pieces.Append(piece.Shape());
    }
    if (pieces.IsEmpty()) return r;
    if (planes.size() == 1) {
      r.shape = pieces.First();
    } else {
      TopoDS_Shape joined = pieces.First();
      if (pieces.Extent() > 1) {
        TopTools_ListOfShape first;
        first.Append(pieces.First());
        pieces.RemoveFirst();
        BRepAlgoAPI_Fuse fuse;
        fuse.SetArguments(first);
        fuse.SetTools(pieces);
        fuse.Build();
        if (!fuse.IsDone()) return Failed(rt_SolidError, "the pieces of a stepped section could not be joined");
        joined = fuse.Shape();
      }
      // The seams where the pieces meet are no edges of the body.
      r.shape = FacesOfOneSurfaceAsOne(joined);
    }
  } else {
    r.shape = shape;
  }
  return r;
}

/// The bytes of shapes in the kernel's binary form, with what they share
/// kept shared; null shapes are marked and come back null.
std::string PackShapes(const std::vector<TopoDS_Shape>& shapes) {
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  std::string present;
  for (const TopoDS_Shape& s : shapes) {
    present.push_back(s.IsNull() ? '0' : '1');
    if (!s.IsNull()) builder.Add(all, s);
  }
  std::ostringstream os(std::ios::binary);
  BinTools::Write(all, os, Standard_False, Standard_False, BinTools_FormatVersion_VERSION_3);
  if (!os) throw std::runtime_error("the shapes cannot be written");
  return std::to_string(present.size()) + ":" + present + os.str();
}

std::vector<TopoDS_Shape> UnpackShapes(const std::string& bytes) {
  const std::size_t colon = bytes.find(':');
  if (colon == std::string::npos || colon > 12) throw std::runtime_error("no count of shapes");
  const std::size_t n = std::stoul(bytes.substr(0, colon));
  if (n > bytes.size() - colon - 1) throw std::runtime_error("a count of shapes beyond the record");
  const std::string present = bytes.substr(colon + 1, n);
  std::istringstream is(bytes.substr(colon + 1 + n), std::ios::binary);
  TopoDS_Shape all;
  BinTools::Read(all, is);
  if (all.IsNull()) throw std::runtime_error("the shapes cannot be read");
  std::vector<TopoDS_Shape> shapes;
  TopoDS_Iterator it(all);
  for (const char c : present) {
    if (c == '0') {
      shapes.emplace_back();
      continue;
    }
    if (!it.More()) throw std::runtime_error("fewer shapes than marked");
    shapes.push_back(it.Value());
    it.Next();
  }
  return shapes;
}

/// The bodies of one task of a section (bodies sharing faces) placed and
/// cut, as bytes: the bodies' shapes are first copied through their binary
/// form, so that the cuts widen no tolerance of the model's own bodies and
/// a worker process and a thread of this one start from the same shapes;
/// then, for each body, its fault and reason, the number of its cut
/// outlines, and the shapes.
std::string PrepareTask(const std::vector<PkProjectionBody>& bodies, const std::vector<std::size_t>& task,
                        const std::vector<PkSectionPlane>& planes, Stairs stairs) {
  std::vector<TopoDS_Shape> given;
  for (std::size_t i : task) given.push_back(PkTopoAccess::Shape(*bodies[i].solid));
  const std::vector<TopoDS_Shape> copies = UnpackShapes(PackShapes(given));
  std::string head;
  std::vector<TopoDS_Shape> made;
  for (std::size_t k = 0; k < task.size(); ++k) {
    Prepared p;
    try {
      p = Prepare(copies[k], bodies[task[k]], planes, stairs);
    } catch (const Standard_Failure& e) {
      p = Failed(rt_NotSupported, std::string("a body could not be cut: ") + e.GetMessageString());
    } catch (const std::exception& e) {
      p = Failed(rt_NotSupported, std::string("a body could not be cut: ") + e.what());
    }
    head += std::to_string(static_cast<int>(p.fault)) + " " + std::to_string(p.sections.size()) + " " +
            std::to_string(p.why.size()) + ":" + p.why;
    made.push_back(p.shape);
    for (TopoDS_Shape& c : p.sections) made.push_back(std::move(c));
  }
  return std::to_string(head.size()) + ":" + head + PackShapes(made);
}

/// The bodies of a task as PrepareTask's bytes give them, in the task's order.
std::vector<Prepared> PreparedOf(const std::string& bytes, std::size_t count) {
  std::size_t at = bytes.find(':');
  if (at == std::string::npos || at > 12) throw std::runtime_error("a damaged record");
  const std::size_t size = std::stoul(bytes.substr(0, at));
  if (size > bytes.size() - at - 1) throw std::runtime_error("a record cut short");
  std::istringstream head(bytes.substr(at + 1, size));
  const std::vector<TopoDS_Shape> shapes = UnpackShapes(bytes.substr(at + 1 + size));
  std::vector<Prepared> r(count);
  std::size_t next = 0;
  for (Prepared& p : r) {
    int fault = 0;
    std::size_t sections = 0, why = 0;
    char colon = 0;
    if (!(head >> fault >> sections >> why) || !head.get(colon) || colon != ':')
      throw std::runtime_error("a damaged record");
    p.fault = static_cast<PkResultType>(fault);
    p.why.resize(why);
    if (why > 0 && !head.read(p.why.data(), static_cast<std::streamsize>(why))) throw std::runtime_error("a damaged record");
    if (sections > shapes.size() || next + 1 + sections > shapes.size()) throw std::runtime_error("a damaged record");
    p.shape = shapes[next++];
    for (std::size_t k = 0; k < sections; ++k) p.sections.push_back(shapes[next++]);
  }
  return r;
}

/// What a projection was made of: the bodies' shapes as they stood (held,
/// so that a shape cannot be freed and another made at its address), their
/// placements, the view's directions, the section planes and the
/// deflection.
struct Made {
  std::vector<TopoDS_Shape> shapes;
  std::vector<PkMatrix3D> places;
  std::vector<double> numbers;  // the directions, the planes and the deflection

  bool operator==(const Made& o) const {
    if (shapes.size() != o.shapes.size() || numbers != o.numbers) return false;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (!shapes[i].IsEqual(o.shapes[i])) return false;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          if (places[i].el[r][c] != o.places[i].el[r][c]) return false;
    }
    return true;
  }
};

Made MadeOf(const std::vector<PkProjectionBody>& bodies, const PkVector3D& x, const PkVector3D& y,
            const std::vector<PkSectionPlane>& planes, double deflection) {
  Made m;
  for (const PkProjectionBody& b : bodies) {
    m.shapes.push_back(b.solid ? PkTopoAccess::Shape(*b.solid) : TopoDS_Shape());
    m.places.push_back(b.place);
  }
  m.numbers = {x.x, x.y, x.z, y.x, y.y, y.z, deflection};
  for (const PkSectionPlane& s : planes)
    m.numbers.insert(m.numbers.end(), {s.origin.x, s.origin.y, s.origin.z, s.normal.x, s.normal.y, s.normal.z,
                                       s.along.x, s.along.y, s.along.z, s.from, s.to});
  return m;
}

/// The latest projections, the latest first: a view projected again from
/// the same bodies in the same direction (a view moved on its sheet and
/// updated) takes its curves from here instead of removing hidden lines
/// again.
class Projections {
 public:
  bool Find(const Made& m, std::vector<PkProjectedLine>& out, PkResultType& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto at = kept_.begin(); at != kept_.end(); ++at)
      if (at->made == m) {
        kept_.splice(kept_.begin(), kept_, at);
        out = at->lines;
        res = at->res;
        return true;
      }
    return false;
  }
  void Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.clear();
  }
  void Keep(Made m, const std::vector<PkProjectedLine>& lines, PkResultType res) {
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.push_front({std::move(m), lines, res});
    if (kept_.size() > kKept) kept_.pop_back();
  }

 private:
  static constexpr std::size_t kKept = 16;
  struct Entry {
    Made made;
    std::vector<PkProjectedLine> lines;
    PkResultType res;
  };
  std::mutex mutex_;
  std::list<Entry> kept_;
};

/// A count that processes forked after it is made share: each takes the
/// next number from it. Null where no memory can be shared.
class SharedCount {
 public:
  SharedCount() {
#if defined(__unix__) || defined(__APPLE__)
    void* at = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (at != MAP_FAILED) count_ = new (at) std::atomic<int>(0);
#endif
  }
  ~SharedCount() {
#if defined(__unix__) || defined(__APPLE__)
    if (count_) ::munmap(count_, sizeof(std::atomic<int>));
#endif
  }
  SharedCount(const SharedCount&) = delete;
  SharedCount& operator=(const SharedCount&) = delete;
  std::atomic<int>* get() const { return count_; }

 private:
  std::atomic<int>* count_ = nullptr;
};

/// A share of a projection's hiding: the bodies' shapes (in the order they
/// are loaded) dealt to `part` of `parts` by their edges, or, with `next`,
/// the shapes this share takes one after another while any is left (`next`
/// counts the shapes taken by all shares, the shapes of most edges first;
/// see TakeInTurn); their lines are given in `counts`: the lines of kind c (of
/// kShareKinds) of shape k, counts[c * shapes + k] of them, after those of
/// the shapes before it (0 for the shapes of the other shares).
struct ShareItem;
struct Share {
  int part = 0, parts = 1;
  std::vector<std::uint32_t>* counts = nullptr;
  std::atomic<int>* next = nullptr;
  /// With items, the shares take these in place of the shapes (ShareItems),
  /// and give the edges' states of the parts of shapes they hide in
  /// `states` (PutStates).
  const std::vector<ShareItem>* items = nullptr;
  std::string* states = nullptr;
};

/// The indices of `weights`, the heaviest first (equal ones in their order).
std::vector<std::size_t> HeaviestFirst(const std::vector<long>& weights) {
  std::vector<std::size_t> order(weights.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  return order;
}

/// The part of [0, parts) each of `weights` goes to: the heaviest first,
/// each to the part lightest so far (the first of them), so that the parts
/// weigh about the same; the same for the same weights.
std::vector<int> Deal(const std::vector<long>& weights, int parts) {
  const std::vector<std::size_t> heaviest = HeaviestFirst(weights);
  std::vector<long> load(static_cast<std::size_t>(parts), 0);
  std::vector<int> part(weights.size(), 0);
  for (const std::size_t i : heaviest) {
    const auto least = std::min_element(load.begin(), load.end());
    *least += weights[i] + 1;  // a weightless one still counts
    part[i] = static_cast<int>(least - load.begin());
  }
  return part;
}

/// The edges of each shape.
std::vector<long> EdgesOf(const std::vector<TopoDS_Shape>& shapes) {
  std::vector<long> edges;
  for (const TopoDS_Shape& shape : shapes) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_EDGE, map);
    edges.push_back(map.Extent());
  }
  return edges;
}

/// Gives `take` the items of `weights` that part `part` of `parts` does:
/// with `next`, a count every part shares, each item that this part takes
/// from it while any is left, the heaviest first (how long an item takes is
/// not known before); without, the items the parts are dealt. False as
/// soon as `take` is.
bool TakeInTurn(std::atomic<int>* next, const std::vector<long>& weights, int part, int parts,
                const std::function<bool(std::size_t)>& take) {
  const int n = static_cast<int>(weights.size());
  if (next) {
    const std::vector<std::size_t> order = HeaviestFirst(weights);
    for (int k = next->fetch_add(1); k < n; k = next->fetch_add(1))
      if (!take(order[static_cast<std::size_t>(k)])) return false;
    return true;
  }
  const std::vector<int> dealt = Deal(weights, parts);
  for (std::size_t i = 0; i < weights.size(); ++i)
    if (dealt[i] == part && !take(i)) return false;
  return true;
}

/// The projection of `bodies`, or a share of it. With `shares` above 1 and
/// no share asked for, the bodies are cut and loaded here and their hiding
/// is shared among that many worker processes forked then; the lines are
/// the same.
/// With `outlining` above 1 the outlines of the bodies are found on as
/// many threads of this process.
PkResultType Project(const std::vector<PkProjectionBody>& bodies, const gp_Vec& x, const gp_Vec& y,
                     const std::vector<PkSectionPlane>& planes, double deflection, std::vector<PkProjectedLine>& out,
                     const Share* share = nullptr, int shares = 1, int outlining = 1);

std::mutex gRecorderLock;
std::function<void(const PkProjectionRequest&)> gRecorder;  // under gRecorderLock

/// The projections made (PkProjectionsMade).
std::atomic<long> gProjectionsMade{0};

Projections& Latest() {
  // Outlives every static body; what it keeps is let go when the process
  // ends normally, so that no shape of a projection outlives the kernel.
  static Projections* p = [] {
    auto* kept = new Projections();
    std::atexit([] { Latest().Forget(); });
    return kept;
  }();
  return *p;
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
                           std::vector<PkProjectedLine>& out, int threads) {
  PkOperation op("ProjectBodies");
  out.clear();
  const gp_Vec x(xDir.x, xDir.y, xDir.z), y(yDir.x, yDir.y, yDir.z);
  if (x.Magnitude() < Math::region || y.Magnitude() < Math::region ||
      std::fabs(x.Normalized().Dot(y.Normalized())) > 1e-6 || !(deflection > 0)) {
    PkFail("the view's directions are not two perpendicular vectors, or the deflection is not positive");
    return op.Done(rt_ParameterError);
  }
  for (const PkSectionPlane& s : planes) {
    const gp_Vec n(s.normal.x, s.normal.y, s.normal.z), t(s.along.x, s.along.y, s.along.z);
    if (n.Magnitude() < Math::region) {
      PkFail("a section plane has no normal");
      return op.Done(rt_ParameterError);
    }
    if (Bounded(s) && (std::fabs(t.Magnitude() - 1) > 1e-6 || std::fabs(t.Dot(n.Normalized())) > 1e-6 ||
                       !(s.from < s.to))) {
      PkFail("a stepped section's plane has no unit direction in it, or an empty extent");
      return op.Done(rt_ParameterError);
    }
  }
  Made made;
  try {
    made = MadeOf(bodies, xDir, yDir, planes, deflection);
  } catch (...) {
    PkFailOnException();
    return op.Done(rt_NotSupported);
  }
  PkResultType res = rt_Success;
  if (Latest().Find(made, out, res)) return op.Done(res);
  std::function<void(const PkProjectionRequest&)> recorder;
  {
    std::lock_guard<std::mutex> lock(gRecorderLock);
    recorder = gRecorder;
  }
  if (recorder || PkProjectionsAheadRunning()) {
    const PkProjectionRequest asked{bodies, xDir, yDir, planes, deflection};
    if (recorder) {
      recorder(asked);
      return op.Done(rt_Empty);
    }
    if (PkTakeProjectionAhead(asked, out, res)) {
      Latest().Keep(std::move(made), out, res);
      return op.Done(res);
    }
    out.clear();
  }
  // With threads, the outlines of the bodies are found on as many threads
  // of this process, side by side.
  ++gProjectionsMade;
  res = Project(bodies, x, y, planes, deflection, out, nullptr, 1, std::max(1, threads));
  if (res == rt_Success || res == rt_Empty) Latest().Keep(std::move(made), out, res);
  return op.Done(res);
}

namespace {

/// Places and cuts the bodies of every task for a section: in worker
/// processes when PkProjectionWorkers names some and there are two tasks at
/// least (the tasks of most faces first, each to the worker with the fewest
/// faces so far), else on threads of this process; the same shapes either
/// way. False, with the failure's text, when a worker
/// stopped before it handed over its tasks.
bool PrepareSections(const std::vector<PkProjectionBody>& bodies, const std::vector<std::vector<std::size_t>>& tasks,
                     const std::vector<PkSectionPlane>& planes, std::vector<Prepared>& prepared) {
  const Stairs stairs = StairsOf(planes);
  const int workers = std::min(PkProjectionWorkers(), static_cast<int>(tasks.size()));
  std::vector<std::string> done(tasks.size());
  if (workers >= 1 && tasks.size() >= 2 && PkCanForkWorkers()) {
    std::vector<long> faces;
    for (const std::vector<std::size_t>& task : tasks) {
      faces.push_back(0);
      for (const std::size_t i : task)
        for (TopExp_Explorer ex(PkTopoAccess::Shape(*bodies[i].solid), TopAbs_FACE); ex.More(); ex.Next()) ++faces.back();
    }
    // Each worker takes the next task, the task of most faces first, when
    // it is done with its last; without memory the processes share, the
    // tasks are dealt.
    const SharedCount taken;
    const std::vector<int> dealt = Deal(faces, workers);
    const std::vector<PkWorkerEnd> ends = PkRunWorkerProcesses(
        workers, [](int) { return true; },
        [&](int slot, PkWorkerOut& out) {
          PkBeginSerialLoops();  // the other workers have the other processors
          return TakeInTurn(taken.get(), faces, slot, workers,
                            [&](std::size_t t) {
                              return out.Put(static_cast<std::int64_t>(t),
                                             PrepareTask(bodies, tasks[t], planes, stairs));
                            })
                     ? 0
                     : 3;
        });
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      const auto key = static_cast<std::int64_t>(t);
      const auto by = std::find_if(ends.begin(), ends.end(), [&](const PkWorkerEnd& e) { return e.records.count(key); });
      if (by == ends.end()) {
        // The worker dealt the task, or the first that did not end well.
        auto failed = ends.begin() + dealt[t];
        if (taken.get())
          failed = std::find_if(ends.begin(), ends.end(), [](const PkWorkerEnd& e) { return !e.started || e.status != 0; });
        const PkWorkerEnd& end = failed != ends.end() ? *failed : ends.front();
        PkFail("the bodies of the section could not be cut: " +
               (end.started ? PkWorkerStoppedText(end.status) : "no worker process (" + end.error + ")"));
        return false;
      }
      done[t] = by->records.at(key);
    }
  } else {
    std::vector<std::exception_ptr> thrown(tasks.size());
    PkParallelFor(static_cast<int>(tasks.size()), [&](int t) {
      try {
        done[static_cast<std::size_t>(t)] = PrepareTask(bodies, tasks[static_cast<std::size_t>(t)], planes, stairs);
      } catch (...) {
        thrown[static_cast<std::size_t>(t)] = std::current_exception();
      }
    });
    for (const std::exception_ptr& e : thrown)
      if (e) std::rethrow_exception(e);
  }
  for (std::size_t t = 0; t < tasks.size(); ++t) {
    std::vector<Prepared> got;
    try {
      got = PreparedOf(done[t], tasks[t].size());
    } catch (const std::exception& e) {
      PkFail(std::string("the bodies of the section could not be cut: the worker's record is damaged (") + e.what() +
             ")");
      return false;
    }
    for (std::size_t k = 0; k < tasks[t].size(); ++k) prepared[tasks[t][k]] = std::move(got[k]);
  }
  return true;
}

/// Every body placed and cut as the view shows it, in the bodies' order;
/// false, with the failure's text, when a worker that cut some stopped.
bool PrepareAll(const std::vector<PkProjectionBody>& bodies, const std::vector<PkSectionPlane>& planes,
                std::vector<Prepared>& prepared) {
  // Each body is placed and cut on its own, side by side: bodies sharing a
  // face in one task, in their order (a boolean may widen the tolerances
  // of its arguments' edges and vertices).
  prepared.assign(bodies.size(), Prepared());
  std::vector<std::vector<std::size_t>> tasks;
  {
    std::vector<std::size_t> group(bodies.size());  // a body's group: the first body it shares a face with
    std::map<const void*, std::size_t> byFace;
    auto root = [&](std::size_t i) {
      while (group[i] != i) i = group[i];
      return i;
    };
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      group[i] = i;
      if (!bodies[i].solid) continue;
      const TopoDS_Shape shape = PkTopoAccess::Shape(*bodies[i].solid);
      for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const auto [at, made] = byFace.emplace(ex.Current().TShape().get(), i);
        if (made) continue;
        const std::size_t a = root(at->second), b = root(i);
        if (a != b) group[std::max(a, b)] = std::min(a, b);
      }
    }
    std::map<std::size_t, std::size_t> taskOf;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      if (!bodies[i].solid || PkTopoAccess::Shape(*bodies[i].solid).IsNull()) continue;
      const auto [at, made] = taskOf.emplace(root(i), tasks.size());
      if (made) tasks.emplace_back();
      tasks[at->second].push_back(i);
    }
  }
  if (!planes.empty()) return PrepareSections(bodies, tasks, planes, prepared);
  for (const std::vector<std::size_t>& task : tasks)  // placed as the view shows them; nothing to cut
    for (std::size_t i : task) prepared[i] = Prepare(PkTopoAccess::Shape(*bodies[i].solid), bodies[i], planes);
  return true;
}

/// The prepared bodies loaded for the hiding of their edges: the algorithm
/// with their shapes, in the bodies' order, projected along the view (each
/// edge and face placed, the outlines of curved faces found), the shapes
/// and the sections' cut faces or curves.
struct Loaded {
  Handle(HLRBRep_Algo) algo;
  std::vector<TopoDS_Shape> shapes, sections;
  gp_Dir dx, dz;
};

/// The face tools of an algorithm's update, which its hiding takes up
/// again: the library keeps them to itself. (An explicit instantiation may
/// name a private member; the friend it defines reads it.)
template <BRepTopAdaptor_MapOfShapeTool HLRBRep_InternalAlgo::*Member>
struct FaceToolsOf {
  friend BRepTopAdaptor_MapOfShapeTool& FaceTools(HLRBRep_InternalAlgo& algo) { return algo.*Member; }
};
BRepTopAdaptor_MapOfShapeTool& FaceTools(HLRBRep_InternalAlgo& algo);
template struct FaceToolsOf<&HLRBRep_InternalAlgo::myMapOfShapeTool>;

/// Finds the outlines of the curved faces of each shape loaded in `algo`
/// on up to `threads` threads side by side, each shape with face tools of
/// its own, then gives the algorithm those tools: its update then takes
/// the outlines as found and its hiding the tools, as if it had found them
/// itself one shape after another (the same lines). False when the kernel
/// library threw for a shape: the algorithm is then to be made again.
bool OutlineSideBySide(HLRBRep_Algo& algo, int threads) {
  const int n = algo.NbShapes();
  std::vector<BRepTopAdaptor_MapOfShapeTool> tools(static_cast<std::size_t>(n));
  std::vector<Handle(HLRTopoBRep_OutLiner)> outliners;
  std::vector<int> isos;
  std::vector<long> faces;
  for (int i = 1; i <= n; ++i) {
    outliners.push_back(algo.ShapeBounds(i).Shape());
    isos.push_back(algo.ShapeBounds(i).NbOfIso());
    faces.push_back(0);
    for (TopExp_Explorer ex(outliners.back()->OriginalShape(), TopAbs_FACE); ex.More(); ex.Next()) ++faces.back();
  }
  const std::vector<std::size_t> order = HeaviestFirst(faces);  // none of many faces begun last
  const HLRAlgo_Projector projector = algo.Projector();
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (int i = next++; i < n && !failed; i = next++) {
      const std::size_t k = order[static_cast<std::size_t>(i)];
      try {
        OCC_CATCH_SIGNALS
        outliners[k]->Fill(projector, tools[k], isos[k]);
      } catch (...) {
        failed = true;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::min(threads, n); ++t)
    pool.emplace_back([&] {
      // The kernel's own loops stay on the thread: these threads are the
      // ones the outlines are given, in a worker process whose fork left
      // no pool of the library's threads behind.
      PkBeginSerialLoops();
      work();
      PkEndSerialLoops();
    });
  work();
  for (std::thread& t : pool) t.join();
  if (failed) return false;
  BRepTopAdaptor_MapOfShapeTool& all = FaceTools(algo);
  for (const BRepTopAdaptor_MapOfShapeTool& own : tools)  // in the shapes' order: the first tool of a face holds
    for (BRepTopAdaptor_MapOfShapeTool::Iterator it(own); it.More(); it.Next())
      if (!all.IsBound(it.Key())) all.Bind(it.Key(), it.Value());
  return true;
}

/// Loads the prepared bodies: rt_Success, rt_Empty when none gives a shape,
/// or the fault of a body that could not be prepared (with its text).
/// Throws what the kernel library throws.
PkResultType Load(const std::vector<Prepared>& prepared, const gp_Vec& x, const gp_Vec& y, Loaded& l,
                  int threads = 1) {
  l.dx = gp_Dir(x);
  l.dz = gp_Dir(x.Crossed(y));
  l.algo = new HLRBRep_Algo();
  for (const Prepared& p : prepared) {  // in the bodies' order
    if (p.fault != rt_Success) {
      PkFail(p.why);
      return p.fault;
    }
    if (p.shape.IsNull()) continue;
    l.sections.insert(l.sections.end(), p.sections.begin(), p.sections.end());
    l.algo->Add(p.shape);
    l.shapes.push_back(p.shape);
  }
  if (l.shapes.empty()) return rt_Empty;
  const HLRAlgo_Projector projector(gp_Ax2(gp::Origin(), l.dz, l.dx));
  l.algo->Projector(projector);
  if (threads > 1 && l.shapes.size() > 1 && !OutlineSideBySide(*l.algo, threads)) {
    // Some shapes half outlined: the update finds them all afresh.
    l.algo = new HLRBRep_Algo();
    for (const TopoDS_Shape& shape : l.shapes) l.algo->Add(shape);
    l.algo->Projector(projector);
  }
  l.algo->Update();
  return rt_Success;
}

/// An item of a shared hiding: shape `shape` (from 0, in the order loaded),
/// whole or, `part`, the edges of the algorithm from `first` to `last` of
/// it alone, and how heavy its hiding is thought to be.
struct ShareItem {
  int shape = 0;
  int first = 0, last = 0;
  bool part = false;
  long weight = 0;
};

/// The shapes whose lines were drawn from the states their parts' hiding
/// left their edges in (PkShapesHiddenInParts).
std::atomic<long> gHiddenInParts{0};

/// A shape holding this many spline edges is hidden in parts: the library
/// intersects two splines that lie on one another in the view (the upper
/// and lower edges where a stop's rounded head meets its rounds, seen from
/// above) by ever finer polygons, a tenth of a second and more a pair, and
/// the share that took the whole shape was left alone long after the
/// others. Each part costs the hiding by all the faces again (about as much
/// as the shape's edges of lines and circles), so other shapes stay whole.
constexpr int kPartSplines = 8;

/// Whether edge `e` of the algorithm is a spline in the view.
bool SplineEdge(HLRBRep_Data& data, int e) {
  const GeomAbs_CurveType type = data.EDataArray().ChangeValue(e).Geometry().GetType();
  return type == GeomAbs_BSplineCurve || type == GeomAbs_BezierCurve;
}

/// The items of a hiding shared among `shares` processes: each shape of
/// the loaded algorithm whole, but a shape of kPartSplines splines or more
/// in up to twice as many parts as shares, runs of its edges in the
/// algorithm's order, each holding as many of the splines; each weighed by
/// its edges, a spline as twenty. The edges of a shape are hidden by the
/// faces alone, each edge on its own, so that the parts give each edge the
/// state the whole would.
std::vector<ShareItem> ShareItems(HLRBRep_Algo& algo, int shares) {
  std::vector<ShareItem> items;
  const Handle(HLRBRep_Data)& data = algo.DataStructure();
  for (int i = 1; i <= algo.NbShapes(); ++i) {
    Standard_Integer v1, v2, e1, e2, f1, f2;
    algo.ShapeBounds(i).Bounds(v1, v2, e1, e2, f1, f2);
    std::vector<int> splines;
    for (int e = e1; e <= e2; ++e)
      if (SplineEdge(*data, e)) splines.push_back(e);
    const auto weigh = [&](int first, int last) {
      long curves = 0;
      for (const int e : splines) curves += e >= first && e <= last;
      return static_cast<long>(last - first + 1) + 20 * curves;
    };
    const int parts = std::min(2 * shares, static_cast<int>(splines.size()));
    if (static_cast<int>(splines.size()) < kPartSplines || parts < 2) {
      items.push_back({i - 1, e1, e2, false, weigh(e1, e2)});
      continue;
    }
    int first = e1;
    for (int p = 0; p < parts; ++p) {
      const int last =
        p + 1 == parts ? e2 : splines[static_cast<std::size_t>((p + 1) * static_cast<int>(splines.size()) / parts)] - 1;
      if (last < first) continue;
      items.push_back({i - 1, first, last, true, weigh(first, last)});
      first = last + 1;
    }
  }
  return items;
}

/// Hides the edges of shape `i` (from 1) by its own faces and then by
/// every other shape's.
void HideShape(HLRBRep_Algo& algo, int i) {
  algo.Hide(i);
  for (int j = 1; j <= algo.NbShapes(); ++j)
    if (j != i) algo.Hide(i, j);
}

/// Hides the edges of a part as HideShape hides a shape's, held to the
/// part's edges by the shape's bounds in the algorithm, put back after.
void HideItem(HLRBRep_Algo& algo, const ShareItem& item) {
  const int i = item.shape + 1;
  HLRBRep_ShapeBounds whole = algo.ShapeBounds(i);
  Standard_Integer v1, v2, e1, e2, f1, f2;
  whole.Bounds(v1, v2, e1, e2, f1, f2);
  HLRBRep_ShapeBounds part(whole.Shape(), whole.ShapeData(), whole.NbOfIso(), v1, v2, item.first, item.last, f1, f2);
  part.UpdateMinMax(whole.MinMax());
  algo.ShapeBounds(i) = part;
  try {
    HideShape(algo, i);
  } catch (...) {
    algo.ShapeBounds(i) = whole;
    throw;
  }
  algo.ShapeBounds(i) = whole;
}

/// Appends the states of the edges of a part, as bytes: for each edge its
/// number, whether it is all hidden, all visible, and its visible stretches.
void PutStates(HLRBRep_Data& data, const ShareItem& item, std::string& out) {
  for (int e = item.first; e <= item.last; ++e) {
    HLRAlgo_EdgeStatus& status = data.EDataArray().ChangeValue(e).Status();
    PkPutValue(out, static_cast<std::int32_t>(e));
    PkPutValue(out, static_cast<std::uint8_t>(status.AllHidden()));
    PkPutValue(out, static_cast<std::uint8_t>(status.AllVisible()));
    const std::int32_t n = status.NbVisiblePart();
    PkPutValue(out, n);
    for (int k = 1; k <= n; ++k) {
      Standard_Real start, end;
      Standard_ShortReal tolStart, tolEnd;
      status.VisiblePart(k, start, tolStart, end, tolEnd);
      PkPutValue(out, start), PkPutValue(out, tolStart), PkPutValue(out, end), PkPutValue(out, tolEnd);
    }
  }
}

/// A visible stretch of an edge.
struct Stretch {
  Standard_Real start = 0, end = 0;
  Standard_ShortReal tolStart = 0, tolEnd = 0;
  bool operator==(const Stretch& o) const {
    return start == o.start && end == o.end && tolStart == o.tolStart && tolEnd == o.tolEnd;
  }
};

/// The visible stretches a state gives.
std::vector<Stretch> StretchesOf(const HLRAlgo_EdgeStatus& status) {
  std::vector<Stretch> all(static_cast<std::size_t>(std::max(status.NbVisiblePart(), 0)));
  for (std::size_t k = 0; k < all.size(); ++k)
    status.VisiblePart(static_cast<int>(k) + 1, all[k].start, all[k].tolStart, all[k].end, all[k].tolEnd);
  return all;
}

/// Gives the edges the states of PutStates's bytes, marking each edge set
/// in `set`: every stretch between the visible ones hidden, as the hiding
/// left it. False for bytes that are not such states, an edge given twice,
/// or a state that does not come out as given (then nothing is to be drawn
/// from them).
bool TakeStates(HLRBRep_Data& data, const std::string& bytes, std::vector<char>& set) {
  PkBytesReader in{bytes};
  while (in.at < bytes.size()) {
    std::int32_t e = 0, n = 0;
    std::uint8_t hidden = 0, visible = 0;
    if (!in.Get(e) || !in.Get(hidden) || !in.Get(visible) || !in.Get(n)) return false;
    if (e < 1 || e > data.NbEdges() || set[static_cast<std::size_t>(e)] || n < 0 ||
        static_cast<std::size_t>(n) > bytes.size())
      return false;
    std::vector<Stretch> given(static_cast<std::size_t>(n));
    for (Stretch& v : given)
      if (!in.Get(v.start) || !in.Get(v.tolStart) || !in.Get(v.end) || !in.Get(v.tolEnd)) return false;
    HLRAlgo_EdgeStatus& status = data.EDataArray().ChangeValue(e).Status();
    status.ShowAll();
    if (hidden) {
      status.HideAll();
    } else if (!visible) {
      Standard_Real from, to;
      Standard_ShortReal tolFrom, tolTo;
      status.Bounds(from, tolFrom, to, tolTo);
      for (const Stretch& v : given) {
        if (v.start > from) status.Hide(from, tolFrom, v.start, v.tolStart, Standard_False, Standard_False);
        from = v.end, tolFrom = v.tolEnd;
      }
      if (to > from) status.Hide(from, tolFrom, to, tolTo, Standard_False, Standard_False);
    }
    if (status.AllHidden() != (hidden != 0) || StretchesOf(status) != given) return false;
    set[static_cast<std::size_t>(e)] = 1;
  }
  return true;
}

/// Appends the lines of kind `kind` of a loaded shape (of them all, for a
/// null shape) as the algorithm's edges stand. The kinds, kShareKinds of
/// them, in the order they are given: visible sharp edges, visible
/// outlines, hidden sharp edges, hidden outlines, visible and hidden smooth
/// edges.
void CollectKind(HLRBRep_HLRToShape& shapes, const TopoDS_Shape& of, int kind, double deflection,
                 std::vector<PkProjectedLine>& out) {
  TopoDS_Shape lines;
  switch (kind) {
    case 0: lines = shapes.VCompound(of); break;
    case 1: lines = shapes.OutLineVCompound(of); break;
    case 2: lines = shapes.HCompound(of); break;
    case 3: lines = shapes.OutLineHCompound(of); break;
    case 4: lines = shapes.Rg1LineVCompound(of); break;
    default: lines = shapes.Rg1LineHCompound(of); break;
  }
  if (!lines.IsNull()) BRepLib::BuildCurves3d(lines);
  Collect(lines, deflection, kind == 2 || kind == 3 || kind == 5, false,
          [](const gp_Pnt& p) { return PkCartPoint(p.X(), p.Y()); }, out, kind >= 4);
}

/// The lines of the loaded shapes `which` (from 0, rising) as the
/// algorithm's edges stand, kind by kind and shape by shape; the lines of
/// kind c of shape i are counts[c * shapes + i] of them (0 for the others).
void CollectShapes(Loaded& l, const std::vector<int>& which, double deflection, std::vector<PkProjectedLine>& out,
                   std::vector<std::uint32_t>& counts) {
  l.algo->Select();
  HLRBRep_HLRToShape shapes(l.algo);
  const std::size_t n = l.shapes.size();
  counts.assign(kShareKinds * n, 0);
  for (int kind = 0; kind < kShareKinds; ++kind)
    for (const int i : which) {
      const std::size_t before = out.size();
      CollectKind(shapes, l.shapes[static_cast<std::size_t>(i)], kind, deflection, out);
      counts[static_cast<std::size_t>(kind) * n + static_cast<std::size_t>(i)] =
        static_cast<std::uint32_t>(out.size() - before);
    }
}

/// The hiding of the selected edges by the selected faces, which the
/// library keeps to itself (reached as FaceTools is).
template <void (HLRBRep_InternalAlgo::*Member)(Standard_Integer, Standard_Boolean)>
struct HideSelectedOf {
  friend void HideSelected(HLRBRep_InternalAlgo& algo, Standard_Integer i, Standard_Boolean sideFaces) {
    (algo.*Member)(i, sideFaces);
  }
};
void HideSelected(HLRBRep_InternalAlgo& algo, Standard_Integer i, Standard_Boolean sideFaces);
template struct HideSelectedOf<&HLRBRep_InternalAlgo::HideSelected>;

/// The margin by which a face must miss a shape's edges, behind them or
/// beside them in the view, to be left out of their hiding: beyond any
/// tolerance of a body of a die.
constexpr double kApart = 0.01;

/// Where a shape lies in the view: its box's corners along the view's x,
/// y and depth z (the viewer looks along -z), from `lo` to `hi`.
struct ViewBox {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
};

ViewBox ViewBoxOf(const TopoDS_Shape& shape, const gp_Dir (&axes)[3]) {
  ViewBox v;
  Bnd_Box box;
  BRepBndLib::Add(shape, box, Standard_False);
  if (box.IsVoid()) return v;
  if (box.IsOpen()) {
    for (int k = 0; k < 3; ++k) v.lo[k] = -1e300, v.hi[k] = 1e300;
    return v;
  }
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  for (int c = 0; c < 8; ++c) {
    const gp_XYZ p((c & 1) ? x1 : x0, (c & 2) ? y1 : y0, (c & 4) ? z1 : z0);
    for (int k = 0; k < 3; ++k) {
      const double d = p.Dot(axes[k].XYZ());
      v.lo[k] = std::min(v.lo[k], d), v.hi[k] = std::max(v.hi[k], d);
    }
  }
  return v;
}

/// Whether a face lying in `face` may hide an edge of a shape lying in
/// `edges`: it overlaps them in the view and does not lie wholly behind them.
bool MayHide(const ViewBox& face, const ViewBox& edges) {
  for (int k = 0; k < 2; ++k)
    if (face.hi[k] < edges.lo[k] - kApart || face.lo[k] > edges.hi[k] + kApart) return false;
  return face.hi[2] >= edges.lo[2] - kApart;
}

/// Hides every loaded shape's edges by its own faces and then by the other
/// shapes' faces, as the algorithm's whole hiding does (the same states,
/// the same lines), but by only the faces that may hide the shape
/// (MayHide), all at once: the whole hiding hides a shape by each other
/// shape in turn, setting up every face of that shape for it when their
/// boxes meet anywhere, and tells a curved face's depth from an edge's only
/// point by point. In a side view of a die, the holes of its
/// plates that lie behind a punch, each set up and tried against each
/// punch, were most of the work.
void HideByDepth(HLRBRep_Algo& algo, const gp_Dir& dx, const gp_Dir& dz) {
  const int n = algo.NbShapes();
  HLRBRep_Data& data = *algo.DataStructure();
  const int faces = data.NbFaces();
  if (n < 2 || faces != data.FaceMap().Extent()) {  // nothing to leave out, or not as loaded
    algo.Hide();
    return;
  }
  const gp_Dir axes[3] = {dx, dz.Crossed(dx), dz};
  std::vector<ViewBox> face(static_cast<std::size_t>(faces) + 1);
  std::vector<int> shapeOf(static_cast<std::size_t>(faces) + 1, 0);
  for (int f = 1; f <= faces; ++f) face[static_cast<std::size_t>(f)] = ViewBoxOf(data.FaceMap().FindKey(f), axes);
  std::vector<ViewBox> shape(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    Standard_Integer v1, v2, e1, e2, f1, f2;
    algo.ShapeBounds(i).Bounds(v1, v2, e1, e2, f1, f2);
    for (int f = std::max(f1, 1); f <= std::min(f2, faces); ++f) shapeOf[static_cast<std::size_t>(f)] = i;
    shape[static_cast<std::size_t>(i)] = ViewBoxOf(algo.ShapeBounds(i).Shape()->OriginalShape(), axes);
  }
  HLRBRep_Array1OfFData& faceData = data.FDataArray();
  for (int i = 1; i <= n; ++i) algo.Hide(i);  // each by itself first, as the whole hiding goes
  for (int i = 1; i <= n; ++i) {
    algo.SelectEdge(i);
    bool any = false;
    for (int f = 1; f <= faces; ++f) {
      const bool hides = shapeOf[static_cast<std::size_t>(f)] != i &&
                         MayHide(face[static_cast<std::size_t>(f)], shape[static_cast<std::size_t>(i)]);
      faceData.ChangeValue(f).Selected(hides);
      any = any || hides;
    }
    if (any) HideSelected(algo, i, Standard_False);
  }
  algo.Select();  // as the whole hiding leaves it: the lines are drawn from every edge
}

/// Hides the edges of the loaded bodies (a share's only, with `share`) and
/// gives their lines. Throws what the kernel library throws.
PkResultType HideAndCollect(Loaded& l, double deflection, std::vector<PkProjectedLine>& out,
                            const Share* share) {
  const Handle(HLRBRep_Algo)& algo = l.algo;
  const gp_Dir& dx = l.dx;
  const gp_Dir& dz = l.dz;
  std::vector<TopoDS_Shape> sections = l.sections;
  const std::vector<TopoDS_Shape>& added = l.shapes;
  if (!share) {
    HideByDepth(*algo, dx, dz);
    HLRBRep_HLRToShape shapes(algo);
    for (int kind = 0; kind < kShareKinds; ++kind) CollectKind(shapes, TopoDS_Shape(), kind, deflection, out);
  } else {
    // The edges of a shape are hidden by the shape itself and then by each
    // other shape in turn; what that leaves of them depends on no other
    // shape's edges. So this share hides only its shapes' edges, and their
    // lines, kind by kind and shape by shape, are the whole projection's
    // lines of those shapes, which follow one another in the shapes' order.
    const int n = static_cast<int>(added.size());
    for (int i = 0; i < n; ++i)
      if (i != algo->Index(added[static_cast<std::size_t>(i)]) - 1) {
        PkFail("a body is projected twice in one view: its hiding is not shared");
        return rt_NotSupported;
      }
    // The shapes (or their parts) of most edges first. A part is hidden here
    // and its edges' states go to the process that joins the shares, which
    // draws the shape's lines once it has them all.
    std::vector<int> mine;
    std::vector<long> weights;
    if (share->items)
      for (const ShareItem& item : *share->items) weights.push_back(item.weight);
    else
      weights = EdgesOf(added);
    TakeInTurn(share->next, weights, share->part, share->parts, [&](std::size_t k) {
      if (share->items && (*share->items)[k].part) {
        HideItem(*algo, (*share->items)[k]);
        if (share->states) PutStates(*algo->DataStructure(), (*share->items)[k], *share->states);
        return true;
      }
      const int i = share->items ? (*share->items)[k].shape : static_cast<int>(k);
      HideShape(*algo, i + 1);
      mine.push_back(i);
      return true;
    });
    std::sort(mine.begin(), mine.end());
    CollectShapes(l, mine, deflection, out, *share->counts);
    if (share->part != 0) sections.clear();  // the first share gives the sections' outlines
  }
  const gp_Dir dy = dz.Crossed(dx);
  auto onView = [&](const gp_Pnt& p) {
    const gp_Vec v(p.XYZ());
    return PkCartPoint(v.Dot(gp_Vec(dx)), v.Dot(gp_Vec(dy)));
  };
  for (const TopoDS_Shape& s : sections) Collect(s, deflection, false, true, onView, out);
  return out.empty() ? rt_Empty : rt_Success;
}

/// The hiding of the loaded bodies shared among `shares` worker processes
/// forked here, which have the bodies as they were cut and loaded: each
/// hides its share's edges (see Share) and hands back its lines, joined
/// here. False, with nothing in `out`, when a share failed or its worker
/// stopped: the caller then hides them all itself, which gives the same
/// lines or the failure's text.
bool HideShared(Loaded& l, double deflection, int shares, std::vector<PkProjectedLine>& out) {
  if (!PkCanForkWorkers()) return false;
  // The count of the shapes taken (each share then takes shapes while any
  // is left), else the shapes dealt.
  const SharedCount taken;
  std::atomic<int>* next = taken.get();
  const std::vector<ShareItem> items = ShareItems(*l.algo, shares);
  const std::vector<PkWorkerEnd> ends = PkRunWorkerProcesses(
      shares, [](int) { return true; },
      [&](int part, PkWorkerOut& to) {
        std::vector<PkProjectedLine> lines;
        std::vector<std::uint32_t> counts;
        std::string states;
        const Share share{part, shares, &counts, next, &items, &states};
        const PkResultType res = HideAndCollect(l, deflection, lines, &share);
        if (res != rt_Success && res != rt_Empty) return 3;
        if (!to.Put(0, PkPackLines(res, lines, counts))) return 3;
        return states.empty() || to.Put(1, states) ? 0 : 3;
      });
  std::vector<std::vector<PkProjectedLine>> lines(static_cast<std::size_t>(shares));
  std::vector<std::vector<std::uint32_t>> counts(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto found = ends[k].records.find(0);
    PkResultType res = rt_NotSupported;
    if (found == ends[k].records.end() || !PkUnpackLines(found->second, res, lines[k], counts[k])) return false;
  }
  // The shapes hidden in parts: their edges take the states the shares
  // left them in, and their lines are drawn here, as a share of their own.
  std::vector<int> parted;
  for (const ShareItem& item : items)
    if (item.part && (parted.empty() || parted.back() != item.shape)) parted.push_back(item.shape);
  // (A state not taken or a line not drawn here leaves the hiding to the
  // caller, which starts every edge's state afresh.)
  if (!parted.empty()) {
    try {
      HLRBRep_Data& data = *l.algo->DataStructure();
      std::vector<char> set(static_cast<std::size_t>(data.NbEdges()) + 1, 0);
      for (const PkWorkerEnd& end : ends) {
        const auto found = end.records.find(1);
        if (found != end.records.end() && !TakeStates(data, found->second, set)) return false;
      }
      for (const ShareItem& item : items)
        for (int e = item.first; item.part && e <= item.last; ++e)
          if (!set[static_cast<std::size_t>(e)]) return false;
      lines.emplace_back();
      counts.emplace_back();
      CollectShapes(l, parted, deflection, lines.back(), counts.back());
    } catch (...) {
      return false;
    }
  }
  if (PkJoinShares(lines, counts, out)) {
    gHiddenInParts += static_cast<long>(parted.size());
    return true;
  }
  out.clear();
  return false;
}

/// Loaded projections whose release the thread holds back (PkHoldReleases).
thread_local bool gHoldReleases = false;
thread_local std::vector<Loaded> gHeld;

/// A projection's loaded bodies, released when it goes unless the thread
/// holds releases back.
struct LoadedHere {
  Loaded loaded;
  LoadedHere() = default;
  LoadedHere(const LoadedHere&) = delete;
  LoadedHere& operator=(const LoadedHere&) = delete;
  ~LoadedHere() {
    if (gHoldReleases && loaded.algo) gHeld.push_back(std::move(loaded));
  }
};

PkResultType Project(const std::vector<PkProjectionBody>& bodies, const gp_Vec& x, const gp_Vec& y,
                     const std::vector<PkSectionPlane>& planes, double deflection, std::vector<PkProjectedLine>& out,
                     const Share* share, int shares, int outlining) {
  try {
    if (share) share->counts->clear();
    std::vector<Prepared> prepared;
    if (!PrepareAll(bodies, planes, prepared)) return rt_SolidError;
    LoadedHere here;
    Loaded& loaded = here.loaded;
    // A projection whose hiding is shared is a large one: its outlines are
    // found on as many threads.
    const PkResultType res = Load(prepared, x, y, loaded, share ? 1 : std::max(shares, outlining));
    if (res != rt_Success) return res;
    if (!share && shares > 1 && HideShared(loaded, deflection, shares, out))
      return out.empty() ? rt_Empty : rt_Success;
    return HideAndCollect(loaded, deflection, out, share);
  } catch (...) {
    PkFailOnException();
    out.clear();
    return rt_NotSupported;
  }
}

}  // namespace

void PkForgetProjections() { Latest().Forget(); }

long PkProjectionsMade() { return gProjectionsMade.load(); }

void PkHoldReleases(bool hold) {
  gHoldReleases = hold;
  if (!hold) gHeld.clear();
}

void PkReleaseHeld() { gHeld.clear(); }

std::function<void(const PkProjectionRequest&)> PkSetProjectionRecorder(
    std::function<void(const PkProjectionRequest&)> recorder) {
  std::lock_guard<std::mutex> lock(gRecorderLock);
  std::swap(gRecorder, recorder);
  return recorder;
}

PkResultType PkProjectShare(const PkProjectionRequest& r, int part, int parts, std::vector<PkProjectedLine>& out,
                            std::vector<std::uint32_t>& counts) {
  out.clear();
  counts.clear();
  if (parts < 1 || part < 0 || part >= parts) return rt_ParameterError;
  const Share share{part, parts, &counts};
  return Project(r.bodies, gp_Vec(r.xDir.x, r.xDir.y, r.xDir.z), gp_Vec(r.yDir.x, r.yDir.y, r.yDir.z), r.planes,
                 r.deflection, out, &share);
}

bool PkJoinShares(std::vector<std::vector<PkProjectedLine>>& lines, const std::vector<std::vector<std::uint32_t>>& counts,
                  std::vector<PkProjectedLine>& out) {
  out.clear();
  const std::size_t parts = lines.size();
  if (parts == 0 || counts.size() != parts) return false;
  const std::size_t all = counts[0].size();
  if (all % kShareKinds != 0) return false;
  for (std::size_t p = 0; p < parts; ++p) {
    if (counts[p].size() != all) return false;
    std::size_t total = 0;
    for (std::size_t k = 0; k < all; ++k) total += counts[p][k];
    // Only the first share goes on past its shapes' lines: the sections' outlines.
    if (total > lines[p].size() || (p != 0 && total != lines[p].size())) return false;
  }
  // A shape's lines of one kind come from one share.
  for (std::size_t k = 0; k < all; ++k) {
    std::size_t giving = 0;
    for (std::size_t p = 0; p < parts; ++p) giving += counts[p][k] != 0;
    if (giving > 1) return false;
  }
  std::vector<std::size_t> next(parts, 0);
  for (std::size_t k = 0; k < all; ++k)
    for (std::size_t p = 0; p < parts; ++p)
      for (std::uint32_t c = 0; c < counts[p][k]; ++c) out.push_back(std::move(lines[p][next[p]++]));
  for (std::size_t i = next[0]; i < lines[0].size(); ++i) out.push_back(std::move(lines[0][i]));
  return true;
}

long PkShapesHiddenInParts() { return gHiddenInParts.load(); }

PkResultType PkProjectUnkept(const PkProjectionRequest& r, std::vector<PkProjectedLine>& out, int shares) {
  out.clear();
  return Project(r.bodies, gp_Vec(r.xDir.x, r.xDir.y, r.xDir.z), gp_Vec(r.yDir.x, r.yDir.y, r.yDir.z), r.planes,
                 r.deflection, out, nullptr, shares);
}
