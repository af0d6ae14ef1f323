// Operations of the host-API modeler whose host objects (sketches and
// features, the parametric rectangle) this library
// does not build yet:
// they create nothing on the host and answer false, 0 or none.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

void TModelerApi::drPlanePerpendEdgeVertex(const IModelObjectPtr& Edge, const IModelObjectPtr& Point) {}

void TModelerApi::drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, Integer Attr, const Str& S1)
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
