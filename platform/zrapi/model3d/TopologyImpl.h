// Private to the headless host: the objects of the geometry under a body's
// topology (vertices, curves, surfaces) and of construction planes and
// sketches.
#pragma once

#include "platform/zrapi/model3d/ModelImpl.h"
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
  int GetCurveType() override;
  double GetRadius() override;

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
  double GetRadius() override;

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

class ConstraintObject;
class Object2D;
class SketchVariableObject;

/// A sketch of a part lying on a construction plane or a planar face. Its
/// curves are the drawing objects of its own 2D document; its variables are
/// the names its dimensions are tied to there (the dimension-with-variable
/// constraints; a dimension tied more than once has the variable of its
/// last tie).
class SketchObject final : public Object<ISketch, IModelObject, FeatureDefaults>, public ModelItem {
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
  // IFeature: its items are the curves and other objects of its document,
  // then its variables.
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) override;
  /// The sketch's variables; none with `onlyExternal` (they are never
  /// linked to another document).
  std::vector<IVariablePtr> GetVariables(bool onlyExternal, bool withComponents) override;
  DocumentObject* OwnerDocument() override { return part_ ? part_->OwnerDocument() : nullptr; }

  IModelObject* On() const { return on_.Get(); }
  double Angle() const { return angle_; }
  /// The sketch's 2D document (made on first use); null once cut off.
  DocumentObject* Contents();
  /// The document read back with the sketch.
  void SetContents(Ref<DocumentObject> doc);
  bool HasContents() const { return bool(doc_); }
  void SetAngleValue(double a) { angle_ = a; }
  void SetNameValue(std::wstring n) { name_ = std::move(n); }
  const std::wstring& NameValue() const { return name_; }
  void SetOn(IModelObjectPtr on) { on_ = std::move(on); }
  void Detach();
  /// The variables of the sketch in the document's order, one for each
  /// dimension of its document tied to a variable name. The same tie gives
  /// the same object every time.
  std::vector<SketchVariableObject*> Variables();

 private:
  void DetachVariables();
  Ref<PartObject> keep_;
  PartObject* part_;
  IModelObjectPtr on_;
  std::wstring name_;
  double angle_ = 0;
  bool editing_ = false;
  Ref<DocumentObject> doc_;
  std::vector<Ref<SketchVariableObject>> variables_;
};

/// A variable of a sketch: the name a dimension of the sketch's document is
/// tied to. Its value is the value of its expression when that can be
/// worked out from numbers and the sketch's other variables, else the value
/// the dimension shows; the name, expression and exposed setting are those
/// of the tie, so they are saved with the sketch's document.
class SketchVariableObject final : public Object<IVariable, IModelObject> {
 public:
  SketchVariableObject(std::shared_ptr<HostState> host, SketchObject* sketch, Object2D* dimension,
                       ConstraintObject* tie);
  ~SketchVariableObject() override;
  // IVariable
  std::wstring GetName() override;
  double GetValue() override;
  void SetValue(double value) override;
  std::wstring GetExpression() override;
  /// Sets the expression; false when it is neither a number nor worked out
  /// from numbers and the sketch's other variables.
  bool SetExpression(const std::wstring& expression) override;
  /// A sketch variable has no note and no link: setting them is refused.
  std::wstring GetNote() override;
  void SetNote(const std::wstring& note) override;
  bool SetLink(const std::wstring& path, const std::wstring& name) override;
  std::wstring GetLinkDocument() override;
  std::wstring GetLinkName() override;
  bool GetExposed() override;
  void SetExposed(bool exposed) override;
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  /// Renames the tie; refused for an empty name or one another variable of
  /// the sketch has.
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;

  DocumentObject* OwnerDocument() override;
  ConstraintObject* Tie() const { return tie_.Get(); }
  void Detach() { sketch_ = nullptr; }
  /// The value (`depth` guards cycles through other variables' expressions).
  double Evaluate(int depth) const;

 private:
  bool Live(std::size_t entry);
  /// The values of the sketch's other variables, by name, for an expression.
  std::function<std::optional<double>(const std::wstring&)> Names(int depth) const;
  SketchObject* sketch_;  ///< not counted: the sketch holds its variables
  Ref<Object2D> dimension_;
  Ref<ConstraintObject> tie_;
};

/// The feature of the model tree that made `body`; null for a body of the
/// part itself.
IFeaturePtr FeatureOfBody(BodyObject* body);
/// The factor from mm (to the power `power`) to the units `measure` names:
/// 1 mm, 2 cm, 3 m; 0 for another code.
double MeasureScale(int measure, int power);

}  // namespace zrapi::detail
