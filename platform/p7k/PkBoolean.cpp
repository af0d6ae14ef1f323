// Booleans, stitching and the intersection of bodies.
#include "platform/p7k/PkBoolean.h"

#include "platform/p7k/PkBooleanImpl.h"
#include "platform/p7k/PkBuildImpl.h"
#include "platform/p7k/PkThreadLoops.h"
#include "platform/p7k/PkTopoImpl.h"

#include <BOPAlgo_PaveFiller.hxx>
#include <BOPDS_DS.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <BRepLib.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepTools_History.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

int Interferences(const BRepAlgoAPI_BooleanOperation& op) {
  const BOPAlgo_PPaveFiller& pf = op.DSFiller();
  if (!pf) return 0;
  BOPDS_PDS ds = pf->PDS();
  if (!ds) return 0;
  return ds->InterfVV().Length() + ds->InterfVE().Length() + ds->InterfVF().Length() + ds->InterfEE().Length() +
         ds->InterfEF().Length() + ds->InterfFF().Length() + ds->InterfVZ().Length() + ds->InterfEZ().Length() +
         ds->InterfFZ().Length() + ds->InterfZZ().Length();
}

// True when a vertex of `inner` lies inside the solid parts of `outer`.
bool Inside(const TopoDS_Shape& inner, const TopoDS_Shape& outer) {
  TopExp_Explorer v(inner, TopAbs_VERTEX);
  if (!v.More()) return false;
  const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
  for (TopExp_Explorer s(outer, TopAbs_SOLID); s.More(); s.Next()) {
    BRepClass3d_SolidClassifier cls(s.Current(), p, Precision::Confusion());
    if (cls.State() == TopAbs_IN) return true;
  }
  return false;
}

// The curve representations of the edges of a shape, put back by Restore.
// The union of same-domain faces lays temporary pcurves on the edges it is
// given (edges the result shares with the operands) and takes them off
// when it ends; when it gives up halfway it leaves them there, and the
// wrong ones make the faces of those edges invalid.
class EdgeCurves {
public:
  explicit EdgeCurves(const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    saved_.reserve(static_cast<std::size_t>(edges.Extent()));
    for (int i = 1; i <= edges.Extent(); ++i) {
      Handle(BRep_TEdge) te = Handle(BRep_TEdge)::DownCast(edges(i).TShape());
      if (te.IsNull()) continue;
      Saved s{te, te->Curves(), {}, te->Tolerance(), te->SameParameter(), te->SameRange()};
      for (BRep_ListIteratorOfListOfCurveRepresentation it(s.curves); it.More(); it.Next()) {
        Handle(BRep_GCurve) gc = Handle(BRep_GCurve)::DownCast(it.Value());
        if (!gc.IsNull()) s.ranges.push_back({gc, gc->First(), gc->Last()});
      }
      saved_.push_back(std::move(s));
    }
  }

  void Restore() const {
    for (const Saved& s : saved_) {
      s.edge->ChangeCurves() = s.curves;
      for (const Range& r : s.ranges) r.curve->SetRange(r.first, r.last);
      s.edge->Tolerance(s.tolerance);
      s.edge->SameParameter(s.sameParameter);
      s.edge->SameRange(s.sameRange);
    }
  }

private:
  struct Range {
    Handle(BRep_GCurve) curve;
    double first, last;
  };
  struct Saved {
    Handle(BRep_TEdge) edge;
    BRep_ListOfCurveRepresentation curves;
    std::vector<Range> ranges;
    double tolerance;
    bool sameParameter, sameRange;
  };
  std::vector<Saved> saved_;
};

// Two faces on one cone whose surfaces are placed apart (the faces of two
// collinear segments of a revolved profile): the union of same-domain faces
// moves the pcurves of one onto the other's surface by the distance along
// the axis, while a cone's parameter runs along its generatrix, and fails.
// The edges between such faces are kept, so the faces stay apart.
void KeepConeJoints(const TopoDS_Shape& shape, ShapeUpgrade_UnifySameDomain& usd) {
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  for (int i = 1; i <= edgeFaces.Extent(); ++i) {
    const TopTools_ListOfShape& faces = edgeFaces(i);
    if (faces.Extent() != 2) continue;
    const TopoDS_Face& f1 = TopoDS::Face(faces.First());
    const TopoDS_Face& f2 = TopoDS::Face(faces.Last());
    if (f1.IsSame(f2)) continue;  // a seam
    TopLoc_Location l1, l2;
    const Handle(Geom_Surface)& s1 = BRep_Tool::Surface(f1, l1);
    const Handle(Geom_Surface)& s2 = BRep_Tool::Surface(f2, l2);
    if (s1 == s2 && l1 == l2) continue;  // one surface: the union moves nothing
    if (BRepAdaptor_Surface(f1, Standard_False).GetType() == GeomAbs_Cone &&
        BRepAdaptor_Surface(f2, Standard_False).GetType() == GeomAbs_Cone)
      usd.KeepShape(edgeFaces.FindKey(i));
  }
}

}  // namespace

// A union that fails leaves the shape as it was: the faces are then only not
// united.
TopoDS_Shape PkMergeSameDomain(const TopoDS_Shape& shape, bool faces, bool edges, PkResultBuilder& rb,
                               const TopTools_ListOfShape& keep,
                               const std::function<bool(const TopoDS_Shape&)>& accept) {
  if (!faces && !edges) return shape;
  ShapeUpgrade_UnifySameDomain usd(shape, edges, faces, Standard_False);
  KeepConeJoints(shape, usd);
  for (TopTools_ListOfShape::Iterator it(keep); it.More(); it.Next()) usd.KeepShape(it.Value());
  const EdgeCurves before(shape);
  try {
    usd.Build();
  } catch (const Standard_Failure&) {
    before.Restore();
    return shape;
  }
  if (accept && !accept(usd.Shape())) {
    before.Restore();
    return shape;
  }
  const Handle(BRepTools_History)& h = usd.History();
  if (!h.IsNull())
    rb.Update([&h](const TopoDS_Shape& s) { return h->IsRemoved(s) == Standard_True; },
              [&h](const TopoDS_Shape& s) { return h->Modified(s); });
  const TopoDS_Shape united = usd.Shape();
  // An edge the union joins from pieces can come out with its curves on
  // the faces not matched to its own curve (its same-parameter flags off),
  // which the checks of a body reject: such an edge is matched here.
  for (TopExp_Explorer ex(united, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    if (!BRep_Tool::Degenerated(e) && (!BRep_Tool::SameParameter(e) || !BRep_Tool::SameRange(e)))
      BRepLib::SameParameter(e, BRep_Tool::Tolerance(e));
  }
  return united;
}

namespace {

// Operands swept under equal names carry faces of equal names: the later
// ones in face order get a last simple name 1, 2, ... (one no other face of
// the body carries).
void DistinguishEqualNames(PkSolid& body) {
  std::set<PkName> used;
  for (std::size_t i = 0; i < body.GetFacesCount(); ++i) used.insert(body.GetFace(i)->GetName());
  std::map<PkName, SimpleName> repeats;
  for (std::size_t i = 0; i < body.GetFacesCount(); ++i) {
    PkFace* face = body.GetFace(i);
    const PkName& name = face->GetName();
    if (name.IsEmpty()) continue;
    auto [it, first] = repeats.emplace(name, 0);
    if (first) continue;
    PkName distinct;
    do {
      distinct = it->first;
      distinct.Add(++it->second);
    } while (used.count(distinct) != 0);
    used.insert(distinct);
    face->SetName(distinct);
  }
}

// A cut of more than this many tools goes in groups of neighbouring tools.
constexpr std::size_t GroupSize = 24;

// The tools in groups of neighbours, at most GroupSize each: strips of
// whole groups across the body's longest side (by the tools' centres along
// it), each strip cut into groups along the next side; the strips are about
// as wide as their groups are long. Each group lists its tools in their
// order.
std::vector<std::vector<std::size_t>> NeighbourGroups(const TopoDS_Shape& body, const TopTools_ListOfShape& tools) {
  Bnd_Box whole;
  BRepBndLib::Add(body, whole, Standard_False);
  std::vector<gp_Pnt> centres;
  Bnd_Box spread;
  for (TopTools_ListOfShape::Iterator it(tools); it.More(); it.Next()) {
    Bnd_Box b;
    BRepBndLib::Add(it.Value(), b, Standard_False);
    centres.push_back(b.IsVoid() ? gp_Pnt() : gp_Pnt((b.CornerMin().XYZ() + b.CornerMax().XYZ()) / 2));
    spread.Add(centres.back());
  }
  // The body's sides, longest first.
  int axes[3] = {1, 2, 3};
  if (!whole.IsVoid()) {
    const gp_XYZ size = whole.CornerMax().XYZ() - whole.CornerMin().XYZ();
    std::stable_sort(axes, axes + 3, [&size](int a, int b) { return size.Coord(a) > size.Coord(b); });
  }
  const int along = axes[0], next = axes[1];
  const std::size_t n = centres.size();
  const std::size_t groups = (n + GroupSize - 1) / GroupSize;
  const double lengthA = spread.IsVoid() ? 0 : spread.CornerMax().Coord(along) - spread.CornerMin().Coord(along);
  const double lengthB = spread.IsVoid() ? 0 : spread.CornerMax().Coord(next) - spread.CornerMin().Coord(next);
  std::size_t strips = groups;
  if (lengthB > 1e-6 * std::max(lengthA, 1.0))
    strips = static_cast<std::size_t>(std::llround(std::sqrt(static_cast<double>(groups) * lengthA / lengthB)));
  strips = std::clamp<std::size_t>(strips, 1, groups);
  const std::size_t perStrip = (groups + strips - 1) / strips * GroupSize;

  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  auto by = [&centres](int axis) {
    return [&centres, axis](std::size_t a, std::size_t b) { return centres[a].Coord(axis) < centres[b].Coord(axis); };
  };
  std::stable_sort(order.begin(), order.end(), by(along));
  std::vector<std::vector<std::size_t>> out;
  for (std::size_t s0 = 0; s0 < n; s0 += perStrip) {
    const std::size_t s1 = std::min(n, s0 + perStrip);
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(s0), order.begin() + static_cast<std::ptrdiff_t>(s1),
                     by(next));
    for (std::size_t g = s0; g < s1; g += GroupSize) {
      std::vector<std::size_t> group(order.begin() + static_cast<std::ptrdiff_t>(g),
                                     order.begin() + static_cast<std::ptrdiff_t>(std::min(s1, g + GroupSize)));
      std::sort(group.begin(), group.end());
      out.push_back(std::move(group));
    }
  }
  return out;
}

// The tools in layers: each tool goes into the first layer where its box
// meets the box of no tool already there (boxes within `gap` meet), so that
// the tools of one layer never touch each other. Tools that meet one another
// (the steps of a window, a collar recess round a window) in one boolean
// make the kernel intersect them with each other as well, which costs far
// more than cutting them one layer after another. Each layer lists its
// tools in their order.
std::vector<std::vector<std::size_t>> ApartLayers(const TopTools_ListOfShape& tools, double gap) {
  std::vector<Bnd_Box> boxes;
  for (TopTools_ListOfShape::Iterator it(tools); it.More(); it.Next()) {
    Bnd_Box b;
    BRepBndLib::Add(it.Value(), b, Standard_False);
    b.Enlarge(gap);
    boxes.push_back(b);
  }
  std::vector<std::vector<std::size_t>> layers;
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    auto apart = [&](const std::vector<std::size_t>& layer) {
      return std::none_of(layer.begin(), layer.end(), [&](std::size_t j) { return !boxes[k].IsOut(boxes[j]); });
    };
    auto layer = std::find_if(layers.begin(), layers.end(), apart);
    if (layer == layers.end())
      layers.emplace_back(1, k);
    else
      layer->push_back(k);
  }
  return layers;
}

double VolumeOf(const TopoDS_Shape& s) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(s, props);
  return props.Mass();
}

// Whether a union joined across shared faces holds the whole of its
// operands and nothing twice: done, and its volume their volumes' sum.
bool GluedWhole(BRepAlgoAPI_BooleanOperation& op, const TopoDS_Shape& shape,
                const TopTools_ListOfShape& toolShapes) {
  if (!op.IsDone() || op.HasErrors()) return false;
  double sum = VolumeOf(shape);
  for (TopTools_ListOfShape::Iterator it(toolShapes); it.More(); it.Next()) sum += VolumeOf(it.Value());
  return std::fabs(VolumeOf(op.Shape()) - sum) <= 1e-6 * std::fabs(sum);
}

// The boolean of `params` of `shape` with the tools, built with the layer's
// settings: the operands left as they are, its fuzzy value, the kernel's
// loops as the calling thread holds them; glued across shared faces when
// `glued`. Null for an operation that is no boolean.
std::unique_ptr<BRepAlgoAPI_BooleanOperation> BuiltOperation(const TopoDS_Shape& shape,
                                                              const TopTools_ListOfShape& toolShapes,
                                                              const PkBooleanOperationParams& params, bool glued) {
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
  switch (params.operation) {
    case bo_Union: op = std::make_unique<BRepAlgoAPI_Fuse>(); break;
    case bo_Difference: op = std::make_unique<BRepAlgoAPI_Cut>(); break;
    case bo_Intersect: op = std::make_unique<BRepAlgoAPI_Common>(); break;
    default: return nullptr;
  }
  TopTools_ListOfShape args;
  args.Append(shape);
  op->SetArguments(args);
  op->SetTools(toolShapes);
  op->SetNonDestructive(Standard_True);
  op->SetFuzzyValue(std::max(params.lengthTolerance, 0.0));
  op->SetRunParallel(PkLoopsParallel());
  // The layer's bodies are oriented outward: the check for turned-in solids
  // (a classification over every face) is not needed.
  op->SetCheckInverted(Standard_False);
  if (glued) op->SetGlue(BOPAlgo_GlueShift);
  op->Build();
  return op;
}

// One boolean of `shape` with the tools over the whole body; the origins in
// `rb` follow. `shape` becomes the result; rt_NoIntersect leaves it alone.
PkResultType WholeBoolean(TopoDS_Shape& shape, const TopTools_ListOfShape& toolShapes,
                          const PkBooleanOperationParams& params, PkResultBuilder& rb) {
  const bool glued = params.flags.glued && params.operation == bo_Union;
  const std::unique_ptr<BRepAlgoAPI_BooleanOperation> op = BuiltOperation(shape, toolShapes, params, glued);
  if (!op) return rt_ParameterError;
  if (glued && !GluedWhole(*op, shape, toolShapes)) return rt_NotSupported;
  if (!op->IsDone() || op->HasErrors()) {
    std::ostringstream status;
    op->DumpErrors(status);
    const char* algorithm = params.operation == bo_Union        ? "BRepAlgoAPI_Fuse"
                            : params.operation == bo_Difference ? "BRepAlgoAPI_Cut"
                                                                : "BRepAlgoAPI_Common";
    PkFail(std::string(algorithm) + " failed: " + status.str());
    return rt_Error;
  }
  if (!params.flags.allowNonIntersecting && Interferences(*op) == 0) {
    bool inside = false;
    for (TopTools_ListOfShape::Iterator it(toolShapes); it.More() && !inside; it.Next())
      inside = Inside(it.Value(), shape) || Inside(shape, it.Value());
    if (!inside) return rt_NoIntersect;
  }
  rb.Update(*op);
  shape = PkMergeSameDomain(op->Shape(), params.flags.mergeFaces, params.flags.mergeEdges, rb);
  return rt_Success;
}

// The tools laid against one another across a plane (the steps of a
// window, one under the other: their boxes meet in a slab no thicker than
// the gap), each set joined into one tool across the faces they share: cut
// as one, they cost one boolean over the body instead of one a step, and
// the steps are not intersected with each other there. A set whose tools
// overlap after all (the join's volume is not the sum of theirs) stays as
// it is. The origins in `rb` follow the joins, so the faces keep their keys.
// Each joined tool takes the place of the first of its set.
std::vector<TopoDS_Shape> JoinStacked(const TopTools_ListOfShape& tools, const PkBooleanOperationParams& params,
                                      double gap, PkResultBuilder& rb) {
  std::vector<TopoDS_Shape> all(tools.begin(), tools.end());
  const std::size_t n = all.size();
  if (n < 2) return all;
  std::vector<Bnd_Box> boxes(n);
  for (std::size_t k = 0; k < n; ++k) {
    BRepBndLib::Add(all[k], boxes[k], Standard_False);
    boxes[k].Enlarge(gap);
  }
  // The sets of tools whose boxes meet, by the first of each.
  std::vector<std::size_t> set(n);
  for (std::size_t k = 0; k < n; ++k) set[k] = k;
  auto root = [&set](std::size_t k) {
    while (set[k] != k) k = set[k] = set[set[k]];
    return k;
  };
  bool any = false;
  auto stacked = [&boxes, gap](std::size_t i, std::size_t j) {
    if (boxes[i].IsOut(boxes[j])) return false;
    double a[6], b[6];
    boxes[i].Get(a[0], a[1], a[2], a[3], a[4], a[5]);
    boxes[j].Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    for (int c = 0; c < 3; ++c)
      if (std::min(a[c + 3], b[c + 3]) - std::max(a[c], b[c]) <= 2 * gap + 1e-9) return true;
    return false;
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (stacked(i, j)) {
        const std::size_t a = root(i), b = root(j);
        if (a != b) set[std::max(a, b)] = std::min(a, b), any = true;
      }
  if (!any) return all;
  std::vector<TopoDS_Shape> out;
  std::vector<char> done(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (done[i]) continue;
    TopTools_ListOfShape members;
    for (std::size_t j = i; j < n; ++j)
      if (!done[j] && root(j) == root(i)) members.Append(all[j]), done[j] = 1;
    if (members.Extent() == 1) {
      out.push_back(members.First());
      continue;
    }
    TopTools_ListOfShape rest(members);
    const TopoDS_Shape first = rest.First();
    rest.RemoveFirst();
    PkBooleanOperationParams join = params;
    join.operation = bo_Union;
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> fuse;
    bool joined = false;
    PkGuard([&] {
      fuse = BuiltOperation(first, rest, join, true);
      int solids = 0;
      if (fuse->IsDone() && !fuse->HasErrors())
        for (TopExp_Explorer ex(fuse->Shape(), TopAbs_SOLID); ex.More(); ex.Next()) ++solids;
      joined = solids >= 1 && GluedWhole(*fuse, first, rest);
    });
    if (!joined) {
      for (const TopoDS_Shape& m : members) out.push_back(m);
      continue;
    }
    rb.Update(*fuse);
    out.push_back(fuse->Shape());
  }
  return out;
}

// The boxes kept with the faces of a body, found by the faces' shapes: the
// faces of a body cut in a few places (a strip punched once more) are
// measured once, not at every cut.
class KeptFaceBoxes {
 public:
  explicit KeptFaceBoxes(const PkSolid& body) {
    for (std::size_t i = 0; i < body.GetFacesCount(); ++i) {
      const PkFaceImpl& f = body.GetFace(i)->Impl();
      std::lock_guard<std::mutex> lock(f.mutex);
      if (!f.face.IsNull()) of_.emplace(f.face.TShape().get(), f.boxes);
    }
  }
  bool operator()(const TopoDS_Face& face, Bnd_Box& box) const {
    const auto it = of_.find(face.TShape().get());
    if (it == of_.end()) return false;
    double b[6];
    if (it->second->LooseBox(face, b)) box.Update(b[0], b[1], b[2], b[3], b[4], b[5]);
    return true;
  }

 private:
  std::unordered_map<const TopoDS_TShape*, std::shared_ptr<PkFaceBoxes>> of_;
};

// The cut of `shape` by the tools: limited to the faces they reach where it
// can be, else over the whole body.
PkResultType CutStep(TopoDS_Shape& shape, const TopTools_ListOfShape& toolShapes,
                     const PkBooleanOperationParams& params, PkResultBuilder& rb, const KeptFaceBoxes& kept) {
  const TopoDS_Shape cut = PkLocalCut(shape, toolShapes, std::max(params.lengthTolerance, 0.0),
                                      params.flags.mergeFaces, params.flags.mergeEdges, rb,
                                      params.flags.limitedBySolid, std::cref(kept));
  if (cut.IsNull()) return WholeBoolean(shape, toolShapes, params, rb);
  shape = cut;
  return rt_Success;
}

// The boolean of s1 with the tools (for a difference, s1 less all of them
// in one operation). The tools' faces follow those of s1 in the tools'
// order, as if each had been cut in turn: every face keeps the key of its
// origin however the tools are grouped.
PkResultType Boolean(PkSolid& s1, PkeCopyMode mode1, const std::vector<PkSolid*>& tools,
                     const PkBooleanOperationParams& params, PkSolid*& result) {
  const TopoDS_Shape a = PkTopoAccess::Shape(s1);
  if (a.IsNull() || s1.GetFacesCount() == 0 || tools.empty()) return rt_SolidError;
  TopTools_ListOfShape toolShapes;
  for (PkSolid* t : tools) {
    const TopoDS_Shape b = t ? PkTopoAccess::Shape(*t) : TopoDS_Shape();
    if (b.IsNull() || t->GetFacesCount() == 0) return rt_SolidError;
    toolShapes.Append(b);
  }

  PkResultBuilder rb;
  rb.SetBody(s1, 0);
  for (std::size_t k = 0; k < tools.size(); ++k) rb.SetBody(*tools[k], static_cast<std::int64_t>(k + 1));
  // The checked shape the cut starts from: the body's own when the checks
  // passed it, or the one it was cut from before (a second cut in place);
  // the result's faces taken over from it need no check again.
  TopoDS_Shape checkedFrom;
  if (params.operation == bo_Difference)
    checkedFrom = PkTopoAccess::Checked(s1).Holds(a) ? a : PkTopoAccess::CutFrom(s1);
  TopoDS_Shape shape = a;
  PkResultType res = rt_Success;
  if (params.operation != bo_Difference) {
    res = WholeBoolean(shape, toolShapes, params, rb);
  } else {
    // Layer after layer of tools apart from each other, each layer in groups
    // of neighbours: the first group on a small body is cut whole, the later
    // ones reach a few faces of a body of many. A group that meets nothing
    // is passed over.
    const double gap = std::max(params.lengthTolerance, 0.0) + Precision::Confusion();
    const std::vector<TopoDS_Shape> all = JoinStacked(toolShapes, params, gap, rb);
    TopTools_ListOfShape joined;
    for (const TopoDS_Shape& t : all) joined.Append(t);
    bool any = false;
    const KeptFaceBoxes kept(s1);
    for (const std::vector<std::size_t>& layer : ApartLayers(joined, gap)) {
      TopTools_ListOfShape layerShapes;
      for (std::size_t k : layer) layerShapes.Append(all[k]);
      std::vector<std::vector<std::size_t>> groups{std::vector<std::size_t>(layer.size())};
      for (std::size_t i = 0; i < layer.size(); ++i) groups[0][i] = i;
      if (layer.size() > GroupSize) groups = NeighbourGroups(shape, layerShapes);
      for (const std::vector<std::size_t>& group : groups) {
        TopTools_ListOfShape list;
        for (std::size_t i : group) list.Append(all[layer[i]]);
        const PkResultType step = CutStep(shape, list, params, rb, kept);
        if (step == rt_NoIntersect) continue;
        if (step != rt_Success) return step;
        any = true;
      }
    }
    if (!any && !params.flags.allowNonIntersecting) res = rt_NoIntersect;
  }
  if (res != rt_Success) return res;
  if (PkTopoAccess::FacesOf(shape).empty()) return rt_Empty;
  if (mode1 == cm_Same) {
    rb.Replace(s1, shape, params.names);
    result = &s1;
  } else {
    result = rb.Make(shape, params.names);
    result->AttributesAssign(s1);
    result->AssignCreators(s1);
  }
  PkTopoAccess::SetCutFrom(*result, checkedFrom);
  DistinguishEqualNames(*result);
  return rt_Success;
}

}  // namespace

PkResultType BooleanResult(PkSolid& solid1, PkeCopyMode mode1, PkSolid& solid2, PkeCopyMode,
                           const PkBooleanOperationParams& params, PkSolid*& result) {
  PkOperation operation("BooleanResult");
  result = nullptr;
  PkResultType res = rt_Error;
  PkSolid* made = nullptr;
  if (!PkGuard([&] { res = Boolean(solid1, mode1, {&solid2}, params, made); })) return operation.Done(rt_Error);
  result = made;
  return operation.Done(res);
}

PkResultType CutSolids(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSolid>& tools,
                       const PkBooleanOperationParams& params, PkSolid*& result) {
  PkOperation operation("CutSolids");
  result = nullptr;
  PkResultType res = rt_Error;
  PkSolid* made = nullptr;
  PkBooleanOperationParams cut = params;
  cut.operation = bo_Difference;
  const std::vector<PkSolid*> list(tools.begin(), tools.end());
  if (!PkGuard([&] { res = Boolean(solid, mode, list, cut, made); })) return operation.Done(rt_Error);
  result = made;
  return operation.Done(res);
}

// ---- Stitching ------------------------------------------------------------------------------

PkeStitchResType StitchShells(const RPArray<PkSolid>& bodies, const PkShellStitchParams& params, PkSolid*& result) {
  PkOperation operation("StitchShells");
  result = nullptr;
  PkeStitchResType res = stch_Error;
  PkGuard([&] {
    PkResultBuilder rb;
    BRepBuilderAPI_Sewing sewing(std::max(params.accuracy, Precision::Confusion()));
    std::int64_t n = 0;
    bool any = false;
    for (PkSolid* s : bodies) {
      if (!s || s->GetFacesCount() == 0) continue;
      rb.SetBody(*s, n++);
      for (std::size_t i = 0; i < s->GetFacesCount(); ++i) sewing.Add(PkTopoAccess::Face(*s->GetFace(i)));
      any = true;
    }
    if (!any) {
      res = stch_NoShells;
      return;
    }
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    if (sewn.IsNull()) return;
    rb.Update([](const TopoDS_Shape&) { return false; },
              [&sewing](const TopoDS_Shape& s) {
                TopTools_ListOfShape l;
                if (sewing.IsModified(s)) l.Append(sewing.Modified(s));
                return l;
              });
    std::vector<TopoDS_Face> faces = PkTopoAccess::FacesOf(sewn);
    // Origins of faces turned round while building the body are found again
    // by shape identity (orientation does not count).
    const TopoDS_Shape body = params.formSolid ? PkBuildBody(faces) : sewn;
    if (body.IsNull()) return;
    result = rb.Make(body, params.names);
    if (!params.formSolid) {
      res = stch_Success;
      return;
    }
    res = result->IsClosed() ? stch_Success : stch_OpenShell;
  });
  return operation.Done(res, res == stch_Success,
                        res == stch_NoShells    ? "no faces to stitch"
                        : res == stch_OpenShell ? "the stitched shell stays open"
                                                : "the shells could not be stitched");
}

// ---- Intersection of bodies ------------------------------------------------------------------

PkShellsIntersectionData::PkShellsIntersectionData(PkSolid* solid) : solid_(solid) {
  if (solid_) solid_->AddRef();
}

PkShellsIntersectionData::PkShellsIntersectionData(const RPArray<PkCurveEdge>& edges) {
  for (PkCurveEdge* e : edges) {
    if (!e) continue;
    e->AddRef();
    edges_.push_back(e);
  }
}

PkShellsIntersectionData::~PkShellsIntersectionData() {
  PkRefItem::DropRef(solid_);
  for (PkCurveEdge* e : edges_) PkRefItem::DropRef(e);
}

bool ShellsIntersection(const PkSolid& solid1, const PkSolid& solid2, PArray<PkShellsIntersectionData>& result) {
  bool found = false;
  PkGuard([&] {
    const TopoDS_Shape a = PkTopoAccess::Shape(solid1);
    const TopoDS_Shape b = PkTopoAccess::Shape(solid2);
    if (a.IsNull() || b.IsNull()) return;
    if (solid1.IsClosed() && solid2.IsClosed()) {
      BRepAlgoAPI_Common common(a, b);
      if (common.IsDone() && !common.HasErrors()) {
        const TopoDS_Shape c = common.Shape();
        if (!PkTopoAccess::FacesOf(c).empty()) {
          PkResultBuilder rb;
          PkSolid* s = rb.Make(c, PkNameMaker());
          result.Add(new PkShellsIntersectionData(s));
          found = true;
          return;
        }
      }
    }
    BRepAlgoAPI_Section section(a, b, Standard_False);
    section.ComputePCurveOn1(Standard_False);
    section.Approximation(Standard_False);
    section.Build();
    if (!section.IsDone()) return;
    RPArray<PkCurveEdge> edges;
    for (TopExp_Explorer ex(section.Shape(), TopAbs_EDGE); ex.More(); ex.Next())
      edges.Add(PkTopoAccess::NewCurveEdge(TopoDS::Edge(ex.Current())));
    if (edges.Count() == 0) return;
    result.Add(new PkShellsIntersectionData(edges));
    found = true;
  });
  return found;
}
