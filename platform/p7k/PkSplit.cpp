// Splitting faces of a body along projected contours, curves or a plane.
#include "platform/p7k/PkBoolean.h"

#include "platform/p7k/PkBuildImpl.h"
#include "platform/p7k/PkSweepImpl.h"
#include "platform/p7k/PkThreadLoops.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgo_NormalProjection.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BOPAlgo_PaveFiller.hxx>
#include <BOPDS_DS.hxx>
#include <BOPDS_FaceInfo.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepProj_Projection.hxx>
#include <BRep_Builder.hxx>
#include <BRep_CurveOnSurface.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <unordered_map>
#include <unordered_set>

namespace {

std::vector<const PkFace*> Targets(const PkSolid& solid, const std::vector<const PkFace*>& listed) {
  std::vector<const PkFace*> out;
  for (const PkFace* f : listed)
    if (f && solid.GetShell() && solid.GetShell()->FindFace(f) >= 0) out.push_back(f);
  if (listed.empty())
    for (std::size_t i = 0; i < solid.GetFacesCount(); ++i) out.push_back(solid.GetFace(i));
  return out;
}

TopoDS_Compound FacesCompound(const std::vector<const PkFace*>& faces) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (const PkFace* f : faces) b.Add(c, PkTopoAccess::Face(*f));
  return c;
}

void AddEdges(const TopoDS_Shape& s, TopTools_ListOfShape& tools) {
  for (TopExp_Explorer ex(s, TopAbs_EDGE); ex.More(); ex.Next()) tools.Append(ex.Current());
}

/// How far a curve may miss a face and still split it, mm: it is taken onto
/// the face along the face's normals.
constexpr double kNearFace = 0.01;

/// The farthest the edge runs from the face's surface (by points along it);
/// negative when a point has no foot on the surface.
double Deviation(const TopoDS_Edge& edge, const TopoDS_Face& face) {
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return -1;
  const BRepAdaptor_Curve curve(edge);
  constexpr int kSamples = 16;
  double worst = 0;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * i / kSamples;
    GeomAPI_ProjectPointOnSurf foot(curve.Value(t), surface);
    if (!foot.IsDone() || foot.NbPoints() == 0) return -1;
    worst = std::max(worst, foot.LowerDistance());
    if (worst > kNearFace) break;
  }
  return worst;
}

/// A tool edge of a split: the edge itself, and, for each face it misses by
/// little, its projection onto the face along the face's normals.
void AddTool(const TopoDS_Edge& edge, const std::vector<const PkFace*>& targets, TopTools_ListOfShape& tools) {
  tools.Append(edge);
  for (const PkFace* f : targets) {
    const TopoDS_Face& face = PkTopoAccess::Face(*f);
    const double d = Deviation(edge, face);
    if (d <= Math::booleanFuzzy || d > kNearFace) continue;
    BRepAlgo_NormalProjection projection(face);
    projection.Add(edge);
    projection.SetParams(Math::booleanFuzzy, Math::booleanFuzzy, GeomAbs_C2, 14, 16);
    projection.Build();
    if (projection.IsDone()) AddEdges(projection.Projection(), tools);
  }
}

/// The curves on planes the last split of this thread projected, and those
/// of the split running. A strip split station after station keeps most of
/// its edges from one split to the next, and each would be projected again.
/// An entry holds its edge and surface, so that their addresses stay theirs.
struct PlaneCurveMemo {
  struct Key {
    const BRep_TEdge* edge;
    const Geom_Surface* surface;
    TopLoc_Location edgeAt, faceAt;
    bool operator==(const Key& o) const {
      return edge == o.edge && surface == o.surface && edgeAt.IsEqual(o.edgeAt) && faceAt.IsEqual(o.faceAt);
    }
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.edge) * 31 + std::hash<const void*>()(k.surface);
    }
  };
  struct Projected {
    Handle(BRep_TEdge) edge;
    Handle(Geom_Surface) surface;
    Handle(BRep_CurveRepresentation) own;  ///< the 3D curve's place on the edge
    Handle(Geom_Curve) curve3d;            ///< and the curve it held
    double ownFirst, ownLast;
    Handle(Geom2d_Curve) curve;
    double first, last;
  };
  std::unordered_map<Key, Projected, Hash> before, now;
};

PlaneCurveMemo& Memo() {
  thread_local PlaneCurveMemo memo;
  return memo;
}

/// The curves on planes of a body's edges, held by the edges while a split
/// runs. An edge on a plane need not hold its curve there: the kernel then
/// projects the edge onto the plane whenever the curve is asked for, and a
/// split asks for it many times for every edge of the body (the faces'
/// bounds, their classifiers, the tolerance pass over the result). Each is
/// projected once here and taken off again, from the body's edges and from
/// the pieces the split cut them into (which take copies of their edges'
/// curves), so that neither the body nor the result holds one it would not
/// have held.
class PlaneCurvesHeld {
public:
  explicit PlaneCurvesHeld(const TopoDS_Shape& body) {
    for (TopExp_Explorer ex(body, TopAbs_FACE); ex.More(); ex.Next()) {
      const TopoDS_Face& face = TopoDS::Face(ex.Current());
      for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) Hold(TopoDS::Edge(e.Current()), face);
    }
  }

  /// Holds the curves of the edges the intersection laid on the body's
  /// faces (the tools' pieces on them) and of the pieces of the faces' own
  /// edges it made.
  void HoldLaid(const BOPDS_DS& ds, const TopoDS_Shape& body) {
    PkShapeSet faces;
    for (TopExp_Explorer ex(body, TopAbs_FACE); ex.More(); ex.Next()) faces.insert(ex.Current());
    const auto hold = [&](const Handle(BOPDS_PaveBlock)& block, const TopoDS_Face& face) {
      if (block.IsNull() || block->Edge() < 0) return;
      const TopoDS_Shape& edge = ds.Shape(block->Edge());
      if (edge.ShapeType() == TopAbs_EDGE) Hold(TopoDS::Edge(edge), face);
    };
    for (int i = 0; i < ds.NbSourceShapes(); ++i) {
      const TopoDS_Shape& at = ds.Shape(i);
      if (at.ShapeType() != TopAbs_FACE || !faces.count(at)) continue;
      const TopoDS_Face& face = TopoDS::Face(at);
      if (ds.HasFaceInfo(i)) {
        const BOPDS_FaceInfo& info = ds.FaceInfo(i);
        for (const BOPDS_IndexedMapOfPaveBlock* blocks : {&info.PaveBlocksIn(), &info.PaveBlocksOn(), &info.PaveBlocksSc()})
          for (int k = 1; k <= blocks->Extent(); ++k) hold(blocks->FindKey(k), face);
      }
      for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        const int n = ds.Index(e.Current());
        if (n < 0 || !ds.HasPaveBlocks(n)) continue;
        for (BOPDS_ListOfPaveBlock::Iterator it(ds.PaveBlocks(n)); it.More(); it.Next()) hold(it.Value(), face);
      }
    }
  }
  PlaneCurvesHeld(const PlaneCurvesHeld&) = delete;
  PlaneCurvesHeld& operator=(const PlaneCurvesHeld&) = delete;
  ~PlaneCurvesHeld() {
    for (const auto& [edge, held] : held_) Drop(*edge, held.get());
    PlaneCurveMemo& memo = Memo();
    memo.before.swap(memo.now);
    memo.now.clear();
  }

  /// Takes the curves held off the edges of `result` that took them over.
  void TakeOff(const TopoDS_Shape& result) const {
    if (curves_.empty() || result.IsNull()) return;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(result, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i)
      if (auto* te = dynamic_cast<BRep_TEdge*>(edges(i).TShape().get())) Drop(*te, nullptr);
  }

private:
  // Holds the edge's curve on the face when the face is a plane and the edge
  // holds none there.
  void Hold(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    if (BRep_Tool::Degenerated(edge)) return;
    TopLoc_Location faceAt;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, faceAt);
    if (surface.IsNull()) return;
    Handle(BRep_TEdge) te = Handle(BRep_TEdge)::DownCast(edge.TShape());
    const TopLoc_Location on = faceAt.Predivided(edge.Location());
    double first = 0, last = 0;
    Handle(Geom2d_Curve) onPlane;
    // The curve the last split projected for this edge on this surface,
    // when the edge holds none there and its own curve is the one it was
    // projected from.
    PlaneCurveMemo& memo = Memo();
    const PlaneCurveMemo::Key key{te.get(), surface.get(), edge.Location(), faceAt};
    const Handle(BRep_CurveRepresentation) own = te.IsNull() ? nullptr : OwnCurve(*te);
    const auto was = te.IsNull() ? memo.before.end() : memo.before.find(key);
    if (was != memo.before.end() && was->second.own == own && !own.IsNull() &&
        was->second.curve3d == own->Curve3D() && !HoldsOn(*te, surface, on)) {
      const PlaneCurveMemo::Projected& p = was->second;
      double f = 0, l = 0;
      static_cast<const BRep_GCurve&>(*own).Range(f, l);
      if (f == p.ownFirst && l == p.ownLast) {
        onPlane = p.curve;
        first = p.first;
        last = p.last;
      }
    }
    if (onPlane.IsNull()) {
      Standard_Boolean stored = Standard_True;
      onPlane = BRep_Tool::CurveOnSurface(edge, face, first, last, &stored);
      if (stored || onPlane.IsNull()) return;
    }
    if (te.IsNull()) return;
    if (!own.IsNull() && own->IsCurve3D()) {
      double f = 0, l = 0;
      static_cast<const BRep_GCurve&>(*own).Range(f, l);
      memo.now.emplace(key, PlaneCurveMemo::Projected{te, surface, own, own->Curve3D(), f, l, onPlane, first, last});
    }
    Handle(BRep_CurveOnSurface) held = new BRep_CurveOnSurface(onPlane, surface, on);
    held->SetRange(first, last);
    te->ChangeCurves().Append(held);
    held_.push_back({te, held});
    curves_.insert(onPlane.get());
  }

  // The edge's 3D curve, which a projection onto a plane is made from.
  static Handle(BRep_CurveRepresentation) OwnCurve(const BRep_TEdge& edge) {
    for (BRep_ListIteratorOfListOfCurveRepresentation it(edge.Curves()); it.More(); it.Next())
      if (it.Value()->IsCurve3D()) return it.Value();
    return nullptr;
  }

  // Whether the edge holds a curve on the surface at `on` (as the kernel
  // looks one up before it projects).
  static bool HoldsOn(const BRep_TEdge& edge, const Handle(Geom_Surface)& surface, const TopLoc_Location& on) {
    for (BRep_ListIteratorOfListOfCurveRepresentation it(edge.Curves()); it.More(); it.Next())
      if (it.Value()->IsCurveOnSurface(surface, on)) return true;
    return false;
  }

  // Takes off `held`, or with null every curve on a surface that is one of
  // those held.
  void Drop(BRep_TEdge& edge, const BRep_CurveRepresentation* held) const {
    BRep_ListOfCurveRepresentation& curves = edge.ChangeCurves();
    for (BRep_ListIteratorOfListOfCurveRepresentation it(curves); it.More();) {
      const Handle(BRep_CurveRepresentation)& c = it.Value();
      const bool ours = held ? c.get() == held : c->IsCurveOnSurface() && !c->IsCurveOnClosedSurface() &&
                                                     curves_.count(c->PCurve().get()) != 0;
      if (ours)
        curves.Remove(it);
      else
        it.Next();
    }
  }

  std::vector<std::pair<Handle(BRep_TEdge), Handle(BRep_CurveRepresentation)>> held_;
  std::unordered_set<const Geom2d_Curve*> curves_;
};

// Splits the body's faces by the tool edges; the body stays one body.
PkResultType Split(PkSolid& solid, PkeCopyMode mode, const TopTools_ListOfShape& tools, const PkSNameMaker& names,
                   PkSolid*& result) {
  if (tools.IsEmpty()) return rt_NoIntersect;
  const TopoDS_Shape shape = PkTopoAccess::Shape(solid);
  TopTools_ListOfShape args;
  args.Append(shape);
  PlaneCurvesHeld planeCurves(shape);
  // The intersection first, as the splitter would run it, so that the
  // curves of the edges it lays on the body's planes are held as well.
  BOPAlgo_PaveFiller filler;
  {
    TopTools_ListOfShape all = args;
    for (TopTools_ListOfShape::Iterator it(tools); it.More(); it.Next()) all.Append(it.Value());
    filler.SetArguments(all);
  }
  filler.SetRunParallel(PkLoopsParallel());
  filler.SetFuzzyValue(Math::booleanFuzzy);
  filler.SetNonDestructive(Standard_True);
  filler.Perform();
  if (filler.HasErrors()) return rt_Error;
  planeCurves.HoldLaid(*filler.PDS(), shape);
  BRepAlgoAPI_Splitter splitter(filler);
  splitter.SetArguments(args);
  splitter.SetTools(tools);
  splitter.SetNonDestructive(Standard_True);
  splitter.SetFuzzyValue(Math::booleanFuzzy);
  splitter.SetRunParallel(PkLoopsParallel());
  // The tools are edges: no face of another argument can lie inside the
  // body, so whether the body is turned inside out changes nothing, and
  // finding it out classifies a point against every face of the body.
  splitter.SetCheckInverted(Standard_False);
  splitter.Build();
  if (!splitter.IsDone() || splitter.HasErrors()) return rt_Error;
  planeCurves.TakeOff(splitter.Shape());
  if (!splitter.HasModified()) return rt_NoIntersect;
  PkResultBuilder rb;
  rb.SetBody(solid, 0);
  rb.Update(splitter);
  // Only the pieces of the body, not the tools.
  std::vector<TopoDS_Face> faces;
  for (const TopoDS_Face& f : PkTopoAccess::FacesOf(splitter.Shape()))
    if (rb.Find(f)) faces.push_back(f);
  TopoDS_Shape body = solid.IsClosed() ? splitter.Shape() : PkBuildBody(faces);
  if (solid.IsClosed()) {
    // Keep the solid pieces only.
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    int n = 0;
    TopoDS_Shape last;
    for (TopExp_Explorer ex(body, TopAbs_SOLID); ex.More(); ex.Next(), ++n) {
      b.Add(c, ex.Current());
      last = ex.Current();
    }
    body = n == 1 ? last : (n > 1 ? TopoDS_Shape(c) : PkBuildBody(faces));
  }
  if (mode == cm_Same) {
    rb.Replace(solid, body, names);
    result = &solid;
  } else {
    result = rb.Make(body, names);
    result->AttributesAssign(solid);
    result->AssignCreators(solid);
  }
  return rt_Success;
}

template <class Faces>
std::vector<const PkFace*> List(const Faces& faces) {
  std::vector<const PkFace*> out;
  for (auto* f : faces) out.push_back(f);
  return out;
}

PkResultType SplitByContours(PkSolid& solid, PkeCopyMode mode, const PkPlacement3D& place, PkeSenseValue direction,
                             const RPArray<PkContour>& contours, const std::vector<const PkFace*>& listed,
                             const PkSNameMaker& names, PkSolid*& result) {
  if (solid.GetFacesCount() == 0) return rt_SolidError;
  const std::vector<const PkFace*> targets = Targets(solid, listed);
  if (targets.empty()) return rt_NoIntersect;
  const TopoDS_Compound target = FacesCompound(targets);
  PkVector3D d = place.GetAxisZ();
  if (direction == sv_Backward) d.Invert();
  TopTools_ListOfShape tools;
  for (PkContour* c : contours) {
    if (!c) continue;
    PkProfileWire w;
    if (!PkMakeProfileWire(*c, place, 1e-3, w)) return rt_ContourError;
    BRepProj_Projection proj(w.wire, target, gp_Dir(d.x, d.y, d.z));
    if (!proj.IsDone()) continue;
    AddEdges(proj.Shape(), tools);
  }
  return Split(solid, mode, tools, names, result);
}

PkResultType SplitByItems(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSpaceItem>& items,
                          const std::vector<const PkFace*>& listed, const PkSNameMaker& names, PkSolid*& result) {
  if (solid.GetFacesCount() == 0) return rt_SolidError;
  const std::vector<const PkFace*> targets = Targets(solid, listed);
  if (targets.empty()) return rt_NoIntersect;
  TopTools_ListOfShape tools;
  for (PkSpaceItem* item : items) {
    if (auto* surf = dynamic_cast<PkSurface*>(item)) {
      auto plane = Handle(Geom_Plane)::DownCast(surf->Impl().surface);
      if (plane.IsNull()) return rt_NotSupported;
      for (const PkFace* f : targets) {
        BRepAlgoAPI_Section sec(PkTopoAccess::Face(*f), plane->Pln(), Standard_False);
        sec.Build();
        if (sec.IsDone()) AddEdges(sec.Shape(), tools);
      }
      continue;
    }
    auto* curve = dynamic_cast<PkCurve3D*>(item);
    if (!curve) continue;
    RPArray<PkCurve3D> segs;
    if (auto* c3 = dynamic_cast<PkContour3D*>(curve))
      c3->GetSegments(segs);
    else
      segs.Add(curve);
    for (PkCurve3D* s : segs) {
      double t0 = 0, t1 = 0;
      Handle(Geom_Curve) g = PkToGeom(*s, t0, t1);
      if (g.IsNull()) {
        // A plane contour: its segments.
        if (auto* pc = dynamic_cast<PkPlaneCurve*>(s)) {
          PkCurve3D* sp = pc->MakeCurve();
          if (auto* c3 = dynamic_cast<PkContour3D*>(sp))
            for (std::size_t i = 0; i < c3->GetSegmentsCount(); ++i) {
              double a = 0, b = 0;
              Handle(Geom_Curve) gs = PkToGeom(*c3->GetSegment(i), a, b);
              if (!gs.IsNull()) AddTool(BRepBuilderAPI_MakeEdge(gs, a, b).Edge(), targets, tools);
            }
          delete sp;
        }
        continue;
      }
      BRepBuilderAPI_MakeEdge mk(g, t0, t1);
      if (mk.IsDone()) AddTool(mk.Edge(), targets, tools);
    }
  }
  return Split(solid, mode, tools, names, result);
}

PkResultType Guarded(const std::function<PkResultType(PkSolid*&)>& f, PkSolid*& result) {
  PkOperation operation("SplitSolid");
  result = nullptr;
  PkResultType res = rt_Error;
  PkSolid* made = nullptr;
  if (!PkGuard([&] { res = f(made); })) return operation.Done(rt_Error);
  result = made;
  return operation.Done(res);
}

}  // namespace

PkResultType SplitSolid(PkSolid& solid, PkeCopyMode mode, const PkPlacement3D& place, PkeSenseValue direction,
                        const RPArray<PkContour>& contours, bool, const RPArray<PkFace>& faces, const PkMergingFlags&,
                        const PkSNameMaker& names, PkSolid*& result) {
  return Guarded([&](PkSolid*& r) { return SplitByContours(solid, mode, place, direction, contours, List(faces), names, r); },
                 result);
}

PkResultType SplitSolid(PkSolid& solid, PkeCopyMode mode, const PkPlacement3D& place, PkeSenseValue direction,
                        const RPArray<PkContour>& contours, bool, const PArray<PkFace>& faces, const PkMergingFlags&,
                        const PkSNameMaker& names, PkSolid*& result) {
  return Guarded([&](PkSolid*& r) { return SplitByContours(solid, mode, place, direction, contours, List(faces), names, r); },
                 result);
}

PkResultType SplitSolid(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSpaceItem>& items, bool,
                        const RPArray<PkFace>& faces, const PkMergingFlags&, const PkSNameMaker& names,
                        PkSolid*& result) {
  return Guarded([&](PkSolid*& r) { return SplitByItems(solid, mode, items, List(faces), names, r); }, result);
}

PkResultType SplitSolid(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSpaceItem>& items, bool,
                        const PArray<PkFace>& faces, const PkMergingFlags&, const PkSNameMaker& names,
                        PkSolid*& result) {
  return Guarded([&](PkSolid*& r) { return SplitByItems(solid, mode, items, List(faces), names, r); }, result);
}

std::size_t PkPlaneCurvesStored(const PkSolid& solid) {
  std::size_t n = 0;
  PkGuard([&] {
    const TopoDS_Shape shape = PkTopoAccess::Shape(solid);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      const auto* te = dynamic_cast<const BRep_TEdge*>(edges(i).TShape().get());
      if (!te) continue;
      for (BRep_ListIteratorOfListOfCurveRepresentation it(te->Curves()); it.More(); it.Next())
        if (it.Value()->IsCurveOnSurface()) {
          Handle(Geom_Surface) on = it.Value()->Surface();
          if (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(on); !trimmed.IsNull())
            on = trimmed->BasisSurface();
          if (!Handle(Geom_Plane)::DownCast(on).IsNull()) ++n;
        }
    }
  });
  return n;
}
