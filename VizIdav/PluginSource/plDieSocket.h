// The die's die-package operation: its identity, single instance and
// fields, and its stored block, which holds the die configuration.
#pragma once

#include "Service/Z3D/drZ3D.h"
#include "VizIdav/DieSource/DieModel/DieCfg.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

/// The die-package operation.
class TDieSocket : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieSocket>
{
public:
  using Z3D::TOperationSingleton<TDieSocket>::PInstance;
  using WrapSomething = zrapi::WrapSomething;

  /// Type GUID {5B0A2883-CB55-4867-8A7E-07E075B907ED}, name "Пакет", icon
  /// 57358, font icon "#Stamp", relation Indifferent. The base's KLenMove
  /// points at the configuration's opening coefficient.
  TDieSocket();
  ~TDieSocket() override = default;

  /// The die configuration as the block (the control model's parameters
  /// announced first when none are); the base writer's result.
  Boolean Store(WrapSomething obj) override;
  /// The configuration from the block, then the user's edits applied over
  /// it. False when there is no block or it cannot be read; the
  /// configuration is then as it was.
  Boolean Load(WrapSomething obj) override;
  Boolean Init(WrapSomething obj) override;
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;

  /// Nothing of its own to reset: the configuration is the die model's.
  void ResetFields() {}

  TDieCfg& Socket;              ///< the process's die configuration
  TPkSheetDetailAnalyzer& SDA;  ///< the process's sheet-part analyser
};

/// The die configuration's stored form as the package block carries it:
/// the whole die model in the die document stream.
void DieCfgToStream(TKmfData& S);
/// Reads that form; false, with the die model as it was and the reason in
/// the configuration's StreamError, when the block is refused.
Boolean DieCfgFromStream(TKmfData& S);
