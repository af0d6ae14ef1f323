// The pilot's profile and body, and the profile of a punch that carries a
// pilot. Profiles run along x from the pin's head end; y is the radius.
#include "VizIdav/DieSource/DieParts/Vlovluvach.h"

#include <algorithm>
#include <cmath>

#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"

namespace {

using dieparts::NoText;

constexpr Real Pi = 3.14159265358979323846;

Real TanDeg(Real a) { return std::tan(a * Pi / 180); }

/// Line style of hidden lines.
constexpr Integer HiddenStyle = 4;

}  // namespace

TVlovluvach::TVlovluvach(TDcDetail iCode, TModeler3D* iM) : TDetail(iCode, iM, static_cast<TConstruktor*>(nullptr))
{
}

void TVlovluvach::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r33,
                          const Real& r72, const Real& r73, const Real& z30, const Real& z28, const Real& z9,
                          const Real& z29, Integer tl, Boolean) const
{
  // Each profile point below is in the pilot's own axes, and the matrix set here places it. It
  // must be removed again at the end of the method, or later drawing would inherit the placement.
  drMtr(mx, my, ma, ms);
  drLine(-2, 0, z30 + 2, 0, 3);
  const Real last = tl == 0 ? 0 : z30;
  TContDrawing NC(Modeler());
  // The nested calls read from the head end to the nose, but the innermost node is made first and
  // each outer node is put in front of it. The 20 degree taper is located from its end at z29:
  // with r72 = 10 and r73 = 8 it starts 2 / tan 20 = 5.49 before z29. This needs r72 to be at
  // least r73, or the start would fall beyond z29.
  NC.Make(0, 0, dP(0, r33, dP(z28, r33, dPx(z28, r72, dPx(z9, r72, dPx(z29 - (r72 - r73) / TanDeg(20), r72,
                dPx(z29, r73, dPx(z30 - 3, r73, dCLL(z30, r73 - 3 * TanDeg(15), z30, 0, 0.5,
                dP(last, 0, nullptr))))))))));
  NC.dr2D(tl);
  drDeleteMtr();
}

void TVlovluvach::dr3D(Integer) const
{
  using namespace ArraysParameter;
  if (!HasModeler() || !drCreate3DNewPartPlane(dsVlovluvach, 0, true, zrapi::o3d_planeYOZ, 0))
    return;
  // Style 0 closes the outline along the axis, so the rotation below gets a closed half profile to
  // turn into a solid.
  dr2D_V1(0, 0, 0, 1, R[33], R[72], R[73], Z[30], Z[28], StampPuansonUpThickness, Z[29], 0, false);
  drBaseRotate(1, 360.0);
  drColor3D(9474192, 0.8, 0.6, 0.95, 0.95, 1.0, 0.8);
  drClose3D(true, P7K::tNotExist);
}

void TVlovluvach::dr2D_Puanson_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& ir56,
                                  const Real& r55, const Real& r54, const Real& r18, const Real& rk,
                                  const Real& z44, const Real& z28, const Real& iz58, const Real& z9,
                                  const Real& z43, Integer tl, Boolean isSize) const
{
  const Boolean hole = AbsZn(r18) != 0, head = AbsZn(z28) != 0;
  const Real z58 = hole ? iz58 : 0;
  // A 120 degree point makes 60 degrees with the axis on each side, so its length is r18 * tan 30.
  // With iz58 = 12 and r18 = 4 the cylinder ends at 14 and the tip lies at 16.31.
  const Real drillEnd = z58 + 2, tip = drillEnd + r18 * TanDeg(30);  // the 120 degree point
  const Real rh = head ? ir56 : r55;
  // The taper is placed backwards from the working end. With z44 = 60, z43 = 15, r55 = 8 and r54 =
  // 5 it ends at 45 and starts at 36.76.
  const Real taperEnd = z44 - z43, taperStart = taperEnd - (r55 - r54) / TanDeg(20);
  // A groove is 2 rk wide and is followed by a 2 mm land. With z28 = 5 and rk = 1 the grooves
  // start at 7, 11 and 15, and the last ends at 17.
  const Real pitch = 2 * rk + 2, groovesEnd = z28 + 2 + 2 * pitch + 2 * rk;

  drMtr(mx, my, ma, ms);
  drLine(-2, 0, z44 + 2, 0, 3);

  // Built from the far end back to the head face: the closing line along the
  // axis (a sketch only), the working end, the taper, the break, the grooves.
  TContNode* n = tl == 0 ? dP(hole ? tip : 0, 0, nullptr) : nullptr;
  n = dPx(taperEnd, r54, dPx(z44, r54, dP(z44, 0, n)));
  n = dPx(taperStart, r55, n);
  // The break is added strictly between the last groove and the taper; elsewhere its node would
  // make the contour run back on itself.
  if (z9 > groovesEnd && z9 < taperStart)
    n = dPx(z9, r55, n);
  // The loop counts down because each pass puts a groove in front of the nodes already in n.
  for (Integer i = 2; i >= 0; --i) {
    const Real x = z28 + 2 + i * pitch;
    n = dP(x, r55, dA(x + rk, r55, rk, x + 2 * rk, r55, n));
  }
  if (head)
    n = dPx(z28, ir56, dPx(z28, r55, n));
  TContDrawing NC(Modeler());
  NC.Make(0, hole ? r18 : 0, dP(0, rh, n));
  NC.dr2D(tl);

  // In a sketch these two lines complete the outline: the contour starts at (0, r18) and ends at
  // the tip, and the bore wall and the cone join those points. They are therefore solid when tl is
  // 0.
  if (hole) {
    const Integer hs = tl != 0 ? HiddenStyle : 1;
    drLine(0, r18, drillEnd, r18, hs);
    drLine(drillEnd, r18, tip, 0, hs);
    if (tl != 0)
      drLine(z58, 0, z58, r18, hs);  // the thread's end
  }

  if (isSize) {
    TModeler3D& M = Modeler();
    const Str dia("&02"), ref("*");
    M.drDimHL(z44, 25, 0, 0, rh, z44, r54, NoText(), NoText(), ref);
    M.drDimHL(z28, 10, 0, 0, rh, z28, ir56, NoText(), Str("h8"), NoText());
    M.drDimHL(z9, 18, 0, 0, rh, z9, r55, NoText(), NoText(), NoText());
    M.drDimHL(z43, 10, 0, taperEnd, r54, z44, r54, NoText(), Str("h7"), NoText());
    M.drDimHL(z58, -10, 0, 0, -r18, z58, -r18, NoText(), NoText(), NoText());
    M.drDimVL(2 * rh, -10, 0, 0, -rh, 0, rh, dia, Str("h8"), NoText());
    M.drDimVL(2 * r55, 10, 0, taperStart, -r55, taperStart, r55, dia, Str("h6"), NoText());
    M.drDimVL(2 * r54, 10, 0, z44, -r54, z44, r54, dia, Str("f7"), NoText());
    M.drRough(taperEnd + z43 / 2, r54, -90, zrNoProcessingType, Str("0,4"), NoText(), NoText());
    M.drRough((groovesEnd + taperStart) / 2, r55, -90, zrNoProcessingType, Str("0,8"), NoText(), NoText());
  }
  drDeleteMtr();
}
