// Operations of the host-API modeler whose host objects (technical
// requirements, the parametric rectangle) this library
// does not build yet:
// they create nothing on the host and answer false, 0 or none.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

void TModelerApi::drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1, const Real& X2, const Real& Y2, Integer Attr, const Str& S1)
{
}

void TModelerApi::drCloseTDem()
{
}

void TModelerApi::drOpenTDem()
{
}

void TModelerApi::drCloseViewTDemCloseLeaf(const Str& S1, const Str& S2, const Str& S3, const Str& S4)
{
}

}  // namespace drApi
