// TSupportWasher: the support washer fixed by a bolt: a body of revolution
// with a collar and its relief groove at one face, a chamfered outer edge at
// the other, and a counterbore for the bolt head in front of the bolt hole.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TSupportWasher : public TDetail
{
public:
  TSupportWasher(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon) : TDetail(iId, iM, iCon) {}

  /// The part file: the revolved washer, grey. Nothing when the part cannot
  /// be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet: the hatched full section without sizes, requirement
  /// line 28 alone.
  void dr2D() const override;
  /// Design, Code and the seven sizes: 61 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all.
  void fromStream(TKmfData& S) override;

  /// The half-profile: collar height x34, counterbore depth x35, length x36,
  /// collar radius r35, counterbore radius r36, bolt-hole radius r37, body
  /// radius r1; the collar's inner face at the placement. The groove is
  /// drawn only when r1 differs from r35. tl: tens digit 1 the hatched upper
  /// half, 2 the hatched mirrored half, otherwise the contour in the style
  /// tl and, for a drawing (tl not 0), the mirrored half and one hatch.
  void dr2D_ShajbaOporna_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& x34,
                            const Real& x35, const Real& x36, const Real& r35, const Real& r36, const Real& r37,
                            const Real& r1, Integer tl, Boolean isSize) const;

  Real Len = 0;             ///< overall length along the axis
  Real Radius = 0;          ///< outer radius of the body
  Real CollarRadius = 0;    ///< outer radius of the collar
  Real CollarHeight = 0;    ///< axial height of the collar
  Real BoltHeadLen = 0;     ///< depth of the bolt-head counterbore
  Real BoltHeadRadius = 0;  ///< radius of the bolt-head counterbore
  Real BoltRadius = 0;      ///< radius of the bolt hole
};
