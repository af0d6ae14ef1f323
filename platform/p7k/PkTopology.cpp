// Topology wrappers: vertices, edges, loops, faces, face shells and the edge
// table that ties them together.
#include "platform/p7k/PkTopoImpl.h"

#include "platform/p7k/PkBoolean.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_ListIteratorOfListOfPointRepresentation.hxx>
#include <BRep_PointOnCurve.hxx>
#include <BRep_PointOnCurveOnSurface.hxx>
#include <BRep_PointOnSurface.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <BRep_TFace.hxx>
#include <Precision.hxx>
#include <Standard_NoSuchObject.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <atomic>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

void DropEdge(PkCurveEdge* e) { PkRefItem::DropRef(e); }
void DropVertex(PkVertex* v) { PkRefItem::DropRef(v); }

/// The outer wire of a face: the wire whose bounds in the surface's
/// parameters hold those of every wire met before it, as OpenCASCADE picks
/// it. On a plane the bounds are taken in the plane's own frame, where a
/// wire's box comes from its curves in space, not from each edge's curve
/// on the plane (not stored on planes: projected again for each edge, the
/// cost of a plate with many holes); the plane's parameters are that
/// frame's x and y.
TopoDS_Wire OuterWireOf(const TopoDS_Face& f) {
  // A face without wires gives a null wire, and a face with a single wire returns it unmeasured.
  // The bounds are worked out only when there are two or more wires to choose from.
  TopExp_Explorer wx(f, TopAbs_WIRE);
  if (!wx.More()) return {};
  TopoDS_Wire outer = TopoDS::Wire(wx.Current());
  wx.Next();
  if (!wx.More()) return outer;
  TopLoc_Location place;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(f, place);
  const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(surface);
  if (plane.IsNull()) return BRepTools::OuterWire(f);
  gp_Trsf toPlane;
  toPlane.SetTransformation(plane->Position());
  // Read from right to left: the inverse of the face's placement takes a wire back to where the
  // surface is defined, then toPlane expresses it in the plane's own axes. After both, x and y are
  // the plane's parameters and z is near zero.
  const TopLoc_Location local = TopLoc_Location(toPlane) * place.Inverted();
  auto bounds = [&](const TopoDS_Wire& w, double (&b)[4]) {
    Bnd_Box box;
    // The last argument leaves any triangulation out, so the box comes from the curves and does
    // not depend on whether the shape was meshed.
    BRepBndLib::Add(w.Moved(local), box, Standard_False);
    double z0, z1;
    // Get yields the three minima and then the three maxima, so b ends up as x min, y min, x max,
    // y max. The comparison below relies on that order.
    box.Get(b[0], b[1], z0, b[2], b[3], z1);
  };
  double best[4], next[4];
  bounds(outer, best);
  for (; wx.More(); wx.Next()) {
    const TopoDS_Wire& w = TopoDS::Wire(wx.Current());
    bounds(w, next);
    // With a hole of bounds 10, 10, 20, 20 met first and the border 0, 0, 100, 50 after it, the
    // border passes all four tests and replaces the hole. Met the other way round, the hole fails
    // at 10 <= 0 and the border stays. Equal bounds pass, so the later wire wins a tie.
    if (next[0] <= best[0] && next[1] <= best[1] && next[2] >= best[2] && next[3] >= best[3]) {
      outer = w;
      std::copy(next, next + 4, best);
    }
  }
  return outer;
}

// The loops of a face as the edge table takes them (see PkFaceLoops).
std::atomic<std::size_t> loopsMade{0};

std::shared_ptr<const PkFaceLoops> MakeLoops(const TopoDS_Face& f) {
  ++loopsMade;
  auto made = std::make_shared<PkFaceLoops>();
  // The face is kept with its loops as their key: LoopsOf compares it with the current face to
  // tell whether the loops still apply.
  made->face = f;
  // Loops: the outer wire first, then the others in the face's order.
  std::vector<TopoDS_Wire> wires;
  TopoDS_Wire outer;
  // When no outer wire is found, outer stays null. The wires are then all listed in the face's own
  // order, and made->outer is false, so PkEdgeTable::Build marks none of the loops as outer.
  PkGuard([&] { outer = OuterWireOf(f); });
  if (!outer.IsNull()) wires.push_back(outer);
  made->outer = !outer.IsNull();
  for (TopExp_Explorer wx(f, TopAbs_WIRE); wx.More(); wx.Next())
    if (!wx.Current().IsSame(outer)) wires.push_back(TopoDS::Wire(wx.Current()));
  // Senses of the edges in the face (the face's own orientation composed
  // in): 1 forward, 2 reversed, 3 both (a seam).
  PkShapeMap<int> sense;
  // The two bits are gathered over the whole face before the wires are walked, because the uses of
  // an edge may lie in different wires. The side face of a cylinder meets its seam forward (1) and
  // reversed (2), which gives 3 for both uses.
  for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next())
    sense[ex.Current()] |= ex.Current().Orientation() == TopAbs_REVERSED ? 2 : 1;
  for (const TopoDS_Wire& wire : wires) {
    // The edges in their order along the wire; a wire of one edge (a
    // round hole) has no order to find.
    std::vector<TopoDS_Edge> inWire;
    for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) inWire.push_back(TopoDS::Edge(ex.Current()));
    std::vector<TopoDS_Edge> ordered;
    if (inWire.size() > 1)
      PkGuard([&] {
        for (BRepTools_WireExplorer we(wire, f); we.More(); we.Next()) ordered.push_back(we.Current());
      });
    // The wire explorer follows connections and can stop early on a wire with gaps. If it did not
    // return as many edges as the wire holds, its order is dropped for the stored one, so no edge
    // is missing from the loop.
    if (ordered.size() != inWire.size()) ordered = std::move(inWire);
    std::vector<PkFaceLoops::Use>& uses = made->wires.emplace_back();
    for (const TopoDS_Edge& occ : ordered) {
      PkFaceLoops::Use use;
      use.edge = occ;
      const auto it = sense.find(occ);
      use.sense = it != sense.end() ? it->second : (occ.Orientation() == TopAbs_REVERSED ? 2 : 1);
      // Running both ways in a face is not enough to be a seam: a slit does so too. IsClosed asks
      // whether the edge has two curves on this face's surface, which is what sets a seam apart.
      if (use.sense == 3) use.seam = BRep_Tool::IsClosed(occ, f) == Standard_True;
      uses.push_back(std::move(use));
    }
  }
  return made;
}

// The face's loops: those it keeps when they are of the face as it stands.
std::shared_ptr<const PkFaceLoops> LoopsOf(const PkFace& face) {
  // The face is read as the table reads it, by the one building the table.
  PkFaceImpl& impl = face.Impl();
  // PkFace::Table holds impl.mutex while it builds a face's own table and so gets here with it
  // locked. Taking it again would block the thread on itself, which is why the loops have a mutex
  // of their own.
  const TopoDS_Face& f = impl.face;
  {
    std::lock_guard<std::mutex> lock(impl.loopsMutex);
    // IsEqual compares the underlying shape, the place and the orientation. A moved or reversed
    // face therefore misses here and its loops are made again, since both the edges' places and
    // their senses would differ.
    if (impl.loops && impl.loops->face.IsEqual(f)) return impl.loops;
  }
  // The loops are made with no loops lock held. Two threads may both do the work for one face; the
  // later result replaces the earlier, and whoever holds the earlier one keeps it alive through
  // the shared pointer.
  std::shared_ptr<const PkFaceLoops> made = MakeLoops(f);
  std::lock_guard<std::mutex> lock(impl.loopsMutex);
  impl.loops = made;
  return made;
}

// A degenerated edge (the pole of a sphere, say) has no curve in space, and other edges may hold
// curves on surfaces alone; both give nullptr. The result comes back without a reference: GetCurve
// adds the edge's own.
PkCurve3D* CurveOf(const TopoDS_Edge& e) {
  if (BRep_Tool::Degenerated(e)) return nullptr;
  double f = 0, l = 0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
  if (c.IsNull()) return nullptr;
  return PkGeomFactory::Curve3D(c, f, l);
}

}  // namespace

// ---- Implementation types ------------------------------------------------------------

PkEdgeImpl::~PkEdgeImpl() { PkRefItem::DropRef(curve); }

// The boxes are replaced by a new object instead of being emptied, because DataDuplicate and
// PkFaceShell::Duplicate let several faces share one PkFaceBoxes and the others still need theirs.
// The surface is left alone here: SetFace refreshes it in place.
void PkFaceImpl::ForgetWorkedOut() {
  boxes = std::make_shared<PkFaceBoxes>();
  std::lock_guard<std::mutex> held(loopsMutex);
  loops.reset();
}

PkFaceImpl::~PkFaceImpl() {
  if (ownTable) ownTable->Clear();
  PkRefItem::DropRef(surface);
}

// ---- PkVertex --------------------------------------------------------------------------

PkVertex::~PkVertex() { delete impl_; }

void PkVertex::GetCartPoint(PkCartPoint3D& p) const { p = ToPk(BRep_Tool::Pnt(impl_->vertex)); }

PkCartPoint3D PkVertex::GetCartPoint() const {
  PkCartPoint3D p;
  GetCartPoint(p);
  return p;
}

// ---- PkEdge ------------------------------------------------------------------------------

PkEdge::PkEdge(const PkCurve3D& curve) : impl_(new PkEdgeImpl) {
  // If the curve has no geometry or no edge can be made from it, impl_->edge stays null and both
  // ends stay unset. The accessors below test for a missing curve or vertex for that reason.
  PkGuard([&] {
    double t0 = 0, t1 = 0;
    Handle(Geom_Curve) g = PkToGeom(curve, t0, t1);
    if (g.IsNull()) return;
    BRepBuilderAPI_MakeEdge mk(g, t0, t1);
    if (!mk.IsDone()) return;
    // The edge is stored forward here, as in the edge table. The direction in which a loop runs
    // along it is kept apart, in PkOrientedEdge.
    impl_->edge = TopoDS::Edge(mk.Edge().Oriented(TopAbs_FORWARD));
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(impl_->edge, v1, v2);
    if (!v1.IsNull()) {
      beg_ = PkTopoAccess::NewVertex(v1);
      beg_->AddRef();
    }
    if (!v2.IsNull()) {
      // A closed edge gets a single PkVertex for both ends, with one reference for each, matching
      // the two drops in the destructor. IsClosed recognises such an edge by the equal pointers.
      end_ = v2.IsSame(v1) ? beg_ : PkTopoAccess::NewVertex(v2);
      end_->AddRef();
    }
  });
}

PkEdge::~PkEdge() {
  PkRefItem::DropRef(beg_);
  PkRefItem::DropRef(end_);
  delete impl_;
}

const PkCurve3D* PkEdge::GetCurve() const {
  // The curve is made at the first request and kept, under the lock that Build and MapShapes also
  // take to replace it. The edge owns the result; a rebuild or a non-rigid transform may drop it.
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->curveDone) {
    // Set before the work is tried, so an edge without a curve is asked about once and then keeps
    // answering nullptr. Whoever changes impl_->edge has to clear this flag along with the curve.
    impl_->curveDone = true;
    PkGuard([&] { impl_->curve = CurveOf(impl_->edge); });
    if (impl_->curve) impl_->curve->AddRef();
  }
  return impl_->curve;
}

PkCurve3D* PkEdge::MakeCurve() const {
  const PkCurve3D* c = GetCurve();
  return c ? c->Duplicate() : nullptr;
}

double PkEdge::GetTMin() const {
  const PkCurve3D* c = GetCurve();
  return c ? c->GetTMin() : 0.0;
}

double PkEdge::GetTMax() const {
  const PkCurve3D* c = GetCurve();
  return c ? c->GetTMax() : 0.0;
}

// An edge without a curve, such as a pole, answers with its start vertex for any t. With neither a
// curve nor a start vertex, p is left as the caller passed it.
void PkEdge::Point(double t, PkCartPoint3D& p) const {
  if (const PkCurve3D* c = GetCurve())
    c->PointOn(t, p);
  else if (beg_)
    beg_->GetCartPoint(p);
}

void PkEdge::Tangent(double t, PkVector3D& v) const {
  v = PkVector3D();
  if (const PkCurve3D* c = GetCurve()) c->Tangent(t, v);
}

bool PkEdge::IsStraight(bool) const {
  const PkCurve3D* c = GetCurve();
  return c && c->IsStraight();
}

double PkEdge::GetMetricLength() const {
  const PkCurve3D* c = GetCurve();
  return c ? c->GetMetricLength() : 0.0;
}

// Comparing pointers is enough for the ends, since a table and the constructor make one PkVertex
// for a shared vertex. The curve is asked only when the ends differ or are unset.
bool PkEdge::IsClosed() const {
  if (beg_ && beg_ == end_) return true;
  const PkCurve3D* c = GetCurve();
  return c && c->IsClosed();
}

bool PkCurveEdge::IsSeam() const { return seam_; }

bool PkCurveEdge::IsPole(VERSION) const { return BRep_Tool::Degenerated(impl_->edge); }

// The orientation is true when the loop runs along the edge in its own direction. Otherwise begin
// and end change places, so that the end of one oriented edge meets the begin of the next along
// the loop.
const PkVertex* PkOrientedEdge::GetBegVertex() const {
  if (!edge) return nullptr;
  return orientation ? edge->GetBegVertex() : edge->GetEndVertex();
}

const PkVertex* PkOrientedEdge::GetEndVertex() const {
  if (!edge) return nullptr;
  return orientation ? edge->GetEndVertex() : edge->GetBegVertex();
}

void PkLoop::GetEdges(RPArray<PkCurveEdge>& edges, bool) const {
  for (const PkOrientedEdge& oe : edges_) edges.Add(oe.edge);
}

// ---- PkEdgeTable -------------------------------------------------------------------------

PkEdgeTable::~PkEdgeTable() { Clear(); }

// Loops go first, as they point at the edges. The face pointers are then cleared, because a caller
// may still hold an edge after the table lets go of it and the edge does not keep its faces alive.
// Vertices held by surviving edges live on through the edges' own references.
void PkEdgeTable::Clear() {
  for (auto& ls : loops)
    for (PkLoop* l : ls) PkRefItem::DropRef(l);
  loops.clear();
  faceEdges.clear();
  for (PkCurveEdge* e : edges) {
    e->facePlus_ = e->faceMinus_ = nullptr;
    DropEdge(e);
  }
  edges.clear();
  for (PkVertex* v : vertices) DropVertex(v);
  vertices.clear();
}

// Slot i of faceEdges and loops belongs to faces[i], so the order of `faces` must match the index_
// of each face. With an old table, wrappers of shapes that are still present are carried over, so
// a PkCurveEdge or PkVertex held by a caller goes on standing for the same edge or vertex. The old
// table is left empty.
void PkEdgeTable::Build(const std::vector<PkFace*>& faces, PkEdgeTable* old) {
  PkShapeMap<PkCurveEdge*> oldEdges;
  PkShapeMap<PkVertex*> oldVertices;
  if (old) {
    for (PkCurveEdge* e : old->edges) oldEdges.emplace(e->impl_->edge, e);
    for (PkVertex* v : old->vertices) oldVertices.emplace(v->impl_->vertex, v);
    // Loops are not carried over: they are made anew below from the faces, and the old ones would
    // otherwise point at edges about to be dropped.
    for (auto& ls : old->loops)
      for (PkLoop* l : ls) PkRefItem::DropRef(l);
    old->loops.clear();
    old->faceEdges.clear();
  }
  // Each edge's place in `edges`.
  PkShapeMap<std::size_t> edgeOf;
  std::unordered_set<const PkRefItem*> reused;

  // Gives the edge's place in `edges`, making or taking over its wrapper at the first meeting. A
  // wrapper from the old table passes with the reference that table held, while a new one gets its
  // first reference here; either way the new table owns exactly one.
  auto edgeFor = [&](const TopoDS_Edge& occ) -> std::size_t {
    if (auto it = edgeOf.find(occ); it != edgeOf.end()) return it->second;
    PkCurveEdge* e = nullptr;
    const TopoDS_Edge fwd = TopoDS::Edge(occ.Oriented(TopAbs_FORWARD));
    if (auto it = oldEdges.find(occ); it != oldEdges.end()) {
      e = it->second;
      reused.insert(e);
      // The same edge may now lie elsewhere. The curve was worked out at the old place, so it is
      // dropped and marked as not done, and GetCurve makes it again at the next request.
      if (!e->impl_->edge.IsEqual(fwd)) {
        std::lock_guard<std::mutex> lock(e->impl_->mutex);
        e->impl_->edge = fwd;
        PkRefItem::DropRef(e->impl_->curve);
        e->impl_->curve = nullptr;
        e->impl_->curveDone = false;
      }
    } else {
      auto* impl = new PkEdgeImpl;
      impl->edge = fwd;
      e = new PkCurveEdge(impl);
      e->AddRef();
    }
    // A wrapper taken over still names the faces of the previous build. Clearing them lets the
    // loop below fill in only the present neighbours: an edge on an open border keeps one side
    // null.
    e->facePlus_ = e->faceMinus_ = nullptr;
    e->seam_ = false;
    edgeOf.emplace(occ, edges.size());
    edges.push_back(e);
    return edges.size() - 1;
  };

  // Every face gets a slot, even one without wires, so that index_ stays a direct index into both
  // lists.
  faceEdges.assign(faces.size(), {});
  loops.assign(faces.size(), {});
  // For each edge, the last face (counted from 1) that listed it.
  std::vector<std::size_t> listedIn;
  for (std::size_t fi = 0; fi < faces.size(); ++fi) {
    PkFace* face = faces[fi];
    const std::shared_ptr<const PkFaceLoops> kept = LoopsOf(*face);
    for (std::size_t wi = 0; wi < kept->wires.size(); ++wi) {
      auto* loop = new PkLoop;
      loop->AddRef();
      loop->outer_ = wi == 0 && kept->outer;
      for (const PkFaceLoops::Use& use : kept->wires[wi]) {
        const TopoDS_Edge& occ = use.edge;
        const std::size_t at = edgeFor(occ);
        PkCurveEdge* e = edges[at];
        const int sn = use.sense;
        // Both uses of an edge with sense 3 carry the same value, so the orientation of each
        // occurrence tells them apart: the seam of a cylinder is entered once as forward and once
        // as not. For the other edges the sense in the face decides.
        const bool forward = sn == 3 ? occ.Orientation() != TopAbs_REVERSED : sn == 1;
        loop->edges_.push_back({e, forward});
        // In a consistently oriented shell an edge shared by two faces is forward in one and
        // reversed in the other, so one becomes its plus face and the other its minus face. An
        // edge that runs both ways inside a single face has that face on both sides.
        if (sn == 3) {
          e->seam_ = use.seam;
          e->facePlus_ = e->faceMinus_ = face;
        } else if (forward) {
          e->facePlus_ = face;
        } else {
          e->faceMinus_ = face;
        }
        if (listedIn.size() <= at) listedIn.resize(at + 1, 0);
        // Faces count from 1 so that 0 can mean not listed yet. A cylinder's side face has a loop
        // of four uses (seam, circle, seam, circle), but the seam goes into faceEdges once, which
        // leaves three edges there.
        if (listedIn[at] != fi + 1) {
          listedIn[at] = fi + 1;
          faceEdges[fi].push_back(e);
        }
      }
      loops[fi].push_back(loop);
    }
  }

  // Vertices, in the order of the edges.
  PkShapeMap<PkVertex*> vertexOf;
  // Works as edgeFor does, but hands back a pointer the table owns. Each edge adds its own
  // reference to it below. An edge without a bounding vertex gets a null end.
  auto vertexFor = [&](const TopoDS_Vertex& occ) -> PkVertex* {
    if (occ.IsNull()) return nullptr;
    if (auto it = vertexOf.find(occ); it != vertexOf.end()) return it->second;
    PkVertex* v = nullptr;
    if (auto it = oldVertices.find(occ); it != oldVertices.end()) {
      v = it->second;
      reused.insert(v);
      v->impl_->vertex = occ;
    } else {
      auto* impl = new PkVertexImpl;
      impl->vertex = occ;
      v = new PkVertex(impl);
      v->AddRef();
    }
    vertexOf.emplace(occ, v);
    vertices.push_back(v);
    return v;
  };
  for (PkCurveEdge* e : edges) {
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(e->impl_->edge, v1, v2);
    PkVertex* b = vertexFor(v1);
    PkVertex* en = vertexFor(v2);
    // The new ends are counted before the old ones are released, so a vertex that is both does not
    // pass through zero on the way. A closed edge counts its single vertex twice, once for each
    // end.
    if (b) b->AddRef();
    if (en) en->AddRef();
    PkRefItem::DropRef(e->beg_);
    PkRefItem::DropRef(e->end_);
    e->beg_ = b;
    e->end_ = en;
  }

  // This has to wait until the edges and vertices are both done, when `reused` is complete.
  // Wrappers not taken over lose their face pointers before the reference is dropped, since
  // someone else may still hold them.
  if (old) {
    for (PkCurveEdge* e : old->edges)
      if (!reused.count(e)) {
        e->facePlus_ = e->faceMinus_ = nullptr;
        DropEdge(e);
      }
    for (PkVertex* v : old->vertices)
      if (!reused.count(v)) DropVertex(v);
    // The references of the reused wrappers now belong to this table. Were the old lists not
    // emptied, the old table's destructor would run Clear over them, dropping those references a
    // second time and wiping the new face pointers.
    old->edges.clear();
    old->vertices.clear();
  }
}

// Carries the wrappers over to a transformed body without rebuilding the table: loops, face lists
// and neighbours stay as they are. The callers pass m only for a rigid move, where a curve already
// made can be transformed in place and stays valid for its holders. Otherwise the curve is dropped
// and made again on request.
void PkEdgeTable::MapShapes(const std::function<TopoDS_Shape(const TopoDS_Shape&)>& map, const PkMatrix3D* m) {
  for (PkCurveEdge* e : edges) {
    std::lock_guard<std::mutex> lock(e->impl_->mutex);
    const TopoDS_Shape s = map(e->impl_->edge);
    // When the map knows no image for an edge, its wrapper keeps the shape and the curve it had.
    if (s.IsNull() || s.ShapeType() != TopAbs_EDGE) continue;
    e->impl_->edge = TopoDS::Edge(s.Oriented(TopAbs_FORWARD));
    if (e->impl_->curve && m) {
      e->impl_->curve->Transform(*m);
    } else {
      PkRefItem::DropRef(e->impl_->curve);
      e->impl_->curve = nullptr;
      e->impl_->curveDone = false;
    }
  }
  for (PkVertex* v : vertices) {
    const TopoDS_Shape s = map(v->impl_->vertex);
    if (!s.IsNull() && s.ShapeType() == TopAbs_VERTEX) v->impl_->vertex = TopoDS::Vertex(s);
  }
}

// ---- PkFace --------------------------------------------------------------------------------

PkFace::PkFace(PkFaceImpl* impl) : impl_(impl) {}

PkFace::~PkFace() { delete impl_; }

namespace {
std::atomic<std::size_t> surfacesMade{0};
std::atomic<std::size_t> boxesMeasured{0};
}  // namespace

std::size_t FaceSurfacesWorkedOut() { return surfacesMade; }

std::size_t FaceBoxesMeasured() { return boxesMeasured; }

std::size_t FaceLoopsWorkedOut() { return loopsMade; }

// Gives a surface in any case: if none can be made, a plain PkPlane stands in. The result carries
// no reference, so GetSurface adds one, while SetFace copies the contents and deletes it.
// `flipped` tells whether the surface's normal runs against that of the face's own geometry.
PkSurface* PkFaceSurface(const TopoDS_Face& face, bool& flipped) {
  ++surfacesMade;
  flipped = false;
  PkSurface* result = nullptr;
  PkGuard([&] {
    // The face's orientation is taken out here and comes back in IsSameSense. A reversal alone
    // therefore leaves the surface unchanged.
    const TopoDS_Face f = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    Handle(Geom_Surface) s = BRep_Tool::Surface(f);
    // A cylinder with a left-handed frame is replaced by a right-handed one with the same points.
    // With the axis reversed and X kept, the cross product gives the same Y as before, so the
    // angle u is unchanged, while heights along the axis change sign and the normal turns over.
    if (auto cyl = Handle(Geom_CylindricalSurface)::DownCast(s); !cyl.IsNull() && !cyl->Position().Direct()) {
      const gp_Ax3 a = cyl->Position();
      s = new Geom_CylindricalSurface(gp_Ax3(a.Location(), a.Direction().Reversed(), a.XDirection()), cyl->Radius());
      // Negating the height also swaps the ends of the range: v from 2 to 10 becomes -10 to -2.
      // Without the swap the lower bound would lie above the upper.
      const double w0 = -v1, w1 = -v0;
      v0 = w0;
      v1 = w1;
      flipped = true;
    }
    result = PkGeomFactory::Surface(s, u0, u1, v0, v1, f);
  });
  if (!result) {
    flipped = false;
    result = new PkPlane();
  }
  return result;
}

const PkSurface& PkFace::GetSurface() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->surface) {
    impl_->surface = PkFaceSurface(impl_->face, impl_->flipped);
    impl_->surface->AddRef();
  }
  return *impl_->surface;
}

bool PkFace::IsSameSense() const {
  // The call is made for its effect: flipped has its value only once the surface has been worked
  // out.
  GetSurface();
  // The reversal of the face and the flip of the surface cancel each other. A reversed face on a
  // flipped cylinder gives false != true, so the senses agree; with just one of the two, they do
  // not.
  return (impl_->face.Orientation() != TopAbs_REVERSED) != impl_->flipped;
}

void PkFace::Normal(double u, double v, PkVector3D& n) const {
  GetSurface().Normal(u, v, n);
  if (!IsSameSense()) n.Invert();
}

void PkFace::PointOn(double u, double v, PkCartPoint3D& p) const { GetSurface().PointOn(u, v, p); }

// A face in a shell answers from the shell's table, where its edges are shared with the
// neighbouring faces. A face on its own builds a table with itself as the one entry, which is why
// the callers below use index 0 for it. The face's mutex is held for the whole build.
const PkEdgeTable& PkFace::Table() const {
  if (owner_) return owner_->Table();
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->ownTable) {
    impl_->ownTable = std::make_unique<PkEdgeTable>();
    std::vector<PkFace*> one{const_cast<PkFace*>(this)};
    impl_->ownTable->Build(one, nullptr);
  }
  return *impl_->ownTable;
}

void PkFace::GetEdges(RPArray<PkCurveEdge>& edges, std::size_t reserve) const {
  if (reserve) edges.Reserve(edges.Count() + reserve);
  const PkEdgeTable& t = Table();
  const std::size_t i = owner_ ? index_ : 0;
  if (i < t.faceEdges.size())
    for (PkCurveEdge* e : t.faceEdges[i]) edges.Add(e);
}

std::size_t PkFace::GetLoopsCount() const {
  const PkEdgeTable& t = Table();
  const std::size_t i = owner_ ? index_ : 0;
  return i < t.loops.size() ? t.loops[i].size() : 0;
}

const PkLoop* PkFace::GetLoop(std::size_t n) const {
  const PkEdgeTable& t = Table();
  const std::size_t i = owner_ ? index_ : 0;
  return i < t.loops.size() && n < t.loops[i].size() ? t.loops[i][n] : nullptr;
}

bool PkFace::GetCylinderAxis(PkAxis3D& axis) const {
  const PkSurface& s = GetSurface();
  if (s.IsA() != st_CylinderSurface) return false;
  PkPlacement3D p;
  if (!s.GetPlacement(p)) return false;
  axis = PkAxis3D(p.GetOrigin(), p.GetAxisZ());
  return true;
}

bool PkFace::GetPlanePlacement(PkPlacement3D& place) const {
  if (!GetSurface().GetPlanePlacement(place)) return false;
  // The Z axis is turned to follow the face's normal, as Normal does, while the origin and the X
  // axis stay.
  if (!IsSameSense()) place.Init(place.GetOrigin(), -place.GetAxisZ(), place.GetAxisX(), false);
  return true;
}

bool PkFace::IsPlanar(double eps) const { return GetSurface().IsPlanar(eps); }

// The new face shares the shape and the measured boxes but belongs to no shell. Its surface, loops
// and edge table are left to be worked out when asked for. It is handed over without a reference.
PkFace* PkFace::DataDuplicate() const {
  auto* impl = new PkFaceImpl;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl->face = impl_->face;
    impl->boxes = impl_->boxes;
  }
  auto* f = new PkFace(impl);
  f->name_ = name_;
  f->AttributesAssign(*this);
  return f;
}

void PkFace::GetGabarit(PkCube& box) const {
  box.SetEmpty();
  AddYourGabaritTo(box);
}

// Boxes are remembered by kind and place. The geometry is not part of the key: SetFace gives a
// face a new PkFaceBoxes when its underlying shape changes. Places are compared exactly, so the
// slightest difference in position is measured anew.
bool PkFaceBoxes::Find(Kind what, const TopoDS_Face& face, double box[6],
                       const std::function<bool(double[6])>& measure) {
  Entry e{};
  e.What = what;
  const gp_Trsf place = face.Location().Transformation();
  // Slots 0 and 1 hold the form and the scale, and the 3 by 4 matrix fills the rest: row 1 column
  // 1 goes to 0 * 4 + 1 + 1 = 2 and row 3 column 4 to 2 * 4 + 4 + 1 = 13, which makes the 14
  // values compared below.
  e.Place[0] = static_cast<double>(place.Form());
  e.Place[1] = place.ScaleFactor();
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) e.Place[(r - 1) * 4 + c + 1] = place.Value(r, c);
  const auto same = [&e](const Entry& o) { return o.What == e.What && std::equal(e.Place, e.Place + 14, o.Place); };
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(), same);
    if (it != entries_.end()) {
      std::copy(it->Box, it->Box + 6, box);
      return !it->Void;
    }
  }
  // Measuring can be slow and runs without the lock. Two threads may measure the same place at
  // once; the check under the second lock then keeps a single entry.
  ++boxesMeasured;
  // A void result is remembered as well, so a face without bounds is not measured again at that
  // place. The caller must go by the return value, as the box is copied out in both cases.
  e.Void = !measure(e.Box);
  std::copy(e.Box, e.Box + 6, box);
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::none_of(entries_.begin(), entries_.end(), same)) {
    // A face is measured at a few places (where it was made, where a page
    // shows it): the oldest place goes first.
    const auto kind = [&e](const Entry& o) { return o.What == e.What; };
    // The limit is counted for each kind apart, so loose boxes cannot push out optimal ones.
    // Entries are appended at the end, so the first of a kind is its oldest, and a fifth place
    // removes it.
    if (std::count_if(entries_.begin(), entries_.end(), kind) >= 4)
      entries_.erase(std::find_if(entries_.begin(), entries_.end(), kind));
    entries_.push_back(e);
  }
  return !e.Void;
}

bool PkFaceBoxes::Box(const TopoDS_Face& face, double box[6]) {
  return Find(Optimal, face, box, [&face](double b[6]) {
    Bnd_Box optimal;
    PkOptimalBox(face, optimal);
    if (optimal.IsVoid()) return false;
    optimal.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    return true;
  });
}

// A cheaper bound than Box: it encloses the face without triangulation but may be larger than the
// face needs. The two are stored as separate kinds and never answer for one another.
bool PkFaceBoxes::LooseBox(const TopoDS_Face& face, double box[6]) {
  return Find(Loose, face, box, [&face](double b[6]) {
    Bnd_Box loose;
    BRepBndLib::Add(face, loose, Standard_False);
    if (loose.IsVoid()) return false;
    loose.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    return true;
  });
}

// The caller's measure runs only when nothing is stored for this place. It must therefore depend
// on the face alone, or a later caller would be given the result of another's measure.
bool PkFaceBoxes::EdgeReach(const TopoDS_Face& face, double reach[6], const std::function<bool(double[6])>& measure) {
  return Find(Reach, face, reach, measure);
}

void PkFace::AddYourGabaritTo(PkCube& box) const {
  PkGuard([&] {
    // The box store and the face are taken together under the lock and measured after it is
    // released. The shared pointer keeps the store alive if the face is given a new one meanwhile.
    // A void face adds nothing to the box.
    std::shared_ptr<PkFaceBoxes> boxes;
    TopoDS_Face face;
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      boxes = impl_->boxes;
      face = impl_->face;
    }
    double b[6];
    if (!boxes->Box(face, b)) return;
    box |= PkCartPoint3D(b[0], b[1], b[2]);
    box |= PkCartPoint3D(b[3], b[4], b[5]);
  });
}

// The distance is written only when true is returned; on failure the caller's value stays as it
// was.
bool PkFace::DistanceToFace(const PkFace& other, double& distance) const {
  bool ok = false;
  PkGuard([&] {
    BRepExtrema_DistShapeShape d(impl_->face, other.impl_->face);
    if (d.IsDone() && d.NbSolution() > 0) {
      distance = d.Value();
      ok = true;
    }
  });
  return ok;
}

void PkFace::Transform(const PkMatrix3D& m) {
  // A face in a shell is not moved by itself: its edges are shared with its neighbours and would
  // come apart from them. PkFaceShell::Transform moves the whole body instead.
  if (owner_) return;
  PkGuard([&] {
    gp_Trsf trsf;
    TopoDS_Shape moved;
    std::function<TopoDS_Shape(const TopoDS_Shape&)> map;
    std::unique_ptr<BRepBuilderAPI_Transform> tr;
    std::unique_ptr<BRepBuilderAPI_GTransform> gtr;
    // There are three ways. A rigid move changes only the location and shares the geometry. A
    // scaling or a mirroring goes through BRepBuilderAPI_Transform, which writes new geometry.
    // Anything else, such as a different scale along each axis, needs BRepBuilderAPI_GTransform.
    if (ToGpTrsf(m, trsf) && trsf.Form() != gp_Scale && std::fabs(trsf.ScaleFactor() - 1.0) < 1e-12 &&
        !trsf.IsNegative()) {
      const TopLoc_Location loc(trsf);
      moved = impl_->face.Moved(loc);
      map = [loc](const TopoDS_Shape& s) { return s.Moved(loc); };
    } else {
      if (ToGpTrsf(m, trsf)) {
        tr = std::make_unique<BRepBuilderAPI_Transform>(impl_->face, trsf, Standard_True);
        moved = tr->Shape();
        // The map holds the builder by reference, so it can be used only while tr exists, which is
        // until the end of this guarded block. The same goes for gtr below.
        map = [&tr](const TopoDS_Shape& s) { return tr->ModifiedShape(s); };
      } else {
        // The matrix is stored by columns and gp_GTrsf is set by rows, hence the swapped indices:
        // row 1, column 2 comes from el[1][0]. The translation is the fourth column, el[3].
        gp_GTrsf g;
        for (int r = 1; r <= 3; ++r)
          for (int c = 1; c <= 3; ++c) g.SetValue(r, c, m.el[c - 1][r - 1]);
        g.SetTranslationPart(gp_XYZ(m.el[3][0], m.el[3][1], m.el[3][2]));
        gtr = std::make_unique<BRepBuilderAPI_GTransform>(impl_->face, g, Standard_True);
        moved = gtr->Shape();
        map = [&gtr](const TopoDS_Shape& s) { return gtr->ModifiedShape(s); };
      }
    }
    TopoDS_Face nf;
    for (TopExp_Explorer ex(moved, TopAbs_FACE); ex.More() && nf.IsNull(); ex.Next()) nf = TopoDS::Face(ex.Current());
    // Without a face in the result nothing has been changed yet, so the face and its table stay as
    // they were, in step with each other.
    if (nf.IsNull()) return;
    if (impl_->ownTable) impl_->ownTable->MapShapes(map, tr || gtr ? nullptr : &m);
    PkTopoAccess::SetFace(*this, nf);
  });
}

void PkFace::Move(const PkVector3D& v) {
  PkMatrix3D m;
  m.Move(v);
  Transform(m);
}

// ---- PkFaceShell ---------------------------------------------------------------------------

PkFaceShell::PkFaceShell() : impl_(new PkFaceShellImpl) { Changed(); }

namespace {

/// The last version given to a shell.
std::atomic<std::uint64_t> lastShellVersion{0};

}  // namespace

std::uint64_t PkFaceShell::GetVersion() const { return impl_->version.load(std::memory_order_acquire); }

// All shells draw from one counter, so a version is given once in the whole run: the first shell
// gets 0 + 1 = 1. Equal versions thus mean the same shell in the same state as far as Changed
// reports it, even if another shell was made at the same address.
void PkFaceShell::Changed() {
  impl_->version.store(lastShellVersion.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
}

void PkFace::Renamed() {
  if (owner_) owner_->Changed();
}

PkFaceShell::PkFaceShell(const RPArray<PkFace>& faces) : PkFaceShell() {
  for (PkFace* f : faces)
    if (f) AddFace(*f);
}

PkFaceShell::PkFaceShell(const RPArray<const PkFace>& faces) : PkFaceShell() {
  for (const PkFace* f : faces)
    if (f) AddFace(const_cast<PkFace&>(*f));
}

PkFaceShell::~PkFaceShell() {
  // The table goes before the faces, since its edges point at them. Clearing owner_ matters for a
  // face that someone else still holds: it would otherwise go on asking a deleted shell for its
  // table.
  if (impl_->table) impl_->table->Clear();
  for (PkFace* f : faces_) {
    f->owner_ = nullptr;
    PkRefItem::DropRef(f);
  }
  delete impl_;
}

void PkFaceShell::GetFaces(RPArray<PkFace>& faces) const {
  for (PkFace* f : faces_) faces.Add(f);
}

void PkFaceShell::GetFaces(RPArray<const PkFace>& faces) const {
  for (PkFace* f : faces_) faces.Add(f);
}

ptrdiff_t PkFaceShell::FindFace(const PkFace* face) const {
  auto it = std::find(faces_.begin(), faces_.end(), face);
  return it == faces_.end() ? -1 : it - faces_.begin();
}

// Adding a face the shell already owns does nothing. A face of another shell is duplicated and the
// duplicate added, so the object passed in does not become part of this shell and FindFace will
// not find it. A face without an owner is taken in itself.
void PkFaceShell::AddFace(PkFace& face) {
  PkFace* f = &face;
  if (face.owner_ == this) return;
  if (face.owner_) f = face.DataDuplicate();
  // From here on the face answers from the shell's table. Its own is cleared first, so that edges
  // a caller still holds no longer point at a face through a table that is gone.
  if (f->impl_->ownTable) f->impl_->ownTable->Clear(), f->impl_->ownTable.reset();
  f->AddRef();
  f->owner_ = this;
  faces_.push_back(f);
  Renumber();
  Invalidate(true);
}

// The face is released last. While Invalidate rebuilds the table, the old edges still point at the
// face, and the shell's reference keeps it alive until they have let go.
bool PkFaceShell::DeleteFace(std::size_t index) {
  if (index >= faces_.size()) return false;
  PkFace* f = faces_[index];
  faces_.erase(faces_.begin() + static_cast<ptrdiff_t>(index));
  Renumber();
  Invalidate(true);
  f->owner_ = nullptr;
  PkRefItem::DropRef(f);
  return true;
}

bool PkFaceShell::DeleteFace(const PkFace* face) {
  const ptrdiff_t i = FindFace(face);
  return i >= 0 && DeleteFace(static_cast<std::size_t>(i));
}

// A face finds its loops and edges in the shell's table through index_, so the numbers must follow
// every change of faces_, and a table already built must be rebuilt after it.
void PkFaceShell::Renumber() {
  for (std::size_t i = 0; i < faces_.size(); ++i) faces_[i]->index_ = i;
  Changed();
}

// The body and the closed state are only marked as unknown and are worked out at the next request.
// A table that exists is rebuilt at once from the old one, which keeps edge and vertex wrappers in
// callers' hands in use. A table never asked for is not built here.
void PkFaceShell::Invalidate(bool topology) {
  impl_->shapeValid = false;
  impl_->checked = {};  // of the shape that goes
  impl_->closed = -1;
  if (topology) Changed();
  if (topology && impl_->table) {
    auto t = std::make_unique<PkEdgeTable>();
    t->Build(faces_, impl_->table.get());
    impl_->table = std::move(t);
  }
}

// Built at the first request, under the shell's lock. The reference returned holds until the next
// change of topology, which replaces the table object.
const PkEdgeTable& PkFaceShell::Table() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->table) {
    impl_->table = std::make_unique<PkEdgeTable>();
    impl_->table->Build(faces_, nullptr);
  }
  return *impl_->table;
}

void PkFaceShell::GetEdges(RPArray<PkCurveEdge>& edges) const {
  for (PkCurveEdge* e : Table().edges) edges.Add(e);
}

std::size_t PkFaceShell::GetEdgesCount() const {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->table) return impl_->table->edges.size();
  }
  // The edges of the faces' loops, each once, as the table takes them.
  TopTools_IndexedMapOfShape edges;
  for (const PkFace* f : faces_)
    for (TopExp_Explorer wx(f->impl_->face, TopAbs_WIRE); wx.More(); wx.Next())
      for (TopExp_Explorer ex(wx.Current(), TopAbs_EDGE); ex.More(); ex.Next()) edges.Add(ex.Current());
  return static_cast<std::size_t>(edges.Extent());
}

void PkFaceShell::GetVertices(RPArray<PkVertex>& vertices) const {
  for (PkVertex* v : Table().vertices) vertices.Add(v);
}

namespace {

// Orients connected faces consistently: two faces agree when their common
// edge runs opposite ways in them.
void OrientConsistently(std::vector<TopoDS_Face>& faces) {
  PkShapeMap<std::vector<std::pair<std::size_t, TopAbs_Orientation>>> uses;
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (TopExp_Explorer ex(faces[i], TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
      // Poles and seams say nothing about a neighbour: they bound one face only, and a seam runs
      // both ways in it.
      if (BRep_Tool::Degenerated(e) || BRep_Tool::IsClosed(e, faces[i])) continue;
      uses[e].push_back({i, e.Orientation()});
    }
  std::vector<int> state(faces.size(), 0);  // 0 unvisited, 1 kept, -1 flipped
  // Each unvisited face starts a new connected group and keeps its orientation; the rest of the
  // group is turned to match it. Whether the group as a whole faces outwards is not decided here
  // but in PkBuildBody.
  for (std::size_t s = 0; s < faces.size(); ++s) {
    if (state[s]) continue;
    state[s] = 1;
    std::vector<std::size_t> stack{s};
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      for (TopExp_Explorer ex(faces[i], TopAbs_EDGE); ex.More(); ex.Next()) {
        auto it = uses.find(ex.Current());
        // The walk crosses an edge only when exactly two uses meet there. With one use there is no
        // neighbour, and with three or more there is no single face to agree with.
        if (it == uses.end() || it->second.size() != 2) continue;
        for (const auto& [j, o] : it->second) {
          if (j == i || state[j]) continue;
          const TopAbs_Orientation oi = ex.Current().Orientation();
          // Orientations as they stand in the faces (the faces' own senses are
          // already composed in by the explorer).
          const bool agree = oi != o;
          // If an edge runs forward in both faces, the neighbour is reversed, after which the edge
          // runs opposite ways in the two. A face is settled at its first visit and not turned
          // again, even if another edge would disagree.
          state[j] = agree ? 1 : -1;
          if (!agree) faces[j].Reverse();
          // Refresh the uses of the flipped face.
          if (!agree)
            for (TopExp_Explorer ex2(faces[j], TopAbs_EDGE); ex2.More(); ex2.Next()) {
              auto u = uses.find(ex2.Current());
              if (u == uses.end()) continue;
              for (auto& use : u->second)
                if (use.first == j) use.second = TopAbs::Reverse(use.second);
            }
          stack.push_back(j);
        }
      }
    }
  }
}

}  // namespace

void PkFaceShell::MakeRight() {
  std::vector<TopoDS_Face> faces;
  for (PkFace* f : faces_) faces.push_back(f->impl_->face);
  PkGuard([&] {
    OrientConsistently(faces);
    // Called for what it does to `faces`: it reverses the faces of a closed group that is inside
    // out. The body it returns is not kept, because Invalidate below makes the next request build
    // one from the updated faces.
    PkBuildBody(faces);
  });
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i]->impl_->face.Orientation() != faces[i].Orientation()) PkTopoAccess::SetFace(*faces_[i], faces[i]);
  Invalidate(true);
}

bool PkFaceShell::CheckClosed(bool) { return IsClosed(); }

bool PkFaceShell::IsClosed() const {
  // The state is -1 while unknown, 0 for open and 1 for closed. Invalidate, SetFace and ResetShell
  // set it back to -1. A shell without faces counts as open.
  const int known = impl_->closed;
  if (known >= 0) return known == 1;
  std::vector<TopoDS_Face> faces;
  for (PkFace* f : faces_) faces.push_back(f->impl_->face);
  const bool closed = !faces.empty() && PkFacesClosed(faces);
  impl_->closed = closed ? 1 : 0;
  return closed;
}

void PkFaceShell::SetItemsMainName(const PkNameMaker& names, bool all) {
  for (PkFace* f : faces_)
    if (all || f->name_.IsEmpty()) f->name_.SetMainName(names.GetMainName());
  Changed();
}

void PkFaceShell::SetNamesCopyIndex(SimpleName index) {
  for (PkFace* f : faces_) f->name_.SetCopyIndex(index);
  Changed();
}

namespace {

// PkTopoAccess::CopiedFrom for a shell whose lock the caller holds.
std::vector<TopoDS_Shape> CopiedFromLocked(const PkFaceShellImpl& shell) {
  // The origin is given only while the body is still the one Duplicate made. An edit marks the
  // shape as not valid, and a rebuilt or scaled body has another underlying shape. A rigid move
  // keeps the underlying shape, so the origin stays known after it.
  if (!shell.shapeValid || shell.asCopied.IsNull() || shell.shape.TShape() != shell.asCopied.TShape()) return {};
  if (!IsRigidMove(shell.shape.Location().Transformation())) return {};
  return shell.copiedFrom;
}

}  // namespace

// ---- PkTopoCopy ---------------------------------------------------------------------

namespace {

// A vertex's parameter on a curve or a surface, as a record of its own.
Handle(BRep_PointRepresentation) CopiedPoint(const Handle(BRep_PointRepresentation)& p) {
  // The curve or surface is shared and only the record is new, so a later change of the parameter
  // in the copy does not reach the original vertex. A kind not listed here stops the copy instead
  // of being left out of it.
  if (p->IsPointOnCurve()) return new BRep_PointOnCurve(p->Parameter(), p->Curve(), p->Location());
  if (p->IsPointOnCurveOnSurface())
    return new BRep_PointOnCurveOnSurface(p->Parameter(), p->PCurve(), p->Surface(), p->Location());
  if (p->IsPointOnSurface()) return new BRep_PointOnSurface(p->Parameter(), p->Parameter2(), p->Surface(), p->Location());
  throw Standard_NoSuchObject("a vertex holds a parameter of an unknown kind");
}

// Whether the library works a curve out for an edge of the face that holds
// none there: its surface is a plane, or a trimmed piece of one.
bool OnPlane(const BRep_TFace& face) {
  const Handle(Geom_Surface)& surface = face.Surface();
  if (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface); !trimmed.IsNull())
    return !Handle(Geom_Plane)::DownCast(trimmed->BasisSurface()).IsNull();
  return !Handle(Geom_Plane)::DownCast(surface).IsNull();
}

}  // namespace

PkTopoCopy::PkTopoCopy(const TopoDS_Shape& shape, std::size_t shapes) {
  if (shapes) made_.reserve(shapes);
  if (!shape.IsNull()) copy_ = Copy(shape);
}

TopoDS_Shape PkTopoCopy::Copied(const TopoDS_Shape& sub) const {
  const auto it = made_.find(sub.TShape().get());
  if (sub.IsNull() || it == made_.end()) throw Standard_NoSuchObject("not a part of the copied shape");
  // The map holds each copy unplaced and forward. The place and orientation of `sub` are put back
  // on it, so one entry serves all the uses of an edge, such as its two directions in neighbouring
  // faces.
  return it->second.Located(sub.Location()).Oriented(sub.Orientation());
}

const TopoDS_TShape* PkTopoCopy::CopiedTShape(const TopoDS_TShape* sub) const {
  const auto it = made_.find(sub);
  if (it == made_.end()) throw Standard_NoSuchObject("not a part of the copied shape");
  return it->second.TShape().get();
}

TopoDS_Shape PkTopoCopy::Copy(const TopoDS_Shape& shape) {
  // The entry is made before the sub-shapes are copied and filled after:
  // a reference to it stays valid however the map grows meanwhile.
  const auto [it, fresh] = made_.try_emplace(shape.TShape().get());
  TopoDS_Shape& entry = it->second;
  // A sub-shape met before is not copied again. This keeps the topology shared: two faces that had
  // an edge in common have the copied edge in common too.
  if (!fresh) return entry.Located(shape.Location()).Oriented(shape.Orientation());
  // The empty copy keeps a face's surface and an edge's curves (without
  // polygons), not a face's natural bounds nor a vertex's parameters.
  TopoDS_Shape made = shape.EmptyCopied().Located(TopLoc_Location()).Oriented(TopAbs_FORWARD);
  BRep_Builder builder;
  // The two flags ask for the sub-shapes as stored, without the parent's orientation and place
  // worked in. Those are put back once, on the value returned; working them in here as well would
  // apply them twice.
  for (TopoDS_Iterator sub(shape, Standard_False, Standard_False); sub.More(); sub.Next())
    builder.Add(made, Copy(sub.Value()));
  if (shape.ShapeType() == TopAbs_FACE) {
    const TopoDS_Face from = TopoDS::Face(shape.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD));
    const TopoDS_Face& to = TopoDS::Face(made);
    builder.NaturalRestriction(to, BRep_Tool::NaturalRestriction(from));
    // An edge on a plane need not hold its curve there: the library then
    // projects the edge whenever the curve is asked for. The copy holds it,
    // projected once here. Only a plane (trimmed or not) has curves made so:
    // on any other surface an edge holds its curve or has none.
    if (OnPlane(*static_cast<const BRep_TFace*>(shape.TShape().get()))) {
      // The sub-shapes have been copied by now, so the edges of this face are in made_ and at()
      // finds them. Edges that already store their curve on the plane are skipped, as EmptyCopied
      // took that curve along.
      for (TopExp_Explorer ex(from, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        double first = 0, last = 0;
        Standard_Boolean stored = Standard_True;
        const Handle(Geom2d_Curve) onPlane = BRep_Tool::CurveOnSurface(edge, from, first, last, &stored);
        if (stored || onPlane.IsNull()) continue;
        const TopoDS_Edge copied = TopoDS::Edge(made_.at(edge.TShape().get()).Located(edge.Location()));
        // The tolerance of 0 leaves the edge's own as it is, because UpdateEdge can only raise it.
        builder.UpdateEdge(copied, onPlane, to, 0.);
      }
    }
  } else if (shape.ShapeType() == TopAbs_VERTEX) {
    const auto* from = static_cast<const BRep_TVertex*>(shape.TShape().get());
    auto* to = static_cast<BRep_TVertex*>(made.TShape().get());
    for (BRep_ListIteratorOfListOfPointRepresentation p(from->Points()); p.More(); p.Next())
      to->ChangePoints().Append(CopiedPoint(p.Value()));
  }
  // The flags come last, since adding sub-shapes changes them. Modified has to come before
  // Checked: setting a shape as modified also marks it as not checked.
  made.Modified(shape.Modified());
  made.Checked(shape.Checked());
  made.Orientable(shape.Orientable());
  made.Closed(shape.Closed());
  made.Infinite(shape.Infinite());
  made.Convex(shape.Convex());
  entry = made;
  return made.Located(shape.Location()).Oriented(shape.Orientation());
}

PkFaceShell* PkFaceShell::Duplicate() const {
  auto* shell = new PkFaceShell;
  PkGuard([&] {
    // The shell is copied where it stands before its placement, which the
    // copy takes as it is: copying the placed shell would write the
    // placement into the copied points, and a body moved whole would then
    // differ from its unmoved copy in every point instead of in its place.
    const TopoDS_Shape shape = PkTopoAccess::Shape(*this);
    const TopLoc_Location place = shape.Location();
    const TopLoc_Location back = place.Inverted();
    // The shell's edge table, when it has one, tells about how many
    // sub-shapes the copy makes.
    std::size_t shapes = 0;
    {
      // PkTopoAccess::Shape took and released this mutex above. The lock is taken again here only
      // for as long as the table is read, and is not held while the shape is copied.
      std::lock_guard<std::mutex> lock(impl_->mutex);
      if (const PkEdgeTable* t = impl_->table.get()) {
        // Wires are added one for each loop. For a box this gives 6 + 12 + 8 + 2 and then 6 more,
        // 34 in all, which is just its faces, edges, vertices, solid, shell and wires. It is only
        // a size to reserve; a wrong count costs time, not correctness.
        shapes = faces_.size() + t->edges.size() + t->vertices.size() + 2;
        for (const std::vector<PkLoop*>& loops : t->loops) shapes += loops.size();
      }
    }
    const PkTopoCopy copier(shape.Located(TopLoc_Location()), shapes);
    const TopoDS_Shape copy = copier.Shape().Moved(place);
    for (PkFace* f : faces_) {
      const TopoDS_Face& placed = f->impl_->face;
      // This is the face's place relative to the body. Moving the copied face by `place`
      // afterwards gives place * back * placed, the original location, so the copy lies on the
      // original.
      const TopLoc_Location within = back * placed.Location();
      TopoDS_Shape nf = copier.Copied(placed.Located(within)).Moved(place);
      auto* impl = new PkFaceImpl;
      impl->face = TopoDS::Face(nf.Oriented(f->impl_->face.Orientation()));
      // The copy shares the geometry (and the place) of the face.
      impl->boxes = f->impl_->boxes;
      // The loops worked out for the face are the copy's, edge for edge.
      std::shared_ptr<const PkFaceLoops> loops;
      {
        std::lock_guard<std::mutex> lock(f->impl_->loopsMutex);
        // Loops made for an earlier place or orientation of the face are not passed on; the new
        // face then works out its own when its table is built.
        if (f->impl_->loops && f->impl_->loops->face.IsEqual(placed)) loops = f->impl_->loops;
      }
      if (loops) {
        auto copied = std::make_shared<PkFaceLoops>();
        // The copied face is the key LoopsOf compares with, so the copied loops are accepted for
        // the new face without walking its wires again. The uses keep their order, sense and seam
        // flag; only the edges are exchanged for their copies.
        copied->face = impl->face;
        copied->outer = loops->outer;
        copied->wires.reserve(loops->wires.size());
        for (const std::vector<PkFaceLoops::Use>& wire : loops->wires) {
          std::vector<PkFaceLoops::Use>& uses = copied->wires.emplace_back();
          uses.reserve(wire.size());
          for (const PkFaceLoops::Use& use : wire)
            uses.push_back({TopoDS::Edge(copier.Copied(use.edge)), use.sense, use.seam});
        }
        impl->loops = std::move(copied);
      }
      auto* face = new PkFace(impl);
      face->name_ = f->name_;
      face->AttributesAssign(*f);
      face->AddRef();
      face->owner_ = shell;
      shell->faces_.push_back(face);
    }
    shell->Renumber();
    shell->impl_->shape = copy;
    shell->impl_->shapeValid = true;
    // What the copy was made from, and what that was copied from while it
    // still is that copy: a few, nearest first.
    std::vector<TopoDS_Shape> from{shape.Located(TopLoc_Location())};
    {
      // The list is held to three entries. A copy of a copy of A starts with the body it was made
      // from and adds what that one was copied from, so A comes second.
      std::lock_guard<std::mutex> lock(impl_->mutex);
      for (const TopoDS_Shape& s : CopiedFromLocked(*impl_))
        if (from.size() < 3) from.push_back(s);
    }
    shell->impl_->copiedFrom = std::move(from);
    shell->impl_->asCopied = copy;
    // A copy of a checked body is that body over again, in the same place:
    // it keeps the verdict (its bytes are worked out when it is written).
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      if (impl_->checked.Holds(shape)) {
        if (impl_->checked.byContent) {
          // A body checked where a cut made it, unchanged since: the copy is
          // known by its own content too. Neither's bytes are worked out
          // here (a strip of many windows, copied at every rebuild of its
          // punch's feature, would be written whole at each copy).
          try {
            const auto [was, made] = PkShapeContentHashes(
                shape, [&copier](const TopoDS_TShape* t) { return copier.CopiedTShape(t); }, copier.Count());
            if (was == impl_->checked.hash)
              shell->impl_->checked = {copy, made, 0, nullptr, true};
            else
              impl_->checked = {};  // changed in place since: its write checks it
          } catch (...) {
            // No verdict for the copy: its write checks it.
          }
        } else {
          // The copy is known by the bytes of what it was copied from.
          if (impl_->checked.asRead) {
            PkSettleReadVerdict(impl_->checked);
            impl_->checked.asRead.reset();
          }
          shell->impl_->checked = {copy, 0, 0, nullptr, false};
        }
      }
    }
  });
  shell->name_ = name_;
  shell->AttributesAssign(*this);
  return shell;
}

void PkFaceShell::Transform(const PkMatrix3D& m) {
  PkGuard([&] {
    const TopoDS_Shape shape = PkTopoAccess::Shape(*this);
    gp_Trsf trsf;
    const bool similar = ToGpTrsf(m, trsf);
    std::function<TopoDS_Shape(const TopoDS_Shape&)> map;
    std::unique_ptr<BRepBuilderAPI_Transform> tr;
    std::unique_ptr<BRepBuilderAPI_GTransform> gtr;
    TopoDS_Shape moved;
    // A unit scale without mirroring leaves a rotation and a translation, which a location can
    // carry without touching the geometry.
    const bool rigid = similar && std::fabs(trsf.ScaleFactor() - 1.0) < 1e-12 && !trsf.IsNegative();
    if (rigid) {
      const TopLoc_Location loc(trsf);
      moved = shape.Moved(loc);
      map = [loc](const TopoDS_Shape& s) { return s.Moved(loc); };
    } else if (similar) {
      tr = std::make_unique<BRepBuilderAPI_Transform>(shape, trsf, Standard_True);
      moved = tr->Shape();
      map = [&tr](const TopoDS_Shape& s) { return tr->ModifiedShape(s); };
    } else {
      gp_GTrsf g;
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) g.SetValue(r, c, m.el[c - 1][r - 1]);
      g.SetTranslationPart(gp_XYZ(m.el[3][0], m.el[3][1], m.el[3][2]));
      gtr = std::make_unique<BRepBuilderAPI_GTransform>(shape, g, Standard_True);
      moved = gtr->Shape();
      map = [&gtr](const TopoDS_Shape& s) { return gtr->ModifiedShape(s); };
    }
    for (PkFace* f : faces_) {
      const TopoDS_Shape nf = map(f->impl_->face);
      if (nf.IsNull() || nf.ShapeType() != TopAbs_FACE) continue;
      // After a rigid move a surface already made is transformed in place and stays valid for its
      // holders. The boxes need no reset, as they are stored by place, and the loops are made
      // again because the face no longer equals their key. In the other cases SetFace replaces
      // what was worked out.
      if (rigid) {
        std::lock_guard<std::mutex> lock(f->impl_->mutex);
        f->impl_->face = TopoDS::Face(nf);
        if (f->impl_->surface) f->impl_->surface->Transform(m);
      } else {
        PkTopoAccess::SetFace(*f, TopoDS::Face(nf));
      }
    }
    // The moved body is stored directly and not rebuilt from its faces. The faces, the body and
    // the table are all mapped by the same transform, so they still share their edges and
    // vertices.
    impl_->shape = moved;
    impl_->shapeValid = true;
    if (impl_->table) impl_->table->MapShapes(map, rigid ? &m : nullptr);
  });
}

void PkFaceShell::Move(const PkVector3D& v) {
  PkMatrix3D m;
  m.Move(v);
  Transform(m);
}

void PkFaceShell::Rotate(const PkAxis3D& axis, double angle) {
  PkMatrix3D m;
  m.Rotate(axis, angle);
  Transform(m);
}

void PkFaceShell::GetGabarit(PkCube& box) const {
  box.SetEmpty();
  for (PkFace* f : faces_) f->AddYourGabaritTo(box);
}

// ---- PkTopoAccess ----------------------------------------------------------------------------

PkFace* PkTopoAccess::NewFace(const TopoDS_Face& f) {
  auto* impl = new PkFaceImpl;
  impl->face = f;
  return new PkFace(impl);
}

PkCurveEdge* PkTopoAccess::NewCurveEdge(const TopoDS_Edge& e) {
  auto* impl = new PkEdgeImpl;
  impl->edge = TopoDS::Edge(e.Oriented(TopAbs_FORWARD));
  auto* edge = new PkCurveEdge(impl);
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(impl->edge, v1, v2);
  if (!v1.IsNull()) {
    edge->beg_ = NewVertex(v1);
    edge->beg_->AddRef();
  }
  if (!v2.IsNull()) {
    edge->end_ = v2.IsSame(v1) ? edge->beg_ : NewVertex(v2);
    edge->end_->AddRef();
  }
  return edge;
}

PkVertex* PkTopoAccess::NewVertex(const TopoDS_Vertex& v) {
  auto* impl = new PkVertexImpl;
  impl->vertex = v;
  return new PkVertex(impl);
}

// The faces are expected to be those of `shape`, in the order wanted for the shell. They are
// entered directly, without the renumbering and invalidating that AddFace does each time. A null
// shape is allowed: the body is then built from the faces when first asked for.
PkFaceShell* PkTopoAccess::NewShell(const std::vector<TopoDS_Face>& faces, const TopoDS_Shape& shape) {
  auto* shell = new PkFaceShell;
  for (const TopoDS_Face& f : faces) {
    PkFace* face = NewFace(f);
    face->AddRef();
    face->owner_ = shell;
    shell->faces_.push_back(face);
  }
  shell->Renumber();
  shell->impl_->shape = shape;
  shell->impl_->shapeValid = !shape.IsNull();
  return shell;
}

std::vector<TopoDS_Face> PkTopoAccess::FacesOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Face> faces;
  PkShapeSet seen;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next())
    if (seen.insert(ex.Current()).second) faces.push_back(TopoDS::Face(ex.Current()));
  return faces;
}

PkSolid* PkTopoAccess::NewSolid(const TopoDS_Shape& shape) { return NewSolid(shape, FacesOf(shape)); }

PkSolid* PkTopoAccess::NewSolid(const TopoDS_Shape& shape, const std::vector<TopoDS_Face>& faces) {
  PkFaceShell* shell = NewShell(faces, shape);
  return new PkSolid(shell, nullptr);
}

TopoDS_Shape PkTopoAccess::Shape(const PkFaceShell& shell) {
  std::lock_guard<std::mutex> lock(shell.impl_->mutex);
  // The body is built once and kept until Invalidate, even when the result is null, so a failed
  // build is not tried again at each request.
  if (!shell.impl_->shapeValid) {
    std::vector<TopoDS_Face> faces;
    for (PkFace* f : shell.faces_) faces.push_back(f->impl_->face);
    TopoDS_Shape body;
    PkGuard([&] { body = PkBuildBody(faces); });
    // PkBuildBody may have reversed faces so that a closed body faces outwards. The wrappers take
    // over those orientations to match the body. A surface already made stays right, because the
    // orientation is not part of it.
    for (std::size_t i = 0; i < shell.faces_.size(); ++i)
      if (shell.faces_[i]->impl_->face.Orientation() != faces[i].Orientation()) {
        std::lock_guard<std::mutex> fl(shell.faces_[i]->impl_->mutex);
        if (shell.faces_[i]->impl_->face.TShape() != faces[i].TShape()) shell.faces_[i]->impl_->ForgetWorkedOut();
        shell.faces_[i]->impl_->face = faces[i];
      }
    shell.impl_->shape = body;
    shell.impl_->shapeValid = true;
  }
  return shell.impl_->shape;
}

std::vector<TopoDS_Shape> PkTopoAccess::CopiedFrom(const PkSolid& solid) {
  const PkFaceShell* shell = solid.GetShell();
  if (!shell) return {};
  std::lock_guard<std::mutex> lock(shell->impl_->mutex);
  return CopiedFromLocked(*shell->impl_);
}

bool PkCheckedVerdict::Holds(const TopoDS_Shape& s) const {
  if (s.IsNull() || shape.IsNull() || s.TShape() != shape.TShape()) return false;
  const auto rigid = [](const TopoDS_Shape& at) {
    return at.Location().IsIdentity() || IsRigidMove(at.Location().Transformation());
  };
  // The verdict covers the same underlying shape wherever a rigid move has put it: a body checked
  // at the origin still holds after a shift by 100. Under a placement that is not rigid it holds
  // only in the very place it was checked.
  return s.Location() == shape.Location() || (rigid(s) && rigid(shape));
}

PkCheckedVerdict PkTopoAccess::Checked(const PkSolid& solid) {
  const PkFaceShell* shell = solid.GetShell();
  if (!shell) return {};
  std::lock_guard<std::mutex> lock(shell->impl_->mutex);
  return shell->impl_->checked;
}

void PkTopoAccess::SetChecked(const PkSolid& solid, PkCheckedVerdict verdict) {
  const PkFaceShell* shell = solid.GetShell();
  if (!shell) return;
  std::lock_guard<std::mutex> lock(shell->impl_->mutex);
  shell->impl_->checked = std::move(verdict);
}

TopoDS_Shape PkTopoAccess::CutFrom(const PkSolid& solid) {
  const PkFaceShell* shell = solid.GetShell();
  if (!shell) return {};
  std::lock_guard<std::mutex> lock(shell->impl_->mutex);
  const PkFaceShellImpl& impl = *shell->impl_;
  // IsSame compares the place too, so moving the body ends this link, while CopiedFrom outlasts a
  // rigid move. An edit or a rebuilt body ends it as well.
  if (!impl.shapeValid || impl.asCut.IsNull() || !impl.shape.IsSame(impl.asCut)) return {};
  return impl.cutFrom;
}

void PkTopoAccess::SetCutFrom(const PkSolid& solid, const TopoDS_Shape& from) {
  const PkFaceShell* shell = solid.GetShell();
  if (!shell || from.IsNull()) return;
  // Shape locks the shell's mutex itself and so has to be called before the lock below; called
  // under it, the thread would wait for itself.
  const TopoDS_Shape made = Shape(*shell);
  std::lock_guard<std::mutex> lock(shell->impl_->mutex);
  shell->impl_->cutFrom = from;
  shell->impl_->asCut = made;
}

TopoDS_Shape PkTopoAccess::Shape(const PkSolid& solid) {
  return solid.GetShell() ? Shape(*solid.GetShell()) : TopoDS_Shape();
}

// Changes one face and what was derived from it, but not the shell's body or table. The callers
// bring those into step: MakeRight invalidates the shell, while Transform and ResetShell supply
// the new body.
void PkTopoAccess::SetFace(PkFace& f, const TopoDS_Face& face) {
  if (f.owner_) f.owner_->impl_->closed = -1;
  std::lock_guard<std::mutex> lock(f.impl_->mutex);
  // A face that has only been moved or reversed keeps its boxes and loops: the boxes are found by
  // place, and the loops are compared with the face before they are used.
  if (f.impl_->face.TShape() != face.TShape()) f.impl_->ForgetWorkedOut();
  f.impl_->face = face;
  if (f.impl_->surface) {
    // Refresh the surface object in place: callers may hold it.
    PkSurface* fresh = PkFaceSurface(face, f.impl_->flipped);
    PkSurfaceImpl& s = f.impl_->surface->Impl();
    const PkSurfaceImpl& n = fresh->Impl();
    s.surface = n.surface;
    s.u0 = n.u0;
    s.u1 = n.u1;
    s.v0 = n.v0;
    s.v1 = n.v1;
    s.face = n.face;
    {
      // The surface object remembers a box of its own, which belongs to the geometry just
      // replaced.
      std::lock_guard<std::mutex> bl(s.boxMutex);
      s.ForgetBox();
    }
    delete fresh;
  }
}

bool PkTopoAccess::TakeWorkedOut(PkFace& to, const PkFace& from) {
  // Both faces' mutexes are locked below, so a face given as both would lock the same one twice.
  if (&to == &from) return false;
  std::shared_ptr<PkFaceBoxes> boxes;
  PkSurface* surface = nullptr;
  bool flipped = false;
  {
    std::lock_guard<std::mutex> lock(from.impl_->mutex);
    std::lock_guard<std::mutex> own(to.impl_->mutex);
    // IsSame ignores the orientation, which neither the surface nor the boxes depend on. The loops
    // do depend on it through the senses of their edges, so they are taken further down only when
    // IsEqual holds.
    if (!to.impl_->face.IsSame(from.impl_->face)) return false;  // its surface is placed as it lies
    boxes = from.impl_->boxes;
    if (from.impl_->surface && !to.impl_->surface) {
      // A copy: a surface is refreshed in place when its face changes.
      const PkSurfaceImpl& s = from.impl_->surface->Impl();
      surface = PkGeomFactory::Surface(s.surface, s.u0, s.u1, s.v0, s.v1, s.face);
      flipped = from.impl_->flipped;
    }
    to.impl_->boxes = boxes;
    // Loops of the face as it stands here (the same place and orientation).
    std::shared_ptr<const PkFaceLoops> loops;
    {
      std::lock_guard<std::mutex> held(from.impl_->loopsMutex);
      loops = from.impl_->loops;
    }
    if (loops && loops->face.IsEqual(to.impl_->face)) {
      std::lock_guard<std::mutex> held(to.impl_->loopsMutex);
      to.impl_->loops = std::move(loops);
    }
    if (surface) {
      to.impl_->surface = surface;
      to.impl_->surface->AddRef();
      to.impl_->flipped = flipped;
    }
  }
  return true;
}

// Gives the shell a new set of faces while keeping as many PkFace objects as it can, so that
// pointers, names and attributes carry over to the successors. Each new face takes the wrapper of
// the same shape if there is one, then the one `reuse` names at the same position, and otherwise
// gets a new wrapper.
void PkTopoAccess::ResetShell(PkFaceShell& shell, const std::vector<TopoDS_Face>& faces, const TopoDS_Shape& shape,
                              const std::vector<const PkFace*>* reuse) {
  PkShapeMap<PkFace*> old;
  std::unordered_set<const PkFace*> mine;
  for (PkFace* f : shell.faces_) {
    old.emplace(f->impl_->face, f);
    mine.insert(f);
  }
  std::vector<PkFace*> next;
  std::unordered_set<PkFace*> kept;
  // Wrappers kept by shape first, then those named for a successor face.
  std::vector<PkFace*> chosen(faces.size(), nullptr);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    auto it = old.find(faces[i]);
    // A wrapper can stand for one face only. If a shape is listed twice, the second gets another
    // wrapper.
    if (it != old.end() && !kept.count(it->second)) {
      kept.insert(it->second);
      chosen[i] = it->second;
    }
  }
  if (reuse)
    for (std::size_t i = 0; i < faces.size() && i < reuse->size(); ++i) {
      auto* w = const_cast<PkFace*>((*reuse)[i]);
      // An entry of `reuse` counts only if it is a face of this shell that has not been taken yet.
      // Anything else is passed over, and the face gets a new wrapper.
      if (!chosen[i] && w && mine.count(w) && !kept.count(w)) {
        kept.insert(w);
        chosen[i] = w;
      }
    }
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const TopoDS_Face& f = faces[i];
    if (chosen[i]) {
      if (!chosen[i]->impl_->face.IsEqual(f)) SetFace(*chosen[i], f);
      next.push_back(chosen[i]);
    } else {
      PkFace* face = NewFace(f);
      face->AddRef();
      face->owner_ = &shell;
      next.push_back(face);
    }
  }
  std::vector<PkFace*> dropped;
  for (PkFace* f : shell.faces_)
    if (!kept.count(f)) dropped.push_back(f);
  shell.faces_ = next;
  shell.Renumber();
  shell.impl_->shape = shape;
  shell.impl_->shapeValid = !shape.IsNull();
  shell.impl_->checked = {};
  shell.impl_->closed = -1;
  // Invalidate is not used here, because it would mark the body just given as not valid. Only its
  // table step is needed, with the old table passed on so that the edge and vertex wrappers
  // survive.
  if (shell.impl_->table) {
    auto t = std::make_unique<PkEdgeTable>();
    t->Build(shell.faces_, shell.impl_->table.get());
    shell.impl_->table = std::move(t);
  }
  // Dropped faces are released after the table has been rebuilt, since until then edges of the old
  // table still point at them.
  for (PkFace* f : dropped) {
    f->owner_ = nullptr;
    PkRefItem::DropRef(f);
  }
}

// ---- Bodies from faces -----------------------------------------------------------------------

bool PkFacesClosed(const std::vector<TopoDS_Face>& faces) {
  // A closed set uses each edge exactly twice. A box has 12 edges and 24 uses; without its lid,
  // four edges are used once and the answer is false. A seam is used twice by its own face, which
  // lets a cylinder's side close on itself. Three or more uses also count as not closed, as does a
  // set without edges.
  PkShapeMap<int> uses;
  for (const TopoDS_Face& f : faces)
    for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
      // an edge inside a face (where a cut touched it along a line) bounds
      // nothing
      if (BRep_Tool::Degenerated(e) || e.Orientation() == TopAbs_INTERNAL || e.Orientation() == TopAbs_EXTERNAL)
        continue;
      ++uses[e];
    }
  for (const auto& [k, n] : uses)
    if (n != 2) return false;
  return !uses.empty();
}

// The faces may be reversed in place, which the callers rely on to learn the final orientations;
// their order is kept. A closed group becomes a solid and an open one stays a shell. The result is
// null for no faces, the body itself for one group and a compound for several.
TopoDS_Shape PkBuildBody(std::vector<TopoDS_Face>& faces) {
  if (faces.empty()) return TopoDS_Shape();
  // Connected groups through shared edges.
  std::vector<std::size_t> parent(faces.size());
  std::iota(parent.begin(), parent.end(), 0);
  // Finds the group's representative by following parents until an index is its own parent. Each
  // step also points the index past its parent, which keeps the later searches short.
  std::function<std::size_t(std::size_t)> find = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  PkShapeMap<std::size_t> firstUse;
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (TopExp_Explorer ex(faces[i], TopAbs_EDGE); ex.More(); ex.Next()) {
      if (BRep_Tool::Degenerated(TopoDS::Edge(ex.Current()))) continue;
      auto [it, fresh] = firstUse.emplace(ex.Current(), i);
      // Each edge remembers the first face that used it, and any later face joins that one's
      // group. If faces 0 and 1 share one edge and faces 1 and 2 another, all three end up in one
      // group although 0 and 2 do not touch.
      if (!fresh) parent[find(i)] = find(it->second);
    }
  // The map is ordered by representative and the members by their index, so the same faces in the
  // same order give the bodies in the same order.
  std::map<std::size_t, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < faces.size(); ++i) groups[find(i)].push_back(i);

  BRep_Builder b;
  std::vector<TopoDS_Shape> bodies;
  for (auto& [root, members] : groups) {
    std::vector<TopoDS_Face> gf;
    for (std::size_t i : members) gf.push_back(faces[i]);
    TopoDS_Shell shell;
    b.MakeShell(shell);
    for (const TopoDS_Face& f : gf) b.Add(shell, f);
    if (!PkFacesClosed(gf)) {
      shell.Closed(Standard_False);
      bodies.push_back(shell);
      continue;
    }
    shell.Closed(Standard_True);
    TopoDS_Solid solid;
    b.MakeSolid(solid);
    b.Add(solid, shell);
    BRepClass3d_SolidClassifier cls(solid);
    cls.PerformInfinitePoint(Precision::Confusion());
    // A point infinitely far away must lie outside a solid. If it is found inside, the faces point
    // inwards, so the whole group is reversed, in the caller's list too, and a new shell and solid
    // are built from the reversed faces.
    if (cls.State() == TopAbs_IN) {
      for (std::size_t i : members) faces[i].Reverse();
      TopoDS_Shell rs;
      b.MakeShell(rs);
      for (std::size_t i : members) b.Add(rs, faces[i]);
      rs.Closed(Standard_True);
      b.MakeSolid(solid);
      b.Add(solid, rs);
    }
    bodies.push_back(solid);
  }
  if (bodies.size() == 1) return bodies.front();
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (const TopoDS_Shape& s : bodies) b.Add(c, s);
  return c;
}
