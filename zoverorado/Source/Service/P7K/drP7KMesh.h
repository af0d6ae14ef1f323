// Display meshes of kernel bodies: one triangle mesh per face grid of the
// kernel's mesh of a body and one polyline per curve edge. The face grids of
// a body with many faces are converted on worker threads.
#pragma once

#include <string>
#include <vector>

#include "Service/Core/TArray.h"
#include "Service/Core/TThreadTask.h"
#include "Service/MeshData/MeshData.h"

#include "platform/p7k/PkBase.h"
#include "platform/p7k/PkMesh.h"

class PkCurveEdge;
class PkName;
class PkShellsIntersectionData;
class PkTopologyItem;

namespace P7K {

class TAMeshObj;
class TMeshCache;

/// The source item of a display mesh, kept in the mesh's Object field.
class TMeshItemRef
{
public:
  explicit TMeshItemRef(void*& object) : Object(object) {}
  TMeshItemRef(const TMeshItemRef&) = delete;
  TMeshItemRef& operator=(const TMeshItemRef& other)
  {
    Object = other.Object;
    return *this;
  }
  TMeshItemRef& operator=(const PkTopologyItem* item)
  {
    Object = const_cast<PkTopologyItem*>(item);
    return *this;
  }
  operator const PkTopologyItem*() const { return static_cast<const PkTopologyItem*>(Object); }
  const PkTopologyItem* operator->() const { return *this; }

private:
  void*& Object;
};

/// One display mesh of a kernel body.
class TMeshObj : public TMeshData
{
public:
  /// Fixed optical values of face meshes, and the colour of a face without one.
  static constexpr double FaceAmbient = 50, FaceDiffuse = 60, FaceSpecularity = 80, FaceShininess = 80,
                          FaceTransparency = 100, FaceEmission = 50;
  static constexpr UInteger DefaultFaceColor = 9474192;  // red, green and blue 144

  TMeshObj() : Item(Object) {}
  TMeshObj(const TMeshObj& other) : TMeshData(other), Item(Object), Index(other.Index), AOwner(other.AOwner)
  {
  }
  TMeshObj& operator=(const TMeshObj& other)
  {
    TMeshData::operator=(other);
    Index = other.Index;
    AOwner = other.AOwner;
    return *this;
  }
  ~TMeshObj() = default;

  /// A face mesh from the grid: its points, normals and triangles, the fixed
  /// optical values and the face's colour. The step is not used.
  Boolean Set(PkGrid& grid, const PkStepData& StepData);
  /// An edge polyline: the polygon's points (or, without a polygon, the
  /// edge's curve sampled about once per millimetre) and one run of them.
  Boolean Set(const PkCurveEdge& edge, const PkPolygon3D* polygon, const PkStepData& StepData);

  /// The source item (the face or the curve edge), bound to Object.
  TMeshItemRef Item;
  Integer Index = 0;
  TAMeshObj* AOwner = nullptr;
};

/// The display meshes of kernel bodies, in the order they were added.
class TAMeshObj : public TArrayOf<TMeshObj>
{
public:
  TAMeshObj() : TArrayOf<TMeshObj>(64, 256) {}
  TAMeshObj(Integer Size, Integer Step) : TArrayOf<TMeshObj>(Size, Step) {}
  ~TAMeshObj() override = default;

  /// The grid count per hardware thread from which faces are converted on
  /// worker threads.
  static constexpr Integer ThreadThreshold = 20;
  /// Meshes only drawn (a preview's): their planar faces are triangulated
  /// by the kernel's faster sweep, in time growing as n log n in a face's
  /// boundary points, with other triangles than by default.
  Boolean Shown = false;

  /// Appends a mesh per face and a polyline per curve edge that is neither a
  /// seam nor a pole. False when the kernel makes no mesh (the failure is
  /// reported through the kernel debug output) or fails; the kernel's
  /// multithreaded mode is held at its maximum meanwhile.
  Boolean AddMesh(const PkSolid& solid, const PkStepData& StepData);
  /// The same, taking the meshes from the cache when it holds a body of the
  /// same shape at the same step (moved to where this one stands), and
  /// keeping them there otherwise.
  Boolean AddMesh(const PkSolid& solid, const PkStepData& StepData, TMeshCache& Cache);
  /// The same for several bodies (through the cache when one is given),
  /// appending exactly what adding them one after another would: the
  /// bodies the cache cannot give are meshed by the kernel side by side
  /// first, and their entries are then added in the bodies' order. True
  /// when every body's meshes were added.
  Boolean AddMeshes(const std::vector<const PkSolid*>& Solids, const PkStepData& StepData, TMeshCache* Cache);
  /// Appends the meshes of intersection results: a body's meshes, or a
  /// sampled polyline per curve edge. Always true.
  Boolean AddMesh(PArray<PkShellsIntersectionData>& DInterSect);
  /// Empties the mesh and loads every entry into it, in order.
  void Get(TMeshApi& Mesh) const;
  /// The first entry of that item; -1 for none.
  Integer IndexOf(const PkTopologyItem* Item) const;
  /// The first face entry whose face has that name; -1 for none.
  Integer IndexOf(const PkName& Name) const;

  /// The worker count and chunk size AddMesh uses for G grids (0 workers:
  /// serial).
  static void Plan(Integer G, Integer& Workers, Integer& Chunk);

private:
  /// The kernel mesh of a body as this list makes it (null: none).
  PkItem* MakeMesh(const PkSolid& solid, const PkStepData& StepData) const;
  /// Appends the entries of a kernel mesh made of the body, and releases
  /// it; a null mesh is the body's failure.
  Boolean AddMade(const PkSolid& solid, const PkStepData& StepData, PkItem* item);
  /// AddMesh through the cache, with the body's key and place told
  /// already; Made is the body's kernel mesh when it was made beforehand
  /// (taken over; null when it was not).
  Boolean AddKeyed(const PkSolid& solid, const PkStepData& StepData, TMeshCache& Cache, std::string Key,
                   const PkMatrix3D& Place, PkItem* Made);
};

/// The display meshes of the bodies shown last, for bodies of the same shape
/// shown next: a preview rebuilds its bodies as new copies of the same shapes,
/// and meshing a body takes far longer than telling its shape (its key: points
/// of its faces and edges in a frame of its first face).
/// The meshes of a few bodies shown before are kept beside them: a body
/// that a preview leaves out for a while, or shows at another step while the
/// view's size changes, and then shows again as it was, is not meshed again.
class TMeshCache
{
public:
  /// The bodies shown before the last showing whose meshes are kept at
  /// most, and the points they hold together at most.
  static constexpr std::size_t KeptAside = 8, KeptAsidePoints = 500000;

  /// The kernel meshings made for display meshes in this process so far.
  static long Meshings();
  /// Ends a showing: keeps the meshes of the bodies that AddMesh asked for
  /// since the last call, and of those asked for before, the latest within
  /// KeptAside and KeptAsidePoints; drops the others.
  void Trim();
  /// The bodies held.
  Integer Count() const { return static_cast<Integer>(Entries.size()); }

private:
  friend class TAMeshObj;
  struct Entry;
  /// The first entry that gives the meshes of a body of that key standing
  /// at Place, at that step, shown or not; null for none. Motion, when
  /// given, gets the rigid motion from the entry's place to Place.
  Entry* Find(const std::string& Key, const PkMatrix3D& Place, const PkStepData& Step, Boolean Shown,
              PkMatrix3D* Motion = nullptr);
  struct Entry {
    std::string Key;
    PkStepData Step;
    Boolean Shown = false;
    PkMatrix3D Place;
    /// The body's entries, their items and owner cleared.
    std::vector<TMeshObj> Meshes;
    /// The item of each: a face's index (from 0), or -1 - an edge's index.
    std::vector<Integer> Items;
    bool Asked = true;
    /// The showing that last asked for it.
    long Showing = 0;
    /// The points of its meshes.
    std::size_t Points = 0;
  };
  std::vector<Entry> Entries;
  /// The showings ended so far.
  long Showings = 0;
};

/// One job of the threaded conversion: a grid into its list entry.
struct TThreadObj {
  TMeshObj* MO = nullptr;
  PkGrid* grid = nullptr;
  const PkSolid* solid = nullptr;
  const PkStepData* StepData = nullptr;
  Integer Index = 0;
};

/// The jobs of one worker.
struct TThreadData {
  TThreadData() : AObj(32, 32) {}
  TThreadData(const TThreadData& other) : AObj(other.AObj) {}
  TThreadData& operator=(const TThreadData& other)
  {
    AObj = other.AObj;
    return *this;
  }
  void operator()();

  TArrayOf<TThreadObj> AObj;
};

}  // namespace P7K

template <>
void F2ThreadParam<P7K::TThreadData>(P7K::TThreadData& Param);
