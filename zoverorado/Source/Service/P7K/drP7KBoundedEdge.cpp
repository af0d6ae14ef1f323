// The boundary of a face set sorted into closed chains, and the plane
// contours of the chains.
#include "Service/P7K/drP7Kmath.h"

#include "Service/Core/Messager.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/Mathemat.h"

#include "platform/p7k/PkTopology.h"

#include <cmath>
#include <utility>

namespace P7K {

namespace {

// Tolerance for each coordinate separately, not for the distance between points. Chain building
// and segment merging both use it.
constexpr Real VertexEps = 1e-4;

bool Close(const PkCartPoint3D& a, const PkCartPoint3D& b)
{
  return std::fabs(a.x - b.x) <= VertexEps && std::fabs(a.y - b.y) <= VertexEps && std::fabs(a.z - b.z) <= VertexEps;
}

/// The start (End false) or end vertex's point; the start stands in for a
/// missing end, and the other way round. The origin for a missing edge (a
/// stored list may hold one).
PkCartPoint3D VertexPoint(const PkCurveEdge* e, bool end)
{
  if (!e)
    return PkCartPoint3D();
  const PkVertex* v = end ? e->GetEndVertex() : e->GetBegVertex();
  if (!v)
    v = end ? e->GetBegVertex() : e->GetEndVertex();
  return v ? v->GetCartPoint() : PkCartPoint3D();
}

// A missing edge or an edge without a space curve counts as not closed, so SortEdges then judges
// it by its vertices.
bool ClosedCurve(const PkCurveEdge* e)
{
  const PkCurve3D* c = e ? e->GetSpaceCurve() : nullptr;
  return c && c->IsClosed();
}

bool Touch(Real x1, Real y1, Real x2, Real y2)
{
  return std::fabs(x1 - x2) <= VertexEps && std::fabs(y1 - y2) <= VertexEps;
}

/// Merges the last two items of the contour when both are segments that touch
/// and run in one direction (within 0.1°); the second is then removed.
void MergeLastSegments(TContour& C)
{
  if (C.Count < 2)
    return;
  TCurve2D* a = C[C.Count - 2];
  TCurve2D* b = C[C.Count - 1];
  if (!a || !b || a->IsType() != tLineSeg || b->IsType() != tLineSeg)
    return;
  auto* L1 = static_cast<TLineSeg*>(a);
  const auto* L2 = static_cast<const TLineSeg*>(b);
  const Real dir1 = AngleLine(L1->x, L1->y, L1->xk, L1->yk);
  constexpr Real tol = 0.1;
  bool merged = false;
  // The four cases cover each pairing of touching ends, because the second segment may run either
  // way. (0,0)-(1,0) followed by (3,0)-(1,0) touches end to end; the direction from (0,0) to (3,0)
  // is still 0, so the first segment becomes (0,0)-(3,0).
  if (Touch(L1->xk, L1->yk, L2->x, L2->y) && std::fabs(dir1 - AngleLine(L2->x, L2->y, L2->xk, L2->yk)) <= tol) {
    L1->xk = L2->xk;
    L1->yk = L2->yk;
    merged = true;
  } else if (Touch(L1->xk, L1->yk, L2->xk, L2->yk) && std::fabs(dir1 - AngleLine(L1->x, L1->y, L2->x, L2->y)) <= tol) {
    L1->xk = L2->x;
    L1->yk = L2->y;
    merged = true;
  } else if (Touch(L1->x, L1->y, L2->x, L2->y) && std::fabs(dir1 - AngleLine(L2->xk, L2->yk, L1->xk, L1->yk)) <= tol) {
    L1->x = L2->xk;
    L1->y = L2->yk;
    merged = true;
  } else if (Touch(L1->x, L1->y, L2->xk, L2->yk) && std::fabs(dir1 - AngleLine(L2->x, L2->y, L1->xk, L1->yk)) <= tol) {
    L1->x = L2->x;
    L1->y = L2->y;
    merged = true;
  }
  // The first segment is refreshed after its end has moved and before the second, now contained in
  // it, is removed.
  if (merged) {
    L1->Refresh();
    C.Delete(C.Count - 1);
  }
}

}  // namespace

TAOfBoundedEdge::TAOfBoundedEdge(Integer Size, Integer Step) : TAOfLoopEdge(Size, Step), Primitivs(16, 16)
{
  SplitLine = TArrayOf<int>(16, 16);
}

TAOfBoundedEdge::TAOfBoundedEdge(const TAOfBoundedEdge& Other) : TAOfBoundedEdge(Other.FSize, Other.FCapacity)
{
  *this = Other;
}

TAOfBoundedEdge::~TAOfBoundedEdge() { ClearPrimitivs(); }

void TAOfBoundedEdge::ClearPrimitivs()
{
  // Runs to FSize and not to Count, so that contours in slots beyond the current count are cleared
  // as well.
  for (Integer i = 0; i < Primitivs.FSize; ++i)
    Primitivs[i].Clear();
  Primitivs.Clear();
}

void TAOfBoundedEdge::ClearAll()
{
  Clear();
  SplitLine.Clear();
  ClearPrimitivs();
}

// The box grows edge by edge, and the last edge that lowers its smallest x is the leftmost one.
// Smallest x values of 5, 2 and 3 select index 1. On a tie the earlier edge wins.
void TAOfBoundedEdge::SetLeftFirst()
{
  PkCube box;
  Integer first = -1;
  for (Integer i = 0; i < Count; ++i) {
    if (!FArray[i])
      continue;
    const Real before = box.pmin.x;
    if (PkCurve3D* c = FArray[i]->MakeCurve()) {
      c->AddYourGabaritTo(box);
      delete c;
    }
    if (box.pmin.x < before)
      first = i;
  }
  if (first > 0)
    std::swap(FArray[0], FArray[first]);
}

// The distance is taken from the low corner of the box around all edges seen so far, not of the
// single edge. Only distances above zero count; if there is none, the order stays as it is.
void TAOfBoundedEdge::SetLeftFirst(const TPlacement3D& Plane)
{
  PkCube box;
  Integer first = -1;
  Real greatest = 0;
  for (Integer i = 0; i < Count; ++i) {
    if (!FArray[i])
      continue;
    if (PkCurve3D* c = FArray[i]->MakeCurve()) {
      c->AddYourGabaritTo(box);
      delete c;
    }
    if (box.IsEmpty())
      continue;
    const Real d = Plane.DistanceToPoint(TPoint3D(box.pmin.x, box.pmin.y, box.pmin.z));
    if (d > greatest) {
      greatest = d;
      first = i;
    }
  }
  if (first > 0)
    std::swap(FArray[0], FArray[first]);
}

// Sorts in place from Start by swapping a continuing edge into the next slot. SplitLine receives
// the index where each chain begins. Start 0 begins afresh and picks the first edge, while a later
// Start adds to the existing SplitLine. False means that a chain did not close; after an early
// return the remaining edges are unsorted.
Boolean TAOfBoundedEdge::SortEdges(Integer Start, const TPlacement3D* Plane)
{
  Boolean result = true;
  if (Start >= 0 && Start < Count) {
    if (Start == 0) {
      SplitLine.Clear();
      if (Plane)
        SetLeftFirst(*Plane);
      else
        SetLeftFirst();
    }
    SplitLine.Add(Start);
    Integer chain = Start;
    // The chain grows from the start vertex of its first edge. With P0-P1 first, P2-P0 follows
    // because its end meets P0, and the free end becomes P2. P1-P2 follows next and leaves P1
    // free, which is the first edge's end, so the chain is closed.
    PkCartPoint3D freeEnd = VertexPoint(FArray[Start], false);
    for (Integer i = Start; i + 1 < Count; ++i) {
      // A closed curve at the head of a chain is a chain by itself, so the next edge opens a new
      // one. Inside an unfinished chain it is reported and stepped over.
      if (ClosedCurve(FArray[i])) {
        if (i == chain) {
          SplitLine.Add(i + 1);
          chain = i + 1;
          freeEnd = VertexPoint(FArray[chain], false);
        } else {
          Messager.LiftBox(TString("Непонятная топология "), TMessager::toAlways);
        }
        continue;
      }
      Integer found = -1;
      PkCartPoint3D next;
      // The first match wins, and an edge is accepted in either direction. The edge itself is not
      // reversed; only the opposite vertex is taken as the new free end.
      for (Integer k = i + 1; k < Count && found < 0; ++k) {
        const PkCartPoint3D end = VertexPoint(FArray[k], true);
        const PkCartPoint3D start = VertexPoint(FArray[k], false);
        if (Close(end, freeEnd)) {
          found = k;
          next = start;
        } else if (Close(start, freeEnd)) {
          found = k;
          next = end;
        }
      }
      if (found >= 0) {
        std::swap(FArray[i + 1], FArray[found]);
        freeEnd = next;
        continue;
      }
      // Nothing continues the chain: it has to be closed.
      if (!Close(VertexPoint(FArray[chain], true), freeEnd))
        return false;
      SplitLine.Add(i + 1);
      chain = i + 1;
      freeEnd = VertexPoint(FArray[chain], false);
    }
    // The chain that ends at the last edge must be closed as well.
    if (!ClosedCurve(FArray[chain]) && !Close(VertexPoint(FArray[chain], true), freeEnd))
      result = false;
  }
  SplitLine.Item(SplitLine.Count) = Count;
  return result;
}

// Needs the chains from SortEdges and builds one contour for each. Merging after every edge keeps
// a straight run split over several edges as one segment; only the last two items are ever
// compared.
Boolean TAOfBoundedEdge::MakePrimitivs()
{
  ClearPrimitivs();
  if (Count == 0 || SplitLine.Count == 0)
    return true;
  for (Integer chain = 0; chain < SplitLine.Count; ++chain) {
    TContour& C = Primitivs.Add();
    C.Clear();
    RPArray<PkCurveEdge> edges;
    to(chain, edges);
    for (PkCurveEdge* e : edges) {
      TEdge edge(e);
      edge.AddProjectionOnXOYto(C);
      MergeLastSegments(C);
    }
    C.MakeDirect(1e-4, true);
  }
  return true;
}

Boolean TAOfBoundedEdge::MakeSPrimitivs()
{
  // Contours beyond the chain count are copies from an earlier call and are removed first, so
  // repeated calls do not pile up.
  const Integer chains = SplitLine.Count;
  for (Integer i = chains; i < Primitivs.Count; ++i)
    Primitivs[i].Clear();
  if (Primitivs.Count > chains)
    Primitivs.Count = chains;
  // The count is fixed before copies are appended, or the loop would go on to copy the copies.
  // With two chains, slots 0 and 1 hold the originals and 2 and 3 the duplicates.
  const Integer have = Primitivs.Count;
  for (Integer i = 0; i < have; ++i) {
    TContour& copy = Primitivs.Add();
    copy.Clear();
    Primitivs[i].MakeDirect(2e-5, true);
    Primitivs[i].Duplicate(&copy);
  }
  return true;
}

TContour* TAOfBoundedEdge::OPrimitivs() { return Primitivs.Count > 0 ? &Primitivs[0] : nullptr; }

TContour* TAOfBoundedEdge::SPrimitivs()
{
  // The copies start right behind one original per chain, so this index holds only after
  // MakePrimitivs and MakeSPrimitivs have run on the current SplitLine.
  const Integer i = SplitLine.Count;
  return i > 0 && i < Primitivs.Count ? &Primitivs[i] : nullptr;
}

void TAOfBoundedEdge::to(Integer Chain, RPArray<PkCurveEdge>& Target) const
{
  Target.clear();
  if (Chain < 0 || Chain >= SplitLine.Count)
    return;
  // A chain runs to the start of the next one, and the last runs to Count. Clamping keeps the
  // range inside the array and never reversed if SplitLine no longer fits the edges. With starts 0
  // and 4 and 7 edges, chain 1 is edges 4 to 6.
  const Integer from = std::clamp<Integer>(SplitLine[Chain], 0, Count);
  const Integer upto = Chain + 1 < SplitLine.Count ? std::clamp<Integer>(SplitLine[Chain + 1], from, Count) : Count;
  for (Integer i = from; i < upto; ++i)
    Target.Add(FArray[i]);
}

}  // namespace P7K
