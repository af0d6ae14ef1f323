// TEjectorPin: the headed ejector pin with a fillet under its head, a
// catalogue element only: the catalogue builder draws its profile and
// revolves it; the pin makes no part file or sheet of its own.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TEjectorPin : public TDetail
{
public:
  /// A drawing context with detail number 0; iCon is not kept.
  TEjectorPin(TModeler3D* iM, TConstruktor& iCon);

  void dr3D(Integer) const override {}
  void dr2D() const override {}
  /// Design, Code, d, D, k, R, Len: 45 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all.
  void fromStream(TKmfData& S) override;

  /// The pin of shank radius d, head radius D, head height k, fillet R under
  /// the head and overall length L, the underside of the head at the
  /// placement and the head at negative x; tl is drawn as a contour block
  /// (tl / 10: 2 mirrored, 3 both halves). Its four dimensions and the
  /// roughness sign are drawn in every call.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& d, const Real& D,
               const Real& k, const Real& R, const Real& L, Integer tl, Boolean isSize) const;

  Real d = 0;    ///< shank radius
  Real D = 0;    ///< head radius
  Real k = 0;    ///< head height
  Real R = 0;    ///< fillet radius under the head
  Real Len = 0;  ///< overall length, head included
};
