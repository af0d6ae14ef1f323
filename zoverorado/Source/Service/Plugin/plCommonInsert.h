// The technological-insert operation: a part of a plate's body split off as
// an insert. Its identity only, until the operation itself is built. Stored
// documents name the feature type by its one type GUID, whatever class an
// application derives from it.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The technological-insert operation.
class TCommonInsert : public Z3D::TPlugin3D
{
public:
  /// The type GUID of every insert.
  static constexpr const char* TypeGuid = "{E095E4D6-EF1F-4324-9B76-E0BC5B13CD0C}";

  /// Name "Вставка", icon 57348, font icon "#Stamp", relation Strong.
  TCommonInsert();
  ~TCommonInsert() override = default;
};
