// The ejector pin.
#include "BaseDet/StdParts2/EjectorPin.h"

#include "BaseDet/StdParts2/StdPart2.h"
#include "Service/Geom2D/drNodeCont.h"

// Draws a headed pin from sizes its caller passes in, while the fields of the same names serve the
// record methods. The base gets detail number 0 and a null constructor object.
TEjectorPin::TEjectorPin(TModeler3D* iM, TConstruktor&) : TDetail(0, iM, static_cast<TConstruktor*>(nullptr)) {}

void TEjectorPin::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& d,
                          const Real& D, const Real& k, const Real& R, const Real& L, Integer tl, Boolean) const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const StdPart2::TFrame frame(M, mx, my, ma, ms);
  TContDrawing NC(M);
  NC.Make(0, 0, dP(0, D, dPx(k, D, dCLL(k, d, L, d, R, dP(L, 0, dPt0(0, 0, nullptr))))));
  // The contour starts at the head's outer face; shifting by -k puts the head's underside at the
  // placement. With k 5 and L 100 the pin spans -5 to 95, and the dimensions below shift with it.
  const StdPart2::TFrame shift(M, -k, 0, 0, 1);
  NC.drContBlock(tl);
  M.drLine(-3, 0, L + 3, 0, 3);
  M.drDimVL(2 * D, -10, -1, 0, -D, 0, D, Str("&02"), Str("h14"), Str());
  M.drDimVL(2 * d, 10, -1, L, -d, L, d, Str("&02"), Str("f7"), Str());
  M.drDimHL(k, -10, -1, 0, -D, k, -D, Str(), Str("h6"), Str());
  M.drDimHL(L, -20, -1, 0, -D, L, -d, Str(), Str("h6"), Str());
  M.drRough(0, -17 - D, 180, zrNoProcessingType, Str("0,8"), Str(), Str());
}

void TEjectorPin::toStream(TKmfData& S) const { StdPart2::WriteRecord(S, *this, true, {d, D, k, R, Len}); }

// Same order as in toStream, or sizes change places.
void TEjectorPin::fromStream(TKmfData& S) { StdPart2::ReadRecord(S, *this, true, {&d, &D, &k, &R, &Len}); }
