// The selector of the active document.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

namespace {
// The managers take lists, so a single object is wrapped in a list of one.
TVOfKAO One(const IZelmarAPIObjectPtr& Obj) { return TVOfKAO{Obj}; }
}  // namespace

TSelectorAPI::~TSelectorAPI()
{
  Choose7 = nullptr;
  Selection7 = nullptr;
}

// Makes the active document current for the whole modeler, not just for the selector, since the
// registry's document pointers are replaced. The managers are cleared first, so without a usable
// document the other methods do nothing or answer empty.
void TSelectorAPI::Begin()
{
  Selection7 = nullptr;
  Choose7 = nullptr;
  TRegistryApi& r = *MA.R3;
  Assign(r.IDoc, r.Zelmar7 ? r.Zelmar7->GetActiveDocument() : nullptr);
  Assign(r.IDoc3D, IZelmarDocument3DPtr(r.IDoc));
  Assign(r.IDoc2D, IZelmarDocument2DPtr(r.IDoc));
  if (r.IDoc3D) {
    Selection7 = r.IDoc3D->GetSelectionManager();
    Choose7 = r.IDoc3D->GetChooseManager();
  } else if (r.IDoc2D) {
    Selection7 = r.IDoc2D->GetSelectionManager();
    Choose7 = r.IDoc2D->GetChooseManager();
  }
}

// With Detach the managers are kept and the selector goes on working; the registry's documents
// stay as Begin set them either way.
void TSelectorAPI::End(Boolean Detach)
{
  if (!Detach && MA.R3->IDoc) {
    Selection7 = nullptr;
    Choose7 = nullptr;
  }
}

void TSelectorAPI::Choose(const IZelmarAPIObjectPtr& Obj)
{
  if (Choose7)
    Choose7->Choose(One(Obj));
}

void TSelectorAPI::UnChoose(const IZelmarAPIObjectPtr& Obj)
{
  if (Choose7)
    Choose7->Unchoose(One(Obj));
}

void TSelectorAPI::Select(const IZelmarAPIObjectPtr& Obj)
{
  if (Selection7 && Obj)
    Selection7->Select(One(Obj));
}

void TSelectorAPI::Select(const TVOfKAO& V)
{
  if (Selection7)
    Selection7->Select(V);
}

void TSelectorAPI::UnSelect(const IZelmarAPIObjectPtr& Obj)
{
  if (Selection7 && Obj)
    Selection7->Unselect(One(Obj));
}

Integer TSelectorAPI::GetCount()
{
  return Selection7 ? static_cast<Integer>(Selection7->GetSelectedObjects().size()) : 0;
}

// The selection is read anew on each call, so an index holds only until the selection changes. An
// index out of range gives none.
IModelObjectPtr TSelectorAPI::Get7(Integer I)
{
  if (!Selection7)
    return nullptr;
  const TVOfKAO selected = Selection7->GetSelectedObjects();
  if (I < 0 || I >= static_cast<Integer>(selected.size()))
    return nullptr;
  return IModelObjectPtr(selected[static_cast<size_t>(I)]);
}

zrObj3dTypeEnum TSelectorAPI::GetObjectType(Integer I)
{
  IModelObjectPtr o = Get7(I);
  return o ? o->GetModelObjectType() : zrapi::o3d_unknown;
}

void TSelectorAPI::UnSelectAll()
{
  if (Selection7)
    Selection7->UnselectAll();
}

void TSelectorAPI::UnChooseAll()
{
  if (Choose7)
    Choose7->UnchooseAll();
}

TVOfKAO TSelectorAPI::GetSelected() { return Selection7 ? Selection7->GetSelectedObjects() : TVOfKAO(); }

// Swaps both managers together. It needs a manager from Begin, so after End(false) it does
// nothing, and a type whose document is not there leaves the present managers in place.
void TSelectorAPI::SetCurrentManagerType(zrapi::zrManagerTypeEnum Type)
{
  if (!Selection7 && !Choose7)
    return;
  TRegistryApi& r = *MA.R3;
  if (Type == zrapi::zrManager3D && r.IDoc3D) {
    Selection7 = r.IDoc3D->GetSelectionManager();
    Choose7 = r.IDoc3D->GetChooseManager();
  } else if (Type == zrapi::zrManager2D && r.IDoc2D) {
    Selection7 = r.IDoc2D->GetSelectionManager();
    Choose7 = r.IDoc2D->GetChooseManager();
  }
}

}  // namespace drApi
