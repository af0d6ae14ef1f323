// The cut limited to the faces the tools reach. A window cut into a plate of
// many holes meets a few of its faces; the boolean over the whole body would
// still go over every face (the splitting of the body's shell, the
// classification of its faces, the union of same-domain faces). Here only
// the faces whose boxes meet the tools' box are split against the tools;
// each piece is kept or dropped by the sides of it that lie in the result,
// the body's other faces are taken over as they are, and the union of
// same-domain faces runs over the new faces alone.
#include "platform/p7k/PkBooleanImpl.h"

#include "platform/p7k/PkBoolean.h"

#include "platform/p7k/PkThreadLoops.h"

#include <BOPAlgo_Builder.hxx>
#include <BOPDS_DS.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <ElSLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Line.hxx>
#include <IntTools_Context.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::atomic<bool> limited{true};
std::atomic<std::size_t> made{0};
std::atomic<std::size_t> aside{0};
std::atomic<std::size_t> carriedFaces{0};

// Bodies with fewer faces are cut whole: the limited cut would save little.
constexpr std::size_t MinFaces = 40;
// The limited cut applies while the tools reach at most this share of the
// body's faces.
constexpr double MaxShare = 0.5;

int Interferences(const BOPDS_PDS& ds) {
  if (!ds) return 0;
  return ds->InterfVV().Length() + ds->InterfVE().Length() + ds->InterfVF().Length() + ds->InterfEE().Length() +
         ds->InterfEF().Length() + ds->InterfFF().Length() + ds->InterfVZ().Length() + ds->InterfEZ().Length() +
         ds->InterfFZ().Length() + ds->InterfZZ().Length();
}

// The only solid of a shape with its only shell, or nulls.
bool OneSolid(const TopoDS_Shape& shape, TopoDS_Solid& solid, TopoDS_Shell& shell) {
  int solids = 0;
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next(), ++solids) solid = TopoDS::Solid(ex.Current());
  if (solids != 1) return false;
  int shells = 0;
  for (TopExp_Explorer ex(solid, TopAbs_SHELL); ex.More(); ex.Next(), ++shells) shell = TopoDS::Shell(ex.Current());
  return shells == 1;
}

// The solids of a shape made of solids alone, each of one shell (a tool
// that cuts at several places apart); false for any other shape.
bool Solids(const TopoDS_Shape& shape, std::vector<TopoDS_Solid>& solids) {
  std::size_t faces = 0, inSolids = 0;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) ++faces;
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
    TopoDS_Solid solid;
    TopoDS_Shell shell;
    if (!OneSolid(ex.Current(), solid, shell)) return false;
    for (TopExp_Explorer f(solid, TopAbs_FACE); f.More(); f.Next()) ++inSolids;
    solids.push_back(solid);
  }
  return !solids.empty() && faces == inSolids;
}

// The outward normal of an oriented face at a point given by its parameters.
std::optional<gp_Dir> Normal(const TopoDS_Face& face, double u, double v) {
  gp_Dir n;
  if (!BOPTools_AlgoTools3D::GetNormalToSurface(BRep_Tool::Surface(face), u, v, n)) return std::nullopt;
  if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
  return n;
}

// Parameter where the ray from p along d leaves the box.
double Exit(const Bnd_Box& box, const gp_Pnt& p, const gp_Dir& d) {
  double lo[3], hi[3];
  box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  const double pc[3] = {p.X(), p.Y(), p.Z()}, dc[3] = {d.X(), d.Y(), d.Z()};
  double t = Precision::Infinite();
  for (int k = 0; k < 3; ++k) {
    if (dc[k] > 1e-12) t = std::min(t, (hi[k] - pc[k]) / dc[k]);
    if (dc[k] < -1e-12) t = std::min(t, (lo[k] - pc[k]) / dc[k]);
  }
  return std::max(t, 0.0);
}

// The boxes the tools reach: one round them all, or one for each of their
// solids (the windows of a tool that cuts at several places lie apart, and
// the faces between them are not reached).
class Reach {
public:
  explicit Reach(bool each = false) : each_(each) {}
  void Add(const Bnd_Box& box) {
    if (each_ || boxes_.empty())
      boxes_.push_back(box);
    else
      boxes_.front().Add(box);
  }
  void Enlarge(double by) {
    for (Bnd_Box& b : boxes_) b.Enlarge(by);
  }
  // Whether a box meets none of the tools' boxes.
  bool IsOut(const Bnd_Box& box) const {
    for (const Bnd_Box& b : boxes_)
      if (!b.IsOut(box)) return false;
    return true;
  }
  const std::vector<Bnd_Box>& Boxes() const { return boxes_; }

private:
  bool each_;
  std::vector<Bnd_Box> boxes_;
};

// The side of the body a ray starts on, from its nearest hit with the faces
// chosen: true inside, false outside, none when the ray meets no face, or
// its nearest hit lies on a face's boundary, grazes a face or is not alone.
// The faces' classifiers come from the split's context, which holds them.
std::optional<bool> Side(const gp_Lin& line, double end, const std::vector<TopoDS_Face>& faces,
                         const std::vector<Bnd_Box>& boxes, const std::vector<char>* only,
                         const Handle(IntTools_Context)& context) {
  const Handle(Geom_Line) curve = new Geom_Line(line);
  double best = Precision::Infinite(), second = Precision::Infinite();
  TopoDS_Face hit;
  double hu = 0, hv = 0;
  bool boundary = false;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if ((only && !(*only)[i]) || boxes[i].IsOut(line)) continue;
    GeomAPI_IntCS inter(curve, BRep_Tool::Surface(faces[i]));
    if (!inter.IsDone()) return std::nullopt;
    if (inter.NbSegments() > 0) return std::nullopt;  // the ray runs in the face
    for (int k = 1; k <= inter.NbPoints(); ++k) {
      double u = 0, v = 0, w = 0;
      inter.Parameters(k, u, v, w);
      if (w > end + Precision::Confusion() || w < -Precision::Confusion()) continue;
      const TopAbs_State state = context->StatePointFace(faces[i], gp_Pnt2d(u, v));
      if (state == TopAbs_OUT) continue;
      if (w <= Precision::Confusion()) return std::nullopt;
      if (w < best) {
        second = best;
        best = w;
        hit = faces[i];
        hu = u, hv = v;
        boundary = state != TopAbs_IN;
      } else if (w < second) {
        second = w;
      }
    }
  }
  if (hit.IsNull() || boundary || second - best < 1e-6) return std::nullopt;
  const std::optional<gp_Dir> n = Normal(hit, hu, hv);
  if (!n) return std::nullopt;
  const double dot = n->Dot(line.Direction());
  if (std::fabs(dot) < 1e-3) return std::nullopt;
  return dot > 0;
}

// Whether points lie inside the body. A point outside the box round the
// body's faces lies outside (the pieces of a tool that stands out of a
// plate, where every ray from them misses the plate or meets it on an edge,
// would otherwise each go to the classifier over the whole body). A ray
// from the point that meets the body's boundary inside a tool's box meets
// one of the faces reached there; failing that, a ray is cast against every
// face whose box it crosses, and last the classifier over the whole body
// answers.
// Inside a tool's box the faces reached may be taken as the split took
// them (`near`, without the holes set aside, which lie outside the tools'
// boxes).
class BodyClassifier {
public:
  BodyClassifier(const TopoDS_Solid& solid, const Reach& reach, const std::vector<TopoDS_Face>& faces,
                 const std::vector<TopoDS_Face>& near, const std::vector<Bnd_Box>& boxes,
                 const std::vector<char>& reached, const Handle(IntTools_Context)& context)
      : solid_(solid), reach_(reach), faces_(faces), near_(near), boxes_(boxes), reached_(reached), context_(context) {
    // A face without a box leaves the body's box unknown.
    for (const Bnd_Box& b : boxes_) {
      if (b.IsVoid()) {
        bounds_.SetVoid();
        return;
      }
      bounds_.Add(b);
    }
    bounds_.Enlarge(Precision::Confusion());
  }

  bool Inside(const gp_Pnt& p, const gp_Dir& hint) {
    if (!bounds_.IsVoid() && bounds_.IsOut(p)) return false;
    const gp_Dir dirs[] = {hint, hint.Reversed(), gp::DX(), gp::DX().Reversed(), gp::DY(), gp::DY().Reversed(),
                           gp::DZ(), gp::DZ().Reversed()};
    for (const Bnd_Box& box : reach_.Boxes()) {
      if (box.IsOut(p)) continue;
      for (const gp_Dir& d : dirs) {
        const double end = Exit(box, p, d);
        if (end <= Precision::Confusion()) continue;
        if (const std::optional<bool> in = Side(gp_Lin(p, d), end, near_, boxes_, &reached_, context_)) return *in;
      }
    }
    for (const gp_Dir& d : dirs)
      if (const std::optional<bool> in = Side(gp_Lin(p, d), Precision::Infinite(), faces_, boxes_, nullptr, context_))
        return *in;
    return Whole(p);
  }

private:
  bool Whole(const gp_Pnt& p) {
    if (!whole_) whole_ = std::make_unique<BRepClass3d_SolidClassifier>(solid_);
    whole_->Perform(p, Precision::Confusion());
    return whole_->State() == TopAbs_IN;
  }

  TopoDS_Solid solid_;
  const Reach& reach_;
  const std::vector<TopoDS_Face>& faces_;
  const std::vector<TopoDS_Face>& near_;
  const std::vector<Bnd_Box>& boxes_;
  const std::vector<char>& reached_;
  Handle(IntTools_Context) context_;
  Bnd_Box bounds_;  // round every face of the body
  std::unique_ptr<BRepClass3d_SolidClassifier> whole_;
};

// A tool with its box and classifier.
struct Tool {
  TopoDS_Solid solid;
  Bnd_Box box;
  std::unique_ptr<BRepClass3d_SolidClassifier> classifier;

  bool Inside(const gp_Pnt& p) {
    if (box.IsOut(p)) return false;
    if (!classifier) classifier = std::make_unique<BRepClass3d_SolidClassifier>(solid);
    classifier->Perform(p, Precision::Confusion());
    return classifier->State() == TopAbs_IN;
  }
};

// Where a face of the split comes from: a face of the body or of tool k.
struct Origin {
  int tool = -1;          // -1 for the body
  TopoDS_Face face;       // the face as the split took it
  TopoDS_Face source;     // the original face as it lies in its solid
  std::size_t index = 0;  // the body's face number
};

// Counts the uses of each edge by the faces (a seam counts twice).
void CountEdges(const TopoDS_Face& face, PkShapeMap<int>& uses) {
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    if (BRep_Tool::Degenerated(TopoDS::Edge(ex.Current()))) continue;
    ++uses[ex.Current()];
  }
}

// True when the faces close up against the boundary edges: every boundary
// edge used once, every other edge twice.
bool ClosesAgainst(const std::vector<TopoDS_Face>& faces, const PkShapeSet& boundary) {
  PkShapeMap<int> uses;
  for (const TopoDS_Face& f : faces) CountEdges(f, uses);
  std::size_t onBoundary = 0;
  for (const auto& [edge, n] : uses) {
    if (boundary.count(edge)) {
      if (n != 1) return false;
      ++onBoundary;
    } else if (n != 2) {
      return false;
    }
  }
  return onBoundary == boundary.size();
}


// A plane face of more than 8 loops leaves out of the split those of its
// holes that lie clear of the tools, when there are at least 8 of them: the
// split would only carry them along (at a cost that grows with every hole
// already on the face), and they go back unchanged into the kept piece that
// holds them.
constexpr std::size_t MinLoops = 9;
constexpr std::size_t MinHolesAside = 8;

// A hole set aside: its wire as seen from its face, and a point of the wire
// in the face's parameters.
struct Hole {
  TopoDS_Shape wire;
  gp_Pnt2d uv;
};

// The holes of a reached face that may be set aside: their boxes lie clear
// of the tools' boxes, and each of their edges borders a face the tools do not
// reach (so no piece of the split holds it). None when fewer than 8.
std::vector<Hole> HolesAside(const TopoDS_Face& face, const Reach& reach, const PkShapeSet& boundary) {
  std::vector<Hole> holes;
  if (BRepAdaptor_Surface(face, Standard_False).GetType() != GeomAbs_Plane) return holes;
  std::size_t loops = 0;
  for (TopoDS_Iterator it(face); it.More(); it.Next()) ++loops;
  if (loops < MinLoops) return holes;
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  if (outer.IsNull()) return holes;
  for (TopoDS_Iterator it(face); it.More(); it.Next()) {
    const TopoDS_Shape& wire = it.Value();
    if (wire.ShapeType() != TopAbs_WIRE || wire.IsSame(outer)) continue;
    Bnd_Box box;
    BRepBndLib::Add(wire, box, Standard_False);
    if (box.IsVoid() || !reach.IsOut(box)) continue;
    bool clear = true;
    TopoDS_Edge first;
    for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More() && clear; ex.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
      if (BRep_Tool::Degenerated(e)) continue;
      clear = boundary.count(e) != 0;
      if (first.IsNull()) first = e;
    }
    if (!clear || first.IsNull()) continue;
    double f = 0, l = 0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(first, face, f, l);
    if (pcurve.IsNull()) continue;
    holes.push_back({wire, pcurve->Value(0.5 * (f + l))});
  }
  if (holes.size() < MinHolesAside) holes.clear();
  return holes;
}

// Whether two locations place alike. The split may give a piece the
// location of its face built anew; the plane's edges need no curves stored
// on it, so the holes go over to the piece whenever it lies where the face
// does.
bool SamePlace(const TopLoc_Location& a, const TopLoc_Location& b) {
  const gp_Trsf ta = a.Transformation(), tb = b.Transformation();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j)
      if (std::fabs(ta.Value(i, j) - tb.Value(i, j)) > 1e-12 * (1 + std::fabs(ta.Value(i, j)))) return false;
  return true;
}

// The face without the holes set aside: the same surface, the other wires.
TopoDS_Face Without(const TopoDS_Face& face, const std::vector<Hole>& holes) {
  PkShapeSet aside;
  for (const Hole& h : holes) aside.insert(h.wire);
  TopoDS_Face f = TopoDS::Face(face.EmptyCopied());
  BRep_Builder builder;
  for (TopoDS_Iterator it(face); it.More(); it.Next())
    if (!aside.count(it.Value())) builder.Add(f, it.Value());
  return f;
}

// Whether the tools cannot touch a plane face their boxes reach: no edge of
// the face comes into a tool's box, and a point of the box's section with
// the face's plane lies outside the face. That section, which no edge of
// the face crosses, then lies wholly outside it: the face lies round the
// tool (the strip's top round a window in a blank) and the split would
// only carry it along, at a cost that grows with its edges.
bool Untouched(const TopoDS_Face& face, const Bnd_Box& faceBox, const std::vector<Tool>& tools) {
  const BRepAdaptor_Surface surface(face, Standard_False);
  if (surface.GetType() != GeomAbs_Plane || faceBox.IsVoid()) return false;
  if (std::fabs(std::fabs(face.Location().Transformation().ScaleFactor()) - 1) > 1e-12) return false;
  const gp_Pln plane = surface.Plane();
  const double tolerance = BRep_Tool::Tolerance(face);
  Reach met(true);  // the tools' boxes the face's box meets, each apart
  for (const Tool& t : tools) {
    Bnd_Box b = t.box;
    b.Enlarge(1e-4 + tolerance);
    if (!b.IsOut(faceBox)) met.Add(b);
  }
  if (met.Boxes().empty()) return false;
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
    Bnd_Box edgeBox;
    BRepBndLib::Add(ex.Current(), edgeBox, Standard_False);
    if (edgeBox.IsVoid() || !met.IsOut(edgeBox)) return false;
  }
  // A vertex may stand out of its edges' boxes by its own tolerance.
  for (TopExp_Explorer ex(face, TopAbs_VERTEX); ex.More(); ex.Next()) {
    const TopoDS_Vertex& vertex = TopoDS::Vertex(ex.Current());
    Bnd_Box vertexBox;
    vertexBox.Add(BRep_Tool::Pnt(vertex));
    vertexBox.Enlarge(BRep_Tool::Tolerance(vertex));
    if (!met.IsOut(vertexBox)) return false;
  }
  for (const Bnd_Box& b : met.Boxes()) {
    double lo[3], hi[3];
    b.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    const gp_Pnt centre(0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2]));
    double u = 0, v = 0;
    ElSLib::Parameters(plane, centre, u, v);
    const gp_Pnt on = ElSLib::Value(u, v, plane);
    if (b.IsOut(on)) return false;
    // A plane moved or turned keeps its parameters: the face's curves are
    // in those of the plane as placed.
    BRepClass_FaceClassifier classifier(face, gp_Pnt2d(u, v), std::max(tolerance, Precision::Confusion()));
    if (classifier.State() != TopAbs_OUT) return false;
  }
  return true;
}

// The limited cut of one body by tools.
// The faces in sets joined by the edges they share, each set in the faces'
// order, the sets in the order of their first faces.
std::vector<std::vector<TopoDS_Face>> ConnectedSets(const std::vector<TopoDS_Face>& faces) {
  std::vector<std::size_t> root(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) root[i] = i;
  const auto find = [&root](std::size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  PkShapeMap<std::size_t> firstFace;
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (TopExp_Explorer ex(faces[i], TopAbs_EDGE); ex.More(); ex.Next()) {
      const auto [at, fresh] = firstFace.emplace(ex.Current(), i);
      if (fresh) continue;
      const std::size_t a = find(at->second), b = find(i);
      if (a != b) root[std::max(a, b)] = std::min(a, b);
    }
  std::vector<std::vector<TopoDS_Face>> sets;
  std::vector<std::size_t> setOf(faces.size(), faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const std::size_t r = find(i);
    if (setOf[r] == faces.size()) {
      setOf[r] = sets.size();
      sets.emplace_back();
    }
    sets[setOf[r]].push_back(faces[i]);
  }
  return sets;
}

class LocalCut {
public:
  LocalCut(double fuzzy, bool mergeFaces, bool mergeEdges, bool bySolid)
      : fuzzy_(fuzzy), mergeFaces_(mergeFaces), mergeEdges_(mergeEdges), bySolid_(bySolid), reach_(bySolid) {}

  // Whether the cut applies: the body's faces, the tools, the faces reached.
  bool Prepare(const TopoDS_Shape& body, const TopTools_ListOfShape& tools, const PkKnownFaceBox& knownBox);
  // The result, or a null shape. With `aside` the holes that may be are set
  // aside; `holes` tells how many were.
  // `carried` tells how many reached faces stayed out of the split.
  TopoDS_Shape Attempt(bool aside, PkResultBuilder& rb, std::size_t& holes, std::size_t& carried);

private:
  double fuzzy_;
  bool mergeFaces_, mergeEdges_, bySolid_;
  TopoDS_Solid solid_;
  std::vector<TopoDS_Face> faces_;
  std::vector<Tool> cutters_;
  Reach reach_;
  std::vector<char> reached_;
  std::vector<Bnd_Box> boxes_;
  PkShapeSet boundary_;  // edges the reached faces share with the others
};

bool LocalCut::Prepare(const TopoDS_Shape& body, const TopTools_ListOfShape& tools,
                       const PkKnownFaceBox& knownBox) {
  TopoDS_Shell shell;
  if (tools.IsEmpty() || !OneSolid(body, solid_, shell)) return false;
  for (TopExp_Explorer ex(shell, TopAbs_FACE); ex.More(); ex.Next()) faces_.push_back(TopoDS::Face(ex.Current()));
  if (faces_.size() < MinFaces) return false;

  // The tools' solids, each with its box.
  for (TopTools_ListOfShape::Iterator it(tools); it.More(); it.Next()) {
    std::vector<TopoDS_Solid> solids;
    if (!Solids(it.Value(), solids) || (solids.size() > 1 && !bySolid_)) return false;
    for (TopoDS_Solid& solid : solids) {
      Tool t;
      t.solid = solid;
      BRepBndLib::Add(t.solid, t.box, Standard_False);
      if (t.box.IsVoid()) return false;
      t.box.Enlarge(Precision::Confusion() + fuzzy_);
      reach_.Add(t.box);
      cutters_.push_back(std::move(t));
    }
  }
  reach_.Enlarge(1e-4);

  // The faces of the body the tools may reach, and the edges they share with
  // the other faces: those must come out unchanged.
  reached_.assign(faces_.size(), 0);
  boxes_.resize(faces_.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (!knownBox || !knownBox(faces_[i], boxes_[i])) BRepBndLib::Add(faces_[i], boxes_[i], Standard_False);
    if (!reach_.IsOut(boxes_[i])) reached_[i] = 1, ++count;
  }
  if (count == 0 || static_cast<double>(count) > MaxShare * static_cast<double>(faces_.size())) return false;
  PkShapeMap<int> localUses;
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (reached_[i]) CountEdges(faces_[i], localUses);
  for (const auto& [edge, n] : localUses)
    if (n == 1) boundary_.insert(edge);
  return true;
}

TopoDS_Shape LocalCut::Attempt(bool aside, PkResultBuilder& rb, std::size_t& holes, std::size_t& carriedCount) {
  TopoDS_Shape none;
  holes = 0;
  carriedCount = 0;
  BRep_Builder builder;

  // The reached faces as the split takes them.
  std::vector<TopoDS_Face> near = faces_;
  std::vector<std::vector<Hole>> holesOf(faces_.size());
  if (aside)
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      if (!reached_[i]) continue;
      holesOf[i] = HolesAside(faces_[i], reach_, boundary_);
      if (holesOf[i].empty()) continue;
      near[i] = Without(faces_[i], holesOf[i]);
      holes += holesOf[i].size();
    }

  // The split of those faces and of the tools' faces against each other.
  // A face the tools cannot touch stays out of it and comes out of it
  // whole, in its place among the pieces; a split that fails or finds
  // nothing to cut without them is made again with them, so that the cut
  // goes on (or gives up) as the split of every face reached has it.
  std::vector<Origin> origins;
  std::vector<char> carried(faces_.size(), 0);
  std::size_t splitting = 0;
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (reached_[i]) {
      carried[i] = Untouched(near[i], boxes_[i], cutters_);
      if (!carried[i]) ++splitting;
      origins.push_back({-1, near[i], faces_[i], i});
    }
  for (std::size_t k = 0; k < cutters_.size(); ++k)
    for (TopExp_Explorer ex(cutters_[k].solid, TopAbs_FACE); ex.More(); ex.Next()) {
      const TopoDS_Face& f = TopoDS::Face(ex.Current());
      origins.push_back({static_cast<int>(k), f, f, 0});
    }
  const auto splitOf = [&](bool all) {
    auto split = std::make_unique<BOPAlgo_Builder>();
    TopoDS_Compound local;
    builder.MakeCompound(local);
    for (std::size_t i = 0; i < faces_.size(); ++i)
      if (reached_[i] && (all || !carried[i])) builder.Add(local, near[i]);
    split->AddArgument(local);
    for (const Tool& t : cutters_) {
      TopoDS_Compound c;
      builder.MakeCompound(c);
      for (TopExp_Explorer ex(t.solid, TopAbs_FACE); ex.More(); ex.Next()) builder.Add(c, ex.Current());
      split->AddArgument(c);
    }
    split->SetNonDestructive(Standard_True);
    split->SetFuzzyValue(fuzzy_);
    split->SetRunParallel(PkLoopsParallel());
    split->SetCheckInverted(Standard_False);
    split->Perform();
    return split;
  };
  std::unique_ptr<BOPAlgo_Builder> splitter = splitOf(splitting == 0);
  if (splitting > 0) carriedCount = static_cast<std::size_t>(std::count(carried.begin(), carried.end(), 1));
  if (carriedCount > 0 && (splitter->HasErrors() || Interferences(splitter->PDS()) == 0)) {
    carriedCount = 0;
    splitter = splitOf(true);
  }
  BOPAlgo_Builder& split = *splitter;
  if (split.HasErrors() || Interferences(split.PDS()) == 0) return none;

  const Handle(IntTools_Context) context = split.Context().IsNull() ? new IntTools_Context : split.Context();
  BodyClassifier inBody(solid_, reach_, faces_, near, boxes_, reached_, context);
  // A tool that meets none of the body's faces lies wholly outside the body
  // (it is dropped) or wholly inside (a void: the whole cut makes it).
  for (std::size_t k = 0; k < cutters_.size(); ++k) {
    bool touched = false;
    for (TopExp_Explorer ex(cutters_[k].solid, TopAbs_FACE); ex.More() && !touched; ex.Next())
      touched = !split.Modified(ex.Current()).IsEmpty();
    if (touched) continue;
    TopExp_Explorer v(cutters_[k].solid, TopAbs_VERTEX);
    if (!v.More() || inBody.Inside(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())), gp::DZ())) return none;
  }

  // Each piece once, with the face it came from first.
  PkShapeMap<std::size_t> pieceIndex;
  std::vector<std::pair<TopoDS_Face, std::size_t>> pieces;  // piece, first origin
  std::vector<std::vector<std::size_t>> piecesOf(origins.size());
  std::vector<std::vector<std::size_t>> originsOf;
  for (std::size_t o = 0; o < origins.size(); ++o) {
    const TopTools_ListOfShape& images = split.Modified(origins[o].face);
    TopTools_ListOfShape own;
    if (images.IsEmpty()) own.Append(origins[o].face);
    for (TopTools_ListOfShape::Iterator it(images.IsEmpty() ? own : images); it.More(); it.Next()) {
      if (it.Value().ShapeType() != TopAbs_FACE) continue;
      auto [at, fresh] = pieceIndex.emplace(it.Value(), pieces.size());
      if (fresh) {
        pieces.emplace_back(TopoDS::Face(it.Value()), o);
        originsOf.emplace_back();
      }
      piecesOf[o].push_back(at->second);
      originsOf[at->second].push_back(o);
    }
  }

  // A piece bounds the result where the result lies on one side of it only.
  // The side of its own solid is known; the others are asked.
  std::vector<std::optional<TopoDS_Face>> kept(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TopoDS_Face& piece = pieces[i].first;
    gp_Pnt p;
    gp_Pnt2d uv;
    if (BOPTools_AlgoTools3D::PointInFace(piece, p, uv, context) != 0) return none;
    const std::optional<gp_Dir> n = Normal(piece, uv.X(), uv.Y());
    if (!n) return none;
    const double eps = std::max(1e-4, 10 * BRep_Tool::Tolerance(piece));
    const gp_Pnt plus = p.Translated(gp_Vec(*n) * eps), minus = p.Translated(gp_Vec(*n) * -eps);
    // Which sides lie in the body and in each tool, from the pieces' origins
    // where the piece lies on a face of that solid.
    std::optional<bool> bodyPlus;
    std::vector<std::optional<bool>> toolPlus(cutters_.size());
    for (std::size_t o : originsOf[i]) {
      // The original's outward normal at the piece's point.
      GeomAPI_ProjectPointOnSurf& projector = context->ProjPS(origins[o].face);
      projector.Perform(p);
      if (!projector.IsDone() || projector.NbPoints() == 0) return none;
      double u = 0, v = 0;
      projector.LowerDistanceParameters(u, v);
      const std::optional<gp_Dir> on = Normal(origins[o].face, u, v);
      if (!on) return none;
      const bool plusOutside = on->Dot(*n) > 0;
      if (origins[o].tool < 0)
        bodyPlus = !plusOutside;
      else
        toolPlus[static_cast<std::size_t>(origins[o].tool)] = !plusOutside;
    }
    auto inResult = [&](const gp_Pnt& q, bool plusSide) {
      const bool inA = bodyPlus ? (plusSide ? *bodyPlus : !*bodyPlus) : inBody.Inside(q, plusSide ? *n : n->Reversed());
      if (!inA) return false;
      for (std::size_t k = 0; k < cutters_.size(); ++k) {
        const bool inT = toolPlus[k] ? (plusSide ? *toolPlus[k] : !*toolPlus[k]) : cutters_[k].Inside(q);
        if (inT) return false;
      }
      return true;
    };
    const bool inPlus = inResult(plus, true), inMinus = inResult(minus, false);
    if (inPlus == inMinus) continue;
    // The result lies on the minus side: the piece faces plus, as it is.
    kept[i] = inMinus ? piece : TopoDS::Face(piece.Reversed());
  }

  // The holes set aside go back into the kept piece that holds them; a
  // face the tools left whole is the body's face again. `late` puts them in
  // after the union of same-domain faces, which they would only slow down
  // (their edges stay as they are in any case): that needs every piece that
  // takes holes to come out of the union on its face's surface, else the
  // union is made with the holes in. False when the cut cannot be trusted
  // (rb is then left alone).
  std::vector<TopoDS_Face> united;
  auto finish = [&](bool late, std::vector<std::optional<TopoDS_Face>> kept) {
    struct Back {
      const Hole* hole;
      const Origin* origin;
    };
    std::vector<Back> back;
    PkShapeSet holeEdges;  // the edges of the holes put in after the union
    for (const Origin& origin : origins) {
      if (origin.tool >= 0 || holesOf[origin.index].empty()) continue;
      const std::vector<Hole>& hs = holesOf[origin.index];
      const std::vector<std::size_t>& own = piecesOf[&origin - origins.data()];
      std::vector<std::vector<const Hole*>> into(own.size());
      for (const Hole& h : hs) {
        std::size_t at = own.size();
        for (std::size_t j = 0; j < own.size() && at == own.size(); ++j)
          if (kept[own[j]] && context->StatePointFace(pieces[own[j]].first, h.uv) == TopAbs_IN) at = j;
        if (at == own.size()) return false;
        into[at].push_back(&h);
      }
      TopLoc_Location sourceAt;
      const Handle(Geom_Surface)& surface = BRep_Tool::Surface(origin.source, sourceAt);
      for (std::size_t j = 0; j < own.size(); ++j) {
        if (into[j].empty()) continue;
        std::optional<TopoDS_Face>& piece = kept[own[j]];
        TopLoc_Location pieceAt;
        if (BRep_Tool::Surface(*piece, pieceAt) != surface || !SamePlace(pieceAt, sourceAt)) return false;
        const bool turned = piece->Orientation() != origin.source.Orientation();
        if (pieces[own[j]].first.IsSame(origin.face)) {
          piece = turned ? TopoDS::Face(origin.source.Reversed()) : origin.source;
          continue;
        }
        if (late) {
          for (const Hole* h : into[j]) {
            back.push_back({h, &origin});
            for (TopExp_Explorer ex(h->wire, TopAbs_EDGE); ex.More(); ex.Next()) holeEdges.insert(ex.Current());
          }
          continue;
        }
        TopoDS_Face whole = TopoDS::Face(piece->EmptyCopied());
        for (TopoDS_Iterator it(*piece); it.More(); it.Next()) builder.Add(whole, it.Value());
        for (const Hole* h : into[j]) builder.Add(whole, turned ? h->wire.Reversed() : h->wire);
        piece = whole;
      }
    }
    // The edges the new faces close up against until the holes are in.
    PkShapeSet closing;
    if (holeEdges.empty()) {
      closing = boundary_;
    } else {
      for (const TopoDS_Shape& e : boundary_)
        if (!holeEdges.count(e)) closing.insert(e);
    }

    // The new faces close up against the faces left alone, or the whole cut
    // is made.
    std::vector<TopoDS_Face> fresh;
    for (const auto& k : kept)
      if (k) fresh.push_back(*k);
    if (fresh.empty() || !ClosesAgainst(fresh, closing)) return false;

    // The history: the faces of the body and of the tools to their kept
    // pieces. With holes to put in, it goes into rb once they are in.
    PkResultBuilder merging;
    if (!back.empty()) merging = rb;
    PkResultBuilder& history = back.empty() ? rb : merging;
    PkShapeMap<TopTools_ListOfShape> modified;
    PkShapeSet deleted;
    for (std::size_t o = 0; o < origins.size(); ++o) {
      TopTools_ListOfShape list;
      bool same = false;
      for (std::size_t i : piecesOf[o])
        if (kept[i]) {
          list.Append(*kept[i]);
          same = same || kept[i]->IsSame(origins[o].source);
        }
      if (list.IsEmpty())
        deleted.insert(origins[o].source);
      else if (!(same && list.Extent() == 1))
        modified.emplace(origins[o].source, list);
    }
    history.Update([&deleted](const TopoDS_Shape& s) { return deleted.count(s) != 0; },
                   [&modified](const TopoDS_Shape& s) {
                     auto it = modified.find(s);
                     return it == modified.end() ? TopTools_ListOfShape() : it->second;
                   });

    // Same-domain faces united among the new faces only; the edges and
    // vertices they share with the faces left alone stay as they are.
    united = fresh;
    if (mergeFaces_ || mergeEdges_) {
      TopoDS_Shell part;
      builder.MakeShell(part);
      for (const TopoDS_Face& f : fresh) builder.Add(part, f);
      TopTools_ListOfShape keep;
      PkShapeSet vertices;
      for (const TopoDS_Shape& e : closing) {
        keep.Append(e);
        for (TopExp_Explorer ex(e, TopAbs_VERTEX); ex.More(); ex.Next())
          if (vertices.insert(ex.Current()).second) keep.Append(ex.Current());
      }
      const TopoDS_Shape merged = PkMergeSameDomain(part, mergeFaces_, mergeEdges_, history, keep, [&](const TopoDS_Shape& s) {
        std::vector<TopoDS_Face> f = PkTopoAccess::FacesOf(s);
        return !f.empty() && ClosesAgainst(f, closing);
      });
      united = PkTopoAccess::FacesOf(merged);
    }
    if (back.empty()) return true;

    // Each hole into the new face on its face's surface that holds it.
    std::vector<std::vector<const Back*>> into(united.size());
    for (const Back& b : back) {
      TopLoc_Location sourceAt;
      const Handle(Geom_Surface)& surface = BRep_Tool::Surface(b.origin->source, sourceAt);
      std::size_t at = united.size();
      for (std::size_t j = 0; j < united.size() && at == united.size(); ++j) {
        TopLoc_Location faceAt;
        if (BRep_Tool::Surface(united[j], faceAt) != surface || !SamePlace(faceAt, sourceAt)) continue;
        if (context->StatePointFace(united[j], b.hole->uv) == TopAbs_IN) at = j;
      }
      if (at == united.size()) return false;
      into[at].push_back(&b);
    }
    PkShapeMap<TopTools_ListOfShape> filled;
    for (std::size_t j = 0; j < united.size(); ++j) {
      if (into[j].empty()) continue;
      TopoDS_Face whole = TopoDS::Face(united[j].EmptyCopied());
      for (TopoDS_Iterator it(united[j]); it.More(); it.Next()) builder.Add(whole, it.Value());
      for (const Back* b : into[j]) {
        const bool turned = united[j].Orientation() != b->origin->source.Orientation();
        builder.Add(whole, turned ? b->hole->wire.Reversed() : b->hole->wire);
      }
      filled[united[j]].Append(whole);
      united[j] = whole;
    }
    if (!ClosesAgainst(united, boundary_)) return false;
    merging.Update([](const TopoDS_Shape&) { return false; },
                   [&filled](const TopoDS_Shape& s) {
                     auto it = filled.find(s);
                     return it == filled.end() ? TopTools_ListOfShape() : it->second;
                   });
    rb = std::move(merging);
    return true;
  };
  if (!finish(true, kept) && !finish(false, kept)) return none;

  std::vector<TopoDS_Face> all;
  all.reserve(faces_.size() + united.size());
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (!reached_[i]) all.push_back(faces_[i]);
  all.insert(all.end(), united.begin(), united.end());
  // Windows that meet round a piece of the body cut it loose: each piece is
  // a solid of its own, as the cut of the whole body gives them.
  const std::vector<std::vector<TopoDS_Face>> loose = ConnectedSets(all);
  const auto solidOf = [&builder](const std::vector<TopoDS_Face>& faces) {
    TopoDS_Shell out;
    builder.MakeShell(out);
    for (const TopoDS_Face& f : faces) builder.Add(out, f);
    out.Closed(Standard_True);
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, out);
    return solid;
  };
  if (loose.size() == 1) return solidOf(loose.front());
  TopoDS_Compound result;
  builder.MakeCompound(result);
  for (const std::vector<TopoDS_Face>& piece : loose) builder.Add(result, solidOf(piece));
  return result;
}

}  // namespace

// The cut with the holes set aside first; when a hole cannot be placed or
// the pieces do not close, once more with every hole.
TopoDS_Shape PkLocalCut(const TopoDS_Shape& body, const TopTools_ListOfShape& tools, double fuzzy, bool mergeFaces,
                        bool mergeEdges, PkResultBuilder& rb, bool bySolid, const PkKnownFaceBox& knownBox) {
  if (!limited) return TopoDS_Shape();
  LocalCut cut(fuzzy, mergeFaces, mergeEdges, bySolid);
  if (!cut.Prepare(body, tools, knownBox)) return TopoDS_Shape();
  std::size_t holes = 0, carried = 0;
  TopoDS_Shape result = cut.Attempt(true, rb, holes, carried);
  if (result.IsNull() && holes > 0) result = cut.Attempt(false, rb, holes, carried);
  if (result.IsNull()) return result;
  ++made;
  aside += holes;
  carriedFaces += carried;
  return result;
}

void SetLimitedCuts(bool on) { limited = on; }

std::size_t LimitedCutsMade() { return made; }

std::size_t LimitedCutLoopsSetAside() { return aside; }

std::size_t LimitedCutFacesCarried() { return carriedFaces; }
