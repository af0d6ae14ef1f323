// The guide bushings' profile in three executions, their bodies, detail
// drawings and assembly-view drawing.
//
// Profile notation: x along the axis from the collar face (0) to the far end
// (Z21), y the radius. A = Z21 - Z19 collar shoulder, B = r1 + 0.5 radius of
// the bore relief, K = Z21 - Z20 where the relief begins, D = r6 - 2 top of
// the collar face below its 2 x 45 chamfer.
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

#include "BaseDet/TDemStr.h"
#include "Service/Geom2D/drNodeCont.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"

namespace {

using dieparts::NoText;

/// The chain of the execution FixColumn selects; null for any other value.
TContNode* Chain(Real r1, Real r4, Real r6, Real Z21, Real Z19, Real Z20, Real& sx, Real& sy)
{
  const Real A = Z21 - Z19, B = r1 + 0.5, K = Z21 - Z20, D = r6 - 2;
  switch (FixColumn.Value()) {
    case 0:  // press fit
      sx = 2;
      sy = r6;
      return dP(A, r6, dP(A, r4, dP(Z21, r4, dPx(Z21, B, dP(K, B, dPx(K, r1, dCLL(0, r1, 0, D, 3,
             dPx(0, D, dP(2, r6, nullptr)))))))));
    case 1:  // resin: the outer line from (A, r4) to Z21 is the grooves'
      sx = Z21;
      sy = r4;
      return dPx(Z21, B, dP(K, B, dPx(K, r1, dCLL(0, r1, 0, D, 2, dPx(0, D, dP(2, r6, dP(A, r6,
             dP(A, r4, nullptr))))))));
    case 2: {  // clamps: the flange of radius R8 before the shoulder
      const Real E = A - 6.3, F = E - 4, G = F - (r6 - r4), H = r4 - 0.5;
      const Real R8 = ArraysParameter::R[8];
      sx = 2;
      sy = r6;
      return dP(G, r6, dCVR(F, r4, E, r4, E, R8, 0.4, dP(A, R8, dCVR(A, H, A + 2, H, A + 2.5, r4, 0.4,
             dP(Z21, r4, dPx(Z21, r1 + 2.5, dPx(Z21 - 2, B, dP(K, B, dPx(K, r1, dCLL(0, r1, 0, D, 3,
             dPx(0, D, dP(2, r6, nullptr))))))))))));
    }
    default:
      return nullptr;
  }
}

}  // namespace

void TStampLeaderPinBushing::drCanavka(const Real& r4, Integer S, const Real& Z21, const Real& Z19) const
{
  const Real y = r4 * S;
  Real x = Z21 - Z19;
  TContDrawing groove(Modeler());
  for (; x < Z21 - 5; x += 5) {
    drLine(x, y, x + 2, y, 1);
    groove.drCont(x + 2, y, dA(x + 3.5, y, 1.5 * S, x + 5, y, nullptr), 1);
  }
  drLine(x, y, Z21, y, 1);
}

void TStampLeaderPinBushing::dr2D_Vtulka_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                            const Real& r1, const Real& r4, const Real& r6, const Real& Z21,
                                            const Real& Z19, const Real& Z20, Integer tl, Boolean isSize) const
{
  drMtr(mx + Z21 - Z19, my, ma, ms);
  Real sx = 0, sy = 0;
  TContDrawing NC(Modeler());
  TContNode* chain = Chain(r1, r4, r6, Z21, Z19, Z20, sx, sy);
  const Boolean resin = chain && FixColumn.Value() == 1;
  if (chain)
    NC.Make(sx, sy, chain);
  drMacro2D(true);
  drLine(tl != 0 ? -2 : 0, 0, Z21 + 2, 0, 3);
  if (chain) {
    auto grooves = [&](Integer S) {
      if (resin)
        drCanavka(r4, S, Z21, Z19);
    };
    // The hatch's boundary is the whole half section: the chain and, for
    // the resin execution, the grooved line that closes it.
    auto hatched = [&](Boolean mirrored) {
      drHatch(0, -45, 3);
      if (mirrored)
        NC.dr2DMY(0);
      else
        NC.dr2D(0);
      grooves(mirrored ? -1 : 1);
      drEndObj();
    };
    switch (tl / 10) {
      case 1:
        NC.dr2D(tl % 10);
        grooves(1);
        break;
      case 2:
        NC.dr2DMY(tl - 20);
        grooves(-1);
        break;
      default:
        NC.dr2D(tl);
        if (tl != 0)
          hatched(false);
        grooves(1);
        if (tl != 0) {
          NC.dr2DMY(tl);
          hatched(true);
          grooves(-1);
        }
        break;
    }
  }
  if (isSize) {
    if (tl != 0)
      DrawingSizes(r1, r4, r6, Z21, Z19);
    else
      HalfSizes(r1, r4, r6, Z21, Z19, Z20);
  }
  drEndMacro();
  drDeleteMtr();
}

void TStampLeaderPinBushing::DrawingSizes(Real r1, Real r4, Real r6, Real Z21, Real Z19) const
{
  TModeler3D& M = Modeler();
  M.drDimHL(2, -10, 5, 0, 2 - r6, 2, -r6, NoText(), NoText(), Str("&04~45&01"));
  M.drDimHL(Z19, -10, 1, Z21, -r4, Z21 - Z19, -r6, NoText(), NoText(), NoText());
  M.drDimHL(Z21, -35, 0, 0, 2 - r6, Z21, -r4, NoText(), NoText(), NoText());
  M.drDimVL(2 * r6, -20, 0, 2, -r6, 2, r6, NoText(), Str("h14"), NoText());
  M.drRough(20, r1, -90, zrNoProcessingType, Str("0,4"), NoText(), NoText());
}

void TStampLeaderPinBushing::HalfSizes(Real r1, Real r4, Real r6, Real Z21, Real Z19, Real Z20) const
{
  // The upper half only: every size above the axis or at the ends.
  const Real A = Z21 - Z19, B = r1 + 0.5, K = Z21 - Z20;
  TModeler3D& M = Modeler();
  const Str chamfer("&04~45&01"), h14("h14");
  M.drDimHL(2, 10, 5, 0, r6 - 2, 2, r6, NoText(), NoText(), chamfer);
  M.drDimVL(B - r1, 10, 5, Z21, r1, Z21, B, NoText(), NoText(), chamfer);
  M.drDimHL(Z19, 10, 0, A, r6, Z21, r4, NoText(), NoText(), NoText());
  M.drDimHL(Z21, 25, 0, 0, r6 - 2, Z21, r4, NoText(), NoText(), NoText());
  M.drDimHL(K, -10, 0, 0, r1, K, r1, NoText(), NoText(), NoText());
  M.drDimVL(2 * r6, -10, 0, 2, -r6, 2, r6, NoText(), h14, NoText());
  M.drDimVL(2 * r4, 10, 0, Z21, -r4, Z21, r4, NoText(), h14, NoText());
  M.drDimVL(2 * r1, -20, 0, 0, -r1, 0, r1, NoText(), h14, NoText());
  M.drDimVL(2 * B, 20, 0, Z21, -B, Z21, B, NoText(), h14, NoText());
  M.drRough(20, r1, -90, zrNoProcessingType, Str("0,4"), NoText(), NoText());
}

void TStampLeaderPinBushing::OwnProfile(Real mx, Real my, Real ma, Real ms, Integer tl, Boolean isSize) const
{
  dr2D_Vtulka_V1(mx, my, ma, ms, LPRadius, Radius, CollarRadius, Len, FLen, FLen + 1, tl, isSize);
}

void TStampLeaderPinBushing::dr3D(Integer) const
{
  const Integer fix = FixColumn.Value();
  if (!HasModeler() || fix < 0 || fix > 2)
    return;  // no profile: nothing to revolve
  if (!drCreate3DNewPart(Id, 0, true))
    return;
  drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  OwnProfile(0, 0, 180, 1, 0, false);
  drBaseRotate(1, 360.0);
  drColor3D(9474192, 0.8, 0.6, 0.95, 0.95, 1.0, 0.8);
  drClose3D(true, P7K::tNotExist);
}

void TStampLeaderPinBushing::dr2D() const
{
  if (!HasModeler() || !Modeler().drLeafStampView1(Id, 0, 0, -50, true))
    return;
  OwnProfile(0, 0, 0, 1, 1, true);
  Modeler().drCloseViewTDemCloseLeaf(TDemStr[17], TDemStr[18], NoText(), NoText());
}

void TStampLeaderPinBushing::dr2D_VZ(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl) const
{
  if (!HasModeler() || !DieControlModel.ExistDetail(Id))
    return;
  const Integer k = tl / 10;
  drGroup(true);
  if (k != 2)
    OwnProfile(mx + 0.001, my + 0.001, ma, ms, 10, false);
  if (k != 1)
    OwnProfile(mx + 0.001, my - 0.001, ma, ms, 20, false);
  drEndGroup();
  Modeler().drClearRegion(0);
  OwnProfile(mx, my, ma, ms, tl, false);
}

void dr2D_Kolonka() { ColumnDirect.dr2D(); }

void dr3D_Kolonka() { ColumnDirect.dr3D(0); }

void dr2D_Vtulka()
{
  ColumnPlug.dr2D();
  PlugSlabUp.dr2D();
  PlugSlabDn.dr2D();
}
