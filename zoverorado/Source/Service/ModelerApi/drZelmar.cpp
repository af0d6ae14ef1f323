// Thin helpers over the host's interfaces.
#include "Service/ModelerApi/drZelmar.h"

namespace drApi {

TVOfMO GetObjects(const IModelObjectPtr& Object, zrObj3dTypeEnum Type)
{
  IFeaturePtr feature(Object);
  return feature ? feature->GetSubObjects({Type}) : TVOfMO();
}

}  // namespace drApi
