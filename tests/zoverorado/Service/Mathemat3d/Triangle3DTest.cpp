/*
 * Checks the triangle class and its helpers: areas, normal, extents, overlap in plan, the two
 * shadow tests, conversion to a polygon and to text. Equilateral and Flat build horizontal
 * triangles at a given z, so plan results can be worked out from x and y alone. Several cases sit
 * just on either side of a threshold and would notice a change of tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Service/Geom2D/Elements.h"
#include "Service/Mathemat3d/Mathemat3d.h"

namespace {

// Height of an equilateral triangle with edge 10, about 8.66.
const Real S3 = 5 * std::sqrt(3.0);

TTriangle3D Equilateral(Real dx, Real z = 0)
{
  return TTriangle3D(TPoint3D(dx, 0, z), TPoint3D(10 + dx, 0, z), TPoint3D(5 + dx, S3, z));
}

TTriangle3D Flat(Real ax, Real ay, Real bx, Real by, Real cx, Real cy, Real z = 0)
{
  return TTriangle3D(TPoint3D(ax, ay, z), TPoint3D(bx, by, z), TPoint3D(cx, cy, z));
}

}  // namespace

TEST(Triangle3D, AreasNormalAndExtents)
{
  // SquareTriangle gives twice the area, AreaXY the area itself: 1.0 against 0.5 for the same
  // triangle.
  EXPECT_EQ(SquareTriangle(0, 0, 1, 0, 0, 1), 1.0);
  EXPECT_EQ(Flat(0, 0, 1, 0, 0, 1, 7).AreaXY(), 0.5);
  // A tilted triangle: its plan area is that of its projection.
  EXPECT_EQ(TTriangle3D(TPoint3D(0, 0, 0), TPoint3D(4, 0, 3), TPoint3D(0, 2, 0)).AreaXY(), 4.0);

  const TVector3D n = Flat(0, 0, 1, 0, 0, 1).Normal();
  EXPECT_EQ(n.z, 1.0);
  const TVector3D down = Flat(0, 0, 0, 1, 1, 0).Normal();
  EXPECT_EQ(down.z, -1.0);
  // Collinear vertices have no normal; the result is the zero vector, not a division by zero
  // length.
  const TVector3D none = TTriangle3D(TPoint3D(0, 0, 0), TPoint3D(1, 1, 1), TPoint3D(2, 2, 2)).Normal();
  EXPECT_EQ(none.Len(), 0.0);

  Real lo, hi;
  TTriangle3D(TPoint3D(3, -1, 9), TPoint3D(-2, 4, 1), TPoint3D(0, 0, 5)).getGabaritZ(lo, hi);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 9.0);
  // Boxes that only touch, here at x = 10, count as common. A gap along one axis is enough to
  // refuse: 10 to 10.5 in x, or 5 to 6 in y.
  EXPECT_TRUE(Flat(0, 0, 10, 0, 5, 5).IsCommonGabarytXY(Flat(10, 3, 20, 3, 15, 8)));
  EXPECT_FALSE(Flat(0, 0, 10, 0, 5, 5).IsCommonGabarytXY(Flat(10.5, 3, 20, 3, 15, 8)));
  EXPECT_FALSE(Flat(0, 0, 10, 0, 5, 5).IsCommonGabarytXY(Flat(0, 6, 10, 6, 5, 9)));
}

TEST(Triangle3D, PlanOverlap)
{
  EXPECT_TRUE(Equilateral(0).OverlapXOY(Equilateral(3)));
  EXPECT_FALSE(Equilateral(0).OverlapXOY(Equilateral(6)));  // thinner than half an edge
  // Inside, but within half the long edge's length of it: no overlap is seen.
  EXPECT_FALSE(Flat(2, 2, 6, 2, 2, 6).OverlapXOY(Flat(0, 0, 10, 0, 0, 10)));
  // Orientation does not matter; a plan edge shorter than 0.5 does.
  EXPECT_TRUE(Equilateral(0).OverlapXOY(TTriangle3D(TPoint3D(3, 0, 0), TPoint3D(8, S3, 0), TPoint3D(13, 0, 0))));
  // Lies wholly inside the other triangle, but its edge AB is only 0.4 long.
  EXPECT_FALSE(Equilateral(0).OverlapXOY(Flat(4, 1, 4.4, 1, 4, 6)));
  // Every vertex has y >= 2 and so is left of the line, yet the answer is true, because the line
  // is only 0.4 long.
  EXPECT_TRUE(Flat(4, 2, 4, 2.6, 10, 2, 0).RightOfLine2D(TPoint3D(0, 0, 0), TPoint3D(0.4, 0, 0)));
}

TEST(Triangle3D, ShadowFromAbove)
{
  // Height does not enter: the argument may lie 70 below or 70 above.
  EXPECT_TRUE(Equilateral(0, 50).T2ShadowUp(Equilateral(3, -20)));
  EXPECT_TRUE(Equilateral(0, -20).T2ShadowUp(Equilateral(3, 50)));
  EXPECT_FALSE(Equilateral(0).T2ShadowUp(Equilateral(6)));
  // T2 standing almost vertical: its normal's z is 4e-4.
  const TTriangle3D steep(TPoint3D(3, 0, 0), TPoint3D(13, 0, 0), TPoint3D(3, 1, 2500));
  // AB x AC = (0, -25000, 10), so the unit normal has z = 10 / 25000 = 4e-4.
  ASSERT_LE(std::fabs(steep.Normal().z), 5e-4);
  EXPECT_FALSE(Equilateral(0).T2ShadowUp(steep));
}

TEST(Triangle3D, ShadowFromBelow)
{
  const TTriangle3D small = Flat(2, 2, 6, 2, 2, 6, 5);
  // The argument has to lie lower: z = 0 under 5 passes, an equal or greater z fails.
  EXPECT_TRUE(small.T2ShadowDn(Flat(0, 0, 10, 0, 0, 10, 0)));  // A = A1 = 8, A2 = 50
  EXPECT_FALSE(small.T2ShadowDn(Flat(0, 0, 10, 0, 0, 10, 5)));
  EXPECT_FALSE(small.T2ShadowDn(Flat(0, 0, 10, 0, 0, 10, 7)));
  EXPECT_FALSE(Flat(0, 0, 10, 0, 0, 10, 0).T2ShadowDn(small));

  // The common part against 4% of the larger triangle (2 of 50): 1.62 is not enough, 2.42 is.
  const TTriangle3D big = Flat(0, 0, 10, 0, 0, 10, 0);
  // Legs of 1.8 and 2.2 give the areas 1.8 * 1.8 / 2 = 1.62 and 2.2 * 2.2 / 2 = 2.42.
  EXPECT_FALSE(Flat(1, 1, 2.8, 1, 1, 2.8, 5).T2ShadowDn(big));
  EXPECT_TRUE(Flat(1, 1, 3.2, 1, 1, 3.2, 5).T2ShadowDn(big));
  // Apart in plan.
  EXPECT_FALSE(Flat(20, 20, 30, 20, 20, 30, 5).T2ShadowDn(big));
}

TEST(Triangle3D, PlanPolygon)
{
  // Filled beforehand to show that toPolygon replaces the points and does not append.
  TPolyLine P;
  for (int i = 0; i < 5; ++i)
    P.Points.Add(TPoint2D(i, i));
  // Given clockwise; B and C change places, so the polygon runs counter-clockwise.
  Flat(0, 0, 0, 10, 10, 0, 3).toPolygon(P);
  ASSERT_EQ(P.Points.Count, 3);
  EXPECT_TRUE(P.Closed);
  EXPECT_EQ(P.Points[1].x, 10.0);
  EXPECT_EQ(P.Points[1].y, 0.0);
  EXPECT_EQ(P.Points[2].y, 10.0);

  Flat(0, 0, 10, 0, 5, 0.3).toPolygon(P);  // C less than 0.5 left of AB: A, C, B
  ASSERT_EQ(P.Points.Count, 3);
  EXPECT_EQ(P.Points[1].x, 5.0);
  EXPECT_EQ(P.Points[1].y, 0.3);
  EXPECT_EQ(P.Points[2].x, 10.0);
  Flat(0, 0, 10, 0, 5, 1).toPolygon(P);
  EXPECT_EQ(P.Points[1].x, 10.0);
}

TEST(Triangle3D, TextForm)
{
  // Each coordinate takes seven characters with two decimals, and the separator follows the last
  // vertex too.
  EXPECT_STREQ(TString(Flat(0, 0, 10, 0, 0, 10)).PChar(),
               "(   0.00 ,    0.00 ,    0.00)- (  10.00 ,    0.00 ,    0.00)- (   0.00 ,   10.00 ,    0.00)- ");
}

TEST(Triangle3D, TriangleAgainstALine)
{
  // The y of 5 and -3 lie on both sides of this line and still give RightLine. Only C.x changes
  // afterwards: -0.001 flips the answer and -0.00005 does not, so the tolerance lies between the
  // two.
  const TPoint3D A(0, 0, 0), B(1, 0, 0);
  T3dTriangle t;
  t.A.Set(0, 5, 0);
  t.B.Set(1, -3, 0);
  t.C.Set(2, 0, 9);
  EXPECT_EQ(TriangleToLine2D(t, A, B), RightLine);
  t.C.x = -0.001;
  EXPECT_EQ(TriangleToLine2D(t, A, B), LeftLine);
  t.C.x = -0.00005;
  EXPECT_EQ(TriangleToLine2D(t, A, B), RightLine);
}
