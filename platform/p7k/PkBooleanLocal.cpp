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
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Line.hxx>
#include <IntTools_Context.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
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

// Whether points lie inside the body. A ray from the point that meets the
// body's boundary inside the tools' box meets one of the faces reached there;
// failing that, a ray is cast against every face whose box it crosses, and
// last the classifier over the whole body answers.
class BodyClassifier {
public:
  BodyClassifier(const TopoDS_Solid& solid, const Bnd_Box& box, const std::vector<TopoDS_Face>& faces,
                 const std::vector<Bnd_Box>& boxes, const std::vector<char>& reached,
                 const Handle(IntTools_Context)& context)
      : solid_(solid), box_(box), faces_(faces), boxes_(boxes), reached_(reached), context_(context) {}

  bool Inside(const gp_Pnt& p, const gp_Dir& hint) {
    const gp_Dir dirs[] = {hint, hint.Reversed(), gp::DX(), gp::DX().Reversed(), gp::DY(), gp::DY().Reversed(),
                           gp::DZ(), gp::DZ().Reversed()};
    if (!box_.IsOut(p))
      for (const gp_Dir& d : dirs) {
        const double end = Exit(box_, p, d);
        if (end <= Precision::Confusion()) continue;
        if (const std::optional<bool> in = Side(gp_Lin(p, d), end, faces_, boxes_, &reached_, context_)) return *in;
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
  Bnd_Box box_;
  const std::vector<TopoDS_Face>& faces_;
  const std::vector<Bnd_Box>& boxes_;
  const std::vector<char>& reached_;
  Handle(IntTools_Context) context_;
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
  int tool = -1;     // -1 for the body
  TopoDS_Face face;  // the original face as it lies in its solid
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

}  // namespace

TopoDS_Shape PkLocalCut(const TopoDS_Shape& body, const TopTools_ListOfShape& tools, double fuzzy, bool mergeFaces,
                        bool mergeEdges, PkResultBuilder& rb) {
  TopoDS_Shape none;
  TopoDS_Solid solid;
  TopoDS_Shell shell;
  if (!limited || tools.IsEmpty() || !OneSolid(body, solid, shell)) return none;
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer ex(shell, TopAbs_FACE); ex.More(); ex.Next()) faces.push_back(TopoDS::Face(ex.Current()));
  if (faces.size() < MinFaces) return none;

  // The tools and the box round them all.
  std::vector<Tool> cutters;
  Bnd_Box reach;
  for (TopTools_ListOfShape::Iterator it(tools); it.More(); it.Next()) {
    Tool t;
    TopoDS_Shell unused;
    if (!OneSolid(it.Value(), t.solid, unused)) return none;
    BRepBndLib::Add(t.solid, t.box, Standard_False);
    if (t.box.IsVoid()) return none;
    t.box.Enlarge(Precision::Confusion() + fuzzy);
    reach.Add(t.box);
    cutters.push_back(std::move(t));
  }
  reach.Enlarge(1e-4);

  // The faces of the body the tools may reach, and the edges they share with
  // the other faces: those must come out unchanged.
  std::vector<char> reached(faces.size(), 0);
  std::vector<Bnd_Box> boxes(faces.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    BRepBndLib::Add(faces[i], boxes[i], Standard_False);
    if (!boxes[i].IsOut(reach)) reached[i] = 1, ++count;
  }
  if (count == 0 || static_cast<double>(count) > MaxShare * static_cast<double>(faces.size())) return none;
  BRep_Builder builder;
  TopoDS_Compound local;
  builder.MakeCompound(local);
  PkShapeMap<int> localUses;
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (reached[i]) {
      builder.Add(local, faces[i]);
      CountEdges(faces[i], localUses);
    }
  PkShapeSet boundary;
  for (const auto& [edge, n] : localUses)
    if (n == 1) boundary.insert(edge);

  // The split of those faces and of the tools' faces against each other.
  BOPAlgo_Builder split;
  split.AddArgument(local);
  std::vector<Origin> origins;
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (reached[i]) origins.push_back({-1, faces[i]});
  for (std::size_t k = 0; k < cutters.size(); ++k) {
    TopoDS_Compound c;
    builder.MakeCompound(c);
    for (TopExp_Explorer ex(cutters[k].solid, TopAbs_FACE); ex.More(); ex.Next()) {
      builder.Add(c, ex.Current());
      origins.push_back({static_cast<int>(k), TopoDS::Face(ex.Current())});
    }
    split.AddArgument(c);
  }
  split.SetNonDestructive(Standard_True);
  split.SetFuzzyValue(fuzzy);
  split.SetRunParallel(PkLoopsParallel());
  split.SetCheckInverted(Standard_False);
  split.Perform();
  if (split.HasErrors() || Interferences(split.PDS()) == 0) return none;

  const Handle(IntTools_Context) context = split.Context().IsNull() ? new IntTools_Context : split.Context();
  BodyClassifier inBody(solid, reach, faces, boxes, reached, context);
  // A tool that meets none of the body's faces lies wholly outside the body
  // (it is dropped) or wholly inside (a void: the whole cut makes it).
  for (std::size_t k = 0; k < cutters.size(); ++k) {
    bool touched = false;
    for (TopExp_Explorer ex(cutters[k].solid, TopAbs_FACE); ex.More() && !touched; ex.Next())
      touched = !split.Modified(ex.Current()).IsEmpty();
    if (touched) continue;
    TopExp_Explorer v(cutters[k].solid, TopAbs_VERTEX);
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
    std::vector<std::optional<bool>> toolPlus(cutters.size());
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
      for (std::size_t k = 0; k < cutters.size(); ++k) {
        const bool inT = toolPlus[k] ? (plusSide ? *toolPlus[k] : !*toolPlus[k]) : cutters[k].Inside(q);
        if (inT) return false;
      }
      return true;
    };
    const bool inPlus = inResult(plus, true), inMinus = inResult(minus, false);
    if (inPlus == inMinus) continue;
    // The result lies on the minus side: the piece faces plus, as it is.
    kept[i] = inMinus ? piece : TopoDS::Face(piece.Reversed());
  }

  // The new faces close up against the faces left alone, or the whole cut is
  // made.
  std::vector<TopoDS_Face> fresh;
  for (const auto& k : kept)
    if (k) fresh.push_back(*k);
  if (fresh.empty() || !ClosesAgainst(fresh, boundary)) return none;

  // The history: the faces of the body and of the tools to their kept pieces.
  PkShapeMap<TopTools_ListOfShape> modified;
  PkShapeSet deleted;
  for (std::size_t o = 0; o < origins.size(); ++o) {
    TopTools_ListOfShape list;
    bool same = false;
    for (std::size_t i : piecesOf[o])
      if (kept[i]) {
        list.Append(*kept[i]);
        same = same || kept[i]->IsSame(origins[o].face);
      }
    if (list.IsEmpty())
      deleted.insert(origins[o].face);
    else if (!(same && list.Extent() == 1))
      modified.emplace(origins[o].face, list);
  }
  rb.Update([&deleted](const TopoDS_Shape& s) { return deleted.count(s) != 0; },
            [&modified](const TopoDS_Shape& s) {
              auto it = modified.find(s);
              return it == modified.end() ? TopTools_ListOfShape() : it->second;
            });

  // Same-domain faces united among the new faces only; the edges and
  // vertices they share with the faces left alone stay as they are.
  std::vector<TopoDS_Face> united = fresh;
  if (mergeFaces || mergeEdges) {
    TopoDS_Shell part;
    builder.MakeShell(part);
    for (const TopoDS_Face& f : fresh) builder.Add(part, f);
    TopTools_ListOfShape keep;
    PkShapeSet vertices;
    for (const TopoDS_Shape& e : boundary) {
      keep.Append(e);
      for (TopExp_Explorer ex(e, TopAbs_VERTEX); ex.More(); ex.Next())
        if (vertices.insert(ex.Current()).second) keep.Append(ex.Current());
    }
    const TopoDS_Shape merged = PkMergeSameDomain(part, mergeFaces, mergeEdges, rb, keep, [&](const TopoDS_Shape& s) {
      std::vector<TopoDS_Face> f = PkTopoAccess::FacesOf(s);
      return !f.empty() && ClosesAgainst(f, boundary);
    });
    united = PkTopoAccess::FacesOf(merged);
  }

  TopoDS_Shell out;
  builder.MakeShell(out);
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (!reached[i]) builder.Add(out, faces[i]);
  for (const TopoDS_Face& f : united) builder.Add(out, f);
  out.Closed(Standard_True);
  TopoDS_Solid result;
  builder.MakeSolid(result);
  builder.Add(result, out);
  ++made;
  return result;
}

void SetLimitedCuts(bool on) { limited = on; }

std::size_t LimitedCutsMade() { return made; }
