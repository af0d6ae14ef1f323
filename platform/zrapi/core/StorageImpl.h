// Private to the headless host: the user data storages of a document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/core/HostState.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/Storage.h"

namespace zrapi::detail {

// Declares the three layers of user data: a manager for the document, a set of storages for each
// owner, and the storages with their records. The set holds counted references to its storages,
// while all three hold only a bare pointer to the document. When the document goes away, Detach
// must be called on them so that this pointer is cleared; the set passes the call on to its
// storages. Until then OwnerDocument already answers null once the document is closed.
class StorageMngObject final : public Object<IUserDataStoragesMng> {
 public:
  StorageMngObject(std::shared_ptr<HostState> host, DocumentObject* doc)
      : Object(std::move(host)), doc_(doc) {}
  IUserDataStoragesPtr GetStorages(IZelmarAPIObject* object) override;
  IUserDataStoragesPtr GetStoragesEx(bool ofObject) override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }
  void Detach() { doc_ = nullptr; }

 private:
  DocumentObject* doc_;
  // Local number of the last object accepted by GetStorages; 0 while there has been none.
  std::uint32_t lastObject_ = 0;
};

/// One record of a storage.
struct StorageRecord {
  std::wstring Id, Name;  ///< Id: "path/key", or "key" at the root
  // Tells which content counts: Objects when true, Bytes when false.
  bool IsObjects = false;
  std::vector<std::uint8_t> Bytes;
  // May hold nulls, which keep the places of objects that could not be matched.
  TVOfKAO Objects;
  std::vector<std::uint32_t> Locals;  ///< the objects' local numbers, while not yet resolved
};

class StorageObject final : public Object<IUserDataStorage> {
 public:
  StorageObject(std::shared_ptr<HostState> host, DocumentObject* doc, std::wstring name)
      : Object(std::move(host)), doc_(doc), name_(std::move(name)) {}
  int Write(const std::wstring& path, const std::wstring& name, const StorageValue& value,
            const std::wstring& key) override;
  int Write(const std::wstring& path, const StorageValue& value, const std::wstring& key) override;
  int Write(const std::wstring& path, const std::wstring& name, const TVOfKAO& objects,
            const std::wstring& key) override;
  int Write(const std::wstring& path, const TVOfKAO& objects, const std::wstring& key) override;
  bool Read(const std::wstring& key, StorageValue& value) override;
  bool Read(const std::wstring& key, TVOfKAO& objects) override;
  bool Remove(const std::wstring& key) override;
  std::vector<std::wstring> GetKeys() override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

  const std::wstring& StorageName() const { return name_; }
  std::vector<StorageRecord>& Records() { return records_; }
  // Lets go of the objects so that a storage still held by a caller does not keep them alive; ids,
  // names and bytes remain.
  void Detach() {
    doc_ = nullptr;
    for (StorageRecord& r : records_) r.Objects.clear();
  }
  /// Turns the local numbers read from a file into objects.
  void Resolve();

 private:
  // Exactly one of value and objects must be given: objects is read without a test when value is
  // null. The arity is 4 for the overloads with a name, and only then is the name recorded.
  int Put(const char* member, int arity, const std::wstring& path, const std::wstring& name,
          const std::wstring& key, bool add, const StorageValue* value, const TVOfKAO* objects);
  StorageRecord* FindRecord(const std::wstring& id);
  DocumentObject* doc_;
  std::wstring name_;
  // Put keeps the ids unique. Adding a record may move the others, so pointers from FindRecord do
  // not outlast it.
  std::vector<StorageRecord> records_;
};

class StoragesObject final : public Object<IUserDataStorages> {
 public:
  StoragesObject(std::shared_ptr<HostState> host, DocumentObject* doc, std::uint32_t owner)
      : Object(std::move(host)), doc_(doc), owner_(owner) {}
  IUserDataStoragePtr GetStorage(const std::wstring& name) override;
  IUserDataStoragePtr FindStorage(const std::wstring& name) override;
  int GetCount() override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

  // Returns null for an unknown name; the pointer is borrowed from list_.
  StorageObject* Find(const std::wstring& name) const;
  StorageObject* Make(const std::wstring& name);
  const std::vector<Ref<StorageObject>>& List() const { return list_; }
  void Detach();

 private:
  DocumentObject* doc_;
  std::uint32_t owner_;
  std::vector<Ref<StorageObject>> list_;
};

}  // namespace zrapi::detail
