// Texts kept as host attributes of objects, questions about drawing objects,
// deletion, the last drawing objects and the running integer.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

namespace {

// Ids travel through this API as Real. The fraction is cut off, so 12.7 becomes 12, and zero or
// negative values become 0, which keeps a negative out of the unsigned conversion.
std::uint64_t AttrId(Real Id)
{
  return Id > 0 ? static_cast<std::uint64_t>(Id) : 0;
}

/// The attributes of the type attached to Obj whose first object is Obj.
template <class Fn>
void ForOwnAttributes(const IZelmarDocumentPtr& Doc, const IZelmarAPIObjectPtr& Obj, Real Type, Fn Each)
{
  zrapi::IDocumentAttributesPtr Attrs = zrapi::IDocumentAttributesPtr(Doc);
  if (!Attrs)
    return;
  for (const zrapi::IAttributePtr& A : Attrs->GetAttributes(AttrId(Type), {Obj})) {
    if (!A)
      continue;
    // An attribute can hold several objects. It counts as Obj's own only when Obj stands first in
    // its list, so one where Obj is a later member is passed over.
    zrapi::TVOfKAO Objects = A->GetObjects();
    if (!Objects.empty() && zrapi::IsSameObject(Objects.front(), Obj))
      Each(A);
  }
}

}  // namespace

// Returns the id of the type already registered under Id, or registers a new type and returns that
// id. A result of 0 means no application, document or type manager was at hand, or no type could
// be added.
Real TModelerApi::drCreateAttrStr(Real Id)
{
  if (!R3->Zelmar7)
    return 0;
  zrapi::IAttrTypeMngPtr Mng = R3->Zelmar7->GetAttrTypeMng(std::wstring());
  if (!Mng || !R3->IDoc)
    return 0;
  // An Id of 0 skips the lookup. A type that is not found, or that reports id 0, falls through to
  // the creation below.
  if (Id != 0)
    if (zrapi::IAttributeTypePtr Type = Mng->GetAttributeType(AttrId(Id)))
      if (std::uint64_t Found = Type->GetId())
        return static_cast<Real>(Found);
  zrapi::IAttributeTypePtr Type = Mng->AddAttributeType();
  if (!Type)
    return 0;
  Type->SetKey(0);
  Type->SetName(L"Reference Object");
  Type->SetLibraryName(std::wstring());
  Type->Create();
  return static_cast<Real>(Type->GetId());
}

Boolean TModelerApi::drSetObjectAttr(const IZelmarAPIObjectPtr& Obj, Real TypeAttrNumb, const Str& StrAttr)
{
  if (!R3->IDoc || !Obj)
    return false;
  const zrapi::AttributeValue Value(zrapi::PropertyValue(ToWide(StrAttr)));
  Boolean Stored = false;
  ForOwnAttributes(R3->IDoc, Obj, TypeAttrNumb, [&](const zrapi::IAttributePtr& A) {
    zrapi::IAttributeTypePtr Type = A->GetAttributeType();
    if (Type && Type->GetKind() == zrapi::zrATString && A->SetValue(0, 0, Value, std::wstring()))
      Stored = true;
  });
  // One successful write is enough. If the own attributes are of another kind or refuse the value,
  // a new attribute is added just as if there were none.
  if (Stored)
    return true;
  // No attribute of the type yet: a new one holds the text.
  zrapi::IDocumentAttributesPtr Attrs = zrapi::IDocumentAttributesPtr(R3->IDoc);
  zrapi::IAttributePtr A = Attrs ? Attrs->AddAttribute(AttrId(TypeAttrNumb), std::wstring(), {Obj}) : nullptr;
  return A && A->SetValue(0, 0, Value, std::wstring());
}

Boolean TModelerApi::drGetObjectAttr(const IZelmarAPIObjectPtr& Obj, Real TypeAttrNumb, Str& Result)
{
  if (!R3->IDoc || !Obj)
    return false;
  Boolean Found = false;
  ForOwnAttributes(R3->IDoc, Obj, TypeAttrNumb, [&](const zrapi::IAttributePtr& A) {
    // With several matching attributes the last one visited wins. With none, Result keeps the
    // caller's text and the return value is false.
    Result = ToStr(A->GetValue(0, 0).GetProperty().GetString());
    Found = true;
  });
  return Found;
}

zrapi::DrawingObjectTypeEnum TModelerApi::GetType(const IDrawingObjectPtr& Obj)
{
  return Obj ? Obj->GetDrawingObjectType() : zrapi::zrAllObj;
}

Integer TModelerApi::GetNumberView(const IDrawingObjectPtr& Obj)
{
  if (!Obj)
    return 0;
  IViewPtr View = IViewPtr(Obj->GetParent());
  return View ? View->GetNumber() : 0;
}

Boolean TModelerApi::GetDimParam(const IDrawingObjectPtr& Dim, Real& Nominal, Str& Qual, Real& QHi, Real& QLo,
                                 Boolean IsAngle)
{
  // Dimensions are not among the host's drawing objects yet: nothing is a
  // dimension.
  return false;
}

void TModelerApi::drDeleteObj(IDrawingObjectPtr& Obj)
{
  if (!Obj)
    return;
  Obj->Delete();
  // Obj is the caller's own pointer, so clearing it keeps the caller from using the deleted
  // object.
  Obj = nullptr;
}

IDrawingObjectPtr TModelerApi::LastObjRef()
{
  return R2->CurDrawingObject;
}

// Returns a reference, so a caller can also replace the stored object through it.
IDrawingObjectPtr& TModelerApi::PrevObjRef()
{
  return R2->PrevDrawingObject;
}

Integer NextInteger()
{
  // The value before the increment is returned: at 5 the caller gets 5 and the next one 6.
  // SetDimAssociateVariable builds its variable names from it, here II5 and then II6.
  return Counter++;
}

}  // namespace drApi
