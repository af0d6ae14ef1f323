// The strip guide rails: one part object for the left rail (its own number)
// and the right one.
#pragma once

#include <vector>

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

  // The plan of each rail, drawn into the caller's modeler M placed at (mx,
  // my) and turned by ma degrees (the left one always at scale 1). The left
  // rail's frame has its origin on the die plate's left edge, x growing
  // towards the strip; the right one's on the right edge of the knife window,
  // x growing away from the strip; y is the die's y in both. Line type tl 0
  // draws only the closed outline (a 3D sketch); otherwise also the hidden
  // edges and the holes. isSize adds the size points, their chain and the
  // dimensions. Nothing for an absent rail; the transform stack is left as
  // it was found.
  /// Plan of the left rail.
  void dr2D_Liva_V1(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                    Boolean isSize) const;
  /// Plan of the right rail.
  void dr2D_Prava_V1(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                     Boolean isSize) const;
  /// Cross-section of the left rail (thickness on y); tl has no effect.
  void drLivaRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// Cross-section of the right rail.
  void drPravaRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// Detail drawing of the left rail: plan, section and, without a step
  /// knife, the side view with the first-step notches.
  void dr2D_Liva() const;
  /// Detail drawing of the right rail: plan and section.
  void dr2D_Prava() const;
  /// Both detail drawings, left then right.
  void dr2D() const override;
  /// Both rail bodies, the left first: the plan extruded down by Thickness,
  /// the fastener holes and, without a step knife, the left rail's channel
  /// for the first-step stop.
  void dr3D(Integer NumberOfTread) const override;
  /// Hatched section of both rails across the die plate.
  void dr2D_Rozr(const Real& mx, const Real& my, const Real& ma, const Real& ms) const;

  /// A first-step notch of the left rail along the feed, from From to To.
  struct TNotchSpan {
    Real From = 0, To = 0;
    /// Whether anything of the notch is left.
    Boolean Kept() const;
    /// Whether it runs out at the rails' far end.
    Boolean AtFarEnd() const;
  };
  /// The notch one die step long from y0, kept to the left rail's straight
  /// inner edge, from the end of the lead-in (X11 + 10) to the far end: a
  /// notch past the far end stops there, one over the lead-in starts after
  /// it; one wholly beyond either is not Kept.
  TNotchSpan KeptNotch(Real y0) const;
  /// The kept first-step notches along the feed (at X76 when the die covers
  /// three steps, and at X26), two that overlap joined into one over both;
  /// those after one that reaches the far end are left out. All: the channels every rail body without a step knife gets;
  /// otherwise the notches of the plan's inner edge, only with the
  /// first-step stop, at least two steps and no left knife.
  std::vector<TNotchSpan> StopNotches(Boolean All) const;

private:
  // The fastener holes of one rail seen from above on the line x.
  void PlanHoles(TModeler3D& M, Real x, Boolean Left) const;
  // The circles of one rail's fastener holes on the line x, in a sketch.
  void BodyHoles(Real x) const;
};

/// Both detail drawings of the global rail object.
void dr2D_PlankaNapravlyaucha();
