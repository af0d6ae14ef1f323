// Selection and choose managers of documents.
#include "platform/zrapi/core/SelectionImpl.h"

#include <algorithm>

#include "platform/zrapi/documents/DocumentsImpl.h"

namespace zrapi::detail {

namespace {

// Keeps two lists of a document's objects, the selected and the chosen ones, with the same rules
// for both. Objects come in through AddTo, go out through RemoveFrom, and PruneList drops those
// the document no longer owns. The public methods record the call first, and those that change a
// list then give up if the document is gone or a failure is injected. Reads prune before they
// look, so counts and indexes refer to objects still owned. The choose manager also remembers the
// level under which each object was chosen.
bool Contains(const TVOfKAO& list, IZrUnknown* o) {
  return std::any_of(list.begin(), list.end(), [&](const IZelmarAPIObjectPtr& p) { return Native(p.Get()) == Native(o); });
}

/// Adds the objects of `objects` that belong to `doc` and are not in `list`.
int AddTo(TVOfKAO& list, const TVOfKAO& objects, DocumentObject* doc) {
  int n = 0;
  for (const IZelmarAPIObjectPtr& o : objects) {
    // The list grows during the loop, so a repeat within objects is skipped too: with A in the
    // list, adding A, B, B counts 1.
    if (!o || !doc->Owns(o.Get()) || Contains(list, o.Get())) continue;
    list.push_back(o);
    ++n;
  }
  return n;
}

// Compares by Native, so an object is found even when it is given through a different interface
// pointer. Null entries are passed over, and the result counts what was really removed.
int RemoveFrom(TVOfKAO& list, const TVOfKAO& objects) {
  int n = 0;
  for (const IZelmarAPIObjectPtr& o : objects)
    if (o) n += static_cast<int>(std::erase_if(list, [&](const IZelmarAPIObjectPtr& p) { return Native(p.Get()) == Native(o.Get()); }));
  return n;
}

// Without a document nothing can be owned, so the whole list is emptied.
void PruneList(TVOfKAO& list, DocumentObject* doc) {
  std::erase_if(list, [&](const IZelmarAPIObjectPtr& p) { return !doc || !doc->Owns(p.Get()); });
}

}  // namespace

bool SelectionObject::Select(const TVOfKAO& objects) {
  std::size_t e = Rec(Kind, "Select", {JournalObjects(objects)});
  DocumentObject* doc = OwnerDocument();
  if (!doc || Injected(e, Kind, "Select") != FailMode::Pass) return false;
  PruneList(list_, doc);
  int n = AddTo(list_, objects, doc);
  Result(e, std::to_string(n) + " added");
  // False also when every object was already selected or belongs elsewhere; the selection is then
  // intact apart from the pruning.
  return n > 0;
}

bool SelectionObject::Unselect(const TVOfKAO& objects) {
  std::size_t e = Rec(Kind, "Unselect", {JournalObjects(objects)});
  if (!OwnerDocument() || Injected(e, Kind, "Unselect") != FailMode::Pass) return false;
  return RemoveFrom(list_, objects) > 0;
}

bool SelectionObject::UnselectAll() {
  std::size_t e = Rec(Kind, "UnselectAll");
  if (!OwnerDocument() || Injected(e, Kind, "UnselectAll") != FailMode::Pass) return false;
  list_.clear();
  return true;
}

TVOfKAO SelectionObject::GetSelectedObjects() {
  std::size_t e = Rec(Kind, "GetSelectedObjects");
  Prune();
  Result(e, JournalObjects(list_));
  return list_;
}

zrManagerTypeEnum SelectionObject::GetManagerType() {
  Rec(Kind, "GetManagerType");
  // Asks doc_ itself and not OwnerDocument, so a closed document that is still attached reports
  // its own kind; after Detach the answer is zrManager3D.
  return doc_ && Is2D(doc_->Type()) ? zrManager2D : zrManager3D;
}

void SelectionObject::Prune() { PruneList(list_, OwnerDocument()); }

bool ChooseObject::Choose(const TVOfKAO& objects) {
  std::size_t e = Rec(Kind, "Choose", {JournalObjects(objects)});
  DocumentObject* doc = OwnerDocument();
  if (!doc || Injected(e, Kind, "Choose") != FailMode::Pass) return false;
  PruneList(list_, doc);
  std::size_t before = list_.size();
  int n = AddTo(list_, objects, doc);
  // AddTo appends, so the new objects are those from before onwards: with 2 in the list and 3
  // added, entries 2, 3 and 4 get the current level. Objects chosen earlier keep theirs.
  for (std::size_t i = before; i < list_.size(); ++i) types_[Native(list_[i].Get())] = current_;
  Result(e, std::to_string(n) + " added");
  return n > 0;
}

bool ChooseObject::Unchoose(const TVOfKAO& objects) {
  std::size_t e = Rec(Kind, "Unchoose", {JournalObjects(objects)});
  if (!OwnerDocument() || Injected(e, Kind, "Unchoose") != FailMode::Pass) return false;
  return RemoveFrom(list_, objects) > 0;
}

bool ChooseObject::UnchooseAll() {
  std::size_t e = Rec(Kind, "UnchooseAll");
  if (!OwnerDocument() || Injected(e, Kind, "UnchooseAll") != FailMode::Pass) return false;
  // The levels in types_ stay behind; GetChosenType looks in list_ first, and choosing an object
  // again overwrites its level.
  list_.clear();
  return true;
}

TVOfKAO ChooseObject::GetChosenObjects() {
  std::size_t e = Rec(Kind, "GetChosenObjects");
  Prune();
  Result(e, JournalObjects(list_));
  return list_;
}

zrManagerTypeEnum ChooseObject::GetManagerType() {
  Rec(Kind, "GetManagerType");
  return doc_ && Is2D(doc_->Type()) ? zrManager2D : zrManager3D;
}

void ChooseObject::Prune() { PruneList(list_, OwnerDocument()); }

int SelectionObject::GetCount() {
  std::size_t e = Rec(Kind, "GetCount");
  Prune();
  Result(e, std::to_string(list_.size()));
  return static_cast<int>(list_.size());
}

IModelObjectPtr SelectionObject::GetModelObject(int index) {
  std::size_t e = Rec(Kind, "GetModelObject", {JournalNumber(index)});
  // Pruning can shift the entries, so it has to come before the index is checked and used.
  Prune();
  if (index < 0 || index >= static_cast<int>(list_.size())) return nullptr;
  IModelObjectPtr r(list_[index]);
  Result(e, JournalObject(r.Get()));
  return r;
}

zrObj3dTypeEnum SelectionObject::GetObjectType(int index) {
  std::size_t e = Rec(Kind, "GetObjectType", {JournalNumber(index)});
  Prune();
  IModelObjectPtr m = index >= 0 && index < static_cast<int>(list_.size()) ? IModelObjectPtr(list_[index]) : nullptr;
  // Both an index out of range and an entry that is no model object end up as o3d_unknown.
  zrObj3dTypeEnum r = m ? m->GetModelObjectType() : o3d_unknown;
  Result(e, std::to_string(r));
  return r;
}

// Affects later calls of Choose only; the number is taken as it is, without a range check.
void ChooseObject::SetCurrentManagerType(int type) {
  Rec(Kind, "SetCurrentManagerType", {JournalNumber(type)});
  current_ = type;
}

int ChooseObject::GetCurrentManagerType() {
  Rec(Kind, "GetCurrentManagerType");
  return current_;
}

int ChooseObject::GetChosenType(IZrUnknown* object) {
  std::size_t e = Rec(Kind, "GetChosenType", {JournalObject(object)});
  Prune();
  int r = -1;
  // The test must come first: operator[] would otherwise add an entry with level 0 for an object
  // never chosen, and -1 would not be returned for it.
  if (Contains(list_, object)) r = types_[Native(object)];
  Result(e, std::to_string(r));
  return r;
}

}  // namespace zrapi::detail
