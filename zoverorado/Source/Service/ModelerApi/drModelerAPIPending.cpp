// Operations of the host-API modeler whose host objects (components and
// mates, sketches and features, sheets, views, dimensions, annotations and
// specifications) this library does not build yet:
// they create nothing on the host and answer false, 0 or none.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

void TModelerApi::drPlanePerpendEdgeVertex(const IModelObjectPtr& Edge, const IModelObjectPtr& Point) {}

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

void TModelerApi::drPlaneEskis(zrObj3dTypeEnum BasePlane, Real Distance, Real Angle, const Str& Name)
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
