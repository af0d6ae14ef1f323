// Private to the headless host: user objects (plug-in features), their
// containers, the operation registry, and each part's feature tree with its
// body threads and rebuild engine.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/Operations.h"

namespace zrapi::detail {

class UserObjectObject;
class FeatureTree;
struct PendingRef;
class Reader;
class Writer;

/// The operation registry and the rebuild test aids of a session.
struct OperationState {
  std::map<std::array<std::uint8_t, 16>, PluginFactory> Types;
  /// Test aid: the member of the plug-in base ("RebuildOperation" ...) that
  /// throws for the feature with this local number.
  std::map<std::uint32_t, std::string> Throws;
  /// Test aid: parts (by reference number) that count as standard parts.
  std::set<std::int64_t> Standard;
  /// Test aid: plug-in objects report their type GUID without braces.
  bool GuidWithoutBraces = false;
};
OperationState& Ops(HostState& host);
/// The operation registered for the GUID text `guid` (with or without
/// braces); null when there is none.
BaseOperation3DPlugin* FindOperation(HostState& host, const std::wstring& guid);

/// A single-byte (Cyrillic code page) text in UTF-8.
std::string SingleByteToUtf8(const std::string& text);

/// The user parameters of a user object.
struct UserParams {
  std::wstring Identifier, LibraryFileName, ModuleName, Text;
  int CommandId = 0;
  std::vector<std::uint8_t> UserArray;
};

class UserParamsObject final : public Object<IUserParameters> {
 public:
  UserParamsObject(std::shared_ptr<HostState> host, UserObjectObject* owner)
      : Object(std::move(host)), owner_(owner) {}
  std::wstring GetIdentifier() override;
  void SetIdentifier(const std::wstring& text) override;
  std::wstring GetLibraryFileName() override;
  void SetLibraryFileName(const std::wstring& text) override;
  std::wstring GetModuleName() override;
  void SetModuleName(const std::wstring& text) override;
  std::wstring GetText() override;
  void SetText(const std::wstring& text) override;
  int GetCommandId() override;
  void SetCommandId(int id) override;
  void SetUserArray(const std::vector<std::uint8_t>& bytes) override;
  std::vector<std::uint8_t> GetUserArray() override;
  DocumentObject* OwnerDocument() override;
  void Detach() { owner_ = nullptr; }

 private:
  UserObjectObject* owner_;
};

/// One reference of a feature: the object (kept alive), its component and
/// edit component (parts); an entry without an object stands for an object
/// not given.
struct RefEntry {
  IZelmarAPIObjectPtr Object;
  IPartPtr Component, EditComponent;
};

class RefContainer final : public ReferenceContainer {
 public:
  explicit RefContainer(UserObjectObject* owner) : owner_(owner) {}
  int Count() override;
  void Clear() override;
  WrapSomething GetObjectTrans(int index) override;
  bool AddObject(const WrapSomething& o) override;
  bool AddObjectAt(const WrapSomething& o, int index) override;
  bool DeleteInd(int index) override;
  std::vector<RefEntry>& Entries() { return entries_; }

 private:
  UserObjectObject* owner_;
  std::vector<RefEntry> entries_;
};

class DimensionObject;

/// A generative dimension descriptor and its dimension object.
class DimensionDescriptor final : public GenerativeDimensionDescriptor,
                                  public IfOperationLinearDimension,
                                  public IfOperationAngularDimension,
                                  public IfOperationCircularDimension,
                                  public IfGenerativeDimension {
 public:
  explicit DimensionDescriptor(const GnrDimensionRecord& r) : rec_(r) {}
  unsigned long AddRef() override { return ++count_; }
  unsigned long Release() override {
    unsigned long n = --count_;
    if (!n) delete this;
    return n;
  }
  void* QueryIf(unsigned id) override;
  int GetVarId() override { return rec_.VarId; }
  GnrDimensionKind GetKind() override { return rec_.Kind; }
  void ResetPlacement() override;
  void SetPlane(const DimPlacement& plane) override;
  void SetPoints(const DimPoint& p1, const DimPoint& p2) override;
  void SetAngularType(int type) override { rec_.AngularType = type; }
  void SetCenter(const DimPoint& c) override { rec_.Center = c; }
  void SetArc(double radius1, double radius2, double angle) override;
  void SetCurve(const PkArc3D& arc) override;
  bool IsVisible() override { return rec_.Visible; }
  void SetVisible(bool visible) override { rec_.Visible = visible; }
  GnrDimensionRecord& Record() { return rec_; }
  /// The API object of the dimension; none until it is asked for.
  Ref<DimensionObject> Api;

 private:
  ~DimensionDescriptor();
  GnrDimensionRecord rec_;
  unsigned long count_ = 0;
};

/// The API face of a generative dimension: a model object offering
/// `IBaseLineDimension3D`, and the API-core self object of the descriptor.
class DimensionObject final : public Object<IBaseLineDimension3D, IModelObject>,
                              public api_core::IBaseObject,
                              public api_core::ILtSelf3D {
 public:
  DimensionObject(std::shared_ptr<HostState> host, DimensionDescriptor* d, UserObjectObject* feature);
  ~DimensionObject() override;
  // IBaseLineDimension3D, IModelObject
  bool GetHidden() override;
  void SetHidden(bool hidden) override;
  double GetPosition() override;
  void SetPosition(double position) override;
  bool Update() override;
  bool GetSwitch() override;
  void SetSwitch(bool on) override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  IPartPtr GetParentPart() override;
  DocumentObject* OwnerDocument() override;
  // API-core self
  void* QueryCore(int kind) override;
  WrapSomething GetWrap() override;
  DimensionDescriptor* Descriptor() const { return d_; }
  /// The API object of `d`, a descriptor of `feature` (made once).
  static DimensionObject* Of(DimensionDescriptor* d, UserObjectObject* feature);
  /// Cuts the object off its descriptor and feature.
  void Detach() {
    d_ = nullptr;
    feature_ = nullptr;
  }

 private:
  DimensionDescriptor* d_;     ///< not counted: the descriptor holds this object
  UserObjectObject* feature_;  ///< not counted: the feature holds the descriptor
  bool hidden_;
  double position_ = 0;
  bool switch_ = false;
};

/// `IUserObject3D::Update` and `IModelObject::Update` of one object, told
/// apart.
class UserObjectUpdate : public IUserObject3D {
 public:
  bool Update() final { return UserUpdate(); }
  virtual bool UserUpdate() = 0;
};
class ModelObjectUpdate : public IModelObject {
 public:
  bool Update() final { return ModelUpdate(); }
  virtual bool ModelUpdate() = 0;
};

/// A user object: a plug-in feature (type 584) or a wire-frame object
/// (602, data only). A temporary object of an edited feature is one too,
/// outside the tree.
class UserObjectObject final : public Object<UserObjectUpdate, ModelObjectUpdate, IFeature>, public ModelItem {
 public:
  UserObjectObject(std::shared_ptr<HostState> host, PartObject* part, zrObj3dTypeEnum type);
  ~UserObjectObject() override;
  // IUserObject3D
  IFeaturePtr GetFeature() override;
  IUserParametersPtr GetUserParameters() override;
  /// Commits the temporary object and rebuilds.
  bool UserUpdate() override;
  // IModelObject
  /// Drops the temporary object without committing and rebuilds.
  bool ModelUpdate() override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  IPartPtr GetParentPart() override;
  IFeaturePtr GetParentFeature() override;
  TVOfMO GetParents(int mode) override;
  // IFeature
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) override;
  std::vector<IBodyPtr> GetBodies() override;
  bool GetExcluded() override;
  void SetExcluded(bool excluded) override;
  int GetValid() override;
  std::vector<IVariablePtr> GetVariables(bool onlyExternal, bool withComponents) override;
  IVariablePtr GetVariable(bool onlyExternal, bool withComponents, const std::wstring& name) override;
  bool Delete() override;
  bool GetRolledBack() override;

  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }

  // Internal.
  PartObject* Part() const { return part_; }
  zrObj3dTypeEnum Type() const { return type_; }
  CoreFace& Core() { return core_; }
  /// The wrapper the host hands the operation: the feature in its part.
  WrapSomething Wrap();
  UserParams& Params() { return params_; }
  std::wstring& FeatureName() { return name_; }
  ERelationType& Relation() { return relation_; }
  std::vector<std::string>& Errors() { return errors_; }
  VarContainer& Vars() { return original_ ? original_->Vars() : vars_; }
  RefContainer& Refs() { return refs_; }
  std::vector<std::uint8_t>& Block() { return block_; }
  /// The reference of its parameter object; 0 while it has none.
  std::int64_t ParamsReference() const;
  TAResult& Results() { return result_; }
  SFDPArray<GenerativeDimensionDescriptor>& Dims() { return original_ ? original_->Dims() : dims_; }
  bool Excluded() const { return excluded_; }
  void SetExcludedFlag(bool e) { excluded_ = e; }
  bool Updated() const { return updated_; }
  void SetUpdated(bool u) { updated_ = u; }
  bool Built() const { return built_; }
  void SetBuilt(bool b) { built_ = b; }
  int& IconGlyph() { return iconGlyph_; }
  /// The result option the operation last set: -1 none since the rebuild
  /// began, 0 false, 1 true.
  int& ResultOption() { return resultOption_; }
  std::wstring& IconFont() { return iconFont_; }
  bool RolledBack() const;
  bool IsTemporary() const { return original_ != nullptr; }
  /// The feature itself for its temporary object.
  UserObjectObject* Original() { return original_ ? original_ : this; }
  UserObjectObject* Temporary() const { return tmp_.Get(); }
  /// Makes the temporary object (once) and answers it.
  UserObjectObject* MakeTemporary();
  /// Drops the temporary object; with `commit` its block and references
  /// become the feature's.
  void DropTemporary(bool commit);
  /// Test aids: the feature answers no library object / no user object.
  bool LacksLibrary = false, LacksUser = false;
  /// Test aid: the feature counts as rolled back wherever the rollback point is.
  bool ForcedRolledBack = false;
  /// True while the engine rebuilds this feature.
  bool InRebuild = false;
  /// Adds an error text (single-byte); journals it as UTF-8.
  void AddErrorText(const std::string& text, int flag);
  void Detach();

 private:
  bool Live(std::size_t entry);
  /// Rebuilds the part after a change of this feature (`post`: which
  /// post-call the feature gets).
  bool UpdateFeature(bool commit, const char* member);
  CoreFace core_{this, {IfSomethingId, IfPartObjectId, IfPartOperationId, IfFeatureId, IfUserObject3DId,
                        IfUserObjectOperation3DId, IfBasePluginObjectId, IfLibraryObjectId,
                        IfPermanentDimensionsOwnerId, IfRefObjectId}};
  PartObject* part_;
  zrObj3dTypeEnum type_;
  Ref<UserParamsObject> paramsObject_;
  UserParams params_;
  std::wstring name_;
  ERelationType relation_ = Indifferent;
  std::vector<std::string> errors_;
  VarContainer vars_;
  RefContainer refs_{this};
  std::vector<std::uint8_t> block_;
  TAResult result_;
  SFDPArray<GenerativeDimensionDescriptor> dims_;
  bool excluded_ = false, updated_ = false, built_ = false;
  int iconGlyph_ = 0;
  int resultOption_ = -1;
  std::wstring iconFont_;
  Ref<UserObjectObject> tmp_;
  UserObjectObject* original_ = nullptr;
};

class UserObjectsObject final : public Object<IUserObjects3D> {
 public:
  UserObjectsObject(std::shared_ptr<HostState> host, PartObject* part) : Object(std::move(host)), part_(part) {}
  int GetCount() override;
  IModelObjectPtr GetItem(int index) override;
  IModelObjectPtr Add(zrObj3dTypeEnum type) override;
  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }
  void Detach() { part_ = nullptr; }

 private:
  PartObject* part_;
};

/// One body thread of a part: its id, the feature that made it (0 for a
/// body of the part itself), the body, whether it is in the model, and the
/// thread that took it.
struct ThreadExtra;

class ThreadRecord final : public ShellThread, public PartItemHolder, public PartItem, public BodyProperties {
 public:
  ThreadRecord();
  ThreadRecord(const ThreadRecord&) = delete;
  ThreadRecord& operator=(const ThreadRecord&) = delete;
  ~ThreadRecord();
  unsigned Id = 0;
  std::uint32_t Owner = 0;
  Ref<BodyObject> Body;
  bool Active = true;
  unsigned Take = NewThreadId;
  /// The solid the body had before a feature of the part's own changed
  /// it in this rebuild (one reference); given back at the next rebuild.
  PkSolid* HostBase = nullptr;

  unsigned GetId() override { return Id; }
  bool IsVisible() override;
  PartItem* GetPartItem() override { return this; }
  PkSolid* GetPartSolid() override;
  PkSolid* GetSolid() override { return GetPartSolid(); }
  int FaceCount() override;
  PartItemFace* GetFace(int index) override;
  bool Taken() const { return Take != NewThreadId; }
  // BodyProperties
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  VariantMarking GetMarking() override;
  void SetMarking(const VariantMarking& marking) override;
  AdvancedColor GetColor() override;
  void SetColor(const AdvancedColor& color) override;
  void SetColorSource(ColorSourceHand parent, ColorSourceHand self) override;
  /// Face colours, items, marking and colour source (made on first use).
  ThreadExtra& Extra();
  /// Frees the faces handed out by GetFace (a face stands for an index
  /// into the body's solid, so they last until the next rebuild of the
  /// part, which drops them before it builds); their colours stay.
  void ReleaseFaces();

 private:
  std::unique_ptr<ThreadExtra> extra_;
};

/// An instance container over a part's components.
class PartInstances final : public InstanceContainer {
 public:
  explicit PartInstances(PartObject* p) : p_(p) {}
  int Count() override { return static_cast<int>(p_->Components().size()); }
  IfComponent* Item(int i) override {
    return i >= 0 && i < Count() ? p_->Components()[static_cast<std::size_t>(i)]->Core().Component() : nullptr;
  }

 private:
  PartObject* p_;
};

/// What the rebuild of a plug-in feature read of the other features of its
/// part, seen in the calls the journal records on them (recorded or not).
class FeatureReads final : public JournalWatch {
 public:
  /// The references of the features (and of their parameter objects),
  /// with their local numbers.
  std::map<std::int64_t, std::uint32_t> Refs;
  /// The part's reference: a walk of its features is a search of the tree.
  std::int64_t PartRef = 0;
  /// The index of the feature rebuilt; set when it looked at the tree from
  /// itself on (a search that did not stop before it, so a feature added
  /// after it may change what it finds).
  int Index = -1;
  bool Scanned = false;
  /// Features of which only the kind and switches were asked (the search
  /// of a feature by its type), and those read further.
  std::set<std::uint32_t> Kinds, Records;
  void Seen(std::int64_t object, std::string_view member) override;
};

/// The features and body threads of a part, and its rebuild engine.
class HostModel;
class HostFeatureObject;
struct KeptBodies;
struct KeptReplay;

class FeatureTree final : public DetailSolid, public PartRebuildResult {
 public:
  explicit FeatureTree(PartObject* part);
  ~FeatureTree();
  // DetailSolid
  int ShellThreadCount() override;
  ShellThread* GetShellThread(int index) override;
  unsigned GetThreadIdTake(unsigned id) override;
  unsigned GetFinalId(unsigned id) override;
  PartItemHolder* GetResultHolderById(unsigned id) override;
  IfSomething* FindFinalById(unsigned id) override;
  // PartRebuildResult
  int ObjectCount() override;
  IfSomething* GetObject(int index) override;
  int GetCurrentIndex() override;
  int GetHighestIndex() override;

  std::vector<Ref<UserObjectObject>>& Features() { return features_; }
  std::vector<std::unique_ptr<ThreadRecord>>& Threads() { return threads_; }
  /// Gives the part's own bodies that have no thread yet a thread.
  void Sync();
  /// How many times Sync has matched the bodies and threads anew (not
  /// found them as it left them).
  std::size_t SyncsWalked() const { return syncsWalked_; }
  /// How many times the part's list of bodies has been searched to put a
  /// body in play or out of it, or reordered, by the threads.
  std::size_t BodyListWalks() const { return bodyListWalks_; }
  ThreadRecord* Find(unsigned id);
  ThreadRecord* FindBody(const BodyObject* body);
  /// The index of `f` in the tree; -1 when it is not there.
  int IndexOf(const UserObjectObject* f) const;
  /// The index of the plug-in feature with the local number; -1 for none.
  int IndexOfLocal(std::uint32_t local) const;
  /// Number of features before the rollback point; -1: no rollback point.
  int RollbackPoint() const { return rollback_; }
  void SetRollbackPoint(int n) { rollback_ = n; }
  unsigned& NextThread() { return next_; }
  InstanceContainer& Instances() { return instances_; }
  /// Specification records of the bodies, by thread id.
  std::map<unsigned, SpecificationRecord>& Specs() { return specs_; }
  /// What a rebuild tells the feature that caused it.
  enum class Post { Rebuild, Add, Update };
  /// Replays the features in tree order up to the rollback point. False
  /// when a feature has error texts. With `reuse`, the leading features
  /// (the part's own and plug-in features) whose inputs are those of the
  /// last rebuild, onto the same bodies, are not replayed again: their
  /// bodies are the ones kept after them, and a plug-in feature keeps its
  /// results, error texts and values. A plug-in feature's inputs are its
  /// record and what its last rebuild read of the features after it; `from`
  /// and `cause` are replayed whatever their inputs, and so is every
  /// feature after the first one replayed.
  bool Rebuild(UserObjectObject* cause, Post post, bool reuse = false, const HostFeatureObject* from = nullptr);
  /// Takes a feature out of the tree with its bodies.
  void Remove(UserObjectObject* f);
  /// Calls `AdditionalReadingEnd` of every feature with an operation.
  void ReadingEnd();
  /// The part's collection of user objects (made on first use).
  UserObjectsObject* Collection();
  /// Cuts the features, their collection and the bodies out of the model
  /// off the part (its document closed or the part deleted).
  void Detach();
  void Write(Writer& w) const;
  /// Reads the tree; its references are resolved once every part is read.
  void Read(Reader& r, std::vector<PendingRef>& pending);
  /// True once the tree was read from a file.
  bool WasRead() const { return read_; }
  /// The part's sketches, construction objects and own features (made on
  /// first use). They are replayed with the plug-in features, in the order
  /// made.
  HostModel& Model();
  HostModel* ModelIfAny() const { return model_.Get(); }
  /// Drops the bodies a feature of the part's own made.
  void DropHost(HostFeatureObject& f);
  /// True when the part has features of its own.
  bool HasHostFeatures() const;
  /// Takes the effects of the part's own features off its bodies (they are
  /// saved as they were before them); a rebuild puts them back.
  void SuspendHost();
  /// Swaps the solid of every body a feature of the tree changed with the
  /// one it had before the rebuild changed it (done twice, nothing changed).
  void SwapChangedBodies();
  /// Writes and reads the sketches, construction objects and own features;
  /// references are resolved once every part is read.
  void WriteHost(Writer& w) const;
  void ReadHost(Reader& r, std::vector<struct HostPending>& pending);

 private:
  /// Replays one feature of the part's own; false (with the reason) when
  /// it fails.
  bool ReplayHost(HostFeatureObject& f, std::string& why);
  /// Replays it when it is updated and not excluded; false when it failed.
  bool ReplayHostIf(HostFeatureObject& f, bool& clean);
  /// The kept bodies of the replay (see `Rebuild`).
  KeptReplay& Kept();
  void ForgetKept();
  KeptBodies CaptureBodies() const;
  bool SameBodies(const KeptBodies& k) const;
  /// What a rebuild reads besides the bodies: the rollback point and every
  /// feature's kind, switches, block, values and references; none when a
  /// feature of the part's own reads more than its inputs tell.
  std::optional<std::string> TreeInputs();
  /// Records the part as the rebuild that ends leaves it.
  void NoteRebuilt();
  /// A change waits for the next rebuild: the part is not as the last one
  /// left it.
  void ForgetRebuilt();
  /// True when the part is as the last rebuild left it: the same inputs,
  /// the same bodies in the same order with the same solids and faces.
  bool SameAsRebuilt();
  /// True when the bodies are as the last rebuild left them: the same
  /// bodies in the same order with the same solids and faces (none changed
  /// in place or given another solid since).
  bool BodiesAsRebuilt();
  /// Puts the bodies back as kept; false (nothing changed) when a body in
  /// play then is gone.
  bool RestoreBodies(const KeptBodies& k);
  /// Puts the solids of the kept steps taken so far into their bodies.
  void PutKeptSolids();
  void BeginKept(bool reuse, const HostFeatureObject* from);
  /// A step of the part's own features: taken as kept, or replayed and kept.
  void ReplayStep(HostFeatureObject& f, bool& clean);
  /// A plug-in feature replays: nothing after it is kept.
  void StopKept();
  /// A plug-in feature's step (`index` in the tree): true when it is taken
  /// as kept (its bodies restored, its results, errors and values as the
  /// last rebuild left them). `replay`: rebuilt whatever its inputs.
  bool KeepPlugin(UserObjectObject& f, int index, bool replay);
  /// After it was rebuilt (or left out): its step, with what it read.
  void RecordPlugin(UserObjectObject& f, int index, const FeatureReads& reads);
  /// The inputs of a plug-in feature's step besides the bodies before it:
  /// its record; when it searched the tree, the kinds and switches of the
  /// features after it but those of the kinds its search passed over; the
  /// records of the features after it that it read.
  std::string PluginInputs(UserObjectObject& f, int index, bool scanned, const std::set<std::wstring>& passed,
                           const std::vector<std::uint32_t>& laterRecords);
  /// The reads of the plug-in feature being rebuilt; none between.
  FeatureReads* watching_ = nullptr;
  void EndKept();
  std::unique_ptr<KeptReplay> kept_;
  /// Gives a body a new solid, keeping its solid before this rebuild.
  void ChangeSolid(ThreadRecord& t, PkSolid* solid);
  void RestoreHostBases();
  /// The body a feature makes (the one it made before, or a new one).
  ThreadRecord& OwnThread(HostFeatureObject& f, PkSolid* solid);
  Ref<HostModel> model_;
  bool read_ = false;
  unsigned NewId();
  void Activate(ThreadRecord& t, bool on);
  void Drop(std::size_t index);
  void Apply(UserObjectObject& f);
  PartObject* part_;
  std::vector<Ref<UserObjectObject>> features_;
  std::vector<std::unique_ptr<ThreadRecord>> threads_;
  /// The bodies and threads as the last Sync left them: Sync is asked at
  /// every look-up of a body's properties, for each body of a part of many
  /// at every build of a feature, and has nothing to do while they stay so.
  struct SyncedThread {
    const ThreadRecord* Thread;
    const BodyObject* Body;
    std::uint32_t Owner;
    bool Active;
    bool operator==(const SyncedThread&) const = default;
  };
  std::vector<const BodyObject*> syncedBodies_;
  std::vector<SyncedThread> syncedThreads_;
  std::size_t syncsWalked_ = 0;
  std::size_t bodyListWalks_ = 0;
  bool SyncedAsLeft() const;
  unsigned next_ = 1;
  int rollback_ = -1;
  int current_ = -1;
  bool rebuilding_ = false;
  PartInstances instances_;
  std::map<unsigned, SpecificationRecord> specs_;
  Ref<UserObjectsObject> collection_;
};

/// Gives the bodies of `to` (a copy of `from`) the thread ids of the
/// bodies of `from`, in order.
void CopyThreadIds(PartObject& from, PartObject& to);
/// Rebuilds every part of a document that has features (`full`: every
/// feature, else those whose inputs changed since the last rebuild); false
/// when a feature has error texts.
bool RebuildTrees(DocumentObject& doc, bool full);
/// Calls `AdditionalReadingEnd` of the features of a document just read.
void ReadingEnd(DocumentObject& doc);
/// Writes and reads the sketches, construction objects and own features of
/// every part of a document (a block of its own); reading replays them.
void WriteHostFeatures(DocumentObject& doc, Writer& w);
void ReadHostFeatures(DocumentObject& doc, Reader& r);
/// Takes the effects of the parts' own features off their bodies before a
/// save, and puts them back after it.
void SuspendHostFeatures(DocumentObject& doc);
void ResumeHostFeatures(DocumentObject& doc);
/// The same for the model-tree features of parts without features of their
/// own: the bodies they changed are written as they were before them, which
/// a rebuild of the file takes as its input again; called again after the
/// save it gives them back their changed solids.
void SwapChangedBodies(DocumentObject& doc);
/// Writes and reads the model-tree data of every part of a document.
void WriteOperations(const DocumentObject& doc, Writer& w);
void ReadOperations(DocumentObject& doc, Reader& r);

}  // namespace zrapi::detail
