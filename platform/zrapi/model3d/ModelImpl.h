// Private to the headless host: the objects of a document's model: parts,
// variables, placements, bodies and their faces and edges.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/zrapi/Core.h"
#include "platform/zrapi/core/CoreImpl.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/core/HostState.h"
#include "platform/zrapi/model3d/FeatureImpl.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkName.h"

namespace zrapi::detail {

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
class MeasurementContainerObject;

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
  bool Reset() override;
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
  /// Where the part's own coordinates lie in its document's: the committed
  /// placements of the part and of the components above it composed (a top
  /// part's placement places nothing).
  PkMatrix3D PlacedIn() const;
  /// Moves the part's bodies (those of its model tree too) by `m`, and with
  /// `components` those of its components, all the way down.
  void MoveBodies(const PkMatrix3D& m, bool components);
  /// Removes a direct child (component, variable or body); false when it is
  /// none of this part's.
  bool RemoveChild(LivingObject* child);
  void SetFile(std::wstring file, bool external) {
    fileName_ = std::move(file);
    external_ = external;
  }
  bool Excluded() const { return excluded_; }
  /// The name of the part as a component (its name, else its file's stem).
  std::wstring InstanceName() const;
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
  ISketchsPtr GetSketchs() override;
  IExtrusionsPtr GetExtrusions() override;
  IRotatedsPtr GetRotateds() override;
  IEvolutionsPtr GetEvolutions() override;
  IBooleansPtr GetBooleans() override;
  ICopiesGeometryPtr GetCopiesGeometry() override;
  ISurfaceThickeningsPtr GetSurfaceThickenings() override;
  IScalings3DPtr GetScalings3D() override;
  IOpenDocumentParamPtr GetOpenDocumentParam() override;
  IZelmarDocument3DPtr BeginEditInPlace(IOpenDocumentParam* param) override;
  bool EndEditInPlace(bool flag) override;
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
  PartAuxObject* AuxIfAny() const { return aux_.Get(); }
  /// The part's measurements (Measurements.cpp), made on first use.
  MeasurementContainerObject& Measurements();

 private:
  Ref<PartAuxObject> aux_;
  Ref<MeasurementContainerObject> measurements_;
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

/// A variable that keeps its exposed setting itself while it lasts: the
/// variables of a feature, a 3D point or a mate (their owners are saved
/// without them). A closed document's variable refuses the change.
template <class... Is>
class KeptVariable : public Object<IVariable, Is...> {
 public:
  using Object<IVariable, Is...>::Object;
  bool GetExposed() override {
    this->Rec(IVariable::Name, "GetExposed");
    return exposed_;
  }
  void SetExposed(bool exposed) override {
    std::size_t e = this->Rec(IVariable::Name, "SetExposed", {JournalBool(exposed)});
    if (this->OwnerDocument()) exposed_ = exposed;
    else this->Result(e, "closed");
  }

 private:
  bool exposed_ = false;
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
  bool GetExposed() override;
  void SetExposed(bool exposed) override;
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;

  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }

  struct Data {
    std::wstring Name, Expression, Note, LinkDocument, LinkName;
    double Value = 0;
    bool Exposed = false;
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
  /// With `edgesLater` (a solid read from a file, which no one else holds)
  /// its edges are named when first wanted rather than now.
  BodyObject(std::shared_ptr<HostState> host, PartObject* part, PkSolid* solid, bool edgesLater = false);
  ~BodyObject() override;
  /// How many faces the body has listed, in all, to learn the names of the
  /// solids it took (the work a trim of its handed-out faces costs).
  std::size_t ReachListed() const { return reachListed_; }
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
  bool Reset() override;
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
  /// The solid, its edges named.
  PkSolid* Solid() const {
    NameEdges();
    return solid_;
  }
  /// The solid for its shape alone (a projection, a mesh, a box), whose
  /// edges may not be named yet.
  PkSolid* SolidShape() const { return solid_; }
  void Detach();
  /// Volume of the body in mm3 (0 for a sheet).
  double Volume() const;
  void Write(Writer& w) const;
  /// Reads a body record; throws `FormatError` for a damaged one.
  static Ref<BodyObject> Read(Reader& r, PartObject* part);
  Ref<BodyObject> Copy(PartObject* part) const;
  /// The face `i` / edge `i` of the body's solid (made on first use); null
  /// out of range. A face object follows its face by the face's kernel name
  /// (BodyNames.cpp) through every solid the body takes: the same face
  /// gives the same object wherever it stands in the solid.
  FaceObject* Face(std::size_t i);
  EdgeObject* Edge(std::size_t i);
  /// Where the face of kernel name `name` stands in the body's solid now;
  /// npos when the solid has no such face.
  std::size_t IndexOfFace(const PkName& name);
  /// The same, or failing it where the first of the faces split from it
  /// stands (their names extend its name); npos for neither.
  std::size_t IndexOfFaceOrPiece(const PkName& name);
  std::size_t FaceCount() const;
  std::size_t EdgeCount();
  /// The kernel edge `i` of the solid the body has now; null out of range.
  PkCurveEdge* KernelEdge(std::size_t i);
  CoreFace& Core() { return core_; }
  /// Puts a new solid into the body (one reference taken; the faces and
  /// edges handed out so far past the new solid's end are cut off).
  void SetSolid(PkSolid* solid);
  /// Takes the solid and keeps every face and edge object (a rebuild's step
  /// between): faces are found by their names, edges by their index in the
  /// solid; TrimFaces then lets die the faces no solid the body took since
  /// the last trim has and the edges past the end of every such solid (a
  /// face a feature found on the body as it was given to it lives on while
  /// a later feature cuts the body down).
  void SetSolidKeepFaces(PkSolid* solid);
  void TrimFaces();
  /// Counts the faces and edges of a solid the body passes through without
  /// taking it, as SetSolidKeepFaces would.
  void ReachOf(PkSolid* solid);
  /// The face of kernel name `name` a document file refers to (`hint`: where
  /// it stood), made even when the solid the file holds lacks it: that is
  /// the body after the last feature, and a feature before may have found
  /// the face on the body as it was then. Null for a hint further than
  /// `kKeptPastEnd` past the end.
  FaceObject* KeptFace(const PkName& name, std::size_t hint);
  /// The face `i` / edge `i` a document file refers to by index (faces so
  /// in files written before faces were kept by name): the item of that
  /// index in whatever solid the body has, made even past the end of the
  /// solid the file holds; null further than `kKeptPastEnd` past the end.
  FaceObject* KeptFace(std::size_t i);
  EdgeObject* KeptEdge(std::size_t i);
  static constexpr std::size_t kKeptPastEnd = std::size_t(1) << 20;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  /// Names the solid's unnamed or repeated faces and every edge
  /// (BodyNames.cpp); done whenever the body takes a solid, the edges
  /// only when first wanted with `edgesLater`.
  void NameItems(bool edgesLater = false);

 private:
  bool Live(std::size_t entry);
  /// Names the edges of the solid when NameItems left them for later.
  void NameEdges() const;
  CoreFace core_{this, {IfSomethingId, IfShellThreadId, IfPartObjectId, IfRefObjectId}};
  PartObject* part_;
  PkSolid* solid_;
  mutable std::mutex namingLock_;
  mutable std::atomic<bool> edgesUnnamed_{false};  ///< the solid's edges wait for their names
  /// The shells (by version, PkFaceShell::GetVersion) the body named last,
  /// the latest at the back, and whether their edges are named too: a
  /// solid the body takes again unchanged keeps its names without their
  /// being walked again. Guarded by namingLock_.
  struct NamedShell {
    std::uint64_t Version = 0;
    bool Edges = false;
  };
  mutable std::vector<NamedShell> named_;
  static constexpr std::size_t kNamedShells = 64;
  Props pending_, committed_;
  /// The face objects handed out, by the names of their faces, and those of
  /// references by index (files written before), by index.
  std::map<PkName, Ref<FaceObject>> faces_;
  std::map<std::size_t, Ref<FaceObject>> indexFaces_;
  /// The names of the solid's faces with their places, listed on first use.
  std::map<PkName, std::size_t> faceIndex_;
  bool facesListed_ = false;
  std::vector<Ref<EdgeObject>> edges_;
  std::vector<PkCurveEdge*> kernelEdges_;
  bool edgesListed_ = false;
  /// The names of the faces handed out since the last trim, each counted on
  /// the solid it was found on, and the most faces and edges of the solids
  /// taken since then.
  std::set<PkName> reachNames_;
  std::size_t reachFaces_ = 0, reachEdges_ = 0;
  /// A solid the body took, held with its faces' names, sorted, as its shell
  /// had them (at that version). The names are listed once for a solid and
  /// version: a rebuild that keeps the features before the one changed
  /// passes the body through the solids they made again, one per feature,
  /// and listing each solid's faces at each pass would make a rebuild cost
  /// the features times the faces.
  struct ReachedSolid {
    PkSolid* Solid = nullptr;
    std::uint64_t Version = 0;
    bool Now = false;  ///< taken since the last trim
    std::vector<PkName> Names;
  };
  /// The solids taken since the last trim and those taken before it, which
  /// the next rebuild takes again; a solid not taken between two trims is
  /// let go at the second.
  std::map<const PkSolid*, ReachedSolid> reachSolids_;
  std::size_t reachListed_ = 0;  ///< the faces listed for the solids taken, in all
  void Reach(const PkSolid* solid);
  /// Whether a face named `name` was on a solid taken since the last trim.
  bool Reached(const PkName& name) const;
};

class FaceObject final : public Object<IFace, IModelObject, IFeature>, public ModelItem {
 public:
  /// The face of kernel name `name` of `body`, which stands at `index` now;
  /// with an empty name, whatever face stands at `index`.
  FaceObject(std::shared_ptr<HostState> host, BodyObject* body, PkName name, std::size_t index)
      : Object(std::move(host)), body_(body), name_(std::move(name)), index_(index) {}
  IBodyPtr GetBody() override;
  int GetIndex() override;
  double GetArea(int measure) override;
  IMathSurface3DPtr GetSurface() override;
  bool GetOrientation() override;
  bool IsPlanar() override;
  bool IsCylinder() override;
  bool IsCone() override;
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
  /// The kernel face of its name in the body's solid as it is now; null
  /// when the solid has none.
  PkFace* Kernel() const;
  void Detach() { body_ = nullptr; }
  BodyObject* Body() const { return body_; }
  /// Where the face stood when last found.
  std::size_t Index() const { return index_; }
  void SetIndex(std::size_t index) { index_ = index; }
  /// The face's kernel name; empty for a face kept by index.
  const PkName& Name() const { return name_; }
  CoreFace& Core() { return core_; }

 private:
  BodyObject* body_;
  PkName name_;
  mutable std::size_t index_;
  CoreFace core_{this, {IfSomethingId, IfPartFaceId, IfRefObjectId}};
};

class EdgeObject final : public Object<IEdge, IModelObject> {
 public:
  EdgeObject(std::shared_ptr<HostState> host, BodyObject* body, std::size_t index)
      : Object(std::move(host)), body_(body), index_(index) {}
  IBodyPtr GetBody() override;
  int GetIndex() override;
  double GetLength(int measure) override;
  IMathCurve3DPtr GetCurve() override;
  IVertexPtr GetVertex(bool start) override;
  bool IsStraight() override;
  bool IsCircle() override;
  bool IsArc() override;
  IFeaturePtr GetParentFeature() override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  DocumentObject* OwnerDocument() override { return body_ ? body_->OwnerDocument() : nullptr; }
  /// The edge of its index in the body's solid as it is now.
  PkCurveEdge* Kernel() const { return body_ ? body_->KernelEdge(index_) : nullptr; }
  void Detach() { body_ = nullptr; }
  BodyObject* Body() const { return body_; }
  std::size_t Index() const { return index_; }
  CoreFace& Core() { return core_; }

 private:
  CoreFace core_{this, {IfSomethingId, IfPartEdgeId, IfAnyCurveId, IfRefObjectId}};
  BodyObject* body_;
  std::size_t index_;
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

}  // namespace zrapi::detail
