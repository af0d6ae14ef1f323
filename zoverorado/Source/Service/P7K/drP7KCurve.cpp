// Edges in horizontal planes, and conversions between edges, space curves,
// 3D contours, plane contours and their projections onto a placement.
#include "Service/P7K/drP7Kmath.h"

#include "Service/P7K/DebugSaveP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkTopology.h"

#include <cmath>

namespace P7K {

namespace {

/// Frees kernel objects that were made on the way and that nobody holds.
template <typename T>
void DropUnheld(const RPArray<T>& items, std::size_t from = 0)
{
  // Items with a positive use count belong to some holder and are left alone. The from argument
  // spares the leading items that the caller still wants.
  for (std::size_t i = from; i < items.Count(); ++i)
    if (items[i] && items[i]->GetUseCount() <= 0)
      delete items[i];
}

/// The first joined contour (0.3) of the curves; the other contours are
/// dropped. Null when nothing was joined.
PkContour3D* FirstJoined(const RPArray<PkCurve3D>& curves)
{
  RPArray<PkContour3D> contours;
  if (!CreateContours(curves, 0.3, contours, false, Math::DefaultMathVersion()) || contours.empty())
    return nullptr;
  // Starts at 1 because the contour in slot 0 is the result.
  DropUnheld(contours, 1);
  return contours[0];
}

/// A contour of the curves in order (shared), replaced by the first joined
/// contour when its segments do not connect and they can be joined.
PkContour3D* ConnectedContour(const RPArray<PkCurve3D>& curves)
{
  // The contour shares the curves, so a failed join can still fall back on it. The result is then
  // returned unconnected, and callers that depend on connection must check it.
  auto* contour = new PkContour3D(curves, true, Math::DefaultMathVersion());
  if (contour->CheckConnection(1e-6))
    return contour;
  PkContour3D* joined = FirstJoined(curves);
  if (!joined)
    return contour;
  delete contour;  // the joined contour holds the curves it uses
  return joined;
}

Real PlaneDistance(const PkCartPoint& a, const PkCartPoint& b) { return a.DistanceToPoint(b); }

}  // namespace

// Two separate tests: the bounding box must be flat to 1e-8, and its top must lie within 2e-6 of
// Z. A curve rising from 5 to 5.000001 fails the first, although both its ends are close to 5.
Boolean EdgeInPlaneZ(const PkCurveEdge* Edge, Real Z)
{
  const PkCurve3D* c = Edge ? Edge->GetSpaceCurve() : nullptr;
  if (!c)
    return false;
  const PkCube box = c->GetGabarit();
  return box.pmax.z - box.pmin.z <= 1e-8 && std::fabs(box.pmax.z - Z) <= 2e-6;
}

// Tests for a constant height, not for z = 0, so an edge lying flat at z = 7 passes too. The start
// is compared with four further points; for parameters 0 to 2 these are 0.5, 1, 1.5 and 2.
Boolean EdgeInPlaneXOY(const PkCurveEdge* Edge)
{
  const PkCurve3D* c = Edge ? Edge->GetSpaceCurve() : nullptr;
  if (!c)
    return false;
  const Real tmin = c->GetTMin(), tmax = c->GetTMax();
  const Real z0 = c->PointOn(tmin).z;
  const Real step = (tmax - tmin) / 4;
  // A range without length has only one point to compare, so it counts as flat.
  if (step <= 0)
    return true;
  for (Integer k = 1; k <= 4; ++k)
    if (std::fabs(c->PointOn(std::min(tmin + k * step, tmax)).z - z0) > 2e-6)
      return false;
  return true;
}

// Here t is a fraction of the parameter range, not a curve parameter: 0.5 on a range from 2 to 6
// evaluates at 4. Values outside 0 to 1 are not clamped, and P stays unchanged when there is no
// curve.
void GetCurvePoint3D(const PkCurveEdge* Edge, Real t, TPoint3D& P)
{
  const PkCurve3D* c = Edge ? Edge->GetSpaceCurve() : nullptr;
  if (!c)
    return;
  const PkCartPoint3D p = c->PointOn(c->GetTMin() + (c->GetTMax() - c->GetTMin()) * t);
  P = TPoint3D(p.x, p.y, p.z);
}

// ---- Curves and 3D contours -------------------------------------------------------------------

PkCurve3D* toPkCurve3D(const TAOfEdge* Edges)
{
  if (!Edges)
    return nullptr;
  RPArray<PkCurve3D> curves;
  toPkCurve3D(*Edges, curves);
  PkCurve3D* joined = FirstJoined(curves);
  // Without a joined contour nothing has taken over the curves made above, so they are freed here.
  if (!joined)
    DropUnheld(curves);
  return joined;
}

// Appends to Curves without clearing it. Edges that are missing or yield no curve are skipped, so
// positions in the two lists need not correspond.
void toPkCurve3D(const TAOfEdge& Edges, RPArray<PkCurve3D>& Curves)
{
  for (Integer i = 0; i < Edges.Count; ++i)
    if (Edges[i])
      if (PkCurve3D* c = Edges[i]->MakeCurve())
        Curves.Add(c);
}

PkCurve3D* toPkCurve3D(const PkContour& Contour, const PkPlacement3D& Place) { return PlaneCurve(Place, Contour); }

// Prefers the curve that the plane curve makes itself. When there is none, it trims to the full
// parameter range to obtain a space curve anyway.
PkCurve3D* toPkCurve3D(const PkPlaneCurve& Curve)
{
  if (PkCurve3D* c = Curve.MakeCurve())
    return c;
  return Curve.Trimmed(Curve.GetTMin(), Curve.GetTMax());
}

namespace {

/// The segments placed on the placement and joined; null when none was placed.
PkContour3D* PlaceAndJoin(std::initializer_list<const PkContour*> contours, const PkPlacement3D& Place)
{
  RPArray<PkCurve3D> curves;
  for (const PkContour* contour : contours)
    for (std::size_t i = 0; i < contour->GetSegmentsCount(); ++i)
      if (const PkCurve* segment = contour->GetSegment(i))
        if (PkCurve3D* c = PlaneCurve(Place, *segment))
          curves.Add(c);
  // Leaves before joining when no segment could be placed, which also covers contours without
  // segments.
  if (curves.empty())
    return nullptr;
  PkContour3D* joined = FirstJoined(curves);
  if (!joined)
    DropUnheld(curves);
  return joined;
}

}  // namespace

PkContour3D* toPkContour3D(const PkContour* Contour, const PkPlacement3D* Place)
{
  if (!Contour || !Place || Contour->GetSegmentsCount() == 0)
    return nullptr;
  return PlaceAndJoin({Contour}, *Place);
}

// The segments of C1 come before those of C2 in the list handed to the join. Both contours are
// required, though either may be empty.
PkContour3D* toPkContour3D(const PkContour* C1, const PkContour* C2, const PkPlacement3D* Place)
{
  if (!C1 || !C2 || !Place)
    return nullptr;
  return PlaceAndJoin({C1, C2}, *Place);
}

// Null comes back only for a missing list. The flag selects how a gap is handled: unset,
// ConnectedContour tries a join within 0.3; set, the curves are put in order within 0.001 and all
// stay in the result.
PkContour3D* toPkContour3D(const TAOfEdge* Edges, Boolean ExludeCheckClosed)
{
  if (!Edges)
    return nullptr;
  RPArray<PkCurve3D> curves;
  toPkCurve3D(*Edges, curves);
  if (!ExludeCheckClosed)
    return ConnectedContour(curves);
  auto* contour = new PkContour3D(curves, true, Math::DefaultMathVersion());
  if (contour->CheckConnection(1e-6))
    return contour;
  contour->CheckClosed(0.001);
  // This form has no separate output list: it works on curves itself, and the next contour is
  // built from that same list. It therefore has to come between the two constructions.
  CreateContours(curves, 0.001, false, Math::DefaultMathVersion());
  auto* ordered = new PkContour3D(curves, true, Math::DefaultMathVersion());
  delete contour;  // the reordered contour holds the curves it uses
  return ordered;
}

// An edge that yields no curve gives a contour without segments, not null. Null is kept for a
// missing list, an index out of range and an empty slot.
PkContour3D* toPkContour3D_I(const TAOfEdge* Edges, Integer I)
{
  if (!Edges || I < 0 || I >= Edges->Count || !Edges->Item(I))
    return nullptr;
  RPArray<PkCurve3D> curves;
  if (PkCurve3D* c = Edges->Item(I)->MakeCurve())
    curves.Add(c);
  return ConnectedContour(curves);
}

// ---- Projections ------------------------------------------------------------------------------

PkContour* ProjectionOn(const PkContour3D* Contour, const PkPlacement3D& Place)
{
  if (!Contour)
    return nullptr;
  // Maps the whole contour in one step with the matrix into the placement. ProjectionOn2 projects
  // segment by segment instead.
  PkCurve* mapped = Contour->GetMap(Place.GetMatrixInto(), Math::DefaultMathVersion());
  if (!mapped)
    return nullptr;
  if (mapped->IsA() == ct_Contour)
    return static_cast<PkContour*>(mapped);
  // The result may be a single curve, while callers expect a contour. It is wrapped as a shared
  // segment, not copied.
  RPArray<PkCurve> one;
  one.Add(mapped);
  return new PkContour(one, true);
}

namespace {

PkContour* ContourOfCopies(RPArray<PkCurve>& projections)
{
  // With false the contour duplicates the curves, so the projections remain ours and are freed
  // next. Passing true here would leave it with deleted segments.
  auto* contour = new PkContour(projections, false);
  DropUnheld(projections);  // the contour holds copies
  return contour;
}

}  // namespace

// Segments keep their order, and those without a projection are left out. If none can be
// projected, the result is an empty contour, not null.
PkContour* ProjectionOn2(const PkContour3D* Contour, const PkPlacement3D& Place)
{
  if (!Contour)
    return nullptr;
  RPArray<PkCurve> projections;
  projections.Reserve(Contour->GetSegmentsCount());
  for (std::size_t i = 0; i < Contour->GetSegmentsCount(); ++i)
    if (const PkCurve3D* segment = Contour->GetSegment(i))
      if (PkCurve* p = segment->GetProjection(Place, Math::DefaultMathVersion()))
        projections.Add(p);
  return ContourOfCopies(projections);
}

// Uses each edge's own space curve without making a copy. The projections follow the order of the
// list and are not joined, so neighbouring segments need not connect.
PkContour* ProjectionOn(const TAOfEdge* Edges, const PkPlacement3D& Place)
{
  if (!Edges || Edges->Count == 0)
    return nullptr;
  RPArray<PkCurve> projections;
  projections.Reserve(static_cast<std::size_t>(Edges->Count));
  for (Integer i = 0; i < Edges->Count; ++i) {
    const PkCurve3D* c = Edges->Item(i) ? Edges->Item(i)->GetSpaceCurve() : nullptr;
    if (c)
      if (PkCurve* p = c->GetProjection(Place, Math::DefaultMathVersion()))
        projections.Add(p);
  }
  return ContourOfCopies(projections);
}

void ProjectionOn(const TAOfEdge& Edges, const PkPlacement3D& Place, RPArray<PkCurve3D>& Curves)
{
  DebugP7K.Clear();
  // Unlike toPkCurve3D, this replaces the contents of Curves. The debug store is cleared as well,
  // so it shows the curves of this call only.
  Curves.clear();
  for (Integer i = 0; i < Edges.Count; ++i) {
    const PkCurve3D* c = Edges[i] ? Edges[i]->GetSpaceCurve() : nullptr;
    if (!c)
      continue;
    PkCurve* flat = GetFlatProjection(*c, Place, Math::DefaultMathVersion());
    if (!flat)
      continue;
    auto* plane = new PkPlaneCurve(Place, *flat, true);
    // The plane curve is only a step on the way. Holding one reference during the conversion lets
    // DropRef release it afterwards, before the null check, so a failed conversion releases it
    // too.
    plane->AddRef();
    PkCurve3D* space = toPkCurve3D(*plane);
    PkRefItem::DropRef(plane);
    if (!space)
      continue;
    DebugP7K.AddCurve(space);
    Curves.Add(space);
  }
  DebugP7K.WriteP7K(TString("D:\\ProjectionOn_CurveResult"));
}

// Orders the segments so that each starts where the previous one ends, reversing copies where
// needed. The first segment sets the direction. The result is either the given pointer itself or a
// new contour, so compare the two before freeing anything.
PkContour* MakeDirectionContour(PkContour* Contour)
{
  if (!Contour)
    return nullptr;
  RPArray<PkCurve> segments;
  Contour->GetSegments(segments);
  if (segments.Count() < 2)
    return Contour;
  constexpr Real eps = 0.001;
  RPArray<PkCurve> reversed;  // copies made here
  bool chained = true;
  for (std::size_t i = 0; chained && i + 1 < segments.Count(); ++i) {
    const PkCartPoint E = segments[i]->GetEndPoint();
    // Zero can stand for not found because the search begins at i + 1, which is at least 1.
    std::size_t found = 0;
    for (std::size_t k = i + 1; k < segments.Count() && !found; ++k)
      if (PlaneDistance(segments[k]->GetStartPoint(), E) <= eps)
        found = k;
    if (found) {
      std::swap(segments[i + 1], segments[found]);
      continue;
    }
    // Reversal is tried only when no segment starts at E. After (0,0)-(1,0), the segment
    // (2,0)-(1,0) ends at E and is replaced by a reversed copy (1,0)-(2,0).
    for (std::size_t k = i + 1; k < segments.Count() && !found; ++k)
      if (PlaneDistance(segments[k]->GetEndPoint(), E) <= eps)
        found = k;
    if (!found) {
      chained = false;
      break;
    }
    PkCurve* back = segments[found]->InverseDuplicate();
    reversed.Add(back);
    // The displaced segment moves into the slot of the one used, so it is still found in later
    // rounds. The input contour is not changed, as only the local list is rearranged.
    segments[found] = segments[i + 1];
    segments[i + 1] = back;
    chained = PlaneDistance(back->GetStartPoint(), E) <= eps;
  }
  // On a break in the chain the reversed copies have no holder and are freed, and the input
  // contour is returned as it was.
  if (!chained) {
    DropUnheld(reversed);
    return Contour;
  }
  return new PkContour(segments, true);
}

}  // namespace P7K
