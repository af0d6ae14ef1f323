// Private to the headless host: a 3D point of a part as a feature, with its
// variables (its settings and coordinates) and its generative dimensions
// (its x and y from the part's origin as baseline 3D dimensions).
#pragma once

#include <string>
#include <vector>

#include "platform/zrapi/model3d/Model3DAuxImpl.h"

namespace zrapi::detail {

class PointFeatureObject;

/// A variable of a 3D point: one of the point's values by its index
/// (`PointFeatureObject::kValues`).
class PointVariableObject final : public KeptVariable<> {
 public:
  PointVariableObject(std::shared_ptr<HostState> host, PointFeatureObject* feature, int index, std::wstring name)
      : KeptVariable(std::move(host)), feature_(feature), index_(index), name_(std::move(name)) {}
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

  PointFeatureObject* feature_;  ///< not counted: the feature holds its variables
  int index_;
  std::wstring name_, expression_, note_;
};

/// A generative dimension of a 3D point: the point's x (variable 4) or y
/// (variable 5) from the part's origin.
class PointDimObject final : public Object<IBaseLineDimension3D, IModelObject, FeatureDefaults, IDimension3D, IDimension3DText,
                                           IDimension3DParams> {
 public:
  PointDimObject(std::shared_ptr<HostState> host, PointFeatureObject* feature, int variable)
      : Object(std::move(host)), feature_(feature), variable_(variable) {}
  // IBaseLineDimension3D, IModelObject
  bool GetHidden() override;
  void SetHidden(bool hidden) override;
  double GetPosition() override;
  void SetPosition(double position) override;
  bool Update() override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  IPartPtr GetParentPart() override;
  // IFeature: a dimension has no objects, bodies or variables of its own;
  // excluding or deleting it is refused.
  void SetExcluded(bool excluded) override;
  bool Delete() override;
  // IDimension3D, IDimension3DText, IDimension3DParams
  double GetValue() override;
  std::wstring GetSuffix() override;
  void SetSuffix(const std::wstring& v) override;
  int GetAlignment() override;
  void SetAlignment(int v) override;
  int GetArrowType() override;
  void SetArrowType(int v) override;
  int GetTextPosition() override;
  void SetTextPosition(int v) override;
  double GetShelfLength() override;
  void SetShelfLength(double v) override;
  double GetShelfAngle() override;
  void SetShelfAngle(double v) override;
  int GetShelfDirection() override;
  void SetShelfDirection(int v) override;
  DocumentObject* OwnerDocument() override;
  bool Live(std::size_t entry);

  PointFeatureObject* feature_;  ///< not counted: the feature holds its dimensions
  int variable_;
  std::wstring name_, suffix_;
  bool hidden_ = false;
  double position_ = 0, shelfLength_ = 0, shelfAngle_ = 0;
  int alignment_ = 0, arrowType_ = 0, textPosition_ = 0, shelfDirection_ = 0, updates_ = 0;
};

/// The feature of a 3D point.
class PointFeatureObject final : public Object<FeatureDefaults> {
 public:
  /// The point's values, in the order of its variables: x is 4, y is 5.
  static constexpr const char* kValues[] = {"ConstructionKind", "Symbol", "Hidden", "Color", "X", "Y", "Z"};
  static constexpr int kX = 4, kY = 5;

  PointFeatureObject(std::shared_ptr<HostState> host, Aux3DObject* point);
  ~PointFeatureObject() override;
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) override;
  std::vector<IBodyPtr> GetBodies() override;
  bool GetExcluded() override;
  void SetExcluded(bool excluded) override;
  int GetValid() override;
  std::vector<IVariablePtr> GetVariables(bool onlyExternal, bool withComponents) override;
  bool Delete() override;
  bool GetRolledBack() override;
  /// Its generative dimensions.
  std::vector<IFeaturePtr> GetSubFeatures(int level, bool withExcluded, bool rolledBack) override;
  DocumentObject* OwnerDocument() override;

  /// Makes the two generative dimensions, once.
  void MakeDimensions();
  /// The point is going: everything of it stays valid and does nothing.
  void Cut();

  Aux3DObject* point_;  ///< not counted: the point holds its feature
  std::vector<Ref<PointVariableObject>> variables_;
  std::vector<Ref<PointDimObject>> dimensions_;
};

}  // namespace zrapi::detail
