// The kernel object stream and model files.
#include "platform/p7k/PkStream.h"

#include "platform/p7k/PkTopoImpl.h"
#include "platform/p7k/PkFaceCheckImpl.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepCheck_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Shell.hxx>
#include <BRep_Builder.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_PointRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <BinTools.hxx>
#include <BinTools_Curve2dSet.hxx>
#include <BinTools_CurveSet.hxx>
#include <BinTools_OStream.hxx>
#include <BinTools_SurfaceSet.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <TopLoc_Location.hxx>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::uint8_t kMagic[4] = {'P', '7', 'K', 'S'};
constexpr std::uint16_t kVersion = 1;
constexpr std::uint32_t kModelMagic = 0x4D4B3750u;  // "P7KM"
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxFile = std::size_t(1) << 31;

// Class numbers of the stream (frozen).
enum ClassId : std::uint16_t {
  cid_Solid = 1,
  cid_Face = 3,
  cid_CurveEdge = 4,
  cid_Edge = 5,
  cid_Vertex = 6,
  cid_Curve = 20,
  cid_LineSegment = 21,
  cid_Arc = 22,
  cid_Contour = 23,
  cid_Curve3D = 30,
  cid_PlaneCurve = 33,
  cid_Contour3D = 34,
  cid_Surface = 40,
  cid_IntAttribute = 50,
  cid_DoubleAttribute = 51,
  cid_StringAttribute = 52,
  cid_BoolAttribute = 53,
  cid_GeomAttribute = 54,
  cid_WireFrame = 60,
  cid_PointFrame = 61,
  cid_SpaceInstance = 62,
  cid_PlaneInstance = 63,
};

// The orientation a shape stores, read as the number it holds: a damaged
// stream can leave a value outside the enumeration there, which must not be
// loaded as one. Its place in the shape is found once, from two shapes that
// differ in their orientation only.
int StoredOrientation(const TopoDS_Shape& s) {
  static_assert(sizeof(TopAbs_Orientation) == sizeof(int), "the orientation is stored as an int");
  static const std::size_t offset = [] {
    TopoDS_Vertex v;
    BRep_Builder().MakeVertex(v, gp_Pnt(), 0);
    const TopoDS_Shape a = v.Oriented(TopAbs_FORWARD), b = v.Oriented(TopAbs_EXTERNAL);
    unsigned char ra[sizeof(TopoDS_Shape)], rb[sizeof(TopoDS_Shape)];
    std::memcpy(ra, static_cast<const void*>(&a), sizeof ra);
    std::memcpy(rb, static_cast<const void*>(&b), sizeof rb);
    std::size_t at = 0;
    while (at < sizeof ra && ra[at] == rb[at]) ++at;
    return at / sizeof(int) * sizeof(int);
  }();
  int v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(static_cast<const void*>(&s)) + offset, sizeof v);
  return v;
}

// The stored shape ends with the orientation of the whole shape (one byte)
// and two 4-byte numbers, or with '*' for no shape. The reader copies the
// shape it makes with that orientation before anything can look at it, so a
// value outside the enumeration is refused here, on the bytes.
std::string RootOrientationFault(const std::string& bytes) {
  if (bytes.empty() || bytes.back() == '*' || bytes.size() < 9) return {};
  const int o = static_cast<unsigned char>(bytes[bytes.size() - 9]);
  if (o > TopAbs_EXTERNAL) return "an orientation of " + std::to_string(o);
  return {};
}

std::atomic<std::size_t> FullChecks{0};

std::atomic<std::size_t> CutChecks{0};

std::atomic<std::size_t> PartChecks{0};

std::atomic<std::size_t> ShellsClosed{0};

// The faces of a shape, each as the shape turns it.
using FaceTurns = PkShapeMap<TopAbs_Orientation>;

// Why a shape cannot be a body's shape by the kinds of its parts (empty
// when it can): orientations outside their enumeration, sub-shapes of a
// kind their owner cannot hold, an edge with more than two ends. The parts
// of the faces in `known` (taken over from a shape that passed) are not
// looked into again; their own orientations are.
std::string StructureFault(const TopoDS_Shape& top, const FaceTurns* known = nullptr) {
  std::vector<TopoDS_Shape> todo{top};
  PkShapeSet seen;
  while (!todo.empty()) {
    const TopoDS_Shape s = todo.back();
    todo.pop_back();
    const int o = StoredOrientation(s);
    if (o < TopAbs_FORWARD || o > TopAbs_EXTERNAL) return "an orientation of " + std::to_string(o);
    if (!seen.insert(s).second) continue;
    const TopAbs_ShapeEnum type = s.ShapeType();
    int ends = 0;
    for (TopoDS_Iterator it(s, Standard_False, Standard_False); it.More(); it.Next()) {
      const TopoDS_Shape& sub = it.Value();
      const int so = StoredOrientation(sub);
      if (so < TopAbs_FORWARD || so > TopAbs_EXTERNAL) return "an orientation of " + std::to_string(so);
      const TopAbs_ShapeEnum subType = sub.ShapeType();
      const bool fits = type == TopAbs_COMPOUND ||
                        (type == TopAbs_COMPSOLID && subType == TopAbs_SOLID) ||
                        (type == TopAbs_SOLID && (subType == TopAbs_SHELL || subType > TopAbs_SHELL)) ||
                        (type == TopAbs_SHELL && subType == TopAbs_FACE) ||
                        (type == TopAbs_FACE && (subType == TopAbs_WIRE || subType == TopAbs_EDGE ||
                                                 subType == TopAbs_VERTEX)) ||
                        (type == TopAbs_WIRE && subType == TopAbs_EDGE) ||
                        (type == TopAbs_EDGE && subType == TopAbs_VERTEX);
      if (!fits) return "a " + std::to_string(static_cast<int>(subType)) + " inside a shape of kind " +
                        std::to_string(static_cast<int>(type));
      if (type == TopAbs_EDGE && (so == TopAbs_FORWARD || so == TopAbs_REVERSED) && ++ends > 2)
        return "an edge with more than two ends";
      if (known && subType == TopAbs_FACE && known->count(sub)) continue;
      todo.push_back(sub);
    }
  }
  return {};
}

// Why a shape read from a stream cannot be a body's shape (empty when it
// can): StructureFault, then the checks of the shape's topology and
// geometry.
std::string ShapeFault(const TopoDS_Shape& top) {
  if (std::string fault = StructureFault(top); !fault.empty()) return fault;
  ++FullChecks;
  if (!BRepCheck_Analyzer(top).IsValid()) return "its topology or geometry fails the checks";
  return {};
}

// Whether a check's statuses on a shape are all free of faults.
bool NoFault(const BRepCheck_ListOfStatus& statuses) {
  for (const BRepCheck_Status status : statuses)
    if (status != BRepCheck_NoError) return false;
  return true;
}

// Whether what binds the faces of `top` into bodies passes the checks: each
// solid, and each of its shells in it (closed, its faces turned alike). A
// shape of other parts than solids of shells answers no.
bool SolidsSound(const TopoDS_Shape& top) {
  std::vector<TopoDS_Solid> solids;
  if (top.ShapeType() == TopAbs_SOLID) {
    solids.push_back(TopoDS::Solid(top));
  } else if (top.ShapeType() == TopAbs_COMPOUND) {
    for (TopoDS_Iterator it(top); it.More(); it.Next()) {
      if (it.Value().ShapeType() != TopAbs_SOLID) return false;
      solids.push_back(TopoDS::Solid(it.Value()));
    }
  } else {
    return false;
  }
  for (const TopoDS_Solid& solid : solids) {
    Handle(BRepCheck_Solid) checked = new BRepCheck_Solid(solid);
    if (!NoFault(checked->Status())) return false;
    for (TopoDS_Iterator it(solid); it.More(); it.Next()) {
      if (it.Value().ShapeType() != TopAbs_SHELL) return false;
      Handle(BRepCheck_Shell) shell = new BRepCheck_Shell(TopoDS::Shell(it.Value()));
      if (!NoFault(shell->Status())) return false;
      shell->InContext(solid);
      if (shell->IsStatusOnShape(solid) && !NoFault(shell->StatusOnShape(solid))) return false;
    }
  }
  return true;
}

// Whether the one shell of solid `top`, cut from `from` (a solid of one
// shell that the full checks passed, whose faces `turned` holds), closes
// round it turned outwards, as SolidsSound would find: each edge is used
// twice, once each way, by two faces or along the seam of one; the faces hang together through their
// edges; and every face taken over from `from` is turned as it was there,
// where they all faced outwards, so that the faces, turned alike, all face
// outwards. It costs a look at each edge of each face, where the kernel
// library's checks of a shell set up and compare each face's neighbours
// anew. False leaves the answer to SolidsSound: other parts than a solid of
// one shell, an edge used once, more than twice or twice the same way, a
// degenerate edge, faces apart, or a face of `from` turned over.
bool ShellClosedAfterCut(const TopoDS_Shape& from, const FaceTurns& turned, const TopoDS_Shape& top) {
  const auto oneShell = [](const TopoDS_Shape& solid) {
    if (solid.ShapeType() != TopAbs_SOLID) return false;
    int shells = 0;
    for (TopoDS_Iterator it(solid); it.More(); it.Next())
      if (it.Value().ShapeType() != TopAbs_SHELL || ++shells > 1) return false;
    return shells == 1;
  };
  if (!oneShell(from) || !oneShell(top)) return false;
  struct Uses {
    std::size_t face[2] = {0, 0};
    TopAbs_Orientation turn[2] = {TopAbs_FORWARD, TopAbs_FORWARD};
    int n = 0;
  };
  PkShapeMap<Uses> edges;
  std::vector<std::size_t> group;  // the faces that hang together, as a forest
  const auto root = [&group](std::size_t f) {
    while (group[f] != f) f = group[f] = group[group[f]];
    return f;
  };
  std::size_t kept = 0;
  for (TopExp_Explorer ex(top, TopAbs_FACE); ex.More(); ex.Next()) {
    const std::size_t f = group.size();
    group.push_back(f);
    if (const auto at = turned.find(ex.Current()); at != turned.end()) {
      if (at->second != ex.Current().Orientation()) return false;
      ++kept;
    }
    for (TopExp_Explorer e(ex.Current(), TopAbs_EDGE); e.More(); e.Next()) {
      const TopAbs_Orientation turn = e.Current().Orientation();
      if ((turn != TopAbs_FORWARD && turn != TopAbs_REVERSED) || BRep_Tool::Degenerated(TopoDS::Edge(e.Current())))
        return false;
      Uses& uses = edges[e.Current()];
      if (uses.n == 2) return false;
      uses.face[uses.n] = f;
      uses.turn[uses.n++] = turn;
    }
  }
  if (kept == 0) return false;
  for (const auto& [edge, uses] : edges) {
    if (uses.n != 2 || uses.turn[0] == uses.turn[1]) return false;
    group[root(uses.face[0])] = root(uses.face[1]);
  }
  for (std::size_t f = 1; f < group.size(); ++f)
    if (root(f) != root(0)) return false;
  ++ShellsClosed;
  return true;
}

// ShapeFault for a shape cut from `from`, a shape the full checks passed:
// the checks of a face, its wires, edges and vertices depend on that face
// alone, so those of the faces taken over from `from` as they were hold
// still. Only the new faces are checked with their parts (a face of
// `from` with holes added round those holes), then the solids and shells
// that bind all faces. A shape mostly new, or one that fails here, is
// checked whole, which says why it fails.
std::string CutFault(const TopoDS_Shape& from, const TopoDS_Shape& top) {
  FaceTurns kept;
  for (TopExp_Explorer ex(from, TopAbs_FACE); ex.More(); ex.Next()) kept.emplace(ex.Current(), ex.Current().Orientation());
  if (std::string fault = StructureFault(top, &kept); !fault.empty()) return fault;
  std::vector<TopoDS_Face> added;
  std::size_t faces = 0;
  for (TopExp_Explorer ex(top, TopAbs_FACE); ex.More(); ex.Next(), ++faces)
    if (!kept.count(ex.Current())) added.push_back(TopoDS::Face(ex.Current()));
  if (added.size() * 2 > faces) return ShapeFault(top);
  ++CutChecks;
  // A new face that is one of `from` with holes added is checked round
  // them (PkFacePartToCheck). It can have come from a face of `from` on its
  // surface (the surface as the face holds it: BRep_Tool::Surface(face)
  // copies a placed face's) with a wire it kept: those faces are known by
  // the first edge of each of their wires. A part that fails sends the
  // whole shape to the full checks below, as any fault here does.
  const auto surfaceOf = [](const TopoDS_Shape& f) {
    TopLoc_Location at;
    return BRep_Tool::Surface(TopoDS::Face(f), at).get();
  };
  std::unordered_set<const Geom_Surface*> surfaces;
  for (const TopoDS_Face& f : added) surfaces.insert(surfaceOf(f));
  std::unordered_multimap<const TopoDS_TShape*, TopoDS_Face> byFirstEdge;
  for (const auto& [f, turn] : kept) {
    if (!surfaces.count(surfaceOf(f))) continue;
    for (TopoDS_Iterator wire(f); wire.More(); wire.Next())
      if (TopoDS_Iterator edge(wire.Value()); edge.More()) byFirstEdge.emplace(edge.Value().TShape().get(), TopoDS::Face(f));
  }
  TopoDS_Compound fresh;
  BRep_Builder builder;
  builder.MakeCompound(fresh);
  for (const TopoDS_Face& f : added) {
    TopoDS_Face part;
    PkShapeSet tried;
    for (TopoDS_Iterator wire(f); wire.More() && part.IsNull(); wire.Next()) {
      TopoDS_Iterator edge(wire.Value());
      if (!edge.More()) continue;
      for (auto [at, end] = byFirstEdge.equal_range(edge.Value().TShape().get()); at != end && part.IsNull(); ++at)
        if (tried.insert(at->second).second) part = PkFacePartToCheck(f, at->second);
    }
    if (!part.IsNull()) ++PartChecks;
    builder.Add(fresh, part.IsNull() ? f : part);
  }
  if ((added.empty() || BRepCheck_Analyzer(fresh).IsValid()) && (ShellClosedAfterCut(from, kept, top) || SolidsSound(top)))
    return {};
  return ShapeFault(top);
}

std::uint64_t Fnv64(const std::uint8_t* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t Fnv64Of(const std::string& bytes) {
  return Fnv64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The shapes this process has checked and found sound, kept as their stored
// bytes: a shape written again, or read back from the bytes it was written
// as, is the shape that was checked, and is not checked again. A shape is
// known by its bytes alone (compared whole, never by their hash only), so
// bytes that come from a file or a damaged block are checked unless they
// equal a checked shape's. A shape moved rigidly as a whole (a detail placed
// in the die) is known by the bytes of the shape where it was made (see
// VerdictKey): a move changes none of what the checks measure. The oldest
// are forgotten past a total size.
class CheckedShapes {
 public:
  static CheckedShapes& Instance() {
    static CheckedShapes* const kept = new CheckedShapes();  // lives until the process ends
    return *kept;
  }
  /// Whether the bytes, whose hash is `h` (Fnv64), are a checked shape's.
  bool Known(const std::string& bytes, std::uint64_t h) { return Held(bytes, h) != nullptr; }
  /// The checked shape's bytes the cache holds equal to `bytes` (whose
  /// hash is `h`), shared; null when they are no checked shape's.
  std::shared_ptr<const std::string> Held(const std::string& bytes, std::uint64_t h) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto at = Find(h, bytes);
    if (at == byHash_.end()) return nullptr;
    order_.splice(order_.begin(), order_, at->second);  // the newest
    return at->second->second;
  }
  /// The bytes of shapes the cache holds (at most kKeep).
  std::size_t Held() {
    const std::lock_guard<std::mutex> hold(lock_);
    return held_;
  }
  void Add(std::string bytes, std::uint64_t h) {
    if (bytes.size() > kKeep / 4) return;
    const std::lock_guard<std::mutex> hold(lock_);
    if (Find(h, bytes) != byHash_.end()) return;
    held_ += bytes.size();
    order_.push_front({h, std::make_shared<const std::string>(std::move(bytes))});
    byHash_.emplace(h, order_.begin());
    while (held_ > kKeep) {
      const auto last = std::prev(order_.end());
      auto [from, to] = byHash_.equal_range(last->first);
      for (; from != to; ++from)
        if (from->second == last) {
          byHash_.erase(from);
          break;
        }
      held_ -= last->second->size();
      order_.erase(last);
    }
  }

 private:
  using Entry = std::pair<std::uint64_t, std::shared_ptr<const std::string>>;
  static constexpr std::size_t kKeep = std::size_t(256) << 20;
  std::unordered_multimap<std::uint64_t, std::list<Entry>::iterator>::iterator Find(std::uint64_t h,
                                                                                   const std::string& bytes) {
    auto [from, to] = byHash_.equal_range(h);
    for (; from != to; ++from)
      if (*from->second->second == bytes) return from;
    return byHash_.end();
  }
  std::mutex lock_;
  std::list<Entry> order_;  // newest first
  std::unordered_multimap<std::uint64_t, std::list<Entry>::iterator> byHash_;
  std::size_t held_ = 0;
};

// The bytes a shape is stored as, with their hash.
std::pair<std::string, std::uint64_t> StoredBytes(const TopoDS_Shape& s) {
  std::ostringstream os(std::ios::binary);
  BinTools::Write(s, os, Standard_False, Standard_False, BinTools_FormatVersion_VERSION_3);
  std::string bytes = os.str();
  const std::uint64_t h = Fnv64Of(bytes);
  return {std::move(bytes), h};
}

// The bytes a shape's verdict is kept under, with their hash: the bytes
// this process stores it as (`own` and `ownHash`, when the caller has them
// already), or for a shape whose place is a rigid move those of the shape
// without it, where it was made; the checks measure the same distances
// either way. A shape just read is stored anew: its bytes can differ from
// those it was read from in the last bits of some values (reading makes a
// direction's components a unit vector again).
std::pair<std::string, std::uint64_t> VerdictKey(const TopoDS_Shape& s, const std::string* own = nullptr,
                                                 std::uint64_t ownHash = 0) {
  if (!s.IsNull() && !s.Location().IsIdentity() && IsRigidMove(s.Location().Transformation()))
    return StoredBytes(s.Located(TopLoc_Location()));
  if (own) return {*own, ownHash};
  return StoredBytes(s);
}

// The hash of PkShapeContentHash, fed value by value.
class ContentHasher {
 public:
  void Add(std::uint64_t v) {
    h_ = (h_ ^ v) * 0x100000001b3ull;
    h_ ^= h_ >> 29;
  }
  void Add(double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    Add(v);
  }
  void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  void Add(const TopLoc_Location& at) {
    if (at.IsIdentity()) return Add(std::uint64_t(0));
    const gp_Trsf t = at.Transformation();
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 4; ++j) Add(t.Value(i, j));
  }
  // A shape's own content, once per shape; the shapes under it are walked
  // by the caller.
  void Own(const TopoDS_TShape* t) {
    Add(t);
    Add(std::uint64_t(t->ShapeType()));
    Add(std::uint64_t(t->Orientable()) | std::uint64_t(t->Closed()) << 1 | std::uint64_t(t->Infinite()) << 2 |
        std::uint64_t(t->Convex()) << 3);
    const TopAbs_ShapeEnum type = t->ShapeType();
    if (const auto* face = type == TopAbs_FACE ? dynamic_cast<const BRep_TFace*>(t) : nullptr) {
      Add(face->Surface().get());
      Add(face->Location());
      Add(face->Tolerance());
      Add(std::uint64_t(face->NaturalRestriction()));
    } else if (const auto* edge = type == TopAbs_EDGE ? dynamic_cast<const BRep_TEdge*>(t) : nullptr) {
      Add(edge->Tolerance());
      Add(std::uint64_t(edge->SameParameter()) | std::uint64_t(edge->SameRange()) << 1 |
          std::uint64_t(edge->Degenerated()) << 2);
      for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
        const Handle(BRep_CurveRepresentation)& c = it.Value();
        Add(c.get());
        Add(c->Location());
        if (c->IsCurve3D()) Add(c->Curve3D().get());
        if (c->IsCurveOnSurface()) {
          Add(c->PCurve().get());
          Add(c->Surface().get());
        }
        if (c->IsCurveOnClosedSurface()) Add(c->PCurve2().get());
        if (c->IsRegularity()) Add(std::uint64_t(c->Continuity()));
        if (const auto* g = dynamic_cast<const BRep_GCurve*>(c.get())) {
          Add(g->First());
          Add(g->Last());
        }
      }
    } else if (const auto* vertex = type == TopAbs_VERTEX ? dynamic_cast<const BRep_TVertex*>(t) : nullptr) {
      const gp_Pnt& p = vertex->Pnt();
      Add(p.X()), Add(p.Y()), Add(p.Z());
      Add(vertex->Tolerance());
      for (BRep_ListIteratorOfListOfPointRepresentation it(vertex->Points()); it.More(); it.Next()) {
        const Handle(BRep_PointRepresentation)& on = it.Value();
        Add(on.get());
        Add(on->Location());
        Add(on->Parameter());
        if (on->IsPointOnCurve()) Add(on->Curve().get());
        if (on->IsPointOnCurveOnSurface()) Add(on->PCurve().get());
        if (on->IsPointOnCurveOnSurface() || on->IsPointOnSurface()) Add(on->Surface().get());
        if (on->IsPointOnSurface()) Add(on->Parameter2());
      }
    }
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

// The check sum is stored mixed (a bijection) and compared unmixed, so that a
// stored value never equals the value it is compared with.
constexpr std::uint64_t kMul1 = 0xbf58476d1ce4e5b9ull;
constexpr std::uint64_t kMul2 = 0x94d049bb133111ebull;
constexpr std::uint64_t Inverse(std::uint64_t a) {
  std::uint64_t x = a;
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}
std::uint64_t Mix(std::uint64_t z) {
  z ^= z >> 30;
  z *= kMul1;
  z ^= z >> 27;
  z *= kMul2;
  return z ^ (z >> 31);
}
std::uint64_t Unmix(std::uint64_t z) {
  z ^= (z >> 31) ^ (z >> 62);
  z *= Inverse(kMul2);
  z ^= (z >> 27) ^ (z >> 54);
  z *= Inverse(kMul1);
  return z ^ (z >> 30) ^ (z >> 60);
}
static_assert(Inverse(kMul1) * kMul1 == 1 && Inverse(kMul2) * kMul2 == 1);

}  // namespace

std::uint64_t PkShapeContentHash(const TopoDS_Shape& s) {
  return PkShapeContentHashes(s, nullptr).first;
}

std::pair<std::uint64_t, std::uint64_t> PkShapeContentHashes(
    const TopoDS_Shape& s, const std::function<const TopoDS_TShape*(const TopoDS_TShape*)>& image,
    std::size_t shapes) {
  ContentHasher h, hi;
  if (s.IsNull()) return {h.Value(), hi.Value()};
  // The image is walked with the shape: its sub-shapes are the images of
  // the shape's, under the same orientations and places in the same order,
  // so it is met in the order a walk of its own would meet it.
  std::unordered_set<const TopoDS_TShape*> seen;
  seen.reserve(shapes);
  seen.insert(s.TShape().get());
  std::vector<TopoDS_Shape> next{s};
  while (!next.empty()) {
    const TopoDS_Shape at = std::move(next.back());
    next.pop_back();
    h.Own(at.TShape().get());
    if (image) hi.Own(image(at.TShape().get()));
    for (TopoDS_Iterator it(at, Standard_False, Standard_False); it.More(); it.Next()) {
      const TopoDS_Shape& sub = it.Value();
      const TopoDS_TShape* t = sub.TShape().get();
      const std::uint64_t sense = std::uint64_t(sub.Orientation());
      h.Add(t);
      h.Add(sense);
      h.Add(sub.Location());
      if (image) {
        hi.Add(image(t));
        hi.Add(sense);
        hi.Add(sub.Location());
      }
      if (seen.insert(t).second) next.push_back(sub);
    }
  }
  return {h.Value(), hi.Value()};
}

std::size_t PkStreamShapeChecks() { return FullChecks.load(); }

std::size_t PkCutShapeChecks() { return CutChecks.load(); }

std::size_t PkFacePartChecks() { return PartChecks.load(); }

std::size_t PkCutShellsSeenClosed() { return ShellsClosed.load(); }

PkSolid* PkSpoiledCutForTests(const PkSolid& solid, PkCutSpoil spoil) {
  const TopoDS_Shape s = PkTopoAccess::Shape(solid);
  if (s.IsNull() || s.ShapeType() != TopAbs_SOLID) return nullptr;
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  int k = 0;
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next(), ++k) {
    if (k == 0 && spoil == PkCutSpoil::FaceLeftOut) continue;
    builder.Add(shell, k == 0 && spoil == PkCutSpoil::FaceTurnedOver ? ex.Current().Reversed() : ex.Current());
  }
  if (spoil == PkCutSpoil::BoxApart) {  // the faces of a box far off, closed on their own
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(1000, 1000, 1000), 1, 1, 1).Shape();
    for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next()) builder.Add(shell, ex.Current());
  }
  TopoDS_Solid body;
  builder.MakeSolid(body);
  builder.Add(body, shell);
  PkSolid* spoilt = PkTopoAccess::NewSolid(body);
  PkTopoAccess::SetCutFrom(*spoilt, s);
  return spoilt;
}

std::size_t PkCheckedBytesHeld() { return CheckedShapes::Instance().Held(); }

void PkSettleReadVerdict(const PkCheckedVerdict& verdict) {
  if (!verdict.asRead) return;
  try {
    // The shape as its read made it, stored anew.
    TopoDS_Shape s;
    std::istringstream is(*verdict.asRead, std::ios::binary);
    BinTools::Read(s, is);
    if (s.IsNull()) return;
    auto [key, keyHash] = VerdictKey(s);
    CheckedShapes::Instance().Add(std::move(key), keyHash);
  } catch (...) {
    // Not kept: a write checks the shape.
  }
}

bool PkCheckBody(const PkSolid& solid) {
  const TopoDS_Shape s = PkTopoAccess::Shape(solid);
  if (s.IsNull()) return false;
  if (PkTopoAccess::Checked(solid).Holds(s)) return true;
  try {
    // A body cut from a checked one is checked where the cut changed it. It
    // is new (the strip a punch has just cut): it is not looked for among
    // the checked shapes, and its verdict is kept by its content until
    // something needs its bytes.
    if (const TopoDS_Shape from = PkTopoAccess::CutFrom(solid); !from.IsNull()) {
      if (!CutFault(from, s).empty()) return false;
      PkTopoAccess::SetChecked(solid, {s, PkShapeContentHash(s), 0, nullptr, true});
      return true;
    }
    auto [key, keyHash] = VerdictKey(s);
    bool sound = CheckedShapes::Instance().Known(key, keyHash);
    for (const TopoDS_Shape& from : sound ? std::vector<TopoDS_Shape>() : PkTopoAccess::CopiedFrom(solid)) {
      const auto [source, sourceHash] = StoredBytes(from);
      if ((sound = CheckedShapes::Instance().Known(source, sourceHash))) break;
    }
    if (!sound) sound = ShapeFault(s).empty();
    if (!sound) return false;
    PkTopoAccess::SetChecked(solid, {s, keyHash, key.size(), nullptr, false});
    CheckedShapes::Instance().Add(std::move(key), keyHash);
    return true;
  } catch (...) {
    return false;  // left to the write, which checks it again
  }
}

std::size_t PkRaiseTolerancesInPlace(const PkSolid& solid, double tolerance) {
  const TopoDS_Shape s = PkTopoAccess::Shape(solid);
  if (s.IsNull()) return 0;
  TopTools_IndexedMapOfShape edges, vertices;
  TopExp::MapShapes(s, TopAbs_EDGE, edges);
  TopExp::MapShapes(s, TopAbs_VERTEX, vertices);
  BRep_Builder builder;
  std::size_t raised = 0;
  for (int i = 1; i <= edges.Extent(); ++i)
    if (BRep_Tool::Tolerance(TopoDS::Edge(edges(i))) < tolerance) builder.UpdateEdge(TopoDS::Edge(edges(i)), tolerance), ++raised;
  for (int i = 1; i <= vertices.Extent(); ++i)
    if (BRep_Tool::Tolerance(TopoDS::Vertex(vertices(i))) < tolerance)
      builder.UpdateVertex(TopoDS::Vertex(vertices(i)), tolerance), ++raised;
  return raised;
}

void PkCheckWhile(const PkSolid& solid, const std::function<void()>& work) {
  const TopoDS_Shape s = PkTopoAccess::Shape(solid);
  std::thread check;
  const PkCheckedVerdict verdict = PkTopoAccess::Checked(solid);
  if (!s.IsNull() && !(verdict.asRead && verdict.Holds(s))) {
    try {
      check = std::thread([s] {
        try {
          auto [key, keyHash] = VerdictKey(s);
          if (!CheckedShapes::Instance().Known(key, keyHash) && ShapeFault(s).empty())
            CheckedShapes::Instance().Add(std::move(key), keyHash);
        } catch (...) {
          // Left to the write, which checks it again.
        }
      });
    } catch (const std::system_error&) {
      // No thread to spare: the write checks it.
    }
  }
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{check};
  work();
}

// ---- membuf ---------------------------------------------------------------------------------

void membuf::toMemory(void* dst) const {
  if (!data_.empty()) std::memcpy(dst, data_.data(), data_.size());
}

void membuf::fromMemory(const void* src, std::size_t len) {
  const auto* p = static_cast<const std::uint8_t*>(src);
  data_.assign(p, p + len);
}

// ---- Writing ----------------------------------------------------------------------------------

class PkStreamWriterAccess {
 public:
  static void Put(writer& w, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    w.buf_.Data().insert(w.buf_.Data().end(), b, b + n);
  }
  static void U8(writer& w, std::uint8_t v) { Put(w, &v, 1); }
  static void U16(writer& w, std::uint16_t v) {
    const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    Put(w, b, 2);
  }
  static void U32(writer& w, std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    Put(w, b, 4);
  }
  static void U64(writer& w, std::uint64_t v) {
    U32(w, std::uint32_t(v));
    U32(w, std::uint32_t(v >> 32));
  }
  static void F64(writer& w, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    U64(w, v);
  }
  static void Point(writer& w, const PkCartPoint3D& p) { F64(w, p.x), F64(w, p.y), F64(w, p.z); }
  static void Vector(writer& w, const PkVector3D& p) { F64(w, p.x), F64(w, p.y), F64(w, p.z); }
  static void Placement(writer& w, const PkPlacement3D& p) {
    Point(w, p.GetOrigin());
    Vector(w, p.GetAxisX());
    Vector(w, p.GetAxisY());
    Vector(w, p.GetAxisZ());
  }
  static void WString(writer& w, const PkWideString& s) {
    U32(w, static_cast<std::uint32_t>(s.size()));
    for (char32_t c : s) U32(w, static_cast<std::uint32_t>(c));
  }
  static void Name(writer& w, const PkName& n) {
    U32(w, static_cast<std::uint32_t>(n.Count()));
    for (SimpleName s : n.Names()) U32(w, s);
    U32(w, n.GetCopyIndex());
  }
  static void Attributes(writer& w, const PkAttributeContainer& c) {
    U32(w, static_cast<std::uint32_t>(c.AttributesCount()));
    for (std::size_t i = 0; i < c.AttributesCount(); ++i) Object(w, c.GetAttribute(i));
  }
  static void Blob(writer& w, const std::string& bytes) { Blob(w, bytes, Fnv64Of(bytes)); }
  /// The same for bytes whose hash is `h` (Fnv64).
  static void Blob(writer& w, const std::string& bytes, std::uint64_t h) {
    U32(w, static_cast<std::uint32_t>(bytes.size()));
    U64(w, Mix(h));
    Put(w, bytes.data(), bytes.size());
  }
  // The stored bytes of a shape with their hash (Fnv64), or none when the
  // reader would refuse it: a stream must read back. A shape already
  // checked keeps its verdict: a body's that its shell holds (`verdict`,
  // PkCheckBody) while the body is that shape and stores as it did, and a
  // copy of one (`copiedFrom`, PkTopoAccess::CopiedFrom).
  //
  // A body read from a checked shape's bytes (`verdict.asRead`) is known by
  // those bytes, or by the bytes this process stores the shape as read; a
  // shape that stores as either is sound, and `settled` takes the verdict
  // under the bytes it stores as.
  static bool Stored(writer& w, const TopoDS_Shape& s, std::string& bytes, std::uint64_t& h,
                     const std::vector<TopoDS_Shape>& copiedFrom = {}, const PkCheckedVerdict& verdict = {},
                     PkCheckedVerdict* settled = nullptr) {
    std::tie(bytes, h) = StoredBytes(s);
    if (s.IsNull() || w.unchecked_) return true;
    auto [key, keyHash] = VerdictKey(s, &bytes, h);
    if (verdict.Holds(s) && !verdict.byContent && verdict.size == key.size() && verdict.hash == keyHash) return true;
    if (verdict.byContent && verdict.Holds(s) && PkShapeContentHash(s) == verdict.hash) {
      // Checked where it was made and unchanged since: kept under its bytes.
      CheckedShapes::Instance().Add(key, keyHash);
      if (settled) *settled = {s, keyHash, key.size(), nullptr, false};
      return true;
    }
    if (verdict.asRead && verdict.Holds(s)) {
      if (key == *verdict.asRead)
        CheckedShapes::Instance().Add(key, keyHash);
      else
        PkSettleReadVerdict(verdict);
      if (CheckedShapes::Instance().Known(key, keyHash)) {
        if (settled) *settled = {s, keyHash, key.size(), nullptr, false};
        return true;
      }
    }
    if (CheckedShapes::Instance().Known(key, keyHash)) return true;
    for (const TopoDS_Shape& from : copiedFrom) {
      const auto [source, sourceHash] = StoredBytes(from);
      if (!CheckedShapes::Instance().Known(source, sourceHash)) continue;
      CheckedShapes::Instance().Add(std::move(key), keyHash);
      return true;
    }
    std::string fault;
    try {
      fault = ShapeFault(s);
    } catch (...) {
      fault = "its shape cannot be checked";
    }
    if (fault.empty()) {
      CheckedShapes::Instance().Add(std::move(key), keyHash);
      return true;
    }
    if (w.fault_.empty()) w.fault_ = fault;
    return false;
  }
  static void Curve3(writer& w, const Handle(Geom_Curve)& c) {
    std::ostringstream os(std::ios::binary);
    BinTools_OStream bos(os);
    BinTools_CurveSet::WriteCurve(c, bos);
    Blob(w, os.str());
  }
  static void Curve2(writer& w, const Handle(Geom2d_Curve)& c) {
    std::ostringstream os(std::ios::binary);
    BinTools_OStream bos(os);
    BinTools_Curve2dSet::WriteCurve2d(c, bos);
    Blob(w, os.str());
  }
  static void Surface(writer& w, const Handle(Geom_Surface)& s) {
    std::ostringstream os(std::ios::binary);
    BinTools_OStream bos(os);
    BinTools_SurfaceSet::WriteSurface(s, bos);
    Blob(w, os.str());
  }

  static void Object(writer& w, const TapeBase* obj) {
    if (!obj) {
      U8(w, 0);
      return;
    }
    // A reference inside an object may only point to an object of the same
    // top-level write; otherwise the object is written again.
    if (auto it = w.written_.find(obj); it != w.written_.end() && (w.depth_ == 0 || it->second >= w.callStart_)) {
      U8(w, 2);
      U32(w, it->second);
      return;
    }
    const std::uint32_t number = w.next_++;
    w.written_.emplace(obj, number);
    const std::size_t start = w.buf_.Data().size();
    U8(w, 1);
    U16(w, 0);
    U32(w, 0);
    std::uint16_t id = 0;
    ++w.depth_;
    try {
      id = Body(w, obj);
    } catch (...) {
      id = 0;
    }
    --w.depth_;
    auto& d = w.buf_.Data();
    if (id == 0) {
      // Nothing known of this object, or nothing the reader would take: write
      // it as null, and forget the objects written inside it, whose bytes
      // went with it.
      d.resize(start);
      U8(w, 0);
      for (auto it = w.written_.begin(); it != w.written_.end();)
        it = it->second >= number ? w.written_.erase(it) : std::next(it);
      w.next_ = number;
      w.good_ = false;
      return;
    }
    const std::uint32_t len = static_cast<std::uint32_t>(d.size() - start - 7);
    d[start + 1] = std::uint8_t(id);
    d[start + 2] = std::uint8_t(id >> 8);
    for (int i = 0; i < 4; ++i) d[start + 3 + i] = std::uint8_t(len >> (8 * i));
  }

  // Writes the body of an object; returns its class number (0: unknown).
  static std::uint16_t Body(writer& w, const TapeBase* obj) {
    if (auto* s = dynamic_cast<const PkSolid*>(obj)) {
      const TopoDS_Shape shape = PkTopoAccess::Shape(*s);
      std::string bytes;
      std::uint64_t h = 0;
      PkCheckedVerdict settled;
      if (!Stored(w, shape, bytes, h, PkTopoAccess::CopiedFrom(*s), PkTopoAccess::Checked(*s), &settled)) return 0;
      if (!settled.shape.IsNull()) PkTopoAccess::SetChecked(*s, std::move(settled));
      U32(w, s->GetItemName());
      Attributes(w, *s);
      Blob(w, bytes, h);
      TopTools_IndexedMapOfShape map;
      if (!shape.IsNull()) TopExp::MapShapes(shape, TopAbs_FACE, map);
      U32(w, static_cast<std::uint32_t>(s->GetFacesCount()));
      for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
        const PkFace* f = s->GetFace(i);
        const TopoDS_Face& occ = PkTopoAccess::Face(*f);
        U32(w, static_cast<std::uint32_t>(map.FindIndex(occ)));
        U8(w, static_cast<std::uint8_t>(occ.Orientation()));
        Name(w, f->GetName());
        Attributes(w, *f);
      }
      return cid_Solid;
    }
    if (auto* f = dynamic_cast<const PkFace*>(obj)) {
      std::string bytes;
      std::uint64_t h = 0;
      if (!Stored(w, PkTopoAccess::Face(*f), bytes, h)) return 0;
      Blob(w, bytes, h);
      Name(w, f->GetName());
      Attributes(w, *f);
      return cid_Face;
    }
    if (auto* e = dynamic_cast<const PkEdge*>(obj)) {
      std::string bytes;
      std::uint64_t h = 0;
      if (!Stored(w, PkTopoAccess::Edge(*e), bytes, h)) return 0;
      Blob(w, bytes, h);
      Name(w, e->GetName());
      Attributes(w, *e);
      return dynamic_cast<const PkCurveEdge*>(obj) ? cid_CurveEdge : cid_Edge;
    }
    if (auto* v = dynamic_cast<const PkVertex*>(obj)) {
      std::string bytes;
      std::uint64_t h = 0;
      if (!Stored(w, PkTopoAccess::Vertex(*v), bytes, h)) return 0;
      Blob(w, bytes, h);
      Name(w, v->GetName());
      Attributes(w, *v);
      return cid_Vertex;
    }
    if (auto* c = dynamic_cast<const PkContour*>(obj)) {
      U32(w, static_cast<std::uint32_t>(c->GetSegmentsCount()));
      for (std::size_t i = 0; i < c->GetSegmentsCount(); ++i) Object(w, c->GetSegment(i));
      return cid_Contour;
    }
    if (auto* a = dynamic_cast<const PkArc*>(obj)) {
      F64(w, a->GetCentre().x), F64(w, a->GetCentre().y), F64(w, a->GetRadius());
      F64(w, a->GetAngle1()), F64(w, a->GetAngle2());
      U32(w, static_cast<std::uint32_t>(a->GetSense()));
      return cid_Arc;
    }
    if (auto* l = dynamic_cast<const PkLineSegment*>(obj)) {
      F64(w, l->GetPoint1().x), F64(w, l->GetPoint1().y), F64(w, l->GetPoint2().x), F64(w, l->GetPoint2().y);
      return cid_LineSegment;
    }
    if (auto* c = dynamic_cast<const PkCurve*>(obj)) {
      Curve2(w, c->Impl().curve);
      F64(w, c->Impl().t0), F64(w, c->Impl().t1);
      return cid_Curve;
    }
    if (auto* c = dynamic_cast<const PkContour3D*>(obj)) {
      U32(w, static_cast<std::uint32_t>(c->GetSegmentsCount()));
      for (std::size_t i = 0; i < c->GetSegmentsCount(); ++i) Object(w, c->GetSegment(i));
      return cid_Contour3D;
    }
    if (auto* c = dynamic_cast<const PkPlaneCurve*>(obj)) {
      Placement(w, c->GetPlacement());
      Object(w, &c->GetCurve());
      return cid_PlaneCurve;
    }
    if (auto* c = dynamic_cast<const PkCurve3D*>(obj)) {
      Curve3(w, c->Impl().curve);
      F64(w, c->Impl().t0), F64(w, c->Impl().t1);
      return cid_Curve3D;
    }
    if (auto* s = dynamic_cast<const PkSurface*>(obj)) {
      Surface(w, s->Impl().surface);
      F64(w, s->GetUMin()), F64(w, s->GetUMax()), F64(w, s->GetVMin()), F64(w, s->GetVMax());
      return cid_Surface;
    }
    if (auto* a = dynamic_cast<const PkCommonAttribute*>(obj)) {
      WString(w, a->GetPrompt());
      U8(w, a->IsChangeable() ? 1 : 0);
      if (auto* b = dynamic_cast<const PkBoolAttribute*>(obj)) {
        U32(w, static_cast<std::uint32_t>(b->GetValue()));
        return cid_BoolAttribute;
      }
      if (auto* i = dynamic_cast<const PkIntAttribute*>(obj)) {
        U32(w, static_cast<std::uint32_t>(i->GetValue()));
        return cid_IntAttribute;
      }
      if (auto* d = dynamic_cast<const PkDoubleAttribute*>(obj)) {
        F64(w, d->GetValue());
        return cid_DoubleAttribute;
      }
      if (auto* s = dynamic_cast<const PkStringAttribute*>(obj)) {
        WString(w, s->GetValue());
        return cid_StringAttribute;
      }
      if (auto* g = dynamic_cast<const PkGeomAttribute*>(obj)) {
        U32(w, static_cast<std::uint32_t>(g->GetCreatorType()));
        Object(w, g->GetSpaceItem());
        return cid_GeomAttribute;
      }
      return 0;
    }
    if (auto* wf = dynamic_cast<const PkWireFrame*>(obj)) {
      U32(w, wf->GetItemName());
      Attributes(w, *wf);
      U32(w, static_cast<std::uint32_t>(wf->GetEdgesCount()));
      for (std::size_t i = 0; i < wf->GetEdgesCount(); ++i) Object(w, wf->GetEdge(i));
      return cid_WireFrame;
    }
    if (auto* pf = dynamic_cast<const PkPointFrame*>(obj)) {
      U32(w, pf->GetItemName());
      Attributes(w, *pf);
      U32(w, static_cast<std::uint32_t>(pf->GetPointsCount()));
      for (std::size_t i = 0; i < pf->GetPointsCount(); ++i) Point(w, pf->GetPoint(i));
      return cid_PointFrame;
    }
    if (auto* si = dynamic_cast<const PkSpaceInstance*>(obj)) {
      U32(w, si->GetItemName());
      Attributes(w, *si);
      Object(w, si->GetSpaceItem());
      return cid_SpaceInstance;
    }
    if (auto* pi = dynamic_cast<const PkPlaneInstance*>(obj)) {
      U32(w, pi->GetItemName());
      Attributes(w, *pi);
      Placement(w, pi->GetPlacement());
      Object(w, pi->GetCurve());
      return cid_PlaneInstance;
    }
    return 0;
  }
};

writer::writer(membuf& buf, int mode) : buf_(buf) {
  PkStreamWriterAccess::Put(*this, kMagic, 4);
  PkStreamWriterAccess::U16(*this, kVersion);
  PkStreamWriterAccess::U16(*this, static_cast<std::uint16_t>(mode));
}

writer::~writer() = default;

std::unique_ptr<writer> writer::CreateMemWriter(membuf& buf, int mode) {
  return std::unique_ptr<writer>(new writer(buf, mode));
}

void writer::writeObjectPointer(const TapeBase* obj) {
  callStart_ = next_;
  PkStreamWriterAccess::Object(*this, obj);
}
writer& writer::operator<<(std::int32_t v) { PkStreamWriterAccess::U32(*this, static_cast<std::uint32_t>(v)); return *this; }
writer& writer::operator<<(std::uint32_t v) { PkStreamWriterAccess::U32(*this, v); return *this; }
writer& writer::operator<<(std::int64_t v) { PkStreamWriterAccess::U64(*this, static_cast<std::uint64_t>(v)); return *this; }
writer& writer::operator<<(double v) { PkStreamWriterAccess::F64(*this, v); return *this; }
writer& writer::operator<<(bool v) { PkStreamWriterAccess::U8(*this, v ? 1 : 0); return *this; }
void writer::writeBytes(const void* data, std::size_t len) { PkStreamWriterAccess::Put(*this, data, len); }

// ---- Reading ----------------------------------------------------------------------------------

class PkStreamReaderAccess {
 public:
  [[noreturn]] static void Fail(const std::string& what) { throw PkStreamError("kernel stream: " + what); }

  static std::size_t Limit(const reader& r) { return r.limits_.empty() ? r.data_.size() : r.limits_.back(); }
  static std::size_t Left(const reader& r) { return Limit(r) - r.pos_; }
  static const std::uint8_t* Take(reader& r, std::size_t n) {
    if (n > Left(r)) Fail("truncated data");
    const std::uint8_t* p = r.data_.data() + r.pos_;
    r.pos_ += n;
    return p;
  }
  static std::uint8_t U8(reader& r) { return *Take(r, 1); }
  static std::uint16_t U16(reader& r) {
    const std::uint8_t* p = Take(r, 2);
    return std::uint16_t(p[0] | (p[1] << 8));
  }
  static std::uint32_t U32(reader& r) {
    const std::uint8_t* p = Take(r, 4);
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
  }
  static std::uint64_t U64(reader& r) {
    const std::uint64_t lo = U32(r);
    return lo | (std::uint64_t(U32(r)) << 32);
  }
  static double F64(reader& r) {
    const std::uint64_t v = U64(r);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  // A finite number (damaged streams may hold anything).
  static double Real(reader& r) {
    const double d = F64(r);
    if (!std::isfinite(d)) Fail("bad number");
    return d;
  }
  static std::uint32_t Count(reader& r, std::size_t minBytes) {
    const std::uint32_t n = U32(r);
    if (minBytes && static_cast<std::size_t>(n) > Left(r) / minBytes) Fail("count beyond the data");
    return n;
  }
  static PkCartPoint3D Point(reader& r) {
    const double x = Real(r), y = Real(r), z = Real(r);
    return {x, y, z};
  }
  static PkVector3D Vector(reader& r) {
    const double x = Real(r), y = Real(r), z = Real(r);
    return {x, y, z};
  }
  static PkPlacement3D Placement(reader& r) {
    PkPlacement3D p;
    const PkCartPoint3D o = Point(r);
    const PkVector3D x = Vector(r), y = Vector(r), z = Vector(r);
    p.SetAll(o, x, y, z);
    return p;
  }
  static PkWideString WString(reader& r) {
    const std::uint32_t n = Count(r, 4);
    PkWideString s;
    s.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) s.push_back(static_cast<char32_t>(U32(r)));
    return s;
  }
  static PkName Name(reader& r) {
    const std::uint32_t n = Count(r, 4);
    PkName name;
    for (std::uint32_t i = 0; i < n; ++i) name.Add(U32(r));
    name.SetCopyIndex(U32(r));
    return name;
  }
  static std::vector<PkAttribute*> ReadAttributes(reader& r) {
    const std::uint32_t n = Count(r, 1);
    std::vector<PkAttribute*> attrs;
    for (std::uint32_t i = 0; i < n; ++i) {
      TapeBase* o = Object(r);
      auto* a = dynamic_cast<PkAttribute*>(o);
      if (!a || a->GetUseCount() > 1) Fail("attribute expected");
      attrs.push_back(a);
    }
    return attrs;
  }
  static void Attach(PkAttributeContainer& c, const std::vector<PkAttribute*>& attrs) {
    for (PkAttribute* a : attrs) c.AddAttribute(a, false);
  }
  static void Attributes(reader& r, PkAttributeContainer& c) { Attach(c, ReadAttributes(r)); }
  static std::string Blob(reader& r) {
    std::uint64_t h = 0;
    return Blob(r, h);
  }
  /// The same, with the bytes' hash (Fnv64) in `h`.
  static std::string Blob(reader& r, std::uint64_t& h) {
    const std::uint32_t n = Count(r, 1);
    const std::uint64_t stored = U64(r);
    const std::uint8_t* p = Take(r, n);
    h = Fnv64(p, n);
    if (h != Unmix(stored)) Fail("check sum mismatch");
    return std::string(reinterpret_cast<const char*>(p), n);
  }
  // A shape of the stream, checked unless known. With `deferred`, a shape
  // read from the bytes a checked shape was stored as is not stored anew
  // here: `deferred` takes those bytes (the checked shapes' own, shared),
  // which the body the caller makes of it keeps as its verdict
  // (PkCheckedVerdict::asRead).
  static TopoDS_Shape Shape(reader& r, TopAbs_ShapeEnum type,
                            std::shared_ptr<const std::string>* deferred = nullptr) {
    std::uint64_t h = 0;
    const std::string bytes = Blob(r, h);
    TopoDS_Shape s;
    std::string fault = RootOrientationFault(bytes);
    if (!fault.empty()) Fail("bad shape: " + fault);
    try {
      std::istringstream is(bytes, std::ios::binary);
      BinTools::Read(s, is);
      if (!s.IsNull()) {
        // Known as read (the bytes a checked shape was written as) or as this
        // process stores it; kept as the latter, which later writes match.
        std::shared_ptr<const std::string> checked;
        if (s.Location().IsIdentity()) checked = CheckedShapes::Instance().Held(bytes, h);
        const bool asRead = checked != nullptr;
        if (asRead && deferred) {
          *deferred = std::move(checked);  // the cache's, not another copy
        } else if (auto [key, keyHash] = VerdictKey(s); asRead) {
          CheckedShapes::Instance().Add(std::move(key), keyHash);
        } else if (!CheckedShapes::Instance().Known(key, keyHash)) {
          if (!r.trusted_) fault = ShapeFault(s);
          if (fault.empty() && (!r.trusted_ || r.trustedChecked_))
            CheckedShapes::Instance().Add(std::move(key), keyHash);
        }
      }
    } catch (...) {
      Fail("bad shape");
    }
    if (!fault.empty()) Fail("bad shape: " + fault);
    if (type != TopAbs_SHAPE && (s.IsNull() || s.ShapeType() != type)) Fail("unexpected shape");
    return s;
  }
  static Handle(Geom_Curve) Curve3(reader& r) {
    const std::string bytes = Blob(r);
    Handle(Geom_Curve) c;
    try {
      std::istringstream is(bytes, std::ios::binary);
      BinTools_CurveSet::ReadCurve(is, c);
    } catch (...) {
      Fail("bad curve");
    }
    if (c.IsNull()) Fail("bad curve");
    return c;
  }
  static Handle(Geom2d_Curve) Curve2(reader& r) {
    const std::string bytes = Blob(r);
    Handle(Geom2d_Curve) c;
    try {
      std::istringstream is(bytes, std::ios::binary);
      BinTools_Curve2dSet::ReadCurve2d(is, c);
    } catch (...) {
      Fail("bad curve");
    }
    if (c.IsNull()) Fail("bad curve");
    return c;
  }
  static Handle(Geom_Surface) Surface(reader& r) {
    const std::string bytes = Blob(r);
    Handle(Geom_Surface) s;
    try {
      std::istringstream is(bytes, std::ios::binary);
      BinTools_SurfaceSet::ReadSurface(is, s);
    } catch (...) {
      Fail("bad surface");
    }
    if (s.IsNull()) Fail("bad surface");
    return s;
  }

  template <class T>
  static T* Track(reader& r, T* obj) {
    obj->AddRef();
    r.created_.push_back(obj);
    return obj;
  }

  template <class T>
  static T* ObjectAs(reader& r) {
    TapeBase* o = Object(r);
    if (!o) return nullptr;
    auto* t = dynamic_cast<T*>(o);
    if (!t) Fail("unexpected object kind");
    return t;
  }

  static TapeBase* Object(reader& r) {
    const std::uint8_t tag = U8(r);
    if (tag == 0) return nullptr;
    if (tag == 2) {
      const std::uint32_t n = U32(r);
      if (n >= r.objects_.size() || !r.objects_[n] || (r.depth_ > 0 && n < r.callStart_))
        Fail("bad object reference");
      return r.objects_[n];
    }
    if (tag != 1) Fail("bad object tag");
    if (r.depth_ >= kMaxDepth) Fail("objects nested too deep");
    const std::uint16_t id = U16(r);
    const std::uint32_t len = U32(r);
    if (len > Left(r)) Fail("object beyond the data");
    const std::size_t number = r.objects_.size();
    r.objects_.push_back(nullptr);
    r.limits_.push_back(r.pos_ + len);
    ++r.depth_;
    TapeBase* obj = Body(r, id);
    --r.depth_;
    if (r.pos_ != r.limits_.back()) Fail("object size mismatch");
    r.limits_.pop_back();
    r.objects_[number] = obj;
    return obj;
  }

  static TapeBase* Body(reader& r, std::uint16_t id) {
    switch (id) {
      case cid_Solid: {
        const SimpleName itemName = U32(r);
        const std::vector<PkAttribute*> attrs = ReadAttributes(r);
        std::shared_ptr<const std::string> asRead;
        const TopoDS_Shape shape = Shape(r, TopAbs_SHAPE, &asRead);
        TopTools_IndexedMapOfShape map;
        if (!shape.IsNull()) TopExp::MapShapes(shape, TopAbs_FACE, map);
        const std::uint32_t n = Count(r, 13);
        std::vector<TopoDS_Face> faces;
        std::vector<PkName> names;
        std::vector<std::vector<PkAttribute*>> faceAttrs;
        for (std::uint32_t i = 0; i < n; ++i) {
          const std::uint32_t index = U32(r);
          const std::uint8_t o = U8(r);
          if (index < 1 || static_cast<int>(index) > map.Extent() || o > TopAbs_EXTERNAL) Fail("bad face");
          faces.push_back(TopoDS::Face(map(static_cast<int>(index)).Oriented(static_cast<TopAbs_Orientation>(o))));
          names.push_back(Name(r));
          faceAttrs.push_back(ReadAttributes(r));
        }
        PkSolid* s = Track(r, PkTopoAccess::NewSolid(shape, faces));
        if (asRead) PkTopoAccess::SetChecked(*s, {shape, 0, 0, std::move(asRead)});
        s->SetItemName(itemName);
        Attach(*s, attrs);
        for (std::size_t i = 0; i < faces.size(); ++i) {
          s->GetFace(i)->SetName(names[i]);
          Attach(*s->GetFace(i), faceAttrs[i]);
        }
        return s;
      }
      case cid_Face: {
        const TopoDS_Shape sh = Shape(r, TopAbs_FACE);
        PkFace* f = Track(r, PkTopoAccess::NewFace(TopoDS::Face(sh)));
        f->SetName(Name(r));
        Attributes(r, *f);
        return f;
      }
      case cid_CurveEdge:
      case cid_Edge: {
        const TopoDS_Shape sh = Shape(r, TopAbs_EDGE);
        PkCurveEdge* e = Track(r, PkTopoAccess::NewCurveEdge(TopoDS::Edge(sh)));
        e->SetName(Name(r));
        Attributes(r, *e);
        return e;
      }
      case cid_Vertex: {
        const TopoDS_Shape sh = Shape(r, TopAbs_VERTEX);
        PkVertex* v = Track(r, PkTopoAccess::NewVertex(TopoDS::Vertex(sh)));
        v->SetName(Name(r));
        Attributes(r, *v);
        return v;
      }
      case cid_LineSegment: {
        const double x1 = Real(r), y1 = Real(r), x2 = Real(r), y2 = Real(r);
        return Track(r, new PkLineSegment(PkCartPoint(x1, y1), PkCartPoint(x2, y2)));
      }
      case cid_Arc: {
        const double cx = Real(r), cy = Real(r), rad = Real(r), a1 = Real(r), a2 = Real(r);
        const int sense = static_cast<int>(U32(r));
        const PkCartPoint c(cx, cy);
        const PkCartPoint p1 = c + PkCartPoint(std::cos(a1), std::sin(a1)) * rad;
        const PkCartPoint p2 = c + PkCartPoint(std::cos(a2), std::sin(a2)) * rad;
        return Track(r, new PkArc(c, rad, p1, p2, sense));
      }
      case cid_Curve: {
        Handle(Geom2d_Curve) c = Curve2(r);
        const double t0 = Real(r), t1 = Real(r);
        PkCurve* curve = nullptr;
        try {
          curve = PkGeomFactory::Curve(c, t0, t1);
        } catch (...) {
          Fail("bad curve");
        }
        if (!curve) Fail("bad curve");
        return Track(r, curve);
      }
      case cid_Contour: {
        const std::uint32_t n = Count(r, 1);
        std::vector<PkCurve*> segs;
        for (std::uint32_t i = 0; i < n; ++i) {
          PkCurve* s = ObjectAs<PkCurve>(r);
          if (!s) Fail("missing segment");
          segs.push_back(s);
        }
        auto* c = Track(r, new PkContour);
        for (PkCurve* s : segs) c->AddSegment(s);
        return c;
      }
      case cid_Curve3D: {
        Handle(Geom_Curve) c = Curve3(r);
        const double t0 = Real(r), t1 = Real(r);
        PkCurve3D* curve = nullptr;
        try {
          curve = PkGeomFactory::Curve3D(c, t0, t1);
        } catch (...) {
          Fail("bad curve");
        }
        if (!curve) Fail("bad curve");
        return Track(r, curve);
      }
      case cid_Contour3D: {
        const std::uint32_t n = Count(r, 1);
        std::vector<PkCurve3D*> segs;
        for (std::uint32_t i = 0; i < n; ++i) {
          PkCurve3D* s = ObjectAs<PkCurve3D>(r);
          if (!s) Fail("missing segment");
          segs.push_back(s);
        }
        auto* c = Track(r, new PkContour3D);
        for (PkCurve3D* s : segs) c->AddSegment(s);
        return c;
      }
      case cid_PlaneCurve: {
        const PkPlacement3D p = Placement(r);
        PkCurve* c = ObjectAs<PkCurve>(r);
        if (!c) Fail("missing plane curve");
        return Track(r, new PkPlaneCurve(p, *c, true));
      }
      case cid_Surface: {
        Handle(Geom_Surface) s = Surface(r);
        const double u0 = Real(r), u1 = Real(r), v0 = Real(r), v1 = Real(r);
        PkSurface* surf = nullptr;
        try {
          surf = PkGeomFactory::Surface(s, u0, u1, v0, v1);
        } catch (...) {
          Fail("bad surface");
        }
        if (!surf) Fail("bad surface");
        return Track(r, surf);
      }
      case cid_IntAttribute:
      case cid_BoolAttribute:
      case cid_DoubleAttribute:
      case cid_StringAttribute:
      case cid_GeomAttribute: {
        const PkWideString prompt = WString(r);
        const bool changeable = U8(r) != 0;
        switch (id) {
          case cid_IntAttribute:
            return Track(r, new PkIntAttribute(prompt, changeable, static_cast<int>(U32(r))));
          case cid_BoolAttribute:
            return Track(r, new PkBoolAttribute(prompt, changeable, U32(r) != 0));
          case cid_DoubleAttribute:
            return Track(r, new PkDoubleAttribute(prompt, changeable, F64(r)));
          case cid_StringAttribute:
            return Track(r, new PkStringAttribute(prompt, changeable, WString(r)));
          default: {
            const auto creator = static_cast<PkeCreatorType>(U32(r));
            PkSpaceItem* item = ObjectAs<PkSpaceItem>(r);
            if (!item) Fail("missing geometry");
            return Track(r, new PkGeomAttribute(item, creator, changeable, prompt, 0));
          }
        }
      }
      case cid_WireFrame: {
        auto* wf = Track(r, new PkWireFrame);
        wf->SetItemName(U32(r));
        Attributes(r, *wf);
        const std::uint32_t n = Count(r, 1);
        for (std::uint32_t i = 0; i < n; ++i) {
          PkEdge* e = ObjectAs<PkEdge>(r);
          if (!e) Fail("missing edge");
          wf->AddEdge(*e);
        }
        return wf;
      }
      case cid_PointFrame: {
        auto* pf = Track(r, new PkPointFrame);
        pf->SetItemName(U32(r));
        Attributes(r, *pf);
        const std::uint32_t n = Count(r, 24);
        for (std::uint32_t i = 0; i < n; ++i) pf->AddPoint(Point(r));
        return pf;
      }
      case cid_SpaceInstance: {
        const SimpleName name = U32(r);
        const std::vector<PkAttribute*> attrs = ReadAttributes(r);
        PkSpaceItem* item = ObjectAs<PkSpaceItem>(r);
        if (!item) Fail("missing geometry");
        auto* si = Track(r, new PkSpaceInstance(*item));
        si->SetItemName(name);
        Attach(*si, attrs);
        return si;
      }
      case cid_PlaneInstance: {
        const SimpleName name = U32(r);
        const std::vector<PkAttribute*> attrs = ReadAttributes(r);
        const PkPlacement3D p = Placement(r);
        PkCurve* c = ObjectAs<PkCurve>(r);
        if (!c) Fail("missing curve");
        auto* pi = Track(r, new PkPlaneInstance(*c, p));
        pi->SetItemName(name);
        Attach(*pi, attrs);
        return pi;
      }
      default:
        Fail("unknown object class");
    }
  }

  static void CheckTop(reader& r) {
    if (r.broken_) Fail("stream already damaged");
  }
};

reader::reader(const std::vector<std::uint8_t>& data, std::size_t pos, int version, int mode)
    : data_(data), pos_(pos), version_(version), mode_(mode) {}

reader::~reader() = default;

std::unique_ptr<reader> reader::CreateMemReader(membuf& buf, int) {
  const auto& d = buf.Data();
  if (d.size() < 8 || std::memcmp(d.data(), kMagic, 4) != 0) return nullptr;
  const int version = d[4] | (d[5] << 8);
  const int mode = d[6] | (d[7] << 8);
  if (version < 1 || version > kVersion) return nullptr;
  return std::unique_ptr<reader>(new reader(d, 8, version, mode));
}

TapeBase* reader::readObjectPointer() {
  PkStreamReaderAccess::CheckTop(*this);
  const std::size_t firstNew = objects_.size();
  callStart_ = firstNew;
  created_.clear();
  try {
    TapeBase* obj = PkStreamReaderAccess::Object(*this);
    for (TapeBase* t : created_) static_cast<PkRefItem*>(t)->DecRef();
    created_.clear();
    return obj;
  } catch (...) {
    broken_ = true;
    for (std::size_t i = firstNew; i < objects_.size(); ++i) objects_[i] = nullptr;
    limits_.clear();
    depth_ = 0;
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) PkRefItem::DropRef(static_cast<PkRefItem*>(*it));
    created_.clear();
    try {
      throw;
    } catch (const PkStreamError&) {
      throw;
    } catch (...) {
      throw PkStreamError("kernel stream: damaged object");
    }
  }
}

reader& reader::operator>>(std::int32_t& v) {
  PkStreamReaderAccess::CheckTop(*this);
  v = static_cast<std::int32_t>(PkStreamReaderAccess::U32(*this));
  return *this;
}
reader& reader::operator>>(std::uint32_t& v) {
  PkStreamReaderAccess::CheckTop(*this);
  v = PkStreamReaderAccess::U32(*this);
  return *this;
}
reader& reader::operator>>(std::int64_t& v) {
  PkStreamReaderAccess::CheckTop(*this);
  v = static_cast<std::int64_t>(PkStreamReaderAccess::U64(*this));
  return *this;
}
reader& reader::operator>>(double& v) {
  PkStreamReaderAccess::CheckTop(*this);
  v = PkStreamReaderAccess::F64(*this);
  return *this;
}
reader& reader::operator>>(bool& v) {
  PkStreamReaderAccess::CheckTop(*this);
  v = PkStreamReaderAccess::U8(*this) != 0;
  return *this;
}
void reader::readBytes(void* data, std::size_t len) {
  PkStreamReaderAccess::CheckTop(*this);
  std::memcpy(data, PkStreamReaderAccess::Take(*this, len), len);
}
std::size_t reader::Remaining() const { return data_.size() - pos_; }

// ---- Files and models -------------------------------------------------------------------------

std::string PkPathBytes(const PkWideChar* fileName) {
  std::string s;
  if (!fileName) return s;
  for (const PkWideChar* p = fileName; *p; ++p) {
    const std::uint32_t c = static_cast<std::uint32_t>(*p);
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      s += static_cast<char>(c - 0xDC00);  // a byte of a name that is not UTF-8, kept as it was
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

std::unique_ptr<membuf> createiobuf(const PkWideChar* fileName) {
  const std::string path = PkPathBytes(fileName);
  if (path.empty()) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > kMaxFile) return nullptr;
  in.seekg(0, std::ios::beg);
  auto buf = std::make_unique<membuf>();
  buf->Data().resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(buf->Data().data()), size)) return nullptr;
  return buf;
}

bool writeiobuftodisk(const membuf& buf, const PkWideChar* fileName) {
  const std::string path = PkPathBytes(fileName);
  if (path.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(buf.Data().data()), static_cast<std::streamsize>(buf.Data().size()));
  return static_cast<bool>(out);
}

void WriteModelItems(writer& out, const PkModel& model) {
  out << kModelMagic;
  out << static_cast<std::uint32_t>(model.ItemsCount());
  for (std::size_t i = 0; i < model.ItemsCount(); ++i) {
    out << model.GetItemName(i);
    out.writeObjectPointer(model.GetItem(i));
  }
}

bool ReadModelItems(reader& in, PkModel& model) {
  std::uint32_t magic = 0;
  in >> magic;
  if (magic != kModelMagic) return false;
  std::uint32_t n = 0;
  in >> n;
  if (n > in.Remaining()) throw PkStreamError("kernel stream: item count beyond the data");
  std::vector<std::pair<PkItem*, SimpleName>> items;
  try {
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t name = 0;
      in >> name;
      TapeBase* o = in.readObjectPointer();
      auto* item = dynamic_cast<PkItem*>(o);
      if (o && !item) {
        auto* ref = dynamic_cast<PkRefItem*>(o);
        if (ref && ref->GetUseCount() == 0) delete ref;
        throw PkStreamError("kernel stream: model item expected");
      }
      if (item) {
        item->AddRef();
        items.emplace_back(item, name);
      }
    }
  } catch (...) {
    for (auto& [item, name] : items) PkRefItem::DropRef(item);
    throw;
  }
  for (auto& [item, name] : items) {
    model.AddItem(*item, name);
    item->DecRef();
  }
  return true;
}

void PkModel::WriteModelItems(writer& out) const { ::WriteModelItems(out, *this); }
bool PkModel::ReadModelItems(reader& in) { return ::ReadModelItems(in, *this); }
