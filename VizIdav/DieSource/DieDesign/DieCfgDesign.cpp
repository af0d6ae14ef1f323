// The design driver of the die: the punch-to-die clearance, the pressure
// centre of the punches and their move into the die plan, the working zone,
// the lower die plate and the plate outline, the step-knife window or the
// first-step stop, the step fixator, then the rails, the distance bolts, the
// die set and the stack; and the dependences of the linked standard sizes.
//
// Die-plan coordinates, mm: a strip point (x, y) (x along the feed) is
// shifted by the pressure-centre shift (mdx, mdy) and turned by +90 degrees,
// giving (-(y + mdy), x + mdx): die-plan x runs across the strip, y along the
// feed.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/TDependence.h"
#include "Service/Core/TMemory.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Geom2D/Contour.h"
#include "Service/Geom2D/Elements.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieCfg.h"
#include "VizIdav/DieSource/DieDesign/DieNotStoredImpl.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace {

/// Width of the step knife the driver designs with, mm.
constexpr Real KnifeWidth = 8;
/// The step fixators' pin and collar radii, mm.
constexpr Real FixatorRadius = 4;
constexpr Real FixatorCollarRadius = 6;
/// The least plate outline, about the pressure centre, mm.
constexpr Real LeastPlateHalfWidth = 40;
constexpr Real LeastPlateHalfHeight = 50;
/// Plate outlines are moved outward to multiples of this, mm.
constexpr Real OutlineStep = 5;

/// The 0-based knife step chosen in the strip layout (0 when the list has no value).
Integer KnifeStepIndex(const TPlaceDetails& PD)
{
  return PD.StepKnifedStep.GetPtr() ? PD.StepKnifedStep.Value() : 0;
}

/// The rectangle of the contour when it has segments; an empty rectangle otherwise.
TRect2D ContourRect(const TContour* C)
{
  TRect2D r;
  r.SetEmpty();
  if (C && C->Count > 0)
    C->Rect(r);
  return r;
}

/// The contour the punch was laid out with: the oriented copy of its first
/// chain, else its first contour; null when it has none with segments.
const TContour* LaidOutContour(TPuanson& P)
{
  for (const TContour* c : {P.AEdge.SPrimitivs(), P.AEdge.OPrimitivs()})
    if (c && c->Count > 0)
      return c;
  return nullptr;
}

/// The working zone along the feed in strip coordinates: Start from the
/// strip layout (the full strip before the knife and the knife's step), End
/// the far end of the punches as laid out (their first contours and their
/// outline extents). False for an empty punch set.
Boolean FeedRange(TPuansons& Punches, const TPlaceDetails& PD, Real& Start, Real& End, Boolean AtTheirSteps = true)
{
  TRect2D all;
  all.SetEmpty();
  for (Integer i = 0; i < Punches.Count; ++i) {
    TPuanson& p = Punches[i];
    // Each punch where it works: its step along the strip on.
    TRect2D own;
    own.SetEmpty();
    own.Add(ContourRect(p.AEdge.OPrimitivs()));
    own.Add(ContourRect(p.AEdge.SPrimitivs()));
    TRect2D range;
    range.SetEmpty();
    p.RangeIn(range);  // left as it is when the punch has no outline
    if (!range.IsEmpty())
      own.Add(range);
    if (own.IsEmpty())
      continue;
    if (AtTheirSteps)
      own.LD.x += p.dStep * PD.DieStep, own.RU.x += p.dStep * PD.DieStep;
    all.Add(own);
  }
  if (Punches.Count == 0)
    return false;
  Start = PD.MinX + PD.dXl + KnifeStepIndex(PD) * PD.DieStep;
  End = all.IsEmpty() ? Start : all.RU.x;
  return true;
}

/// A rectangle from its corners.
void SetRect(TRect2D& R, Real x1, Real y1, Real x2, Real y2)
{
  R.LD.x = x1;
  R.LD.y = y1;
  R.RU.x = x2;
  R.RU.y = y2;
}

/// The play the first-step stop keeps from the pins and pillars, mm.
constexpr Real StopPlay = 1;
/// The least room its spring keeps between the head and the plate, mm.
constexpr Real LeastStopSpring = 10;

/// Where the assembly sets the first-step stop along the feed: half a
/// strip step beyond the knife window.
Real StopCentre(const TPlaceDetails& PD) { return StepKnife.RU.y + 0.5 * PD.DieStep; }

/// The die-set pins on the left rail line, which the stop's slide and its
/// spring cross, moved off the band they take along the feed (with the
/// play): a row that meets it goes to the nearer side of it that still
/// leaves the screws' heads their room, the upper pins with the lower ones.
/// A row with no such side stays.
void KeepPinsOffTheStop(const TPlaceDetails& PD)
{
  const Real r = SocketPinDn.Radius;
  if (r <= 0)
    return;
  const Real yc = StopCentre(PD);
  const Real half = std::max(LimitFirstStepCut.Width, LimitFirstStepSpring.Diameter()) / 2 + StopPlay + r;
  const Real screw = 2 * SocketScrewDn.Radius + StopPlay + r;
  const Real lo = SocketScrewDn.LD.y + screw, hi = SocketScrewDn.RU.y - screw;
  for (Real* y : {&SocketPinDn.LD.y, &SocketPinDn.RU.y}) {
    if (std::fabs(*y - yc) >= half)
      continue;
    const Real above = yc + half, below = yc - half;
    const Boolean up = above <= hi, down = below >= lo;
    if (up && (!down || above - *y <= *y - below))
      *y = above;
    else if (down)
      *y = below;
  }
  SocketPinUp.LD.y = SocketPinDn.LD.y;
  SocketPinUp.RU.y = SocketPinDn.RU.y;
}

/// The first-step stop's head drawn in from its longest reach where a
/// guide pillar beside the plate's left edge would meet it or its spring
/// (the pillar's collar counts, and the play), down to the least room of
/// the spring; the slide spans from the head to the working zone.
void ReachOfTheStop(const TPlaceDetails& PD)
{
  TLimitFirstStepCut& stop = LimitFirstStepCut;
  const Real edge = Slab.LD.x, yc = StopCentre(PD);
  const Real R = std::max(ColumnDirect.Radius, ColumnDirect.CollarRadius) + StopPlay;
  // How far in x a pillar at (cx, cy) reaches over a band of half-width
  // `half` about the stop's line; -infinity where it stays clear of it.
  const auto over = [&](Real cx, Real cy, Real half) {
    const Real d = std::max(Real(0), std::fabs(cy - yc) - half);
    return d < R ? cx + std::sqrt(R * R - d * d) : -std::numeric_limits<Real>::infinity();
  };
  Real reach = TLimitFirstStepCut::HeadOut;
  for (const Real cx : {ColumnDirect.LD.x, ColumnDirect.RU.x})
    for (const Real cy : {ColumnDirect.LD.y, ColumnDirect.RU.y}) {
      if (R <= 0 || cx >= edge)
        continue;
      // The head's outer face, and the spring beyond the head.
      const Real face = std::max(over(cx, cy, stop.Width / 2),
                                 over(cx, cy, LimitFirstStepSpring.Diameter() / 2) - stop.WidthCollar);
      reach = std::min(reach, edge - face);
    }
  stop.Reach = std::max(reach, stop.WidthCollar + LeastStopSpring);
  stop.Xl = edge - stop.Reach;
  stop.Xr = ZoneDetail.LD.x;
  stop.Len = stop.Xr - stop.Xl;
}

/// What the die model holds besides its stream form and the design may
/// change: kept before a design and put back when it fails.
class TDesignSnapshot
{
public:
  explicit TDesignSnapshot(TDieCfg& iC)
    : C(iC), EditedId(Registrator.EditedId), EditedStream(Registrator.EditedStream), Punches(iC.Puansons),
      NotStored(iC), StopHeightCollar(LimitFirstStepCut.HeightCollar), StopLen(LimitFirstStepCut.Len),
      StopReach(LimitFirstStepCut.Reach), KnifeStep(StepKnife.Step)
  {
    TKmfData w;
    C.toStream(w);
    w.to(Stream);
    // Writing the stream stores the edited values anew from the present
    // ones; the stored edits stay the user's.
    Registrator.EditedStream = EditedStream;
    for (Integer d = 0; d < DieControlModel.CountDetail; ++d)
      Numbers.push_back(DieControlModel.NumberDet(d));
  }
  TDesignSnapshot(const TDesignSnapshot&) = delete;
  TDesignSnapshot& operator=(const TDesignSnapshot&) = delete;

  /// Puts the die model back as it was when the snapshot was taken.
  void PutBack()
  {
    TArrayOf<THotPointData> hot(std::move(static_cast<TArrayOf<THotPointData>&>(C.HotPointsData)));
    const Str why = C.StreamError;
    TKmfData r;
    r.from(Stream);
    C.fromStream(r);
    C.StreamError = why;
    static_cast<TArrayOf<THotPointData>&>(C.HotPointsData) = std::move(hot);
    Registrator.EditedId = EditedId;
    Registrator.EditedStream = EditedStream;
    static_cast<TArrayOf<TPuanson>&>(C.Puansons) = Punches;
    NotStored.PutBack(C);
    LimitFirstStepCut.HeightCollar = StopHeightCollar;
    LimitFirstStepCut.Len = StopLen;
    LimitFirstStepCut.Reach = StopReach;
    StepKnife.Step = KnifeStep;
    for (Integer d = 0; d < static_cast<Integer>(Numbers.size()) && d < DieControlModel.CountDetail; ++d)
      DieControlModel.SetExistDet(d, Numbers[static_cast<size_t>(d)]);
  }

private:
  TDieCfg& C;
  std::vector<Byte> Stream;
  TArrayOf<int> EditedId;
  TMemory EditedStream;
  TArrayOf<TPuanson> Punches;
  DieStream::TNotStored NotStored;  ///< flags, buffer plates, springs, name
  Real StopHeightCollar, StopLen, StopReach, KnifeStep;
  std::vector<Integer> Numbers;
};

/// The full design, steps 2 to 13; true but for a design interrupted by an
/// exception, which the caller catches.
Boolean DesignWhole(TDieCfg& C)
{
  TPlaceDetails& PD = C.PlaceDetails;

  // Project flags and the clearance, half of the double-sided one.
  DieControlModel.SetProjectsVariable();
  ZPuansonMatrytsya = PunchClearance();

  C.EvaluatePressureCenter(false);

  // The strip steps the die covers, 1 to 3: those the working zone spans
  // along the feed as the punches were picked, and at least those the
  // punches work at (a blank cut out a step after its holes are pierced
  // covers two).
  Real start = 0, end = 0;
  if (PD.DieStep > TMathDef::metricNear && FeedRange(C.Puansons, PD, start, end, false)) {
    Integer first = C.Puansons[0].dStep, last = first;
    for (Integer i = 1; i < C.Puansons.Count; ++i)
      first = std::min(first, C.Puansons[i].dStep), last = std::max(last, C.Puansons[i].dStep);
    const Integer spanned = static_cast<Integer>(std::ceil((end - start) / PD.DieStep - 1e-6));
    CountStep = std::clamp(std::max(spanned, last - first + 1), 1, 3);
  } else {
    CountStep = 1;
  }

  // The lower die plate: a multiple of 10 less 2, at least what the lower
  // punches' ejectors and inserts need.
  Real T = DetailThickness + 7 + 1.2 * std::sqrt(ZoneDetail.Width() + ZoneDetail.Height());
  T = std::max(T, C.Puansons.MinSlabThickness(ppDn));
  T = MaxDivisible(T, 10.0) - 2;
  Slab.DnThickness = T;

  // The plate outline round the zone, on multiples of 5, at least the least plate.
  TRect2D& plate = Slab;
  SetRect(plate, ZoneDetail.LD.x - T, ZoneDetail.LD.y - T / 2, ZoneDetail.RU.x + T, ZoneDetail.RU.y + T / 2);
  plate.EnlargeDivisible(OutlineStep);
  plate.Add(TRect2D(TPoint2D(-LeastPlateHalfWidth, -LeastPlateHalfHeight),
                    TPoint2D(LeastPlateHalfWidth, LeastPlateHalfHeight)));

  // The strip's channel: its right edge against the right rail (the
  // knife's side), its left rail the strip's play beyond its left edge, not
  // at the zone's edge rounded out for the plate. The stop works in the
  // left rail; the rails take the channel once the fixator is placed.
  const Real channelLeft = -(PD.MaxY + PD.DeltaY + C.mdy) - TDieCfg::StripGuideClearance(PD);

  TLimitFirstStepCut& stop = LimitFirstStepCut;
  if (vStepKnife) {
    // Room for the knives beside the zone.
    plate.RU.x = ZoneDetail.RU.x + T + StepKnife.Width;
    if (vTwoStepKnife)
      plate.LD.x = ZoneDetail.LD.x - T - StepKnife.Width;
    static_cast<TRect2D&>(SlabPress) = plate;
  } else {
    // The first-step stop beside the zone, its notch beyond the knife window.
    static_cast<TRect2D&>(SlabPress) = plate;
    stop.Xl = plate.LD.x - TLimitFirstStepCut::HeadOut;
    stop.Xr = channelLeft;
    stop.Yd = StepKnife.RU.y + 8 + (CountStep == 3 ? PD.DieStep : 0);
    stop.Yu = stop.Yd + stop.Width;
    stop.Len = channelLeft - plate.LD.x + TLimitFirstStepCut::HeadOut;
    stop.HeightCollar = PlaneDirect.Thickness - 0.5;
  }

  // The step fixator, before the rails read the plate outline it may raise.
  const int fix = StepFix.Type.GetPtr() ? StepFix.Type.Value() : 0;
  if (fix == TDieStepFixStrip::tsfFiksatorPruzynnyj || fix == TDieStepFixStrip::tsfFiksatorPruzynnyjDn)
    StepFix.PlateWidth = StepFix.PlateHeight = 2 * FixatorCollarRadius + 19.4;
  C.EvaluateStepFix(false);
  ZoneDetail.LD.x = channelLeft;

  C.DesignPlaneDirect();
  if (!vStepKnife)
    KeepPinsOffTheStop(PD);
  stop.HeightCollar = PlaneDirect.Thickness - 0.5;
  C.DesignDistScrew(false);
  plate.EnlargeDivisible(OutlineStep);
  static_cast<TRect2D&>(SlabPress) = plate;

  // A standard die set and block when the user asks for them and they fit;
  // otherwise the pillars, the base and the stack by rule.
  if (!(C.SelectSocket(false) && C.SelectBase(false, plate.Height(), plate.Width()))) {
    C.DesignBaseStamp(false);
    C.DesignStampThickness(false);
  }
  // The stop's tooth from the rails as they are sized now; its head clear
  // of the pillars as they stand now.
  stop.HeightCollar = PlaneDirect.Thickness - 0.5;
  if (!vStepKnife)
    ReachOfTheStop(PD);
  return true;
}

}  // namespace

Boolean TDieCfg::LoadDataPunsonsAndStrip() { return Puansons.Count > 0; }

Boolean TDieCfg::Design(Boolean Recalculate)
{
  DesignError.Clear();
  if (!Recalculate && !LoadDataPunsonsAndStrip())
    return false;
  std::optional<TDesignSnapshot> kept;
  try {
    kept.emplace(*this);
    if (Recalculate) {
      // The stack's lengths depend on which details the die has: taken from
      // the die as it stands, not from a design this session ran before
      // (a rebuild in a new session has run none).
      DieControlModel.SetProjectsVariable();
      DesignStampThickness(true);
      return true;
    }
    return DesignWhole(*this);
  } catch (const std::exception& e) {
    DesignError = Str(e.what());
  } catch (...) {
  }
  if (DesignError.Empty())
    DesignError = Str("the die design failed");
  // Nothing was changed before the snapshot stood.
  if (kept) {
    try {
      kept->PutBack();
    } catch (...) {
      DesignError = DesignError + Str("; the die model could not be put back");
    }
  }
  return false;
}

Boolean TDieCfg::EvaluatePressureCenter(Boolean)
{
  if (Puansons.Count == 0)
    return false;
  const TPlaceDetails& PD = PlaceDetails;

  // 1. The force-weighted centre of the punches; the shift brings it to the origin.
  Tail.LenContoursCut = 0;
  TRect2D extents;
  Real cx = 0, cy = 0;
  Puansons.CenterPressAndGabaryt(extents, Tail.LenContoursCut, cx, cy);
  mdx = -cx;
  mdy = -cy;

  // 2. The punches' companions into the die plan; the shank on the centre.
  {
    P7K::TModelerP7K m;
    Puansons.Move(m, mdx, mdy, 90, nullptr);
  }
  Tail.X = Tail.Y = 0;

  // 3-4. The working zone in strip coordinates, mapped into the die plan.
  Real start = 0, end = 0;
  FeedRange(Puansons, PD, start, end);
  const Real bottom = PD.MinY + PD.DeltaY, top = PD.MaxY + PD.DeltaY;
  {
    P7K::TModelerP7K m;
    m.drMtr(0, 0, 90, 1);
    m.drMtr(mdx, mdy, 0, 1);
    TRect2D zone;
    zone.SetEmpty();
    const TPoint2D corners[] = {{start, bottom}, {start, top}, {end, bottom}, {end, top}};
    for (const TPoint2D& p : corners) {
      TPoint2D q;
      m.R2->Transf2D.xyMtr(p.x, p.y, q.x, q.y);
      zone.Add(q);
    }
    m.drDeleteMtr();
    m.drDeleteMtr();
    ZoneDetail = zone;
  }

  // 5. The step-knife window: one strip step from the knife's step on.
  const Real S = PD.DieStep;
  const Integer k = KnifeStepIndex(PD);
  const Real xL = ZoneDetail.LD.x, xR = ZoneDetail.RU.x;
  const Real y0 = ZoneDetail.LD.y - k * S, y1 = y0 + S;
  SetRect(StepKnife, xL, y0, xR, y1);

  // 6. The knife's sizes; its cuts join the pressure centre.
  if (vStepKnife) {
    TDieStepKnife& K = StepKnife;
    K.Cut = PD.StepKnifeCut;
    if (K.Type.GetPtr() && PD.StepKnifeType.GetPtr())
      K.Type = PD.StepKnifeType.Value();
    K.Width = KnifeWidth;
    K.Step = S;
    if (K.dStep.GetPtr() && PD.StepKnifedStep.GetPtr())
      K.dStep = PD.StepKnifedStep.Value();
    K.LD.x += K.Cut;
    K.RU.x -= K.Cut;
    ZoneDetail.LD.y = std::min(ZoneDetail.LD.y, y0);
    Real L = Tail.LenContoursCut;
    if (AbsZn(L)) {
      const Real c = K.Cut, ym = (y0 + y1) / 2;
      TPoint2D P(Tail.X, Tail.Y);
      // Each knife adds its step along the window's edge and its cut at the
      // window's top, beside the edge.
      const auto join = [&](Real xEdge, Real xCut) {
        P = TPoint2D((L * P.x + S * xEdge) / (L + S), (L * P.y + S * ym) / (L + S));
        P = TPoint2D(((L + S) * P.x + c * xCut) / (L + S + c), ((L + S) * P.y + c * y1) / (L + S + c));
        L += S + c;
      };
      join(xR, xR + c / 2);
      if (vTwoStepKnife)
        join(xL, xL - c / 2);
      Tail.X = P.x;
      Tail.Y = P.y;
      Tail.LenContoursCut = L;
    }
  }

  // 8. The zone's edges outward to multiples of 5.
  ZoneDetail.EnlargeDivisible(OutlineStep);
  return true;
}

Real TDieCfg::StripGuideClearance(const TPlaceDetails& PD)
{
  constexpr Real Narrow = 100, NarrowPlay = 0.5, WidePlay = 1;
  Real play = PD.MaxY - PD.MinY > Narrow ? WidePlay : NarrowPlay;
  if ((PD.UnionGaps & TPlaceDetails::mGapWidthLeft) != 0)
    play = std::min(play, PD.GapByWidthLeft / 2);
  if ((PD.UnionGaps & TPlaceDetails::mGapWidthRight) != 0)
    play = std::min(play, PD.GapByWidthRight / 2);
  return std::max<Real>(0, play);
}

Boolean TDieCfg::EvaluateStepFix(Boolean)
{
  TDieStepFixStrip& F = StepFix;
  const int kind = F.Type.GetPtr() ? F.Type.Value() : 0;
  const Real x = (ZoneDetail.LD.x + ZoneDetail.RU.x) / 2;
  if (kind == TDieStepFixStrip::tsfFiksatorGrybkovyj) {
    F.Radius = FixatorRadius;
    F.CollarRadius = FixatorCollarRadius;
    F.CollarHeight = std::min(Real(5), Real(TMathDef::Round(DetailThickness)));
    // Down from above the zone until the collar meets a punch, then one
    // strip step further along the feed.
    Real y = 2 * F.CollarRadius + ZoneDetail.RU.y + 2;
    for (;;) {
      const Real before = y;
      y -= 1;
      // The collar taken back into strip coordinates, where the punches' contours are.
      const TCircle collar(y - mdx, -x - mdy, F.CollarRadius);
      Boolean meets = false;
      for (Integer i = 0; i < Puansons.Count && !meets; ++i) {
        const TContour* c = LaidOutContour(Puansons[i]);
        meets = c && c->InterSect(&collar) > 0;
      }
      if (meets || before <= ZoneDetail.LD.y)
        break;
    }
    y += PlaceDetails.DieStep + 1;
    F.LD.x = x;
    F.LD.y = y;
    return true;
  }
  if (kind == TDieStepFixStrip::tsfFiksatorPruzynnyj || kind == TDieStepFixStrip::tsfFiksatorPruzynnyjDn) {
    F.Radius = FixatorRadius;
    F.CollarRadius = FixatorCollarRadius;
    F.CollarHeight = 2;
    const Real S = PlaceDetails.DieStep;
    // The fixator stands the first whole number of steps beyond 24 mm past the zone.
    const Real steps = S > TMathDef::metricNear ? std::ceil(24 / S) * S : 0;
    const Real y = ZoneDetail.RU.y - 6 + steps + 1;
    F.LD.x = x;
    F.LD.y = y;
    SlabPress.RU.y = std::max(SlabPress.RU.y, F.CollarRadius + y + 10);
    Slab.RU.y = std::max(Slab.RU.y, y + F.PlateHeight / 2);
    return true;
  }
  return false;
}

void TDieCfg::MakeDependences()
{
  TDependences& D = Dependences;
  D.Clear();
  if (D.FSize < 1)  // the storage is kept, and holds at least one entry
    D.SetSize(1, false);
  D.Equ(ColumnDirect.OFRadius, ColumnDirect.Radius);
  D.Equ(ColumnDirect.CollarRadius, ColumnDirect.Radius, FixColumn.Is(2) ? 4 : 0);  // 2: held by clamps
  D.Equ(ColumnDirect.FRadius, ColumnDirect.Radius);
  D.Equ(ColumnPlug.LPRadius, ColumnDirect.Radius);
  D.MoreEqu(ColumnPlug.Radius, ColumnDirect.Radius, 5);
  D.MoreEqu(ColumnPlug.CollarRadius, ColumnPlug.Radius, 5);
  for (TStampLeaderPinBushing* b : {&PlugSlabUp, &PlugSlabDn}) {
    D.Equ(b->LPRadius, ColumnPlug.LPRadius);
    D.Equ(b->Radius, ColumnDirect.Radius);
    D.Equ(b->CollarRadius, ColumnPlug.CollarRadius);
    D.Equ(b->LPRadius, ColumnDirect.Radius);
  }
  for (TScrew* s : {&SocketScrewUp, &SocketScrewDn}) {
    D.Equ(s->HeadRadius, 2, s->Radius, 0);
    D.Equ(s->HeadLen, 0.9, s->HeadRadius, 1);
  }
}
