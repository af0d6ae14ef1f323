// A part document of the headless host with the die's operations (the
// analysis, the strip, the punch and the package) registered with the host
// and the die model installed: what the die operations' benchmark scenes
// share. The die model and the operations are put back at the end.
#pragma once

#include <vector>

#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/PluginSource/plDieAnalysis.h"
#include "VizIdav/PluginSource/plDiePuanson.h"
#include "VizIdav/PluginSource/plDieSocket.h"
#include "VizIdav/PluginSource/plDieStrip.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"

#include "bench/VizIdav/PluginSource/BenchPart.h"
#include "tests/zoverorado/Service/Z3D/ReleaseOperation.h"

class TDieOperationsScene : public TBenchPart
{
public:
  TDieOperationsScene() = default;
  ~TDieOperationsScene()
  {
    DieStamp.DropModeler();
    DieControlModel.ReleaseBuildModelers();
    P7K::ADP.Clear(true);
    for (Z3D::TPlugin3D* Op : Operations())
      ReleaseOperation(*Op);
    P.ResetFields();
    S.ResetFields();
    A.ResetFields();
    DieCfg.Puansons.Clear();
    ResetDieModel();
    BindPunchDie(nullptr);
  }
  TDieOperationsScene(const TDieOperationsScene&) = delete;
  TDieOperationsScene& operator=(const TDieOperationsScene&) = delete;

  TDieAnalysis& A = TDieAnalysis::Instance();
  TDieStrip& S = TDieStrip::Instance();
  TDiePuanson& P = TDiePuanson::Instance();
  TDieSocket& K = TDieSocket::Instance();

protected:
  /// Installs the die model and registers the operations with the host.
  void Install()
  {
    InstallDieControlModel();
    BindDieToPunches();
    ResetDieModel();
    for (Z3D::TPlugin3D* Op : Operations())
      host.OperationRegistry()->RegisterPlugin(&Op->Uuid(), Op == &A   ? &TDieAnalysis::PInstance
                                                            : Op == &S ? &TDieStrip::PInstance
                                                            : Op == &P ? &TDiePuanson::PInstance
                                                                       : &TDieSocket::PInstance);
  }

private:
  std::vector<Z3D::TPlugin3D*> Operations() { return {&A, &S, &P, &K}; }
};
