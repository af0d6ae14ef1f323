// User-data storages of documents and of their objects.
#include "platform/zrapi/core/StorageImpl.h"

#include <algorithm>

#include "platform/zrapi/model3d/ModelImpl.h"

namespace zrapi::detail {

namespace {
// Stores named user data for a document or for single objects in it. The manager turns an object
// into its local number and asks the document for the storages under that number, 0 being the
// document itself; the storages find or make a storage by name, and a storage holds records of
// bytes or of objects under a key. All four Write overloads meet in Put. Calls are recorded first,
// then checked for an open document and then for an injected failure, so a closed document is
// refused before any injection is asked for.
std::string ByteCount(std::size_t n) {
  std::string r = "<";
  return (r += std::to_string(n)) += " bytes>";
}
}  // namespace

IUserDataStoragesPtr StorageMngObject::GetStorages(IZelmarAPIObject* object) {
  std::size_t e = Rec(Kind, "GetStorages", {JournalObject(object)});
  DocumentObject* doc = OwnerDocument();
  if (!doc || Injected(e, Kind, "GetStorages") != FailMode::Pass) return nullptr;
  std::uint32_t owner = 0;
  // A null object and the document itself both mean the document's own storages, under owner 0,
  // and leave lastObject_ as it was.
  if (object && Native(object) != static_cast<LivingObject*>(doc)) {
    // A face is numbered when it first gets storages; its storages live as
    // long as the session (a face is made anew when its document is read).
    if (auto* face = NativeAs<FaceObject>(object); face && face->Local() == 0 && face->OwnerDocument() == doc)
      face->SetLocal(doc->NewLocal());
    owner = doc->LocalOf(object);
    // LocalOf gives 0 for what is not in this document. Going on with 0 would hand out the
    // document's own storages instead.
    if (!owner) {
      Result(e, "none (not an object of this document)");
      return nullptr;
    }
    // Kept for GetStoragesEx, which is given no object and falls back on the last one accepted
    // here.
    lastObject_ = owner;
  }
  return IUserDataStoragesPtr(doc->Storages(owner, true));
}

IUserDataStoragesPtr StorageMngObject::GetStoragesEx(bool ofObject) {
  std::size_t e = Rec(Kind, "GetStoragesEx", {JournalBool(ofObject)});
  DocumentObject* doc = OwnerDocument();
  if (!doc || Injected(e, Kind, "GetStoragesEx") != FailMode::Pass) return nullptr;
  if (!ofObject) return IUserDataStoragesPtr(doc->Storages(0, true));
  // The object may have gone since GetStorages was called, so its number is looked up again.
  if (!lastObject_ || !doc->ByLocal(lastObject_)) {
    Result(e, "none (no object given yet)");
    return nullptr;
  }
  return IUserDataStoragesPtr(doc->Storages(lastObject_, true));
}

// --------------------------------------------------------------- by owner

StorageObject* StoragesObject::Find(const std::wstring& name) const {
  for (const auto& s : list_)
    if (s->StorageName() == name) return s.Get();
  return nullptr;
}

StorageObject* StoragesObject::Make(const std::wstring& name) {
  // A name already there gives the same storage again, so names stay unique within the list.
  if (StorageObject* s = Find(name)) return s;
  // The qualifier is needed: a plain Make would find this member function and not the factory in
  // detail.
  list_.push_back(detail::Make<StorageObject>(HostPtr(), doc_, name));
  return list_.back().Get();
}

IUserDataStoragePtr StoragesObject::GetStorage(const std::wstring& name) {
  std::size_t e = Rec(Kind, "GetStorage", {JournalText(name)});
  if (!OwnerDocument() || Injected(e, Kind, "GetStorage") != FailMode::Pass) return nullptr;
  // Storages are made on demand here, so an empty name is turned away before Make; FindStorage
  // never makes one.
  if (name.empty()) return nullptr;
  return IUserDataStoragePtr(Make(name));
}

IUserDataStoragePtr StoragesObject::FindStorage(const std::wstring& name) {
  std::size_t e = Rec(Kind, "FindStorage", {JournalText(name)});
  if (!OwnerDocument() || Injected(e, Kind, "FindStorage") != FailMode::Pass) return nullptr;
  IUserDataStoragePtr r(Find(name));
  Result(e, JournalObject(r.Get()));
  return r;
}

int StoragesObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(list_.size());
}

// Callers may still hold single storages, so each of them has to be cut off from the document too.
void StoragesObject::Detach() {
  doc_ = nullptr;
  for (const auto& s : list_) s->Detach();
}

// ------------------------------------------------------------ one storage

StorageRecord* StorageObject::FindRecord(const std::wstring& id) {
  for (StorageRecord& r : records_)
    if (r.Id == id) return &r;
  return nullptr;
}

// Does the work of all Write overloads. With add, the key must be new and the result is the
// record's position, or -1 on failure. Without it, an existing record is overwritten and the
// result is 1, or 0 on failure.
int StorageObject::Put(const char* member, int arity, const std::wstring& path, const std::wstring& name,
                       const std::wstring& key, bool add, const StorageValue* value, const TVOfKAO* objects) {
  std::vector<std::string> values{JournalText(path)};
  if (arity == 4) values.push_back(JournalText(name));
  values.push_back(value ? ByteCount(value->GetVectorUint8().size()) : JournalObjects(*objects));
  values.push_back(JournalText(key));
  std::size_t e = Rec(Kind, member, std::move(values));
  const int failed = add ? -1 : 0;
  DocumentObject* doc = OwnerDocument();
  if (!doc) {
    Result(e, std::to_string(failed) + " (closed)");
    return failed;
  }
  FailMode m = Injected(e, Kind, member, arity);
  // An injected MinusOne gives -1 even to the overloads that otherwise report failure as 0.
  if (m != FailMode::Pass) return m == FailMode::MinusOne ? -1 : failed;
  if (key.empty()) {
    Result(e, std::to_string(failed) + " (empty key)");
    return failed;
  }
  // Path "a" and key "k" give the id "a/k", an empty path gives "k". Read and Remove take this
  // whole id as their key.
  std::wstring id = path.empty() ? key : path + L"/" + key;
  StorageRecord* rec = FindRecord(id);
  if (add && rec) {
    Result(e, "-1 (key taken)");
    return -1;
  }
  if (!rec) {
    // With no name given the key serves as the name. An overwritten record keeps the name it was
    // made with.
    records_.push_back({id, name.empty() ? key : name, false, {}, {}, {}});
    rec = &records_.back();
  }
  // A record holds one kind of content at a time, so writing bytes over objects, or the reverse,
  // drops the former content.
  rec->IsObjects = objects != nullptr;
  rec->Bytes = value ? value->GetVectorUint8() : std::vector<std::uint8_t>{};
  rec->Objects.clear();
  // Numbers not yet resolved belong to the old content; left in place, they would let Resolve
  // replace the objects just written.
  rec->Locals.clear();
  if (objects)
    for (const IZelmarAPIObjectPtr& o : *objects)
      rec->Objects.push_back(doc->LocalOf(o.Get()) ? o : nullptr);
  doc->Touch();
  // The position counts from 0, so the first record added returns 0, which is a success here.
  int r = add ? static_cast<int>(rec - records_.data()) : 1;
  Result(e, std::to_string(r));
  return r;
}

int StorageObject::Write(const std::wstring& path, const std::wstring& name, const StorageValue& value,
                         const std::wstring& key) {
  return Put("Write", 4, path, name, key, true, &value, nullptr);
}

int StorageObject::Write(const std::wstring& path, const StorageValue& value, const std::wstring& key) {
  return Put("Write", 3, path, {}, key, false, &value, nullptr);
}

int StorageObject::Write(const std::wstring& path, const std::wstring& name, const TVOfKAO& objects,
                         const std::wstring& key) {
  return Put("Write", 4, path, name, key, true, nullptr, &objects);
}

int StorageObject::Write(const std::wstring& path, const TVOfKAO& objects, const std::wstring& key) {
  return Put("Write", 3, path, {}, key, false, nullptr, &objects);
}

bool StorageObject::Read(const std::wstring& key, StorageValue& value) {
  std::size_t e = Rec(Kind, "Read", {JournalText(key), "bytes"});
  // The output is reset before any check, so a failed read never leaves the caller's former value
  // in place.
  value = StorageValue();
  if (!OwnerDocument() || Injected(e, Kind, "Read") != FailMode::Pass) return false;
  StorageRecord* rec = FindRecord(key);
  // A record of the other kind counts as missing; the two Read overloads do not convert between
  // bytes and objects.
  if (!rec || rec->IsObjects) {
    Result(e, "false (no such record)");
    return false;
  }
  value = StorageValue(rec->Bytes);
  Result(e, ByteCount(rec->Bytes.size()));
  return true;
}

bool StorageObject::Read(const std::wstring& key, TVOfKAO& objects) {
  std::size_t e = Rec(Kind, "Read", {JournalText(key), "objects"});
  objects.clear();
  DocumentObject* doc = OwnerDocument();
  if (!doc || Injected(e, Kind, "Read") != FailMode::Pass) return false;
  StorageRecord* rec = FindRecord(key);
  if (!rec || !rec->IsObjects) {
    Result(e, "false (no such record)");
    return false;
  }
  // Objects deleted since the write come back as null in their old place, so A, B, C with B
  // deleted reads as A, null, C.
  for (const IZelmarAPIObjectPtr& o : rec->Objects) objects.push_back(doc->Owns(o.Get()) ? o : nullptr);
  Result(e, JournalObjects(objects));
  return true;
}

bool StorageObject::Remove(const std::wstring& key) {
  std::size_t e = Rec(Kind, "Remove", {JournalText(key)});
  DocumentObject* doc = OwnerDocument();
  if (!doc || Injected(e, Kind, "Remove") != FailMode::Pass) return false;
  auto n = std::erase_if(records_, [&](const StorageRecord& r) { return r.Id == key; });
  // Only a real removal touches the document; an unknown key leaves it as it was and returns
  // false.
  if (n) doc->Touch();
  return n > 0;
}

// Lists the ids of both kinds in the order the records were added, and does so even after the
// document was closed.
std::vector<std::wstring> StorageObject::GetKeys() {
  Rec(Kind, "GetKeys");
  std::vector<std::wstring> r;
  for (const StorageRecord& rec : records_) r.push_back(rec.Id);
  return r;
}

// The document's objects must be findable by number before this runs: a number without an object
// becomes null, and the numbers are then dropped.
void StorageObject::Resolve() {
  for (StorageRecord& r : records_) {
    // Records without pending numbers are skipped, so a second call changes nothing.
    if (!r.IsObjects || r.Locals.empty()) continue;
    r.Objects.clear();
    for (std::uint32_t local : r.Locals) {
      LivingObject* l = doc_ ? doc_->ByLocal(local) : nullptr;
      r.Objects.push_back(IZelmarAPIObjectPtr(l ? l->ApiObject() : nullptr));
    }
    r.Locals.clear();
  }
}

}  // namespace zrapi::detail
