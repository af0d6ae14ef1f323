// Private to the headless host: the application object and its services.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Documents.h"
#include "platform/zrapi/core/HostState.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/Transfer.h"

namespace zrapi::detail {

// Brings the application object and the service objects it hands out together on one shared
// HostState, which each of them receives through the Object base. ApplicationObject owns the open
// documents, remembers which one is active and keeps a counted reference to the services, so a
// caller can be given the same object again. Several services carry no data members, so what they
// report or change has to live in the host state or in the application. Documents enter through
// AddDocument and leave through RemoveDocument, while the active pointer is set separately and
// does not own its document.
class ApplicationObject final : public Object<IApplication> {
 public:
  explicit ApplicationObject(std::shared_ptr<HostState> host);
  ~ApplicationObject() override;

  IZelmarDocumentPtr GetActiveDocument() override;
  IDocumentsPtr GetDocuments() override;
  IProgressBarPtr GetProgressBar() override;
  void GetSystemVersion(int& major, int& minor, int& release, int& build) override;
  ISystemSettingsPtr GetSystemSettings() override;
  IZelmarErrorPtr GetZelmarError() override;
  ILibraryManagerPtr GetLibraryManager() override;
  IApplicationServicesPtr GetApplicationServices() override;
  IZelmarDictionaryPtr GetDictionary() override;
  int ShowMessageBox(const std::wstring& text, const std::wstring& caption, int style,
                     int option) override;
  int GetInterfaceLock() override;
  void SetInterfaceLock(int lock) override;
  zrHideMessageEnum GetHideMessage() override;
  void SetHideMessage(zrHideMessageEnum mode) override;
  IProcessParamPtr NewProcessParam() override;
  IApplicationEventsPtr GetApplicationEvents() override;
  IZelmarDocumentPtr StopProcess(int flag) override;
  bool ExecuteCommand(int commandId) override;
  IAttrTypeMngPtr GetAttrTypeMng(const std::wstring& library) override;
  IPropertyMngPtr GetPropertyMng(int kind) override;  // Sheets.cpp

  // The open documents.
  const std::vector<Ref<DocumentObject>>& Documents() const { return docs_; }
  DocumentObject* Active() const { return active_; }
  // Takes a counted reference by value, so a caller can move its own in. RemoveDocument needs only
  // a plain pointer, because it merely identifies the entry.
  void AddDocument(Ref<DocumentObject> doc);
  void RemoveDocument(DocumentObject* doc);
  // Only stores the pointer: it neither adds the document to docs_ nor tests that it is there.
  // Null is accepted and means that no document is active.
  void SetActive(DocumentObject* doc) { active_ = doc; }
  /// The open document saved in `path` (compared as normalised paths).
  DocumentObject* FindOpen(const std::filesystem::path& path) const;
  /// The model in the file `path`, which is not open, read for a drawing's
  /// view: the document read before for a view while the file holds the
  /// very bytes it was read from (`kept` true: the caller lets it be), else
  /// read now and, unless the file changed while it was read or the
  /// library's features had a hand in the model, kept for the next view
  /// (the latest two files). Null when it cannot be read, with the host's
  /// error set.
  Ref<DocumentObject> ModelForViews(const std::filesystem::path& path, bool& kept);
  void CloseAll();
  LibraryObject* Library(const std::wstring& path);
  IZelmarLibraryActionsPtr Actions();
  ITransferServicePtr Transfer();

 private:
  std::vector<Ref<DocumentObject>> docs_;
  // Not counted, unlike the entries of docs_, so it does not keep a document alive; it is null
  // until SetActive is given one.
  DocumentObject* active_ = nullptr;
  Ref<DocumentsObject> documents_;
  Ref<ProgressBarObject> progress_;
  Ref<SettingsObject> settings_;
  Ref<ErrorObject> error_;
  Ref<LibraryManagerObject> libraryManager_;
  Ref<ServicesObject> services_;
  Ref<DictionaryObject> dictionary_;
  std::vector<Ref<LibraryObject>> libraries_;
  Ref<ActionsObject> actions_;
  Ref<TransferObject> transfer_;
  /// The models kept for views (ModelForViews), the latest first.
  struct ViewModel {
    std::filesystem::path Path;
    // The whole content rather than a time stamp, so a file rewritten with the same bytes still
    // matches. The price is a copy of the file in memory for each kept model.
    std::vector<char> Bytes;
    Ref<DocumentObject> Doc;
  };
  std::vector<ViewModel> viewModels_;

 public:
  ApplicationEventsObject& Events();

 private:
  Ref<ApplicationEventsObject> events_;

 public:
  AttrTypeMngObject& AttrTypes();

 private:
  // Members are destroyed in reverse order of declaration, so this reference goes first, then
  // events_ and the kept view models, and docs_ last. Moving a declaration changes that order.
  Ref<AttrTypeMngObject> attrTypes_;
};

// Has no list of its own; the open documents are held in ApplicationObject::docs_.
class DocumentsObject final : public Object<IDocuments> {
 public:
  using Object::Object;
  int GetCount() override;
  IZelmarDocumentPtr GetItem(int index) override;
  IZelmarDocumentPtr Add(DocumentTypeEnum type, bool visible) override;
  IZelmarDocumentPtr Open(const std::wstring& path, bool visible, bool readOnly) override;
};

class ProgressBarObject final : public Object<IProgressBar> {
 public:
  using Object::Object;
  void Start(int min, int max, const std::wstring& text, bool reset) override;
  void SetPosition(int position) override;
  void SetProgress(int position, const std::wstring& text, bool reset) override;
  void Stop(int position, const std::wstring& text, bool reset) override;
};

class SettingsObject final : public Object<ISystemSettings> {
 public:
  using Object::Object;
  std::wstring GetDirectory(int kind) override;
  bool GetActivateNewLocalCS() override;
  void SetActivateNewLocalCS(bool on) override;

 private:
  // Kept in this object and not in the host state, so a newly made SettingsObject starts with
  // false again.
  bool activateLocalCS_ = false;
};

class ErrorObject final : public Object<IZelmarError> {
 public:
  using Object::Object;
  int GetErrorCode() override;
  std::wstring GetErrorText() override;
  void ResetError() override;
};

class LibraryManagerObject final : public Object<ILibraryManager> {
 public:
  using Object::Object;
  IProceduresLibrariesPtr GetProceduresLibraries() override;

 private:
  Ref<LibrariesObject> libraries_;
};

class LibrariesObject final : public Object<IProceduresLibraries> {
 public:
  using Object::Object;
  int GetCount() override;
  IProceduresLibraryPtr GetItem(int index) override;
  IProceduresLibraryPtr GetItemByFile(const std::wstring& path) override;
};

// One class implements both the library and the resources module interface, so both views of a
// library rest on the same index.
class LibraryObject final : public Object<IProceduresLibrary, IResourcesModule> {
 public:
  // The host pointer is moved into the base, so the parameter is empty by the time a constructor
  // body would run; use the base's access to the host instead.
  LibraryObject(std::shared_ptr<HostState> host, std::size_t index)
      : Object(std::move(host)), index_(index) {}
  std::wstring GetFileName() override;
  std::wstring GetFontName() override;
  std::wstring GetTitle() override;
  IResourcesModulePtr GetResourcesModule() override;
  void ShowHelp(int topic, int helpType) override;
  int ExecuteLoop() override;
  void ExitLoop(int code) override;
  std::wstring LoadString(unsigned id, IResourcesModule* module) override;

 private:
  // A position and not a pointer, so it stays usable when the list grows, provided that the
  // entries before it keep their places.
  std::size_t index_;  ///< in HostState::Libraries
};

class ServicesObject final : public Object<IApplicationServices> {
 public:
  using Object::Object;
  std::wstring GetModulePath(const void* address) override;
};

class DictionaryObject final : public Object<IZelmarDictionary> {
 public:
  using Object::Object;
  std::wstring Translate(const std::wstring& text) override;
};

// The class declares no members, so the callbacks given to these setters have to be kept outside
// it.
class ActionsObject final : public Object<IZelmarLibraryActions> {
 public:
  using Object::Object;
  void SetRunCommand(const RunCommandFn& run) override;
  void SetCommandState(const CommandStateFn& state) override;
  void SetLibraryId(const LibraryIdFn& id) override;
};

class TransferObject final : public Object<ITransferService> {
 public:
  using Object::Object;
  using Object::GetReference;  // the service's own reference, beside an object's
  // Declaring this overload hides the inherited GetReference by C++ name lookup. The
  // using-declaration above brings it back; without it, asking a TransferObject for its own
  // reference would not compile.
  std::int64_t GetReference(IZrUnknown* object) override;
  IZelmarAPIObjectPtr GetObjectByReference(std::int64_t reference, std::int64_t document) override;
  WrapSomething GetCoreObject(IZrUnknown* object) override;
  IZelmarAPIObjectPtr GetApiObject(const WrapSomething& object) override;
  PkSolid* GetSolid(IZrUnknown* body) override;
  PkFace* GetFace(IZrUnknown* face) override;
  PkCurveEdge* GetEdge(IZrUnknown* edge) override;
};

}  // namespace zrapi::detail
