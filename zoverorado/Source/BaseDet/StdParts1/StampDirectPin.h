// TStampDirectPin: the strip guide pin, a mushroom-head pin with a collar and,
// for the spring-loaded kind, a spigot on the collar's other side. Its
// profile also draws the step fixing's mushroom fixator and the punch
// holders' fixing pins, so it sits here beside the stop pin it derives from.
#pragma once

#include "BaseDet/StdParts1/StopPin.h"
#include "Service/Core/TAdapter.h"

/// The strip guide pins (`DirectPin`), mm; the own sizes start at 0. The
/// four pin axes stand at the corners of the outline.
class TStampDirectPin : public TStopPin
{
public:
  /// Kinds of strip guidance (the items of the die's guide-kind list).
  enum TGuideKind : int { gkRails = 0, gkPins = 1, gkSpringPins = 2 };

  /// A pin of detail iId on the modeler iM (not owned). iGuideKind is the
  /// choice list whose value says how the strip is guided (not owned); the
  /// body and the drawing read it when they are made. Without one the pins
  /// are fixed pins.
  TStampDirectPin(TDcDetail iId, TModeler3D* iM, const TEnum* iGuideKind = nullptr)
    : TStopPin(iId, iM, nullptr), GuideKind(iGuideKind)
  {
  }

  using TStopPin::dr2D_GrybkovaOpora_V1;
  /// The pin's half-profile in the frame a (along the axis, 0 at the collar
  /// face the shank is measured from), r (from the axis), placed at (mx + s,
  /// my), turned by ma degrees and scaled by mm, where s is x81 when hfl is
  /// not 0 and -hc otherwise. r74 collar radius, r25 shank radius, x81 collar
  /// height, x82 length from the collar face to the shank end, f the
  /// chamfers, rc and hc the spigot's radius and length (both 0 without
  /// one). tl 0 draws the closed sketch contour (the axis (-2, 0)-(x82, 0) in
  /// style 3 becomes the sketch's axis); otherwise the full view in style
  /// tl, mirrored about the axis. isSize adds the five dimensions and three
  /// roughness signs, in a view also the callout "A" of the undercut.
  /// Nothing when Det is not 0 and that detail is absent.
  void dr2D_GrybkovaOpora_V1(Integer Det, const Real& mx, const Real& my, const Real& ma, const Real& mm,
                             const Real& r74, const Real& r25, const Real& x81, const Real& x82, const Real& f,
                             Integer tl, Boolean isSize, const Real& rc, const Real& hc, const Real& hfl) const;

  /// The pin's part: the profile of the current guide kind revolved about
  /// its axis on the YOZ plane, in the standard parts' grey; saved without a
  /// designation. No part for guide rails (kind 0) or an absent detail.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail drawing: the view at (0, -Round(Radius)) with the pin of the
  /// current guide kind and its sizes, the undercut's detail view "A" at
  /// scale 2 and the requirement " 44...48 HRCэ". With guide rails only the
  /// detail view and the requirement. Nothing when the sheet cannot be
  /// opened.
  void dr2D() const override;

  /// The stop pin's record, then Height, HCRadius, HCHeight, HCFitHeight:
  /// 101 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; the outline only from version 45 on. A record
  /// cut short changes nothing.
  void fromStream(TKmfData& S) override;

  Real Height = 0;       ///< depth of the pins' seats
  Real HCRadius = 0;     ///< spring-loaded kind: spigot radius
  Real HCHeight = 0;     ///< spring-loaded kind: spigot length
  Real HCFitHeight = 0;  ///< spring-loaded kind: fit length of the seat

private:
  /// The current guide kind (fixed pins without a list).
  Integer Kind() const { return GuideKind ? GuideKind->Value() : gkPins; }
  /// The profile of the current kind at the origin in style tl; false,
  /// drawing nothing, for guide rails.
  Boolean drKindProfile(Integer tl, Boolean isSize) const;

  const TEnum* GuideKind;
};
