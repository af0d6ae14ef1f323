// Meshing of bodies and faces.
//
// Key to the metric refinement: a face's working mesh is nodes (3D point and
// surface parameters) and triangles (node triples, counter-clockwise about
// the face normal). While a triangle has an edge longer than the step, its
// longest edge is halved (longest-edge bisection, Rivara's LEPP). A border
// edge is halved at the middle of its edge-curve parameters, so it ends up
// halved exactly until its chords are at most the step, whatever the order:
// both faces of an edge get the same points. An inner edge is halved at the
// middle of its surface parameters.
#include "platform/p7k/PkMesh.h"

#include "platform/p7k/PkThreadLoops.h"
#include "platform/p7k/PkThreadLoopsImpl.h"
#include "platform/p7k/PkTopoImpl.h"

#include <BinTools.hxx>
#include <BRepMesh_Context.hxx>
#include <BRepMesh_DelabellaMeshAlgoFactory.hxx>
#include <BRepMesh_FaceDiscret.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepMesh_MeshAlgoFactory.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom2d_Curve.hxx>
#include <IMeshTools_MeshAlgoFactory.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <unordered_map>

// ---- Value classes ------------------------------------------------------------------------

void PkGrid::Flush() {
  points_.clear();
  normals_.clear();
  params_.clear();
  triangles_.clear();
}

void PkGrid::Resize(std::size_t points, std::size_t triangles) {
  points_.resize(points);
  normals_.resize(points);
  params_.resize(points);
  triangles_.resize(triangles);
}

void PkGrid::AddPoint(const PkCartPoint3D& p, const PkVector3D& n, double u, double v) {
  points_.emplace_back();
  normals_.emplace_back();
  params_.emplace_back();
  SetPoint(points_.size() - 1, p, n, u, v);
}

void PkGrid::SetPoint(std::size_t i, const PkCartPoint3D& p, const PkVector3D& n, double u, double v) {
  points_[i] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  normals_[i] = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
  params_[i] = {u, v};
}

void PkGrid::Transform(const PkMatrix3D& m) {
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const PkCartPoint3D p = m.TransformPoint({points_[i].x, points_[i].y, points_[i].z});
    PkVector3D n = m.TransformVector({normals_[i].x, normals_[i].y, normals_[i].z});
    n.Normalize();
    points_[i] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    normals_[i] = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
  }
  if (m.Determinant3() < 0)
    for (auto& t : triangles_) std::swap(t[1], t[2]);
}

void PkPolygon3D::Transform(const PkMatrix3D& m) {
  for (PkCartPoint3D& p : points_) p = m.TransformPoint(p);
}

PkMesh::PkMesh(const PkMesh& other) : PkItem(other) {
  for (PkGrid* g : other.grids_) AddGrid(new PkFloatGrid(static_cast<const PkFloatGrid&>(*g)));
  for (PkPolygon3D* p : other.polygons_) AddPolygon(new PkPolygon3D(*p));
}

PkMesh::~PkMesh() {
  for (PkGrid* g : grids_) PkRefItem::DropRef(g);
  for (PkPolygon3D* p : polygons_) PkRefItem::DropRef(p);
}

void PkMesh::Transform(const PkMatrix3D& m, PkRegTransform*) {
  for (PkGrid* g : grids_) g->Transform(m);
  for (PkPolygon3D* p : polygons_) p->Transform(m);
}

void PkMesh::AddGrid(PkGrid* grid) {
  if (!grid) return;
  grid->AddRef();
  grids_.push_back(grid);
}

void PkMesh::AddPolygon(PkPolygon3D* polygon) {
  if (!polygon) return;
  polygon->AddRef();
  polygons_.push_back(polygon);
}

// ---- Meshing ------------------------------------------------------------------------------

namespace {

struct FaceMesh {
  std::vector<gp_Pnt> pts;
  std::vector<gp_Pnt2d> uv;
  std::vector<std::array<int, 3>> tris;
  std::vector<char> alive;  // a byte each: read in every step of the refinement
};

std::uint64_t EdgeKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// Runs f(k) for k in [0, n) in chunks over the worker threads (in the
// multithreaded mode, unless this thread holds its loops serial); f must not
// depend on the order.
template <class F>
void ForChunks(std::size_t n, const F& f) {
  const std::size_t chunk = 4096;
  const int chunks = static_cast<int>((n + chunk - 1) / chunk);
  PkParallelFor(chunks, [&](int c) {
    const std::size_t end = std::min(n, static_cast<std::size_t>(c + 1) * chunk);
    for (std::size_t k = static_cast<std::size_t>(c) * chunk; k < end; ++k) f(k);
  });
}

// Parameters strictly between t0 and t1 at which the edge is halved until
// every chord is at most `step` (in the order from t0 to t1).
void Halve(const Handle(Geom_Curve)& c, double t0, double t1, double step, int depth, std::vector<double>& out) {
  if (depth > 24 || c->Value(t0).Distance(c->Value(t1)) <= step) return;
  const double m = 0.5 * (t0 + t1);
  Halve(c, t0, m, step, depth + 1, out);
  out.push_back(m);
  Halve(c, m, t1, step, depth + 1, out);
}

// A border edge of the working mesh: its edge curve, its curve on the face's
// surface and its parameters at its two nodes (in the order of the key).
// Without curves it is a cut between parts of a face refined apart, halved at
// the middle of its surface parameters: both parts get the same points.
struct Border {
  Handle(Geom_Curve) c3;
  Handle(Geom2d_Curve) c2;
  double ta = 0, tb = 0;
  int a = 0, b = 0;
};

// The edges of the working mesh in one flat table (open addressing, linear
// probing): each key beside the triangles on the edge, in the order they
// were linked (two in the slot; more only in a broken mesh, kept aside), and
// the border the edge is, if any. An edge is dropped once it has neither
// triangles nor a border, so the table holds about the mesh's live edges.
class EdgeMap {
 public:
  /// The triangles on an edge (a view, valid until the table changes).
  struct Tris {
    const int* first = nullptr;
    const int* last = nullptr;
    const int* begin() const { return first; }
    const int* end() const { return last; }
  };

  /// Makes room for about `edges` edges.
  void reserve(std::size_t edges) {
    std::size_t cap = 16;
    while (cap < 2 * edges) cap *= 2;
    if (cap > slots_.size()) Rehash(cap);
  }
  /// The triangles on an edge (none for an unknown edge).
  Tris Find(std::uint64_t key) const {
    int border;
    return Find(key, border);
  }
  /// The same, and the border index of the edge (or -1).
  Tris Find(std::uint64_t key, int& border) const {
    const Slot* s = Get(key);
    border = s ? s->border : -1;
    if (!s) return {};
    const int* p = s->n <= 2 ? s->t : more_[static_cast<std::size_t>(s->t[0])].data();
    return {p, p + s->n};
  }
  /// The border index of an edge, or -1.
  int Border(std::uint64_t key) const {
    const Slot* s = Get(key);
    return s ? s->border : -1;
  }
  void SetBorder(std::uint64_t key, int border) { Put(key).border = border; }
  void ClearBorder(std::uint64_t key) {
    const std::size_t i = Index(key);
    if (i == kNone) return;
    slots_[i].border = -1;
    if (slots_[i].n == 0) Erase(i);
  }
  /// Puts triangle t last on the edge.
  void Link(std::uint64_t key, int t) { Append(Put(key), t); }
  /// Link(key, t) then Link(key, u), with one look-up.
  void Link(std::uint64_t key, int t, int u) {
    Slot& s = Put(key);
    Append(s, t);
    Append(s, u);
  }
  /// Takes triangle t off the edge.
  void Unlink(std::uint64_t key, int t) {
    const std::size_t i = Index(key);
    if (i == kNone) return;
    Remove(slots_[i], t);
    if (slots_[i].n == 0 && slots_[i].border < 0) Erase(i);
  }
  /// Unlink(key, t) then Unlink(key, u), with one look-up.
  void Unlink(std::uint64_t key, int t, int u) {
    const std::size_t i = Index(key);
    if (i == kNone) return;
    Remove(slots_[i], t);
    Remove(slots_[i], u);
    if (slots_[i].n == 0 && slots_[i].border < 0) Erase(i);
  }
  /// Unlink(key, t) then Link(key, u), with one look-up.
  void Replace(std::uint64_t key, int t, int u) {
    const std::size_t i = Index(key);
    if (i == kNone) {
      Link(key, u);
      return;
    }
    Remove(slots_[i], t);
    Append(slots_[i], u);
  }

 private:
  struct Slot {
    std::uint64_t key = kEmpty;
    int n = 0;
    int border = -1;
    int t[2] = {0, 0};  // the triangles, or t[0] the list kept aside when n > 2
  };
  static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
  static constexpr std::size_t kNone = ~std::size_t(0);
  void Append(Slot& s, int t) {
    if (s.n < 2) {
      s.t[s.n++] = t;
      return;
    }
    if (s.n == 2) {
      std::vector<int> list(s.t, s.t + 2);
      s.t[1] = 0;
      if (!freeMore_.empty()) {
        s.t[0] = freeMore_.back();
        freeMore_.pop_back();
        more_[static_cast<std::size_t>(s.t[0])] = std::move(list);
      } else {
        s.t[0] = static_cast<int>(more_.size());
        more_.push_back(std::move(list));
      }
    }
    more_[static_cast<std::size_t>(s.t[0])].push_back(t);
    ++s.n;
  }
  // Takes t off the slot's list, keeping the others' order.
  void Remove(Slot& s, int t) {
    if (s.n <= 2) {
      int* p = s.t;
      s.n = static_cast<int>(std::remove(p, p + s.n, t) - p);
      return;
    }
    std::vector<int>& list = more_[static_cast<std::size_t>(s.t[0])];
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
    s.n = static_cast<int>(list.size());
    if (s.n <= 2) {
      freeMore_.push_back(s.t[0]);
      std::copy(list.begin(), list.end(), s.t);
      list.clear();
    }
  }
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & (slots_.size() - 1);
  }
  std::size_t Index(std::uint64_t key) const {
    if (slots_.empty()) return kNone;
    for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].key == key) return i;
      if (slots_[i].key == kEmpty) return kNone;
    }
  }
  const Slot* Get(std::uint64_t key) const {
    const std::size_t i = Index(key);
    return i == kNone ? nullptr : &slots_[i];
  }
  Slot& Put(std::uint64_t key) {
    if (2 * (size_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    std::size_t i = Home(key);
    for (; slots_[i].key != key; i = (i + 1) & (slots_.size() - 1))
      if (slots_[i].key == kEmpty) {
        slots_[i].key = key;
        ++size_;
        break;
      }
    return slots_[i];
  }
  // Empties slot i and moves later keys of its run back into the gap, so
  // that every key stays reachable from its home slot.
  void Erase(std::size_t i) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t j = i;
    for (;;) {
      j = (j + 1) & mask;
      if (slots_[j].key == kEmpty) break;
      const std::size_t h = Home(slots_[j].key);
      // Slot j's key may fill the gap at i unless its home lies cyclically in (i, j].
      if (((j - h) & mask) >= ((j - i) & mask)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot();
    --size_;
  }
  void Rehash(std::size_t cap) {
    std::vector<Slot> old(cap);
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.key == kEmpty) continue;
      std::size_t i = Home(s.key);
      while (slots_[i].key != kEmpty) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = s;
    }
  }
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  std::vector<std::vector<int>> more_;
  std::vector<int> freeMore_;
};

// Longest-edge bisection (LEPP): the longest edge of a triangle is halved
// only when it is the longest edge of the triangle on its other side too;
// otherwise that triangle is refined first. Border edges are halved at the
// middle of their curve parameters, inner edges at the middle of their
// surface parameters.
class Refiner {
 public:
  Refiner(FaceMesh& m, const Handle(Geom_Surface)& s, double step) : m_(m), s_(s), step_(step) {
    nodeTri_.assign(m_.pts.size(), -1);
    edges_.reserve(EdgesOf(m_.tris.size()));
    for (std::size_t t = 0; t < m_.tris.size(); ++t) {
      Link(static_cast<int>(t));
      for (int v : m_.tris[t]) nodeTri_[static_cast<std::size_t>(v)] = static_cast<int>(t);
    }
  }

  /// True when no border edge passes within `margin` (mm) of the point.
  bool Clear(const gp_Pnt2d& uv, double margin) const {
    const gp_XY p(uv.X() * su_, uv.Y() * sv_);
    const int r = static_cast<int>(margin / cell_) + 1;
    const int cx = CellX(p.X()), cy = CellY(p.Y());
    for (int j = std::max(0, cy - r); j <= std::min(ny_ - 1, cy + r); ++j)
      for (int i = std::max(0, cx - r); i <= std::min(nx_ - 1, cx + r); ++i)
        for (int e = borderCells_[static_cast<std::size_t>(j) * nx_ + i].head; e >= 0;
             e = borderPool_[static_cast<std::size_t>(e)].next) {
          const int a = borderPool_[static_cast<std::size_t>(e)].a, b = borderPool_[static_cast<std::size_t>(e)].b;
          const gp_XY pa = UV(a), pb = UV(b), ab = pb - pa;
          const double l2 = ab.SquareModulus();
          const double t = l2 > 0 ? std::min(1.0, std::max(0.0, (p - pa).Dot(ab) / l2)) : 0.0;
          // Near a border edge, unless the edge has been halved since it was
          // put in the cell (its halves are in the cells too).
          if ((p - (pa + ab * t)).Modulus() < margin && edges_.Border(EdgeKey(a, b)) >= 0) return false;
        }
    return true;
  }

  void AddBorder(const Border& b) {
    const std::uint64_t key = EdgeKey(b.a, b.b);
    const int i = edges_.Border(key);
    if (i >= 0) {
      borders_[static_cast<std::size_t>(i)] = b;
      return;
    }
    edges_.SetBorder(key, static_cast<int>(borders_.size()));
    borders_.push_back(b);
  }
  /// Makes room for the edges of about `triangles` triangles.
  void Reserve(std::size_t triangles) { edges_.reserve(EdgesOf(triangles)); }
  /// The border edge between two nodes, or null for an inner edge.
  const Border* BorderOf(int a, int b) const {
    const int i = edges_.Border(EdgeKey(a, b));
    return i < 0 ? nullptr : &borders_[static_cast<std::size_t>(i)];
  }
  /// Halves the edge between two nodes (and the triangles on it); the new node.
  int Split(int a, int b) { return Bisect(a, b); }
  /// The triangle across the edge (a, b) of triangle t, or -1.
  int Across(int t, int a, int b) const { return Neighbour(t, a, b); }
  /// The nodes added on cuts between parts of a face.
  const std::vector<int>& CutNodes() const { return cutNodes_; }
  /// The triangle holding a point, or -1; onA/onB name the edge it lies on.
  int Holder(const gp_Pnt2d& uv, int& onA, int& onB) const { return Locate(uv, onA, onB); }

  /// Halves the border edges until their chords are at most the step.
  void SplitBorders() {
    std::vector<std::uint64_t> keys;
    for (const Border& b : borders_) keys.push_back(EdgeKey(b.a, b.b));
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const int k = edges_.Border(keys[i]);
      if (k < 0) continue;
      const int a = borders_[static_cast<std::size_t>(k)].a, b = borders_[static_cast<std::size_t>(k)].b;
      if (Length(a, b) <= step_) continue;
      const int n = Bisect(a, b, flat_);
      keys.push_back(EdgeKey(a, n));
      keys.push_back(EdgeKey(n, b));
    }
  }

  /// Metric factors of the surface parameters (mm per unit of u and v),
  /// and the bucket grid that finds nodes and border edges near a point.
  /// On a flat face the scaled parameters are lengths, so halving an edge
  /// also flips the edges around the new node to the Delaunay ones.
  void SetScale(double su, double sv, bool flat) {
    flat_ = flat;
    su_ = su;
    sv_ = sv;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (std::size_t i = 0; i < m_.uv.size(); ++i) {
      const gp_XY p = UV(static_cast<int>(i));
      x0 = std::min(x0, p.X()), y0 = std::min(y0, p.Y()), x1 = std::max(x1, p.X()), y1 = std::max(y1, p.Y());
    }
    cell_ = std::max(step_, 1e-9);
    ox_ = x0 - cell_;
    oy_ = y0 - cell_;
    nx_ = std::min(4096, static_cast<int>((x1 - x0) / cell_) + 3);
    ny_ = std::min(4096, static_cast<int>((y1 - y0) / cell_) + 3);
    cell_ = std::max(cell_, std::max((x1 - x0 + 2 * step_) / nx_, (y1 - y0 + 2 * step_) / ny_));
    nodeCells_.assign(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_), Cell());
    borderCells_.assign(nodeCells_.size(), Cell());
    nodePool_.clear();
    nodePool_.reserve(m_.uv.size());
    borderPool_.clear();
    for (std::size_t i = 0; i < m_.uv.size(); ++i) Bucket(static_cast<int>(i));
    for (const Border& b : borders_) BucketBorder(b.a, b.b);
    for (std::size_t t = 0; t < m_.tris.size(); ++t)
      if (m_.alive[t]) {
        const auto& tri = m_.tris[t];
        const double o = Cross(tri[0], tri[1], UV(tri[2]));
        if (o != 0) {
          sense_ = o > 0 ? 1.0 : -1.0;
          break;
        }
      }
  }

  /// Inserts a point inside the face (Delaunay insertion: the triangle
  /// holding it is split, then edges are flipped while a neighbour lies in a
  /// circumcircle; border edges are never flipped). False when the point is
  /// in no triangle.
  bool Insert(const gp_Pnt2d& uv) {
    int onA = -1, onB = -1;
    const int t = Locate(uv, onA, onB);
    if (t < 0) return false;
    const int n = AddNode(s_->Value(uv.X(), uv.Y()), uv);
    std::vector<std::pair<int, int>>& check = check_;
    check.clear();
    if (onA >= 0) {
      if (edges_.Border(EdgeKey(onA, onB)) >= 0) {
        m_.pts.pop_back();
        m_.uv.pop_back();
        return false;
      }
      // On an inner edge: split both triangles of the edge.
      const std::vector<int>& tris = TrisOf(onA, onB);
      for (int o : tris) {
        if (!m_.alive[static_cast<std::size_t>(o)]) continue;
        const std::array<int, 3> tri = m_.tris[static_cast<std::size_t>(o)];
        int k = 0;
        while (k < 3 && EdgeKey(tri[k], tri[(k + 1) % 3]) != EdgeKey(onA, onB)) ++k;
        const int p = tri[k], q = tri[(k + 1) % 3], r = tri[(k + 2) % 3];
        SplitAt(o, p, q, r, n);
        check.push_back({q, r});
        check.push_back({r, p});
      }
    } else {
      const std::array<int, 3> tri = m_.tris[static_cast<std::size_t>(t)];
      if (tri[0] == tri[1] || tri[1] == tri[2] || tri[2] == tri[0]) {
        Kill(t);
        for (int k = 0; k < 3; ++k) Add({tri[k], tri[(k + 1) % 3], n});
      } else {
        // As Kill(t) and the three Adds, with fewer look-ups (see Flip).
        m_.alive[static_cast<std::size_t>(t)] = false;
        int nt[3];
        for (int k = 0; k < 3; ++k) nt[k] = AddUnlinked({tri[k], tri[(k + 1) % 3], n});
        for (int k = 0; k < 3; ++k) {
          edges_.Replace(EdgeKey(tri[k], tri[(k + 1) % 3]), t, nt[k]);
          // The edge from node k + 1 to n: the older triangle first.
          const int older = std::min(nt[k], nt[(k + 1) % 3]), newer = std::max(nt[k], nt[(k + 1) % 3]);
          edges_.Link(EdgeKey(tri[(k + 1) % 3], n), older, newer);
        }
      }
      for (int k = 0; k < 3; ++k) check.push_back({tri[k], tri[(k + 1) % 3]});
    }
    while (!check.empty()) {
      const auto [a, b] = check.back();
      check.pop_back();
      Legalize(a, b, n, check);
    }
    hint_ = static_cast<int>(m_.tris.size()) - 1;
    return true;
  }

  void Refine(std::size_t maxNodes) {
    // The triangles with the longest edges first; only those with an edge
    // longer than the step are queued (the others need nothing).
    std::vector<std::pair<double, int>> heap;
    auto enqueue = [&](std::size_t from) {
      for (std::size_t t = from; t < m_.tris.size(); ++t) {
        if (!m_.alive[t]) continue;
        int a, b;
        const double len = LongestEdge(static_cast<int>(t), a, b);
        if (len > step_) {
          heap.push_back({len, -static_cast<int>(t)});
          std::push_heap(heap.begin(), heap.end());
        }
      }
    };
    enqueue(0);
    std::vector<int>& stack = stack_;
    while (!heap.empty() && m_.pts.size() < maxNodes) {
      std::pop_heap(heap.begin(), heap.end());
      const int start = -heap.back().second;
      heap.pop_back();
      if (!m_.alive[static_cast<std::size_t>(start)]) continue;
      const std::size_t before = m_.tris.size();
      stack.assign(1, start);
      while (!stack.empty() && m_.pts.size() < maxNodes) {
        const int t = stack.back();
        int a, b;
        if (!m_.alive[static_cast<std::size_t>(t)] || LongestEdge(t, a, b) <= step_) {
          stack.pop_back();
          continue;
        }
        const int n = Neighbour(t, a, b);
        if (n >= 0) {
          int na, nb;
          LongestEdge(n, na, nb);
          if (EdgeKey(na, nb) != EdgeKey(a, b)) {
            if (stack.size() > 10000) return;  // cannot happen for a proper mesh
            stack.push_back(n);
            continue;
          }
        }
        Bisect(a, b, flat_);
        stack.pop_back();
      }
      enqueue(before);
    }
  }

 private:
  double Length(int a, int b) const {
    return m_.pts[static_cast<std::size_t>(a)].Distance(m_.pts[static_cast<std::size_t>(b)]);
  }
  // The longest edge (a, b) and its length, ties broken by the edge key so
  // that both triangles of an edge agree.
  double LongestEdge(int t, int& a, int& b) const {
    const std::array<int, 3>& tri = m_.tris[static_cast<std::size_t>(t)];
    const double len[3] = {Length(tri[0], tri[1]), Length(tri[1], tri[2]), Length(tri[2], tri[0])};
    int best = 0;
    for (int i = 1; i < 3; ++i)
      if (len[i] > len[best] ||
          (len[i] == len[best] && EdgeKey(tri[i], tri[(i + 1) % 3]) > EdgeKey(tri[best], tri[(best + 1) % 3])))
        best = i;
    a = tri[best];
    b = tri[(best + 1) % 3];
    return len[best];
  }
  int Neighbour(int t, int a, int b) const {
    for (int o : edges_.Find(EdgeKey(a, b)))
      if (o != t && m_.alive[static_cast<std::size_t>(o)]) return o;
    return -1;
  }
  int AddNode(const gp_Pnt& p, const gp_Pnt2d& uv) {
    m_.pts.push_back(p);
    m_.uv.push_back(uv);
    nodeTri_.push_back(-1);
    const int n = static_cast<int>(m_.pts.size()) - 1;
    if (!nodeCells_.empty()) Bucket(n);
    return n;
  }
  // Halves the edge (a, b); with `delaunay`, the edges across the new node
  // are then flipped as for an inserted point.
  int Bisect(int a, int b, bool delaunay = false) {
    int n;
    const std::uint64_t key = EdgeKey(a, b);
    const int bi = edges_.Border(key);
    if (bi >= 0) {
      Border br = std::move(borders_[static_cast<std::size_t>(bi)]);
      edges_.ClearBorder(key);
      const double tm = 0.5 * (br.ta + br.tb);
      if (br.c3.IsNull()) {
        const gp_Pnt2d uv((m_.uv[static_cast<std::size_t>(a)].XY() + m_.uv[static_cast<std::size_t>(b)].XY()) * 0.5);
        n = AddNode(s_->Value(uv.X(), uv.Y()), uv);
        cutNodes_.push_back(n);
      } else {
        n = AddNode(br.c3->Value(tm), br.c2->Value(tm));
      }
      // The first half takes the border's place, the second a new one.
      borders_[static_cast<std::size_t>(bi)] = {br.c3, br.c2, br.ta, tm, br.a, n};
      edges_.SetBorder(EdgeKey(br.a, n), bi);
      edges_.SetBorder(EdgeKey(n, br.b), static_cast<int>(borders_.size()));
      borders_.push_back({std::move(br.c3), std::move(br.c2), tm, br.tb, n, br.b});
      if (!borderCells_.empty()) {
        BucketBorder(br.a, n);
        BucketBorder(n, br.b);
      }
    } else {
      const gp_Pnt2d uv((m_.uv[static_cast<std::size_t>(a)].XY() + m_.uv[static_cast<std::size_t>(b)].XY()) * 0.5);
      n = AddNode(s_->Value(uv.X(), uv.Y()), uv);
    }
    const std::vector<int>& tris = TrisOf(a, b);
    std::vector<std::pair<int, int>>& check = bisectCheck_;
    check.clear();
    for (int t : tris) {
      if (!m_.alive[static_cast<std::size_t>(t)]) continue;
      const std::array<int, 3> tri = m_.tris[static_cast<std::size_t>(t)];
      int k = 0;
      while (k < 3 && !((tri[k] == a && tri[(k + 1) % 3] == b) || (tri[k] == b && tri[(k + 1) % 3] == a))) ++k;
      if (k == 3) continue;
      const int p = tri[k], q = tri[(k + 1) % 3], r = tri[(k + 2) % 3];
      SplitAt(t, p, q, r, n);
      if (delaunay) {
        check.push_back({r, p});
        check.push_back({q, r});
      }
    }
    while (!check.empty()) {
      const auto [c, d] = check.back();
      check.pop_back();
      Legalize(c, d, n, check);
    }
    return n;
  }
  void Link(int t) {
    const auto& tri = m_.tris[static_cast<std::size_t>(t)];
    for (int i = 0; i < 3; ++i) edges_.Link(EdgeKey(tri[i], tri[(i + 1) % 3]), t);
  }
  void Unlink(int t) {
    const auto& tri = m_.tris[static_cast<std::size_t>(t)];
    for (int i = 0; i < 3; ++i) edges_.Unlink(EdgeKey(tri[i], tri[(i + 1) % 3]), t);
  }
  void Add(const std::array<int, 3>& tri) { Link(AddUnlinked(tri)); }
  // A new live triangle, not yet on its edges.
  int AddUnlinked(const std::array<int, 3>& tri) {
    m_.tris.push_back(tri);
    m_.alive.push_back(true);
    const int t = static_cast<int>(m_.tris.size()) - 1;
    for (int v : tri) nodeTri_[static_cast<std::size_t>(v)] = t;
    return t;
  }

  gp_XY UV(int i) const {
    const gp_Pnt2d& p = m_.uv[static_cast<std::size_t>(i)];
    return gp_XY(p.X() * su_, p.Y() * sv_);
  }
  // Cross product of (b - a) and (p - a) in scaled parameters.
  double Cross(int a, int b, const gp_XY& p) const {
    const gp_XY pa = UV(a), pb = UV(b);
    return (pb - pa).Crossed(p - pa);
  }
  // The triangle holding the point (walking from the last insertion, else
  // searching all); onA/onB name the edge it lies on, if any.
  int Locate(const gp_Pnt2d& uv, int& onA, int& onB) const {
    const gp_XY p(uv.X() * su_, uv.Y() * sv_);
    auto test = [&](int t, int& out) {
      const auto& tri = m_.tris[static_cast<std::size_t>(t)];
      const gp_XY a = UV(tri[0]), b = UV(tri[1]), c = UV(tri[2]);
      const double scale = std::max({(b - a).Modulus(), (c - b).Modulus(), (a - c).Modulus(), 1e-12});
      const double eps = 1e-9 * scale;
      out = -1;
      int on = -1;
      for (int k = 0; k < 3; ++k) {
        const double o = sense_ * Cross(tri[k], tri[(k + 1) % 3], p) / scale;
        if (o < -eps) {
          out = k;
          return false;
        }
        if (o <= eps) on = k;
      }
      out = on;
      return true;
    };
    int t = hint_;
    if (t < 0 || t >= static_cast<int>(m_.tris.size()) || !m_.alive[static_cast<std::size_t>(t)]) t = -1;
    // Start from a triangle at the nearest node of the point's cell.
    bool nearStart = false;
    if (!nodeCells_.empty()) {
      double best = 1e300;
      const int cx = CellX(p.X()), cy = CellY(p.Y());
      for (int r = 0; r <= 2 && best == 1e300; ++r)
        for (int j = std::max(0, cy - r); j <= std::min(ny_ - 1, cy + r); ++j)
          for (int i = std::max(0, cx - r); i <= std::min(nx_ - 1, cx + r); ++i)
            for (int e = nodeCells_[static_cast<std::size_t>(j) * nx_ + i].head; e >= 0;
                 e = nodePool_[static_cast<std::size_t>(e)].next) {
              const int v = nodePool_[static_cast<std::size_t>(e)].node;
              const int vt = nodeTri_[static_cast<std::size_t>(v)];
              if (vt < 0 || !m_.alive[static_cast<std::size_t>(vt)]) continue;
              const double d = (UV(v) - p).SquareModulus();
              if (d < best) {
                best = d;
                t = vt;
                nearStart = true;
              }
            }
    }
    for (int steps = 0; t >= 0 && steps < 4096; ++steps) {
      int k;
      if (test(t, k)) {
        const auto& tri = m_.tris[static_cast<std::size_t>(t)];
        onA = k >= 0 ? tri[k] : -1;
        onB = k >= 0 ? tri[(k + 1) % 3] : -1;
        return t;
      }
      const auto& tri = m_.tris[static_cast<std::size_t>(t)];
      const int next = Neighbour(t, tri[k], tri[(k + 1) % 3]);
      // The walk from a nearby node left the face: the point is outside.
      if (next < 0 && nearStart) return -1;
      t = next;
    }
    for (std::size_t i = 0; i < m_.tris.size(); ++i) {
      int k;
      if (m_.alive[i] && test(static_cast<int>(i), k)) {
        const auto& tri = m_.tris[i];
        onA = k >= 0 ? tri[k] : -1;
        onB = k >= 0 ? tri[(k + 1) % 3] : -1;
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  // Flips the edge (a, b) of the triangle (a, b, n) when the node across it
  // lies in the triangle's circumcircle.
  void Legalize(int a, int b, int n, std::vector<std::pair<int, int>>& check) {
    int border = -1;
    const EdgeMap::Tris tris = edges_.Find(EdgeKey(a, b), border);
    if (border >= 0) return;
    int t1 = -1, t2 = -1;
    for (int o : tris) {
      if (!m_.alive[static_cast<std::size_t>(o)]) continue;
      const auto& tri = m_.tris[static_cast<std::size_t>(o)];
      if (tri[0] == n || tri[1] == n || tri[2] == n)
        t1 = o;
      else
        t2 = o;
    }
    if (t1 < 0 || t2 < 0) return;
    const auto& far = m_.tris[static_cast<std::size_t>(t2)];
    const int d = far[0] != a && far[0] != b ? far[0] : (far[1] != a && far[1] != b ? far[1] : far[2]);
    // Orient (a, b, n) counter-clockwise in scaled parameters.
    const auto& near = m_.tris[static_cast<std::size_t>(t1)];
    int k = 0;
    while (near[k] != n) ++k;
    const int p = near[(k + 1) % 3], q = near[(k + 2) % 3];  // (n, p, q) in mesh order
    gp_XY A = UV(n), B = UV(p), C = UV(q);
    if (sense_ < 0) std::swap(B, C);
    const gp_XY D = UV(d);
    const double adx = A.X() - D.X(), ady = A.Y() - D.Y(), bdx = B.X() - D.X(), bdy = B.Y() - D.Y(),
                 cdx = C.X() - D.X(), cdy = C.Y() - D.Y();
    const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) - (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                       (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    const double longest = std::max({(B - A).Modulus(), (C - A).Modulus(), (D - A).Modulus(), 1e-12});
    const double scale = longest * longest * longest * longest;
    if (det <= 1e-12 * scale) return;
    // (n, p, q) and the far triangle become (n, p, d) and (n, d, q).
    if (n == p || n == q || d == p || d == q) {
      Kill(t1);
      Kill(t2);
      Add({n, p, d});
      Add({n, d, q});
    } else {
      Flip(t1, t2, n, p, q, d);
    }
    check.push_back({p, d});
    check.push_back({d, q});
  }
  // Replaces triangles t1 = (n, p, q) and t2 on (p, q), whose far node is
  // d, by (n, p, d) and (n, d, q). The edges end as if both were killed and
  // the two added in turn (each outer edge drops its old triangle and takes
  // the new one last, (p, q) goes and (n, d) comes), only with fewer
  // look-ups. The four nodes must differ.
  void Flip(int t1, int t2, int n, int p, int q, int d) {
    m_.alive[static_cast<std::size_t>(t1)] = false;
    m_.alive[static_cast<std::size_t>(t2)] = false;
    const int ta = AddUnlinked({n, p, d}), tb = AddUnlinked({n, d, q});
    edges_.Replace(EdgeKey(n, p), t1, ta);
    edges_.Replace(EdgeKey(q, n), t1, tb);
    edges_.Replace(EdgeKey(p, d), t2, ta);
    edges_.Replace(EdgeKey(d, q), t2, tb);
    edges_.Unlink(EdgeKey(p, q), t1, t2);
    const std::uint64_t nd = EdgeKey(n, d);
    edges_.Link(nd, ta, tb);
  }
  // Halves triangle t = (p, q, r) at node n on its edge (p, q): it becomes
  // (p, n, r) and (n, q, r), the edges ending as with Kill(t) and two Adds.
  void SplitAt(int t, int p, int q, int r, int n) {
    if (p == q || q == r || r == p) {
      Kill(t);
      Add({p, n, r});
      Add({n, q, r});
      return;
    }
    m_.alive[static_cast<std::size_t>(t)] = false;
    const int ta = AddUnlinked({p, n, r}), tb = AddUnlinked({n, q, r});
    edges_.Unlink(EdgeKey(p, q), t);
    edges_.Replace(EdgeKey(r, p), t, ta);
    edges_.Replace(EdgeKey(q, r), t, tb);
    edges_.Link(EdgeKey(p, n), ta);
    edges_.Link(EdgeKey(n, r), ta, tb);
    edges_.Link(EdgeKey(n, q), tb);
  }
  void Kill(int t) {
    Unlink(t);
    m_.alive[static_cast<std::size_t>(t)] = false;
  }

  int CellX(double x) const { return std::min(nx_ - 1, std::max(0, static_cast<int>((x - ox_) / cell_))); }
  int CellY(double y) const { return std::min(ny_ - 1, std::max(0, static_cast<int>((y - oy_) / cell_))); }
  void Bucket(int n) {
    const gp_XY p = UV(n);
    Cell& c = nodeCells_[static_cast<std::size_t>(CellY(p.Y())) * nx_ + CellX(p.X())];
    const int e = static_cast<int>(nodePool_.size());
    nodePool_.push_back({n, -1});
    (c.tail >= 0 ? nodePool_[static_cast<std::size_t>(c.tail)].next : c.head) = e;
    c.tail = e;
  }
  void BucketBorder(int a, int b) {
    const gp_XY pa = UV(a), pb = UV(b);
    for (int j = CellY(std::min(pa.Y(), pb.Y())); j <= CellY(std::max(pa.Y(), pb.Y())); ++j)
      for (int i = CellX(std::min(pa.X(), pb.X())); i <= CellX(std::max(pa.X(), pb.X())); ++i) {
        Cell& c = borderCells_[static_cast<std::size_t>(j) * nx_ + i];
        const int e = static_cast<int>(borderPool_.size());
        borderPool_.push_back({a, b, -1});
        (c.tail >= 0 ? borderPool_[static_cast<std::size_t>(c.tail)].next : c.head) = e;
        c.tail = e;
      }
  }

  // The edges of a mesh of so many triangles (about 3 / 2 per triangle, and
  // the border).
  static std::size_t EdgesOf(std::size_t triangles) { return triangles + triangles / 2 + 64; }
  // A copy of the triangles on the edge (a, b), in scratch memory.
  const std::vector<int>& TrisOf(int a, int b) {
    const EdgeMap::Tris t = edges_.Find(EdgeKey(a, b));
    tris_.assign(t.begin(), t.end());
    return tris_;
  }

  FaceMesh& m_;
  Handle(Geom_Surface) s_;
  double step_;
  double su_ = 1.0, sv_ = 1.0, sense_ = 1.0;
  bool flat_ = false;
  int hint_ = -1;
  std::vector<int> nodeTri_;
  double cell_ = 1.0, ox_ = 0, oy_ = 0;
  int nx_ = 0, ny_ = 0;
  // The bucket grid: each cell a list, in the order of filling, of entries
  // in one pool for the nodes and one for the border edges.
  struct Cell {
    int head = -1, tail = -1;
  };
  struct NodeEntry {
    int node, next;
  };
  struct BorderEntry {
    int a, b, next;
  };
  std::vector<Cell> nodeCells_, borderCells_;
  std::vector<NodeEntry> nodePool_;
  std::vector<BorderEntry> borderPool_;
  EdgeMap edges_;
  std::vector<Border> borders_;  // indexed by the edges' border marks
  std::vector<int> cutNodes_;    // nodes added on cuts between parts
  // Scratch lists, kept to reuse their memory.
  std::vector<int> tris_, stack_;
  std::vector<std::pair<int, int>> check_, bisectCheck_;
};

// The triangulations of a shown mesh: planar faces by the sweep, whose time
// grows as n log n in a face's boundary points (the default's circle search
// grows about as their square on a plate with many holes), every other
// surface as by default.
class ShownMeshAlgos : public IMeshTools_MeshAlgoFactory {
 public:
  Handle(IMeshTools_MeshAlgo) GetAlgo(const GeomAbs_SurfaceType type, const IMeshTools_Parameters& p) const override {
    return (type == GeomAbs_Plane ? planes_ : others_)->GetAlgo(type, p);
  }

 private:
  Handle(IMeshTools_MeshAlgoFactory) planes_ = new BRepMesh_DelabellaMeshAlgoFactory;
  Handle(IMeshTools_MeshAlgoFactory) others_ = new BRepMesh_MeshAlgoFactory;
};

// True when every face of the shape has a triangulation.
bool AllFacesMeshed(const TopoDS_Shape& shape) {
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    TopLoc_Location loc;
    if (BRep_Tool::Triangulation(TopoDS::Face(f.Current()), loc).IsNull()) return false;
  }
  return true;
}

// Meshes a copy of the shape with OpenCASCADE's mesher; a shown mesh's
// planar faces with the sweep, and any face the sweep left without
// triangles again by default.
void BaseMesh(const TopoDS_Shape& shape, const PkStepData& step, bool shown = false) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  const double diag = box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
  IMeshTools_Parameters p;
  p.InParallel = PkLoopsParallel();
  p.Relative = Standard_False;
  switch (step.type) {
    case ist_DeviationStep:
      p.Angle = std::max(step.value, 1e-3);
      p.Deflection = std::max(diag * 0.05, 1e-3);
      break;
    case ist_MetricStep:
      // A coarse start: the refinement brings every edge down to the step.
      p.Angle = 0.8;
      p.Deflection = std::max(std::min(step.value * 0.25, diag * 0.02), 1e-4);
      break;
    default:
      p.Angle = 0.5;
      p.Deflection = std::max(step.value, 1e-5);
      break;
  }
  if (shown) {
    Handle(BRepMesh_Context) context = new BRepMesh_Context(IMeshTools_MeshAlgoType_Watson);
    context->SetFaceDiscret(new BRepMesh_FaceDiscret(new ShownMeshAlgos));
    BRepMesh_IncrementalMesh mesher;
    mesher.SetShape(shape);
    mesher.ChangeParameters() = p;
    mesher.Perform(context);
    if (AllFacesMeshed(shape)) return;
  }
  // Faces meshed already at this deflection are kept as they are.
  BRepMesh_IncrementalMesh mesher(shape, p);
}

// The working mesh of a face of the meshed copy, triangles counter-clockwise
// about the face normal.
bool LoadFace(const TopoDS_Face& face, FaceMesh& m) {
  TopLoc_Location loc;
  const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
  if (tri.IsNull() || !tri->HasUVNodes()) return false;
  const gp_Trsf t = loc.Transformation();
  for (int i = 1; i <= tri->NbNodes(); ++i) {
    m.pts.push_back(tri->Node(i).Transformed(t));
    m.uv.push_back(tri->UVNode(i));
  }
  const bool reversed = face.Orientation() == TopAbs_REVERSED;
  for (int i = 1; i <= tri->NbTriangles(); ++i) {
    int a, b, c;
    tri->Triangle(i).Get(a, b, c);
    if (reversed) std::swap(b, c);
    m.tris.push_back({a - 1, b - 1, c - 1});
    m.alive.push_back(true);
  }
  return true;
}

// Metric factors of a face's surface parameters at its middle; false for a
// degenerate surface.
bool FaceScale(const TopoDS_Face& fwd, double& su, double& sv) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(fwd, u0, u1, v0, v1);
  gp_Pnt p;
  gp_Vec du, dv;
  BRep_Tool::Surface(fwd)->D1(0.5 * (u0 + u1), 0.5 * (v0 + v1), p, du, dv);
  su = du.Magnitude();
  sv = dv.Magnitude();
  return su >= 1e-9 && sv >= 1e-9;
}

// Seeds for the inside of a face: points on a staggered grid of about the
// step (in metric parameters), kept off the border by half a step, so that
// the refinement starts from well-shaped triangles. The border does not
// change while seeds go in, so that test runs over the worker threads. The
// seeds come coarse to fine (every 16th seed of every 16th row, then every
// 8th of every 8th, ... then the rest), each level in the grid's order, so
// that every insertion stays local; `level` gives each seed's level (16, 8,
// 4, 2 or 1).
std::vector<gp_Pnt2d> Seeds(const TopoDS_Face& fwd, const Refiner& r, double step, double su, double sv,
                            std::vector<int>& level) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(fwd, u0, u1, v0, v1);
  const double hu = 0.9 * step / su, hv = 0.9 * step * std::sqrt(3.0) / 2.0 / sv;
  const double nu = (u1 - u0) / hu, nv = (v1 - v0) / hv;
  if (nu < 1.5 || nv < 1.5 || nu * nv > 2e6) return {};
  std::vector<gp_Pnt2d> grid;
  std::vector<int> sparse;
  for (int j = 1; j < static_cast<int>(nv); ++j)
    for (int i = 0; i <= static_cast<int>(nu); ++i) {
      const gp_Pnt2d uv(u0 + hu * (i + (j % 2 ? 0.5 : 0.0)), v0 + hv * j);
      if (uv.X() <= u0 || uv.X() >= u1) continue;
      grid.push_back(uv);
      int l = 16;
      while (l > 1 && (i % l != 0 || j % l != 0)) l /= 2;
      sparse.push_back(l);
    }
  std::vector<char> clear(grid.size(), 0);
  ForChunks(grid.size(), [&](std::size_t k) { clear[k] = r.Clear(grid[k], 0.5 * step); });
  std::vector<gp_Pnt2d> seeds;
  level.clear();
  for (int l = 16; l >= 1; l /= 2)
    for (std::size_t k = 0; k < grid.size(); ++k)
      if (clear[k] && sparse[k] == l) {
        seeds.push_back(grid[k]);
        level.push_back(l);
      }
  return seeds;
}

// The border edges of a face's mesh, with their curves.
void AddBorders(const TopoDS_Face& face, Refiner& r) {
  TopLoc_Location loc;
  const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
  const TopoDS_Face fwd = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  for (TopExp_Explorer ex(fwd, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(e)) continue;
    const Handle(Poly_PolygonOnTriangulation)& poly = BRep_Tool::PolygonOnTriangulation(e, tri, loc);
    if (poly.IsNull() || !poly->HasParameters()) continue;
    double f, l;
    const Handle(Geom_Curve) c3 = BRep_Tool::Curve(e, f, l);
    const Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(e, fwd, f, l);
    if (c3.IsNull() || c2.IsNull()) continue;
    for (int i = 1; i < poly->NbNodes(); ++i)
      r.AddBorder({c3, c2, poly->Parameter(i), poly->Parameter(i + 1), poly->Node(i) - 1, poly->Node(i + 1) - 1});
  }
}

// A large face is refined in parts, over the worker threads. The triangles
// are cut into parts by the u of their centres (a fixed number of parts for
// a given mesh, whatever the threads); the edges between parts become
// borders halved at the middle of their surface parameters, so both sides
// get the same points; each part takes the seeds that lie in its triangles,
// is refined on its own, and the parts are joined again in their order. The
// result does not depend on the number of threads.
void RefineInParts(Refiner& r, FaceMesh& m, const Handle(Geom_Surface)& s, double step, double su, double sv,
                   bool flat, const std::vector<gp_Pnt2d>& seeds, int parts) {
  std::vector<int> alive;
  for (std::size_t t = 0; t < m.tris.size(); ++t)
    if (m.alive[t]) alive.push_back(static_cast<int>(t));
  if (alive.empty()) return;
  auto centreU = [&m](int t) {
    const auto& tri = m.tris[static_cast<std::size_t>(t)];
    return m.uv[static_cast<std::size_t>(tri[0])].X() + m.uv[static_cast<std::size_t>(tri[1])].X() +
           m.uv[static_cast<std::size_t>(tri[2])].X();
  };
  std::vector<double> cu(m.tris.size(), 0.0);
  for (int t : alive) cu[static_cast<std::size_t>(t)] = centreU(t);
  std::sort(alive.begin(), alive.end(), [&cu](int a, int b) {
    return cu[static_cast<std::size_t>(a)] < cu[static_cast<std::size_t>(b)] ||
           (cu[static_cast<std::size_t>(a)] == cu[static_cast<std::size_t>(b)] && a < b);
  });
  std::vector<int> partOf(m.tris.size(), -1);
  for (std::size_t i = 0; i < alive.size(); ++i)
    partOf[static_cast<std::size_t>(alive[i])] = static_cast<int>(i * static_cast<std::size_t>(parts) / alive.size());

  // Each seed goes to the part of the triangle holding it (a seed on an edge
  // between parts is left out).
  std::vector<int> seedPart(seeds.size(), -1);
  ForChunks(seeds.size(), [&](std::size_t k) {
    int onA = -1, onB = -1;
    const int t = r.Holder(seeds[k], onA, onB);
    if (t < 0) return;
    if (onA >= 0) {
      if (r.BorderOf(onA, onB)) return;
      const int o = r.Across(t, onA, onB);
      if (o >= 0 && partOf[static_cast<std::size_t>(o)] != partOf[static_cast<std::size_t>(t)]) return;
    }
    seedPart[k] = partOf[static_cast<std::size_t>(t)];
  });

  struct Part {
    FaceMesh mesh;
    std::vector<int> global;  // local node -> node of the face
    std::vector<int> tris;    // the face's triangles in the part, in order
    std::vector<Border> borders;
    std::vector<gp_Pnt2d> seeds;
    std::vector<int> cutNodes;  // local nodes added on the cuts
    std::vector<int> joined;    // local node -> node of the joined mesh
    std::vector<char> fresh;    // a node the part puts into the joined mesh
    std::size_t firstTri = 0;   // its first triangle in the joined mesh
  };
  std::vector<Part> ps(static_cast<std::size_t>(parts));
  for (std::size_t k = 0; k < seeds.size(); ++k)
    if (seedPart[k] >= 0) ps[static_cast<std::size_t>(seedPart[k])].seeds.push_back(seeds[k]);
  // One serial pass gives each part its triangles and numbers its nodes in
  // the order of first use; the workers copy them into place.
  for (std::size_t t = 0; t < m.tris.size(); ++t)
    if (partOf[t] >= 0) ps[static_cast<std::size_t>(partOf[t])].tris.push_back(static_cast<int>(t));
  {
    std::vector<int> local(m.pts.size(), -1);
    for (Part& part : ps) {
      part.mesh.tris.reserve(part.tris.size());
      for (int t : part.tris) {
        std::array<int, 3> tri;
        for (int k = 0; k < 3; ++k) {
          const int v = m.tris[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)];
          int& l = local[static_cast<std::size_t>(v)];
          if (l < 0) {
            l = static_cast<int>(part.global.size());
            part.global.push_back(v);
          }
          tri[static_cast<std::size_t>(k)] = l;
        }
        part.mesh.tris.push_back(tri);
      }
      for (int v : part.global) local[static_cast<std::size_t>(v)] = -1;
    }
  }
  // Each part is built, seeded and refined by one worker.
  auto build = [&](Part& part, int p) {
    part.mesh.pts.resize(part.global.size());
    part.mesh.uv.resize(part.global.size());
    for (std::size_t i = 0; i < part.global.size(); ++i) {
      part.mesh.pts[i] = m.pts[static_cast<std::size_t>(part.global[i])];
      part.mesh.uv[i] = m.uv[static_cast<std::size_t>(part.global[i])];
    }
    part.mesh.alive.assign(part.mesh.tris.size(), true);
    for (std::size_t i = 0; i < part.tris.size(); ++i) {
      const std::array<int, 3>& tri = m.tris[static_cast<std::size_t>(part.tris[i])];
      const std::array<int, 3>& loc = part.mesh.tris[i];
      for (int e = 0; e < 3; ++e) {
        const int a = tri[static_cast<std::size_t>(e)], b = tri[static_cast<std::size_t>((e + 1) % 3)];
        const int la = loc[static_cast<std::size_t>(e)], lb = loc[static_cast<std::size_t>((e + 1) % 3)];
        if (const Border* br = r.BorderOf(a, b)) {
          Border copy = *br;
          copy.a = br->a == a ? la : lb;
          copy.b = br->a == a ? lb : la;
          part.borders.push_back(copy);
          continue;
        }
        const int o = r.Across(part.tris[i], a, b);
        if (o >= 0 && partOf[static_cast<std::size_t>(o)] != p) part.borders.push_back({nullptr, nullptr, 0, 0, la, lb});
      }
    }
  };
  // (The faces of a body are meshed in parallel too: the parallel loops nest.)
  auto refine = [&](int p) {
    PkGuard([&] {
      Part& part = ps[static_cast<std::size_t>(p)];
      build(part, p);
      Refiner rp(part.mesh, s, step);
      rp.Reserve(part.mesh.tris.size() + 2 * part.seeds.size());
      for (const Border& b : part.borders) rp.AddBorder(b);
      rp.SetScale(su, sv, flat);
      rp.SplitBorders();
      for (const gp_Pnt2d& uv : part.seeds) rp.Insert(uv);
      rp.Refine(4000000 / static_cast<std::size_t>(parts));
      part.cutNodes = rp.CutNodes();
    });
  };
  PkParallelFor(parts, refine);

  // Joined in part order: the face's own nodes keep their numbers; a node a
  // part added is new unless another part added the same point on their cut.
  // (Nodes are told apart by their exact parameters: both parts compute a
  // cut's points alike.) The numbering is one serial pass; the workers copy
  // the nodes and triangles into place.
  struct UVHash {
    std::size_t operator()(const std::pair<double, double>& k) const {
      return std::hash<double>()(k.first) * 0x9E3779B97F4A7C15ull ^ std::hash<double>()(k.second);
    }
  };
  std::unordered_map<std::pair<double, double>, int, UVHash> added;
  std::size_t nodes = m.pts.size(), tris = 0;
  for (Part& part : ps) {
    std::vector<int>& g = part.joined;
    g.assign(part.mesh.pts.size(), -1);
    part.fresh.assign(part.mesh.pts.size(), 0);
    for (std::size_t i = 0; i < part.global.size(); ++i) g[i] = part.global[i];
    for (int i : part.cutNodes) {
      const gp_Pnt2d& uv = part.mesh.uv[static_cast<std::size_t>(i)];
      auto [it, fresh] = added.emplace(std::make_pair(uv.X(), uv.Y()), static_cast<int>(nodes));
      if (fresh) {
        ++nodes;
        part.fresh[static_cast<std::size_t>(i)] = 1;
      }
      g[static_cast<std::size_t>(i)] = it->second;
    }
    for (std::size_t i = part.global.size(); i < g.size(); ++i)
      if (g[i] < 0) {
        g[i] = static_cast<int>(nodes++);
        part.fresh[i] = 1;
      }
    part.firstTri = tris;
    for (std::size_t t = 0; t < part.mesh.tris.size(); ++t) tris += part.mesh.alive[t] ? 1 : 0;
  }
  FaceMesh out;
  out.pts.resize(nodes);
  out.uv.resize(nodes);
  std::copy(m.pts.begin(), m.pts.end(), out.pts.begin());
  std::copy(m.uv.begin(), m.uv.end(), out.uv.begin());
  out.tris.resize(tris);
  out.alive.assign(tris, true);
  PkParallelFor(
      parts,
      [&](int p) {
        const Part& part = ps[static_cast<std::size_t>(p)];
        for (std::size_t i = part.global.size(); i < part.joined.size(); ++i)
          if (part.fresh[i]) {
            out.pts[static_cast<std::size_t>(part.joined[i])] = part.mesh.pts[i];
            out.uv[static_cast<std::size_t>(part.joined[i])] = part.mesh.uv[i];
          }
        std::size_t k = part.firstTri;
        for (std::size_t t = 0; t < part.mesh.tris.size(); ++t)
          if (part.mesh.alive[t]) {
            const auto& tri = part.mesh.tris[t];
            out.tris[k++] = {part.joined[static_cast<std::size_t>(tri[0])], part.joined[static_cast<std::size_t>(tri[1])],
                             part.joined[static_cast<std::size_t>(tri[2])]};
          }
      });
  m = std::move(out);
}

// Halves the border edges of a face, seeds it, then halves its inner edges;
// a face with many seeds is refined in parts.
void RefineFace(const TopoDS_Face& face, FaceMesh& m, double step) {
  const TopoDS_Face fwd = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(fwd);
  Refiner r(m, surface, step);
  AddBorders(face, r);
  double su = 0, sv = 0;
  const bool scaled = FaceScale(fwd, su, sv);
  const bool flat = GeomAdaptor_Surface(surface).GetType() == GeomAbs_Plane;
  if (scaled) r.SetScale(su, sv, flat);
  r.SplitBorders();
  std::vector<int> level;
  const std::vector<gp_Pnt2d> seeds = scaled ? Seeds(fwd, r, step, su, sv, level) : std::vector<gp_Pnt2d>();
  // About 2 triangles per seed: parts of some 10k triangles, 16 at most. The
  // coarse levels of seeds (every 4th seed of every 4th row and sparser) go
  // in first, so that the cuts between parts run along short, even edges.
  const int parts = static_cast<int>(std::min<std::size_t>(16, seeds.size() / 5000));
  if (parts >= 2) {
    std::vector<gp_Pnt2d> rest;
    for (std::size_t k = 0; k < seeds.size(); ++k) {
      if (level[k] >= 4)
        r.Insert(seeds[k]);
      else
        rest.push_back(seeds[k]);
    }
    RefineInParts(r, m, surface, step, su, sv, flat, rest, parts);
    return;
  }
  r.Reserve(m.tris.size() + 2 * seeds.size());
  for (const gp_Pnt2d& uv : seeds) r.Insert(uv);
  r.Refine(4000000);
}

// ---- Meshing by sag: the bound kept ----------------------------------------------------
//
// OpenCASCADE's deflection is not a hard bound on curved faces, so its mesh
// is measured and refined: a triangle edge is halved while the middle of its
// chord lies farther than the sag from the point of the face at the middle
// of its parameters (of its curve, on a face border), and a triangle whose
// centroid lies too far gets its longest inner edge halved (the centroid
// itself when all its edges are borders). A border edge is halved by its own
// curve only, so both faces of an edge halve it alike.

// The sag of the chord from a to b.
double ChordSag(const FaceMesh& m, const Refiner& r, const Handle(Geom_Surface)& s, int a, int b) {
  const gp_Pnt& pa = m.pts[static_cast<std::size_t>(a)];
  const gp_Pnt& pb = m.pts[static_cast<std::size_t>(b)];
  const gp_Pnt mid((pa.XYZ() + pb.XYZ()) * 0.5);
  if (const Border* br = r.BorderOf(a, b)) return br->c3->Value(0.5 * (br->ta + br->tb)).Distance(mid);
  const gp_XY uv = (m.uv[static_cast<std::size_t>(a)].XY() + m.uv[static_cast<std::size_t>(b)].XY()) * 0.5;
  return s->Value(uv.X(), uv.Y()).Distance(mid);
}

// The parameters strictly between t0 and t1 at which an edge curve is
// halved until no chord's middle lies farther than the sag from the curve
// (in the order from t0 to t1): the points the faces' borders get.
void HalveBySag(const Handle(Geom_Curve)& c, double t0, double t1, double sag, int depth, std::vector<double>& out) {
  const double m = 0.5 * (t0 + t1);
  const gp_Pnt mid((c->Value(t0).XYZ() + c->Value(t1).XYZ()) * 0.5);
  if (depth > 24 || c->Value(m).Distance(mid) <= sag) return;
  HalveBySag(c, t0, m, sag, depth + 1, out);
  out.push_back(m);
  HalveBySag(c, m, t1, sag, depth + 1, out);
}

void RefineFaceBySag(const TopoDS_Face& face, FaceMesh& m, double sag) {
  const TopoDS_Face fwd = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  const Handle(Geom_Surface) s = BRep_Tool::Surface(fwd);
  if (s.IsNull()) return;
  Refiner r(m, s, 1e9);  // no length bound
  AddBorders(face, r);
  r.SetScale(1.0, 1.0, false);  // the sense of the triangles in the parameters, for insertions
  const std::size_t maxNodes = 2000000;
  std::vector<int> work;
  for (std::size_t t = 0; t < m.tris.size(); ++t) work.push_back(static_cast<int>(t));
  for (std::size_t w = 0; w < work.size() && m.pts.size() < maxNodes; ++w) {
    const int t = work[w];
    if (!m.alive[static_cast<std::size_t>(t)]) continue;
    const std::array<int, 3> v = m.tris[static_cast<std::size_t>(t)];
    // The edge of the worst sag, else the longest inner edge when the
    // centroid is off.
    int a = -1, b = -1;
    double worst = sag;
    for (int k = 0; k < 3; ++k) {
      const double d = ChordSag(m, r, s, v[k], v[(k + 1) % 3]);
      if (d > worst) worst = d, a = v[k], b = v[(k + 1) % 3];
    }
    if (a < 0) {
      const gp_XY uv = (m.uv[static_cast<std::size_t>(v[0])].XY() + m.uv[static_cast<std::size_t>(v[1])].XY() +
                        m.uv[static_cast<std::size_t>(v[2])].XY()) / 3.0;
      const gp_Pnt centroid((m.pts[static_cast<std::size_t>(v[0])].XYZ() + m.pts[static_cast<std::size_t>(v[1])].XYZ() +
                             m.pts[static_cast<std::size_t>(v[2])].XYZ()) / 3.0);
      const gp_Pnt onFace = s->Value(uv.X(), uv.Y());
      if (onFace.Distance(centroid) <= sag) continue;
      double longest = -1;
      for (int k = 0; k < 3; ++k) {
        const int p = v[k], q = v[(k + 1) % 3];
        const double len = m.pts[static_cast<std::size_t>(p)].Distance(m.pts[static_cast<std::size_t>(q)]);
        if (!r.BorderOf(p, q) && len > longest) longest = len, a = p, b = q;
      }
      if (a < 0) {
        const std::size_t before = m.tris.size();
        if (r.Insert(gp_Pnt2d(uv))) {
          for (std::size_t n = before; n < m.tris.size(); ++n) work.push_back(static_cast<int>(n));
        }
        continue;
      }
    }
    const std::size_t before = m.tris.size();
    r.Split(a, b);
    for (std::size_t n = before; n < m.tris.size(); ++n) work.push_back(static_cast<int>(n));
  }
}

void FillGrid(const TopoDS_Face& face, const FaceMesh& m, PkGrid& grid) {
  const TopoDS_Face fwd = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  const Handle(Geom_Surface) s = BRep_Tool::Surface(fwd);
  const bool reversed = face.Orientation() == TopAbs_REVERSED;
  // Only the nodes the triangles use, in the order of the working mesh.
  std::vector<int> index(m.pts.size(), -1);
  std::size_t alive = 0;
  for (std::size_t t = 0; t < m.tris.size(); ++t) {
    if (!m.alive[t]) continue;
    ++alive;
    for (int v : m.tris[t]) index[static_cast<std::size_t>(v)] = 0;
  }
  std::vector<int> used;
  for (std::size_t v = 0; v < index.size(); ++v)
    if (index[v] == 0) {
      index[v] = static_cast<int>(used.size());
      used.push_back(static_cast<int>(v));
    }
  // The normal of a node: the surface's, or at a pole the mean of the
  // triangles around it.
  auto normalAt = [&](int v) {
    const gp_Pnt2d& uv = m.uv[static_cast<std::size_t>(v)];
    PkVector3D n(0, 0, 1);
    GeomLProp_SLProps props(s, uv.X(), uv.Y(), 1, Precision::Confusion());
    if (props.IsNormalDefined()) {
      n = ToPkV(props.Normal());
    } else {
      // A pole: the mean of the triangles around it.
      PkVector3D sum;
      for (std::size_t t = 0; t < m.tris.size(); ++t) {
        if (!m.alive[t]) continue;
        const auto& tr = m.tris[t];
        if (tr[0] != v && tr[1] != v && tr[2] != v) continue;
        const gp_Vec ab(m.pts[static_cast<std::size_t>(tr[0])], m.pts[static_cast<std::size_t>(tr[1])]);
        const gp_Vec ac(m.pts[static_cast<std::size_t>(tr[0])], m.pts[static_cast<std::size_t>(tr[2])]);
        sum += ToPkV(ab.Crossed(ac));
      }
      // The triangles already run about the face normal.
      n = sum.Normalize();
      if (reversed) n.Invert();
    }
    if (reversed) n.Invert();
    return n;
  };
  // A plane's derivatives are the same everywhere, and so is its normal:
  // it is worked out once. Other faces' normals are worked out over the
  // workers.
  std::vector<PkVector3D> normals;
  const bool plane = !used.empty() && GeomAdaptor_Surface(s).GetType() == GeomAbs_Plane;
  if (plane) {
    normals.assign(used.size(), normalAt(used[0]));
  } else {
    normals.resize(used.size());
    ForChunks(used.size(), [&](std::size_t i) { normals[i] = normalAt(used[i]); });
  }
  // The grid is filled in place, over the workers.
  std::vector<int> live;
  live.reserve(alive);
  for (std::size_t t = 0; t < m.tris.size(); ++t)
    if (m.alive[t]) live.push_back(static_cast<int>(t));
  grid.Resize(used.size(), live.size());
  ForChunks(used.size(), [&](std::size_t i) {
    const int v = used[i];
    const gp_Pnt2d& uv = m.uv[static_cast<std::size_t>(v)];
    grid.SetPoint(i, ToPk(m.pts[static_cast<std::size_t>(v)]), normals[i], uv.X(), uv.Y());
  });
  ForChunks(live.size(), [&](std::size_t k) {
    const std::array<int, 3>& tri = m.tris[static_cast<std::size_t>(live[k])];
    grid.SetTriangle(k, static_cast<std::uint32_t>(index[static_cast<std::size_t>(tri[0])]),
                     static_cast<std::uint32_t>(index[static_cast<std::size_t>(tri[1])]),
                     static_cast<std::uint32_t>(index[static_cast<std::size_t>(tri[2])]));
  });
}

// The grid of one face of the meshed copy.
void MeshFace(const TopoDS_Face& face, const PkStepData& step, PkGrid& grid) {
  FaceMesh m;
  if (!LoadFace(face, m)) return;
  if (step.type == ist_MetricStep) RefineFace(face, m, step.value);
  if (step.type != ist_MetricStep && step.type != ist_DeviationStep) RefineFaceBySag(face, m, step.value);
  FillGrid(face, m, grid);
}

// The polyline of an edge of the meshed copy.
void MeshEdge(const TopoDS_Edge& edge, const TopoDS_Face& face, const PkStepData& step, PkPolygon3D& poly) {
  TopLoc_Location loc;
  const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
  if (tri.IsNull()) return;
  const Handle(Poly_PolygonOnTriangulation)& p = BRep_Tool::PolygonOnTriangulation(edge, tri, loc);
  if (p.IsNull()) return;
  double f, l;
  const Handle(Geom_Curve) c3 = BRep_Tool::Curve(edge, f, l);
  const gp_Trsf t = loc.Transformation();
  for (int i = 1; i <= p->NbNodes(); ++i) {
    if (p->HasParameters() && !c3.IsNull()) {
      if (i > 1 && step.type == ist_MetricStep) {
        std::vector<double> ts;
        Halve(c3, p->Parameter(i - 1), p->Parameter(i), step.value, 0, ts);
        for (double u : ts) poly.AddPoint(ToPk(c3->Value(u)));
      }
      if (i > 1 && step.type != ist_MetricStep && step.type != ist_DeviationStep) {
        std::vector<double> ts;
        HalveBySag(c3, p->Parameter(i - 1), p->Parameter(i), step.value, 0, ts);
        for (double u : ts) poly.AddPoint(ToPk(c3->Value(u)));
      }
    }
    poly.AddPoint(ToPk(tri->Node(p->Node(i)).Transformed(t)));
  }
}

}  // namespace

namespace {
std::atomic<std::size_t> MeshesMade{0};
}  // namespace

std::size_t PkMeshesMade() { return MeshesMade.load(); }

PkItem* CreateMesh(const PkSolid& solid, const PkStepData& step, const PkFormNote& note, PkRegDuplicate*) {
  if (solid.GetFacesCount() == 0 || !(step.value > 0)) return nullptr;
  const PkCallerScope caller;
  ++MeshesMade;
  PkMesh* mesh = nullptr;
  const bool ok = PkGuard([&] {
    const TopoDS_Shape shape = PkTopoAccess::Shape(solid);
    // The mesher stores its triangles in the shapes: mesh a copy.
    const PkTopoCopy copier(shape);
    const TopoDS_Shape copy = copier.Shape();
    BaseMesh(copy, step, note.shown);
    auto copyFace = [&copier](const PkFace& f) {
      const TopoDS_Face& occ = PkTopoAccess::Face(f);
      return TopoDS::Face(copier.Copied(occ));
    };
    auto m = std::make_unique<PkMesh>();
    const std::size_t n = solid.GetFacesCount();
    if (note.grid) {
      std::vector<PkFloatGrid*> grids(n);
      for (std::size_t i = 0; i < n; ++i) {
        grids[i] = new PkFloatGrid;
        grids[i]->SetTopItem(solid.GetFace(i));
        m->AddGrid(grids[i]);
      }
      std::vector<TopoDS_Face> faces(n);
      for (std::size_t i = 0; i < n; ++i) faces[i] = copyFace(*solid.GetFace(i));
      // Faces are independent: each worker fills its own grid.
      PkParallelFor(static_cast<int>(n), [&](int i) {
        PkGuard([&] { MeshFace(faces[static_cast<std::size_t>(i)], step, *grids[static_cast<std::size_t>(i)]); });
      });
    }
    RPArray<PkCurveEdge> edges;
    solid.GetShell()->GetEdges(edges);
    for (PkCurveEdge* e : edges) {
      if (e->IsPole() || (e->IsSeam() && !note.seam)) continue;
      const PkFace* f = e->GetFacePlus() ? e->GetFacePlus() : e->GetFaceMinus();
      if (!f) continue;
      auto* poly = new PkPolygon3D;
      poly->SetTopItem(e);
      const TopoDS_Face cf = copyFace(*f);
      const TopoDS_Edge ce = TopoDS::Edge(copier.Copied(PkTopoAccess::Edge(*e)));
      MeshEdge(ce, TopoDS::Face(cf.Oriented(TopAbs_FORWARD)), step, *poly);
      m->AddPolygon(poly);
    }
    mesh = m.release();
  });
  if (!ok) {
    delete mesh;
    return nullptr;
  }
  return mesh;
}

PkItem* PkSolid::CreateMesh(const PkStepData& step, const PkFormNote& note, PkRegDuplicate* reg) const {
  return ::CreateMesh(*this, step, note, reg);
}

bool CalculateGrid(const PkFace& face, const PkStepData& step, PkFloatGrid& grid, bool, bool, bool, bool) {
  grid.Flush();
  grid.SetTopItem(&face);
  if (!(step.value > 0)) return false;
  const PkCallerScope caller;
  return PkGuard([&] {
    const TopoDS_Face& occ = PkTopoAccess::Face(face);
    const TopoDS_Face copy = TopoDS::Face(PkTopoCopy(occ).Shape());
    BaseMesh(copy, step);
    MeshFace(copy, step, grid);
  }) && grid.TrianglesCount() > 0;
}

// ---- PkMeshKey -----------------------------------------------------------------------

std::string PkMeshKey(const PkSolid& solid, PkMatrix3D& place) {
  const std::size_t n = solid.GetFacesCount();
  if (n == 0) return std::string();
  std::string key;
  PkGuard([&] {
    std::vector<TopoDS_Face> faces(n);
    for (std::size_t i = 0; i < n; ++i) {
      const PkFace& f = *solid.GetFace(i);
      std::lock_guard<std::mutex> lock(f.Impl().mutex);
      faces[i] = f.Impl().face;
    }
    // Each face placed as it stands to the first: a body moved whole keeps
    // its faces' relative places, and a face that stands where the first
    // does is not placed at all (no product of a placement and its inverse,
    // whose rounding would tell equal bodies apart).
    const TopLoc_Location first = faces[0].Location();
    const TopLoc_Location back = first.Inverted();
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    for (const TopoDS_Face& f : faces)
      builder.Add(all, f.Located(f.Location().IsEqual(first) ? TopLoc_Location() : back * f.Location()));
    std::ostringstream os;
    BinTools::Write(all, os, Standard_False, Standard_False, BinTools_FormatVersion_VERSION_3);
    key = os.str();
    place = ToPk(first.Transformation());
  });
  return key;
}

// ---- PkMeshStamp -------------------------------------------------------------------

struct PkMeshStamp::Faces {
  std::vector<TopoDS_Face> faces;  ///< each holds its shape and placement alive
};

PkMeshStamp::PkMeshStamp() = default;
PkMeshStamp::PkMeshStamp(PkMeshStamp&&) noexcept = default;
PkMeshStamp& PkMeshStamp::operator=(PkMeshStamp&&) noexcept = default;
PkMeshStamp::~PkMeshStamp() = default;

PkMeshStamp::PkMeshStamp(const PkSolid& solid) : faces_(std::make_unique<Faces>()) {
  faces_->faces.reserve(solid.GetFacesCount());
  for (std::size_t i = 0; i < solid.GetFacesCount(); ++i) {
    const PkFace& f = *solid.GetFace(i);
    std::lock_guard<std::mutex> lock(f.Impl().mutex);
    faces_->faces.push_back(f.Impl().face);
  }
}

bool PkMeshStamp::operator==(const PkMeshStamp& other) const {
  const std::size_t n = faces_ ? faces_->faces.size() : 0;
  if (n != (other.faces_ ? other.faces_->faces.size() : 0)) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!faces_->faces[i].IsEqual(other.faces_->faces[i])) return false;
  return true;
}

bool PkMeshStamp::MovedIn(const PkSolid& solid, PkMatrix3D& motion) const {
  const std::size_t n = faces_ ? faces_->faces.size() : 0;
  if (n == 0 || n != solid.GetFacesCount()) return false;
  std::vector<TopoDS_Face> now(n);
  for (std::size_t i = 0; i < n; ++i) {
    const PkFace& f = *solid.GetFace(i);
    std::lock_guard<std::mutex> lock(f.Impl().mutex);
    now[i] = f.Impl().face;
  }
  bool moved = false;
  PkGuard([&] {
    const std::vector<TopoDS_Face>& was = faces_->faces;
    const TopLoc_Location wasFirst = was[0].Location(), nowFirst = now[0].Location();
    // Each face as it stands to the first, as PkMeshKey tells it: the
    // placement the faces share cancels out of the product.
    const auto within = [](const TopoDS_Face& f, const TopLoc_Location& first) {
      return f.Location().IsEqual(first) ? TopLoc_Location() : first.Inverted() * f.Location();
    };
    for (std::size_t i = 0; i < n; ++i)
      if (!was[i].TShape().get() || was[i].TShape() != now[i].TShape() ||
          was[i].Orientation() != now[i].Orientation() ||
          !within(was[i], wasFirst).IsEqual(within(now[i], nowFirst)))
        return;
    gp_Trsf t = nowFirst.Transformation();
    t.Multiply(wasFirst.Transformation().Inverted());
    if (!IsRigidMove(t)) return;
    motion = ToPk(t);
    moved = true;
  });
  return moved;
}

bool PkMeshStamp::Of(const PkSolid& solid) const {
  const std::size_t n = faces_ ? faces_->faces.size() : 0;
  if (n != solid.GetFacesCount()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const PkFace& f = *solid.GetFace(i);
    std::lock_guard<std::mutex> lock(f.Impl().mutex);
    if (!faces_->faces[i].IsEqual(f.Impl().face)) return false;
  }
  return true;
}
