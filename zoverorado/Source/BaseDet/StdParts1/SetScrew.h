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
};
