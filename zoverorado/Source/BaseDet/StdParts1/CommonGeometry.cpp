// The half-profiles of pins, screws and bolts. Each outline is written in the
// node language from its start point in drawing order; x runs along the
// fastener's axis, y is the radius.
#include "BaseDet/StdParts1/CommonGeometry.h"

#include <algorithm>
#include <cmath>

#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"

namespace {

/// The inscribed radius of a socket of key iS; a part's sketch (tl 0) takes
/// it a hair inside the key (see TCommonGeometry::SocketClearance).
Real SocketRadius(const Real& iS, Integer tl)
{
  const Real s = iS / 2;
  return tl == 0 && s > 2 * TCommonGeometry::SocketClearance ? s - TCommonGeometry::SocketClearance : s;
}

}  // namespace

void TCommonGeometry::dr2D_Shtift_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                                     const Real& l, Integer tl, Boolean IsSize, const Real& f) const
{
  if (std::fabs(l) <= TMathDef::metricPrecision)
    return;
  drMtr(mx, my, ma, ms);
  TContDrawing NC(Modeler());
  // end face, chamfer, cylinder, chamfer, end face, the closing line in a
  // sketch, then the axis from -2 to l + 2
  NC.Make(0, 0,
          dP(0, r - f, dPx(f, r, dPx(l - f, r, dP(l, r - f, dP(l, 0, dPt0(0, 0,
          dTL(3, dPM(-2, 0, dP(l + 2, 0, nullptr))))))))));
  NC.drContBlock(tl, true, true, false);
  drDeleteMtr();
}

void TCommonGeometry::dr2D_SocketHeadCapScrew_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                                 const Real& sR, const Real& R, const Real& iS, const Real& K,
                                                 const Real& t, const Real& L, const Real& isl, const Real& r1,
                                                 Integer tl, Boolean isSize) const
{
  const Real S = SocketRadius(iS, tl);
  const Real F = 1;       // head chamfer
  const Real sl = std::max(isl, 1.0);
  // start of the thread; a thread as long as the shank starts where the
  // fillet under the head ends, so that the outline never runs back
  const Real c = std::max(L - sl, K + r1 + 1);
  const Real tip = t + S * Tan30;  // tip of the socket's 120 degree cone
  drMtr(mx, my, ma, ms);
  drLine(-3, 0, L + 3, 0, 3);
  TContDrawing NC(Modeler());
  NC.Make(tip, 0,
          dP(t, S, dPx(0, S, dFsk(0, R, K, R, F, dCLL(K, sR, c - 1, sR, r1, dPx(c, sR, dPx(L - 1, sR,
          dP(L, sR - 1, dPnm(c, sR - 1, dP(L, 0, dPt0(tip, 0, nullptr)))))))))));
  NC.dr2D(tl);
  if (tl != 0)
    NC.dr2DMY(tl);
  drDeleteMtr();
}

void TCommonGeometry::dr2D_HexagonSocketSetScrew_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                                    const Real& r, const Real& iS, const Real& sl, const Real& L,
                                                    Integer tl, Boolean isSize) const
{
  const Real S = SocketRadius(iS, tl);
  const Real F = 1;
  const Real tip = S + S * Tan30;
  drMtr(mx, my, ma, ms);
  drLine(-3, 0, L + 3, 0, 3);
  TContDrawing NC(Modeler());
  NC.Make(tip, 0,
          dP(S, S, dPx(0, S, dP(0, r - 1, dPx(F, r, dPx(L - sl, r, dP(L, r - sl, dP(L, 0,
          dMacroIf(tl == 0, dP(tip, 0, nullptr), nullptr)))))))));
  NC.dr2D(tl);
  // The mirrored half belongs to a view: in a sketch every curve is profile,
  // and a second half across the axis leaves nothing to revolve.
  if (tl != 0)
    NC.dr2DMY(tl);
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Bolt7805_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                                       const Real& l, const Real& l1, const Real& HH, const Real& HS, Integer tl,
                                       Boolean IsSize, const Real& iD2) const
{
  const Real f = r < 4 ? 1.0 : 1.5;                               // end chamfer
  const Real R2 = (AbsZn(iD2) != 0 ? iD2 : 0.95 * HS) / 2;        // bearing face
  const Real HR = (HS / 2) / Cos30;                               // head corner radius
  drMtr(mx, my, ma, ms);
  TContDrawing NC(Modeler());
  NC.Make(-HH, 0,
          dP(-HH, R2, dP((HR - R2) / 2 - HH, HR, dP(0, HR, dPx(0, r, dPx(l - l1, r, dPx(l - f, r,
          dP(l, r - f, dP(l, 0, dPt0(-HH, 0, nullptr))))))))));
  NC.ContBlockClear(tl);
  drLine(-2 - HH, 0, l + 2, 0, 3);
  NC.drContBlock(tl, true, false, false);
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Vynt1491_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                                       const Real& l, const Real& l1, Integer tl, Boolean IsSize) const
{
  const Real c1p5R = TMathDef::Round(1.5 * r);  // head radius
  const Real cp6D = TMathDef::Round(1.2 * r);   // head height
  drMtr(mx, my, ma, ms);
  TContDrawing NC(Modeler());
  // The shank and the thread end, common to the view and the sketch.
  auto shank = [&](TContNode* closing) {
    return dP(0, c1p5R, dPx(0, r, dPx(l - l1, r, dPx(l - 1.5, r, dP(l - 0.5, r - 1, dTL(2, dPnm(l - l1, r - 1,
           dTL(1, dP(l, r - 1.5, dP(l, 0, closing))))))))));
  };
  if (tl != 0) {
    // the slot, cp6D / 2 deep and wide, in the head's top face
    const Real x0 = -cp6D / 2;
    NC.Make(x0, 0, dP(x0, cp6D / 4, dP(-cp6D, cp6D / 4, dP(-cp6D, c1p5R, shank(dPt0(x0, 0, nullptr))))));
  } else {
    // A slot is not of revolution: the sketch contour is the head without it.
    NC.Make(-cp6D, 0, dP(-cp6D, c1p5R, shank(dPt0(-cp6D, 0, nullptr))));
  }
  NC.ContBlockClear(tl);
  drLine(-2 - 2 * r, 0, l + 2, 0, 3);
  NC.drContBlock(tl, true, false, false);
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Bolt11738_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                        const Real& r, const Real& l, const Real& l1, Integer tl, Boolean IsSize,
                                        Real iHR, Real iHL) const
{
  if (std::fabs(l) <= TMathDef::metricPrecision)
    return;
  const Real HR = AbsZn(iHR) != 0 ? iHR : TMathDef::Round(1.5 * r);
  const Real HL = AbsZn(iHL) != 0 ? iHL : TMathDef::Round(2 * r);
  const Real H = Half * r;      // half the socket size
  const Real D = 2 * H - HL;    // the socket bottom, 2 H below the top face
  drMtr(mx, my, ma, ms);
  TContDrawing NC(Modeler());
  NC.Make(-HL, 0,
          dP(-HL, HR, dP(0, HR, dPx(0, r, dPx(l - l1, r, dPx(l - 1.5, r, dP(l, r - 1.5, dP(l, 0, dPt0(-HL, 0,
          // the socket in hidden lines: flats, then corners
          dTL(4, dPM(D, 0, dP(D, H, dPnm(-HL, H, dP(D, r, dP(-HL, r,
          // thread root line
          dTL(2, dPM(l - 1, r - 1, dP(l - l1, r - 1,
          // axis
          dTL(3, dPM(-2 * r - 2, 0, dP(l + 2, 0, nullptr)))))))))))))))))))));
  NC.drContBlock(tl, true, true, false);
  drDeleteMtr();
}

void TCommonGeometry::dr2D_Screw_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& iM2,
                                    const Real& L, const Real& LM, const Real& S, const Real& H, Integer tl,
                                    Boolean IsSize) const
{
  // Key: rH corner radius, rf radius of the head chamfer circle, f its axial
  // length, yg the middle edge of the head seen across the corners; t and v
  // the radii of the chamfer curves on the middle and the outer face.
  const Real rH = (S / 2) / Cos30;
  const Real rf = 0.95 * S / 2;
  const Real f = (rH - rf) * Tan30;
  const Real Md = iM2 / 2;
  const Real yg = Half * rH;
  const Real c = S / 2 - rf;
  const Real d = f - c;
  const Real t = (yg * yg / d + d) / 2;
  const Real v = (((rH - yg) / 2) * ((rH - yg) / 2) / d + d) / 2;
  drMtr(mx, my, ma, ms);
  drMtr(-H, 0, 0, 1);  // the head's underside on the caller's origin
  TContDrawing NC(Modeler());
  NC.Make(0, 0,
          dP(0, rf, dP(f, rH, dPx(H, rH, dCLL(H, Md, H + L - LM, Md, 0.5, dPx(H + L - LM, Md, dPx(H + L - 2, Md,
          dP(H + L - 1, Md - 1, dTL(2, dPnm(H + L - LM, Md - 1, dTL(static_cast<UInteger>(tl),
          dP(H + L, Md - 2, dP(H + L, 0, dPt0(0, 0, nullptr))))))))))))));
  TContDrawing Arcs(Modeler());
  Arcs.Make(c, 0, dA(c + t, 0, -t, f, yg, dPnm(H, yg, dA(c + v, (yg + rH) / 2, -v, f, rH, nullptr))));
  drMacro2D(true);
  NC.drContBlock(tl, true, true, false);
  if (tl != 0)
    Arcs.drContBlock(tl, false, false, false);
  drLine(-2, 0, L + H + 2, 0, 3);
  drEndMacro();
  drDeleteMtr();
  drDeleteMtr();
}
