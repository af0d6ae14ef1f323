// The contour: items, chain parameter, evaluation, lengths, boxes, closure,
// ordering, transform, approximation and hull, drawing, text and stream forms.
#include "Service/Geom2D/Contour.h"

#include "Service/Geom2D/Canvas2D.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Geom2D/drDrawer2D.h"

#include <algorithm>
#include <cmath>

namespace {
// Treats an array of curve items as one curve. The items' parameter ranges are laid end to end,
// and FindSegment turns a parameter on that chain into an item and that item's own parameter;
// evaluation and partial lengths rest on it. A slot may be null: sums, boxes and drawing step over
// it, while the link tests fail on it. The total parameter length and the convex hull are kept
// between calls, so Clear and Mtr drop the hull and call Refresh after touching the items.
// Drawing, text and stream output choose their form by the item's kind.
constexpr Real kNear = TMathDef::metricNear;

// The end is the point at the largest parameter, so reversing an item exchanges what EndOf and
// StartOf return.
TPoint2D EndOf(const TCurve2D* C) { return C->PointTMax(); }
TPoint2D StartOf(const TCurve2D* C) { return C->PointTMin(); }
}  // namespace

// Copies field by field; a field added to the struct has to be added here too, or assignment
// leaves its old value in place.
TConvexHoleData& TConvexHoleData::operator=(const TConvexHoleData& D)
{
  Square = D.Square;
  Pxc = D.Pxc;
  Pyc = D.Pyc;
  Pr = D.Pr;
  Px = D.Px;
  Py = D.Py;
  Pax = D.Pax;
  Pay = D.Pay;
  Pj = D.Pj;
  Px0 = D.Px0;
  Py0 = D.Py0;
  Px1 = D.Px1;
  Py1 = D.Py1;
  return *this;
}

// Construction and copies --------------------------------------------------------

TContour::TContour(const TContour& C) : TCurve2D(C), TArrayOfP<TCurve2D>()
{
  // The items are duplicated, not shared, so the two contours can be changed and cleared
  // independently.
  C.Duplicate(this);
  Refresh();
}

TContour& TContour::operator=(const TContour& C)
{
  // Without this test, self-assignment would clear the very items it is about to duplicate.
  if (this == &C)
    return *this;
  TCurve2D::operator=(C);
  Clear();
  C.Duplicate(this);
  Refresh();
  return *this;
}

TContour::~TContour() { Clear(); }

void TContour::Clear()
{
  // The hull was built from the items about to go, so it goes with them.
  DeleteLS();
  for (Integer i = 0; i < Count; ++i)
    ReleaseItem(i);
  // Count drops only after the loop, which needs it to reach each slot.
  Count = 0;
  Refresh();
}

void TContour::AddItem(TCurve2D* item)
{
  Add(item);
  Refresh();
}

// Returns a new contour that the caller must delete, or null for an empty one. Name2, Atr and Obj
// are set here because the overload below copies items only.
TCurve2D* TContour::Duplicate() const
{
  if (Count == 0)
    return nullptr;
  auto* C = new TContour;
  C->Name2 = Name2;
  C->Atr = Atr;
  C->Obj = Obj;
  Duplicate(C);
  return C;
}

// Appends copies to whatever Dest already holds. Null slots are not copied, so item indexes in
// Dest can differ from those here.
TContour* TContour::Duplicate(TContour* Dest) const
{
  if (!Dest || Count == 0)
    return nullptr;
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i])
      Dest->Add(FArray[i]->Duplicate());
  Dest->Refresh();
  // Dest may have had a hull from before the new items came in.
  Dest->DeleteLS();
  return Dest;
}

// Like Duplicate, but takes only items whose Atr equals Atribute. Dest comes back even when
// nothing matched; null means no Dest or an empty source.
TContour* TContour::DuplicateAt(UInteger Atribute, TContour* Dest) const
{
  if (!Dest || Count == 0)
    return nullptr;
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i] && static_cast<UInteger>(FArray[i]->Atr) == Atribute)
      Dest->Add(FArray[i]->Duplicate());
  Dest->Refresh();
  Dest->DeleteLS();
  return Dest;
}

Integer TContour::CountAt(UInteger Atribute) const
{
  Integer n = 0;
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i] && static_cast<UInteger>(FArray[i]->Atr) == Atribute)
      ++n;
  return n;
}

// Chain parameter and evaluation ------------------------------------------------------

Real TContour::CalculateParamLength() const
{
  Real S = 0;
  for (Integer i = 0; i < Count; ++i) {
    TCurve2D* item = FArray[i];
    if (!item)
      continue;
    item->Owner = this;
    item->startParam = S;
    item->Index = i;
    S += item->GetTMax() - item->GetTMin();
  }
  paramLength = S;
  return S;
}

Real TContour::GetTMax() const
{
  // A negative paramLength means the sum has not been made yet; any other value is returned
  // without looking at the items again.
  if (paramLength < 0)
    CalculateParamLength();
  return paramLength;
}

// Finds the item that holds chain parameter t and gives its own parameter in tSeg; -1 when there
// is no item. With ranges 0..10 and 0..5, t = 12 gives item 1 and tSeg 2. The joint t = 10 belongs
// to the start of item 1, as the comparison is strict.
Integer TContour::FindSegment(Real& t, Real& tSeg) const
{
  if (Count == 0) {
    tSeg = 0;
    return -1;
  }
  // t is a reference, so any correction made here is seen by the caller.
  CorrectParameter(t);
  Real S = 0;
  Integer last = -1;
  for (Integer i = 0; i < Count; ++i) {
    const TCurve2D* item = FArray[i];
    if (!item)
      continue;
    last = i;
    const Real len = item->GetTMax() - item->GetTMin();
    // Items of practically no length are never chosen here, but their length still counts in S,
    // which keeps S in step with startParam.
    if (len > paramEpsilon && S + len > t) {
      tSeg = item->GetTMin() + t - S;
      return i;
    }
    S += len;
  }
  if (last < 0) {
    tSeg = 0;
    return -1;
  }
  // t lies at or past the end of the chain, as with t = 15 in a chain of 15, so the answer is the
  // end of the last item.
  tSeg = FArray[last]->GetTMax();
  return last;
}

// Takes t by value, so that a correction in FindSegment does not reach the evaluators' const
// argument.
const TCurve2D* TContour::ItemAt(Real t, Real& tSeg) const
{
  const Integer i = FindSegment(t, tSeg);
  return i < 0 ? nullptr : FArray[i];
}

// With no item to evaluate, P keeps the value the caller gave it; the derivatives below treat V
// the same way.
void TContour::PointOn(const Real& t, TPoint2D& P) const
{
  Real tSeg;
  if (const TCurve2D* item = ItemAt(t, tSeg))
    item->PointOn(tSeg, P);
}

void TContour::FirstDer(const Real& t, TVector2D& V) const
{
  Real tSeg;
  if (const TCurve2D* item = ItemAt(t, tSeg))
    item->FirstDer(tSeg, V);
}

void TContour::SecondDer(const Real& t, TVector2D& V) const
{
  Real tSeg;
  if (const TCurve2D* item = ItemAt(t, tSeg))
    item->SecondDer(tSeg, V);
}

void TContour::ThirdDer(const Real& t, TVector2D& V) const
{
  Real tSeg;
  if (const TCurve2D* item = ItemAt(t, tSeg))
    item->ThirdDer(tSeg, V);
}

namespace {
// The unchecked forms: inside the range (or on a closed contour) the regular
// evaluation, beyond the ends of an open one the first or last item continued.
template <typename Regular, typename Unchecked>
void Extended(const TContour& C, Real t, Regular regular, Unchecked unchecked)
{
  if (C.Count == 0)
    return;
  const Real lo = std::min(C.GetTMin(), C.GetTMax()), hi = std::max(C.GetTMin(), C.GetTMax());
  // On an open contour t = lo and t = hi already go to the unchecked branch, where they give the
  // first item's start and the last item's end parameter.
  if ((lo < t && t < hi) || C.IsClosed()) {
    regular(t);
    return;
  }
  if (t <= lo) {
    const TCurve2D* first = C[0];
    // The distance past the chain's end is carried over to the item. For a chain 0..15 whose last
    // item runs 0..5, t = 18 evaluates that item at 5 + 18 - 15 = 8.
    if (first)
      unchecked(first, first->GetTMin() + t - lo);
  } else {
    const TCurve2D* last = C[C.Count - 1];
    if (last)
      unchecked(last, last->GetTMax() + t - hi);
  }
}
}  // namespace

void TContour::_PointOn(const Real& t, TPoint2D& P) const
{
  // Two lambdas let one range test serve the point and the three derivatives: the first goes back
  // through the chain, the second straight to an end item.
  Extended(*this, t, [&](Real u) { PointOn(u, P); }, [&](const TCurve2D* c, Real u) { c->_PointOn(u, P); });
}

void TContour::_FirstDer(const Real& t, TVector2D& V) const
{
  Extended(*this, t, [&](Real u) { FirstDer(u, V); }, [&](const TCurve2D* c, Real u) { c->_FirstDer(u, V); });
}

void TContour::_SecondDer(const Real& t, TVector2D& V) const
{
  Extended(*this, t, [&](Real u) { SecondDer(u, V); }, [&](const TCurve2D* c, Real u) { c->_SecondDer(u, V); });
}

void TContour::_ThirdDer(const Real& t, TVector2D& V) const
{
  Extended(*this, t, [&](Real u) { ThirdDer(u, V); }, [&](const TCurve2D* c, Real u) { c->_ThirdDer(u, V); });
}

// Lengths and boxes -----------------------------------------------------------------

Real TContour::GetMetricLength() const
{
  Real L = 0;
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i])
      L += FArray[i]->GetMetricLength();
  // The sum is made afresh on each call and also left in metricLength.
  metricLength = L;
  return L;
}

// Adds the tail of the first item, the whole items between and the head of the last one. Returns 0
// when either parameter finds no item.
Real TContour::GetMetricLengthPart(Real Ct1, Real Ct2) const
{
  Real t1, t2;
  const Integer i1 = FindSegment(Ct1, t1), i2 = FindSegment(Ct2, t2);
  if (i1 < 0 || i2 < 0)
    return 0;
  // A start in a later item than the end is split at the seam: on a chain of 15, from 12 to 3
  // becomes 12 to 15 plus 0 to 3.
  if (i1 > i2)
    return GetMetricLengthPart(Ct1, GetTMax()) + GetMetricLengthPart(GetTMin(), Ct2);
  if (i1 == i2)
    return FArray[i1]->GetMetricLengthPart(t1, t2);
  Real L = FArray[i1]->GetMetricLengthPart(t1, FArray[i1]->GetTMax());
  for (Integer i = i1 + 1; i < i2; ++i)
    if (FArray[i])
      L += FArray[i]->GetMetricLength();
  return L + FArray[i2]->GetMetricLengthPart(FArray[i2]->GetTMin(), t2);
}

// Starts from the empty box so that the first item's box is taken as it is. With no items the
// result is the null box instead of the empty one.
void TContour::Rect(TRect2D& G) const
{
  G.SetEmpty();
  bool any = false;
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i]) {
      TRect2D r;
      r.SetEmpty();
      FArray[i]->Rect(r);
      G.Add(r);
      any = true;
    }
  if (!any)
    G.SetNull();
}

void TContour::RangeIn(Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax) const
{
  TRect2D G;
  Rect(G);
  Xmin = G.LD.x;
  Ymin = G.LD.y;
  Xmax = G.RU.x;
  Ymax = G.RU.y;
}

namespace {
// Union of the boxes of the items whose Atr is one of the codes; false when none matches.
bool BoxOf(const TContour& C, std::initializer_list<Integer> codes, TRect2D& G)
{
  TRect2D acc;
  acc.SetEmpty();
  bool any = false;
  for (Integer i = 0; i < C.Count; ++i) {
    const TCurve2D* item = C[i];
    if (!item || std::find(codes.begin(), codes.end(), item->Atr) == codes.end())
      continue;
    TRect2D r;
    r.SetEmpty();
    item->Rect(r);
    acc.Add(r);
    any = true;
  }
  // G is written only on a match, so the caller can tell "nothing found" by the result and keeps
  // its old box.
  if (any)
    G = acc;
  return any;
}

void Corners(const TRect2D& G, Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax)
{
  Xmin = G.LD.x;
  Ymin = G.LD.y;
  Xmax = G.RU.x;
  Ymax = G.RU.y;
}
}  // namespace

// Only an empty contour sets G to null. If there are items but none has the code, G stays as the
// caller passed it, so set it beforehand. The same holds for the two and three code forms.
void TContour::RangeAtIn(Integer Atr1, TRect2D& G) const
{
  if (Count == 0)
    G.SetNull();
  else
    BoxOf(*this, {Atr1}, G);
}

void TContour::RangeAtIn(Integer Atr1, Integer Atr2, TRect2D& G) const
{
  if (Count == 0)
    G.SetNull();
  else
    BoxOf(*this, {Atr1, Atr2}, G);
}

void TContour::RangeAtIn(Integer Atr1, Integer Atr2, Integer Atr3, TRect2D& G) const
{
  if (Count == 0)
    G.SetNull();
  else
    BoxOf(*this, {Atr1, Atr2, Atr3}, G);
}

// Unlike the TRect2D forms, this one gives the null box when no item matches, so the four outputs
// are set in every case.
void TContour::RangeAtIn(Integer Atr1, Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax) const
{
  TRect2D G;
  if (Count == 0 || !BoxOf(*this, {Atr1}, G))
    G.SetNull();
  Corners(G, Xmin, Ymin, Xmax, Ymax);
}

void TContour::RangeAtIn(Integer Atr1, Integer Atr2, Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax) const
{
  TRect2D G;
  if (Count == 0 || !BoxOf(*this, {Atr1, Atr2}, G))
    G.SetNull();
  Corners(G, Xmin, Ymin, Xmax, Ymax);
}

void TContour::RangeAtIn(Integer Atr1, Integer Atr2, Integer Atr3, Real& Xmin, Real& Ymin, Real& Xmax, Real& Ymax) const
{
  TRect2D G;
  if (Count == 0 || !BoxOf(*this, {Atr1, Atr2, Atr3}, G))
    G.SetNull();
  Corners(G, Xmin, Ymin, Xmax, Ymax);
}

// Closure, direction and order ------------------------------------------------------

Boolean TContour::IsLink(const TCurve2D* C1, const TCurve2D* C2)
{
  if (!C1 || !C2)
    return false;
  return EndOf(C1).EquEps(StartOf(C2), kNear);
}

// True for an empty contour and, as there is no joint to test, for a single item; a null slot
// among several items makes it false.
Boolean TContour::IsDirect() const
{
  for (Integer i = 0; i + 1 < Count; ++i)
    if (!IsLink(FArray[i], FArray[i + 1]))
      return false;
  return true;
}

// As IsDirect, but the caller gives the tolerance and the item's own IsLink decides.
Boolean TContour::IsDirect2(Real eps) const
{
  for (Integer i = 0; i + 1 < Count; ++i) {
    const TCurve2D* a = FArray[i];
    const TCurve2D* b = FArray[i + 1];
    if (!a || !b || !a->IsLink(a->GetTMax(), b, b->GetTMin(), eps))
      return false;
  }
  return true;
}

Boolean TContour::IsClosed() const
{
  if (Count == 0)
    return false;
  // A lone item closes only if it is a circle; an arc whose ends meet does not count.
  if (Count == 1)
    return FArray[0] && FArray[0]->IsType() == tCircle;
  if (!IsDirect())
    return false;
  return IsLink(FArray[Count - 1], FArray[0]);
}

// Here eps applies only to the seam between last and first item; the inner joints are still tested
// by IsDirect at kNear. The result is also kept in closed.
Boolean TContour::IsClosed2(Real eps) const
{
  Boolean result;
  if (Count == 0)
    result = false;
  else if (Count == 1)
    result = FArray[0] && FArray[0]->IsType() == tCircle;
  else if (!IsDirect())
    result = false;
  else {
    const TCurve2D* last = FArray[Count - 1];
    const TCurve2D* first = FArray[0];
    result = last && first && last->IsLink(last->GetTMax(), first, first->GetTMin(), eps);
  }
  closed = result;
  return result;
}

// Reorders and reverses items so that each starts where the one before ends. From lines
// (0,0)-(1,0), (5,5)-(2,0), (1,0)-(2,0), the third is swapped into second place, then the
// remaining one is reversed to (2,0)-(5,5). True says the chain is linked, not that it closes; a
// single item gives true only for a circle.
Boolean TContour::MakeDirect(Real eps, Boolean Direction)
{
  Refresh();
  if (Count == 0)
    return false;
  if (Count == 1)
    return FArray[0] && FArray[0]->IsType() == tCircle;
  if (!Direction && FArray[0])
    FArray[0]->Inverse();
  for (Integer p = 0; p + 1 < Count; ++p) {
    if (!FArray[p])
      return false;
    const TPoint2D E = EndOf(FArray[p]);
    Integer found = -1;
    // The first candidate that fits is taken and never reconsidered, so where several items meet
    // in one point the array order decides the path.
    for (Integer k = p + 1; k < Count && found < 0; ++k)
      if (FArray[k] && StartOf(FArray[k]).EquEps(E, eps))
        found = k;
    // Reversal is tried only after no remaining item starts at E, so items already running the
    // right way keep their direction.
    for (Integer k = p + 1; k < Count && found < 0; ++k)
      if (FArray[k] && EndOf(FArray[k]).EquEps(E, eps)) {
        FArray[k]->Inverse();
        FArray[k]->Refresh();
        found = k;
      }
    // The swaps and reversals made so far stay in place on failure.
    if (found < 0) {
      Refresh();
      return false;
    }
    std::swap(FArray[p + 1], FArray[found]);
  }
  Refresh();
  return true;
}

void TContour::Inverse()
{
  // Asked before the items are reversed, since the link tests would fail on a half-reversed chain.
  const Boolean wasClosed = IsClosed();
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i]) {
      FArray[i]->Inverse();
      FArray[i]->Refresh();
    }
  // A closed chain keeps its first item first; an open one runs backwards from its end.
  const Integer from = wasClosed ? 1 : 0;
  // Closed A B C D becomes A D C B, open A B C becomes C B A, each item itself reversed. In both
  // cases the links hold again.
  for (Integer i = from, j = Count - 1; i < j; ++i, --j)
    std::swap(FArray[i], FArray[j]);
  Refresh();
}

void TContour::Mtr(const TMtr2D& M)
{
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i]) {
      FArray[i]->Mtr(M);
      FArray[i]->Refresh();
    }
  // The cached hull still has the points from before the transform.
  DeleteLS();
  Refresh();
}

void TContour::Mtr(const Real& X, const Real& Y, const Real& Angle, const Real& Scale)
{
  Mtr(TMtr2D(X, Y, Angle, Scale));
}

// Approximation and hull --------------------------------------------------------------

void TContour::Aproximate(TPolyLine& L) const
{
  const Boolean isClosed = IsClosed();
  const TCurve2D* last = nullptr;
  for (Integer i = 0; i < Count; ++i) {
    const TCurve2D* item = FArray[i];
    if (!item)
      continue;
    last = item;
    const Real step = item->GetParamToUnit();
    // A step this small would hardly advance t, so the item adds no sampled points.
    if (step <= paramEpsilon)
      continue;
    const Real tmax = item->GetTMax();
    TPoint2D P;
    // (a million points per item at most, so that a damaged size cannot run away)
    Integer n = 0;
    for (Real t = item->GetTMin(); tmax > t && n < 1000000; t += step, ++n) {
      item->PointOn(t, P);
      L.Points.Add(P);
      // A line needs only its start. The second test stops when step is too small to change t in
      // floating point.
      if (item->IsType() == tLineSeg || t + step == t)
        break;
    }
  }
  if (!isClosed && last)
    L.Points.Add(EndOf(last));
}

// Builds the hull on first request and returns the same object until DeleteLS. The contour keeps
// ownership, so callers must not delete it or hold it across a change.
TPolyLine* TContour::GetLS() const
{
  if (Count > 0 && !LS) {
    TPolyLine approx;
    Aproximate(approx);
    LS = new TPolyLine;
    approx.ConvexHull(*LS);
  }
  return LS;
}

void TContour::DeleteLS() const
{
  delete LS;
  LS = nullptr;
}

// Drawing and dumps --------------------------------------------------------------------

void TContour::drItem(TDrawer2D& M, Integer I, Integer OutAtribute) const
{
  if (I < 0 || I >= Count || !FArray[I])
    return;
  const TCurve2D* item = FArray[I];
  // A non-zero OutAtribute overrides the item's own Atr; 0 means draw each item in its own style.
  const Integer style = OutAtribute != 0 ? OutAtribute : item->Atr;
  switch (item->IsType()) {
    case tLineSeg: {
      const auto* s = static_cast<const TLineSeg*>(item);
      M.drLine(s->x, s->y, s->xk, s->yk, style);
      break;
    }
    case tCircle: {
      const auto* c = static_cast<const TCircle*>(item);
      M.drCircle(c->x, c->y, c->Radius, style);
      break;
    }
    case tArc: {
      const auto* a = static_cast<const TArc*>(item);
      M.drArc(a->x, a->y, a->Radius, a->A1, a->A2, style, a->sense);
      break;
    }
    default:
      break;
  }
}

void TContour::drItems(TDrawer2D& M, Integer OutAtribute) const
{
  for (Integer i = 0; i < Count; ++i)
    drItem(M, i, OutAtribute);
}

void TContour::drItemsAt(TDrawer2D& M, Integer Atribute, Integer OutAtribute) const
{
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i] && FArray[i]->Atr == Atribute)
      drItem(M, i, OutAtribute);
}

void TContour::GIdrItem(Integer I, TCanvas2D& GI, Integer OutAtribute) const
{
  if (I < 0 || I >= Count || !FArray[I])
    return;
  const TCurve2D* item = FArray[I];
  const Integer style = OutAtribute != 0 ? OutAtribute : item->Atr;
  // The style must be set before the shape, as the canvas applies it to the elements that follow.
  switch (style) {
    case 1: GI.drStyle(TCanvas2D::psSolid); break;
    case 2: GI.drStyle(TCanvas2D::psThinSolid); break;
    case 3: GI.drStyle(TCanvas2D::psDashDot); break;
    case 4: GI.drStyle(TCanvas2D::psDash); break;
    default: GI.drStyle(TCanvas2D::psThinSolid); break;
  }
  switch (item->IsType()) {
    case tLineSeg: {
      const auto* s = static_cast<const TLineSeg*>(item);
      GI.drLine(s->x, s->y, s->xk, s->yk);
      break;
    }
    case tCircle: {
      const auto* c = static_cast<const TCircle*>(item);
      GI.drCircle(c->x, c->y, c->Radius);
      break;
    }
    case tArc: {
      const auto* a = static_cast<const TArc*>(item);
      // The canvas has no sense argument, so the sense goes into the sign of the radius, and a
      // negative radius makes the canvas swap the angles. RADDEG turns the stored angles into the
      // degrees it expects.
      GI.drArc(a->x, a->y, a->Radius * Zn(a->sense), a->A1 * RADDEG, a->A2 * RADDEG);
      break;
    }
    case tText: {
      const auto* t = static_cast<const TText*>(item);
      // This black stays the canvas colour for elements drawn after the text.
      GI.drColor(0, 0, 0);
      GI.drText(t->x, t->y, t->Angle, t->Height, t->Text ? *t->Text : TString());
      break;
    }
    default:
      break;
  }
}

void TContour::GIdrItems(TCanvas2D& GI, Integer OutAtribute) const
{
  for (Integer i = 0; i < Count; ++i)
    GIdrItem(i, GI, OutAtribute);
}

// Writes, for each item, its point count followed by its point indexes. Items of 2 and 3 points
// give Indexs 2, 0, 1, 3, 2, 3, 4 and 15 numbers in Vertexs. Points at a joint are not shared
// between items.
void TContour::GetEdges(std::vector<double>& Vertexs, std::vector<int>& Indexs) const
{
  // Numbering starts at 0 while both vectors are appended to, so the indexes match only if Vertexs
  // comes in empty.
  int running = 0;
  for (Integer i = 0; i < Count; ++i) {
    if (!FArray[i])
      continue;
    TPolyLine L;
    FArray[i]->Aproximate(L);
    Indexs.push_back(L.Points.Count);
    for (Integer k = 0; k < L.Points.Count; ++k) {
      Indexs.push_back(running++);
      Vertexs.push_back(L.Points[k].x);
      Vertexs.push_back(L.Points[k].y);
      Vertexs.push_back(0);
    }
  }
}

// Text i belongs to item i; null items and kinds not listed below get no text assigned, but keep
// their slot.
void TContour::toText(TArrayOf<TString>& T) const
{
  T.SetSize(Count, false);
  T.Count = Count;
  const TString sep(" , ");
  auto num = [](Real v) { return TString(v, 2); };
  for (Integer i = 0; i < Count; ++i) {
    const TCurve2D* item = FArray[i];
    if (!item)
      continue;
    switch (item->IsType()) {
      case tLineSeg: {
        const auto* s = static_cast<const TLineSeg*>(item);
        T[i] = TString("Line( ") + num(s->x) + sep + num(s->y) + sep + num(s->xk) + sep + num(s->yk);
        break;
      }
      case tCircle: {
        const auto* c = static_cast<const TCircle*>(item);
        T[i] = TString("Circle( ") + num(c->x) + sep + num(c->y) + sep + num(c->Radius);
        break;
      }
      case tArc: {
        const auto* a = static_cast<const TArc*>(item);
        T[i] = TString("Arc( ") + num(a->x) + sep + num(a->y) + sep + num(a->Radius) + sep + num(a->A1 * RADDEG) + sep +
               num(a->A2 * RADDEG) + sep + TString(static_cast<Integer>(a->sense), 2);
        break;
      }
      default:
        break;
    }
  }
}

// Stream form --------------------------------------------------------------------------------

namespace {
// Which class a kind-8 item is, written after its kind.
enum TPolyKind : Integer { pkPolyLine = 0, pkHermit = 1, pkBezier = 2, pkNurbs = 3 };

// Items that a contour can store and read back: kinds 1 to 5 and the
// polyline family.
bool Storable(const TCurve2D* item)
{
  const Integer k = item->IsType();
  return (k >= tPoint && k <= tText) || k == tPolyLine;
}

// The whole family reports the kind tPolyLine, so only the dynamic type tells its members apart;
// one that matches no cast is stored as a plain polyline.
TPolyKind PolyKindOf(const TCurve2D* item)
{
  if (dynamic_cast<const THermit*>(item))
    return pkHermit;
  if (dynamic_cast<const TBezier*>(item))
    return pkBezier;
  if (dynamic_cast<const TNurbs*>(item))
    return pkNurbs;
  return pkPolyLine;
}

// For tPolyLine it also reads the class number from S, so it must be called right after the kind
// was read and before the item's Load. Null means an unknown kind or class.
TCurve2D* NewItem(Integer kind, TKmfData& S)
{
  switch (kind) {
    case tPoint: return new TBasePoint;
    case tLineSeg: return new TLineSeg;
    case tCircle: return new TCircle;
    case tArc: {
      auto* a = new TArc;
      a->sense = TArc::ByClockWise;
      return a;
    }
    case tText: return new TText;
    case tPolyLine:
      switch (S.ReadInteger()) {
        case pkPolyLine: return new TPolyLine;
        case pkHermit: return new THermit;
        case pkBezier: return new TBezier;
        case pkNurbs: return new TNurbs;
        default: return nullptr;
      }
    default:
      return nullptr;
  }
}
}  // namespace

void TContour::Store(TKmfData& S) const
{
  // The count goes first and must equal the number of items written, hence a separate pass with
  // the same test as the loop below.
  Integer n = 0;
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i] && Storable(FArray[i]))
      ++n;
  S.Write(n);
  for (Integer i = 0; i < Count; ++i) {
    const TCurve2D* item = FArray[i];
    if (!item || !Storable(item))
      continue;
    const Integer kind = item->IsType();
    S.Write(kind);
    if (kind == tPolyLine)
      S.Write(static_cast<Integer>(PolyKindOf(item)));
    item->Store(S);
  }
}

// Replaces the contents. After a failure, the items read completely before it remain and the
// stream is left in error, so callers should check S.Error().
void TContour::Load(TKmfData& S)
{
  Clear();
  const Integer n = S.ReadInteger();
  for (Integer i = 0; i < n && !S.Error(); ++i) {
    const Integer kind = S.ReadInteger();
    // After a failed read kind has no meaning, so NewItem is not asked.
    TCurve2D* item = S.Error() ? nullptr : NewItem(kind, S);
    if (!item) {
      Messager.LiftBox(DC("Критическая ошибка чтения контура с потока"), TMessager::toAlways);
      // An unknown kind leaves no way to find where the next item begins, so the whole stream is
      // marked as failed.
      S.SetError();
      break;
    }
    item->Load(S);
    if (S.Error()) {  // an item cut short is not kept
      delete item;
      break;
    }
    // Only a fully loaded item joins the contour, which releases it from then on.
    Add(item);
  }
  Refresh();
}

TKmfData& operator<<(TKmfData& S, const TContour& C)
{
  C.Store(S);
  return S;
}

TKmfData& operator>>(TKmfData& S, TContour& C)
{
  C.Load(S);
  return S;
}
