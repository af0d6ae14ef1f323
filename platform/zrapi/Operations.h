// Model-tree operations: the plug-in base the host rebuilds features
// through, the operation registry, the result list of a feature, the
// host-core interfaces of a user object (variables, references, the
// library object's block, error texts), the programming interface of user
// objects (`IUserObjects3D`, `IUserObject3D`, `IUserParameters`), and the
// conversions between API objects and host-core objects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Core.h"
#include "platform/zrapi/Enums.h"

class PkArc3D;
class PkSolid;
struct PkUuid;

namespace zrapi {

// ------------------------------------------------------------- plug-in base

/// The base of the operations a library adds to the model tree. The host
/// calls them with the feature's host-core object within its part.
class BaseOperation3DPlugin {
 public:
  virtual ~BaseOperation3DPlugin() = default;
  /// Rebuilds the feature: the operation fills the feature's result list.
  /// The answer is recorded and changes nothing.
  virtual bool RebuildOperation(WrapSomething obj) { return obj.Valid(); }
  /// After the result list was applied.
  virtual void PostRebuildOperation(WrapSomething) {}
  /// After a new feature was first updated.
  virtual void PostAddFeature(WrapSomething obj) { PostRebuildOperation(obj); }
  /// After a feature was updated.
  virtual void PostUpdateFeature(WrapSomething obj) { PostRebuildOperation(obj); }
  virtual void SetOperationResult(WrapSomething) {}
  /// After the document holding the feature was read.
  virtual void AdditionalReadingEnd(WrapSomething) {}
};
using BasePlugin = BaseOperation3DPlugin;
/// Gives the single instance of an operation type.
using PluginFactory = BaseOperation3DPlugin* (*)();

/// The host's operation registry.
class IRegistry {
 public:
  /// Registers the operation type `type` (its GUID) with the factory of its
  /// instance. False for a null type or factory, or a type registered
  /// already (the first registration stands).
  virtual bool RegisterPlugin(const PkUuid* type, PluginFactory factory) = 0;

 protected:
  ~IRegistry() = default;
};

/// What a library hands the host to register its operation types.
class IRegistrator {
 public:
  virtual void RegPlugin(IRegistry* registry) const = 0;

 protected:
  ~IRegistrator() = default;
};

/// The name of the function a library exports (unmangled) to hand over its
/// registrator: `IRegistrator* getRegistrator()`.
inline constexpr const char* RegistratorEntryName = "getRegistrator";
using GetRegistratorFn = IRegistrator* (*)();

// -------------------------------------------------------------- result list

/// Counted references to kernel solids (for holders outside the kernel).
void SolidAddRef(PkSolid* solid);
void SolidRelease(PkSolid* solid);

/// One entry of a feature's result list: a kernel solid (one counted
/// reference held) and the id of the body it makes (0xFFFFFFFF: a new body;
/// an existing id with an empty solid removes that body).
struct SolidResult {
  PkSolid* m_solid = nullptr;
  std::vector<unsigned> m_idDefs;
  unsigned m_idThread = 0xFFFFFFFF;

  SolidResult() = default;
  SolidResult(PkSolid* s, std::vector<unsigned> defs, unsigned id)
      : m_solid(s), m_idDefs(std::move(defs)), m_idThread(id) {
    SolidAddRef(m_solid);
  }
  SolidResult(const SolidResult& o) : SolidResult(o.m_solid, o.m_idDefs, o.m_idThread) {}
  SolidResult& operator=(const SolidResult& o) {
    SolidResult c(o);
    std::swap(m_solid, c.m_solid);
    std::swap(m_idDefs, c.m_idDefs);
    std::swap(m_idThread, c.m_idThread);
    return *this;
  }
  ~SolidResult() { SolidRelease(m_solid); }
  /// Replaces the solid (a reference is taken to the new one).
  void SetSolid(PkSolid* s) {
    SolidAddRef(s);
    SolidRelease(m_solid);
    m_solid = s;
  }
};
using TAResult = std::vector<SolidResult>;
inline constexpr unsigned NewThreadId = 0xFFFFFFFF;

// -------------------------------------------------------------- variables

/// A parameter object of a feature's variable container.
class VarParameterAbs {
 public:
  virtual ~VarParameterAbs() = default;
};

/// A parameter with a value and a name. Its validity test answers true
/// when the value was set through the host (a dimension drag) since the
/// feature last rebuilt.
class VarParameter : public VarParameterAbs {
 public:
  double GetValue() const { return value_; }
  void SetValue(double v) { value_ = v; }
  const std::wstring& GetParameterName() const { return parameterName_; }
  void SetParameterName(const std::wstring& n) { parameterName_ = n; }
  /// The validity test.
  bool operator()() const { return setByHost_; }
  /// Set by the host: the value was set by the user.
  void MarkSetByHost(bool on) { setByHost_ = on; }

 protected:
  double value_ = 0;
  std::wstring parameterName_;
  bool setByHost_ = false;
};

/// A real variable: value, flags, resource module, name, parent, range.
class VarDouble : public VarParameter {
 public:
  VarDouble(double value, int flags, const void* module, const std::wstring& name, VarParameterAbs* parent,
            double minimum, double maximum)
      : flags_(flags), module_(module), name_(name), parent_(parent), min_(minimum), max_(maximum) {
    value_ = value;
  }
  int GetFlags() const { return flags_; }
  const void* GetModule() const { return module_; }
  const std::wstring& GetName() const { return name_; }
  VarParameterAbs* GetParent() const { return parent_; }
  double GetMin() const { return min_; }
  double GetMax() const { return max_; }

 private:
  int flags_;
  const void* module_;
  std::wstring name_;
  VarParameterAbs* parent_;
  double min_, max_;
};

/// A feature's variables by id, ascending; the container owns them.
using VarContainer = std::map<int, std::unique_ptr<VarParameterAbs>>;

// -------------------------------------------------------------- references

/// The host-core objects a feature refers to, in order, from 0.
class AbsReferenceContainer {
 public:
  virtual int Count() = 0;
  virtual void Clear() = 0;
  /// The entry `index` with its component; empty out of range. A face or
  /// edge whose body has left the part (its feature deleted) is gone: the
  /// object is null, the components are kept.
  virtual WrapSomething GetObjectTrans(int index) = 0;

 protected:
  ~AbsReferenceContainer() = default;
};

class ReferenceContainer : public AbsReferenceContainer {
 public:
  /// Appends `o` (an empty wrapper as an empty entry); false for an object
  /// the host cannot refer to.
  virtual bool AddObject(const WrapSomething& o) = 0;
  /// Inserts `o` before `index` (clamped to the count).
  virtual bool AddObjectAt(const WrapSomething& o, int index) = 0;
  /// Removes the entry `index`; false out of range.
  virtual bool DeleteInd(int index) = 0;

 protected:
  ~ReferenceContainer() = default;
};

// ------------------------------------------------- generative dimensions

/// Kinds of generative dimensions.
enum GnrDimensionKind : int { gdLinear = 0, gdAngular = 1, gdRadial = 2, gdDiametric = 3 };

/// A generative dimension of a feature, bound to one variable.
class GenerativeDimensionDescriptor : public IfSomething {
 public:
  virtual int GetVarId() = 0;
  virtual GnrDimensionKind GetKind() = 0;

 protected:
  ~GenerativeDimensionDescriptor() = default;
};

/// An array of counted pointers kept sorted by the caller.
template <class T>
class SFDPArray {
 public:
  SFDPArray() = default;
  SFDPArray(const SFDPArray&) = delete;
  SFDPArray& operator=(const SFDPArray&) = delete;
  ~SFDPArray() {
    for (T* p : items_) p->Release();
  }
  std::size_t Count() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }
  T* operator[](std::size_t i) const { return items_[i]; }
  /// Inserts `p` at `i` (clamped), taking a reference.
  void Insert(std::size_t i, T* p) {
    p->AddRef();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i < items_.size() ? i : items_.size()), p);
  }
  /// Removes the entry `i`, giving its reference back (`flag` changes
  /// nothing); false out of range.
  bool RemoveInd(std::size_t i, bool flag) {
    (void)flag;
    if (i >= items_.size()) return false;
    T* p = items_[i];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    p->Release();
    return true;
  }

 private:
  std::vector<T*> items_;
};

/// Compares a descriptor with a variable id for the binary search over an
/// array sorted by ascending variable id (negative, 0, positive).
int SearchGenerativeDimensionDescriptorFunc(const int& varId, GenerativeDimensionDescriptor* const& d);
/// The descriptor of `varId` in `arr`; null when there is none.
GenerativeDimensionDescriptor* FindGnrDimension(const SFDPArray<GenerativeDimensionDescriptor>& arr, int varId);
/// Inserts `d` keeping `arr` sorted by variable id.
void AddGenerativeDimensionDescriptorToSortedArray(SFDPArray<GenerativeDimensionDescriptor>& arr,
                                                   GenerativeDimensionDescriptor* d);
/// New descriptors of each kind for `varId` (one reference for the
/// caller); null for a variable id of 0 or below.
GenerativeDimensionDescriptor* CreateGenerativeLinearDimensionDescriptor(int varId, IfSomething* indexObject);
GenerativeDimensionDescriptor* CreateGenerativeAngularDimensionDescriptor(int varId, IfSomething* indexObject,
                                                                          int angularType);
GenerativeDimensionDescriptor* CreateGenerativeRadialDimensionDescriptor(int varId, IfSomething* indexObject);
GenerativeDimensionDescriptor* CreateGenerativeDiametricDimensionDescriptor(int varId, IfSomething* indexObject,
                                                                            bool flag, double value);
/// The angular type the host gives an angle in radians.
int CalcAngularGnrDimensionType(double angle);

/// A kernel placement and point as dimensions take them: origin, X and Y
/// axes; a point.
struct DimPlacement {
  double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
};
struct DimPoint {
  double p[3] = {0, 0, 0};
};

/// The linear dimension of a descriptor (2264).
class IfOperationLinearDimension : public IfSomething {
 public:
  virtual void ResetPlacement() = 0;
  virtual void SetPlane(const DimPlacement& plane) = 0;
  virtual void SetPoints(const DimPoint& p1, const DimPoint& p2) = 0;

 protected:
  ~IfOperationLinearDimension() = default;
};
/// The angular dimension of a descriptor (2265).
class IfOperationAngularDimension : public IfSomething {
 public:
  virtual void SetAngularType(int type) = 0;
  virtual void SetCenter(const DimPoint& c) = 0;
  virtual void SetPoints(const DimPoint& p1, const DimPoint& p2) = 0;

 protected:
  ~IfOperationAngularDimension() = default;
};
/// The radial or diametric dimension of a descriptor (2266): plane and
/// circle (radius in the plane).
class IfOperationCircularDimension : public IfSomething {
 public:
  virtual void SetPlane(const DimPlacement& plane) = 0;
  /// The arc in the plane: both radii and the angle.
  virtual void SetArc(double radius1, double radius2, double angle) = 0;
  /// The kernel arc (about the plane's origin) as the dimension's curve.
  virtual void SetCurve(const PkArc3D& arc) = 0;

 protected:
  ~IfOperationCircularDimension() = default;
};
/// A generative dimension object (2263): visibility.
class IfGenerativeDimension : public IfSomething {
 public:
  virtual bool IsVisible() = 0;
  virtual void SetVisible(bool visible) = 0;

 protected:
  ~IfGenerativeDimension() = default;
};

/// Everything a test reads of one descriptor.
struct GnrDimensionRecord {
  int VarId = 0;
  GnrDimensionKind Kind = gdLinear;
  bool Placed = false;  ///< a plane was set (not reset)
  DimPlacement Plane;
  DimPoint P1, P2, Center;
  double Radius1 = 0, Radius2 = 0, Angle = 0;
  int AngularType = 0;
  bool Diametric = false;
  double DiametricValue = 0;
  bool Visible = true;
};

/// The owner of a feature's generative dimensions (2270).
class IfPermanentDimensionsOwner : public IfSomething {
 public:
  virtual SFDPArray<GenerativeDimensionDescriptor>& GetGnrDimensions() = 0;
  /// Detaches the dimension of `varId` from its variable.
  virtual void DetachDimension(int varId) = 0;
  /// The dimension object of `varId` (not counted); null when there is
  /// none.
  virtual IfSomething* FindGnrDimensionObject(int varId) = 0;
  virtual void GnrDimensionsEditingEndWithSubFeatures(IfComponent* editComponent) = 0;

 protected:
  ~IfPermanentDimensionsOwner() = default;
};

// ------------------------------------------------------- user object core

/// Relation of a feature to what it refers to.
enum ERelationType : int { Indifferent = 0, Exclude = 1, Strong = 2, OnSelectedHotPntsChange = 3, Count = 4 };

/// The feature of a user object (2903).
class IfUserObject3D : public IfSomething {
 public:
  virtual void SetRelationType(ERelationType type) = 0;
  virtual ERelationType GetRelationType() = 0;
  /// The preparation call before a rebuild (recorded).
  virtual void Prepare() = 0;
  /// The feature's name id (its main name in kernel names).
  virtual std::uint32_t GetMainName() = 0;
  /// Adds an error text (single-byte Cyrillic code page) with a flag.
  virtual void AddError(const std::string& text, int flag) = 0;
  virtual std::vector<std::string> GetErrors() = 0;
  virtual VarContainer& GetVariables() = 0;
  virtual ReferenceContainer& GetReferences() = 0;

 protected:
  ~IfUserObject3D() = default;
};

/// The feature as a user-object operation (2905): its result list and
/// the boolean result option an operation sets after pushing its result.
/// The host keeps the option per feature (cleared when the feature's
/// rebuild starts) and nothing else depends on it.
class IfUserObjectOperation3D : public IfSomething {
 public:
  virtual TAResult& GetResult() = 0;
  virtual void SetResultOption(bool on) = 0;

 protected:
  ~IfUserObjectOperation3D() = default;
};

/// The feature as a plug-in object (2907): icon and type GUID.
class IfBasePluginObject : public IfSomething {
 public:
  virtual void SetIcon(int glyph, const std::wstring& font) = 0;
  /// The operation type's GUID as the feature's user parameters carry it.
  virtual std::wstring GetTypeGuid() = 0;

 protected:
  ~IfBasePluginObject() = default;
};

/// The feature's library object (22000): the operation's parameter block.
class IfLibraryObject : public IfSomething {
 public:
  /// Sets the block: `length` bytes at `bytes`. With `flag` 1 the bytes
  /// (allocated with `new[]`) become the library object's; otherwise they
  /// are copied.
  virtual void SetData(std::uint8_t* bytes, std::int64_t length, int flag) = 0;
  virtual std::int64_t GetSize() = 0;
  /// The block's bytes (the library object's own); null when empty.
  virtual const std::uint8_t* GetData() = 0;

 protected:
  ~IfLibraryObject() = default;
};

// ----------------------------------------------------------- product data

/// Specification section numbers.
enum PredefinedSectionNumberEnum : unsigned short {
  psnNone = 0xFFFF,
  psnAssemblyUnits = 15,
  psnDetails = 20,
  psnStandardProducts = 25,
  psnOtherProducts = 30,
  psnMaterials = 35,
};

/// One body's specification record.
struct SpecificationRecord {
  bool Used = false;
  std::wstring SectionName;
  unsigned short SectionNumber = psnNone;
  std::wstring Note, Position;
  friend bool operator==(const SpecificationRecord&, const SpecificationRecord&) = default;
};

/// The key of a meta object of the product data; 0 for none.
using UniqueMetaObjectKey = std::uint64_t;

/// A geometry object of the product: a body (host-core shell thread) asked
/// for with a mode.
struct GeometryObject3D {
  WrapSomething body;
  int mode = 0;
  GeometryObject3D(const WrapSomething& b, int m) : body(b), mode(m) {}
};

/// The 3D geometry objects of a component's product data: their keys.
class IProductGeometryObjects3D {
 public:
  virtual UniqueMetaObjectKey GetKey(const GeometryObject3D& object) = 0;

 protected:
  ~IProductGeometryObjects3D() = default;
};

/// A component's product data (`IfMetaProductData`), keyed by body.
class IfMetaProductData : public IfSomething {
 public:
  virtual IProductGeometryObjects3D* GetProductGeometryObjects3D() = 0;
  /// The key of the body `body` (a host-core shell thread) with `mode`;
  /// 0 for none.
  virtual UniqueMetaObjectKey GetBodyKey(const WrapSomething& body, int mode) = 0;
  virtual void SetSPUsed(UniqueMetaObjectKey key, bool used) = 0;
  virtual void SetSection(UniqueMetaObjectKey key, const std::wstring& name, unsigned short number) = 0;
  /// Sets the property `property` ("note", "position") of the key.
  virtual void SetProperty(UniqueMetaObjectKey key, const std::wstring& property, const std::wstring& value) = 0;
  virtual SpecificationRecord GetRecord(UniqueMetaObjectKey key) = 0;

 protected:
  ~IfMetaProductData() = default;
};

/// Names of product properties.
namespace ProductProperties {
inline const std::wstring SPCSection = L"SPCSection";
inline const std::wstring note = L"note";
inline const std::wstring position = L"position";
}  // namespace ProductProperties

/// A property value: a plain text.
struct SimplePropVal {
  std::wstring text;
  explicit SimplePropVal(std::wstring t) : text(std::move(t)) {}
};
struct PropValue {
  SimplePropVal value;
  explicit PropValue(SimplePropVal v) : value(std::move(v)) {}
};

/// One meta object of the product data: the data and the key.
struct ProductPart {
  IfMetaProductData* data;
  UniqueMetaObjectKey key;
  ProductPart(IfMetaProductData* d, UniqueMetaObjectKey k) : data(d), key(k) {}
  /// Sets a property; false without product data or key.
  bool SetProperty(const std::wstring& name, const PropValue& value) {
    if (!data || !key) return false;
    data->SetProperty(key, name, value.value.text);
    return true;
  }
};

/// A specification section: its name and number.
struct SPCSection {
  std::wstring name;
  unsigned short number = psnNone;
  void Set(const std::wstring& n, unsigned short num) {
    name = n;
    number = num;
  }
  /// Writes the section into the meta object under `property`
  /// (`ProductProperties::SPCSection`); false without product data or key.
  bool ToMetaData(const ProductPart& part, const std::wstring& property) const {
    if (!part.data || !part.key || property != ProductProperties::SPCSection) return false;
    part.data->SetSection(part.key, name, number);
    return true;
  }
};

namespace meta_data::SP {
using StyleId = int;
/// Stands for every specification style.
inline StyleId AllStyleId() { return -1; }
/// Marks the meta object `key` as taking part in the specification for the
/// style (every style sets the record's one flag); false without product
/// data or key.
inline bool SetSPUsed(IfMetaProductData* data, UniqueMetaObjectKey key, StyleId style, bool used) {
  (void)style;
  if (!data || !key) return false;
  data->SetSPUsed(key, used);
  return true;
}
}  // namespace meta_data::SP

// ------------------------------------------------------------- the API side

/// The model container of a part: its user objects, 3D points, 3D macros,
/// default objects and billets.
class IModelContainer : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IModelContainer;
  static constexpr const char* Name = "IModelContainer";
  virtual IUserObjects3DPtr GetUserObjects3D() = 0;
  virtual IPoints3DPtr GetPoints3D() = 0;
  virtual IMacroObjects3DPtr GetMacroObjects3D() = 0;
  /// The part's default object of the type: its planes (`o3d_planeXOY`,
  /// `o3d_planeXOZ`, `o3d_planeYOZ`), axes (`o3d_axisOX` ... `o3d_axisOZ`)
  /// and origin (`o3d_pointCS`); none for another type. The same object
  /// each time.
  virtual IModelObjectPtr GetDefaultObject(zrObj3dTypeEnum type) = 0;
  virtual IBilletsObsoletesPtr GetBillets() = 0;
  /// Sketches and the features of solids (`Features3D.h`).
  virtual ISketchsPtr GetSketchs() = 0;
  virtual IExtrusionsPtr GetExtrusions() = 0;
  virtual IRotatedsPtr GetRotateds() = 0;
  virtual IEvolutionsPtr GetEvolutions() = 0;
  virtual IBooleansPtr GetBooleans() = 0;
  virtual ICopiesGeometryPtr GetCopiesGeometry() = 0;
  virtual ISurfaceThickeningsPtr GetSurfaceThickenings() = 0;
  virtual IScalings3DPtr GetScalings3D() = 0;
};

/// The user objects of a part, in tree order.
class IUserObjects3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IUserObjects3D;
  static constexpr const char* Name = "IUserObjects3D";
  virtual int GetCount() = 0;
  /// The user object `index` (from 0); none out of range.
  virtual IModelObjectPtr GetItem(int index) = 0;
  /// Adds a user object of `type` (`o3d_UserObjectOperation` or
  /// `o3d_UserWireFrame3D`) at the end of the tree; none for another type.
  virtual IModelObjectPtr Add(zrObj3dTypeEnum type) = 0;
};

/// A user object: its feature, user parameters and update.
class IUserObject3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IUserObject3D;
  static constexpr const char* Name = "IUserObject3D";
  virtual IFeaturePtr GetFeature() = 0;
  virtual IUserParametersPtr GetUserParameters() = 0;
  /// Commits the edit of the feature and rebuilds it (its first rebuild
  /// for a new feature). False when the document is closed.
  virtual bool Update() = 0;
};

/// The user parameters of a user object, or of a 2D macro object (the
/// library command that edits it).
class IUserParameters : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IUserParameters;
  static constexpr const char* Name = "IUserParameters";
  /// The operation type's GUID (with or without braces).
  virtual std::wstring GetIdentifier() = 0;
  virtual void SetIdentifier(const std::wstring& text) = 0;
  virtual std::wstring GetLibraryFileName() = 0;
  virtual void SetLibraryFileName(const std::wstring& text) = 0;
  virtual std::wstring GetModuleName() = 0;
  virtual void SetModuleName(const std::wstring& text) = 0;
  virtual std::wstring GetText() = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual int GetCommandId() = 0;
  virtual void SetCommandId(int id) = 0;
  /// The library's own byte block (a 2D macro's parameters).
  virtual void SetUserArray(const std::vector<std::uint8_t>& bytes) = 0;
  virtual std::vector<std::uint8_t> GetUserArray() = 0;
};

/// A baseline 3D dimension; the generative dimensions of features are
/// such objects too (their model object type `o3d_baselineDimension3D`).
class IBaseLineDimension3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IBaseLineDimension3D;
  static constexpr const char* Name = "IBaseLineDimension3D";
  virtual bool GetHidden() = 0;
  /// Pending until `Update`.
  virtual void SetHidden(bool hidden) = 0;
  /// Where the dimension line stands: its distance from the measured
  /// objects.
  virtual double GetPosition() = 0;
  virtual void SetPosition(double position) = 0;
  virtual bool Update() = 0;
  /// A further switch the host keeps with a generative dimension; it changes
  /// nothing that the stand-in shows (false and nothing kept elsewhere).
  virtual bool GetSwitch() { return false; }
  virtual void SetSwitch(bool /*on*/) {}
};

// ------------------------------------------------ API <-> core conversions

namespace api_core {

/// Kinds of the host's API-core self objects.
enum CoreObjectKind : int {
  cokSelfAssociationView = 121,
  cokSelf = 254,
  cokSelf3D = 255,
  cokSelfEntity = 256,
  cokSelfUserObject3D = 393,
};

/// The API-core base object behind an API object. Lives as long as the
/// host object; not counted.
class IBaseObject {
 public:
  /// The self object of `kind` (`CoreObjectKind`); null when it has none.
  virtual void* QueryCore(int kind) = 0;

 protected:
  ~IBaseObject() = default;
};

class ILtSelf3D;

/// The plain self interface (254): the object and its component.
class ILtSelf {
 public:
  virtual IfSomething* GetObject() = 0;
  virtual IfComponent* GetComponent() = 0;
  /// Its 3D self interface; null for none.
  virtual ILtSelf3D* GetSelf3D() = 0;

 protected:
  ~ILtSelf() = default;
};

/// The 3D self interface (255): the wrapper of the object.
class ILtSelf3D {
 public:
  virtual WrapSomething GetWrap() = 0;

 protected:
  ~ILtSelf3D() = default;
};

/// The user-object self interface (393): the user object's own object and
/// its temporary object while the feature is edited.
class ISelfUserObject3D {
 public:
  virtual IfSomething* GetUserObject() = 0;
  /// The temporary object of the feature (made on first request): an edit
  /// copy of its block, references and result list. Empty when the object
  /// is no plug-in feature.
  virtual WrapSomething GetTmpObject() = 0;
  /// With 0: drops the temporary object without committing or rebuilding.
  virtual void MakeTmpObj(int value) = 0;

 protected:
  ~ISelfUserObject3D() = default;
};

/// The body thread ids an association view is given.
using ThreadIdSet_t = std::set<unsigned>;

/// The association-view self interface (121): which bodies of its model
/// the view shows. Kept with the view (and its document); the view shows
/// them from its next update on.
class ISelfAssociationView {
 public:
  /// Only the bodies `threads` of the component `path` of the view's model
  /// (instance names from the top part; empty: the top part itself). An
  /// empty set shows the whole model again.
  virtual void SetThreads(const ThreadIdSet_t& threads, const ComponentPath& path) = 0;
  virtual ThreadIdSet_t GetThreads() = 0;
  virtual ComponentPath GetPath() = 0;

 protected:
  ~ISelfAssociationView() = default;
};

/// The self entity (256): its user-object self interface.
class ISelfEntity {
 public:
  virtual ISelfUserObject3D* GetSelfUserObject() = 0;

 protected:
  ~ISelfEntity() = default;
};

}  // namespace api_core

/// The API-core base object of an API object; null for none.
api_core::IBaseObject* GetBaseObjectFromZrAPI(IZrUnknown* object);
/// A branch object (a face or edge of a body) turned into its body's shell
/// thread within the same components; other objects stay as they are.
WrapSomething Branch2ShellTread(const WrapSomething& object);
/// The API object of a base object, looked up under the document
/// `document` (none: any document).
IZelmarAPIObjectPtr GetZrAPIFromBaseObjectByUnknownParent(api_core::IBaseObject* base, IZelmarDocument* document);

namespace api_3d {
/// The API-core base object of a host-core object; null for none.
api_core::IBaseObject* GetAPIObject(const WrapSomething& object, void* documentEditor = nullptr);
}  // namespace api_3d

// ------------------------------------------------------------- host version

namespace VI {
/// The host's version: major, minor, file version, build, host revision,
/// math revision. Failure injection ("VI", "GetVerInfo") can make it throw.
void GetVerInfo(int& major, int& minor, int& fileVersion, int& build, int& hostRevision, int& mathRevision);
}  // namespace VI

}  // namespace zrapi
