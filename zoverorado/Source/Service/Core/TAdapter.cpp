// Value adapters and choice lists: choosing an item, finding the item that
// shows a value, and the bare stream form of the value.
#include "Service/Core/TAdapter.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"

namespace {

void StreamMessage(const char* text) { Messager.LiftBox(DC(Str(text)), TMessager::toAlways); }

}  // namespace

const Str TAdapter::strNotSpecified("*");

TAdapter::TAdapter(const Str& name, Type type, void* value, Boolean ownsValue, TArrayOf<TString>* texts,
                   Boolean ownsTexts, void* values)
  : typ(type), Name(name), Ptr(value), OwnerPtr(ownsValue), ADef(texts), OwnerADef(ownsTexts), pA(values)
{
  // With a null value, as TEnumI2 passes, the list keeps its current position.
  if (Ptr)
    PositionFromValue();
}

TAdapter::~TAdapter()
{
  // Deleting needs the real type behind the void pointer, so typ must match what was allocated.
  // The value list pA is not deleted here and stays its owner's.
  if (OwnerPtr && Ptr) {
    switch (typ) {
      case pvInteger:
      case pvEnumInteger: delete PInt(); break;
      case pvReal: delete PReal(); break;
      case pvStr: delete PStr(); break;
      default: break;
    }
  }
  if (OwnerADef)
    delete ADef;
}

void TAdapter::PositionFromValue()
{
  switch (typ) {
    case pvInteger:
    // The integer is taken as the position without a range check; readers of the texts test it
    // with ValidIndex. A real leaves the position alone until GetCurrent looks it up.
    case pvEnumInteger: SetPosition(*PInt()); break;
    case pvStr: SetPosition(Index(*PStr())); break;
    default: break;
  }
}

const Str& TAdapter::operator[](Integer position) const
{
  if (!ADef || !ADef->ValidIndex(position))
    return EmptyStr;
  return (*ADef)[position];
}

Integer TAdapter::Index(const Str& t) const { return ADef ? ADef->IndexOf(t) : -1; }

const Str& TAdapter::Text() const
{
  const Integer p = Position();
  return (*this)[p >= 0 ? p : 0];
}

Boolean TAdapter::IsSpecified() const
{
  const Integer p = Position();
  return p >= 0 && ADef && ADef->ValidIndex(p) && (*ADef)[p] != strNotSpecified;
}

Integer TAdapter::GetCurrent()
{
  SetPosition(0);
  if (!Ptr)
    return 0;
  Integer found = -1;
  switch (typ) {
    case pvInteger: found = Index(Str(*PInt())); break;
    case pvEnumInteger:
      // With a value list the first equal entry gives the position: values 10, 20, 30 and a bound
      // 20 give 1. Without one the integer is itself the position.
      if (pA) {
        const TArrayOf<int>& values = *pAInt();
        for (Integer i = 0; i < values.Count && found < 0; ++i)
          if (values[i] == *PInt())
            found = i;
      } else if (ADef && ADef->ValidIndex(*PInt())) {
        found = *PInt();
      }
      break;
    // A real is found through its formatted text, so an item written with another format does not
    // match and position 0 is used.
    case pvReal: found = Index(Str(*PReal(), 2, true, 7)); break;
    case pvStr: found = Index(*PStr()); break;
    default: break;
  }
  if (found < 0)
    found = 0;
  SetPosition(found);
  return found;
}

void TAdapter::Set(const Str& t)
{
  const Integer p = Index(t);
  SetPosition(p >= 0 ? p : 0);
  // SetI is virtual, so TEnumI2 writes its own per-item value here. If the chosen item is "*", the
  // bound value is left as it was.
  SetI(Position());
}

// The argument is ignored: the item comes from the list's current position, which must be set
// before the call.
void TAdapter::SetI(Integer)
{
  if (!Ptr || !IsSpecified())
    return;
  const Integer p = Position();
  const Str& t = (*ADef)[p];
  // A value list takes the place of parsing the text. A position beyond its end leaves the value
  // unchanged, and so does any kind other than real or integer.
  if (pA) {
    if (typ == pvReal && p < pAReal()->Count)
      *PReal() = (*pAReal())[p];
    else if (typ == pvInteger && p < pAInt()->Count)
      *PInt() = (*pAInt())[p];
    return;
  }
  switch (typ) {
    case pvReal: *PReal() = t.toReal(); break;
    case pvInteger: *PInt() = t.toInteger(); break;
    case pvEnumInteger: *PInt() = p; break;
    case pvStr: *PStr() = t; break;
    default: break;
  }
}

void TAdapter::toStream(TKmfData& S) const
{
  if (!Ptr && typ != pvEmpty)
    StreamMessage("Ошибка переменной TAdapter::toStream");
  switch (typ) {
    case pvInteger:
    case pvEnumInteger: S.Write(Ptr ? *PInt() : Integer(0)); break;
    case pvReal: S.Write(Ptr ? *PReal() : Real(0)); break;
    case pvStr: S.Write(Ptr ? *PStr() : EmptyStr); break;
    default: break;
  }
}

void TAdapter::fromStream(TKmfData& S)
{
  if (!Ptr && typ != pvEmpty)
    StreamMessage("Ошибка переменной TAdapter::fromStream");
  switch (typ) {
    case pvInteger:
    case pvEnumInteger: {
      // The read comes before the tests, so the stream moves on even without a bound value. An
      // error flag set by an earlier read also keeps the old value.
      const Integer v = S.ReadInteger();
      if (Ptr && !S.Error())
        *PInt() = v;
      break;
    }
    case pvReal: {
      const Real v = S.ReadReal();
      if (Ptr && !S.Error())
        *PReal() = v;
      break;
    }
    case pvStr: {
      // Reading into a local string keeps the bound one intact until the error flag has been
      // checked.
      Str v;
      S.Read(v);
      if (Ptr && !S.Error())
        PStr()->Swap(v);
      break;
    }
    default: break;
  }
}

TKmfData& operator<<(TKmfData& S, const TAdapter& A)
{
  A.toStream(S);
  return S;
}

TKmfData& operator>>(TKmfData& S, TAdapter& A)
{
  A.fromStream(S);
  return S;
}

// TEnumI2 -------------------------------------------------------------------

TEnumI2::TEnumI2(const Str& name, Integer& value) : TAdapter(name, pvEnumInteger, nullptr, false, nullptr, false)
{
  // The lists are members of this object: bind them once they exist.
  ADef = &Name;
  // Both lists are destroyed before the base destructor runs; the ownership flags passed as false
  // keep it from deleting them.
  pA = &R;
  // Set after the base constructor, so no position is derived from the value; GetCurrent does that
  // once the lists are filled.
  Ptr = &value;
}

void TEnumI2::SetI(Integer)
{
  const Integer p = Position();
  // With R holding 0, 5, 9 and position 2 the integer becomes 9. The extra index test covers an R
  // shorter than the list of texts.
  if (Ptr && IsSpecified() && R.ValidIndex(p))
    *PInt() = R[p];
}

void TEnumI2::toStream(TKmfData& S) const { TAdapter::toStream(S); }

void TEnumI2::fromStream(TKmfData& S) { TAdapter::fromStream(S); }
