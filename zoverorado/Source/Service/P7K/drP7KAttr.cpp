// The attribute value wrapper and the face marks of 3D dimensions.
#include "Service/P7K/drP7K.h"

#include "Service/Core/Messager.h"
#include "Service/Core/TMemory.h"

#include "platform/p7k/PkSolid.h"

#include <algorithm>

namespace P7K {

// ---- TAttr -----------------------------------------------------------------------

TAttr::TAttr(const TString& name, Integer value) { Let(name, value); }
TAttr::TAttr(const TString& name, Real value) { Let(name, value); }
TAttr::TAttr(const TString& name, const TString& value) { Let(name, value); }

// The pointer and reference constructors keep the caller's address with Owns false. Free2 then
// never deletes it, Allocate never replaces it, and Let and Read write straight into the caller's
// variable, which must outlive the attribute.
TAttr::TAttr(const TString& name, Integer* value) : Type(taInt), Owns(false), Name(name), Value(value) {}
TAttr::TAttr(const TString& name, Real* value) : Type(taReal), Owns(false), Name(name), Value(value) {}
TAttr::TAttr(const TString& name, TString* value) : Type(taStr), Owns(false), Name(name), Value(value) {}
TAttr::TAttr(const TString& name, TKmfData& stream) : Type(taStream), Owns(false), Name(name), Value(&stream)
{
}
TAttr::TAttr(const TString& name, TMemory& block) : Type(taMemory), Owns(false), Name(name), Value(&block) {}

// Goes through operator=, so a copy of a referring attribute gets its own value and does not point
// at the same variable.
TAttr::TAttr(const TAttr& other) { *this = other; }

TAttr::~TAttr() { Free2(); }

// Creates a default value of the current Type, but only for an owning attribute that holds none. A
// repeated Let of the same type therefore reuses the existing value.
void TAttr::Allocate()
{
  if (!Owns || Value)
    return;
  switch (Type) {
  case taInt:
    Value = new Integer(0);
    break;
  case taReal:
    Value = new Real(0);
    break;
  case taStr:
    Value = new TString;
    break;
  case taStream:
    Value = new TKmfData;
    break;
  default:  // undefined, and memory blocks, which are always the caller's
    break;
  }
}

// Value does not carry its own type, so the delete is chosen by Type. This has to run before Type
// or Owns changes. A referring attribute only drops its pointer here.
void TAttr::Free2()
{
  if (Owns && Value) {
    switch (Type) {
    case taInt:
      delete static_cast<Integer*>(Value);
      break;
    case taReal:
      delete static_cast<Real*>(Value);
      break;
    case taStr:
      delete static_cast<TString*>(Value);
      break;
    case taStream:
      delete static_cast<TKmfData*>(Value);
      break;
    default:
      break;
    }
  }
  Value = nullptr;
}

// A change of type discards the old value first, while Type still describes it. With the same type
// nothing happens, so a referring attribute stays tied to its variable.
void TAttr::SetType(TypeAttr type)
{
  if (type == Type)
    return;
  Free2();
  Type = type;
}

// On a referring attribute of another type, SetType lets go of the variable and Allocate creates
// nothing. The null check then skips the write, and the caller's variable keeps its value.
void TAttr::Let(Integer value)
{
  SetType(taInt);
  Allocate();
  if (Integer* v = AsInteger())
    *v = value;
}

void TAttr::Let(Real value)
{
  SetType(taReal);
  Allocate();
  if (Real* v = AsReal())
    *v = value;
}

void TAttr::Let(const TString& value)
{
  SetType(taStr);
  Allocate();
  if (TString* v = AsStr())
    *v = value;
}

void TAttr::Let(const TString& name, Integer value)
{
  Name = name;
  Let(value);
}

void TAttr::Let(const TString& name, Real value)
{
  Name = name;
  Let(value);
}

void TAttr::Let(const TString& name, const TString& value)
{
  Name = name;
  Let(value);
}

void TAttr::Clear()
{
  Free2();
  Name.Clear();
}

// An attribute for which AsStr gives no string counts as empty, just like one holding an empty
// string.
Boolean TAttr::Empty() const
{
  const TString* s = AsStr();
  return !s || s->Empty();
}

TAttr& TAttr::operator=(const TAttr& other)
{
  if (this == &other)
    return *this;
  Name = other.Name;
  // Two referring attributes of one type copy value to value, and this one stays tied to its own
  // variable. In the other cases the left side becomes an owner.
  if (!Owns && !other.Owns && Type == other.Type && Value) {
    CopyValue(other);  // into the variable referred to
    return *this;
  }
  // A value of its own: a referred variable is never shared or taken over.
  Free2();
  // Free2 had to come before these assignments, because it decides what to delete from the old
  // Type and Owns.
  Type = other.Type;
  Owns = true;
  Allocate();
  CopyValue(other);
  return *this;
}

void TAttr::CopyValue(const TAttr& other)
{
  if (!other.Value || !Value)
    return;
  switch (Type) {
  case taInt:
    *AsInteger() = *other.AsInteger();
    break;
  case taReal:
    *AsReal() = *other.AsReal();
    break;
  case taStr:
    *AsStr() = *other.AsStr();
    break;
  default:  // stream and memory contents are not copied
    break;
  }
}

namespace {

/// The text form of a byte block, as kernel string attributes hold it.
TString PseudoText(const TMemory& block)
{
  TPseudoString text;
  text.Get(block);
  TString s;
  s.Set(text.GetPChar());
  return s;
}

/// The bytes of a stored text form (none when the text is not one).
void DecodeText(const TString& stored, TMemory& block)
{
  TPseudoString text;
  text.Attach(stored.PChar());
  text.Set(block);
}

}  // namespace

void TAttr::Write(PkAttributeContainer* container) const
{
  if (!container || !Value)
    return;
  switch (Type) {
  case taInt:
    SetAttrInteger(container, Name, *AsInteger());
    break;
  case taReal:
    SetAttrReal(container, Name, *AsReal());
    break;
  case taStr:
    SetAttrStr(container, Name, *AsStr());
    break;
  case taStream: {
    TKmfData& stream = *AsStream();
    // Only the bytes after the current position count: a buffer of 100 at position 40 gives 60.
    // The comparison comes first because the unsigned difference would wrap round if the position
    // were past the end.
    const UInteger n = stream.CountDataBufer > stream.CurrentPos ? stream.CountDataBufer - stream.CurrentPos : 0;
    TMemory block(const_cast<Byte*>(stream.Data()), static_cast<Integer>(n));
    SetAttrStr(container, Name, PseudoText(block));
    break;
  }
  case taMemory:
    SetAttrStr(container, Name, PseudoText(*AsMemory()));
    break;
  default:
    break;
  }
}

// Numbers and strings are reset before the lookup, so an earlier value does not pass for one that
// was read. False means there is no container, no value to fill, or no usable attribute.
Boolean TAttr::Read(const PkAttributeContainer* container)
{
  if (!container || !Value)
    return false;
  switch (Type) {
  case taInt:
    *AsInteger() = 0;
    return GetAttrInteger(container, Name, *AsInteger());
  case taReal:
    *AsReal() = 0;
    return GetAttrReal(container, Name, *AsReal());
  case taStr:
    AsStr()->Clear();
    return GetAttrStr(container, Name, *AsStr());
  case taStream: {
    TString stored;
    if (!GetAttrStr(container, Name, stored))
      return false;
    TMemory block;
    DecodeText(stored, block);
    // A stored text that decodes to no bytes still counts as read; the stream is simply not
    // written to.
    if (block.Size > 0 && block.Pointer)
      AsStream()->BlockWrite(block.Pointer, static_cast<UInteger>(block.Size));
    return true;
  }
  case taMemory: {
    TString stored;
    if (!GetAttrStr(container, Name, stored))
      return false;
    TMemory block;
    DecodeText(stored, block);
    TMemory& target = *AsMemory();
    // The block belongs to the caller and is not resized here, so the decoded size has to match
    // exactly. The check runs before the copy, and a mismatch leaves the target untouched.
    if (block.Size != target.Size) {
      Messager.LiftBox(TString("Error"), TMessager::toAlways);
      return false;
    }
    if (block.Size > 0 && target.Pointer)
      std::copy(block.Pointer, block.Pointer + block.Size, target.Pointer);
    return true;
  }
  default:
    return false;
  }
}

// ---- TMarker ---------------------------------------------------------------------

void TMarker::GetAttrs(Integer face, TAttrArrayOf<int>& list) const
{
  list.Clear();
  for (Integer i = 0; i < Count; ++i) {
    const TMarkerData& m = (*this)[i];
    // A marker with face index -2 applies to every face. A dimension marked several times on one
    // face is listed once, in the order of its first marker.
    if (m.IndexFace != face && m.IndexFace != -2)
      continue;
    bool seen = false;
    for (Integer j = 0; j < list.Count && !seen; ++j)
      seen = list[j] == m.IndexDim3D;
    if (!seen)
      list.Add(m.IndexDim3D);
  }
}

// Mirrors the face numbering: with a count of 6, face 0 becomes 5 and face 4 becomes 1. A second
// call with the same count restores the indices.
void TMarker::ReverseIndexFace(Integer count)
{
  for (Integer i = 0; i < Count; ++i)
    (*this)[i].IndexFace = count - 1 - (*this)[i].IndexFace;
}

void TMarker::Mark(PkSolid* solid) const
{
  if (!solid || Count == 0)
    return;
  // One list serves all faces, since GetAttrs clears it on entry. Marker indices are matched
  // against the solid's own face order, and a face without marks gets no attribute written.
  TAttrArrayOf<int> list(aNameAttrDim, 16, 16);
  const auto faces = static_cast<Integer>(solid->GetFacesCount());
  for (Integer i = 0; i < faces; ++i) {
    GetAttrs(i, list);
    if (!list.Empty())
      list.Write(solid->GetFace(static_cast<std::size_t>(i)));
  }
}

}  // namespace P7K
