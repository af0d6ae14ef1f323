// TWasherEjectorChannel: the plain washer (a solid disc) of the ejector
// channel, revolved from its half-profile and drawn on its own sheet.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TWasherEjectorChannel : public TDetail
{
public:
  TWasherEjectorChannel(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  /// The part file: the revolved disc, grey. Nothing when the part cannot
  /// be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet: the hatched full section with its sizes, requirement
  /// line 4 alone.
  void dr2D() const override;
  /// Design, Code, Height, Radius: 21 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all.
  void fromStream(TKmfData& S) override;

  /// The half-profile of radius r60 and height x30, lying between x = -x30
  /// and 0 of the placement. tl is the style (0: the closed sketch contour);
  /// a drawing (tl not 0) adds the mirrored half and one hatch over both.
  /// Nothing when the control model does not hold the washer's detail.
  void dr2D_Shajba_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r60,
                      const Real& x30, Integer tl, Boolean isSize) const;

  Real Height = 0;  ///< thickness along the axis
  Real Radius = 0;  ///< outer radius
};
