// Sweeps: extrusion and revolution of plane contours.
#include "platform/p7k/PkSweep.h"

#include "platform/p7k/PkBuildImpl.h"
#include "platform/p7k/PkSweepImpl.h"
#include "platform/p7k/PkThreadLoops.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepLib.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Elips.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>
#include <TopLoc_Location.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepTools.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax3.hxx>
#include <gp_Vec2d.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <Precision.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <memory>
#include <cmath>

// ---- PkSweptData --------------------------------------------------------------------------

PkSweptData::PkSweptData() = default;

PkSweptData::PkSweptData(const PkSurface& surface, const RPArray<PkContour>& contours, bool same) {
  if (!surface.GetPlanePlacement(place_)) surface.GetPlacement(place_);
  for (PkContour* c : contours) {
    if (!c) continue;
    PkContour* k = same ? c : static_cast<PkContour*>(c->Duplicate());
    k->AddRef();
    contours_.push_back(k);
  }
}

PkSweptData::PkSweptData(const PkPlacement3D& place, const RPArray<PkContour>& contours, bool same) : place_(place) {
  for (PkContour* c : contours) {
    if (!c) continue;
    PkContour* k = same ? c : static_cast<PkContour*>(c->Duplicate());
    k->AddRef();
    contours_.push_back(k);
  }
}

PkSweptData::PkSweptData(const PkCurve3D& curve, bool same)
    : curve_(same ? const_cast<PkCurve3D*>(&curve) : curve.Duplicate()) {
  curve_->AddRef();
}

PkSweptData::PkSweptData(const PkSweptData& other) : place_(other.place_) {
  for (PkContour* c : other.contours_) {
    PkContour* k = static_cast<PkContour*>(c->Duplicate());
    k->AddRef();
    contours_.push_back(k);
  }
  if (other.curve_) {
    curve_ = other.curve_->Duplicate();
    curve_->AddRef();
  }
}

PkSweptData::~PkSweptData() {
  for (PkContour* c : contours_) PkRefItem::DropRef(c);
  PkRefItem::DropRef(curve_);
}

void PkSweptData::GetSpaceCurves(RPArray<PkCurve3D>& curves) const {
  for (PkContour* c : contours_) curves.Add(PlaneCurve(place_, *c));
  if (curve_) curves.Add(curve_->Duplicate());
}

// ---- Profiles -----------------------------------------------------------------------------

namespace {

void Flatten(const PkCurve& c, std::vector<const PkCurve*>& out) {
  if (auto* ct = dynamic_cast<const PkContour*>(&c)) {
    for (std::size_t i = 0; i < ct->GetSegmentsCount(); ++i) Flatten(*ct->GetSegment(i), out);
    return;
  }
  if (c.GetMetricLength() > 1e-7) out.push_back(&c);
}

}  // namespace

bool PkMakeProfileWire(const PkContour& contour, const PkPlacement3D& place, double gapTolerance, PkProfileWire& out) {
  std::vector<const PkCurve*> segs;
  Flatten(contour, segs);
  if (segs.empty()) return false;
  const gp_Pln pln(ToGpAx3(place));
  std::vector<Handle(Geom_Curve)> curves;
  std::vector<std::pair<double, double>> ranges;
  std::vector<gp_Pnt> starts, ends;
  for (const PkCurve* s : segs) {
    Handle(Geom_Curve) c3 = GeomAPI::To3d(s->Impl().curve, pln);
    curves.push_back(c3);
    ranges.emplace_back(s->Impl().t0, s->Impl().t1);
    starts.push_back(c3->Value(s->Impl().t0));
    ends.push_back(c3->Value(s->Impl().t1));
  }
  const std::size_t n = segs.size();
  out.closed = starts.front().Distance(ends.back()) <= gapTolerance;
  // Junction vertices shared by neighbouring segments.
  BRep_Builder b;
  std::vector<TopoDS_Vertex> verts(n + 1);
  auto makeVertex = [&b](const gp_Pnt& p, const gp_Pnt& q) {
    TopoDS_Vertex v;
    const gp_Pnt m((p.XYZ() + q.XYZ()) * 0.5);
    b.MakeVertex(v, m, std::max(1e-7, p.Distance(q) * 0.5 + 1e-7));
    return v;
  };
  for (std::size_t i = 1; i < n; ++i) {
    if (ends[i - 1].Distance(starts[i]) > gapTolerance) return false;
    verts[i] = makeVertex(ends[i - 1], starts[i]);
  }
  if (out.closed) {
    verts[0] = verts[n] = makeVertex(ends.back(), starts.front());
  } else {
    verts[0] = makeVertex(starts.front(), starts.front());
    verts[n] = makeVertex(ends.back(), ends.back());
  }
  b.MakeWire(out.wire);
  out.segmentOf.clear();
  for (std::size_t i = 0; i < n; ++i) {
    BRepBuilderAPI_MakeEdge mk(curves[i], verts[i], verts[i + 1], ranges[i].first, ranges[i].second);
    if (!mk.IsDone()) return false;
    const TopoDS_Edge e = mk.Edge();
    b.Add(out.wire, e);
    out.segmentOf.emplace(e.TShape().get(), static_cast<SimpleName>(i));
  }
  out.wire.Closed(out.closed);
  // Orientation about the plane's normal: positive for counter-clockwise.
  out.area = contour.SignedArea() * (place.IsRight() ? 1.0 : -1.0);
  return true;
}

namespace {

// A closed contour as a polygon: its points, and for each edge (point k to
// point k + 1, the last back to the first) whether it lies on the contour
// itself (a straight segment) or is a chord of a curve.
struct Outline {
  std::vector<PkCartPoint> pts;
  std::vector<char> exact;
  std::vector<const PkCurve*> segs;  // the contour's segments, for distances
  double sag = 0.0;                  // how far a chord may stray from its curve
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

Outline OutlineOf(const PkContour& contour) {
  Outline o;
  Flatten(contour, o.segs);
  for (const PkCurve* s : o.segs) {
    const bool line = s->IsA() == ct_LineSegment;
    const int n = line ? 1 : 64;
    const double t0 = s->GetTMin(), dt = (s->GetTMax() - s->GetTMin()) / n;
    for (int k = 0; k < n; ++k) {
      const PkCartPoint a = s->PointOn(t0 + dt * k);
      o.pts.push_back(a);
      o.exact.push_back(line ? 1 : 0);
      if (!line) {
        const PkCartPoint b = s->PointOn(t0 + dt * (k + 1)), m = s->PointOn(t0 + dt * (k + 0.5));
        o.sag = std::max(o.sag, m.DistanceToPoint(PkCartPoint((a.x + b.x) / 2, (a.y + b.y) / 2)));
      }
    }
  }
  for (const PkCartPoint& q : o.pts) {
    o.x0 = std::min(o.x0, q.x), o.y0 = std::min(o.y0, q.y), o.x1 = std::max(o.x1, q.x), o.y1 = std::max(o.y1, q.y);
  }
  return o;
}

double Cross(const PkCartPoint& a, const PkCartPoint& b, const PkCartPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether the segments pq and uv cross at a point inside both (touching,
// meeting at an end or running along each other is no crossing).
bool CrossProperly(const PkCartPoint& p, const PkCartPoint& q, const PkCartPoint& u, const PkCartPoint& v, double tol) {
  const double lpq = p.DistanceToPoint(q), luv = u.DistanceToPoint(v);
  if (lpq <= tol || luv <= tol) return false;
  const double a = Cross(p, q, u) / lpq, b = Cross(p, q, v) / lpq;  // distances of u, v from pq's line
  const double c = Cross(u, v, p) / luv, d = Cross(u, v, q) / luv;
  return ((a > tol && b < -tol) || (a < -tol && b > tol)) && ((c > tol && d < -tol) || (c < -tol && d > tol));
}

// Whether contour b (probe: a point of it) lies wholly inside contour a,
// touching a's boundary at most: no point of b lies outside a, and no edge of
// b crosses a straight edge of a.
bool HoldsWholly(const Outline& a, const Outline& b, const PkCartPoint& probe, double tol) {
  if (a.pts.size() < 3 || b.pts.empty()) return false;
  if (b.x0 < a.x0 - tol || b.y0 < a.y0 - tol || b.x1 > a.x1 + tol || b.y1 > a.y1 + tol) return false;
  const double bx0 = b.x0 - tol, by0 = b.y0 - tol, bx1 = b.x1 + tol, by1 = b.y1 + tol;
  bool near = false;
  const std::size_t na = a.pts.size(), nb = b.pts.size();
  for (std::size_t k = 0; k < na; ++k) {
    const PkCartPoint &p = a.pts[k], &q = a.pts[(k + 1) % na];
    if (std::max(p.x, q.x) < bx0 || std::min(p.x, q.x) > bx1 || std::max(p.y, q.y) < by0 || std::min(p.y, q.y) > by1)
      continue;
    near = true;
    if (!a.exact[k]) continue;
    for (std::size_t m = 0; m < nb; ++m)
      if (CrossProperly(p, q, b.pts[m], b.pts[(m + 1) % nb], tol)) return false;
  }
  // Far from a's boundary, b lies on the side its probe does.
  if (!near) return PkInsidePolygon(a.pts, probe);
  auto outside = [&](const PkCartPoint& q) {
    if (PkInsidePolygon(a.pts, q)) return false;
    double d = 1e300;
    for (const PkCurve* s : a.segs) d = std::min(d, s->DistanceToPoint(q));
    return d > a.sag + tol;
  };
  for (std::size_t m = 0; m < nb; ++m) {
    const PkCartPoint &p = b.pts[m], &q = b.pts[(m + 1) % nb];
    if (outside(p) || outside(PkCartPoint((p.x + q.x) / 2, (p.y + q.y) / 2))) return false;
  }
  return true;
}

}  // namespace

std::vector<PkProfileRegion> PkProfileRegions(const std::vector<const PkContour*>& closed) {
  constexpr double tol = 1e-6;
  const std::size_t n = closed.size();
  std::vector<double> area(n);
  std::vector<Outline> outlines(n);
  Outline all;
  for (std::size_t i = 0; i < n; ++i) {
    area[i] = std::fabs(closed[i]->SignedArea());
    outlines[i] = OutlineOf(*closed[i]);
    const Outline& b = outlines[i];
    if (b.pts.empty()) continue;
    all.x0 = std::min(all.x0, b.x0), all.y0 = std::min(all.y0, b.y0), all.x1 = std::max(all.x1, b.x1),
    all.y1 = std::max(all.y1, b.y1);
  }
  // The contours' boxes in a grid of about n cells: a contour can hold
  // another only when its box holds the other's probe point, and only those
  // get the exact test.
  const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  const double cw = std::max((all.x1 - all.x0) / side, 1e-9), ch = std::max((all.y1 - all.y0) / side, 1e-9);
  auto cellX = [&](double x) { return std::clamp(static_cast<int>((x - all.x0) / cw), 0, side - 1); };
  auto cellY = [&](double y) { return std::clamp(static_cast<int>((y - all.y0) / ch), 0, side - 1); };
  std::vector<std::vector<std::size_t>> cells(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (std::size_t j = 0; j < n; ++j) {
    const Outline& b = outlines[j];
    if (b.pts.empty()) continue;
    for (int cy = cellY(b.y0); cy <= cellY(b.y1); ++cy)
      for (int cx = cellX(b.x0); cx <= cellX(b.x1); ++cx)
        cells[static_cast<std::size_t>(cy) * static_cast<std::size_t>(side) + static_cast<std::size_t>(cx)].push_back(j);
  }
  // The parent of a contour: the smallest (then first) larger contour that
  // holds it wholly. Contours that overlap without one holding the other
  // are regions side by side, which the sweep unites.
  std::vector<ptrdiff_t> parent(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    if (outlines[i].pts.empty()) continue;
    const PkCartPoint probe = closed[i]->PointOn(0.5);
    const auto& cell = cells[static_cast<std::size_t>(cellY(probe.y)) * static_cast<std::size_t>(side) +
                             static_cast<std::size_t>(cellX(probe.x))];
    for (std::size_t j : cell) {
      const Outline& b = outlines[j];
      if (i == j || area[j] <= area[i] || probe.x < b.x0 || probe.x > b.x1 || probe.y < b.y0 || probe.y > b.y1) continue;
      if (parent[i] >= 0) {
        const std::size_t p = static_cast<std::size_t>(parent[i]);
        if (area[j] > area[p] || (area[j] == area[p] && j > p)) continue;
      }
      if (HoldsWholly(b, outlines[i], probe, tol)) parent[i] = static_cast<ptrdiff_t>(j);
    }
  }
  std::vector<int> depth(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    for (ptrdiff_t p = parent[i]; p >= 0; p = parent[static_cast<std::size_t>(p)]) ++depth[i];
  std::vector<std::vector<std::size_t>> children(n);
  for (std::size_t j = 0; j < n; ++j)
    if (parent[j] >= 0 && depth[j] % 2) children[static_cast<std::size_t>(parent[j])].push_back(j);
  std::vector<PkProfileRegion> regions;
  for (std::size_t i = 0; i < n; ++i) {
    if (depth[i] % 2) continue;
    PkProfileRegion r;
    r.outer = i;
    r.holes = std::move(children[i]);
    regions.push_back(std::move(r));
  }
  return regions;
}

TopoDS_Face PkMakeRegionFace(const PkPlacement3D& place, const std::vector<PkProfileWire>& wires,
                             const PkProfileRegion& region) {
  TopoDS_Wire outer = wires[region.outer].wire;
  if (wires[region.outer].area < 0) outer.Reverse();
  BRepBuilderAPI_MakeFace mf(gp_Pln(ToGpAx3(place)), outer, Standard_True);
  if (!mf.IsDone()) return TopoDS_Face();
  for (std::size_t h : region.holes) {
    TopoDS_Wire w = wires[h].wire;
    if (wires[h].area > 0) w.Reverse();
    mf.Add(w);
  }
  return mf.IsDone() ? mf.Face() : TopoDS_Face();
}

const PkSNameMaker& PkContourMaker(const PkSNameMaker& oper, const PArray<PkSNameMaker>& list, std::size_t c) {
  if (list.Count() == 0) return oper;
  const PkSNameMaker* m = list[std::min(c, list.Count() - 1)];
  return m ? *m : oper;
}

// ---- Extrusion and revolution -----------------------------------------------------------

namespace {

struct Profiles {
  std::vector<PkProfileWire> wires;          // by contour index
  std::vector<std::size_t> contourOf;        // wire → contour index
  std::vector<PkProfileRegion> regions;      // over closed wires
  std::vector<std::size_t> open;             // open wires
  std::unordered_map<const void*, std::pair<std::size_t, SimpleName>> edgeOf;  // edge → wire, segment
};

// The closed loops of a contour that comes back to its start and goes on
// (an outline whose halves were drawn one after the other, each closed
// along the axis): each loop, and what follows the last, is a contour of
// its own, starting at the segment `first` of the contour. None when the
// contour is one loop or open.
struct Loop {
  PkContour* contour = nullptr;  // holds a reference
  std::size_t first = 0;
};

std::vector<Loop> SplitLoops(const PkContour& contour, double gapTolerance) {
  std::vector<const PkCurve*> segs;
  Flatten(contour, segs);
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i + 1 < segs.size(); ++i)
    if (segs[i]->GetEndPoint().IsSame(segs[starts.back()]->GetStartPoint(), gapTolerance)) starts.push_back(i + 1);
  std::vector<Loop> loops;
  if (starts.size() < 2) return loops;
  starts.push_back(segs.size());
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    Loop l;
    l.contour = new PkContour;
    l.contour->AddRef();
    l.first = starts[k];
    for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) l.contour->AddSegment(segs[i]->Duplicate());
    loops.push_back(l);
  }
  return loops;
}

// The wires of the contours, laid on `place` (null: the data's placement).
// A closed sweep (needClosed) leaves open chains out; none closed is a
// contour error.
PkResultType PrepareProfiles(const PkSweptData& data, bool needClosed, Profiles& p,
                             const PkPlacement3D* place = nullptr) {
  constexpr double gap = 1e-3;
  std::vector<const PkContour*> closedContours;
  std::vector<std::size_t> closedWire;
  std::vector<Loop> held;
  struct Release {
    std::vector<Loop>& loops;
    ~Release() {
      for (Loop& l : loops) PkRefItem::DropRef(l.contour);
    }
  } release{held};
  for (std::size_t c = 0; c < data.GetContoursCount(); ++c) {
    std::vector<Loop> loops = SplitLoops(*data.GetContour(c), gap);
    held.insert(held.end(), loops.begin(), loops.end());
    if (loops.empty()) loops.push_back({data.GetContour(c), 0});
    for (const Loop& l : loops) {
      PkProfileWire w;
      if (!PkMakeProfileWire(*l.contour, place ? *place : data.GetPlacement(), gap, w)) return rt_ContourError;
      // An open chain bounds no region: a closed sweep leaves it out and
      // fails only when nothing closed is left.
      if (!w.closed && needClosed) continue;
      // a loop's segments keep their numbers in the contour
      if (l.first != 0)
        for (auto& entry : w.segmentOf) entry.second += static_cast<SimpleName>(l.first);
      p.wires.push_back(w);
      p.contourOf.push_back(c);
      if (w.closed) {
        closedContours.push_back(l.contour);
        closedWire.push_back(p.wires.size() - 1);
      } else {
        p.open.push_back(p.wires.size() - 1);
      }
    }
  }
  if (p.wires.empty()) return rt_ContourError;
  for (std::size_t w = 0; w < p.wires.size(); ++w)
    for (const auto& [edge, segment] : p.wires[w].segmentOf) p.edgeOf.emplace(edge, std::make_pair(w, segment));
  p.regions = PkProfileRegions(closedContours);
  for (PkProfileRegion& r : p.regions) {
    r.outer = closedWire[r.outer];
    for (std::size_t& h : r.holes) h = closedWire[h];
  }
  return rt_Success;
}

// Registers the side faces a sweep generated from the edges of a wire. With
// `inOrder` the faces an edge generated are in the order of the path, and
// several are numbered in that order as the pieces of one face are: the
// result keeps it, where pieces tied on their origin would be ordered by
// their centres (a surface integral over each of the hundreds of faces of a
// spring's wire).
template <class Sweep>
void TagSides(PkResultBuilder& rb, Sweep& sweep, const TopoDS_Shape& swept, const Profiles& p,
              const PkSNameMaker& oper, const PArray<PkSNameMaker>& contourNames, std::int64_t side,
              bool inOrder = false) {
  for (TopExp_Explorer ex(swept, TopAbs_EDGE); ex.More(); ex.Next()) {
    auto it = p.edgeOf.find(ex.Current().TShape().get());
    if (it == p.edgeOf.end()) continue;
    const std::size_t c = p.contourOf[it->second.first];
    const SimpleName segment = it->second.second;
    const TopTools_ListOfShape& gen = sweep.Generated(ex.Current());
    const bool numbered = inOrder && gen.Extent() > 1;
    std::int64_t k = 0;
    for (TopTools_ListOfShape::Iterator g(gen); g.More(); g.Next(), ++k) {
      if (g.Value().ShapeType() != TopAbs_FACE || rb.Find(g.Value())) continue;
      PkFaceOrigin o;
      o.key = {1, static_cast<std::int64_t>(c), static_cast<std::int64_t>(segment), side};
      o.name = PkContourMaker(oper, contourNames, c)
                   .MakeName({3, static_cast<SimpleName>(c), segment, static_cast<SimpleName>(side)});
      if (numbered) {
        o.key.push_back(k);
        if (!o.name.IsEmpty()) o.name.Add(static_cast<SimpleName>(k));
        o.piece = true;
      }
      rb.Set(g.Value(), o);
    }
  }
}

void TagCap(PkResultBuilder& rb, const TopoDS_Shape& cap, const PkSNameMaker& oper, std::size_t region, int which) {
  if (cap.IsNull() || cap.ShapeType() != TopAbs_FACE) return;
  PkFaceOrigin o;
  o.key = {0, static_cast<std::int64_t>(region), which};
  o.name = oper.MakeName({static_cast<SimpleName>(which == 0 ? 1 : 2), static_cast<SimpleName>(region)});
  rb.Set(cap, o);
}

// Unites the bodies when their boxes meet, else gathers them in a compound.
TopoDS_Shape Combine(const std::vector<TopoDS_Shape>& parts, PkResultBuilder& rb, bool& ok) {
  ok = true;
  if (parts.size() == 1) return parts.front();
  std::vector<Bnd_Box> boxes(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) BRepBndLib::Add(parts[i], boxes[i]);
  // A sweep along x over the boxes: only boxes whose x ranges overlap are
  // compared.
  std::vector<std::size_t> byX(parts.size());
  std::vector<double> x0(parts.size()), x1(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    byX[i] = i;
    double ymin, zmin, ymax, zmax;
    if (boxes[i].IsVoid()) {
      x0[i] = 1e300, x1[i] = -1e300;
      continue;
    }
    boxes[i].Get(x0[i], ymin, zmin, x1[i], ymax, zmax);
  }
  std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return x0[a] < x0[b] || (x0[a] == x0[b] && a < b); });
  bool meet = false;
  std::vector<std::size_t> active;
  for (std::size_t i : byX) {
    if (boxes[i].IsVoid()) continue;
    active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t a) { return x1[a] < x0[i]; }), active.end());
    for (std::size_t a : active)
      if (!boxes[a].IsOut(boxes[i])) {
        meet = true;
        break;
      }
    if (meet) break;
    active.push_back(i);
  }
  BRep_Builder b;
  if (!meet) {
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : parts) b.Add(c, s);
    return c;
  }
  TopTools_ListOfShape args, tools;
  args.Append(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) tools.Append(parts[i]);
  BRepAlgoAPI_Fuse fuse;
  fuse.SetArguments(args);
  fuse.SetTools(tools);
  fuse.SetNonDestructive(Standard_True);
  fuse.SetFuzzyValue(Math::booleanFuzzy);
  fuse.SetRunParallel(PkLoopsParallel());
  fuse.Build();
  if (!fuse.IsDone() || fuse.HasErrors()) {
    ok = false;
    return TopoDS_Shape();
  }
  rb.Update(fuse);
  return fuse.Shape();
}

// Drops the caps of a closed sweep, leaving the side faces as a sheet.
TopoDS_Shape SidesOnly(const TopoDS_Shape& body, const PkResultBuilder& rb) {
  std::vector<TopoDS_Face> faces;
  for (const TopoDS_Face& f : PkTopoAccess::FacesOf(body)) {
    const PkFaceOrigin* o = rb.Find(f);
    if (o && !o->key.empty() && o->key[0] == 0) continue;
    faces.push_back(f);
  }
  return PkBuildBody(faces);
}

// The body of a sweep from its parts: a closed sweep unites them, an open
// one keeps only their side faces as a sheet.
PkResultType FinishSweep(const std::vector<TopoDS_Shape>& parts, bool closed, PkResultBuilder& rb,
                         const PkSNameMaker& oper, PkSolid*& result) {
  if (parts.empty()) return rt_ContourError;
  bool ok = true;
  TopoDS_Shape body;
  if (closed) {
    body = Combine(parts, rb, ok);
  } else {
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : parts) b.Add(c, s);
    body = SidesOnly(c, rb);
  }
  if (!ok || body.IsNull()) return rt_Error;
  result = rb.Make(body, oper);
  return rt_Success;
}

PkResultType Extrude(const PkSweptData& data, const PkVector3D& direction, const ExtrusionValues& values,
                     const PkSNameMaker& oper, const PArray<PkSNameMaker>& contourNames, PkSolid*& result) {
  result = nullptr;
  const double d1 = std::max(0.0, values.side1.scalarValue);
  const double d2 = std::max(0.0, values.side2.scalarValue);
  if (d1 + d2 <= Math::metricRegion) return rt_ParameterError;
  PkVector3D dir = direction;
  if (dir.IsZero()) return rt_ParameterError;
  dir.Normalize();
  const bool taper1 = d1 > 0 && std::fabs(values.side1.rake) > Math::angleRegion;
  const bool taper2 = d2 > 0 && std::fabs(values.side2.rake) > Math::angleRegion;
  const PkPlacement3D& place = data.GetPlacement();
  if ((taper1 || taper2) && !dir.Colinear(place.GetAxisZ(), 1e-9)) return rt_ParameterError;

  // Without tapers the profile is laid straight at the start of the sweep,
  // so that the body's shapes carry no location.
  const bool straight = !taper1 && !taper2;
  PkPlacement3D start = place;
  if (straight) start.Move(dir * -d2);
  Profiles p;
  const PkResultType prep = PrepareProfiles(data, values.shellClosed, p, &start);
  if (prep != rt_Success) return prep;

  PkResultBuilder rb;
  std::vector<TopoDS_Shape> parts;
  const gp_Vec up = ToGp(dir);
  for (std::size_t r = 0; r < p.regions.size(); ++r) {
    const TopoDS_Face face = PkMakeRegionFace(start, p.wires, p.regions[r]);
    if (face.IsNull()) return rt_ContourError;
    if (straight) {
      BRepPrimAPI_MakePrism prism(face, up * (d1 + d2), Standard_False);
      if (!prism.IsDone()) return rt_Error;
      TagCap(rb, prism.FirstShape(), oper, r, 0);
      TagCap(rb, prism.LastShape(), oper, r, 1);
      TagSides(rb, prism, face, p, oper, contourNames, 0);
      parts.push_back(prism.Shape());
      continue;
    }
    // Tapered: one drafted prism per side, united along the sketch plane.
    std::vector<TopoDS_Shape> halves;
    for (int side = 1; side <= 2; ++side) {
      const double d = side == 1 ? d1 : d2;
      if (d <= 0) continue;
      const double rake = side == 1 ? values.side1.rake : values.side2.rake;
      const gp_Vec v = up * (side == 1 ? d : -d);
      BRepPrimAPI_MakePrism prism(face, v, Standard_False);
      if (!prism.IsDone()) return rt_Error;
      const std::int64_t sideKey = (d1 > 0 && d2 > 0) ? side : 0;
      // The cap on the sketch plane is inner when both sides exist.
      if (d1 > 0 && d2 > 0) {
        PkFaceOrigin inner;
        inner.key = {-1};
        rb.Set(prism.FirstShape(), inner);
      } else {
        TagCap(rb, prism.FirstShape(), oper, r, side == 1 ? 0 : 1);
      }
      TagCap(rb, prism.LastShape(), oper, r, side == 1 ? 1 : 0);
      TagSides(rb, prism, face, p, oper, contourNames, sideKey);
      TopoDS_Shape half = prism.Shape();
      if (std::fabs(rake) > Math::angleRegion) {
        BRepOffsetAPI_DraftAngle draft(half);
        const gp_Pln neutral(ToGpAx3(place));
        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
          const TopTools_ListOfShape& gen = prism.Generated(ex.Current());
          for (TopTools_ListOfShape::Iterator g(gen); g.More(); g.Next()) {
            draft.Add(TopoDS::Face(g.Value()), gp_Dir(v), rake, neutral);
            if (!draft.AddDone()) return rt_Error;
          }
        }
        draft.Build();
        if (!draft.IsDone()) return rt_Error;
        rb.Update(draft);
        half = draft.Shape();
      }
      halves.push_back(half);
    }
    bool ok = true;
    TopoDS_Shape body = Combine(halves, rb, ok);
    if (!ok) return rt_Error;
    parts.push_back(body);
  }
  // Open contours of a sheet sweep.
  if (!values.shellClosed) {
    for (std::size_t w : p.open) {
      TopoDS_Shape wire = p.wires[w].wire;
      if (!straight) {
        gp_Trsf t;
        t.SetTranslation(up * -d2);
        wire = wire.Moved(TopLoc_Location(t));
      }
      BRepPrimAPI_MakePrism prism(wire, up * (d1 + d2), Standard_False);
      if (!prism.IsDone()) return rt_Error;
      TagSides(rb, prism, wire, p, oper, contourNames, 0);
      parts.push_back(prism.Shape());
    }
  }
  return FinishSweep(parts, values.shellClosed, rb, oper, result);
}

// A revolved circular arc whose plane holds the axis (a fillet or a groove
// of a turned part) comes out of the sweep as a general surface of
// revolution, though it is a piece of a torus; booleans and bounding boxes
// on a general surface sample it point by point and cost many times what
// they cost on the torus. The face is moved onto the torus in place: the
// torus is set up so that it has the same points at the same parameters
// but for a shift along the arc, so the curves of the face's boundary on it
// move by that shift. A ring torus only (the arc's centre farther from the
// axis than its radius); an arc centred on the axis is a sphere already.
void MakeToroidal(const TopoDS_Face& face) {
  TopLoc_Location loc;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
  const Handle(Geom_SurfaceOfRevolution) rev = Handle(Geom_SurfaceOfRevolution)::DownCast(surface);
  if (rev.IsNull()) return;
  Handle(Geom_Curve) basis = rev->BasisCurve();
  while (const Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(basis)) basis = t->BasisCurve();
  const Handle(Geom_Circle) arc = Handle(Geom_Circle)::DownCast(basis);
  if (arc.IsNull()) return;
  const gp_Circ c = arc->Circ();
  const gp_Ax1 axis = rev->Axis();
  const gp_Dir z = axis.Direction();
  const gp_Dir normal = c.Axis().Direction();
  if (std::fabs(normal.Dot(z)) > 1e-12) return;  // the arc's plane is not along the axis
  const gp_Vec along(axis.Location(), c.Location());
  if (std::fabs(along.Dot(gp_Vec(normal))) > Precision::Confusion()) return;  // nor does it hold it
  const gp_Pnt o = axis.Location().Translated(gp_Vec(z) * along.Dot(gp_Vec(z)));
  const gp_Vec radial(o, c.Location());
  const double major = radial.Magnitude(), minor = c.Radius();
  if (major <= minor + Precision::Confusion()) return;
  const gp_Dir x(radial);
  // The arc's start as an angle in the half plane (x, z), and whether it
  // runs from x towards z.
  const gp_Dir cx = c.XAxis().Direction();
  const double phi = std::atan2(gp_Vec(cx).Dot(gp_Vec(z)), gp_Vec(cx).Dot(gp_Vec(x)));
  const bool direct = gp_Vec(normal).Dot(gp_Vec(x).Crossed(gp_Vec(z))) > 0;
  // Turning about z takes x to z ^ x in both cases; an arc that runs from z
  // towards x needs the torus about -z with that same second direction.
  gp_Ax3 place(o, direct ? z : z.Reversed(), x);
  if (!direct) place.YReverse();
  const Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(place, major, minor);
  const double shift = direct ? phi : -phi;
  // The two surfaces agree point for point, or the face is left as it is.
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const double tol = Precision::Confusion() * 1e-2;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double u = u0 + (u1 - u0) * i / 4, v = v0 + (v1 - v0) * j / 4;
      if (rev->Value(u, v).Distance(torus->Value(u, v + shift)) > tol) return;
    }
  // The curves of the boundary on the face, moved along v.
  const gp_Vec2d by(0, shift);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(face, TopAbs_EDGE, edges);
  struct OnFace {
    TopoDS_Edge edge;
    Handle(Geom2d_Curve) forward, reversed;  // reversed: the second of a seam
    double tolerance;
  };
  std::vector<OnFace> moved;
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  for (int i = 1; i <= edges.Extent(); ++i) {
    OnFace e;
    e.edge = TopoDS::Edge(edges(i).Oriented(TopAbs_FORWARD));
    double f, l;
    const Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e.edge, forward, f, l);
    if (pc.IsNull()) return;
    e.forward = Handle(Geom2d_Curve)::DownCast(pc->Translated(by));
    if (BRep_Tool::IsClosed(e.edge, forward)) {
      const Handle(Geom2d_Curve) second = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.edge.Reversed()), forward, f, l);
      if (second.IsNull()) return;
      e.reversed = Handle(Geom2d_Curve)::DownCast(second->Translated(by));
    }
    e.tolerance = BRep_Tool::Tolerance(e.edge);
    moved.push_back(e);
  }
  BRep_Builder b;
  b.UpdateFace(face, torus, loc, BRep_Tool::Tolerance(face));
  for (const OnFace& e : moved) {
    if (e.reversed.IsNull())
      b.UpdateEdge(e.edge, e.forward, torus, loc, e.tolerance);
    else
      b.UpdateEdge(e.edge, e.forward, e.reversed, torus, loc, e.tolerance);
    b.UpdateEdge(e.edge, Handle(Geom2d_Curve)(), surface, loc, e.tolerance);  // the curve on the old surface
  }
}

// Moves the faces of a revolved shape that are tori onto them (MakeToroidal).
// How smoothly the faces meet along an edge is recorded against their
// surfaces, so it is read before and written again after: a seam or an edge
// where a fillet runs into its neighbour tangentially stays a smooth edge,
// which the drawings' views leave out.
void MakeToroidalFaces(const TopoDS_Shape& shape) {
  TopTools_IndexedDataMapOfShapeListOfShape facesOf;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOf);
  struct Smooth {
    TopoDS_Edge edge;
    TopoDS_Face a, b;
    GeomAbs_Shape continuity;
  };
  std::vector<Smooth> smooth;
  for (int i = 1; i <= facesOf.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(facesOf.FindKey(i));
    std::vector<TopoDS_Face> faces;
    for (TopTools_ListIteratorOfListOfShape f(facesOf(i)); f.More(); f.Next())
      if (std::none_of(faces.begin(), faces.end(), [&](const TopoDS_Face& g) { return g.IsSame(f.Value()); }))
        faces.push_back(TopoDS::Face(f.Value()));
    for (std::size_t a = 0; a < faces.size(); ++a)
      for (std::size_t b = a; b < faces.size(); ++b)
        if (BRep_Tool::HasContinuity(e, faces[a], faces[b]))
          smooth.push_back({e, faces[a], faces[b], BRep_Tool::Continuity(e, faces[a], faces[b])});
  }
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) MakeToroidal(TopoDS::Face(ex.Current()));
  BRep_Builder builder;
  for (const Smooth& s : smooth) builder.Continuity(s.edge, s.a, s.b, s.continuity);
}

// The revolution of prepared profiles about `ax` by `angle` (a whole turn
// from 2 pi on), each profile first moved by `start`: its side faces named
// after the profile's edges, the caps of a part turn after the regions.
PkResultType RevolveProfiles(const Profiles& p, const PkPlacement3D& place, const TopLoc_Location& start,
                             const gp_Ax1& ax, double angle, bool closed, const PkSNameMaker& oper,
                             const PArray<PkSNameMaker>& contourNames, PkSolid*& result) {
  const bool full = angle >= 2.0 * Math::PI - 1e-9;
  PkResultBuilder rb;
  std::vector<TopoDS_Shape> parts;
  auto revolve = [&](const TopoDS_Shape& profile, std::size_t region, bool caps) -> bool {
    const TopoDS_Shape moved = profile.Moved(start);
    std::unique_ptr<BRepPrimAPI_MakeRevol> rev =
        full ? std::make_unique<BRepPrimAPI_MakeRevol>(moved, ax, Standard_False)
             : std::make_unique<BRepPrimAPI_MakeRevol>(moved, ax, angle, Standard_False);
    if (!rev->IsDone()) return false;
    if (caps && !full) {
      TagCap(rb, rev->FirstShape(), oper, region, 0);
      TagCap(rb, rev->LastShape(), oper, region, 1);
    }
    MakeToroidalFaces(rev->Shape());
    TagSides(rb, *rev, moved, p, oper, contourNames, 0);
    parts.push_back(rev->Shape());
    return true;
  };
  for (std::size_t r = 0; r < p.regions.size(); ++r) {
    const TopoDS_Face face = PkMakeRegionFace(place, p.wires, p.regions[r]);
    if (face.IsNull()) return rt_ContourError;
    if (!revolve(face, r, true)) return rt_Error;
  }
  if (!closed)
    for (std::size_t w : p.open)
      if (!revolve(p.wires[w].wire, 0, false)) return rt_Error;
  return FinishSweep(parts, closed, rb, oper, result);
}

PkResultType Revolve(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                     const PkSNameMaker& oper, const PArray<PkSNameMaker>& contourNames, PkSolid*& result) {
  result = nullptr;
  const double a1 = std::max(0.0, values.side1.scalarValue);
  const double a2 = std::max(0.0, values.side2.scalarValue);
  const double total = a1 + a2;
  if (total <= Math::angleRegion) return rt_ParameterError;
  const bool full = total >= 2.0 * Math::PI - 1e-9;
  if (axis.axisZ.IsZero()) return rt_ParameterError;
  const gp_Ax1 ax(ToGp(axis.origin), gp_Dir(axis.axisZ.x, axis.axisZ.y, axis.axisZ.z));

  Profiles p;
  const PkResultType prep = PrepareProfiles(data, values.shellClosed, p);
  if (prep != rt_Success) return prep;
  gp_Trsf back;
  back.SetRotation(ax, full ? 0.0 : -a2);
  return RevolveProfiles(p, data.GetPlacement(), TopLoc_Location(back), ax, total, values.shellClosed, oper,
                         contourNames, result);
}

// A closed revolution closes each open profile by the segment from its end
// back to its start (a profile that ends on the axis, as a half circle about
// its diameter does, closes along the axis). Null when every profile is
// closed already.
std::unique_ptr<PkSweptData> CloseOpenProfiles(const PkSweptData& data) {
  RPArray<PkContour> contours;
  bool made = false;
  for (std::size_t c = 0; c < data.GetContoursCount(); ++c) {
    PkContour* contour = data.GetContour(c);
    PkCartPoint start, end;
    contour->PointOn(contour->GetTMin(), start);
    contour->PointOn(contour->GetTMax(), end);
    if (contour->GetSegmentsCount() == 0 || start.IsSame(end, 1e-3)) {
      contours.Add(contour);
      continue;
    }
    auto* closed = new PkContour(*contour);
    closed->AddSegment(new PkLineSegment(end, start));
    contours.Add(closed);
    made = true;
  }
  if (!made) return nullptr;
  return std::make_unique<PkSweptData>(data.GetPlacement(), contours, true);  // holds the new contours
}

PkResultType ShellOf(PkResultType res, PkSolid* solid, PkFaceShell*& result) {
  result = nullptr;
  if (!solid) return res;
  PkFaceShell* shell = solid->GetShell();
  shell->AddRef();
  solid->SetShell(nullptr);
  delete solid;
  shell->DecRef();
  result = shell;
  return res;
}

}  // namespace

PkResultType ExtrusionSolid(const PkSweptData& data, const PkVector3D& direction, const PkSolid*, const PkSolid*, bool,
                            const ExtrusionValues& values, const PkSNameMaker& operNames,
                            const PArray<PkSNameMaker>& contourNames, PkSolid*& result) {
  PkOperation operation("ExtrusionSolid");
  result = nullptr;
  PkResultType res = rt_Error;
  if (!PkGuard([&] { res = Extrude(data, direction, values, operNames, contourNames, result); })) {
    delete result;
    result = nullptr;
    return operation.Done(rt_Error);
  }
  return operation.Done(res);
}

PkResultType ExtrusionShell(const PkSweptData& data, const PkVector3D& direction, const ExtrusionValues& values,
                            const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                            PkFaceShell*& result) {
  PkSolid* s = nullptr;
  const PkResultType res = ExtrusionSolid(data, direction, nullptr, nullptr, false, values, operNames, contourNames, s);
  return ShellOf(res, s, result);
}

PkResultType RevolutionSolid(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                             const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                             PkSolid*& result) {
  PkOperation operation("RevolutionSolid");
  result = nullptr;
  PkResultType res = rt_Error;
  if (!PkGuard([&] {
        const std::unique_ptr<PkSweptData> closed = values.shellClosed ? CloseOpenProfiles(data) : nullptr;
        res = Revolve(closed ? *closed : data, axis, values, operNames, contourNames, result);
      })) {
    delete result;
    result = nullptr;
    return operation.Done(rt_Error);
  }
  return operation.Done(res);
}

PkResultType RevolutionShell(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                             const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                             PkFaceShell*& result) {
  PkSolid* s = nullptr;
  const PkResultType res = RevolutionSolid(data, axis, values, operNames, contourNames, s);
  return ShellOf(res, s, result);
}

// ---- Evolution ------------------------------------------------------------------------

namespace {

void FlattenSpace(const PkCurve3D& c, std::vector<PkCurve3D*>& out, std::vector<PkCurve3D*>& made) {
  if (auto* ct = dynamic_cast<const PkContour3D*>(&c)) {
    for (std::size_t i = 0; i < ct->GetSegmentsCount(); ++i) FlattenSpace(*ct->GetSegment(i), out, made);
    return;
  }
  if (auto* pc = dynamic_cast<const PkPlaneCurve*>(&c)) {
    if (pc->GetCurve().IsA() == ct_Contour) {
      PkCurve3D* space = pc->MakeCurve();
      if (!space) return;
      made.push_back(space);
      FlattenSpace(*space, out, made);
      return;
    }
  }
  if (c.GetMetricLength() > 1e-7) out.push_back(const_cast<PkCurve3D*>(&c));
}

}  // namespace

TopoDS_Wire PkMakeSpaceWire(const PkCurve3D& curve, double gapTolerance) {
  std::vector<PkCurve3D*> segs, made;
  FlattenSpace(curve, segs, made);
  TopoDS_Wire wire;
  PkGuard([&] {
    std::vector<Handle(Geom_Curve)> cs;
    std::vector<std::pair<double, double>> ranges;
    for (PkCurve3D* s : segs) {
      double t0 = 0, t1 = 0;
      Handle(Geom_Curve) g = PkToGeom(*s, t0, t1);
      if (g.IsNull()) return;
      cs.push_back(g);
      ranges.emplace_back(t0, t1);
    }
    const std::size_t n = cs.size();
    if (n == 0) return;
    BRep_Builder b;
    auto vertex = [&b](const gp_Pnt& p, const gp_Pnt& q) {
      TopoDS_Vertex v;
      b.MakeVertex(v, gp_Pnt((p.XYZ() + q.XYZ()) * 0.5), std::max(1e-7, p.Distance(q) * 0.5 + 1e-7));
      return v;
    };
    std::vector<TopoDS_Vertex> verts(n + 1);
    for (std::size_t i = 1; i < n; ++i) {
      const gp_Pnt e = cs[i - 1]->Value(ranges[i - 1].second), s = cs[i]->Value(ranges[i].first);
      if (e.Distance(s) > gapTolerance) return;
      verts[i] = vertex(e, s);
    }
    const gp_Pnt first = cs.front()->Value(ranges.front().first), last = cs.back()->Value(ranges.back().second);
    if (first.Distance(last) <= gapTolerance) {
      verts[0] = verts[n] = vertex(last, first);
    } else {
      verts[0] = vertex(first, first);
      verts[n] = vertex(last, last);
    }
    TopoDS_Wire w;
    b.MakeWire(w);
    for (std::size_t i = 0; i < n; ++i) {
      BRepBuilderAPI_MakeEdge mk(cs[i], verts[i], verts[i + 1], ranges[i].first, ranges[i].second);
      if (!mk.IsDone()) return;
      b.Add(w, mk.Edge());
    }
    w.Closed(verts[0].IsSame(verts[n]));
    wire = w;
  });
  for (PkCurve3D* m : made) delete m;
  return wire;
}

PkEvolutionShellParams::PkEvolutionShellParams(const PkSweptData& d, const PkCurve3D& p, const EvolutionValues& v,
                                               const PkSNameMaker& oper, const PArray<PkSNameMaker>& contours,
                                               const PkSNameMaker& pathMaker, void* prog)
    : data(d), path(p.Duplicate()), values(v), operNames(oper), pathNames(pathMaker), progress(prog) {
  path->AddRef();
  for (PkSNameMaker* m : contours)
    if (m) contourNames.push_back(*m);
}

PkEvolutionShellParams::PkEvolutionShellParams(const PkEvolutionShellParams& o)
    : data(o.data), path(o.path->Duplicate()), values(o.values), operNames(o.operNames),
      contourNames(o.contourNames), pathNames(o.pathNames), progress(o.progress) {
  path->AddRef();
}

PkEvolutionShellParams::~PkEvolutionShellParams() { PkRefItem::DropRef(path); }

namespace {

// A pipe built by MakeMitredPipe, with its faces for the names.
struct MitredPipe {
  TopoDS_Solid solid;
  TopTools_ListOfShape sides;  // the side faces, from the start on
  TopoDS_Face caps[2];         // at the start, at the end
  /// The faces the circle swept: every side face.
  const TopTools_ListOfShape& Generated(const TopoDS_Shape&) const { return sides; }
};

// The pipe of a circle along a path of straight pieces, mitred at each
// corner, built face by face: each piece's side is a cylinder between two
// ellipses, where it meets the planes halving its corners (the cylinders of
// both pieces at a corner cut its plane in the same ellipse). The general
// sweep trims its pieces at every corner by intersecting them, some
// milliseconds a corner, which the hundreds of pieces of a spring's wire
// multiply into seconds. `P` the path's corners, `r` the radius, `start`
// the circle's point where the side's seam starts. False when a piece is too
// short for the planes at its ends to keep apart within the pipe, or the
// path turns by 90 degrees or more at a corner.
bool MakeMitredPipe(const std::vector<gp_Pnt>& P, double r, const gp_Pnt& start, MitredPipe& out) {
  if (P.size() < 2 || r <= 0) return false;
  const std::size_t n = P.size() - 1;
  std::vector<gp_Vec> u(n);
  for (std::size_t i = 0; i < n; ++i) {
    const gp_Vec d(P[i], P[i + 1]);
    if (d.Magnitude() <= Precision::Confusion()) return false;
    u[i] = d.Normalized();
  }
  // The normals of the planes that bound the pieces: square to the path at
  // its ends, halving the corners between.
  std::vector<gp_Vec> N(n + 1);
  N[0] = u[0];
  N[n] = u[n - 1];
  for (std::size_t k = 1; k < n; ++k) {
    if (u[k - 1].Dot(u[k]) <= 0) return false;  // a corner of 90 degrees or sharper
    N[k] = (u[k - 1] + u[k]).Normalized();
  }
  // How far a plane's ellipse reaches along a piece from the piece's axis.
  const auto reach = [&](std::size_t k, const gp_Vec& along) {
    const double c = along.Dot(N[k]);
    return r * std::sqrt(std::max(0.0, 1 - c * c)) / c;
  };
  for (std::size_t i = 0; i < n; ++i)
    if (reach(i, u[i]) + reach(i + 1, u[i]) >= P[i].Distance(P[i + 1]) - 1e-6) return false;
  // The seam runs along each piece from the point where the previous one's
  // ended.
  std::vector<gp_Pnt> V(n + 1);
  V[0] = start;
  for (std::size_t i = 0; i < n; ++i) {
    const double s = gp_Vec(V[i], P[i + 1]).Dot(N[i + 1]) / u[i].Dot(N[i + 1]);
    V[i + 1] = V[i].Translated(u[i] * s);
  }
  const double tol = Precision::Confusion() / 10;
  BRep_Builder B;
  struct Joint {
    Handle(Geom_Curve) curve;
    double t0 = 0;  // the seam's point on it
    TopoDS_Edge edge;
    double off = 0;  // how far its curves on the pieces keep from it at most
  };
  std::vector<Joint> J(n + 1);
  for (std::size_t k = 0; k <= n; ++k) {
    const gp_Vec& along = k < n ? u[k] : u[n - 1];
    const double c = along.Dot(N[k]);
    const gp_Vec toV(P[k], V[k]);
    if (toV.Magnitude() <= Precision::Confusion()) return false;
    if (c > 1 - 1e-14) {
      J[k].curve = new Geom_Circle(gp_Ax2(P[k], gp_Dir(N[k]), gp_Dir(toV)), r);
    } else {
      const gp_Elips e(gp_Ax2(P[k], gp_Dir(N[k]), gp_Dir(along - N[k] * c)), r / c, r);
      J[k].curve = new Geom_Ellipse(e);
      J[k].t0 = ElCLib::Parameter(e, V[k]);
    }
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(V[k]);
    B.MakeEdge(J[k].edge, J[k].curve, tol);
    B.Add(J[k].edge, v.Oriented(TopAbs_FORWARD));
    B.Add(J[k].edge, v.Oriented(TopAbs_REVERSED));
    B.Range(J[k].edge, J[k].t0, J[k].t0 + 2 * M_PI);
  }
  // A joint's curve on a piece's cylinder: its angle round the cylinder
  // follows the ellipse's parameter, its height along the piece is a
  // sinusoid, interpolated with the ellipse's own tangents at both ends.
  // With them 24 spans keep as close to the ellipse as 48 without (the
  // free ends strayed most), and the checks, booleans and hidden lines
  // that walk the pieces' bounds walk half the spans. How far the curve
  // keeps from the ellipse between its samples is measured: the joint's
  // tolerance takes it.
  constexpr int samples = 24;
  const auto onPiece = [&](Joint& j, const gp_Ax3& frame) -> Handle(Geom2d_Curve) {
    const gp_Pnt o = frame.Location();
    const gp_Vec z(frame.Direction());
    if (j.curve->IsKind(STANDARD_TYPE(Geom_Circle)))
      return new Geom2d_Line(gp_Pnt2d(-j.t0, gp_Vec(o, j.curve->Value(j.t0)).Dot(z)), gp_Dir2d(1, 0));
    Handle(TColgp_HArray1OfPnt2d) pts = new TColgp_HArray1OfPnt2d(1, samples + 1);
    Handle(TColStd_HArray1OfReal) ts = new TColStd_HArray1OfReal(1, samples + 1);
    for (int s = 0; s <= samples; ++s) {
      const double a = 2 * M_PI * s / samples;
      pts->SetValue(s + 1, gp_Pnt2d(a, gp_Vec(o, j.curve->Value(j.t0 + a)).Dot(z)));
      ts->SetValue(s + 1, j.t0 + a);
    }
    Geom2dAPI_Interpolate fit(pts, ts, Standard_False, Precision::Confusion());
    const auto tangent = [&](double t) {
      gp_Pnt p;
      gp_Vec d;
      j.curve->D1(t, p, d);
      return gp_Vec2d(1, d.Dot(z));
    };
    fit.Load(tangent(j.t0), tangent(j.t0 + 2 * M_PI), Standard_False);
    fit.Perform();
    if (!fit.IsDone()) return Handle(Geom2d_Curve)();
    const Handle(Geom2d_BSplineCurve) c = fit.Curve();
    for (int s = 0; s < samples; ++s)
      for (const double q : {0.25, 0.5, 0.75}) {
        const double t = j.t0 + 2 * M_PI * (s + q) / samples;
        const gp_Pnt2d uv = c->Value(t);
        j.off = std::max(j.off, ElSLib::CylinderValue(uv.X(), uv.Y(), frame, r).Distance(j.curve->Value(t)));
      }
    return Handle(Geom2d_Curve)(c);
  };
  TopoDS_Shell shell;
  B.MakeShell(shell);
  for (int end = 0; end < 2; ++end) {
    const std::size_t k = end ? n : 0;
    const gp_Dir outward = end ? gp_Dir(u[n - 1]) : gp_Dir(-u[0]);
    TopoDS_Face f;
    B.MakeFace(f, new Geom_Plane(gp_Ax3(P[k], outward, gp_Dir(gp_Vec(P[k], V[k])))), tol);
    // The circle in the plane's frame, counterclockwise about the plane's
    // normal when it is the path's direction.
    const bool along = end == 1;
    B.UpdateEdge(J[k].edge, new Geom2d_Circle(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), r, along), f, tol);
    TopoDS_Wire w;
    B.MakeWire(w);
    B.Add(w, J[k].edge.Oriented(along ? TopAbs_FORWARD : TopAbs_REVERSED));
    B.Add(f, w);
    out.caps[end] = f;
  }
  B.Add(shell, out.caps[0]);
  for (std::size_t i = 0; i < n; ++i) {
    const gp_Vec toV(P[i], V[i]);
    const gp_Ax3 frame(P[i], gp_Dir(u[i]), gp_Dir(toV - u[i] * toV.Dot(u[i])));
    TopoDS_Face f;
    B.MakeFace(f, new Geom_CylindricalSurface(frame, r), tol);
    const Handle(Geom2d_Curve) from = onPiece(J[i], frame), to = onPiece(J[i + 1], frame);
    if (from.IsNull() || to.IsNull()) return false;
    const double v0 = toV.Dot(u[i]);
    TopoDS_Edge seam;
    B.MakeEdge(seam, new Geom_Line(V[i], gp_Dir(u[i])), tol);
    B.Add(seam, TopExp::FirstVertex(J[i].edge).Oriented(TopAbs_FORWARD));
    B.Add(seam, TopExp::FirstVertex(J[i + 1].edge).Oriented(TopAbs_REVERSED));
    B.Range(seam, 0, V[i].Distance(V[i + 1]));
    B.UpdateEdge(seam, new Geom2d_Line(gp_Pnt2d(2 * M_PI, v0), gp_Dir2d(0, 1)),
                 new Geom2d_Line(gp_Pnt2d(0, v0), gp_Dir2d(0, 1)), f, tol);
    B.UpdateEdge(J[i].edge, from, f, std::max(tol, 2 * J[i].off));
    B.UpdateEdge(J[i + 1].edge, to, f, std::max(tol, 2 * J[i + 1].off));
    TopoDS_Wire w;
    B.MakeWire(w);
    B.Add(w, J[i].edge.Oriented(TopAbs_FORWARD));
    B.Add(w, seam.Oriented(TopAbs_FORWARD));
    B.Add(w, J[i + 1].edge.Oriented(TopAbs_REVERSED));
    B.Add(w, seam.Oriented(TopAbs_REVERSED));
    B.Add(f, w);
    B.Add(shell, f);
    out.sides.Append(f);
  }
  B.Add(shell, out.caps[1]);
  for (const Joint& j : J)  // the seams end on the joints
    B.UpdateVertex(TopExp::FirstVertex(j.edge), std::max(tol, 2 * j.off));
  shell.Closed(Standard_True);
  B.MakeSolid(out.solid);
  B.Add(out.solid, shell);
  BRepLib::SameParameter(out.solid, tol, Standard_False);
  return true;
}

// The corners of a path made of straight pieces only, in order; empty when
// a piece is not straight or the path is closed.
std::vector<gp_Pnt> PolylineCorners(const TopoDS_Wire& spine) {
  std::vector<gp_Pnt> corners;
  if (spine.Closed()) return {};
  for (BRepTools_WireExplorer ex(spine); ex.More(); ex.Next()) {
    const BRepAdaptor_Curve c(ex.Current());
    if (c.GetType() != GeomAbs_Line) return {};
    const bool reversed = ex.Current().Orientation() == TopAbs_REVERSED;
    const gp_Pnt a = c.Value(reversed ? c.LastParameter() : c.FirstParameter());
    const gp_Pnt b = c.Value(reversed ? c.FirstParameter() : c.LastParameter());
    if (corners.empty()) corners.push_back(a);
    else if (corners.back().Distance(a) > 1e-3) return {};
    corners.push_back(b);
  }
  return corners;
}

// A mitred sweep of one circle that lies square to a path of straight
// pieces, centred on its start, made by MakeMitredPipe; false when the sweep
// is not of that kind (or cannot be made so) and goes the general way.
bool MitredCirclePipe(const PkEvolutionShellParams& prm, const TopoDS_Wire& spine, const Profiles& p,
                      const TopoDS_Wire& profile, MitredPipe& out) {
  if (!prm.values.mitre || prm.values.parallel || !prm.values.shellClosed) return false;
  if (p.regions.size() != 1 || !p.regions[0].holes.empty() || !p.open.empty()) return false;
  TopExp_Explorer edges(profile, TopAbs_EDGE);
  if (!edges.More()) return false;
  const TopoDS_Edge circle = TopoDS::Edge(edges.Current());
  edges.Next();
  if (edges.More()) return false;
  const BRepAdaptor_Curve c(circle);
  if (c.GetType() != GeomAbs_Circle) return false;
  const std::vector<gp_Pnt> corners = PolylineCorners(spine);
  if (corners.size() < 2) return false;
  const gp_Circ circ = c.Circle();
  const gp_Vec first(corners[0], corners[1]);
  if (circ.Location().Distance(corners[0]) > Precision::Confusion() ||
      !circ.Axis().Direction().IsParallel(gp_Dir(first), 1e-9))
    return false;
  return MakeMitredPipe(corners, circ.Radius(), c.Value(c.FirstParameter()), out);
}

// The axis and angle of a path that runs along one circle (a circle, or
// arcs of one following each other): the path turns the profile about the
// axis by the angle, positive in the path's direction. False when a piece
// is not on that circle or the path doubles back.
bool CircularPath(const TopoDS_Wire& spine, gp_Ax1& axis, double& angle) {
  angle = 0;
  bool first = true;
  gp_Circ circ;
  constexpr double tol = 1e-7;
  for (BRepTools_WireExplorer ex(spine); ex.More(); ex.Next()) {
    const BRepAdaptor_Curve c(ex.Current());
    if (c.GetType() != GeomAbs_Circle) return false;
    const gp_Circ ci = c.Circle();
    gp_Ax1 a = ci.Axis();
    if (ex.Current().Orientation() == TopAbs_REVERSED) a.Reverse();
    if (first) {
      circ = ci;
      axis = a;
      first = false;
    } else if (std::fabs(ci.Radius() - circ.Radius()) > tol || ci.Location().Distance(circ.Location()) > tol ||
               !a.Direction().IsEqual(axis.Direction(), 1e-9)) {
      return false;
    }
    angle += c.LastParameter() - c.FirstParameter();
  }
  return !first && angle > Math::angleRegion && angle <= 2 * M_PI + 1e-9;
}

// A sweep that turns its profile along a circle about the circle's axis, the
// profile lying in a plane through that axis and to one side of it, is the
// profile's revolution about the axis: built so, its faces are planes,
// cylinders, cones, spheres and tori where the general sweep makes
// free-form surfaces of them, which the booleans that cut such a tool (a
// pilot's tip) from a body take many times longer over. False when the
// sweep is not of that kind, and it goes the general way; otherwise the
// result (or the error) of making it.
bool RevolvedAlongCircle(const PkEvolutionShellParams& prm, const TopoDS_Wire& spine, const Profiles& p,
                         const PArray<PkSNameMaker>& contourNames, PkResultType& res, PkSolid*& result) {
  if (prm.values.parallel) return false;
  gp_Ax1 axis;
  double angle = 0;
  if (!CircularPath(spine, axis, angle)) return false;
  const PkPlacement3D& place = prm.data.GetPlacement();
  const gp_Ax3 frame = ToGpAx3(place);
  const gp_Dir normal = frame.Direction();
  // the profile's plane holds the axis
  if (std::fabs(normal.Dot(axis.Direction())) > 1e-9) return false;
  if (std::fabs(gp_Vec(frame.Location(), axis.Location()).Dot(gp_Vec(normal))) > Precision::Confusion()) return false;
  // and the profile lies wholly on one side of it: the box of its edges,
  // taken in a frame whose x runs from the axis across the plane, keeps off
  // x = 0.
  const gp_Dir radial = gp_Dir(gp_Vec(normal).Crossed(gp_Vec(axis.Direction())));
  gp_Trsf toAxis;
  toAxis.SetTransformation(gp_Ax3(axis.Location(), axis.Direction(), radial));
  Bnd_Box box;
  for (const PkProfileWire& w : p.wires) BRepBndLib::Add(w.wire.Moved(TopLoc_Location(toAxis)), box);
  if (box.IsVoid()) return false;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  if (x0 <= Precision::Confusion() && x1 >= -Precision::Confusion()) return false;

  res = RevolveProfiles(p, place, TopLoc_Location(), axis, angle, prm.values.shellClosed, prm.operNames, contourNames,
                        result);
  return true;
}

PkResultType Evolve(const PkEvolutionShellParams& prm, PkSolid*& result) {
  const TopoDS_Wire spine = PkMakeSpaceWire(*prm.path, 1e-3);
  if (spine.IsNull()) return rt_ContourError;
  Profiles p;
  const PkResultType prep = PrepareProfiles(prm.data, prm.values.shellClosed, p);
  if (prep != rt_Success) return prep;
  PArray<PkSNameMaker> contourNames(prm.contourNames.size(), 1, false);
  for (const PkSNameMaker& m : prm.contourNames) contourNames.Add(const_cast<PkSNameMaker*>(&m));
  const bool solid = prm.values.shellClosed;
  PkResultBuilder rb;
  const gp_Pnt spineStart = BRep_Tool::Pnt(TopExp::FirstVertex(TopoDS::Edge(TopExp_Explorer(spine, TopAbs_EDGE).Current()), Standard_True));

  auto pipe = [&](const TopoDS_Wire& profile, TopoDS_Shape& out) -> bool {
    BRepOffsetAPI_MakePipeShell ps(spine);
    if (prm.values.parallel) {
      const PkPlacement3D& pl = prm.data.GetPlacement();
      ps.SetMode(gp_Ax2(ToGp(pl.GetOrigin()), gp_Dir(ToGp(pl.GetAxisZ())), gp_Dir(ToGp(pl.GetAxisX()))));
    } else {
      ps.SetMode(Standard_False);
    }
    // At a sharp corner of the path the two pieces meet in the plane that
    // halves the corner.
    if (prm.values.mitre) ps.SetTransitionMode(BRepBuilderAPI_RightCorner);
    ps.Add(profile, Standard_False, Standard_False);
    ps.Build();
    if (!ps.IsDone()) return false;
    if (solid && profile.Closed()) ps.MakeSolid();
    TagSides(rb, ps, profile, p, prm.operNames, contourNames, 0);
    out = ps.Shape();
    return true;
  };

  {
    PkResultType res = rt_Error;
    if (RevolvedAlongCircle(prm, spine, p, contourNames, res, result)) return res;
  }
  std::vector<TopoDS_Shape> bodies;
  if (!p.regions.empty()) {
    MitredPipe mitred;
    if (MitredCirclePipe(prm, spine, p, p.wires[p.regions[0].outer].wire, mitred)) {
      TagSides(rb, mitred, p.wires[p.regions[0].outer].wire, p, prm.operNames, contourNames, 0, true);
      TagCap(rb, mitred.caps[0], prm.operNames, 0, 0);
      TagCap(rb, mitred.caps[1], prm.operNames, 0, 1);
      bodies.push_back(mitred.solid);
      return FinishSweep(bodies, solid, rb, prm.operNames, result);
    }
  }
  for (std::size_t r = 0; r < p.regions.size(); ++r) {
    TopoDS_Wire outer = p.wires[p.regions[r].outer].wire;
    TopoDS_Shape body;
    if (!pipe(outer, body)) return rt_Error;
    // Caps: the faces no edge of the profile generated, by their distance
    // from the start of the path.
    std::vector<TopoDS_Face> caps;
    for (const TopoDS_Face& f : PkTopoAccess::FacesOf(body))
      if (!rb.Find(f)) caps.push_back(f);
    std::sort(caps.begin(), caps.end(), [&](const TopoDS_Face& a, const TopoDS_Face& b) {
      return PkCentroid(a).Distance(spineStart) < PkCentroid(b).Distance(spineStart);
    });
    for (std::size_t k = 0; k < caps.size() && k < 2; ++k) TagCap(rb, caps[k], prm.operNames, r, static_cast<int>(k));
    for (std::size_t h : p.regions[r].holes) {
      TopoDS_Shape hole;
      if (!pipe(p.wires[h].wire, hole)) return rt_Error;
      if (!solid) {
        bodies.push_back(hole);
        continue;
      }
      BRepAlgoAPI_Cut cut(body, hole);
      if (!cut.IsDone() || cut.HasErrors()) return rt_Error;
      rb.Update(cut);
      body = cut.Shape();
    }
    bodies.push_back(body);
  }
  if (!solid)
    for (std::size_t w : p.open) {
      TopoDS_Shape sheet;
      if (!pipe(p.wires[w].wire, sheet)) return rt_Error;
      bodies.push_back(sheet);
    }
  return FinishSweep(bodies, solid, rb, prm.operNames, result);
}

}  // namespace

PkResultType EvolutionShell(const PkEvolutionShellParams& params, PkSolid*& result) {
  PkOperation operation("EvolutionShell");
  result = nullptr;
  PkResultType res = rt_Error;
  if (!PkGuard([&] { res = Evolve(params, result); })) {
    delete result;
    result = nullptr;
    return operation.Done(rt_Error);
  }
  return operation.Done(res);
}

// ---- Thin solid -------------------------------------------------------------------------

PkResultType ThinSolid(const PkSurface& surface, bool sense, const SweptValues& values, const PkSNameMaker& names,
                       SimpleName mainName, PkSolid*& result) {
  PkOperation operation("ThinSolid");
  result = nullptr;
  const double t = values.thickness1;
  if (!(t > 0)) return operation.Done(rt_ParameterError);
  PkSNameMaker maker(names);
  if (mainName != 0) maker.SetMainName(mainName);
  PkResultType res = rt_Error;
  PkGuard([&] {
    TopoDS_Face face = surface.Impl().face;
    if (face.IsNull()) {
      BRepBuilderAPI_MakeFace mf(surface.Impl().surface, surface.GetUMin(), surface.GetUMax(), surface.GetVMin(),
                                 surface.GetVMax(), Precision::Confusion());
      if (!mf.IsDone()) return;
      face = mf.Face();
    }
    face = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    PkResultBuilder rb;
    PkFaceOrigin base;
    base.key = {0};
    base.name = maker.MakeName({1});
    TopoDS_Shape body;
    PkPlacement3D pl;
    if (surface.GetPlanePlacement(pl)) {
      PkVector3D n;
      surface.Normal(0.5 * (surface.GetUMin() + surface.GetUMax()), 0.5 * (surface.GetVMin() + surface.GetVMax()), n);
      const gp_Vec v = ToGp(n) * (sense ? t : -t);
      BRepPrimAPI_MakePrism prism(face, v, Standard_False);
      if (!prism.IsDone()) return;
      rb.Set(prism.FirstShape(), base);
      PkFaceOrigin top;
      top.key = {1};
      top.name = maker.MakeName({2});
      rb.Set(prism.LastShape(), top);
      std::int64_t k = 0;
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next(), ++k) {
        const TopTools_ListOfShape& gen = prism.Generated(ex.Current());
        for (TopTools_ListOfShape::Iterator g(gen); g.More(); g.Next()) {
          if (g.Value().ShapeType() != TopAbs_FACE || rb.Find(g.Value())) continue;
          PkFaceOrigin side;
          side.key = {2, k};
          side.name = maker.MakeName({3, static_cast<SimpleName>(k)});
          rb.Set(g.Value(), side);
        }
      }
      body = prism.Shape();
    } else {
      // Along the kernel surface's normal, which may run against the normal
      // of OpenCASCADE's surface of the face.
      const double um = 0.5 * (surface.GetUMin() + surface.GetUMax()), vm = 0.5 * (surface.GetVMin() + surface.GetVMax());
      PkVector3D n;
      surface.Normal(um, vm, n);
      const PkCartPoint3D pm = surface.PointOn(um, vm);
      double fu = 0, fv = 0;
      GeomAPI_ProjectPointOnSurf proj(ToGp(pm), BRep_Tool::Surface(face));
      if (proj.NbPoints() > 0) proj.LowerDistanceParameters(fu, fv);
      GeomLProp_SLProps props(BRep_Tool::Surface(face), fu, fv, 1, Precision::Confusion());
      const bool agree = !props.IsNormalDefined() || ToPkV(props.Normal()) * n > 0;
      BRepOffsetAPI_MakeThickSolid thick;
      thick.MakeThickSolidBySimple(face, (sense == agree) ? t : -t);
      if (!thick.IsDone()) return;
      body = thick.Shape();
      GProp_GProps vol;
      BRepGProp::VolumeProperties(body, vol);
      if (vol.Mass() < 0) body.Reverse();
      // The face itself, found again by its surface; the rest by centroid.
      for (const TopoDS_Face& f : PkTopoAccess::FacesOf(body))
        if (f.IsSame(face)) rb.Set(f, base);
    }
    if (body.IsNull()) return;
    result = rb.Make(body, maker);
    res = rt_Success;
  });
  return operation.Done(res);
}
