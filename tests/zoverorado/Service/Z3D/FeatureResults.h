// What the host holds of a feature after a rebuild: its result bodies and
// its error texts.
#pragma once

#include <string>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Z3D/drZ3D.h"

#include "platform/zrapi/Transfer.h"

/// The host's result list of the feature.
inline zrapi::TAResult& FeatureResults(const zrapi::IUserObject3DPtr& u)
{
  zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(
      zrapi::GetTransferService()->GetCoreObject(u.Get()).object);
  return r->GetResult();
}

/// The feature's error texts, as UTF-8.
inline std::vector<std::string> FeatureErrors(const zrapi::IUserObject3DPtr& u)
{
  Z3D::TUserObjectIf uo(zrapi::GetTransferService()->GetCoreObject(u.Get()).object);
  std::vector<std::string> R;
  for (const std::string& Er : uo->GetErrors()) {
    TString T;
    T.Set(Er.c_str());
    R.push_back(T.toUtf8());
  }
  return R;
}
