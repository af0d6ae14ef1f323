// Operations of the host-API modeler whose host objects (2D geometry and
// drawing objects, components and mates, sketches and features, sheets,
// views, dimensions and specifications) this library does not build yet:
// they create nothing on the host and answer false, 0 or none.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

Boolean TModelerApi::drMate(MateConstraintType MT, const IModelObjectPtr& O1, const IModelObjectPtr& O2,
                            Integer Direction, Integer Fixed, const Real& V, const Str& iExpresion)
{
  return false;
}

void TModelerApi::drPlanePerpendEdgeVertex(const IModelObjectPtr& Edge, const IModelObjectPtr& Point) {}

void TModelerApi::drSpcObj3D(P7K::TSectionSpc Section, const Str& Note, const IPartPtr& Part)
{
  TSpcRequest& request = SpcRequests.Add();
  request.Section = Section;
  request.Note = Note;
}

void TModelerApi::drDeleteObj(IDrawingObjectPtr Object)
{
}

void TModelerApi::drDeleteObj(IDrawingObjectPtr& Obj)
{
}

Boolean TModelerApi::drGetObjectAttr(const IZelmarAPIObjectPtr& Obj, Real TypeAttrNumb, Str& Result)
{
  return false;
}

Boolean TModelerApi::drSetObjectAttr(const IZelmarAPIObjectPtr& Obj, Real TypeAttrNumb, const Str& StrAttr)
{
  return false;
}

zrapi::DrawingObjectTypeEnum TModelerApi::GetType(const IDrawingObjectPtr& Obj)
{
  return zrapi::zrAllObj;
}

Integer TModelerApi::GetNumberView(const IDrawingObjectPtr& Obj)
{
  return 0;
}

Boolean TModelerApi::GetDimParam(const IDrawingObjectPtr& Dim, Real& Nominal, Str& Qual, Real& QHi, Real& QLo, Boolean IsAngle)
{
  return false;
}

void TModelerApi::drGlobalMtr(const Real& x, const Real& y, const Real& z)
{
}

void TModelerApi::DrawCut(const Str& S, Integer Direction)
{
}

void TModelerApi::drGroup(Boolean Temporary)
{
}

void TModelerApi::drEndGroup()
{
}

void TModelerApi::drClearRegion(std::int64_t Color)
{
}

void TModelerApi::drColouring(std::int64_t Color)
{
}

Real TModelerApi::drCreateAttrStr(Real Id)
{
  return 0;
}

void TModelerApi::drMacro2D(Boolean AllLayer)
{
}

void TModelerApi::drEndMacro()
{
}

void TModelerApi::drEndObj()
{
}

void TModelerApi::drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Napr, Integer Attr)
{
}

void TModelerApi::drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr, Integer Napr)
{
}

void TModelerApi::drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr)
{
}

void TModelerApi::drEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle, Integer Attr)
{
}

void TModelerApi::drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr)
{
}

void TModelerApi::drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, Integer Attr, const Str& S1)
{
}

void TModelerApi::drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb, const Str& S)
{
}

void TModelerApi::drPoint(const Real& x, const Real& y)
{
}

void TModelerApi::drPolyline3D(Boolean Closed)
{
}

void TModelerApi::drCut(const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S, const Real& x1, const Real& y1, Integer Napr1, const Real& x2, const Real& y2, Integer Napr2)
{
}

void TModelerApi::drShelf(zrLeaderSignEnum Tipz, const Real& x, const Real& y, zrShelfDirectionEnum Napr, zrArrowEnum Tips, const Real& Hs1, const Real& Ksu1, const Real& Fch1, const Str& S1, const Real& Hs2, const Real& Ksu2, const Real& Fch2, const Str& S2)
{
}

void TModelerApi::drCreateLeaf(Str& Name, DocumentTypeEnum tDoc, Integer iFormat, Integer Krat, Integer Tips, Integer Pros, Str& Comment, Boolean Invisible)
{
}

Boolean TModelerApi::drView(Integer N, const Real& x, const Real& y)
{
  return false;
}

Boolean TModelerApi::drLeafStamp(Integer Detail, Integer subDetail, Boolean Invisible)
{
  return false;
}

Boolean TModelerApi::drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y, Boolean Invisible)
{
  return false;
}

Boolean TModelerApi::drLeafStampView1(Integer Detail, Integer subDetail, const Real& x, const Real& y, Boolean Invisible)
{
  return false;
}

void TModelerApi::drSaveLeaf()
{
}

void TModelerApi::drShtamp()
{
}

void TModelerApi::drCloseLeafSpw(Boolean Close)
{
}

void TModelerApi::drCloseTDem()
{
}

void TModelerApi::drOpenTDem()
{
}

void TModelerApi::drStringObj(const Str& S)
{
}

void TModelerApi::drView(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment)
{
}

void TModelerApi::drAStView7(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment, const Str& FName, const Str& tView)
{
}

void TModelerApi::drCloseView()
{
}

void TModelerApi::drCloseLeaf()
{
}

void TModelerApi::drCloseViewTDemCloseLeaf(const Str& S1, const Str& S2, const Str& S3, const Str& S4)
{
}

void TModelerApi::drLayer(Integer NumerOfLayer)
{
}

void TModelerApi::SetDimAssociateVariable(IDrawingObjectPtr Dim, const Str& Expresion)
{
}

void TModelerApi::drDimL(const Real& Val, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn, const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1, const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2, const Str& S3)
{
}

void TModelerApi::drDimD(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn, const Real& x, const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3)
{
}

void TModelerApi::drDimR(const Real& Val, const Str& Qual, const Real& FBase, const Real& Drl, Integer Pt, Integer Pn, const Real& xc, const Real& yc, Integer t, Integer Po, const Str& S1, const Str& S2, const Str& S3)
{
}

void TModelerApi::drDimA(const Real& Val, Integer Napr, const Real& FBase, const Real& Rr, Integer Pt, Integer Pn, const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1, const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S, const Real& xc, const Real& yc)
{
}

void TModelerApi::drRough(const Real& x, const Real& y, const Real& Fi, zrRoughSignEnum Tz, const Str& S1, const Str& S2, const Str& S3)
{
}

void TModelerApi::drForm(const Real& x, const Real& y, Integer Tip, Integer S1, const Str& S2, const Str& S3)
{
}

void TModelerApi::drSupportForm(const Real& x, const Real& y, Integer Top, Integer Twx)
{
}

void TModelerApi::drBase(const Real& x, const Real& y, const Real& dx, const Real& dy, const Str& S)
{
}

void TModelerApi::drWPointer(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& Xt, const Real& Yt, const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S)
{
}

void TModelerApi::drSpcObject(P7K::TSectionSpc TypeObj, const Str& NameFileObject, Integer Pos, Integer Count)
{
}

void TModelerApi::drConstraint(zrConstraintTypeEnum T, IDrawingObjectPtr Obj, Integer IObj, IDrawingObjectPtr Obj2, Integer IObj2)
{
}

void TModelerApi::drPlaneEskis(zrObj3dTypeEnum BasePlane, Real Distance, Real Angle, const Str& Name)
{
}

void TModelerApi::AddDetail(const Real& x, const Real& y, const Real& z, const Str& DetailName, Boolean ReverseZ, Boolean ExternalFile)
{
}

void TModelerApi::AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics, Boolean ReverseZ)
{
}

void TModelerApi::AddDetailAxle(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics, const Real& xDx, const Real& xDy, const Real& xDz, const Real& yDx, const Real& yDy, const Real& yDz)
{
}

void TModelerApi::drMacro3D(const Str& Name, Boolean MStaffVisible)
{
}

void TModelerApi::drEndMacro3D()
{
}

void TModelerApi::drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth, const Real& Angle)
{
}

void TModelerApi::drCutExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth, const Real& Angle)
{
}

void TModelerApi::drSurfaceExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth, const Real& Angle)
{
}

void TModelerApi::drBaseRotate(Integer Napr, const Real& Angle)
{
}

void TModelerApi::drCutRotate(Integer Napr, const Real& Angle, TMark* M)
{
}

void TModelerApi::drSurfaceRotate(Integer Napr, const Real& Angle)
{
}

}  // namespace drApi
