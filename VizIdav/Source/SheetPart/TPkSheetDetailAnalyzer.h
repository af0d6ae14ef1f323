// The sheet-part analyser: the face table of a formed sheet part, the upper,
// lower and side faces of the sheet, the sheet thickness, the forming steps
// and the copy of chosen faces into a new body.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/MeshData/MeshID.h"
#include "Service/P7K/drP7Kmath.h"

#include "VizIdav/Source/StripLayout/TPlaceDetails.h"
#include "VizIdav/Source/SheetPart/TCylinder.h"
#include "VizIdav/Source/SheetPart/TSplitLine.h"

#include "platform/p7k/PkDefs.h"

#include <cstdint>
#include <vector>

class PkCurve3D;
class PkCurveEdge;
class PkFace;
class PkSolid;
class PkWireFrame;
class PkSurface;
class PkVertex;
class TPolyLine;
struct PkMatrix3D;
class TMtr3D;

namespace P7K {
class TModelerP7K;
}

/// The class of a face as an RGB value.
enum TSColor : UInteger {
  Unknown = 0,            ///< no class determined
  UpColor = 0x800081,     ///< upper side of the sheet
  DnColor = 0xC07B7B,     ///< lower side of the sheet
  ZIColor = 0xFFFF,       ///< side face (met across a sharp edge)
  LIColor = 0xFF0000,     ///< declared, not used by the analyser
  UVColor = 0x408080,     ///< accepted from the colour attribute, neither side
  PtColor = 0xC8800F,     ///< accepted from the colour attribute, neither side
  SOColor = 0xB17870,     ///< declared, not used
  SOColor2 = 0x7078B1,    ///< declared, not used
  LinkedColor = 0xFFFFFF, ///< declared, not used
  FColor = 0x808081,      ///< declared, not used
  CutColor = 0x408181,    ///< declared, not used
  BendColor = 0x404141    ///< declared, not used
};

/// One face of the analyser's table. The kernel pointers belong to the
/// loaded solid.
struct DataSurface {
  TSColor UTyp = Unknown;     ///< class of the face
  Boolean Selected = false;   ///< selection flag of the selection operations
  Boolean Exluded = false;    ///< left out of linking and selection
  Boolean vUp = false;        ///< loaded with colours as UpColor or ZIColor
  Boolean vDn = false;        ///< loaded with colours as DnColor or ZIColor
  PkFace* Face = nullptr;
  const PkSurface* Surface = nullptr;
  Integer Step = -1;          ///< forming step from the step attribute; -1 without one
  TCube3D Gabaryt;            ///< box of the face's surface, mm
  SimpleName MainName = 0;    ///< first component of the face's name; 0 for an empty name
  SimpleName Hash = 0;        ///< hash of the face's whole name
};

/// What keeps an analysed part, or the faces flagged for its sheet, from
/// standing for the whole part as a sheet of one thickness.
enum class TSheetFault {
  None,             ///< a sheet of the measured thickness covering the part
  NoPlanarFace,     ///< no planar face to start the upper side from
  NoThickness,      ///< no upper and lower planar faces facing apart: no thickness
  OpenSurface,      ///< an open shell without a thickness: a surface, not a solid sheet
  ThickerThanFace,  ///< the thickness exceeds the start face's smaller extent
  FacesLeftOut,     ///< faces of the part lie outside the sheet
  SharpCorner,      ///< a leg of the sheet meets it at a corner without bend faces
  UnevenThickness,  ///< a bend face without its opposite face one thickness away
  FusedBody         ///< a body that is no sheet stands on the sheet
};

/// The fault with its figures.
struct TSheetVerdict {
  TSheetFault Fault = TSheetFault::None;
  Integer Faces = 0;  ///< faces of the part outside the sheet
  Real Area = 0;      ///< their area, mm²
  /// The start face's smaller extent (ThickerThanFace) or the radius of the
  /// bend face without its opposite (UnevenThickness), mm.
  Real Size = 0;
  /// A part taken as a sheet (no fault) with a small body standing out of
  /// it: the body's volume beyond the sheet's, mm³ (its faces and their
  /// area in Faces and Area); 0 when nothing stands out.
  Real Volume = 0;
  /// A part taken as a sheet with a small body left out: one entry per face
  /// of the table, true for the body's faces (flagged ones among them, such
  /// as a stud's shank joined smoothly to the sheet, are no part of the
  /// sheet the flagged faces make); empty otherwise.
  std::vector<bool> LeftOut;
};

/// What the all-pairs scans of the analyser cost: box tests, kernel edge
/// queries, and the deepest stack of a fill. Reset by the caller.
struct TSheetAnalyzerCounters {
  std::uint64_t BoxTests = 0;
  std::uint64_t EdgeQueries = 0;
  std::uint64_t DeepestFill = 0;
};

/// The analyser of the sheet part. One process-wide instance serves every
/// die operation on the host's thread; it reads the solids it is given and
/// never changes them, and makes new bodies through the kernel modeler M.
class TPkSheetDetailAnalyzer
{
public:
  TPkSheetDetailAnalyzer();
  ~TPkSheetDetailAnalyzer();
  TPkSheetDetailAnalyzer(const TPkSheetDetailAnalyzer&) = delete;
  TPkSheetDetailAnalyzer& operator=(const TPkSheetDetailAnalyzer&) = delete;

  /// The state of a new analyser again (for tests; the modeler reference is
  /// dropped, an owned modeler deleted).
  void Reset();

  // Loading and classification.

  /// Fills the face table from the solid's faces in the shell's order: class
  /// from the colour attribute with LoadColor, else Unknown; step from the
  /// step attribute, -1 without one. True when the table has a face. A null
  /// solid or one without a face shell empties the table, clears LoadSolid
  /// and answers false.
  Boolean LoadGeometry(const PkSolid* Solid, Boolean LoadColor);
  /// Loads without colours, classifies every face (upper side by a fill
  /// across smooth edges from the start face, side faces across sharp
  /// edges, the rest lower side) and measures the thickness into
  /// DetailThickness (ThicknessFound tells whether it did). The load's result.
  Boolean Analysis(PkSolid* Solid);
  /// Classifies the table already loaded; true when a start face was found.
  Boolean MakeSeparate();
  /// The largest of the planar faces (1e-8) whose oriented normal points
  /// most nearly along +Z (scores within 2e-6 of the best); of faces of one
  /// area the later. The face count when there is no planar face.
  UInteger SurfaceFromNormalNearAxleZ() const;
  /// The fill from one face: it becomes UpColor; faces linked to an upper
  /// face become UpColor across a smooth edge and ZIColor across a sharp one.
  void SeparateSurface(Integer IndexSurface);
  /// The least distance between the planes of an upper and a lower planar
  /// face facing opposite ways, mm; planes nearer than 1e-4 (faces in one
  /// plane facing apart) are no pair. T is written only when a pair exists.
  Boolean GetThickness(Real& T) const;
  /// Turns the solid in place so that AZ (reversed unless Direct) becomes +Z,
  /// then about Z by ARZ degrees (an AZ of no length turns it about Z only).
  /// Nothing for a null solid.
  void Transform(PkSolid* Solid, const TVector3D& AZ, const Real& ARZ, Boolean Direct);
  /// The turn of Transform as a kernel matrix (row vectors).
  void SetVectorBuild(const TVector3D& iAZ, const Real& ARZ, Boolean Direct, PkMatrix3D& Result) const;

  // Queries on the table; an index outside the table answers false, 0 or nothing.

  /// The entry of the face: the same face, else the first whose face's first
  /// name component equals the face's (a component of 0 matches nothing).
  Boolean IndexSurface(const PkFace* Face, Integer& Index) const;
  /// Different faces whose boxes meet within 0.1 and share an edge whose
  /// curve is not among AExludedCurve3D.
  Boolean isLinked(Integer S1, Integer S2) const;
  /// The shared edge of two different faces (no box test, no excluded curves).
  PkCurveEdge* EdgeIsLinked2(Integer S1, Integer S2) const;
  /// Different faces whose boxes meet within 0.1 and meet smoothly.
  Boolean isSmoothedLinked(Integer S1, Integer S2) const;
  /// The first face not excluded that is linked to the face.
  Boolean GetLinkedSurface(Integer IndexSurface, Integer& Index) const;
  /// The first face flagged in A that is linked to the face.
  Boolean GetLinkedSurface(Integer IndexSurface, const TArrayOf<bool>& A, Integer& Index) const;
  /// The last edge of face S1 equal to an edge of face S2.
  Boolean GetLinkedEdge(Integer ISurface1, Integer ISurface2, PkCurveEdge*& RE) const;
  /// The face with the least box minimum X (the first of equals); 0 below two faces.
  Integer IndexLeftSurface() const;
  /// The face with the greatest box maximum X (the first of equals); 0 below two faces.
  Integer IndexRightSurface() const;
  /// The first face from index 1 on whose box lies at height Z (within 0.01); 0 for none.
  Integer IndexZSurface(const Real& Z) const;
  /// No face that is not excluded has the edge.
  Boolean isBoudaryEdge2(PkCurveEdge* Edge) const;
  /// The vertex is an end of an edge of a selected face.
  Boolean SelectExists(PkVertex* V) const;
  /// Area of the faces flagged in A, mm²; 0 without a loaded solid.
  Real GetArea(const TArrayOf<bool>& A) const;
  /// At least one face flagged and every flagged face planar (1e-8).
  Boolean isPlanarDetail(const TArrayOf<bool>& A) const;
  /// Whether the flagged faces can stand for the whole loaded part as its
  /// sheet: every vertex of the part and the middle of every edge lie within
  /// the sheet thickness (the last measured one; 0 when the last analysis
  /// found none) of a flagged face, and, for a closed part with a measured
  /// thickness whose flagged faces are planar or cylindrical, its volume is
  /// at most 5 % above the sheet the flagged faces make: each face's area
  /// times the thickness, a bend's cylinder corrected for the metal lying
  /// outside or inside its radius. False for flat faces of a part that is
  /// not flat, such as one leg of a bracket whose corner has no bend faces,
  /// for a bent sheet that leaves a leg out, such as a foot bent off at a
  /// sharp inner edge, and for a sheet with a lug or a stud fused on. True
  /// when nothing is flagged.
  Boolean isWholeSheet(const TArrayOf<bool>& A) const { return SheetVerdict(A).Fault == TSheetFault::None; }
  /// Whether the last Analysis found a sheet: a start face, a thickness and
  /// a start face at least as wide as the thickness (a face narrower than
  /// the thickness is the end of a leg, not the sheet's side).
  TSheetVerdict AnalysisVerdict() const;
  /// Why the flagged faces do not stand for the whole loaded part (None when
  /// they do, as isWholeSheet tells): besides the rule of isWholeSheet, a
  /// face of the part with a vertex or an edge's middle further than the
  /// thickness from every flagged face lies outside the sheet. The faces
  /// outside and their area are told, and the cause: a bend face whose
  /// opposite face does not lie one thickness away (UnevenThickness), faces
  /// outside joined to the sheet at sharp edges only that make a sheet of
  /// the thickness themselves (SharpCorner, a leg at a corner without bend
  /// faces) or not (FusedBody), else FacesLeftOut. Flagged faces with no
  /// face one thickness across that stand beyond the thickness of the
  /// flagged faces that have one (a stud joined to the sheet by a fillet)
  /// are none of the sheet: they go with the faces outside, and the sheet
  /// is the rest of the flagged faces. A small body left out is told with
  /// the part's volume beyond the sheet, the sheet's share of every curved
  /// face taken as the layer under it.
  TSheetVerdict SheetVerdict(const TArrayOf<bool>& A) const;

  const DataSurface& GetADSurface(Integer I) const { return aDSurface[I]; }
  const PkSolid* GetLoadSolid() const { return LoadSolid; }
  Boolean ValidSurface(Integer I) const { return I >= 0 && I < aDSurface.Count; }
  /// Face S1 has class C1 and S2 class C2, or the other way round.
  Boolean SurfaceIsUTyp(Integer S1, Integer S2, UInteger C1, UInteger C2) const;

  // Selection and exclusion. A flag array passed in has an entry per face.

  /// Selects the face and, depth first, every face linked to a selected one
  /// that is neither excluded nor selected.
  void SelectLinkedSurface(Integer IndexSurface);
  /// Clears the selection, then selects from the face's entry (IndexSurface).
  void SelectLinkedSurface(PkFace* Face);
  void UnSelectAll();
  void UnExcludedAll();
  void ReverseExcluded();
  void ExcludedSelected();
  UInteger CountSelect() const;
  void GetSelect(TArrayOf<bool>& V) const;
  void SetSelect(const TArrayOf<bool>& V);
  void SetExcluded(const TArrayOf<bool>& V);
  void SetValue(TArrayOf<bool>& V, Boolean B) const;
  void Reverse(TArrayOf<bool>& V) const;

  // Forming steps and face copies.

  /// The highest step of the table. Faces without a step take it; when no
  /// face has one the upper faces take step 0. 0 for an empty table.
  Integer LastStep();
  /// A[i]: face i has the step.
  void GetTStep(const Integer Step, TArrayOf<bool>& A) const;
  /// Writes the step attribute on every face and on the solid.
  void SetAttrStep(PkSolid* Solid, const Integer Step) const;
  /// Some face of the solid carries the step.
  Boolean GetAttrStep(PkSolid* Solid, const Integer Step) const;
  /// A[i]: face i of the solid carries the step.
  void GetFaceAttrStep(const PkSolid* Solid, const Integer Step, TArrayOf<bool>& A) const;
  /// StepTransformation and PlaceDetails.DeltaY (multiples of 50 mm) from the
  /// box of the step-0 faces.
  void SetStepTransformation();
  /// A new body of the faces of LoadSolid flagged in A (the caller owns it),
  /// named through M with its current main name when SetMainName. Null when
  /// nothing is loaded, nothing is flagged, no face can be copied, or, from
  /// version 73 on, when A has not one entry per face.
  PkSolid* drCopy(const TArrayOf<bool>& A, const Boolean SetMainName) const;

  // Unbending of a bend.

  /// A new body (owned by the caller) in which the bend of the faces ABend,
  /// all on one cylinder, is unrolled flat by the neutral layer: the part
  /// beyond the bend that stays (the larger one when FixedPart) keeps its
  /// place, the other continues the flat patch; turned back about the bend
  /// axis by FAngle degrees. Null when nothing could be built or stitched.
  /// Why the last CreateUnBend or CreateUnBendBody gave no body (one of the
  /// Unbend... texts below); null after a body was made.
  const char* UnBendFault = nullptr;
  static const char* const UnBendNoBody;       ///< the body has no faces
  static const char* const UnBendNoBendFace;   ///< no picked face is a cylinder of the body
  static const char* const UnBendNoSide;       ///< the bend's side of the sheet is not told
  static const char* const UnBendNothingJoins; ///< no face of the sheet joins the bend
  static const char* const UnBendNoEdge;       ///< the bend meets the flat parts at no side edge
  static const char* const UnBendNoStitch;     ///< the developed pieces do not stitch into one
  static const char* const UnBendNoThickness;  ///< the developed sheet does not thicken into a solid
  PkSolid* CreateUnBend(PkSolid* Solid, const RPArray<const PkFace>& ABend, Real KNeutralLayer, Real FAngle,
                        Boolean FixedPart);
  /// One zone per face of ABend on the first face's cylinder, found in the
  /// table; faces that are not cylinders are left out. False when none is left.
  Boolean InitFacesUnBend(const RPArray<const PkFace>& ABend, TArrayOf<TCylinder>& CA);
  /// Selects, beside the faces already selected, every part of the body
  /// that meets the bend (the faces of CA) on the line where face IStart
  /// meets it: the pieces of one side of the bend that stand apart, as a
  /// flange and a tab beside a gap. Nothing when IStart meets the bend on
  /// no straight edge.
  void SelectBendSide(const TArrayOf<TCylinder>& CA, Integer IStart);
  /// The rest of the body split into the fixed and the moving part (the
  /// larger fixed), each part all that meets the bend on one of its sides;
  /// IMovingFace -1 and MA all false when the bend ends the body.
  Boolean SeparateUnBend(TArrayOf<TCylinder>& CA, TArrayOf<bool>& FA, TArrayOf<bool>& MA, Integer& IFixedFace,
                         Integer& IMovingFace, PkFace* FixedFace);
  /// Where the bend face leaves the fixed part (P11, with the side edge's
  /// tangent D into the bend) and meets the moving part (P12).
  Boolean FindVertexUnBend(const PkFace* aFaceBend, Integer IFixedFace, Integer IMovingFace, TPoint3D& P11,
                           TPoint3D& P12, TVector3D& D);
  /// The edge unrolled by the zone, about one point per mm, in the
  /// coordinates of the flat plane.
  void UnBendEdge(const TCylinder& CP, const TPlacement3D& PlanePatch, const PkCurveEdge* E, TPolyLine& PPE);
  /// The bend developed as CreateUnBend does it, as a body of the sheet's
  /// thickness (DetailThickness): of a closed body the side of the bend faces
  /// (the faces of the highest step among them) is developed, of an open one
  /// the sheet itself; the developed side is then thickened into the metal.
  /// Its faces carry the bend's step, the faces the thickening made
  /// StepBackFaces. Without a thickness the developed sheet. Null as
  /// CreateUnBend, or when the side of the metal is not known.
  PkSolid* CreateUnBendBody(PkSolid* Solid, const RPArray<const PkFace>& ABend, Real KNeutralLayer, Real FAngle,
                            Boolean FixedPart);
  /// The step of the faces a thickened development made beside its developed
  /// side: a step no operation lays out or copies.
  static constexpr Integer StepBackFaces = -4;
  /// A body CreateUnBendBody developed flat: it has faces of StepBackFaces
  /// and lies in a layer along Z as thick as the sheet (DetailThickness).
  Boolean IsDevelopedFlat(const PkSolid& Body) const;

  // Split lines: MakeEdgesSplitLine after a classification, then
  // SortEdgesSplitLine from a start edge the caller chooses.

  /// Some entry of Edges joins the faces S1 and S2, in either order.
  Boolean ExistInSurfacesSplitLine(const Integer S1, const Integer S2) const;
  /// Appends to Edges every edge of face S1 (in its kernel order) that is
  /// also an edge of face S2, numbered from 0 by this call.
  void addEdge2LinkSurface(const Integer S1, const Integer S2);
  /// Empties Edges and ASplitLine, then collects the edges of every linked
  /// pair i < j of an upper face and a side face not collected yet.
  void MakeEdgesSplitLine();
  /// The entry whose curve's box reaches furthest along +X (the first of
  /// equals); 0 for no entry.
  Integer IndexRightEdge() const;
  /// Orders Edges from NumberStartEdge on into chains of touching end
  /// points (1e-5) by swapping entries, and records each chain in
  /// ASplitLine: from a start of 0 the list is started afresh, otherwise
  /// the chains are appended. Nothing for a start outside Edges.
  void SortEdgesSplitLine(const Integer NumberStartEdge);
  // The strip model of the part.

  /// Loads the body of the last forming step (with colours) and lays its
  /// faces of that step out: a planar last step is laid out on a strip by
  /// its outline, any other as blanks by the rectangle of its extents (X the
  /// last step's place along the steps, Y and Angle 0). False, with the
  /// layout untouched, for a body without faces or a planar step without an
  /// outline edge (a closed body).
  Boolean InitStrip(PkSolid* Solid);
  /// The outline of the faces not excluded (each becomes excluded): PD's
  /// AEdge every distinct edge of them, its Detail the projections onto XOY
  /// of the edges of one face only, in collection order; PlaceDetails.DeltaZ
  /// the height of the first edge's start. False, with PD and DeltaZ as they
  /// were, when no edge belongs to one face only.
  Boolean GetBoundaryEdge(TPlaceDetails& PD);
  /// PD's Detail becomes the rectangle of the boxes of the faces not excluded
  /// (each becomes excluded), drawn through the modeler; AEdge emptied.
  Boolean GetBoundaryEdgeGabaryt(TPlaceDetails& PD);
  /// The strip body from the layout (the caller owns it): the strip profile
  /// split by the part's outline at every shown step (before
  /// VersionStripSplitByOutline by every edge of its faces), or for blanks a copy of
  /// Flatten placed on the strip; every face and the body at step -2, named
  /// as the strip model. Null when the body or the copy cannot be made.
  PkSolid* CreateStrip(PkSolid* Flatten, const Boolean StripSolid);
  /// Transformed copies of the curves of AEdge at every position and shown
  /// step 0 .. CountViewStep (only at Step when Step is not negative), lifted
  /// by dZ, appended to Curves (the caller owns them).
  void CreateCurvesEdges(TArrayOf<P7K::TEdge>& AEdge, RPArray<PkCurve3D>& Curves, Integer Step, const Real& dZ) const;
  /// The outline curves of every position at shown steps 0 .. CountViewStep-1
  /// as edges of the wire frame (the name is not used).
  void CreateStripWF(PkWireFrame& Result, SimpleName* iMainName) const;
  /// The bodies stitched into one strip body (a solid if possible, else a
  /// sheet), at step -2 and named as the strip model; null when neither works.
  PkSolid* drStitchStrip(RPArray<PkSolid>& Solids, const Real& P);
  /// The part of the strip reachable from its leftmost face without crossing
  /// the cutting curves, as a new body (the caller owns it); the unsplit
  /// strip when the split fails; null when nothing can be copied. The
  /// curves are released and their entries set to null.
  PkSolid* drCutOfftheStrip(PkSolid* Strip, RPArray<PkCurve3D>& SplitCurves) const;
  /// Name of a strip body, also its designation.
  static const char* const StripModelName;

  // Copies of part geometry on the strip.

  /// The step of the first chosen face found in the table with a step other
  /// than -2, else -2. With a step of 0 or more the chosen faces become the
  /// only excluded ones, are flagged in A (one entry per face) and their
  /// border edges with the other faces go to AEdgeSplit; otherwise the user
  /// is told that no faces are chosen.
  Integer GetCopyGeom(const RPArray<const PkFace>& faces, TArrayOf<bool>& A);
  /// CountStep copies of faces from forming step fromTStep at the shown steps
  /// toStep-1 .., then the strip (cut short behind the copies with
  /// CutOfftheStrip); the strip ends first in Result, the first copy last.
  void MakeCopyGeomOnStep(PkSolid* Strip, const Integer fromTStep, const Integer toStep, const Integer CountStep,
                          PkSolid* faces, Boolean CutOfftheStrip, RPArray<PkSolid>& Result);
  /// Steps copies of faces carried from face from onto face to (then from2
  /// onto to2 when both are given), turned by Angle degrees about the target
  /// face's normal through its middle, the k-th moved by k die steps; then
  /// the strip as above.
  void MakeCopyGeomOn(PkSolid* Strip, const PkFace* from, const PkFace* to, const PkFace* from2, const PkFace* to2,
                      PkSolid* faces, Boolean CutOfftheStrip, RPArray<PkSolid>& Result, const Integer Steps,
                      const Real& Angle);

  /// Kernel modeler through which new bodies are made (not owned when an
  /// operation points it at its own).
  TReferenceOf<P7K::TModelerP7K> M;
  Str NameAttr_Step;     ///< integer attribute of the step on faces and solids
  Str NameAttr_TSColor;  ///< integer attribute of a face's class
  Integer Version = 0;   ///< stream version of the operation served; 0 not set
  TArrayOf<DataSurface> aDSurface;  ///< one entry per face of LoadSolid, in its order
  Real StepTransformation = 100.0;  ///< spacing of the forming steps along X, mm
  Real DetailThickness = 0;         ///< sheet thickness of the last measurement, mm
  Integer IMaterial = 0;            ///< sheet material index
  TPlaceDetails PlaceDetails;       ///< strip layout of the part
  P7K::TAOfEdge AEdgeSplit;         ///< edges between faces chosen for copying and the others
  P7K::TAOfCurve3D AExludedCurve3D; ///< curves across which faces do not count as linked
  Boolean IsUnknownSurface = false; ///< the last load left a face without a known class
  TAdvColor AC;                     ///< display colour
  TArrayOf<TSplitLineEdge> Edges = TArrayOf<TSplitLineEdge>(512, 512);      ///< split-line edges
  TArrayOf<TDataSplitLine> ASplitLine = TArrayOf<TDataSplitLine>(12, 12);  ///< split lines over Edges
  const PkSolid* LoadSolid = nullptr;  ///< the solid the table describes (not owned)
  Boolean ThicknessFound = false;   ///< the last Analysis measured a thickness
  Integer StartFace = -1;           ///< the start face of the last classification; -1 for none
  mutable TSheetAnalyzerCounters Counters;

  /// Version from which drCopy duplicates the solid and deletes the faces not chosen.
  static constexpr Integer VersionCopyByDuplicate = 73;
  /// Version from which CreateStrip splits the strip's faces by the part's
  /// outline alone (its outer edges and the rims of its holes), not by the
  /// seams between faces of the developed part that lie in one plane (the
  /// lines its bends were developed along): a hole that crosses a bend then
  /// stays a hole of the blank's face, filled by a face of its own, as every
  /// other hole of a blank is.
  static constexpr Integer VersionStripSplitByOutline = 98;

  struct TFaceShape;

private:
  /// The edges of a face with the boxes of their curves, gathered on first
  /// use after a load: two edges whose boxes lie apart cannot be equal, so
  /// the kernel's edge comparisons run only where boxes meet.
  struct TFaceEdges {
    std::vector<PkCurveEdge*> Edges;
    std::vector<TCube3D> Boxes;
    TCube3D All;
    const PkFace* Face = nullptr;  ///< the face they were gathered from
  };
  const TFaceEdges& EdgesOf(Integer I) const;
  /// Two valid, different faces whose boxes meet within 0.1.
  Boolean BoxesMeet(Integer S1, Integer S2) const;
  /// The first edge of face S1 whose box meets the edges of face S2; -1 for none.
  Integer FirstEdgeNear(Integer S1, Integer S2) const;
  /// The kernel's smooth-link test of two faces along their first equal edge.
  Boolean SmoothAlongFirstEqualEdge(Integer S1, Integer S2) const;
  /// The faces not flagged in Sheet with a vertex or an edge's middle
  /// further than Reach from every flagged face.
  std::vector<bool> FacesBeyond(const std::vector<bool>& Sheet, Real Reach) const;
  /// The faces reached from those flagged in Sides, none of them Beyond:
  /// from a side face through any linked face, from any other only through
  /// a smooth link (the sheet's walls and blends, not what stands on it).
  std::vector<bool> ReachedFrom(const std::vector<bool>& Sides, const std::vector<bool>& Beyond) const;
  /// The cause why the faces Out lie outside the sheet of thickness T.
  TSheetVerdict CauseOf(const std::vector<TFaceShape>& Shapes, const std::vector<bool>& Out, Real T) const;
  /// A cylinder running along the sheet: longer than the thickness T along
  /// its axis (a hole's or a slot's wall runs across the sheet).
  Boolean AlongSheet(Integer I, const TFaceShape& C, Real T) const;
  /// The face's offset by the thickness T, from a point of the face along
  /// its normal either way, lands on another face of the part.
  Boolean OffsetOnPart(Integer I, Real T) const;
  /// The faces flagged in A that have no face one thickness T across and
  /// stand, with the flagged faces running on smoothly from them, beyond
  /// the thickness of the flagged faces that do (a stud's fillet and shank).
  std::vector<bool> FlaggedStandingOut(const std::vector<TFaceShape>& Shapes, const TArrayOf<bool>& A,
                                       Real T) const;
  /// The sheet of thickness T the faces flagged in A make, mm³: each face's
  /// area times T, a cylinder's corrected for its curvature; Exact, the
  /// layer under every other curved face measured on its mesh.
  Real SheetShare(const TArrayOf<bool>& A, Real T, Boolean Exact) const;
  /// The layer of thickness T under the face (on the side away from its
  /// outward normal), mm³, integrated over the face's surface on the
  /// triangles of a mesh of its parameters; 0 when it cannot be meshed.
  static Real LayerUnder(const PkFace& Face, Real T);
  /// Some bend face (of those flagged in A, or of all without A) has no
  /// face on its other side one thickness T away; Radius its radius.
  Boolean UnevenBend(const std::vector<TFaceShape>& Shapes, const TArrayOf<bool>* A, Real T, Real& Radius) const;

  /// The modeler M, made (and owned) on first need when none is set.
  P7K::TModelerP7K& Modeler() const;
  /// Composes onto T the placement of the part at position I and shown step
  /// J of the layout, lifted by dZ.
  void PlaceMtr(Integer I, Integer J, const Real& dZ, TMtr3D& T) const;
  /// Appends the cut strip (or the strip when not cutting or the cut gives
  /// nothing) and swaps the first and the last entry; curves not handed to
  /// the cut are released.
  void FinishCopies(PkSolid* Strip, RPArray<PkCurve3D>& Curves, Boolean CutOfftheStrip,
                    RPArray<PkSolid>& Result) const;

  mutable std::vector<TFaceEdges> FaceEdges;
};

/// The process-wide analyser.
extern TPkSheetDetailAnalyzer SheetDetailAnalyzer;
