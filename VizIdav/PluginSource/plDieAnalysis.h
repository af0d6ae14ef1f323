// The die's part-analysis operation: its identity and single instance; its fields,
// stored block and build come with the operation itself.
#pragma once

#include "Service/Z3D/drZ3D.h"

/// The part-analysis operation.
class TDieAnalysis : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieAnalysis>
{
public:
  using Z3D::TOperationSingleton<TDieAnalysis>::PInstance;

  /// Type GUID {10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}, name "Анализ", icon 57348, font icon "#Stamp", relation Strong.
  TDieAnalysis();
  ~TDieAnalysis() override = default;
};
