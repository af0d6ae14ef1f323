// Private to the kernel layer: the implementation types of the topology
// wrappers and the helpers that build kernel bodies from OpenCASCADE shapes.
#pragma once

#include "platform/p7k/PkOcctImpl.h"
#include "platform/p7k/PkSolid.h"

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PkVertexImpl {
 public:
  TopoDS_Vertex vertex;
};

class PkEdgeImpl {
 public:
  ~PkEdgeImpl();
  TopoDS_Edge edge;  ///< always in its forward orientation
  mutable std::mutex mutex;
  mutable bool curveDone = false;
  mutable PkCurve3D* curve = nullptr;  ///< one reference, made on first use
};

/// The boxes of one face's geometry at the places it was measured at, kept
/// by the face and shared with its copies (a copy of the shell shares the
/// geometry, a rigid move only changes the place): its optimal box, its
/// loose box and the reach of its edges, each worked out once per place.
/// A face given other geometry gets a fresh list.
class PkFaceBoxes {
 public:
  /// The face's optimal box (without tolerances) at its place: x0 y0 z0
  /// x1 y1 z1; false for a face without one (void).
  bool Box(const TopoDS_Face& face, double box[6]);
  /// The face's box as BRepBndLib::Add gives it without triangulation (its
  /// tolerance taken in) at its place, as Box gives it.
  bool LooseBox(const TopoDS_Face& face, double box[6]);
  /// What points of the face's edges tell of its box at its place (the
  /// lowest and highest coordinates with each edge's tolerance taken
  /// inwards: x0 y0 z0 x1 y1 z1), worked out by `measure` once per place;
  /// false when they tell nothing.
  bool EdgeReach(const TopoDS_Face& face, double reach[6], const std::function<bool(double[6])>& measure);

 private:
  /// What an entry holds.
  enum Kind : char { Optimal, Loose, Reach };
  struct Entry {
    double Place[14];  ///< the place's transformation: form, scale, then 3 x 4 values
    bool Void;
    Kind What;
    double Box[6];
  };
  /// The entry of `what` at `face`'s place, worked out by `measure` (which
  /// fills Box and tells whether there is one) when there is none.
  bool Find(Kind what, const TopoDS_Face& face, double box[6], const std::function<bool(double[6])>& measure);
  std::mutex mutex_;
  std::vector<Entry> entries_;  ///< the latest of each kind last, a few of each at most
};

/// The loops of one face as the edge table takes them: its wires, the outer
/// first (when it has one), each with its edges in their order along it,
/// their senses in the face (1 forward, 2 reversed, 3 both) and whether a
/// seam closes the face there. Worked out for `face` as it stands (its
/// shape, place and orientation) and kept by the face: a body that takes a
/// face over as it was does not walk its wires again.
struct PkFaceLoops {
  struct Use {
    TopoDS_Edge edge;
    int sense = 0;
    bool seam = false;
  };
  TopoDS_Face face;
  bool outer = false;
  std::vector<std::vector<Use>> wires;
};

class PkFaceImpl {
 public:
  ~PkFaceImpl();
  /// Lets go of the boxes and loops worked out (the face gets other
  /// geometry); called under `mutex`.
  void ForgetWorkedOut();
  TopoDS_Face face;  ///< oriented as in its shell
  /// The boxes of `face`'s geometry; replaced whenever `face` gets other
  /// geometry than a copy or a rigid move of it.
  std::shared_ptr<PkFaceBoxes> boxes = std::make_shared<PkFaceBoxes>();
  /// The loops last worked out; of another face than `face` when it changed.
  /// Guarded by `loopsMutex` (the table of a face's own edges is built under
  /// `mutex`); taken after `mutex` where both are.
  std::shared_ptr<const PkFaceLoops> loops;
  mutable std::mutex loopsMutex;
  mutable std::mutex mutex;
  mutable PkSurface* surface = nullptr;  ///< one reference, made on first use
  mutable bool flipped = false;          ///< the surface runs against OpenCASCADE's
  mutable std::unique_ptr<PkEdgeTable> ownTable;  ///< edges of a face without a shell
  /// The last area worked out: of `areaFace` (the face as it then stood)
  /// with the sag `areaSag`.
  mutable TopoDS_Face areaFace;
  mutable double areaSag = 0;
  mutable double area = 0;
};

/// Edges, vertices and loops of a list of faces, in face order.
class PkEdgeTable {
 public:
  PkEdgeTable() = default;
  PkEdgeTable(const PkEdgeTable&) = delete;
  PkEdgeTable& operator=(const PkEdgeTable&) = delete;
  ~PkEdgeTable();

  /// Builds the table. Wrappers of `old` whose shapes are still used are
  /// taken over (pointers, names and attributes kept); the rest are dropped.
  void Build(const std::vector<PkFace*>& faces, PkEdgeTable* old);
  /// Drops every wrapper (detaching those still held elsewhere).
  void Clear();
  /// Applies a shape map to every edge and vertex (after a transformation).
  void MapShapes(const std::function<TopoDS_Shape(const TopoDS_Shape&)>& map, const PkMatrix3D* m);

  std::vector<PkCurveEdge*> edges;
  std::vector<PkVertex*> vertices;
  std::vector<std::vector<PkCurveEdge*>> faceEdges;
  std::vector<std::vector<PkLoop*>> loops;
};

/// What the full checks found sound: a shape and the hash and size of the
/// bytes its verdict is kept under (size 0: not worked out, for a copy of a
/// checked body); a null shape when nothing is known.
struct PkCheckedVerdict {
  TopoDS_Shape shape;
  std::uint64_t hash = 0;
  std::size_t size = 0;
  /// For a body read from the bytes a checked shape was stored as: those
  /// bytes. The bytes its verdict is kept under (those this process stores
  /// the shape as) are worked out only when something looks for them, a
  /// write or a copy (PkSettleReadVerdict): a body read to be looked at
  /// (a drawing's view of a part file) never stores them.
  std::shared_ptr<const std::string> asRead;
  /// For a body checked where a cut made it (PkCheckBody): `hash` is the
  /// hash of its content (PkShapeContentHash), not of its bytes, which are
  /// worked out only at its first write; the strip a punch has just cut is
  /// never a shape checked before, and its bytes cost as much as the whole
  /// strip. A copy of such a body is known by its own content the same way.
  bool byContent = false;
  /// Whether `s` is `shape` moved rigidly at most: the same shape, the
  /// checks measure the same distances.
  bool Holds(const TopoDS_Shape& s) const;
};

class PkFaceShellImpl {
 public:
  TopoDS_Shape shape;         ///< the body: a solid, a shell or a compound of them
  bool shapeValid = false;    ///< false: to be rebuilt from the faces
  mutable std::mutex mutex;
  mutable std::unique_ptr<PkEdgeTable> table;
  /// IsClosed's verdict on the faces as they are (1 closed, 0 open, -1 not
  /// known): found once, forgotten whenever a face or the faces change.
  mutable std::atomic<int> closed{-1};
  /// PkFaceShell::GetVersion.
  std::atomic<std::uint64_t> version{0};
  /// For a shell made by copying: the shapes it was copied from, each where
  /// it was made (without its place), nearest first, and the shape the copy
  /// made. While `shape` is still that one (moved rigidly at most), it is
  /// their topology and geometry over again (PkTopoAccess::CopiedFrom).
  std::vector<TopoDS_Shape> copiedFrom;
  TopoDS_Shape asCopied;
  /// The verdict of the full checks of topology and geometry (PkCheckBody):
  /// the shape they passed, with the hash (Fnv64) and size of the bytes its
  /// verdict is kept under (those a stream stores it as, or for a shape
  /// moved rigidly those of the shape where it was made). It holds while
  /// `shape` is that shape, moved rigidly at most, and stores as those bytes
  /// still: a shape changed in place stores otherwise, and is checked anew.
  PkCheckedVerdict checked;
  /// For a body cut from a shape the full checks passed (a strip punched
  /// once more): that shape, and the shape the cut made. While `shape` is
  /// still that one, its faces that are faces of `cutFrom` are checked
  /// already (PkTopoAccess::CutFrom).
  TopoDS_Shape cutFrom;
  TopoDS_Shape asCut;
};

/// Keeps the verdict of a body read from checked bytes (`verdict.asRead`)
/// under the bytes this process stores that shape as, as its read would
/// have: a copy of the body, or a shape stored as those bytes, then keeps
/// it. Nothing for another verdict.
void PkSettleReadVerdict(const PkCheckedVerdict& verdict);

/// A hash of what the checks look at in a shape where it was made (its own
/// place left out): its sub-shapes by identity, with their orientations and
/// places, their flags and tolerances, each face's surface, each edge's
/// curves and their ranges, each vertex's point. A shape changed in place
/// since (a tolerance raised, a curve or a sub-shape replaced) hashes
/// otherwise. Only shapes held alive (a verdict's) are compared so, so the
/// identities cannot be taken over by other shapes meanwhile.
std::uint64_t PkShapeContentHash(const TopoDS_Shape& s);
/// PkShapeContentHash of `s` and, in the same walk, of the shape `image`
/// maps it onto sub-shape by sub-shape (a copy of it: the same sub-shapes in
/// the same order, orientations and places, each the image of the
/// original's; a copy's hash costs no walk of its own). With no image the
/// second value is of nothing. `shapes`, when known, is about how many
/// sub-shapes `s` has (each counted once).
std::pair<std::uint64_t, std::uint64_t> PkShapeContentHashes(
    const TopoDS_Shape& s, const std::function<const TopoDS_TShape*(const TopoDS_TShape*)>& image,
    std::size_t shapes = 0);

/// Factory and access of the topology wrappers for the layer's sources.
class PkTopoAccess {
 public:
  static PkFace* NewFace(const TopoDS_Face& f);
  static PkCurveEdge* NewCurveEdge(const TopoDS_Edge& e);
  static PkVertex* NewVertex(const TopoDS_Vertex& v);
  /// A shell of the faces in order; `shape` is the body they make (null:
  /// built from the faces when needed).
  static PkFaceShell* NewShell(const std::vector<TopoDS_Face>& faces, const TopoDS_Shape& shape);
  /// The shapes the body's shell was copied from (nearest first, each
  /// without its place) while its shape is the one the copy made, moved
  /// rigidly at most; none otherwise. What the checks found of one of them
  /// holds for the body.
  static std::vector<TopoDS_Shape> CopiedFrom(const PkSolid& solid);
  /// The verdict of the checks the body's shell holds (PkFaceShellImpl::
  /// checked), whatever its shape is now; and keeps a new one.
  static PkCheckedVerdict Checked(const PkSolid& solid);
  static void SetChecked(const PkSolid& solid, PkCheckedVerdict verdict);
  /// The checked shape the body was cut from while its shape is the one
  /// the cut made (null otherwise): of its faces only those not in that
  /// shape are new to the checks.
  static TopoDS_Shape CutFrom(const PkSolid& solid);
  /// Keeps `from`, a shape the full checks passed, as the one the body's
  /// present shape was cut from (nothing for a null shape).
  static void SetCutFrom(const PkSolid& solid, const TopoDS_Shape& from);
  /// A body of all faces of `shape` in the shape's order.
  static PkSolid* NewSolid(const TopoDS_Shape& shape);
  /// A body of `shape` with its faces in the given order.
  static PkSolid* NewSolid(const TopoDS_Shape& shape, const std::vector<TopoDS_Face>& faces);
  /// The body shape of a shell (rebuilt from its faces when needed).
  static TopoDS_Shape Shape(const PkFaceShell& shell);
  static TopoDS_Shape Shape(const PkSolid& solid);
  static const TopoDS_Face& Face(const PkFace& f) { return f.Impl().face; }
  static const TopoDS_Edge& Edge(const PkEdge& e) { return e.Impl().edge; }
  static const TopoDS_Vertex& Vertex(const PkVertex& v) { return v.Impl().vertex; }
  /// Sets the shape of a face wrapper (and refreshes its surface).
  static void SetFace(PkFace& f, const TopoDS_Face& face);
  /// Gives the new wrapper `to` what `from` has worked out of the same face
  /// (the same face shape at the same place): its boxes, shared, and a copy
  /// of its surface. False, and nothing given, for another face.
  static bool TakeWorkedOut(PkFace& to, const PkFace& from);
  /// Replaces the body of a shell: new faces (in order), new shape. The
  /// wrappers of faces whose shapes are kept stay, and so do those `reuse`
  /// names for a face (a face of this shell, or null).
  static void ResetShell(PkFaceShell& shell, const std::vector<TopoDS_Face>& faces, const TopoDS_Shape& shape,
                         const std::vector<const PkFace*>* reuse = nullptr);
  /// The faces of a shape, each once, in the shape's order.
  static std::vector<TopoDS_Face> FacesOf(const TopoDS_Shape& shape);
};

/// The surface a face reports: OpenCASCADE's surface, except that a
/// left-handed cylinder is given as the equal right-handed one (axis turned
/// over, V negated, `flipped` set), with the face's parameter bounds.
PkSurface* PkFaceSurface(const TopoDS_Face& face, bool& flipped);

/// The body made of faces: connected faces form shells; a closed shell
/// becomes a solid oriented outward (its faces are turned in `faces` when
/// the shell had to be reversed). Several bodies make a compound.
TopoDS_Shape PkBuildBody(std::vector<TopoDS_Face>& faces);
/// True when every edge of the faces is used twice (seams and poles count).
bool PkFacesClosed(const std::vector<TopoDS_Face>& faces);

/// A copy of a shape's topology that shares its geometry, as the library's
/// copy without geometry and meshes makes it: every sub-shape a new one with
/// the same surfaces, curves, points, tolerances and flags, the vertices'
/// parameters on curves and surfaces kept, and no triangles or polygons.
/// An edge on a plane holds its curve there, as in that copy. Made in one
/// walk over the shape, each sub-shape copied once, without the library's
/// general machinery of modifications.
class PkTopoCopy {
 public:
  /// `shapes`, when known, is about how many sub-shapes the shape has (each
  /// counted once): room for their copies is made at once.
  explicit PkTopoCopy(const TopoDS_Shape& shape, std::size_t shapes = 0);
  /// The copy, placed and oriented as the shape.
  const TopoDS_Shape& Shape() const { return copy_; }
  /// The copy of a sub-shape of the shape, placed and oriented as it;
  /// throws the library's Standard_NoSuchObject for another shape.
  TopoDS_Shape Copied(const TopoDS_Shape& sub) const;
  /// The copy of a sub-shape's TShape; throws as Copied for another one.
  const TopoDS_TShape* CopiedTShape(const TopoDS_TShape* sub) const;
  /// How many sub-shapes were copied (each once).
  std::size_t Count() const { return made_.size(); }

 private:
  TopoDS_Shape Copy(const TopoDS_Shape& shape);
  std::unordered_map<const TopoDS_TShape*, TopoDS_Shape> made_;  ///< unplaced, forward
  TopoDS_Shape copy_;
};
