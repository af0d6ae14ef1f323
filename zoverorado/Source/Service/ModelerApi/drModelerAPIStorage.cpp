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

}  // namespace

Boolean TModelerApi::drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVUI8& Data,
                                   Boolean NeedSave, const IZelmarAPIObjectPtr& Object)
{
  zrapi::IUserDataStoragePtr storage = StorageForWrite(iDocument, Object);
  if (!storage)
    return false;
  const std::wstring key = ToWide(NameData);
  const zrapi::StorageValue value(Data);
  Boolean result = true;
  if (storage->Write(RootPath, key, value, key) == WriteFailed4)
    result = Written3(storage->Write(RootPath, value, key));
  if (NeedSave && result)
    iDocument->Save();
  return result;
}

Boolean TModelerApi::drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVOfKAO& Data,
                                   Boolean NeedSave, const IZelmarAPIObjectPtr& Object)
{
  zrapi::IUserDataStoragePtr storage = StorageForWrite(iDocument, Object);
  if (!storage)
    return false;
  const std::wstring key = ToWide(NameData);
  const int answer = storage->Write(RootPath, Data, key);
  const Boolean result =
      answer == -1 ? storage->Write(RootPath, key, Data, key) != WriteFailed4 : Written3(answer);
  if (NeedSave && result)
    iDocument->Save();
  return result;
}

Boolean TModelerApi::drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVUI8& Data,
                                   const IZelmarAPIObjectPtr& Object)
{
  try {
    zrapi::IUserDataStoragePtr storage = StorageForRead(iDocument, Object);
    if (!storage)
      return false;
    zrapi::StorageValue value;
    storage->Read(ToWide(NameData), value);
    Data = value.GetVectorUint8();
    return !Data.empty();
  } catch (...) {
    return false;
  }
}

Boolean TModelerApi::drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVOfKAO& Data,
                                   const IZelmarAPIObjectPtr& Object)
{
  try {
    zrapi::IUserDataStoragePtr storage = StorageForRead(iDocument, Object);
    if (!storage)
      return false;
    storage->Read(ToWide(NameData), Data);
    return !Data.empty();
  } catch (...) {
    return false;
  }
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
