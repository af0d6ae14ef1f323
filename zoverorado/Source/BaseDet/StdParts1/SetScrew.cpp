// The hexagon of a socket key.
#include "BaseDet/StdParts1/SetScrew.h"

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "Service/Geom2D/drNodeCont.h"

void TSetScrew::drHexAngle(const Real& S, Integer tl) const
{
  const Real s = S / 2;                           // across-flats half
  const Real a = s / TCommonGeometry::Cos30;      // corner radius
  const Real b = TCommonGeometry::Tan30 * s;      // half a side
  TContDrawing NC(Modeler());
  NC.Make(0, a, dP(s, b, dP(s, -b, dP(0, -a, dP(-s, -b, dP(-s, b, dP(0, a, nullptr)))))));
  NC.dr2D(tl);
}
