/*
 * Checks the frame TPlacement3D, made of an origin O and the axes AX, AY and AZ, and its
 * conversions to and from TMtr3D. Frames are built from a normal, three points or two vectors, and
 * then used to project points and compare planes. Degenerate input gives null axes and no error at
 * that moment; it shows later, when GetMtrInto returns false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Mathemat3dTestUtil.h"

TEST(Placement3D, DefaultIsTheGlobalFrame)
{
  const TPlacement3D p;
  ExpectPoint(p.O, 0, 0, 0);
  ExpectPoint(p.AX, 1, 0, 0);
  ExpectPoint(p.AY, 0, 1, 0);
  ExpectPoint(p.AZ, 0, 0, 1);
}

TEST(Placement3D, FrameFromOriginAndNormal)
{
  const Real h = std::sqrt(0.5);
  struct Case {
    TVector3D normal;
    TVector3D ax, ay, az;
  } cases[] = {
      {{0, 0, 5}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {{1, 1, 0}, {-h, h, 0}, {0, 0, 1}, {h, h, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  // In each row AY is AZ x AX, and AX lies in the XOY plane across the normal. Its sign follows no
  // single turn: normal X gives AX along +Y, but normal Y gives AX along +X. A null normal still
  // gets AX (0, 1, 0), with AY and AZ null.
  for (const Case& c : cases) {
    TPlacement3D p;
    p.Set(TPoint3D(1, 2, 3), c.normal);
    SCOPED_TRACE(c.normal.toStr().PChar());
    ExpectPoint(p.O, 1, 2, 3);
    ExpectPoint(p.AX, c.ax.x, c.ax.y, c.ax.z, 1e-15);
    ExpectPoint(p.AY, c.ay.x, c.ay.y, c.ay.z, 1e-15);
    ExpectPoint(p.AZ, c.az.x, c.az.y, c.az.z, 1e-15);
  }
  // A normal along Z does not give the default frame: AX points along the global Y.
  const TPlacement3D q(TPoint3D(1, 2, 3), TVector3D(0, 0, 5));
  ExpectPoint(q.AX, 0, 1, 0);
}

TEST(Placement3D, FrameFromPointsAndAxes)
{
  const TPlacement3D g(TPoint3D(0, 0, 0), TPoint3D(2, 0, 0), TPoint3D(1, 5, 0));
  ExpectPoint(g.AX, 1, 0, 0);
  ExpectPoint(g.AY, 0, 1, 0);
  ExpectPoint(g.AZ, 0, 0, 1);
  // Three points on one line fix no plane, so AY and AZ are null.
  const TPlacement3D line(TPoint3D(0, 0, 0), TPoint3D(2, 0, 0), TPoint3D(5, 0, 0));
  ExpectPoint(line.AY, 0, 0, 0);
  ExpectPoint(line.AZ, 0, 0, 0);
  // X and Z given: AY = AX x AZ, a left-handed frame.
  const TPlacement3D left(TPoint3D(), TVector3D(1, 0, 0), TVector3D(0, 0, 1));
  ExpectPoint(left.AY, 0, -1, 0);
  TPlacement3D v;
  // Set with two vectors reads the second as the Y side, where the constructor above reads it as
  // Z. The part of (0, 1, 4) along AX is removed, which leaves (0, 0, 1).
  v.Set(TPoint3D(1, 1, 1), TVector3D(0, 3, 0), TVector3D(0, 1, 4));
  ExpectPoint(v.AX, 0, 1, 0);
  ExpectPoint(v.AY, 0, 0, 1);
  ExpectPoint(v.AZ, 1, 0, 0);
}

TEST(Placement3D, Projections)
{
  TPlacement3D g;
  TPoint3D on;
  g.PointProjection(TPoint3D(3, 4, 7), on);
  ExpectPoint(on, 3, 4, 0);
  Real x, y;
  g.PointProjection(TPoint3D(3, 4, 7), x, y);
  EXPECT_DOUBLE_EQ(x, 3.0);
  EXPECT_DOUBLE_EQ(y, 4.0);
  EXPECT_DOUBLE_EQ(g.DistanceToPoint(TPoint3D(3, 4, 7)), 7.0);
  g.VectorProjection(TVector3D(-1, 2, 9), x, y);
  EXPECT_DOUBLE_EQ(x, -1.0);
  EXPECT_DOUBLE_EQ(y, 2.0);

  TPlacement3D s;
  // Coordinates count in lengths of the axis: with AX of length 2 the point at 4 has x = 8 / 4 =
  // 2.
  s.AX.Set(2, 0, 0);
  s.PointProjection(TPoint3D(4, 0, 0), x, y);
  EXPECT_DOUBLE_EQ(x, 2.0);

  // The origin moves to the projection of the point, (5, 6, 0), so the plane itself stays where it
  // was.
  g.OriginTo(TPoint3D(5, 6, 9));
  ExpectPoint(g.O, 5, 6, 0);
  ExpectPoint(g.AZ, 0, 0, 1);

  TPlacement3D t;
  t.O.Set(10, 0, 0);
  TPoint3D r;
  // From the frame's coordinates to global ones, the reverse of PointProjection.
  t.GetPointFrom(TPoint3D(1, 2, 3), r);
  ExpectPoint(r, 11, 2, 3);
  t.PointOn(1, 2, r);
  ExpectPoint(r, 11, 2, 0);
}

TEST(Placement3D, DirectPointProjection)
{
  const TPlacement3D p(TPoint3D(0, 0, 10));
  TPoint2D R(9, 9);
  EXPECT_TRUE(p.DirectPointProjection(TPoint3D(1, 2, 0), TVector3D(0, 0, 1), R));
  EXPECT_DOUBLE_EQ(R.x, 1.0);
  EXPECT_DOUBLE_EQ(R.y, 2.0);
  R = TPoint2D(9, 9);
  EXPECT_FALSE(p.DirectPointProjection(TPoint3D(1, 2, 0), TVector3D(1, 0, 0), R));
  EXPECT_EQ(R.x, 9.0);
  EXPECT_EQ(R.y, 9.0);
  // A tilted frame: the crossing comes back in the frame's own coordinates.
  const TPlacement3D t(TPoint3D(0, 0, 0), TVector3D(1, 0, 0));  // AX (0,1,0), AY (0,0,1)
  // Going along -X from (5, 2, 3) the plane is met at (0, 2, 3), which is 2 along AX and 3 along
  // AY.
  EXPECT_TRUE(t.DirectPointProjection(TPoint3D(5, 2, 3), TVector3D(-1, 0, 0), R));
  EXPECT_NEAR(R.x, 2.0, 1e-12);
  EXPECT_NEAR(R.y, 3.0, 1e-12);
}

TEST(Placement3D, ComparingPlanes)
{
  const TPlacement3D g;
  TPlacement3D down(TPoint3D(5, 5, 0), TVector3D(0, 0, -1));
  // Opposite normals still count as parallel, and the origin may lie anywhere in the plane.
  EXPECT_TRUE(g.IsParallelPlane(down));
  EXPECT_TRUE(g.IsSamePlane(down));
  TPlacement3D tilted;
  tilted.AZ.Set(2e-5, 0, 1);
  EXPECT_FALSE(g.IsParallelPlane(tilted));
  TPlacement3D above(TPoint3D(5, 5, 1e-4), TVector3D(0, 0, -1));
  EXPECT_FALSE(g.IsSamePlane(above));

  const TPlacement3D five(TPoint3D(0, 0, 5));
  EXPECT_DOUBLE_EQ(g.DistanceTo(five), 5.0);
  // Planes that are not parallel give -1, so the sign has to be checked before the result is used
  // as a distance.
  EXPECT_DOUBLE_EQ(g.DistanceTo(TPlacement3D(TPoint3D(), TVector3D(1, 0, 0))), -1.0);
}

TEST(Placement3D, MatrixConversionsAndTransform)
{
  TPlacement3D f(TPoint3D(1, 2, 3), TPoint3D(1, 3, 3), TPoint3D(0, 2, 3));  // AX (0,1,0), AY (-1,0,0)
  const TMtr3D m(f);
  ExpectPoint(m.GetAxisX(), 0, 1, 0);
  ExpectPoint(m.GetOrigin(), 1, 2, 3);
  TPlacement3D back;
  m.Get(back);
  ExpectPoint(back.AY, -1, 0, 0);
  ExpectPoint(back.O, 1, 2, 3);

  TMtr3D into;
  // This matrix leads from global coordinates into the frame, the inverse of TMtr3D(f).
  ASSERT_TRUE(f.GetMtrInto(into));
  TPoint3D p(1, 5, 3);  // three along the frame's X
  p.Mtr(into);
  ExpectPoint(p, 3, 0, 0);
  TPlacement3D degenerate(TPoint3D(), TPoint3D(1, 0, 0), TPoint3D(2, 0, 0));
  // The null axes cannot be inverted. The call fails and overwrites the earlier contents of into
  // with identity.
  EXPECT_FALSE(degenerate.GetMtrInto(into));
  EXPECT_TRUE(into == TMtr3D());

  TVector3D v(1, 0, 0);
  // A vector is turned but not moved: the origin (1, 2, 3) is not added.
  v.Mtr(f);
  ExpectPoint(v, 0, 1, 0);

  TPlacement3D g;
  // Carrying the global frame by f gives f itself.
  g.Transform(f);
  ExpectPoint(g.O, 1, 2, 3);
  ExpectPoint(g.AX, 0, 1, 0);
  ExpectPoint(g.AY, -1, 0, 0);
  ExpectPoint(g.AZ, 0, 0, 1);
}

TEST(Placement3D, StreamRoundTripIsBitExact)
{
  TPlacement3D f(TPoint3D(1.0 / 3, 2, 3), TVector3D(1, 2, 3));
  TKmfData k;
  f.toStream(k);
  // Four triples of 8-byte Reals, the origin and three axes.
  EXPECT_EQ(k.CountDataBufer, 96u);
  std::vector<Byte> block;
  k.to(block);
  TKmfData r;
  r.from(block);
  // Starts from other values, so a field that fromStream left out would show in the comparison.
  TPlacement3D g(TPoint3D(9, 9, 9));
  g.fromStream(r);
  EXPECT_EQ(std::memcmp(&g, &f, sizeof(TPlacement3D)), 0);
}
