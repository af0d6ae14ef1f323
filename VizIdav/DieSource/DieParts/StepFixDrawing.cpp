// The step fixing's fixator parts: the mushroom fixator (25), the spring
// fixator (28) and its bar (27), their bodies and their detail drawings.
//
// The spring fixator is a pin of revolution: a base over its first FLen
// turned down to a square of side 2 X23 with a bevel at its end face (slope
// 1 in 2), the collar, the shank. In its side view x runs along the axis from
// the base's end face.
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"

#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StampDirectPin.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "BaseDet/TDemStr.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drNodeCont.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"

namespace {

/// The mushroom fixator's chamfers.
constexpr Real MushroomChamfer = 0.5;
/// The spring fixator's chamfer at the shank's end in its body.
constexpr Real SpringChamfer = 0.5;
/// The same chamfer as its drawing shows it.
constexpr Real SpringTip = 1;
/// Extra radius of the bar's holes over the screws and their heads.
constexpr Real HoleClearance = 0.5;

using dieparts::NoText;
using dieparts::Present;

}  // namespace

// Bodies -----------------------------------------------------------------------------------------

void TDieStepFixStrip::BuildMushroom() const
{
  TModeler3D& M = Modeler();
  if (!M.drCreate3DNewPartPlane(dsFiksatorGrybkovyj, 0, true, zrapi::o3d_planeYOZ, 0))
    return;
  const TStampDirectPin pin(Id, &M);
  const Real x = -CollarHeight, zero = 0, one = 1, f = MushroomChamfer;
  pin.dr2D_GrybkovaOpora_V1(dsFiksatorGrybkovyj, x, zero, zero, one, CollarRadius, Radius, CollarHeight, Len, f, 0,
                            false, zero, zero, zero);
  M.drBaseRotate(0, 360.0);
  StdPart::drColorGrey(*this);
  M.drClose3D(true, P7K::TSectionSpc{});
}

void TDieStepFixStrip::BuildSpringFixator() const
{
  TModeler3D& M = Modeler();
  if (!M.drCreate3DNewPartPlane(dsFiksatorPruzynnyj, 0, true, zrapi::o3d_planeXOZ, 0))
    return;
  // the half profile: r across, a along the axis
  const Real s = std::sqrt(2 * X23 * X23), h = FLen + CollarHeight;
  TContDrawing C(M);
  C.Make(0, 0,
         dP(s, 0,
            dP(s, FLen,
               dP(CollarRadius, FLen,
                  dP(CollarRadius, h,
                     dP(Radius, h, dFsk(Radius, Len, 0, Len, SpringChamfer, dP(0, 0, nullptr))))))));
  C.dr2D(1);
  M.drLine(0, 0, 0, 10, 3);
  M.drBaseRotate(0, 360.0);
  // the base turned to a square of side 2 X23
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
  M.drRectAngle(-X23, -X23, X23, X23, 1);
  M.drRectAngle(-2 * X23, -2 * X23, 2 * X23, 2 * X23, 1);
  M.drCutExtrusion(dtReverse, etBlind, FLen, 0);
  // the bevel across the square's end face
  M.drPlaneEskis(zrapi::o3d_planeYOZ, 0, -90, Str());
  TContDrawing B(M);
  B.Make(X23, 0, dP(X24 - X23, 0, dP(X23, (2 * X23 - X24) / 2, dP(X23, 0, nullptr))));
  B.dr2D(1);
  M.drCutExtrusion(dtBoth, etBlind, X23, 0);
  M.drClose3D(true, P7K::TSectionSpc{});
}

void TDieStepFixStrip::BuildBar() const
{
  TModeler3D& M = Modeler();
  if (!M.drCreate3DNewPartPlane(dsPlankaFiksatora, 0, true, zrapi::o3d_planeXOY, 0))
    return;
  M.drRectAngle(-PlateWidth / 2, -PlateHeight / 2, PlateWidth / 2, PlateHeight / 2, 1);
  M.drCircle(0, 0, Radius, 1);
  M.drBaseExtrusion(dtReverse, etBlind, Thickness, 0);
  THole3DParam H(M);
  const Real zero = 0, head = BoltHeadRadius + HoleClearance, bore = BoltRadius + HoleClearance;
  const Real rest = Thickness - BoltHeadHeight;
  for (Real x : {BoltX, -BoltX})
    for (Real y : {BoltY, -BoltY})
      H.dr3DHole(0, x, y, zero, zero, BoltHeadHeight, head, zero, rest, bore, zero, zero, zero, zero);
  M.drClose3D(true, P7K::TSectionSpc{});
}

void TDieStepFixStrip::dr3D(Integer) const
{
  BuildMushroom();
  BuildSpringFixator();
  BuildBar();
}

// Drawings ---------------------------------------------------------------------------------------

void TDieStepFixStrip::dr2D_PlankaFiksatora_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                               Integer tl, Boolean isSize) const
{
  const Real W2 = PlateWidth / 2, H2 = PlateHeight / 2;
  const Integer style = tl == 0 ? 1 : tl % 10;
  drMtr(mx, my, ma, ms);
  drRectAngle(-W2, -H2, W2, H2, style);
  drCircle(0, 0, Radius, style);
  THole3DParam H(Modeler());
  const Real zero = 0, head = BoltHeadRadius + HoleClearance, bore = BoltRadius + HoleClearance;
  const Real rest = Thickness - BoltHeadHeight;
  for (Real x : {BoltX, -BoltX})
    for (Real y : {BoltY, -BoltY})
      H.dr2DHole(0, x, y, zero, zero, zero, zero, zero, rest, bore, zero, BoltHeadHeight, head, zero, NoText());
  if (isSize) {
    drDimHL(PlateWidth, -10, 1, -W2, -H2, W2, -H2, NoText(), NoText(), NoText());
    drDimVL(PlateHeight, 10, 1, W2, -H2, W2, H2, NoText(), NoText(), NoText());
    drDimHL(2 * BoltX, H2 - BoltY + 8, 1, -BoltX, BoltY, BoltX, BoltY, NoText(), NoText(), NoText());
    drDimVL(2 * BoltY, BoltX - W2 - 8, 1, -BoltX, -BoltY, -BoltX, BoltY, NoText(), NoText(), NoText());
  }
  drDeleteMtr();
}

void TDieStepFixStrip::drMushroomSheet() const
{
  if (!Present(dsFiksatorGrybkovyj) || !Modeler().drLeafStampView1(dsFiksatorGrybkovyj, 0, 0, -CollarRadius, true))
    return;
  const TStampDirectPin pin(Id, &Modeler());
  const Real zero = 0, one = 1, f = MushroomChamfer;
  pin.dr2D_GrybkovaOpora_V1(dsFiksatorGrybkovyj, zero, zero, zero, one, CollarRadius, Radius, CollarHeight, Len, f,
                            1, true, zero, zero, zero);
  const TCommonGeometry Groove(&Modeler());
  Groove.drCVR_dV(20, -30 - 2 * CollarRadius, 0, 2, 3, 0.3, 0.5, Str("A"), true);
  Modeler().drCloseViewTDemCloseLeaf(TDemStr[16], NoText(), NoText(), NoText());
}

void TDieStepFixStrip::drSpringFixatorSheet() const
{
  if (!Present(dsFiksatorPruzynnyj) || !Modeler().drLeafStampView1(dsFiksatorPruzynnyj, 0, 20, -50, true))
    return;
  const Real CR = CollarRadius, R = Radius, CH = CollarHeight, a = X23, t = SpringTip;
  const Real collarEnd = FLen + CH;
  // the bevel: from X23 - X24 at the end face across to -X23, rising 1 in 2
  const Real bevelEnd = (2 * a - X24) / 2;
  drLine(-4, 0, Len + 2, 0, 3);
  drRectAngle(FLen, -CR, collarEnd, CR, 1);
  drRectAngle(collarEnd, -R, Len - t, R, 1);
  drLine(Len - t, -R, Len, t - R, 1);
  drLine(Len, t - R, Len, R - t, 1);
  drLine(Len, R - t, Len - t, R, 1);
  TContDrawing C(Modeler());
  C.Make(FLen, a, dP(0, a, dP(0, a - X24, dP(bevelEnd, -a, dP(FLen, -a, nullptr)))));
  C.dr2D(1);
  // the flats: thin diagonals, the second from where it meets the bevel
  drLine(0, a, FLen, -a, 2);
  TInterSector X;
  const TLineSeg bevel(TPoint2D(0, a - X24), TPoint2D(bevelEnd, -a));
  const TLineSeg diagonal(TPoint2D(0, -a), TPoint2D(FLen, a));
  TPoint2D from(0, 0);
  if (X.InterSection(&bevel, &diagonal) > 0)
    from = X.ACrossPoint[0].p;
  drLine(from.x, from.y, FLen, a, 2);
  drDimHL(FLen, 10, 1, 0, a, FLen, CR, NoText(), Str("h11"), NoText());
  drDimHL(CH, 10, -1, FLen, CR, collarEnd, CR, NoText(), NoText(), NoText());
  drDimHL(Len, CR + 35, 1, 0, a, Len, 0, NoText(), Str("h12"), NoText());
  drDimVL(X24, -10, 3 * TMathDef::Round(a + 1 - X24), 0, a - X24, 0, a, NoText(), Str("h11"), NoText());
  drDimVL(2 * a, -20 - bevelEnd, 1, bevelEnd, -a, 0, a, Str("&02"), Str("f7"), NoText());
  drDimVL(2 * R, 20, -3 * TMathDef::Round(CR - R), Len - t, -R, Len - t, R, Str("&02?"), Str("f7"), NoText());
  drDimVL(2 * CR, (Len - FLen) * 3 + 30, -2, collarEnd, -CR, collarEnd, CR, Str("&02?"), Str("h12"), NoText());
  Modeler().drCloseViewTDemCloseLeaf(NoText(), NoText(), NoText(), NoText());
}

void TDieStepFixStrip::drBarSheet() const
{
  if (!Present(dsPlankaFiksatora) || !Modeler().drLeafStampView1(dsPlankaFiksatora, 0, PlateWidth + 10, -50, true))
    return;
  const Real zero = 0, one = 1;
  dr2D_PlankaFiksatora_V1(zero, zero, zero, one, 1, true);
  // the bar seen from the side, below the plan, with its thickness
  const Real W2 = PlateWidth / 2, y = -PlateHeight / 2 - 20;
  drMtr(0, y, 0, 1);
  drRectAngle(-W2, -Thickness, W2, 0, 1);
  for (Real x : {-Radius, Radius})
    drLine(x, 0, x, -Thickness, 4);
  drDimVL(Thickness, 10, 1, W2, -Thickness, W2, 0, NoText(), NoText(), NoText());
  drDeleteMtr();
  Modeler().drCloseViewTDemCloseLeaf(NoText(), NoText(), NoText(), NoText());
}

void TDieStepFixStrip::dr2D() const
{
  drMushroomSheet();
  drSpringFixatorSheet();
  drBarSheet();
}
