// User-data storages: named records that a library keeps inside a document,
// for the document itself or for one of its objects, saved with it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/zrapi/Base.h"

namespace zrapi {

/// The value of a storage record: a block of bytes, kept unchanged.
class StorageValue {
 public:
  StorageValue() = default;
  explicit StorageValue(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool IsEmpty() const { return bytes_.empty(); }
  const std::vector<std::uint8_t>& GetVectorUint8() const { return bytes_; }
  void SetVectorUint8(std::vector<std::uint8_t> bytes) { bytes_ = std::move(bytes); }

 private:
  std::vector<std::uint8_t> bytes_;
};

/// The storages of a document and of its objects.
class IUserDataStoragesMng : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IUserDataStoragesMng;
  static constexpr const char* Name = "IUserDataStoragesMng";
  /// The storages of `object` (an object of this document), or of the
  /// document itself when `object` is none. None for an object of another
  /// document.
  virtual IUserDataStoragesPtr GetStorages(IZelmarAPIObject* object) = 0;
  /// With `ofObject` false, the document's own storages. With true, the
  /// storages of the object last given to `GetStorages`; none when no
  /// object was given yet.
  virtual IUserDataStoragesPtr GetStoragesEx(bool ofObject) = 0;
};

/// The storages of one owner, by name.
class IUserDataStorages : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IUserDataStorages;
  static constexpr const char* Name = "IUserDataStorages";
  /// The storage `name`, made when it does not exist yet; none for an empty
  /// name.
  virtual IUserDataStoragePtr GetStorage(const std::wstring& name) = 0;
  /// The storage `name`; none when it does not exist.
  virtual IUserDataStoragePtr FindStorage(const std::wstring& name) = 0;
  virtual int GetCount() = 0;
};

/// One storage: records, each under a path and a key, holding bytes or a
/// list of objects of the document. The path groups records like a folder;
/// "" is the storage's root.
class IUserDataStorage : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IUserDataStorage;
  static constexpr const char* Name = "IUserDataStorage";
  /// Adds a new record `name` with `value` under `path` and `key`. Answers
  /// the record's index, or -1 when the key is taken or empty.
  virtual int Write(const std::wstring& path, const std::wstring& name, const StorageValue& value,
                    const std::wstring& key) = 0;
  /// Writes `value` into the record `key` under `path`, replacing what it
  /// held or adding it. Non-zero on success, 0 for an empty key.
  virtual int Write(const std::wstring& path, const StorageValue& value,
                    const std::wstring& key) = 0;
  /// The same pair for a list of objects of the document (none entries
  /// allowed; objects of other documents read back as none).
  virtual int Write(const std::wstring& path, const std::wstring& name, const TVOfKAO& objects,
                    const std::wstring& key) = 0;
  virtual int Write(const std::wstring& path, const TVOfKAO& objects, const std::wstring& key) = 0;
  /// Reads the bytes of the record `key` ("path/key" for a record under a
  /// path). False, with `value` emptied, when there is no such record of
  /// bytes.
  virtual bool Read(const std::wstring& key, StorageValue& value) = 0;
  /// Reads the objects of the record `key`; false, with the list emptied,
  /// when there is no such record of objects.
  virtual bool Read(const std::wstring& key, TVOfKAO& objects) = 0;
  /// Removes the record `key`; false when there is none.
  virtual bool Remove(const std::wstring& key) = 0;
  /// The keys of the records, in the order they were added.
  virtual std::vector<std::wstring> GetKeys() = 0;
};

}  // namespace zrapi
