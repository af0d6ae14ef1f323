// The rigid stripper (detail 6) and the two buffer plates (details 4 and 8):
// their bodies, their sheets and the section profiles drawn into them. Every
// size comes from the die model's part objects; the object a routine runs on
// gives its modeler (and, for the stripper's body, its outline).
#include <cmath>
#include <mutex>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Core/TFileName.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/Z3DPm/AssociationView.h"
#include "Service/Z3DPm/pmUserObject3D.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/DieSetSheets.h"
#include "VizIdav/DieSource/DieSet/DieSetSketches.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"

namespace {

using zrapi::o3d_planeXOY;

Real X(Integer n) { return ArraysParameter::X[n]; }
Real Y(Integer n) { return ArraysParameter::Y[n]; }
Real Z(Integer n) { return ArraysParameter::Z[n]; }
Real Rn(Integer n) { return ArraysParameter::R[n]; }

Boolean Exists(Integer Detail) { return GetControlModel().ExistDetail(Detail); }

using dieparts::NoText;

/// The spring-loaded step fixator sits in the stripper.
Boolean SpringFixator() { return StepFix.Type.Value() == TDieStepFixStrip::tsfFiksatorPruzynnyj; }

/// A plain hole of the builder's kind 0 at (x, y), z 0: the bore L x R with
/// the chamfers F1 (entry) and F2 (exit).
void Bore(THole3DParam& H, Real x, Real y, Real L, Real R, Real F1, Real F2)
{
  H.dr3DHole(0, x, y, 0, 0, 0, 0, F1, L, R, F2, 0, 0, 0);
}

/// A hole seen along its axis at (x, y): the bore L x R with the chamfers F1
/// and F2, and its quality text.
void HoleView(THole3DParam& H, Integer Typ, Real x, Real y, Real L, Real R, Real F1, Real F2, const Str& Q)
{
  H.dr2DHole(Typ, x, y, 0, 0, 0, 0, F2, L, R, F1, 0, 0, 0, Q);
}

/// The square pocket of the spring-loaded fixator.
void FixatorSquare(const TDetail& D)
{
  const TRect2D& F = StepFix;
  const Real a = StepFix.X23;
  D.drRectAngle(F.LD.x - a, F.LD.y - a, F.LD.x + a, F.LD.y + a, 1);
}

/// The stepped section line A through the lower (or upper) fastener rows of
/// the plate, then the main view is closed; PlanTop the top of what it
/// showed (below -1e8 when unknown). With Sized (the view carries the
/// part's sizes) its ends stand beyond them. The line's host object, when
/// the modeler is the host's; otherwise none.
IDrawingObjectPtr SectionLineA(const TDetail& D, const TScrew& Screws, const TPin& Pins, Real& PlanTop, Boolean Sized)
{
  const TSocketLeaderPin& CD = ColumnDirect;
  const Real xc = CD.LD.x + CD.Radius;
  const Real xl = PlaneDirect.Xr - Pins.Radius - 4, xr = PlaneDirect.Xr + Pins.Radius + 5;
  std::vector<TPoint2D> points = {{Slab.LD.x - 20, CD.RU.y}, {xc, CD.RU.y},       {xc, Screws.RU.y},
                                  {xl, Screws.RU.y},         {xl, Pins.RU.y},     {xr, Pins.RU.y},
                                  {xr, CD.LD.y},             {Slab.RU.x + 20, CD.LD.y}};
  // Between the screw leg and the pin leg the line runs through the punch
  // windows the plate carries.
  StepThroughWindows(points, 3, PlaneDirect.Xl + Screws.Radius + 4, xl);
  if (Sized)
    CutLineClearOfSizes(D.Modeler(), points);
  D.NewCut();
  for (const TPoint2D& p : points)
    D.ACT(p.x, p.y);
  D.DrawCut(Str("А"), -1);  // Cyrillic capital A
  auto* api = dynamic_cast<drApi::TModelerApi*>(&D.Modeler());
  IDrawingObjectPtr line = api ? api->LastObjRef() : nullptr;
  PlanTop = CurrentViewTop(D.Modeler(), -1e9);
  D.drCloseView();
  return line;
}

/// The section view at (DI.Left, DI.Top + dy): the host's section of the
/// line in the projected form, standing 15 above PlanTop, else a plain view
/// 2.
void SectionView(const TDetail& D, Boolean Projection, Real dy, const IDrawingObjectPtr& Line, Real PlanTop)
{
  const TDetailInfo& DI = D.Modeler().R2->DI;
  const Real x = DI.Left, y = DI.Top + dy;
  if (Projection) {
    D.drACutView7(x, y, 0, 1.0, NoText(), Line);
    SectionAbove(D.Modeler(), PlanTop, 15);
    D.drLayer(2);
  } else {
    D.drView(2, x, y, 0, 1.0, Str("Вид 2"));
  }
}

/// Whether the sheet projects the part file FA: the modeler draws sizes
/// only and the file is there.
Boolean Projected(const TDetail& D, const Str& FA) { return D.Modeler().IsOnlySizes2D() && FileExists(FA); }

/// The sheet of a plate of the lower stack, through D's modeler: opened with
/// the view origin moved by (dx, dy); view 1 the projection tView of the
/// plate's part file, else the associative view of its body in the die's
/// model document with the sizes registered for it while an operation's
/// page is current, else the plan drawn by Plan; the section line A through
/// the lower fastener rows and the windows; the section view SectionDy above
/// the origin, with the profile drawn by Profile unless it is the section of
/// the body; closed without requirements. Nothing when the plate is absent.
template <typename Plan, typename Profile>
void LowerStackSheet(const TDetail& D, Integer Detail, Real dx, Real dy, const char* tView, Real SectionDy,
                     const Plan& drPlan, const Profile& drProfile)
{
  if (!Exists(Detail))
    return;
  const Str FA = GetControlModel().sfDetail3D(Detail, 0);
  const Boolean projection = Projected(D, FA);
  if (!D.drLeafStamp(Detail, 0, dx, dy, true))
    return;
  const TDetailInfo& DI = D.Modeler().R2->DI;
  Boolean body = false;
  Real bareTop = -1e9, reduction = 1;  // of the associative view with its sizes
  if (projection) {
    D.drAStView7(1, DI.Left, DI.Top, 0, 1.0, NoText(), FA, Str(tView));
    D.drLayer(1);
  } else if (Z3D::TpmUserObject3D::Current &&
             Z3D::drAssociationView(GetControlModel().D99, DI.cDetail, DI.cSuffics, DI.Left, DI.Top)) {
    body = true;
    bareTop = CurrentViewTop(D.Modeler(), -1e9);
    reduction = ReductionAtLeast(D.Modeler());
    TSizeChainsOn chains(D.Modeler());
    ADimension3D.Reduction = reduction;
    ADimension3D.drDim(5.0);
    ADimension3D.Reduction = 1;
  } else {
    D.drView(1, 0, 0);
    drPlan();
  }
  Real planTop = 0;
  const IDrawingObjectPtr line = SectionLineA(D, SocketScrewDn, SocketPinDn, planTop, body);
  planTop = ReducedPlanTop(planTop, bareTop, reduction);
  SectionView(D, projection || body, SectionDy, line, planTop);
  if (!body)
    drProfile();
  D.Modeler().drCloseViewTDemCloseLeaf(NoText(), NoText(), NoText(), NoText());
}

}  // namespace

// The rigid stripper ------------------------------------------------------------------------------

void TSlabPress::dr3D(Integer) const
{
  THole3DParam H(&Modeler(), false);
  if (!drCreate3DNewPart(dsPryzymZorstkyj, 0, true))
    return;
  const Real T = SlabPress.Thickness;
  drRectAngleAxleDim3D(o3d_planeXOY, 0, LD.x, LD.y, RU.x, RU.y, 1, "h7");
  drBaseExtrusion(dtReverse, etBlind, T, 0, true);
  // The openings, the windows and the holes go into the plate in one boolean.
  TPlateCuts cuts(*this);
  if (SpringFixator() || Exists(dsNizLivyj) || Exists(dsNizPravyj)) {
    drCreateEskis(0);
    if (SpringFixator())
      FixatorSquare(*this);
    drKnifeOpenings(*this, false);
    drCutExtrusion(dtReverse, etBlind, T, 0);
  }
  {
    if (P7K::TModelerP7K* k = KernelOf(*this))
      DieCfg.Puansons.dr3DWFix(*k, ppUp, tpUndefined, 0, T, dtReverse);
    const Real xl = PlaneDirect.Xl, xr = PlaneDirect.Xr;
    const TPin& P = SocketPinDn;
    for (const TPoint2D& p : {TPoint2D(xl, P.RU.y), TPoint2D(xl, P.LD.y), TPoint2D(xr, P.RU.y), TPoint2D(xr, P.LD.y)})
      Bore(H, p.x, p.y, T, P.Radius, 0, 1.0);
    const TScrew& S = SocketScrewDn;
    for (const TPoint2D& p : {TPoint2D(xl, S.LD.y), TPoint2D(xl, S.RU.y), TPoint2D(xr, S.LD.y), TPoint2D(xr, S.RU.y)})
      Bore(H, p.x, p.y, T, S.Radius, 0, 1.0);
  }
  if (SpringFixator()) {
    const TDieStepFixStrip& F = StepFix;
    Bore(H, F.LD.x, F.LD.y, T - F.FLen + PlaneDirect.Thickness, F.CollarRadius, 0, 0);
    for (const TPoint2D& d : {TPoint2D(1, 1), TPoint2D(1, -1), TPoint2D(-1, 1), TPoint2D(-1, -1)})
      Bore(H, F.LD.x + d.x * F.BoltX, F.LD.y + d.y * F.BoltY, T, F.BoltRadius, 1.5, 0);
  }
  cuts.End();
  drClose3D(true, P7K::tNotExist);
}

void TSlabPress::dr2D() const
{
  const Real T = SlabPress.Thickness;
  auto plan = [&] {
    THole3DParam H(&Modeler(), false);
    drRectAngleAxleDim(Slab.LD.x, Base.LD.y, Slab.RU.x, X(22), 1, "h14", 0, 0);
    if (SpringFixator())
      FixatorSquare(*this);
    const TPin& P = SocketPinDn;
    HoleView(H, 48, PlaneDirect.Xl, P.RU.y, T, P.Radius, 1.5, 1.5, Qual[5]);
    HoleView(H, 48, PlaneDirect.Xr, P.LD.y, T, P.Radius, 1.5, 1.5, Qual[5]);
    DieCfg.Puansons.drEPrim2(Modeler(), ppUp, tpCut, tpBend, 0, 1);
    drKnifeOpenings(*this, false);
    const TScrew& S = SocketScrewDn;
    const Real xl = PlaneDirect.Xl, xr = PlaneDirect.Xr;
    for (const TPoint2D& p : {TPoint2D(xl, S.LD.y), TPoint2D(xl, S.RU.y), TPoint2D(xr, S.LD.y), TPoint2D(xr, S.RU.y)})
      HoleView(H, 0, p.x, p.y, T, S.Radius, 0, 0, Qual[2]);
    if (SpringFixator()) {
      const TRect2D& F = StepFix;
      HoleView(H, 0, F.LD.x, F.LD.y, Z(38), Rn(24), 0, 0, Qual[5]);
      const Real bx = Y(31) / 2, by = X(31) / 2;
      for (const TPoint2D& d : {TPoint2D(1, 1), TPoint2D(1, -1), TPoint2D(-1, 1), TPoint2D(-1, -1)})
        HoleView(H, 0, F.LD.x + d.x * bx, F.LD.y + d.y * by, T, Rn(30), 0, 1.5, Qual[2]);
    }
    TSizeChainsOn chains(Modeler());
    ADimension3D.Reduction = ReductionAtLeast(Modeler());
    ADimension3D.drDimX(1, SlabPress.RU.y, 5);
    ADimension3D.drDimY(1, SlabPress.RU.x, 5);
    ADimension3D.Reduction = 1;
  };
  LowerStackSheet(*this, dsPryzymZorstkyj, -Slab.LD.x, -Base.RU.y - Base.DnThickness - 25, "#Спереди",
                  SlabPress.RU.y + 55, plan, [this] { dr2DRozr(0, 0, 0, 1.0, 0, true); });
}

void TSlabPress::dr2DRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer,
                          Boolean isSize) const
{
  if (!Exists(dsPryzymZorstkyj))
    return;
  const Real T = SlabPress.Thickness;
  drMtr(mx, my, ma, ms);
  drRectAngle(Slab.RU.x, 0, Slab.LD.x, T, 1);
  drRectAngle(Y(54), 0, Y(53), T, 1);
  THole3DParam H(&Modeler(), false);
  drHatch(0, 45, 3);
  drRectAngle(Slab.RU.x, 0, Slab.LD.x, T, 1);
  H.cHole(50, PlaneDirect.Xl, 0, 90, 0, 0, 0, 0, 0, 0, T, SocketScrewDn.Radius, 1.0, 0, 0, 0);
  H.cHole(48, PlaneDirect.Xr, 0, 90, 0, 0, 0, 0, 0, 1.0, T, SocketPinDn.Radius, 1.0, 0, 0, 0);
  drRectAngle(Y(54), 0, Y(53), T, 1);
  drEndObj();
  if (isSize)
    drDimVL(T, 10, 2, Slab.RU.x, 0, Slab.RU.x, T, NoText(), Str("h6"), NoText());
  drDeleteMtr();
}

// The buffer plates -------------------------------------------------------------------------------

void TBufer::dr3D(Integer) const
{
  dr3D_Dn();
  dr3D_Up();
}

void TBufer::dr2D() const
{
  dr2D_Dn();
  dr2D_Up();
}

namespace {

/// Starts a buffer plate: the part, the die plates' outline dimensioned and
/// extruded by T. False when the plate is absent.
Boolean StartBufer(const TBufer& B, Integer Detail, Real T)
{
  if (!B.drCreate3DNewPart(Detail, 0, true))
    return false;
  B.drRectAngleAxleDim3D(o3d_planeXOY, 0, Slab.LD.x, Slab.LD.y, Slab.RU.x, Slab.RU.y, 1, "h7");
  B.drBaseExtrusion(dtReverse, etBlind, T, 0, true);
  return true;
}

/// The distance-bolt clearance holes at the four corners of the bolts'
/// outline, radius + 1, through T.
void DistBoltHoles(THole3DParam& H, const TDistanceScrew& B, Real T)
{
  const Real r = B.Radius + 1;
  Bore(H, B.LD.x, B.RU.y, T, r, 0, 1.0);
  Bore(H, B.LD.x, B.LD.y, T, r, 0, 1.0);
  Bore(H, B.RU.x, B.RU.y, T, r, 0, 1.0);
  Bore(H, B.RU.x, B.LD.y, T, r, 0, 1.0);
}

}  // namespace

void TBufer::dr3D_Dn() const
{
  THole3DParam H(&Modeler(), false);
  const Real T = Bufer.DnThickness;
  if (!StartBufer(*this, dsBuferDn, T))
    return;
  TPlateCuts cuts(*this);
  drPlaneEskis(o3d_planeXOY, 0, 0, "");
  // An empty sketch cuts nothing.
  if (drKnifeReliefWindows(*this))
    drCutExtrusion(dtReverse, etBlind, T, 0);
  if (P7K::TModelerP7K* k = KernelOf(*this)) {
    DieCfg.Puansons.dr3DWOut(*k, ppUp, tpCut, T, dtReverse, Slab.DnThickness);
    DieCfg.Puansons.dr3DWFix(*k, ppDn, tpUndefined, 0, T, dtReverse);
  }
  if (Exists(dsDnDystVynt))
    DistBoltHoles(H, DnDistBolt, T);
  cuts.End();
  drClose3D(true, P7K::tNotExist);
}

void TBufer::dr3D_Up() const
{
  THole3DParam H(&Modeler(), false);
  const Real T = Bufer.UpThickness;
  if (!StartBufer(*this, dsBuferUp, T))
    return;
  TPlateCuts cuts(*this);
  drPlaneEskis(o3d_planeXOY, 0, 0, "");
  drKnifeOpenings(*this, false);
  const Boolean ejectors = drCrossArmEjectorHoles(*this);
  // An empty sketch cuts nothing.
  if (ejectors || Exists(dsNizPravyj) || Exists(dsNizLivyj))
    drCutExtrusion(dtReverse, etBlind, T, 0);
  if (P7K::TModelerP7K* k = KernelOf(*this)) {
    DieCfg.Puansons.dr3DWTech(*k, ppUp, tpCut, T, dtReverse, false);
    DieCfg.Puansons.dr3DWTech(*k, ppUp, tpBend, T, dtReverse, false);
  }
  if (Exists(dsUpDystVynt))
    DistBoltHoles(H, UpDistBolt, T);
  cuts.End();
  drClose3D(true, P7K::tNotExist);
}

void TBufer::dr2D_Dn() const
{
  auto plan = [this] {
    drRectAngleAxleDim(Slab.LD.x, Base.LD.y, Slab.RU.x, Base.RU.y, 1, "h14", 0, 0);
    DieCfg.Puansons.drEPrim2(Modeler(), ppUp, tpCut, tpBend, 0, 1);
    drKnifeOpenings(*this, true);
    if (Exists(dsDnDystVynt)) {
      THole3DParam H(&Modeler(), false);
      const TDistanceScrew& B = DnDistBolt;
      for (const TPoint2D& p : {TPoint2D(B.LD.x, B.RU.y), B.LD, B.RU, TPoint2D(B.RU.x, B.LD.y)})
        HoleView(H, 48, p.x, p.y, Bufer.DnThickness, B.Radius, 0, 0, Qual[2]);
    }
    TSizeChainsOn chains(Modeler());
    ADimension3D.Reduction = ReductionAtLeast(Modeler());
    ADimension3D.drDimX(1, Base.RU.y, 5);
    ADimension3D.drDimY(1, Slab.RU.x, 5);
    ADimension3D.Reduction = 1;
  };
  LowerStackSheet(*this, dsBuferDn, -Slab.LD.x, -Base.RU.y - Bufer.DnThickness - 30, "#Сзади", SlabPress.RU.y + 40,
                  plan, [this] { dr2D_DnRozr(0, 0, 0, 1.0, 0, true); });
}

void TBufer::dr2D_DnRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer,
                         Boolean isSize) const
{
  if (!Exists(dsBuferDn))
    return;
  const Real T = Bufer.DnThickness;
  drMtr(mx, my, ma, ms);
  drRectAngle(Slab.RU.x, 0, Slab.LD.x, T, 1);
  drLine(Y(54), 0, Y(54), T, 1);
  drLine(Y(53), 0, Y(53), T, 1);
  drHatch(1, 45, 3);
  drRectAngle(Slab.RU.x, 0, Slab.LD.x, T, 1);
  drRectAngle(Y(54), 0, Y(53), T, 1);
  drEndObj();
  if (isSize) {
    drText(-10, T + 10, 0, 5, 1, 75, Str("A-A"));  // Latin letters
    drDimVL(T, 10, 2, Slab.RU.x, 0, Slab.RU.x, T, NoText(), NoText(), NoText());
  }
  drDeleteMtr();
}

void TBufer::dr2D_Up() const
{
  if (!Exists(dsBuferUp))
    return;
  if (!drLeafStamp(dsBuferUp, 0, 20 - Slab.LD.x, -Base.RU.y - Base.DnThickness - 50, true))
    return;
  const TDetailInfo& DI = Modeler().R2->DI;
  Z3D::drAssociationView(GetControlModel().D99, DI.cDetail, DI.cSuffics, DI.Left, DI.Top);
  const Real bareTop = CurrentViewTop(Modeler(), -1e9), reduction = ReductionAtLeast(Modeler());
  {
    TSizeChainsOn chains(Modeler());
    ADimension3D.Reduction = reduction;
    ADimension3D.drDim(5.0);
    ADimension3D.Reduction = 1;
  }
  Real planTop = 0;
  const IDrawingObjectPtr line = SectionLineA(*this, SocketScrewUp, SocketPinUp, planTop, true);
  planTop = ReducedPlanTop(planTop, bareTop, reduction);
  drACutView7(DI.Left, DI.Top + SlabPress.RU.y + 40, 0, 1.0, NoText(), line);
  SectionAbove(Modeler(), planTop, 15);
  drLayer(2);
  Modeler().drCloseViewTDemCloseLeaf(NoText(), NoText(), NoText(), NoText());
}
