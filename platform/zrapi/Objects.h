// Private to the headless host: the classes of its objects.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Core.h"
#include "platform/zrapi/CoreImpl.h"
#include "platform/zrapi/Documents.h"
#include "platform/zrapi/HostState.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Selection.h"
#include "platform/zrapi/Storage.h"
#include "platform/zrapi/Transfer.h"

namespace zrapi::detail {

class Reader;
class Writer;
class PartObject;
class BodyObject;
class VariableObject;
class PartsObject;
class StorageMngObject;
class StoragesObject;
class StorageObject;
class SelectionObject;
class ChooseObject;
class DocumentsObject;
class ProgressBarObject;
class SettingsObject;
class ErrorObject;
class LibraryManagerObject;
class LibrariesObject;
class LibraryObject;
class ServicesObject;
class DictionaryObject;
class ActionsObject;
class TransferObject;
class FaceObject;
class EdgeObject;
class ProcessParamObject;
class ApplicationEventsObject;
class DocumentEventsObject;
class FrameObject;
class TessellationMngObject;
class AttrTypeMngObject;
class Contents2DObject;
class PartAuxObject;

// ---------------------------------------------------------------- application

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

  // The open documents.
  const std::vector<Ref<DocumentObject>>& Documents() const { return docs_; }
  DocumentObject* Active() const { return active_; }
  void AddDocument(Ref<DocumentObject> doc);
  void RemoveDocument(DocumentObject* doc);
  void SetActive(DocumentObject* doc) { active_ = doc; }
  /// The open document saved in `path` (compared as normalised paths).
  DocumentObject* FindOpen(const std::filesystem::path& path) const;
  void CloseAll();
  LibraryObject* Library(const std::wstring& path);
  IZelmarLibraryActionsPtr Actions();
  ITransferServicePtr Transfer();

 private:
  std::vector<Ref<DocumentObject>> docs_;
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

 public:
  ApplicationEventsObject& Events();

 private:
  Ref<ApplicationEventsObject> events_;

 public:
  AttrTypeMngObject& AttrTypes();

 private:
  Ref<AttrTypeMngObject> attrTypes_;
};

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

class LibraryObject final : public Object<IProceduresLibrary, IResourcesModule> {
 public:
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
  std::int64_t GetReference(IZrUnknown* object) override;
  IZelmarAPIObjectPtr GetObjectByReference(std::int64_t reference, std::int64_t document) override;
  WrapSomething GetCoreObject(IZrUnknown* object) override;
  IZelmarAPIObjectPtr GetApiObject(const WrapSomething& object) override;
  PkSolid* GetSolid(IZrUnknown* body) override;
  PkFace* GetFace(IZrUnknown* face) override;
  PkCurveEdge* GetEdge(IZrUnknown* edge) override;
};

// ------------------------------------------------------------------ documents

/// The file ending of a document type (".m3d" ...); empty for unknown.
std::wstring DocumentExtension(DocumentTypeEnum type);
bool Is3D(DocumentTypeEnum type);
bool Is2D(DocumentTypeEnum type);

class DocumentObject final
    : public Object<IZelmarDocument, IZelmarDocument3D, IZelmarDocument2D> {
 public:
  DocumentObject(std::shared_ptr<HostState> host, DocumentTypeEnum type, bool visible);
  ~DocumentObject() override;

  // IZelmarDocument
  DocumentTypeEnum GetDocumentType() override;
  std::wstring GetPathName() override;
  bool GetVisible() override;
  bool GetModified() override;
  bool Activate() override;
  bool Save() override;
  bool SaveAs(const std::wstring& path) override;
  bool Close(bool save) override;
  IUserDataStoragesMngPtr GetUserDataStoragesMng() override;
  bool Delete(const TVOfKAO& objects) override;
  void SetToolbarSet(const std::wstring& name) override;
  IDocumentFramePtr GetDocumentFrame() override;
  IZelmarDocumentEventsPtr GetDocumentEvents() override;
  // IZelmarDocument3D
  IPartPtr GetTopPart() override;
  IFeaturePtr GetEditInPlaceObject() override;
  void SetAxesHidden(bool hidden) override;
  void SetPlanesHidden(bool hidden) override;
  void SetSketchesHidden(bool hidden) override;
  void SetDimensionsHidden(bool hidden) override;
  bool GetAxesHidden() override;
  bool GetPlanesHidden() override;
  bool GetSketchesHidden() override;
  bool GetDimensionsHidden() override;
  bool RebuildDocument(bool full) override;
  void ZoomToFit() override;
  ISelectionManagerPtr GetSelectionManager() override;
  IChooseManagerPtr GetChooseManager() override;
  IProcess3DPtr NewProcess3D(int type) override;
  bool GetLocalCSInPart() override;
  void SetLocalCSInPart(bool on) override;
  // IZelmarDocument2D
  void PushMatrix(double x, double y, double angle, double scaleX, double scaleY) override;
  bool PopMatrix() override;
  int GetMatrixDepth() override;
  void TransformPoint(double& x, double& y) override;
  IProcess2DPtr NewProcess2D(int type) override;
  IDrawingGroupPtr NewDrawingGroup(bool temporary) override;
  /// A 3D document also answers its external tessellation manager.
  void* QueryInterface(IID id) override;

  DocumentObject* OwnerDocument() override { return closed_ ? nullptr : this; }

  // Internal.
  DocumentTypeEnum Type() const { return type_; }
  bool Closed() const { return closed_; }
  const std::filesystem::path& Path() const { return path_; }
  void SetPath(std::filesystem::path path) { path_ = std::move(path); }
  /// The folder relative paths of this document are resolved against.
  std::filesystem::path Folder() const;
  PartObject* Top() const { return top_.Get(); }
  void SetTop(Ref<PartObject> top);
  /// Marks the document changed.
  void Touch() { modified_ = true; }
  void SetModified(bool m) { modified_ = m; }
  std::uint32_t NewLocal() { return nextLocal_++; }
  std::uint32_t NextLocal() const { return nextLocal_; }
  void SetNextLocal(std::uint32_t n) { nextLocal_ = n; }
  /// The model object with the document-local number `local`; null when
  /// there is none.
  LivingObject* ByLocal(std::uint32_t local) const;
  /// The document-local number of `o` when it is an object of this
  /// document (0 for the document itself and for others).
  std::uint32_t LocalOf(IZrUnknown* o) const;
  /// True when `o` is this document or one of its objects.
  bool Owns(IZrUnknown* o) const;
  /// The storages of the owner `local` (0: the document); made on demand.
  StoragesObject* Storages(std::uint32_t local, bool make);
  const std::map<std::uint32_t, Ref<StoragesObject>>& AllStorages() const { return storages_; }
  /// Writes the document into `path`, by way of a temporary file beside it.
  bool WriteFile(const std::filesystem::path& path);
  /// Fills this new document from the file contents `bytes`; throws
  /// `FormatError` for a damaged file.
  void ReadBytes(const std::vector<std::uint8_t>& bytes);
  std::vector<std::uint8_t> WriteBytes();
  /// Cuts the document's objects off: they stay valid but do nothing.
  void Detach();
  void SetEditInPlace(IFeature* f) { editInPlace_ = IFeaturePtr(f); }
  // Editing of features (Operations.cpp).
  bool GetEditMode() override;
  IModelObjectPtr GetEditObject() override;
  bool SetEditFeature(IFeature* feature) override;
  bool IsEditInPlace() override;

 protected:
  bool Offers(IID id) override;

 private:
  DocumentTypeEnum type_;
  bool visible_, modified_ = false, closed_ = false;
  std::filesystem::path path_;
  std::array<bool, 4> hidden_{};
  std::wstring toolbar_;
  std::vector<std::array<double, 6>> matrices_;  ///< affine maps x' = a x + b y + c, y' = d x + e y + f
  Ref<PartObject> top_;
  Ref<StorageMngObject> storageMng_;
  std::map<std::uint32_t, Ref<StoragesObject>> storages_;
  Ref<SelectionObject> selection_;
  Ref<ChooseObject> choose_;
  IFeaturePtr editInPlace_;
  IFeaturePtr editFeature_;
  std::uint32_t nextLocal_ = 1;

 public:
  // The view: made on first use; cut off with the document.
  FrameObject& Frame();
  TessellationMngObject& Tessellation();
  DocumentEventsObject& Events();
  void DetachView();

 private:
  Ref<FrameObject> frame_;
  Ref<TessellationMngObject> tessellation_;
  Ref<DocumentEventsObject> events_;

 public:
  // The contents of a 2D document and every document's attributes: made on
  // first use; cut off with the document.
  Contents2DObject& Contents2D();
  void* QueryContents2D(IID id);
  void DetachContents2D();
  /// The 2D placements on the stack, innermost last.
  const std::vector<std::array<double, 6>>& Matrices() const { return matrices_; }

 private:
  Ref<Contents2DObject> contents2D_;
  bool localCSInPart_ = true;
};

// ---------------------------------------------------------------------- model

/// A placement: origin, X and Y directions (unit).
struct Placement {
  std::array<double, 3> Origin{0, 0, 0}, X{1, 0, 0}, Y{0, 1, 0};
  std::vector<double> Array() const;
  bool SetArray(const std::vector<double>& v);
  friend bool operator==(const Placement&, const Placement&) = default;
};

/// Something of a document's model that has a document-local number.
class ModelItem {
 public:
  std::uint32_t Local() const { return local_; }
  void SetLocal(std::uint32_t l) { local_ = l; }

 protected:
  std::uint32_t local_ = 0;
};

class FeatureTree;

class PartObject final : public Object<IPart, IModelObject, IFeature, IModelContainer>, public ModelItem {
 public:
  PartObject(std::shared_ptr<HostState> host, DocumentObject* doc, PartObject* parent);
  ~PartObject() override;

  // IPart
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  std::wstring GetMarking() override;
  void SetMarking(const std::wstring& marking) override;
  bool Update() override;
  IPartsPtr GetParts() override;
  IPlacement3DPtr GetPlacement() override;
  bool SetPlacement(IPlacement3D* placement) override;
  bool UpdatePlacement(bool redraw) override;
  double GetDensity() override;
  void SetDensity(double density) override;
  double GetMass() override;
  bool GetHidden() override;
  void SetHidden(bool hidden) override;
  std::wstring GetFileName() override;
  bool GetExternal() override;
  IVariablePtr AddVariable(const std::wstring& name, const std::wstring& note,
                           double value) override;
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  IPartPtr GetParentPart() override;
  // The part's containers of auxiliary geometry and 3D annotations.
  void* QueryInterface(IID id) override;
  // IFeature
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) override;
  std::vector<IBodyPtr> GetBodies() override;
  bool GetExcluded() override;
  void SetExcluded(bool excluded) override;
  int GetValid() override;
  std::vector<IVariablePtr> GetVariables(bool onlyExternal, bool withComponents) override;
  IVariablePtr GetVariable(bool onlyExternal, bool withComponents,
                           const std::wstring& name) override;
  bool Delete() override;
  std::vector<IFeaturePtr> GetSubFeatures(int level, bool withExcluded, bool rolledBack) override;

  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

  // Internal.
  struct Props {
    std::wstring Name, Marking;
    double Density = 7800.0;
    bool Hidden = false;
    Placement Place;
    friend bool operator==(const Props&, const Props&) = default;
  };
  DocumentObject* Doc() const { return doc_; }
  PartObject* Parent() const { return parent_; }
  const Props& Committed() const { return committed_; }
  const Props& Pending() const { return pending_; }
  void SetProps(const Props& p) { pending_ = committed_ = p; }
  const std::vector<Ref<PartObject>>& Components() const { return components_; }
  const std::vector<Ref<VariableObject>>& Variables() const { return variables_; }
  const std::vector<Ref<BodyObject>>& Bodies() const { return bodies_; }
  void AddComponent(Ref<PartObject> c);
  void AddVariableObject(Ref<VariableObject> v);
  void AddBody(Ref<BodyObject> b);
  /// Removes a direct child (component, variable or body); false when it is
  /// none of this part's.
  bool RemoveChild(LivingObject* child);
  void SetFile(std::wstring file, bool external) {
    fileName_ = std::move(file);
    external_ = external;
  }
  bool Excluded() const { return excluded_; }
  void SetExcludedFlag(bool e) { excluded_ = e; }
  /// The variable `name` of this part; null when there is none.
  VariableObject* FindVariable(const std::wstring& name) const;
  LivingObject* ByLocal(std::uint32_t local);
  /// Gives every object of the subtree a new number of `doc`, and `doc`.
  void Adopt(DocumentObject* doc);
  void Detach();
  void Write(Writer& w) const;
  void Read(Reader& r, int depth);
  /// A copy of this part and its subtree for another document (committed
  /// state only).
  Ref<PartObject> Copy(DocumentObject* doc, PartObject* parent) const;
  CoreFace& Core() { return core_; }
  // Model-tree operations (Operations.cpp, Rebuild.cpp).
  bool GetRolledBack() override;
  IUserObjects3DPtr GetUserObjects3D() override;
  // The rest of the model container (Model3DAux.cpp).
  IPoints3DPtr GetPoints3D() override;
  IMacroObjects3DPtr GetMacroObjects3D() override;
  IModelObjectPtr GetDefaultObject(zrObj3dTypeEnum type) override;
  IBilletsObsoletesPtr GetBillets() override;
  std::vector<Ref<BodyObject>>& BodyList() { return bodies_; }
  /// The part's features and body threads; made on first use.
  FeatureTree& Tree();
  FeatureTree* TreeIfAny() const { return tree_.get(); }

 private:
  bool Live(std::size_t entry);
  CoreFace core_{this, {IfSomethingId, IfComponentId, IfPartObjectId, IfFeatureId, IfRefObjectId, IfD3AssemblyId,
                        IfAssemblyInstanceId, IfMetaProductDataId}};
  std::shared_ptr<FeatureTree> tree_;
  DocumentObject* doc_;
  PartObject* parent_;
  Props pending_, committed_;
  bool excluded_ = false, external_ = false;
  std::wstring fileName_;
  std::vector<Ref<PartObject>> components_;
  std::vector<Ref<VariableObject>> variables_;
  std::vector<Ref<BodyObject>> bodies_;
  Ref<PartsObject> parts_;

 public:
  PartAuxObject& Aux();

 private:
  Ref<PartAuxObject> aux_;
};

class PartsObject final : public Object<IParts> {
 public:
  PartsObject(std::shared_ptr<HostState> host, PartObject* owner)
      : Object(std::move(host)), owner_(owner) {}
  int GetCount() override;
  IPartPtr GetItem(int index) override;
  IPartPtr AddFromFile(const std::wstring& path, bool external, bool redraw) override;
  DocumentObject* OwnerDocument() override { return owner_ ? owner_->OwnerDocument() : nullptr; }
  void Detach() { owner_ = nullptr; }

 private:
  PartObject* owner_;
};

class VariableObject final : public Object<IVariable, IModelObject>, public ModelItem {
 public:
  VariableObject(std::shared_ptr<HostState> host, PartObject* part) : Object(std::move(host)), part_(part) {}
  // IVariable
  std::wstring GetName() override;
  double GetValue() override;
  void SetValue(double value) override;
  std::wstring GetExpression() override;
  bool SetExpression(const std::wstring& expression) override;
  std::wstring GetNote() override;
  void SetNote(const std::wstring& note) override;
  bool SetLink(const std::wstring& path, const std::wstring& name) override;
  std::wstring GetLinkDocument() override;
  std::wstring GetLinkName() override;
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;

  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }

  struct Data {
    std::wstring Name, Expression, Note, LinkDocument, LinkName;
    double Value = 0;
  };
  Data& D() { return d_; }
  const Data& D() const { return d_; }
  PartObject* Part() const { return part_; }
  void Detach() { part_ = nullptr; }
  /// The value, following expressions and links (`depth` guards cycles).
  double Evaluate(int depth) const;
  /// The names of the part's other variables, for an expression.
  std::function<std::optional<double>(const std::wstring&)> Names(int depth) const;

 private:
  bool Live(std::size_t entry);
  PartObject* part_;
  Data d_;
};

class PlacementObject final : public Object<IPlacement3D> {
 public:
  PlacementObject(std::shared_ptr<HostState> host, Placement p) : Object(std::move(host)), p_(p) {}
  void SetOrigin(double x, double y, double z) override;
  void GetOrigin(double& x, double& y, double& z) override;
  bool SetAxis(zrObj3dTypeEnum axis, double x, double y, double z) override;
  bool SetAxisByPoint(zrObj3dTypeEnum axis, double x, double y, double z) override;
  bool GetAxis(zrObj3dTypeEnum axis, double& x, double& y, double& z) override;
  std::vector<double> GetArray() override;
  bool SetArray(const std::vector<double>& values) override;
  const Placement& Value() const { return p_; }

 private:
  Placement p_;
};

/// Colour and optical values of a body.
struct ColorData {
  int UseColor = 0, Color = 0x808080;
  double Ambient = 0.5, Diffuse = 0.6, Specularity = 0.8, Shininess = 0.8, Transparency = 1.0,
         Emission = 0.5;
  friend bool operator==(const ColorData&, const ColorData&) = default;
};

class BodyObject final : public Object<IBody, IModelObject, IColorParam, IFeature>, public ModelItem {
 public:
  /// A body of `part` on the kernel solid `solid` (one reference taken).
  BodyObject(std::shared_ptr<HostState> host, PartObject* part, PkSolid* solid);
  ~BodyObject() override;
  // IBody
  bool Update() override;
  bool GetHidden() override;
  void SetHidden(bool hidden) override;
  IPartPtr GetPart() override;
  std::vector<IFacePtr> GetFaces() override;
  std::vector<IEdgePtr> GetEdges() override;
  bool GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) override;
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  IPartPtr GetParentPart() override;
  // IFeature: the topology under the object
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) override;
  std::vector<IBodyPtr> GetBodies() override;
  bool GetExcluded() override;
  void SetExcluded(bool excluded) override;
  int GetValid() override;
  std::vector<IVariablePtr> GetVariables(bool onlyExternal, bool withComponents) override;
  IVariablePtr GetVariable(bool onlyExternal, bool withComponents, const std::wstring& name) override;
  bool Delete() override;
  bool GetRolledBack() override;
  IFeaturePtr GetParentFeature() override;
  // IColorParam
  int GetUseColor() override;
  void SetUseColor(int mode) override;
  int GetColor() override;
  void SetColor(int color) override;
  double GetAmbient() override;
  void SetAmbient(double value) override;
  double GetDiffuse() override;
  void SetDiffuse(double value) override;
  double GetSpecularity() override;
  void SetSpecularity(double value) override;
  double GetShininess() override;
  void SetShininess(double value) override;
  double GetTransparency() override;
  void SetTransparency(double value) override;
  double GetEmission() override;
  void SetEmission(double value) override;
  void SetAdvancedColor(int color, double ambient, double diffuse, double specularity, double shininess,
                        double transparency, double emission) override;

  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }

  struct Props {
    std::wstring Name;
    bool Hidden = false;
    ColorData Color;
    friend bool operator==(const Props&, const Props&) = default;
  };
  const Props& Committed() const { return committed_; }
  void SetProps(const Props& p) { pending_ = committed_ = p; }
  PartObject* Part() const { return part_; }
  PkSolid* Solid() const { return solid_; }
  void Detach();
  /// Volume of the body in mm3 (0 for a sheet).
  double Volume() const;
  void Write(Writer& w) const;
  /// Reads a body record; throws `FormatError` for a damaged one.
  static Ref<BodyObject> Read(Reader& r, PartObject* part);
  Ref<BodyObject> Copy(PartObject* part) const;
  /// The face `i` / edge `i` of the body (made on first use); null out of
  /// range.
  FaceObject* Face(std::size_t i);
  EdgeObject* Edge(std::size_t i);
  std::size_t FaceCount() const;
  std::size_t EdgeCount();
  CoreFace& Core() { return core_; }
  /// Puts a new solid into the body (one reference taken; the faces and
  /// edges handed out so far are cut off).
  void SetSolid(PkSolid* solid);

 private:
  bool Live(std::size_t entry);
  CoreFace core_{this, {IfSomethingId, IfShellThreadId, IfPartObjectId, IfRefObjectId}};
  PartObject* part_;
  PkSolid* solid_;
  Props pending_, committed_;
  std::vector<Ref<FaceObject>> faces_;
  std::vector<Ref<EdgeObject>> edges_;
  std::vector<PkCurveEdge*> kernelEdges_;
  bool edgesListed_ = false;
};

class FaceObject final : public Object<IFace, IModelObject, IFeature>, public ModelItem {
 public:
  FaceObject(std::shared_ptr<HostState> host, BodyObject* body, std::size_t index)
      : Object(std::move(host)), body_(body), index_(index) {}
  IBodyPtr GetBody() override;
  int GetIndex() override;
  double GetArea(int measure) override;
  IMathSurface3DPtr GetSurface() override;
  bool GetOrientation() override;
  bool IsPlanar() override;
  // IFeature: the topology under the object
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) override;
  std::vector<IBodyPtr> GetBodies() override;
  bool GetExcluded() override;
  void SetExcluded(bool excluded) override;
  int GetValid() override;
  std::vector<IVariablePtr> GetVariables(bool onlyExternal, bool withComponents) override;
  IVariablePtr GetVariable(bool onlyExternal, bool withComponents, const std::wstring& name) override;
  bool Delete() override;
  bool GetRolledBack() override;
  IFeaturePtr GetParentFeature() override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  DocumentObject* OwnerDocument() override { return body_ ? body_->OwnerDocument() : nullptr; }
  PkFace* Kernel() const;
  void Detach() { body_ = nullptr; }
  BodyObject* Body() const { return body_; }
  std::size_t Index() const { return index_; }
  CoreFace& Core() { return core_; }

 private:
  BodyObject* body_;
  std::size_t index_;
  CoreFace core_{this, {IfSomethingId, IfPartFaceId, IfRefObjectId}};
};

class EdgeObject final : public Object<IEdge, IModelObject> {
 public:
  EdgeObject(std::shared_ptr<HostState> host, BodyObject* body, std::size_t index, PkCurveEdge* edge)
      : Object(std::move(host)), body_(body), index_(index), edge_(edge) {}
  IBodyPtr GetBody() override;
  int GetIndex() override;
  double GetLength(int measure) override;
  IMathCurve3DPtr GetCurve() override;
  IVertexPtr GetVertex(bool start) override;
  bool IsStraight() override;
  IFeaturePtr GetParentFeature() override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  DocumentObject* OwnerDocument() override { return body_ ? body_->OwnerDocument() : nullptr; }
  PkCurveEdge* Kernel() const { return body_ ? edge_ : nullptr; }
  void Detach() { body_ = nullptr; }
  BodyObject* Body() const { return body_; }
  std::size_t Index() const { return index_; }
  CoreFace& Core() { return core_; }

 private:
  CoreFace core_{this, {IfSomethingId, IfPartEdgeId, IfAnyCurveId, IfRefObjectId}};
  BodyObject* body_;
  std::size_t index_;
  PkCurveEdge* edge_;  ///< owned by the body's solid
};

/// The kernel object stream form of a solid, and back (throws
/// `FormatError` for damaged bytes; the solid read has one reference for
/// the caller to hand on).
std::vector<std::uint8_t> SolidBytes(const PkSolid& solid);
PkSolid* SolidFromBytes(const std::vector<std::uint8_t>& bytes);
/// Reads the bodies of a model file (STEP, IGES or BREP, by its extension)
/// into a new part document, not yet listed; null, with the error object set
/// to the kernel's reason, when the file cannot be read whole.
Ref<DocumentObject> ImportModel(const std::shared_ptr<HostState>& host, const std::filesystem::path& path,
                               bool visible);

// -------------------------------------------------------------------- storage

class StorageMngObject final : public Object<IUserDataStoragesMng> {
 public:
  StorageMngObject(std::shared_ptr<HostState> host, DocumentObject* doc)
      : Object(std::move(host)), doc_(doc) {}
  IUserDataStoragesPtr GetStorages(IZelmarAPIObject* object) override;
  IUserDataStoragesPtr GetStoragesEx(bool ofObject) override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }
  void Detach() { doc_ = nullptr; }

 private:
  DocumentObject* doc_;
  std::uint32_t lastObject_ = 0;
};

/// One record of a storage.
struct StorageRecord {
  std::wstring Id, Name;  ///< Id: "path/key", or "key" at the root
  bool IsObjects = false;
  std::vector<std::uint8_t> Bytes;
  TVOfKAO Objects;
  std::vector<std::uint32_t> Locals;  ///< the objects' local numbers, while not yet resolved
};

class StorageObject final : public Object<IUserDataStorage> {
 public:
  StorageObject(std::shared_ptr<HostState> host, DocumentObject* doc, std::wstring name)
      : Object(std::move(host)), doc_(doc), name_(std::move(name)) {}
  int Write(const std::wstring& path, const std::wstring& name, const StorageValue& value,
            const std::wstring& key) override;
  int Write(const std::wstring& path, const StorageValue& value, const std::wstring& key) override;
  int Write(const std::wstring& path, const std::wstring& name, const TVOfKAO& objects,
            const std::wstring& key) override;
  int Write(const std::wstring& path, const TVOfKAO& objects, const std::wstring& key) override;
  bool Read(const std::wstring& key, StorageValue& value) override;
  bool Read(const std::wstring& key, TVOfKAO& objects) override;
  bool Remove(const std::wstring& key) override;
  std::vector<std::wstring> GetKeys() override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

  const std::wstring& StorageName() const { return name_; }
  std::vector<StorageRecord>& Records() { return records_; }
  void Detach() {
    doc_ = nullptr;
    for (StorageRecord& r : records_) r.Objects.clear();
  }
  /// Turns the local numbers read from a file into objects.
  void Resolve();

 private:
  int Put(const char* member, int arity, const std::wstring& path, const std::wstring& name,
          const std::wstring& key, bool add, const StorageValue* value, const TVOfKAO* objects);
  StorageRecord* FindRecord(const std::wstring& id);
  DocumentObject* doc_;
  std::wstring name_;
  std::vector<StorageRecord> records_;
};

class StoragesObject final : public Object<IUserDataStorages> {
 public:
  StoragesObject(std::shared_ptr<HostState> host, DocumentObject* doc, std::uint32_t owner)
      : Object(std::move(host)), doc_(doc), owner_(owner) {}
  IUserDataStoragePtr GetStorage(const std::wstring& name) override;
  IUserDataStoragePtr FindStorage(const std::wstring& name) override;
  int GetCount() override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

  StorageObject* Find(const std::wstring& name) const;
  StorageObject* Make(const std::wstring& name);
  const std::vector<Ref<StorageObject>>& List() const { return list_; }
  void Detach();

 private:
  DocumentObject* doc_;
  std::uint32_t owner_;
  std::vector<Ref<StorageObject>> list_;
};

// ------------------------------------------------------------------ selection

class SelectionObject final : public Object<ISelectionManager> {
 public:
  SelectionObject(std::shared_ptr<HostState> host, DocumentObject* doc)
      : Object(std::move(host)), doc_(doc) {}
  bool Select(const TVOfKAO& objects) override;
  bool Unselect(const TVOfKAO& objects) override;
  bool UnselectAll() override;
  TVOfKAO GetSelectedObjects() override;
  zrManagerTypeEnum GetManagerType() override;
  int GetCount() override;
  IModelObjectPtr GetModelObject(int index) override;
  zrObj3dTypeEnum GetObjectType(int index) override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }
  void Detach() {
    doc_ = nullptr;
    list_.clear();
  }
  /// Forgets objects that were deleted from the document.
  void Prune();

 private:
  DocumentObject* doc_;
  TVOfKAO list_;
};

class ChooseObject final : public Object<IChooseManager> {
 public:
  ChooseObject(std::shared_ptr<HostState> host, DocumentObject* doc)
      : Object(std::move(host)), doc_(doc) {}
  bool Choose(const TVOfKAO& objects) override;
  bool Unchoose(const TVOfKAO& objects) override;
  bool UnchooseAll() override;
  TVOfKAO GetChosenObjects() override;
  zrManagerTypeEnum GetManagerType() override;
  void SetCurrentManagerType(int type) override;
  int GetCurrentManagerType() override;
  int GetChosenType(IZrUnknown* object) override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }
  void Detach() {
    doc_ = nullptr;
    list_.clear();
  }
  void Prune();

 private:
  DocumentObject* doc_;
  TVOfKAO list_;
  int current_ = zrChMLevel1ColorBase;
  std::map<LivingObject*, int> types_;  ///< the level each chosen object was chosen under
};

// --------------------------------------------------------------------- shared

template <class First, class... Is>
IApplicationPtr Object<First, Is...>::GetApplication() {
  return host_->App ? IApplicationPtr(static_cast<IApplication*>(host_->App)) : nullptr;
}

template <class First, class... Is>
IZelmarDocumentPtr Object<First, Is...>::GetDocument() {
  DocumentObject* d = OwnerDocument();
  return d ? IZelmarDocumentPtr(static_cast<IZelmarDocument*>(d)) : nullptr;
}

/// A path of the caller made absolute: an absolute path stands; a relative
/// one is taken inside `folder` and must stay inside it. Empty when it would
/// leave the folder or is empty.
std::filesystem::path ResolveInside(const std::filesystem::path& folder, const std::wstring& path);
/// A path as the host keeps it: absolute and lexically normal.
std::filesystem::path NormalPath(const std::filesystem::path& p);
std::filesystem::path PathOf(const std::wstring& w);
std::wstring WidePath(const std::filesystem::path& p);
/// Opens a document file (our own format or STEP) into a new document of
/// the session, not yet listed among the open documents. Null, with the
/// error object set, when the file cannot be read.
/// The type of a document file's bytes; throws `FormatError` when they are
/// not a document file this host reads.
DocumentTypeEnum DocumentTypeOf(const std::vector<std::uint8_t>& bytes, const std::string& what);
Ref<DocumentObject> LoadDocument(const std::shared_ptr<HostState>& host,
                                 const std::filesystem::path& path, bool visible);

}  // namespace zrapi::detail
