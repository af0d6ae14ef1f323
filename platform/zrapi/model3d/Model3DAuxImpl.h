// Private to the headless host: the auxiliary objects and 3D macros of a
// part, and the view projections of a 3D document.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Model3DAux.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

namespace zrapi::detail {

class PartAuxObject;

/// Every auxiliary object, macro and billet of a part: its type says
/// which interfaces it offers; its values are kept by name as given. It
/// has a document-local number, so that the document file keeps it and
/// what refers to it.
class Aux3DObject final : public Object<IModelObject, IPoint3D, IColorParam, ILocalCoordinateSystem, ILineSegment3D,
                                        ISpiral3D, ICylindricSpiral3D, IMacroObject3D, IThread, IConjunctivePoint,
                                        IModelCurve3D, IPolyLine>,
                          public ModelItem {
 public:
  Aux3DObject(std::shared_ptr<HostState> host, zrObj3dTypeEnum type, const char* kind, PartAuxObject* owner)
      : Object(std::move(host)), type_(type), kind_(kind), owner_(owner) {}

  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  /// A 3D point's own feature (PointFeature.cpp); none for other objects.
  IFeaturePtr GetParentFeature() override;

  ZRAPI_KEEP_INT(ConstructionKind)
  ZRAPI_KEEP_REAL(X)
  ZRAPI_KEEP_REAL(Y)
  ZRAPI_KEEP_REAL(Z)
  ZRAPI_KEEP_INT(Symbol)
  ZRAPI_KEEP_BOOL(Hidden)
  ZRAPI_KEEP_INT(UseColor)
  ZRAPI_KEEP_INT(Color)
  ZRAPI_KEEP_REAL(Ambient)
  ZRAPI_KEEP_REAL(Diffuse)
  ZRAPI_KEEP_REAL(Specularity)
  ZRAPI_KEEP_REAL(Shininess)
  ZRAPI_KEEP_REAL(Transparency)
  ZRAPI_KEEP_REAL(Emission)
  ZRAPI_KEEP_REAL(Turns)
  ZRAPI_KEEP_BOOL(BuildDir)
  ZRAPI_KEEP_REAL(Height)
  ZRAPI_KEEP_REAL(Step)
  ZRAPI_KEEP_REAL(Diameter)
  ZRAPI_KEEP_BOOL(StaffVisible)
  ZRAPI_KEEP_BOOL(AllLength)
  ZRAPI_KEEP_BOOL(AutoDiameter)
  ZRAPI_KEEP_BOOL(FaceDirection)
  ZRAPI_KEEP_REAL(NominalDiameter)
  ZRAPI_KEEP_REAL(Pitch)
  ZRAPI_KEEP_BOOL(Direction)
  ZRAPI_KEEP_INT(CurveStyle)
  ZRAPI_KEEP_BOOL(Closed)
  bool AddVertex(double x, double y, double z) override;
  int GetVertexCount() override;
  std::vector<double> GetVertexAt(int index) override;
  void ClearVertices() override;
  void SetVertex(IModelObject* vertex) override;
  IModelObjectPtr GetVertex() override;
  void SetEdge(IModelObject* edge) override;
  IModelObjectPtr GetEdge() override;
  void SetBaseObject(IModelObject* face) override;
  IModelObjectPtr GetBaseObject() override;

  bool SetPlacement(const std::vector<double>& values) override;
  std::vector<double> GetPlacement() override;
  bool SetPoint(bool first, double x, double y, double z) override;
  bool SetPointObject(bool first, IModelObject* object) override;
  std::vector<double> GetPoint(bool first) override;
  IModelObjectPtr GetPointObject(bool first) override;
  void SetBasePlane(IModelObject* plane) override;
  IModelObjectPtr GetBasePlane() override;
  IMathCurve3DPtr GetCurve() override;
  bool SetContents(const TVOfMO& objects) override;
  TVOfMO GetContents() override;
  void SetAdvancedColor(int color, double ambient, double diffuse, double specularity, double shininess,
                        double transparency, double emission) override;

  void* QueryInterface(IID id) override;
  DocumentObject* OwnerDocument() override;

  double Num(const char* name) const;
  std::wstring Txt(const char* name) const;
  void SetNum(const char* name, double v);
  void SetTxt(const char* name, const std::wstring& v);
  bool Live(std::size_t entry);
  /// A billet's first update: the file's bodies become bodies of the part.
  bool CopyBillet(std::size_t entry);
  /// A spiral's update: the kernel helix on its base plane.
  bool BuildSpiral(std::size_t entry);
  /// The helix of the spiral's values on its base plane (a new curve); null
  /// with the reason in `why` when they make none.
  PkCurve3D* MakeHelix(std::string& why) const;
  /// The helix of a spiral that was built; a spiral read from a file gets
  /// it back here, on first use. Null for none.
  PkCurve3D* Helix();
  /// A polyline's update: enough vertices, none twice in a row.
  bool CheckPolyline(std::string& why) const;
  ~Aux3DObject() override;

  zrObj3dTypeEnum type_;
  const char* kind_;  ///< the principal interface's name
  PartAuxObject* owner_;
  std::map<std::string, double> num_;
  std::map<std::string, std::wstring> txt_;
  std::vector<double> placement_, points_[2];
  IModelObjectPtr plane_, ends_[2];
  TVOfMO contents_;
  int updates_ = 0;
  PkCurve3D* helix_ = nullptr;  ///< one reference
  Ref<CurveObject> curve_;      ///< the helix as a curve, made on first use
  IModelObjectPtr vertex_, edge_;
  std::vector<std::array<double, 3>> vertices_;  ///< a polyline's
  IFeaturePtr feature_;  ///< a 3D point's (PointFeatureObject), made on first use
};

/// The part's container of auxiliary geometry, its 3D annotations and the
/// objects made through them; also what the part's model container hands
/// out besides user objects (3D points, 3D macros, default objects,
/// billets).
class PartAuxObject final : public Object<IAuxiliaryGeomContainer, ISymbols3DContainer, IThreads> {
 public:
  PartAuxObject(std::shared_ptr<HostState> host, PartObject* part) : Object(std::move(host)), part_(part) {}
  IPoints3DPtr GetPoints3D();
  IMacroObjects3DPtr GetMacroObjects3D();
  IModelObjectPtr GetDefaultObject(zrObj3dTypeEnum type);
  IBilletsObsoletesPtr GetBillets();
  bool CreateGenerativeDimensions(const TVOfMO& objects, int mode) override;
  int GetGenerativeRequestCount() override;
  IVariablePtr GetDimensionVariable(IDimension3D* dimension) override;
  int GetCount() override;
  IThreadPtr GetItem(int index) override;
  IThreadPtr Add() override;
  ILocalCoordinateSystemsPtr GetLocalCoordinateSystems() override;
  ILineSegments3DPtr GetLineSegments3D() override;
  ISpirals3DPtr GetSpirals3D() override;
  IConjunctivePointsPtr GetConjunctivePoints() override;
  IPlanes3DPtr GetPlanes3D() override;
  IAxes3DPtr GetAxes3D() override;
  ISplitLinesPtr GetSplitLines() override;
  ICurveOutLinesPtr GetCurveOutLines() override;
  IContours3DPtr GetContours3D() override;
  IPolyLinesPtr GetPolyLines() override;
  DocumentObject* OwnerDocument() override;
  /// Also the part's baseline 3D dimensions (`ILineDimensions3D`, Sheets.cpp).
  void* QueryInterface(IID id) override;

  /// A new object of the kind, journalled on the collection `coll`.
  Ref<Aux3DObject> Make3D(zrObj3dTypeEnum type, const char* kind, const char* coll, std::size_t entry);
  std::vector<Aux3DObject*> Of(const char* kind) const;
  /// The object or default object with the document-local number; null
  /// for none.
  Aux3DObject* ByLocal(std::uint32_t local) const;
  bool Empty() const { return items_.empty() && defaults_.empty(); }
  void Cut();
  /// The objects, default objects included, in the document file, after
  /// the part's features (DocumentFile.cpp holds the layout).
  void Write(Writer& w) const;
  void Read(Reader& r, std::vector<struct HostPending>& pending);

  PartObject* part_;
  std::vector<Ref<Aux3DObject>> items_;
  std::map<int, Ref<Aux3DObject>> defaults_;
  std::vector<std::pair<TVOfMO, int>> generative_;
};

class MateObject;

/// The distance of a mate.
class MateVariableObject final : public KeptVariable<> {
 public:
  MateVariableObject(std::shared_ptr<HostState> host, MateObject* mate) : KeptVariable(std::move(host)), mate_(mate) {}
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
  DocumentObject* OwnerDocument() override;

  MateObject* mate_;
  std::wstring expression_, note_;
};

class MatesObject;

class MateObject final : public Object<IMateConstraint3D, IModelObject, FeatureDefaults> {
 public:
  MateObject(std::shared_ptr<HostState> host, MatesObject* mates, int type);
  int GetConstraintType() override;
  IModelObjectPtr GetBaseObject(int n) override;
  bool SetBaseObject(int n, IModelObject* object) override;
  int GetFixed() override;
  void SetFixed(int v) override;
  int GetDirection() override;
  void SetDirection(int v) override;
  double GetValue() override;
  void SetValue(double v) override;
  bool Update() override;
  IFeaturePtr GetFeature() override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  IPartPtr GetParentPart() override;
  // IFeature: its exclusion, its distance variable, its deletion.
  bool GetExcluded() override;
  void SetExcluded(bool excluded) override;
  std::vector<IVariablePtr> GetVariables(bool onlyExternal, bool withComponents) override;
  bool Delete() override;
  bool GetRolledBack() override;
  DocumentObject* OwnerDocument() override;
  bool Live(std::size_t entry);

  MatesObject* mates_;
  int type_, fixed_ = 0, direction_ = 0;
  double value_ = 0;
  IModelObjectPtr base_[2];
  std::wstring name_;
  bool excluded_ = false;
  Ref<MateVariableObject> distance_;
};

class MatesObject final : public Object<IMateConstraints3D> {
 public:
  /// `preview`: the mates of a placement process, which leave the document
  /// unmodified.
  MatesObject(std::shared_ptr<HostState> host, DocumentObject* doc, bool preview = false)
      : Object(std::move(host)), doc_(doc), preview_(preview) {}
  ~MatesObject() override;
  int GetCount() override;
  IModelObjectPtr GetItem(int index) override;
  IMateConstraint3DPtr Add(int type) override;
  DocumentObject* OwnerDocument() override;
  void Cut();
  /// Marks the document modified (not for preview mates).
  void Touch();

  DocumentObject* doc_;
  std::vector<Ref<MateObject>> items_;
  bool preview_ = false;
};

class ProjectionObject;

/// The view projections of a 3D document.
class ProjectionMngObject final : public Object<IViewProjectionManager> {
 public:
  ProjectionMngObject(std::shared_ptr<HostState> host, DocumentObject* doc) : Object(std::move(host)), doc_(doc) {}
  ~ProjectionMngObject() override;
  IViewProjectionPtr GetProjection(int type) override;
  IViewProjectionPtr NewProjection() override;
  IViewProjectionPtr GetCurrent() override;
  DocumentObject* OwnerDocument() override;
  void Cut();

  DocumentObject* doc_;
  std::map<int, Ref<ProjectionObject>> standard_;
  std::vector<Ref<ProjectionObject>> user_;
  ProjectionObject* current_ = nullptr;
};

class ProjectionObject final : public Object<IViewProjection> {
 public:
  ProjectionObject(std::shared_ptr<HostState> host, ProjectionMngObject* mng, int type);
  int GetType() override;
  bool SetMatrix(const std::vector<double>& values) override;
  std::vector<double> GetMatrix() override;
  bool SetCurrent(bool current) override;
  DocumentObject* OwnerDocument() override;

  ProjectionMngObject* mng_;
  int type_;
  std::vector<double> matrix_;
};

}  // namespace zrapi::detail
