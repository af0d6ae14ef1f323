// The kernel modeler: the modeler interface built directly on the kernel. A
// profile drawn through the 2D operations becomes kernel curves on a sketch
// plane; the sketch is closed into contours, swept into a named solid and
// added to, or cut from, the current solid. Every die part's body and every
// model-tree operation's result is built through one of these; parts built
// in parallel get one modeler each.
//
// Names: the faces of the bodies a modeler makes are named from its main
// name and its additional name (read, never advanced, by the operations
// here): callers that want the faces of their features told apart advance
// the additional name before each feature.
#pragma once

#include <functional>
#include <vector>
#include <optional>

#include "Service/Modeler/drModeler.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkShell.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"

namespace P7K {

/// The kernel operations through which the modeler sweeps and combines
/// bodies. The default instance calls the kernel layer; a test installs its
/// own (TModelerP7K::SetKernel) to answer a chosen code or to throw.
class TKernelP7K
{
public:
  virtual ~TKernelP7K() = default;
  /// The instance that calls the kernel layer.
  static TKernelP7K& Default();

  virtual PkResultType Extrusion(const PkSweptData& data, const PkVector3D& direction, const ExtrusionValues& values,
                                 const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                                 PkSolid*& result);
  virtual PkResultType Revolution(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                                  const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                                  PkSolid*& result);
  virtual PkResultType Boolean(PkSolid& solid1, PkeCopyMode mode1, PkSolid& solid2, PkeCopyMode mode2,
                               const PkBooleanOperationParams& params, PkSolid*& result);
  virtual PkResultType Evolution(const PkEvolutionShellParams& params, PkSolid*& result);
  virtual PkeStitchResType Stitch(const RPArray<PkSolid>& bodies, const PkShellStitchParams& params,
                                  PkSolid*& result);
  /// The face shells of a sweep (the tessellation primitives).
  virtual PkResultType ExtrusionShell(const PkSweptData& data, const PkVector3D& direction,
                                      const ExtrusionValues& values, const PkSNameMaker& operNames,
                                      const PArray<PkSNameMaker>& contourNames, PkFaceShell*& result);
  virtual PkResultType RevolutionShell(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                                       const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                                       PkFaceShell*& result);
  /// The solid less several tools in one boolean (see CutSolids).
  virtual PkResultType Cut(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSolid>& tools,
                           const PkBooleanOperationParams& params, PkSolid*& result);
  /// Whether a boolean that fails leaves its first operand as it was, so
  /// that the modeler needs no copy of it to fall back on: true for the
  /// kernel layer's own operations; a kernel standing in for them answers
  /// false unless it overrides this.
  virtual bool KeepsOperandOnFailure() const;
};

/// The kernel state of a modeler. The kernel objects it points to are not
/// released with it (they are handed on to callers, result lists and the
/// assembly body list); only its own arrays, plane and sketch contours and
/// curves are.
class TRegistryP7K
{
public:
  TRegistryP7K();
  TRegistryP7K(const TRegistryP7K&) = delete;
  TRegistryP7K& operator=(const TRegistryP7K&) = delete;
  ~TRegistryP7K();

  /// IPlane re-initialised from IPlacement3D (offset 0).
  void ResetPlane() { IPlane.emplace(IPlacement3D, 0.0); }

  /// A curve joins the open sketch, which holds a reference to it.
  void AddSketchItem(PkCurve* Curve);
  /// Empties the open sketch, dropping its references (curves no contour
  /// took are freed).
  void ClearSketchItems();
  /// A contour joins the contours of the sketch, which hold a reference to it.
  void AddSketchContour(PkContour* Contour);
  /// The contours closed from the curves of the open sketch join the
  /// contours of the sketch.
  void BuildSketchContours(double Accuracy);
  /// Empties the contours of the sketch, dropping their references.
  void ClearSketchContours();

  Integer Count = 0;                 ///< serial number of the registry
  PkContour* ISketch = nullptr;      ///< all curves of the last closed sketch; one reference
  RPArray<PkCurve> ISketchItems;     ///< curves of the open sketch, in drawing order; one reference each
  RPArray<PkContour> ISketchs;       ///< closed contours of the last sketch; one reference each
  PkPlacement3D IPlacement3D;        ///< placement of the sketch plane
  std::optional<PkPlane> IPlane;     ///< plane of IPlacement3D
  PkAxis3D IAxis3D;                  ///< axis of revolution, set by the last axis line
  PkSolid* ILastSolid = nullptr;     ///< solid of the last part saved
  PkSolid* ISolid = nullptr;         ///< current solid
  PkSolid* ICutSolid = nullptr;      ///< last revolved cutting tool
  PkFaceShell* ISolidFaceShell = nullptr;
  PkResultType IResult = rt_Success;  ///< code of the last kernel operation
  PkeStitchResType IResultStitch = stch_Success;  ///< code of the last stitch
  Integer ICutBatch = 0;             ///< depth of the open batches of cuts
  RPArray<PkSolid> ICutTools;        ///< tools of the open batch, in order; one reference each
};

namespace ModelerDetail {
/// The constraint recorder of a kernel modeler, made before the modeler's
/// 2D registry that refers to it.
struct TConstraintHolder {
  TConstraintHolder() { iConstraint2D.FixFirst = true; }
  TConstraint2D iConstraint2D;
};
}  // namespace ModelerDetail

/// The modeler interface on the kernel.
class TModelerP7K : private ModelerDetail::TConstraintHolder, public TModeler3D
{
public:
  TReferenceOf<TRegistryP7K> R3;

  TModelerP7K();
  ~TModelerP7K() override = default;

  // Accessors.
  PkSolid* getSolid() const { return R3->ISolid; }
  PkSolid* getLastSolid() const { return R3->ILastSolid; }
  PkSolid* getCutSolid() const { return R3->ICutSolid; }
  PkResultType getResult() const { return R3->IResult; }
  void setSolid(PkSolid* S) { R3->ISolid = S; }
  void setLastSolid(PkSolid* S) { R3->ILastSolid = S; }
  TypeModeler Is() const override { return mP7K; }

  /// The kernel operations used from now on (null: the kernel layer's).
  /// The object stays the caller's.
  void SetKernel(TKernelP7K* K) { Kernel = K ? K : &TKernelP7K::Default(); }
  TKernelP7K& GetKernel() const { return *Kernel; }

  // Operations this modeler adds, in slot order.
  /// (x, y) mapped through the current 2D transform.
  virtual PkCartPoint Point(const Real& x, const Real& y);
  /// Names the faces of a solid after the fact: from version 87 on only a
  /// main name other than 0 renames; a non-zero AdditionalName becomes the
  /// copy index of every name.
  virtual void drMainName(PkSolid* Solid, SimpleName iMainName, SimpleName AdditionalName);
  /// A copy of Source with its attributes, named by drMainName; none for none.
  virtual PkSolid* Duplicate(PkSolid* Source, SimpleName iMainName, SimpleName AdditionalName);
  /// A sketch on the placement moved by offset along its Z axis.
  virtual void drPlaneEskis(const PkPlacement3D& Placement3D, const Real& offset);
  /// A sketch on the plane through P with normal V (the current plane when
  /// either is missing).
  virtual void drPlaneEskis(const PkCartPoint3D* P, const PkVector3D* V);
  /// Sets the sketch plane without opening a sketch.
  virtual void drPlane(const PkPlacement3D& Placement3D);
  virtual const PkPlacement3D& GetPlacement3D();
  /// drPlaneEskis on the base plane; opens a sketch.
  virtual const PkPlacement3D& drPlane(zrObj3dTypeEnum BasePlane, double offset);
  /// Closes the sketch into one contour of all its curves in drawing order
  /// (empty for a sketch without curves).
  virtual PkContour& drEndEskis();
  /// The contours of the sketch: one contour of all curves (IsOne), or the
  /// outer contours with their holes.
  virtual RPArray<PkContour>& drGetSketch(const Boolean IsOne);
  virtual RPArray<PkContour>& GetSketch();
  /// The number of curves of the open sketch.
  virtual Integer SketchCount();
  /// Closes the sketch: its curves as space curves on the sketch plane go to
  /// ACurve (emptied first with Clear), its contours to GetSketch.
  virtual PkContour& drEndEskis(RPArray<PkCurve3D>& ACurve, Boolean Clear);
  virtual void Prepeare() {}
  /// The flat projection of the edge's curve becomes a curve of the sketch.
  virtual void drProjection(const PkCurveEdge* CE);
  /// Patch sheets bounded by curves (see drModelerP7KShell.cpp): the patch
  /// curves (held for the call), the curves of edges, space curves, one
  /// space curve, a plane contour on a placement. Each leaves the sheet in
  /// the current solid and answers it.
  virtual PkSolid* drPatchShell(const RPArray<PkPatchCurve>& Curves);
  virtual PkSolid* drPatchShell(const RPArray<PkCurveEdge>& Edges);
  virtual PkSolid* drPatchShell(const RPArray<PkCurve3D>& Curves);
  virtual PkSolid* drPatchShell(const PkCurve3D* Curve);
  virtual PkSolid* drPatchShell(const PkContour& Cont, const PkPlacement3D& Place);
  /// The ruled sheet between two 3D contours or two curves; none when one
  /// is missing.
  virtual PkSolid* drRuledShell(PkContour3D* C1, PkContour3D* C2);
  virtual PkSolid* drRuledShell(PkCurve3D* C1, PkCurve3D* C2);
  /// The sketch swept along the path and added to, or cut from, the current
  /// solid; with no contour in the sketch nothing is combined (code 18).
  /// With Mitre, the pieces along a path of straight segments meet in the
  /// plane that halves each corner.
  virtual PkSolid* drBaseEvolution(const PkCurve3D* Path, Boolean Mitre = false);
  virtual PkSolid* drCutEvolution(const PkCurve3D* Path);
  /// Cuts from the current solid a sketch swept along each of the paths,
  /// laid end to end (an outline's edges), the sketch of path k made by
  /// Sketch(k): the sweeps are joined across the faces they share at the
  /// joints and cut at once, the body the cuts one after another would
  /// give. Cut one after another, each sweep's cut meets the faces the
  /// cut before it made at their joint, at several times the cost. When
  /// the sweeps do not join (one fails, or they overlap), each is cut in
  /// turn. Answers the current solid.
  virtual PkSolid* drCutEvolutions(const std::vector<const PkCurve3D*>& Paths,
                                   const std::function<void(std::size_t)>& Sketch);
  /// The sketch swept along the path as a new body.
  virtual PkSolid* drBodyEvolution(const PkCurve3D* Path);
  /// The contour on the placement swept along the path as a new body.
  virtual PkSolid* drBodyEvolution(const PkPlacement3D& Place, PkContour& Cont, const PkCurve3D* Path,
                                   Boolean Mitre = false);
  /// The same added to the current solid.
  virtual PkSolid* drBaseEvolution(const PkPlacement3D& Place, PkContour& Cont, const PkCurve3D* Path);
  /// A helix of diameter D about the placement's Z axis: Height along it
  /// (negative: downwards, turning the other way) in Turns turns; none for
  /// 0 turns. The registry is not changed.
  virtual PkCurve3D* drSpiral3D(const PkPlacement3D& Plane, const Real& Height, const Real& Turns, const Real& D);
  /// A body on the face shell, its faces named; none without one.
  virtual PkSolid* drCreateSolid(PkFaceShell* FaceShell);
  /// The boolean of two solids; see drModelerP7KBoolean.cpp.
  virtual PkSolid* drBoolean(OperationType Oper, PkSolid* S1, PkSolid* S2, PkeCopyMode CM1, PkeCopyMode CM2,
                             const PkBooleanFlags& flags);
  /// Opens a batch of cuts of the current solid (batches nest): until the
  /// outermost batch ends, each cut extrusion and cut revolution (a hole)
  /// makes its tool at once (its code in getResult) and keeps it, and the
  /// current solid stays as it was. Any other operation on the current
  /// solid first cuts what the batch kept (FlushCuts).
  virtual void BeginCuts();
  /// Ends a batch: the outermost one cuts the kept tools from the current
  /// solid in one boolean, giving the body the cuts one by one would give
  /// (they are made one by one when the boolean of all fails). Answers the
  /// current solid.
  virtual PkSolid* EndCuts();
  /// Cuts the tools the open batch kept so far from the current solid now,
  /// in one boolean as at its end; the batch stays open. An operation that
  /// reads or changes the current solid otherwise than by a cut (a base
  /// extrusion or revolution, a sweep, a cut that keeps its faces apart,
  /// saving the part) does this first, so that it finds the body the cuts
  /// before it made. Answers the current solid.
  PkSolid* FlushCuts();

  // Sketch axis.
  void drAxis(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr);

  // Sweeps (members).
  PkSolid* drExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours, zrDirectionTypeEnum Napr,
                       const Real& Distance, bool ShellClosed, const Real& Angle);
  PkSolid* drRotate(const PkPlacement3D& Place, RPArray<PkContour>& Contours, const PkAxis3D& axis, Real iAngle,
                    bool ShellClosed);
  PkSolid* drBodyExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours, zrDirectionTypeEnum Napr,
                           const Real& Val, const Real& Angle);
  PkSolid* drSurfaceExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours, zrDirectionTypeEnum Napr,
                              const Real& Val, const Real& Angle);
  PkSolid* drBaseExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours, zrDirectionTypeEnum Napr,
                           const Real& Val, const Real& Angle);
  /// Cuts the extrusion of the contours from the current solid. With
  /// `KeepFaces` the faces of the solid are not united where the cut leaves
  /// neighbours on one surface: a face split on purpose (the blanks marked
  /// on a strip's top) stays split, and contours apart cut each on the faces
  /// its own extrusion reaches. Not in a batch of cuts. With `IntoNew` the
  /// cut makes a new solid, which becomes the current one, and leaves the
  /// solid it cut as it was (a copy of a body of many faces to cut in place
  /// costs more than the cut).
  PkSolid* drCutExtrusion(const PkPlacement3D& Place, RPArray<PkContour>& Contours, zrDirectionTypeEnum Napr,
                          const Real& Dist, const Real& Angle, bool KeepFaces = false, bool IntoNew = false);

  // Splitting, thickening and stitching (members).
  /// Splits faces of the solid along the contours on the placement,
  /// projected along its Z axis (direction). An empty face list stands for
  /// every face and is empty again afterwards.
  PkSolid* drSplit(PkSolid* Solid, const PkPlacement3D& Place, PkeSenseValue direction,
                   const RPArray<PkContour>& Contours, PArray<PkFace>& Faces, PkeCopyMode sameShell);
  /// Splits faces of the solid along space curves (copied first under
  /// cm_Copy). An empty face list is filled with every face and stays
  /// filled; the faces filled in are held by the list (one reference each).
  PkSolid* drSplit(PkSolid* Solid, PkeCopyMode sameShell, PArray<PkFace>& Faces, const RPArray<PkCurve3D>& Curves);
  /// Splits the faces along their silhouettes seen along V; the solid
  /// itself when there are none.
  PkSolid* drSplitFaceOutLine(PkSolid* Solid, PArray<PkFace>& Faces, TVector3D& V);
  /// Splits the faces by a plane.
  PkSolid* drSplitFacePlane(PkSolid* Solid, PArray<PkFace>& Faces, PkPlane& Plane);
  /// Thickens a sheet face by face and stitches the slabs into one solid.
  PkSolid* drMadeThickness2(PkSolid* Solid, PkeCopyMode sameShell, const Boolean copyFaceAttr,
                            const Real& Thickness);
  /// Thickens a sheet face by face, each slab on the side of its face that
  /// Sense tells (true: along the normal of the face's surface), and
  /// stitches the slabs into one solid; none when they do not stitch.
  PkSolid* drMadeThickness2(PkSolid* Solid, const Boolean copyFaceAttr, const Real& Thickness,
                            const std::function<bool(const PkFace&)>& Sense);
  /// Stitches the bodies into one (a solid with RSolid); one body is
  /// answered as it is. The inputs are released after a successful stitch.
  PkSolid* drStitch(const RPArray<PkSolid>& Solids, bool RSolid, double stitchPrecision);
  /// The sheet body of the face's surface.
  PkSolid* drMakeSolid(const PkFace* face);

  // Naming and housekeeping.
  /// Releases a solid nothing else holds; one still in use stays alive. S
  /// becomes none in both cases.
  void DeleteItem(PkSolid*& S);
  /// Shows S (always) when Solid is none or has no shell.
  void CheckSolid(PkSolid* Solid, const Boolean Condition, const Str& S);
  void CheckNameExtrusionSolid(PArray<PkSNameMaker>& NameArr);
  void CheckNameRotateSolid(PArray<PkSNameMaker>& NameArr);
  /// Marks each planar face of the current solid with the index of the
  /// first dimension of the current detail whose direction (AX turned by
  /// the sign of its value) is the face's normal within 1e-5.
  void drAttrDimPlane(TADimension3D& Dimensions);
  /// Marks each cylindrical face of the current solid whose axis lies within
  /// 0.01 of Axis (origin and direction, each coordinate) with [I2, I1].
  void drAttrDimAxis(TADimension3D& Dimensions, const PkAxis3D& Axis, Integer I1, Integer I2);

  // Interface operations: sketch plane and sketch.
  void drGlobalMtr(const Real& x, const Real& y, const Real& z) override;
  void drPlaneEskis(zrObj3dTypeEnum BasePlane, Real offset, Real Angle, const Str& Name) override;
  void drCreateEskis(Real Angle) override;

  // Interface operations: 2D primitives.
  void drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) override;
  void drArc(const Real& X, const Real& Y, const Real& R, const Real& x1, const Real& y1, const Real& x2,
             const Real& y2, Integer Napr, Integer Attr) override;
  void drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
             Integer Napr) override;
  void drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr) override;
  void drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
              const Str& S) override;
  void drHatch(Integer Tip, Real FStr, Real Shag) override { TModeler2D::drHatch(Tip, FStr, Shag); }
  void drEndObj() override { EndHatchOutline(); }

  // Interface operations: solids.
  void drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                       const Real& Angle) override;
  void drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth, const Real& Angle,
                       Boolean Dim) override;
  void drCutExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                      const Real& Angle) override;
  void drSurfaceExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                          const Real& Angle) override;
  void drBaseRotate(Integer Napr, const Real& Angle) override;
  void drCutRotate(Integer Napr, const Real& Angle, TMark* M) override;
  void drSurfaceRotate(Integer Napr, const Real& Angle) override;

  // Interface operations that do nothing on this modeler.
  void DrawCut(const Str& S, Integer Direction) override {}
  void drGroup(Boolean Temporary) override {}
  void drEndGroup() override {}
  void drClearRegion(std::int64_t Color) override {}
  void drColouring(std::int64_t Color) override {}
  Real drCreateAttrStr(Real Id) override { return 0; }
  void drMacro2D(Boolean AllLayer) override {}
  void drEndMacro() override {}
  void drDeleteObj(IDrawingObjectPtr Object) override {}
  void drColorStyle(Integer Attr, TPenStyles style) override {}
  void drEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle,
                 Integer Attr) override {}
  void drPoint(const Real& x, const Real& y) override {}
  void drPolyline3D(Boolean Closed) override {}
  void drCut(const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S, const Real& x1, const Real& y1,
             Integer Napr1, const Real& x2, const Real& y2, Integer Napr2) override {}
  void drShelf(zrLeaderSignEnum Tipz, const Real& x, const Real& y, zrShelfDirectionEnum Napr, zrArrowEnum Tips,
               const Real& Hs1, const Real& Ksu1, const Real& Fch1, const Str& S1, const Real& Hs2, const Real& Ksu2,
               const Real& Fch2, const Str& S2) override {}
  void drCloseTDem() override {}
  void drOpenTDem() override {}
  void drStringObj(const Str& S) override {}
  void drConstraint(zrConstraintTypeEnum T, IDrawingObjectPtr Obj, Integer IObj, IDrawingObjectPtr Obj2,
                    Integer IObj2) override {}

  // Part frame (see drModelerP7KPart.cpp). A part is opened under its
  // detail code (the body list opens it as the thread's current parent),
  // built, tagged and saved into the body list; ISolid is then none and
  // ILastSolid the saved solid.
  Boolean drSetDC(Integer Detail, Integer subDetail) override;
  /// Opens the detail's part: its code becomes the additional name, and the
  /// progress bar counts the part (and shows it while active).
  Boolean dr3DPart(Integer Detail, Integer subDetail, Boolean InVisible) override;
  Boolean drCreate3D(Boolean Invisible, Boolean isDetail, const Str& FileName, const Str& Name,
                     const Str& Marking) override;
  Boolean drCreate3DNewPart(Integer Detail, Integer subDetail, Boolean InVisible) override;
  Boolean drCreate3DNewPartPlane(Integer Detail, Integer subDetail, Boolean InVisible, zrObj3dTypeEnum BasePlane,
                                 const Real& Vidst) override;
  /// Names the current solid, else the last saved one.
  void drSet(const Str& Name, const Str& Marking, const Str& Note, Integer TypeDet) override;
  void drColor3D(Integer Color, const Real& Ambient, const Real& Diffuse, const Real& Specularity,
                 const Real& Shininess, const Real& Transparency, const Real& Emission) override;
  Boolean drSave3D(Boolean Close, Boolean NeedNameMarking) override;
  void drSave3DAs(Integer cDetail, Integer cSuffics, Boolean Close) override;
  Boolean drClose3D(Boolean SaveDocument3D, P7K::TSectionSpc Section) override;
  void drMacro3D(const Str& Name, Boolean MStaffVisible) override {}
  void drEndMacro3D() override {}

  // Detail insertion: a duplicate of the saved detail placed by a matrix.
  void AddDetail(Integer DetailCode, Integer Suffics, const TMtr3D& M) override;
  /// Inserting a model file is not available on this modeler.
  void AddDetail(const Real& x, const Real& y, const Real& z, const Str& DetailName, Boolean ReverseZ,
                 Boolean ExternalFile) override;
  void AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                 Boolean ReverseZ) override;
  /// Turned by A degrees about Z.
  void AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                 Boolean ReverseZ, const Real& A) override;
  void AddDetailAxle(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                     const Real& xDx, const Real& xDy, const Real& xDz, const Real& yDx, const Real& yDy,
                     const Real& yDz) override;
  void AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics, Boolean U,
                   Boolean ReverseZ) override;

  /// A sketch on the base plane with the dimensioned rectangle; the sketch
  /// stays open. Nothing for a side of exactly 0.
  void drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1,
                            const Real& X2, const Real& Y2, Integer Attr, const Str& S1) override;

  // Drawings, sheets and views: the kernel modeler makes no document. It
  // counts sheets on the progress bar and keeps the 2D transform of a view
  // being captured into an output contour; otherwise a view clears the
  // detail's 2D size points.
  void drCreateLeaf(Str& Name, DocumentTypeEnum tDoc, Integer iFormat, Integer Krat, Integer Tips, Integer Pros,
                    Str& Comment, Boolean Invisible) override;
  Boolean drView(Integer N, const Real& x, const Real& y) override;
  Boolean drLeafStamp(Integer Detail, Integer subDetail, Boolean Invisible) override;
  Boolean drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y, Boolean Invisible) override;
  Boolean drLeafStampView1(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                           Boolean Invisible) override;
  void drSaveLeaf() override {}
  void drShtamp() override {}
  void drCloseLeafSpw(Boolean Close) override {}
  void drView(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
              const Str& Comment) override;
  void drAStView7(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                  const Str& FName, const Str& tView) override;
  void drCloseView() override;
  void drCloseLeaf() override {}
  void drCloseViewTDemCloseLeaf(const Str& S1, const Str& S2, const Str& S3, const Str& S4) override;
  void drLayer(Integer NumerOfLayer) override {}
  void SetDimAssociateVariable(IDrawingObjectPtr Dim, const Str& Expresion) override {}
  /// Records a 2D linear size of the current detail in ADimension3D.ASizePoint.
  void drDimL(const Real& Val, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn,
              const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
              const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2,
              const Str& S3) override;
  void drDimD(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn, const Real& x,
              const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3) override {}
  void drDimDRough(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn, const Real& x,
                   const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3, const Str& S4) override {}
  void drDimR(const Real& Val, const Str& Qual, const Real& FBase, const Real& Drl, Integer Pt, Integer Pn,
              const Real& xc, const Real& yc, Integer t, Integer Po, const Str& S1, const Str& S2,
              const Str& S3) override {}
  void drDimRpp(const Real& Val, Integer Pt, const Real& Xs, const Real& Ys, const Real& Xp, const Real& Yp,
                Integer Ts, const Str& S1, const Str& S2, const Str& S3) override {}
  void drDimA(const Real& Val, Integer Napr, const Real& FBase, const Real& Rr, Integer Pt, Integer Pn,
              const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
              const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S, const Real& xc,
              const Real& yc) override {}
  void drRough(const Real& x, const Real& y, const Real& Fi, zrRoughSignEnum Tz, const Str& S1, const Str& S2,
               const Str& S3) override {}
  void drSRough(Integer Tz, Boolean Tzs, const Str& S) override {}
  void drForm(const Real& x, const Real& y, Integer Tip, Integer S1, const Str& S2, const Str& S3) override {}
  void drSupportForm(const Real& x, const Real& y, Integer Top, Integer Twx) override {}
  void drBase(const Real& x, const Real& y, const Real& dx, const Real& dy, const Str& S) override {}
  void drWPointer(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& Xt, const Real& Yt,
                  const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S) override {}
  void drCreateLeafSpw(const Str& iName, const Str& Comment) override {}
  void drSpcObj(Str& Name, P7K::TSectionSpc TypeObj, IDrawingObjectPtr GeometyGroup) override {}
  void drSpcObject(P7K::TSectionSpc TypeObj, const Str& NameFileObject, Integer Pos, Integer Count) override {}

protected:
  /// The operation's name maker: main name, no side, the additional name as
  /// butt (read, not advanced), history copied.
  PkSNameMaker NameMaker();
  /// The name makers of the contours: one maker as NameMaker.
  void ContourNames(PArray<PkSNameMaker>& Names);
  /// The flags every base and cut operation combines with.
  static PkBooleanFlags CombineFlags();
  /// Releases a solid that an operation made or replaced when it is not the
  /// current solid and nothing holds it (use count 0).
  void ReleaseUnused(PkSolid* S);
  /// The message of a base operation whose new body did not meet the part.
  void NoIntersectMessage(const char* Operation);
  /// Combines a new body with the previous solid (union or difference).
  /// The combination becomes the current solid; when it fails the previous
  /// solid stays, and a union whose body misses the part is reported under
  /// Operation (when given). Bodies left unused are released. Answers the
  /// current solid.
  PkSolid* CombineWith(OperationType Oper, PkSolid* Previous, PkSolid* Body, const char* Operation);
  /// The ruled sheet between two curves becomes the current solid.
  PkSolid* RuledSheet(const PkCurve3D& C1, const PkCurve3D& C2);
  /// The sketch closed as one contour and swept along the path; none, with
  /// code 18, when the sketch holds no curve.
  PkSolid* SweepSketch(const PkCurve3D* Path, Boolean& HadContour, Boolean Mitre = false);
  /// Base (union) or cut (difference) evolution of the sketch.
  PkSolid* CombineEvolution(const PkCurve3D* Path, OperationType Oper, Boolean Mitre = false);
  /// A cut extrusion inside a batch: the tool is made and kept; the current
  /// solid stays and is answered.
  PkSolid* KeepCutTool(const PkPlacement3D& Place, RPArray<PkContour>& Contours, zrDirectionTypeEnum Napr,
                       const Real& Dist, const Real& Angle);

private:
  TKernelP7K* Kernel;
};

/// A batch of cuts for the lifetime of the object (BeginCuts, EndCuts).
class TCutBatch
{
public:
  explicit TCutBatch(TModelerP7K& iM) : M(iM) { M.BeginCuts(); }
  ~TCutBatch()
  {
    try {
      M.EndCuts();
    } catch (...) {
    }
  }
  TCutBatch(const TCutBatch&) = delete;
  TCutBatch& operator=(const TCutBatch&) = delete;

private:
  TModelerP7K& M;
};

/// Frees the bodies the modeler was left holding for its caller (its
/// current solid and its last cutting tool) that nothing else holds: what a
/// build that threw half-way, or a last cut, leaves. A saved body belongs
/// to the body list and stays.
void ReleaseProducts(TModelerP7K& M);

}  // namespace P7K
