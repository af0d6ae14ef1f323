// Model items of the kernel: bodies (solids and sheets), wire frames, point
// frames, geometry instances, and the model that collects them.
#pragma once

#include "platform/p7k/PkTopology.h"

#include <cstddef>
#include <vector>

struct PkStepData;
struct PkFormNote;
class PkRegDuplicate;  ///< duplication registry; the kernel needs none
class writer;
class reader;
class PkRegTransform;  ///< transformation registry; the kernel needs none

/// Base of the objects a model holds.
class PkItem : public PkRefItem, public PkAttributeContainer {
 public:
  PkeRefType RefType() const override { return rt_Item; }
  virtual PkeItemType IsA() const = 0;
  /// A new item equal to this one.
  virtual PkItem* DuplicateItem() const = 0;
  virtual void Transform(const PkMatrix3D& m, PkRegTransform* reg = nullptr) = 0;
  SimpleName GetItemName() const { return itemName_; }
  void SetItemName(SimpleName n) { itemName_ = n; }

 protected:
  PkItem() = default;
  PkItem(const PkItem& o) : PkRefItem(o), PkAttributeContainer(o), itemName_(o.itemName_) {}
  SimpleName itemName_ = c3d_NoName;
};

/// A record of how a body was made.
class PkCreator : public PkRefItem {
 public:
  PkeRefType RefType() const override { return rt_Creator; }
  virtual PkCreator* Duplicate() const = 0;
};

/// A creator that hands over a ready shell with its names.
class PkSimpleCreator : public PkCreator {
 public:
  /// Keeps the shell (one reference) and a copy of the names.
  PkSimpleCreator(PkFaceShell& shell, const PkSNameMaker& names, bool same);
  PkSimpleCreator(const PkSimpleCreator& other);
  ~PkSimpleCreator() override;
  PkCreator* Duplicate() const override { return new PkSimpleCreator(*this); }
  PkFaceShell* GetShell() const { return shell_; }
  const PkSNameMaker& GetNames() const { return names_; }

 private:
  PkFaceShell* shell_;
  PkSNameMaker names_;
};

/// The construction history of a body: its creators.
class PkTransactions {
 public:
  PkTransactions() = default;
  PkTransactions(const PkTransactions& other);
  PkTransactions& operator=(const PkTransactions&) = delete;
  virtual ~PkTransactions();
  std::size_t GetCreatorsCount() const { return creators_.size(); }
  const PkCreator* GetCreator(std::size_t i) const { return i < creators_.size() ? creators_[i] : nullptr; }
  /// Appends a creator (one reference).
  void AddCreator(PkCreator* creator);
  /// Copies the creators of another history.
  void AssignCreators(const PkTransactions& other);
  /// Drops the whole history.
  void DeleteCreators();

 private:
  std::vector<PkCreator*> creators_;
};

/// A body: one face shell (closed for a solid, open for a sheet) with
/// attributes and history. Its faces keep a fixed, indexable order; a
/// duplicate and a transformed body list their faces in the same order.
class PkSolid : public PkItem, public PkTransactions {
 public:
  /// A body without a shell.
  PkSolid();
  /// A body on the shell (one reference taken); the creator, when given,
  /// starts its history.
  PkSolid(PkFaceShell* shell, PkCreator* creator);
  /// A body on the shell with a copy of another body's history.
  PkSolid(PkFaceShell* shell, const PkSolid& historyOf);
  PkSolid(const PkSolid&) = delete;
  PkSolid& operator=(const PkSolid&) = delete;
  ~PkSolid() override;

  PkeItemType IsA() const override { return it_Solid; }
  /// The body's face shell, or null for a body without one.
  PkFaceShell* GetShell() const { return shell_; }
  std::size_t GetFacesCount() const;
  PkFace* GetFace(std::size_t i) const;
  void GetFaces(RPArray<PkFace>& faces) const;
  void GetFaces(RPArray<const PkFace>& faces) const;
  /// A copy: the same faces in the same order with their names and
  /// attributes, the body's attributes and history.
  PkSolid* Duplicate(PkRegDuplicate* reg = nullptr) const;
  PkItem* DuplicateItem() const override { return Duplicate(); }
  /// Transforms the body in place (rigid motions, mirrors and scalings; a
  /// general affine map turns the faces into splines).
  void Transform(const PkMatrix3D& m, PkRegTransform* reg = nullptr) override;
  void Move(const PkVector3D& v, PkRegTransform* reg = nullptr);
  void Rotate(const PkAxis3D& axis, double angle, PkRegTransform* reg = nullptr);
  void GetGabarit(PkCube& box) const;
  void AddYourGabaritTo(PkCube& box) const;
  /// True when the two bodies' boxes (`GetGabarit`) come within `eps` of
  /// each other, as `PkCube::Intersect` tells. Points of their edges answer
  /// first: each lies within its edge's tolerance of its faces, so bodies
  /// whose edges' points overlap along every axis have boxes that meet, and
  /// only the other pairs have their faces' exact boxes worked out.
  bool GabaritMeets(const PkSolid& other, double eps) const;
  /// True when the shell is closed.
  bool IsClosed() const;
  /// Replaces the shell (one reference taken; the old one dropped).
  void SetShell(PkFaceShell* shell);
  /// The body's mesh (see `CreateMesh` in PkMesh.h).
  PkItem* CreateMesh(const PkStepData& step, const PkFormNote& note, PkRegDuplicate* reg = nullptr) const;

 private:
  PkFaceShell* shell_ = nullptr;  // one reference
};

/// Volume enclosed by a closed body, mm³ (0 for open bodies).
double CalculateVolume(const PkSolid& solid);
/// Area of a face, mm², integrated to the relative accuracy `sag`.
double CalculateArea(const PkFace& face, double sag = Math::deviateSag);
/// Area of all faces of a body, mm².
double CalculateArea(const PkSolid& solid);
/// Centre of mass of a closed body (of its faces for an open one).
PkCartPoint3D CalculateCentre(const PkSolid& solid);

/// Where a point lies against a body.
enum PkePointLocation { pl_Outside = 0, pl_Inside = 1, pl_OnBoundary = 2, pl_Unknown = 3 };

/// The body passes the kernel's shape checker (topology and geometry sound);
/// false for a body without a shell.
bool IsSolidValid(const PkSolid& solid);
/// Classifies the point against a closed body within the tolerance (mm);
/// pl_Unknown when the body has no solid to test.
PkePointLocation ClassifyPoint(const PkSolid& solid, const PkCartPoint3D& point, double tolerance = 1e-7);

/// A set of free edges.
class PkWireFrame : public PkItem {
 public:
  PkWireFrame() = default;
  PkWireFrame(const PkWireFrame& other);
  ~PkWireFrame() override;
  PkeItemType IsA() const override { return it_WireFrame; }
  PkItem* DuplicateItem() const override { return new PkWireFrame(*this); }
  void Transform(const PkMatrix3D& m, PkRegTransform* reg = nullptr) override;
  /// Adds an edge along the curve: with `same` the curve object itself,
  /// otherwise a copy.
  void AddEdge(const PkCurve3D& curve, bool same);
  /// Adds an edge (one reference).
  void AddEdge(PkEdge& edge);
  std::size_t GetEdgesCount() const { return edges_.size(); }
  const PkEdge* GetEdge(std::size_t i) const { return i < edges_.size() ? edges_[i] : nullptr; }

 private:
  std::vector<PkEdge*> edges_;
};

/// A set of points.
class PkPointFrame : public PkItem {
 public:
  PkPointFrame() = default;
  explicit PkPointFrame(const PkCartPoint3D& p) { points_.push_back(p); }
  PkeItemType IsA() const override { return it_PointFrame; }
  PkItem* DuplicateItem() const override { return new PkPointFrame(*this); }
  void Transform(const PkMatrix3D& m, PkRegTransform* reg = nullptr) override;
  void AddPoint(const PkCartPoint3D& p) { points_.push_back(p); }
  std::size_t GetPointsCount() const { return points_.size(); }
  const PkCartPoint3D& GetPoint(std::size_t i) const { return points_[i]; }

 private:
  std::vector<PkCartPoint3D> points_;
};

/// A space curve or surface held as a model item.
class PkSpaceInstance : public PkItem {
 public:
  /// Holds the object itself (one reference).
  explicit PkSpaceInstance(PkSpaceItem& item);
  PkSpaceInstance(const PkSpaceInstance& other);
  ~PkSpaceInstance() override;
  PkeItemType IsA() const override { return it_SpaceInstance; }
  PkItem* DuplicateItem() const override { return new PkSpaceInstance(*this); }
  void Transform(const PkMatrix3D& m, PkRegTransform* reg = nullptr) override;
  const PkSpaceItem* GetSpaceItem() const { return item_; }

 private:
  PkSpaceItem* item_;
};

/// A plane curve on a placement held as a model item.
class PkPlaneInstance : public PkItem {
 public:
  /// Holds the curve itself (one reference).
  PkPlaneInstance(PkCurve& curve, const PkPlacement3D& place);
  PkPlaneInstance(const PkPlaneInstance& other);
  ~PkPlaneInstance() override;
  PkeItemType IsA() const override { return it_PlaneInstance; }
  PkItem* DuplicateItem() const override { return new PkPlaneInstance(*this); }
  void Transform(const PkMatrix3D& m, PkRegTransform* reg = nullptr) override;
  const PkCurve* GetCurve() const { return curve_; }
  const PkPlacement3D& GetPlacement() const { return place_; }

 private:
  PkCurve* curve_;
  PkPlacement3D place_;
};

/// A collection of model items with their names, written to and read from
/// model files.
class PkModel {
 public:
  explicit PkModel(int = 0) {}
  PkModel(const PkModel&) = delete;
  PkModel& operator=(const PkModel&) = delete;
  ~PkModel();
  /// Adds an item (one reference) under a name (`c3d_NoName`: none).
  void AddItem(PkItem& item, SimpleName name = c3d_NoName);
  std::size_t ItemsCount() const { return items_.size(); }
  PkItem* GetItem(std::size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
  SimpleName GetItemName(std::size_t i) const { return i < names_.size() ? names_[i] : c3d_NoName; }
  void DeleteItems();
  /// The items written to / read from an object stream (see PkStream.h).
  void WriteModelItems(writer& out) const;
  bool ReadModelItems(reader& in);

 private:
  std::vector<PkItem*> items_;
  std::vector<SimpleName> names_;
};
