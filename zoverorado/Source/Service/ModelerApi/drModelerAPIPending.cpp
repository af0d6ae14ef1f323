// Operations of the host-API modeler whose host objects (components and
// mates, sheets, views, dimensions, annotations and
// specifications) this library does not build yet:
// they create nothing on the host and answer false, 0 or none.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

void TModelerApi::drSpcObj3D(P7K::TSectionSpc Section, const Str& Note, const IPartPtr& Part)
{
  TSpcRequest& request = SpcRequests.Add();
  request.Section = Section;
  request.Note = Note;
}

void TModelerApi::drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, Integer Attr, const Str& S1)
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

}  // namespace drApi
