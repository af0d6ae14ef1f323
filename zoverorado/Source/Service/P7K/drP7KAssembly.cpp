// The list of assembly bodies and the mover.
#include "Service/P7K/drP7KAssembly.h"

#include "Service/Core/Messager.h"
#include "Service/Core/TCalculator.h"
#include "Service/Core/TDebug.h"
#include "Service/Core/TMemory.h"
#include "Service/Modeler/drModeler.h"
#include "Service/P7K/DebugSaveP7K.h"
#include "Service/P7K/drP7KJobParts.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <set>

namespace P7K {

namespace {

using TLock = std::lock_guard<std::recursive_mutex>;

void Trace(const TString& text) { TDebug::Instance().AOutput(text); }

/// A body with a shell that has faces.
bool HasFaces(const PkSolid* body) { return body && body->GetShell() && body->GetFacesCount() > 0; }

/// Releases the body when nothing uses it.
void ReleaseUnused(PkSolid* body)
{
  // A count above zero means another user still holds the body, so it is left alone.
  if (body && body->GetUseCount() == 0)
    body->Release();
}

/// The bodies of the build job running on this thread (none outside one).
thread_local TJobParts* JobParts = nullptr;

}  // namespace

// TJobParts -------------------------------------------------------------------------------------

void SetJobParts(TJobParts* Parts) { JobParts = Parts; }

// Releases the parts that were not handed on; after a full HandOn the store is empty and nothing
// happens here. The set keeps a body recorded twice from being asked for its use count after it
// has been released.
TJobParts::~TJobParts()
{
  std::set<PkSolid*> bodies;
  for (const TPart& p : Storage)
    bodies.insert(p.Body);
  bodies.erase(nullptr);
  for (PkSolid* body : bodies)
    ReleaseUnused(body);
}

// Moves the job's parts to the shared list in saving order and numbers their copies anew, since
// the list may have grown meanwhile. StorageCount and StorageItem also show the parts of the
// calling thread's current job, so this job must no longer be set through SetJobParts, or its own
// parts would be counted too.
void TJobParts::HandOn()
{
  TADetailPart& list = ADP;
  for (std::size_t k = 0; k < Storage.size(); ++k) {
    TPart& p = Storage[k];
    Integer copies = 0;
    // Counted afresh for each part, so parts handed on in earlier passes count as well: with two
    // bodies of 5/0 listed and two in the job, the job's get copies 2 and 3. SavedAs holds the
    // code given to Add, because SetStorageSuffics may have changed the suffix in Id since.
    for (Integer i = 0, n = list.StorageCount(); i < n; ++i) {
      const TPart r = list.StorageItem(i);
      if (r.Body && r.IsDC(SavedAs[k].DC(), SavedAs[k].Suffics()))
        ++copies;
    }
    p.Id.SetCopy(copies % 256);
    list.AddStored(p.Body, p.Id, p.Mt, p.Pearent);
    // The list owns the body from here on; the null keeps the destructor from releasing it as
    // well.
    p.Body = nullptr;
  }
  Storage.clear();
  SavedAs.clear();
}

// TPart -----------------------------------------------------------------------------------------

void TPart::Set(PkSolid* body, TDetailCode code, const TMtr3D& matrix, TDetailCode parent)
{
  Body = body;
  Id = code;
  Mt = matrix;
  Pearent = parent;
  // A null body still leaves the code, matrix and parent set; only the attribute is left out.
  if (!Body)
    return;
  TMtr3D copy(matrix);
  TMemory block(reinterpret_cast<Byte*>(copy.V), static_cast<Integer>(sizeof copy.V));
  TAttr(TString(NameAttrMtr), block).Write(Body);
}

// TMover ----------------------------------------------------------------------------------------

TMover::TMover()
  : Marking(64, 64),
    NameAttr_FdX("TAttr_FdX"),
    NameAttr_FdY("TAttr_FdY"),
    NameAttr_FdZ("TAttr_FdZ"),
    NameAttr_FV("TAttr_FV"),
    NameAttr_K("TAttr_K")
{
  // The order of these five must match iFdX to iK, by which the other methods reach them. K alone
  // goes in as a Real, the form Move asks for.
  Marking.Add(TAttr(NameAttr_FdX, Str("0")));
  Marking.Add(TAttr(NameAttr_FdY, Str("0")));
  Marking.Add(TAttr(NameAttr_FdZ, Str("0")));
  Marking.Add(TAttr(NameAttr_FV, Str("0")));
  Marking.Add(TAttr(NameAttr_K, Real(0)));
}

void TMover::WriteMarks(PkSolid* solid) const
{
  for (Integer i = 0; i < Marking.Count; ++i)
    Marking[i].Write(solid);
}

void TMover::Mark(PkSolid* solid)
{
  if (!solid)
    return;
  TLock lock(MarkLock);
  WriteMarks(solid);
}

Boolean TMover::ReadMark(PkSolid* solid)
{
  if (!solid)
    return false;
  TLock lock(MarkLock);
  Boolean found = false;
  // Each pass overwrites the answer, so it tells about K only because K stands last in Marking.
  for (Integer i = 0; i < Marking.Count; ++i)
    found = Marking[i].Read(solid);
  return found;
}

// Works from the shared marks, not from those on the solid, so a body with marks of its own has to
// go through ReadMark first.
void TMover::Move(PkSolid* solid, Real K)
{
  if (!solid)
    return;
  TLock lock(MarkLock);
  const auto text = [this](Integer i) { return Marking[i].AsStr() ? *Marking[i].AsStr() : Str(); };
  Real* stored = Marking[iK].AsReal();
  TCalculator calculator;
  calculator.SetVariables(text(iFV));
  calculator.SetVariable("K", stored ? *stored : 0);
  // The shift is the difference of the expressions at the new and the stored K, so constant terms
  // drop out: for "2*K+7" going from K = 10 to 15, x0 is 27, the new value 37 and the shift 10.
  const Real x0 = calculator.Calculate(text(iFdX));
  const Real y0 = calculator.Calculate(text(iFdY));
  const Real z0 = calculator.Calculate(text(iFdZ));
  calculator.SetVariable("K", K);
  const PkVector3D d(calculator.Calculate(text(iFdX)) - x0, calculator.Calculate(text(iFdY)) - y0,
                     calculator.Calculate(text(iFdZ)) - z0);
  // Keeping the old K does no harm to later moves: the expressions have the same values at both,
  // so a shift measured from the stored K comes out the same.
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) == 0)
    return;
  solid->Move(d);
  Marking[iK].Let(K);
  Marking[iK].Write(solid);
}

void TMover::LetMark(Integer index, const Str& text)
{
  TLock lock(MarkLock);
  Marking[index].Let(text);
}

void TMover::ClearMark(Integer index)
{
  TLock lock(MarkLock);
  if (TString* s = Marking[index].AsStr())
    s->Clear();
}

void TMover::SetFdX(const Str& expression) { LetMark(iFdX, expression); }
void TMover::SetFdY(const Str& expression) { LetMark(iFdY, expression); }
void TMover::SetFdZ(const Str& expression) { LetMark(iFdZ, expression); }

void TMover::SetFdX(const Str& expression, const Str& variables)
{
  // Held over both calls so that no other thread can use the new expression with the old
  // variables. LetMark locks again, which the recursive mutex allows.
  TLock lock(MarkLock);
  LetMark(iFdX, expression);
  LetMark(iFV, variables);
}

void TMover::SetFdY(const Str& expression, const Str& variables)
{
  TLock lock(MarkLock);
  LetMark(iFdY, expression);
  LetMark(iFV, variables);
}

void TMover::SetFdZ(const Str& expression, const Str& variables)
{
  TLock lock(MarkLock);
  LetMark(iFdZ, expression);
  LetMark(iFV, variables);
}

void TMover::SetVars(const Str& variables) { LetMark(iFV, variables); }
void TMover::ClearFdX() { ClearMark(iFdX); }
void TMover::ClearFdY() { ClearMark(iFdY); }
void TMover::ClearFdZ() { ClearMark(iFdZ); }

// TADetailPart ----------------------------------------------------------------------------------

TADetailPart::TADetailPart() : Assembly(256, 256), Storage(256, 256) {}

TADetailPart ADP;

Integer TADetailPart::Add(PkSolid* body, Integer detail, Integer suffics)
{
  // A body without faces still gets a record, with a null body, so the caller gets an index in
  // either case.
  if (body && !HasFaces(body)) {
    Trace("Попитка записи пустой детали");
    ReleaseUnused(body);  // handed over but not kept
    body = nullptr;
  }
  TLock lock(Lock);
  // Only records with a body are counted, and the number wraps at 256: the 257th body of one code
  // gets copy 0 again.
  Integer copies = 0;
  for (Integer i = 0; i < Storage.Count; ++i)
    if (Storage[i].Body && Storage[i].IsDC(detail, suffics))
      ++copies;
  // Only ADP looks at the thread's job; another list works on its own arrays alone. The job's
  // parts are numbered and indexed as if they followed the shared ones: with 10 shared records the
  // job's third part gets index 12, which holds while the shared list keeps its length.
  if (TJobParts* job = this == &ADP ? JobParts : nullptr) {  // a build job's body
    for (const TPart& p : job->Storage)
      copies += p.Body && p.IsDC(detail, suffics) ? 1 : 0;
    TPart record;
    record.Body = body;
    record.Id.Set(detail, suffics, copies % 256);
    job->Storage.push_back(record);
    // Must stay in step with the job's Storage, since HandOn pairs the two by position.
    job->SavedAs.push_back(TDetailCode(detail, suffics));
    return Storage.Count + static_cast<Integer>(job->Storage.size()) - 1;
  }
  TPart record;
  record.Body = body;
  record.Id.Set(detail, suffics, copies % 256);
  Storage.Add(record);
  if (DebugP7K.Data->Level > 0) {
    DebugP7K.Clear();
    DebugP7K.AddSolid(body);
    DebugP7K.WriteP7K("D:\\TADetailPart_Add");
  }
  return Storage.Count - 1;
}

// Unlike Add, this goes to the shared list even while the thread has a job set, and takes the copy
// index as given; HandOn relies on both.
Integer TADetailPart::AddStored(PkSolid* body, TDetailCode code, const TMtr3D& matrix, TDetailCode parent)
{
  TLock lock(Lock);
  TPart record;
  record.Body = body;
  record.Id = code;
  record.Mt = matrix;
  record.Pearent = parent;
  Storage.Add(record);
  return Storage.Count - 1;
}

// Does not write the "Mtr" attribute onto the body, as TPart::Set would.
void TADetailPart::AddPlaced(PkSolid* body, TDetailCode code, const TMtr3D& matrix, TDetailCode parent)
{
  TLock lock(Lock);
  TPart record;
  record.Body = body;
  record.Id = code;
  record.Mt = matrix;
  record.Pearent = parent;
  Assembly.Add(record);
}

Integer TADetailPart::ReplaceBody(PkSolid* Old, PkSolid* Now)
{
  // Without the second test a body replaced by itself would count as changed and could be released
  // while still listed.
  if (!Old || Old == Now)
    return 0;
  TLock lock(Lock);
  Integer changed = 0;
  for (TArrayOf<TPart>* list : {&Storage, &Assembly})
    for (Integer i = 0; i < list->Count; ++i)
      if ((*list)[i].Body == Old) {
        (*list)[i].Body = Now;
        ++changed;
      }
  // Released only after both lists have let go of it, and not at all if no record held it.
  if (changed > 0)
    ReleaseUnused(Old);
  return changed;
}

void TADetailPart::drInsert(Integer detail, Integer suffics, const TMtr3D& M)
{
  TLock lock(Lock);
  for (Integer i = 0; i < Storage.Count; ++i) {
    if (!Storage[i].Id.Is(detail, suffics, 0))
      continue;
    PkSolid* body = Storage[i].Body;
    // A record without a usable body places nothing itself, but its children are still placed
    // below.
    if (HasFaces(body)) {
      PkSolid* copy = body->Duplicate();
      PkMatrix3D matrix;
      copy->Transform(*M.toPkMatrix3D(matrix));
      {
        // MarkLock is taken inside Lock. The mover's own methods take MarkLock alone, so the two
        // are not taken in the opposite order here.
        TLock marks(MarkLock);
        WriteMarks(copy);
      }
      if (detail == 0)
        Trace(" Попитка втавить пустой код детали");
      TPart placed;
      placed.Set(copy, TDetailCode(detail, suffics), M, TDetailCode());
      Assembly.Add(placed);
    }
    break;
  }
  for (Integer i = 0; i < Storage.Count; ++i) {
    const TPart child = Storage[i];
    // Without the test for 0, a call for detail 0 and suffix 0 would take every record without a
    // parent for a child.
    if (child.Pearent.Int() == 0 || !child.Pearent.Is(detail, suffics))
      continue;
    TMtr3D matrix;
    // A child's matrix is relative to its parent: a child set 10 along X under a parent moved by
    // 100 along X ends at 110. The recursion ends only if the parent codes form no loop;
    // SetPearent prevents the shortest one, a record that is its own parent.
    matrix.Multiply(child.Mt, M);
    drInsert(child.Id.DC(), child.Id.Suffics(), matrix);
  }
}

// The body stays with the list, so the pointer is good only until Modify, ReplaceBody or Clear
// releases it.
PkSolid* TADetailPart::PfA(Integer detail, Integer suffics, Integer copy) const
{
  TLock lock(Lock);
  for (Integer i = 0; i < Storage.Count; ++i)
    if (Storage[i].Id.Is(detail, suffics, copy))
      return Storage[i].Body;
  if (const TJobParts* job = this == &ADP ? JobParts : nullptr)
    for (const TPart& p : job->Storage)
      if (p.Id.Is(detail, suffics, copy))
        return p.Body;
  return nullptr;
}

// Changes the first matching record only. If there is none, the body is not taken over and stays
// with the caller.
void TADetailPart::Modify(PkSolid* body, Integer detail, Integer suffics, Integer copy)
{
  if (!body)
    return;
  TLock lock(Lock);
  for (Integer i = 0; i < Storage.Count; ++i) {
    if (!Storage[i].Id.Is(detail, suffics, copy))
      continue;
    PkSolid* old = Storage[i].Body;
    Storage[i].Body = body;
    // The old body may be the new one or stand in another stored record; in both cases it must not
    // be released.
    bool stillListed = old == body;
    for (Integer j = 0; j < Storage.Count && !stillListed; ++j)
      stillListed = Storage[j].Body == old;
    if (!stillListed)
      ReleaseUnused(old);
    return;
  }
}

// The reference is used after the lock is gone. That works because a std::map does not move its
// entries when other threads add theirs, and each thread asks only for its own stack.
TArrayOf<TDetailCode>& TADetailPart::Pearents() const
{
  TLock lock(Lock);
  auto found = APearents.find(std::this_thread::get_id());
  if (found == APearents.end())
    found = APearents.emplace(std::this_thread::get_id(), TArrayOf<TDetailCode>(32, 32)).first;
  return found->second;
}

void TADetailPart::OpenPearent(TModeler3D& modeler, Integer detail, Integer suffics)
{
  modeler.R2->DI.cDetail = detail;
  modeler.R2->DI.cSuffics = suffics;
  Pearents().Add(TDetailCode(detail, suffics));
}

void TADetailPart::ClosePearent(TModeler3D& modeler)
{
  TArrayOf<TDetailCode>& stack = Pearents();
  if (stack.Count == 0) {
    Messager.LiftBox("Error TADetailPart::ClosePearent", TMessager::toAlways);
    return;
  }
  stack.Pop();
  // With no parent below, the modeler keeps the closed part's codes: after opening 5/0 and 7/1,
  // the first close brings back 5/0 and the second leaves it.
  if (stack.Count == 0)
    return;
  modeler.R2->DI.cDetail = stack.Last().DC();
  modeler.R2->DI.cSuffics = stack.Last().Suffics();
}

// A part saved while it is itself on top gets parent 0, even if another parent is open below it.
// With 5/0 on top, a record 7/1 gets parent 5/0 and a record 5/0 gets none.
void TADetailPart::SetPearent(TPart& record) const
{
  const TArrayOf<TDetailCode>& stack = Pearents();
  if (stack.Count == 0 || stack.Last().Is(record.Id.DC(), record.Id.Suffics()))
    record.Pearent = TDetailCode();
  else
    record.Pearent = stack.Last();
}

void TADetailPart::SetPearent(Integer index)
{
  TLock lock(Lock);
  if (Storage.ValidIndex(index))
    SetPearent(Storage[index]);
}

Boolean TADetailPart::IsCurrentPearent() const { return Pearents().Count > 0; }

TArrayOf<TDetailCode> TADetailPart::APearent() const { return Pearents(); }

Integer TADetailPart::AssemblyCount() const
{
  TLock lock(Lock);
  return Assembly.Count;
}

PkSolid* TADetailPart::AssemblyItem(Integer index) const
{
  TLock lock(Lock);
  return Assembly.ValidIndex(index) ? Assembly[index].Body : nullptr;
}

std::optional<TPart> TADetailPart::AssemblyGet(TDetailCode code) const
{
  TLock lock(Lock);
  for (Integer i = 0; i < Assembly.Count; ++i)
    if (Assembly[i].Id == code)
      return Assembly[i];
  Trace(TString("Не нашли деталь сборки ") + TString(code.DC()));
  return std::nullopt;
}

// On a thread with a job, ADP appears as the shared records followed by that job's parts; the
// parts of other jobs are not seen.
Integer TADetailPart::StorageCount() const
{
  TLock lock(Lock);
  const TJobParts* job = this == &ADP ? JobParts : nullptr;
  return Storage.Count + (job ? static_cast<Integer>(job->Storage.size()) : 0);
}

TPart TADetailPart::StorageItem(Integer index) const
{
  TLock lock(Lock);
  if (const TJobParts* job = this == &ADP ? JobParts : nullptr; job && index >= Storage.Count) {
    // With 10 shared records, index 11 is the job's part 1. An index past the end gives an empty
    // record with a null body.
    const auto k = static_cast<std::size_t>(index - Storage.Count);
    return k < job->Storage.size() ? job->Storage[k] : TPart();
  }
  return Storage.ValidIndex(index) ? Storage[index] : TPart();
}

Integer TADetailPart::StorageLast() const
{
  TLock lock(Lock);
  if (const TJobParts* job = this == &ADP ? JobParts : nullptr; job && !job->Storage.empty())
    return Storage.Count + static_cast<Integer>(job->Storage.size()) - 1;
  return Storage.MaxIndex();
}

void TADetailPart::SetStorageSuffics(Integer index, Integer suffics)
{
  TLock lock(Lock);
  if (TJobParts* job = this == &ADP ? JobParts : nullptr; job && index >= Storage.Count) {
    // Only the suffix in Id changes; SavedAs keeps the one given to Add, by which HandOn counts
    // copies.
    const auto k = static_cast<std::size_t>(index - Storage.Count);
    if (k < job->Storage.size())
      job->Storage[k].Id.SetSuffics(suffics);
    return;
  }
  if (index >= 0)
    Storage.Item(index).Id.SetSuffics(suffics);
}

void TADetailPart::Clear(Boolean DeleteBodies)
{
  TLock lock(Lock);
  if (DeleteBodies) {
    // A body listed twice is released once.
    std::set<PkSolid*> bodies;
    for (Integer i = 0; i < Storage.Count; ++i)
      bodies.insert(Storage[i].Body);
    for (Integer i = 0; i < Assembly.Count; ++i)
      bodies.insert(Assembly[i].Body);
    // The bodies are gathered from both lists before the first release, so none is touched after
    // it is gone.
    bodies.erase(nullptr);
    for (PkSolid* body : bodies)
      ReleaseUnused(body);
    for (Integer i = 0; i < Storage.Count; ++i)
      Storage[i].Body = nullptr;
    for (Integer i = 0; i < Assembly.Count; ++i)
      Assembly[i].Body = nullptr;
  }
  Storage.Clear();
  Assembly.Clear();
  // The stacks are emptied but their map entries stay, so references from Pearents remain valid.
  // Other threads use their stacks without the lock, so none may be opening or closing parents
  // during this call.
  for (auto& [thread, stack] : APearents)
    stack.Clear();
}

void TADetailPart::ClearAssembly(Boolean) 
{
  TLock lock(Lock);
  Assembly.Clear();
}

// Records move, so indexes from Add or AddStored at or after From no longer fit afterwards.
void TADetailPart::OrderStorage(Integer From)
{
  TLock lock(Lock);
  if (From < 0)
    From = 0;
  if (From >= Storage.Count)
    return;
  const auto key = [](const TPart& p) {
    return std::make_tuple(p.Id.DC(), p.Id.Suffics(), p.Id.Copy());
  };
  // Sorts the tail only: 7/0 copy 1, 5/2 copy 0, 5/0 copy 0 becomes 5/0, 5/2, 7/0.
  std::stable_sort(Storage.Array() + From, Storage.Array() + Storage.Count,
                   [&](const TPart& a, const TPart& b) { return key(a) < key(b); });
}

}  // namespace P7K
