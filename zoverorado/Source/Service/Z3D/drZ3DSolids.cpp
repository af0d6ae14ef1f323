// The bodies of a component as an operation reads them, modifies them and
// shows or hides them.
#include "Service/Z3D/drZ3D.h"

#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"

namespace Z3D {

using namespace zrapi;

// One body ------------------------------------------------------------------------------------

Boolean TSolidZ3D::operator==(const WrapSomething& W) const
{
  // Two wrappers are equal when object type, name length and name hash agree; neither addresses
  // nor components are compared. A missing object on either side makes them unequal.
  IfPtr<IfRefObject, IfRefObjectId> a(Obj.object), b(W.object);
  if (!a || !b || a->GetObjectType() != b->GetObjectType())
    return false;
  const PkName na = a->GetPkName(), nb = b->GetPkName();
  return na.Count() == nb.Count() && na.Hash() == nb.Hash();
}

// The attributes of the old body are copied before the pointer is replaced, because GetThread
// later matches bodies by such attributes. A null S is stored as well and still marks the entry as
// modified.
void TSolidZ3D::Set(PkSolid* S)
{
  Modify = true;
  if (Solid && S)
    S->AttributesAssign(*Solid);
  Solid = S;
}

namespace {

/// The part (component) the body lives in, as an API object.
IPartPtr PartOf(const WrapSomething& Body)
{
  if (!Body.component)
    return nullptr;
  IfComponent* outer = Body.component->GetContainingComponent();
  return IPartPtr(Transfer(WrapSomething(Body.component, outer, outer), o3d_part));
}

}  // namespace

Boolean TSolidZ3D::SetVisible(Boolean iVisible)
{
  // False means that nothing was changed, either because the state is already right or because no
  // API object could be reached.
  if (Visible == iVisible)
    return false;
  if (Standart) {
    IPartPtr part = PartOf(Obj);
    if (!part)
      return false;
    part->SetHidden(!iVisible);
    part->Update();
    Visible = iVisible;
    return true;
  }
  if (!Api7)
    return false;
  Api7->SetHidden(!iVisible);
  Api7->Update();
  Visible = iVisible;
  // The part is switched as well when the body did not take the requested state, or when an
  // earlier call hid the part. For example, if hiding only works through the part, VisibleComp
  // becomes true, and the next show call comes back here to show the part again.
  if (Api7->GetHidden() != !iVisible || VisibleComp) {
    if (IPartPtr part = PartOf(Obj)) {
      part->SetHidden(!iVisible);
      part->Update();
      VisibleComp = !iVisible;
    }
  }
  return true;
}

// The list ------------------------------------------------------------------------------------

void TASolidZ3D::Init(IfComponent* Component, Boolean Update)
{
  if (!Update)
    Clear();
  TString instance;
  if (!Component)
    return;
  if (Component->IsComponentInstance())
    instance = drApi::ToStr(Component->GetInstanceName());
  IfPtr<IfD3Assembly, IfD3AssemblyId> assembly(Component);
  IfPtr<IfAssemblyInstance, IfAssemblyInstanceId> placed(Component);
  if (assembly || placed) {
    InstanceContainer* container =
        assembly ? assembly->GetInstanceContainer() : placed->GetInstanceContainer();
    if (container && container->Count() > 0) {
      InstanceContainerIterator it(container);
      // The nested call passes true for Update, since false would clear the bodies gathered so
      // far. Bodies of sub-components therefore come before the component's own.
      while (IfComponent* sub = it.NextComponent())
        Init(sub, true);
    }
  }
  const Boolean standard = Component->IsStandard();
  DetailSolid* ds = Component->GetDetailSolid(1);
  if (!ds)
    return;
  for (int i = 0, n = ds->ShellThreadCount(); i < n; ++i) {
    ShellThread* thread = ds->GetShellThread(i);
    if (!thread)
      continue;
    const unsigned id = thread->GetId();
    if (ds->GetThreadIdTake(id) != TSolidZ3D::NoThread)
      continue;
    PartItemHolder* holder = ds->GetResultHolderById(id);
    PkSolid* solid = holder ? holder->GetPartSolid() : nullptr;
    if (!solid)
      continue;
    TSolidZ3D& e = Add();
    // Fields not filled below, such as Name when the thread has no final object, start from their
    // defaults.
    e = TSolidZ3D();
    e.Solid = e.Oryginal = solid;
    e.Tread = id;
    e.PS = holder;
    e.Visible = thread->IsVisible();
    e.Standart = standard;
    Integer detail = 0, suffics = 0;
    // The detail number goes into the upper 16 bits and the low byte of the suffix into the
    // bottom: detail 5 with suffix 3 gives 5 * 65536 + 3 = 327683. The unsigned cast keeps the
    // shift defined for negative numbers.
    if (P7K::GetAttrDC(solid, detail, suffics))
      e.Detail = TDetailCode(static_cast<Integer>((static_cast<UInteger>(detail) << 16) | (suffics & 0xFF)));
    if (IfSomething* final = ds->FindFinalById(id)) {
      e.Obj = WrapSomething(final, Component, Component);
      e.InitApi();
      if (BodyProperties* props = GetBodyProperties(Component, id, true)) {
        e.Name = drApi::ToStr(props->GetName());
        e.ComponentName = instance;
      }
    }
  }
}

void TASolidZ3D::ReInit()
{
  for (TSolidZ3D& e : *this) {
    // Only the pointer goes back to the body read by Init; replaced bodies are not released here.
    e.Solid = e.Oryginal;
    e.Modify = false;
  }
}

TSolidZ3D* TASolidZ3D::Exist(const PkSolid* S)
{
  // Compares the current body, so an original that has been replaced is no longer found.
  for (TSolidZ3D& e : *this)
    if (e.Solid == S)
      return &e;
  return nullptr;
}

TSolidZ3D* TASolidZ3D::Exist(UInteger Thread)
{
  for (TSolidZ3D& e : *this)
    if (e.Tread == Thread)
      return &e;
  return nullptr;
}

TSolidZ3D* TASolidZ3D::Exist(const TString& Name)
{
  for (TSolidZ3D& e : *this)
    if (e.Name == Name)
      return &e;
  return nullptr;
}

TSolidZ3D* TASolidZ3D::Exist(const TDetailCode& Code)
{
  for (TSolidZ3D& e : *this)
    if (e.Detail.DC() == Code.DC())
      return &e;
  return nullptr;
}

PkSolid* TASolidZ3D::GetThread(UInteger Thread)
{
  TSolidZ3D* e = Exist(Thread);
  return e ? e->Solid : nullptr;
}

PkSolid* TASolidZ3D::GetThreadForModify(UInteger Thread)
{
  for (TSolidZ3D& e : *this)
    if (e.Tread == Thread && e.Solid)
      return e.Modify ? e.Solid : e.Solid->Duplicate();
  return nullptr;
}

void TASolidZ3D::ModifyThread(UInteger Thread, PkSolid* S)
{
  // Unlike TSolidZ3D::Set, this copies no attributes to S, and an unknown thread leaves the list
  // as it was.
  if (TSolidZ3D* e = Exist(Thread)) {
    e->Solid = S;
    e->Modify = true;
  }
}

}  // namespace Z3D
