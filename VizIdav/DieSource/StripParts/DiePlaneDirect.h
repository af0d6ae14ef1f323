// The strip guide rails: one part object for the left rail (its own number)
// and the right one.
#pragma once

#include "Service/Modeler/drDetail.h"

/// The strip guide rails (`PlaneDirect`), mm in die-plan coordinates. The
/// first nine sizes are designed and stored; the last ten are derived.
class TDiePlaneDirect : public TDetail
{
public:
  TDiePlaneDirect(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  /// Derives the ten working sizes from the plates, the part zone, the step
  /// knife's outline and the lower die-set screws and pins, and writes the
  /// rails' numbered sizes X5, X6, R17, Z6, X11, Y17, X17, Y9, Y10. X76 is
  /// read from the numbered sizes, which must hold it.
  void Evaluate() override;
  /// Design, Code and the nine designed sizes: 77 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; one cut short changes nothing. The derived
  /// sizes keep their values.
  void fromStream(TKmfData& S) override;

  Real Thickness = 0;     ///< thickness of both rails
  Real Xl = 0;            ///< x of the left fastener line
  Real Xr = 0;            ///< x of the right fastener line
  Real dX = 0;            ///< outline allowance across the strip
  Real dY = 0;            ///< outline allowance along the strip
  Real LenAfterSlab = 0;  ///< reach beyond the entry edge of the die plate
  Real ScrewRadius = 0;   ///< radius of the rail screws
  Real ScrewYu = 0;       ///< y of the far-end rail screw
  Real ScrewYd = 0;       ///< y of the entry-end rail screw
  Real Y34 = 0, Y35 = 0, Y12 = 0, X26 = 0, X76 = 0, R35 = 0, Y40 = 0, Y41 = 0, Y11 = 0, X11 = 0;
};
