// Typed pointers to program values: setting from a text, the text of a value,
// and the record form in the binary stream.
#include "Service/Core/TVariablePtr.h"

#include "Service/Core/BoundProcess.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/TRegistrator.h"

Boolean TVariablePtr::Let(const Str& text)
{
  if (!PData)
    return false;
  if (Type == pvInteger) {
    const Integer v = text.toInteger();
    // An unchanged value returns before MarkEdit, so retyping the same number neither records an
    // edit nor triggers a redraw.
    if (v == *PDataInteger())
      return false;
    *PDataInteger() = v;
  } else if (Type == pvReal) {
    const Real v = text.toReal();
    if (v == *PDataReal())
      return false;
    *PDataReal() = v;
  } else {
    return false;
  }
  // Must follow the assignment: MarkEdit runs the dependences from this address and stores the
  // present values of edited parameters, so it would otherwise work with the old value.
  Registrator.MarkEdit(PData);
  if (IBoundProcess* p = CurrentBoundProcess()) {
    p->ChangeValue(PData, true, false, nullptr, -1);
    p->RedrawPhantom();
  }
  return true;
}

Str TVariablePtr::GetText() const
{
  if (!PData)
    return Str();
  switch (Type) {
    case pvReal: return Str(*PDataReal(), 2, true, 7);
    case pvInteger: return Str(*PDataInteger());
    case pvStr: return *PDataStr();
    case pvBoolean: return Str(*PDataBoolean());
    default: return Str();
  }
}

void TVariablePtr::toStream(TKmfData& S) const
{
  // The reader learns the length of an adapter's value from the adapter itself. With none bound,
  // pvEmpty is written instead, a kind that is skipped without reading further bytes.
  if (Type == pvAdapter && !PData) {
    S.Write(Integer(pvEmpty));
    return;
  }
  S.Write(Integer(Type));
  switch (Type) {
    // The zero keeps the record at its full length, so whatever follows is still found at the
    // right place.
    case pvReal: S.Write(PData ? *PDataReal() : Real(0)); break;
    case pvInteger: S.Write(PData ? *PDataInteger() : Integer(0)); break;
    case pvStr: S.Write(PData ? *PDataStr() : EmptyStr); break;
    case pvAdapter: PAdapter()->toStream(S); break;
    default: break;
  }
}

void TVariablePtr::fromStream(TKmfData& S)
{
  const Integer stored = S.ReadInteger();
  // The stored value is still consumed on a mismatch: a pvReal record met by a pvInteger variable
  // has its real read and dropped, leaving the stream at the next field. A stored pvAdapter that
  // lands here always marks an error, since its length needs a bound adapter.
  if (stored != Type || !PData) {
    if (!SkipValue(S, stored))
      S.SetError();
    return;
  }
  // A value cut short by the end of the data is not applied.
  switch (Type) {
    case pvReal: {
      const Real v = S.ReadReal();
      if (!S.Error())
        *PDataReal() = v;
      break;
    }
    case pvInteger: {
      const Integer v = S.ReadInteger();
      if (!S.Error())
        *PDataInteger() = v;
      break;
    }
    case pvStr: {
      // Read into a temporary and swapped in only on success, so a truncated string leaves the
      // bound one intact.
      Str v;
      S.Read(v);
      if (!S.Error())
        PDataStr()->Swap(v);
      break;
    }
    case pvAdapter: PAdapter()->fromStream(S); break;
    default: break;
  }
}

void TVariablePtr::SkipRecord(TKmfData& S) const
{
  if (!SkipValue(S, S.ReadInteger()))
    S.SetError();
}

Boolean TVariablePtr::SkipValue(TKmfData& S, Integer storedKind) const
{
  switch (storedKind) {
    case pvReal: S.ReadReal(); return true;
    case pvInteger: S.ReadInteger(); return true;
    case pvStr: {
      Str dropped;
      S.Read(dropped);
      return true;
    }
    case pvAdapter: {
      // The form follows from the adapter's kind, known only for a bound adapter.
      if (Type != pvAdapter || !PData)
        return false;
      // Reached only through SkipRecord, as fromStream reads a bound adapter directly. The record
      // holds just pvAdapter, so the length rests on the adapter's present kind matching the one
      // that was written.
      switch (PAdapter()->Kind()) {
        case TAdapter::pvInteger:
        case TAdapter::pvEnumInteger: S.ReadInteger(); return true;
        case TAdapter::pvReal: S.ReadReal(); return true;
        case TAdapter::pvStr: {
          Str dropped;
          S.Read(dropped);
          return true;
        }
        default: return true;
      }
    }
    default:
      // The other kinds store no value; a kind outside the table is damage.
      return storedKind >= pvEmpty && storedKind < pvCount;
  }
}

// TIdVariable ---------------------------------------------------------------

Str TIdVariable::GetDim() const
{
  if (Value >= 0)
    return Comment;
  // The parentheses make the minus apply to the whole expression: a Comment of "a-b" with Value -5
  // gives "-(a-b)".
  Str r("-(");
  r.Add(Comment);
  r.Add(')');
  return r;
}

void TIdVariable::toStream(TKmfData& S) const
{
  TVariablePtr::toStream(S);
  S.Write(Id);
  S.Write(Comment);
  S.Write(Hint);
}

void TIdVariable::fromStream(TKmfData& S)
{
  TVariablePtr::fromStream(S);
  // In older streams the record ends after the value; reading on would consume the next record.
  // Id, Comment and Hint then keep their present contents.
  if (S.Version() < 86)
    return;
  S.Read(Id);
  S.Read(Comment);
  S.Read(Hint);
}
