// The standard-element operation: a catalogue part inserted at points of a
// face. Its identity only, until the operation itself is built; an
// application derives its own class with its own type GUID.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The standard-element operation.
class TCommonSE : public Z3D::TPlugin3D
{
public:
  /// The type GUID text of the application's operation; name "Элемент",
  /// icon 57359, font icon "#Stamp", relation Strong.
  explicit TCommonSE(const TString& iType);
  ~TCommonSE() override = default;
};
