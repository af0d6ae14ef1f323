// The application object and its services.
#include "platform/zrapi/core/ApplicationImpl.h"

#include <dlfcn.h>

#include <algorithm>
#include <fstream>

#include "platform/zrapi/process/EventsImpl.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/features/SketchEditorImpl.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"

namespace zrapi::detail {

// Sets up the host's application object, whose services are made once in the constructor and
// handed out again by its getters, and which owns the open documents and a small cache of models
// read for views. A call from a program is first noted in the journal through `Rec`; many getters
// then ask `Injected` whether this call is to fail, and `Result` notes an answer. The service
// objects keep little themselves: they read and write the shared `HostState`, and the library
// objects find their way back here through `Host().App`. That pointer is set first in the
// constructor and cleared last in the destructor.
ApplicationObject::ApplicationObject(std::shared_ptr<HostState> host) : Object(std::move(host)) {
  HostState& h = Host();
  h.App = this;
  documents_ = Make<DocumentsObject>(HostPtr());
  progress_ = Make<ProgressBarObject>(HostPtr());
  settings_ = Make<SettingsObject>(HostPtr());
  error_ = Make<ErrorObject>(HostPtr());
  libraryManager_ = Make<LibraryManagerObject>(HostPtr());
  services_ = Make<ServicesObject>(HostPtr());
  dictionary_ = Make<DictionaryObject>(HostPtr());
  actions_ = Make<ActionsObject>(HostPtr());
  transfer_ = Make<TransferObject>(HostPtr());
}

// Documents are detached while `Host().App` still names this object. Clearing it afterwards lets
// code that tests the pointer, such as `LibrariesObject::GetItem`, see null instead of a destroyed
// object.
ApplicationObject::~ApplicationObject() {
  CloseAll();
  Host().App = nullptr;
}

IZelmarDocumentPtr ApplicationObject::GetActiveDocument() {
  std::size_t e = Rec(Kind, "GetActiveDocument");
  // A failure mode other than `Pass` gives the caller the same null as having no active document.
  if (Injected(e, Kind, "GetActiveDocument") != FailMode::Pass) return nullptr;
  // `active_` holds no reference of its own; `docs_` keeps the document alive. Code that takes a
  // document out of `docs_` must therefore reset `active_` as well.
  IZelmarDocumentPtr r(active_ ? static_cast<IZelmarDocument*>(active_) : nullptr);
  Result(e, JournalObject(r.Get()));
  return r;
}

IDocumentsPtr ApplicationObject::GetDocuments() {
  std::size_t e = Rec(Kind, "GetDocuments");
  if (Injected(e, Kind, "GetDocuments") != FailMode::Pass) return nullptr;
  return IDocumentsPtr(documents_.Get());
}

IProgressBarPtr ApplicationObject::GetProgressBar() {
  std::size_t e = Rec(Kind, "GetProgressBar");
  if (Injected(e, Kind, "GetProgressBar") != FailMode::Pass) return nullptr;
  return IProgressBarPtr(progress_.Get());
}

void ApplicationObject::GetSystemVersion(int& major, int& minor, int& release, int& build) {
  std::size_t e = Rec(Kind, "GetSystemVersion");
  const HostOptions& o = Host().Options;
  major = o.Major;
  minor = o.Minor;
  release = o.Release;
  build = o.Build;
  Result(e, std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) +
                "." + std::to_string(build));
}

ISystemSettingsPtr ApplicationObject::GetSystemSettings() {
  std::size_t e = Rec(Kind, "GetSystemSettings");
  if (Injected(e, Kind, "GetSystemSettings") != FailMode::Pass) return nullptr;
  return ISystemSettingsPtr(settings_.Get());
}

IZelmarErrorPtr ApplicationObject::GetZelmarError() {
  std::size_t e = Rec(Kind, "GetZelmarError");
  if (Injected(e, Kind, "GetZelmarError") != FailMode::Pass) return nullptr;
  return IZelmarErrorPtr(error_.Get());
}

ILibraryManagerPtr ApplicationObject::GetLibraryManager() {
  std::size_t e = Rec(Kind, "GetLibraryManager");
  if (Injected(e, Kind, "GetLibraryManager") != FailMode::Pass) return nullptr;
  return ILibraryManagerPtr(libraryManager_.Get());
}

IApplicationServicesPtr ApplicationObject::GetApplicationServices() {
  std::size_t e = Rec(Kind, "GetApplicationServices");
  if (Injected(e, Kind, "GetApplicationServices") != FailMode::Pass) return nullptr;
  return IApplicationServicesPtr(services_.Get());
}

IZelmarDictionaryPtr ApplicationObject::GetDictionary() {
  std::size_t e = Rec(Kind, "GetDictionary");
  if (Injected(e, Kind, "GetDictionary") != FailMode::Pass) return nullptr;
  return IZelmarDictionaryPtr(dictionary_.Get());
}

// Nothing is displayed: the answer comes from the hide mode or from the answers prepared in
// `User`, and the box is recorded there for later inspection.
int ApplicationObject::ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                                      int style, int option) {
  HostState& h = Host();
  std::size_t e = Rec(Kind, "ShowMessageBox",
                      {JournalText(text), JournalText(caption), JournalNumber(style), JournalNumber(option)});
  MessageBoxRecord box;
  box.Text = JournalText(text);
  box.Caption = JournalText(caption);
  box.Style = style;
  // The style packs two codes: bits 4 to 7 are the icon, bits 0 to 3 the buttons. A style of 0x24
  // gives icon 0x20 and buttons 4.
  box.Icon = style & 0xF0;
  box.Buttons = style & 0x0F;
  box.Option = option;
  box.InterfaceLock = h.InterfaceLock;
  bool question = box.Buttons == zrMBYesNo || box.Buttons == zrMBYesNoCancel;
  // A hidden box answers itself. In the yes mode a question gets Yes and other boxes OK; in the
  // remaining mode a question gets No, a box with only OK gets OK, and the others get Cancel.
  if (h.Hide != zrHideMessageNo) {
    box.Hidden = true;
    if (h.Hide == zrHideMessageYes)
      box.Answer = question ? zrAnswerYes : zrAnswerOk;
    else
      box.Answer = question ? zrAnswerNo : box.Buttons == zrMBOk ? zrAnswerOk : zrAnswerCancel;
  } else {
    box.Answer = h.User.TakeAnswer(box.Buttons);
  }
  // Copied out because `box` is moved into the record before the return.
  int answer = box.Answer;
  Result(e, std::to_string(answer) + (box.Hidden ? " (hidden)" : ""));
  h.User.AddBox(std::move(box));
  return answer;
}

int ApplicationObject::GetInterfaceLock() {
  std::size_t e = Rec(Kind, "GetInterfaceLock");
  Result(e, std::to_string(Host().InterfaceLock));
  return Host().InterfaceLock;
}

void ApplicationObject::SetInterfaceLock(int lock) {
  Rec(Kind, "SetInterfaceLock", {JournalNumber(lock)});
  Host().InterfaceLock = lock;
}

zrHideMessageEnum ApplicationObject::GetHideMessage() {
  std::size_t e = Rec(Kind, "GetHideMessage");
  Result(e, std::to_string(Host().Hide));
  return Host().Hide;
}

void ApplicationObject::SetHideMessage(zrHideMessageEnum mode) {
  Rec(Kind, "SetHideMessage", {JournalNumber(static_cast<int>(mode))});
  Host().Hide = mode;
}

bool ApplicationObject::ExecuteCommand(int commandId) {
  std::size_t e = Rec(Kind, "ExecuteCommand", {JournalNumber(commandId)});
  if (Injected(e, Kind, "ExecuteCommand") != FailMode::Pass) return false;
  // The sketch editor is the host's own: 10707 edits the selected sketch,
  // 38965 (the view's refresh after it) is only noted.
  if (commandId == SketchEditCommand || commandId == SketchRefreshCommand) {
    // The refresh command short-circuits to true without touching the editor; the edit command
    // answers whether the editor opened.
    bool r = commandId == SketchRefreshCommand || OpenSketchEditor(Host());
    Result(e, JournalBool(r));
    return r;
  }
  // The host's other commands are the test's to define; a copy, so that a
  // handler may replace itself.
  CommandHandlerFn handler = Host().Commands;
  // Without a handler the command counts as not executed, and the answer is false.
  bool r = handler && handler(commandId);
  Result(e, JournalBool(r));
  return r;
}

// The newest document becomes the active one. Its pointer is taken before the move, which gives
// the reference away to the list.
void ApplicationObject::AddDocument(Ref<DocumentObject> doc) {
  active_ = doc.Get();
  docs_.push_back(std::move(doc));
}

// A document that is not in the list is ignored.
void ApplicationObject::RemoveDocument(DocumentObject* doc) {
  auto it = std::find_if(docs_.begin(), docs_.end(), [&](const Ref<DocumentObject>& d) { return d.Get() == doc; });
  if (it == docs_.end()) return;
  Ref<DocumentObject> keep = *it;  // alive until the list is consistent again
  docs_.erase(it);
  // Only closing the active document changes the active one, to the last left in the list. With A,
  // B, C open and C active, removing C activates B, while removing A leaves C active.
  if (active_ == doc) active_ = docs_.empty() ? nullptr : docs_.back().Get();
}

// The given path is normalised but the stored ones are compared as they are, so a document's
// `Path()` has to be in normal form already. Documents without a path never match. The result
// carries no reference.
DocumentObject* ApplicationObject::FindOpen(const std::filesystem::path& path) const {
  if (path.empty()) return nullptr;
  std::filesystem::path p = NormalPath(path);
  for (const Ref<DocumentObject>& d : docs_)
    if (!d->Path().empty() && d->Path() == p) return d.Get();
  return nullptr;
}

namespace {

/// The bytes of the file; false when it cannot be read whole.
bool ReadBytes(const std::filesystem::path& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // `tellg` answers -1 on failure, which must not reach `resize` as a huge unsigned size.
  if (size < 0) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  // A file that shrank since it was measured fails the read, and one that grew fails the
  // end-of-file test. An empty file succeeds with no bytes.
  return in.read(bytes.data(), size) && in.peek() == std::ifstream::traits_type::eof();
}

/// Whether reading the part called none of the library's features, whose
/// end of reading may take more than the file: only then do the file's
/// bytes alone make the model.
bool OfItsFileAlone(const PartObject& part) {
  // A part without a feature tree passes like one with an empty tree. Components are checked
  // recursively, so one feature at any depth is enough to fail the whole part.
  if (FeatureTree* tree = part.TreeIfAny(); tree && !tree->Features().empty()) return false;
  for (const auto& c : part.Components())
    if (!OfItsFileAlone(*c)) return false;
  return true;
}

}  // namespace

// Returns the model of a file from a cache ordered by latest use. With `kept` true the cache holds
// the document and will detach it when it is replaced, evicted or `CloseAll` runs, even if a
// caller still has a reference. With `kept` false the cache never touches it.
Ref<DocumentObject> ApplicationObject::ModelForViews(const std::filesystem::path& path, bool& kept) {
  kept = false;
  const std::filesystem::path p = NormalPath(path);
  std::vector<char> bytes;
  if (!ReadBytes(p, bytes)) return LoadDocument(HostPtr(), p, false);  // with its reason
  // The whole content is compared rather than a time stamp, so a file rewritten with the same
  // bytes still hits and a changed one misses.
  for (auto at = viewModels_.begin(); at != viewModels_.end(); ++at)
    if (at->Path == p && at->Bytes == bytes) {
      // Moves the hit to the front and keeps the order of the rest: [A, B] with a hit on B becomes
      // [B, A]. `at` no longer points to the hit afterwards, hence `front()`.
      std::rotate(viewModels_.begin(), at, at + 1);
      kept = true;
      return viewModels_.front().Doc;
    }
  Ref<DocumentObject> doc = LoadDocument(HostPtr(), p, false);
  // A file written again while it was read may hold other bytes than the
  // model read: that model is not kept, nor one the library's features had
  // a hand in.
  std::vector<char> after;
  if (!doc || !doc->Top() || !OfItsFileAlone(*doc->Top()) || !ReadBytes(p, after) || after != bytes) return doc;
  // An entry with this path must hold older bytes, or the search above would have returned it.
  // Dropping it keeps at most one entry per path.
  for (auto at = viewModels_.begin(); at != viewModels_.end(); ++at)
    if (at->Path == p) {
      at->Doc->Detach();
      viewModels_.erase(at);
      break;
    }
  constexpr std::size_t kKept = 2;
  // Room is made before inserting, so the cache never exceeds two models. With [B, A] kept,
  // reading C detaches A and leaves [C, B].
  if (viewModels_.size() >= kKept) {
    viewModels_.back().Doc->Detach();
    viewModels_.pop_back();
  }
  viewModels_.insert(viewModels_.begin(), ViewModel{p, std::move(bytes), doc});
  kept = true;
  return doc;
}

void ApplicationObject::CloseAll() {
  for (ViewModel& m : viewModels_) m.Doc->Detach();
  viewModels_.clear();
  // Each document leaves the list before it is detached, so a `RemoveDocument` for it during
  // `Detach` finds nothing, and the loop holds no iterator that a change to the list could spoil.
  while (!docs_.empty()) {
    Ref<DocumentObject> d = docs_.back();
    docs_.pop_back();
    d->Detach();
  }
  active_ = nullptr;
}

// Finds a library by its exact path and makes its object on first demand. Objects are added up to
// the position found, so `libraries_[i]` always stands for `Host().Libraries[i]`. Each object
// keeps only that index, so records must not be removed or reordered while objects exist.
LibraryObject* ApplicationObject::Library(const std::wstring& path) {
  const auto& libs = Host().Libraries;
  for (std::size_t i = 0; i < libs.size(); ++i) {
    if (libs[i].Path != path) continue;
    while (libraries_.size() <= i) libraries_.push_back(Make<LibraryObject>(HostPtr(), libraries_.size()));
    return libraries_[i].Get();
  }
  return nullptr;
}

IZelmarLibraryActionsPtr ApplicationObject::Actions() {
  return IZelmarLibraryActionsPtr(actions_.Get());
}

ITransferServicePtr ApplicationObject::Transfer() { return ITransferServicePtr(transfer_.Get()); }

// ------------------------------------------------------------------ services

void ProgressBarObject::Start(int min, int max, const std::wstring& text, bool reset) {
  // The progress bar keeps no state: its calls leave only their journal entries.
  Rec(Kind, "Start", {JournalNumber(min), JournalNumber(max), JournalText(text), JournalBool(reset)});
}

void ProgressBarObject::SetPosition(int position) { Rec(Kind, "SetPosition", {JournalNumber(position)}); }

void ProgressBarObject::SetProgress(int position, const std::wstring& text, bool reset) {
  Rec(Kind, "SetProgress", {JournalNumber(position), JournalText(text), JournalBool(reset)});
}

void ProgressBarObject::Stop(int position, const std::wstring& text, bool reset) {
  Rec(Kind, "Stop", {JournalNumber(position), JournalText(text), JournalBool(reset)});
}

std::wstring SettingsObject::GetDirectory(int kind) {
  std::size_t e = Rec(Kind, "GetDirectory", {JournalNumber(kind)});
  std::wstring r = WidePath(Host().Directory(kind));
  Result(e, JournalText(r));
  return r;
}

int ErrorObject::GetErrorCode() {
  std::size_t e = Rec(Kind, "GetErrorCode");
  Result(e, std::to_string(Host().ErrorCode));
  return Host().ErrorCode;
}

std::wstring ErrorObject::GetErrorText() {
  Rec(Kind, "GetErrorText");
  return Host().ErrorText;
}

// Reading the code or the text leaves the error in place; this call clears both together.
void ErrorObject::ResetError() {
  Rec(Kind, "ResetError");
  Host().ErrorCode = 0;
  Host().ErrorText.clear();
}

IProceduresLibrariesPtr LibraryManagerObject::GetProceduresLibraries() {
  std::size_t e = Rec(Kind, "GetProceduresLibraries");
  if (Injected(e, Kind, "GetProceduresLibraries") != FailMode::Pass) return nullptr;
  if (!libraries_) libraries_ = Make<LibrariesObject>(HostPtr());
  return IProceduresLibrariesPtr(libraries_.Get());
}

int LibrariesObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(Host().Libraries.size());
}

IProceduresLibraryPtr LibrariesObject::GetItem(int index) {
  std::size_t e = Rec(Kind, "GetItem", {JournalNumber(index)});
  if (Injected(e, Kind, "GetItem") != FailMode::Pass) return nullptr;
  const auto& libs = Host().Libraries;
  // Indices start at 0, so three libraries accept 0 to 2; others give none.
  if (index < 0 || static_cast<std::size_t>(index) >= libs.size() || !Host().App) return nullptr;
  return IProceduresLibraryPtr(Host().App->Library(libs[index].Path));
}

IProceduresLibraryPtr LibrariesObject::GetItemByFile(const std::wstring& path) {
  std::size_t e = Rec(Kind, "GetItemByFile", {JournalText(path)});
  if (Injected(e, Kind, "GetItemByFile") != FailMode::Pass || !Host().App) return nullptr;
  IProceduresLibraryPtr r(Host().App->Library(path));
  Result(e, JournalObject(r.Get()));
  return r;
}

std::wstring LibraryObject::GetFileName() {
  Rec(Kind, "GetFileName");
  return Host().Libraries[index_].Path;
}

std::wstring LibraryObject::GetFontName() {
  Rec(Kind, "GetFontName");
  return Host().Libraries[index_].Font;
}

std::wstring LibraryObject::GetTitle() {
  Rec(Kind, "GetTitle");
  return Host().Libraries[index_].Title;
}

IResourcesModulePtr LibraryObject::GetResourcesModule() {
  std::size_t e = Rec(Kind, "GetResourcesModule");
  if (Injected(e, Kind, "GetResourcesModule") != FailMode::Pass) return nullptr;
  // The library is its own resources module, which is how `LoadString` can recognise a module
  // passed to it as a library object.
  return IResourcesModulePtr(static_cast<IResourcesModule*>(this));
}

void LibraryObject::ShowHelp(int topic, int helpType) {
  Rec(Kind, "ShowHelp", {JournalNumber(topic), JournalNumber(helpType)});
}

// Runs a message loop on prepared actions instead of real events. Loops nest: an action may start
// another, and `Loops` holds one optional exit code for each running loop, the innermost last.
int LibraryObject::ExecuteLoop() {
  HostState& h = Host();
  std::size_t e = Rec(Kind, "ExecuteLoop", {JournalNumber(static_cast<int>(h.Loops.size()) + 1)});
  h.Loops.emplace_back();
  // Removes this loop's entry on every way out, including an exception thrown by an action, so an
  // outer loop finds its own entry last again.
  struct Pop {
    HostState& h;
    ~Pop() { h.Loops.pop_back(); }
  } pop{h};
  std::function<void()> action;
  while (!h.Loops.back() && h.User.TakeLoopAction(action)) action();
  // Out of actions with the sketch editor open: the editor is closed, and
  // whoever waits for that may end the loop.
  if (!h.Loops.back() && SketchEditorOpen(h)) CloseSketchEditor(h, true);
  // A loop that nobody ended returns the prepared end code.
  int code = h.Loops.back().value_or(h.User.LoopEndCode());
  Result(e, std::to_string(code));
  return code;
}

// Ends the innermost loop only, and not at once: the code is seen when the current action returns.
// If an action calls this twice, the later code wins.
void LibraryObject::ExitLoop(int code) {
  std::size_t e = Rec(Kind, "ExitLoop", {JournalNumber(code)});
  if (Host().Loops.empty()) {
    Result(e, "no loop runs");
    return;
  }
  Host().Loops.back() = code;
}

std::wstring LibraryObject::LoadString(unsigned id, IResourcesModule* module) {
  std::size_t e = Rec(IResourcesModule::Name, "LoadString", {JournalNumber(id), JournalObject(module)});
  const LibraryRecord* lib = &Host().Libraries[index_];
  // Another library's object given as `module` switches to that library's strings; otherwise this
  // library's own are used.
  if (auto* other = NativeAs<LibraryObject>(module)) lib = &Host().Libraries[other->index_];
  auto it = lib->Resources.find(id);
  // An unknown id gives an empty text, not an error.
  std::wstring r = it == lib->Resources.end() ? std::wstring() : it->second;
  Result(e, JournalText(r));
  return r;
}

std::wstring ServicesObject::GetModulePath(const void* address) {
  std::size_t e = Rec(Kind, "GetModulePath");
  Dl_info info{};
  std::wstring r;
  // `dladdr` finds the loaded module that contains the address. Its name may be relative or lead
  // through links, so it is made canonical, and used as it stands if that fails. An address in no
  // module gives an empty text.
  if (address && dladdr(address, &info) && info.dli_fname && *info.dli_fname) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(info.dli_fname, ec);
    r = WidePath(ec ? std::filesystem::path(info.dli_fname) : p);
  }
  Result(e, JournalText(r));
  return r;
}

std::wstring DictionaryObject::Translate(const std::wstring& text) {
  std::size_t e = Rec(Kind, "Translate", {JournalText(text)});
  auto it = Host().Translations.find(text);
  // A text without a translation comes back unchanged.
  std::wstring r = it == Host().Translations.end() ? text : it->second;
  Result(e, JournalText(r));
  return r;
}

}  // namespace zrapi::detail
