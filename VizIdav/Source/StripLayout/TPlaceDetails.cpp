// The strip layout: defaults, the one-part optimisation, the positions of one
// step, the strip extents, the copy transform and the copy of a layout.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Mathemat3d/Mathemat3d.h"

#include <algorithm>
#include <cmath>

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
