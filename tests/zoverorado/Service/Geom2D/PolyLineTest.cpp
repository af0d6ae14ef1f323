/*
 * Checks TPolyLine against values worked out by hand or by a simple reference algorithm. The first
 * group treats the polyline as a curve whose parameter runs over its edges, the whole part naming
 * the edge and the fraction the place on it, with the edge back to vertex 0 included. The second
 * group treats the vertices as a point set for hulls, enclosing shapes, shape recognition and
 * clipping. The two local builders supply most inputs. Result objects are often reused from one
 * call to the next, so several checks also depend on what a call overwrites or leaves alone.
 */
#include "Service/Geom2D/Elements.h"

#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Modeler/drModelerRecord.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>
#include <random>
#include <vector>

namespace {
// Vertices go in through AddVertex, which keeps repeated and collinear points, unlike MAddVertex.
// Closed is not touched, so a test that needs a closed polyline sets it afterwards.
TPolyLine Poly(std::initializer_list<TPoint2D> pts)
{
  TPolyLine L;
  for (const auto& p : pts)
    L.AddVertex(p);
  return L;
}

// Counter-clockwise from the origin, so the inside is on the left. Edge 0 is the bottom, 1 the
// right side, 2 the top and 3 the left side, which runs down from (0, a) to the origin; the
// expected parameters below rely on this numbering.
TPolyLine Square(Real a)
{
  return Poly({{0, 0}, {a, 0}, {a, a}, {0, a}});
}
}  // namespace

TEST(PolyLine, SegmentModelAndEvaluation)
{
  const TPolyLine L = Poly({{0, 0}, {10, 0}, {10, 10}});
  // Three vertices give three segments because the edge back to vertex 0 is counted even while
  // Closed is false. PointOn still does not walk that edge here: parameter 3 gives the last
  // vertex.
  EXPECT_EQ(L.Segments, 3);
  EXPECT_EQ(L.GetTMax(), 3);
  TPoint2D P;
  L.PointOn(1.0, P);
  ExpectPoint(P, 10, 0);
  L.PointOn(1.5, P);
  ExpectPoint(P, 10, 5);
  L.PointOn(3, P);  // clamped to the last vertex
  ExpectPoint(P, 10, 10);
  L.PointOn(-1, P);
  ExpectPoint(P, 0, 0);

  // At a vertex the derivative points along the bisector of the two edge directions and has their
  // mean length. At vertex 1 both edges are 10 long, directed (1, 0) and (0, 1), which gives 10 /
  // sqrt 2 in each coordinate.
  TVector2D V;
  L.FirstDer(1.0, V);
  ExpectPoint(V, 10 / std::sqrt(2.0), 10 / std::sqrt(2.0), 1e-12);
  L.FirstDer(0.5, V);
  ExpectPoint(V, 10, 0);
  L.FirstDer(0, V);  // vertex 0 is smoothed only when Closed
  ExpectPoint(V, 10, 0);
  // The last vertex is smoothed with the closing edge back to vertex 0.
  L.FirstDer(2, V);
  // The unit directions of the edges meeting at (10, 10): up from (10, 0), then back towards the
  // origin. Their lengths are 10 and 10 * sqrt 2, so the expected length k is about 12.07.
  const TVector2D in(0, 1), out(-1 / std::sqrt(2.0), -1 / std::sqrt(2.0));
  TVector2D bis(in.x + out.x, in.y + out.y);
  bis.Normalize();
  const Real k = (10 + 10 * std::sqrt(2.0)) / 2;
  ExpectPoint(V, bis.x * k, bis.y * k, 1e-12);

  // With Closed set, the incoming direction (-0.71, -0.71) joins the outgoing (1, 0) at vertex 0.
  // Their sum is about (0.29, -0.71), hence the signs checked.
  TPolyLine closedL = L;
  closedL.Closed = true;
  closedL.FirstDer(0, V);
  EXPECT_LT(V.y, 0);  // now the closing edge from (10, 10) bends it down
  EXPECT_GT(V.x, 0);
}

// A vertex that continues the last edge in a straight line replaces its end: (10, 0) takes the
// place of (5, 0). CheckVertex makes that test without adding: (10, 50) prolongs the edge going up
// from (10, 0), while (20, 5) does not.
TEST(PolyLine, MAddVertexCollapsesRuns)
{
  TPolyLine L;
  for (const TPoint2D& p : {TPoint2D(0, 0), TPoint2D(5, 0), TPoint2D(10, 0), TPoint2D(10, 5)})
    L.MAddVertex(p);
  ASSERT_EQ(L.Points.Count, 3);
  EXPECT_EQ(L.Segments, 3);
  ExpectPoint(L.Points[1], 10, 0);
  ExpectPoint(L.Points[2], 10, 5);
  EXPECT_FALSE(L.CheckVertex(TPoint2D(20, 5)));
  EXPECT_TRUE(L.CheckVertex(TPoint2D(10, 50)));
}

// An edge lying on the cutting line adds no crossing of its own; its neighbours report their
// shared end points. At y = 0 the right side gives its start, 1, and the left side its end, 4. At
// y = 1 they are cut at 1/4 and, since the left side runs downwards, at 3/4, giving 1.25 and 3.75.
TEST(PolyLine, AxisCrossings)
{
  const TPolyLine S = Square(4);
  TAReal H(8, 8);
  S.InterSectHorizontal(0, H);
  ASSERT_EQ(H.Count, 2);
  EXPECT_EQ(H[0], 1);
  EXPECT_EQ(H[1], 4);
  TAReal V(8, 8);
  S.InterSectVertical(0, V);
  ASSERT_EQ(V.Count, 2);
  EXPECT_EQ(V[0], 0);
  EXPECT_EQ(V[1], 3);
  TAReal M(8, 8);
  S.InterSectHorizontal(1, M);
  ASSERT_EQ(M.Count, 2);
  EXPECT_DOUBLE_EQ(M[0], 1.25);
  EXPECT_DOUBLE_EQ(M[1], 3.75);
}

// Length, centre and area all take in the closing edge although Closed is not set, so the square
// measures 16 and not 12. OrientationArea is positive counter-clockwise and negative clockwise;
// Area drops the sign.
TEST(PolyLine, AreaPerimeterAndCentre)
{
  const TPolyLine S = Square(4);
  Real xc, yc, len;
  S.CenterXYLenCut(xc, yc, len);
  EXPECT_DOUBLE_EQ(xc, 2);
  EXPECT_DOUBLE_EQ(yc, 2);
  EXPECT_DOUBLE_EQ(len, 16);
  EXPECT_DOUBLE_EQ(S.Len(), 16);
  EXPECT_DOUBLE_EQ(S.OrientationArea(), 16);
  EXPECT_EQ(S.Orientation(), TArc::BackClockWise);
  const TPolyLine cw = Poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  EXPECT_DOUBLE_EQ(cw.OrientationArea(), -1);
  EXPECT_DOUBLE_EQ(cw.Area(), 1);
  EXPECT_EQ(cw.Orientation(), TArc::ByClockWise);
  EXPECT_EQ(Poly({{0, 0}, {1, 1}}).OrientationArea(), 0);
  // An L-shaped wire: the centre of its length, not of its area.
  const TPolyLine Lw = Poly({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}});
  Lw.CenterXYLenCut(xc, yc, len);
  EXPECT_DOUBLE_EQ(len, 24);
  // Each edge length times the x of its midpoint, summed and divided by the total length: 56 / 24,
  // about 2.33. The centre of the area would lie at x = 2.2, so the two cannot be confused here.
  EXPECT_NEAR(xc, (6 * 3 + 2 * 6 + 4 * 4 + 4 * 2 + 2 * 1 + 6 * 0) / 24.0, 1e-12);
  EXPECT_NEAR(Lw.OrientationArea(), 6 * 2 + 2 * 4, 1e-12);

  TRect2D r;
  Lw.Rect(r);
  ExpectPoint(r.RU, 6, 6);
  ExpectPoint(Lw.GetGabaryt().LD, 0, 0);
  TRect2D untouched(TPoint2D(1, 1), TPoint2D(2, 2));
  // Without vertices Rect leaves its argument as it was, so a caller must not take the result for
  // a computed box.
  TPolyLine().Rect(untouched);
  ExpectPoint(untouched.RU, 2, 2);
}

TEST(PolyLine, NearestSegmentProjectionAndSide)
{
  const TPolyLine S = Square(4);
  EXPECT_EQ(S.NearestSegment(TPoint2D(2, 2)), 0);  // all four are equally near: the lowest index
  EXPECT_EQ(S.NearestSegment(TPoint2D(5, 2)), 1);
  EXPECT_EQ(TPolyLine().NearestSegment(TPoint2D(0, 0)), -1);
  std::unique_ptr<TLineSeg> seg(S.GetSegment(3));
  ExpectPoint(seg->Start(), 0, 4);
  ExpectPoint(seg->End(), 0, 0);
  EXPECT_EQ(S.GetSegment(4), nullptr);

  // The answer is an edge number plus the fraction along that edge: (3, -1) projects onto the
  // bottom at 3/4, and (5, 3) onto the right side at 3/4, giving 1.75. A region limits the search
  // to its parameters.
  Real t = -1;
  EXPECT_TRUE(S.NearPointProjection(TPoint2D(3, -1), TPoint2D(1e-4, 1e-4), t, false));
  EXPECT_DOUBLE_EQ(t, 0.75);
  EXPECT_TRUE(S.NearPointProjection(TPoint2D(5, 3), TPoint2D(1e-4, 1e-4), t, false));
  EXPECT_DOUBLE_EQ(t, 1.75);
  const TRegion1D part(2, 3);
  EXPECT_TRUE(S.NearPointProjection(TPoint2D(5, 3), TPoint2D(1e-4, 1e-4), t, false, &part));
  EXPECT_DOUBLE_EQ(t, 2);  // the top side's start is the nearest point within [2, 3]

  // Left means inside for this counter-clockwise square. (5, 5) and (-1, -1) are nearest to a
  // corner, where two edges are equally close and the side cannot be read from one edge alone. (2,
  // 1e-9) is within the tolerance 1e-6 and counts as on the line.
  struct Case {
    TPoint2D P;
    TLocation expected;
  } cases[] = {
      {{2, 1}, tl_Left},  {{2, -1}, tl_Right}, {{2, 1e-9}, tl_On},  {{5, 5}, tl_Right},
      {{-1, -1}, tl_Right}, {{3.9, 3.9}, tl_Left}, {{4.5, 2}, tl_Right},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S.PointRelative(c.P, 1e-6), c.expected) << c.P.x << "," << c.P.y;
  EXPECT_EQ(TPolyLine().PointRelative(TPoint2D(0, 0), 1e-6), tl_Right);
}

TEST(PolyLine, SelfIntersectionNamesThePolyline)
{
  // A figure eight: the two diagonals cross at (1, 1).
  const TPolyLine L = Poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  // SelfIntersect answers with a negative number here, so crossings are read from the list. The
  // list is searched because its order and any further entries are not fixed by this test. Both
  // sides of an entry must name the polyline itself, with its own parameters: the middles of edges
  // 0 and 2 are 0.5 and 2.5.
  TInterSector IS;
  EXPECT_LT(L.SelfIntersect(TRegion1D(0, 4), IS, false), 0);
  bool found = false;
  for (Integer i = 0; i < IS.Count(); ++i) {
    const TCrossPoint& cp = IS.ACrossPoint[i];
    EXPECT_EQ(cp.on1.curve, &L);
    EXPECT_EQ(cp.on2.curve, &L);
    if (cp.p.EquEps(TPoint2D(1, 1), 1e-12)) {
      found = true;
      EXPECT_DOUBLE_EQ(cp.on1.t, 0.5);
      EXPECT_DOUBLE_EQ(cp.on2.t, 2.5);
    }
  }
  EXPECT_TRUE(found);
}

TEST(PolyLine, CopiesTransformsAndText)
{
  TPolyLine L = Poly({{0, 0}, {1, 0}, {1, 2}});
  L.Closed = true;
  L.Atr = 4;
  std::unique_ptr<TCurve2D> d(L.Duplicate());
  ASSERT_EQ(d->IsType(), tPolyLine);
  auto* dl = static_cast<TPolyLine*>(d.get());
  EXPECT_EQ(dl->Points.Count, 3);
  EXPECT_TRUE(dl->Closed);
  EXPECT_EQ(dl->Atr, 4);

  // The turn by 90 degrees comes before the shift by 10: (1, 2) becomes (-2, 1), then (8, 1).
  // Inverse reverses the vertex order, which brings that point to index 0.
  L.Mtr(TMtr2D(10, 0, 90, 1));
  ExpectPoint(L.Points[2], 8, 1);
  L.Inverse();
  ExpectPoint(L.Points[0], 8, 1);
  Real x, y;
  L.Left(x, y);
  ExpectPoint(TPoint2D(x, y), 8, 1);
  L.Negate();
  ExpectPoint(L.Points[2], -10, 0);

  EXPECT_EQ(TString(Poly({{1, 2}})), TString("{  (   1.00 ,    2.00), }"));
  // The opening brace is written only when there is a vertex, so an empty polyline prints the
  // closing one alone.
  EXPECT_EQ(TString(TPolyLine()), TString("}"));

  Real p1x = 0;
  // The farthest pair is (5, 5) and (-3, 1), sqrt 80 apart. They come back in list order, as
  // iterators to the vertices of the polyline.
  const TPolyLine far = Poly({{0, 0}, {5, 5}, {1, 0}, {-3, 1}});
  TPolyLine::Iterator a, b;
  far.TwoMaxDistansePoints(a, b);
  p1x = a->x;
  EXPECT_EQ(p1x, 5);
  EXPECT_EQ(b->x, -3);
}

// Drawing, unlike measuring, obeys Closed: the open square gives three lines and the closed one
// four. A single vertex draws nothing.
TEST(PolyLine, DrawsItsStepsThroughTheModeler)
{
  TRecordModeler M;
  TPolyLine L = Square(4);
  L.drPolygon(M, 2);
  ASSERT_EQ(M.Count(TDrawCall::kLine), 3);
  EXPECT_EQ(M.Calls[0].Attr, 2);
  L.Closed = true;
  M.Clear();
  L.drPolygon(M, 1);
  ASSERT_EQ(M.Count(TDrawCall::kLine), 4);
  const auto& last = M.Calls[3].Args;
  EXPECT_EQ(last[0], 0);  // from vertex 0 to the last vertex
  EXPECT_EQ(last[1], 0);
  EXPECT_EQ(last[2], 0);
  EXPECT_EQ(last[3], 4);
  M.Clear();
  Poly({{0, 0}}).drPolygon(M, 1);
  EXPECT_TRUE(M.Calls.empty());
}

// Point-set algorithms -----------------------------------------------------------

TEST(PolyLinePointSet, ConvexHull)
{
  // The repeated origin, the inner point (1, 0.5) and (1, 0), which lies in the middle of an edge,
  // all drop out. The hull has three points, yet its Segments is 0, so code that goes by Segments
  // must not take it for a ready polyline.
  TPolyLine H;
  Poly({{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 0.5}, {0, 0}}).ConvexHull(H);
  ASSERT_EQ(H.Points.Count, 3);
  ExpectPoint(H.Points[0], 0, 0);
  ExpectPoint(H.Points[1], 2, 0);
  ExpectPoint(H.Points[2], 1, 1);
  EXPECT_EQ(H.Segments, 0);

  Poly({{2, 2}, {0, 0}, {1, 1}}).ConvexHull(H);
  ASSERT_EQ(H.Points.Count, 2);
  ExpectPoint(H.Points[0], 0, 0);
  ExpectPoint(H.Points[1], 2, 2);
  // Two points come back in the order given, whereas the three collinear ones above were sorted. A
  // hull therefore starts at its smallest point only for larger inputs.
  Poly({{5, 1}, {3, 1}}).ConvexHull(H);
  ASSERT_EQ(H.Points.Count, 2);
  ExpectPoint(H.Points[0], 5, 1);

  // A clockwise L-shape: its hull is counter-clockwise, without the notch.
  Poly({{0, 0}, {0, 6}, {2, 6}, {2, 2}, {6, 2}, {6, 0}}).ConvexHull(H);
  ASSERT_EQ(H.Points.Count, 5);
  // The hull is the 6 x 6 square less the corner cut off from (6, 2) to (2, 6), a triangle with
  // legs of 4 and area 8.
  EXPECT_NEAR(H.OrientationArea(), 36 - 8, 1e-12);
}

// A million random points (with repeats): the hull, written straight into
// its presized result, equals a plain monotone chain over std::vector.
TEST(PolyLinePointSet, ConvexHullOfManyPointsMatchesPlainChain)
{
  std::mt19937 gen(22);
  std::uniform_real_distribution<Real> u(-100, 100);
  TPolyLine L;
  const Integer n = 1000000;
  L.Points.SetSize(n, true);
  std::vector<TPoint2D> pts;
  pts.reserve(n);
  for (Integer i = 0; i < n; ++i) {
    TPoint2D p(u(gen), u(gen));
    // Every thousandth point repeats an earlier one; i / 2 is below i, so the index is already
    // filled.
    if (i % 1000 == 999)
      p = pts[static_cast<std::size_t>(i / 2)];
    pts.push_back(p);
    L.Points.Add(p);
  }
  std::vector<TPoint2D> s = pts, ref;
  std::sort(s.begin(), s.end());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Popping on zero as well as on a right turn removes collinear and repeated points, so only
    // true corners stay.
    while (ref.size() >= 2 && Relative(ref[ref.size() - 2], ref.back(), s[i]) <= 0)
      ref.pop_back();
    ref.push_back(s[i]);
  }
  // The upper chain may not pop below this size, which protects the lower chain and the corner
  // both share. The loop begins at the last but one point because the last is already in place.
  const std::size_t lower = ref.size();
  for (std::size_t i = s.size() - 1; i-- > 0;) {
    while (ref.size() > lower && Relative(ref[ref.size() - 2], ref.back(), s[i]) <= 0)
      ref.pop_back();
    ref.push_back(s[i]);
  }
  // The upper chain ends by adding the first point again.
  ref.pop_back();

  TPolyLine H;
  L.ConvexHull(H);
  ASSERT_EQ(H.Points.Count, static_cast<Integer>(ref.size()));
  // Hull points are copies of input points, not computed ones, so they must match exactly, and in
  // the same order.
  for (std::size_t i = 0; i < ref.size(); ++i) {
    EXPECT_EQ(H.Points[static_cast<Integer>(i)].x, ref[i].x) << i;
    EXPECT_EQ(H.Points[static_cast<Integer>(i)].y, ref[i].y) << i;
  }
  // Counter-clockwise, its area just under the square's.
  EXPECT_GT(H.OrientationArea(), 0.99 * 200 * 200);
  EXPECT_LT(H.OrientationArea(), 200 * 200);
}

TEST(PolyLinePointSet, MinimumCircle)
{
  // An empty set leaves the circle as it was; a single point gives radius 0.
  TCircle C(7, 7, 7);
  TPolyLine().GetMin(C);
  EXPECT_EQ(C.Radius, 7);
  Poly({{3, 4}}).GetMin(C);
  ExpectPoint(C, 3, 4);
  EXPECT_EQ(C.Radius, 0);

  Poly({{0, 0}, {4, 0}, {0, 3}}).GetMin(C);  // right triangle: the hypotenuse circle
  ExpectPoint(C, 2, 1.5);
  EXPECT_DOUBLE_EQ(C.Radius, 2.5);

  const Real h = std::sqrt(3.0);
  Poly({{-1, 0}, {1, 0}, {0, h}}).GetMin(C);  // equilateral: the circumcircle
  ExpectPoint(C, 0, h / 3, 1e-12);
  EXPECT_NEAR(C.Radius, 2 / h, 1e-12);

  // Hundreds of points of an outline: a circle of radius 30 about (5, -2)
  // sampled every degree, with inner points; the answer is that circle.
  TPolyLine big;
  // Every third sample lies at radius 30 and the others at 12 to 18. The outer ones surround the
  // centre, so no smaller circle can hold them.
  for (Integer i = 0; i < 720; ++i) {
    const Real a = i * kPi / 360;
    const Real r = i % 3 == 0 ? 30 : 12 + (i % 7);
    big.AddVertex(5 + r * std::cos(a), -2 + r * std::sin(a));
  }
  big.GetMin(C);
  ExpectPoint(C, 5, -2, 1e-9);
  EXPECT_NEAR(C.Radius, 30, 1e-9);
  for (Integer i = 0; i < big.Points.Count; ++i)
    EXPECT_NE(C.PointRelative(big.Points[i], 2e-6), tl_OutSide);

  // R holds points already fixed on the boundary. The two span a circle about (3, 0) of radius 3,
  // and (3, 1), only 1 from its centre, leaves it unchanged.
  TArrayOf<TPoint2D> R(4, 4);
  R.Add(TPoint2D(0, 0));
  R.Add(TPoint2D(6, 0));
  Poly({{3, 1}}).MinCircleWelzl(R, 1, C);
  ExpectPoint(C, 3, 0);
  EXPECT_DOUBLE_EQ(C.Radius, 3);
}

TEST(PolyLinePointSet, FarFromTheOriginAsNearIt)
{
  // Plant coordinates: the same shapes moved metres away keep their
  // orientation area (1e-9 relative) and enclosing circle (2e-6 mm).
  std::vector<std::pair<const char*, std::vector<TPoint2D>>> shapes;
  shapes.push_back({"clockwise triangle of 0.3125 mm2", {{0, 0}, {0.25, 0.875}, {0.75, 0.125}}});
  std::vector<TPoint2D> gon, cloud;
  for (int i = 0; i < 20; ++i)
    gon.emplace_back(10 * std::cos(i * kPi / 10), 10 * std::sin(i * kPi / 10));
  shapes.push_back({"20-gon of radius 10", gon});
  std::uint32_t seed = 12345;
  // The unsigned product wraps modulo 2^32, and dividing by 2^32 gives a number from 0 up to but
  // not including 1.
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
  for (int i = 0; i < 60; ++i)
    cloud.emplace_back(50 * next() - 20, 30 * next() + 5);
  shapes.push_back({"point set", cloud});
  EXPECT_EQ(Poly({{0, 0}, {0.25, 0.875}, {0.75, 0.125}}).OrientationArea(), -0.3125);

  for (const auto& [name, pts] : shapes) {
    TPolyLine near;
    for (const TPoint2D& p : pts)
      near.AddVertex(p);
    TCircle c0;
    near.GetMin(c0);
    for (const TPoint2D far : {TPoint2D(-5e4, -5e4), TPoint2D(1e6, 1e6), TPoint2D(-3e6, 2e6)}) {
      TPolyLine moved;
      for (const TPoint2D& p : pts)
        moved.AddVertex(p.x + far.x, p.y + far.y);
      const std::string at = std::string(name) + " at " + std::to_string(far.x) + ", " + std::to_string(far.y);
      // At (-3e6, 2e6) a product of raw coordinates is about 6e12, where neighbouring doubles are
      // 0.001 apart. The triangle is allowed an error of about 3e-10, so an area summed from such
      // products cannot be expected to pass.
      EXPECT_NEAR(moved.OrientationArea(), near.OrientationArea(), 1e-9 * std::fabs(near.OrientationArea())) << at;
      EXPECT_EQ(moved.Orientation(), near.Orientation()) << at;
      TCircle c;
      moved.GetMin(c);
      EXPECT_NEAR(c.x - far.x, c0.x, 2e-6) << at;
      EXPECT_NEAR(c.y - far.y, c0.y, 2e-6) << at;
      EXPECT_NEAR(c.Radius, c0.Radius, 2e-6) << at;
      for (Integer i = 0; i < moved.Points.Count; ++i)
        EXPECT_LE(moved.Points[i].DistanceTo(c), c.Radius + 2e-6) << at << ", point " << i;
    }
  }
}

TEST(PolyLinePointSet, OrientedRectangle)
{
  TORect2D r;
  Poly({{0, 0}, {4, 0}, {4, 2}, {0, 2}}).GetMin(r);
  EXPECT_NEAR(r.Angle, 0, 1e-15);
  EXPECT_DOUBLE_EQ(r.Length, 4);
  EXPECT_DOUBLE_EQ(r.Width, 2);
  ExpectPoint(r, 2, 1);

  // The same rectangle turned by 30 degrees about the origin.
  TPolyLine turned = Poly({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  turned.Mtr(TMtr2D(0, 0, 30, 1));
  turned.GetMin(r);
  // Every edge gives the area 8; rounding may prefer a perpendicular one.
  const Real quarterTurns = (r.Angle - kPi / 6) / (kPi / 2);
  EXPECT_NEAR(quarterTurns, std::round(quarterTurns), 1e-12);
  EXPECT_NEAR(r.Length * r.Width, 8, 1e-12);
  TPoint2D c(2, 1);
  TMtr2D(0, 0, 30, 1).TransformCoord(c);
  ExpectPoint(r, c.x, c.y, 1e-12);

  // The rectangle still holds the previous result, so this also shows that Length is reset.
  Poly({{1, 2}}).GetMin(r);
  ExpectPoint(r, 1, 2);
  EXPECT_EQ(r.Length, 0);
}

TEST(PolyLinePointSet, Recognisers)
{
  TPolyLine ring;
  for (Integer i = 0; i <= 24; ++i)
    ring.AddVertex(5 * std::cos(i * kPi / 12), 5 * std::sin(i * kPi / 12));
  TCircle C;
  ASSERT_TRUE(ring.IsCircle(C));
  ExpectPoint(C, 0, 0, 1e-12);
  EXPECT_NEAR(C.Radius, 5, 1e-12);
  TPolyLine bent = ring;
  bent.Points[7] = TPoint2D(bent.Points[7].x * (1 + 2e-6), bent.Points[7].y * (1 + 2e-6));  // 1e-5 radially
  EXPECT_FALSE(bent.IsCircle(C));
  // Lowering Count drops the last point, which repeated the first; a run that does not return to
  // its start is not a circle.
  TPolyLine open = ring;
  open.Points.Count--;
  EXPECT_FALSE(open.IsCircle(C));

  // A first chord that is horizontal (or vertical) is recognised: points
  // of the circle about (1, 2) of radius sqrt 2.
  const Real r2 = std::sqrt(2.0);
  TCircle Q;
  // The fifth point lies out of turn, between its neighbours' angles, so the points need not
  // follow each other round the circle.
  ASSERT_TRUE(Poly({{0, 1}, {2, 1}, {2, 3}, {0, 3}, {1 + r2, 2}, {0, 1}}).IsCircle(Q));
  ExpectPoint(Q, 1, 2, 1e-12);
  EXPECT_NEAR(Q.Radius, r2, 1e-12);
  ASSERT_TRUE(Poly({{2, 1}, {2, 3}, {0, 3}, {0, 1}, {1 - r2, 2}, {2, 1}}).IsCircle(Q));
  ExpectPoint(Q, 1, 2, 1e-12);

  TPolyLine arcRun;
  for (Integer i = 0; i <= 6; ++i)
    arcRun.AddVertex(3 + 2 * std::cos(i * kPi / 12), 2 * std::sin(i * kPi / 12));
  TArc A;
  ASSERT_TRUE(arcRun.IsArc(A));
  ExpectPoint(A, 3, 0, 1e-12);
  EXPECT_NEAR(A.Radius, 2, 1e-12);
  EXPECT_EQ(A.sense, TArc::BackClockWise);
  EXPECT_NEAR(A.A1, 0, 1e-12);
  EXPECT_NEAR(A.A2, kPi / 2, 1e-12);
  // Reversing the points flips the sense and swaps the angles: A1 belongs to the first point and
  // A2 to the last.
  arcRun.Inverse();
  ASSERT_TRUE(arcRun.IsArc(A));
  EXPECT_EQ(A.sense, TArc::ByClockWise);
  EXPECT_NEAR(A.A1, kPi / 2, 1e-12);
  EXPECT_NEAR(A.A2, 0, 1e-12);
  EXPECT_FALSE(Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).IsArc(A));  // parallel chords

  TLineSeg S;
  // The ends are the extreme points, (0, 0) and (10, 0), and not the first and last of the list.
  // Two points alone are refused.
  ASSERT_TRUE(Poly({{5, 0}, {6, 0}, {0, 0}, {10, 0}}).IsLineSeg(S));
  ExpectPoint(S.Start(), 0, 0);
  ExpectPoint(S.End(), 10, 0);
  EXPECT_FALSE(Poly({{5, 0}, {6, 0}, {0, 1}}).IsLineSeg(S));
  EXPECT_FALSE(Poly({{5, 0}, {6, 0}}).IsLineSeg(S));
}

TEST(PolyLinePointSet, Clipping)
{
  const TPolyLine subject = Square(4);
  const TPolyLine clip = Poly({{2, 2}, {6, 2}, {6, 6}, {2, 6}});
  TPolyLine R;
  subject.SutherlandHodgman(clip, R);
  ASSERT_EQ(R.Points.Count, 4);
  EXPECT_NEAR(R.OrientationArea(), 4, 1e-12);
  // The bounding box is compared because the vertex at which the result starts is not fixed.
  TRect2D box;
  box.SetEmpty();
  for (Integer i = 0; i < R.Points.Count; ++i)
    box.Add(R.Points[i]);
  ExpectPoint(box.LD, 2, 2);
  ExpectPoint(box.RU, 4, 4);
  EXPECT_EQ(R.Segments, subject.Segments);

  // The clip polygon must run counter-clockwise, since the part left of each edge is kept.
  // Reversed, the kept half planes have nothing in common. A clip without edges cuts nothing away.
  const TPolyLine clockwise = Poly({{2, 2}, {2, 6}, {6, 6}, {6, 2}});
  subject.SutherlandHodgman(clockwise, R);
  EXPECT_EQ(R.Points.Count, 0);
  subject.SutherlandHodgman(TPolyLine(), R);
  EXPECT_EQ(R.Points.Count, 4);

  // A triangle clipped by a square keeps its inside part and the crossings.
  Poly({{-1, 1}, {5, 1}, {2, 5}}).SutherlandHodgman(Square(4), R);
  // The triangle's area is 12. The square cuts off 2/3 on the left, 2/3 on the right and a tip of
  // 3/4 above y = 4, which leaves 119/12.
  EXPECT_NEAR(R.OrientationArea(), 119.0 / 12, 1e-12);
  ExpectPoint(TPolyLine::InterSection({0, 0}, {4, 0}, {1, -1}, {1, 1}), 1, 0);
}
