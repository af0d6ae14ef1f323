// A modeler that records every call it is asked to make, with its arguments
// and in order, instead of drawing or building. Tests draw profiles, drawings
// and parts into it and compare the calls.
//
// Composite operations with a base behaviour (rectangles, holes, composite
// dimensions, corners) are not recorded themselves: they run, and the
// primitives and operations they call are recorded. The queries of the
// naming counters and Is are not recorded.
#pragma once

#include <vector>

#include "Service/Modeler/drModeler.h"

/// One recorded call.
struct TDrawCall {
  /// The operation, one kind per slot (overloads apart).
  enum TKind : Integer {
    // No enumerator sets its own value, so the numbers run from 0 in the order of the list and a
    // kind inserted in the middle shifts those after it. Compare kinds by name, not by number.
    kLine,
    // Stands for the drArc overload that gives the ends of the arc as two points, seven real
    // arguments in all; kArcAngles stands for the one that gives two angles, five in all.
    kArcPoints,
    kArcAngles,
    kCircle,
    kText,
    kEllipse,
    kSetVersion,
    kNextAdditionalName,
    kSetMainName,
    kMtr,
    kDeleteMtr,
    kGlobalMtr,
    kNewCut,
    kACT,
    kDrawCut,
    kGroup,
    kEndGroup,
    kClearRegion,
    kColouring,
    kCreateAttrStr,
    kHatch,
    kMacro2D,
    kEndMacro,
    kEndObj,
    kDeleteObj,
    kColorStyle,
    kRectAngleAxleDim3D,
    kPoint,
    kPolyline3D,
    kCut,
    kShelf,
    kCreateLeaf,
    kViewNext,
    // The drLeafStamp overloads without and with x and y have separate kinds, so a test sees which
    // one ran without counting the entries of Args.
    kLeafStamp,
    kLeafStampXY,
    kLeafStampView1,
    kSaveLeaf,
    kShtamp,
    kCreateLeafSpw,
    kCloseLeafSpw,
    kCloseTDem,
    kOpenTDem,
    kStringObj,
    kView,
    kAStView7,
    kAStView7Mtr,
    kACutView7,
    kCloseView,
    kCloseLeaf,
    kCloseViewTDemCloseLeaf,
    kLayer,
    kSetDimAssociateVariable,
    kDimL,
    kDimD,
    kDimR,
    kDimA,
    kRough,
    kSRough,
    kForm,
    kSupportForm,
    kBase,
    kWPointer,
    kSpcObj,
    kSpcObject,
    kConstraint,
    kPlaneEskis,
    kCreateEskis,
    kSet,
    // Six kinds from here to kAddDetailAngle cover the four overloads of AddDetail and the two
    // separate methods AddDetailAxle and AddDetailIf. A new overload needs a kind of its own, or
    // its calls could not be told from the others.
    kAddDetailMtr,
    kAddDetailFile,
    kAddDetail,
    kAddDetailAxle,
    kAddDetailIf,
    kAddDetailAngle,
    kMacro3D,
    kEndMacro3D,
    kSetDC,
    kCreate3D,
    kCreate3DNewPart,
    kCreate3DNewPartPlane,
    k3DPart,
    kColor3D,
    kClose3D,
    kSave3D,
    kSave3DAs,
    kBaseExtrusion,
    kCutExtrusion,
    // Keeps the drBaseExtrusion overload with the trailing Dim flag apart from the plain one,
    // whose other arguments are the same.
    kBaseExtrusionDim,
    kSurfaceExtrusion,
    kBaseRotate,
    kCutRotate,
    kSurfaceRotate,
    kGetActiveDoc,
    kAddVariable,
    kDimLTextAt
  };
  // A default-built call already reads as a kLine without arguments, so an expected call made by
  // hand must set its kind.
  TKind Kind = kLine;
  /// The real arguments in the order of the call (a matrix as its 16 values).
  std::vector<Real> Args;
  // Stays 0 for a call that carries no style, which looks the same as style 0; read it together
  // with Kind.
  Integer Attr = 0;  ///< line style of a primitive (Fb of a text)
  Integer Napr = 0;  ///< direction of an arc
  TString Text;      ///< text of kText
  /// Integer, Boolean and enumeration arguments in order (not Attr and Napr
  /// of the primitives).
  std::vector<Integer> Ints;
  /// Text arguments in order (not the text of kText).
  std::vector<TString> Texts;
  /// Host objects and other pointers in order.
  std::vector<const void*> Objs;
};

namespace RecordDetail {
/// The recorder's constraint recorder, made before the modeler that uses it.
struct TConstraintHolder {
  // Has to live in a base class: bases are built before members, so as a plain member of
  // TRecordModeler it would not exist yet when the TModeler3D constructor receives it.
  TConstraint2D Constraint;
};
}  // namespace RecordDetail

/// Records the calls in order; draws nothing. While a capture contour is set
/// (SetOutput) the primitives go into it as elements instead of the record
/// (ellipses are dropped).
class TRecordModeler : private RecordDetail::TConstraintHolder, public TModeler3D
{
public:
  // The order of the base list decides here: TConstraintHolder stands before TModeler3D, so
  // Constraint is complete when its reference is passed on, and it is destroyed after the modeler
  // part. Swapping the two bases would break both.
  TRecordModeler() : TModeler3D(Constraint) {}

  // Public, so a test can index it, compare it or count its entries directly. Its order is the
  // order of the calls; a reference into it can dangle once another call is recorded and the
  // vector grows.
  std::vector<TDrawCall> Calls;
  /// The answer of every operation that answers a Boolean.
  Boolean Answer = true;

  /// Number of recorded calls of a kind.
  Integer Count(TDrawCall::TKind kind) const;
  /// The recorded calls of a kind, in order.
  std::vector<TDrawCall> Of(TDrawCall::TKind kind) const;
  // Empties the record alone. Answer and whatever state the modeler base has gathered stay as they
  // were, so a test that needs a fresh modeler has to build a new one.
  void Clear() { Calls.clear(); }
  /// The modeler's constraint recorder.
  TConstraint2D& Constraint2D() { return Constraint; }

  // Code that branches on the modeler's type takes its path for mUknown when it runs against the
  // recorder.
  TypeModeler Is() const override { return mUknown; }

  void SetVersion(Integer iVersion) override;
  SimpleName GetNextAdditionalName() override;
  void SetMainName(SimpleName iName, SimpleName iAdd) override;
  void drMtr(Real x, Real y, Real Angle, Real Scale) override;
  void drDeleteMtr() override;
  void drGlobalMtr(const Real& x, const Real& y, const Real& z) override;
  void NewCut() override;
  void ACT(const Real& x, const Real& y) override;
  void DrawCut(const Str& S, Integer Direction) override;
  void drGroup(Boolean Temporary) override;
  void drEndGroup() override;
  void drClearRegion(std::int64_t Color) override;
  void drColouring(std::int64_t Color) override;
  // Returns a Real, so Answer has no say in its result.
  Real drCreateAttrStr(Real Id) override;
  void drHatch(Integer Tip, Real FStr, Real Shag) override;
  void drMacro2D(Boolean AllLayer) override;
  void drEndMacro() override;
  void drEndObj() override;
  // The record keeps objects as plain addresses, which hold no reference. Compare them for
  // identity, and do not dereference one after its owner may have let the object go.
  void drDeleteObj(IDrawingObjectPtr Object) override;
  void drColorStyle(Integer Attr, TPenStyles style) override;
  // The last two integers come as Napr, Attr here but as Attr, Napr in the overload with angles.
  // Both are Integer, so a swapped pair compiles without a word and shows up as wrong fields in
  // the record.
  void drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
             const Real& y2, Integer Napr, Integer Attr) override;
  void drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
             Integer Napr) override;
  void drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr) override;
  void drEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle,
                 Integer Attr) override;
  void drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) override;
  void drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1,
                            const Real& X2, const Real& Y2, Integer Attr, const Str& S1) override;
  // The arguments spread over several fields: drText(10, 20, 0, 5, 1, 2, S) gives Args {10, 20, 0,
  // 5, 1}, Attr 2 for Fb and Text S, while Ints and Texts stay empty.
  void drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
              const Str& S) override;
  void drPoint(const Real& x, const Real& y) override;
  void drPolyline3D(Boolean Closed) override;
  void drCut(const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S, const Real& x1, const Real& y1,
             Integer Napr1, const Real& x2, const Real& y2, Integer Napr2) override;
  void drShelf(zrLeaderSignEnum Tipz, const Real& x, const Real& y, zrShelfDirectionEnum Napr, zrArrowEnum Tips,
               const Real& Hs1, const Real& Ksu1, const Real& Fch1, const Str& S1, const Real& Hs2, const Real& Ksu2,
               const Real& Fch2, const Str& S2) override;
  // Name and Comment are non-const references, so the caller must pass named Str variables; a
  // literal or a temporary does not bind.
  void drCreateLeaf(Str& Name, DocumentTypeEnum tDoc, Integer iFormat, Integer Krat, Integer Tips, Integer Pros,
                    Str& Comment, Boolean Invisible) override;
  // Answers with Answer, unlike the longer drView overload, which returns nothing.
  Boolean drView(Integer N, const Real& x, const Real& y) override;
  Boolean drLeafStamp(Integer Detail, Integer subDetail, Boolean Invisible) override;
  Boolean drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y, Boolean Invisible) override;
  Boolean drLeafStampView1(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                           Boolean Invisible) override;
  void drSaveLeaf() override;
  void drShtamp() override;
  void drCreateLeafSpw(const Str& iName, const Str& Comment) override;
  void drCloseLeafSpw(Boolean Close) override;
  void drCloseTDem() override;
  void drOpenTDem() override;
  void drStringObj(const Str& S) override;
  void drView(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
              const Str& Comment) override;
  void drAStView7(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                  const Str& FName, const Str& tView) override;
  void drAStView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                  const Str& FName, const TMtr3D& M2) override;
  void drACutView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                   IDrawingObjectPtr pCut) override;
  void drCloseView() override;
  void drCloseLeaf() override;
  void drCloseViewTDemCloseLeaf(const Str& S1, const Str& S2, const Str& S3, const Str& S4) override;
  void drLayer(Integer NumerOfLayer) override;
  void SetDimAssociateVariable(IDrawingObjectPtr Dim, const Str& Expresion) override;
  // Arguments are split by type and keep their relative order, so positions differ from the
  // signature. Args holds Val, Dx, Dy, Fn, Dln, x1, y1, x2, y2, which puts x1 at index 5; Ints
  // holds Pt, Pn, T1, Po1, T2, Po2; Texts holds Qual, S1, S2, S3.
  void drDimL(const Real& Val, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn,
              const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
              const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2,
              const Str& S3) override;
  void drDimLTextAt(const Real& x, const Real& y) override;
  void drDimD(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn, const Real& x,
              const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3) override;
  void drDimR(const Real& Val, const Str& Qual, const Real& FBase, const Real& Drl, Integer Pt, Integer Pn,
              const Real& xc, const Real& yc, Integer t, Integer Po, const Str& S1, const Str& S2,
              const Str& S3) override;
  // The centre xc, yc comes after the text S in the signature, yet follows y2 directly in Args, at
  // indexes 9 and 10, because the text goes to another list.
  void drDimA(const Real& Val, Integer Napr, const Real& FBase, const Real& Rr, Integer Pt, Integer Pn,
              const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
              const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S, const Real& xc,
              const Real& yc) override;
  void drRough(const Real& x, const Real& y, const Real& Fi, zrRoughSignEnum Tz, const Str& S1, const Str& S2,
               const Str& S3) override;
  void drSRough(Integer Tz, Boolean Tzs, const Str& S) override;
  void drForm(const Real& x, const Real& y, Integer Tip, Integer S1, const Str& S2, const Str& S3) override;
  void drSupportForm(const Real& x, const Real& y, Integer Top, Integer Twx) override;
  void drBase(const Real& x, const Real& y, const Real& dx, const Real& dy, const Str& S) override;
  void drWPointer(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& Xt, const Real& Yt,
                  const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S) override;
  void drSpcObj(Str& Name, P7K::TSectionSpc TypeObj, IDrawingObjectPtr GeometyGroup) override;
  void drSpcObject(P7K::TSectionSpc TypeObj, const Str& NameFileObject, Integer Pos, Integer Count) override;
  void drConstraint(zrConstraintTypeEnum T, IDrawingObjectPtr Obj, Integer IObj, IDrawingObjectPtr Obj2,
                    Integer IObj2) override;

  void drPlaneEskis(zrObj3dTypeEnum BasePlane, Real Distance, Real Angle, const Str& Name) override;
  void drCreateEskis(Real Angle) override;
  void drSet(const Str& Name, const Str& Marking, const Str& Note, Integer TypeDet) override;
  // The matrix takes 16 entries of Args, while DetailCode and Suffics are the two entries of Ints.
  void AddDetail(Integer DetailCode, Integer Suffics, const TMtr3D& M) override;
  void AddDetail(const Real& x, const Real& y, const Real& z, const Str& DetailName, Boolean ReverseZ,
                 Boolean ExternalFile) override;
  void AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                 Boolean ReverseZ) override;
  // Args holds nine numbers: the point at indexes 0 to 2, xDx, xDy, xDz at 3 to 5 and yDx, yDy,
  // yDz at 6 to 8.
  void AddDetailAxle(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                     const Real& xDx, const Real& xDy, const Real& xDz, const Real& yDx, const Real& yDy,
                     const Real& yDz) override;
  // Booleans share Ints with the integers: DetailCode is at index 0, Suffics at 1, U at 2 and
  // ReverseZ at 3.
  void AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics, Boolean U,
                   Boolean ReverseZ) override;
  void AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics, Boolean ReverseZ,
                 const Real& A) override;
  void drMacro3D(const Str& Name, Boolean MStaffVisible) override;
  void drEndMacro3D() override;
  Boolean drSetDC(Integer Detail, Integer subDetail) override;
  // Setting Answer to false before the call lets a test drive the failure path of the code that
  // builds the part. The one flag serves the other Boolean operations too, so failing a single
  // step means changing it between calls.
  Boolean drCreate3D(Boolean Invisible, Boolean isDetail, const Str& FileName, const Str& Name,
                     const Str& Marking) override;
  Boolean drCreate3DNewPart(Integer Detail, Integer subDetail, Boolean InVisible) override;
  Boolean drCreate3DNewPartPlane(Integer Detail, Integer subDetail, Boolean InVisible, zrObj3dTypeEnum BasePlane,
                                 const Real& Vidst) override;
  Boolean dr3DPart(Integer Detail, Integer subDetail, Boolean InVisible) override;
  void drColor3D(Integer Color, const Real& Ambient, const Real& Diffuse, const Real& Specularity,
                 const Real& Shininess, const Real& Transparency, const Real& Emission) override;
  Boolean drClose3D(Boolean SaveDocument3D, P7K::TSectionSpc Section) override;
  Boolean drSave3D(Boolean Close, Boolean NeedNameMarking) override;
  void drSave3DAs(Integer cDetail, Integer cSuffics, Boolean Close) override;
  void drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                       const Real& Angle) override;
  void drCutExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                      const Real& Angle) override;
  void drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth, const Real& Angle,
                       Boolean Dim) override;
  void drSurfaceExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                          const Real& Angle) override;
  void drBaseRotate(Integer Napr, const Real& Angle) override;
  // M is recorded as a pointer in Objs, so two marks with equal contents still compare as
  // different.
  void drCutRotate(Integer Napr, const Real& Angle, TMark* M) override;
  void drSurfaceRotate(Integer Napr, const Real& Angle) override;
  IZelmarAPIObjectPtr GetActiveDoc() override;
  // Name and Note become the two entries of Texts and Value the one entry of Args. The result is a
  // pointer and does not follow Answer.
  IVariablePtr drAddVariable(const Str& Name, const Real& Value, const Str& Note) override;

private:
  // Takes a mixed argument list and sorts it into the fields of a TDrawCall by type. As a template
  // it needs its definition visible wherever it is called, and being private it is called from the
  // class's own methods.
  template <typename... A>
  void Log(TDrawCall::TKind kind, const A&... args);
};
