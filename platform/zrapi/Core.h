// The host's internal model, as model-tree operations meet it: host-core
// objects, asked for their interfaces by number, each seen within a
// component, and the wrapper (`WrapSomething`) that carries one. An API
// object and its host-core object are two faces of one host object; the
// transfer service maps between them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PkName;
class PkSolid;
class PkFace;
class PkCurveEdge;
class PkCurve3D;
class PkVertex;

namespace zrapi {

/// Numbers of the host-core interfaces.
enum CoreInterfaceId : unsigned {
  IfSomethingId = 1,
  IfComponentId = 2001,
  IfPartObjectId = 2009,
  IfShellThreadId = 2193,
  IfFeatureId = 8002,
  IfAnyCurveId = 2013,
  IfPartFaceId = 2017,
  IfPartEdgeId = 2020,
  IfPartOperationId = 2050,
  IfPartVertexId = 2134,
  IfGenerativeDimensionId = 2263,
  IfOperationLinearDimensionId = 2264,
  IfOperationAngularDimensionId = 2265,
  IfOperationCircularDimensionId = 2266,
  IfPermanentDimensionsOwnerId = 2270,
  IfUserObject3DId = 2903,
  IfUserObjectOperation3DId = 2905,
  IfBasePluginObjectId = 2907,
  IfLibraryObjectId = 22000,
  IfPointObjectId = 2012,
  // Interfaces the host asks for by their type rather than by a number.
  IfRefObjectId = 0x7F000001,
  IfD3AssemblyId = 0x7F000002,
  IfAssemblyInstanceId = 0x7F000003,
  IfMetaProductDataId = 0x7F000004,
};

/// Kinds of host-core objects (`IfPartObject::GetObjectType`,
/// `IfRefObject::GetObjectType`, lookups by kind and kernel name).
enum ObjectType : int {
  ot_Unknown = 0,
  ot_Face = 6,
  ot_Edge = 7,
  ot_ShellThreadsObj = 104,
  ot_Part = 114,
  ot_GenerativeDimension = 180,
  ot_UserObjectOperation = 211,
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

class IfComponent;
class IfFeature;
class DetailSolid;
class PartItem;
class PartRebuildResult;
class InstanceContainer;
class BodyProperties;

/// Where a wrapper's object came from: the creation path the host found it
/// by (the local numbers of the objects from the top component down).
/// Counted; shared by the copies of a wrapper.
struct OriginRecord {
  std::atomic<long> Count{1};
  std::vector<std::uint32_t> Path;
};

/// How the host searches an object again (by name, by name or proxy, by
/// proxy).
enum SearchMode : int { smByName = 0, smByNameOrProxy = 1, smByProxy = 2 };

/// A host-core object seen within a component: the object (not counted),
/// the component it lives in and the component in whose space it is wanted
/// (normally the one being edited), and the host's bookkeeping: the
/// object's name id, an error code, the search mode and a counted record of
/// its origin. Valid while its object is set.
template <class T>
struct CompTrObject {
  T* object = nullptr;
  IfComponent* component = nullptr;
  IfComponent* editComponent = nullptr;
  std::uint32_t nameId = 0;
  int errorCode = 0;
  SearchMode searchMode = smByName;
  OriginRecord* origin = nullptr;  ///< counted; null for none

  CompTrObject() = default;
  CompTrObject(T* o, IfComponent* c, IfComponent* e) : object(o), component(c), editComponent(e) {}
  CompTrObject(const CompTrObject& o)
      : object(o.object), component(o.component), editComponent(o.editComponent), nameId(o.nameId),
        errorCode(o.errorCode), searchMode(o.searchMode), origin(o.origin) {
    if (origin) ++origin->Count;
  }
  CompTrObject& operator=(const CompTrObject& o) {
    CompTrObject c(o);
    Swap(c);
    return *this;
  }
  ~CompTrObject() { SetOrigin(nullptr); }
  void Swap(CompTrObject& o) noexcept {
    std::swap(object, o.object);
    std::swap(component, o.component);
    std::swap(editComponent, o.editComponent);
    std::swap(nameId, o.nameId);
    std::swap(errorCode, o.errorCode);
    std::swap(searchMode, o.searchMode);
    std::swap(origin, o.origin);
  }
  /// Replaces the origin record, taking one reference to `r`.
  void SetOrigin(OriginRecord* r) {
    if (r) ++r->Count;
    if (origin && --origin->Count == 0) delete origin;
    origin = r;
  }
  /// Empties the wrapper: object, components and bookkeeping.
  void Clear() { *this = CompTrObject(); }
  bool Valid() const { return object != nullptr; }
};
using WrapSomething = CompTrObject<IfSomething>;

/// The host's wrapper-identity test: the same object in the same
/// component, or the same name id and creation path.
inline bool IsSameWrap(const WrapSomething& a, const WrapSomething& b) {
  if (a.object && a.object == b.object && a.component == b.component) return true;
  if (!a.nameId || a.nameId != b.nameId) return false;
  const std::vector<std::uint32_t> none;
  return (a.origin ? a.origin->Path : none) == (b.origin ? b.origin->Path : none);
}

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

/// The path of a component from the top: the instance names, outermost
/// first (empty for the top component).
using ComponentPath = std::vector<std::wstring>;

/// A component: a part or an assembly as the internal model holds it.
class IfComponent : public IfSomething {
 public:
  /// The component's detail solid (its bodies); null for a component
  /// without one. `flag` changes nothing.
  virtual DetailSolid* GetDetailSolid(int flag) = 0;
  /// The part item of the body `threadId` (its kernel solid and faces);
  /// null for a thread the component does not hold or that was taken.
  virtual PartItem* GetPartItem(unsigned threadId) = 0;
  /// True for a component inserted from a standard-part library file.
  virtual bool IsStandard() = 0;
  /// True for a component placed in an assembly; its instance name.
  virtual bool IsComponentInstance() = 0;
  virtual std::wstring GetInstanceName() = 0;
  /// The matrix (16 numbers, row-major, points as columns) that maps this
  /// component's space into `edit`'s; false when `edit` does not contain it.
  virtual bool GetMatrixTo(IfComponent* edit, double matrix[16]) = 0;
  /// The component that contains this one; null for a top component.
  virtual IfComponent* GetContainingComponent() = 0;
  /// `base` followed by the path of this component from the top; `flag`
  /// changes nothing.
  virtual ComponentPath GetComponentPath(const ComponentPath& base, int flag) = 0;
  /// The part's rebuild history; null for a component without features.
  virtual PartRebuildResult* GetPartRebuildResult() = 0;
  /// The object of the kind `type` with the kernel name `name` in this
  /// component (the proxy name of a thread id finds that body); null when
  /// there is none. One reference is taken for the caller.
  virtual IfSomething* FindObject(int type, const PkName& name) = 0;
  /// The properties of the body `threadId`; null when there is no such
  /// body.
  virtual BodyProperties* GetBodyProperties(unsigned threadId, bool flag) = 0;

 protected:
  ~IfComponent() = default;
};

/// An object of a part's model (a feature, a body, a dimension): its kind
/// and name.
class IfPartObject : public IfSomething {
 public:
  virtual int GetObjectType() = 0;
  virtual std::wstring GetObjectName() = 0;

 protected:
  ~IfPartObject() = default;
};

/// The operation side of a part object.
class IfPartOperation : public IfSomething {
 public:
  /// The part the operation stands in.
  virtual IfComponent* GetPartComponent() = 0;

 protected:
  ~IfPartOperation() = default;
};

/// Walks the sub-features of a feature.
class SubFeatureEnumerator {
 public:
  virtual ~SubFeatureEnumerator() = default;
  /// The next sub-feature (one reference for the caller); null at the end.
  virtual IfFeature* Next() = 0;
};

/// An object as an item of the model tree.
class IfFeature : public IfSomething {
 public:
  virtual bool IsExcluded() = 0;
  virtual void SetExcluded(bool excluded) = 0;
  /// True when the feature lies after the part's rollback point.
  virtual bool IsRolledBack() = 0;
  /// The name shown in the model tree (`length` characters of `name`).
  virtual void SetName(const wchar_t* name, int length) = 0;
  virtual std::wstring GetName() = 0;
  /// The sub-features (`through`: all levels; `direct`: own ones; `owner`:
  /// only those of that feature, none for all). The caller deletes it.
  virtual SubFeatureEnumerator* CreateSubFeatureEnumerator(bool through, bool direct, IfFeature* owner) = 0;

 protected:
  ~IfFeature() = default;
};

/// One body (shell thread) of a component.
class IfShellThread : public IfSomething {
 public:
  virtual unsigned GetThreadId() = 0;
  virtual bool IsVisible() = 0;

 protected:
  ~IfShellThread() = default;
};

/// A face of a part: its kernel face (the host's own).
class IfPartFace : public IfSomething {
 public:
  virtual PkFace* GetPkFace() = 0;

 protected:
  ~IfPartFace() = default;
};

/// An edge of a part: the kernel edges it stands for.
class IfPartEdge : public IfSomething {
 public:
  virtual std::vector<PkCurveEdge*> GetPkEdges() = 0;

 protected:
  ~IfPartEdge() = default;
};

/// A vertex of a part: its kernel vertex (the host's own).
class IfPartVertex : public IfSomething {
 public:
  virtual PkVertex* GetPkVertex() = 0;

 protected:
  ~IfPartVertex() = default;
};

/// Any curve: its kernel curve (one reference for the caller).
class IfAnyCurve : public IfSomething {
 public:
  virtual PkCurve3D* GetPkCurve() = 0;

 protected:
  ~IfAnyCurve() = default;
};

/// A point object (a point drawn in a sketch): where it lies now, in the
/// space of its component.
class IfPointObject : public IfSomething {
 public:
  /// The point's current position; false once the point or its sketch is
  /// gone.
  virtual bool GetPoint3D(double point[3]) = 0;

 protected:
  ~IfPointObject() = default;
};

/// An object referred to by its kind and kernel name.
class IfRefObject : public IfSomething {
 public:
  virtual int GetObjectType() = 0;
  virtual PkName GetPkName() = 0;

 protected:
  ~IfRefObject() = default;
};

/// An assembly and a placed component: their instance containers.
class IfD3Assembly : public IfSomething {
 public:
  virtual InstanceContainer* GetInstanceContainer() = 0;

 protected:
  ~IfD3Assembly() = default;
};
class IfAssemblyInstance : public IfSomething {
 public:
  virtual InstanceContainer* GetInstanceContainer() = 0;

 protected:
  ~IfAssemblyInstance() = default;
};

/// The components placed in an assembly.
class InstanceContainer {
 public:
  virtual int Count() = 0;
  virtual IfComponent* Item(int index) = 0;

 protected:
  ~InstanceContainer() = default;
};

/// Walks an instance container.
class InstanceContainerIterator {
 public:
  explicit InstanceContainerIterator(InstanceContainer* c) : c_(c) {}
  /// The next component; null at the end.
  IfComponent* NextComponent() { return c_ && i_ < c_->Count() ? c_->Item(i_++) : nullptr; }

 private:
  InstanceContainer* c_;
  int i_ = 0;
};

/// The result holder of a thread: the part item that holds its solid.
class PartItemHolder {
 public:
  virtual PartItem* GetPartItem() = 0;
  virtual PkSolid* GetPartSolid() = 0;

 protected:
  ~PartItemHolder() = default;
};

/// Where a face or body takes its colour from.
enum ColorSourceHand : int { parentHand = 0, hand = 1, parentSourceHand = 2, owner = 3 };

/// A colour with six optical properties (each 0 to 100) and the switch
/// that makes them count for faces.
struct AdvancedColor {
  int color = 0x646464;
  std::uint8_t ambient = 50, diffuse = 60, specularity = 80, shininess = 80, transparency = 100,
               emission = 50;
  bool faceVisualProperties = false;
  friend bool operator==(const AdvancedColor&, const AdvancedColor&) = default;
};

/// A face of a part item: its kernel face, colour record and colour source.
class PartItemFace {
 public:
  virtual PkFace* GetPkFace() = 0;
  virtual AdvancedColor GetColor() = 0;
  virtual void SetColor(const AdvancedColor& color) = 0;
  virtual void SetColorSource(ColorSourceHand parent, ColorSourceHand self) = 0;

 protected:
  ~PartItemFace() = default;
};

/// One body of a component as the detail solid holds it.
class PartItem {
 public:
  virtual PkSolid* GetSolid() = 0;
  virtual int FaceCount() = 0;
  /// The face `index` (kernel order); null out of range.
  virtual PartItemFace* GetFace(int index) = 0;

 protected:
  ~PartItem() = default;
};

/// Walks the faces of a part item in kernel order.
class PartItemFaceIterator {
 public:
  explicit PartItemFaceIterator(PartItem* item) : item_(item) {}
  /// The next face; null at the end.
  PartItemFace* Next() { return item_ && i_ < item_->FaceCount() ? item_->GetFace(i_++) : nullptr; }

 private:
  PartItem* item_;
  int i_ = 0;
};

/// A body's thread as the detail solid lists it.
class ShellThread {
 public:
  virtual unsigned GetId() = 0;
  virtual bool IsVisible() = 0;

 protected:
  ~ShellThread() = default;
};

/// The bodies of a component: its shell threads, taken threads and the
/// holders of their solids.
class DetailSolid {
 public:
  virtual int ShellThreadCount() = 0;
  virtual ShellThread* GetShellThread(int index) = 0;
  /// The thread that took `id`: the first body its remover pushed (0 when
  /// it pushed none); 0xFFFFFFFF when nothing took it.
  virtual unsigned GetThreadIdTake(unsigned id) = 0;
  /// Follows take links from `id` to their end.
  virtual unsigned GetFinalId(unsigned id) = 0;
  /// The result holder of a living thread; null for a taken or unknown one.
  virtual PartItemHolder* GetResultHolderById(unsigned id) = 0;
  /// The host-core object (a shell thread) of the final thread of `id`;
  /// null when there is none. Not counted for the caller.
  virtual IfSomething* FindFinalById(unsigned id) = 0;

 protected:
  ~DetailSolid() = default;
};

/// The properties of the body `threadId` of `component`; null for none.
inline BodyProperties* GetBodyProperties(IfComponent* component, unsigned threadId, bool flag) {
  return component ? component->GetBodyProperties(threadId, flag) : nullptr;
}

/// A part's rebuild history: its features in tree order, the current
/// rebuild position and the highest index.
class PartRebuildResult {
 public:
  virtual int ObjectCount() = 0;
  /// The feature `index` (not counted for the caller); null out of range.
  virtual IfSomething* GetObject(int index) = 0;
  virtual int GetCurrentIndex() = 0;
  virtual int GetHighestIndex() = 0;

 protected:
  ~PartRebuildResult() = default;
};

/// A marking: a base text with optional parts.
struct VariantMarking {
  std::wstring base;
  friend bool operator==(const VariantMarking&, const VariantMarking&) = default;
};

/// The properties of a body: name, marking, colour and its source.
class BodyProperties {
 public:
  virtual std::wstring GetName() = 0;
  virtual void SetName(const std::wstring& name) = 0;
  virtual VariantMarking GetMarking() = 0;
  virtual void SetMarking(const VariantMarking& marking) = 0;
  virtual AdvancedColor GetColor() = 0;
  virtual void SetColor(const AdvancedColor& color) = 0;
  virtual void SetColorSource(ColorSourceHand parent, ColorSourceHand self) = 0;

 protected:
  ~BodyProperties() = default;
};

}  // namespace zrapi
