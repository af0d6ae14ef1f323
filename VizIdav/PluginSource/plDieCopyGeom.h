// The die's geometry-copy operation: its identity and single instance; its fields,
// stored block and build come with the operation itself.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The geometry-copy operation.
class TDieCopyGeom : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieCopyGeom>
{
public:
  using Z3D::TOperationSingleton<TDieCopyGeom>::PInstance;

  /// Type GUID {F45E3395-79BD-4407-B946-4A98A773BCC8}, name "Копирование геометрии", icon 57377, font icon "#Stamp", relation Strong.
  TDieCopyGeom();
  ~TDieCopyGeom() override = default;
};
