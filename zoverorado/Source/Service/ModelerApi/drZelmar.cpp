// The forwarders onto the host-API modeler and the host's interfaces.
#include "Service/ModelerApi/drZelmar.h"

namespace drApi {

Boolean drMate(MateConstraintType MT, const IModelObjectPtr& O1, const IModelObjectPtr& O2, Integer Direction,
               Integer Fixed, const Real& V, const Str& iExpresion)
{
  return MA.drMate(MT, O1, O2, Direction, Fixed, V, iExpresion);
}

Boolean drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVUI8& Data, Boolean NeedSave,
                      const IZelmarAPIObjectPtr& Object)
{
  return MA.drSetUserData(iDocument, NameData, Data, NeedSave, Object);
}

Boolean drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVUI8& Data,
                      const IZelmarAPIObjectPtr& Object)
{
  return MA.drGetUserData(iDocument, NameData, Data, Object);
}

void drPlanePerpendEdgeVertex(const IModelObjectPtr& Edge, const IModelObjectPtr& Point)
{
  MA.drPlanePerpendEdgeVertex(Edge, Point);
}

TVOfMO GetObjects(const IModelObjectPtr& Object, zrObj3dTypeEnum Type)
{
  IFeaturePtr feature(Object);
  return feature ? feature->GetSubObjects({Type}) : TVOfMO();
}

}  // namespace drApi
