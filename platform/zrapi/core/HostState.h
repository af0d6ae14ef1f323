// Private to the headless host: the session state every host object shares,
// the base template of host objects, and the internal counted reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Failures.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/Journal.h"
#include "platform/zrapi/ScriptedUser.h"
#include "platform/zrapi/Text.h"

namespace zrapi::detail {

class ApplicationObject;
class DocumentObject;
struct OperationState;
struct SketchEditorState;

/// A counted reference to a host object of a known implementation class.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~Ref() { Reset(); }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

template <class T, class... A>
Ref<T> Make(A&&... a) {
  return Ref<T>(new T(std::forward<A>(a)...));
}

/// What the session knows of every living host object.
class LivingObject {
 public:
  /// Takes a reference unless the object is already being destroyed.
  virtual bool TryAddRef() = 0;
  virtual IZelmarAPIObject* ApiObject() = 0;
  virtual std::int64_t LivingReference() = 0;
  /// The document the object belongs to; null for none or a closed one.
  virtual DocumentObject* OwnerDocument() { return nullptr; }

 protected:
  ~LivingObject() = default;
};

/// A procedure library registered with the library manager.
struct LibraryRecord {
  std::wstring Path, Font, Title;
  std::map<unsigned, std::wstring> Resources;
};

/// The state of one host session, shared by all its objects.
struct HostState {
  HostOptions Options;
  Journal Log;
  Failures Fail;
  ScriptedUser User;
  ApplicationObject* App = nullptr;  ///< the application while it lives
  std::vector<std::filesystem::path> OwnedDirs;

  std::mutex LivingMutex;
  std::unordered_map<std::int64_t, LivingObject*> Living;
  std::int64_t NextReference = 1;

  RunCommandFn Run;
  CommandStateFn State;
  LibraryIdFn Id;
  std::map<std::wstring, std::wstring> Translations;
  std::vector<LibraryRecord> Libraries;

  int ErrorCode = 0;
  std::wstring ErrorText;
  int InterfaceLock = 0;
  zrHideMessageEnum Hide = zrHideMessageNo;
  std::vector<std::optional<int>> Loops;  ///< exit codes of the running nested loops
  CommandHandlerFn Commands;  ///< the host's own commands (`IApplication::ExecuteCommand`)

  bool SelectionAvailable = true;
  int NextDrawnId = 1;  ///< ids of drawn (tessellation and text) objects
  std::shared_ptr<OperationState> Ops;    ///< the operation registry and rebuild state
  std::shared_ptr<SketchEditorState> Sketching;  ///< the sketch open in the sketch editor
  std::mutex ViewFailuresMutex;
  std::vector<ViewUpdateFailure> ViewFailures;  ///< the view updates that failed, in order

  std::int64_t Register(LivingObject* o);
  void Unregister(std::int64_t reference);
  /// Records a failed host call in the error object and the journal.
  void SetError(int code, const std::wstring& text);
  std::filesystem::path Directory(int kind) const;
};

/// Error codes the error object reports.
enum ErrorCode : int {
  errNone = 0,
  errFileNotFound = 1,
  errFileDamaged = 2,
  errFileWrite = 3,
  errBadPath = 4,
  errNoFileName = 5,
  errClosed = 6,
  errBadArgument = 7,
  errKernel = 8,
};

/// `IZelmarAPIObject` pointers' native object, or null for a foreign one.
inline LivingObject* Native(IZrUnknown* p) { return p ? dynamic_cast<LivingObject*>(p) : nullptr; }
template <class T>
T* NativeAs(IZrUnknown* p) {
  return p ? dynamic_cast<T*>(p) : nullptr;
}

/// The base of every host object: reference counting, interface queries
/// (subject to failure injection), identity, and journal helpers. `Is` are
/// the interfaces the object offers; the first names the object in the
/// journal.
template <class First, class... Is>
class Object : public IAPIObject,
               public IZelmarAPIObject,
               public First,
               public Is...,
               public LivingObject {
 public:
  /// The name of the object's principal interface.
  static constexpr const char* Kind = First::Name;

  explicit Object(std::shared_ptr<HostState> host) : host_(std::move(host)) {
    ref_ = host_->Register(this);
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { host_->Unregister(ref_); }

  unsigned long AddRef() override { return ++count_; }
  unsigned long Release() override {
    unsigned long n = --count_;
    if (n == 0) delete this;
    return n;
  }
  void* QueryInterface(IID id) override {
    void* r = Find(id);
    if (!r || !Offers(id)) return nullptr;
    if (const char* name = NameOf(id)) {
      FailMode m = host_->Fail.Check(name, "QueryInterface");
      if (m == FailMode::Throw) throw HostFailure(std::string(name) + " query failed (injected)");
      if (m != FailMode::Pass) return nullptr;
    }
    AddRef();
    return r;
  }
  bool TryAddRef() override {
    unsigned long n = count_.load();
    while (n != 0)
      if (count_.compare_exchange_weak(n, n + 1)) return true;
    return false;
  }

  bool IsSame(IAPIObject* other) override { return other == static_cast<IAPIObject*>(this); }
  std::int64_t GetReference() override { return ref_; }
  IApplicationPtr GetApplication() override;
  IZelmarDocumentPtr GetDocument() override;
  std::string GetInterfaceName() override { return First::Name; }
  int GetAPIObjectType() override { return 0; }
  IZelmarAPIObject* ApiObject() override { return this; }
  std::int64_t LivingReference() override { return ref_; }

  std::int64_t Reference() const { return ref_; }
  HostState& Host() const { return *host_; }
  const std::shared_ptr<HostState>& HostPtr() const { return host_; }

 protected:
  /// False hides an interface the object's kind does not offer.
  virtual bool Offers(IID) { return true; }

  /// Journals a call made on this object; answers the entry's index.
  std::size_t Rec(const char* iface, const char* member, std::vector<std::string> values = {}) {
    return host_->Log.Record(ref_, iface, member, std::move(values));
  }
  void Result(std::size_t entry, std::string result) { host_->Log.SetResult(entry, std::move(result)); }
  /// The injected failure of the call `entry` (`Pass` for none). Throws
  /// for `Throw`; notes the failure in the journal otherwise.
  FailMode Injected(std::size_t entry, const char* iface, const char* member, int arity = -1) {
    FailMode m = host_->Fail.Check(iface, member, arity);
    if (m == FailMode::Throw) {
      Result(entry, "thrown (injected)");
      throw HostFailure(std::string(iface) + "::" + member + " failed (injected)");
    }
    if (m != FailMode::Pass) Result(entry, "failed (injected)");
    return m;
  }

 private:
  void* Find(IID id) {
    if (id == IAPIObject::Iid) return static_cast<IAPIObject*>(this);
    if (id == IZelmarAPIObject::Iid) return static_cast<IZelmarAPIObject*>(this);
    if (id == First::Iid) return static_cast<First*>(this);
    void* r = nullptr;
    (void)((id == Is::Iid ? (r = static_cast<Is*>(this), true) : false) || ...);
    return r;
  }
  static const char* NameOf(IID id) {
    if (id == IAPIObject::Iid) return IAPIObject::Name;
    if (id == IZelmarAPIObject::Iid) return IZelmarAPIObject::Name;
    if (id == First::Iid) return First::Name;
    const char* r = nullptr;
    (void)((id == Is::Iid ? (r = Is::Name, true) : false) || ...);
    return r;
  }

  std::shared_ptr<HostState> host_;
  std::int64_t ref_ = 0;
  std::atomic<unsigned long> count_{0};
};

/// Journal forms of objects.
inline std::string JournalObject(IZrUnknown* o) {
  if (!o) return "none";
  LivingObject* l = Native(o);
  if (!l) return "foreign";
  std::string r = "#";
  return r += std::to_string(l->LivingReference());
}
std::string JournalObjects(const TVOfKAO& list);

/// The host's workers: how many threads a task the host spreads may take
/// (ZV_THREADS, a whole number with blanks around it allowed; else the
/// hardware's), at least 1.
int HostWorkers();

}  // namespace zrapi::detail
