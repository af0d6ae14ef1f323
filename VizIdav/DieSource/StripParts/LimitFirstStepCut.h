// The first-step stop: a slide with a head and a tooth that stops the strip
// at its first step in a die without a step knife.
#pragma once

#include "Service/Modeler/drDetail.h"

/// The first-step stop (`LimitFirstStepCut`), mm.
class TLimitFirstStepCut : public TDetail
{
public:
  TLimitFirstStepCut(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  /// The stop's part: the side view extruded across by Width from the XOZ
  /// plane moved Width/2, then the head's end cut 5 deep round the end
  /// view's rounded outline. Nothing when the detail is absent.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail drawing: the side view, the end view at (Width/2 + Len +
  /// 20, 0) and the plan below them, with their sizes and the requirement
  /// " 44...48 HRCэ". Nothing when the detail is absent or the sheet does not
  /// open.
  void dr2D() const override;

  /// The side view (x along the slide from the head's outer face, y across
  /// the slide's thickness, 0 at its mid-plane) at (mx, my), turned by ma
  /// degrees, scaled by ms: the head with its four corners rounded 1.5, the
  /// slide and the tooth at its far end, in style 1, mirrored about the x
  /// axis when tl is 0 (the tooth below the slide). isSize adds the axis, four
  /// dimensions and two roughness signs. Nothing when the detail is absent.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// The end view: the Width x Height head with its corners rounded 3, in
  /// style tl (1 when 0). isSize adds the two axes, the height dimension and
  /// the hidden edges of the tooth's top and the slide's two faces. Nothing
  /// when the detail is absent.
  void dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;

  /// The zone and the slide's thickness: Xl, Yd, Xr, Yu, Thickness, 40 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream in every version; one cut short changes nothing.
  void fromStream(TKmfData& S) override;

  Real Xl = 0;            ///< left bound of the stop's zone
  Real Yd = 0;            ///< lower bound
  Real Xr = 0;            ///< right bound
  Real Yu = 0;            ///< upper bound
  Real Width = 8;         ///< width of the slide and head
  Real Height = 20;       ///< height of the head
  Real WidthCollar = 5;   ///< head length along the slide, and tooth length
  Real HeightCollar = 0;  ///< tooth height above the slide's lower face
  Real Len = 0;           ///< overall length, head included
  Real Thickness = 3;     ///< slide thickness

  /// How far the head's outer face stands beyond the die plate's left edge
  /// at most.
  static constexpr Real HeadOut = 30;
  /// How far it stands there in this die: HeadOut, less where a guide
  /// pillar beside the plate would meet the head. Not stored: the design
  /// sets it, and a die read back takes it from the stop's zone and the
  /// plate's edge.
  Real Reach = HeadOut;
};

/// The spring of the first-step stop: a wire compression spring round the
/// stop's slide, from the head's inner face towards the die plate, that
/// pushes the stop back out of the strip's way. Its sizes follow the stop's
/// fixed section and head, so it keeps no record of its own.
class TLimitFirstStepSpring : public TDetail
{
public:
  TLimitFirstStepSpring(TDcDetail iId, TModeler3D* iM, const TLimitFirstStepCut& iStop)
    : TDetail(iId, iM, nullptr, 0, nullptr), Stop(iStop)
  {
  }

  /// The wire's diameter.
  static constexpr Real Wire = 1;
  /// The active coils.
  static constexpr Real Coils = 6;
  /// The outer diameter: the slide's section's diagonal rounded up to a
  /// whole millimetre, 1 of play, and the wire on either side.
  Real Diameter() const;
  /// The free height: from the head's inner face to the die plate's side
  /// face, on which the spring bears.
  Real FreeHeight() const { return Stop.Reach - Stop.WidthCollar; }

  /// The spring's part, its axis along Z from 0 to the free height (the
  /// assembly lays it along the slide). Nothing when the detail is absent.
  void dr3D(Integer NumberOfTread) const override;

  const TLimitFirstStepCut& Stop;
};

/// The detail drawing of the die's first-step stop (LimitFirstStepCut).
void dr2D_FiksatorKrok1();
/// The part of the die's first-step stop (LimitFirstStepCut).
void dr3D_FixatorKrok1();
