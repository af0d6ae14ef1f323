// The recording modeler.
#include "Service/Modeler/drModelerRecord.h"

#include "Service/Mathemat3d/Mathemat3d.h"

#include <type_traits>

namespace {
using K = TDrawCall;

// Copies the number, so a record keeps the value passed at the time of the call even if the
// caller's variable behind the reference changes later.
void Put(TDrawCall& c, const Real& v) { c.Args.push_back(v); }
void Put(TDrawCall& c, const TString& v) { c.Texts.push_back(v); }
// A matrix is flattened into Args with no marker of its own, so a reader must know from the Kind
// where its 16 elements begin.
void Put(TDrawCall& c, const TMtr3D& m)
{
  for (Integer i = 0; i < 16; ++i)
    c.Args.push_back(m.V[i]);
}
template <typename I, zrapi::IID Id>
void Put(TDrawCall& c, const zrapi::SmartPtr<I, Id>& p)
{
  c.Objs.push_back(p.Get());
}
void Put(TDrawCall& c, const TMark* p) { c.Objs.push_back(p); }
// The constraint matters for overload choice: the TMark* of drCutRotate would match an
// unconstrained template exactly and win over the const TMark* overload, which needs a
// qualification conversion.
template <typename T>
  requires(std::is_integral_v<T> || std::is_enum_v<T>)
void Put(TDrawCall& c, const T& v)
{
  // Enumerations and flags are kept as plain numbers among the integers: dtBoth is stored as 2,
  // tDetail as 20, a true flag as 1.
  c.Ints.push_back(static_cast<Integer>(v));
}
}  // namespace

// Sorts the arguments by type into Args, Ints, Texts and Objs of one record. The fold over the
// comma operator runs left to right, so each list keeps the argument order, but the order between
// lists is lost. For drSpcObject(tDetail, "a", 3, 2) the record has Ints {20, 3, 2} and Texts
// {"a"}. A Put overload for a new argument type must be declared above this template, or the call
// here will not find it.
template <typename... A>
void TRecordModeler::Log(TDrawCall::TKind kind, const A&... args)
{
  TDrawCall c;
  c.Kind = kind;
  (Put(c, args), ...);
  // The record is appended only when complete, so Calls holds the calls in the order in which they
  // were logged.
  Calls.push_back(std::move(c));
}

// Matches the exact kind. Overloads of one method are logged under different kinds, such as kView
// and kViewNext, so a total over a family of overloads needs one count per kind.
Integer TRecordModeler::Count(TDrawCall::TKind kind) const
{
  Integer n = 0;
  for (const auto& c : Calls)
    if (c.Kind == kind)
      ++n;
  return n;
}

// Returns copies in call order, so the result stays valid and unchanged while further calls are
// appended to Calls. Its size equals Count of the same kind.
std::vector<TDrawCall> TRecordModeler::Of(TDrawCall::TKind kind) const
{
  std::vector<TDrawCall> r;
  for (const auto& c : Calls)
    if (c.Kind == kind)
      r.push_back(c);
  return r;
}

// Naming, transforms, cut points ---------------------------------------------------------------

void TRecordModeler::SetVersion(Integer iVersion)
{
  Log(K::kSetVersion, iVersion);
  // The base class is called as well, so that the state it keeps follows the calls as it would in
  // a modeler that does not record.
  TModeler3D::SetVersion(iVersion);
}

SimpleName TRecordModeler::GetNextAdditionalName()
{
  // The base class goes first here, unlike in the neighbouring methods, because the name it hands
  // out is the value to be recorded.
  const SimpleName n = TModeler3D::GetNextAdditionalName();
  Log(K::kNextAdditionalName, n);
  return n;
}

void TRecordModeler::SetMainName(SimpleName iName, SimpleName iAdd)
{
  Log(K::kSetMainName, iName, iAdd);
  TModeler3D::SetMainName(iName, iAdd);
}

// The record holds the arguments as given, not a combined transform. Nested transforms have to be
// followed by reading the kMtr and kDeleteMtr records in order.
void TRecordModeler::drMtr(Real x, Real y, Real Angle, Real Scale)
{
  Log(K::kMtr, x, y, Angle, Scale);
  TModeler3D::drMtr(x, y, Angle, Scale);
}

void TRecordModeler::drDeleteMtr()
{
  Log(K::kDeleteMtr);
  TModeler3D::drDeleteMtr();
}

// Recorded only: unlike drMtr, this does not call the base class, so the shift shows up in the
// list and nowhere else.
void TRecordModeler::drGlobalMtr(const Real& x, const Real& y, const Real& z) { Log(K::kGlobalMtr, x, y, z); }

void TRecordModeler::NewCut()
{
  Log(K::kNewCut);
  TModeler3D::NewCut();
}

void TRecordModeler::ACT(const Real& x, const Real& y)
{
  Log(K::kACT, x, y);
  TModeler3D::ACT(x, y);
}

// Recorded without a call to the base class, although NewCut and ACT before it do reach the base.
void TRecordModeler::DrawCut(const Str& S, Integer Direction) { Log(K::kDrawCut, S, Direction); }

// Groups, hatches, macros ----------------------------------------------------------------------

void TRecordModeler::drGroup(Boolean Temporary) { Log(K::kGroup, Temporary); }
void TRecordModeler::drEndGroup() { Log(K::kEndGroup); }
void TRecordModeler::drClearRegion(std::int64_t Color) { Log(K::kClearRegion, Color); }
void TRecordModeler::drColouring(std::int64_t Color) { Log(K::kColouring, Color); }

// The result is a constant 0, so callers get no usable identifier from it.
Real TRecordModeler::drCreateAttrStr(Real Id)
{
  Log(K::kCreateAttrStr, Id);
  return 0;
}

void TRecordModeler::drHatch(Integer Tip, Real FStr, Real Shag)
{
  // The hatch is recorded before the base class handles it, so kHatch precedes whatever the
  // following outline calls leave in Calls.
  Log(K::kHatch, Tip, FStr, Shag);
  TModeler3D::drHatch(Tip, FStr, Shag);
}

void TRecordModeler::drMacro2D(Boolean AllLayer) { Log(K::kMacro2D, AllLayer); }
void TRecordModeler::drEndMacro() { Log(K::kEndMacro); }

void TRecordModeler::drEndObj()
{
  // Must come before the record is made: any calls it makes on this modeler then stand ahead of
  // kEndObj, inside the object they belong to.
  EndHatchOutline();
  Log(K::kEndObj);
}

void TRecordModeler::drDeleteObj(IDrawingObjectPtr Object) { Log(K::kDeleteObj, Object); }
void TRecordModeler::drColorStyle(Integer Attr, TPenStyles style) { Log(K::kColorStyle, Attr, style); }

// Primitives -----------------------------------------------------------------------------------

void TRecordModeler::drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1,
                           const Real& x2, const Real& y2, Integer Napr, Integer Attr)
{
  // When the base class takes the arc, nothing is recorded. The same test opens the other arc, the
  // circle, the line and the text, so an absent record does not mean that the method was not
  // called.
  if (CaptureArc(Xc, Yc, R, x1, y1, x2, y2, Napr, Attr))
    return;
  // This overload takes Napr before Attr, while the record has Attr first. A call ending in Napr
  // 1, Attr 2 is stored as 2, 1. The order must match the members of TDrawCall, since both are
  // integers and a swap would compile.
  Calls.push_back({K::kArcPoints, {Xc, Yc, R, x1, y1, x2, y2}, Attr, Napr, TString(), {}, {}, {}});
}

void TRecordModeler::drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
                           Integer Napr)
{
  if (CaptureArcAngles(X, Y, R, t1, t2, Attr, Napr))
    return;
  // Here the parameters already come as Attr, Napr, the reverse of the overload by points, so both
  // kinds of arc are read from the record in the same way.
  Calls.push_back({K::kArcAngles, {X, Y, R, t1, t2}, Attr, Napr, TString(), {}, {}, {}});
}

void TRecordModeler::drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr)
{
  if (CaptureCircle(X, Y, R, Attr))
    return;
  // A circle has no direction, so the slot that holds Napr for arcs is 0.
  Calls.push_back({K::kCircle, {X, Y, R}, Attr, 0, TString(), {}, {}, {}});
}

void TRecordModeler::drEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle,
                               Integer Attr)
{
  // There is no capture step for an ellipse: it is simply not recorded while isOutput() holds.
  if (isOutput())
    return;
  Calls.push_back({K::kEllipse, {X, Y, A, B, Angle}, Attr, 0, TString(), {}, {}, {}});
}

void TRecordModeler::drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
  if (CaptureLine(x1, y1, x2, y2, Attr))
    return;
  Calls.push_back({K::kLine, {x1, y1, x2, y2}, Attr, 0, TString(), {}, {}, {}});
}

void TRecordModeler::drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1,
                                          const Real& Y1, const Real& X2, const Real& Y2, Integer Attr, const Str& S1)
{
  // Goes through Log, so Attr lands in Ints after BasePlane, not in the Attr slot that lines and
  // arcs use. Args is {Vidst, X1, Y1, X2, Y2}.
  Log(K::kRectAngleAxleDim3D, BasePlane, Vidst, X1, Y1, X2, Y2, Attr, S1);
}

void TRecordModeler::drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu,
                            Integer Fb, const Str& S)
{
  if (CaptureText(x, y, FStr, Hs, S, Fb))
    return;
  // Fb takes the slot that holds Attr for the other primitives, and S goes into the record's
  // single text member, not into Texts where Log would put it.
  Calls.push_back({K::kText, {x, y, FStr, Hs, Ksu}, Fb, 0, S, {}, {}, {}});
}

// Points and multi-step objects ----------------------------------------------------------------

void TRecordModeler::drPoint(const Real& x, const Real& y) { Log(K::kPoint, x, y); }
void TRecordModeler::drPolyline3D(Boolean Closed) { Log(K::kPolyline3D, Closed); }

void TRecordModeler::drCut(const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S, const Real& x1,
                           const Real& y1, Integer Napr1, const Real& x2, const Real& y2, Integer Napr2)
{
  // The sizes come first in Args, so the two points start at Args[3] and Args[5], with their
  // directions in Ints[0] and Ints[1].
  Log(K::kCut, Hs, Ksu, Fch, S, x1, y1, Napr1, x2, y2, Napr2);
}

void TRecordModeler::drShelf(zrLeaderSignEnum Tipz, const Real& x, const Real& y, zrShelfDirectionEnum Napr,
                             zrArrowEnum Tips, const Real& Hs1, const Real& Ksu1, const Real& Fch1, const Str& S1,
                             const Real& Hs2, const Real& Ksu2, const Real& Fch2, const Str& S2)
{
  // The three enumerations are gathered in Ints as {Tipz, Napr, Tips}. Args holds x, y and then
  // the two text styles of three numbers each, so Hs2 is Args[5].
  Log(K::kShelf, Tipz, x, y, Napr, Tips, Hs1, Ksu1, Fch1, S1, Hs2, Ksu2, Fch2, S2);
}

// Sheets, views, specification -----------------------------------------------------------------

void TRecordModeler::drCreateLeaf(Str& Name, DocumentTypeEnum tDoc, Integer iFormat, Integer Krat, Integer Tips,
                                  Integer Pros, Str& Comment, Boolean Invisible)
{
  // Name and Comment are taken by non-const reference, but they are only copied into the record
  // and the caller's strings stay as they were.
  Log(K::kCreateLeaf, Name, tDoc, iFormat, Krat, Tips, Pros, Comment, Invisible);
}

Boolean TRecordModeler::drView(Integer N, const Real& x, const Real& y)
{
  Log(K::kViewNext, N, x, y);
  // Answer is the result of the calls that may refuse a view, sheet or part. Setting it to false
  // leads the caller down its refusal branch, yet the call itself is still recorded.
  return Answer;
}

Boolean TRecordModeler::drLeafStamp(Integer Detail, Integer subDetail, Boolean Invisible)
{
  Log(K::kLeafStamp, Detail, subDetail, Invisible);
  return Answer;
}

Boolean TRecordModeler::drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                                    Boolean Invisible)
{
  Log(K::kLeafStampXY, Detail, subDetail, x, y, Invisible);
  return Answer;
}

Boolean TRecordModeler::drLeafStampView1(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                                         Boolean Invisible)
{
  Log(K::kLeafStampView1, Detail, subDetail, x, y, Invisible);
  return Answer;
}

void TRecordModeler::drSaveLeaf() { Log(K::kSaveLeaf); }
void TRecordModeler::drShtamp() { Log(K::kShtamp); }
void TRecordModeler::drCreateLeafSpw(const Str& iName, const Str& Comment) { Log(K::kCreateLeafSpw, iName, Comment); }
void TRecordModeler::drCloseLeafSpw(Boolean Close) { Log(K::kCloseLeafSpw, Close); }
void TRecordModeler::drCloseTDem() { Log(K::kCloseTDem); }
void TRecordModeler::drOpenTDem() { Log(K::kOpenTDem); }
void TRecordModeler::drStringObj(const Str& S) { Log(K::kStringObj, S); }

void TRecordModeler::drView(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
                            const Str& Comment)
{
  Log(K::kView, N, x, y, Alf, Scale, Comment);
}

void TRecordModeler::drAStView7(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
                                const Str& Comment, const Str& FName, const Str& tView)
{
  Log(K::kAStView7, N, x, y, Alf, Scale, Comment, FName, tView);
}

void TRecordModeler::drAStView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                                const Str& FName, const TMtr3D& M2)
{
  // The first four numbers are x, y, Alf and Scale, so the matrix fills Args[4] to Args[19].
  Log(K::kAStView7Mtr, x, y, Alf, Scale, Comment, FName, M2);
}

void TRecordModeler::drACutView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                                 IDrawingObjectPtr pCut)
{
  Log(K::kACutView7, x, y, Alf, Scale, Comment, pCut);
}

void TRecordModeler::drCloseView() { Log(K::kCloseView); }
void TRecordModeler::drCloseLeaf() { Log(K::kCloseLeaf); }

// One combined record. It adds nothing to the counts of kCloseView, kCloseTDem or kCloseLeaf, so a
// check that views and sheets are closed must count this kind too.
void TRecordModeler::drCloseViewTDemCloseLeaf(const Str& S1, const Str& S2, const Str& S3, const Str& S4)
{
  Log(K::kCloseViewTDemCloseLeaf, S1, S2, S3, S4);
}

void TRecordModeler::drLayer(Integer NumerOfLayer) { Log(K::kLayer, NumerOfLayer); }

void TRecordModeler::SetDimAssociateVariable(IDrawingObjectPtr Dim, const Str& Expresion)
{
  Log(K::kSetDimAssociateVariable, Dim, Expresion);
}

// Dimensions and signs -------------------------------------------------------------------------

void TRecordModeler::drDimL(const Real& Val, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn,
                            const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
                            const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2,
                            const Str& S3)
{
  // Args is {Val, Dx, Dy, Fn, Dln, x1, y1, x2, y2}, so the measured points start at Args[5] and
  // Args[7]. Ints is {Pt, Pn, T1, Po1, T2, Po2}, and Texts starts with Qual, followed by S1 to S3.
  Log(K::kDimL, Val, Qual, Dx, Dy, Pt, Pn, Fn, Dln, x1, y1, T1, Po1, x2, y2, T2, Po2, S1, S2, S3);
}

void TRecordModeler::drDimLTextAt(const Real& x, const Real& y)
{
  // A record of its own that names no dimension, so its place in Calls is the only link to the
  // dimensions around it.
  Log(K::kDimLTextAt, x, y);
}

void TRecordModeler::drDimD(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn,
                            const Real& x, const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3)
{
  Log(K::kDimD, Val, Qual, FBase, Pt, Pn, x, y, t, S1, S2, S3);
}

void TRecordModeler::drDimR(const Real& Val, const Str& Qual, const Real& FBase, const Real& Drl, Integer Pt,
                            Integer Pn, const Real& xc, const Real& yc, Integer t, Integer Po, const Str& S1,
                            const Str& S2, const Str& S3)
{
  Log(K::kDimR, Val, Qual, FBase, Drl, Pt, Pn, xc, yc, t, Po, S1, S2, S3);
}

void TRecordModeler::drDimA(const Real& Val, Integer Napr, const Real& FBase, const Real& Rr, Integer Pt, Integer Pn,
                            const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
                            const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S, const Real& xc,
                            const Real& yc)
{
  // Napr leads Ints although it is the second parameter. The centre closes Args, after nine other
  // numbers, as Args[9] and Args[10].
  Log(K::kDimA, Val, Napr, FBase, Rr, Pt, Pn, Fn, Dln, x1, y1, T1, Po1, x2, y2, T2, Po2, S, xc, yc);
}

void TRecordModeler::drRough(const Real& x, const Real& y, const Real& Fi, zrRoughSignEnum Tz, const Str& S1,
                             const Str& S2, const Str& S3)
{
  Log(K::kRough, x, y, Fi, Tz, S1, S2, S3);
}

void TRecordModeler::drSRough(Integer Tz, Boolean Tzs, const Str& S) { Log(K::kSRough, Tz, Tzs, S); }

void TRecordModeler::drForm(const Real& x, const Real& y, Integer Tip, Integer S1, const Str& S2, const Str& S3)
{
  // S1 is an integer despite its name and goes to Ints after Tip, so Texts[0] is S2.
  Log(K::kForm, x, y, Tip, S1, S2, S3);
}

void TRecordModeler::drSupportForm(const Real& x, const Real& y, Integer Top, Integer Twx)
{
  Log(K::kSupportForm, x, y, Top, Twx);
}

void TRecordModeler::drBase(const Real& x, const Real& y, const Real& dx, const Real& dy, const Str& S)
{
  Log(K::kBase, x, y, dx, dy, S);
}

void TRecordModeler::drWPointer(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& Xt,
                                const Real& Yt, const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S)
{
  Log(K::kWPointer, x1, y1, x2, y2, Xt, Yt, Hs, Ksu, Fch, S);
}

void TRecordModeler::drSpcObj(Str& Name, P7K::TSectionSpc TypeObj, IDrawingObjectPtr GeometyGroup)
{
  Log(K::kSpcObj, Name, TypeObj, GeometyGroup);
}

void TRecordModeler::drSpcObject(P7K::TSectionSpc TypeObj, const Str& NameFileObject, Integer Pos, Integer Count)
{
  // The parameter Count hides the method of the same name inside this body.
  Log(K::kSpcObject, TypeObj, NameFileObject, Pos, Count);
}

void TRecordModeler::drConstraint(zrConstraintTypeEnum T, IDrawingObjectPtr Obj, Integer IObj, IDrawingObjectPtr Obj2,
                                  Integer IObj2)
{
  // Both object slots are filled even when a constraint has one object and the other is null, so
  // Objs[1] can be read without a size check.
  Log(K::kConstraint, T, Obj, IObj, Obj2, IObj2);
}

// Parts and features ---------------------------------------------------------------------------

void TRecordModeler::drPlaneEskis(zrObj3dTypeEnum BasePlane, Real Distance, Real Angle, const Str& Name)
{
  Log(K::kPlaneEskis, BasePlane, Distance, Angle, Name);
}

void TRecordModeler::drCreateEskis(Real Angle) { Log(K::kCreateEskis, Angle); }

void TRecordModeler::drSet(const Str& Name, const Str& Marking, const Str& Note, Integer TypeDet)
{
  Log(K::kSet, Name, Marking, Note, TypeDet);
}

void TRecordModeler::AddDetail(Integer DetailCode, Integer Suffics, const TMtr3D& M)
{
  // Args holds just the 16 matrix elements, position included. The other overloads of AddDetail
  // begin Args with x, y, z and have their own kinds, so placed details must be gathered from
  // several kinds.
  Log(K::kAddDetailMtr, DetailCode, Suffics, M);
}

void TRecordModeler::AddDetail(const Real& x, const Real& y, const Real& z, const Str& DetailName, Boolean ReverseZ,
                               Boolean ExternalFile)
{
  Log(K::kAddDetailFile, x, y, z, DetailName, ReverseZ, ExternalFile);
}

void TRecordModeler::AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                               Boolean ReverseZ)
{
  Log(K::kAddDetail, x, y, z, DetailCode, Suffics, ReverseZ);
}

void TRecordModeler::AddDetailAxle(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                                   const Real& xDx, const Real& xDy, const Real& xDz, const Real& yDx,
                                   const Real& yDy, const Real& yDz)
{
  // The two direction vectors follow the position in Args: x at 3 to 5, y at 6 to 8.
  Log(K::kAddDetailAxle, x, y, z, DetailCode, Suffics, xDx, xDy, xDz, yDx, yDy, yDz);
}

void TRecordModeler::AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                                 Boolean U, Boolean ReverseZ)
{
  // The call is recorded whether U holds or not. The condition is Ints[2], so a reader who wants
  // the placed details has to test it.
  Log(K::kAddDetailIf, x, y, z, DetailCode, Suffics, U, ReverseZ);
}

void TRecordModeler::AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                               Boolean ReverseZ, const Real& A)
{
  Log(K::kAddDetailAngle, x, y, z, DetailCode, Suffics, ReverseZ, A);
}

void TRecordModeler::drMacro3D(const Str& Name, Boolean MStaffVisible) { Log(K::kMacro3D, Name, MStaffVisible); }
void TRecordModeler::drEndMacro3D() { Log(K::kEndMacro3D); }

Boolean TRecordModeler::drSetDC(Integer Detail, Integer subDetail)
{
  Log(K::kSetDC, Detail, subDetail);
  return Answer;
}

Boolean TRecordModeler::drCreate3D(Boolean Invisible, Boolean isDetail, const Str& FileName, const Str& Name,
                                   const Str& Marking)
{
  Log(K::kCreate3D, Invisible, isDetail, FileName, Name, Marking);
  return Answer;
}

Boolean TRecordModeler::drCreate3DNewPart(Integer Detail, Integer subDetail, Boolean InVisible)
{
  Log(K::kCreate3DNewPart, Detail, subDetail, InVisible);
  return Answer;
}

Boolean TRecordModeler::drCreate3DNewPartPlane(Integer Detail, Integer subDetail, Boolean InVisible,
                                               zrObj3dTypeEnum BasePlane, const Real& Vidst)
{
  Log(K::kCreate3DNewPartPlane, Detail, subDetail, InVisible, BasePlane, Vidst);
  return Answer;
}

Boolean TRecordModeler::dr3DPart(Integer Detail, Integer subDetail, Boolean InVisible)
{
  Log(K::k3DPart, Detail, subDetail, InVisible);
  return Answer;
}

void TRecordModeler::drColor3D(Integer Color, const Real& Ambient, const Real& Diffuse, const Real& Specularity,
                               const Real& Shininess, const Real& Transparency, const Real& Emission)
{
  Log(K::kColor3D, Color, Ambient, Diffuse, Specularity, Shininess, Transparency, Emission);
}

Boolean TRecordModeler::drClose3D(Boolean SaveDocument3D, P7K::TSectionSpc Section)
{
  Log(K::kClose3D, SaveDocument3D, Section);
  // Closing and saving succeed regardless of Answer, so a run set to refuse new parts does not
  // also report failed saves.
  return true;
}

Boolean TRecordModeler::drSave3D(Boolean Close, Boolean NeedNameMarking)
{
  Log(K::kSave3D, Close, NeedNameMarking);
  return true;
}

void TRecordModeler::drSave3DAs(Integer cDetail, Integer cSuffics, Boolean Close)
{
  Log(K::kSave3DAs, cDetail, cSuffics, Close);
}

void TRecordModeler::drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                     const Real& Angle)
{
  Log(K::kBaseExtrusion, Napr, TypDepth, Depth, Angle);
}

void TRecordModeler::drCutExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                    const Real& Angle)
{
  Log(K::kCutExtrusion, Napr, TypDepth, Depth, Angle);
}

void TRecordModeler::drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                     const Real& Angle, Boolean Dim)
{
  // A separate kind from the overload without Dim, even when Dim is false, so the two forms can be
  // told apart in the list.
  Log(K::kBaseExtrusionDim, Napr, TypDepth, Depth, Angle, Dim);
}

void TRecordModeler::drSurfaceExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                                        const Real& Angle)
{
  Log(K::kSurfaceExtrusion, Napr, TypDepth, Depth, Angle);
}

void TRecordModeler::drBaseRotate(Integer Napr, const Real& Angle) { Log(K::kBaseRotate, Napr, Angle); }
// M is kept as an address only: TMark is an incomplete type here, and its marks are not copied
// into the record. Without marks, Objs holds one null.
void TRecordModeler::drCutRotate(Integer Napr, const Real& Angle, TMark* M) { Log(K::kCutRotate, Napr, Angle, M); }
void TRecordModeler::drSurfaceRotate(Integer Napr, const Real& Angle) { Log(K::kSurfaceRotate, Napr, Angle); }

IZelmarAPIObjectPtr TRecordModeler::GetActiveDoc()
{
  Log(K::kGetActiveDoc);
  // There is no host document behind this modeler, so callers have to cope with null.
  return nullptr;
}

IVariablePtr TRecordModeler::drAddVariable(const Str& Name, const Real& Value, const Str& Note)
{
  Log(K::kAddVariable, Name, Value, Note);
  // No host variable is made. The name, value and note are in the record, and a caller that wants
  // to use the returned variable must check for null first.
  return nullptr;
}
