// Edges of kernel solids: equality, projection onto XOY, boundaries of face
// sets, closed chains and their plane contours.
#include "Service/P7K/drP7Kmath.h"

#include "Service/Geom2D/Elements.h"

#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace p7kmath;
using P7K::TAOfBoundedEdge;
using P7K::TAOfEdge;
using P7K::TAOfFace;
using P7K::TEdge;

namespace {

/// The straight edge of the body from a to b (either way round).
PkCurveEdge* StraightEdge(const PkSolid& s, const PkCartPoint3D& a, const PkCartPoint3D& b)
{
  return FindEdge(s, [&](const PkCurve3D& c, const PkCube&) {
    const PkCartPoint3D p = c.PointOn(c.GetTMin()), q = c.PointOn(c.GetTMax());
    return c.IsStraight() && ((p.IsSame(a, 1e-6) && q.IsSame(b, 1e-6)) || (p.IsSame(b, 1e-6) && q.IsSame(a, 1e-6)));
  });
}

double Perimeter(const TContour& C)
{
  double sum = 0;
  for (Integer i = 0; i < C.Count; ++i)
    sum += C[i]->GetMetricLength();
  return sum;
}

}  // namespace

TEST(EquEdge, SameArcOfTwoSolidsOneReversedIsEqual)
{
  // The half circle of the D shape: the bottom edge of one prism, and the
  // same edge of a copy turned half round the line y = 5 of z = 0, which
  // lies under the first and runs its arc the other way.
  Held<PkSolid> up(DPrism(0, 5));
  Held<PkSolid> turned(DPrism(0, 5));
  turned->Rotate(PkAxis3D(PkCartPoint3D(0, 5, 0), PkVector3D(1, 0, 0)), std::numbers::pi);
  PkCurveEdge* a = CurvedEdgeAtZ(*up, 0);
  PkCurveEdge* b = CurvedEdgeAtZ(*turned, 0);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  PkCube box;
  turned->GetGabarit(box);
  EXPECT_NEAR(box.pmin.z, -5, 1e-9);
  EXPECT_TRUE(P7K::EquVertex(a->GetBegVertex(), b->GetEndVertex()));
  EXPECT_FALSE(P7K::EquVertex(a->GetBegVertex(), b->GetBegVertex()));
  EXPECT_TRUE(P7K::EquEdge(a, b));
  EXPECT_TRUE(TEdge(a) == TEdge(b));

  TEdge ea(a), eb(b);
  ea.EvaluateCurve();
  eb.EvaluateCurve();
  EXPECT_NEAR(ea.Length, 5 * std::numbers::pi, 1e-6);
  EXPECT_NEAR(eb.Length, 5 * std::numbers::pi, 1e-6);
  EXPECT_TRUE(P7K::EquEdge(b, a));

  // A straight edge is not the arc.
  EXPECT_FALSE(P7K::EquEdge(a, StraightEdge(*up, {0, 0, 0}, {10, 0, 0})));
  EXPECT_FALSE(P7K::EquEdge(a, nullptr));
}

TEST(EquEdge, LengthsDifferingBy002AreNeverEqual)
{
  Held<PkSolid> b1(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkSolid> b2(pktest::Box(0, 0, 0, 10.02, 10, 10));
  Held<PkSolid> b3(pktest::Box(0, 0, 0, 10.005, 10, 10));
  PkCurveEdge* e1 = StraightEdge(*b1, {0, 0, 0}, {10, 0, 0});
  PkCurveEdge* e2 = StraightEdge(*b2, {0, 0, 0}, {10.02, 0, 0});
  PkCurveEdge* e3 = StraightEdge(*b3, {0, 0, 0}, {10.005, 0, 0});
  ASSERT_TRUE(e1 && e2 && e3);
  EXPECT_FALSE(P7K::EquEdge(e1, e2));
  // Within the length tolerance the boxes decide (1e-4): still not equal.
  EXPECT_FALSE(P7K::EquEdge(e1, e3));
  EXPECT_TRUE(P7K::EquEdge(e1, StraightEdge(*b1, {0, 0, 0}, {10, 0, 0})));
}

TEST(EquEdge, CoincidentFullCirclesWithSeamsApartAreEqual)
{
  Held<PkSolid> c1(Cylinder(0, 0, 5, 0, 10));
  Held<PkSolid> c2(Cylinder(0, 0, 5, 0, 10, std::numbers::pi / 2));
  Held<PkSolid> c3(Cylinder(0, 0, 5.001, 0, 10, std::numbers::pi / 2));
  PkCurveEdge* a = CurvedEdgeAtZ(*c1, 0);
  PkCurveEdge* b = CurvedEdgeAtZ(*c2, 0);
  PkCurveEdge* c = CurvedEdgeAtZ(*c3, 0);
  ASSERT_TRUE(a && b && c);
  // The seams lie apart: the vertex test fails and the samples decide.
  EXPECT_FALSE(P7K::EquVertex(a->GetBegVertex(), b->GetBegVertex()));
  EXPECT_TRUE(P7K::EquEdge(a, b));
  EXPECT_FALSE(P7K::EquEdge(a, c));
}

TEST(TEdge, VerticesParametersStepsAndTangents)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 100, 5, 5));
  PkCurveEdge* longEdge = StraightEdge(*box, {0, 0, 0}, {100, 0, 0});
  PkCurveEdge* shortEdge = StraightEdge(*box, {0, 0, 0}, {0, 5, 0});
  ASSERT_TRUE(longEdge && shortEdge);
  TEdge e(longEdge);
  e.EvaluateCurve();
  EXPECT_NEAR(e.Length, 100, 1e-9);
  EXPECT_NEAR(TVector3D(e.P0, e.P1).x, e.CurveDirection ? 100 : -100, 1e-9);
  const double range = e.GetTMax() - e.GetTMin();
  // Pieces of about the step, never fewer than 10; a step beyond the length gives 10.
  EXPECT_NEAR(e.GetDt(1.0), range / 100, 1e-12);
  EXPECT_NEAR(e.GetDt(20.0), range / 10, 1e-12);
  EXPECT_NEAR(e.GetDt(500.0), range / 10, 1e-12);
  // Both tangents leave their vertex along the edge.
  TVector3D t0, t1;
  e.GetTangent(false, t0);
  e.GetTangent(true, t1);
  const TVector3D chord(e.P0, e.P1);
  EXPECT_GT(t0.x * chord.x, 0);
  EXPECT_LT(t1.x * chord.x, 0);
  // Points are clamped into the edge.
  TPoint3D p;
  e.PointOn(e.GetTMax() + 50, p);
  EXPECT_NEAR(std::max(p.x, 0.0), std::max(e.P1.x, e.P0.x), 1e-9);

  TEdge s(shortEdge);
  s.EvaluateCurve();
  EXPECT_NEAR(s.GetDt(1.0), (s.GetTMax() - s.GetTMin()) / 10, 1e-12);
  EXPECT_FALSE(e.IsColinear(s));
  EXPECT_TRUE(e.IsColinear(TEdge(StraightEdge(*box, {0, 5, 5}, {100, 5, 5}))));
}

TEST(TEdge, ProjectionOnXOY)
{
  TMessageLog log;
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 10));
  auto* quarter = new PkContour;
  quarter->AddSegment(new PkLineSegment(PkCartPoint(0, 0), PkCartPoint(10, 0)));
  quarter->AddSegment(new PkArc(PkCartPoint(0, 0), 10, PkCartPoint(10, 0), PkCartPoint(0, 10), 1));
  quarter->AddSegment(new PkLineSegment(PkCartPoint(0, 10), PkCartPoint(0, 0)));
  Held<PkSolid> sector(Prism(quarter, 0, 5));
  Held<PkSolid> cylinder(Cylinder(3, 4, 7, 2, 5));

  TContour C;
  // A vertical edge projects to nothing.
  TEdge(StraightEdge(*box, {10, 0, 0}, {10, 0, 10})).AddProjectionOnXOYto(C);
  EXPECT_EQ(C.Count, 0);
  // A horizontal one to its segment.
  TEdge(StraightEdge(*box, {0, 10, 10}, {10, 10, 10})).AddProjectionOnXOYto(C);
  ASSERT_EQ(C.Count, 1);
  ASSERT_EQ(C[0]->IsType(), tLineSeg);
  EXPECT_NEAR(C[0]->GetMetricLength(), 10, 1e-9);

  TEdge(CurvedEdgeAtZ(*sector, 5)).AddProjectionOnXOYto(C);
  ASSERT_EQ(C.Count, 2);
  ASSERT_EQ(C[1]->IsType(), tArc);
  EXPECT_NEAR(C.AItem(1)->Radius, 10, 1e-6);
  EXPECT_NEAR(C.AItem(1)->x, 0, 1e-6);
  EXPECT_NEAR(C[1]->GetMetricLength(), 5 * std::numbers::pi, 1e-4);

  TEdge(CurvedEdgeAtZ(*cylinder, 7)).AddProjectionOnXOYto(C);
  ASSERT_EQ(C.Count, 3);
  ASSERT_EQ(C[2]->IsType(), tCircle);
  EXPECT_NEAR(C.CItem(2)->Radius, 7, 1e-6);
  EXPECT_NEAR(C.CItem(2)->x, 3, 1e-6);
  EXPECT_NEAR(C.CItem(2)->y, 4, 1e-6);
  for (Integer i = 0; i < C.Count; ++i)
    EXPECT_EQ(C[i]->Atr, 1);
}

TEST(GetEdge, EdgesOfPlanarSolidsOnly)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkSolid> cylinder(Cylinder(0, 0, 5, 0, 10));
  TArrayOf<TEdge> list(4, 4);
  ASSERT_TRUE(P7K::GetEdge(box.get(), list));
  ASSERT_EQ(list.Count, 24);  // four edges in the loop of each of six faces
  EXPECT_EQ(list[23].IFace, 5);
  EXPECT_EQ(list[23].ILoop, 0);
  EXPECT_EQ(list[0].V0, nullptr);  // only the edge is stored
  EXPECT_FALSE(P7K::GetEdge(cylinder.get(), list));
  EXPECT_EQ(list.Count, 0);
}

TEST(TAOfEdge, BoundaryOfTwoAdjacentFacesLeavesTheSharedEdgeOut)
{
  TMessageLog log;
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  TAOfFace faces;
  RPArray<const PkFace> two{FaceAtZ(*box, 5),
                            FindFace(*box, [](const PkCube& b) { return b.pmax.y < 1e-6; })};
  faces.Init(two);
  TAOfEdge edges;
  edges.InitBoundary(faces, false);
  ASSERT_EQ(edges.Count, 6);
  const PkCurveEdge* shared = StraightEdge(*box, {0, 0, 5}, {10, 0, 5});
  EXPECT_FALSE(edges.Exist(shared));
  double length = 0;
  for (Integer i = 0; i < edges.Count; ++i)
    length += edges[i]->GetMetricLength();
  EXPECT_NEAR(length, 2 * (10 + 20) + 2 * (10 + 5) - 20, 1e-9);

  // Two top faces of separate boxes side by side: stitched or not, the edge
  // they share is left out.
  Held<PkSolid> b1(pktest::Box(0, 0, 0, 10, 10, 5));
  Held<PkSolid> b2(pktest::Box(10, 0, 0, 10, 10, 5));
  TAOfFace tops;
  tops.Init(RPArray<const PkFace>{FaceAtZ(*b1, 5), FaceAtZ(*b2, 5)});
  for (bool stitch : {false, true}) {
    TAOfEdge boundary;
    boundary.InitBoundary(tops, stitch);
    EXPECT_EQ(boundary.Count, 6) << stitch;
    EXPECT_EQ(boundary.Kept.Count(), stitch ? 1u : 0u);
  }
  EXPECT_TRUE(log.Texts.empty());
}

TEST(TAOfEdge, ExistVertex)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 10));
  TAOfEdge edges;
  edges.Add(StraightEdge(*box, {0, 0, 0}, {10, 0, 0}));
  const TEdge same(StraightEdge(*box, {0, 0, 0}, {10, 0, 0}));
  const TEdge fromEnd(StraightEdge(*box, {10, 0, 0}, {10, 10, 0}));
  const TEdge apart(StraightEdge(*box, {0, 10, 10}, {10, 10, 10}));
  const TEdge bridging(StraightEdge(*box, {0, 0, 0}, {0, 0, 10}));
  EXPECT_EQ(edges.ExistVertex(same), P7K::trev_ExistAllVertex);
  EXPECT_EQ(edges.ExistVertex(apart), P7K::trev_NoExist);
  EXPECT_NE(edges.ExistVertex(fromEnd), P7K::trev_NoExist);
  EXPECT_NE(edges.ExistVertex(bridging), P7K::trev_NoExist);
  // Touched at both ends by two edges.
  edges.Add(StraightEdge(*box, {0, 0, 10}, {10, 0, 10}));
  EXPECT_EQ(edges.ExistVertex(bridging), P7K::trev_ExistAllVertex);
  EXPECT_EQ(TAOfEdge().ExistVertex(same), P7K::trev_NoExist);
}

// ---- Chains -------------------------------------------------------------------------------------

namespace {

/// The four edges of the top face of a box, in the order given by `order`
/// (indices into the face's own order).
void TopEdges(const PkSolid& box, double z, std::initializer_list<int> order, TAOfEdge& into)
{
  RPArray<PkCurveEdge> edges;
  FaceAtZ(box, z)->GetEdges(edges);
  for (int i : order)
    into.Add(edges[static_cast<std::size_t>(i)]);
}

}  // namespace

TEST(TAOfBoundedEdge, RectangleInAnyOrderSortsIntoOneChainStartingLeftmost)
{
  Held<PkSolid> box(pktest::Box(2, 0, 0, 10, 6, 3));
  TAOfBoundedEdge edges;
  TopEdges(*box, 3, {2, 0, 3, 1}, edges);
  ASSERT_TRUE(edges.SortEdges(0, nullptr));
  ASSERT_EQ(edges.SplitLine.Count, 1);
  EXPECT_EQ(edges.SplitLine[0], 0);
  EXPECT_EQ(edges.SplitLine.Item(1), 4);  // the edge count just past the entries
  PkCube first;
  edges[0]->GetSpaceCurve()->AddYourGabaritTo(first);
  EXPECT_NEAR(first.pmin.x, 2, 1e-9);
  // Head to tail: each edge shares a vertex with the next one.
  for (Integer i = 0; i + 1 < edges.Count; ++i) {
    const bool touch = P7K::EquVertex(edges[i]->GetBegVertex(), edges[i + 1]->GetBegVertex()) ||
                       P7K::EquVertex(edges[i]->GetBegVertex(), edges[i + 1]->GetEndVertex()) ||
                       P7K::EquVertex(edges[i]->GetEndVertex(), edges[i + 1]->GetBegVertex()) ||
                       P7K::EquVertex(edges[i]->GetEndVertex(), edges[i + 1]->GetEndVertex());
    EXPECT_TRUE(touch) << i;
  }

  ASSERT_TRUE(edges.MakePrimitivs());
  ASSERT_TRUE(edges.MakeSPrimitivs());
  ASSERT_EQ(edges.Primitivs.Count, 2);
  TContour* O = edges.OPrimitivs();
  TContour* S = edges.SPrimitivs();
  ASSERT_TRUE(O && S);
  EXPECT_EQ(O->Count, 4);
  EXPECT_EQ(S->Count, 4);
  EXPECT_NEAR(Perimeter(*O), 32, 1e-9);
  EXPECT_TRUE(O->IsClosed());
  EXPECT_NEAR(S->Area(), 60, 1e-6);
}

TEST(TAOfBoundedEdge, TwoRectanglesSortIntoTwoChains)
{
  Held<PkSolid> b1(pktest::Box(0, 0, 0, 10, 10, 1));
  Held<PkSolid> b2(pktest::Box(20, 0, 0, 5, 5, 1));
  TAOfBoundedEdge edges;
  TopEdges(*b2, 1, {1, 3, 0, 2}, edges);
  TopEdges(*b1, 1, {3, 1, 2, 0}, edges);
  ASSERT_TRUE(edges.SortEdges(0, nullptr));
  ASSERT_EQ(edges.SplitLine.Count, 2);
  EXPECT_EQ(edges.SplitLine[0], 0);
  EXPECT_EQ(edges.SplitLine[1], 4);
  ASSERT_TRUE(edges.MakePrimitivs());
  ASSERT_EQ(edges.Primitivs.Count, 2);
  EXPECT_NEAR(Perimeter(edges.Primitivs[0]), 40, 1e-9);  // the leftmost rectangle first
  EXPECT_NEAR(Perimeter(edges.Primitivs[1]), 20, 1e-9);
  RPArray<PkCurveEdge> chain;
  edges.to(1, chain);
  EXPECT_EQ(chain.Count(), 4u);
  edges.to(2, chain);
  EXPECT_EQ(chain.Count(), 0u);
}

TEST(TAOfBoundedEdge, OpenChainsAreRefused)
{
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 1));
  Held<PkSolid> far(pktest::Box(50, 50, 0, 10, 10, 1));
  struct Case {
    const char* name;
    std::initializer_list<int> near;
    std::initializer_list<int> apart;
  };
  const Case cases[] = {
      {"two edges that do not touch", {0}, {2}},
      {"three sides of a rectangle", {0, 1, 2}, {}},
      {"a closed rectangle and three sides of another", {0, 1, 2, 3}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    TAOfBoundedEdge edges;
    TopEdges(*box, 1, c.near, edges);
    TopEdges(*far, 1, c.apart, edges);
    EXPECT_FALSE(edges.SortEdges(0, nullptr)) << c.name;
  }
}

TEST(TAOfBoundedEdge, CollinearTouchingSegmentsMergeAndOneDegreeDoesNot)
{
  struct Case {
    double degrees;
    Integer items;
  };
  for (const Case& c : {Case{0.0, 4}, Case{1.0, 5}, Case{0.05, 4}}) {
    // The right side bends outwards by the angle half way up.
    const double d = 5 * std::tan(c.degrees * std::numbers::pi / 180);
    Held<PkSolid> prism(Prism(pktest::Polygon({{0, 0}, {20, 0}, {20, 5}, {20 + d, 10}, {0, 10}}), 0, 2));
    TAOfFace bottom;
    bottom.Init(RPArray<const PkFace>{FaceAtZ(*prism, 0)});
    TAOfBoundedEdge edges;
    edges.InitBoundary(bottom, false);
    ASSERT_EQ(edges.Count, 5);
    ASSERT_TRUE(edges.SortEdges(0, nullptr));
    ASSERT_TRUE(edges.MakePrimitivs());
    ASSERT_EQ(edges.Primitivs.Count, 1);
    const TContour& C = edges.Primitivs[0];
    EXPECT_EQ(C.Count, c.items) << c.degrees;
    const double right = c.items == 4 ? std::hypot(d, 10) : 5 + std::hypot(d, 5);
    EXPECT_NEAR(Perimeter(C), 20 + right + (20 + d) + 10, 1e-9) << c.degrees;
    EXPECT_TRUE(C.IsClosed());
  }
}

TEST(TAOfBoundedEdge, ClosedEdgesMakeChainsOfTheirOwn)
{
  TMessageLog log;
  Held<PkSolid> c1(Cylinder(0, 0, 5, 0, 10));
  Held<PkSolid> box(pktest::Box(20, 0, 0, 10, 10, 10));
  TAOfBoundedEdge edges;
  edges.Add(CurvedEdgeAtZ(*c1, 0));
  TopEdges(*box, 10, {0, 1, 2, 3}, edges);
  edges.Add(CurvedEdgeAtZ(*c1, 10));
  ASSERT_TRUE(edges.SortEdges(0, nullptr));
  EXPECT_EQ(edges.SplitLine.Count, 3);
  EXPECT_TRUE(log.Texts.empty());
  ASSERT_TRUE(edges.MakePrimitivs());
  ASSERT_EQ(edges.Primitivs.Count, 3);
  EXPECT_EQ(edges.Primitivs[0].Count, 1);
  EXPECT_EQ(edges.Primitivs[0][0]->IsType(), tCircle);

  // A closed edge whose seam meets the chain's free end is reported, and the
  // sorting goes on.
  // Of the two edges along X the loop runs one from x = 30: its start lies
  // right of the other end, so the line stays the leftmost edge.
  PkCurveEdge* line = StraightEdge(*box, {20, 0, 10}, {30, 0, 10});
  if (line->GetBegVertex()->GetCartPoint().x < 25)
    line = StraightEdge(*box, {20, 10, 10}, {30, 10, 10});
  const PkCartPoint3D S = line->GetBegVertex()->GetCartPoint();
  ASSERT_NEAR(S.x, 30, 1e-9);
  Held<PkSolid> c2(Cylinder(S.x + 5, S.y, 5, 10, 5, std::numbers::pi));
  TAOfBoundedEdge mixed;
  mixed.Add(line);
  mixed.Add(CurvedEdgeAtZ(*c2, 10));
  mixed.Add(StraightEdge(*box, {30, 0, 10}, {30, 10, 10}));
  EXPECT_TRUE(log.Texts.empty());
  mixed.SortEdges(0, nullptr);
  EXPECT_NE(std::find(log.Texts.begin(), log.Texts.end(), "Непонятная топология "), log.Texts.end());
}
