// The detail sheets of the six plates between the bases and of the two
// bases: each an associative view of the part's body in the die's model
// document with the sizes registered for that part, a stepped section line
// through its holes, the section view and the technical requirements. Also
// the section profile of the upper backing plate.
#include "VizIdav/DieSource/DieSet/DieSetSheets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drLeafSelector.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Z3DPm/AssociationView.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieParts/DiePartsDraw.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"
#include "VizIdav/Source/Punch/TPuansons.h"

namespace {

using dieparts::NoText;

Real Rn(Integer n) { return ArraysParameter::R[n]; }

/// How far the cut line of a part's sheet reaches beyond the part's left
/// and right edges at least: past the overall size off the left edge with
/// its text, and past the chain's texts (ten characters of 2.45 from 14 off
/// the right edge), with the end strokes of 10 and the letters beside them.
constexpr Real CutLineBefore = 50, CutLineBeyond = 50;

/// The upper die plate carries the pillar bushes and spans the bases.
Boolean ColumnCase() { return vUpPress && DirectionPress.Value() == 1 && TypePlaceColumn.Value() != 0; }

/// What changes from one part's sheet to another's.
struct TSheet {
  Integer Detail;
  Real dx, dy;      ///< shift of the view origin on the sheet
  Real SectionDy;   ///< the section view's place above the origin
  Integer Direct;   ///< the side the section is seen from
  Integer Layer;
  TString L1, L2;   ///< requirement lines (the other two are empty)
};

}  // namespace

Real ReductionAtLeast(const TModeler3D& M, Boolean AllViews, Real Around)
{
  const auto* api = dynamic_cast<const drApi::TModelerApi*>(&M);
  const IViewPtr view = api ? api->R3->View : nullptr;
  const zrapi::IDrawingDocumentPtr drawing{api ? api->R3->IDoc2D : nullptr};
  if (!drawing)
    return 1;
  std::vector<IZelmarAPIObjectPtr> measured;
  Real largest = 0;  // the largest scale of the views measured
  if (view && !AllViews) {
    measured.push_back(IZelmarAPIObjectPtr(view));
    largest = view->GetScale();
  }
  const zrapi::IViewsAndLayersManagerPtr manager = AllViews ? drawing->GetViewsAndLayersManager() : nullptr;
  if (const zrapi::IViewsPtr views = manager ? manager->GetViews() : nullptr)
    for (int i = 0, n = views->GetCount(); i < n; ++i)
      if (const IViewPtr v = views->GetItem(i)) {
        measured.push_back(IZelmarAPIObjectPtr(v));
        largest = std::max<Real>(largest, v->GetScale());
      }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (measured.empty() || !drawing->GetObjectsGabarit(measured, x1, y1, x2, y2))
    return 1;
  const TLeafSelector& selector = TLeafSelector::Instance();
  Integer format = 0, orientation = 0;
  Real x = 0, y = 0;
  const Real w = x2 - x1 + 2 * Around, h = y2 - y1 + 2 * Around, stated = largest;
  if (!(stated > 0) || selector.FitFormat(w, h, 0, format, orientation, x, y))
    return 1;
  static const Real reductions[] = {2, 2.5, 4, 5, 10, 15, 20, 25, 40, 50, 75, 100, 200, 400, 500, 800, 1000};
  for (Real n : reductions) {
    const Real k = stated * n;  // the view's scale over the reduced one
    if (k > 1 + 1e-9 && selector.FitFormat(w / k, h / k, 0, format, orientation, x, y))
      return k;
  }
  return 1;
}

namespace {

/// One part's sheet through D's modeler: opened with the view origin moved
/// by (dx, dy), the associative view of the body in the die's model
/// document with the sizes registered for the part, the section line "А"
/// through Points, the section view, the layer and the requirements. Nothing
/// when the part is absent.
void DrawSheet(const TDetail& D, const TSheet& S, const std::vector<TPoint2D>& Points)
{
  if (!GetControlModel().ExistDetail(S.Detail))
    return;
  TModeler3D& M = D.Modeler();
  if (!M.drLeafStamp(S.Detail, 0, S.dx, S.dy, true))
    return;
  const TDetailInfo& DI = M.R2->DI;
  Z3D::drAssociationView(GetControlModel().D99, DI.cDetail, DI.cSuffics, DI.Left, DI.Top);
  const Real bareTop = CurrentViewTop(M, -1e9), reduction = ReductionAtLeast(M);
  {
    TSizeChainsOn chains(M);
    ADimension3D.Reduction = reduction;
    ADimension3D.drDim(5.0);
    ADimension3D.Reduction = 1;
  }
  std::vector<TPoint2D> cut = Points;
  CutLineClearOfSizes(M, cut);
  M.NewCut();
  for (const TPoint2D& p : cut)
    M.ACT(p.x, p.y);
  M.DrawCut(Str("А"), S.Direct);  // Cyrillic capital A
  auto* api = dynamic_cast<drApi::TModelerApi*>(&M);
  const IDrawingObjectPtr line = api ? api->LastObjRef() : nullptr;
  const Real planTop = ReducedPlanTop(CurrentViewTop(M, -1e9), bareTop, reduction);
  M.drCloseView();
  M.drACutView7(DI.Left, DI.Top + S.SectionDy, 0, 1.0, NoText(), line);
  SectionAbove(M, planTop, 15);
  M.drLayer(S.Layer);
  M.drCloseViewTDemCloseLeaf(S.L1, S.L2, NoText(), NoText());
}

}  // namespace

Boolean WindowsCentreY(Real& y)
{
  TRect2D range;
  range.SetEmpty();
  const TPuansons& P = DieCfg.Puansons;
  for (Integer i = 0; i < P.Count; ++i)
    if (P[i].Is(ppUp, tpCut)) {
      TRect2D r;
      P[i].RangeIn(r);
      range.Add(r.LD);
      range.Add(r.RU);
    }
  if (range.IsEmpty())
    return false;
  y = (range.LD.x + range.RU.x) / 2 + DieCfg.mdx;
  return true;
}

namespace {

/// The screw leg ending at Line[At] ends at xa, the line runs along yc to
/// xb, where the pin leg starting at Line[At + 1] starts.
void StepAlong(std::vector<TPoint2D>& Line, std::size_t At, Real xa, Real xb, Real yc)
{
  if (At + 1 >= Line.size())
    return;
  const Real yScrew = Line[At].y, yPin = Line[At + 1].y;
  Line[At] = {xa, yScrew};
  Line[At + 1] = {xb, yPin};
  Line.insert(Line.begin() + static_cast<std::ptrdiff_t>(At) + 1, {TPoint2D(xa, yc), TPoint2D(xb, yc)});
}

}  // namespace

void StepThroughWindows(std::vector<TPoint2D>& Line, std::size_t At, Real xa, Real xb)
{
  Real yc = 0;
  if (WindowsCentreY(yc))
    StepAlong(Line, At, xa, xb, yc);
}

Boolean BlankingPunchCentreY(Real& y)
{
  const TPuansons& P = DieCfg.Puansons;
  Real largest = -1;
  for (Integer i = 0; i < P.Count; ++i)
    if (P[i].Is(ppUp, tpCut)) {
      TRect2D r;
      P[i].RangeIn(r);
      const Real plan = (r.RU.x - r.LD.x) * (r.RU.y - r.LD.y);
      if (plan > largest) {
        largest = plan;
        y = (r.LD.x + r.RU.x) / 2 + P[i].dStep * DieCfg.PlaceDetails.DieStep + DieCfg.mdx;
      }
    }
  return largest >= 0;
}

void StepThroughBlankingPunch(std::vector<TPoint2D>& Line, std::size_t At, Real xa, Real xb)
{
  Real yc = 0;
  if (BlankingPunchCentreY(yc))
    StepAlong(Line, At, xa, xb, yc);
}

Real CurrentViewTop(TModeler3D& M, Real Least)
{
  auto* api = dynamic_cast<drApi::TModelerApi*>(&M);
  const IViewPtr view = api ? api->R3->View : nullptr;
  const zrapi::IDrawingDocumentPtr drawing{api ? api->R3->IDoc2D : nullptr};
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!view || !drawing || !drawing->GetObjectsGabarit({IZelmarAPIObjectPtr(view)}, x1, y1, x2, y2))
    return Least;
  return std::max<Real>(Least, y2);
}

Real CurrentViewRight(TModeler3D& M, Real Least)
{
  auto* api = dynamic_cast<drApi::TModelerApi*>(&M);
  const IViewPtr view = api ? api->R3->View : nullptr;
  const zrapi::IDrawingDocumentPtr drawing{api ? api->R3->IDoc2D : nullptr};
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!view || !drawing || !(view->GetScale() > 0) ||
      !drawing->GetObjectsGabarit({IZelmarAPIObjectPtr(view)}, x1, y1, x2, y2))
    return Least;
  return std::max<Real>(Least, (x2 - view->GetX()) / view->GetScale());
}

Real ReducedPlanTop(Real PlanTop, Real BareTop, Real Reduction)
{
  if (BareTop < -1e8 || PlanTop < -1e8 || !(Reduction > 1) || PlanTop <= BareTop)
    return PlanTop;
  return BareTop + Reduction * (PlanTop - BareTop);
}

void SectionAbove(TModeler3D& M, Real PlanTop, Real Gap)
{
  auto* api = dynamic_cast<drApi::TModelerApi*>(&M);
  const IViewPtr section{api ? api->LastObjRef() : nullptr};
  const zrapi::IDrawingDocumentPtr drawing{api ? api->R3->IDoc2D : nullptr};
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!section || !drawing || PlanTop < -1e8 ||
      !drawing->GetObjectsGabarit({IZelmarAPIObjectPtr(section)}, x1, y1, x2, y2))
    return;
  section->SetY(section->GetY() + PlanTop + Gap - y1);
  section->Update();
}

void CutLineClearOfSizes(const TModeler3D& M, std::vector<TPoint2D>& Line)
{
  // The overall sizes stand 12 off the part's left and lower edges, the
  // chain's texts from 14 beyond its right edge; the texts keep their
  // length on a sheet reduced to fit, so the reach grows with the reduction.
  const TRect2D part = ADimension3D.GetRect2D(TDetailCode(M.GetDetailCode()));
  if (Line.size() < 2 || !(part.RU.x > part.LD.x))
    return;
  const Real k = ReductionAtLeast(M);
  Line.front().x = std::min(Line.front().x, part.LD.x - CutLineBefore * k);
  Line.back().x = std::max(Line.back().x, part.RU.x + CutLineBeyond * k);
}

namespace {

/// A stepped cut line made to run forward: each point's x at least the one
/// before it, and then points that repeat the one before or stand midway on
/// one straight leg left out. A leg that would run back over the one before
/// it would leave the section nothing to cut there.
std::vector<TPoint2D> ForwardLine(std::vector<TPoint2D> Line)
{
  for (std::size_t i = 1; i < Line.size(); ++i)
    Line[i].x = std::max(Line[i].x, Line[i - 1].x);
  std::vector<TPoint2D> r;
  for (const TPoint2D& p : Line) {
    if (!r.empty() && r.back().x == p.x && r.back().y == p.y)
      continue;
    if (r.size() >= 2) {
      const TPoint2D &a = r[r.size() - 2], &b = r.back();
      if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y))
        r.pop_back();
    }
    r.push_back(p);
  }
  return r;
}

}  // namespace

std::vector<TPoint2D> PillarScrewPinLine(Real xs, Real x1, Real x2, Real x3, Real xe, Real yScrew, Real yPin)
{
  const TSocketLeaderPin& CD = ColumnDirect;
  return {{xs, CD.RU.y}, {x1, CD.RU.y}, {x1, yScrew}, {x2, yScrew},
          {x2, yPin},    {x3, yPin},    {x3, CD.LD.y}, {xe, CD.LD.y}};
}

// The plates --------------------------------------------------------------------------------------

void TSlab::dr2D() const
{
  SlabUp_dr2D();
  SlabDn_dr2D();
  dr2D_PuansonotrymachUp();
  dr2D_PuansonotrymachDn();
  dr2D_PlytkaDn();
  dr2D_PlytkaUp();
}

void TSlab::SlabUp_dr2D() const
{
  const TSocketLeaderPin& CD = ColumnDirect;
  const Boolean column = ColumnCase();
  const Real x1 = CD.LD.x + ColumnPlug.Radius + 4;
  const Real x2 = PlaneDirect.Xl + SocketScrewUp.Radius + 4;
  const Real x3 = PlaneDirect.Xr + SocketPinUp.Radius + 4;
  std::vector<TPoint2D> line = PillarScrewPinLine(column ? Base.LD.x - 20 : Slab.LD.x, x1, x2, x3,
                                                  column ? Base.RU.x + 20 : Slab.RU.x, SocketScrewUp.RU.y,
                                                  SocketPinUp.LD.y);
  StepThroughWindows(line, 3, x2, PlaneDirect.Xr - SocketPinUp.Radius - 4);
  DrawSheet(*this,
            {7, -Slab.LD.x, -Base.RU.y - Slab.UpThickness - 30, Slab.RU.y + Slab.UpThickness + 20, 1, 2, TDemStr[21],
             TDemStr[22]},
            line);
}

void TSlab::SlabDn_dr2D() const
{
  const Real x = PlaneDirect.Xr - SocketScrewDn.Radius - 4;
  std::vector<TPoint2D> line = {{Slab.LD.x - 20, SocketScrewDn.RU.y},
                                {x, SocketScrewDn.RU.y},
                                {x, SocketPinDn.RU.y},
                                {Slab.RU.x + 20, SocketPinDn.RU.y}};
  StepThroughWindows(line, 1, PlaneDirect.Xl + SocketScrewDn.Radius + 4, x);
  DrawSheet(*this,
            {5, -Slab.LD.x, -Base.RU.y - Slab.DnThickness - 30, Slab.RU.y + Slab.DnThickness + 50, -1, 1, TDemStr[21],
             TDemStr[22]},
            line);
}

void TSlab::dr2D_PuansonotrymachUp() const
{
  const Real x1 = PlaneDirect.Xl + SocketScrewUp.Radius + 4;
  const Real x2 = PlaneDirect.Xr + SocketPinUp.Radius + 5;
  std::vector<TPoint2D> line = {{Slab.LD.x - 20, SocketScrewUp.RU.y},
                                {x1, SocketScrewUp.RU.y},
                                {x1, SocketPinUp.RU.y},
                                {x2, SocketPinUp.RU.y},
                                {Slab.RU.x + 20, SocketPinUp.RU.y}};
  StepThroughWindows(line, 1, x1, PlaneDirect.Xr - SocketPinUp.Radius - 4);
  DrawSheet(*this, {9, 20 - Slab.LD.x, -Slab.RU.y - StampPuansonUpThickness - 30, 35, 1, 2, NoText(), NoText()}, line);
}

/// The section line of the lower punch holder, the lower backing plate and
/// the lower base: from the pillar row down to the screw row, through the
/// punch windows, along the pin row at the right rail's pins, and down past
/// the lower pillar.
std::vector<TPoint2D> LowerStackLine()
{
  const Real xp = PlaneDirect.Xr, r = SocketPinDn.Radius;
  std::vector<TPoint2D> line = PillarScrewPinLine(Base.LD.x - 20, ColumnDirect.LD.x + Rn(1), xp - r - 4, xp + r + 5,
                                                  Base.RU.x + 25, SocketScrewDn.RU.y, SocketPinDn.RU.y);
  StepThroughWindows(line, 3, PlaneDirect.Xl + SocketScrewDn.Radius + 4, xp - r - 4);
  return line;
}

void TSlab::dr2D_PuansonotrymachDn() const
{
  // Placed by the rigid stripper's outline, which lies over the holder.
  DrawSheet(*this, {3, 20 - Slab.LD.x, -Base.RU.y - Base.DnThickness, SlabPress.RU.y + 60, -1, 2, NoText(), NoText()},
            LowerStackLine());
}

void TSlab::dr2D_PlytkaDn() const
{
  DrawSheet(*this, {2, Slab.RU.x + 10, -50 - Base.RU.y, Base.RU.y + 50, -1, 1, TDemStr[16], NoText()},
            LowerStackLine());
}

void TSlab::dr2D_PlytkaUp() const
{
  const TSocketLeaderPin& CD = ColumnDirect;
  const Real xp = PlaneDirect.Xr, r = SocketPinUp.Radius;
  DrawSheet(*this, {10, Slab.RU.x + 20, -50 - Base.RU.y, 50, -1, 2, TDemStr[16], NoText()},
            PillarScrewPinLine(Slab.LD.x - 20, CD.LD.x + CD.Radius, xp - r - 4, xp + r + 5, Slab.RU.x + 20,
                               SocketScrewUp.RU.y, SocketPinUp.RU.y));
}

// The bases --------------------------------------------------------------------------------------

void TDieBase::dr2D_BaseDn() const
{
  DrawSheet(*this,
            {dsOsnovaDn, -Base.LD.x, -ArraysParameter::X[14] - Base.DnThickness - 30, Base.RU.y + 60, -1, 2,
             NoText(), NoText()},
            LowerStackLine());
}

void TDieBase::dr2D_BaseUp() const
{
  const TSocketLeaderPin& CD = ColumnDirect;
  const Real x1 = CD.LD.x + Rn(4) + 3;
  const Real P = PlaneDirect.R35;
  // The line runs along the tail's axis and steps to the pin row clear of
  // the pin; a pin that stands within that clearance of the tail's axis is
  // cut from its centre on (or from the axis, past it), so that the line
  // never runs back along the tail's leg.
  Real x2 = P - Rn(20) - 3;
  if (x2 < Tail.X)
    x2 = std::max(P, Tail.X);
  const Real x3 = P + Rn(20) + 3;
  DrawSheet(*this,
            {dsOsnovaUp, -Base.LD.x, -Base.RU.y - Base.UpThickness - 30, 30, 1, 2, NoText(), NoText()},
            ForwardLine({{Base.LD.x - 20, CD.RU.y},
             {x1, CD.RU.y},
             {x1, SocketScrewUp.RU.y},
             {Tail.X, SocketScrewUp.RU.y},
             {Tail.X, Tail.Y},
             {x2, Tail.Y},
             {x2, SocketPinUp.LD.y},
             {x3, SocketPinUp.LD.y},
             {x3, CD.LD.y},
             {Base.RU.x + 30, CD.LD.y}}));
}

// The upper backing plate's section profile --------------------------------------------------------

void drPlytkaVerhnyaRozr(TModeler3D& M, THole3DParam& H, const Real& mx, const Real& my, const Real& ma,
                         const Real& ms, Integer, Boolean isSize)
{
  const Real T = PlateUpThickness;
  // Drawn exactly when the plate has a body: present and of some thickness.
  if (!GetControlModel().ExistDetail(dsPlytkaUp) || std::fabs(T) <= 2e-6)
    return;
  M.drMtr(mx, my, ma, ms);
  M.drRectAngle(Slab.RU.x, 0, Slab.LD.x, T, 1);
  M.drHatch(0, 45.0, 3.0);
  M.drRectAngle(Slab.RU.x, 0, Slab.LD.x, T, 1);
  const Real R = SocketScrewUp.Radius;
  H.cHole(50, PlaneDirect.Xl, 0, 90, 0, 0, 0, 0, 0, 0, T, R, 0, 0, 0, 0);
  H.cHole(48, PlaneDirect.Xr, 0, 90, 0, 0, 0, 0, 0, 1.0, T, R, 1.0, 0, 0, 0);
  M.drEndObj();
  if (isSize) {
    M.drDimVL(T, -10, 1, Slab.LD.x, 0, Slab.LD.x, T, NoText(), Str("h9"), NoText());
    M.drRough(-15, T, 90, zrNoProcessingType, Str("0,8"), NoText(), NoText());
    M.drRough(-5, 0, -90, zrNoProcessingType, Str("0,8"), NoText(), NoText());
  }
  M.drDeleteMtr();
}

void drPlytkaVerhnyaRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize)
{
  drPlytkaVerhnyaRozr(drApi::MA, drApi::H, mx, my, ma, ms, tl, isSize);
}
