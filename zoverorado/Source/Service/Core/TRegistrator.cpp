// Announced parameters, their edits and stored values, the list of named
// variables and expressions, and the process-wide objects of both.
#include "Service/Core/TRegistrator.h"

#include <vector>

#include "Service/Core/JobCapture.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDependence.h"

// Process-wide objects, made on first use whatever the order in which the
// library's static initialisers run.
TRegistrator& GetRegistrator()
{
  static TRegistrator registrator;
  return registrator;
}

namespace {

/// The variables of the build job running on this thread (none outside one).
thread_local TAVariable* JobVariables = nullptr;

TAVariable& ProcessVariables()
{
  static TAVariable variables;
  return variables;
}

}  // namespace

// A thread with a job list works on that list; the other threads share the process one.
TAVariable& GetAVariable() { return JobVariables ? *JobVariables : ProcessVariables(); }

// Affects the calling thread only and takes no ownership; null returns the thread to the process
// list.
void JobCapture::SetVariables(TAVariable* List) { JobVariables = List; }

TDependences& GetDependences()
{
  static TDependences dependences(256, 256);
  return dependences;
}

// TAVariable ----------------------------------------------------------------

namespace {

TLinkedVariablesMaker LinkedVariablesMaker = nullptr;

}  // namespace

// The old maker is handed back so that a caller can put it in place again; null turns the hook
// off.
TLinkedVariablesMaker TAVariable::SetLinkedVariablesMaker(TLinkedVariablesMaker maker)
{
  const TLinkedVariablesMaker previous = LinkedVariablesMaker;
  LinkedVariablesMaker = maker;
  return previous;
}

void TAVariable::drAddLinkedVariables(TModeler3D* modeler, Boolean parametric)
{
  if (modeler && parametric && LinkedVariablesMaker)
    LinkedVariablesMaker(*this, modeler, parametric);
}

void TAVariable::AddVar(const Str& name, Real* p, const Str& note)
{
  if (!p)
    return;
  std::lock_guard<std::mutex> hold(Lock);
  TIdVariable& v = AVariables.emplace_back();
  v.Set(*p, name);
  v.Value = *p;
  v.Hint = note;
}

// The returned reference leads into the list entry, so it must not be used once that entry is
// removed or moved.
Real& TAVariable::AddExp(Real value, const Str& text)
{
  std::lock_guard<std::mutex> hold(Lock);
  TIdVariable& v = AVariables.emplace_back();
  v.Type = TVariablePtr::pvExpresionReal;
  v.SetExp(value, text);
  return v.Value;
}

// For a job's list the order of preference is: a process variable, a variable of this list, a
// process expression, an expression of this list.
TIdVariable* TAVariable::GetVariable(const Real& r)
{
  TIdVariable* outer = nullptr;
  if (this == JobVariables) {  // a job's list: the process's entries come first
    // The process list takes and gives back its own lock here, before this list's lock is taken,
    // so the two are not held together.
    outer = ProcessVariables().GetVariable(r);
    if (outer && outer->Type != TVariablePtr::pvExpresionReal)
      return outer;
  }
  std::lock_guard<std::mutex> hold(Lock);
  TIdVariable* mine = FindVariable(r);
  if (outer && (!mine || mine->Type == TVariablePtr::pvExpresionReal))
    return outer;
  return mine;
}

// Matches by address, not by value, and a variable wins over an expression wherever it stands. It
// takes no lock itself; GetVariable holds Lock around the call.
TIdVariable* TAVariable::FindVariable(const Real& r)
{
  TIdVariable* expression = nullptr;
  for (TIdVariable& v : AVariables) {
    if (v.PData != &r)
      continue;
    if (v.Type != TVariablePtr::pvExpresionReal)
      return &v;
    if (!expression)
      expression = &v;
  }
  return expression;
}

Str TAVariable::GetExp(const Real& r)
{
  // r must be the registered object itself: a copy has another address and comes out as a plain
  // number.
  if (const TIdVariable* v = GetVariable(r))
    return v->Comment;
  return Str(r, 2, true, 7);
}

// TRegistrator --------------------------------------------------------------

void TRegistrator::Announce(Integer id, TVariablePtr::TypeVarianble kind, void* value, const Str& comment,
                            const Str& hint)
{
  if (!CheckId(id)) {
    Messager.LiftBox(Str("Ошибка регистрации "), TMessager::toAlways);
    return;
  }
  TIdVariable v;
  v.Set(kind, value, id);
  v.Comment = comment;
  v.Hint = hint;
  Add(v);
}

void TRegistrator::Announcement(Integer id, Real& value, const Str& comment, const Str& hint)
{
  Announce(id, TVariablePtr::pvReal, &value, comment, hint);
}

void TRegistrator::Announcement(Integer id, Integer& value, const Str& comment, const Str& hint)
{
  Announce(id, TVariablePtr::pvInteger, &value, comment, hint);
}

// Refusing 0 and below keeps 0 free as the answer GetId gives for an unknown address.
Boolean TRegistrator::CheckId(Integer id) const
{
  if (id <= 0)
    return false;
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Id == id)
      return false;
  return true;
}

TIdVariable* TRegistrator::Get(Integer id)
{
  if (id == 0)
    return nullptr;
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Id == id)
      return &(*this)[i];
  return nullptr;
}

const TIdVariable* TRegistrator::Find(const void* p) const
{
  if (!p)
    return nullptr;
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].PData == p)
      return &(*this)[i];
  return nullptr;
}

TIdVariable* TRegistrator::Find(const void* p)
{
  return const_cast<TIdVariable*>(static_cast<const TRegistrator*>(this)->Find(p));
}

Integer TRegistrator::GetId(const void* p) const
{
  const TIdVariable* v = Find(p);
  return v ? v->Id : 0;
}

Str TRegistrator::GetComment(const void* p) const
{
  const TIdVariable* v = Find(p);
  return v ? v->Comment : Str();
}

Str TRegistrator::GetTitul(const void* p) const
{
  const TIdVariable* v = Find(p);
  return v ? v->Hint : Str();
}

Real* TRegistrator::GetPReal(Integer id)
{
  TIdVariable* v = Get(id);
  return v && v->Type == TVariablePtr::pvReal ? v->PDataReal() : nullptr;
}

Integer* TRegistrator::GetPInteger(Integer id)
{
  TIdVariable* v = Get(id);
  return v && v->Type == TVariablePtr::pvInteger ? v->PDataInteger() : nullptr;
}

void TRegistrator::MarkEdit(void* p)
{
  // Dependences hear of the change even when p is not an announced parameter.
  Dependences.Change(p);
  const TIdVariable* v = Find(p);
  if (!v || v->Id == 0)
    return;
  if (!EditedId.Exist(v->Id))
    EditedId.Add(v->Id);
  StoreEdit();
}

// Rebuilds the whole image from current values, one record per registered id in EditedId order.
// The records are read back by that order: with ids 7 and 3, the first belongs to 7.
void TRegistrator::StoreEdit()
{
  if (Replaying > 0) {
    // The stored values are still being read back: store once they all are.
    StorePending = true;
    return;
  }
  TKmfData S;
  for (Integer i = 0; i < EditedId.Count; ++i)
    if (const TIdVariable* v = Get(EditedId[i]))
      v->TVariablePtr::toStream(S);
  std::vector<Byte> image;
  S.to(image);
  EditedStream = image;
}

void TRegistrator::MakeEdit()
{
  TKmfData S;
  S.fromMemory(EditedStream.Pointer, static_cast<UInteger>(EditedStream.Pointer ? EditedStream.Size : 0));
  // The records follow the ids as they were when the values were stored;
  // ids that the replay itself adds have no record.
  const TArrayOf<int> ids(EditedId);
  // While this is above zero, a MarkEdit set off by Change only notes that storing is due; storing
  // at once would save old values for parameters not read yet. A counter, not a flag, lets replays
  // nest.
  ++Replaying;
  for (Integer i = 0; i < ids.Count; ++i) {
    TIdVariable* v = Get(ids[i]);
    // StoreEdit writes no record for an unregistered id, so the same ids must be registered at
    // storing and at replay to keep the records in step.
    if (!v)
      continue;
    v->TVariablePtr::fromStream(S);
    Dependences.Change(v->PData);
  }
  --Replaying;
  if (Replaying == 0 && StorePending) {
    StorePending = false;
    StoreEdit();
  }
}

// Restores one parameter only. Records before it have to be stepped over to reach its own, and
// Dependences are not told.
void TRegistrator::MakeEdit(void* p)
{
  if (!p)
    return;
  TKmfData S;
  S.fromMemory(EditedStream.Pointer, static_cast<UInteger>(EditedStream.Pointer ? EditedStream.Size : 0));
  for (Integer i = 0; i < EditedId.Count; ++i) {
    TIdVariable* v = Get(EditedId[i]);
    if (!v)
      continue;
    if (v->PData == p) {
      v->TVariablePtr::fromStream(S);
      return;
    }
    v->SkipRecord(S);
  }
}

void TRegistrator::toStream(TKmfData& S)
{
  EditedId.toStream2(S);
  // Picks up values changed since the last MarkEdit.
  StoreEdit();
  EditedStream.toStream(S);
}

// Reads in the order toStream wrote. The parameters keep their values until MakeEdit applies the
// image.
void TRegistrator::fromStream(TKmfData& S)
{
  EditedId.fromStream2(S);
  EditedStream.fromStream(S);
}
