// The first-step stop: a slide with a head and a tooth that stops the strip
// at its first step in a die without a step knife.
#pragma once

#include "Service/Modeler/drDetail.h"

/// The first-step stop (`LimitFirstStepCut`), mm.
class TLimitFirstStepCut : public TDetail
{
public:
  TLimitFirstStepCut(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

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
};
