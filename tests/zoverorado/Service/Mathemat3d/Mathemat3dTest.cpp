/*
 * Pins down points, vectors, lines and boxes in space with small cases worked out by hand, among
 * them tolerance limits and degenerate input. The tests share no state. Computed points go through
 * ExpectPoint, which allows 1e-12, while results that must come back untouched are compared
 * exactly. The stream tests near the end write to one TKmfData, pass its block to a second one and
 * read from there.
 */
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Mathemat3dTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Service/Core/KmfData.h"

namespace {

// Copies the CountDataBufer bytes in use, so later writes to k do not change the result.
std::vector<Byte> Bytes(TKmfData& k)
{
  return std::vector<Byte>(k.Data(), k.Data() + k.CountDataBufer);
}

}  // namespace

TEST(Vector3D, NormalizeKeepsTinyVectors)
{
  TVector3D tiny(1e-6, 0, 0);
  // A vector this short stays as it is instead of becoming (1, 0, 0), and so does the null vector
  // below. Code that calls Normalize can't count on unit length afterwards.
  tiny.Normalize();
  EXPECT_EQ(tiny.x, 1e-6);
  TVector3D v(0, 3, 4);
  v.Normalize();
  ExpectPoint(v, 0, 0.6, 0.8);
  TVector3D z;
  z.Normalize();
  ExpectPoint(z, 0, 0, 0);
}

TEST(Vector3D, NormalPlaneAndPointToPlane)
{
  const TPoint3D A(0, 0, 0), B(1, 0, 0), C(0, 1, 0);
  // Points running counter-clockwise seen from +Z give a normal towards -Z. That is why the point
  // at z = 1 below is DownPlane and the one at z = -1 is UpPlane.
  ExpectPoint(NormalPlane(A, B, C), 0, 0, -1);
  // Points on one line: the raw (null) cross product.
  ExpectPoint(NormalPlane(A, B, TPoint3D(2, 0, 0)), 0, 0, 0);
  EXPECT_EQ(TPoint3D(0, 0, 1).PointToPlane(A, B, C), DownPlane);
  EXPECT_EQ(TPoint3D(0, 0, -1).PointToPlane(A, B, C), UpPlane);
  EXPECT_EQ(TPoint3D(0, 0, 0.00005).PointToPlane(A, B, C), OnPlane);
  // Comparisons with NAN are false, and such a point ends up as OnPlane, not on a side.
  EXPECT_EQ(TPoint3D(0, 0, NAN).PointToPlane(A, B, C), OnPlane);
}

TEST(Point3D, EqualityWithinOneHundredThousandth)
{
  EXPECT_TRUE(TPoint3D(0, 0, 0) == TPoint3D(0.00001, 0, 0));
  EXPECT_FALSE(TPoint3D(0, 0, 0) == TPoint3D(0.00002, 0, 0));
  EXPECT_TRUE(TPoint3D(0, 0, 0) != TPoint3D(0, 0, 0.00002));
  // The limit itself counts as equal: the difference is exactly 0.5.
  EXPECT_TRUE(TPoint3D(1, 1, 1).EquEps(TPoint3D(1.5, 1, 1), 0.5));
  EXPECT_FALSE(TPoint3D(1, 1, 1).EquEps(TPoint3D(1.5, 1, 1), 0.4));
}

TEST(Point3D, PlanLineTests)
{
  const TPoint3D A(0, 0, 0), B(1, 0, 0);
  // With the line along X the answer follows x measured from A: a point 5 off the line is still
  // OnLine at x = 0, and x = 2 and x = -2 give the two sides.
  EXPECT_EQ(TPoint3D(0, 5, 0).PointToLine2D(A, B), OnLine);
  EXPECT_EQ(TPoint3D(2, 5, 0).PointToLine2D(A, B), RightLine);
  EXPECT_EQ(TPoint3D(-2, 5, 0).PointToLine2D(A, B), LeftLine);

  const TPoint3D B10(10, 0, 0);
  // The distance is signed, positive to the right of A towards B and negative to the left. The
  // height 9 takes no part.
  EXPECT_DOUBLE_EQ(TPoint3D(0, -3, 9).DistPointLine2D(A, B10), 3.0);
  EXPECT_DOUBLE_EQ(TPoint3D(0, 3, 0).DistPointLine2D(A, B10), -3.0);
  // A and B coincide: the divisor is 1e-4; c = 0 here, so the result is 0.
  EXPECT_DOUBLE_EQ(TPoint3D(1, 1, 0).DistPointLine2D(A, A), 0.0);

  // A line as short as 0.04 answers true even for a point 100 to its left. For the line of length
  // 10 a point up to some way left still counts as right: 0.4 passes, 0.6 does not.
  EXPECT_TRUE(TPoint3D(5, 100, 0).PointRightOfLine2D(A, TPoint3D(0.04, 0, 0)));
  EXPECT_TRUE(TPoint3D(5, 0.4, 0).PointRightOfLine2D(A, B10));
  EXPECT_FALSE(TPoint3D(5, 0.6, 0).PointRightOfLine2D(A, B10));
  EXPECT_TRUE(TPoint3D(5, -7, 0).PointRightOfLine2D(A, B10));
}

TEST(Vector3D, Colinearity)
{
  // A null vector is colinear with nothing, on either side of the call. Opposite directions do
  // count as colinear.
  EXPECT_FALSE(TVector3D().IsColinear(TVector3D(1, 0, 0)));
  EXPECT_FALSE(TVector3D(1, 0, 0).IsColinear(TVector3D()));
  EXPECT_TRUE(TVector3D(1, 0, 0).IsColinear(TVector3D(-2, 0, 0)));
  // The cross product of length 1 is far above 2e-6, although the angle is tiny.
  EXPECT_FALSE(TVector3D(1000, 0, 0).IsColinear(TVector3D(1000, 0.001, 0)));
}

TEST(Vector3D, ComponentsAndProducts)
{
  const TVector3D a(1, 2, 3), b(4, 5, 6);
  EXPECT_DOUBLE_EQ(a * b, 32.0);
  EXPECT_DOUBLE_EQ(Skalar(a, b), 32.0);
  // Skalar2D takes z in as well: 4 + 10 + 18 = 32, where x and y alone would give 14.
  EXPECT_DOUBLE_EQ(Skalar2D(a, b), 32.0);
  ExpectPoint(a | b, -3, 6, -3);
  ExpectPoint(Multiply(a, b), -3, 6, -3);
  TVector3D c;
  c.SetMultiply(a, b);
  ExpectPoint(c, -3, 6, -3);
  // The argument gives a direction and its length drops out, so the part along (0, 0, 2) is 5.
  // This part and the normal one add up to the vector again.
  ExpectPoint(TVector3D(3, 4, 5).TangentComponent(TVector3D(0, 0, 2)), 0, 0, 5);
  ExpectPoint(TVector3D(3, 4, 5).NormalComponent(TVector3D(0, 0, 2)), 3, 4, 0);
  EXPECT_DOUBLE_EQ(TVector3D(1, -7, 2).MaxFactor(), 7.0);
  EXPECT_DOUBLE_EQ(TVector3D(2, 3, 6).Len(), 7.0);
  ExpectPoint(TVector3D(TPoint3D(1, 1, 1), TPoint3D(2, 3, 4)), 1, 2, 3);
  // The angle is in degrees and counted on from 0, so pointing down -Y gives 270 and not -90.
  EXPECT_NEAR(TVector3D(0, -1, 0).Angle(), 270.0, 1e-12);
  EXPECT_TRUE(TVector3D(0, 0, -3).PerpendicularXOY());
  EXPECT_TRUE(TVector3D(1, 1, 0).PerpendicularAxleZ());
}

TEST(Point3D, MovesAndSets)
{
  TPoint3D p(1, 1, 1);
  p.Move(TVector3D(0, 0, 1), 2.5);
  ExpectPoint(p, 1, 1, 3.5);
  // The point plus 2 times the first vector plus 3 times the second: (1 + 2, 2 + 3, 3).
  p.Set(TPoint3D(1, 2, 3), TVector3D(1, 0, 0), 2, TVector3D(0, 1, 0), 3);
  ExpectPoint(p, 3, 5, 3);
  EXPECT_DOUBLE_EQ(TPoint3D(0, 0, 0).DistanceTo(TPoint3D(2, 3, 6)), 7.0);
  TPoint3D q(9, 9, 9);
  p.Swap(q);
  ExpectPoint(p, 9, 9, 9);
  ExpectPoint(q, 3, 5, 3);
  const TPoint2D plan = TPoint3D(4, 5, 6);
  EXPECT_EQ(plan.x, 4.0);
  EXPECT_EQ(plan.y, 5.0);
}

TEST(Point3D, IntersectLineTable)
{
  // The last two rows hold the same two lines with A1 and A2 swapped. The crossing lies at x = 10
  // both times, yet the answer changes, so the order of the end points matters.
  struct Case {
    TPoint3D a1, a2, a3, a4;
    bool result;
  } cases[] = {
      {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, true},
      {{0, 0, 0}, {10, 0, 0}, {0.5, -5, 0}, {0.5, 5, 0}, false},  // crossing within 1 of A1
      {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, false},      // parallel
      {{0, 0, 0}, {1000, 0, 0}, {10, -5, 0}, {10, 5, 0}, true},   // Z < 0, t = 0.01
      {{1000, 0, 0}, {0, 0, 0}, {10, -5, 0}, {10, 5, 0}, false},  // Z > 0, t = 0.99
  };
  for (const Case& c : cases)
    EXPECT_EQ(IntersectLine(c.a1, c.a2, c.a3, c.a4), c.result) << c.a1.x << " " << c.a3.x;
}

TEST(Point3D, PlaneIntersectLine)
{
  const TPoint3D A(0, 0, 2), B(1, 0, 2), C(0, 1, 2);
  // The odd start value shows whether R was written. For the line parallel to the plane the call
  // returns false and leaves R alone.
  TPoint3D R(7, 7, 7);
  EXPECT_TRUE(PlaneIntersectLine(A, B, C, TPoint3D(1, 1, 0), TPoint3D(1, 1, 1), R));
  ExpectPoint(R, 1, 1, 2);  // beyond the segment XY
  R.Set(7, 7, 7);
  EXPECT_FALSE(PlaneIntersectLine(A, B, C, TPoint3D(0, 0, 0), TPoint3D(1, 0, 0), R));
  ExpectPoint(R, 7, 7, 7);
}

TEST(Point3D, VisualEquality)
{
  // Height is ignored: the points are 100 apart in z and about 0.85 apart in plan.
  EXPECT_TRUE(VisualEquPoint(TPoint3D(0, 0, 0), TPoint3D(0.6, 0.6, 100)));
  EXPECT_FALSE(VisualEquPoint(TPoint3D(0, 0, 0), TPoint3D(1, 0, 0)));
}

TEST(Line3D, DistanceToPoint)
{
  const TLine3D l(TPoint3D(1, 1, 0), TVector3D(0, 0, 5));
  EXPECT_DOUBLE_EQ(l.Direction.Len(), 1.0);
  // The line runs along Z through (1, 1), so z = 17 does not matter and the legs 3 and 4 give 5.
  EXPECT_DOUBLE_EQ(l.DistanceTo(TPoint3D(4, 5, 17)), 5.0);
  // The foot of the perpendicular, y = 9, lies beyond the second point at y = 4: the line has no
  // ends.
  EXPECT_DOUBLE_EQ(TLine3D(TPoint3D(0, 0, 0), TPoint3D(0, 4, 0)).DistanceTo(TPoint3D(3, 9, 0)), 3.0);
}

TEST(Cube3D, OverlapAndGrowth)
{
  const TCube3D u(TPoint3D(0, 0, 0), TPoint3D(1, 1, 1));
  // Boxes that share just a face have something in common even at tolerance 0.
  EXPECT_TRUE(u.IsCommon(TCube3D(TPoint3D(1, 0, 0), TPoint3D(2, 1, 1)), 0.0));
  EXPECT_FALSE(u.IsCommon(TCube3D(TPoint3D(1.1, 0, 0), TPoint3D(2, 1, 1)), 0.05));
  // The sum 1 + 0.1 rounds to the same double as 1.1, but 1.1 - 1 comes out slightly above 0.1. A
  // comparison rewritten around the difference would fail here.
  EXPECT_TRUE(u.IsCommon(TCube3D(TPoint3D(1.1, 0, 0), TPoint3D(2, 1, 1)), 0.1));
  // The plan test has a tolerance of its own: a gap of 0.1 passes and 0.2 does not.
  EXPECT_TRUE(u.IsCommonOnXY(TCube3D(TPoint3D(1.1, 0, 50), TPoint3D(2, 1, 60))));
  EXPECT_FALSE(u.IsCommonOnXY(TCube3D(TPoint3D(1.2, 0, 0), TPoint3D(2, 1, 1))));

  // A default box is the single point (0, 0, 0), not an empty box, so Add keeps the origin inside.
  // Call SetEmpty before gathering the bounds of other boxes.
  TCube3D b;
  b.Add(TCube3D(TPoint3D(1, 1, 1), TPoint3D(2, 2, 2)));
  EXPECT_TRUE(b == TCube3D(TPoint3D(0, 0, 0), TPoint3D(2, 2, 2)));
  TCube3D e;
  e.SetEmpty();
  EXPECT_TRUE(e.Empty());
  e.Add(TCube3D(TPoint3D(1, 1, 1), TPoint3D(2, 2, 2)));
  EXPECT_TRUE(e == TCube3D(TPoint3D(1, 1, 1), TPoint3D(2, 2, 2)));
  // Corners given in any order make the same box.
  EXPECT_TRUE(TCube3D(TPoint3D(2, 0, 5), TPoint3D(0, 3, 1)) == TCube3D(TPoint3D(0, 0, 1), TPoint3D(2, 3, 5)));

  TCube3D g(TPoint3D(0, 0, 0), TPoint3D(4, 6, 8));
  ExpectPoint(g.GetCenter(), 2, 3, 4);
  g.Enlarge(1);
  ExpectPoint(g.Min, -1, -1, -1);
  ExpectPoint(g.Max, 5, 7, 9);
  EXPECT_DOUBLE_EQ(g.DX(), 6.0);
  EXPECT_DOUBLE_EQ(g.DY(), 8.0);
}

TEST(Point3D, StreamRoundTripIsBitExact)
{
  TKmfData k;
  // Negative zero, a tiny number and the double next to 1 would be lost by rounding or go
  // unnoticed by ==, hence the memcmp below.
  const TPoint3D p(1.0 / 3.0, -0.0, 1e-300);
  const TCube3D c(TPoint3D(-1, -2, -3), TPoint3D(std::nextafter(1.0, 2.0), 2, 3));
  k << p;
  // Three Reals of 8 bytes for the point, then six more for the box make 72. Nothing else is
  // stored with them.
  EXPECT_EQ(k.CountDataBufer, 24u);
  k << c;
  EXPECT_EQ(k.CountDataBufer, 72u);
  const std::vector<Byte> bytes = Bytes(k);
  Real first;
  std::memcpy(&first, bytes.data(), 8);
  EXPECT_EQ(first, p.x);

  TKmfData r;
  std::vector<Byte> block;
  k.to(block);
  r.from(block);
  TPoint3D q;
  TCube3D d;
  r >> q >> d;
  EXPECT_EQ(std::memcmp(&q, &p, sizeof(TPoint3D)), 0);
  EXPECT_EQ(std::memcmp(&d, &c, sizeof(TCube3D)), 0);
  EXPECT_FALSE(r.Error());
}

TEST(Point3D, ShortStreamSetsTheErrorFlag)
{
  TKmfData k;
  const Real x = 5;
  k.BlockWrite(reinterpret_cast<const Byte*>(&x), 8);
  std::vector<Byte> block;
  k.to(block);
  TKmfData r;
  r.from(block);
  TPoint3D p(1, 1, 1);
  // Just x is in the stream. The missing coordinates are read as 0, not left at 1, so the error
  // flag is what tells a short stream from real zeros.
  r >> p;
  EXPECT_EQ(p.x, 5.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_TRUE(r.Error());
}

TEST(Point3D, TextForm)
{
  // Each number fills seven places with two decimals. 1000.00 below takes them all.
  EXPECT_STREQ(TPoint3D(0, 0, 0).toStr().PChar(), " [   0.00 ,    0.00 ,    0.00 ]");
  EXPECT_STREQ(TPoint3D(1, -2.5, 1000).toStr().PChar(), " [   1.00 ,   -2.50 , 1000.00 ]");
}
