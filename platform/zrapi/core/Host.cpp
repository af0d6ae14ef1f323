// The headless host session: its shared state, the control surface tests
// and the host program use, and the host's free functions.
#include "platform/zrapi/Host.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi {
namespace detail {

// The table holds plain pointers and takes no reference, so listing an object does not keep it
// alive. Numbers start at 1 and are not reused, which leaves 0 free to mean "no object". Object's
// constructor calls this while the count is still zero.
std::int64_t HostState::Register(LivingObject* o) {
  std::lock_guard lock(LivingMutex);
  std::int64_t r = NextReference++;
  Living[r] = o;
  return r;
}

// Called from Object's destructor. Until it gets the lock, a dying object can still be found in
// the table, so a finder must go through TryAddRef.
void HostState::Unregister(std::int64_t reference) {
  std::lock_guard lock(LivingMutex);
  Living.erase(reference);
}

// Only the latest error is kept in the state, while the journal gets an entry for each one.
void HostState::SetError(int code, const std::wstring& text) {
  ErrorCode = code;
  ErrorText = text;
  Log.Record(0, "IZelmarError", "(error)", {JournalNumber(code), JournalText(text)});
}

// An unknown kind gives an empty path.
std::filesystem::path HostState::Directory(int kind) const {
  switch (kind) {
    case zrSystemPathProgram: return Options.ProgramDir;
    case zrSystemPathTemporary: return Options.TemporaryDir;
    case zrSystemPathProjects: return Options.ProjectsDir;
    case zrSystemPathUserState: return Options.UserStateDir;
    default: return {};
  }
}

// Two objects read as "[#3 #7]" and an empty list as "[]".
std::string JournalObjects(const TVOfKAO& list) {
  std::string r = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) r += " ";
    r += JournalObject(list[i].Get());
  }
  return r + "]";
}

// An empty function is accepted and takes the runner away; HasCommandRunner then answers false.
void ActionsObject::SetRunCommand(const RunCommandFn& run) {
  Rec(Kind, "SetRunCommand", {JournalBool(static_cast<bool>(run))});
  Host().Run = run;
}

void ActionsObject::SetCommandState(const CommandStateFn& state) {
  Rec(Kind, "SetCommandState", {JournalBool(static_cast<bool>(state))});
  Host().State = state;
}

void ActionsObject::SetLibraryId(const LibraryIdFn& id) {
  Rec(Kind, "SetLibraryId", {JournalBool(static_cast<bool>(id))});
  Host().Id = id;
}

std::int64_t TransferObject::GetReference(IZrUnknown* object) {
  LivingObject* l = Native(object);
  std::size_t e = Rec(Kind, "GetReference", {JournalObject(object)});
  // Null and foreign objects give 0, a number Register does not hand out.
  std::int64_t r = l ? l->LivingReference() : 0;
  Result(e, std::to_string(r));
  return r;
}

IZelmarAPIObjectPtr TransferObject::GetObjectByReference(std::int64_t reference,
                                                         std::int64_t document) {
  std::size_t e = Rec(Kind, "GetObjectByReference", {JournalNumber(static_cast<long long>(reference)),
                                                       JournalNumber(static_cast<long long>(document))});
  LivingObject* found = nullptr;
  {
    std::lock_guard lock(Host().LivingMutex);
    auto it = Host().Living.find(reference);
    // The lock keeps the object from finishing its destruction, since Unregister needs it too.
    // TryAddRef then refuses an object whose count is already zero, so a dying object is not
    // brought back.
    if (it != Host().Living.end() && it->second->TryAddRef()) found = it->second;
  }
  if (!found) return nullptr;
  // Takes over the reference gained by TryAddRef, so the early return below gives it back.
  IZelmarAPIObjectPtr r = IZelmarAPIObjectPtr::Attach(found->ApiObject());
  // A document of 0 accepts an object from anywhere. Otherwise the object's open document must be
  // the one asked for.
  if (document) {
    DocumentObject* d = found->OwnerDocument();
    if (!d || d->Reference() != document) return nullptr;
  }
  Result(e, JournalObject(r.Get()));
  return r;
}

WrapSomething TransferObject::GetCoreObject(IZrUnknown* object) {
  std::size_t e = Rec(Kind, "GetCoreObject", {JournalObject(object)});
  WrapSomething w;
  api_core::IBaseObject* base = GetBaseObjectFromZrAPI(object);
  // Each step may come up null, and the wrap then stays empty and is journaled as such.
  auto* self = base ? static_cast<api_core::ILtSelf3D*>(base->QueryCore(api_core::cokSelf3D)) : nullptr;
  if (self) w = self->GetWrap();
  if (!w.Valid()) Result(e, "empty");
  return w;
}

IZelmarAPIObjectPtr TransferObject::GetApiObject(const WrapSomething& object) {
  std::size_t e = Rec(Kind, "GetApiObject");
  IZelmarAPIObjectPtr r = GetZrAPIFromBaseObjectByUnknownParent(api_3d::GetAPIObject(object), nullptr);
  Result(e, JournalObject(r.Get()));
  return r;
}

// ZV_THREADS wins over the hardware count when it is usable: "8 " gives 8, while "8x" or "5000"
// leaves the hardware's number. The final max covers both a given 0 and a hardware count of 0,
// which the standard allows when the number is unknown.
int HostWorkers() {
  long n = static_cast<long>(std::thread::hardware_concurrency());
  if (const char* text = std::getenv("ZV_THREADS")) {
    char* end = nullptr;
    const long given = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end != text && end && *end == '\0' && given >= 0 && given <= 4096) n = given;
  }
  return static_cast<int>(std::max(1L, n));
}

}  // namespace detail

using namespace detail;

namespace {

// Guards hosts, which lists the living hosts in order of creation without owning them. The last
// one is the current host.
std::mutex hostsMutex;
std::vector<Host*> hosts;

/// A fresh directory under the system's temporary directory.
std::filesystem::path MakeSessionDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zrhost-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so the pattern must be a writable string.
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  return pattern;
}

}  // namespace

// Directories left empty in the options are placed under one session directory, made only when the
// first is needed. If the caller names all four, none is created.
Host::Host(HostOptions options) : state_(std::make_shared<HostState>()) {
  std::filesystem::path session;
  for (auto [dir, name] : {std::pair{&options.ProgramDir, "program"}, {&options.TemporaryDir, "temp"},
                           {&options.ProjectsDir, "projects"}, {&options.UserStateDir, "state"}}) {
    if (!dir->empty()) continue;
    if (session.empty()) {
      session = MakeSessionDir();
      // Only the session directory is listed for removal; directories named by the caller are left
      // alone by the destructor.
      state_->OwnedDirs.push_back(session);
    }
    *dir = session / name;
    std::filesystem::create_directories(*dir);
  }
  // Copied after the loop, so that the shared state holds the directories filled in above.
  state_->Options = options;
  state_->InterfaceLock = options.InterfaceLock;
  app_ = IApplicationPtr(static_cast<IApplication*>(new ApplicationObject(state_)));
  std::lock_guard lock(hostsMutex);
  previous_ = hosts.empty() ? nullptr : hosts.back();
  hosts.push_back(this);
}

// The host leaves the list first, so Current no longer returns it during the teardown. It is
// erased by value, so hosts may be destroyed in any order. Objects still held elsewhere share the
// state and keep it alive, hence the callbacks are dropped by hand.
Host::~Host() {
  {
    std::lock_guard lock(hostsMutex);
    std::erase(hosts, this);
  }
  if (state_->App) state_->App->CloseAll();
  app_ = nullptr;
  state_->Run = nullptr;
  state_->State = nullptr;
  state_->Id = nullptr;
  for (const auto& dir : state_->OwnedDirs) {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
  }
}

Host* Host::Current() {
  std::lock_guard lock(hostsMutex);
  return hosts.empty() ? nullptr : hosts.back();
}

IApplicationPtr Host::Application() const { return app_; }
Journal& Host::GetJournal() { return state_->Log; }
Failures& Host::GetFailures() { return state_->Fail; }
ScriptedUser& Host::User() { return state_->User; }
const HostOptions& Host::Options() const { return state_->Options; }
std::vector<ViewUpdateFailure> Host::ViewUpdateFailures() const {
  // The copy is made under the lock, so the caller can walk it while new failures are added.
  std::lock_guard lock(state_->ViewFailuresMutex);
  return state_->ViewFailures;
}

// The path is the key: adding it again renews font and title but keeps the resource strings. A new
// record may move the others in memory, so do not hold pointers to them.
IProceduresLibraryPtr Host::AddLibrary(const std::wstring& path, const std::wstring& fontName,
                                       const std::wstring& title) {
  auto& libs = state_->Libraries;
  auto it = std::find_if(libs.begin(), libs.end(), [&](const LibraryRecord& r) { return r.Path == path; });
  if (it == libs.end()) {
    libs.push_back({path, fontName, title, {}});
  } else {
    it->Font = fontName;
    it->Title = title;
  }
  return IProceduresLibraryPtr(state_->App ? state_->App->Library(path) : nullptr);
}

// A path that AddLibrary has not yet registered is ignored, so the library must be added first.
void Host::SetResourceString(const std::wstring& path, unsigned id, const std::wstring& text) {
  for (LibraryRecord& r : state_->Libraries)
    if (r.Path == path) r.Resources[id] = text;
}

void Host::SetTranslation(const std::wstring& text, const std::wstring& translation) {
  state_->Translations[text] = translation;
}

IZelmarLibraryActionsPtr Host::LibraryActions() const {
  return state_->App ? state_->App->Actions() : nullptr;
}

bool Host::HasCommandRunner() const { return static_cast<bool>(state_->Run); }

// The call is journaled before the runner is looked for, so failed attempts show too. True means
// only that a runner was called.
bool Host::RunCommand(unsigned id, zrRunCommandModeEnum mode) {
  state_->Log.Record(0, "Host", "RunCommand", {JournalNumber(id), JournalNumber(static_cast<int>(mode))});
  if (!state_->Run) return false;
  RunCommandFn run = state_->Run;  // the library may hand a new runner over while running
  run(id, mode);
  return true;
}

bool Host::CommandState(int id, bool& enabled, int& checked, std::wstring& reason) {
  // Reset first, so that a false return, or a callback that leaves them alone, reads as disabled,
  // unchecked and without a reason.
  enabled = false;
  checked = 0;
  reason.clear();
  state_->Log.Record(0, "Host", "CommandState", {JournalNumber(id)});
  if (!state_->State) return false;
  // Copied because the callback may replace State while it runs.
  CommandStateFn query = state_->State;
  query(id, enabled, checked, reason);
  return true;
}

int Host::LibraryId() const { return state_->Id ? state_->Id() : 0; }

void Host::SetCommandHandler(CommandHandlerFn handler) { state_->Commands = std::move(handler); }

// Commands stays, since it came from SetCommandHandler and not from the library.
void Host::ForgetLibraryActions() {
  if (state_->Ops) state_->Ops->Types.clear();  // the library's operation types go with it
  state_->Run = nullptr;
  state_->State = nullptr;
  state_->Id = nullptr;
}

void Host::CloseAllDocuments() {
  if (state_->App) state_->App->CloseAll();
}

// Gives null for a part that is not native, one without an open document, or a null solid. The
// local number and the name are set before the body joins the part.
IBodyPtr Host::AddBody(IZrUnknown* part, PkSolid* solid, const std::wstring& name) {
  auto* p = NativeAs<PartObject>(part);
  DocumentObject* doc = p ? p->OwnerDocument() : nullptr;
  if (!doc || !solid) return nullptr;
  Ref<BodyObject> b = Make<BodyObject>(state_, p, solid);
  b->SetLocal(doc->NewLocal());
  BodyObject::Props props;
  props.Name = name;
  b->SetProps(props);
  p->AddBody(b);
  doc->Touch();
  state_->Log.Record(0, "Host", "AddBody", {JournalObject(part), JournalText(name)});
  return IBodyPtr(static_cast<IBody*>(b.Get()));
}

IModelObjectPtr Host::AddPlane(IZrUnknown* part, const std::array<double, 3>& origin, const std::array<double, 3>& x,
                               const std::array<double, 3>& y) {
  auto* p = NativeAs<PartObject>(part);
  if (!p || !p->OwnerDocument()) return nullptr;
  Placement place;
  // The nine numbers are the origin, then the x and y directions. A refused placement returns
  // before anything is journaled or made.
  if (!place.SetArray({origin[0], origin[1], origin[2], x[0], x[1], x[2], y[0], y[1], y[2]})) return nullptr;
  state_->Log.Record(0, "Host", "AddPlane", {JournalObject(part)});
  Ref<PlaneObject> o = Make<PlaneObject>(state_, p, place);
  return IModelObjectPtr(static_cast<IModelObject*>(o.Get()));
}

IModelObjectPtr Host::AddSketch(IZrUnknown* part, IZrUnknown* on) {
  auto* p = NativeAs<PartObject>(part);
  if (!p || !p->OwnerDocument()) return nullptr;
  state_->Log.Record(0, "Host", "AddSketch", {JournalObject(part), JournalObject(on)});
  Ref<SketchObject> o = Make<SketchObject>(state_, p, IModelObjectPtr::Query(on));
  return IModelObjectPtr(static_cast<IModelObject*>(o.Get()));
}

// A null object ends editing in place. Any other must be a native feature of this same document,
// and a refusal leaves the current setting as it was.
bool Host::SetEditInPlace(IZrUnknown* document, IZrUnknown* object) {
  auto* doc = NativeAs<DocumentObject>(document);
  if (!doc || doc->Closed() || !Is3D(doc->Type())) return false;
  LivingObject* l = Native(object);
  if (object && (!l || l->OwnerDocument() != doc || !dynamic_cast<IFeature*>(l))) return false;
  doc->SetEditInPlace(object ? dynamic_cast<IFeature*>(l) : nullptr);
  return true;
}

void Host::SetSelectionAvailable(bool available) {
  state_->SelectionAvailable = available;
  state_->Log.Record(0, "Host", "SetSelectionAvailable", {JournalBool(available)});
}

// Release returns the count that remains, so the pair reads it without changing it: 2 goes to 3
// and comes back as 2. Adding first keeps Release from destroying the object.
unsigned long UseCount(IZrUnknown* o) {
  if (!o) return 0;
  o->AddRef();
  return o->Release();
}

// Serves the newest living host, and gives null when there is none or its application is gone.
ITransferServicePtr GetTransferService() {
  Host* h = Host::Current();
  if (!h || !h->State()->App) return nullptr;
  h->State()->Log.Record(0, "zrapi", "GetTransferService", {});
  return h->State()->App->Transfer();
}

}  // namespace zrapi
