// Private to the headless host: the objects of the geometry under a body's
// topology (vertices, curves, surfaces) and of construction planes and
// sketches.
#pragma once

#include "platform/zrapi/ModelImpl.h"
#include "platform/zrapi/Topology.h"

class PkCurve3D;
class PkVertex;
class PkSurface;

namespace zrapi::detail {

/// A vertex of a body: its point, its kernel vertex (the body's), and the
/// body it belongs to.
class VertexObject final : public Object<IVertex, IModelObject> {
 public:
  VertexObject(std::shared_ptr<HostState> host, BodyObject* body, std::array<double, 3> point,
               const PkVertex* kernel = nullptr)
      : Object(std::move(host)), body_(body), point_(point), kernel_(kernel) {}
  void GetPoint(double& x, double& y, double& z) override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  IFeaturePtr GetParentFeature() override;
  DocumentObject* OwnerDocument() override;
  BodyObject* Body() const { return body_.Get(); }
  /// The kernel vertex while the body keeps its solid; null otherwise.
  PkVertex* Kernel() const { return body_ && body_->Solid() == solid_ ? const_cast<PkVertex*>(kernel_) : nullptr; }
  CoreFace& Core() { return core_; }

 private:
  Ref<BodyObject> body_;
  std::array<double, 3> point_;
  const PkVertex* kernel_;
  PkSolid* solid_ = body_ ? body_->Solid() : nullptr;
  CoreFace core_{this, {IfSomethingId, IfPartVertexId}};
};

/// A space curve: a copy of an edge's curve.
class CurveObject final : public Object<IMathCurve3D> {
 public:
  /// Takes the curve over (one reference taken).
  CurveObject(std::shared_ptr<HostState> host, PkCurve3D* curve);
  ~CurveObject() override;
  double GetParamMin() override;
  double GetParamMax() override;
  void GetPoint(double t, double& x, double& y, double& z) override;
  void GetTangent(double t, double& x, double& y, double& z) override;
  void GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) override;
  double GetLength(int measure) override;
  bool GetParamByPoint(double x, double y, double z, double& t, bool ext) override;
  bool IsLineSeg() override;
  bool IsCircleOrArc() override;
  bool IsEllipse() override;
  bool IsNurbs() override;
  bool IsOther() override;

 private:
  bool Form(const char* member, int form);
  PkCurve3D* curve_;
};

/// A surface: a copy of a face's surface or of a construction plane.
class SurfaceObject final : public Object<IMathSurface3D> {
 public:
  /// Takes the surface over (one reference taken).
  SurfaceObject(std::shared_ptr<HostState> host, PkSurface* surface);
  ~SurfaceObject() override;
  void GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) override;
  bool GetParamUV(double x, double y, double z, double& u, double& v, int mode) override;
  void GetNormal(double u, double v, double& x, double& y, double& z) override;
  bool IsPlanar() override;
  IPlacement3DPtr GetPlacement() override;

 private:
  PkSurface* surface_;
};

/// A construction plane of a part: a placement whose XY plane it is.
class PlaneObject final : public Object<IPlane3D, IModelObject> {
 public:
  PlaneObject(std::shared_ptr<HostState> host, PartObject* part, Placement place)
      : Object(std::move(host)), part_(part), place_(place) {}
  IMathSurface3DPtr GetSurface() override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }

 private:
  Ref<PartObject> part_;
  Placement place_;
  std::wstring name_;
};

/// A sketch of a part lying on a construction plane or a planar face. Its
/// curves are the drawing objects of its own 2D document.
class SketchObject final : public Object<ISketch, IModelObject, IFeature>, public ModelItem {
 public:
  /// `keep`: the sketch keeps its part alive (a sketch of the session);
  /// otherwise the part's model holds the sketch.
  SketchObject(std::shared_ptr<HostState> host, PartObject* part, IModelObjectPtr on, bool keep = true)
      : Object(std::move(host)), keep_(keep ? part : nullptr), part_(part), on_(std::move(on)) {}
  ~SketchObject() override;
  IModelObjectPtr GetPlaneObject() override;
  void SetPlane(IModelObject* plane) override;
  double GetAngle() override;
  void SetAngle(double angle) override;
  IZelmarDocument2DPtr BeginEdit(bool flag) override;
  bool EndEdit() override;
  bool IsEditing() override { return editing_; }
  bool GetLocalPoint(double x, double y, double z, double& u, double& v) override;
  TVOfKAO AddProjectionOf(IModelObject* object) override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  // IFeature: its items are the curves and other objects of its document.
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) override;
  std::vector<IBodyPtr> GetBodies() override { return {}; }
  bool GetExcluded() override { return false; }
  void SetExcluded(bool) override {}
  int GetValid() override { return 1; }
  std::vector<IVariablePtr> GetVariables(bool, bool) override { return {}; }
  IVariablePtr GetVariable(bool, bool, const std::wstring&) override { return nullptr; }
  bool Delete() override { return false; }
  bool GetRolledBack() override { return false; }
  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }

  IModelObject* On() const { return on_.Get(); }
  double Angle() const { return angle_; }
  /// The sketch's 2D document (made on first use); null once cut off.
  DocumentObject* Contents();
  /// The document read back with the sketch.
  void SetContents(Ref<DocumentObject> doc) { doc_ = std::move(doc); }
  bool HasContents() const { return bool(doc_); }
  void SetAngleValue(double a) { angle_ = a; }
  void SetNameValue(std::wstring n) { name_ = std::move(n); }
  const std::wstring& NameValue() const { return name_; }
  void SetOn(IModelObjectPtr on) { on_ = std::move(on); }
  void Detach();

 private:
  Ref<PartObject> keep_;
  PartObject* part_;
  IModelObjectPtr on_;
  std::wstring name_;
  double angle_ = 0;
  bool editing_ = false;
  Ref<DocumentObject> doc_;
};

/// The feature of the model tree that made `body`; null for a body of the
/// part itself.
IFeaturePtr FeatureOfBody(BodyObject* body);
/// The factor from mm (to the power `power`) to the units `measure` names:
/// 1 mm, 2 cm, 3 m; 0 for another code.
double MeasureScale(int measure, int power);

}  // namespace zrapi::detail
