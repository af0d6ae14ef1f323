// TSetScrew: the set screw with a hexagon socket. Its sizes, its profile and
// its stream belong to the further standard parts; here is the hexagon of a
// socket key, which the cap screws, the fastener bolts and the standard-part
// catalogue builder draw.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TSetScrew : public TDetail
{
public:
  TSetScrew(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  /// The regular hexagon of key size S (across the flats) about the current
  /// origin, two corners on the y axis and two flats parallel to it, as one
  /// closed outline drawn with style tl (0: a sketch contour).
  void drHexAngle(const Real& S, Integer tl) const;

  /// The screw is a catalogue element only: no part file, no sheet.
  void dr3D(Integer) const override {}
  void dr2D() const override {}
  /// Design, Code, r, R, L, K, S: 45 bytes.
  void toStream(TKmfData& Stream) const override;
  /// The record of toStream, whole or not at all: a record cut short
  /// changes nothing and raises the stream's read-error flag.
  void fromStream(TKmfData& Stream) override;

  /// The half-profile of thread radius sR, head radius R, length L, head
  /// length K (the socket's drill point reaches K) and key size iS, the head
  /// face at the placement; both halves are drawn in the style tl (0: each
  /// half closed along the axis, for a sketch). Draws no dimension.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& sR, const Real& R,
               const Real& L, const Real& K, const Real& iS, Integer tl, Boolean isSize) const;

  Real r = 0;  ///< thread radius
  Real R = 0;  ///< head radius
  Real L = 0;  ///< length
  Real K = 0;  ///< head length
  Real S = 0;  ///< key size of the socket
};
