// The abstract 2D/3D modeler through which profiles, sketches, parts,
// drawings, dimensions and specifications are described once and built by
// whichever implementation the caller holds (the host-API modeler, the kernel
// modeler, the recording modeler of the tests). The drawing part that plane
// geometry draws through (primitives, corners, capture) is TDrawer2D; the
// modeler adds the shared registry, the 2D transform stack, the composite
// drawing operations of engineering drawings and the 3D operations.
//
// Units: lengths in millimetres, angles in degrees unless a signature names
// radians. `Attr` is the line style handed to the host (1 main, 2 thin, 3
// axis lines); `Napr` a direction.
#pragma once

#include <cstdint>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TDetailCode.h"
#include "Service/Core/TDebug.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drDrawer2D.h"
#include "Service/Modeler/drModelerHost.h"

class TMtr3D;

/// One component of a kernel name.
using SimpleName = UInteger;
/// A detail number of the product's detail enumeration.
using TDcDetail = Integer;

/// The next value of the process-wide counter that numbers modelers and
/// their registries (safe from any thread).
Integer NextModelerCount();

/// Which implementation a modeler is.
enum TypeModeler : Integer { mUknown = 0, mAPI = 1, mP7K = 2 };

/// The stack of 2D transforms of a registry. The top level is the current
/// drawing transform; a point maps as the row vector (x, y, 1) times it.
/// The stack grows as deep as its callers nest (a trace line is written when
/// the depth passes 64).
class TTransf2D
{
public:
  /// Depth beyond which a trace line reports unbalanced nesting.
  static constexpr Integer UsualDepth = 64;

  /// Room for 64 levels, each the identity.
  TTransf2D();
  virtual ~TTransf2D() = default;

  /// Pushes L = S(Scale) R(Angle degrees) T(x, y) times the level as started:
  /// the identity for a new sequence or an empty stack, else a copy of the
  /// level below. A point is scaled, turned about the origin, moved, then
  /// mapped by the enclosing levels.
  void drMtr(Real x, Real y, Real Angle, Real Scale, Boolean NewSequence);
  /// The same with L given.
  void drMtr(const TMtr2D& Mtr, Boolean NewSequence);
  /// Pops the top level; on an empty stack changes nothing and writes the
  /// trace "! TTransformer2D::Level == 0".
  void drDeleteMtr();
  /// (x, y) mapped by the top level; unchanged when the stack is empty.
  void xyMtr(Real x, Real y, Real& nx, Real& ny) const;
  /// Length of the top level's first row (the drawing scale); 1 when empty.
  Real ScaleMtr() const;
  /// Direction in degrees, [0, 360), of the top level's first row; 0 when empty.
  Real AngleMtr() const;
  /// Number of open levels.
  Integer Level() const { return AMtr.Count; }
  /// The top level; the identity when the stack is empty.
  const TMtr2D& Top() const { return AMtr.Count > 0 ? AMtr[AMtr.Count - 1] : TMtr2D::identity; }

  TArrayOf<TMtr2D> AMtr;
};

/// One point of the constraint recorder: where two host objects meet, with
/// the index of the point on each.
struct TMateParam {
  Real x = 0, y = 0;
  IDrawingObjectPtr R1;
  Integer IR1 = 0;
  IDrawingObjectPtr R2;
  Integer IR2 = 0;
  Boolean E = false;
};

/// The recorder through which a modeler adds parametric constraints between
/// the host objects it draws. This base records nothing.
class TConstraint2D : public TArrayOf<TMateParam>
{
public:
  /// 64 entries prepared; `First` bound to the first.
  TConstraint2D();
  ~TConstraint2D() override = default;

  virtual void Add(const Real& x, const Real& y, IDrawingObjectPtr Obj1, Integer IObj1, IDrawingObjectPtr Obj2,
                   Integer IObj2) {}
  virtual void DoLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) {}
  virtual void DoArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
                     const Real& y2, Integer Napr, Integer Attr) {}
  virtual void DoCircle(const Real& Xc, const Real& Yc, const Real& R, Integer Attr) {}
  virtual void DoEllipse(const Real& Xc, const Real& Yc, const Real& A, const Real& B, const Real& Angle,
                         Integer Attr) {}

  TMateParam& First;
  Boolean Active = false;
  /// Set by the fillet composites while they draw a fillet.
  Boolean ActiveConnest = false;
  Boolean FixFirst = true;
};

/// Pending composite objects of the host-API modeler.
enum TCommand : Integer {
  cmNull = 0,
  cmCut = 1,
  cmShelf = 2,
  cmPolyline3D = 3,
  cmOpenShtamp = 4,
  cmLinkForm = 5,
  cmForm = 6,
  cmColouring = 7,
  cmHatch = 8
};

/// The detail being drawn and its sheet. The detail framework sets the
/// detail and its suffix before drawing; sheet and view operations the rest.
struct TDetailInfo {
  TDcDetail cDetail = 0;
  Integer cSuffics = 0;
  Str Note, fileName, designation, material, scale;
  Str shoroh;  ///< roughness note
  Str comment;
  Integer Format2 = 0, Orientation2 = 0;  ///< sheet format and orientation
  Real Scale = 1, Weight = 0, Left = 0, Top = 0;
};

/// The state shared by the operations of one modeler.
class TRegistryModeler2D
{
public:
  explicit TRegistryModeler2D(TConstraint2D& iConstraint2D);
  TRegistryModeler2D(const TRegistryModeler2D&) = delete;
  TRegistryModeler2D& operator=(const TRegistryModeler2D&) = delete;
  virtual ~TRegistryModeler2D() = default;

  /// Starts this registry from RM's state: the detail code kept for the
  /// caller, the naming counters, the version, a copy of the hatch outline,
  /// the current and previous drawing objects and PrevIndex. Nothing else.
  void Let(const TRegistryModeler2D& RM);

  Integer Count = 0;                    ///< instance number of the modeler
  Integer IDetCode = 0;                 ///< detail code kept for the caller
  SimpleName MainName = 0xFFFFFFFFu;    ///< main name of the faces of the next bodies
  SimpleName AdditionalName = 0;        ///< running additional name (the face counter)
  SimpleName AdditionalName2 = 0;
  Integer Version = 0;                  ///< version of the model being rebuilt
  TContour HatchContour;                ///< outline of a hatch between drHatch and drEndObj
  IDrawingObjectPtr CurDrawingObject;   ///< made by the last primitive (host-API modeler)
  IDrawingObjectPtr PrevDrawingObject;  ///< made before it
  Integer PrevIndex = 0;                ///< point of PrevDrawingObject the next object continues from
  TTransf2D Transf2D;
  TArrayOf<TPoint2D> ACutPoint;
  TConstraint2D& Constraint2D;
  TArrayOf<TCommand> APrevCommand;
  TArrayOf<IDrawingGroupPtr> AGroup;
  /// The stack of capture contours (not owned).
  TArrayOf<TContour*> AContour;
  TATime ATime;
  TDetailInfo DI;
  Boolean Tread = true;
  /// Drawings show only axes and dimensions.
  Boolean OnlySizes2D = false;
  Boolean prevOnlySizes2D = false;
};

/// The abstract 2D modeler. The operations are declared in the order of the
/// interface's table; each is pure, or does nothing, or has the base
/// behaviour written beside it.
class TModeler2D : public TDrawer2D
{
public:
  TReferenceOf<TRegistryModeler2D> R2;

  /// Makes a registry of its own bound to the modeler's constraint recorder
  /// and numbers the modeler.
  explicit TModeler2D(TConstraint2D& iConstraint2D);
  TModeler2D(const TModeler2D&) = delete;
  TModeler2D& operator=(const TModeler2D&) = delete;
  ~TModeler2D() override = default;

  // Non-virtual accessors on the registry.
  Integer GetCount() const { return R2->Count; }
  void SetDetCode(Integer Code) { R2->IDetCode = Code; }
  Integer GetDetCode() const { return R2->IDetCode; }
  /// The code of the detail being drawn: detail in the top 16 bits, the low
  /// byte of the suffix in the low byte (copy index 0).
  Integer GetDetailCode() const { return TDetailCode(R2->DI.cDetail, R2->DI.cSuffics).Int(); }
  Boolean IsOnlySizes2D() const { return R2->OnlySizes2D; }
  void SetOnlySizes2D(Boolean U) { R2->OnlySizes2D = U; }
  Boolean& NeedFixConstraintPoint() { return R2->Constraint2D.FixFirst; }

  // Naming and version.
  virtual void SetVersion(Integer iVersion) { R2->Version = iVersion; }
  virtual Integer GetVersion() { return R2->Version; }
  virtual SimpleName GetMainName() { return R2->MainName; }
  virtual SimpleName GetAdditionalName() { return R2->AdditionalName; }
  /// Advances the additional name and returns the new value.
  virtual SimpleName GetNextAdditionalName() { return ++R2->AdditionalName; }
  /// Opens a naming sequence; the second additional name restarts at 0.
  virtual void SetMainName(SimpleName iName, SimpleName iAdd);

  void drItem(const TBasePoint* Item, Integer OutAtribute) override { TDrawer2D::drItem(Item, OutAtribute); }

  // Transform stack and cut points.
  /// Pushes a transform level (a continuing sequence).
  virtual void drMtr(Real x, Real y, Real Angle, Real Scale) { R2->Transf2D.drMtr(x, y, Angle, Scale, false); }
  virtual void drDeleteMtr() { R2->Transf2D.drDeleteMtr(); }
  /// Pushes a level that puts the origin at a 3D point of the current sketch.
  virtual void drGlobalMtr(const Real& x, const Real& y, const Real& z) = 0;
  /// Starts a new list of cut points.
  virtual void NewCut() { R2->ACutPoint.Clear(); }
  /// Appends (x, y) mapped by the top transform level.
  virtual void ACT(const Real& x, const Real& y);
  virtual void ACTIf(Boolean U, const Real& x, const Real& y)
  {
    if (U)
      ACT(x, y);
  }
  /// The section line through the cut points.
  virtual void DrawCut(const Str& S, Integer Direction) = 0;

  // Groups, regions, hatches, macros.
  virtual void drGroup(Boolean Temporary) = 0;
  virtual void drEndGroup() = 0;
  virtual void drClearRegion(std::int64_t Color) = 0;
  /// Starts a coloured fill, completed by drEndObj.
  virtual void drColouring(std::int64_t Color) = 0;
  /// Finds or makes a host attribute type for texts; its identifier.
  virtual Real drCreateAttrStr(Real Id) = 0;
  /// Starts a hatch (style, angle in degrees, step), completed by drEndObj.
  /// The base empties the hatch outline and, unless capture is on, captures
  /// what is drawn next into it.
  virtual void drHatch(Integer Tip, Real FStr, Real Shag);
  virtual void drMacro2D(Boolean AllLayer) = 0;
  virtual void drEndMacro() = 0;
  /// Completes the pending composite object. Every implementation begins
  /// with EndHatchOutline.
  virtual void drEndObj() = 0;
  virtual void drDeleteObj(IDrawingObjectPtr Object) {}
  virtual void drColorStyle(Integer Attr, TPenStyles style) {}

  // Primitives.
  void drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
             const Real& y2, Integer Napr, Integer Attr) override = 0;
  void drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
             Integer Napr) override = 0;
  void drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr) override = 0;
  virtual void drEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle,
                         Integer Attr) = 0;
  void drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) override = 0;

  // Composites of engineering drawings. A rectangle takes its first corner at
  // the smaller coordinates and draws nothing when a side is exactly 0.
  // Axes overhang a rectangle by 3 and a circle by 2 (style 3); with
  // OnlySizes2D only axes and dimension entries are drawn.
  /// Four sides: left, top, right, bottom.
  virtual void drRectAngle(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr);
  virtual void drRectAngleAxle(const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, Integer Attr);
  /// Corners filleted with R; nothing when R exceeds a side or Attr is 0.
  virtual void drRectAngleAxleConnest(const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, const Real& R,
                                      Integer Attr);
  /// Corners chamfered by F; nothing when F exceeds a side.
  virtual void drRectAngleAxleFaska(const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, const Real& F,
                                    Integer Attr);
  /// Threaded hole: the circle R - 1 and the thin three-quarter arc of R.
  virtual void drCircleRizba(const Real& x, const Real& y, const Real& R, Integer Attr);
  virtual void drCircleAxleRizba(const Real& x, const Real& y, const Real& R, Integer Attr);
  virtual void drCircleAxleRizbaDim(const Real& x, const Real& y, const Real& R, Integer Attr, const Str& S);
  virtual void drCircleAxle(const Real& x, const Real& y, const Real& R, Integer Attr);
  /// Circle with axes and a hatched sector from A1 over DA (whole degrees).
  virtual void drCircleAxleMark(const Real& x, const Real& y, const Real& R, Integer Attr, Integer A1, Integer DA);
  virtual void drCircleAxleDim(const Real& x, const Real& y, const Real& R, Integer Attr, const Str& S);
  /// Rectangle in a sketch on a base plane, with dimensions.
  virtual void drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1,
                                    const Real& X2, const Real& Y2, Integer Attr, const Str& S1) = 0;
  /// Rectangle with axes through the drawing's origin, its linear dimension
  /// entries and two size points (S1, dxs and dys are not used).
  virtual void drRectAngleAxleDim(const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, Integer Attr,
                                  const Str& S1, const Real& dxs, const Real& dys);
  void drCLL(const Real& x11, const Real& y11, const Real& x12, const Real& y12, const Real& x21, const Real& y21,
             const Real& x22, const Real& y22, const Real& R, Integer Attr) override
  {
    TDrawer2D::drCLL(x11, y11, x12, y12, x21, y21, x22, y22, R, Attr);
  }
  void drFsk(const Real& SX, const Real& SY, const Real& x1, const Real& y1, const Real& x, const Real& y,
             const Real& R, Integer Attr) override
  {
    TDrawer2D::drFsk(SX, SY, x1, y1, x, y, R, Attr);
  }
  void drCVR(const Real& SX, const Real& SY, const Real& x1, const Real& y1, const Real& x2, const Real& y2,
             const Real& x, const Real& y, const Real& R, Integer Attr) override
  {
    TDrawer2D::drCVR(SX, SY, x1, y1, x2, y2, x, y, R, Attr);
  }
  void drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
              const Str& S) override = 0;

  // Points and multi-step objects.
  /// A point, or the next point of the pending composite object.
  virtual void drPoint(const Real& x, const Real& y) = 0;
  virtual void drPolyline3D(Boolean Closed) = 0;
  virtual void drCut(const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S, const Real& x1, const Real& y1,
                     Integer Napr1, const Real& x2, const Real& y2, Integer Napr2) = 0;
  /// Starts a leader with a shelf, completed by drEndObj.
  virtual void drShelf(zrLeaderSignEnum Tipz, const Real& x, const Real& y, zrShelfDirectionEnum Napr,
                       zrArrowEnum Tips, const Real& Hs1, const Real& Ksu1, const Real& Fch1, const Str& S1,
                       const Real& Hs2, const Real& Ksu2, const Real& Fch2, const Str& S2) = 0;

  // Sheets, views, title block, technical requirements, specification.
  virtual void drCreateLeaf(Str& Name, DocumentTypeEnum tDoc, Integer iFormat, Integer Krat, Integer Tips,
                            Integer Pros, Str& Comment, Boolean Invisible) = 0;
  /// The next view of the current detail, its origin shifted by (x, y).
  virtual Boolean drView(Integer N, const Real& x, const Real& y) = 0;
  virtual Boolean drLeafStamp(Integer Detail, Integer subDetail, Boolean Invisible) = 0;
  virtual Boolean drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y, Boolean Invisible) = 0;
  virtual Boolean drLeafStampView1(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                                   Boolean Invisible) = 0;
  virtual void drSaveLeaf() = 0;
  /// Fills the title block from DI.
  virtual void drShtamp() = 0;
  virtual void drCreateLeafSpw(const Str& iName, const Str& Comment) {}
  virtual void drCloseLeafSpw(Boolean Close) = 0;
  virtual void drCloseTDem() = 0;
  virtual void drOpenTDem() = 0;
  /// A line of the current text (title-block cell or requirements).
  virtual void drStringObj(const Str& S) = 0;
  virtual void drView(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
                      const Str& Comment) = 0;
  virtual void drAStView7(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
                          const Str& Comment, const Str& FName, const Str& tView) = 0;
  virtual void drAStView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                          const Str& FName, const TMtr3D& M2) {}
  virtual void drACutView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                           IDrawingObjectPtr pCut) {}
  virtual void drCloseView() = 0;
  virtual void drCloseLeaf() = 0;
  /// Closes the view, writes up to four technical requirements, closes the sheet.
  virtual void drCloseViewTDemCloseLeaf(const Str& S1, const Str& S2, const Str& S3, const Str& S4) = 0;
  virtual void drLayer(Integer NumerOfLayer) = 0;
  virtual void SetDimAssociateVariable(IDrawingObjectPtr Dim, const Str& Expresion) = 0;

  // Dimensions and signs.
  virtual void drDimL(const Real& Val, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn,
                      const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
                      const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2,
                      const Str& S3) = 0;
  /// Sets the value of the linear dimension drawn last by drDimL at (x, y),
  /// the middle of its baseline, in drDimL's coordinates; nothing when that
  /// call made no dimension, or on a modeler that places values itself.
  virtual void drDimLTextAt(const Real& x, const Real& y) {}
  virtual void drDimD(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn, const Real& x,
                      const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3) = 0;
  /// drDimD with a roughness sign on the dimension line; nothing under
  /// capture or for a value of exactly 0.
  virtual void drDimDRough(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn, const Real& x,
                           const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3, const Str& S4);
  virtual void drDimR(const Real& Val, const Str& Qual, const Real& FBase, const Real& Drl, Integer Pt, Integer Pn,
                      const Real& xc, const Real& yc, Integer t, Integer Po, const Str& S1, const Str& S2,
                      const Str& S3) = 0;
  /// Turns the leader of the radius drawn last by drDimR to Angle (degrees,
  /// in drDimR's axes) and sets its value beyond the arrow at the circle,
  /// outside the arc it measures; nothing when that call made no dimension,
  /// or on a modeler that places values itself.
  virtual void drDimRBeyond(const Real& Angle) {}
  /// Radius dimension by the centre (Xs, Ys) and a point (Xp, Yp) the leader
  /// points from; nothing for coincident points.
  virtual void drDimRpp(const Real& Val, Integer Pt, const Real& Xs, const Real& Ys, const Real& Xp, const Real& Yp,
                        Integer Ts, const Str& S1, const Str& S2, const Str& S3);
  virtual void drDimA(const Real& Val, Integer Napr, const Real& FBase, const Real& Rr, Integer Pt, Integer Pn,
                      const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
                      const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S, const Real& xc,
                      const Real& yc) = 0;
  virtual void drRough(const Real& x, const Real& y, const Real& Fi, zrRoughSignEnum Tz, const Str& S1,
                       const Str& S2, const Str& S3) = 0;
  virtual void drSRough(Integer Tz, Boolean Tzs, const Str& S) {}
  virtual void drForm(const Real& x, const Real& y, Integer Tip, Integer S1, const Str& S2, const Str& S3) = 0;
  virtual void drSupportForm(const Real& x, const Real& y, Integer Top, Integer Twx) = 0;
  virtual void drBase(const Real& x, const Real& y, const Real& dx, const Real& dy, const Str& S) = 0;
  virtual void drWPointer(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& Xt,
                          const Real& Yt, const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S) = 0;
  virtual void drSpcObj(Str& Name, P7K::TSectionSpc TypeObj, IDrawingObjectPtr GeometyGroup) = 0;
  virtual void drSpcObject(P7K::TSectionSpc TypeObj, const Str& NameFileObject, Integer Pos, Integer Count) = 0;
  /// Linear dimensions between (X1, Y1) and (X2, Y2) whose offset keeps its
  /// size on paper under the transform stack; nothing for |Value| <= 2e-6.
  /// The 1-forms draw no extension line at the second end, the 2-forms none
  /// at the first.
  virtual void drDimHL(const Real& Value, const Real& Dy, const Real& Pt, const Real& X1, const Real& Y1,
                       const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3);
  virtual void drDimHL1(const Real& Value, const Real& Dy, const Real& Pt, const Real& X1, const Real& Y1,
                        const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3);
  virtual void drDimHL2(const Real& Value, const Real& Dy, const Real& Pt, const Real& X1, const Real& Y1,
                        const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3);
  virtual void drDimVL(const Real& Value, const Real& Dx, const Real& Pt, const Real& X1, const Real& Y1,
                       const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3);
  virtual void drDimVL1(const Real& Value, const Real& Dx, const Real& Pt, const Real& X1, const Real& Y1,
                        const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3);
  virtual void drDimVL2(const Real& Value, const Real& Dx, const Real& Pt, const Real& X1, const Real& Y1,
                        const Real& X2, const Real& Y2, const Str& S1, const Str& S2, const Str& S3);
  /// Angular dimension of an arc of Val degrees ending at FBase about (xc, yc).
  virtual void drDimApc(const Real& Val, const Real& FBase, const Real& Rr, const Real& sRr, const Str& S,
                        const Real& xc, const Real& yc);
  /// Circle with a leader to (xs, ys); nothing when that point is inside.
  virtual void drCircleShelf(const Real& xc, const Real& yc, const Real& rc, const Real& xs, const Real& ys,
                             const Str& ts);
  virtual void drConstraint(zrConstraintTypeEnum T, IDrawingObjectPtr Obj, Integer IObj, IDrawingObjectPtr Obj2,
                            Integer IObj2) = 0;

protected:
  /// The closing step of a hatch outline that every drEndObj begins with:
  /// pops the capture stack when its top is the hatch outline.
  void EndHatchOutline();
  void SetActiveConnest(Boolean On) override { R2->Constraint2D.ActiveConnest = On; }
  TArrayOf<TContour*>& CaptureStack() const override { return R2->AContour; }

private:
  // The two axes of a rectangle or circle (style 3), drawn with OnlySizes2D
  // off for the moment.
  void AxesRect(Real X1, Real Y1, Real X2, Real Y2, Real xc, Real yc);
  void AxesCircle(Real x, Real y, Real R);
  // Circle R - 1, thread arc to (x, y + yEnd), axes: the threaded holes.
  void ThreadHole(Real x, Real y, Real R, Integer Attr, Real yEnd, Boolean Axes);
  void DimLinear(const Real& Value, const Real& Offset, Boolean Horizontal, Boolean KeepZero, const Real& Pt,
                 const Real& X1, const Real& Y1, Integer T1, Integer Po1, const Real& X2, const Real& Y2, Integer T2,
                 Integer Po2, const Str& S1, const Str& S2, const Str& S3);
};

/// The abstract 3D modeler; parts, sketches and features are built through it.
class TModeler3D : public TModeler2D
{
public:
  explicit TModeler3D(TConstraint2D& iConstraint2D) : TModeler2D(iConstraint2D) {}

  void drSpcObj(Str& Name, P7K::TSectionSpc TypeObj, IDrawingObjectPtr GeometyGroup) override {}

  /// Which implementation this is: host-API 1, kernel 2.
  virtual TypeModeler Is() const = 0;
  /// A plane offset from a base plane by Distance and a sketch on it, its 2D
  /// frame turned by Angle degrees.
  virtual void drPlaneEskis(zrObj3dTypeEnum BasePlane, Real Distance, Real Angle, const Str& Name) = 0;
  /// A sketch on the current plane, its 2D frame turned by Angle degrees
  /// about the sketch origin.
  virtual void drCreateEskis(Real Angle) {}
  /// Name, marking, note and specification section of the current part.
  virtual void drSet(const Str& Name, const Str& Marking, const Str& Note, Integer TypeDet) = 0;
  virtual void AddDetail(Integer DetailCode, Integer Suffics, const TMtr3D& M) {}
  virtual void AddDetail(const Real& x, const Real& y, const Real& z, const Str& DetailName, Boolean ReverseZ,
                         Boolean ExternalFile) = 0;
  virtual void AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                         Boolean ReverseZ) = 0;
  virtual void AddDetailAxle(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                             const Real& xDx, const Real& xDy, const Real& xDz, const Real& yDx, const Real& yDy,
                             const Real& yDz) = 0;
  virtual void AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                           Boolean U, Boolean ReverseZ) {}
  virtual void AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                         Boolean ReverseZ, const Real& A) {}
  virtual void drMacro3D(const Str& Name, Boolean MStaffVisible) = 0;
  virtual void drEndMacro3D() = 0;
  /// Selects the detail being built.
  virtual Boolean drSetDC(Integer Detail, Integer subDetail) { return false; }
  virtual Boolean drCreate3D(Boolean Invisible, Boolean isDetail, const Str& FileName, const Str& Name,
                             const Str& Marking) = 0;
  virtual Boolean drCreate3DNewPart(Integer Detail, Integer subDetail, Boolean InVisible) { return false; }
  virtual Boolean drCreate3DNewPartPlane(Integer Detail, Integer subDetail, Boolean InVisible,
                                         zrObj3dTypeEnum BasePlane, const Real& Vidst) = 0;
  /// Starts the body of a detail.
  virtual Boolean dr3DPart(Integer Detail, Integer subDetail, Boolean InVisible) { return false; }
  virtual void drColor3D(Integer Color, const Real& Ambient, const Real& Diffuse, const Real& Specularity,
                         const Real& Shininess, const Real& Transparency, const Real& Emission) = 0;
  /// Saves (when asked) and closes the current model; false when the save
  /// failed, and the model then stays open.
  virtual Boolean drClose3D(Boolean SaveDocument3D, P7K::TSectionSpc Section) = 0;
  /// Saves the current model; false when nothing could be saved.
  virtual Boolean drSave3D(Boolean Close, Boolean NeedNameMarking) = 0;
  virtual void drSave3DAs(Integer cDetail, Integer cSuffics, Boolean Close) {}
  /// Adds an extruded body: direction, end type, depth and taper angle in degrees.
  virtual void drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                               const Real& Angle) = 0;
  virtual void drCutExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                              const Real& Angle) = 0;
  /// The same with its depth recorded as a dimension when Dim.
  virtual void drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                               const Real& Angle, Boolean Dim) {}
  virtual void drSurfaceExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                  const Real& Angle) = 0;
  virtual void drBaseRotate(Integer Napr, const Real& Angle) = 0;
  virtual void drCutRotate(Integer Napr, const Real& Angle, TMark* M) = 0;
  virtual void drSurfaceRotate(Integer Napr, const Real& Angle) = 0;
  virtual IZelmarAPIObjectPtr GetActiveDoc() { return nullptr; }
  virtual IVariablePtr drAddVariable(const Str& Name, const Real& Value, const Str& Note) { return nullptr; }
};
