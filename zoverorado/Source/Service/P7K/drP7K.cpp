// Attribute lookup and the typed setters and getters under the fixed keys.
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkAttribute.h"
#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"

namespace P7K {

namespace {

// The keys of a body's facts. Only the functions below use them.
constexpr TAttrKey aDC{"ControlModel.cDetail"};
// The key texts are part of the stored data. Lookup compares the whole text, so after a change to
// one of them, values already written under the old text are no longer found.
constexpr TAttrKey aDCsuffics{"ControlModel.cSuffics"};
constexpr TAttrKey aPosition{"ControlModel.cPosition"};
constexpr TAttrKey aNameDet{"ControlModel.cDetailNameDet"};
constexpr TAttrKey aMarkingDet{"ControlModel.cDetailMarkingDet"};
constexpr TAttrKey aTypeDet{"ControlModel.cDetailTypeDet"};
constexpr TAttrKey aNoteDet{"ControlModel.cDetailNoteDet"};
// The colour is stored as an integer and the six optical values after it as doubles. The lookup
// also matches the kind, so each key must be read by the getter of the type that wrote it.
constexpr TAttrKey aColor{"P7K_Attr.Color"};
constexpr TAttrKey aAmbient{"P7K_Attr.Ambient"};
constexpr TAttrKey aDiffuse{"P7K_Attr.Diffuse"};
constexpr TAttrKey aSpecularity{"P7K_Attr.Specularity"};
constexpr TAttrKey aShininess{"P7K_Attr.Shininess"};
constexpr TAttrKey aTransparency{"P7K_Attr.Transparency"};
constexpr TAttrKey aEmission{"P7K_Attr.Emission"};

/// The attribute under the key and kind when it is of class A.
template <typename A>
A* Find(const PkAttributeContainer* container, const TString& key, PkeAttributeType kind)
{
  // A dynamic_cast of null is null, so a missing attribute and one of another class look the same
  // to the callers.
  return dynamic_cast<A*>(GetCommonAttr(container, key, kind));
}

/// The class a new attribute of the value type is made of.
template <typename T, typename A>
struct TNewAttr {
  using Type = A;
};
/// Booleans are made as the kernel's Boolean attribute, whose kind is the
/// one they are looked up by.
template <>
struct TNewAttr<bool, PkIntAttribute> {
  using Type = PkBoolAttribute;
};

// Leaves value alone when nothing is found. GetColor3D depends on this: it fills in defaults first
// and lets the getters replace only what is present.
template <typename T, typename A>
Boolean GetNumber(const PkAttributeContainer* container, const TString& key, PkeAttributeType kind, T& value)
{
  const A* a = Find<A>(container, key, kind);
  if (!a)
    return false;
  value = static_cast<T>(a->GetValue());
  return true;
}

}  // namespace

TString GetNameStr(const PkName& name) { return TString(name.ToString()); }

PkCommonAttribute* GetCommonAttr(const PkAttributeContainer* container, const TString& key,
                                 PkeAttributeType kind)
{
  if (!container || key.Empty())
    return nullptr;
  try {
    return container->FindCommonAttribute(key.toU32(), kind);
  } catch (...) {
    // A kernel exception reads as "not found": getters answer false, and setters go on to add an
    // attribute.
    return nullptr;
  }
}

template <typename T, typename A>
void SetAttr(PkAttributeContainer* container, const TString& key, PkeAttributeType kind, T value)
{
  if (!container)
    return;
  // An attribute already there is changed in place, so setting the same key again does not pile up
  // attributes.
  if (A* a = Find<A>(container, key, kind)) {
    a->SetValue(value);
    return;
  }
  // No attribute of this class holds the key: the new one goes beside
  // whatever else the container holds under it.
  container->AddAttribute(new typename TNewAttr<T, A>::Type(key.toU32(), true, value), false, false);
}

// The template's body is in this source file and the header only declares it, so other files can
// link only to the pairs listed here. A call with a new pair of types compiles elsewhere but fails
// at link time until a line is added.
template void SetAttr<double, PkDoubleAttribute>(PkAttributeContainer*, const TString&, PkeAttributeType, double);
template void SetAttr<int, PkIntAttribute>(PkAttributeContainer*, const TString&, PkeAttributeType, int);
template void SetAttr<bool, PkIntAttribute>(PkAttributeContainer*, const TString&, PkeAttributeType, bool);

void SetAttrReal(PkAttributeContainer* container, const TString& key, Real value)
{
  SetAttr<double, PkDoubleAttribute>(container, key, at_DoubleAttribute, value);
}

Boolean GetAttrReal(const PkAttributeContainer* container, const TString& key, Real& value)
{
  return GetNumber<Real, PkDoubleAttribute>(container, key, at_DoubleAttribute, value);
}

void SetAttrInteger(PkAttributeContainer* container, const TString& key, Integer value)
{
  SetAttr<int, PkIntAttribute>(container, key, at_IntAttribute, value);
}

Boolean GetAttrInteger(const PkAttributeContainer* container, const TString& key, Integer& value)
{
  return GetNumber<Integer, PkIntAttribute>(container, key, at_IntAttribute, value);
}

void SetAttrBoolean(PkAttributeContainer* container, const TString& key, Boolean value)
{
  // The Boolean kind keeps this value apart from an integer under the same key: SetAttrInteger and
  // SetAttrBoolean with one key leave two attributes, each seen only by its own getter.
  SetAttr<bool, PkIntAttribute>(container, key, at_BoolAttribute, value);
}

Boolean GetAttrBoolean(const PkAttributeContainer* container, const TString& key, Boolean& value)
{
  // Read into a local first, so that value keeps the caller's content on a miss. Any stored number
  // but 0 counts as true, 2 as well as 1.
  Integer number = 0;
  if (!GetNumber<Integer, PkIntAttribute>(container, key, at_BoolAttribute, number))
    return false;
  value = number != 0;
  return true;
}

// Texts do not go through SetAttr, because both the update and the new attribute need the text
// converted by toU32, while the template passes its value on unchanged.
void SetAttrStr(PkAttributeContainer* container, const TString& key, const TString& text)
{
  if (!container)
    return;
  if (auto* a = Find<PkStringAttribute>(container, key, at_StringAttribute)) {
    a->SetValue(text.toU32());
    return;
  }
  container->AddAttribute(new PkStringAttribute(key.toU32(), true, text.toU32()), false, false);
}

Boolean GetAttrStr(const PkAttributeContainer* container, const TString& key, TString& text)
{
  const auto* a = Find<PkStringAttribute>(container, key, at_StringAttribute);
  if (!a)
    return false;
  text = a->GetValue();
  return true;
}

void SetAttrColor(PkAttributeContainer* container, Integer colour) { SetAttrInteger(container, aColor, colour); }
Boolean GetAttrColor(const PkAttributeContainer* container, Integer& colour)
{
  return GetAttrInteger(container, aColor, colour);
}

void SetAttrTypeDet(PkAttributeContainer* container, Integer type) { SetAttrInteger(container, aTypeDet, type); }
Boolean GetAttrTypeDet(const PkAttributeContainer* container, Integer& type)
{
  return GetAttrInteger(container, aTypeDet, type);
}

// Touches the detail number only. After SetAttrDC(c, 7, 2) and then SetAttrDC(c, 9), the pair
// reads back as 9 and 2, so a caller that wants another suffix must use the three-argument form.
void SetAttrDC(PkAttributeContainer* container, Integer detail) { SetAttrInteger(container, aDC, detail); }
Boolean GetAttrDC(const PkAttributeContainer* container, Integer& detail)
{
  return GetAttrInteger(container, aDC, detail);
}

void SetAttrDC(PkAttributeContainer* container, Integer detail, Integer suffics)
{
  SetAttrInteger(container, aDC, detail);
  SetAttrInteger(container, aDCsuffics, suffics);
}

Boolean GetAttrDC(const PkAttributeContainer* container, Integer& detail, Integer& suffics)
{
  // The answer of this read is dropped on purpose of the contract: suffics may be filled even when
  // the function returns false, and it keeps the caller's value when none is stored, so set it
  // before the call.
  GetAttrInteger(container, aDCsuffics, suffics);
  return GetAttrInteger(container, aDC, detail);
}

void SetAttrPosition(PkAttributeContainer* container, Integer position)
{
  SetAttrInteger(container, aPosition, position);
}
Boolean GetAttrPosition(const PkAttributeContainer* container, Integer& position)
{
  return GetAttrInteger(container, aPosition, position);
}

void SetAttrName(PkAttributeContainer* container, const TString& name) { SetAttrStr(container, aNameDet, name); }
Boolean GetAttrName(const PkAttributeContainer* container, TString& name)
{
  return GetAttrStr(container, aNameDet, name);
}

// With an empty name, the marking "A-1" and an empty note, the stored name stays, the marking
// becomes "A-1" and the note is emptied.
void SetAttrName(PkAttributeContainer* container, const TString& name, const TString& marking,
                 const TString& note)
{
  if (!name.Empty())
    SetAttrStr(container, aNameDet, name);
  if (!marking.Empty())
    SetAttrStr(container, aMarkingDet, marking);
  // Written even when empty, since this is how an earlier note gets cleared.
  SetAttrStr(container, aNoteDet, note);
}

Boolean GetAttrName(const PkAttributeContainer* container, TString& name, TString& marking, TString& note)
{
  // Outputs whose attribute is missing keep what the caller put in them; only the name decides the
  // answer.
  GetAttrStr(container, aMarkingDet, marking);
  GetAttrStr(container, aNoteDet, note);
  return GetAttrStr(container, aNameDet, name);
}

Boolean GetColor3D(const PkAttributeContainer* container, Integer& colour, Real& ambient, Real& diffuse,
                   Real& specularity, Real& shininess, Real& transparency, Real& emission)
{
  if (!container)
    return false;
  // The defaults must be set before the reads, which overwrite only what the body holds. A body
  // with just a colour and a transparency of 0.5 gives true, transparency 0.5 and ambient 0.8.
  ambient = 0.8;
  diffuse = 0.6;
  specularity = 0.95;
  shininess = 0.95;
  transparency = 1;
  emission = 0.8;
  // The colour has no default: when the answer is false, colour still holds the caller's value
  // although the six optical values have been set.
  const Boolean found = GetAttrColor(container, colour);
  GetAttrReal(container, aAmbient, ambient);
  GetAttrReal(container, aDiffuse, diffuse);
  GetAttrReal(container, aSpecularity, specularity);
  GetAttrReal(container, aShininess, shininess);
  GetAttrReal(container, aTransparency, transparency);
  GetAttrReal(container, aEmission, emission);
  return found;
}

void SetColor3D(PkAttributeContainer* container, Integer colour, Real ambient, Real diffuse, Real specularity,
                Real shininess, Real transparency, Real emission)
{
  if (!container)
    return;
  // All seven values are written, so a later GetColor3D on this container does not fall back on
  // its defaults for them.
  SetAttrColor(container, colour);
  SetAttrReal(container, aAmbient, ambient);
  SetAttrReal(container, aDiffuse, diffuse);
  SetAttrReal(container, aSpecularity, specularity);
  SetAttrReal(container, aShininess, shininess);
  SetAttrReal(container, aTransparency, transparency);
  SetAttrReal(container, aEmission, emission);
}

PkGeomAttribute* GetSetGeomAttr(PkSolid* solid, const TString& key, const PkSpaceItem* geometry)
{
  if (!solid)
    return nullptr;
  // at_Undefined accepts any kind, which leaves the check of the class to the cast in Find. An
  // attribute already there is returned as it is; the geometry passed in does not update it.
  if (auto* a = Find<PkGeomAttribute>(solid, key, at_Undefined))
    return a;
  // Passing null geometry turns the call into a plain lookup that adds nothing.
  if (!geometry)
    return nullptr;
  // The static_cast relies on AddAttribute handing back the attribute it was given, which is a
  // PkGeomAttribute.
  return static_cast<PkGeomAttribute*>(
      solid->AddAttribute(new PkGeomAttribute(*geometry, ct_Creator, true, key.toU32()), false, false));
}

}  // namespace P7K
