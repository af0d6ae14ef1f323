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

  /// Sizes the fixator of the current kind from the sheet thickness, the
  /// rails, the rigid stripper and the lower die plate: the mushroom pin's
  /// collar and length (3); the bar, the square base and the pin's length,
  /// with the numbered sizes Z47 and Z38 (4, Z7 must hold the stripper's
  /// thickness); the square base and the pin's length (5). Kinds 0 to 2
  /// change nothing; the position and the radii are never touched.
  void Evaluate() override;
  /// Builds the parts of the present fixator details, in this order: the
  /// mushroom fixator (25, revolved from the guide pins' profile, grey), the
  /// spring fixator (28: a revolved pin whose base is cut to a square of
  /// side 2 X23 with a bevel of slope 1 in 2) and its bar (27, with the
  /// centre hole and four counterbored screw holes). An absent detail is
  /// skipped.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail drawings of the present fixator details: 25, 28 and 27, each
  /// on its own sheet; a sheet that does not open is skipped.
  void dr2D() const override;
  /// The bar's plan at (mx, my), turned by ma degrees, scaled by ms: the
  /// PlateWidth x PlateHeight outline in style tl (1 when 0), the centre
  /// hole and the four counterbored holes at (+-BoltX, +-BoltY) seen from the
  /// counterbores' side; isSize adds the width, the height and the holes'
  /// spacings.
  void dr2D_PlankaFiksatora_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                               Boolean isSize) const;
  /// The stop pin's record, Type, then the fifteen sizes from PlateWidth to
  /// BoltY: 193 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; the outline only from version 45 on, Type only
  /// from version 65 on (else both keep their values). A record cut short
  /// changes nothing.
  void fromStream(TKmfData& S) override;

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

private:
  void BuildMushroom() const;
  void BuildSpringFixator() const;
  void BuildBar() const;
  void drMushroomSheet() const;
  void drSpringFixatorSheet() const;
  void drBarSheet() const;
};
