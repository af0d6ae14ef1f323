// Associative drawing views of an operation's bodies.
#include "Service/Z3DPm/AssociationView.h"

#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Z3DPm/pmUserObject3D.h"

#include "platform/zrapi/Operations.h"

namespace Z3D {

void BodyToView(const zrapi::IAssociationViewPtr& View, zrapi::IfComponent* component, Integer Thread)
{
  if (!component || !View)
    return;
  zrapi::api_core::IBaseObject* base = zrapi::GetBaseObjectFromZrAPI(View.Get());
  auto* self = base ? static_cast<zrapi::api_core::ISelfAssociationView*>(
                          base->QueryCore(zrapi::api_core::cokSelfAssociationView))
                    : nullptr;
  if (!self)
    return;
  const zrapi::api_core::ThreadIdSet_t threads{static_cast<unsigned>(Thread)};
  self->SetThreads(threads, component->GetComponentPath({}, 0));
}

Boolean drAssociationView(const TString& FileName, Integer DC, Integer sDC, Real Left, Real Top)
{
  drApi::TModelerApi& M = drApi::MA;
  M.drAStView7(Left, Top, 0, 1.0, Str(), FileName, TMtr3D());
  zrapi::IAssociationViewPtr view{M.LastObjRef()};
  if (!view)
    return false;
  TpmUserObject3D* page = TpmUserObject3D::Current;
  if (!page)
    return false;
  TUserObject& object = page->Object;
  const UInteger thread = object.Plugin->Results.GetThread(DC, sDC);
  BodyToView(view, object.Obj.component, static_cast<Integer>(thread));
  // On a sheet with no view of its own being drawn, the view made is the
  // one the circle, the sizes and the section line that follow go into, as
  // the host makes a new view the current one.
  if (M.R3->DrawingContainer)
    view->Update();
  else
    M.UpdateAssociationView(view);
  // The view's origin mark: a dashed circle of radius 30 on layer 1, read
  // back with the view's parametric data. It is no edge of the body shown,
  // so it leaves the sheet once read; the view stays the object made last.
  M.drLayer(1);
  M.drCircle(0, 0, 30.0, 4);
  const zrapi::IDrawingObjectPtr mark = M.LastObjRef();
  drApi::ParametricData.Clear();
  M.GetDoc2D(M.GetDoc(), 0, drApi::ParametricData);
  if (mark && !zrapi::IsSameObject(mark, view)) {
    mark->Delete();
    M.R2->CurDrawingObject = zrapi::IDrawingObjectPtr(view);
  }
  return true;
}

}  // namespace Z3D
