// Thin helpers over the host's interfaces: the sub-objects of a feature, and
// TObject7, the base of the wrappers that pair a host object type with the
// host object.
#pragma once

#include <cstdint>

#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

/// Base of the host-object wrappers: the host's object-type number N and
/// the host API object.
template <std::int32_t N, class Ptr>
class TObject7
{
public:
  TObject7() = default;
  explicit TObject7(Ptr iApi7) : Api7(std::move(iApi7)) {}
  virtual ~TObject7() = default;

  static constexpr std::int32_t Type = N;
  Ptr Api7;
};

/// The sub-objects of Object of type Type as its feature reports them; empty
/// for none or an object without a feature.
TVOfMO GetObjects(const IModelObjectPtr& Object, zrObj3dTypeEnum Type);

}  // namespace drApi
