// Combining bodies: booleans, splitting faces, stitching shells, and the
// intersection of two bodies.
//
// Faces that an operation keeps or modifies keep their names and attributes;
// a face cut into pieces hands them to every piece, the pieces ordered by
// their centroids and told apart by a last simple name (their number). The
// result lists the faces of the first operand first (in their order, pieces
// together), then those of the second. New faces are named by the name maker
// passed.
// Faces of a boolean's result never share a name: where operands swept under
// equal names would give two faces one name, the later ones in face order
// get a last simple name 1, 2, ...
#pragma once

#include "platform/p7k/PkSolid.h"

/// Switches of a boolean.
struct PkBooleanFlags {
  bool mergeFaces = true;             ///< unite coplanar/cosurface faces of the result
  bool mergeEdges = true;             ///< unite collinear/cocircular edges of the result
  bool closed = true;                 ///< the operands are closed bodies
  bool enclosureCheck = true;         ///< a body inside the other counts as touching it
  bool allowNonIntersecting = false;  ///< operands that do not meet still give a result
  bool cutting = false;
  bool repairShellEdges = false;
  /// A difference whose tool is several solids apart (windows at several
  /// places) is worked out on the faces each solid's box reaches; without
  /// it such a tool cuts the whole body. The result's faces are the same,
  /// its shell lists them in another order.
  bool limitedBySolid = false;
  /// A union of bodies that meet only on faces they share, the pieces of
  /// one body laid end to end: they are joined across those faces alone,
  /// several times faster than by the general union. Bodies that overlap
  /// after all (the result's volume is not the operands' sum) are not
  /// joined: `rt_NotSupported`, nothing changed.
  bool glued = false;

  PkBooleanFlags() = default;
  void InitBoolean(bool isClosed, bool allowNonIntersect = false) {
    closed = isClosed;
    allowNonIntersecting = allowNonIntersect;
  }
  void SetMerging(bool faces, bool edges) {
    mergeFaces = faces;
    mergeEdges = edges;
  }
};

/// Everything a boolean needs besides its operands.
struct PkBooleanOperationParams {
  OperationType operation = bo_Union;
  double lengthTolerance = Math::booleanFuzzy;     ///< fuzzy value, mm
  double angleTolerance = 4.0 * Math::PI * 1e-7;   ///< radians
  PkBooleanFlags flags;
  PkSNameMaker names;

  PkBooleanOperationParams() = default;
  PkBooleanOperationParams(OperationType op, const PkBooleanFlags& f, const PkSNameMaker& n,
                           double length = Math::booleanFuzzy, double angle = 4.0 * Math::PI * 1e-7)
      : operation(op), lengthTolerance(length), angleTolerance(angle), flags(f), names(n) {}
};

/// The boolean of two bodies (union, difference first minus second, or
/// common part). With `mode1` `cm_Same` the first body itself becomes the
/// result (its faces that the operation leaves alone stay the same objects)
/// and `result` points to it; otherwise `result` is a new body and the first
/// body is left as it was. The second body is never changed. Returns
/// `rt_Success`; `rt_NoIntersect` (no result, nothing changed) when the bodies
/// neither touch nor lie inside one another and `allowNonIntersecting` is off;
/// `rt_Empty` when nothing is left (a common part of bodies that only touch);
/// `rt_SolidError` for a body without faces; `rt_Error` when the operation
/// fails (nothing changed).
PkResultType BooleanResult(PkSolid& solid1, PkeCopyMode mode1, PkSolid& solid2, PkeCopyMode mode2,
                           const PkBooleanOperationParams& params, PkSolid*& result);
/// The difference of a body and several tools in one operation (the
/// operation of `params` is taken as a difference): the body the tools cut
/// one after another would give, the faces of the tools following those of
/// the body in the tools' order. Tools that miss the body are left out; the
/// result codes and `mode` are those of BooleanResult (`rt_NoIntersect` when
/// no tool meets the body). The tools are never changed. Tools whose boxes
/// meet (the steps of one window, a recess round a window) are cut one
/// layer after another, each layer holding tools apart from each other; more
/// than 24 tools of a layer are cut in groups of neighbours, one group after
/// another; each cut is limited to the faces it reaches where it can be. The
/// faces' order and names are still those above.
PkResultType CutSolids(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSolid>& tools,
                       const PkBooleanOperationParams& params, PkSolid*& result);

/// Merge switches of a split.
struct PkMergingFlags {
  bool mergeFaces = true;
  bool mergeEdges = true;
  PkMergingFlags() = default;
  PkMergingFlags(bool faces, bool edges) : mergeFaces(faces), mergeEdges(edges) {}
};

/// Splits faces of a body along contours lying on a placement, projected
/// onto the faces along the placement's Z axis (`sv_Forward` its direction,
/// `sv_Backward` the other, `sv_Both` either). Only the listed faces are split
/// (all faces when the list is empty); the body stays one body. With `mode`
/// `cm_Same` the body itself is changed and returned in `result`, otherwise a
/// new body. `keepBorders` is accepted and not used. Returns `rt_Success`,
/// `rt_NoIntersect` when no contour reaches a listed face (no result), or
/// `rt_Error`.
PkResultType SplitSolid(PkSolid& solid, PkeCopyMode mode, const PkPlacement3D& place, PkeSenseValue direction,
                        const RPArray<PkContour>& contours, bool keepBorders, const RPArray<PkFace>& faces,
                        const PkMergingFlags& flags, const PkSNameMaker& names, PkSolid*& result);
PkResultType SplitSolid(PkSolid& solid, PkeCopyMode mode, const PkPlacement3D& place, PkeSenseValue direction,
                        const RPArray<PkContour>& contours, bool keepBorders, const PArray<PkFace>& faces,
                        const PkMergingFlags& flags, const PkSNameMaker& names, PkSolid*& result);
/// Splits faces of a body along space items: curves lying on the faces
/// (projected onto them along their normals when they miss them by no more
/// than 0.01 mm), or a surface (a plane) whose section with the faces splits
/// them. As the form above otherwise.
PkResultType SplitSolid(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSpaceItem>& items, bool keepBorders,
                        const RPArray<PkFace>& faces, const PkMergingFlags& flags, const PkSNameMaker& names,
                        PkSolid*& result);
PkResultType SplitSolid(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSpaceItem>& items, bool keepBorders,
                        const PArray<PkFace>& faces, const PkMergingFlags& flags, const PkSNameMaker& names,
                        PkSolid*& result);

/// How many curves on planes the edges of a body hold (an edge on a plane
/// need not hold one: it is then projected onto the plane when asked for).
/// The splits above hold them for their own work and leave the body and
/// the result holding what they would hold without that.
std::size_t PkPlaneCurvesStored(const PkSolid& solid);

/// Settings of stitching.
struct PkShellStitchParams {
  PkSNameMaker names;
  double accuracy = 1e-3;  ///< edges closer than this are joined, mm
  bool formSolid = true;   ///< make a closed solid when the shells close
  bool mergeEdges = false;
  void* progress = nullptr;

  PkShellStitchParams() = default;
  PkShellStitchParams(const PkSNameMaker& n, double acc, bool solid, bool edges = false, void* prog = nullptr)
      : names(n), accuracy(acc), formSolid(solid), mergeEdges(edges), progress(prog) {}
};

/// Sews the faces of the bodies into one body along edges that meet within
/// the accuracy; with `formSolid` closed shells become solids. `result` is a
/// new body (the inputs are not changed). Returns `stch_Success`;
/// `stch_OpenShell` when a solid was asked for and the stitched shell stays
/// open (the open body is still given); `stch_NoShells` for no faces; or
/// `stch_Error` (no result).
PkeStitchResType StitchShells(const RPArray<PkSolid>& bodies, const PkShellStitchParams& params, PkSolid*& result);

/// What two bodies have in common: a body (their common volume) or, for
/// bodies that only touch or sheets, the curve edges where they meet.
class PkShellsIntersectionData {
 public:
  explicit PkShellsIntersectionData(PkSolid* solid);
  explicit PkShellsIntersectionData(const RPArray<PkCurveEdge>& edges);
  PkShellsIntersectionData(const PkShellsIntersectionData&) = delete;
  PkShellsIntersectionData& operator=(const PkShellsIntersectionData&) = delete;
  ~PkShellsIntersectionData();
  bool IsSolid() const { return solid_ != nullptr; }
  PkSolid* GetSolid() const { return solid_; }
  std::size_t GetCurveEdgesCount() const { return edges_.size(); }
  PkCurveEdge* GetCurveEdge(std::size_t i) const { return i < edges_.size() ? edges_[i] : nullptr; }

 private:
  PkSolid* solid_ = nullptr;           // one reference
  std::vector<PkCurveEdge*> edges_;    // one reference each
};

/// Intersects two bodies: when they share volume, one record with the common
/// body; else, when their surfaces meet, one record with the section edges.
/// Records are appended to `result`. Returns true when the bodies intersect;
/// false when they do not, or on failure.
bool ShellsIntersection(const PkSolid& solid1, const PkSolid& solid2, PArray<PkShellsIntersectionData>& result);

/// Whether two bodies, each placed by its matrix (the bodies themselves are
/// not moved), intersect. Closed bodies intersect when their common part
/// encloses more than `PkSolidsIntersectionVolume`; bodies that only touch
/// along a face, an edge or a point do not, unless `touchIntersects` is set.
/// An open body (a sheet) is not tested and answers false, unless `sheets`
/// is set: then it intersects the other body where their surfaces meet.
/// What the bodies have in common is appended to `result` (nothing with
/// `answerOnly`): the common body, or for touching bodies and sheets the
/// edges where their surfaces meet. A body without faces or a kernel
/// failure answers false, the reason kept for `PkLastFailure`.
bool IsSolidsIntersection(const PkSolid& solid1, const PkMatrix3D& matr1, const PkSolid& solid2,
                          const PkMatrix3D& matr2, bool touchIntersects, bool sheets, bool answerOnly,
                          PArray<PkShellsIntersectionData>& result);
/// The common volume (mm³) above which two bodies intersect.
inline constexpr double PkSolidsIntersectionVolume = 1e-6;

/// A cut (a difference, or CutSolids) that reaches a few faces of a body of
/// many faces is worked out on those faces alone, with the same result; on
/// by default. Off, every cut goes over the whole body (for comparisons).
void SetLimitedCuts(bool on);
/// How many cuts were worked out on the faces they reach since the start.
std::size_t LimitedCutsMade();
/// The most face origins the history of one operation (a boolean, a cut of
/// many tools, a stitch, a sweep) followed at once since the last call; the
/// count starts again at each call. The history keeps one origin a face of
/// the shape being worked, so a cut of many tools in one batch holds about
/// as many as its body and tools have faces.
std::size_t TakeResultHistoryPeak();
/// How many surfaces of faces were worked out since the start. A body a
/// boolean makes takes over the surfaces and boxes of the faces it keeps as
/// they were: only its new faces' are worked out when asked for.
std::size_t FaceSurfacesWorkedOut();
/// How many boxes of faces were measured since the start: the exact and the
/// loose boxes and the reach of their edges (PkSolid::GabaritMeets), each
/// kept with its face. A cut measures the loose boxes of the faces of the
/// body it cuts; the faces a body takes over as they were keep theirs, so
/// that cutting it again measures only its new faces'.
std::size_t FaceBoxesMeasured();
/// How many faces had their loops worked out since the start (their wires,
/// the outer first, each edge in its order, for a table of a body's edges):
/// a face a body takes over as it was keeps its loops.
std::size_t FaceLoopsWorkedOut();
/// How many holes of faces the tools reached those cuts left out of their
/// split, since the start: a plane face of more than 8 loops keeps the holes
/// that lie clear of the tools' box (when at least 8 do) out of it, and they
/// go back unchanged into the piece that holds them.
std::size_t LimitedCutLoopsSetAside();
/// How many faces the tools' boxes reached those cuts carried past their
/// split, since the start: a plane face no edge of which comes into a tool's
/// box, and which lies round the tool there, comes out of the cut whole.
std::size_t LimitedCutFacesCarried();
