// Colours of model objects through the host-API modeler.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

void TModelerApi::SetColor(const IModelObjectPtr& E, Integer Color, Real P)
{
  zrapi::IColorParamPtr colour(E);
  if (!colour)
    return;
  // The single value P goes into all six optical settings below. An object that offers no colour
  // interface has already been left, unchanged and without an update.
  colour->SetUseColor(zrapi::zrColorOwner);
  colour->SetColor(Color);
  colour->SetAmbient(P);
  colour->SetDiffuse(P);
  colour->SetSpecularity(P);
  colour->SetShininess(P);
  colour->SetTransparency(P);
  colour->SetEmission(P);
  if (IBodyPtr body = IBodyPtr(E))
    body->Update();
  else
    E->Update();
}

}  // namespace drApi
