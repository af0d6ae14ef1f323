// Contour trimming, removal of a stretch, trimmed copies, fillets and the offset.
#include "Service/Geom2D/Contour.h"

#include "Service/Core/TDebug.h"
#include "Service/Geom2D/SolverInterSect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Whether b runs straight back along a: two segments P -> Q and Q -> R with R
// on the line PQ and Q -> R against P -> Q; or b is a reversed.
bool RunsBack(const TCurve2D* a, const TCurve2D* b)
{
  const Real eps = TMathDef::metricNear;
  const TPoint2D P = a->PointTMin(), Q = a->PointTMax(), R = b->PointTMax();
  if (!Q.EquEps(b->PointTMin(), eps))
    return false;
  if (a->IsType() == tLineSeg && b->IsType() == tLineSeg) {
    const TVector2D u = Q - P, v = R - Q;
    const Real lu = u.Len(), lv = v.Len();
    // The dot product must be negative for the second segment to head back, and the cross product
    // over lu is the distance of R from the line PQ. P (0,0), Q (10,0), R (4,0) give -60 and 0, so
    // b runs back.
    return lu > eps && lv > eps && u * v < 0 && std::fabs(u | v) / lu <= eps;
  }
  if (a->IsType() != b->IsType() || !R.EquEps(P, eps))
    return false;
  // Here b already returns to a's start; equal midpoints tell a retraced curve from one that comes
  // back another way, such as the second half of a circle.
  TPoint2D ma, mb;
  a->PointOn(a->GetTMid(), ma);
  b->PointOn(b->GetTMid(), mb);
  return ma.EquEps(mb, eps);
}

// Removes the parts of the chain that enclose no area: items that run back
// along the item before them (zero-width spurs, back-tracking segments). The
// two become the one segment from the first's start to the second's end, or
// nothing when that is a point; on a closed chain the last item is followed
// by the first.
void DropSpurs(TContour& Result, Boolean closedChain)
{
  std::vector<TCurve2D*> items;
  for (Integer i = 0; i < Result.Count; ++i)
    if (Result[i])
      items.push_back(Result[i]->Duplicate());
  bool changed = true;
  while (changed && items.size() >= 2) {
    changed = false;
    const size_t m = items.size();
    // One merge ends the pass, since m and the indices no longer fit the shortened list. The next
    // pass starts over, as the merged segment may itself run back along its new neighbour.
    for (size_t i = 0; i < m && !changed; ++i) {
      const size_t j = (i + 1) % m;
      if ((j == 0 && !closedChain) || !RunsBack(items[i], items[j]))
        continue;
      const TPoint2D P = items[i]->PointTMin(), R = items[j]->PointTMax();
      TCurve2D* merged = nullptr;
      if (!P.EquEps(R, TMathDef::metricNear)) {
        merged = new TLineSeg(P, R, items[i]->Atr);
        merged->Name2 = items[i]->Name2;
      }
      delete items[i];
      delete items[j];
      items[i] = merged;
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
      items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
      changed = true;
    }
  }
  // Each merge shortens the list, and so does a null item left out of it, so equal counts mean
  // that Result can stay and the copies are dropped.
  if (static_cast<Integer>(items.size()) == Result.Count) {
    for (TCurve2D* c : items)
      delete c;
    return;
  }
  Result.Clear();
  for (TCurve2D* c : items)
    Result.Add(c);
}

}  // namespace

// Trimming ---------------------------------------------------------------------------

void TContour::Trimm(Real t1, Real t2)
{
  // On a closed contour t1 > t2 keeps the stretch that passes over the start, and equal parameters
  // keep the whole loop, opened at that point.
  const Boolean wrap = IsClosed() && (t1 > t2 || std::fabs(t2 - t1) < paramEpsilon);
  Real ts1, ts2;
  Integer i1 = FindSegment(t1, ts1);
  Integer i2 = FindSegment(t2, ts2);
  if (i1 < 0 || i2 < 0)
    return;
  if (wrap) {
    // With both cuts in one item, that item supplies both the beginning and the end of the result,
    // so it is doubled: the copy at i2 gives the end, the one at the new i1 the beginning.
    if (i1 == i2 && Count >= 2) {
      Insert(i1, FArray[i1]->Duplicate());
      ++i1;
    }
    for (Integer k = i1 - 1; k > i2; --k)
      Delete(k);
    i1 = std::min(i1, i2 + 1);
    // Items 0..i2 move behind the others, so that the chain begins at the item holding t1. With
    // four items, i1 = 2 and i2 = 0, item 1 is deleted and 0, 2, 3 becomes 2, 3, 0.
    for (Integer k = 0; k <= i2; ++k) {
      TCurve2D* front = Detach(0);
      Add(front);
    }
  } else {
    const Integer n = Count;
    for (Integer k = 0; k < i1; ++k)
      Delete(0);
    for (Integer k = 0; k < n - i2 - 1; ++k)
      Delete(Count - 1);
  }
  if (Count > 0) {
    TCurve2D* first = FArray[0];
    Real a = ts1, b = Count == 1 ? ts2 : first->GetTMax();
    TCurve2D* piece = first->Trimmed(a, b, 1);
    delete first;
    FArray[0] = piece;
    if (!piece)
      TArrayOf<TCurve2D*>::Delete(0);
  }
  if (Count >= 2) {
    TCurve2D* last = FArray[Count - 1];
    Real a = last->GetTMin(), b = ts2;
    TCurve2D* piece = last->Trimmed(a, b, 1);
    delete last;
    FArray[Count - 1] = piece;
    if (!piece)
      TArrayOf<TCurve2D*>::Delete(Count - 1);
  }
  DeleteLS();
  Refresh();
  IsClosed2(2e-5);
}

// Trims in place. An open contour takes the parameters in either order and reports an empty
// stretch as degenerate without cutting; a closed one keeps their order, so on a range 0..10 the
// parameters 8 and 3 keep 8..10 followed by 0..3. part2 stays null.
TCurve2D::TState TContour::TrimmPart(Real t1, Real t2, TCurve2D*& part2)
{
  part2 = nullptr;
  const Real tmin = GetTMin(), tmax = GetTMax();
  CorrectParameter(t1);
  CorrectParameter(t2);
  const Boolean isClosed = closed;
  if (std::fabs(t1 - t2) < paramEpsilon && !isClosed)
    return dp_Degenerated;
  if (!isClosed) {
    if (t1 > t2)
      std::swap(t1, t2);
    if (std::fabs(t1 - tmin) < paramEpsilon && std::fabs(t2 - tmax) < paramEpsilon)
      return dp_NoChanged;
  }
  Trimm(t1, t2);
  return IsDegenerate() ? dp_Degenerated : dp_Changed;
}

// Cuts a duplicate and returns a new curve for the caller to delete, or nullptr. Sense -1 swaps
// the parameters, in the caller's variables too, and inverts the piece: 7 and 2 on an open contour
// cut 2..7, which then runs from 7 to 2.
TCurve2D* TContour::Trimmed(Real& t1, Real& t2, Integer sense) const
{
  const Boolean c = IsClosed();
  if ((!c && std::fabs(t2 - t1) < paramEpsilon) || Count == 0)
    return nullptr;
  auto* d = static_cast<TContour*>(Duplicate());
  if (!d)
    return nullptr;
  if (sense == -1)
    std::swap(t1, t2);
  // Parameters beyond the ends of an open contour go straight to Trimm, because TrimmPart would
  // first bring them back into range.
  if (!c && (GetTMin() - paramEpsilon > std::min(t1, t2) || std::max(t1, t2) > GetTMax() + paramEpsilon)) {
    if (t1 > t2)
      std::swap(t1, t2);
    d->Trimm(t1, t2);
  } else {
    TCurve2D* part = nullptr;
    const TState st = d->TrimmPart(t1, t2, part);
    delete part;
    if (st == dp_Degenerated) {
      delete d;
      return nullptr;
    }
  }
  if (sense == -1)
    d->Inverse();
  // A single item is handed out without a contour around it, so callers can't count on getting a
  // TContour.
  if (d->Count == 1) {
    TCurve2D* item = d->Detach(0);
    delete d;
    return item;
  }
  if (d->Count == 0) {
    delete d;
    return nullptr;
  }
  return d;
}

// Cuts the stretch Ct1..Ct2 out. What remains on both sides of the gap stays in this contour, so
// part2 comes back null.
TCurve2D::TState TContour::DeletePart(Real Ct1, Real Ct2, TCurve2D*& part2)
{
  part2 = nullptr;
  const Real tmin = GetTMin(), tmax = GetTMax();
  CorrectParameter(Ct1);
  CorrectParameter(Ct2);
  if (std::fabs(Ct1 - Ct2) <= paramEpsilon)
    return dp_NoChanged;
  if (std::fabs(Ct1 - tmin) <= paramEpsilon && std::fabs(Ct2 - tmax) <= paramEpsilon) {
    Clear();
    return dp_Degenerated;
  }
  Real t1, t2;
  const Integer i1 = FindSegment(Ct1, t1), i2 = FindSegment(Ct2, t2);
  if (i1 < 0 || i2 < 0)
    return dp_NoChanged;
  if (i1 > i2) {
    // The stretch passes over the end, so it is cut in two calls. The end part goes first, because
    // removing the front could shift the parameters that Ct1 refers to.
    const TState a = DeletePart(Ct1, GetTMax(), part2);
    const TState b = DeletePart(GetTMin(), Ct2, part2);
    if (a == dp_NoChanged && b == dp_NoChanged)
      return dp_NoChanged;
    return IsDegenerate() ? dp_Degenerated : dp_Changed;
  }
  if (i1 < i2) {
    // Item i1 keeps its head, item i2 its tail; an item with nothing left goes.
    TCurve2D* p = nullptr;
    TCurve2D* tail = FArray[i2];
    const TState s2 = tail->TrimmPart(t2, tail->GetTMax(), p);
    delete p;
    const bool dropTail = s2 == dp_Degenerated && std::fabs(t2 - tail->GetTMax()) <= paramEpsilon;
    TCurve2D* head = FArray[i1];
    const TState s1 = head->TrimmPart(head->GetTMin(), t1, p);
    delete p;
    const bool dropHead = s1 == dp_Degenerated && std::fabs(t1 - head->GetTMin()) <= paramEpsilon;
    // Deletion runs from the highest index down, so the lower indices stay valid. With i1 = 1 and
    // i2 = 3, item 2 goes in any case, items 3 and 1 only when used up.
    if (dropTail)
      Delete(i2);
    for (Integer k = i2 - 1; k > i1; --k)
      Delete(k);
    if (dropHead)
      Delete(i1);
  } else {
    // The stretch lies within one item: the item is split.
    TCurve2D* item = FArray[i1];
    TCurve2D* rest = nullptr;
    const TState st = item->DeletePart(t1, t2, rest);
    if (st == dp_NoChanged && !rest)
      return dp_NoChanged;
    if (item->IsType() == tCircle) {  // a circle stays whole: its remainder replaces it
      if (rest) {
        delete item;
        FArray[i1] = rest;
      } else {
        Delete(i1);
      }
    } else if (st == dp_Degenerated && !rest) {
      Delete(i1);
    } else if (rest) {
      Insert(i1 + 1, rest);
    }
  }
  DeleteLS();
  Refresh();
  Calculate();
  return IsDegenerate() ? dp_Degenerated : dp_Changed;
}

// Fillets and offset ---------------------------------------------------------------------

namespace {
// Angle of V from 0 up to 2*pi, 0 for a zero vector. Values of rounding size become 0 before
// negative ones are lifted, or a tiny negative angle would end up near 2*pi. (0,-1) gives 3*pi/2.
Real DirectionAngleOf(const TVector2D& V)
{
  if (std::fabs(V.x) < TMathDef::nullEpsilon && std::fabs(V.y) < TMathDef::nullEpsilon)
    return 0;
  Real a = std::atan2(V.y, V.x);
  if (std::fabs(a) < TMathDef::doubleEpsilon)
    a = 0;
  if (a < 0)
    a += TMathDef::C_2PI;
  return a;
}

// The turn at the joint of s1 and s2: 1 left, -1 right, 0 straight on.
Integer TurnAt(const TCurve2D* s1, const TCurve2D* s2, TVector2D& V1, TVector2D& V2)
{
  s1->TangentOn(s1->GetTMax(), V1);
  s2->TangentOn(s2->GetTMin(), V2);
  // When the second item heads straight back, the tangents alone give no side, so the curvatures
  // decide. Two segments have curvature 0 each, the test fails and the turn counts as right.
  if (std::fabs(V1.x + V2.x) <= 1e-5 && std::fabs(V1.y + V2.y) <= 1e-5)
    return -s1->Curvature(s1->GetTMax()) > s2->Curvature(s2->GetTMin()) ? 1 : -1;
  return V1.Relative(V2);
}

// Arc about P on the outer side of the turn d, between the normals of the two directions. East and
// then north gives a1 = 0, a2 = pi/2, d = 1, and the arc runs counterclockwise from -pi/2 to 0.
// The side depends on d, not on the sign of Radius.
TArc* FilletArc(const TPoint2D& P, Real a1, Real a2, Real Radius, Integer d)
{
  auto* arc = new TArc;
  arc->x = P.x;
  arc->y = P.y;
  arc->Radius = Zn(d) == 0 ? 0 : std::fabs(Radius);
  arc->Atr = 1;
  arc->InitByPositionAngles(a1 - d * TMathDef::C_PI_2, a2 - d * TMathDef::C_PI_2,
                            d > 0 ? TArc::BackClockWise : TArc::ByClockWise);
  return arc;
}
}  // namespace

// os1 and os2, when given, are the offset items the arc should fit. With both, the outer arc is
// tried, then the inner one, then a straight link. With os1 alone the outer arc is returned
// unchecked, so the caller has to test its ends.
TCurve2D* TContour::FilletSegment(TCurve2D* s1, TCurve2D* s2, const Real& Radius, TCurve2D* os1, TCurve2D* os2) const
{
  if (!s1 || !s2)
    return nullptr;
  const TPoint2D P = s1->PointTMax();
  TVector2D V1, V2;
  const Integer dir = TurnAt(s1, s2, V1, V2);
  if (dir == 0)
    return new TLineSeg(P, s2->PointTMin(), 0);
  const Real a1 = DirectionAngleOf(V1), a2 = DirectionAngleOf(V2);
  auto matches = [](const TPoint2D& A, const TPoint2D& B) { return A.EquEps(B, metricNear); };
  TArc* A = FilletArc(P, a1, a2, Radius, dir);
  if (os1 && os2) {
    if (matches(A->PointTMin(), os1->PointTMax()))
      return A;
    delete A;
    A = FilletArc(P, a1, a2, Radius, -dir);
    if (matches(A->PointTMin(), os1->PointTMax()))
      return A;
    delete A;
    return new TLineSeg(os1->PointTMax(), os2->PointTMin(), 0);
  }
  if (os2 && !os1) {
    if (matches(A->PointTMax(), os2->PointTMin()))
      return A;
    delete A;
    return FilletArc(P, a1, a2, Radius, -dir);
  }
  return A;
}

// Offsets each item alone, joins or trims the neighbours, then removes loops and finally spurs.
// The caller owns the result, which is an empty contour rather than null when there are no items.
TCurve2D* TContour::Offset(Real rad) const
{
  auto* result = new TContour;
  TContour work;
  Duplicate(&work);
  work.MakeDirect(2e-5, true);
  const Real a = work.Area2();
  const TDebug& trace = TDebug::Instance();
  if (trace.Active()) {
    trace.Output(a > 0 ? "BackClockWise" : "ByClockWise");
    trace.Output(TString(work.Count));
    for (Integer i = 0; i < work.Count; ++i)
      trace.Output(TString(*work[i]));
  }
  if (a > 0)
    work.Inverse();  // the offset runs over a clockwise chain: positive is outward
  const Integer n = work.Count;
  if (n == 0)
    return result;

  // The items' own offsets (of the chord where an item has none).
  std::vector<TCurve2D*> off(n, nullptr), joint(n, nullptr);
  for (Integer i = 0; i < n; ++i) {
    const TCurve2D* s = work[i];
    TCurve2D* o = s->Offset(rad);
    if (!o) {
      const TLineSeg chord(s->PointTMin(), s->PointTMax(), 0);
      o = chord.Offset(rad);
    }
    if (o) {
      o->Name2 = i;
      o->Atr = 1;
    }
    off[i] = o;
  }

  // Joints: a fillet arc where the offset items part (a convex corner), the
  // two items trimmed at their crossing where they overlap (a concave one).
  // An open chain has no joint from its end back to its start.
  const Boolean closedChain = work.IsClosed();
  const Integer joints = n < 2 ? 0 : (closedChain ? n : n - 1);
  for (Integer i = 0; i < joints; ++i) {
    const Integer j = (i + 1) % n;
    TCurve2D* o1 = off[i];
    TCurve2D* o2 = off[j];
    if (!o1 || !o2)
      continue;
    const TPoint2D e1 = o1->PointTMax(), b2 = o2->PointTMin();
    if (e1.EquEps(b2, metricNear))
      continue;  // the offsets meet (a smooth joint)
    TCurve2D* f = FilletSegment(work[i], work[j], rad, o1, nullptr);
    // The arc counts only if both its ends meet the offset items. FilletSegment lays it on the
    // outer side of the turn, while the offsets lie on the side set by rad; at a corner turning
    // the other way the ends don't match and the items are cut at their crossing.
    if (f && f->IsType() == tArc && f->PointTMin().EquEps(e1, metricNear) && f->PointTMax().EquEps(b2, metricNear)) {
      f->Name2 = i;
      f->Atr = 2;
      joint[i] = f;
      continue;
    }
    delete f;
    TInterSector IS;
    IS.InterSection(o1, o2);
    const TPoint2D P = work[i]->PointTMax();
    Integer best = -1;
    Real bestD = 1e300;
    for (Integer k = 0; k < IS.Count(); ++k) {
      // Two offsets may cross more than once; the crossing nearest the original corner is taken
      // for this joint.
      const Real d = IS.ACrossPoint[k].p.DistanceTo(P);
      if (d < bestD) {
        bestD = d;
        best = k;
      }
    }
    if (best >= 0) {
      const TCrossPoint& cp = IS.ACrossPoint[best];
      const Real t1 = cp.on1.curve == o1 ? cp.on1.t : cp.on2.t;
      const Real t2 = cp.on1.curve == o2 ? cp.on1.t : cp.on2.t;
      TCurve2D* p = nullptr;
      if (o1->TrimmPart(o1->GetTMin(), t1, p) == dp_Degenerated) {
        delete o1;
        off[i] = nullptr;
      }
      delete p;
      if (o2->TrimmPart(t2, o2->GetTMax(), p) == dp_Degenerated) {
        delete o2;
        off[j] = nullptr;
      }
      delete p;
    } else {
      auto* link = new TLineSeg(e1, b2, 2);
      link->Name2 = i;
      joint[i] = link;
    }
  }
  for (Integer i = 0; i < n; ++i) {
    if (off[i])
      result->Add(off[i]);
    if (joint[i])
      result->Add(joint[i]);
  }
  RemoveLoops(*result, rad);
  DropSpurs(*result, closedChain);
  result->Refresh();
  return result;
}

// Cuts the items of Result at their mutual crossings and keeps the pieces whose midpoint is far
// enough from this contour. When no crossings are left besides the joints, Result is untouched and
// no distance is tested.
void TContour::RemoveLoops(TContour& Result, Real rad) const
{
  const Integer n = Result.Count;
  if (n < 2)
    return;
  // Crossings of the items other than their joints.
  TInterSector IS;
  for (Integer i = 0; i < n; ++i)
    for (Integer j = i + 1; j < n; ++j)
      IS.InterSection(Result[i], Result[j]);
  IS.DeleteLinkCrossPoint(nullptr);
  if (IS.Count() == 0)
    return;
  std::vector<std::vector<Real>> cuts(n);
  for (Integer k = 0; k < IS.Count(); ++k)
    for (const TPointOnCurve* on : {&IS.ACrossPoint[k].on1, &IS.ACrossPoint[k].on2})
      for (Integer i = 0; i < n; ++i)
        if (on->curve == Result[i])
          cuts[i].push_back(on->t);

  // Pieces between the crossings; a piece is kept when it lies at the offset
  // distance from this contour, not inside a loop that comes nearer.
  const Real keep = std::fabs(rad) - 1e-6 * std::max(1.0, std::fabs(rad));
  auto distance = [this](const TPoint2D& P) {
    Real best = 1e300;
    for (Integer i = 0; i < Count; ++i) {
      const TCurve2D* s = FArray[i];
      if (!s || s->IsType() == tPoint || s->IsType() == tText)
        continue;
      best = std::min(best, s->DistanceTo(P));
    }
    return best;
  };
  std::vector<TCurve2D*> kept;
  for (Integer i = 0; i < n; ++i) {
    TCurve2D* item = Result[i];
    std::vector<Real>& c = cuts[i];
    c.push_back(item->GetTMin());
    c.push_back(item->GetTMax());
    std::sort(c.begin(), c.end());
    for (size_t k = 0; k + 1 < c.size(); ++k) {
      Real a = c[k], b = c[k + 1];
      if (b - a < paramEpsilon)
        continue;
      TPoint2D mid;
      item->PointOn((a + b) / 2, mid);
      // The midpoint stands for the whole piece, as no crossing was found inside it. The slack in
      // keep absorbs rounding: for rad = 5 the limit is 4.999995.
      if (distance(mid) < keep)
        continue;
      TCurve2D* piece = c.size() == 2 ? item->Duplicate() : item->Trimmed(a, b, 1);
      if (!piece)
        continue;
      piece->Name2 = item->Name2;
      piece->Atr = item->Atr;
      kept.push_back(piece);
    }
  }
  Result.Clear();
  for (TCurve2D* piece : kept)
    Result.Add(piece);
}
