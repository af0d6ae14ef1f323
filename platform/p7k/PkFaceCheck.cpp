#include "platform/p7k/PkFaceCheckImpl.h"
#include "platform/p7k/PkFaceCheck.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box2d.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// A wire as a face's checks meet it: its edges in their order, each placed
// and turned as in the face.
std::vector<TopoDS_Shape> EdgesOf(const TopoDS_Shape& wire) {
  std::vector<TopoDS_Shape> edges;
  for (TopoDS_Iterator it(wire); it.More(); it.Next()) edges.push_back(it.Value());
  return edges;
}

std::size_t HashOf(const std::vector<TopoDS_Shape>& edges) {
  std::size_t h = edges.size();
  for (const TopoDS_Shape& e : edges)
    h = h * 1000003u ^ (reinterpret_cast<std::uintptr_t>(e.TShape().get()) + static_cast<std::size_t>(e.Orientation()));
  return h;
}

bool SameEdges(const std::vector<TopoDS_Shape>& a, const std::vector<TopoDS_Shape>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a[i].IsEqual(b[i])) return false;
  return true;
}

// The box of a wire's curves on `face`, bounded as the face's checks bound
// it before they intersect two wires; false when an edge has no curve on
// the face.
bool WireBox(const TopoDS_Shape& wire, const TopoDS_Face& face, Bnd_Box2d& box) {
  for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) {
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(TopoDS::Edge(ex.Current()), face, first, last);
    if (curve.IsNull()) return false;
    Geom2dAdaptor_Curve adaptor(curve);
    first = std::max(first, adaptor.FirstParameter());
    last = std::min(last, adaptor.LastParameter());
    Bnd_Box2d edgeBox;
    BndLib_Add2dCurve::Add(adaptor, first, last, 0., edgeBox);
    box.Add(edgeBox);
  }
  return !box.IsVoid();
}

// Whether box `inner` lies within box `outer`.
bool Within(const Bnd_Box2d& inner, const Bnd_Box2d& outer) {
  double a0, b0, a1, b1, c0, d0, c1, d1;
  inner.Get(a0, b0, a1, b1);
  outer.Get(c0, d0, c1, d1);
  return a0 >= c0 && b0 >= d0 && a1 <= c1 && b1 <= d1;
}

}  // namespace

TopoDS_Face PkFacePartToCheck(const TopoDS_Face& face, const TopoDS_Face& before) {
  if (face.IsNull() || before.IsNull() || face.IsSame(before) || face.Orientation() != before.Orientation() ||
      !(face.Location() == before.Location()) || face.Infinite() || before.Infinite())
    return {};
  TopLoc_Location at, beforeAt;
  const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, at);
  if (surface.IsNull() || surface != BRep_Tool::Surface(before, beforeAt) || !(at == beforeAt)) return {};
  if (surface->IsUClosed() || surface->IsVClosed() || surface->IsUPeriodic() || surface->IsVPeriodic()) return {};
  if (BRep_Tool::Tolerance(face) != BRep_Tool::Tolerance(before) ||
      BRep_Tool::NaturalRestriction(face) != BRep_Tool::NaturalRestriction(before))
    return {};

  // The wires of `before`, known by their edges.
  struct OldWire {
    TopoDS_Shape Shape;
    std::vector<TopoDS_Shape> Edges;
    Bnd_Box2d Box;
    bool Kept = false;
  };
  std::vector<OldWire> old;
  std::unordered_multimap<std::size_t, std::size_t> oldByHash;
  for (TopoDS_Iterator it(before); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return {};
    old.push_back({it.Value(), EdgesOf(it.Value()), Bnd_Box2d(), false});
    oldByHash.emplace(HashOf(old.back().Edges), old.size() - 1);
  }
  if (old.empty()) return {};
  // Each wire of `face` is one of `before`'s, each once, or an added one;
  // wires of `before` may be gone, its outer wire not.
  struct Wire {
    TopoDS_Shape Shape;
    std::ptrdiff_t Old;  // its index in `old`; -1 for an added wire
  };
  std::vector<Wire> wires;
  std::vector<Bnd_Box2d> grown;  // the added wires' boxes, grown by the gap below
  TopTools_MapOfShape distinct;
  for (TopoDS_Iterator it(face); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE || !distinct.Add(it.Value())) return {};
    const std::vector<TopoDS_Shape> edges = EdgesOf(it.Value());
    std::ptrdiff_t match = -1;
    auto [from, to] = oldByHash.equal_range(HashOf(edges));
    for (; from != to && match < 0; ++from)
      if (!old[from->second].Kept && SameEdges(edges, old[from->second].Edges))
        match = static_cast<std::ptrdiff_t>(from->second);
    if (match >= 0) old[static_cast<std::size_t>(match)].Kept = true;
    wires.push_back({it.Value(), match});
  }
  if (std::none_of(wires.begin(), wires.end(), [](const Wire& w) { return w.Old < 0; })) return {};
  for (OldWire& w : old)
    if (!WireBox(w.Shape, before, w.Box)) return {};
  // The outer wire of `before`: the one that holds all its others, so its
  // box holds theirs; a box as large as it leaves it in doubt.
  std::size_t outer = 0;
  double largest = -1;
  for (std::size_t i = 0; i < old.size(); ++i) {
    double u0, v0, u1, v1;
    old[i].Box.Get(u0, v0, u1, v1);
    if ((u1 - u0) * (v1 - v0) > largest) largest = (u1 - u0) * (v1 - v0), outer = i;
  }
  const Bnd_Box2d& outerBox = old[outer].Box;
  for (std::size_t i = 0; i < old.size(); ++i)
    if (i != outer && (!Within(old[i].Box, outerBox) || Within(outerBox, old[i].Box))) return {};
  if (!old[outer].Kept) return {};
  for (const Wire& w : wires)
    if (w.Old < 0) {
      grown.emplace_back();
      if (!WireBox(w.Shape, face, grown.back())) return {};
    }

  // Wires near an added one, apart from it by less than a thousandth of the
  // outer box's diagonal (more than any tolerance of the face), are checked
  // with it; a wire further is out of the boxes the checks compare.
  double u0, v0, u1, v1;
  outerBox.Get(u0, v0, u1, v1);
  const double gap = 1e-3 * std::hypot(u1 - u0, v1 - v0);
  if (!(gap > 0) || !std::isfinite(gap)) return {};
  for (Bnd_Box2d& b : grown) b.Enlarge(gap);
  std::vector<char> take(wires.size(), 0);
  bool hole = false, anyHole = false;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const Wire& w = wires[i];
    if (w.Old < 0 || static_cast<std::size_t>(w.Old) == outer) {
      take[i] = 1;
      continue;
    }
    anyHole = true;
    for (const Bnd_Box2d& b : grown)
      if (!b.IsOut(old[static_cast<std::size_t>(w.Old)].Box)) {
        take[i] = 1;
        hole = true;
        break;
      }
  }
  // One hole of `before` at least, so that the outer wire holds one and
  // must hold the added wires as well.
  if (anyHole && !hole)
    for (std::size_t i = 0; i < wires.size(); ++i)
      if (wires[i].Old >= 0 && static_cast<std::size_t>(wires[i].Old) != outer) {
        take[i] = 1;
        break;
      }

  TopoDS_Face part = TopoDS::Face(face.EmptyCopied());
  BRep_Builder builder;
  builder.NaturalRestriction(part, BRep_Tool::NaturalRestriction(face));
  for (std::size_t i = 0; i < wires.size(); ++i)
    if (take[i]) builder.Add(part, wires[i].Shape);
  return part;
}

// ------------------------------------------------------------ the trials

namespace {

TopoDS_Wire WireOf(const PkPlaneLoop& loop) {
  TopoDS_Wire w;
  if (loop.Radius > 0) {
    w = BRepBuilderAPI_MakeWire(
        BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(loop.X, loop.Y, 0), gp::DZ()), loop.Radius)));
  } else {
    BRepBuilderAPI_MakePolygon p;
    for (const auto& [x, y] : loop.Points) p.Add(gp_Pnt(x, y, 0));
    p.Close();
    w = p.Wire();
  }
  return loop.Hole ? TopoDS::Wire(w.Reversed()) : w;
}

TopoDS_Face FaceOf(const std::vector<PkPlaneLoop>& loops) {
  if (loops.empty()) return {};
  BRepBuilderAPI_MakeFace make(gp_Pln(gp::XOY()), WireOf(loops.front()));
  for (std::size_t i = 1; i < loops.size(); ++i) make.Add(WireOf(loops[i]));
  return make.IsDone() ? make.Face() : TopoDS_Face();
}

int WireCount(const TopoDS_Face& f) {
  if (f.IsNull()) return -1;
  int n = 0;
  for (TopoDS_Iterator it(f); it.More(); it.Next()) ++n;
  return n;
}

}  // namespace

PkFacePartTrial PkTryFacePart(const std::vector<PkPlaneLoop>& before, const std::vector<PkPlaneLoop>& added,
                              int dropped, const std::vector<int>& again, PkFaceTrialFrom from) {
  PkFacePartTrial t;
  const TopoDS_Face plate = FaceOf(before);
  if (plate.IsNull()) return t;
  t.BeforeSound = BRepCheck_Analyzer(plate).IsValid();
  t.BeforeWires = WireCount(plate);
  std::vector<TopoDS_Shape> wires;
  for (TopoDS_Iterator it(plate); it.More(); it.Next()) wires.push_back(it.Value());
  TopoDS_Face face;
  if (from == PkFaceTrialFrom::Same) {
    face = plate;
  } else if (from == PkFaceTrialFrom::OwnPlane) {
    std::vector<PkPlaneLoop> loops{before.front()};
    loops.insert(loops.end(), added.begin(), added.end());
    face = FaceOf(loops);
  } else {
    face = TopoDS::Face(plate.EmptyCopied());
    BRep_Builder builder;
    for (int i = 0; i < static_cast<int>(wires.size()); ++i)
      if (i != dropped) builder.Add(face, wires[static_cast<std::size_t>(i)]);
    for (const PkPlaneLoop& loop : added) builder.Add(face, WireOf(loop));
    for (int i : again)
      if (i >= 0 && i < static_cast<int>(wires.size())) builder.Add(face, wires[static_cast<std::size_t>(i)]);
  }
  if (face.IsNull()) return t;
  t.FaceSound = BRepCheck_Analyzer(face).IsValid();
  t.FaceWires = WireCount(face);
  const TopoDS_Face part = PkFacePartToCheck(face, plate);
  t.PartWires = WireCount(part);
  t.PartSound = !part.IsNull() && BRepCheck_Analyzer(part).IsValid();
  return t;
}
