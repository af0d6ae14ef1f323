// The bodies of the six plates between the die set's bases: the die plates,
// the punch holders and the backing plates. Every size comes from the die
// model's part objects; the object the builder runs on gives its modeler.
#include <cmath>

#include "Service/Cuthole/Cuthole.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/CutTaper.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/DieSetSketches.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace {

using zrapi::o3d_planeXOY;

/// The numbered sizes, read through their per-thread access.
Real Y(Integer n) { return ArraysParameter::Y[n]; }
Real Z(Integer n) { return ArraysParameter::Z[n]; }
Real Rn(Integer n) { return ArraysParameter::R[n]; }

Boolean Exists(Integer Detail) { return GetControlModel().ExistDetail(Detail); }

/// A hole of type k at (x, y), z 0: first step ilL x ilR, middle L x R with
/// chamfers F1 and F2.
void Hole(THole3DParam& H, Integer k, Real x, Real y, Real L, Real R, Real F1 = 0, Real F2 = 0, Real ilL = 0,
          Real ilR = 0)
{
  H.dr3DHole(k, x, y, 0, 0, ilL, ilR, F1, L, R, F2, 0, 0, 0);
}

/// The four fastener places at the two x rows and the y rows of the part's outline.
template <typename Part>
void FourAtRows(THole3DParam& H, Integer k, const Part& P, Real L, Real R, Real F1 = 0, Real F2 = 0, Real ilL = 0,
                Real ilR = 0)
{
  const Real xl = PlaneDirect.Xl, xr = PlaneDirect.Xr;
  Hole(H, k, xl, P.LD.y, L, R, F1, F2, ilL, ilR);
  Hole(H, k, xl, P.RU.y, L, R, F1, F2, ilL, ilR);
  Hole(H, k, xr, P.LD.y, L, R, F1, F2, ilL, ilR);
  Hole(H, k, xr, P.RU.y, L, R, F1, F2, ilL, ilR);
}

/// The two dowel-pin holes of a pin row: (Xl, RU.y) and (Xr, LD.y).
void TwoPins(THole3DParam& H, Integer k, const TPin& P, Real L, Real F1 = 0, Real F2 = 0)
{
  Hole(H, k, PlaneDirect.Xl, P.RU.y, L, P.Radius, F1, F2);
  Hole(H, k, PlaneDirect.Xr, P.LD.y, L, P.Radius, F1, F2);
}

/// The holes of the lower dowel pins through a plate of the lower stack:
/// two, and two more where the left rail is there.
void LowerPins(THole3DParam& H, Real T)
{
  if (!Exists(52))
    return;
  TwoPins(H, 0, SocketPinDn, T);
  if (Exists(12)) {
    const Real r = SocketPinDn.Radius;
    Hole(H, 0, PlaneDirect.Xl, SocketPinDn.LD.y, T, r, 1.0);
    Hole(H, 0, PlaneDirect.Xr, SocketPinDn.RU.y, T, r, 1.0);
  }
}

/// The four corners of a distance bolt's outline, in the holders' order.
void BoltClearance(THole3DParam& H, const TRect2D& B, Real L, Real R, Real ilR = 0)
{
  Hole(H, 0, B.LD.x, B.RU.y, L, R, 0, 0, 0, ilR);
  Hole(H, 0, B.LD.x, B.LD.y, L, R, 0, 0, 0, ilR);
  Hole(H, 0, B.RU.x, B.RU.y, L, R, 0, 0, 0, ilR);
  Hole(H, 0, B.RU.x, B.LD.y, L, R, 0, 0, 0, ilR);
}

}  // namespace

namespace {

/// Starts a plate: the part, its dimensioned outline extruded by T away from
/// the sketch plane. False when the detail is not present.
Boolean StartPlate(const TSlab& S, Integer Detail, const TRect2D& R, Real T)
{
  if (!S.drCreate3DNewPart(Detail, 0, true))
    return false;
  S.drRectAngleAxleDim3D(o3d_planeXOY, 0, R.LD.x, R.LD.y, R.RU.x, R.RU.y, 1, "h7");
  S.drBaseExtrusion(dtReverse, etBlind, T, 0, true);
  return true;
}

/// Ends the plate's cuts and saves it.
void ClosePlate(const TSlab& S, TPlateCuts& Cuts)
{
  Cuts.End();
  S.drClose3D(true, P7K::tNotExist);
}

/// The openings of the step knives cut through a plate of thickness T from
/// its top.
void KnifeOpeningsThrough(const TSlab& S, Real T)
{
  S.drCreateEskis(0);
  drKnifeOpenings(S, false);
  S.drCutExtrusion(dtReverse, etBlind, T, 0);
}

/// The relief under the step knives cut through a plate of thickness T.
void KnifeReliefThrough(const TSlab& S, Real T)
{
  S.drPlaneEskis(o3d_planeXOY, 0, 0, "");
  drKnifeReliefWindows(S);
  S.drCutExtrusion(dtReverse, etBlind, T, 0);
}

}  // namespace

void TSlab::SlabUp_dr3D() const
{
  THole3DParam H(&Modeler(), false);
  const Real T = Slab.UpThickness;
  const Integer place = TypePlaceColumn.Value();
  const Boolean column = vUpPress && DirectionPress.Value() == 1 && place != 0;
  if (!StartPlate(*this, 7, column ? static_cast<const TRect2D&>(Base) : static_cast<const TRect2D&>(Slab), T))
    return;
  TPlateCuts cuts(*this);
  if (column) {
    const TRect2D& P = ColumnDirect;
    const Real r = ColumnPlug.Radius;
    Hole(H, 48, P.RU.x, P.LD.y, T, r, 0, 1.5);
    if (place != 6)
      Hole(H, 48, P.LD.x, P.RU.y, T, r, 0, 1.5);
    if (place == 4 || place == 5 || place == 6)
      Hole(H, 48, P.RU.x, P.RU.y, T, r, 0, 1.5);
    if (place == 5)
      Hole(H, 48, P.LD.x, P.LD.y, T, r, 0, 1.5);
  }
  if (vStepKnife)
    KnifeOpeningsThrough(*this, T);
  if (PlaneDirect.Thickness != 0) {  // exact: any set thickness has pockets
    drPlaneEskis(o3d_planeXOY, -T, 0, "");
    drRectAngle(Slab.LD.x, Slab.LD.y, Y(18), Slab.RU.y, 1);
    drRectAngle(Y(19), Slab.LD.y, Slab.RU.x, Slab.RU.y, 1);
    drCutExtrusion(dtNormal, etBlind, PlaneDirect.Thickness, 0);
  }
  const TRect2D& DP = DirectPin;
  if (TypeDirect.Value() == 1) {
    drPlaneEskis(o3d_planeXOY, -T, 0, "");
    drCircle(DP.LD.x, DP.LD.y, DirectPin.Radius, 1);
    drCircle(DP.LD.x, DP.RU.y, DirectPin.Radius, 1);
    drCircle(DP.RU.x, DP.LD.y, DirectPin.Radius, 1);
    drCircle(DP.RU.x, DP.RU.y, DirectPin.Radius, 1);
    drCutExtrusion(dtNormal, etBlind, DirectPin.Height, 0);
  }
  if (Exists(30)) {
    const TRect2D& B = UpDistBolt;
    const Real r = UpDistBolt.ThreadRadius;
    Hole(H, 2, B.LD.x, B.RU.y, T, r);
    Hole(H, 2, B.LD.x, B.LD.y, T, r);
    Hole(H, 2, B.RU.x, B.RU.y, T, r);
    Hole(H, 2, B.RU.x, B.LD.y, T, r);
  } else {
    FourAtRows(H, 0, SocketScrewUp, T, SocketScrewUp.Radius, 1.0);
    FourAtRows(H, 0, SocketPinUp, T, SocketPinUp.Radius);
  }
  TPuansons& Punches = DieCfg.Puansons;
  P7K::TModelerP7K* k = KernelOf(*this);
  if (vVyrubka && k) {
    // Room, down from the top face, for the collar of the ejector over the
    // lower cutting punch, under the buffer over it, with the travel the
    // ejector goes down to push the blank out of the opening; and the
    // lower cutting punches' outlines cut through.
    if (const TCrossArm* A = Punches.GetCrossArm(); A && (Punches.IsTypicalCrossArm() || Punches.IsCrossArm(0)))
      for (Integer i = 0; i < Punches.Count; ++i)
        if (Punches[i].PInfo == A) {
          const Real travel = std::max<Real>(0, EjectorFloor(Punches[i]) - DieStackLevels().H[7]);
          Punches.dr3DBurt(*k, ppDn, tpCut, 0, dtReverse, A->BuiltBuferThickness() + travel);
          break;
        }
    drPlaneEskis(o3d_planeXOY, -T, 0, "");
    if (Punches.drEPrim(Modeler(), ppDn, tpCut, 0.1, 1))
      drCutExtrusion(dtNormal, etBlind, T, 0);
  }
  if (Exists(14) && TypeDirect.Value() == 1) {
    // The collar recesses lie on the bottom face and go into the plate.
    drPlaneEskis(o3d_planeXOY, -T, 0, "");
    drCircle(DP.LD.x, DP.RU.y, DirectPin.CollarRadius, 1);
    drCircle(DP.LD.x, DP.LD.y, DirectPin.CollarRadius, 1);
    drCircle(DP.RU.x, DP.RU.y, DirectPin.CollarRadius, 1);
    drCircle(DP.RU.x, DP.LD.y, DirectPin.CollarRadius, 1);
    drCutExtrusion(dtNormal, etBlind, DirectPin.CollarHeight, 0);
  }
  if (k) {
    Punches.dr3DWFix(*k, ppUp, tpUndefined, 0, T, dtReverse);
    Punches.dr3DWCut(*k, ppDn, tpCut, 0, T, dtReverse);
    Punches.dr3DBurt(*k, ppUp, tpOust, 0, dtReverse);
  }
  ClosePlate(*this, cuts);
}

void TSlab::SlabDn_dr3D() const
{
  THole3DParam H(&Modeler(), false);
  const Real T = Slab.DnThickness;
  if (!StartPlate(*this, 5, Slab, T))
    return;
  TPlateCuts cuts(*this);
  if (Exists(16) || Exists(15))
    KnifeOpeningsThrough(*this, T);
  const Real depth = Z(56) + Z(57);
  const Real h = T - depth;
  if (h > 0 && (Exists(15) || Exists(16))) {
    drPlaneEskis(o3d_planeXOY, -depth, 0, "");
    drKnifeReliefWindows(*this);
    // the pocket opens away from the knives' cutting land
    drCutExtrusion(dtReverse, etBlind, h, WideningCutTaper(Y(57)));
  }
  const TRect2D& F = StepFix;
  if (Exists(25)) {
    drPlaneEskis(o3d_planeXOY, 0, 0, "");
    drCircle(F.LD.x, F.LD.y, StepFix.Radius, 1);
    drCutExtrusion(dtReverse, etBlind, T, 0);
  } else if (StepFix.Type.Value() == 5) {
    drPlaneEskis(o3d_planeXOY, 0, 0, "");
    drMtr(F.LD.x, F.LD.y, 0, 1);
    drRectAngle(-StepFix.X23, -StepFix.X23, StepFix.X23, StepFix.X23, 1);
    drDeleteMtr();
    drCutExtrusion(dtReverse, etBlind, StepFix.FLen, 0);
    drPlaneEskis(o3d_planeXOY, -5, 0, "");
    drCircle(F.LD.x, F.LD.y, StepFix.CollarRadius, 1);
    drCutExtrusion(dtReverse, etBlind, T - 5, 0);
  }
  if (Exists(31)) {
    const TRect2D& B = DnDistBolt;
    const Real r = DnDistBolt.ThreadRadius;
    Hole(H, 50, B.LD.x, B.LD.y, T, r);
    Hole(H, 50, B.LD.x, B.RU.y, T, r);
    Hole(H, 50, B.RU.x, B.LD.y, T, r);
    Hole(H, 50, B.RU.x, B.RU.y, T, r);
  } else if (Exists(50)) {
    FourAtRows(H, 50, SocketScrewDn, T - Z(66), Rn(35), 0, 1.5, Z(66), Rn(20));
    if (Exists(52)) {
      const Real r = SocketPinDn.Radius;
      TwoPins(H, 48, SocketPinDn, T, 1.5, 1.5);
      if (Exists(12)) {
        Hole(H, 48, PlaneDirect.Xl, SocketPinDn.LD.y, T, r, 1.5, 1.5);
        Hole(H, 48, PlaneDirect.Xr, SocketPinDn.RU.y, T, r, 1.5, 1.5);
      }
    }
  }
  if (TypeDirect.Value() == 2) {
    const TRect2D& DP = DirectPin;
    const Real fit = DirectPin.HCFitHeight, hr = DirectPin.HCRadius, cr = DirectPin.CollarRadius;
    Hole(H, 48, DP.LD.x, DP.LD.y, T - fit, cr, 0, 0, fit, hr);
    Hole(H, 48, DP.LD.x, DP.RU.y, T - fit, cr, 0, 0, fit, hr);
    Hole(H, 48, DP.RU.x, DP.LD.y, T - fit, cr, 0, 0, fit, hr);
    Hole(H, 48, DP.RU.x, DP.RU.y, T - fit, cr, 0, 0, fit, hr);
  }
  if (P7K::TModelerP7K* k = KernelOf(*this)) {
    TPuansons& Punches = DieCfg.Puansons;
    Punches.dr3DWFix(*k, ppDn, tpGeometry, 0, T, dtReverse);
    Punches.drAddGeometry(*k, ppDn);
    for (TTypePuanson t : {tpCut, tpBend, tpOust, tpBOust, tpSpringOust, tpInsert})
      Punches.dr3DWFix(*k, ppDn, t, 0, T, dtReverse);
    Punches.dr3DWFix(*k, ppUp, tpFixPin, 0, T, dtReverse);
    Punches.dr3DWCut(*k, ppUp, tpCut, 0, T, dtReverse);
    // The collar recesses from the bottom face.
    if (vDnPress) {
      for (TTypePuanson t : {tpOust, tpBOust, tpInsert, tpSpringOust})
        Punches.dr3DBurt(*k, ppDn, t, -T, dtNormal);
    } else {
      Punches.dr3DBurt(*k, ppDn, tpUndefined, -T, dtNormal);
    }
  }
  ClosePlate(*this, cuts);
}

void TSlab::dr3D_PuansonotrymachUp() const
{
  const Real T = StampPuansonUpThickness;
  if (!drCreate3DNewPart(9, 0, true))
    return;
  THole3DParam H(&Modeler(), false);
  drRectAngleAxleDim3D(o3d_planeXOY, 0, Slab.LD.x, Slab.LD.y, Slab.RU.x, Slab.RU.y, 1, "h7");
  drBaseExtrusion(dtReverse, etBlind, T, 0, true);
  TPlateCuts cuts(*this);
  if (vStepKnife) {
    const TDieStepKnife& K = StepKnife;
    const Real w = K.Width, y1 = K.LD.y - 1.5, y2 = K.RU.y + 1.5;
    drCreateEskis(0);
    if (K.Type.Value() <= 3) {
      // A closed slot over the knife's y extent and 1.5 beyond, as the obround.
      drRectAngle(K.RU.x, y1, K.RU.x + w / 2, y2, 1);
      if (vTwoStepKnife)
        drRectAngle(K.LD.x - w / 2, y1, K.LD.x, y2, 1);
    } else {
      // Obrounds reaching 1.5 beyond the knife's y extent at both ends.
      TContDrawing C(Modeler());
      const Real r = K.RU.x, l = K.LD.x;
      C.drCont(r, y1, dP(r, y2, dA(r + w / 2, y2, -w / 2, r + w, y2, dP(r + w, y1, dA(r + w / 2, y1, -w / 2, r, y1, nullptr)))), 1);
      if (vTwoStepKnife)
        C.drCont(l, y1, dP(l, y2, dA(l - w / 2, y2, w / 2, l - w, y2, dP(l - w, y1, dA(l - w / 2, y1, w / 2, l, y1, nullptr)))), 1);
    }
    drCutExtrusion(dtReverse, etBlind, 5, 0);
  }
  if (P7K::TModelerP7K* k = KernelOf(*this)) {
    TPuansons& Punches = DieCfg.Puansons;
    Punches.dr3DBurt(*k, ppUp, tpCut, 0, dtReverse);
    Punches.dr3DBurt(*k, ppUp, tpBend, 0, dtReverse);
    Punches.dr3DWTech(*k, ppUp, tpCut, T, dtReverse, false);
    Punches.dr3DWTech(*k, ppUp, tpBend, T, dtReverse, false);
  }
  drCreateEskis(0);
  if (vStepKnife)
    drKnifeOpenings(*this, false);
  if (drCrossArmEjectorHoles(*this) || vStepKnife)
    drCutExtrusion(dtReverse, etBlind, T, 0);
  TwoPins(H, 0, SocketPinUp, T);
  if (Exists(30))
    BoltClearance(H, UpDistBolt, T, UpDistBolt.Radius + 0.5);
  if (Exists(49))
    FourAtRows(H, 0, SocketScrewUp, T, SocketScrewUp.Radius, 1.0);
  ClosePlate(*this, cuts);
}

void TSlab::dr3D_PuansonotrymachDn() const
{
  THole3DParam H(&Modeler(), false);
  const Real T = StampPuansonDnThickness;
  if (!StartPlate(*this, 3, Slab, T))
    return;
  TPlateCuts cuts(*this);
  if (vStepKnife || vTwoStepKnife) {
    KnifeReliefThrough(*this, T);
  }
  if (P7K::TModelerP7K* k = KernelOf(*this)) {
    TPuansons& Punches = DieCfg.Puansons;
    Punches.dr3DWOut(*k, ppUp, tpCut, T, dtReverse, Slab.DnThickness);
    for (TTypePuanson t : {tpCut, tpBend})
      Punches.dr3DWFix(*k, ppDn, t, 0, T, dtReverse);
    for (TTypePuanson t : {tpCut, tpBend})
      Punches.dr3DBurt(*k, ppDn, t, -T, dtNormal);
  }
  // The lower pins run from the base through the backing plate into this
  // holder, all four of them where the left rail is there.
  LowerPins(H, T);
  if (Exists(31))
    BoltClearance(H, DnDistBolt, T, DnDistBolt.Radius + 0.5);
  if (Exists(50))
    FourAtRows(H, 0, SocketScrewDn, T, SocketScrewDn.Radius, 1.0);
  ClosePlate(*this, cuts);
}

void TSlab::dr3D_PlytkaDn() const
{
  const Real T = PlateDnThickness;
  if (std::fabs(T) <= 2e-6)
    return;
  THole3DParam H(&Modeler(), false);
  if (!StartPlate(*this, 2, TRect2D({Slab.LD.x, Base.LD.y}, {Slab.RU.x, Base.RU.y}), T))
    return;
  TPlateCuts cuts(*this);
  if (vStepKnife) {
    KnifeReliefThrough(*this, T);
  }
  if (P7K::TModelerP7K* k = KernelOf(*this))
    DieCfg.Puansons.dr3DWOut(*k, ppUp, tpCut, T, dtReverse, Slab.DnThickness);
  LowerPins(H, T);
  if (Exists(31))
    BoltClearance(H, DnDistBolt, T, DnDistBolt.Radius, DnDistBolt.Radius + 1.0);
  if (Exists(50))
    FourAtRows(H, 0, SocketScrewDn, T, SocketScrewDn.Radius);
  ClosePlate(*this, cuts);
}

void TSlab::dr3D_PlytkaUp() const
{
  const Real T = PlateUpThickness;
  // The same threshold as the lower plate: a sliver gives no solid.
  if (std::fabs(T) <= 2e-6)
    return;
  THole3DParam H(&Modeler(), false);
  if (!StartPlate(*this, 10, Slab, T))
    return;
  TPlateCuts cuts(*this);
  drCreateEskis(0);
  if (drCrossArmEjectorHoles(*this))
    drCutExtrusion(dtReverse, etBlind, T, 0);
  TwoPins(H, 0, SocketPinUp, T);
  if (Exists(30))
    BoltClearance(H, UpDistBolt, T, UpDistBolt.Radius + 0.5);
  FourAtRows(H, 0, SocketScrewUp, T, SocketScrewUp.Radius);
  ClosePlate(*this, cuts);
}
