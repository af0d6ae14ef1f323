// The result list of an operation: the bodies it hands to the host, matched
// against the previous results so that every body keeps its id.
#include "Service/Z3D/drZ3D.h"

#include <cstdio>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace Z3D {

// Matches new bodies to the thread ids of the previous run and writes them into the host's result
// array. Init copies that array into LastResult, so it has to run before Clear empties the array.
// Add then takes an id from the copy, checks it against the ids already written and passes body
// and id to Push, while Modify and Remove go to Push with an id the caller supplies.
void TOperationResult::Trace(const TString& Text) { TDebug::Instance().Output(Text); }

void TOperationResult::Init(zrapi::TAResult& R)
{
  pAResult = &R;
  LastResult.Clear();
  for (const zrapi::SolidResult& r : R) {
    if (!r.m_solid)
      continue;
    TThreadSolid t;
    t.ItemName = r.m_solid->GetItemName();
    t.Thread = r.m_idThread;
    P7K::GetAttrDC(r.m_solid, t.DC, t.Suffics);
    LastResult.Add(t);
  }
}

void TOperationResult::Clear()
{
  if (pAResult)
    pAResult->clear();
  // The remembered bodies stay, and only their marks are dropped, so the next pass can match each
  // of them again.
  for (TThreadSolid& t : LastResult)
    t.Excluded = false;
}

UInteger TOperationResult::GetThread(PkSolid* S)
{
  if (!S || LastResult.Count == 0)
    return ThreadAddResult;
  const SimpleName name = S->GetItemName();
  // A suffics of -1 switches off the suffix test in the loop below.
  Integer detail = 0, suffics = -1;
  const Boolean hasDetail = P7K::GetAttrDC(S, detail, suffics);
  for (TThreadSolid& t : LastResult) {
    if (t.Excluded || t.ItemName != name)
      continue;
    if (hasDetail && detail != t.DC)
      continue;
    if (suffics != -1 && suffics != t.Suffics)
      continue;
    // An entry answers only once per pass: if two entries that fit the same body hold threads 3
    // and 4, the first such body gets 3 and the second 4.
    t.Excluded = true;
    return t.Thread;
  }
  return ThreadAddResult;
}

// Only reads the copy and ignores the Excluded marks, so repeated calls give the same id.
UInteger TOperationResult::GetThread(Integer DC, Integer Suffics) const
{
  for (const TThreadSolid& t : LastResult)
    if (t.DC == DC && t.Suffics == Suffics)
      return t.Thread;
  return ThreadAddResult;
}

PkSolid* TOperationResult::GetSolid(UInteger Thread) const
{
  if (pAResult)
    for (const zrapi::SolidResult& r : *pAResult)
      if (r.m_idThread == Thread)
        return r.m_solid;
  return nullptr;
}

void TOperationResult::Add(PkSolid* S)
{
  if (!S || !pAResult)
    return;
  UInteger id = GetThread(S);
  CheckThread2(S, id);
  Push(S, id);
}

void TOperationResult::Modify(PkSolid* S, UInteger Thread) { Push(S, Thread); }

void TOperationResult::Remove(UInteger Thread)
{
  // A removal is written as an entry too: an empty body under the id to be removed.
  if (Thread != 0 && pAResult)
    Push(new PkSolid(new PkFaceShell(), nullptr), Thread);
}

void TOperationResult::Add(const P7K::TADetailPart& A)
{
  for (Integer i = 0, n = A.AssemblyCount(); i < n; ++i)
    Add(A.AssemblyItem(i));
}

void TOperationResult::Add(const TASolidZ3D& A)
{
  for (const TSolidZ3D& e : A)
    if (e.Modify)
      Modify(e.Solid, e.Tread);
}

void TOperationResult::Remove(const TASolidZ3D& A)
{
  for (const TSolidZ3D& e : A)
    if (!e.Modify)
      Remove(e.Tread);
}

void TOperationResult::CheckThread2(PkSolid* S, UInteger& Thread)
{
  if (!pAResult || Thread == ThreadAddResult)
    return;
  for (const zrapi::SolidResult& r : *pAResult) {
    if (r.m_idThread != Thread)
      continue;
    TString name, marking, note;
    P7K::GetAttrName(S, name, marking, note);
    Trace(DC(TString(" ! Повторне поглинання щось не те")) + TString(" ") + name + TString(" ") + marking);
    // Changes the caller's id, so that Add writes the body under ThreadAddResult and no second
    // entry takes over the same thread.
    Thread = ThreadAddResult;
    return;
  }
}

void TOperationResult::Push(PkSolid* S, UInteger Thread)
{
  if (Thread == 0 || !S || !pAResult)
    return;
  zrapi::TAResult& list = *pAResult;
  // A leading entry with no body and id 0 is filled in place instead of being followed by a new
  // one, so its m_idDefs, which DebugView lists as removed threads, stays at the front.
  if (!list.empty() && !list.front().m_solid && list.front().m_idThread == 0) {
    list.front().SetSolid(S);
    list.front().m_idThread = Thread;
    return;
  }
  list.emplace_back(S, std::vector<unsigned>{}, Thread);
}

void TOperationResult::DebugView() const
{
  if (Empty())
    return;
  // The longest text is ten digits, a comma and the terminator, 12 of the 16 characters.
  char buf[16];
  TString removed("Remove thread ");
  for (unsigned id : pAResult->front().m_idDefs) {
    std::snprintf(buf, sizeof buf, "%02u,", id);
    removed += TString(buf);
  }
  Messager.LiftBox(removed, TMessager::toAlways);
  TString added("Add thread ");
  for (const zrapi::SolidResult& r : *pAResult) {
    std::snprintf(buf, sizeof buf, "%02u,", r.m_idThread);
    added += TString(buf);
  }
  Messager.LiftBox(added, TMessager::toAlways);
}

}  // namespace Z3D
