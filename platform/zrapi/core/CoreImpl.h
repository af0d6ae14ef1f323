// Private to the headless host: the host-core face of a host object, which
// answers the host-core interfaces its kind has and the API-core self
// interfaces the conversions use.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/zrapi/Core.h"
#include "platform/zrapi/Operations.h"

namespace zrapi::detail {

// Lets one small member object speak for its owner through the host-core and API-core interfaces.
// A caller asks QueryIf for an interface number, the face compares it with the numbers given at
// construction and with the owner's present state, and answers with a counted pointer. Calls then
// go back through owner_, whose concrete kind decides the result, so a method reached on the wrong
// kind gives an empty answer. Reference counting is passed to the owner too, which means that the
// face has no lifetime of its own.
class LivingObject;

/// The host-core face of a host object: a member of the object, counted
/// with it, answering the host-core interfaces its kind has. Every call is
/// carried out by the owner's kind (CoreObjects.cpp).
class CoreFace final : public IfComponent,
                       public IfPartObject,
                       public IfPartOperation,
                       public IfFeature,
                       public IfShellThread,
                       public IfPartFace,
                       public IfPartEdge,
                       public IfAnyCurve,
                       public IfPartVertex,
                       public IfPointObject,
                       public IfRefObject,
                       public IfD3Assembly,
                       public IfAssemblyInstance,
                       public IfUserObject3D,
                       public IfUserObjectOperation3D,
                       public IfBasePluginObject,
                       public IfLibraryObject,
                       public IfPermanentDimensionsOwner,
                       public IfMetaProductData,
                       public IProductGeometryObjects3D,
                       public api_core::IBaseObject,
                       public api_core::ILtSelf,
                       public api_core::ILtSelf3D,
                       public api_core::ISelfEntity,
                       public api_core::ISelfUserObject3D {
 public:
  // The numbers are those the owner's kind may answer. They are fixed here, and Has can only
  // narrow them later according to the owner's state.
  CoreFace(LivingObject* owner, std::initializer_list<unsigned> ids) : owner_(owner), ids_(ids) {}
  // A copy would share the owner but have another address, and GetMatrixTo recognises a component
  // by the address of its face.
  CoreFace(const CoreFace&) = delete;
  CoreFace& operator=(const CoreFace&) = delete;
  unsigned long AddRef() override;
  unsigned long Release() override;
  // The result is already adjusted to the requested interface, so it must be cast to exactly that
  // type. A non-null result carries a reference that the caller has to release.
  void* QueryIf(unsigned id) override;
  /// The face as the wrappers carry it.
  IfSomething* Self() { return static_cast<IfComponent*>(this); }
  // Adds no reference, and neither does Self(); a caller that keeps the pointer beyond the owner's
  // known lifetime must call AddRef.
  IfComponent* Component() { return this; }
  LivingObject* Owner() const { return owner_; }
  // Tells whether the interface is available now. The answer can change with the owner, for
  // example when a part gains or loses its parent.
  bool Has(unsigned id) const;
  /// The face behind a host-core object; null for a foreign one.
  static CoreFace* Of(IfSomething* o) { return o ? dynamic_cast<CoreFace*>(o) : nullptr; }
  // A static cast with no run-time check: the component must really be a CoreFace. The IfSomething
  // overload tests the type, so use that one for objects of unknown origin.
  static CoreFace* Of(IfComponent* c) { return c ? static_cast<CoreFace*>(c) : nullptr; }

  // IfComponent
  DetailSolid* GetDetailSolid(int flag) override;
  PartItem* GetPartItem(unsigned threadId) override;
  bool IsStandard() override;
  bool IsComponentInstance() override;
  std::wstring GetInstanceName() override;
  // Fills 16 doubles in row-major order, with the translation in elements 3, 7 and 11. When it
  // returns false the array is left untouched.
  bool GetMatrixTo(IfComponent* edit, double matrix[16]) override;
  IfComponent* GetContainingComponent() override;
  ComponentPath GetComponentPath(const ComponentPath& base, int flag) override;
  PartRebuildResult* GetPartRebuildResult() override;
  IfSomething* FindObject(int type, const PkName& name) override;
  BodyProperties* GetBodyProperties(unsigned threadId, bool flag) override;
  // IfPartObject, IfRefObject
  int GetObjectType() override;
  std::wstring GetObjectName() override;
  PkName GetPkName() override;
  // IfPartOperation
  IfComponent* GetPartComponent() override;
  // IfFeature
  bool IsExcluded() override;
  void SetExcluded(bool excluded) override;
  bool IsRolledBack() override;
  void SetName(const wchar_t* name, int length) override;
  std::wstring GetName() override;
  SubFeatureEnumerator* CreateSubFeatureEnumerator(bool through, bool direct, IfFeature* owner) override;
  // IfShellThread
  unsigned GetThreadId() override;
  bool IsVisible() override;
  // IfPartFace, IfPartEdge, IfAnyCurve
  PkFace* GetPkFace() override;
  std::vector<PkCurveEdge*> GetPkEdges() override;
  PkCurve3D* GetPkCurve() override;
  // IfPartVertex
  PkVertex* GetPkVertex() override;
  // IfPointObject (SketchPoints.cpp)
  bool GetPoint3D(double point[3]) override;
  // IfD3Assembly, IfAssemblyInstance
  InstanceContainer* GetInstanceContainer() override;
  // IfUserObject3D
  void SetRelationType(ERelationType type) override;
  ERelationType GetRelationType() override;
  void Prepare() override;
  std::uint32_t GetMainName() override;
  void AddError(const std::string& text, int flag) override;
  std::vector<std::string> GetErrors() override;
  VarContainer& GetVariables() override;
  ReferenceContainer& GetReferences() override;
  // IfUserObjectOperation3D
  TAResult& GetResult() override;
  void SetResultOption(bool on) override;
  // IfBasePluginObject
  void SetIcon(int glyph, const std::wstring& font) override;
  std::wstring GetTypeGuid() override;
  // IfLibraryObject
  void SetData(std::uint8_t* bytes, std::int64_t length, int flag) override;
  std::int64_t GetSize() override;
  const std::uint8_t* GetData() override;
  // IfPermanentDimensionsOwner
  SFDPArray<GenerativeDimensionDescriptor>& GetGnrDimensions() override;
  void DetachDimension(int varId) override;
  IfSomething* FindGnrDimensionObject(int varId) override;
  void GnrDimensionsEditingEndWithSubFeatures(IfComponent* editComponent) override;
  // IfMetaProductData, IProductGeometryObjects3D
  IProductGeometryObjects3D* GetProductGeometryObjects3D() override { return this; }
  // The key depends on the body and mode alone, and it is 0 when GetBodyKey finds none.
  UniqueMetaObjectKey GetKey(const GeometryObject3D& object) override { return GetBodyKey(object.body, object.mode); }
  // Uses the body's thread id as the key, with 0 for no key. The setters below ignore 0, so a
  // failed lookup can be passed on to them without creating a record.
  std::uint64_t GetBodyKey(const WrapSomething& body, int mode) override;
  void SetSPUsed(std::uint64_t key, bool used) override;
  void SetSection(std::uint64_t key, const std::wstring& name, unsigned short number) override;
  void SetProperty(std::uint64_t key, const std::wstring& property, const std::wstring& value) override;
  SpecificationRecord GetRecord(std::uint64_t key) override;
  // API-core self interfaces
  void* QueryCore(int kind) override;
  IfSomething* GetObject() override;
  IfComponent* GetComponent() override;
  api_core::ILtSelf3D* GetSelf3D() override;
  WrapSomething GetWrap() override;
  api_core::ISelfUserObject3D* GetSelfUserObject() override;
  IfSomething* GetUserObject() override;
  WrapSomething GetTmpObject() override;
  // Only the value 0 has an effect on the object: it drops the temporary one that GetTmpObject had
  // made.
  void MakeTmpObj(int value) override;

 private:
  // Not counted: the face lives inside its owner, and a counted reference from here would keep the
  // owner alive for ever.
  LivingObject* owner_;
  // Searched linearly by Has; an interface number absent from this list is refused even though the
  // class implements the interface.
  std::vector<unsigned> ids_;
};

}  // namespace zrapi::detail
