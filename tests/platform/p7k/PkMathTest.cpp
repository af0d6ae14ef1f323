// Value types of the kernel: matrices, placements, axes, boxes.
#include "platform/p7k/PkBase.h"
#include "platform/p7k/PkMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = Math::PI;

// Compares each coordinate by itself, and a miss does not end the test, so one run reports every
// coordinate that is off. The default 1e-12 leaves room for rounding such as cos(pi / 2), which is
// not exactly zero.
void ExpectPoint(const PkCartPoint3D& p, double x, double y, double z, double eps = 1e-12) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

void ExpectVector(const PkVector3D& v, double x, double y, double z, double eps = 1e-12) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// The kind of matrix is cached in flag: a change only marks it MB_UNSET, and CheckFlag then works
// the kind out from the elements.
TEST(PkMatrix3D, NewMatrixIsIdentityAndChangesUnsetTheFlag) {
  PkMatrix3D m;
  EXPECT_TRUE(m.IsIdentity());
  EXPECT_EQ(m.flag, MB_IDENTITY);
  m.Move(PkVector3D(1, 2, 3));
  EXPECT_EQ(m.flag, MB_UNSET);
  EXPECT_EQ(m.CheckFlag(), MB_TRANSLATE);
  EXPECT_EQ(MB_UNSET, 128);
}

// Points are row vectors, so a local point maps to x * row 0 + y * row 1 + z * row 2 + row 3: (1,
// 0, 0) gives (0, 1, 0) + (1, 2, 3) = (1, 3, 3).
TEST(PkMatrix3D, InitFromPlacementHoldsAxesInRowsAndOriginInRowThree) {
  PkPlacement3D place(PkCartPoint3D(1, 2, 3), PkVector3D(0, 0, 1), PkVector3D(0, 1, 0));
  PkMatrix3D m(place);
  // X axis (0,1,0), Y = Z x X = (-1,0,0).
  ExpectVector(PkVector3D(m.el[0][0], m.el[0][1], m.el[0][2]), 0, 1, 0);
  ExpectVector(PkVector3D(m.el[1][0], m.el[1][1], m.el[1][2]), -1, 0, 0);
  ExpectVector(PkVector3D(m.el[2][0], m.el[2][1], m.el[2][2]), 0, 0, 1);
  ExpectPoint(PkCartPoint3D(m.el[3][0], m.el[3][1], m.el[3][2]), 1, 2, 3);
  EXPECT_EQ(m.el[3][3], 1.0);
  EXPECT_EQ(m.flag, MB_UNSET);
  // Local (1, 0, 0) lies at origin + X.
  ExpectPoint(m.TransformPoint(PkCartPoint3D(1, 0, 0)), 1, 3, 3);
  // Into and from are inverse.
  ExpectPoint(place.GetMatrixInto().TransformPoint(PkCartPoint3D(1, 3, 3)), 1, 0, 0);
}

TEST(PkMatrix3D, RotateAboutAndRotateFollowTheRowConvention) {
  PkMatrix3D m;
  m.RotateAbout(PkVector3D(0, 0, 2), kPi / 2);  // normalised
  ExpectPoint(m.TransformPoint(PkCartPoint3D(1, 0, 0)), 0, 1, 0);

  // Move first, then turn: the origin goes to (1,2,3) then to (-2,1,3).
  PkMatrix3D t;
  t.Move(PkVector3D(1, 2, 3));
  // The order matters: turned first, the origin would stay where it is and then end at (1, 2, 3).
  t.RotateAbout(PkVector3D(0, 0, 1), kPi / 2);
  ExpectPoint(t.TransformPoint(PkCartPoint3D(0, 0, 0)), -2, 1, 3);

  // Rotation about the line through (1,0,0) along Z.
  PkMatrix3D r;
  r.Rotate(PkCartPoint3D(1, 0, 0), PkVector3D(0, 0, 1), kPi / 2);
  // The point lies 1 from the line and swings round it to (1, 1, 0); the next one lies on the line
  // itself and must not move.
  ExpectPoint(r.TransformPoint(PkCartPoint3D(2, 0, 0)), 1, 1, 0);
  ExpectPoint(r.TransformPoint(PkCartPoint3D(1, 0, 5)), 1, 0, 5);
  EXPECT_TRUE(r.IsRigid());
}

TEST(PkMatrix3D, InverseOfAPlacementMatrixAndASingularMatrix) {
  PkMatrix3D m;
  m.RotateAbout(PkVector3D(1, 1, 0), 0.7);
  m.Move(PkVector3D(4, -2, 9));
  // Starts false, so that the check below shows the call itself reported success.
  bool ok = false;
  PkMatrix3D inv = m.Inverted(&ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE((m * inv).IsIdentity(1e-12));

  // A new matrix is the identity, so every element is cleared to make it singular. A failed Invert
  // returns false and leaves the identity behind, not the zeros.
  PkMatrix3D zero;
  for (auto& row : zero.el)
    for (double& v : row) v = 0.0;
  EXPECT_FALSE(zero.Invert());
  EXPECT_TRUE(zero.IsIdentity());
}

TEST(PkMatrix3D, FlagKinds) {
  PkMatrix3D mirror;
  mirror.el[2][2] = -1;
  // Writing to el directly does not touch the cached kind, so it has to be unset by hand. The
  // diagonal 1, 1, -1 has determinant -1, hence MB_LEFT.
  mirror.flag = MB_UNSET;
  EXPECT_EQ(mirror.CheckFlag(), MB_LEFT);
  PkMatrix3D rot;
  rot.RotateAbout(PkVector3D(0, 0, 1), 0.3);
  EXPECT_EQ(rot.CheckFlag(), MB_ROTATE);
  PkMatrix3D sc;
  sc.Scale(2.0);
  EXPECT_EQ(sc.CheckFlag(), MB_SCALE);
  // Doubling changes lengths but keeps angles: a similarity, yet not rigid.
  EXPECT_FALSE(sc.IsRigid());
  EXPECT_TRUE(sc.IsSimilarity());
}

TEST(PkPlacement3D, InitFormsGiveRightHandedFrames) {
  PkPlacement3D a;
  // The arguments are origin, Z, X, and Y follows as Z x X: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
  // The last argument asks for a left-handed frame.
  a.Init(PkCartPoint3D(0, 0, 0), PkVector3D(0, 1, 0), PkVector3D(1, 0, 0), false);  // XOZ
  ExpectVector(a.GetAxisY(), 0, 0, -1);
  EXPECT_TRUE(a.IsRight());

  PkPlacement3D yoz(PkCartPoint3D(), PkVector3D(1, 0, 0), PkVector3D(0, 0, -1));
  ExpectVector(yoz.GetAxisY(), 0, 1, 0);

  PkPlacement3D left(PkCartPoint3D(), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0), true);
  EXPECT_FALSE(left.IsRight());

  // Three points: X to p1, Y towards p2.
  PkPlacement3D t(PkCartPoint3D(1, 1, 1), PkCartPoint3D(3, 1, 1), PkCartPoint3D(1, 1, 5));
  ExpectVector(t.GetAxisX(), 1, 0, 0);
  ExpectVector(t.GetAxisY(), 0, 0, 1);
  ExpectVector(t.GetAxisZ(), 0, -1, 0);

  // Point and normal: arbitrary X is the global X across Z.
  PkPlacement3D pn(PkCartPoint3D(0, 0, 5), PkVector3D(0, 0, -3));
  ExpectVector(pn.GetAxisZ(), 0, 0, -1);
  ExpectVector(pn.GetAxisX(), 1, 0, 0);
  EXPECT_TRUE(pn.IsRight());
  // With Z along the global X there is nothing of X left across it, so the global Y serves as the
  // X axis instead.
  PkPlacement3D px(PkCartPoint3D(), PkVector3D(1, 0, 0));
  ExpectVector(px.GetAxisX(), 0, 1, 0);

  PkPlacement3D yz;
  // The two vectors are Y and Z, of any length, and X = Y x Z: (0, 0, -1) x (1, 0, 0) = (0, -1,
  // 0).
  yz.InitYZ(PkCartPoint3D(), PkVector3D(0, 0, -1), PkVector3D(2, 0, 0));
  ExpectVector(yz.GetAxisX(), 0, -1, 0);
  EXPECT_TRUE(yz.IsRight());
  PkPlacement3D xy;
  xy.InitXY(PkCartPoint3D(), PkVector3D(0, 3, 0), PkVector3D(0, 0, 1));
  ExpectVector(xy.GetAxisZ(), 1, 0, 0);
}

TEST(PkPlacement3D, ProjectionsAndRotation) {
  // Y is Z x X = (-1, 0, 0). The offset (2, 5, 7) therefore has 5 along X and -2 along Y, and its
  // 7 along Z is dropped; PointOn below puts the three back together.
  PkPlacement3D place(PkCartPoint3D(10, 0, 0), PkVector3D(0, 0, 1), PkVector3D(0, 1, 0));
  double x = 0, y = 0;
  place.VectorProjection(PkCartPoint3D(12, 5, 7) - place.GetOrigin(), x, y);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, -2, 1e-12);
  // Measured along the normal to the plane, not to the origin, which is also 10 away in x.
  EXPECT_NEAR(place.DistanceToPoint(PkCartPoint3D(0, 0, 7)), 7, 1e-12);
  ExpectPoint(place.PointOn(5, -2, 7), 12, 5, 7);

  PkPlacement3D p;
  p.RotateAboutY(-kPi / 2);  // Z turns to -X
  ExpectVector(p.GetAxisZ(), -1, 0, 0);
  ExpectVector(p.GetAxisX(), 0, 0, 1);
}

TEST(PkAxis3D, ThroughPlanePointsAndColinear) {
  PkPlacement3D place(PkCartPoint3D(0, 0, 5), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  PkAxis3D a(place, PkCartPoint(0, 0), PkCartPoint(0, 10));
  ExpectPoint(a.origin, 0, 0, 5);
  ExpectVector(a.axisZ, 0, 1, 0);
  // Another point of the same line with the direction reversed still counts as colinear, while a
  // shift of 0.001 across the line does not.
  PkAxis3D b(PkCartPoint3D(0, 7, 5), PkVector3D(0, -1, 0));
  EXPECT_TRUE(a.Colinear(b));
  PkAxis3D c(PkCartPoint3D(0.001, 7, 5), PkVector3D(0, -1, 0));
  EXPECT_FALSE(a.Colinear(c));
}

TEST(PkVector3D, RotateAndEquality) {
  PkVector3D v(1, 0, 0);
  v.Rotate(PkVector3D(0, 0, 1), kPi / 2);
  ExpectVector(v, 0, 1, 0);
  // Equality is tolerant: a difference of 5e-7 in a component passes and 2e-6 does not.
  EXPECT_TRUE(PkVector3D(1, 0, 0) == PkVector3D(1 + 5e-7, 0, 0));
  EXPECT_FALSE(PkVector3D(1, 0, 0) == PkVector3D(1 + 2e-6, 0, 0));
  EXPECT_TRUE(PkVector3D(0, 0, 1).Colinear(PkVector3D(0, 0, -3)));
}

TEST(PkCube, IntersectWithTolerance) {
  PkCube a(PkCartPoint3D(0, 0, 0), PkCartPoint3D(10, 10, 10));
  // The gap in x is 0.0001, which the first tolerance bridges and the second does not.
  PkCube b(PkCartPoint3D(10.0001, 0, 0), PkCartPoint3D(20, 10, 10));
  EXPECT_TRUE(a.Intersect(b, 0.0002));
  EXPECT_FALSE(a.Intersect(b, 0.00005));
  PkCube empty;
  EXPECT_TRUE(empty.IsEmpty());
  // An empty box meets nothing, however wide the tolerance. Its first point makes it a box of no
  // size, which is no longer empty.
  EXPECT_FALSE(a.Intersect(empty, 1.0));
  empty |= PkCartPoint3D(1, 2, 3);
  EXPECT_FALSE(empty.IsEmpty());
}

TEST(PkRefItem, UseCountsAndRelease) {
  // A new item starts with no holders. Release at a count of 1 only brings it to 0, and it takes a
  // further Release at 0 to free the item, after which it must not be touched.
  auto* item = new PkRefItem;
  EXPECT_EQ(item->GetUseCount(), 0);
  item->AddRef();
  item->AddRef();
  EXPECT_EQ(item->GetUseCount(), 2);
  item->DecRef();
  EXPECT_EQ(item->GetUseCount(), 1);
  EXPECT_EQ(item->Release(), 0);  // lowered, not freed
  EXPECT_EQ(item->GetUseCount(), 0);
  item->Release();  // freed (checked by the sanitizer builds)
}

TEST(PkArrays, RPArrayDoesNotOwnPArrayDoes) {
  auto* held = new PkRefItem;
  // Stands for a holder outside the arrays. It keeps the item alive when the owning array goes at
  // the end of the block, so that its count can still be read afterwards.
  held->AddRef();
  {
    PArray<PkRefItem> owning;
    owning.Add(new PkRefItem);
    owning.Add(held);  // still held: left alive
    RPArray<PkRefItem> view;
    view.Add(held);
    view.clear();
    EXPECT_EQ(view.Count(), 0u);
  }
  EXPECT_EQ(held->GetUseCount(), 1);
  PkRefItem::DropRef(held);
}

TEST(PkDefs, MultithreadedModeSwitch) {
  Math::SetMultithreadedMode(mtm_Max);
  EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Max);
  // The mode is shared by the whole process, so it is left off for the tests that follow.
  Math::SetMultithreadedMode(mtm_Off);
  EXPECT_FALSE(Math::IsMultithreaded());
  // Pins the numeric values, so that a change to the enumerations which shifts one of them fails
  // here.
  EXPECT_EQ(rt_ContourError, 18);
  EXPECT_EQ(rt_NoIntersect, 25);
  EXPECT_EQ(rt_Error, 48);
  EXPECT_EQ(at_StringAttribute, 205);
  EXPECT_EQ(st_CylinderSurface, 305);
}

}  // namespace
