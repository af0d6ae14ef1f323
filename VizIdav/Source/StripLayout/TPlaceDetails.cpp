// The strip layout: defaults, the one-part optimisation, the positions of one
// step, the strip extents, the copy transform and the copy of a layout.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Mathemat3d/Mathemat3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr Real DegToRad = 0.017453292519943295;
constexpr Real RadToDeg = 57.29577951308232;

/// The turn of the part on the strip is tried from 0 to 180 degrees by 5.
constexpr Integer TrialStep = 5;
constexpr Integer TrialLast = 180;
/// The largest start of the step search, mm.
constexpr Real MaxStart = 1e6;

/// Sets the single position (dx 0, dy 0, Angle).
void SinglePosition(TArrayOf<TPlaceDetail>& A, Real Angle)
{
  A.Clear();
  A.Add(TPlaceDetail(0, 0, Angle));
  A.Current = 0;
}

/// Shows the optimisation message and leaves the single position (0, 0, 0).
Boolean OptimisationFailed(TArrayOf<TPlaceDetail>& A)
{
  Messager.LiftBox(DC(TString(" Ошибка оптимизации раскроя ")), TMessager::toAlways);
  SinglePosition(A, 0);
  return false;
}

/// The contour moved by (-x, -y) and then turned through Angle about the origin.
void ToPartFrame(TContour& C, Real x, Real y, Real Angle)
{
  C.Mtr(-x, -y, 0, 1);
  C.Mtr(0, 0, Angle, 1);
}

/// A straight piece of an outline's approximation.
struct TChord {
  TPoint2D a, b;
  Real x0, y0, x1, y1;  ///< its box
};

/// The distance from p to the segment a-b.
Real ToSegment(const TPoint2D& p, const TPoint2D& a, const TPoint2D& b) { return p.DistanceTo(TLineSeg(a, b)); }

/// The loop each item of C lies in (items whose ends meet within 1e-4
/// share one, found as the root of their group); Ends receives the start
/// and the end of each item, Leftmost the item of the leftmost point (-1
/// without items).
std::vector<Integer> LoopOfItems(const TContour& C, std::vector<TPoint2D>& Ends, Integer& Leftmost)
{
  const Integer n = C.Count;
  Ends.assign(static_cast<std::size_t>(2 * n), TPoint2D());
  std::vector<Integer> group(static_cast<std::size_t>(n));
  Leftmost = -1;
  Real xLeft = 1e300;
  for (Integer i = 0; i < n; ++i) {
    const TCurve2D* c = C.GetSegment(i);
    c->PointOn(c->GetTMin(), Ends[static_cast<std::size_t>(2 * i)]);
    c->PointOn(c->GetTMax(), Ends[static_cast<std::size_t>(2 * i + 1)]);
    group[static_cast<std::size_t>(i)] = i;
    TRect2D box;
    c->Rect(box);
    if (box.LD.x < xLeft) {
      xLeft = box.LD.x;
      Leftmost = i;
    }
  }
  const auto root = [&](Integer i) {
    while (group[static_cast<std::size_t>(i)] != i)
      i = group[static_cast<std::size_t>(i)] = group[static_cast<std::size_t>(group[static_cast<std::size_t>(i)])];
    return i;
  };
  for (std::size_t i = 0; i < Ends.size(); ++i)
    for (std::size_t j = i + 1; j < Ends.size(); ++j)
      if (std::fabs(Ends[i].x - Ends[j].x) <= 1e-4 && std::fabs(Ends[i].y - Ends[j].y) <= 1e-4)
        group[static_cast<std::size_t>(root(static_cast<Integer>(j / 2)))] = root(static_cast<Integer>(i / 2));
  for (Integer i = 0; i < n; ++i)
    group[static_cast<std::size_t>(i)] = root(i);
  return group;
}

/// The chords of the outer loop of C: the items chained end to start
/// (within 1e-4) with the item of the leftmost point, each straight segment
/// as it is and every other item cut into chords of at most 0.2 mm. Sag
/// receives the largest distance of a chord's middle from its item.
std::vector<TChord> OuterChords(const TContour& C, Real& Sag)
{
  Sag = 0;
  const Integer n = C.Count;
  std::vector<TPoint2D> ends;
  Integer leftmost = -1;
  const std::vector<Integer> loop = LoopOfItems(C, ends, leftmost);
  const auto root = [&](Integer i) { return loop[static_cast<std::size_t>(i)]; };

  std::vector<TChord> chords;
  const auto add = [&](const TPoint2D& a, const TPoint2D& b) {
    chords.push_back({a, b, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
  };
  for (Integer i = 0; leftmost >= 0 && i < n; ++i) {
    if (root(i) != root(leftmost))
      continue;
    const TCurve2D* c = C.GetSegment(i);
    if (c->IsType() == tLineSeg) {
      add(ends[static_cast<std::size_t>(2 * i)], ends[static_cast<std::size_t>(2 * i + 1)]);
      continue;
    }
    const Real len = c->GetMetricLength();
    const Integer pieces = std::clamp(static_cast<Integer>(std::ceil(len / 0.2)), Integer(8), Integer(4000));
    const Real t0 = c->GetTMin(), t1 = c->GetTMax();
    TPoint2D prev = ends[static_cast<std::size_t>(2 * i)];
    for (Integer k = 1; k <= pieces; ++k) {
      TPoint2D p, mid;
      c->PointOn(t0 + (t1 - t0) * k / pieces, p);
      c->PointOn(t0 + (t1 - t0) * (k - 0.5) / pieces, mid);
      Sag = std::max(Sag, ToSegment(mid, prev, p));
      add(prev, p);
      prev = p;
    }
  }
  return chords;
}

Real Cross(const TPoint2D& o, const TPoint2D& a, const TPoint2D& b) { return (a - o) | (b - o); }

/// The distance between two segments: 0 where they cross.
Real BetweenSegments(const TPoint2D& a, const TPoint2D& b, const TPoint2D& c, const TPoint2D& d)
{
  const Real d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return 0;
  return std::min(std::min(ToSegment(a, c, d), ToSegment(b, c, d)), std::min(ToSegment(c, a, b), ToSegment(d, a, b)));
}

/// The least distance between the chords of A and those of B moved by
/// Shift along Y.
Real LeastDistance(const std::vector<TChord>& A, const std::vector<TChord>& B, Real Shift)
{
  Real least = 1e300;
  for (const TChord& p : A)
    for (const TChord& q : B) {
      // Boxes further apart than the least distance so far hold nothing nearer.
      const Real gx = std::max(0.0, std::max(q.x0 - p.x1, p.x0 - q.x1));
      const Real gy = std::max(0.0, std::max(q.y0 + Shift - p.y1, p.y0 - q.y1 - Shift));
      if (gx >= least || gy >= least)
        continue;
      const TPoint2D c{q.a.x, q.a.y + Shift}, d{q.b.x, q.b.y + Shift};
      least = std::min(least, BetweenSegments(p.a, p.b, c, d));
    }
  return least;
}

}  // namespace

// ---- TPlaceDetail -----------------------------------------------------------------------------

void TPlaceDetail::toStream(TKmfData& S) const
{
  S.Write(dx);
  S.Write(dy);
  S.Write(Angle);
}

void TPlaceDetail::fromStream(TKmfData& S)
{
  dx = S.ReadReal();
  dy = S.ReadReal();
  Angle = S.ReadReal();
}

// ---- TPlaceDetails ----------------------------------------------------------------------------

TPlaceDetails::TPlaceDetails()
  : Type(TString(""), 1, {TString("Заготовка"), TString("Полоса")}),
    APositionDets(4, 4),
    AEdge(128, 128),
    StepKnifeType(TString(""), 0,
                  {TString("ГОСТ 18736-80 исп 1"), TString("ГОСТ 18736-80 исп 2"), TString("ГОСТ 18737-80"),
                   TString("ГОСТ 24528-80 исп 1"), TString("ГОСТ 24528-80 исп 2"), TString("ГОСТ 24529-80")}),
    StepKnifedStep(TString(""), 0, {TString("1"), TString("2"), TString("3")})
{
}

TPlaceDetails::~TPlaceDetails() = default;

Boolean TPlaceDetails::Make1Det(TGImage&, TMake1DetStats* Stats)
{
  TMake1DetStats local;
  TMake1DetStats& st = Stats ? *Stats : local;
  st = TMake1DetStats();

  DetailOut.Clear();
  Detail.Duplicate(&DetailOut);

  TORect2D box;
  Real a;
  if (const TPolyLine* ls = DetailOut.GetLS()) {
    ls->GetMin(box);
    a = NormAngle(box.Angle * RadToDeg);
    if (box.Width > box.Length)
      a = NormAngle(a + 90);
  } else {
    box.Set(TPoint2D(0, 0), 0, 0, 0);
    a = NormAngle(0);
  }
  ToPartFrame(DetailOut, box.x, box.y, a);
  X = box.x;
  Y = box.y;
  Angle = a;

  if (IsBlank()) {
    SinglePosition(APositionDets, 0);
    return true;
  }

  Real bestCost = 1e20, bestAngle = 0;
  const Real start = std::max(box.Length, box.Width) + GapByStep;
  // A start beyond any strip (or not a number) would never run down to 0.
  const Boolean searchable = std::isfinite(start) && start <= MaxStart;
  for (Integer c = 0; searchable && c <= TrialLast; c += TrialStep) {
    ++st.Trials;
    TContour A(DetailOut), B(DetailOut);
    A.Mtr(0, start, c, 1);
    B.Mtr(0, 0, c, 1);
    Real step = start;
    Boolean failed = false;
    for (;;) {
      Integer pairs = 0;
      const Boolean hit = A.Colision(B, &pairs);
      st.Pairs += pairs;
      if (hit)
        break;
      A.Mtr(0, -1, 0, 1);
      step -= 1;
      ++st.DescentSteps;
      if (step < 0) {
        failed = true;
        break;
      }
    }
    if (failed)
      return OptimisationFailed(APositionDets);
    step += 1;  // the last free step
    Real xmin, ymin, xmax, ymax;
    B.RangeIn(xmin, ymin, xmax, ymax);
    const Real cost = (xmax - xmin) * step * step;
    if (bestCost > cost) {
      DieStep = step;
      bestAngle = c;
      bestCost = cost;
    }
  }
  if (!searchable)
    return OptimisationFailed(APositionDets);
  SinglePosition(APositionDets, bestAngle);
  return true;
}

void TPlaceDetails::SetCount(Integer NewCount)
{
  if (NewCount < 0)
    NewCount = 0;
  if (NewCount < APositionDets.Count) {
    APositionDets.Count = NewCount;
    APositionDets.ValidateCurrent();
    return;
  }
  if (NewCount == APositionDets.Count)
    return;
  Real xmin, ymin, xmax, ymax;
  DetailOut.RangeIn(xmin, ymin, xmax, ymax);
  const Real w = xmax - xmin;
  while (APositionDets.Count < NewCount) {
    // With no position yet the first one stands at the origin unturned.
    const TPlaceDetail last = APositionDets.Count > 0 ? APositionDets.Last() : TPlaceDetail(-w, 0, 0);
    APositionDets.Add(TPlaceDetail(last.dx + w, last.dy, last.Angle));
  }
}

Real TPlaceDetails::StepForBridge(Real Step, Real Bridge) const
{
  if (!(Bridge > 0) || !std::isfinite(Step))
    return Step;
  TContour part;
  Detail.Duplicate(&part);
  ToPartFrame(part, X, Y, Angle);
  Real sag = 0;
  const std::vector<TChord> outer = OuterChords(part, sag);
  if (outer.empty())
    return Step;
  // The outer outline of every position of one step, in the part frame.
  std::vector<TChord> all;
  Real ymin = 1e300, ymax = -1e300;
  const Integer positions = std::max<Integer>(APositionDets.Count, 1);
  for (Integer i = 0; i < positions; ++i) {
    const TPlaceDetail p = APositionDets.Count > 0 ? APositionDets[i] : TPlaceDetail();
    TMtr2D m(p.dx, p.dy, p.Angle, 1);
    for (TChord c : outer) {
      m.TransformCoord(c.a);
      m.TransformCoord(c.b);
      c = {c.a, c.b, std::min(c.a.x, c.b.x), std::min(c.a.y, c.b.y), std::max(c.a.x, c.b.x), std::max(c.a.y, c.b.y)};
      ymin = std::min(ymin, c.y0);
      ymax = std::max(ymax, c.y1);
      all.push_back(c);
    }
  }
  // A chord lies up to its sag off its item: two facing outlines may be
  // nearer than their chords by twice the largest sag. The distance changes
  // no faster than the step, so raising the step by what the distance lacks
  // never passes a step that would do; the step that clears the whole
  // extent along the feed by the bridge always does.
  const Real need = Bridge + 2 * sag;
  const Real clear = ymax - ymin + need;
  if (Step >= clear)
    return Step;
  Real s = Step;
  for (Integer k = 0; k < 20000 && s < clear; ++k) {
    const Real d = LeastDistance(all, all, s);
    if (d >= need)
      return s;
    s += std::max(need - d, 1e-3);
  }
  return clear;
}

Integer TPlaceDetails::OutlineLoops() const
{
  std::vector<TPoint2D> ends;
  Integer leftmost = -1;
  std::vector<Integer> loop = LoopOfItems(Detail, ends, leftmost);
  std::sort(loop.begin(), loop.end());
  return static_cast<Integer>(std::unique(loop.begin(), loop.end()) - loop.begin());
}

void TPlaceDetails::EvalStrip()
{
  DetailOut.Clear();
  Detail.Duplicate(&DetailOut);
  ToPartFrame(DetailOut, X, Y, Angle);

  if (APositionDets.Count == 0) {
    MinX = MaxX = MinY = MaxY = 0;
    return;
  }
  Real xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  for (Integer i = 0; i < APositionDets.Count; ++i) {
    const TPlaceDetail& p = APositionDets[i];
    TContour copy(DetailOut);
    copy.Mtr(p.dx, p.dy, p.Angle, 1);
    Real x0, y0, x1, y1;
    copy.RangeIn(x0, y0, x1, y1);
    xmin = std::min(xmin, x0);
    ymin = std::min(ymin, y0);
    xmax = std::max(xmax, x1);
    ymax = std::max(ymax, y1);
  }
  MinX = ymin;
  MaxX = ymax;
  MinY = -xmax;
  MaxY = -xmin;
  if (IsSheetBlank()) {
    // The sheet the blank is cut out of: each bridge turned on on its own
    // side, a millimetre where it is not, so that the blank's outline lies
    // inside the sheet and splits its top.
    const auto margin = [&](Integer Mask, Real Gap) { return (UnionGaps & Mask) && Gap > 1 ? Gap : 1.0; };
    MinX -= margin(mGapStep, GapByStep);
    MaxX += margin(mGapStep, GapByStep);
    MinY -= margin(mGapWidthRight, GapByWidthRight);
    MaxY += margin(mGapWidthLeft, GapByWidthLeft);
    return;
  }
  if (IsBlank())
    return;
  MinX -= StepKnifedStep.Value() * DieStep + dXl;
  MaxX += 1;
  if (UnionGaps & mGapWidthRight)
    MinY -= GapByWidthRight;
  if (UnionGaps & mStepKnifeRight)
    MinY -= StepKnifeCut;
  if (UnionGaps & mGapWidthLeft)
    MaxY += GapByWidthLeft;
  if ((UnionGaps & mStepKnifeLeft) && (UnionGaps & mStepKnifeRight))
    MaxY += StepKnifeCut;
}

void TPlaceDetails::GetCopyMtr(Integer IDet, Integer FromTStep, Integer ToVisualStep, TMtr3D& M,
                               const Real& StepTransformation) const
{
  const TPlaceDetail p = APositionDets.ValidIndex(IDet) ? APositionDets[IDet] : TPlaceDetail();
  TMtr3D t;
  M.Multiply(t.IdentityMove((CountStepTransformation - FromTStep - 1) * StepTransformation, 0, 0));
  M.Multiply(t.IdentityMove(-X, -Y, 0));
  M.Multiply(t.RotAxleZ(std::cos(Angle * DegToRad), std::sin(Angle * DegToRad)));
  M.Multiply(t.RotAxleZ(std::cos(p.Angle * DegToRad), std::sin(p.Angle * DegToRad)));
  M.Multiply(t.IdentityMove(p.dx, p.dy, 0));
  M.Multiply(t.RotAxleZ(6.123233995736766e-17, -1));
  M.Multiply(t.IdentityMove(0, DeltaY, 0));
  M.Multiply(t.IdentityMove(ToVisualStep * DieStep, 0, 0));
}

TPlaceDetails& TPlaceDetails::operator=(const TPlaceDetails& D)
{
  if (this == &D)
    return *this;
  Detail.Clear();
  D.Detail.Duplicate(&Detail);
  DetailOut.Clear();
  D.DetailOut.Duplicate(&DetailOut);
  X = D.X;
  Y = D.Y;
  Angle = D.Angle;
  DieStep = D.DieStep;
  UnionGaps = D.UnionGaps;
  GapByStep = D.GapByStep;
  GapByWidthLeft = D.GapByWidthLeft;
  GapByWidthRight = D.GapByWidthRight;
  MinX = D.MinX;
  MaxX = D.MaxX;
  MinY = D.MinY;
  MaxY = D.MaxY;
  CountViewStep = D.CountViewStep;
  CountStepTransformation = D.CountStepTransformation;
  DeltaY = D.DeltaY;
  DeltaZ = D.DeltaZ;
  StepKnifeType = D.StepKnifeType.Value();
  StepKnifedStep = D.StepKnifedStep.Value();
  StepKnifeCut = D.StepKnifeCut;
  APositionDets = D.APositionDets;  // count, items, current index and last-used index
  return *this;
}
