// The host-API modeler's services on single entities of a 3D model:
// deleting, naming, state, finding by type and name, and the bodies of a part
// with its components.
#include "Service/ModelerApi/drModelerAPI.h"

#include "Service/ModelerApi/drZelmar.h"

namespace drApi {

void TModelerApi::DeleteEntity(const IModelObjectPtr& Entity)
{
  if (!Entity || !R3->IDoc3D)
    return;
  IZelmarDocumentPtr doc(R3->IDoc3D);
  if (doc)
    doc->Delete(TVOfKAO{IZelmarAPIObjectPtr(Entity)});
}

void TModelerApi::SetNameEntity(const IModelObjectPtr& Entity, const Str& Name)
{
  if (!Entity)
    return;
  Entity->SetName(ToWide(Name));
  Entity->Update();
}

Boolean TModelerApi::IsNotExcluded(const IModelObjectPtr& Entity)
{
  IFeaturePtr feature(Entity);
  return feature ? !feature->GetExcluded() : false;
}

Boolean TModelerApi::IsNotExcludedOrRollBacked(const IModelObjectPtr& Entity)
{
  // Taking part in the model: built (the host reports no roll-back apart
  // from a feature's state) and not excluded.
  IFeaturePtr feature(Entity);
  return feature && feature->GetValid() != 0 && !feature->GetExcluded();
}

Boolean TModelerApi::ErrorEntity(const IModelObjectPtr& Entity)
{
  IFeaturePtr feature(Entity);
  return feature ? feature->GetValid() == 0 : true;
}

IModelObjectPtr TModelerApi::FindEntity(const IPartPtr& Part, zrObj3dTypeEnum EType, const Str& EName)
{
  IFeaturePtr feature(Part);
  if (!feature)
    return nullptr;
  for (const IModelObjectPtr& o : feature->GetSubObjects({EType}))
    if (o && ToStr(o->GetName()) == EName)
      return o;
  return nullptr;
}

Boolean TModelerApi::FindBody(const IPartPtr& Part, TArrayOf<IBodyPtr>& aBC)
{
  if (Part) {
    for (const IModelObjectPtr& o : GetObjects(IModelObjectPtr(Part), zrapi::o3d_body))
      aBC.Add(IBodyPtr(o));
    if (zrapi::IPartsPtr parts = Part->GetParts())
      for (int i = 0, n = parts->GetCount(); i < n; ++i)
        FindBody(parts->GetItem(i), aBC);
  }
  return aBC.Count > 0;
}

}  // namespace drApi
