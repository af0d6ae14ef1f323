// The host's internal model, as model-tree operations meet it: host-core
// objects, asked for their interfaces by number, each seen within a
// component, and the wrapper (`WrapSomething`) that carries one. An API
// object and its host-core object are two faces of one host object; the
// transfer service maps between them.
#pragma once

#include <utility>

namespace zrapi {

/// Numbers of the host-core interfaces.
enum CoreInterfaceId : unsigned {
  IfSomethingId = 1,
  IfComponentId = 2001,
  IfPartObjectId = 2009,
  IfShellThreadId = 2193,
  IfFeatureId = 8002,
};

/// A host-core object. Counted like API objects; `QueryIf` answers the
/// interface `id` with one more reference taken, or null.
class IfSomething {
 public:
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;
  virtual void* QueryIf(unsigned id) = 0;

 protected:
  ~IfSomething() = default;
};

/// A component: a part or an assembly as the internal model holds it.
class IfComponent : public IfSomething {
 protected:
  ~IfComponent() = default;
};

/// The part of a component.
class IfPartObject : public IfSomething {
 protected:
  ~IfPartObject() = default;
};

/// An object as an item of the model tree.
class IfFeature : public IfSomething {
 protected:
  ~IfFeature() = default;
};

/// One body (shell thread) of a component.
class IfShellThread : public IfSomething {
 protected:
  ~IfShellThread() = default;
};

/// A host-core object seen within a component: the object (not counted),
/// the component it lives in and the component in whose space it is wanted
/// (normally the one being edited). Valid while its object is set.
template <class T>
struct CompTrObject {
  T* object = nullptr;
  IfComponent* component = nullptr;
  IfComponent* editComponent = nullptr;
  bool Valid() const { return object != nullptr; }
};
using WrapSomething = CompTrObject<IfSomething>;

/// A counted holder of the host-core interface `I` with the number `Id`,
/// asked of an object.
template <class I, unsigned Id>
class IfPtr {
 public:
  IfPtr() = default;
  explicit IfPtr(IfSomething* o) : p_(o ? static_cast<I*>(o->QueryIf(Id)) : nullptr) {}
  IfPtr(const IfPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  IfPtr& operator=(IfPtr o) {
    std::swap(p_, o.p_);
    return *this;
  }
  ~IfPtr() {
    if (p_) p_->Release();
  }
  I* operator->() const { return p_; }
  I* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  I* p_ = nullptr;
};

}  // namespace zrapi
