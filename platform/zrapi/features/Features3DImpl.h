// Private to the headless host: the sketches' companions, construction
// planes and axes, and the features a part replays through the kernel
// (Features3D.h), with the geometry of planes, axes and points.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/p7k/PkBase.h"
#include "platform/zrapi/Features3D.h"
#include "platform/zrapi/model3d/ModelImpl.h"
#include "platform/zrapi/model3d/TopologyImpl.h"

class PkCurve3D;
class PkSpaceItem;

namespace zrapi::detail {

class HostModel;

using Vec3 = std::array<double, 3>;

/// A kernel object with one reference held while the holder lives.
template <class T>
class Hold {
 public:
  explicit Hold(T* p = nullptr) : p_(p) {
    if (p_) p_->AddRef();
  }
  Hold(Hold&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Hold& operator=(Hold&& o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() { PkRefItem::DropRef(p_); }
  void Reset(T* p) {
    if (p) p->AddRef();
    PkRefItem::DropRef(p_);
    p_ = p;
  }
  T* Get() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_;
};


/// A right-handed frame: origin and unit axes.
struct Frame3 {
  Vec3 O{0, 0, 0}, X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  Vec3 At(double u, double v) const {
    return {O[0] + u * X[0] + v * Y[0], O[1] + u * X[1] + v * Y[1], O[2] + u * X[2] + v * Y[2]};
  }
};

/// A straight line: a point and a unit direction.
struct Line3 {
  Vec3 P{0, 0, 0}, D{0, 0, 1};
};

/// The plane an object stands for: a construction plane, a default plane,
/// a plane of the session (`Host::AddPlane`), a planar face or a sketch
/// (its own axes, turned by its angle). None for anything else.
std::optional<Frame3> PlaneFrame(IZrUnknown* o, int depth = 0);
/// The line an object stands for: an axis, a default axis, a straight edge
/// or a 3D segment.
std::optional<Line3> AxisLine(IZrUnknown* o, int depth = 0);
/// The point an object stands for: a 3D point, a vertex, the origin.
std::optional<Vec3> PointOf(IZrUnknown* o);
/// The frame of a default plane of a part (`o3d_planeXOY` ...).
Frame3 DefaultPlaneFrame(zrObj3dTypeEnum type);
/// The name of a feature interface (`IExtrusion` ...); empty for another id.
const char* NameOfKind(IID id);
/// A collection of recorded features: its id and name, the type it makes,
/// and the id and name of what it makes.
struct RecordedKind {
  IID Collection;
  const char* CollectionName;
  zrObj3dTypeEnum Type;
  IID Item;
  const char* ItemName;
};
/// The recorded kind of a collection; null for another collection.
const RecordedKind* RecordedKindOf(IID collection);

/// A construction plane or axis: a default plane of a part, or one made
/// through the collections of planes and axes. Its geometry is worked out
/// from its inputs each time it is asked.
class ConstructionObject final
    : public Object<IModelObject, IPlane3D, IPlane3DByOffset, IPlane3DByAngle, IPlane3DBy3Points,
                    IPlane3DParallelByPoint, IPlane3DPerpendicularByEdge, IAxis3DBy2Planes>,
      public ModelItem {
 public:
  ConstructionObject(std::shared_ptr<HostState> host, HostModel* model, zrObj3dTypeEnum type, const char* kind)
      : Object(std::move(host)), model_(model), type_(type), kind_(kind) {}
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  TVOfMO GetParents(int mode) override;
  // IPlane3D
  IMathSurface3DPtr GetSurface() override;
  // the kinds of planes and the axis
  void SetBasePlane(IModelObject* plane) override;
  IModelObjectPtr GetBasePlane() override;
  double GetOffset() override { return offset_; }
  void SetOffset(double v) override;
  bool GetDirection() override { return direction_; }
  void SetDirection(bool v) override;
  bool GetHidden() override { return hidden_; }
  void SetHidden(bool v) override;
  void SetAxis(IModelObject* axis) override;
  IModelObjectPtr GetAxis() override;
  double GetAngle() override { return angle_; }
  void SetAngle(double v) override;
  bool SetPoint(int n, IModelObject* point) override;
  IModelObjectPtr GetPoint(int n) override;
  void SetPointObject(IModelObject* point) override;
  IModelObjectPtr GetPointObject() override;
  void SetEdge(IModelObject* edge) override;
  IModelObjectPtr GetEdge() override;
  bool SetPlane(int n, IModelObject* plane) override;
  IModelObjectPtr GetPlane(int n) override;
  bool GetLine(double& x, double& y, double& z, double& dx, double& dy, double& dz) override;

  DocumentObject* OwnerDocument() override;

  zrObj3dTypeEnum Type() const { return type_; }
  bool IsAxis() const { return type_ == o3d_axis2Planes; }
  /// The plane's frame; none without usable inputs (or for the axis).
  std::optional<Frame3> Plane(int depth);
  /// The axis's line; none without usable inputs (or for a plane).
  std::optional<Line3> Axis(int depth);
  void Detach() { model_ = nullptr; }

 protected:
  bool Offers(IID id) override;

 private:
  friend class FeatureTree;
  bool Live(std::size_t entry);
  void Keep(IModelObjectPtr& field, IModelObject* value, const char* iface, const char* member);
  HostModel* model_;
  zrObj3dTypeEnum type_;
  const char* kind_;
  std::wstring name_;
  IModelObjectPtr base_, axis_, point_, edge_, points_[3], planes_[2];
  double offset_ = 0, angle_ = 0;
  bool direction_ = false, hidden_ = false;
};

class HostFeatureObject;

/// A variable of a feature: "Расстояние 1" and "Расстояние 2", the depths
/// of an extrusion's sides.
class FeatureVariableObject final : public KeptVariable<> {
 public:
  FeatureVariableObject(std::shared_ptr<HostState> host, HostFeatureObject* f, bool forward)
      : KeptVariable(std::move(host)), feature_(f), forward_(forward) {}
  std::wstring GetName() override;
  double GetValue() override;
  void SetValue(double value) override;
  std::wstring GetExpression() override;
  /// An expression over the part's variables; the depth follows it. False
  /// (nothing changed) for one that cannot be evaluated.
  bool SetExpression(const std::wstring& expression) override;
  std::wstring GetNote() override { return {}; }
  void SetNote(const std::wstring&) override {}
  bool SetLink(const std::wstring&, const std::wstring&) override { return false; }
  std::wstring GetLinkDocument() override { return {}; }
  std::wstring GetLinkName() override { return {}; }
  DocumentObject* OwnerDocument() override;
  void Detach() { feature_ = nullptr; }
  /// The value of the expression now; none when it names nothing.
  std::optional<double> Evaluate() const;
  std::wstring expression_;

 private:
  HostFeatureObject* feature_;
  bool forward_;
};

/// A feature a part replays: an extrusion, rotation or evolution (boss, cut
/// or surface), a boolean of two bodies or a split line.
class HostFeatureObject final
    : public Object<IModelObject, FeatureDefaults, IExtrusion, IRotated, IEvolution, IBoolean, ISplitLine>,
      public ModelItem {
 public:
  HostFeatureObject(std::shared_ptr<HostState> host, HostModel* model, zrObj3dTypeEnum type, const char* kind);
  ~HostFeatureObject() override;
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  /// Replays the part's features; false when this one failed.
  bool Update() override;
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
  bool Delete() override;
  // IExtrusion
  bool SetProfiles(const TVOfMO& sketches) override;
  TVOfMO GetProfiles() override { return profiles_; }
  void SetDepth(bool forward, double depth) override;
  double GetDepth(bool forward) override;
  int GetDirectionType() override { return directionType_; }
  void SetDirectionType(int v) override;
  void SetSideParam(bool forward, int endType, double depth, double taper, bool taperOut,
                    IModelObject* bound) override;
  void GetSideParam(bool forward, int& endType, double& depth, double& taper, bool& taperOut) override;
  // IRotated
  void SetProfile(IModelObject* sketch) override;
  IModelObjectPtr GetProfile() override { return profiles_.empty() ? nullptr : profiles_[0]; }
  int GetDirection() override { return direction_; }
  void SetDirection(int v) override;
  void SetSideAngle(bool forward, double angle) override;
  double GetSideAngle(bool forward) override { return angle_[forward ? 0 : 1]; }
  // IEvolution
  void SetSection(IModelObject* sketch) override { SetProfile(sketch); }
  IModelObjectPtr GetSection() override { return GetProfile(); }
  int GetSketchKind() override { return sketchKind_; }
  void SetSketchKind(int v) override;
  int GetOperationResult() override { return operationResult_; }
  void SetOperationResult(int v) override;
  bool GetKeepAngle() override { return keepAngle_; }
  void SetKeepAngle(bool v) override;
  bool SetPath(const TVOfMO& path) override;
  TVOfMO GetPath() override { return path_; }
  // IBoolean
  bool SetBodies(const TVOfMO& bodies) override;
  TVOfMO GetBodyList() override { return bodies_; }
  int GetBooleanType() override { return booleanType_; }
  void SetBooleanType(int v) override;
  // ISplitLine
  void SetSketch(IModelObject* sketch) override;
  IModelObjectPtr GetSketch() override { return sketch_; }
  bool SetCutObjects(const TVOfMO& objects) override;
  TVOfMO GetCutObjects() override { return cutObjects_; }
  bool SetFaces(const TVOfMO& faces) override;
  TVOfMO GetFaces() override { return faces_; }

  DocumentObject* OwnerDocument() override;

  struct Side {
    int EndType = 0;
    double Depth = 0, Taper = 0;
    bool TaperOut = false;
    IModelObjectPtr Bound;
  };
  zrObj3dTypeEnum Type() const { return type_; }
  HostModel* Model() const { return model_; }
  bool Updated() const { return updated_; }
  bool Excluded() const { return excluded_; }
  int& Valid() { return valid_; }
  std::size_t& Position() { return position_; }
  std::string& Failure() { return failure_; }
  const Side& SideOf(bool forward) const { return side_[forward ? 0 : 1]; }
  /// The depth of a side as the replay takes it: its variable's expression
  /// when set, else the depth given.
  double EffectiveDepth(bool forward) const;
  double StoredDepth(bool forward) const { return depth_[forward ? 0 : 1]; }
  void StoreDepth(bool forward, double v) { depth_[forward ? 0 : 1] = v; }
  bool IsSurface() const;
  bool IsCut() const;
  void Detach();

 protected:
  bool Offers(IID id) override;

 private:
  friend class FeatureTree;
  bool Live(std::size_t entry);
  HostModel* model_;
  zrObj3dTypeEnum type_;
  const char* kind_;
  std::wstring name_;
  TVOfMO profiles_, path_, bodies_, cutObjects_, faces_;
  IModelObjectPtr sketch_;
  double depth_[2] = {0, 0}, angle_[2] = {0, 0};
  Side side_[2];
  int directionType_ = 0, direction_ = 0, sketchKind_ = 0, operationResult_ = 0, booleanType_ = 0;
  bool keepAngle_ = false, excluded_ = false, updated_ = false;
  int valid_ = 1;
  std::size_t position_ = 0;  ///< plug-in features made before it
  std::string failure_;
  Ref<FeatureVariableObject> vars_[2];
};

/// A feature the host records without rebuilding it: surfaces from edges,
/// curves or surfaces, copies of geometry, removal, sewing and thickening
/// of faces, face outlines, 3D contours, scalings. Its values are kept as
/// given; its update answers success.
class RecordedFeatureObject final
    : public Object<IModelObject, FeatureDefaults, ISurfacePatch, IRuledSurface, IRuledSurfaceParametersByCurves,
                    ICopyGeometry, IEquidistantSurface, ITrimmedSurface, IFaceRemover, ISurfaceSewer,
                    ISurfaceThickening, IThinParameters, ICurveOutLine, IVector3DByCoefficientsParameters, IContour3D,
                    IScaling3D>,
      public ModelItem {
 public:
  RecordedFeatureObject(std::shared_ptr<HostState> host, HostModel* model, zrObj3dTypeEnum type, const char* kind,
                        IID iid)
      : Object(std::move(host)), model_(model), type_(type), kind_(kind), iid_(iid) {}
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override { return type_; }
  std::wstring GetName() override { return name_; }
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  // IFeature: its exclusion, its validity and its deletion.
  bool GetExcluded() override { return excluded_; }
  void SetExcluded(bool excluded) override;
  /// 1; for a face outline, 0 while it cannot be worked out.
  int GetValid() override;
  bool Delete() override;
  // the kinds
  bool SetBoundaryEdges(const TVOfMO& edges) override { return List("BoundaryEdges", edges); }
  int GetConstructionKind() override { return static_cast<int>(Num("ConstructionKind")); }
  void SetConstructionKind(int v) override { SetNum("ConstructionKind", v); }
  IRuledSurfaceParametersByCurvesPtr GetParametersByCurves() override;
  bool SetFirstCurves(const TVOfMO& curves) override { return List("FirstCurves", curves); }
  bool SetSecondCurves(const TVOfMO& curves) override { return List("SecondCurves", curves); }
  bool GetSameSense() override { return Num("SameSense") != 0; }
  void SetSameSense(bool v) override { SetNum("SameSense", v); }
  bool SetSource(IZelmarDocument3D* document, IModelObject* object, const TVOfMO& objects) override;
  IZelmarDocument3DPtr GetSource() override;
  std::wstring GetSourceFile() override;
  bool SetObjects(const TVOfMO& objects) override { return List("Objects", objects); }
  void SetCoordinateSystem(IModelObject* lcs) override { One("CoordinateSystem", lcs); }
  bool SetBaseSurfaces(const TVOfMO& surfaces) override { return List("BaseSurfaces", surfaces); }
  bool GetDirection() override { return Num("Direction") != 0; }
  void SetDirection(bool v) override { SetNum("Direction", v); }
  double GetDistance() override { return Num("Distance"); }
  void SetDistance(double v) override { SetNum("Distance", v); }
  bool SetSurfaces(const TVOfMO& surfaces) override { return List("Surfaces", surfaces); }
  bool SetCutObjects(const TVOfMO& objects) override { return List("CutObjects", objects); }
  bool GetSense() override { return Num("Sense") != 0; }
  void SetSense(bool v) override { SetNum("Sense", v); }
  bool SetFaces(const TVOfMO& faces) override { return List("Faces", faces); }
  bool GetCreateBody() override { return Num("CreateBody") != 0; }
  void SetCreateBody(bool v) override { SetNum("CreateBody", v); }
  IThinParametersPtr GetThinParameters() override;
  double GetThickness1() override { return Num("Thickness1"); }
  void SetThickness1(double v) override { SetNum("Thickness1", v); }
  double GetThickness2() override { return Num("Thickness2"); }
  void SetThickness2(double v) override { SetNum("Thickness2", v); }
  int GetDirectionKind() override { return static_cast<int>(Num("DirectionKind")); }
  void SetDirectionKind(int v) override { SetNum("DirectionKind", v); }
  IVector3DByCoefficientsParametersPtr GetDirectionParameters() override;
  void SetCoefficients(double x, double y, double z) override;
  std::vector<IMathCurve3DPtr> GetCurves() override;
  bool SetSegments(const TVOfMO& edges) override { return List("Segments", edges); }
  void SetBody(IModelObject* body) override { One("Body", body); }
  double GetScale() override { return Num("Scale"); }
  void SetScale(double v) override { SetNum("Scale", v); }
  void SetBasePoint(IModelObject* point) override { One("BasePoint", point); }

  DocumentObject* OwnerDocument() override;
  zrObj3dTypeEnum Type() const { return type_; }
  IID Iid() const { return iid_; }
  double Num(const char* name) const;
  /// The list kept under the name (empty for none).
  TVOfMO Objects(const char* name) const;
  void Detach();
  bool HasSource() const { return sourceSelf_ || source_ || !sourceFile_.empty(); }
  /// The source document in the document file: u8 0 none, 1 the part's own
  /// document, 2 another document's file (then its path as text).
  void WriteSource(Writer& w);
  void ReadSource(Reader& r);

 protected:
  bool Offers(IID id) override;

 private:
  friend class FeatureTree;
  bool Live(std::size_t entry);
  void SetNum(const char* name, double v);
  bool List(const char* name, const TVOfMO& objects);
  void One(const char* name, IModelObject* object);
  HostModel* model_;
  zrObj3dTypeEnum type_;
  const char* kind_;
  IID iid_;
  std::wstring name_;
  bool excluded_ = false;
  std::map<std::string, double> num_;
  std::map<std::string, TVOfMO> lists_;
  IZelmarDocument3DPtr source_;  ///< another document
  bool sourceSelf_ = false;      ///< the source is the part's own document
  std::wstring sourceFile_;      ///< the source's file, read from the document file
};

/// A collection of sketches, planes, axes or features of a part.
class CollectionObject3D final
    : public Object<ISketchs, IPlanes3D, IAxes3D, IExtrusions, IRotateds, IEvolutions, IBooleans, ISplitLines,
                    ISurfacePatches, IRuledSurfaces, ICopiesGeometry, IEquidistantSurfaces, ITrimmedSurfaces,
                    IFaceRemovers, ISurfaceSewers, ISurfaceThickenings, ICurveOutLines, IContours3D, IScalings3D> {
 public:
  CollectionObject3D(std::shared_ptr<HostState> host, HostModel* model, IID kind, const char* name, bool surface)
      : Object(std::move(host)), model_(model), kind_(kind), name_(name), surface_(surface) {}
  int GetCount() override;
  IModelObjectPtr GetItem(int index) override;
  IModelObjectPtr Add(zrObj3dTypeEnum type) override;
  DocumentObject* OwnerDocument() override;
  void Detach() { model_ = nullptr; }
  IID KindId() const { return kind_; }
  bool Surface() const { return surface_; }

 protected:
  bool Offers(IID id) override { return id == kind_ || id == IAPIObject::Iid || id == IZelmarAPIObject::Iid; }

 private:
  std::vector<IModelObjectPtr> Items();
  HostModel* model_;
  IID kind_;
  const char* name_;
  bool surface_;
};

/// The sketches, construction objects and replayed features of one part,
/// and its surface container.
class HostModel final : public Object<ISurfaceContainer> {
 public:
  HostModel(std::shared_ptr<HostState> host, PartObject* part) : Object(std::move(host)), part_(part) {}
  ~HostModel() override;
  IExtrusionsPtr GetExtrusions() override;
  IRotatedsPtr GetRotateds() override;
  IEvolutionsPtr GetEvolutions() override;
  ISurfacePatchesPtr GetSurfacePatches() override;
  IRuledSurfacesPtr GetRuledSurfaces() override;
  IEquidistantSurfacesPtr GetEquidistantSurfaces() override;
  ITrimmedSurfacesPtr GetTrimmedSurfaces() override;
  IFaceRemoversPtr GetFaceRemovers() override;
  ISurfaceSewersPtr GetSurfaceSewers() override;
  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }

  PartObject* Part() const { return part_; }
  /// The collection of the kind (`surface`: of the surface container).
  CollectionObject3D* Collection(IID kind, bool surface);
  IModelObjectPtr DefaultPlane(zrObj3dTypeEnum type);
  std::vector<Ref<SketchObject>>& Sketches() { return sketches_; }
  std::vector<Ref<ConstructionObject>>& Constructions() { return constructions_; }
  std::vector<Ref<HostFeatureObject>>& Features() { return features_; }
  std::array<Ref<ConstructionObject>, 3>& Defaults() { return defaults_; }
  std::vector<Ref<RecordedFeatureObject>>& Recorded() { return recorded_; }
  /// The sketch, construction object or feature with the document-local
  /// number; null for none.
  LivingObject* ByLocal(std::uint32_t local) const;
  bool Empty() const {
    return sketches_.empty() && constructions_.empty() && features_.empty() && recorded_.empty();
  }
  /// Appends the sketches, construction objects and features whose type
  /// `wants`, in the order made.
  void SubObjects(const std::function<bool(zrObj3dTypeEnum)>& wants, TVOfMO& r);
  /// Cuts everything off the part (its document closed, the part deleted).
  void Detach();

 private:
  PartObject* part_;
  std::vector<Ref<CollectionObject3D>> collections_;
  std::vector<Ref<SketchObject>> sketches_;
  std::vector<Ref<ConstructionObject>> constructions_;
  std::vector<Ref<HostFeatureObject>> features_;
  std::vector<Ref<RecordedFeatureObject>> recorded_;
  std::array<Ref<ConstructionObject>, 3> defaults_;
};

/// The curves of a face outline as its faces stand now: the kernel's
/// silhouette curves of each face seen along its direction (new curves,
/// appended). False, with the reason, when a face is gone, a face is
/// neither flat nor cylindrical, or the direction is zero.
bool OutlineCurves(RecordedFeatureObject& outline, RPArray<PkCurve3D>& curves, std::string& why);
/// What the cutting objects of a split line cut with, as kernel items (one
/// reference each, for the caller to drop): a plane for a plane, a planar
/// face or a sketch; the curves of a face outline; the line of a 3D segment
/// or of an axis; the helix of a spiral; the curve of an edge. False, with
/// the reason naming the object, for an object that is none of these or
/// has no geometry, and for an empty list (nothing is appended then).
bool CuttingItems(const TVOfMO& objects, RPArray<PkSpaceItem>& items, std::string& why);

}  // namespace zrapi::detail
