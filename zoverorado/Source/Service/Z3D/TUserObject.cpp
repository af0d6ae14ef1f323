// The user object of an operation.
#include "Service/Z3D/TUserObject.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/DebugSaveP7K.h"

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Documents.h"

namespace Z3D {

using namespace zrapi;

namespace {

/// The host application's active document as a 3D document; none without.
IZelmarDocument3DPtr ActiveDocument3D()
{
  IApplication* app = drApi::MA.R3->Zelmar7;
  return app ? IZelmarDocument3DPtr(app->GetActiveDocument()) : nullptr;
}

/// The top part of the host-API modeler's current 3D document.
IPartPtr CurrentTopPart()
{
  const IZelmarDocument3DPtr& doc = drApi::MA.R3->IDoc3D;
  return doc ? doc->GetTopPart() : nullptr;
}

/// The user-object self interface (393) of an API object; null for none.
api_core::ISelfUserObject3D* SelfUserObject(IZrUnknown* Object)
{
  // Each step is asked only when the one before gave something, so a null at any stage ends as a
  // null answer.
  api_core::IBaseObject* base = Object ? GetBaseObjectFromZrAPI(Object) : nullptr;
  auto* entity = base ? static_cast<api_core::ISelfEntity*>(base->QueryCore(api_core::cokSelfEntity)) : nullptr;
  return entity ? entity->GetSelfUserObject() : nullptr;
}

}  // namespace

// Plugin is copied as a plain pointer: both user objects refer to the same operation, which
// neither owns and which must outlive them.
TUserObject::TUserObject(const TUserObject& O)
  : Base(O), Plugin(O.Plugin), EditMode(O.EditMode), Excluded(O.Excluded), RollBacked(O.RollBacked), TmpObj(O.TmpObj)
{
}

TUserObject& TUserObject::operator=(const TUserObject& O)
{
  // The base assignment copies Obj but keeps this side's Api7 when both already denote the same
  // host object.
  Base::operator=(O);
  Plugin = O.Plugin;
  EditMode = O.EditMode;
  Excluded = O.Excluded;
  RollBacked = O.RollBacked;
  TmpObj = O.TmpObj;
  return *this;
}

void TUserObject::Clear()
{
  // Only Api7 and Obj are reset. EditMode, the two flags and TmpObj keep their values, which is
  // why Find resets the flags itself when nothing matches.
  Base::Clear();
}

Boolean TUserObject::GetEditObject()
{
  IZelmarDocument3DPtr doc = ActiveDocument3D();
  if (!doc)
    return false;
  EditMode = doc->GetEditMode();
  IModelObjectPtr edited = EditMode ? doc->GetEditObject() : nullptr;
  if (!edited) {
    Clear();
    return false;
  }
  IUserObject3DPtr u(edited);
  if (!u)
    Clear();
  else
    Init(u);
  // EditMode narrows here from "the document is in editing" to "a valid user object is being
  // edited". If the edited object was of another kind, Clear has run, so both EditMode and the
  // answer are false.
  EditMode = Valid();
  return EditMode;
}

Boolean TUserObject::Find(Boolean SetIsEdit)
{
  try {
    IPartPtr part = CurrentTopPart();
    if (!part || !Plugin)
      return false;
    const TString& guid = Plugin->UserObjectType;
    IModelContainerPtr container(part);
    IUserObjects3DPtr objects = container ? container->GetUserObjects3D() : nullptr;
    const int n = objects ? objects->GetCount() : 0;
    for (int i = 0; i < n; ++i) {
      // Api7 itself is the cursor of the scan. The flags are read before the type is compared, so
      // on a match they describe the matched feature.
      Api7 = IUserObject3DPtr(objects->GetItem(i));
      // Reset for each item, so that a user object without a feature does not inherit the flags of
      // the item before it.
      Excluded = false;
      RollBacked = false;
      if (!Api7)
        continue;
      IFeaturePtr feature = Api7->GetFeature();
      Excluded = feature && feature->GetExcluded();
      RollBacked = feature && feature->GetRolledBack();
      IUserParametersPtr params = Api7->GetUserParameters();
      if (!params || drApi::ToStr(params->GetIdentifier()) != guid)
        continue;
      Obj = Transfer(IZelmarAPIObjectPtr(Api7));
      // The first feature of the type ends the search, even if its host-core object turns out
      // incomplete. EditMode is only raised here; otherwise it keeps its former value.
      const Boolean valid = Valid();
      if (valid && SetIsEdit)
        EditMode = true;
      return valid;
    }
    // No match: nothing of the last item examined is kept, so that a caller
    // that goes on cannot update or delete an unrelated feature.
    Clear();
    Excluded = false;
    RollBacked = false;
    return false;
  } catch (...) {
    Clear();
    return false;
  }
}

Boolean TUserObject::Create(Integer Command)
{
  try {
    IPartPtr part = CurrentTopPart();
    if (!part || !Plugin)
      return false;
    IModelContainerPtr container(part);
    IUserObjects3DPtr objects = container ? container->GetUserObjects3D() : nullptr;
    IModelObjectPtr added = objects ? objects->Add(o3d_UserObjectOperation) : nullptr;
    IUserObject3DPtr u(added);
    // A null u replaces Api7 as well. The test below then catches a failed Add instead of writing
    // the parameters into a feature held from before.
    if (!u || !IsSameObject(Api7, u))
      Api7 = u;
    if (!Api7)
      return false;
    IUserParametersPtr params = Api7->GetUserParameters();
    if (!params)
      return false;
    // This identifier is what Find compares, as exact text, to recognise a feature of the
    // operation later.
    params->SetIdentifier(drApi::ToWide(Plugin->UserObjectType));
    params->SetLibraryFileName(drApi::ToWide(drApi::MA.R3->FileName));
    params->SetText(L"");
    params->SetCommandId(Command);
    Obj = Transfer(IZelmarAPIObjectPtr(Api7));
    if (Obj.object && Obj.component) {
      // Init is virtual; the base version sets the parameter version and binds the operation to
      // the new feature.
      Plugin->Init(Obj);
      return true;
    }
    Clear();
    return false;
  } catch (...) {
    Clear();
    return false;
  }
}

Boolean TUserObject::BeginEdit()
{
  IZelmarDocument3DPtr doc = ActiveDocument3D();
  if (!doc)
    return false;
  // Without Api7 the host is given a null feature, the same call EndEdit makes, and the answer is
  // still true.
  IFeaturePtr feature = Api7 ? Api7->GetFeature() : nullptr;
  doc->SetEditFeature(feature.Get());
  // The result is not passed on: true from BeginEdit does not promise a temporary object. Get
  // falls back to Obj when there is none.
  if (Obj.object && Obj.component && Api7)
    CreateTmpObj();
  return true;
}

Boolean TUserObject::EndEdit()
{
  IZelmarDocument3DPtr doc = ActiveDocument3D();
  if (!doc)
    return false;
  // A null feature ends the host's editing. TmpObj is untouched here; Update, DeleteTmpObj and
  // Delete are the methods that forget it.
  doc->SetEditFeature(nullptr);
  EditMode = false;
  return true;
}

Boolean TUserObject::CreateTmpObj()
{
  // A second call keeps the temporary object already held, so repeated calls are harmless.
  if (TmpObj.object)
    return true;
  if (!Api7)
    return false;
  api_core::ISelfUserObject3D* self = SelfUserObject(Api7.Get());
  if (!self)
    return false;
  WrapSomething tmp = self->GetTmpObject();
  if (!tmp.object)
    return false;
  // The temporary object is paired with the components of Obj, not with those the host returned,
  // so operations given either wrapper work in the same component.
  TmpObj = WrapSomething(tmp.object, Obj.component, Obj.editComponent);
  return true;
}

Boolean TUserObject::DeleteTmpObj()
{
  if (!Api7)
    return false;
  IModelObjectPtr model(Api7);
  if (!model)
    return false;
  const Boolean r = model->Update();
  // Forgotten whatever the host answered. Clearing the object field is enough, because IsTmpObj
  // looks at nothing else.
  TmpObj.object = nullptr;
  return r;
}

Boolean TUserObject::Update()
{
  if (!Api7)
    return false;
  // The identifier is written back with the same value before the update, a step DeleteTmpObj does
  // not take.
  if (IUserParametersPtr params = Api7->GetUserParameters())
    params->SetIdentifier(params->GetIdentifier());
  const Boolean r = Api7->Update();
  TmpObj.object = nullptr;
  return r;
}

void TUserObject::Delete()
{
  if (!drApi::MA.R3->IDoc3D || !Api7)
    return;
  // The message does not stop the deletion; the edit state is dropped after it.
  if (EditMode)
    DebugP7K.LiftBox("! TUserObject::Delete() EditMode=true! ");
  drApi::MA.DeleteEntity(IModelObjectPtr(Api7));
  EditMode = false;
  TmpObj.object = nullptr;
}

Boolean TUserObject::CanIf(Boolean Exist, TPlugin3D& Operation, Boolean Load)
{
  // The search runs on a separate handle, so this object's feature, flags and edit state stay as
  // they are.
  TUserObject other(Operation);
  // An excluded feature counts as not existing.
  const Boolean found = other.Find(false) && !other.Excluded;
  // Exist true needs a feature that is not rolled back; Exist false accepts one that is. For
  // example, Exist true with RollBacked true gives equal values, so the test fails and the refusal
  // below is shown.
  if (found && Exist != other.RollBacked) {
    if (Exist && Load)
      Operation.Load(other.Obj);
    return true;
  }
  // Nothing found is the other way to satisfy Exist false. What remains is refused: not found
  // though required, rolled back though required, or present before the roll-back point though
  // unwanted.
  if (!found && !Exist)
    return true;
  TString text = DC("Команда");
  text += " ";
  text += Plugin->Name;
  text += " ";
  text += DC(Exist ? "невозможна до команды" : "невозможна после команды");
  text += " ";
  text += Operation.Name;
  text += " !";
  Messager.LiftBox(text, TMessager::toAlways);
  return false;
}

void MakeTmpObj(const IModelObjectPtr& Object)
{
  api_core::IBaseObject* base = Object ? GetBaseObjectFromZrAPI(Object.Get()) : nullptr;
  if (!base)
    return;
  // The user-object interface is tried first and ends the call, so the lookups below run only for
  // objects that do not offer it.
  if (auto* self = static_cast<api_core::ISelfUserObject3D*>(base->QueryCore(api_core::cokSelfUserObject3D))) {
    self->MakeTmpObj(0);
    return;
  }
  // A 3D self object: its self object and host-core object are looked up and
  // left as they are.
  if (auto* self3D = static_cast<api_core::ILtSelf3D*>(base->QueryCore(api_core::cokSelf3D))) {
    if (auto* self = static_cast<api_core::ILtSelf*>(base->QueryCore(api_core::cokSelf)))
      (void)self->GetObject();
    (void)self3D->GetWrap();
  }
}

}  // namespace Z3D
