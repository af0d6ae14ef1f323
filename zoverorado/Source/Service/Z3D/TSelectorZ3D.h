// Z3D::Selector: host-core objects into the host's own selection, and two
// debugging aids that select objects and ask the user while kernel
// debugging is on.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"
#include "Service/ModelerApi/drModelerAPI.h"

#include "platform/zrapi/Core.h"

namespace Z3D {

/// Puts host-core objects into the host's selection through the host-API
/// selector.
class TSelectorZ3D
{
public:
  explicit TSelectorZ3D(drApi::TSelectorAPI& iSelector) : Selector(iSelector) {}
  TSelectorZ3D(const TSelectorZ3D&) = delete;
  TSelectorZ3D& operator=(const TSelectorZ3D&) = delete;

  /// Adds the object (its API object) to the host's selection.
  void Select(const zrapi::WrapSomething& Object);
  /// While kernel debugging is on and Question is true: selects the object
  /// (when it has an object and a component) and answers the user's yes or
  /// no to Text. Otherwise Question, with nothing selected.
  Boolean DebugSelect(const zrapi::WrapSomething& Object, const TString& Text, Boolean Question);
  /// The same with two objects, neither tested for being set.
  Boolean DebugSelect(const zrapi::WrapSomething& Object1, const zrapi::WrapSomething& Object2, const TString& Text,
                      Boolean Question);

  drApi::TSelectorAPI& Selector;
};

/// The selector of the bridge, bound to the host-API selector.
extern TSelectorZ3D Selector;

}  // namespace Z3D
