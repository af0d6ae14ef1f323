#include "Service/Geom2D/SolverInterSect.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(InterSector, SegmentPairs)
{
  TInterSector IS;
  const TLineSeg a(0, 0, 1, 0), b(1, 0, 1, 1);
  EXPECT_EQ(IS.InterSect(a, b), 1);  // at the end points
  ExpectPoint(IS.ACrossPoint[0].p, 1, 0);
  EXPECT_EQ(IS.ACrossPoint[0].on1.curve, &a);
  EXPECT_DOUBLE_EQ(IS.ACrossPoint[0].on1.t, 1);
  EXPECT_DOUBLE_EQ(IS.ACrossPoint[0].on2.t, 0);
  IS.Reset();
  EXPECT_EQ(IS.InterSect(TLineSeg(0, 0, 4, 0), TLineSeg(1, 0, 6, 0)), 0);  // collinear overlap
  EXPECT_EQ(IS.InterSect(TLineSeg(0, 0, 4, 0), TLineSeg(0, 1, 4, 1)), 0);

  // The parameter slack is 2e-7: a segment of length 1 that stops 1e-7
  // short of the other still meets it, one 1e-6 short does not.
  EXPECT_EQ(IS.InterSect(a, TLineSeg(1 + 1e-7, -1, 1 + 1e-7, 1)), 1);
  EXPECT_EQ(IS.InterSect(a, TLineSeg(1 + 1e-6, -1, 1 + 1e-6, 1)), 0);

  IS.Reset();
  EXPECT_EQ(IS.InterSect(TLine(0, 0, 1, 0), TLine(5, 5, 5, 6)), 1);
  ExpectPoint(IS.ACrossPoint[0].p, 5, 0);
  EXPECT_DOUBLE_EQ(IS.ACrossPoint[0].on1.t, 5);
  EXPECT_DOUBLE_EQ(IS.ACrossPoint[0].on2.t, -5);
}

TEST(InterSector, LineAndCircle)
{
  TInterSector IS;
  const TCircle c(0, 0, 1);
  EXPECT_EQ(IS.InterSect(TLineSeg(-2, 1, 2, 1), c), 1);  // tangent: at the foot of the centre
  ExpectPoint(IS.ACrossPoint[0].p, 0, 1);
  EXPECT_NEAR(IS.ACrossPoint[0].on2.t, kPi / 2, 1e-15);
  IS.Reset();
  EXPECT_EQ(IS.InterSect(TLineSeg(-2, 0, 2, 0), c), 2);  // through the centre, along the line first
  ExpectPoint(IS.ACrossPoint[0].p, 1, 0);
  ExpectPoint(IS.ACrossPoint[1].p, -1, 0);
  EXPECT_DOUBLE_EQ(IS.ACrossPoint[0].on1.t, 0.75);
  EXPECT_NEAR(IS.ACrossPoint[1].on2.t, kPi, 1e-15);

  // The straight curve always comes first.
  IS.Reset();
  const TLineSeg s(-2, 0, 2, 0);
  EXPECT_EQ(IS.InterSection(&c, &s), 2);
  EXPECT_EQ(IS.ACrossPoint[0].on1.curve, &s);
  EXPECT_EQ(IS.ACrossPoint[0].on2.curve, &c);

  // The centre's foot may lie beyond the segment's end; the crossing is still found.
  IS.Reset();
  EXPECT_EQ(IS.InterSect(TLineSeg(0, 0, 1, 0), TCircle(3, 0, 2.5)), 1);
  ExpectPoint(IS.ACrossPoint[0].p, 0.5, 0);
  EXPECT_DOUBLE_EQ(IS.ACrossPoint[0].on1.t, 0.5);

  // Only the crossings on the arc count.
  IS.Reset();
  EXPECT_EQ(IS.InterSect(TLineSeg(-2, 0.5, 2, 0.5), TArc(0, 0, 1, 0, kPi / 2)), 1);
  ExpectPoint(IS.ACrossPoint[0].p, std::sqrt(0.75), 0.5);
  EXPECT_NEAR(IS.ACrossPoint[0].on2.t, kPi / 6, 1e-15);
}

TEST(InterSector, LineRecordsItselfAgainstOtherCurves)
{
  TInterSector IS;
  const TLine line(0, 0, 1, 0);
  const TCircle c(5, 0, 1);
  EXPECT_EQ(line.InterSect(&c, IS), 2);
  for (Integer i = 0; i < 2; ++i) {
    const TCrossPoint& cp = IS.ACrossPoint[i];
    EXPECT_EQ(cp.on1.curve, &line);
    EXPECT_NEAR(cp.on1.t, cp.p.x, 1e-6);  // the line's own parameter (x along it)
    TPoint2D P;
    cp.on1.curve->PointOn(cp.on1.t, P);
    ExpectPoint(P, cp.p.x, cp.p.y, 1e-6);
  }
  EXPECT_NEAR(IS.ACrossPoint[0].p.x + IS.ACrossPoint[1].p.x, 10, 1e-9);
}

TEST(InterSector, CircleCircle)
{
  TInterSector IS;
  EXPECT_EQ(IS.InterSect(TCircle(0, 0, 3), TCircle(5, 0, 4)), 2);
  ExpectPoint(IS.ACrossPoint[0].p, 1.8, -2.4, 1e-12);
  ExpectPoint(IS.ACrossPoint[1].p, 1.8, 2.4, 1e-12);

  struct Case {
    TCircle a, b;
    TPoint2D touch;
  } touching[] = {
      {TCircle(0, 0, 2), TCircle(3, 0, 5), TPoint2D(-2, 0)},  // from inside
      {TCircle(3, 0, 5), TCircle(0, 0, 2), TPoint2D(-2, 0)},
      {TCircle(0, 0, 1), TCircle(3, 0, 2), TPoint2D(1, 0)},   // from outside
      {TCircle(0, 3, 2), TCircle(0, 0, 5), TPoint2D(0, 5)},
  };
  for (const auto& c : touching) {
    IS.Reset();
    EXPECT_EQ(IS.InterSect(c.a, c.b), 1) << c.a.x << " " << c.b.x;
    ExpectPoint(IS.ACrossPoint[0].p, c.touch.x, c.touch.y, 1e-12);
  }

  IS.Reset();
  const TCircle a(0, 0, 2), b(0, 0, 3), a2(0, 0, 2);
  EXPECT_EQ(IS.InterSectCircleCircle(&a, &b), -1);
  EXPECT_EQ(IS.InterSectCircleCircle(&a, &a2), -2);
  EXPECT_EQ(IS.InterSection(&a, &b), 0);

  // Arcs keep only the crossings on both of them.
  IS.Reset();
  EXPECT_EQ(IS.InterSect(TArc(0, 0, 3, 0, kPi), TArc(5, 0, 4, kPi / 2, 3 * kPi / 2)), 1);
  ExpectPoint(IS.ACrossPoint[0].p, 1.8, 2.4, 1e-12);
}

TEST(InterSector, PointsAndJoints)
{
  TInterSector IS;
  const TLineSeg s(0, 0, 10, 0);
  const TBasePoint p(4, 0.0005);
  EXPECT_EQ(IS.InterSection(&s, &p), 0);
  EXPECT_EQ(IS.InterSection(&p, &s), 1);
  EXPECT_NEAR(IS.ACrossPoint[0].on2.t, 0.4, 1e-15);
  ExpectPoint(IS.ACrossPoint[0].p, 4, 0.0005);
  IS.Reset();
  const TBasePoint q(4.00005, 0.0005);
  EXPECT_EQ(IS.InterSection(&p, &q), 1);

  // The point element's own test empties the list first; a polyline, which
  // inherits it, answers 20 and records nothing.
  EXPECT_EQ(TBasePoint(0.5, 0).InterSect(&s, IS), 1);
  ASSERT_EQ(IS.Count(), 1);
  EXPECT_NEAR(IS.ACrossPoint[0].on2.t, 0.05, 1e-15);
  EXPECT_EQ(TBasePoint(0.5, 0.01).InterSect(&s, IS), 0);
  TPolyLine L;
  L.AddVertex(0, 0);
  L.AddVertex(1, 0);
  TPolyLine copy = L;
  EXPECT_EQ(copy.InterSect(&s, IS), 20);
  EXPECT_EQ(IS.Count(), 0);
}

TEST(InterSector, DeleteLinkCrossPointKeepsRealCrossings)
{
  TInterSector IS;
  const TLineSeg a(0, 0, 10, 0), b(10, 0, 0, 5), c(5, -5, 5, 5);
  IS.InterSect(a, b);  // they share the joint (10, 0) only
  IS.InterSect(a, c);  // a real crossing
  ASSERT_EQ(IS.Count(), 2);
  IS.DeleteLinkCrossPoint(nullptr);
  ASSERT_EQ(IS.Count(), 1);
  ExpectPoint(IS.ACrossPoint[0].p, 5, 0);
  Real x = 0, y = 0;
  IS.PopPoint(x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(IS.Count(), 0);
  x = 77;
  IS.PopPoint(x, y);
  EXPECT_EQ(x, 77);
}

TEST(InterSector, ConnestLL)
{
  TPoint2D A[2], Pc;
  Integer dir = 9;
  ASSERT_TRUE(ConnestLL(-1, 0, 0, 0, 0, 0, 0, 1, 1, A, Pc, dir));
  ExpectPoint(Pc, -1, 1);
  ExpectPoint(A[0], -1, 0);
  ExpectPoint(A[1], 0, 1);
  EXPECT_EQ(dir, 1);
  ASSERT_TRUE(ConnestLL(-1, 0, 0, 0, 0, 0, 0, -1, 1, A, Pc, dir));
  ExpectPoint(Pc, -1, -1);
  EXPECT_EQ(dir, -1);
  Pc.Set(42, 42);
  EXPECT_FALSE(ConnestLL(0, 0, 1, 0, 0, 1, 1, 1, 1, A, Pc, dir));
  ExpectPoint(Pc, 42, 42);
  // A right-angle corner of a rectangle, radius 2.
  ASSERT_TRUE(ConnestLL(0, 0, 10, 0, 10, 0, 10, 10, 2, A, Pc, dir));
  ExpectPoint(Pc, 8, 2);
  ExpectPoint(A[0], 8, 0);
  ExpectPoint(A[1], 10, 2);
}
