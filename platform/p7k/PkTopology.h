// Topology of kernel bodies: vertices, edges, loops, faces and face shells.
//
// A face shell owns its faces in a fixed order and, built on first use, the
// edges and vertices between them. Every item carries a name and an
// attribute container. Pointers to faces, edges and vertices stay valid as
// long as the body is not rebuilt by an operation: transforming a body,
// deleting or adding a face and renaming keep them (an edge or vertex that
// no face uses any more is dropped). An item still held by a caller
// (`AddRef`) when its body goes away stays alive, detached from the body.
#pragma once

#include "platform/p7k/PkAttribute.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkName.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PkVertexImpl;
class PkEdgeImpl;
class PkFaceImpl;
class PkFaceShellImpl;
class PkEdgeTable;
class PkFace;
class PkFaceShell;
class PkSolid;

/// Base of the topology items: a name and attributes.
class PkTopologyItem : public PkRefItem, public PkAttributeContainer {
 public:
  PkeRefType RefType() const override { return rt_TopItem; }
  virtual PkeTopologyType IsA() const = 0;
  const PkName& GetName() const { return name_; }
  void SetName(const PkName& name) {
    name_ = name;
    Renamed();
  }
  /// The first simple name of the item's name, 0 for an empty name.
  SimpleName GetMainName() const { return name_.GetMainName(); }
  /// The hash of the item's whole name (`PkName::Hash`).
  SimpleName GetNameHash() const { return name_.Hash(); }

 protected:
  PkTopologyItem() = default;
  PkTopologyItem(const PkTopologyItem& o) : PkRefItem(o), PkAttributeContainer(o), name_(o.name_) {}
  /// Called after SetName gave the item a name.
  virtual void Renamed() {}
  PkName name_;
};

/// A vertex: a point where edges meet.
class PkVertex : public PkTopologyItem {
 public:
  ~PkVertex() override;
  PkeTopologyType IsA() const override { return tt_Vertex; }
  void GetCartPoint(PkCartPoint3D& p) const;
  PkCartPoint3D GetCartPoint() const;
  PkVertexImpl& Impl() const { return *impl_; }

 private:
  friend class PkEdgeTable;
  friend class PkTopoAccess;
  explicit PkVertex(PkVertexImpl* impl) : impl_(impl) {}
  PkVertexImpl* impl_;
};

/// An edge: a space curve between two vertices (the same vertex twice for a
/// closed edge). Parameters are those of the edge's curve.
class PkEdge : public PkTopologyItem {
 public:
  /// A free edge along (a copy of) the curve.
  explicit PkEdge(const PkCurve3D& curve);
  ~PkEdge() override;
  PkeTopologyType IsA() const override { return tt_Edge; }

  const PkVertex* GetBegVertex() const { return beg_; }
  const PkVertex* GetEndVertex() const { return end_; }
  /// The edge's space curve running from the begin to the end vertex; null
  /// for a degenerate edge (a pole).
  const PkCurve3D* GetCurve() const;
  /// A new copy of the edge's curve, or null.
  PkCurve3D* MakeCurve() const;
  double GetTMin() const;
  double GetTMax() const;
  void Point(double t, PkCartPoint3D& p) const;
  /// Unit tangent at t in the edge's direction.
  void Tangent(double t, PkVector3D& v) const;
  /// True for a straight edge.
  bool IsStraight(bool ignoreParams = false) const;
  /// Length of the edge, mm.
  double GetMetricLength() const;
  bool IsClosed() const;
  PkEdgeImpl& Impl() const { return *impl_; }

 protected:
  friend class PkEdgeTable;
  friend class PkTopoAccess;
  explicit PkEdge(PkEdgeImpl* impl) : impl_(impl) {}
  PkEdgeImpl* impl_;
  PkVertex* beg_ = nullptr;  // one reference each
  PkVertex* end_ = nullptr;
};

/// An edge between faces of a shell.
class PkCurveEdge : public PkEdge {
 public:
  PkeTopologyType IsA() const override { return tt_CurveEdge; }
  /// The edge's space curve (see `GetCurve`).
  const PkCurve3D* GetSpaceCurve() const { return GetCurve(); }
  /// The face that uses the edge in its own direction, and the face that uses
  /// it reversed. Either is null on the border of an open shell; both are the
  /// same face for a seam.
  PkFace* GetFacePlus() const { return facePlus_; }
  PkFace* GetFaceMinus() const { return faceMinus_; }
  /// True when the edge is a seam: one face meets itself along it.
  bool IsSeam() const;
  /// True when the edge is degenerate (it has no length: a pole of a cone or
  /// sphere).
  bool IsPole(VERSION version = Math::DefaultMathVersion()) const;

 private:
  friend class PkEdgeTable;
  friend class PkTopoAccess;
  explicit PkCurveEdge(PkEdgeImpl* impl) : PkEdge(impl) {}
  PkFace* facePlus_ = nullptr;  // not counted
  PkFace* faceMinus_ = nullptr;
  bool seam_ = false;
};

/// An edge of a loop with its sense in the loop.
struct PkOrientedEdge {
  PkCurveEdge* edge = nullptr;
  bool orientation = true;  ///< true: the loop runs along the edge's direction

  PkCurveEdge* GetCurveEdge() const { return edge; }
  bool GetOrientation() const { return orientation; }
  /// Begin and end vertex in the loop's sense.
  const PkVertex* GetBegVertex() const;
  const PkVertex* GetEndVertex() const;
};

/// A closed chain of oriented edges bounding a face. The outer loop is the
/// first loop of its face.
class PkLoop : public PkTopologyItem {
 public:
  PkeTopologyType IsA() const override { return tt_Loop; }
  std::size_t GetEdgesCount() const { return edges_.size(); }
  const PkOrientedEdge* GetOrientedEdge(std::size_t i) const { return i < edges_.size() ? &edges_[i] : nullptr; }
  /// The edges of the loop in loop order.
  void GetEdges(RPArray<PkCurveEdge>& edges, bool all = true) const;
  bool IsOuter() const { return outer_; }

 private:
  friend class PkEdgeTable;
  PkLoop() = default;
  std::vector<PkOrientedEdge> edges_;
  bool outer_ = false;
};

/// A face: a bounded piece of a surface.
class PkFace : public PkTopologyItem {
 public:
  ~PkFace() override;
  PkeTopologyType IsA() const override { return tt_Face; }

  /// The face's surface; its range is the face's parameter bounds.
  const PkSurface& GetSurface() const;
  /// True when the face's normal is the surface's normal, false when the face
  /// is reversed on its surface.
  bool IsSameSense() const;
  /// The face normal at (u, v): the surface normal, reversed for a reversed
  /// face.
  void Normal(double u, double v, PkVector3D& n) const;
  void PointOn(double u, double v, PkCartPoint3D& p) const;
  /// The face's edges: each once, loop by loop (outer loop first), in loop
  /// order. `reserve` only sizes the array.
  void GetEdges(RPArray<PkCurveEdge>& edges, std::size_t reserve = 0) const;
  std::size_t GetLoopsCount() const;
  const PkLoop* GetLoop(std::size_t i) const;
  /// The axis of a cylindrical face (origin at its lowest height); false for
  /// other faces.
  bool GetCylinderAxis(PkAxis3D& axis) const;
  /// The placement of a planar face: the surface's placement with Z along
  /// the face normal. False for other faces.
  bool GetPlanePlacement(PkPlacement3D& place) const;
  /// True when the face's surface is planar within `eps`.
  bool IsPlanar(double eps = 1e-8) const;
  /// A copy of the face with its name and attributes, belonging to no shell.
  PkFace* DataDuplicate() const;
  PkFace* Duplicate() const { return DataDuplicate(); }
  void GetGabarit(PkCube& box) const;
  void AddYourGabaritTo(PkCube& box) const;
  /// The least distance between the two faces; false when it cannot be found.
  bool DistanceToFace(const PkFace& other, double& distance) const;
  /// The shell the face belongs to, or null.
  PkFaceShell* GetOwnerShell() const { return owner_; }
  /// Position of the face in its shell.
  std::size_t GetIndex() const { return index_; }
  /// Transforms a face that belongs to no shell (a shell's faces are moved
  /// with their shell).
  void Transform(const PkMatrix3D& m);
  void Move(const PkVector3D& v);

  PkFaceImpl& Impl() const { return *impl_; }

 private:
  friend class PkFaceShell;
  friend class PkEdgeTable;
  friend class PkTopoAccess;
  explicit PkFace(PkFaceImpl* impl);
  const PkEdgeTable& Table() const;
  void Renamed() override;
  PkFaceImpl* impl_;
  PkFaceShell* owner_ = nullptr;  // not counted
  std::size_t index_ = 0;
};

/// A set of faces sharing edges: the boundary of a body, closed or open.
class PkFaceShell : public PkTopologyItem {
 public:
  PkFaceShell();
  /// A shell of the faces in order: a face that belongs to no shell is taken
  /// over, a face of another shell is copied.
  explicit PkFaceShell(const RPArray<PkFace>& faces);
  explicit PkFaceShell(const RPArray<const PkFace>& faces);
  ~PkFaceShell() override;
  PkeTopologyType IsA() const override { return tt_FaceShell; }

  std::size_t GetFacesCount() const { return faces_.size(); }
  PkFace* GetFace(std::size_t i) const { return i < faces_.size() ? faces_[i] : nullptr; }
  void GetFaces(RPArray<PkFace>& faces) const;
  void GetFaces(RPArray<const PkFace>& faces) const;
  /// Position of the face, or -1.
  ptrdiff_t FindFace(const PkFace* face) const;
  /// Appends a face (taken over, or copied when it belongs to another shell).
  void AddFace(PkFace& face);
  /// Removes the face at `index`; the other faces keep their order. False for
  /// a bad index.
  bool DeleteFace(std::size_t index);
  bool DeleteFace(const PkFace* face);
  /// All edges and vertices of the shell, in the order of the faces.
  void GetEdges(RPArray<PkCurveEdge>& edges) const;
  /// How many edges GetEdges lists, counted without listing them when they
  /// are not listed yet.
  std::size_t GetEdgesCount() const;
  void GetVertices(RPArray<PkVertex>& vertices) const;
  /// Orients the faces consistently (outward for a closed shell).
  void MakeRight();
  /// Checks whether the shell is closed (every edge shared by two faces);
  /// returns the result.
  bool CheckClosed(bool = true);
  void ResetFlags() {}
  bool IsClosed() const;
  /// Sets the main name of every face (`all`) or of the unnamed ones.
  void SetItemsMainName(const PkNameMaker& names, bool all = true);
  /// Sets the copy index of every face's name.
  void SetNamesCopyIndex(SimpleName index);
  /// A copy with copies of the faces (names and attributes kept, same order).
  PkFaceShell* Duplicate() const;
  void Transform(const PkMatrix3D& m);
  void Move(const PkVector3D& v);
  void Rotate(const PkAxis3D& axis, double angle);
  void GetGabarit(PkCube& box) const;
  /// The body the shell belongs to, or null.
  PkSolid* GetOwnerSolid() const { return owner_; }
  /// A number no other shell of the process has had, renewed whenever the
  /// shell's faces, their order, a face's name or the edges' table change:
  /// the same version means the same shell with the same face names and
  /// edges. (Edge names are not counted: only the shell's user names edges.)
  std::uint64_t GetVersion() const;

  PkFaceShellImpl& Impl() const { return *impl_; }

 private:
  friend class PkSolid;
  friend class PkFace;
  friend class PkTopoAccess;
  const PkEdgeTable& Table() const;
  void Renumber();
  void Invalidate(bool topology);
  /// Gives the shell a new version.
  void Changed();
  PkFaceShellImpl* impl_;
  std::vector<PkFace*> faces_;  // one reference each
  PkSolid* owner_ = nullptr;    // not counted
};
