// The kernel bridge's topology services: edge wrappers and their equality,
// edge arrays (boundaries of face sets, closed chains, their plane contours),
// face sets, curve arrays, and conversions between edges, space curves, 3D
// contours and their projections onto a placement.
//
// All tolerances are absolute, in mm, unless named as the kernel's own
// (Math::region, Math::angleRegion). The arrays refer to kernel objects and
// never own or release them.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Geom2D/Contour.h"
#include "Service/Mathemat3d/Mathemat3d.h"

#include "platform/p7k/PkBase.h"

#include <vector>

class PkCurve;
class PkCurve3D;
class PkContour;
class PkContour3D;
class PkCurveEdge;
class PkFace;
class PkPlaneCurve;
class PkPlacement3D;
class PkRefItem;
class PkSolid;
class PkVertex;

namespace P7K {

class TAOfFace;

/// References a list holds on kernel objects that must live as long as it
/// does: the bodies made by stitching, and the objects read from a stream.
/// A copy takes references of its own.
class TKeptItems
{
public:
  TKeptItems() = default;
  TKeptItems(const TKeptItems& Other);
  TKeptItems& operator=(const TKeptItems& Other);
  ~TKeptItems();
  /// Takes one reference on the object (nothing for null).
  void Keep(const PkRefItem* Item);
  /// Moves the other's references here.
  void Take(TKeptItems& Other);
  /// Drops every reference (objects nobody else holds are freed).
  void Clear();
  std::size_t Count() const { return Items.size(); }

private:
  std::vector<const PkRefItem*> Items;
};

/// An edge of a kernel solid with its vertices, points and curve parameters.
/// A plain value: copies share the kernel objects.
class TEdge
{
public:
  explicit TEdge(const PkCurveEdge* edge = nullptr);

  /// Stores the edge and, when there is one, its vertices and their points
  /// (P1 = P0 without an end vertex; both 0 without a start vertex).
  void Set(const PkCurveEdge* edge);
  /// Stores the edge only.
  void SetOnly(const PkCurveEdge* edge) { Edge = edge; }
  /// Repeats the vertex part of Set for the stored edge.
  void EvaluateVertex();
  /// Curve, curve parameters of the vertices, direction and length. A closed
  /// edge whose vertices coincide (parameters within 2e-6) takes the curve's
  /// whole range. Without a start vertex the whole range is taken for a
  /// closed curve; an open one leaves the parameters as they are.
  void EvaluateCurve();
  /// Tangent at the start (End false) or end vertex, leaving the vertex along
  /// the edge.
  void GetTangent(Boolean End, TVector3D& V) const;
  Real GetTMin() const;
  Real GetTMax() const;
  /// Parameter increment for pieces of about `Step` mm, never fewer than 10.
  Real GetDt(Real Step) const;
  /// The curve's point at t clamped into [GetTMin, GetTMax].
  void PointOn(Real t, TPoint3D& P) const;
  Boolean IsStraight() const;
  /// Both straight, chords equal or opposite within 1e-5 per component.
  Boolean IsColinear(const TEdge& Other) const;
  /// EquEdge of the two edges; false when either is missing.
  Boolean operator==(const TEdge& Other) const;
  /// Appends the projection onto z = 0 to the contour as segments, arcs or
  /// circles, each with Atr 1. A straight edge along Z adds nothing.
  void AddProjectionOnXOYto(TContour& C);

  const PkCurveEdge* Edge = nullptr;
  const PkVertex* V0 = nullptr;
  const PkVertex* V1 = nullptr;
  const PkCurve3D* Curve = nullptr;
  TPoint3D P0, P1;
  Real t0 = 0, t1 = 0;
  Real Length = 0;
  Boolean CurveDirection = true;
  Integer IFace = 0;
  Integer ILoop = 0;
};

/// Geometric equality of two edges: lengths within 0.01, curve boxes within
/// 1e-4, end vertices (either way round) and middle points within 1e-4; two
/// closed curves of one kind are equal when samples of the first lie on the
/// second (1e-6).
Boolean EquEdge(const PkCurveEdge* E1, const PkCurveEdge* E2);
/// The vertices' points agree within 1e-4 per coordinate.
Boolean EquVertex(const PkVertex* V1, const PkVertex* V2);
/// Every edge of every loop of every face of a solid whose faces are all
/// planar (1e-8), with its face and loop index; false (list empty) when a
/// face is not planar.
Boolean GetEdge(const PkSolid* Solid, TArrayOf<TEdge>& List);

/// How an edge touches an edge array.
enum TypeResultExistVertex : Integer {
  trev_NoExist = 0,
  trev_Exist0Vertex = 1,
  trev_Exist1Vertex = 2,
  trev_ExistAllVertex = 3
};

/// A list of kernel edges (not owned).
///
/// Stream form: a 4-byte byte count N, then N bytes of the kernel's object stream holding the edge count and
/// every edge. A block that does not fit the data, whose counts are out of range or that the kernel refuses
/// marks the stream damaged, shows "Error read TAOfEdge" and leaves the array empty. Edges read are new kernel
/// objects that the array keeps alive (a caller that needs them longer adds a reference). An edge the kernel's
/// writer refuses goes in as null, marks the stream (Error) and shows "Error write TAOfEdge"; a copy of a list
/// holding one is empty.
class TAOfEdge : public TArrayOf<PkCurveEdge*>
{
public:
  /// The most edges one stored block may hold.
  static constexpr Integer MaxStoredEdges = 1 << 20;

  TAOfEdge(Integer Size = 32, Integer Step = 32) : TArrayOf<PkCurveEdge*>(Size, Step) {}
  explicit TAOfEdge(const RPArray<PkCurveEdge>& Edges);
  /// The face's edges as the face lists them.
  explicit TAOfEdge(const PkFace* Face);
  TAOfEdge(const TAOfEdge& Other);
  ~TAOfEdge() override;

  /// The boundary of a face set: every edge of its faces except poles, seams
  /// and edges between two faces of the set; an edge met twice is taken out.
  /// With Stitch and several faces the faces are first stitched and the
  /// boundary of the stitched set is taken (which then stays alive with this
  /// array). An edge with one face on both sides shows " Polus edge".
  void InitBoundary(const TAOfFace& Faces, Boolean Stitch);
  /// Some listed edge is EquEdge-equal to the edge.
  Boolean Exist(const PkCurveEdge* E) const;
  /// How e touches the list (vertex points within 1e-5).
  TypeResultExistVertex ExistVertex(const TEdge& E) const;
  /// Target becomes the listed edges in order.
  void to(RPArray<PkCurveEdge>& Target) const;

  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);
  /// A copy through a memory stream: new kernel edges equal to the source's.
  TAOfEdge& operator=(const TAOfEdge& Other);

  /// The stitched body of InitBoundary and the edges read from a stream,
  /// released with the array.
  TKeptItems Kept;
};

/// An edge list split into loops or chains.
class TAOfLoopEdge : public TAOfEdge
{
public:
  TAOfLoopEdge(Integer Size = 32, Integer Step = 32) : TAOfEdge(Size, Step), SplitLine(8, 8) {}
  /// The edges of every loop of the face, loop by loop.
  explicit TAOfLoopEdge(const PkFace* Face);
  ~TAOfLoopEdge() override = default;

  /// Index of the first edge of each loop or chain; the last one runs to the
  /// edge count.
  TArrayOf<int> SplitLine;
};

/// A boundary sorted into closed chains, with the plane contours of the
/// chains.
///
/// Stream form: the edge list's stream form, then SplitLine and Primitivs in
/// the raw array form. Chain starts outside the edge list count as a bad
/// block ("Error read TAOfEdge", everything emptied).
class TAOfBoundedEdge : public TAOfLoopEdge
{
public:
  TAOfBoundedEdge(Integer Size = 32, Integer Step = 32);
  TAOfBoundedEdge(const TAOfBoundedEdge& Other);
  ~TAOfBoundedEdge() override;

  /// Orders the edges from Start on into closed chains (vertices within
  /// 1e-4), recording where each begins. From 0, the leftmost edge (or the
  /// one furthest from Plane) goes first. False when a chain cannot be
  /// closed, the last one included; a closed edge inside a chain shows
  /// "Непонятная топология ".
  Boolean SortEdges(Integer Start, const TPlacement3D* Plane);
  /// Moves the edge reaching furthest to -X to the front.
  void SetLeftFirst();
  /// Moves the edge whose box corner lies furthest from the plane to the front.
  void SetLeftFirst(const TPlacement3D& Plane);
  /// One plane contour per chain: the projections onto XOY, collinear
  /// touching segments (directions within 0.1°) merged, directed head to tail.
  Boolean MakePrimitivs();
  /// A directed copy of every chain's contour after the contours.
  Boolean MakeSPrimitivs();
  /// The first contour, or null.
  TContour* OPrimitivs();
  /// The copy of the first contour made by MakeSPrimitivs, or null.
  TContour* SPrimitivs();
  /// Target becomes the edges of the chain; nothing for a chain beyond them.
  void to(Integer Chain, RPArray<PkCurveEdge>& Target) const;
  using TAOfEdge::to;

  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);
  TAOfBoundedEdge& operator=(const TAOfBoundedEdge& Other);

  TArrayOf<TContour> Primitivs;

private:
  void ClearPrimitivs();
  /// Empties the edges, the chains and the contours.
  void ClearAll();
};

/// A list of kernel space curves (not owned).
class TAOfCurve3D : public TArrayOf<PkCurve3D*>
{
public:
  TAOfCurve3D(Integer Size = 256, Integer Step = 256) : TArrayOf<PkCurve3D*>(Size, Step) {}
  explicit TAOfCurve3D(const RPArray<PkCurve3D>& Curves);
  ~TAOfCurve3D() override = default;

  /// Replaces the list by kernel copies of the curves; a null curve shows
  /// "Думати!" and is skipped.
  void Set(const RPArray<PkCurve3D>& Curves);
  /// Some listed curve is EquCurve3D-equal to the curve.
  Boolean Exist(const PkCurve3D* C) const;
};

/// A set of kernel faces (not owned).
///
/// Stream form: as the edge list's, with "Error read TAOfFace" and "Error write TAOfFace". Faces read are new
/// kernel objects that the set keeps alive.
class TAOfFace : public TArrayOf<const PkFace*>
{
public:
  static constexpr Integer MaxStoredFaces = 1 << 20;

  TAOfFace() : TArrayOf<const PkFace*>(1024, 1024) {}
  /// The faces of the solid's shell in order (none without a shell).
  explicit TAOfFace(const PkSolid* Solid);
  TAOfFace(const TAOfFace& Other);
  ~TAOfFace() override;

  /// Copies the face pointers.
  TAOfFace& operator=(const TAOfFace& Other);
  /// Appends the faces (the set is not emptied first).
  void Init(const RPArray<const PkFace>& Faces);
  const PkFace* Face(Integer I) const { return FArray[I]; }
  /// At least one face, and every face planar within 1e-8.
  Boolean IsPlanar() const;
  /// 1-based position of the face, 0 when absent.
  Integer PositionOf(const PkFace* F) const;
  /// Result becomes the faces of the set stitched into one body (precision
  /// 0.001); the stitched body stays alive as long as Result. False when
  /// nothing was stitched.
  Boolean MakeStich(TAOfFace& Result) const;
  /// The union of the faces' boxes; all zero for an empty set.
  void GetGabaryt(TCube3D& Box) const;
  /// The normalised sum of the normals of the faces' grids (metric step 2).
  void GetSumNormals(TVector3D& V) const;
  /// Linked becomes one flag per face, set for the faces connected to face
  /// Index through shared edges.
  void GetLinked(Integer Index, TArrayOf<bool>& Linked) const;
  /// Marks face Index and, depth first, every face not yet marked nor
  /// excluded that shares an edge with a marked one.
  void SelectLinked(Integer Index, const TAOfFace& Faces, TArrayOf<bool>& Linked,
                    const TArrayOf<bool>& Excluded) const;

  // Kept for the callers; they do nothing.
  void InitSelected() {}
  void DebugView() const {}
  void to() const {}
  void SetUserData() {}
  void SetColor() {}

  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);

  /// The stitched body of MakeStich and the faces read from a stream,
  /// released with the set.
  TKeptItems Kept;
};

/// The same geometry: same kind, length and box within 1e-4; closed curves by
/// radius (1e-4) and circle axis, others by middle and end points
/// (Math::region) either way round.
Boolean EquCurve3D(const PkCurve3D* C1, const PkCurve3D* C2);
/// The first edge of F1 from index Next on that F2 shares (EquEdge, or a
/// straight edge overlapping a straight edge of F2); null if none.
PkCurveEdge* GetLinkEdge(const PkFace* F1, const PkFace* F2, Integer Next);
/// The faces meet smoothly along the edge: the cosine of their normals at
/// the edge's middle exceeds 0.85. isSmoothedIfReverseF2, when given, tells
/// for faces that do not whether they would with F2 reversed.
Boolean isSmoothedLinked(const PkFace* F1, const PkFace* F2, const PkCurveEdge* Edge,
                         Boolean* isSmoothedIfReverseF2 = nullptr);
/// The same along the faces' first common edge; false without one.
Boolean isSmoothedLinked(const PkFace* F1, const PkFace* F2, Boolean* isSmoothedIfReverseF2 = nullptr);
/// The edge lies in the plane z = Z (extent 1e-8, level 2e-6).
Boolean EdgeInPlaneZ(const PkCurveEdge* Edge, Real Z);
/// The edge lies in a plane parallel to XOY (five samples within 2e-6).
Boolean EdgeInPlaneXOY(const PkCurveEdge* Edge);
/// The point of the edge's curve at the relative parameter t (0 start, 1 end).
void GetCurvePoint3D(const PkCurveEdge* Edge, Real t, TPoint3D& P);

/// The first 3D contour joined (0.3) of copies of the edges' curves, or null.
PkCurve3D* toPkCurve3D(const TAOfEdge* Edges);
/// Appends copies of the edges' curves.
void toPkCurve3D(const TAOfEdge& Edges, RPArray<PkCurve3D>& Curves);
/// The plane contour placed on the placement.
PkCurve3D* toPkCurve3D(const PkContour& Contour, const PkPlacement3D& Place);
/// The space curve of a plane curve (its trimmed copy when none can be made).
PkCurve3D* toPkCurve3D(const PkPlaneCurve& Curve);
/// The segments of the contour placed on the placement and joined (0.3); null
/// when nothing can be placed or joined.
PkContour3D* toPkContour3D(const PkContour* Contour, const PkPlacement3D* Place);
/// The same with the segments of C1 followed by those of C2.
PkContour3D* toPkContour3D(const PkContour* C1, const PkContour* C2, const PkPlacement3D* Place);
/// A 3D contour of copies of the edges' curves in order; when they do not
/// connect (1e-6) it is reordered (0.001, closed up with ExludeCheckClosed)
/// or replaced by the first joined contour (0.3).
PkContour3D* toPkContour3D(const TAOfEdge* Edges, Boolean ExludeCheckClosed);
/// A 3D contour of edge I alone; null for an index beyond the list.
PkContour3D* toPkContour3D_I(const TAOfEdge* Edges, Integer I);
/// The contour in the placement's local coordinates as a plane contour; null
/// when it does not lie in the placement's plane.
PkContour* ProjectionOn(const PkContour3D* Contour, const PkPlacement3D& Place);
/// The contour's segments projected onto the placement one by one.
PkContour* ProjectionOn2(const PkContour3D* Contour, const PkPlacement3D& Place);
/// The edges' curves projected onto the placement; null for no edges.
PkContour* ProjectionOn(const TAOfEdge* Edges, const PkPlacement3D& Place);
/// Curves becomes the edges' flat projections placed back on the placement
/// as space curves.
void ProjectionOn(const TAOfEdge& Edges, const PkPlacement3D& Place, RPArray<PkCurve3D>& Curves);
/// A new contour of the segments ordered head to tail (ends within 0.001,
/// segments reversed where needed); the given contour when they do not chain
/// or it has fewer than two segments.
PkContour* MakeDirectionContour(PkContour* Contour);

}  // namespace P7K
