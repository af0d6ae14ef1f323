// The die's assembly drawing and its specification sheet. The drawing is
// one sheet: the plan view of the die's model with the pillar holes, punch
// outlines, step-knife openings, rails and column clamps drawn over it, the
// callouts of the plan; the stepped section A-A through the stack with the
// overall and layer dimensions and its own callouts; and the requirements
// with the die's marking.
#include "VizIdav/DieSource/DieSet/DieStampDrawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Z3DPm/pmUserObject3D.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieSetSheets.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/Source/Punch/TPuansons.h"

#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "platform/zrapi/Operations.h"

namespace {

constexpr Real kDegToRad = 3.14159265358979323846 / 180;
constexpr Real NoPos = TPositionDetails::NoPosition;

Real X(Integer n) { return ArraysParameter::X[n]; }
Real Y(Integer n) { return ArraysParameter::Y[n]; }
Real Z(Integer n) { return ArraysParameter::Z[n]; }
Real R(Integer n) { return ArraysParameter::R[n]; }

/// The bodies per part of the die's last build on the kernel modeler,
/// keyed by detail and suffix; empty when none is noted.
struct TDieBodyNote {
  std::mutex Lock;
  std::map<std::pair<Integer, Integer>, Integer> Count;
};

TDieBodyNote& BodyNote()
{
  static TDieBodyNote note;
  return note;
}

const Str& NoText()
{
  static const Str none;
  return none;
}

/// The callout column left of the stack.
Real ColumnLeft() { return (PlaneDirect.Xl - R(18) + Slab.LD.x) / 2; }
/// The callout column right of the stack.
Real ColumnRight() { return (PlaneDirect.Xr + R(18) + Slab.RU.x) / 2; }

/// Keeps the modeler's sizes-only flag as it was found, on every way out.
class TOnlySizesKept
{
public:
  explicit TOnlySizesKept(TModeler3D& iM) : M(iM), Was(iM.IsOnlySizes2D()) {}
  ~TOnlySizesKept() { M.SetOnlySizes2D(Was); }
  TOnlySizesKept(const TOnlySizesKept&) = delete;
  TOnlySizesKept& operator=(const TOnlySizesKept&) = delete;

private:
  TModeler3D& M;
  const Boolean Was;
};

/// Points the column clamp at the drawing's modeler while it lives; the
/// clamp is left without one afterwards (the drawing's modeler is borrowed,
/// and the one the part build left may be gone).
class TClampOn
{
public:
  explicit TClampOn(TModeler3D& M) { ClampColumn.SetModeler(M); }
  ~TClampOn() { ClampColumn.DropModeler(); }
  TClampOn(const TClampOn&) = delete;
  TClampOn& operator=(const TClampOn&) = delete;
};

/// The last object the host-API modeler made, when M is one; none otherwise.
IDrawingObjectPtr LastObject(TModeler3D& M)
{
  auto* api = dynamic_cast<drApi::TModelerApi*>(&M);
  return api ? api->LastObjRef() : nullptr;
}

/// The plan view of the die's model at the sheet's view origin, seen from
/// above. While an operation's page is current the view shows the bodies of
/// its feature that are parts of the die, and not the strip, which the
/// layout runs far past the base (its edges are drawn over the base), and
/// layer 1 is made current. The host projects an associative view only once it is updated,
/// so it is updated here.
void PlanView(TModeler3D& M)
{
  const TDetailInfo& DI = M.R2->DI;
  TMtr3D top;
  top.Identity();
  M.drAStView7(DI.Left, DI.Top, 0, 1.0, NoText(), ControlModel.D99, top);
  auto* api = dynamic_cast<drApi::TModelerApi*>(&M);
  const zrapi::IAssociationViewPtr view{api ? api->LastObjRef() : nullptr};
  if (!view)
    return;
  Z3D::TpmUserObject3D* page = Z3D::TpmUserObject3D::Current;
  zrapi::api_core::IBaseObject* base = zrapi::GetBaseObjectFromZrAPI(view.Get());
  auto* self = base ? static_cast<zrapi::api_core::ISelfAssociationView*>(
                          base->QueryCore(zrapi::api_core::cokSelfAssociationView))
                    : nullptr;
  if (page && self && page->Object.Plugin && page->Object.Obj.component) {
    const Z3D::TOperationResult& results = page->Object.Plugin->Results;
    zrapi::api_core::ThreadIdSet_t threads;
    for (Integer i = 0; i < results.CountLast(); ++i) {
      const Z3D::TOperationResult::TThreadSolid& r = results.GetResult(i);
      if (!r.Excluded && r.Thread != Z3D::TOperationResult::ThreadAddResult && r.DC >= 0 &&
          ControlModel.ExistDetail(r.DC))
        threads.insert(static_cast<unsigned>(r.Thread));
    }
    if (!threads.empty())
      self->SetThreads(threads, page->Object.Obj.component->GetComponentPath({}, 0));
  }
  api->UpdateAssociationView(view);
  if (page && self)
    M.drLayer(1);
}

/// The holes of the pillars the layout has, in the order C2, C1, C3, C4;
/// the hole at C2 has the radius R2, the others R1.
void PillarHoles(TModeler3D& M)
{
  const Integer tpc = TypePlaceColumn.Value();
  if (tpc == tpcNoColumn)
    return;
  const TRect2D& C = ColumnDirect;
  struct TPillar {
    Boolean Used;
    Real x, y, R;
  };
  const TPillar pillars[] = {
      {true, C.RU.x, C.LD.y, R(2)},
      {tpc != tpcTwoRight, C.LD.x, C.RU.y, R(1)},
      {tpc == tpcThreeColumn || tpc == tpcFourColumn || tpc == tpcTwoRight, C.RU.x, C.RU.y, R(1)},
      {tpc == tpcFourColumn, C.LD.x, C.LD.y, R(1)},
  };
  THole3DParam H(M);
  for (const TPillar& p : pillars)
    if (p.Used)
      H.dr2DHole(48, p.x, p.y, 0, 0, 0, 0, 0, Base.DnThickness, p.R, 1.5, 0, p.R + 1.5, 0, Qual[5]);
}

/// The three clamps of the pillars C1 and C2, each at its angle round it.
void ClampPlans(TModeler3D& M)
{
  const TClampOn clamp(M);
  const TRect2D& C = ColumnDirect;
  const Real r = R(31);
  for (Real a : {0.0, 120.0, 240.0}) {
    const Real b = a + 180;
    ClampColumn.drPryzymPlan(C.LD.x - std::cos(a * kDegToRad) * r, C.RU.y - std::sin(a * kDegToRad) * r, a, 1, 1,
                             false);
    ClampColumn.drPryzymPlan(C.RU.x - std::cos(b * kDegToRad) * r, C.LD.y - std::sin(b * kDegToRad) * r, b, 1, 1,
                             false);
  }
}

/// Everything drawn over the plan view: the base's sizes, the pillar holes,
/// the punch outlines, the fixator, the knife openings, the rails, the strip
/// line, the stripper's outline and the clamps.
void PlanContents(TModeler3D& M)
{
  M.drDimVL(Base.RU.y - Base.LD.y, -20, 0, Base.LD.x, Base.LD.y, Base.LD.x, Base.RU.y, NoText(), NoText(), NoText());
  M.drDimHL(Base.RU.x - Base.LD.x, -20, 0, Base.LD.x, Base.LD.y, Base.RU.x, Base.LD.y, NoText(), NoText(), NoText());
  PillarHoles(M);

  const TPuansons& P = DieCfg.Puansons;
  P.drEPrim(M, ppUp, tpCut, 0, 1);
  P.drEPrim(M, ppDn, tpBend, 0, 1);
  P.drEPrim(M, ppDn, tpOust, 0, 1);
  P.drEPrim(M, ppUp, tpCut, ZPuansonMatrytsya, 4);

  if (StepFix.Type.Value() == TDieStepFixStrip::tsfFiksatorGrybkovyj)
    M.drCircle(StepFix.LD.x, StepFix.LD.y, R(25), 1);

  StepKnife.drOtvirNizPravyjV3(M, StepKnife.RU.x, StepKnife.RU.y, 0, 1, 1, false);
  StepKnife.drOtvirNizLivyjV3(M, StepKnife.LD.x, StepKnife.RU.y, 0, 1, 1, false);
  PlaneDirect.dr2D_Liva_V1(M, Slab.LD.x, 0, 0, 1, 1, false);
  PlaneDirect.dr2D_Prava_V1(M, Slab.RU.x - Y(11), 0, 0, 1, 1, false);
  M.drLine(Slab.RU.x, X(11), Slab.LD.x, X(11), 1);
  // The strip's edges across the base.
  for (Real x : {ZoneDetail.LD.x, ZoneDetail.RU.x})
    M.drLine(x, Base.LD.y, x, Base.RU.y, 2);

  if (ControlModel.ExistDetail(dsPryzymZorstkyj)) {
    TContDrawing NC(M);
    NC.Make(Slab.LD.x, Base.RU.y,
            dP(Slab.RU.x, Base.RU.y, dP(Slab.RU.x, SlabPress.RU.y, dP(Slab.LD.x, SlabPress.RU.y, nullptr))));
    NC.dr2D(1);
  }
  ClampPlans(M);
}

/// The stepped line A-A: from the pillar row down to the screw row, through
/// the blanking punch along its centre line (so that it, the pilots on that
/// line and the plates round it are cut, as the plates' sections cut their
/// windows), on to the pin row, down past the lower pillar.
std::vector<TPoint2D> SectionLinePoints()
{
  const Real xp = PlaneDirect.Xr, r = SocketPinDn.Radius;
  std::vector<TPoint2D> line = PillarScrewPinLine(Base.LD.x - 5, ColumnDirect.LD.x + R(1), xp - r - 4, xp + r + 5,
                                                  Base.RU.x + 5, SocketScrewDn.RU.y, SocketPinDn.RU.y);
  StepThroughBlankingPunch(line, 3, PlaneDirect.Xl + SocketScrewDn.Radius + 4, xp - r - 4);
  return line;
}

void SectionLine(TModeler3D& M, const std::vector<TPoint2D>& line)
{
  M.NewCut();
  for (const TPoint2D& p : line)
    M.ACT(p.x, p.y);
  M.DrawCut(Str("А"), 0);  // Cyrillic capital A
}

/// The boxes round the two ends of the section line that hold the end's
/// arrow and letter: 2.5 on from the end along the line and 4 back, 10.5 to
/// either side on paper.
std::vector<TRect2D> SectionLineEnds(TModeler3D& M, const std::vector<TPoint2D>& line)
{
  const Real paper = 1 / M.R2->Transf2D.ScaleMtr();
  std::vector<TRect2D> ends;
  if (line.size() < 2)
    return ends;
  for (const auto& [end, next] : {std::pair{line.front(), line[1]}, std::pair{line.back(), line[line.size() - 2]}}) {
    const Real l = std::hypot(next.x - end.x, next.y - end.y);
    const Real ux = l > 0 ? (next.x - end.x) / l : 1, uy = l > 0 ? (next.y - end.y) / l : 0;
    TRect2D box;
    box.SetEmpty();
    for (Real along : {-4.0, 2.5})
      for (Real across : {-10.5, 10.5})
        box.Add(TPoint2D(end.x + (along * ux - across * uy) * paper, end.y + (along * uy + across * ux) * paper));
    ends.push_back(box);
  }
  return ends;
}

/// The heights of the layers of the stack along the die plate's right edge,
/// each from its bottom, and the overall height; answers the boxes their
/// values take: each centred on its dimension line's middle, 1 to 4.5 left
/// of it on paper, 0.7 of 3.5 a character of the value (to a tenth, as the
/// sheet shows it). A value that does not fit between its arrows on paper,
/// at the reduction the sheet's views will at least take, stands beyond one
/// of them, 1 past the arrowheads (above the upper one, else below the
/// lower), where it keeps half a millimetre from the values of its line and
/// a quarter from the extension lines that cross its band; without such a
/// place, at the nearest clear place beyond either arrow up to 10 on paper
/// past it.
std::vector<TRect2D> LayerDimensions(TModeler3D& M)
{
  const Real x = Slab.RU.x;
  const Real scale = M.R2->Transf2D.ScaleMtr();
  // Paper millimetres a millimetre of the view takes on the reduced sheet:
  // the plan and the section as they stand, with the callouts still to come
  // round them (their rows up to 15 off the die set, the number on its
  // shelf, and the 10 more a callout keeps from the frame).
  const Real reduction = std::max<Real>(1, ReductionAtLeast(M, true, 30));
  const Real paper = scale / reduction;
  // The lines stand 35, 23 and 11 right of the lower base; the outer one
  // further out where the section reaches further (the pillars' bushes),
  // so that its values, 1 to 4.5 left of it, keep 1.5 from the section's
  // outline on the reduced sheet.
  const Real right = CurrentViewRight(M, Base.RU.x);
  const Real D1 = Base.RU.x + 23 - Slab.RU.x, D2 = D1 - 12;
  const Real D0 = std::max(D1 + 12, (right - Slab.RU.x) * scale + 6 * reduction);
  struct TLayer {
    Real Value, Offset, Bottom;
  };
  std::vector<TLayer> layers;
  // One dimension from bottom up by value; answers its top.
  auto dim = [&](Real value, Real offset, Real bottom) {
    layers.push_back({value, offset, bottom});
    return bottom + value;
  };
  Real top = dim(Base.DnThickness, D0, 0);
  top = dim(PlateDnThickness, D1, top);
  top = dim(StampPuansonDnThickness, D0, top);
  top = dim(Bufer.DnThickness, D0, top);
  top = dim(Slab.DnThickness, D0, top);
  const Real sheetBottom = top;
  const Real sheetTop = dim(DetailThickness, D2, sheetBottom);
  // With the rigid stripper the rails stand on the die plate beside the
  // sheet and the stroke starts on their top; without it both start on the
  // sheet.
  const Boolean stripper = ControlModel.ExistDetail(dsPryzymZorstkyj);
  const Real railBottom = stripper ? sheetBottom : sheetTop;
  const Real railTop = dim(PlaneDirect.Thickness, D1, railBottom);
  top = dim(DieLenMove, D1, stripper ? railTop : railBottom);
  top = dim(Slab.UpThickness, D0, top);
  top = dim(Bufer.UpThickness, D0, top);
  top = dim(SlabPress.Thickness, D0, top);
  top = dim(StampAirStratumThickness, D0, top);
  top = dim(StampPuansonUpThickness, D0, top);
  top = dim(PlateUpThickness, D1, top);
  dim(Base.UpThickness, D0, top);
  dim(StampThickness, D0 + 12, 0);

  const std::size_t n = layers.size();
  std::vector<Real> widths(n, 0);  // of each value on paper; 0 for none
  for (std::size_t i = 0; i < n; ++i) {
    const Real tenths = std::round(std::fabs(layers[i].Value) * 10);
    if (tenths <= 0)
      continue;
    const Real whole = std::floor(tenths / 10);
    const Real digits = whole >= 1 ? std::floor(std::log10(whole)) + 1 : 1;
    widths[i] = 0.7 * 3.5 * (digits + (std::fmod(tenths, 10) != 0 ? 2 : 0));
  }
  auto fits = [&](std::size_t i) { return widths[i] + 1 <= std::fabs(layers[i].Value) * paper + 1e-9; };
  // What a value beyond an arrow keeps clear of along its line: the values
  // of its line (its own left out) and the ends of the dimensions whose
  // extension lines reach its line or further.
  struct TSpan {
    Real From, To, Gap;
  };
  std::vector<std::vector<TSpan>> values(n);  // the spans the values of each line take
  std::vector<Real> at(n, std::nan(""));      // each value's centre along its line
  for (std::size_t i = 0; i < n; ++i)
    if (widths[i] > 0 && fits(i))
      at[i] = layers[i].Bottom + layers[i].Value / 2;
  auto clear = [&](std::size_t own, Real from, Real to) {
    for (std::size_t j = 0; j < n; ++j) {
      if (j == own)
        continue;
      const TLayer& o = layers[j];
      if (o.Offset == layers[own].Offset && !std::isnan(at[j])) {
        const Real half = widths[j] / 2 / paper, gap = 0.5 / paper;
        if (to + gap > at[j] - half && from - gap < at[j] + half)
          return false;
      }
      if (o.Offset >= layers[own].Offset - 1e-9)
        for (Real end : {o.Bottom, o.Bottom + o.Value})
          if (to + 0.25 / paper > end && from - 0.25 / paper < end)
            return false;
    }
    return true;
  };
  std::vector<Integer> kinds(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const TLayer& l = layers[i];
    if (widths[i] <= 0 || fits(i))
      continue;
    const Real length = std::fabs(l.Value) * paper, w = widths[i] / paper;
    // How far past an end the arrowheads reach: the other one's tip beyond
    // the end when the line is shorter than an arrowhead.
    const Real past = (std::max<Real>(0, 3.5 - length) + 1) / paper;
    const Real lo = l.Bottom, hi = l.Bottom + l.Value;
    if (l.Value <= 30 && clear(i, hi + past, hi + past + w)) {
      kinds[i] = 1, at[i] = hi + past + w / 2;
      continue;
    }
    if (l.Value <= 30 && clear(i, lo - past - w, lo - past)) {
      kinds[i] = -1, at[i] = lo - past - w / 2;
      continue;
    }
    // Further beyond either end: the nearest place clear of them all.
    Real best = std::nan("");
    auto consider = [&](Real centre) {
      const Real beyond = centre > hi ? centre - w / 2 - hi : lo - centre - w / 2;
      if (beyond >= past - 1e-9 && beyond <= 10 / paper + 1e-9 && clear(i, centre - w / 2, centre + w / 2) &&
          (std::isnan(best) || beyond < (best > hi ? best - w / 2 - hi : lo - best - w / 2) - 1e-9))
        best = centre;
    };
    for (std::size_t j = 0; j < n; ++j) {
      const TLayer& o = layers[j];
      for (Real end : {o.Bottom, o.Bottom + o.Value})
        for (Real side : {-1.0, 1.0})
          consider(end + side * (0.25 / paper + w / 2 + 1e-6));
      if (o.Offset == l.Offset && !std::isnan(at[j]))
        for (Real side : {-1.0, 1.0})
          consider(at[j] + side * (widths[j] / 2 / paper + 0.5 / paper + w / 2 + 1e-6));
    }
    kinds[i] = std::isnan(best) ? 0 : 2;
    at[i] = std::isnan(best) ? (lo + hi) / 2 : best;
  }

  std::vector<TRect2D> boxes;
  for (std::size_t i = 0; i < n; ++i) {
    const TLayer& l = layers[i];
    const Integer kind = kinds[i];
    M.drDimVL(l.Value, l.Offset, kind == 2 ? 0 : kind, x, l.Bottom, x, l.Bottom + l.Value, NoText(), NoText(),
              NoText());
    if (kind == 2)
      M.drDimLTextAt(x + l.Offset / scale - 1 / paper, at[i]);
    if (widths[i] <= 0)
      continue;
    // A value between its arrows keeps the box it always had; one beyond
    // them takes its room on the reduced sheet.
    const Real line = x + l.Offset / scale;
    const Real middle = kind == 0 ? l.Bottom + l.Value / 2 : at[i];
    const Real half = kind == 0 ? widths[i] / 2 / scale : widths[i] / 2 / paper;
    const Real across = kind == 0 ? scale : paper;
    boxes.push_back(TRect2D(TPoint2D(line - 4.5 / across, middle - half), TPoint2D(line - 1 / across, middle + half)));
  }
  return boxes;
}

/// Writes the designation and the name into the specification object the
/// host-API modeler made last, when it is not Before (another modeler
/// makes none).
void NameSpcObject(const IZelmarAPIObjectPtr& Before, const Str& Marking, const Str& Name)
{
  const zrapi::ISpecificationBaseObjectPtr o(drApi::MA.R3->Obj);
  if (!o || drApi::MA.R3->Obj == Before)
    return;
  const zrapi::ISpecificationColumnsPtr columns = o->GetColumns();
  for (const auto& [type, text] : {std::pair{zrapi::zrSColumnMark, Marking}, std::pair{zrapi::zrSColumnName, Name}}) {
    zrapi::ISpecificationColumnPtr column = columns ? columns->GetColumn(type, 1, 0) : nullptr;
    zrapi::ITextPtr t = column ? column->GetText() : nullptr;
    if (t)
      t->SetStr(drApi::ToWide(text));
  }
  o->Update();
}

}  // namespace

namespace diestampdrawing {

void PlanCallouts(TPositionDetails& P)
{
  using namespace P7K;
  P.Clear();
  P.Add(NoPos, NoPos, dsZbirneKreslennya, 0, 1, tSborka);
  // Each punches' row once, with its quantity, pointed at where the first
  // punch of the row stands in the plan.
  const Integer punches = std::min<Integer>(DieCfg.Puansons.Count, TDieStamp::MaxPunchSuffix + 1);
  for (Integer i = 0; i < punches; ++i) {
    if (!DieControlModel.PunchCalledOut(i))
      continue;
    TPoint2D at(NoPos, NoPos);
    DieCfg.Puansons.PlanPoint(i, at);
    P.Add(at.x, at.y, dsPuanson, i, DieControlModel.PunchQuantity(i), tDetail);
  }
  const Real knifeY = (StepKnife.RU.y + StepKnife.LD.y) / 2;
  const Real railY = (SocketScrewDn.RU.y + Base.RU.y) / 2;
  const TPoint2D& fix = StepFix.LD;
  P.Add(PlaneDirect.Xl - Y(22) + Y(40) + Y(21), 0.5 * DieCfg.PlaceDetails.DieStep + StepKnife.RU.y, dsFiksatorKrok1,
        0, 1, tDetail);
  {
    // The stop's spring, at its middle between the head and the die plate.
    const TLimitFirstStepCut& S = LimitFirstStepCut;
    const Real x = ZoneDetail.LD.x - Y(21) + 2 * S.WidthCollar - S.Len + 0.5 * LimitFirstStepSpring.FreeHeight();
    P.Add(x, 0.5 * DieCfg.PlaceDetails.DieStep + StepKnife.RU.y, dsPruzynaFiksatoraKrok1, 0, 1, tDetail);
  }
  P.Add(fix.x, fix.y, dsFiksatorGrybkovyj, 0, 1, tDetail);
  P.Add(0.5 * ZoneDetail.RU.x, X(10), dsLotok, 0, 1, tDetail);
  P.Add(PlaneDirect.Xl, railY, dsPlankaNapravlyauchaLiva, 0, 1, tDetail);
  P.Add(PlaneDirect.Xr, railY, dsPlankaNapravlyauchaPrava, 0, 1, tDetail);
  P.Add(fix.x, fix.y, dsFiksatorPruzynnyj, 0, 1, tDetail);
  P.Add(fix.x + 0.25 * Y(31), fix.y + 0.5 * X(31), dsPlankaFiksatora, 0, 1, tDetail);
  P.Add(0.5 * StepKnife.Width + PlaneDirect.Xr - Y(41), knifeY, dsNizPravyj, 0, 1, tDetail);
  P.Add(PlaneDirect.Xl + Y(40) - 0.5 * StepKnife.Width, knifeY, dsNizLivyj, 0, 1, tDetail);
  P.Add(PlaneDirect.Xr, X(10), dtVyntLotka, 0, 1, tStandart);
  for (Integer i = 0; i < 3; ++i)
    P.Add(NoPos, NoPos, dtVyntLotka, 0, 1, tStandart);
  P.Add(ColumnDirect.RU.x + R(32), ColumnDirect.LD.y, dtVyntPryhvata, 0, 1, tStandart);
  P.Add(fix.x - 0.5 * Y(31), fix.y + 0.5 * X(31), dtVyntPidpruzynenogoFiksatora, 0, 1, tStandart);
}

void SectionCallouts(TPositionDetails& P)
{
  using namespace P7K;
  P.Clear();
  const TDieLevels L = DieStackLevels();
  const Real xL = ColumnLeft(), xR = ColumnRight();
  const Real Dn = Base.DnThickness, ST = StampThickness, Up = Base.UpThickness;
  const TRect2D& C = ColumnDirect;
  // The top of the stripper: the lower screws and pins end there.
  const Real H = Dn + L.H[6];
  P.Add(xL, 0.5 * Dn, dsOsnovaDn, 0, 1, tDetail);
  P.Add(xL, Dn + 0.5 * PlateDnThickness, dsPlytkaDn, 0, 1, tDetail);
  P.Add(C.LD.x, Dn + 0.5 * Z(3) + 10, dsKolonka1, 0, 1, tDetail);
  P.Add(C.RU.x, Dn + 0.5 * Z(3) + 10, dsKolonka2, 0, 1, tDetail);
  P.Add(C.LD.x - (R(6) + R(1)) / 2, Z(3) - 0.5 * Z(21), dsVtulka1, 0, 1, tDetail);
  P.Add(C.RU.x + (R(7) + R(2)) / 2, Z(3) - 0.5 * Z(21), dsVtulka2, 0, 1, tDetail);
  P.Add(xL, Dn + PlateDnThickness + 0.5 * StampPuansonDnThickness, dsPuansonotrymachDn, 0, 1, tDetail);
  P.Add(xL, Dn + PlateDnThickness + StampPuansonDnThickness + 0.5 * Bufer.DnThickness, dsBuferDn, 0, 1, tDetail);
  P.Add(xL, Dn + L.H[3] + 0.5 * Slab.DnThickness, dsMatrytsyaDn, 0, 1, tDetail);
  P.Add(xL, Dn + L.H[5] + 0.5 * SlabPress.Thickness, dsPryzymZorstkyj, 0, 1, tDetail);
  P.Add(UpDistBolt.LD.x, ST - Up + UpDistBolt.CollarHeight - 3, dsUpDystVynt, 0, 1, tDetail);
  P.Add(DnDistBolt.RU.x, DnDistBolt.CollarHeight + 3, dsDnDystVynt, 0, 1, tDetail);
  P.Add(PlaneDirect.Xl, H - 0.5 * Z(37), dtVyntDn, 0, 4, tStandart);
  P.Add(PlaneDirect.Xr, H - 0.5 * Z(37) - 20, dtShtyftDn, 0, 2, tStandart);
  const Real holderUp = ST - Up - PlateUpThickness - StampPuansonUpThickness;
  P.Add(xR, holderUp - Bufer.UpThickness - 0.5 * Slab.UpThickness, dsMatrytsyaUp, 0, 1, tDetail);
  P.Add(xR, holderUp - 0.5 * Bufer.UpThickness, dsBuferUp, 0, 1, tDetail);
  P.Add(xR, ST - Up - PlateUpThickness - 0.5 * StampPuansonUpThickness, dsPuansonotrymachUp, 0, 1, tDetail);
  P.Add(xL, ST - Up - 0.5 * PlateUpThickness, dsPlytkaUp, 0, 1, tDetail);
  P.Add(xL, ST - 0.5 * Up, dsOsnovaUp, 0, 1, tDetail);
  P.Add(PlaneDirect.Xl, ST - 0.5 * Z(37), dtVyntUp, 0, 4, tStandart);
  P.Add(PlaneDirect.Xr, ST - 0.5 * Z(37), dtShtyftUp, 0, 2, tStandart);
  P.Add(Tail.X + R(9) - 1, ST + 1, dsHvostovyk, 0, 1, tDetail);
  P.Add(Tail.X - R(12), ST - 0.5 * Z(17), dtVyntFlantsyaHvostovyka, 0, 1, tStandart);
}

void NoteDieBodies(const TArrayOf<P7K::TPart>& Placed)
{
  std::map<std::pair<Integer, Integer>, Integer> count;
  for (Integer i = 0; i < Placed.Count; ++i)
    ++count[{Placed[i].Id.DC(), Placed[i].Id.Suffics()}];
  TDieBodyNote& note = BodyNote();
  const std::lock_guard<std::mutex> lock(note.Lock);
  note.Count = std::move(count);
}

Integer DieBodies(Integer Detail, Integer Suffics)
{
  TDieBodyNote& note = BodyNote();
  const std::lock_guard<std::mutex> lock(note.Lock);
  if (note.Count.empty())
    return -1;
  const auto found = note.Count.find({Detail, Suffics});
  return found == note.Count.end() ? 0 : found->second;
}

std::vector<TPositionDetail> SpecificationLines(TModeler2D& M)
{
  TPositionDetails Plan(M), Section(M);
  PlanCallouts(Plan);
  SectionCallouts(Section);
  std::vector<TPositionDetail> Lines;
  for (const TPositionDetails* List : {&Plan, &Section})
    for (Integer i = 0; i < List->Count; ++i) {
      const TPositionDetail& P = (*List)[i];
      auto same = std::find_if(Lines.begin(), Lines.end(),
                               [&P](const TPositionDetail& L) {
                                 return L.TypeDetail == P.TypeDetail && L.Number == P.Number && L.Suffics == P.Suffics;
                               });
      if (same == Lines.end())
        Lines.push_back(P);
      else
        same->Count += P.Count;
    }
  std::stable_sort(Lines.begin(), Lines.end(), [](const TPositionDetail& a, const TPositionDetail& b) {
    return std::tie(a.TypeDetail, a.Number, a.Suffics) < std::tie(b.TypeDetail, b.Number, b.Suffics);
  });
  // The callouts point at a part once or give a fixed count (four screws,
  // two pins); the die holds as many bodies as its layout placed.
  for (TPositionDetail& L : Lines)
    if (const Integer Bodies = DieBodies(L.DC, L.Suffics); Bodies > 0)
      L.Count = Bodies;
  return Lines;
}

Str MarkingText(const Str& Marking)
{
  std::string s = Marking.toUtf8();
  std::string kept;
  kept.reserve(s.size());
  for (char c : s)
    if (c != '&' && c != '$')
      kept += c;
  return Str(kept.c_str());
}

}  // namespace diestampdrawing

void TDieStamp::dr2D() const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  const TOnlySizesKept sizesOnly(M);

  if (!M.drLeafStamp(dsZbirneKreslennya, 0, -Base.LD.x, -Base.RU.y - StampThickness - 25, true))
    return;
  M.drSaveLeaf();

  PlanView(M);
  PlanContents(M);
  TPositionDetails callouts(M);
  diestampdrawing::PlanCallouts(callouts);
  // The plan's callouts and their leaders keep off the section line's
  // letters and arrows, drawn after them.
  const std::vector<TPoint2D> section = SectionLinePoints();
  callouts.KeepOut = SectionLineEnds(M, section);
  callouts.drDetailsPos(0, X(11), Base.LD.x - 11, Base.RU.x + 11, Base.RU.y + 8, 0);

  SectionLine(M, section);
  const IDrawingObjectPtr line = LastObject(M);
  // The section stands 25 above everything the plan shows.
  const TDetailInfo& DI = M.R2->DI;
  const Real planTop = CurrentViewTop(M, DI.Top + Base.RU.y);
  M.drCloseView();
  M.drACutView7(DI.Left, planTop + 25 + Base.DnThickness, 0, 1.0, NoText(), line);
  if (auto* api = dynamic_cast<drApi::TModelerApi*>(&M))
    api->DrawIntoView(IViewPtr(api->LastObjRef()));  // the sizes and callouts go into the section
  M.drLayer(2);
  M.drMtr(0, -Base.DnThickness, 0, 1);
  // The callouts of the section keep off the values of its sizes.
  callouts.KeepOut = LayerDimensions(M);
  diestampdrawing::SectionCallouts(callouts);
  callouts.drDetailsPos(Tail.X, 20, Base.LD.x - 105, Base.RU.x + 15, StampThickness + 15, 0);
  M.drDeleteMtr();

  const Str marking = TDemStr[24] + Str(" ") + diestampdrawing::MarkingText(ControlModel.NameMarking);
  // The assembly's requirements: no hardness of a part of it stands here.
  M.drCloseViewTDemCloseLeaf(marking, TDemStr[23], NoText(), NoText());
}

void TDieStamp::dr2D_Spc() const
{
  if (!HasModeler())
    return;
  TModeler3D& M = Modeler();
  // The sheet goes under the assembly's file name: none without it.
  if (!ControlModel.SetCurrent(M, dsZbirneKreslennya, 0))
    return;
  M.drCreateLeafSpw(M.R2->DI.fileName, Str("Спецификация штампа ") + ControlModel.NameMarking);
  M.drShtamp();
  // The die's composition: a line per part, with its files, its
  // designation (none for a standard part) and its name.
  for (const TPositionDetail& L : diestampdrawing::SpecificationLines(M)) {
    const Boolean Own = L.TypeDetail == P7K::tSborka || L.TypeDetail == P7K::tDetail;
    const Str Text = Own ? ControlModel.sfDetail(L.DC, L.Suffics) : ControlModel.NameDet(L.DC, 0);
    const IZelmarAPIObjectPtr Before = drApi::MA.R3->Obj;
    M.drSpcObject(P7K::TSectionSpc(L.TypeDetail), Text, L.Number, L.Count);
    NameSpcObject(Before, Own ? ControlModel.MarkingDet(L.DC, L.Suffics) : Str(), ControlModel.NameDet(L.DC, L.Suffics));
  }
  M.drCloseLeafSpw(true);
}
