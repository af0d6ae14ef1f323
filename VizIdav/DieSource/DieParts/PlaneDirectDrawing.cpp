// The strip guide rails' geometry: the plan and the cross-section of each
// rail, the two detail drawings, the two bodies and the hatched section of
// both across the die plate.
//
// The left rail covers x from 0 (the die plate's left edge) to Y34 in front
// of the knife window and to Y12 behind it; the right one from k (0 behind
// the knife window) to Y11, where k = Y11 - Y35 is the knife's cut. Both run
// from their entry end X11 to the far end of the die-set base. The lead-in
// at the entry end is a 15 degree chamfer 10 long along the feed.
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drModelerDim.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/DieSetSheets.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"

namespace {

using dieparts::DieStepOf;
using dieparts::NoText;
using dieparts::Present;

/// Set-back of the lead-in chamfer across the rail: 10 along the feed at 15 degrees.
Real LeadIn() { return 10 * std::tan(15 * M_PI / 180); }

/// Nearest whole number, halves away from zero.
Real Rnd(Real x) { return TMathDef::Round(x); }

/// The far end of both rails.
Real FarEnd() { return Base.RU.y; }

/// The second first-step notch (at X76) is a defined place only when the die
/// covers three steps.
Boolean SecondNotch() { return CountStep == 3; }

/// How many times the rail's sheet is reduced to fit at least (1: not at
/// all), by what its view holds so far: a long rail's sheet is, and the
/// offsets of its sizes and the places of its other views, set in
/// millimetres on paper, grow by it so the sheet keeps them at its final
/// scale. 1 without sizes (the bodies' sketches).
Real SheetReduction(TModeler3D& M, Boolean isSize) { return isSize ? std::max<Real>(1, ReductionAtLeast(M)) : 1; }

/// The text offset of a size of Value whose value has Chars characters (3.5
/// high, 0.7 of that a character) on a sheet reduced r times: 0, the value
/// centred on its line, where it fits between the arrows with 1 to spare on
/// paper; else 1, the value beyond the second arrow.
Integer ValueBeyondUnlessItFits(TModeler3D& M, Real Value, Integer Chars, Real r)
{
  return 0.7 * 3.5 * Chars + 1 > std::fabs(Value) * M.R2->Transf2D.ScaleMtr() / r ? 1 : 0;
}

/// Records (x, y) of the current view as a size point of the detail M draws.
void SizePoint(TModeler3D& M, Real x, Real y, const char* Tolerance)
{
  ADimension3D.Add2D(x, y, TDetailCode(M.GetDetailCode()), Str(Tolerance));
}

/// A roughness mark "0,8" without a processing sign.
void Rough(TModeler3D& M, Real x, Real y, Real Angle)
{
  M.drRough(x, y, Angle, zrNoProcessingType, Str("0,8"), NoText(), NoText());
}

/// The 15 degree lead-in angle between the two chamfer ends.
void LeadInAngle(TModeler3D& M, Integer Napr, Integer Pn, Real Fn, Real x1, Real y1, Real x2, Real y2, Real xc,
                 Real yc)
{
  M.drDimA(15, Napr, -90, 15, 8, Pn, Fn, 10, x1, y1, 1, 0, x2, y2, 1, 0, NoText(), xc, yc);
}

/// A point of an outline.
struct TPt {
  Real x, y;
};

/// The outline through the points in order, as a node chain; a point equal
/// to the one before it (or to (sx, sy), where the chain starts) adds nothing.
TContNode* Chain(Real sx, Real sy, const std::vector<TPt>& pts)
{
  std::vector<TPt> kept;
  TPt last{sx, sy};
  for (const TPt& p : pts) {
    if (TMathDef::EquPoint(p.x, last.x) && TMathDef::EquPoint(p.y, last.y))
      continue;
    kept.push_back(p);
    last = p;
  }
  TContNode* chain = nullptr;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    chain = dP(it->x, it->y, chain);
  return chain;
}

}  // namespace

TDiePlaneDirect::TNotchSpan TDiePlaneDirect::KeptNotch(Real y0) const
{
  return {std::max(y0, X11 + 10), std::min(y0 + DieStepOf(), FarEnd())};
}

Boolean TDiePlaneDirect::TNotchSpan::Kept() const { return To - From > TMathDef::metricNear; }

Boolean TDiePlaneDirect::TNotchSpan::AtFarEnd() const { return TMathDef::EquPoint(To, FarEnd()); }

std::vector<TDiePlaneDirect::TNotchSpan> TDiePlaneDirect::StopNotches(Boolean All) const
{
  std::vector<TNotchSpan> r;
  if (All ? Boolean(vStepKnife) : (vTwoStepKnife || !Present(dsFiksatorKrok1) || CountStep < 2))
    return r;
  if (SecondNotch())
    r.push_back(KeptNotch(X76));
  r.push_back(KeptNotch(X26));
  // Along the feed, up to the first that reaches the far end. Two notches
  // that overlap are one notch over both: the outline never runs back over
  // itself, and no two cutting rectangles overlap. Notches that only meet
  // stay two.
  std::stable_sort(r.begin(), r.end(), [](const TNotchSpan& a, const TNotchSpan& b) { return a.From < b.From; });
  std::vector<TNotchSpan> kept;
  for (const TNotchSpan& n : r) {
    if (!n.Kept())
      continue;
    if (!kept.empty() && n.From < kept.back().To - TMathDef::metricNear)
      kept.back().To = std::max(kept.back().To, n.To);
    else
      kept.push_back(n);
    if (kept.back().AtFarEnd())
      break;
  }
  return kept;
}

// Plans ------------------------------------------------------------------------------------------

void TDiePlaneDirect::PlanHoles(TModeler3D& M, Real x, Boolean Left) const
{
  THole3DParam H(M);
  const Real T = Thickness;
  const TPin& P = SocketPinDn;
  const TScrew& S = SocketScrewDn;
  const Real rp = P.Radius, rs = S.Radius;
  for (Real y : {P.LD.y, P.RU.y})
    H.dr2DHole(48, x, y, 0, 0, 0, Left ? rp + 1 : 0, 1, T, rp, 0, 0, Left ? rp + 1.5 : 0, 0, Qual[5]);
  for (Real y : {S.LD.y, S.RU.y})
    H.dr2DHole(50, x, y, 0, 0, 0, 0, 0, T, rs, 1, 0, 0, 0, Qual[2]);
  if (AdditionalBoltSocket == 1)
    H.dr2DHole(50, x, 0, 0, 0, 0, 0, 0, T, rs, 1, 0, Left ? rs + 1 : 0, 0, Qual[2]);
  for (Real y : {ScrewYu, ScrewYd})
    H.dr2DHole(50, x, y, 0, 0, 0, 0, 0, T, ScrewRadius + 0.5, 0, 0, 0, 0, Qual[2]);
}

void TDiePlaneDirect::dr2D_Liva_V1(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real&,
                                   Integer tl, Boolean isSize) const
{
  if (!Present(dsPlankaNapravlyauchaLiva))
    return;
  const Real W = StepKnife.Width, WC = LimitFirstStepCut.WidthCollar;
  const Real c = LeadIn(), top = FarEnd();
  const TDieStepKnife& K = StepKnife;
  M.drMtr(mx, my, ma, 1);

  // inner edge, from the end of the lead-in to the far end; the first-step
  // notches are kept to its straight run
  std::vector<TPt> inner;
  Real farX = Y12;  // where the inner edge meets the far end
  if (vTwoStepKnife) {
    inner = {{Y34, K.LD.y}, {Y12 - W, K.LD.y}, {Y12 - W, K.RU.y}, {Y12, K.RU.y}};
  } else {
    for (const TNotchSpan& n : StopNotches(false)) {
      inner.insert(inner.end(), {{Y12, n.From}, {Y12 - WC, n.From}, {Y12 - WC, n.To}});
      if (n.AtFarEnd())
        farX = Y12 - WC;
      else
        inner.push_back({Y12, n.To});
    }
  }
  inner.push_back({farX, top});
  TContDrawing C(M);
  C.Make(farX, top, dP(0, top, dP(0, X11, dP(Y34 - c, X11, dP(Y34, X11 + 10, Chain(Y34, X11 + 10, inner))))));
  C.dr2D(tl);
  const Real r = SheetReduction(M, isSize);

  if (!vStepKnife) {
    const std::vector<TNotchSpan> channels = StopNotches(true);
    if (tl != 0)
      for (auto n = channels.rbegin(); n != channels.rend(); ++n) {
        if (!n->AtFarEnd())
          M.drLine(0, n->To, Y12 - WC, n->To, 4);
        M.drLine(0, n->From, Y12 - WC, n->From, 4);
      }
    const TNotchSpan first = KeptNotch(X26);
    if (isSize && first.Kept()) {
      SizePoint(M, Y12, first.From, "H7");
      // its value beyond the arrow at the channel's inner end, off the size
      // chain beside the rail; its line 10 below the channel's start on
      // paper, or where the value (4.5 above the line) would stand on a
      // hole of the rail's row (each at most 2 past the largest of their
      // radii) the nearest clear place from 6 to 80 below
      const Real holes[] = {SocketPinDn.LD.y, SocketPinDn.RU.y, SocketScrewDn.LD.y, SocketScrewDn.RU.y, 0, ScrewYu,
                            ScrewYd};
      const Real reach = std::max({SocketPinDn.Radius, SocketScrewDn.Radius, ScrewRadius}) + 2;
      auto clear = [&](Real below) {
        const Real line = first.From - below * r;
        return std::none_of(std::begin(holes), std::end(holes), [&](Real y) {
          return (y != 0 || AdditionalBoltSocket == 1) && y + reach > line - 0.5 * r && y - reach < line + 5 * r;
        });
      };
      Real below = 10;
      for (Real d = 0; d <= 70; ++d)
        if (clear(10 + d) || (d <= 4 && clear(10 - d))) {
          below = clear(10 + d) ? 10 + d : 10 - d;
          break;
        }
      M.drDimHL(WC, -below * r, -Rnd(Y12 - WC) - 2, Y12 - WC, first.From, Y12, first.From, NoText(), Str("H12"),
                NoText());
    }
  }
  if (vTwoStepKnife && isSize) {
    SizePoint(M, Y12, K.RU.y, "h6");
    SizePoint(M, Y34, K.LD.y, "H8");
    M.drDimHL(W, -10 * r, Rnd(Y12 - W) + 2, Y12 - W, K.RU.y, Y12, K.RU.y, NoText(), Str("h8"), NoText());
    M.drDimHL(Y34, -30 * r, 1, 0, X11, Y34, X11 + 10, NoText(), Str("h10"), NoText());
  }
  if (tl != 0)
    PlanHoles(M, Y12 - Y40, true);
  if (isSize) {
    SizePoint(M, Y12, top, "h12");
    SizePoint(M, Y34 - c, X11, "h12");
    {
      TSizeChainsOn chains(M);
      ADimension3D.Reduction = r;
      ADimension3D.drDimY(1, Y12, 5);
      ADimension3D.Reduction = 1;
    }
    // The lead-in's length; its value above its upper arrow where it does
    // not fit between them.
    M.drDimVL(10, -5 * r - Y12, ValueBeyondUnlessItFits(M, 10, 2, r), Y34 - c, X11, Y34, X11 + 10, NoText(), NoText(),
              NoText());
    M.drDimHL(Y12, 15 * r, 1, 0, top, Y12, top, NoText(), Str("h11"), NoText());
    M.drDimHL(Y40, 7 * r, -5, Y12 - Y40, SocketScrewDn.RU.y, Y12, top, NoText(), Str("h8"), NoText());
    M.drDimVL(top - X11, -35 * r, 0, 0, top, 0, X11, NoText(), Str("H12"), NoText());
    LeadInAngle(M, -1, 1, -60, Y34, X11 + 10, Y34 - c, X11, Y34, X11 + 10);
  }
  M.drDeleteMtr();
}

void TDiePlaneDirect::dr2D_Prava_V1(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                    Integer tl, Boolean isSize) const
{
  if (!Present(dsPlankaNapravlyauchaPrava))
    return;
  const Real W = StepKnife.Width, c = LeadIn(), top = FarEnd(), k = Y11 - Y35;
  const TDieStepKnife& K = StepKnife;
  M.drMtr(mx, my, ma, ms);

  TContNode* inner = dP(0, top, nullptr);
  if (vStepKnife)
    inner = dP(k, K.LD.y, dP(W, K.LD.y, dP(W, K.RU.y, dP(0, K.RU.y, inner))));
  TContDrawing C(M);
  C.Make(0, top, dP(Y11, top, dP(Y11, X11, dP(k + c, X11, dP(k, X11 + 10, inner)))));
  C.dr2D(tl);
  const Real r = SheetReduction(M, isSize);

  if (vStepKnife && isSize) {
    SizePoint(M, k, K.LD.y, "H8");
    SizePoint(M, 0, K.RU.y, "h6");
    M.drDimHL(W, -10 * r, -Rnd(Y11 - W + 2), 0, K.RU.y, W, K.RU.y, NoText(), Str("h8"), NoText());
    if (AbsZn(k) != 0)
      M.drDimHL(Y35, -20 * r, -1, k, X11 + 10, Y11, X11, NoText(), Str("h10"), NoText());
  }
  if (tl != 0)
    PlanHoles(M, Y41, false);
  if (isSize) {
    SizePoint(M, k + c, X11, "h12");
    SizePoint(M, 0, top, "h12");
    {
      TSizeChainsOn chains(M);
      ADimension3D.Reduction = r;
      ADimension3D.drDimY(-1, 0, 5);
      ADimension3D.Reduction = 1;
    }
    // The lead-in's length between the rail and its overall length's line;
    // its value above its upper arrow where it does not fit between them.
    M.drDimVL(10, 20 * r, ValueBeyondUnlessItFits(M, 10, 2, r), Y11, X11, k, X11 + 10, NoText(), NoText(), NoText());
    M.drDimHL(Y11, 15 * r, 1, 0, top, Y11, top, NoText(), Str("h11"), NoText());
    M.drDimHL(Y41, 5 * r, 1, 0, top, Y41, top, NoText(), Str("h8"), NoText());
    M.drDimVL(top - X11, 40 * r, 0, Y11, top, Y11, X11, NoText(), Str("h14"), NoText());
    LeadInAngle(M, 1, -1, -130, k + c, X11, k, X11 + 10, k, X11 + 10);
  }
  M.drDeleteMtr();
}

// Sections ---------------------------------------------------------------------------------------

void TDiePlaneDirect::drLivaRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer,
                                 Boolean isSize) const
{
  const Real T = Thickness, c = LeadIn(), xf = Y12 - Y40;
  drMtr(mx, my, ma, ms);
  drLine(xf, -2, xf, T + 2, 3);
  drRectAngle(0, 0, Y12, T, 1);
  drLine(Y34 - c, 0, Y34 - c, T, 1);
  drLine(Y34, 0, Y34, T, 1);
  if (isSize) {
    // The lower face's mark stands in the face's middle, clear of the end
    // face's, whose value starts at the end (a value 7.35 long, from its
    // mark on), on a long rail's sheet drawn at a reduction too.
    drDimVL(T, -10 * SheetReduction(Modeler(), true), -1, 0, 0, 0, T, NoText(), Str("h8"), NoText());
    Rough(Modeler(), 5, T, 90);
    Rough(Modeler(), std::min<Real>(Y12 - 12, Y12 / 2), 0, -90);
    Rough(Modeler(), Y12, T / 2, 0);
  }
  drDeleteMtr();
}

void TDiePlaneDirect::drPravaRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer,
                                  Boolean isSize) const
{
  const Real T = Thickness, c = LeadIn(), k = Y11 - Y35;
  drMtr(mx, my, ma, ms);
  drLine(Y41, -2, Y41, T + 2, 3);
  drRectAngle(0, 0, Y11, T, 1);
  drLine(k + c, 0, k + c, T, 1);
  drLine(k, 0, k, T, 1);
  if (isSize) {
    // The upper face's mark stands clear of the end face's at x = 0, in the
    // face's middle on a wide rail, whose sheet may be drawn at a reduction;
    // the thickness's value, longer than the thickness, below its lower
    // arrow, off the lower face's mark, whose value stands above the rail.
    drDimVL(T, 10 * SheetReduction(Modeler(), true), -1, Y11, 0, Y11, T, NoText(), Str("h8"), NoText());
    Rough(Modeler(), std::max<Real>(12, Y11 / 2), T, 90);
    Rough(Modeler(), Y11 - 5, 0, -90);
    Rough(Modeler(), 0, T / 2, 180);
  }
  drDeleteMtr();
}

// Drawings ---------------------------------------------------------------------------------------

void TDiePlaneDirect::dr2D_Liva() const
{
  const Real top = FarEnd();
  if (!Present(dsPlankaNapravlyauchaLiva) ||
      !Modeler().drLeafStampView1(dsPlankaNapravlyauchaLiva, 0, 60, -20 - top, true))
    return;
  dr2D_Liva_V1(Modeler(), 0, 0, 0, 1, 1, true);
  // the section and the side view keep their room from the plan's sizes on
  // paper
  const Real r = SheetReduction(Modeler(), true);
  drLivaRozr(0, top + 30 * r, 0, 1, 1, true);
  if (!vStepKnife) {
    // the side view: thickness across, the rail along; the first-step
    // notches tL deep from the face at x = T
    // (the notches as the plan keeps them; the far end's corner goes when
    // a notch runs out there)
    const Real T = Thickness, tL = LimitFirstStepCut.Thickness;
    const std::vector<TNotchSpan> channels = StopNotches(true);
    std::vector<TPt> side = {{0, top}};
    for (auto it = channels.rbegin(); it != channels.rend(); ++it) {
      if (!it->AtFarEnd())
        side.push_back({T, it->To});
      side.insert(side.end(), {{T - tL, it->To}, {T - tL, it->From}, {T, it->From}});
    }
    if (channels.empty() || !channels.back().AtFarEnd())
      side.insert(side.begin() + 1, TPt{T, top});
    side.insert(side.end(), {{T, X11}, {0, X11}});
    drMtr(-60 * r, 0, 0, 1);
    TContDrawing C(Modeler());
    C.Make(0, X11, Chain(0, X11, side));
    C.dr2D(1);
    for (auto it = channels.rbegin(); it != channels.rend(); ++it) {
      if (!it->AtFarEnd())
        drLine(0, it->To, T - tL, it->To, 1);
      if (!TMathDef::EquPoint(it->From, X11 + 10))  // else on the lead-in's line
        drLine(0, it->From, T - tL, it->From, 1);
    }
    drLine(0, X11 + 10, T, X11 + 10, 1);
    const TNotchSpan first = KeptNotch(X26);
    if (first.Kept()) {
      drDimVL(first.To - first.From, 15 * r, 1, T, first.To, T, first.From, NoText(), Str("H7"), NoText());
      drDimHL(tL, -10 * r, Rnd(T) + 2, T - tL, first.From, T, first.From, NoText(), Str("h8"), NoText());
    }
    drDeleteMtr();
  }
  const Str& none = TDemStr[0];
  Modeler().drCloseViewTDemCloseLeaf(TDemStr[4], none, none, none);
}

void TDiePlaneDirect::dr2D_Prava() const
{
  if (!Present(dsPlankaNapravlyauchaPrava) ||
      !Modeler().drLeafStampView1(dsPlankaNapravlyauchaPrava, 0, 50, -20, true))
    return;
  dr2D_Prava_V1(Modeler(), 0, -FarEnd(), 0, 1, 1, true);
  drPravaRozr(0, 40 * SheetReduction(Modeler(), true), 0, 1, 1, true);
  const Str& none = TDemStr[0];
  Modeler().drCloseViewTDemCloseLeaf(TDemStr[4], none, none, none);
}

void TDiePlaneDirect::dr2D() const
{
  dr2D_Liva();
  dr2D_Prava();
}

void dr2D_PlankaNapravlyaucha() { PlaneDirect.dr2D(); }

void TDiePlaneDirect::dr2D_Rozr(const Real& mx, const Real& my, const Real& ma, const Real& ms) const
{
  if (!Present(dsPlankaNapravlyauchaLiva))
    return;
  const Real T = Thickness, rl = R35, rr = SocketPinDn.Radius;
  // each rail as two pieces either side of its fastener
  const Real pieces[2][4] = {{Slab.LD.x, Xl - rl, Xl + rl, ZoneDetail.LD.x},
                             {Slab.RU.x - Y11, Xr - rr, Xr + rr, Slab.RU.x}};
  drMtr(mx, my, ma, ms);
  for (const auto& p : pieces) {
    drRectAngle(p[0], 0, p[1], T, 1);
    drRectAngle(p[2], 0, p[3], T, 1);
    drHatch(0, 45, 3);
    drRectAngle(p[0], 0, p[1], T, 1);
    drRectAngle(p[2], 0, p[3], T, 1);
    drEndObj();
  }
  drDeleteMtr();
}

// Bodies -----------------------------------------------------------------------------------------

void TDiePlaneDirect::BodyHoles(Real x) const
{
  const TPin& P = SocketPinDn;
  drCircle(x, P.LD.y, P.Radius, 1);
  drCircle(x, P.RU.y, P.Radius, 1);
  if (Present(dtVyntPlanky)) {
    drCircle(x, ScrewYd, ScrewRadius, 1);
    drCircle(x, ScrewYu, ScrewRadius, 1);
  } else {
    const TScrew& S = SocketScrewDn;
    drCircle(x, S.LD.y, S.Radius, 1);
    drCircle(x, S.RU.y, S.Radius, 1);
  }
  // the chute's fastening holes
  drCircle(x, X11 + 15, 6, 1);
  drCircle(x, X11 + 35, 6, 1);
}

void TDiePlaneDirect::dr3D(Integer) const
{
  TModeler3D& M = Modeler();
  const Real T = Thickness;
  if (!M.drCreate3DNewPartPlane(dsPlankaNapravlyauchaLiva, 0, true, zrapi::o3d_planeXOY, 0))
    return;
  dr2D_Liva_V1(M, Slab.LD.x, 0, 0, 1, 0, false);
  M.drBaseExtrusion(dtReverse, etBlind, T, 0, true);
  M.drCreateEskis(0);
  BodyHoles(Xl);
  M.drCutExtrusion(dtReverse, etBlind, T, 0);
  if (!vStepKnife) {
    // the channel of the first-step stop, across the rail in its lower face,
    // as deep as the stop's slide is thick; the sketch plane is the rail's
    // outer face (x across the thickness, downwards; y along the feed)
    const Real tL = LimitFirstStepCut.Thickness;
    const std::vector<TNotchSpan> channels = StopNotches(true);
    if (!channels.empty()) {
      M.drPlaneEskis(zrapi::o3d_planeYOZ, Slab.LD.x, 0, Str());
      for (const TNotchSpan& n : channels)
        M.drRectAngle(T - tL, n.From, T, n.To, 1);
      M.drCutExtrusion(dtNormal, etBlind, Y12, 0);
    }
  }
  M.drClose3D(true, P7K::TSectionSpc{});

  if (!M.drCreate3DNewPartPlane(dsPlankaNapravlyauchaPrava, 0, true, zrapi::o3d_planeXOY, 0))
    return;
  dr2D_Prava_V1(M, Slab.RU.x - Y11, 0, 0, 1, 0, false);
  M.drBaseExtrusion(dtReverse, etBlind, T, 0, true);
  M.drCreateEskis(0);
  BodyHoles(Xr);
  M.drCutExtrusion(dtReverse, etBlind, T, 0);
  M.drClose3D(true, P7K::TSectionSpc{});
}
