// The detail views of the turned parts' drawings.
#include "BaseDet/StdParts1/CommonGeometry.h"

#include <cmath>

#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

void TCommonGeometry::drCVR_dV(const Real& x, const Real& y, const Real& A, const Real& m, const Real& L,
                               const Real& H, const Real& R, const Str& Letter, Boolean isSize) const
{
  if (AbsZn(m) == 0)
    return;
  // Local frame: the groove starts at the origin on the shaft surface (y =
  // 0), x runs towards the shoulder, the groove lies below.
  drMtr(x, y, A, m);
  drText(1, 10 / m, 0, 6, 1, 75, Letter + Str("(") + TString(m, 2, true, 7) + Str(":1)"));
  const Real top = std::fabs(R - H);  // where the groove meets the shoulder face
  TContDrawing NC(Modeler());
  // the shaft surface and the groove's start edge
  NC.Make(-4 * H, 0, dP(0, 0, dP(0, -5 * H, nullptr)));
  NC.dr2D(1);
  // the shoulder face
  drLine(L, 4 * H, L, -5 * H, 1);
  // the groove: the 45 degree entry, the bottom, the rise to the shoulder
  NC.Make(0, 0, dCVR(H, -H, L, -H, L, top, R, nullptr));
  NC.dr2D(1);
  // the break line around the view
  NC.Make(-4 * H, 0, dP(0, -5 * H, dP(L, -5 * H, dP(L + 4 * H, 0, dP(L, 4 * H, nullptr)))));
  NC.dr2D(5);
  if (isSize) {
    drDimHL(L, -15, -10, 0, 0, L, top, Str(), Str(), Str());
    // the depth beside the shoulder, right of the break line, its value
    // below: off the 45 degree entry's angle on the left
    drDimVL(H, 20, 1, 0, 0, R, -H, Str(), Str(), Str());
    Modeler().drDimApc(45, 180, 22, 0, Str(), 0, 0);
  }
  drDeleteMtr();
}
