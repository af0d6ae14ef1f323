// Contour queries: point containment, element and contour tests, end-point
// search, nearest point, self-intersection and crossings with axis lines.
#include "Service/Geom2D/Contour.h"

#include "Service/Geom2D/SolverInterSect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr Real kNear = TMathDef::metricNear;

// Crossings of the ray from (px, py) towards +x, by the half-open rule: a
// point of the boundary counts as above the ray when it lies more than a
// hair above it, so a vertex on the ray is met once and a run along the ray
// not at all.
struct TRayCount {
  Real px, py;
  Integer crossings = 0;

  bool Above(Real y) const { return y - py > 1e-9; }

  // A piece of boundary monotone in y from A to B; x(y) gives its abscissa at height y.
  template <typename XAt>
  void Piece(const TPoint2D& A, const TPoint2D& B, XAt xAt)
  {
    if (Above(A.y) == Above(B.y))
      return;
    if (xAt(py) > px)
      ++crossings;
  }

  void Edge(const TPoint2D& A, const TPoint2D& B)
  {
    Piece(A, B, [&](Real y) { return A.x + (y - A.y) * (B.x - A.x) / (B.y - A.y); });
  }

  // A circular piece from angle u to angle v that stays within one half
  // (right when right is set) between the top and bottom of the circle.
  void CircularPiece(const TCircle& C, const TPoint2D& A, const TPoint2D& B, bool right)
  {
    Piece(A, B, [&](Real y) {
      const Real dy = y - C.y;
      const Real dx = std::sqrt(std::max(0.0, C.Radius * C.Radius - dy * dy));
      return right ? C.x + dx : C.x - dx;
    });
  }

  void Item(const TCurve2D* item)
  {
    switch (item->IsType()) {
      case tLineSeg: {
        const auto* s = static_cast<const TLineSeg*>(item);
        Edge(s->Start(), s->End());
        break;
      }
      case tCircle: {
        const auto* c = static_cast<const TCircle*>(item);
        const TPoint2D bottom(c->x, c->y - c->Radius), top(c->x, c->y + c->Radius);
        CircularPiece(*c, bottom, top, true);
        CircularPiece(*c, top, bottom, false);
        break;
      }
      case tArc: {
        // Split at the top and bottom of the circle into pieces monotone in y.
        const auto* a = static_cast<const TArc*>(item);
        const Real sweep = a->GetTMax();
        Real cuts[4] = {0, sweep, 0, 0};
        Integer n = 2;
        for (const Real angle : {TMathDef::C_PI_2, 3 * TMathDef::C_PI_2}) {
          Real t = angle;
          a->AngleToParam(t);
          if (t > 0 && t < sweep)
            cuts[n++] = t;
        }
        for (Integer k = 1; k < n; ++k)  // at most four values
          for (Integer m = k; m > 0 && cuts[m] < cuts[m - 1]; --m)
            std::swap(cuts[m], cuts[m - 1]);
        for (Integer k = 0; k + 1 < n; ++k) {
          TPoint2D A, B, M;
          a->_PointOn(cuts[k], A);
          a->_PointOn(cuts[k + 1], B);
          a->_PointOn((cuts[k] + cuts[k + 1]) / 2, M);
          // The ends at the top and bottom are those of the circle exactly.
          for (TPoint2D* P : {&A, &B})
            if (std::fabs(P->x - a->x) < 1e-12 * (1 + a->Radius))
              P->x = a->x;
          CircularPiece(*a, A, B, M.x > a->x);
        }
        break;
      }
      case tPolyLine: {
        const auto* L = static_cast<const TPolyLine*>(item);
        const Integer count = L->Points.Count;
        for (Integer k = 0; k + 1 < count; ++k)
          Edge(L->Points[k], L->Points[k + 1]);
        break;
      }
      default:
        break;
    }
  }
};

bool IsBoundary(const TCurve2D* item)
{
  const TElement k = item->IsType();
  return k == tLineSeg || k == tCircle || k == tArc || k == tPolyLine;
}
}  // namespace

Boolean TContour::FoundPoint(const Real& xx, const Real& yy) const
{
  if (Count == 0)
    return false;
  const TPoint2D P(xx, yy);
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i] && IsBoundary(FArray[i]) && FArray[i]->DistanceTo(P) <= kNear)
      return true;
  TRayCount ray{xx, yy};
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i])
      ray.Item(FArray[i]);
  return ray.crossings % 2 == 1;
}

Integer TContour::InterSect(const TCurve2D* P) const
{
  if (!P)
    return 0;
  TInterSector IS;
  for (Integer i = 0; i < Count; ++i) {
    if (!FArray[i])
      continue;
    const Integer n = IS.InterSection(P, FArray[i]);
    if (n == 1 || n == 2)
      return n;
  }
  return 0;
}

Integer TContour::InterSect2(const TCurve2D* P) const
{
  if (!P)
    return 0;
  TInterSector IS;
  bool seen = false;
  for (Integer i = 0; i < Count; ++i) {
    if (!FArray[i])
      continue;
    const Integer n = IS.InterSection(P, FArray[i]);
    if (n == 1 || n == 2) {
      if (seen)
        return 1;
      seen = true;
    }
  }
  return 0;
}

Boolean TContour::FoundLine(const TLineSeg* S) const
{
  if (!S)
    return false;
  return FoundPoint(S->x, S->y) || FoundPoint(S->xk, S->yk) || InterSect(S) != 0;
}

Boolean TContour::FoundArc(const TArc* A) const
{
  if (!A)
    return false;
  const TPoint2D S = A->PointTMin();
  return FoundPoint(S.x, S.y) || InterSect(A) != 0;
}

Boolean TContour::FoundCircle(const TCircle* Q) const
{
  if (!Q || Count == 0)
    return false;
  if (Count == 1 && FArray[0] && FArray[0]->IsType() == tCircle) {
    const auto* c = static_cast<const TCircle*>(FArray[0]);
    return TPoint2D(c->x, c->y).DistanceTo(TPoint2D(Q->x, Q->y)) < c->Radius + Q->Radius;
  }
  if (FArray[0]) {
    Real x, y;
    FArray[0]->Left(x, y);
    if (TPoint2D(x, y).DistanceTo(TPoint2D(Q->x, Q->y)) < Q->Radius)
      return true;
  }
  return FoundPoint(Q->x, Q->y) || InterSect(Q) != 0;
}

Boolean TContour::Found(const TCurve2D* P) const
{
  if (!P || Count == 0)
    return false;
  switch (P->IsType()) {
    case tPoint: {
      const auto* p = static_cast<const TBasePoint*>(P);
      return FoundPoint(p->x, p->y);
    }
    case tLineSeg:
      return FoundLine(static_cast<const TLineSeg*>(P));
    case tCircle:
      return FoundCircle(static_cast<const TCircle*>(P));
    case tArc:
      return FoundArc(static_cast<const TArc*>(P));
    default:
      return false;
  }
}

Boolean TContour::Found(const TContour& K) const
{
  for (Integer i = 0; i < K.Count; ++i)
    if (K[i] && Found(K[i]))
      return true;
  return false;
}

namespace {

/// The box of one item, widened by the margin, with the item's index.
struct TItemBox {
  Real x0, y0, x1, y1;
  Integer index;
};

/// Items whose boxes lie further apart than this never meet: the widest
/// tolerance of the intersector is the 0.001 of a point against a curve.
constexpr Real kBoxMargin = 1e-3;

/// A box holding the item: a segment's end points, the whole circle of an
/// arc (cheaper than the arc's own box, and never smaller), else the item's
/// cached box.
void HoldingBox(const TCurve2D* item, TRect2D& r)
{
  switch (item->IsType()) {
    case tLineSeg: {
      const auto* s = static_cast<const TLineSeg*>(item);
      r.LD.Set(std::min(s->x, s->xk), std::min(s->y, s->yk));
      r.RU.Set(std::max(s->x, s->xk), std::max(s->y, s->yk));
      break;
    }
    case tCircle:
    case tArc: {
      const auto* c = static_cast<const TCircle*>(item);
      const Real R = std::fabs(c->Radius);
      r.LD.Set(c->x - R, c->y - R);
      r.RU.Set(c->x + R, c->y + R);
      break;
    }
    default:
      r = item->GetGabaryt();
      break;
  }
}

/// The widened boxes of the contour's items; an item without a box (a kind
/// the box does not cover) gets an unbounded one.
void ItemBoxes(const TContour& C, std::vector<TItemBox>& Out)
{
  Out.clear();
  Out.reserve(static_cast<std::size_t>(C.Count));
  for (Integer i = 0; i < C.Count; ++i) {
    const TCurve2D* item = C[i];
    if (!item)
      continue;
    TRect2D r;
    HoldingBox(item, r);
    if (r.LD.x > r.RU.x || r.LD.y > r.RU.y)
      Out.push_back({-TMathDef::MaxReal, -TMathDef::MaxReal, TMathDef::MaxReal, TMathDef::MaxReal, i});
    else
      Out.push_back({r.LD.x - kBoxMargin, r.LD.y - kBoxMargin, r.RU.x + kBoxMargin, r.RU.y + kBoxMargin, i});
  }
}

/// The union of the boxes.
TItemBox Union(const std::vector<TItemBox>& B)
{
  TItemBox u{TMathDef::MaxReal, TMathDef::MaxReal, -TMathDef::MaxReal, -TMathDef::MaxReal, -1};
  for (const TItemBox& b : B) {
    u.x0 = std::min(u.x0, b.x0);
    u.y0 = std::min(u.y0, b.y0);
    u.x1 = std::max(u.x1, b.x1);
    u.y1 = std::max(u.y1, b.y1);
  }
  return u;
}

bool Meet(const TItemBox& a, const TItemBox& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

/// Keeps the boxes that meet the window, sorted by their left side (then by index).
void KeepIn(std::vector<TItemBox>& B, const TItemBox& W)
{
  std::erase_if(B, [&W](const TItemBox& b) { return !Meet(b, W); });
  std::sort(B.begin(), B.end(), [](const TItemBox& a, const TItemBox& b) {
    return a.x0 < b.x0 || (a.x0 == b.x0 && a.index < b.index);
  });
}

/// An item of K meets an item of C (the intersector finds a crossing or a touch).
bool PairMeets(TInterSector& IS, const TCurve2D* KItem, const TCurve2D* CItem)
{
  const Integer n = IS.InterSection(KItem, CItem);
  IS.Reset();
  return n > 0;
}

}  // namespace

Boolean TContour::Colision(const TContour& K, Integer* Pairs) const
{
  Integer pairs = 0;
  std::vector<TItemBox> mine, theirs;
  ItemBoxes(*this, mine);
  ItemBoxes(K, theirs);
  bool hit = false;
  const TItemBox um = Union(mine), ut = Union(theirs);
  if (!mine.empty() && !theirs.empty() && Meet(um, ut)) {
    // Only items inside the common part of the two boxes can meet; they are
    // swept from left to right, each against the items of the other contour
    // whose boxes are still open at its left side.
    const TItemBox window{std::max(um.x0, ut.x0), std::max(um.y0, ut.y0), std::min(um.x1, ut.x1),
                          std::min(um.y1, ut.y1), -1};
    KeepIn(mine, window);
    KeepIn(theirs, window);
    TInterSector IS;
    std::vector<const TItemBox*> openMine, openTheirs;
    std::size_t i = 0, j = 0;
    while (!hit && (i < mine.size() || j < theirs.size())) {
      const bool takeMine = j >= theirs.size() || (i < mine.size() && mine[i].x0 <= theirs[j].x0);
      const TItemBox& b = takeMine ? mine[i++] : theirs[j++];
      auto& others = takeMine ? openTheirs : openMine;
      std::erase_if(others, [&b](const TItemBox* o) { return o->x1 < b.x0; });
      for (const TItemBox* o : others) {
        if (o->y0 > b.y1 || b.y0 > o->y1)
          continue;
        ++pairs;
        const TCurve2D* kItem = K[takeMine ? o->index : b.index];
        const TCurve2D* cItem = FArray[takeMine ? b.index : o->index];
        if (PairMeets(IS, kItem, cItem)) {
          hit = true;
          break;
        }
      }
      (takeMine ? openMine : openTheirs).push_back(&b);
    }
  }
  if (Pairs)
    *Pairs = pairs;
  return hit;
}

Boolean TContour::ColisionAllPairs(const TContour& K, Integer* Pairs) const
{
  Integer pairs = 0;
  bool hit = false;
  TInterSector IS;
  for (Integer i = 0; i < K.Count && !hit; ++i) {
    if (!K[i])
      continue;
    for (Integer j = 0; j < Count && !hit; ++j) {
      if (!FArray[j])
        continue;
      ++pairs;
      hit = PairMeets(IS, K[i], FArray[j]);
    }
  }
  if (Pairs)
    *Pairs = pairs;
  return hit;
}

Boolean TContour::Find2(const Real& x, const Real& y, TArrayOf<TPair<int, int>>& AResult)
{
  AResult.Clear();
  const TPoint2D P(x, y);
  TPair<int, int> pair;
  for (Integer i = 0; i < Count; ++i) {
    const TCurve2D* item = FArray[i];
    if (!item)
      continue;
    switch (item->IsType()) {
      case tLineSeg: {
        const auto* s = static_cast<const TLineSeg*>(item);
        if (s->Start().EquEps(P, kNear)) {
          pair.Set(i, 0);
          AResult.Add(pair);
        } else if (s->End().EquEps(P, kNear)) {
          pair.Set(i, 1);
          AResult.Add(pair);
        }
        break;
      }
      case tCircle:
      case tArc: {
        const auto* c = static_cast<const TCircle*>(item);
        if (TPoint2D(c->x, c->y).EquEps(P, kNear)) {
          pair.Set(i, 0);
          AResult.Add(pair);
        }
        break;
      }
      default:
        break;
    }
  }
  return AResult.Count > 0;
}

Boolean TContour::NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext, const TRegion1D* R) const
{
  const Boolean restricted = R && R->min <= R->max;
  const TRegion1D region = restricted ? *R : GetRegion();
  t = GetTMin();
  Real best = 1e300, S = 0;
  const Boolean isClosed = IsClosed();
  const Boolean single = Count == 1;
  for (Integer i = 0; i < Count; ++i) {
    const TCurve2D* item = FArray[i];
    if (!item)
      continue;
    const Real a = item->GetTMin(), b = item->GetTMax();
    TRegion1D own;
    if (restricted) {
      own.min = std::max(a, a + R->min - S);
      own.max = std::min(b, a + R->max - S);
    } else {
      own.min = 1e300;
      own.max = -1e300;
    }
    const Boolean extend = ext && single && !isClosed;
    Real tl = a;
    item->NearPointProjection(P, Eps, tl, extend, &own);
    TPoint2D Q;
    if (extend && !closed)
      item->_PointOn(tl, Q);
    else
      item->PointOn(tl, Q);
    const Real d = P.SqrDistanceTo(Q);
    const Real tC = tl - a + S;
    const bool rejected = restricted && !ext && !(R->min - paramRegion < tC && tC < R->max + paramRegion);
    if (!rejected && d < best) {
      t = tC;
      best = d;
    }
    S += b - a;
  }
  const Real tRegion = GetParamToUnit() * 20 * std::max(std::fabs(Eps.x), std::fabs(Eps.y));
  if (restricted)
    return region.CorrectCheckNearParameter(isClosed ? GetTMax() - GetTMin() : 0, ext, tRegion, t);
  return region.CorrectCheckParameter(closed, ext, tRegion, t);
}

Integer TContour::SelfIntersect(const TRegion1D& R, TInterSector& Tool, Boolean sticking) const
{
  const Integer before = Tool.Count();
  const Boolean isClosed = Count > 1 && IsClosed();
  // The place of a crossing on one of the two items of the pair.
  auto tOn = [](const TCrossPoint& cp, const TCurve2D* c) { return cp.on1.curve == c ? cp.on1.t : cp.on2.t; };
  for (Integer i = 0; i < Count; ++i) {
    const TCurve2D* a = FArray[i];
    if (!a)
      continue;
    a->SelfIntersect(R, Tool, sticking);
    for (Integer j = i + 1; j < Count; ++j) {
      const TCurve2D* b = FArray[j];
      if (!b)
        continue;
      const Integer from = Tool.Count();
      Tool.InterSection(a, b);
      const bool next = j == i + 1;
      const bool closing = isClosed && i == 0 && j == Count - 1;
      if (!next && !closing)
        continue;
      // The joints of the chain are no crossings: the end of a at the start
      // of b, and on a closed chain the end of the last at the start of the first.
      for (Integer k = Tool.Count() - 1; k >= from; --k) {
        const TCrossPoint& cp = Tool.ACrossPoint[k];
        const Real ta = tOn(cp, a), tb = tOn(cp, b);
        const bool joint = (next && std::fabs(ta - a->GetTMax()) <= paramEpsilon &&
                            std::fabs(tb - b->GetTMin()) <= paramEpsilon) ||
                           (closing && std::fabs(ta - a->GetTMin()) <= paramEpsilon &&
                            std::fabs(tb - b->GetTMax()) <= paramEpsilon);
        if (joint)
          Tool.ACrossPoint.Delete(k);
      }
    }
  }
  return before - Tool.Count();
}

namespace {
template <typename Cross>
void ChainCrossings(const TContour& C, TAReal& ACross, Cross cross)
{
  C.Calculate();
  Real S = 0;
  TAReal work(8, 8);
  for (Integer i = 0; i < C.Count; ++i) {
    const TCurve2D* item = C[i];
    if (!item)
      continue;
    const Real a = item->GetTMin();
    work.Clear();
    cross(item, work);
    for (Integer k = 0; k < work.Count; ++k) {
      Real c = S + (work[k] - a);
      if (C.closed && i == C.Count - 1 && std::fabs(c - C.GetTMax()) <= TMathDef::paramEpsilon)
        c = C.GetTMin();
      CheckParameter(ACross, c, TMathDef::paramEpsilon);
    }
    S += item->GetTMax() - a;
  }
}
}  // namespace

void TContour::InterSectHorizontal(Real y, TAReal& ACross) const
{
  ChainCrossings(*this, ACross, [y](const TCurve2D* item, TAReal& w) { item->InterSectHorizontal(y, w); });
}

void TContour::InterSectVertical(Real x, TAReal& ACross) const
{
  ChainCrossings(*this, ACross, [x](const TCurve2D* item, TAReal& w) { item->InterSectVertical(x, w); });
}
