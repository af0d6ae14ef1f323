// Edges of kernel solids: the edge wrapper, edge equality, the boundary of a
// face set and the loops of a face.
#include "Service/P7K/drP7Kmath.h"

#include "Service/Core/Messager.h"
#include "Service/Geom2D/Elements.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace P7K {

namespace {

TPoint3D ToPoint(const PkCartPoint3D& p) { return TPoint3D(p.x, p.y, p.z); }

/// Every coordinate within eps.
bool Close(const TPoint3D& a, const TPoint3D& b, Real eps)
{
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
bool Close(const PkCartPoint3D& a, const PkCartPoint3D& b, Real eps)
{
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

/// The point of the edge's start (End false) or end vertex; the curve's own
/// end where the vertex is missing.
PkCartPoint3D VertexPoint(const PkCurveEdge* e, bool end)
{
  // The other vertex stands in for a missing one, so a closed edge with a single vertex has equal
  // ends. The curve is asked only when both are missing, and the origin is the last resort.
  const PkVertex* v = end ? e->GetEndVertex() : e->GetBegVertex();
  if (!end && !v)
    v = e->GetEndVertex();
  if (end && !v)
    v = e->GetBegVertex();
  if (v)
    return v->GetCartPoint();
  const PkCurve3D* c = e->GetSpaceCurve();
  return c ? c->PointOn(end ? c->GetTMax() : c->GetTMin()) : PkCartPoint3D();
}

bool BoxesAgree(const PkCube& a, const PkCube& b, Real eps)
{
  return Close(a.pmin, b.pmin, eps) && Close(a.pmax, b.pmax, eps);
}

}  // namespace

// ---- Kept references --------------------------------------------------------------------------

TKeptItems::TKeptItems(const TKeptItems& Other)
{
  // Goes through Keep so that each copied entry has its own reference, matching the one its own
  // Clear will drop.
  for (const PkRefItem* item : Other.Items)
    Keep(item);
}

TKeptItems& TKeptItems::operator=(const TKeptItems& Other)
{
  if (this != &Other) {
    // The copy takes its references before the old ones are dropped. An object present in both
    // lists therefore never falls to zero in between.
    TKeptItems copy(Other);
    Clear();
    Items.swap(copy.Items);
  }
  return *this;
}

TKeptItems::~TKeptItems() { Clear(); }

void TKeptItems::Keep(const PkRefItem* Item)
{
  if (!Item)
    return;
  Item->AddRef();
  Items.push_back(Item);
}

// Moves the references without touching the counts. Clearing Other's list without dropping them is
// what hands them over, and taking from itself would lose the entries.
void TKeptItems::Take(TKeptItems& Other)
{
  if (this == &Other)
    return;
  Items.insert(Items.end(), Other.Items.begin(), Other.Items.end());
  Other.Items.clear();
}

void TKeptItems::Clear()
{
  // The member list is emptied before anything is dropped, so a destructor that comes back to this
  // object finds no entry half released.
  std::vector<const PkRefItem*> items;
  items.swap(Items);
  // Later objects may refer to earlier ones: drop them last first.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    PkRefItem::DropRef(*it);
}

// ---- TEdge ------------------------------------------------------------------------------------

TEdge::TEdge(const PkCurveEdge* edge) { Set(edge); }

// Refreshes only the vertices. Curve, parameters and length stay as they were until EvaluateCurve
// runs, so call that before PointOn, GetTangent or GetDt.
void TEdge::Set(const PkCurveEdge* edge)
{
  Edge = edge;
  EvaluateVertex();
}

void TEdge::EvaluateVertex()
{
  V0 = V1 = nullptr;
  P0 = P1 = TPoint3D();
  if (!Edge)
    return;
  V0 = Edge->GetBegVertex();
  V1 = Edge->GetEndVertex();
  if (V0)
    P0 = ToPoint(V0->GetCartPoint());
  // With no end vertex the edge is taken to end where it starts. If the start vertex is missing,
  // P0 stays at the origin until EvaluateCurve can take it from a closed curve.
  P1 = V1 ? ToPoint(V1->GetCartPoint()) : P0;
}

void TEdge::EvaluateCurve()
{
  Curve = Edge ? Edge->GetSpaceCurve() : nullptr;
  if (!Curve)
    return;
  if (V0) {
    // Each end starts from its end of the curve's range and is moved to the parameter nearest its
    // vertex. If the start lies at 3 and the end at 1, then t0 = 3, t1 = 1 and CurveDirection is
    // false.
    double a = Curve->GetTMin(), b = Curve->GetTMax();
    Curve->NearPointProjection(PkCartPoint3D(P0.x, P0.y, P0.z), a);
    Curve->NearPointProjection(PkCartPoint3D(P1.x, P1.y, P1.z), b);
    t0 = a;
    t1 = b;
    CurveDirection = t1 > t0;
    // This is the length of the whole space curve, not of the part between t0 and t1.
    Length = Curve->GetMetricLength();
    // Both vertices at one parameter mean a closed edge, which would leave an empty range, so the
    // full range is taken in the curve's own direction.
    if (std::fabs(t0 - t1) <= 2e-6) {
      t0 = Curve->GetTMin();
      t1 = Curve->GetTMax();
      CurveDirection = true;
    }
    return;
  }
  // Without a start vertex only a closed curve can supply the ends. For an open one the
  // parameters, points and length are left as they were.
  if (!Curve->IsClosed())
    return;
  t0 = Curve->GetTMin();
  t1 = Curve->GetTMax();
  P0 = ToPoint(Curve->PointOn(t0));
  P1 = ToPoint(Curve->PointOn(t1));
  CurveDirection = t1 > t0;
  Length = Curve->GetMetricLength();
}

Real TEdge::GetTMin() const { return std::min(t0, t1); }
Real TEdge::GetTMax() const { return std::max(t0, t1); }

// Splits the range into at least 10 parts, and more when the length asks for it. With Step 1, a
// length of 25 gives 25 parts, but a length of 4 still gives 10. A Step that is not positive or
// exceeds the length also gives 10.
Real TEdge::GetDt(Real Step) const
{
  Real k = 10;
  if (Step > 0 && Step <= Length)
    k = Length / Step;
  return (GetTMax() - GetTMin()) / std::max<Real>(10, k);
}

void TEdge::PointOn(Real t, TPoint3D& P) const
{
  if (!Curve)
    return;
  // Parameters beyond the edge are pulled back to its nearer end. GetTMin and GetTMax order the
  // pair, as clamp requires, even when the edge runs against the curve.
  P = ToPoint(Curve->PointOn(std::clamp(t, GetTMin(), GetTMax())));
}

void TEdge::GetTangent(Boolean End, TVector3D& V) const
{
  if (!Curve)
    return;
  const Real t = End ? t1 : t0;
  PkVector3D d;
  Curve->Tangent(t, d);
  // The tangent follows growing parameters, so at the upper end it points out of the edge.
  // Inverting it there makes the result point into the edge from both ends, whichever way the edge
  // runs.
  if (std::fabs(t - GetTMax()) <= 2e-6)
    d.Invert();
  V = TVector3D(d.x, d.y, d.z);
}

Boolean TEdge::IsStraight() const { return Edge && Edge->IsStraight(false); }

// Compares the vectors from start to end, so the edges must be parallel and also equal in length.
// Their position does not matter: (0,0,0)-(1,0,0) matches (5,2,0)-(4,2,0), but not an edge of
// length 2.
Boolean TEdge::IsColinear(const TEdge& Other) const
{
  if (!IsStraight() || !Other.IsStraight())
    return false;
  const TVector3D d1(P0, P1), d2(Other.P0, Other.P1);
  const Real eps = 1e-5;
  const bool equal = std::fabs(d1.x - d2.x) <= eps && std::fabs(d1.y - d2.y) <= eps && std::fabs(d1.z - d2.z) <= eps;
  const bool opposite = std::fabs(d1.x + d2.x) <= eps && std::fabs(d1.y + d2.y) <= eps && std::fabs(d1.z + d2.z) <= eps;
  return equal || opposite;
}

Boolean TEdge::operator==(const TEdge& Other) const { return Edge && Other.Edge && EquEdge(Edge, Other.Edge); }

void TEdge::AddProjectionOnXOYto(TContour& C)
{
  constexpr Real eps = 1e-4;
  auto add = [&C](TCurve2D* item) {
    item->Atr = 1;
    C.AddItem(item);
  };
  if (!Edge)
    return;
  if (Edge->IsStraight(false)) {
    // A straight edge along z projects to a single point and adds nothing.
    if (std::fabs(P0.x - P1.x) <= eps && std::fabs(P0.y - P1.y) <= eps)
      return;
    add(new TLineSeg(P0.x, P0.y, P1.x, P1.y));
    return;
  }
  EvaluateCurve();
  if (!Curve)
    return;

  // Samples about one unit apart (at least 10 pieces); points within 1e-4 of
  // the last one are dropped.
  TPolyLine L;
  const Real tmin = GetTMin(), tmax = GetTMax();
  const Real step = GetDt(1.0);
  TPoint3D last;
  bool any = false;
  auto sample = [&](Real t) {
    TPoint3D p;
    PointOn(t, p);
    // The comparison is in space, so samples above each other are both kept. Repeated plane points
    // are filtered further down, where the segments are made.
    if (any && Close(p, last, eps))
      return;
    L.AddVertex(p.x, p.y);
    last = p;
    any = true;
  };
  sample(tmin);
  // Multiplying by k avoids the rounding that repeated addition would gather. The end is sampled
  // separately, so it is reached whatever the step.
  if (std::fabs(step) > 2e-6)
    for (Integer k = 1; tmin + k * step < tmax; ++k)
      sample(tmin + k * step);
  sample(tmax);

  TLineSeg seg;
  TCircle circle;
  TArc arc;
  // The simplest form wins: segment, then circle, then arc. A shape that is none of these is added
  // as its chain of short segments.
  if (L.IsLineSeg(seg)) {
    add(new TLineSeg(seg));
  } else if (L.IsCircle(circle)) {
    add(new TCircle(circle));
  } else if (L.IsArc(arc)) {
    // An arc whose ends meet is the whole circle.
    const Real gap = std::fabs(std::remainder(arc.A2 - arc.A1, 2 * std::numbers::pi));
    // The remainder brings a full turn close to zero, so a sweep 0.00005 short of it gives a gap
    // of 0.00005 and counts as a circle. The limit 1 / Radius takes over only for radii above
    // 10000.
    if (gap <= std::min(1.0 / arc.Radius, 1e-4))
      add(new TCircle(arc.x, arc.y, arc.Radius));
    else
      add(new TArc(arc));
  } else {
    for (Integer i = 0; i + 1 < L.Points.Count; ++i) {
      const TPoint2D& a = L.Points[i];
      const TPoint2D& b = L.Points[i + 1];
      if (std::fabs(a.x - b.x) > eps || std::fabs(a.y - b.y) > eps)
        add(new TLineSeg(a.x, a.y, b.x, b.y));
    }
  }
}

// ---- Equality ---------------------------------------------------------------------------------

Boolean EquEdge(const PkCurveEdge* E1, const PkCurveEdge* E2)
{
  if (!E1 || !E2)
    return false;
  const PkCurve3D* c1 = E1->GetSpaceCurve();
  const PkCurve3D* c2 = E2->GetSpaceCurve();
  if (!c1 || !c2)
    return false;
  if (std::fabs(c1->GetMetricLength() - c2->GetMetricLength()) > 0.01)
    return false;
  constexpr Real eps = 1e-4;
  if (!BoxesAgree(c1->GetGabarit(), c2->GetGabarit(), eps))
    return false;

  const PkCartPoint3D s1 = VertexPoint(E1, false), e1 = VertexPoint(E1, true);
  const PkCartPoint3D s2 = VertexPoint(E2, false), e2 = VertexPoint(E2, true);
  // The ends may match crosswise, so direction does not matter.
  const bool ends = (Close(s1, s2, eps) && Close(e1, e2, eps)) || (Close(s1, e2, eps) && Close(e1, s2, eps));
  if (ends) {
    // Equal ends alone do not settle it, since two different curves can join the same points. The
    // middles of both parameter ranges must agree as well.
    const PkCartPoint3D m1 = c1->PointOn((c1->GetTMin() + c1->GetTMax()) * 0.5);
    const PkCartPoint3D m2 = c2->PointOn((c2->GetTMin() + c2->GetTMax()) * 0.5);
    if (Close(m1, m2, eps))
      return true;
  }

  // Closed curves of one kind whose seams may lie apart: samples of the first
  // must lie on the second.
  if (!c1->IsClosed() || !c2->IsClosed() || c1->IsA() != c2->IsA())
    return false;
  // Samples lie at the start, at one and two thirds, and at the end of the range. The end is
  // tested on its own because rounding in the repeated addition may miss it.
  const Real tmin = c1->GetTMin(), tmax = c1->GetTMax();
  const Real dt = (tmax - tmin) / 3;
  if (dt > 0)
    for (Real t = tmin; t < tmax; t += dt)
      if (!c2->IsPointOn(c1->PointOn(t), 1e-6))
        return false;
  return c2->IsPointOn(c1->PointOn(tmax), 1e-6);
}

Boolean EquVertex(const PkVertex* V1, const PkVertex* V2)
{
  if (!V1 || !V2)
    return false;
  return Close(V1->GetCartPoint(), V2->GetCartPoint(), 1e-4);
}

Boolean GetEdge(const PkSolid* Solid, TArrayOf<TEdge>& List)
{
  List.Clear();
  const TAOfFace faces(Solid);
  // All faces are checked before the first edge is added, so a solid with a curved or missing face
  // returns false with an empty list.
  for (Integer i = 0; i < faces.Count; ++i)
    if (!faces[i] || !faces[i]->IsPlanar(1e-8))
      return false;
  for (Integer i = 0; i < faces.Count; ++i) {
    const PkFace* face = faces[i];
    for (std::size_t l = 0; l < face->GetLoopsCount(); ++l) {
      RPArray<PkCurveEdge> edges;
      face->GetLoop(l)->GetEdges(edges, true);
      for (PkCurveEdge* e : edges) {
        // Each edge is listed once for every loop that uses it, with the face and loop indices.
        // Assigning a fresh TEdge clears what a reused slot may still hold.
        TEdge& item = List.Add();
        item = TEdge();
        item.SetOnly(e);
        item.IFace = i;
        item.ILoop = static_cast<Integer>(l);
      }
    }
  }
  return true;
}

// ---- TAOfEdge ---------------------------------------------------------------------------------

TAOfEdge::TAOfEdge(const RPArray<PkCurveEdge>& Edges) : TAOfEdge(32, 32)
{
  for (PkCurveEdge* e : Edges)
    Add(e);
}

TAOfEdge::TAOfEdge(const PkFace* Face) : TAOfEdge(32, 32)
{
  if (!Face)
    return;
  RPArray<PkCurveEdge> edges;
  Face->GetEdges(edges, 50);
  for (PkCurveEdge* e : edges)
    Add(e);
}

TAOfEdge::TAOfEdge(const TAOfEdge& Other) : TAOfEdge(Other.FSize, Other.FCapacity) { *this = Other; }

TAOfEdge::~TAOfEdge() = default;

void TAOfEdge::InitBoundary(const TAOfFace& Faces, Boolean Stitch)
{
  if (Faces.Count > 1 && Stitch) {
    TAOfFace stitched;
    // The stitched set is used only when it has at least one face and no more than the original.
    // Otherwise the original faces are processed below. The inner call passes false, which ends
    // the recursion.
    if (Faces.MakeStich(stitched) && stitched.Count >= 1 && stitched.Count <= Faces.Count) {
      InitBoundary(stitched, false);
      Kept.Take(stitched.Kept);  // the listed edges belong to the stitched body
      return;
    }
  }
  Clear();
  for (Integer f = 0; f < Faces.Count; ++f) {
    const PkFace* face = Faces[f];
    if (!face)
      continue;
    RPArray<PkCurveEdge> edges;
    face->GetEdges(edges, 50);
    for (PkCurveEdge* e : edges) {
      if (!e || e->IsPole(Math::DefaultMathVersion()) || e->IsSeam())
        continue;
      const PkFace* plus = e->GetFacePlus();
      const PkFace* minus = e->GetFaceMinus();
      if (plus && minus && Faces.PositionOf(plus) > 0 && Faces.PositionOf(minus) > 0 && plus != minus)
        continue;  // between two faces of the set
      if (plus && plus == minus) {
        Messager.LiftBox(TString(" Polus edge"), TMessager::toAlways);
        continue;
      }
      // Edges are compared by geometry too, because faces of unstitched bodies have separate edge
      // objects along a common side. Two squares sharing one side bring 8 edges; the shared one is
      // added and then removed, leaving 6.
      Integer found = -1;
      for (Integer i = 0; i < Count && found < 0; ++i)
        if (FArray[i] == e || EquEdge(FArray[i], e))
          found = i;
      if (found >= 0)
        Delete(found);  // met twice: shared by two faces of the set
      else
        Add(e);
    }
  }
}

// Finds an edge by its geometry through EquEdge, so a different object with the same shape counts
// as present.
Boolean TAOfEdge::Exist(const PkCurveEdge* E) const
{
  for (Integer i = 0; i < Count; ++i)
    if (EquEdge(FArray[i], E))
      return true;
  return false;
}

// Needs E with its points set. The two ends may be touched by different edges of the list and
// still give trev_ExistAllVertex. A single touched end is reported as vertex 0 or 1.
TypeResultExistVertex TAOfEdge::ExistVertex(const TEdge& E) const
{
  if (!E.Edge || Count == 0)
    return trev_NoExist;
  const PkCartPoint3D p0(E.P0.x, E.P0.y, E.P0.z), p1(E.P1.x, E.P1.y, E.P1.z);
  bool touched0 = false, touched1 = false;
  TypeResultExistVertex result = trev_NoExist;
  for (Integer i = 0; i < Count; ++i) {
    const PkCurveEdge* e = FArray[i];
    if (!e)
      continue;
    if (EquEdge(e, E.Edge))
      return trev_ExistAllVertex;
    const PkVertex* vb = e->GetBegVertex();
    // An edge with only a start vertex is treated as ending there, so ve is valid whenever vb is.
    const PkVertex* ve = e->GetEndVertex() ? e->GetEndVertex() : vb;
    if (!vb)
      continue;
    const PkCartPoint3D a = vb->GetCartPoint(), b = ve->GetCartPoint();
    if (Close(a, p0, 1e-5) || Close(b, p0, 1e-5)) {
      touched0 = true;
      result = trev_Exist0Vertex;
    }
    if (Close(a, p1, 1e-5) || Close(b, p1, 1e-5)) {
      touched1 = true;
      result = trev_Exist1Vertex;
    }
    if (touched0 && touched1)
      return trev_ExistAllVertex;
  }
  return result;
}

// Replaces the contents of Target and keeps positions, empty slots included.
void TAOfEdge::to(RPArray<PkCurveEdge>& Target) const
{
  Target.clear();
  for (Integer i = 0; i < Count; ++i)
    Target.Add(FArray[i]);
}

// ---- TAOfLoopEdge -----------------------------------------------------------------------------

TAOfLoopEdge::TAOfLoopEdge(const PkFace* Face) : TAOfLoopEdge(32, 32)
{
  if (!Face)
    return;
  for (std::size_t l = 0; l < Face->GetLoopsCount(); ++l) {
    const PkLoop* loop = Face->GetLoop(l);
    // Recorded before the loop's edges are added, so it is the index of the first one. An outer
    // loop of 4 edges and a hole of 1 give starts 0 and 4.
    SplitLine.Add(Count);
    for (std::size_t k = 0; k < loop->GetEdgesCount(); ++k)
      Add(loop->GetOrientedEdge(k)->GetCurveEdge());
  }
}

}  // namespace P7K
