// The direct plug and the half-profile of the guide bushes.
#include "BaseDet/StdParts1/DirectPlug.h"

#include <algorithm>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/TDemStr.h"
#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/drNodeCont.h"

TDirectPlug::TDirectPlug(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

// The outline is chained from its end to its start, each step wrapping the nodes that follow it,
// so the code reads against the drawing order. Drawn, it goes from the collar edge (0, r2) down to
// the fitting part, out to -F, through the bore to L, and back over the outer surface to the
// collar. The root groove is 3 long when F exceeds 3; for a shorter part it is F - 1.5, which
// leaves 1 of plain surface before the 0.5 chamfer.
void TDirectPlug::dr2D_LeaderPinBushing_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                           const Real& r, const Real& r1, const Real& r2, const Real& F,
                                           const Real& S, const Real& L, const Real& sl, Integer tl, Boolean isSize,
                                           const Real& Xk) const
{
  TModeler3D& M = Modeler();
  // The narrow bore is capped so that it stops where the entry chamfer ends. With F 20, L 60 and
  // sl 50 the step lies at L - Lk = 10 and the bore before it is r + 0.5. With sl 100, Lk is 79.5,
  // the step falls on 0.5 - F = -19.5 and r3 equals r, so no step shows.
  const Real Lk = std::min(sl, F + L - 0.5);
  // the bore before the pillar's bore is 0.5 wider
  const Real r3 = F + L - 0.5 > sl ? r + 0.5 : r;
  // the relief groove at the root of the fitting part
  const Real c = F > 3 ? 3 : F - 1.5;
  M.drMtr(mx, my, ma, ms);
  M.drLine(-2 - F, 0, L + 2, 0, 3);

  // part B: the far end, the outer surface with the V groove and the collar
  TContNode* back = dP(0, r2, nullptr);
  // S = 0 leaves out the undercut and the shoulder, and the outline then runs straight from (3,
  // r1) to (0, r2).
  if (S != 0)
    back = dCVR(S + 2.5, r1 - 0.5, S, r1 - 0.5, S, r2, 0.25, back);
  back = dP(S + 3, r1, back);
  // The groove is 2 wide and 1 deep, centred on Xk. Its nodes have a fixed place in the chain and
  // nothing sorts them, so Xk must lie between the collar's undercut and the far chamfer.
  if (Xk != 0)
    back = dP(Xk + 1, r1, dP(Xk, r1 - 1, dP(Xk - 1, r1, back)));
  // Put in front last, this part is drawn before the outer surface: the bore's far edge rounded by
  // 0.5, then the end face and the outer 0.5 chamfer.
  back = dCLL(L, r, L, r1 - 1, 0.5, dPx(L, r1 - 0.5, dP(L - 0.5, r1, back)));
  // part A (the fitting part and the bore) or, without a fitting part, A'
  TContNode* front =
      F != 0 ? dCVR(0, r1 - 0.5, 0.5 - c, r1 - 0.5, -c, r1, 0.25,
               dP(0.5 - F, r1, dP(-F, r1 - 0.5, dPx(-F, r3 + 0.5, dPx(0.5 - F, r3,
               dP(L - Lk, r3, dPx(L - Lk, r, back)))))))
             : dPx(0, r3 + 0.5, dPx(0.5, r3, dP(L - Lk, r3, dPx(L - Lk, r, back))));
  TContDrawing NC(M);
  NC.Make(0, r2, front);

  // The tens digit picks the half and the units digit the line style: tl 21 draws the mirrored
  // half in style 1.
  const Integer D = tl / 10, style = tl % 10;
  if (D == 1) {
    M.drHatch(0, 45, 3);
    NC.dr2D(0);
    M.drEndObj();
    NC.dr2D(style);
  } else if (D == 2) {
    M.drHatch(0, 45, 3);
    NC.dr2DMY(0);
    M.drEndObj();
    NC.dr2DMY(style);
  } else {
    NC.dr2D(tl);
    // A sketch must hold one closed contour for the revolve, so with tl 0 neither the mirrored
    // half nor the hatch is drawn.
    if (tl != 0) {
      NC.dr2DMY(tl);
      M.drHatch(0, 45, 3);
      NC.dr2D(0);
      NC.dr2DMY(0);
      M.drEndObj();
    }
  }

  if (isSize) {
    const Str none, h14("h14"), d("&02");
    M.drCircleShelf(S + 1.5, r1, 3, S + 5, r1 + 20, Str("A"));
    M.drDimHL(S, -30, 1, 0, -r2, S, -r2, none, Str("h9"), none);
    M.drDimHL(S + F, -43, 1, -F, 0.5 - r1, S, -r2, none, h14, none);
    M.drDimHL(L + F, r1 - r2 - 54, 1, -F, 0.5 - r1, L, 0.5 - r1, none, h14, none);
    M.drDimVL2(2 * r1, -15, 0, 1 - F, -r1, 1 - F, r1, d, Str("h9"), none);
    M.drDimVL2(2 * r2, -26 - F, 1, 0, -r2, 0, r2, d, h14, none);
    M.drDimVL2(2 * r, 14, 5, L, -r, L, r, d, Str("H7"), none);
    M.drDimVL2(2 * r1, 28, 1, L - 0.5, -r1, L - 0.5, r1, d, Str("n6"), none);
    M.drDimHL(0.5, 13, -1, L - 0.5, r1, L, r1 - 0.5, Str("2 фаски"), none, Str("&04~45&01"));
    M.drRough(L - Lk + 4, -r, 90, zrNoProcessingType, Str("0,4"), none, none);
    M.drRough(-8 - F, r1, 90, zrNoProcessingType, Str("0,8"), none, none);
    M.drRough(L + 12, r1, 90, zrNoProcessingType, Str("0,8"), none, none);
    M.drRough(0, -20 - r2, 180, zrNoProcessingType, Str("1,6"), none, none);
    M.drRough(S, -5 - r2, 0, zrNoProcessingType, Str("1,6"), none, none);
  }
  M.drDeleteMtr();
}

void TDirectPlug::Profile(Integer tl, Boolean isSize) const
{
  // The description measures from the protruding end, the profile from the collar face, so the
  // lengths are converted here. Len 80, OustingLen 25 and CollarHeight 5 give F 20 and L 60, which
  // add up to Len again. sl is longer than the whole bush on purpose of the cap on Lk: the bore
  // keeps ColumnRadius throughout.
  const Real F = OustingLen - CollarHeight, L = Len - OustingLen + CollarHeight, sl = OustingLen + Len, Xk = 0;
  dr2D_LeaderPinBushing_V1(0, 0, 0, 1, ColumnRadius, Radius, CollarRadius, F, CollarHeight, L, sl, tl, isSize, Xk);
}

void TDirectPlug::Show(TGImage& GI, TColor Color) const
{
  if (!Design)
    return;
  GI.drColorStyle(Color, TCanvas2D::psSolid);
  GI.drCircle(RU.x, RU.y, Radius);
  GI.drCircle(LD.x, RU.y, Radius);
  GI.drCircle(RU.x, LD.y, Radius);
  GI.drCircle(LD.x, LD.y, Radius);
}

void TDirectPlug::AddGabIn(TRect2D& G, const Real& cMinDistDirectPlugBorder) const
{
  if (!Design)
    return;
  const Real d = cMinDistDirectPlugBorder;
  // The x limits mirror each other because both use the larger of RU.x and LD.x: corners at 100
  // and -100 with Radius 15 and margin 5 give -120 and 120. The y limits are not mirrored and take
  // LD as the lower corner and RU as the upper. G can grow but not shrink.
  G.LD.x = std::min(std::min(G.LD.x, -RU.x - Radius - d), -LD.x - Radius - d);
  G.RU.x = std::max(std::max(G.RU.x, RU.x + Radius + d), LD.x + Radius + d);
  G.LD.y = std::min(G.LD.y, LD.y - Radius - d);
  G.RU.y = std::max(G.RU.y, Radius + RU.y + d);
}

void TDirectPlug::dr2D() const
{
  StdPart::drDetailSheet(
      *this, OustingLen, -CollarRadius,
      [this] {
        Profile(1, true);
        const TCommonGeometry Groove(&Modeler());
        Groove.drCVR_dV(0, -70 - 2 * CollarRadius, 0, 4, 3, 0.3, 0.5, Str("A"), true);
      },
      TDemStr[26], TDemStr[30]);
}

void TDirectPlug::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  // Style 0 without sizes leaves just the closed contour that the revolve below needs.
  Profile(0, false);
  drBaseRotate(0, 360.0);
  StdPart::drColorGrey(*this);
  StdPart::CloseMade(*this);
}

void TDirectPlug::toStream(TKmfData& S) const
{
  // RU is written before LD, and fromStream relies on this order.
  StdPart::WriteRecord(S, *this, {RU.x, RU.y, LD.x, LD.y, Radius, CollarHeight, CollarRadius, ColumnRadius,
                                  OustingLen, Len});
}

void TDirectPlug::fromStream(TKmfData& S)
{
  StdPart::ReadRecord(S, *this,
                      {{&RU.x}, {&RU.y}, {&LD.x}, {&LD.y}, {&Radius}, {&CollarHeight}, {&CollarRadius},
                       {&ColumnRadius}, {&OustingLen}, {&Len}});
}
