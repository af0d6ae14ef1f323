// Crossings between the host's API objects, its internal model and the
// kernel; the references of a feature; the lookup of features and bodies in
// a component; the specification section of a body.
#include "Service/Z3D/drZ3D.h"

#include <algorithm>
#include <cstdio>

#include "Service/ModelerApi/drModelerAPI.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkName.h"
#include "platform/p7k/PkTopology.h"

namespace Z3D {

using namespace zrapi;

namespace {

/// The host-core object o as the host hands it in wrappers (its own
/// IfSomething face); null for none.
IfSomething* Canonical(IfSomething* o)
{
  IfPtr<IfSomething, IfSomethingId> s(o);
  return s.Get();
}

/// A wrapper of o within Component (also its edit component).
WrapSomething InComponent(IfSomething* o, IfComponent* Component)
{
  return WrapSomething(Canonical(o), Component, Component);
}

}  // namespace

// Transfer ------------------------------------------------------------------------------------

WrapSomething Transfer(const IZelmarAPIObjectPtr& Obj)
{
  // A null object ends up as an empty wrapper, because TransferBO tests for it.
  return TransferBO(Obj ? GetBaseObjectFromZrAPI(Obj.Get()) : nullptr);
}

WrapSomething TransferBO(api_core::IBaseObject* BO)
{
  if (!BO)
    return {};
  // The 3D interface is asked first because it gives a complete wrapper. The plain one is the
  // fallback: it may still lead to a 3D interface, and only when it does not is the wrapper put
  // together from object and component.
  auto* self3D = static_cast<api_core::ILtSelf3D*>(BO->QueryCore(api_core::cokSelf3D));
  if (!self3D) {
    auto* self = static_cast<api_core::ILtSelf*>(BO->QueryCore(api_core::cokSelf));
    if (!self)
      return {};
    self3D = self->GetSelf3D();
    if (!self3D) {
      WrapSomething w(self->GetObject(), self->GetComponent(), self->GetComponent());
      return Branch2ShellTread(w);
    }
  }
  WrapSomething w = self3D->GetWrap();
  // For a user object the wrapper must point to the user object itself; the component taken from
  // GetWrap is kept.
  if (auto* user = static_cast<api_core::ISelfUserObject3D*>(BO->QueryCore(api_core::cokSelfUserObject3D)))
    w.object = user->GetUserObject();
  return w;
}

IZelmarAPIObjectPtr Transfer(const WrapSomething& Obj, zrObj3dTypeEnum)
{
  // The type argument is unnamed and has no influence: the kind of the answer follows from the
  // object alone.
  api_core::IBaseObject* base = Obj.Valid() ? api_3d::GetAPIObject(Obj, nullptr) : nullptr;
  if (!base)
    return nullptr;
  // The document stays null when there is no application, and the conversion is still attempted.
  IZelmarDocumentPtr doc;
  if (IApplication* app = drApi::MA.R3->Zelmar7)
    doc = app->GetActiveDocument();
  return IZelmarAPIObjectPtr(GetZrAPIFromBaseObjectByUnknownParent(base, doc.Get()));
}

WrapSomething Transfer(ObjectType Type, const PkName& Name, IfComponent* Component)
{
  // The component is filled in even when nothing is found, so callers have to test the object and
  // not the component.
  WrapSomething w(nullptr, Component, Component);
  if (Component) {
    if (IfSomething* found = Component->FindObject(Type, Name)) {
      w.object = Canonical(found);
      // Gives back the reference FindObject returned, and only after Canonical has used the
      // object.
      found->Release();
    }
  }
  return w;
}

PkFace* GetPkFace(const WrapSomething& Face)
{
  IfPtr<IfPartFace, IfPartFaceId> pf(Face.object);
  PkFace* face = pf ? pf->GetPkFace() : nullptr;
  if (!face)
    return nullptr;
  // Here the caller gets the host's own face, while the path below returns a new copy.
  // Transforming the host's face in place would move the real model.
  if (!Face.editComponent || Face.editComponent == Face.component)
    return face;
  PkFace* copy = face->Duplicate();
  double m[16];
  if (copy && Face.component && Face.component->GetMatrixTo(Face.editComponent, m)) {
    // The host's matrix maps column vectors; the kernel's maps row vectors.
    PkMatrix3D k;
    // Copies the transpose: the shift in m[3], m[7] and m[11] lands in el[3][0], el[3][1] and
    // el[3][2], the bottom row that a row-vector matrix needs.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        k.el[r][c] = m[c * 4 + r];
    // The elements were written directly, so the flag must not claim a particular kind of matrix.
    k.flag = MB_UNSET;
    copy->Transform(k);
  }
  return copy;
}

PkCurveEdge* GetPkCurveEdge(const WrapSomething& Edge)
{
  IfPtr<IfPartEdge, IfPartEdgeId> pe(Edge.object);
  if (!pe)
    return nullptr;
  // One host edge can have several kernel edges; only the first is returned, and an empty list
  // gives null.
  std::vector<PkCurveEdge*> edges = pe->GetPkEdges();
  return edges.empty() ? nullptr : edges.front();
}

PkCurve3D* GetPkCurve3D(const WrapSomething& Curve)
{
  // The pointer returned is borrowed. A caller that keeps it longer than the host's object lives
  // needs a reference of its own.
  IfPtr<IfAnyCurve, IfAnyCurveId> ac(Curve.object);
  PkCurve3D* c = ac ? ac->GetPkCurve() : nullptr;
  if (c)
    c->DecRef();  // the host's object keeps it
  return c;
}

PkVertex* GetVertex(const WrapSomething& Vertex)
{
  IfPtr<IfPartVertex, IfPartVertexId> pv(Vertex.object);
  return pv ? pv->GetPkVertex() : nullptr;
}

PkSolid* GetSolidFrom(const WrapSomething& Body, UInteger* FinalThread)
{
  if (!Body.object || !Body.component)
    return nullptr;
  IfPtr<IfShellThread, IfShellThreadId> thread(Body.object);
  if (!thread)
    return nullptr;
  DetailSolid* ds = Body.component->GetDetailSolid(0);
  if (!ds)
    return nullptr;
  // The wrapper's thread id is mapped to the final one before the part item is looked up, because
  // items are asked for by final id. FinalThread is therefore set even when no item is found, but
  // stays untouched on the earlier exits.
  const unsigned id = ds->GetFinalId(thread->GetThreadId());
  if (FinalThread)
    *FinalThread = id;
  PartItem* item = Body.component->GetPartItem(id);
  return item ? item->GetSolid() : nullptr;
}

// References ----------------------------------------------------------------------------------

void TReferences::Init(const WrapSomething& Obj)
{
  // Keeps the address and not a copy, so Obj has to outlive this object.
  Object = &Obj;
  userObject = TUserObjectIf(Obj.object);
  if (userObject)
    userObject->GetReferences();
}

ReferenceContainer* TReferences::Container() const
{
  return userObject ? &userObject->GetReferences() : nullptr;
}

Integer TReferences::Count() const
{
  ReferenceContainer* c = Container();
  return c ? c->Count() : 0;
}

Boolean TReferences::Clear()
{
  ReferenceContainer* c = Container();
  if (c)
    c->Clear();
  // Tells whether there was a container to clear, not whether it held anything.
  return c != nullptr;
}

Boolean TReferences::Add(const WrapSomething& WS)
{
  ReferenceContainer* c = Container();
  // Invalid wrappers are refused here, whereas Insert and Set pass on what they get.
  if (!c || !WS.Valid())
    return false;
  c->AddObject(WS);
  return true;
}

void TReferences::Insert(Integer Index, const WrapSomething& WS)
{
  ReferenceContainer* c = Container();
  if (!c)
    return;
  // With three references, index -1 inserts at 0, index 1 inserts at 1, and index 3 or more
  // appends.
  const Integer n = c->Count();
  if (n > 0 && Index < n)
    c->AddObjectAt(WS, std::max<Integer>(Index, 0));
  else
    c->AddObject(WS);
}

void TReferences::Set(Integer Index, const WrapSomething& WS)
{
  ReferenceContainer* c = Container();
  if (!c)
    return;
  const Integer n = c->Count();
  // An index past the end appends: Set(7) on three references puts the new one at 3, not at 7.
  // Otherwise the old reference is deleted first and the new one takes its position, so the order
  // of the others is kept.
  if (n > 0 && Index < n) {
    const Integer i = std::max<Integer>(Index, 0);
    c->DeleteInd(i);
    c->AddObjectAt(WS, i);
  } else {
    c->AddObject(WS);
  }
}

void TReferences::Set(Integer Index, const IModelObjectPtr& Entity)
{
  Set(Index, Transfer(IZelmarAPIObjectPtr(Entity)));
}

WrapSomething TReferences::GetWS(Integer Index) const
{
  ReferenceContainer* c = Container();
  if (!c || Index < 0 || Index >= c->Count())
    return {};
  return c->GetObjectTrans(Index);
}

std::vector<WrapSomething> TReferences::GetAllWS(Integer Index) const
{
  std::vector<WrapSomething> all;
  ReferenceContainer* c = Container();
  if (!c)
    return all;
  const Integer n = c->Count();
  // Invalid wrappers are kept too, so entry k of the answer belongs to reference Index + k, a
  // negative Index counting as 0.
  for (Integer i = std::max<Integer>(Index, 0); i < n; ++i)
    all.push_back(c->GetObjectTrans(i));
  return all;
}

IModelObjectPtr TReferences::GetApi7(Integer Index) const
{
  WrapSomething w = GetWS(Index);
  return w.Valid() ? IModelObjectPtr(Transfer(w)) : nullptr;
}

void TReferences::GetFrom(Integer Index, drApi::TAOfComEntity& AEntity) const
{
  // The list is emptied before the container is tested, so a feature without references leaves it
  // empty, not stale.
  AEntity.Empty();
  if (!Container())
    return;
  // A reference that cannot be converted adds a null entry, which keeps the positions aligned.
  for (Integer i = std::max<Integer>(Index, 0), n = Count(); i < n; ++i)
    AEntity.Add(GetApi7(i));
}

void TReferences::SetFrom(Integer Index, const drApi::TAOfComEntity& AEntity)
{
  ReferenceContainer* c = Container();
  if (!c)
    return;
  // References before Index survive and everything from there on is replaced: with five
  // references, Index 2 and three entities, two are kept and three added. The clamp turns an Index
  // of 9 into 5, which is a plain append.
  const Integer keep = std::clamp<Integer>(Index, 0, c->Count());
  std::vector<WrapSomething> kept;
  // The kept references must be copied out first, because Clear empties the whole container.
  for (Integer i = 0; i < keep; ++i)
    kept.push_back(c->GetObjectTrans(i));
  c->Clear();
  for (const WrapSomething& w : kept)
    c->AddObject(w);
  for (Integer i = 0; i < AEntity.Count; ++i)
    c->AddObject(Transfer(IZelmarAPIObjectPtr(AEntity[i])));
}

// Finding features and bodies -----------------------------------------------------------------

WrapSomething FindPluginObj(IfComponent* Component, const TString& Type, Boolean CheckIsRollBacked)
{
  WrapSomething result(nullptr, Component, Component);
  if (!Component)
    return result;
  PartRebuildResult* history = Component->GetPartRebuildResult();
  if (!history)
    return result;
  Integer n = history->ObjectCount();
  // Turns the last usable index into a count. With 10 objects, current index 6 and highest index
  // 8, the smallest of 6, 9 and 8 is 6, so n is 7 and objects 0 to 6 are searched. A current index
  // of -1 gives 0 and no search.
  if (CheckIsRollBacked)
    n = std::min(std::min(history->GetCurrentIndex(), n - 1), history->GetHighestIndex()) + 1;
  // The type is asked first: a search passes over every feature of the
  // other types (the punches before the package, say) and need not ask
  // whether they are excluded or rolled back.
  const std::wstring Wanted = drApi::ToWide(Type);
  for (Integer i = 0; i < n; ++i) {
    IfSomething* o = history->GetObject(i);
    IfPtr<IfBasePluginObject, IfBasePluginObjectId> plugin(o);
    if (!plugin)
      continue;
    const std::wstring type = plugin->GetTypeGuid();
    // Accepts the wanted type with or without braces around the host's text: "{AB}" matches "AB",
    // since 2 + 2 = 4 and the two characters from position 1 agree. The length test comes first
    // and guarantees that front and back exist. Letter case counts.
    const bool same = type.size() + 2 == Wanted.size() && Wanted.front() == L'{' && Wanted.back() == L'}'
                          ? Wanted.compare(1, type.size(), type) == 0
                          : type == Wanted;
    if (!same)
      continue;
    IfPtr<IfFeature, IfFeatureId> feature(o);
    // Excluded features are passed over in either mode, rolled-back ones only when
    // CheckIsRollBacked is set.
    if (feature && (feature->IsExcluded() || (CheckIsRollBacked && feature->IsRolledBack())))
      continue;
    result.object = Canonical(o);
    break;
  }
  return result;
}

WrapSomething FindShellThreadByID(IfComponent& Component, UInteger Id)
{
  // The name is built from the id alone; if the component has no such object, the wrapper comes
  // back with a null object.
  return Transfer(ot_ShellThreadsObj, PkNameMaker(0).MakeName({Id}), &Component);
}

namespace {

/// Calls Visit with every sub-feature of Component, through and direct,
/// until it answers true.
template <class F>
void ForEachFeature(IfComponent* Component, F&& Visit)
{
  IfPtr<IfFeature, IfFeatureId> top(Component);
  if (!top)
    return;
  std::unique_ptr<SubFeatureEnumerator> e(top->CreateSubFeatureEnumerator(true, true, nullptr));
  if (!e)
    return;
  while (IfFeature* f = e->Next()) {
    // The answer is stored so that the reference from Next is released before the loop can end.
    // Visit must not rely on f after it returns.
    const bool stop = Visit(f);
    f->Release();
    if (stop)
      break;
  }
}

}  // namespace

WrapSomething FindByTypeName(IfComponent* Component, ObjectType Type, const TString& Name)
{
  WrapSomething result;
  ForEachFeature(Component, [&](IfFeature* f) {
    IfPtr<IfPartObject, IfPartObjectId> po(f);
    if (po && po->GetObjectType() == Type && drApi::ToStr(po->GetObjectName()) == Name)
      result = InComponent(po.Get(), Component);
    // Answering false keeps the walk going, so the last feature that fits wins. Excluded and
    // rolled-back features count as well.
    return false;
  });
  return result;
}

WrapSomething FindPluginZ3D(IfComponent* Component, const TString& Type)
{
  // Stays fully empty when nothing is found, without the component that FindPluginObj fills in.
  WrapSomething result;
  ForEachFeature(Component, [&](IfFeature* f) {
    IfPtr<IfPartObject, IfPartObjectId> po(f);
    if (!po || f->IsExcluded() || f->IsRolledBack() || po->GetObjectType() != ot_UserObjectOperation)
      return false;
    IfPtr<IfBasePluginObject, IfBasePluginObjectId> plugin(f);
    // This is an exact text comparison without the brace handling of FindPluginObj, so Type must
    // be spelled as the host gives it.
    if (!plugin || drApi::ToStr(plugin->GetTypeGuid()) != Type)
      return false;
    result = InComponent(po.Get(), Component);
    return true;
  });
  return result;
}

IUserObject3DPtr FindPluginZ3D(const IPartPtr& Part, const TString& Type)
{
  if (!Part)
    return nullptr;
  IModelContainerPtr container(Part);
  IUserObjects3DPtr objects = container ? container->GetUserObjects3D() : nullptr;
  if (!objects)
    return nullptr;
  for (int i = 0, n = objects->GetCount(); i < n; ++i) {
    IUserObject3DPtr u(objects->GetItem(i));
    if (!u)
      continue;
    IFeaturePtr f = u->GetFeature();
    // An object that has no feature is not skipped; it can still match by its identifier.
    if (f && (f->GetExcluded() || f->GetRolledBack()))
      continue;
    IUserParametersPtr p = u->GetUserParameters();
    if (p && drApi::ToStr(p->GetIdentifier()) == Type)
      return u;
  }
  return nullptr;
}

WrapSomething drPluginZ3D(const std::wstring& Type, Integer CommandId)
{
  drApi::TRegistryApi& R = *drApi::MA.R3;
  // Cleared first, so that a failed creation does not leave the previous object in the registry.
  R.Obj3D = nullptr;
  IModelContainerPtr container(R.Part);
  IUserObjects3DPtr objects = container ? container->GetUserObjects3D() : nullptr;
  IModelObjectPtr obj = objects ? objects->Add(o3d_UserObjectOperation) : nullptr;
  if (!obj)
    return {};
  IUserObject3DPtr u(obj);
  if (IUserParametersPtr p = u ? u->GetUserParameters() : nullptr) {
    p->SetIdentifier(Type);
    p->SetLibraryFileName(drApi::ToWide(R.FileName));
    p->SetModuleName(drApi::ToWide(R.ModuleName));
    p->SetCommandId(CommandId);
    // The new object is published in the registry only after its type, library, module and command
    // have been set.
    R.Obj3D = obj;
  }
  return Transfer(IZelmarAPIObjectPtr(obj));
}

// Specification sections ----------------------------------------------------------------------

namespace Spc {

unsigned short GetSectionByType(Integer Type)
{
  // Sections go in steps of five, the reverse of GetTypeBySection: a Type of 3 gives 3 * 5 + 10 =
  // 25. Types outside the range give 0xFFFF, which GetTypeBySection turns into spSecUnknown.
  return Type >= spSecAssemUnits && Type <= spSecMaterials ? static_cast<unsigned short>(Type * 5 + 10) : 0xFFFF;
}

unsigned short GetSectionByType(SpcSectionType Type) { return GetSectionByType(static_cast<Integer>(Type)); }

SpcSectionType GetTypeBySection(unsigned short Section)
{
  switch (Section) {
    case 15: return spSecAssemUnits;
    case 20: return spSecDetail;
    case 25: return spSecStandartProducts;
    case 30: return spSecOtherProducts;
    case 35: return spSecMaterials;
    default: return spSecUnknown;
  }
}

void Set(const WrapSomething& Body, Integer DC, PredefinedSectionNumberEnum TS, const TString& Note)
{
  if (!Body.object || !Body.component)
    return;
  // The data belongs to the component; the key obtained below picks out the one body within it.
  IfPtr<IfMetaProductData, IfMetaProductDataId> data(Body.component);
  if (!data)
    return;
  IProductGeometryObjects3D* objects = data->GetProductGeometryObjects3D();
  const UniqueMetaObjectKey key = objects ? objects->GetKey(GeometryObject3D(Body, 2)) : 0;
  meta_data::SP::SetSPUsed(data.Get(), key, meta_data::SP::AllStyleId(), true);
  SPCSection section;
  section.Set(drApi::ToWide(TString("Стандартные изделия")), TS);
  const ProductPart part(data.Get(), key);
  section.ToMetaData(part, ProductProperties::SPCSection);
  ProductPart(data.Get(), key).SetProperty(ProductProperties::note, PropValue(SimplePropVal(drApi::ToWide(Note))));
  // The position is stored as text. A 32-bit number needs at most 11 characters with its sign,
  // plus the terminator, which fits into 16.
  char position[16];
  std::snprintf(position, sizeof position, "%d", DC);
  ProductPart(data.Get(), key)
      .SetProperty(ProductProperties::position, PropValue(SimplePropVal(drApi::ToWide(TString(position)))));
}

}  // namespace Spc

}  // namespace Z3D
