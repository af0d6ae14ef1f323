// TClamper: the column clamp, a small bought L-section prism whose concave
// face bears against a guide column; a slotted hole takes its fixing screw.
// Three clamps hold each guide column of the die.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TGImage;
class TKmfData;

/// The column clamp: every size is fixed (millimetres). Local frame of the
/// plan: the slot centre at the origin, x towards the column, the prism
/// across y; the section stands on y = 0 of its own view with the leg at
/// the back face.
class TClamper : public TDetail
{
public:
  TClamper(TDcDetail iId, TModeler3D* iM);
  TClamper(const TClamper&) = delete;
  /// The sizes are the same in every clamp: nothing is copied.
  TClamper& operator=(const TClamper&) { return *this; }

  /// The plan at (mx, my) turned by ma degrees, scaled by ms: tl 1 the slot
  /// only, tl 2 the outline only, any other the outline, the slot, the edge
  /// of the leg's inner face (hidden where the slot does not cut it) and the
  /// axes. With isSize the slot's and the prism's sizes. Nothing when the
  /// clamp is absent from the control model.
  void drPryzymPlan(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                    Boolean isSize) const;
  /// The L-section: tl 0 the sketch contour and the revolve axis line; a
  /// view (tl the line style) adds the edges and hatches the leg under the
  /// slot and the flange beyond it. With isSize the heights and the leg's
  /// thickness. Nothing when the clamp is absent.
  void drPryzymRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                    Boolean isSize) const;
  /// The section mirrored across the y axis, always as a view in style 1;
  /// isSize adds nothing. Nothing when the clamp is absent.
  void drPryzymRozrPrav(const Real& mx, const Real& my, const Real& ma, const Real& ms, Boolean isSize) const;
  /// Inserts three clamps round the column of radius R at (x, y), at the
  /// height ZHigh, their bearing faces 1 from the column, at 0, 120 and
  /// 240 degrees (180, 300 and 420 when x < 0); each clamp's y axis turned
  /// by -90 (Reverese) or 90 degrees from its x axis. Nothing unless U and
  /// the clamp is present.
  void Add(const Real& x, const Real& y, const Real& ZHigh, const Real& R, Boolean Reverese, Boolean U) const;

  /// The part file: the section extruded 8 each way, cut to the plan's
  /// outline, the slot 6.3 deep; designated with the supplier's marking and
  /// code as a standard item. Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail drawing: the plan's slot and the section, with sizes.
  void dr2D() const override;
  /// Sets the canvas pen when designed; draws nothing.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design and Code.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; a damaged one changes nothing.
  void fromStream(TKmfData& S) override;

  const Real RA = 25;      ///< radius of the concave bearing face
  const Real c9 = 9;       ///< slot centre to the bearing face; slot width
  const Real c16 = 16;     ///< width of the prism
  const Real cr4p5 = 4.5;  ///< radius of the slot's ends
  const Real c17 = 17;     ///< back face to the bearing face
  const Real c3p3 = 3.3;   ///< thickness of the leg and the flange
  const Real cr6p3 = 6.3;  ///< outer corner radius of the section
  const Real c6p3 = 6.3;   ///< height of the leg under the flange

  /// The sagitta of the bearing arc over the prism's width (25 - sqrt 561).
  Real Sagitta() const;
  /// Half the chord of a slot end at the leg's inner face (sqrt 18.81).
  Real HalfChord() const;

private:
  /// The L-section's outline, x multiplied by sx (1 or -1), in style tl.
  void drSection(Real sx, Integer tl) const;
  /// The view's edges and the hatching of the section, x multiplied by sx.
  void drSectionView(Real sx, Integer tl) const;
};
