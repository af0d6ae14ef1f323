// Private to the headless host: what an object answers as a feature
// (`IFeature`) unless it has more to say.
#pragma once

#include <string>
#include <vector>

#include "platform/zrapi/Model.h"

namespace zrapi::detail {

/// `IFeature` with the answers of an object that has nothing under it: no
/// sub-objects and no bodies, never excluded (excluding it does nothing),
/// always valid, no variables, not deleted through its feature and never
/// rolled back. An object answers more by overriding; none of these calls is
/// journalled, so an object that journals a call overrides it. Its interface
/// id and name are those of `IFeature`.
class FeatureDefaults : public IFeature {
 public:
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>&) override { return {}; }
  std::vector<IBodyPtr> GetBodies() override { return {}; }
  bool GetExcluded() override { return false; }
  void SetExcluded(bool) override {}
  int GetValid() override { return 1; }
  std::vector<IVariablePtr> GetVariables(bool, bool) override { return {}; }
  /// The variable `name` among those `GetVariables` gives.
  IVariablePtr GetVariable(bool onlyExternal, bool withComponents, const std::wstring& name) override {
    for (IVariablePtr& v : GetVariables(onlyExternal, withComponents))
      if (v->GetName() == name) return v;
    return nullptr;
  }
  bool Delete() override { return false; }
  bool GetRolledBack() override { return false; }
};

}  // namespace zrapi::detail
