/*
 * Pins down what a TContour holds, touches and crosses, and how OutCont walks the outer outline of
 * loose or overlapping items. Many cases start from Square, whose sides run counter-clockwise from
 * the lower-left corner, so a contour parameter reads as side number plus the fraction along that
 * side. The queries give a plain answer, a parameter or a list filled by the call, and some lists
 * are reused to see what becomes of their earlier content. The last case runs OutCont on one
 * shared contour from four threads.
 */
#include "Service/Geom2D/Contour.h"

#include "Service/Geom2D/OutCont.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <thread>
#include <vector>

namespace {
// Adds four sides to what C already holds, so repeated calls on one contour build overlapping
// outlines. For the first square the bottom takes parameters 0 to 1, the right side 1 to 2, the
// top 2 to 3 and the left side, running down, 3 to 4.
void Square(TContour& C, Real x0, Real y0, Real a)
{
  Polygon(C, {{x0, y0}, {x0 + a, y0}, {x0 + a, y0 + a}, {x0, y0 + a}});
}
}  // namespace

TEST(ContourFound, PointInContour)
{
  TContour S;
  Square(S, 0, 0, 10);
  struct Case {
    Real x, y;
    // The boundary counts as inside, with a small tolerance: 1e-5 beyond the left side is still
    // in, 1e-3 above the top is out.
    bool in;
  } square[] = {{5, 5, true},   {15, 5, false}, {10, 5, true},  {0, 0, true},        {-1e-5, 5, true},
                {5, 10.001, false}, {5, 0, true}, {-5, 5, false}, {9.9999, 9.9999, true}, {5, -3, false}};
  for (const auto& c : square)
    EXPECT_EQ(S.FoundPoint(c.x, c.y), c.in) << c.x << "," << c.y;

  // The probe runs along the L's horizontal edge at y = 5.
  TContour L;
  Polygon(L, {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
  EXPECT_TRUE(L.FoundPoint(2, 5));
  EXPECT_TRUE(L.FoundPoint(7, 2));
  EXPECT_FALSE(L.FoundPoint(7, 7));
  EXPECT_FALSE(L.FoundPoint(12, 5));
  EXPECT_FALSE(L.FoundPoint(-2, 10));  // through a vertex from outside

  TContour C;
  C.AddItem(new TCircle(0, 0, 5));
  EXPECT_TRUE(C.FoundPoint(0, 0));
  EXPECT_TRUE(C.FoundPoint(0, 4.999));
  EXPECT_FALSE(C.FoundPoint(0, 5.01));
  EXPECT_FALSE(C.FoundPoint(-6, 5));  // the ray touches the circle's top

  // A slot: two half circles and two segments.
  TContour slot;
  slot.AddItem(new TLineSeg(0, 0, 10, 0));
  slot.AddItem(new TArc(10, 2, 2, -kPi / 2, kPi / 2));
  slot.AddItem(new TLineSeg(10, 4, 0, 4));
  slot.AddItem(new TArc(0, 2, 2, kPi / 2, 3 * kPi / 2));
  EXPECT_TRUE(slot.FoundPoint(11.5, 2));
  // This probe and the next lie within the slot's bounding box, so the arc decides: (-1.2, 3.2) is
  // 1.70 from the centre (0, 2), inside radius 2, while (-1.5, 3.5) is 2.12 away.
  EXPECT_TRUE(slot.FoundPoint(-1.2, 3.2));
  EXPECT_FALSE(slot.FoundPoint(-1.5, 3.5));
  EXPECT_FALSE(slot.FoundPoint(11.9, 3.9));
  EXPECT_FALSE(slot.FoundPoint(-3, 2));
  EXPECT_TRUE(slot.FoundPoint(-1, 2));
  EXPECT_FALSE(TContour().FoundPoint(0, 0));
}

TEST(ContourFound, ElementsAndContours)
{
  TContour A, B, far, inner;
  Square(A, 0, 0, 10);
  Square(B, 5, 5, 10);
  Square(far, 20, 20, 5);
  Square(inner, 2, 2, 3);
  EXPECT_FALSE(A.Colision(far));
  EXPECT_TRUE(A.Colision(B));
  // Colision looks for crossing boundaries, so a square lying wholly inside gives none; Found
  // accepts it.
  EXPECT_FALSE(A.Colision(inner));
  EXPECT_TRUE(A.Found(inner));
  EXPECT_FALSE(A.Found(far));

  TContour circle;
  circle.AddItem(new TCircle(0, 0, 5));
  const TCircle near(5.5, 0, 1), away(7, 0, 1);
  EXPECT_TRUE(circle.FoundCircle(&near));
  EXPECT_FALSE(circle.FoundCircle(&away));
  const TCircle around(5, 5, 20);
  EXPECT_TRUE(A.Found(&around));  // holds the whole square

  const TLineSeg one(-5, 5, 5, 5), two(-5, 5, 15, 5), outside(20, 0, 30, 0);
  // One crossing, through the left side, is not enough for InterSect2; the longer segment goes
  // through two sides.
  EXPECT_EQ(A.InterSect2(&one), 0);
  EXPECT_NE(A.InterSect2(&two), 0);
  EXPECT_EQ(A.InterSect(&one), 1);
  EXPECT_TRUE(A.Found(&one));
  EXPECT_FALSE(A.Found(&outside));
  // Both ends, (12, 8) and (12, 2), lie outside; the arc reaches in to x = 9, past the right side
  // at x = 10.
  const TArc arc(12, 5, 3, kPi / 2, 3 * kPi / 2);
  EXPECT_TRUE(A.Found(&arc));
  const TBasePoint p(3, 3);
  EXPECT_TRUE(A.Found(&p));

  TArrayOf<TPair<int, int>> R(4, 4);
  // V1 is the item and V2 its end, 0 for the start and 1 for the finish: at (10, 0) side 0
  // finishes and side 1 starts.
  EXPECT_TRUE(A.Find2(10, 0, R));
  ASSERT_EQ(R.Count, 2);
  EXPECT_EQ(R[0].V1, 0);
  EXPECT_EQ(R[0].V2, 1);
  EXPECT_EQ(R[1].V1, 1);
  EXPECT_EQ(R[1].V2, 0);
  // A circle answers at its centre, although the curve itself is 5 away.
  EXPECT_TRUE(circle.Find2(0, 0, R));
  EXPECT_FALSE(A.Find2(5, 5, R));
  EXPECT_EQ(R.Count, 0);
}

TEST(ContourFound, NearestPoint)
{
  TContour S;
  Square(S, 0, 0, 10);
  Real t = -1;
  EXPECT_TRUE(S.NearPointProjection(TPoint2D(12, 4), TPoint2D(1e-4, 1e-4), t, false));
  // The nearest point is (10, 4): side 1, four tenths of the way up.
  EXPECT_DOUBLE_EQ(t, 1.4);
  TPoint2D P;
  S.PointOn(t, P);
  ExpectPoint(P, 10, 4);
  // Restricted to the top and left sides.
  const TRegion1D part(2, 4);
  EXPECT_TRUE(S.NearPointProjection(TPoint2D(12, 4), TPoint2D(1e-4, 1e-4), t, false, &part));
  // Within this range the corner (10, 10), where the top begins, is nearest.
  EXPECT_DOUBLE_EQ(t, 2);
  TPoint2D Q;
  S.PointProjection(TPoint2D(-3, 7), Q);
  ExpectPoint(Q, 0, 7);
  EXPECT_DOUBLE_EQ(S.DistanceTo(TPoint2D(-3, 7)), 3);
}

TEST(ContourFound, SelfIntersectionLeavesJointsOut)
{
  TContour S;
  Square(S, 0, 0, 10);
  TInterSector IS;
  EXPECT_EQ(S.SelfIntersect(TRegion1D(0, 4), IS, false), 0);  // the closing corner is a joint too
  EXPECT_EQ(IS.Count(), 0);

  TContour eight;
  Polygon(eight, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  // A crossing is reported as -1, not as a count; the points are read from IS. Here sides 0 and 2
  // cross.
  EXPECT_EQ(eight.SelfIntersect(TRegion1D(0, 4), IS, false), -1);
  ASSERT_EQ(IS.Count(), 1);
  ExpectPoint(IS.ACrossPoint[0].p, 5, 5);

  // Segments joined by a fillet arc: the tangent joints are no crossings.
  TContour R;
  R.AddItem(new TLineSeg(0, 0, 10, 0));
  R.AddItem(new TArc(10, 2, 2, -kPi / 2, 0));
  R.AddItem(new TLineSeg(12, 2, 12, 10));
  // IS still holds the crossing of the figure eight.
  IS.Reset();
  EXPECT_EQ(R.SelfIntersect(TRegion1D(0, 3), IS, false), 0);
}

TEST(ContourFound, AxisCrossings)
{
  TContour S;
  Square(S, 0, 0, 10);
  TAReal A(8, 8);
  S.InterSectHorizontal(5, A);
  ASSERT_EQ(A.Count, 2);
  EXPECT_DOUBLE_EQ(A[0], 1.5);
  EXPECT_DOUBLE_EQ(A[1], 3.5);
  S.InterSectHorizontal(5, A);
  // The second call refills the array; appending would give four values.
  EXPECT_EQ(A.Count, 2);
  TAReal V(8, 8);
  S.InterSectVertical(0, V);  // the closing corner comes back as 0
  // The left side lies on x = 0, so its two ends come back: 3, and 4 turned into 0.
  ASSERT_EQ(V.Count, 2);
  EXPECT_EQ(V[0], 0);
  EXPECT_DOUBLE_EQ(V[1], 3);
}

TEST(OutCont, SquareAndCircle)
{
  TContour empty, dest;
  dest.AddItem(new TLineSeg(0, 0, 1, 1));
  // dest holds a segment beforehand, so its count of 0 afterwards shows that an empty source
  // clears the destination.
  EXPECT_EQ(empty.OutCont(&dest), 0);
  EXPECT_EQ(dest.Count, 0);

  // The source's segments in any direction: four pieces counter-clockwise.
  TContour S;
  S.AddItem(new TLineSeg(0, 0, 10, 0));
  S.AddItem(new TLineSeg(10, 10, 10, 0));
  S.AddItem(new TLineSeg(10, 10, 0, 10));
  S.AddItem(new TLineSeg(0, 0, 0, 10));
  TContour out;
  EXPECT_EQ(S.OutCont(&out), 0);
  ASSERT_EQ(out.Count, 4);
  EXPECT_TRUE(out.IsClosed());
  EXPECT_DOUBLE_EQ(out.Area2(), 100);
  ExpectPoint(out.LItem(0)->Start(), 0, 0);
  ExpectPoint(out.LItem(0)->End(), 10, 0);  // along the bottom, not up the left side
  for (Integer i = 0; i < 4; ++i)
    EXPECT_EQ(out[i]->Atr, AtrElemetOutWard);
  EXPECT_EQ(S.Count, 4);

  TContour C;
  C.AddItem(new TCircle(3, 3, 2));
  EXPECT_EQ(C.OutCont(&out), 0);
  ASSERT_EQ(out.Count, 1);
  EXPECT_EQ(out[0]->IsType(), tCircle);
  EXPECT_EQ(C.OutCont(nullptr), 0);
}

TEST(OutCont, UnionOfOverlappingSquares)
{
  TContour U;
  Square(U, 0, 0, 10);
  Square(U, 5, 5, 10);
  Square(U, 30, 30, 2);  // apart from the rest: ignored
  TContour out;
  EXPECT_EQ(U.OutCont(&out), 0);
  EXPECT_TRUE(out.IsClosed());
  // The outline turns at three corners of each large square and at the crossings (10, 5) and (5,
  // 10). Its area is 100 + 100 - 25, its length 40 + 40 less the 20 hidden inside.
  EXPECT_EQ(out.Count, 8);
  EXPECT_NEAR(out.Area2(), 175, 1e-9);
  EXPECT_NEAR(out.GetMetricLength(), 60, 1e-9);

  // A square with a circle over one side.
  TContour K;
  Square(K, 0, 0, 10);
  K.AddItem(new TCircle(10, 5, 2));
  EXPECT_EQ(K.OutCont(&out), 0);
  EXPECT_TRUE(out.IsClosed());
  EXPECT_NEAR(out.Area2(), 100 + 2 * kPi, 1e-6);  // half the disc sticks out

  // A point, a text and a polyline give the walk no way: they are passed by,
  // also when they lie farther left than the outline.
  TContour P;
  Square(P, 0, 0, 10);
  P.AddItem(new TBasePoint(-8, 4));
  P.AddItem(new TText(-6, 3, 0, 5, "A"));
  // This polyline crosses the left side at (0, 5), yet must not split it: four pieces are
  // expected.
  auto* L = new TPolyLine;
  L->AddVertex(-5, 5);
  L->AddVertex(5, 5);
  P.AddItem(L);
  EXPECT_EQ(P.OutCont(&out), 0);
  ASSERT_EQ(out.Count, 4);
  EXPECT_NEAR(out.Area2(), 100, 1e-12);
  ExpectPoint(out.LItem(0)->Start(), 0, 0);

  // A dangling end on the outline stops the walk.
  TContour D;
  D.AddItem(new TLineSeg(0, 0, 10, 0));
  D.AddItem(new TLineSeg(10, 0, 10, 10));
  // Code 3 reports the stopped walk, and what was traced before the stop stays in out.
  EXPECT_EQ(D.OutCont(&out), 3);
  EXPECT_GE(out.Count, 1);
}

TEST(OutCont, TracesRunSideBySide)
{
  TContour U;
  Square(U, 0, 0, 10);
  Square(U, 5, 5, 10);
  std::vector<std::thread> workers;
  // Sized before the threads start, and each thread writes its own slot k, so no lock is needed.
  std::vector<Real> areas(4, 0);
  std::vector<Integer> codes(4, -1);
  for (int k = 0; k < 4; ++k)
    workers.emplace_back([&, k] {
      for (int r = 0; r < 20; ++r) {
        TContour out;
        codes[k] = U.OutCont(&out);
        areas[k] = out.Area2();
      }
    });
  for (auto& w : workers)
    w.join();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(codes[k], 0);
    EXPECT_NEAR(areas[k], 175, 1e-9);
  }
}
