// The system's records in the user storage "QuvoRivev" of host documents
// (bytes or lists of host objects, under the caller's key), and the
// variables of the current part.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

namespace {

const std::wstring StorageName = L"QuvoRivev";
const std::wstring RootPath;  // records live at the storage's root

// The storage of the document, or of Object when one is given, made when
// absent; none on any missing link.
zrapi::IUserDataStoragePtr StorageForWrite(const IZelmarDocumentPtr& Document, const IZelmarAPIObjectPtr& Object)
{
  zrapi::IUserDataStoragesMngPtr manager = Document ? Document->GetUserDataStoragesMng() : nullptr;
  zrapi::IUserDataStoragesPtr storages = manager ? manager->GetStorages(Object.Get()) : nullptr;
  return storages ? storages->GetStorage(StorageName) : nullptr;
}

// The same storage for reading: none when it was never made.
zrapi::IUserDataStoragePtr StorageForRead(const IZelmarDocumentPtr& Document, const IZelmarAPIObjectPtr& Object)
{
  zrapi::IUserDataStoragesMngPtr manager = Document ? Document->GetUserDataStoragesMng() : nullptr;
  zrapi::IUserDataStoragesPtr storages = manager ? manager->GetStorages(Object.Get()) : nullptr;
  return storages ? storages->FindStorage(StorageName) : nullptr;
}

// The answers of the host's two writes: the four-argument one gives the
// record's index or -1; the three-argument one non-zero on success.
constexpr int WriteFailed4 = -1;
Boolean Written3(int Answer) { return Answer != 0 && Answer != -1; }

// Writes a record through Write (the storage; true when written), then saves
// the document when asked and a record was written.
template <class WriteFn>
Boolean WriteRecord(const IZelmarDocumentPtr& Document, const IZelmarAPIObjectPtr& Object, Boolean NeedSave,
                    WriteFn Write)
{
  zrapi::IUserDataStoragePtr storage = StorageForWrite(Document, Object);
  if (!storage)
    return false;
  const Boolean result = Write(*storage);
  if (NeedSave && result)
    Document->Save();
  return result;
}

// Reads a record through Read (the storage; true when it holds data); false
// on any missing link and on any exception of the host.
template <class ReadFn>
Boolean ReadRecord(const IZelmarDocumentPtr& Document, const IZelmarAPIObjectPtr& Object, ReadFn Read)
{
  try {
    zrapi::IUserDataStoragePtr storage = StorageForRead(Document, Object);
    return storage && Read(*storage);
  } catch (...) {
    return false;
  }
}

}  // namespace

Boolean TModelerApi::drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVUI8& Data,
                                   Boolean NeedSave, const IZelmarAPIObjectPtr& Object)
{
  const std::wstring key = ToWide(NameData);
  return WriteRecord(iDocument, Object, NeedSave, [&](zrapi::IUserDataStorage& storage) {
    const zrapi::StorageValue value(Data);
    if (storage.Write(RootPath, key, value, key) != WriteFailed4)
      return true;
    return Written3(storage.Write(RootPath, value, key));
  });
}

Boolean TModelerApi::drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVOfKAO& Data,
                                   Boolean NeedSave, const IZelmarAPIObjectPtr& Object)
{
  const std::wstring key = ToWide(NameData);
  return WriteRecord(iDocument, Object, NeedSave, [&](zrapi::IUserDataStorage& storage) {
    const int answer = storage.Write(RootPath, Data, key);
    if (answer != -1)
      return Written3(answer);
    return storage.Write(RootPath, key, Data, key) != WriteFailed4;
  });
}

Boolean TModelerApi::drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVUI8& Data,
                                   const IZelmarAPIObjectPtr& Object)
{
  return ReadRecord(iDocument, Object, [&](zrapi::IUserDataStorage& storage) {
    zrapi::StorageValue value;
    storage.Read(ToWide(NameData), value);
    Data = value.GetVectorUint8();
    return !Data.empty();
  });
}

Boolean TModelerApi::drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVOfKAO& Data,
                                   const IZelmarAPIObjectPtr& Object)
{
  return ReadRecord(iDocument, Object, [&](zrapi::IUserDataStorage& storage) {
    storage.Read(ToWide(NameData), Data);
    return !Data.empty();
  });
}

IVariablePtr TModelerApi::drAddVariable(const Str& Name, const Real& Value, const Str& Note)
{
  const IPartPtr part = R3->IDoc3D ? R3->IDoc3D->GetTopPart() : nullptr;
  const IFeaturePtr feature(part);
  if (!feature)
    return nullptr;
  if (IVariablePtr v = feature->GetVariable(false, false, ToWide(Name))) {
    v->SetValue(Value);
    return v;
  }
  return part->AddVariable(ToWide(Name), ToWide(Note), Value);
}

void TModelerApi::drSetValue(const Str& Name, const Real& Value) { drAddVariable(Name, Value, Str()); }

}  // namespace drApi
