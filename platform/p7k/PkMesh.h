// Meshing of bodies and faces: one triangle grid per face and one polyline
// per edge.
//
// Step kinds: `ist_SpaceStep` (1) bounds the chordal deviation by the value
// (mm): the middle of every triangle edge and every triangle's centroid lie
// within it of the face, the middle of every polyline chord within it of the
// edge; `ist_DeviationStep` (2) bounds the angle between neighbouring
// normals by the value (radians); `ist_MetricStep` (4) bounds every triangle
// edge by the value (mm): the faces are refined by bisecting their longest
// edges, the face borders first, each border edge at the middle of its
// curve's parameters, so that the points on an edge shared by two faces
// coincide. The other kinds mesh as `ist_SpaceStep`. Normals agree with the
// faces' orientation, and triangles run counter-clockwise about them.
// Results do not depend on the multithreaded mode.
#pragma once

#include "platform/p7k/PkSolid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The step of a meshing.
struct PkStepData {
  PkeStepType type = ist_SpaceStep;
  double value = 0.1;
  void* progress = nullptr;

  PkStepData() = default;
  PkStepData(PkeStepType t, double v, void* p = nullptr) : type(t), value(v), progress(p) {}
  /// A step kind given as its number (1, 2, 4, 8, 16, 32).
  PkStepData(int t, double v, void* p = nullptr) : type(static_cast<PkeStepType>(t)), value(v), progress(p) {}
};

/// What a mesh holds. Edge polylines are always made and grids are always
/// triangles; `wire`, `quad`, `exact`, `fair` and `mere` are kept for the
/// callers.
struct PkFormNote {
  bool exact = false;
  bool wire = false;
  bool grid = true;   ///< face grids
  bool seam = true;   ///< polylines of seam edges too
  bool quad = false;
  bool fair = true;
  bool mere = true;
  /// A mesh that is only drawn: planar faces are triangulated by a sweep
  /// that takes time growing as n log n in their boundary points, where the
  /// default triangulation grows about as their square on a face with many
  /// holes; its triangles are others than the default's.
  bool shown = false;

  PkFormNote() = default;
  PkFormNote(bool ex, bool wi, bool gr, bool se, bool qu, bool fa, bool me)
      : exact(ex), wire(wi), grid(gr), seam(se), quad(qu), fair(fa), mere(me) {}
};

static_assert(sizeof(PkFloatPoint3D) == 3 * sizeof(float) && sizeof(PkFloatVector3D) == 3 * sizeof(float));
static_assert(sizeof(std::array<std::uint32_t, 3>) == 3 * sizeof(std::uint32_t));

/// The triangles of one face: single-precision points with their normals
/// and surface parameters, and index triples.
class PkGrid : public PkRefItem {
 public:
  /// The face the grid belongs to (not counted), or null.
  const PkTopologyItem* GetTopItem() const { return item_; }
  std::size_t PointsCount() const { return points_.size(); }
  void GetPoint(std::size_t i, PkFloatPoint3D& p) const { p = points_[i]; }
  void GetPoint(std::size_t i, PkCartPoint3D& p) const { p = {points_[i].x, points_[i].y, points_[i].z}; }
  std::size_t NormalsCount() const { return normals_.size(); }
  void GetNormal(std::size_t i, PkFloatVector3D& n) const { n = normals_[i]; }
  void GetNormal(std::size_t i, PkVector3D& n) const { n = {normals_[i].x, normals_[i].y, normals_[i].z}; }
  /// Surface parameters of point i.
  void GetParam(std::size_t i, double& u, double& v) const {
    u = params_[i][0];
    v = params_[i][1];
  }
  std::size_t TrianglesCount() const { return triangles_.size(); }
  void GetTriangle(std::size_t i, std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const {
    a = triangles_[i][0];
    b = triangles_[i][1];
    c = triangles_[i][2];
  }
  /// The points, normals (x, y, z floats each) and index triples as stored,
  /// for drawing from arrays.
  const float* PointsData() const { return points_.empty() ? nullptr : &points_[0].x; }
  const float* NormalsData() const { return normals_.empty() ? nullptr : &normals_[0].x; }
  const std::uint32_t* TrianglesData() const { return triangles_.empty() ? nullptr : triangles_[0].data(); }
  /// Makes every element a triangle (they always are); kept for the callers.
  void ConvertAllToTriangles() {}
  void Flush();

  // Filling, for the kernel's meshers.
  void SetTopItem(const PkTopologyItem* item) { item_ = item; }
  void AddPoint(const PkCartPoint3D& p, const PkVector3D& n, double u, double v);
  /// Sets the numbers of points and of triangles (new ones zero), for
  /// filling in place with SetPoint and SetTriangle.
  void Resize(std::size_t points, std::size_t triangles);
  void SetPoint(std::size_t i, const PkCartPoint3D& p, const PkVector3D& n, double u, double v);
  void SetTriangle(std::size_t i, std::uint32_t a, std::uint32_t b, std::uint32_t c) { triangles_[i] = {a, b, c}; }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { triangles_.push_back({a, b, c}); }
  void Transform(const PkMatrix3D& m);

 private:
  const PkTopologyItem* item_ = nullptr;
  std::vector<PkFloatPoint3D> points_;
  std::vector<PkFloatVector3D> normals_;
  std::vector<std::array<double, 2>> params_;
  std::vector<std::array<std::uint32_t, 3>> triangles_;
};

/// A grid with single-precision points (the kind meshes are made of).
class PkFloatGrid : public PkGrid {};

/// The polyline of one edge.
class PkPolygon3D : public PkRefItem {
 public:
  const PkTopologyItem* GetTopItem() const { return item_; }
  std::size_t Count() const { return points_.size(); }
  void GetPoint(std::size_t i, PkCartPoint3D& p) const { p = points_[i]; }
  const PkCartPoint3D& GetPoint(std::size_t i) const { return points_[i]; }

  void SetTopItem(const PkTopologyItem* item) { item_ = item; }
  void AddPoint(const PkCartPoint3D& p) { points_.push_back(p); }
  void Transform(const PkMatrix3D& m);

 private:
  const PkTopologyItem* item_ = nullptr;
  std::vector<PkCartPoint3D> points_;
};

/// A mesh: the grids of the faces and the polylines of the edges, in the
/// order of the body's faces and edges.
class PkMesh : public PkItem {
 public:
  PkMesh() = default;
  PkMesh(const PkMesh& other);
  ~PkMesh() override;
  PkeItemType IsA() const override { return it_Mesh; }
  PkItem* DuplicateItem() const override { return new PkMesh(*this); }
  void Transform(const PkMatrix3D& m, PkRegTransform* reg = nullptr) override;
  std::size_t GetGridsCount() const { return grids_.size(); }
  const PkGrid* GetGrid(std::size_t i) const { return i < grids_.size() ? grids_[i] : nullptr; }
  PkGrid* SetGrid(std::size_t i) { return i < grids_.size() ? grids_[i] : nullptr; }
  std::size_t GetPolygonsCount() const { return polygons_.size(); }
  const PkPolygon3D* GetPolygon(std::size_t i) const { return i < polygons_.size() ? polygons_[i] : nullptr; }
  /// Adds a grid or polyline (one reference).
  void AddGrid(PkGrid* grid);
  void AddPolygon(PkPolygon3D* polygon);

 private:
  std::vector<PkGrid*> grids_;
  std::vector<PkPolygon3D*> polygons_;
};

/// Meshes a body: one grid per face (when `note.grid`), one polyline per
/// edge that is not degenerate (seams only with `note.seam`). Grids and
/// polylines refer to the body's faces and edges, which must outlive the mesh.
/// Returns a new `PkMesh`, or null for a body without faces, a step value that
/// is not positive, or a failure.
PkItem* CreateMesh(const PkSolid& solid, const PkStepData& step, const PkFormNote& note,
                   PkRegDuplicate* reg = nullptr);
/// The meshes CreateMesh has made in this process so far.
std::size_t PkMeshesMade();

/// What a body's mesh depends on, taken at one moment: its faces as they are
/// then (held, so that nothing they are made of is reused while the stamp
/// lives). Stamps of a body are equal while it is unchanged; once it is
/// moved, rebuilt or given other faces, a new stamp differs from the old.
/// An empty stamp equals only an empty one.
class PkMeshStamp {
 public:
  PkMeshStamp();
  explicit PkMeshStamp(const PkSolid& solid);
  PkMeshStamp(PkMeshStamp&&) noexcept;
  PkMeshStamp& operator=(PkMeshStamp&&) noexcept;
  ~PkMeshStamp();
  bool operator==(const PkMeshStamp& other) const;
  bool operator!=(const PkMeshStamp& other) const { return !(*this == other); }
  /// True when a stamp of `solid` taken now would equal this one (made
  /// without copying it).
  bool Of(const PkSolid& solid) const;
  /// True when `solid` holds this stamp's faces moved together in one
  /// rigid motion, each standing to the first face as it stood (a body
  /// moved in place, or a body and a copy of it that shares its faces);
  /// `motion` then takes the stamped faces to where the solid's stand.
  bool MovedIn(const PkSolid& solid, PkMatrix3D& motion) const;

 private:
  struct Faces;
  std::unique_ptr<Faces> faces_;
};

/// What a body's mesh depends on wherever the body stands: the shapes of its
/// faces in their order, each placed as it stands to the first face, in the
/// kernel's binary form (geometry, tolerances and orientations included).
/// `place` gets the placement of the first face. Two bodies with equal keys
/// mesh alike but for the motion from one's placement to the other's: copies
/// of one body have equal keys, and a body moved in place keeps its key with
/// another placement. Empty for a body without faces or when the kernel fails.
std::string PkMeshKey(const PkSolid& solid, PkMatrix3D& place);

/// Meshes one face into `grid` (its previous contents dropped). The flags are
/// kept for the callers. False on failure (the grid is then empty).
bool CalculateGrid(const PkFace& face, const PkStepData& step, PkFloatGrid& grid, bool dualSeam = false,
                   bool quad = false, bool aproxy = false, bool mere = true);
