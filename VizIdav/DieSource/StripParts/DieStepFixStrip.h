// The step fixing of the strip: knives only, a mushroom-head fixator, or a
// spring-loaded fixator (with its bar and screws, or from below). The outline
// corner LD is the fixator's centre in the die plan.
#pragma once

#include "Service/Core/TAdapter.h"
#include "VizIdav/DieSource/DieModel/DieStdParts.h"

/// The step fixing (`StepFix`), mm.
class TDieStepFixStrip : public TStopPin
{
public:
  /// Kind of step fixing (the value of Type).
  enum TStepFixStrip : int {
    tsfNo = 0, tsfOneKnifeOld = 1, tsfTwoKnifeOld = 2, tsfFiksatorGrybkovyj = 3, tsfFiksatorPruzynnyj = 4,
    tsfFiksatorPruzynnyjDn = 5
  };

  TDieStepFixStrip(TDcDetail iId, TModeler3D* iM);

  TEnum Type;                 ///< kind of step fixing
  Real PlateWidth = 0;        ///< bar width (x)
  Real PlateHeight = 0;       ///< bar height (y)
  Real BoltWidth = 0;         ///< stored only
  Real BoltHeight = 0;        ///< stored only
  Real BoltHeadHeight = 0;    ///< depth of the bar's screw-head counterbores
  Real BoltHeadRadius = 0;    ///< radius of the bar's screw heads
  Real BoltRadius = 0;        ///< radius of the bar's screws
  Real CollarHoleHeight = 0;  ///< stored only
  Real Thickness = 0;         ///< bar thickness
  Real X24 = 0;               ///< bevel of the spring fixator's square base
  Real X23 = 0;               ///< half-side of that base
  Real A = 0;                 ///< stored only
  Real FLen = 0;              ///< height of that base
  Real BoltX = 0;             ///< x offset of the bar's screws
  Real BoltY = 0;             ///< y offset of the bar's screws
};
