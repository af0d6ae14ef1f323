// TTubeDowel: the centring sleeve, a plain tube with a 1 mm chamfer at its
// near face and a 30 degree chamfer at its far face. A catalogue element
// only: it makes no part file or sheet of its own.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TTubeDowel : public TDetail
{
public:
  TTubeDowel(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  void dr3D(Integer) const override {}
  void dr2D() const override {}
  /// Design, Code, Radius, Len, ECRadius: 29 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all.
  void fromStream(TKmfData& S) override;

  /// The half-profile of outer radius r1, bore radius ir50 and length x53,
  /// the near face at the placement. tl: tens digit 1 the hatched upper
  /// half, 2 the hatched mirrored half, otherwise the contour in the style
  /// tl and, for a drawing (tl not 0), the mirrored half in the same style
  /// under one hatch.
  void dr2D_VtulkaCentruucha_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r1,
                                const Real& ir50, const Real& x53, Integer tl, Boolean isSize) const;

  Real Radius = 0;
  Real Len = 0;
  Real ECRadius = 0;
};
