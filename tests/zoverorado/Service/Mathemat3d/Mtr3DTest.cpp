/*
 * Checks the 4x4 matrix TMtr3D, from its storage to frames taken from the faces of kernel solids.
 * Points are rows multiplied from the left: the axes are the first three rows, the move is the
 * fourth, and a product applies its left factor first. Mapped sends a point through a matrix, and
 * SameBits is used where a result must be exact. Failed calls differ in what they leave behind:
 * Inversion resets the matrix to identity, while from and Set keep the old values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Mathemat3dTestUtil.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "tests/platform/p7k/PkTestUtil.h"

namespace {

// Mtr overwrites the point, so p is taken by value and the caller's point stays as it was.
TPoint3D Mapped(const TMtr3D& m, TPoint3D p)
{
  p.Mtr(m);
  return p;
}

// Stricter than ==, which lets elements differ by 2e-6. It also tells -0.0 from 0.0.
bool SameBits(const TMtr3D& a, const TMtr3D& b)
{
  return std::memcmp(a.V, b.V, sizeof(a.V)) == 0;
}

}  // namespace

TEST(Mtr3D, LayoutOfTheThreeViews)
{
  TMtr3D m;
  // Each element holds its own index, so the values below show which names share storage: M[1][2]
  // is element 1 * 4 + 2 = 6, and so is oY.z.
  for (int i = 0; i < 16; ++i)
    m.V[i] = i;
  EXPECT_EQ(m.M[1][2], 6.0);
  EXPECT_EQ(m.oY.z, 6.0);
  EXPECT_EQ(m.dy, 7.0);
  EXPECT_EQ(m.oP.x, 12.0);
  EXPECT_EQ(m.dp, 15.0);
  EXPECT_EQ(m.GetAxisZ().y, 9.0);
  EXPECT_EQ(m.GetOrigin().z, 14.0);
  // Sixteen Reals of 8 bytes with no padding. The views over V and the bitwise copies and
  // comparisons depend on these sizes.
  static_assert(sizeof(TMtr3D) == 128);
  static_assert(sizeof(TPoint3D) == 24 && sizeof(TVector3D) == 24);
}

TEST(Mtr3D, DefaultIsIdentityAndComparisonTolerance)
{
  const TMtr3D I;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(I.M[i][j], i == j ? 1.0 : 0.0);
  TMtr3D a;
  a.M[0][1] = 2e-6;
  EXPECT_TRUE(a == I);
  a.M[0][1] = 3e-6;
  EXPECT_FALSE(a == I);
}

TEST(Mtr3D, AxisRotations)
{
  TMtr3D m;
  // The arguments are cosine and sine, so (0, 1) is a quarter turn that takes X to Y. About Y it
  // takes Z to X, and about X it takes Y to Z.
  ExpectPoint(Mapped(m.RotAxleZ(0, 1), TPoint3D(1, 0, 0)), 0, 1, 0);
  TMtr3D twice;
  twice.RotAxleZ(0, 2);  // the pair is divided by its length
  EXPECT_TRUE(SameBits(twice, m));
  ExpectPoint(Mapped(TMtr3D().RotAxleY(0, 1), TPoint3D(0, 0, 1)), 1, 0, 0);
  ExpectPoint(Mapped(TMtr3D().RotAxleX(0, 1), TPoint3D(0, 1, 0)), 0, 0, 1);
  const Real a = 0.3;
  ExpectPoint(Mapped(TMtr3D().RotAxleZ(3 * std::cos(a), 3 * std::sin(a)), TPoint3D(2, 0, 7)), 2 * std::cos(a),
              2 * std::sin(a), 7, 1e-15);
}

TEST(Mtr3D, ProductAppliesTheLeftFactorFirst)
{
  TMtr3D m;
  m.IdentityMove(1, 2, 3);
  TMtr3D r;
  r.RotAxleZ(0, 1);
  m.Multiply(r);
  // The move comes first, then the turn: (0, 0, 0) goes to (1, 2, 3) and on to (-2, 1, 3). In the
  // other order the origin would end at (1, 2, 3).
  ExpectPoint(Mapped(m, TPoint3D(0, 0, 0)), -2, 1, 3);

  TMtr3D p;
  p.Multiply(TMtr3D().IdentityMove(1, 2, 3), r);
  EXPECT_TRUE(SameBits(p, m));
  // The product may be formed in place.
  TMtr3D q;
  q.IdentityMove(1, 2, 3);
  q.Multiply(q, r);
  EXPECT_TRUE(SameBits(q, m));
}

TEST(Mtr3D, Multiply2AddsTheReverseProduct)
{
  TMtr3D A, B;
  A.IdentityMove(1, 2, 3);
  B.RotAxleZ(0, 1);
  TMtr3D z;
  // Multiply2 adds to what the matrix already holds, so it has to be cleared first to get the bare
  // product B*A.
  z.Zero();
  z.Multiply2(A, B);
  TMtr3D ba;
  ba.Multiply(B, A);
  EXPECT_TRUE(SameBits(z, ba));
  TMtr3D i;  // identity + B*A
  i.Multiply2(A, B);
  EXPECT_DOUBLE_EQ(i.M[0][0], 1.0 + ba.M[0][0]);
  EXPECT_DOUBLE_EQ(i.M[3][0], ba.M[3][0]);
}

TEST(Mtr3D, InversionAndSingularMatrices)
{
  TMtr3D t;
  t.IdentityMove(1, 2, 3);
  EXPECT_TRUE(t.Inversion());
  ExpectPoint(t.GetOrigin(), -1, -2, -3);

  TMtr3D g;  // a general rotation and move: M * inverse(M) = I
  g.RotateAbout(TVector3D(1, 2, 3), 0.7);
  g.Move(TVector3D(5, -4, 2));
  TMtr3D gi(g);
  ASSERT_TRUE(gi.Inversion());
  TMtr3D prod;
  prod.Multiply(g, gi);
  // Rounding leaves small errors in the product, so this uses the tolerant == and not SameBits.
  EXPECT_TRUE(prod == TMtr3D());
  ExpectPoint(Mapped(gi, Mapped(g, TPoint3D(3, 4, 5))), 3, 4, 5, 1e-12);

  TMtr3D z;
  z.Zero();
  // A matrix that cannot be inverted loses its contents and becomes identity. A caller that
  // ignores the result would go on with a matrix that does nothing.
  EXPECT_FALSE(z.Inversion());
  EXPECT_TRUE(SameBits(z, TMtr3D()));
  TMtr3D n;
  // A NAN in one element is enough to be refused in the same way.
  n.M[2][1] = NAN;
  EXPECT_FALSE(n.Inversion());
  EXPECT_TRUE(SameBits(n, TMtr3D()));
}

TEST(Mtr3D, ColumnForms)
{
  TMtr3D r;
  r.RotAxleZ(0, 1);
  TPoint3D out;
  // Trans2 multiplies from the other side, with the point as a column, so the quarter turn runs
  // backwards: X goes to -Y here and to +Y through Mtr.
  r.Trans2(TPoint3D(1, 0, 0), out);
  ExpectPoint(out, 0, -1, 0);
  ExpectPoint(Mapped(r, TPoint3D(1, 0, 0)), 0, 1, 0);

  TMtr3D t;
  t.IdentityMove(1, 2, 3);
  // Trans2 still adds the move from the fourth row, while Trans leaves it out. The two agree just
  // when there is no move.
  t.Trans2(TPoint3D(0, 0, 0), out);
  ExpectPoint(out, 1, 2, 3);
  ExpectPoint(Mapped(t, TPoint3D(0, 0, 0)), 1, 2, 3);
  t.Trans(TPoint3D(0, 0, 0), out);
  ExpectPoint(out, 0, 0, 0);
  TVector3D v;
  r.Trans(TVector3D(1, 0, 0), v);
  ExpectPoint(v, 0, -1, 0);
}

TEST(Mtr3D, FrameFromOriginAndAxes)
{
  TMtr3D m;
  // The second vector fixes the plane, not the Y axis itself: (1, 5, 0) loses its part along X and
  // becomes (0, 1, 0). Both axes are brought to unit length.
  m.Set(TPoint3D(7, 8, 9), TVector3D(2, 0, 0), TVector3D(1, 5, 0));
  ExpectPoint(m.GetAxisX(), 1, 0, 0);
  ExpectPoint(m.GetAxisY(), 0, 1, 0);
  ExpectPoint(m.GetAxisZ(), 0, 0, 1);
  ExpectPoint(m.GetOrigin(), 7, 8, 9);
  EXPECT_EQ(m.dp, 1.0);
  // Parallel vectors span no plane, so Y and Z come out null and the frame cannot be inverted.
  m.Set(TPoint3D(), TVector3D(2, 0, 0), TVector3D(3, 0, 0));
  ExpectPoint(m.GetAxisY(), 0, 0, 0);
  ExpectPoint(m.GetAxisZ(), 0, 0, 0);
}

TEST(Mtr3D, RotationsAboutAxes)
{
  TMtr3D m;
  // The axis passes through (1, 0, 0): a point 1 away from it swings to (1, 1, 0), and one on it
  // stays put.
  m.Rotate(TPoint3D(1, 0, 0), TVector3D(0, 0, 1), std::numbers::pi / 2);
  ExpectPoint(Mapped(m, TPoint3D(2, 0, 0)), 1, 1, 0, 1e-15);
  ExpectPoint(Mapped(m, TPoint3D(1, 0, 5)), 1, 0, 5, 1e-15);

  TMtr3D a, b, c;
  a.RotateAbout(TVector3D(0, 0, 2), 0.4);
  b.RotateAbout(TVector3D(0, 0, 1), 0.4);
  EXPECT_TRUE(SameBits(a, b));
  // Within 1e-6 of unit length the axis is used as it is.
  c.RotateAbout(TVector3D(0, 0, 1.0000005), 0.4);
  // The diagonal term is z * z + (1 - z * z) * cos(a), which is 1 for a true unit axis. The small
  // excess shows that the axis was not rescaled. The comparison is exact, so reordering the
  // arithmetic can break it.
  EXPECT_EQ(c.M[2][2], 1.0000005 * 1.0000005 + (1.0 - 1.0000005 * 1.0000005) * std::cos(0.4));
  // About Z it is the matrix of RotAxleZ.
  TMtr3D z;
  z.RotAxleZ(std::cos(0.4), std::sin(0.4));
  EXPECT_TRUE(b == z);

  // The rotation acts on the translation too: applied after the matrix.
  TMtr3D mv;
  mv.IdentityMove(1, 0, 0);
  mv.RotateAbout(TVector3D(0, 0, 1), std::numbers::pi);
  ExpectPoint(mv.GetOrigin(), -1, 0, 0, 1e-15);
}

TEST(Mtr3D, RotateAboutEachAxisByAQuarterTurn)
{
  // Counter-clockwise seen from the tip of the axis.
  struct Case {
    TVector3D axis;
    TPoint3D from, to;
  } cases[] = {{TVector3D(1, 0, 0), TPoint3D(0, 1, 0), TPoint3D(0, 0, 1)},
               {TVector3D(0, 1, 0), TPoint3D(0, 0, 1), TPoint3D(1, 0, 0)},
               {TVector3D(0, 0, 1), TPoint3D(1, 0, 0), TPoint3D(0, 1, 0)},
               {TVector3D(-1, 0, 0), TPoint3D(0, 1, 0), TPoint3D(0, 0, -1)}};
  // The last row turns the same point as the first about the opposite axis, and so the other way.
  for (const Case& c : cases) {
    TMtr3D m;
    m.RotateAbout(c.axis, std::numbers::pi / 2);
    ExpectPoint(Mapped(m, c.from), c.to.x, c.to.y, c.to.z, 1e-15);
  }
}

TEST(Mtr3D, DirectPointProjection)
{
  const TMtr3D I;
  TPoint2D R(9, 9);
  EXPECT_TRUE(I.DirectPointProjection(TPoint3D(1, 2, 3), TVector3D(0, 0, 1), R));
  EXPECT_DOUBLE_EQ(R.x, 1.0);
  EXPECT_DOUBLE_EQ(R.y, 2.0);
  R = TPoint2D(9, 9);
  // The direction runs along the XY plane and does not meet it: the call returns false and R keeps
  // its 9.
  EXPECT_FALSE(I.DirectPointProjection(TPoint3D(1, 2, 3), TVector3D(1, 0, 0), R));
  EXPECT_EQ(R.x, 9.0);
  // From z = 4 with a slope of -2 the plane is reached after two steps, at x = 2.
  EXPECT_TRUE(I.DirectPointProjection(TPoint3D(0, 0, 4), TVector3D(1, 0, -2), R));
  EXPECT_DOUBLE_EQ(R.x, 2.0);
}

TEST(Mtr3D, StreamAndFlatAndKernelFormsAreExact)
{
  TMtr3D m;
  m.RotateAbout(TVector3D(1, 1, 0), 0.123);
  m.Move(TVector3D(1.0 / 3.0, -2, 1e-17));
  // Negative zero equals 0.0 under ==, so the bitwise checks are what show that its sign survives.
  m.dx = -0.0;

  TKmfData k;
  m.toStream(k);
  EXPECT_EQ(k.CountDataBufer, 128u);
  Real second;
  // The second number in the stream is M[0][1], so the matrix is stored row by row.
  std::memcpy(&second, k.Data() + 8, 8);
  EXPECT_EQ(second, m.M[0][1]);
  std::vector<Byte> block;
  k.to(block);
  TKmfData r;
  r.from(block);
  TMtr3D back;
  back.fromStream(r);
  EXPECT_TRUE(SameBits(back, m));

  // The three old entries show that to replaces the contents and does not append: the size ends at
  // 16, not 19.
  std::vector<Real> flat{1, 2, 3};
  EXPECT_EQ(m.to(flat), &flat);
  ASSERT_EQ(flat.size(), 16u);
  EXPECT_EQ(flat[12], m.oP.x);
  TMtr3D f;
  EXPECT_TRUE(f.from(flat));
  EXPECT_TRUE(SameBits(f, m));
  const TMtr3D before(f);
  // from takes exactly 16 numbers. One fewer or one more is refused and the matrix keeps its
  // values.
  for (size_t n : {15u, 17u}) {
    std::vector<Real> bad(n, 5.0);
    EXPECT_FALSE(f.from(bad));
    EXPECT_TRUE(SameBits(f, before));
  }

  PkMatrix3D pk;
  // Set beforehand to show that the conversion resets the flag. A stale MB_IDENTITY would
  // contradict the elements.
  pk.flag = MB_IDENTITY;
  EXPECT_EQ(m.toPkMatrix3D(pk), &pk);
  EXPECT_EQ(pk.flag, MB_UNSET);
  EXPECT_EQ(pk.el[3][0], m.oP.x);
  EXPECT_EQ(pk.el[0][3], m.dx);
  TMtr3D fromPk;
  fromPk.fromPkMatrix3D(pk);
  EXPECT_TRUE(SameBits(fromPk, m));
}

TEST(Mtr3D, KernelMatrixAgreesOnPoints)
{
  // The kernel shares the layout and the convention: both map a point alike.
  TMtr3D m;
  m.RotateAbout(TVector3D(0, 1, 1), 1.1);
  m.Move(TVector3D(3, 2, 1));
  PkMatrix3D pk;
  m.toPkMatrix3D(pk);
  const PkCartPoint3D q = pk.TransformPoint(PkCartPoint3D(1, 2, 3));
  ExpectPoint(Mapped(m, TPoint3D(1, 2, 3)), q.x, q.y, q.z, 1e-12);
}

namespace {

/// The face of the solid whose box lies at height z.
const PkFace* FaceAtHeight(const PkSolid& s, double z)
{
  for (std::size_t i = 0; i < s.GetFacesCount(); ++i) {
    PkCube b;
    s.GetFace(i)->GetGabarit(b);
    // Both ends of the box must lie at z, so a side face that merely reaches this height does not
    // match. With no match the result is nullptr.
    if (std::fabs(b.pmin.z - z) < 1e-9 && std::fabs(b.pmax.z - z) < 1e-9)
      return s.GetFace(i);
  }
  return nullptr;
}

}  // namespace

TEST(Mtr3D, FrameOfAPlanarKernelFace)
{
  pktest::Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 7));
  ASSERT_TRUE(box);
  const PkFace* top = FaceAtHeight(*box, 7);
  const PkFace* bottom = FaceAtHeight(*box, 0);
  ASSERT_TRUE(top && bottom);

  TMtr3D t;
  ASSERT_TRUE(t.Set(top->GetSurface(), true));
  ExpectPoint(t.GetOrigin(), 5, 10, 7, 1e-9);  // the middle of the face, not the plane's own origin
  // Up or down is left open, hence the absolute value. The checks below rely on the sign that t
  // actually got.
  EXPECT_NEAR(std::fabs(t.oZ.z), 1.0, 1e-12);
  EXPECT_NEAR(t.GetAxisX() * t.GetAxisY(), 0.0, 1e-12);
  EXPECT_NEAR(t.GetAxisX().Len(), 1.0, 1e-12);
  const TVector3D z = t.GetAxisX() | t.GetAxisY();
  ExpectPoint(z, t.oZ.x, t.oZ.y, t.oZ.z, 1e-12);  // right-handed
  EXPECT_EQ(t.dp, 1.0);

  TMtr3D turned;
  // With false the Z axis is reversed and the origin stays in the middle of the face.
  ASSERT_TRUE(turned.Set(top->GetSurface(), false));
  ExpectPoint(turned.GetAxisZ(), -t.oZ.x, -t.oZ.y, -t.oZ.z, 1e-12);
  ExpectPoint(turned.GetOrigin(), 5, 10, 7, 1e-9);

  // Carrying geometry from the top face onto the bottom one: into the top
  // face's frame, out of the bottom face's.
  TMtr3D b;
  ASSERT_TRUE(b.Set(bottom->GetSurface(), true));
  TMtr3D carry(t);
  ASSERT_TRUE(carry.Inversion());
  carry.Multiply(b);
  ExpectPoint(Mapped(carry, TPoint3D(5, 10, 7)), 5, 10, 0, 1e-9);
  const TPoint3D corner = Mapped(carry, TPoint3D(0, 0, 7));
  EXPECT_NEAR(corner.z, 0.0, 1e-9);
  // How the two frames are turned within their planes is not fixed, so the corner is checked by
  // height and by its distance from the middle, sqrt(25 + 100).
  EXPECT_NEAR(corner.DistanceTo(TPoint3D(5, 10, 0)), std::sqrt(125.0), 1e-9);
}

TEST(Mtr3D, FrameOfACurvedSurfaceIsRefused)
{
  PkPlacement3D place(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  auto* circle = new PkContour;
  circle->AddSegment(new PkArc(PkCartPoint(0, 0), 3));
  pktest::Held<PkSolid> s(pktest::Extrude(place, {circle}, 7));
  ASSERT_TRUE(s);
  const PkFace* side = nullptr;
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i)
    if (s->GetFace(i)->GetSurface().IsA() == st_CylinderSurface)
      side = s->GetFace(i);
  ASSERT_NE(side, nullptr);
  TMtr3D m;
  m.IdentityMove(1, 2, 3);
  const TMtr3D before(m);
  // The side of the cylinder has no single plane to take a frame from. The earlier move stays in
  // m, unlike after a failed Inversion.
  EXPECT_FALSE(m.Set(side->GetSurface(), true));
  EXPECT_TRUE(SameBits(m, before));
}
