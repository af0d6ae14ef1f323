// Meshing of bodies and faces.
//
// Key to the metric refinement: a face's working mesh is nodes (3D point and
// surface parameters) and triangles (node triples, counter-clockwise about
// the face normal). Border edges of the base triangulation are halved at the
// middle of their edge-curve parameters until their chords are at most the
// step; the halving depends only on the edge, so both faces of an edge get
// the same points. Then the longest edge of any triangle longer than the step
// is halved at the middle of its surface parameters, together with the
// triangle on its other side, until no edge is longer than the step.
#include "platform/p7k/PkMesh.h"

#include "platform/p7k/PkTopoImpl.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom2d_Curve.hxx>
#include <IMeshTools_Parameters.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

// ---- Value classes ------------------------------------------------------------------------

void PkGrid::Flush() {
  points_.clear();
  normals_.clear();
  params_.clear();
  triangles_.clear();
}

void PkGrid::AddPoint(const PkCartPoint3D& p, const PkVector3D& n, double u, double v) {
  points_.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
  normals_.push_back({static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
  params_.push_back({u, v});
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
  std::vector<bool> alive;
};

std::uint64_t EdgeKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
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

class Refiner {
 public:
  Refiner(FaceMesh& m, const Handle(Geom_Surface)& s, double step) : m_(m), s_(s), step_(step) {
    for (std::size_t t = 0; t < m_.tris.size(); ++t) Link(static_cast<int>(t));
  }

  // Inserts node `n` on the edge (a, b) of its one or two triangles.
  void SplitEdge(int a, int b, int n) {
    auto it = edges_.find(EdgeKey(a, b));
    if (it == edges_.end()) return;
    const std::vector<int> tris = it->second;
    for (int t : tris) {
      if (!m_.alive[static_cast<std::size_t>(t)]) continue;
      const std::array<int, 3> tri = m_.tris[static_cast<std::size_t>(t)];
      int k = 0;
      while (k < 3 && !((tri[k] == a && tri[(k + 1) % 3] == b) || (tri[k] == b && tri[(k + 1) % 3] == a))) ++k;
      if (k == 3) continue;
      const int p = tri[k], q = tri[(k + 1) % 3], r = tri[(k + 2) % 3];
      Unlink(t);
      m_.alive[static_cast<std::size_t>(t)] = false;
      Add({p, n, r});
      Add({n, q, r});
    }
  }

  int AddNode(const gp_Pnt& p, const gp_Pnt2d& uv) {
    m_.pts.push_back(p);
    m_.uv.push_back(uv);
    return static_cast<int>(m_.pts.size()) - 1;
  }

  // Halves longest edges until every edge is at most the step.
  void Refine(std::size_t maxNodes) {
    std::priority_queue<std::pair<double, int>> queue;
    for (std::size_t t = 0; t < m_.tris.size(); ++t)
      if (m_.alive[t]) queue.push({Longest(static_cast<int>(t)).first, static_cast<int>(t)});
    while (!queue.empty() && m_.pts.size() < maxNodes) {
      const auto [len, t] = queue.top();
      queue.pop();
      if (!m_.alive[static_cast<std::size_t>(t)] || len <= step_) continue;
      const auto [l, k] = Longest(t);
      if (l <= step_) continue;
      const std::array<int, 3> tri = m_.tris[static_cast<std::size_t>(t)];
      const int a = tri[k], b = tri[(k + 1) % 3];
      const gp_Pnt2d uv((m_.uv[static_cast<std::size_t>(a)].XY() + m_.uv[static_cast<std::size_t>(b)].XY()) * 0.5);
      const int n = AddNode(s_->Value(uv.X(), uv.Y()), uv);
      const std::size_t before = m_.tris.size();
      SplitEdge(a, b, n);
      for (std::size_t i = before; i < m_.tris.size(); ++i) queue.push({Longest(static_cast<int>(i)).first, static_cast<int>(i)});
    }
  }

 private:
  std::pair<double, int> Longest(int t) const {
    const std::array<int, 3>& tri = m_.tris[static_cast<std::size_t>(t)];
    double best = -1;
    int k = 0;
    for (int i = 0; i < 3; ++i) {
      const double d = m_.pts[static_cast<std::size_t>(tri[i])].Distance(m_.pts[static_cast<std::size_t>(tri[(i + 1) % 3])]);
      if (d > best) {
        best = d;
        k = i;
      }
    }
    return {best, k};
  }
  void Link(int t) {
    const auto& tri = m_.tris[static_cast<std::size_t>(t)];
    for (int i = 0; i < 3; ++i) edges_[EdgeKey(tri[i], tri[(i + 1) % 3])].push_back(t);
  }
  void Unlink(int t) {
    const auto& tri = m_.tris[static_cast<std::size_t>(t)];
    for (int i = 0; i < 3; ++i) {
      auto& v = edges_[EdgeKey(tri[i], tri[(i + 1) % 3])];
      v.erase(std::remove(v.begin(), v.end(), t), v.end());
    }
  }
  void Add(const std::array<int, 3>& tri) {
    m_.tris.push_back(tri);
    m_.alive.push_back(true);
    Link(static_cast<int>(m_.tris.size()) - 1);
  }

  FaceMesh& m_;
  Handle(Geom_Surface) s_;
  double step_;
  std::unordered_map<std::uint64_t, std::vector<int>> edges_;
};

// Meshes a copy of the shape with OpenCASCADE's mesher.
void BaseMesh(const TopoDS_Shape& shape, const PkStepData& step) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  const double diag = box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
  IMeshTools_Parameters p;
  p.InParallel = Math::IsMultithreaded();
  p.Relative = Standard_False;
  switch (step.type) {
    case ist_DeviationStep:
      p.Angle = std::max(step.value, 1e-3);
      p.Deflection = std::max(diag * 0.05, 1e-3);
      break;
    case ist_MetricStep:
      p.Angle = 0.35;
      p.Deflection = std::max(std::min(step.value * 0.1, diag * 0.01), 1e-4);
      break;
    default:
      p.Angle = 0.5;
      p.Deflection = std::max(step.value, 1e-5);
      break;
  }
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

// Halves the border edges of a face, then its inner edges.
void RefineFace(const TopoDS_Face& face, FaceMesh& m, double step) {
  TopLoc_Location loc;
  const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
  const TopoDS_Face fwd = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  Refiner r(m, BRep_Tool::Surface(fwd), step);
  for (TopExp_Explorer ex(fwd, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(e)) continue;
    const Handle(Poly_PolygonOnTriangulation)& poly = BRep_Tool::PolygonOnTriangulation(e, tri, loc);
    if (poly.IsNull() || !poly->HasParameters()) continue;
    double f, l;
    const Handle(Geom_Curve) c3 = BRep_Tool::Curve(e, f, l);
    const Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(e, fwd, f, l);
    if (c3.IsNull() || c2.IsNull()) continue;
    for (int i = 1; i < poly->NbNodes(); ++i) {
      const int a = poly->Node(i) - 1, b = poly->Node(i + 1) - 1;
      std::vector<double> ts;
      Halve(c3, poly->Parameter(i), poly->Parameter(i + 1), step, 0, ts);
      int prev = a;
      for (double t : ts) {
        const int n = r.AddNode(c3->Value(t), c2->Value(t));
        r.SplitEdge(prev, b, n);
        prev = n;
      }
    }
  }
  r.Refine(4000000);
}

void FillGrid(const TopoDS_Face& face, const FaceMesh& m, PkGrid& grid) {
  const TopoDS_Face fwd = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  const Handle(Geom_Surface) s = BRep_Tool::Surface(fwd);
  const bool reversed = face.Orientation() == TopAbs_REVERSED;
  // Only the nodes the triangles use, in first-use order.
  std::vector<int> index(m.pts.size(), -1);
  std::vector<int> used;
  for (std::size_t t = 0; t < m.tris.size(); ++t) {
    if (!m.alive[t]) continue;
    for (int v : m.tris[t])
      if (index[static_cast<std::size_t>(v)] < 0) {
        index[static_cast<std::size_t>(v)] = static_cast<int>(used.size());
        used.push_back(v);
      }
  }
  std::sort(used.begin(), used.end());
  for (std::size_t i = 0; i < used.size(); ++i) index[static_cast<std::size_t>(used[i])] = static_cast<int>(i);
  for (int v : used) {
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
    grid.AddPoint(ToPk(m.pts[static_cast<std::size_t>(v)]), n, uv.X(), uv.Y());
  }
  for (std::size_t t = 0; t < m.tris.size(); ++t)
    if (m.alive[t])
      grid.AddTriangle(static_cast<std::uint32_t>(index[static_cast<std::size_t>(m.tris[t][0])]),
                       static_cast<std::uint32_t>(index[static_cast<std::size_t>(m.tris[t][1])]),
                       static_cast<std::uint32_t>(index[static_cast<std::size_t>(m.tris[t][2])]));
}

// The grid of one face of the meshed copy.
void MeshFace(const TopoDS_Face& face, const PkStepData& step, PkGrid& grid) {
  FaceMesh m;
  if (!LoadFace(face, m)) return;
  if (step.type == ist_MetricStep) RefineFace(face, m, step.value);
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
    }
    poly.AddPoint(ToPk(tri->Node(p->Node(i)).Transformed(t)));
  }
}

}  // namespace

PkItem* CreateMesh(const PkSolid& solid, const PkStepData& step, const PkFormNote& note, PkRegDuplicate*) {
  if (solid.GetFacesCount() == 0 || !(step.value > 0)) return nullptr;
  PkMesh* mesh = nullptr;
  const bool ok = PkGuard([&] {
    const TopoDS_Shape shape = PkTopoAccess::Shape(solid);
    // The mesher stores its triangles in the shapes: mesh a copy.
    BRepBuilderAPI_Copy copier(shape, Standard_False, Standard_False);
    const TopoDS_Shape copy = copier.Shape();
    BaseMesh(copy, step);
    auto copyFace = [&copier](const PkFace& f) {
      const TopoDS_Face& occ = PkTopoAccess::Face(f);
      return TopoDS::Face(copier.ModifiedShape(occ).Oriented(occ.Orientation()));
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
      OSD_Parallel::For(0, static_cast<int>(n),
                        [&](int i) { PkGuard([&] { MeshFace(faces[static_cast<std::size_t>(i)], step, *grids[static_cast<std::size_t>(i)]); }); },
                        !Math::IsMultithreaded());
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
      const TopoDS_Edge ce = TopoDS::Edge(copier.ModifiedShape(PkTopoAccess::Edge(*e)));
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
  return PkGuard([&] {
    const TopoDS_Face& occ = PkTopoAccess::Face(face);
    BRepBuilderAPI_Copy copier(occ, Standard_False, Standard_False);
    const TopoDS_Face copy = TopoDS::Face(copier.Shape().Oriented(occ.Orientation()));
    BaseMesh(copy, step);
    MeshFace(copy, step, grid);
  }) && grid.TrianglesCount() > 0;
}
