// TReTraction: the retraction pusher, a turned pin with a collar, a body in
// two tolerance zones, a thin neck and a ball-shaped tip, whose drawing adds
// an enlarged view "A(4:1)" of the tip.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

/// Profile coordinates: x along the axis from the collar face (x = 0), y the
/// radius. The tip after the body's end at Fit2Len has fixed sizes: a neck
/// of radius 1, a crest at radius 3.25, 5.5 long to its end face (5.4 of
/// nominal length). Millimetres.
class TReTraction : public TDetail
{
public:
  /// The tip's end face lies cdr before Fit2Len + 5.5, cdr from the axis.
  static constexpr Real cdr = 0.414214;

  TReTraction(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  /// The part file: the profile revolved; grey. Nothing when the part
  /// cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet: the profile with its sizes and the enlarged tip,
  /// requirement lines 1 and 3.
  void dr2D() const override;
  /// With Design set, the body and the collar as circles about the origin
  /// in the colour with a solid pen.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, Radius, Len, FitLen, Fit2Len, CollarHeight, CollarRadius
  /// (53 bytes).
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all: a short or damaged stream
  /// changes nothing and raises the stream's read-error flag.
  void fromStream(TKmfData& S) override;

  /// The profile with the part's sizes: the contour by tl as a contour
  /// block and the axis; isSize adds the dimensions, the roughness signs,
  /// the tip's callout and the enlarged view of the tip at four times the
  /// scale, 100 + Radius below it. Nothing when the control model does not
  /// hold the part's detail.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;

  Real Radius = 0;        ///< body radius
  Real Len = 0;           ///< kept in the record only
  Real FitLen = 0;        ///< end of the body's first tolerance zone
  Real Fit2Len = 0;       ///< end of the body, where the tip's neck begins
  Real CollarHeight = 0;  ///< collar height
  Real CollarRadius = 0;  ///< collar radius

private:
  /// The enlarged view of the tip, at the current frame.
  void drTipView(Integer tl) const;
};
