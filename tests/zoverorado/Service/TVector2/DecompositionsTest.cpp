/*
 * Checks the factorisations and the block routines on small matrices, mostly by multiplying the
 * factors back together or by comparing with results worked out by hand. Many of the routines
 * overwrite their input, so the cases keep a copy or build the original again before comparing.
 * Other cases fix what is left behind when a pivot is too small, a size does not fit or a block is
 * empty. Exact comparisons are used where the arithmetic has no rounding or a value is stored
 * directly, tolerances elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Service/TVector2/TVector2.h"
#include "tests/zoverorado/Service/TVector/MathMatrixTestUtil.h"

namespace {

using MT = TMathMatrix;
}  // namespace

TEST(QrDecomposition, RotationOfTheFirstColumn)
{
  TMathMatrix R = Make(2, 2, {3, 1, 4, 2});
  // Q goes in as zeros and comes out as the rotation, so the routine sets its starting value
  // itself. For the column (3, 4) the length is 5, which gives the cosine 0.6 and the sine 0.8.
  TMathMatrix Q = Make(2, 2, {});
  qr_dcmp(R, Q, true);
  EXPECT_EQ(R(0, 0), 5.0);
  EXPECT_EQ(R(1, 0), 0.0);
  ExpectNear(Elements(Q), {0.6, 0.8, -0.8, 0.6}, 1e-16);
  // Q * R_before = R_after.
  ExpectNear(Elements(Q * Make(2, 2, {3, 1, 4, 2})), Elements(R), 1e-15);
}

TEST(QrDecomposition, FactorsReproduceAndSolveASquareSystem)
{
  const TMathMatrix A = Make(3, 3, {2, -1, 0.5, 4, 3, -2, -1, 7, 1});
  TMathMatrix R(A), Q = Make(3, 3, {});
  qr_dcmp(R, Q, true);
  ExpectNear(Elements(Q * A), Elements(R), 1e-13);
  // The elements below the diagonal must be exactly 0, not merely small.
  for (TSize i = 1; i < 3; ++i)
    for (TSize j = 0; j < i; ++j)
      EXPECT_EQ(R(i, j), 0.0);
  TMathVector b(3);
  b = {1.5, 2, 13};
  // The solution replaces the right side in b, which is why it is checked by multiplying with A
  // again.
  qr_lequ(R, Q, b);
  TMathVector Ab;
  A.Multiply(b, Ab);
  EXPECT_NEAR(Ab[0], 1.5, 1e-13);
  EXPECT_NEAR(Ab[1], 2.0, 1e-13);
  EXPECT_NEAR(Ab[2], 13.0, 1e-13);

  TMathVector wrong(2, 5.0);
  // A right side of length 2 does not fit the 3 x 3 factors and comes back unchanged.
  qr_lequ(R, Q, wrong);
  EXPECT_EQ(wrong[0], 5.0);
}

TEST(QrDecomposition, ZerosAndTinyElements)
{
  TMathMatrix R = Make(2, 2, {-2, 1, 0, 3});
  TMathMatrix Q = Make(2, 2, {});
  qr_dcmp(R, Q, true);
  // With a zero already below the diagonal no rotation takes place, so the pivot keeps its
  // negative sign.
  EXPECT_EQ(Elements(R), (std::vector<TData>{-2, 1, 0, 3}));
  EXPECT_EQ(Elements(Q), (std::vector<TData>{1, 0, 0, 1}));

  TMathMatrix T = Make(2, 2, {2, 1, 1e-15, 3});
  qr_dcmp(T);
  EXPECT_EQ(T(1, 0), 1e-15);  // the ranged form leaves it in place
  EXPECT_EQ(T(0, 0), 2.0);
  TMathMatrix U = Make(2, 2, {2, 1, 1e-15, 3});
  TMathMatrix QU = Make(2, 2, {});
  qr_dcmp(U, QU, true);
  EXPECT_EQ(U(1, 0), 0.0);

  // By range: only columns from fc on and rows below m are touched.
  TMathMatrix G = Make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 10});
  // Column 0 is outside the range, so the 4 stays. Column 1 is reduced by rotating rows 1 and 2,
  // which makes the pivot the length of (5, 8).
  qr_dcmp(G, 1, 3, 3);
  EXPECT_EQ(G(1, 0), 4.0);
  EXPECT_EQ(G(2, 1), 0.0);
  EXPECT_NEAR(G(1, 1), std::hypot(5.0, 8.0), 1e-14);
}

TEST(BackSubstitution, AugmentedSystem)
{
  TMathMatrix R = Make(2, 3, {2, 1, 5, 0, 4, 8});
  TMathMatrix x = Make(2, 1, {});
  // The last column is the right side: x1 = 8/4 = 2, then x0 = (5 - 1*2)/2 = 1.5.
  EXPECT_EQ(Solve(R, x, 2, 1e-12), 0);
  EXPECT_EQ(x(1, 0), 2.0);
  EXPECT_EQ(x(0, 0), 1.5);
  // The matrix serves as work space; the reduced right side 5 - 1*2 = 3 ends up here, so R cannot
  // be used again.
  EXPECT_EQ(R(0, 1), 3.0);

  TMathMatrix s = Make(1, 2, {0.001, 5});
  TMathMatrix y = Make(1, 1, {7});
  EXPECT_EQ(Solve(s, y, 1, 0.01), 1);
  EXPECT_EQ(y(0, 0), 7.0);
  // The result is 1 as before, but now 5/0.001 = 5000 is stored and the row is cleared, so the
  // result alone does not tell whether y was written.
  EXPECT_EQ(Solve(s, y, 1, 1e-6), 1);
  EXPECT_EQ(y(0, 0), 5000.0);
  EXPECT_EQ(s(0, 0), 0.0);
  EXPECT_EQ(s(0, 1), 0.0);
  TMathMatrix e = Make(1, 2, {0.01, 5});
  EXPECT_EQ(Solve(e, y, 1, 0.01), 0);  // a pivot equal to dnull is accepted
  EXPECT_EQ(Solve(e, y, 0, 0.01), 0);
}

TEST(LdlFactorisation, BothForms)
{
  // Only the lower triangle is given; the 0 above the diagonal does not count as an element. L(1,
  // 0) = 2/4 = 0.5 and D(1, 1) = 5 - 0.5*0.5*4 = 4.
  TMathMatrix A = Make(2, 2, {4, 0, 2, 5});
  TMathMatrix L = Make(2, 2, {}), D = Make(2, 2, {});
  EXPECT_EQ(LR_LD(A, L, D), 0);
  EXPECT_EQ(D(0, 0), 4.0);
  EXPECT_EQ(D(1, 1), 4.0);
  EXPECT_EQ(L(1, 0), 0.5);
  EXPECT_EQ(L(0, 0), 1.0);
  EXPECT_EQ(L(1, 1), 1.0);

  TMathMatrix S = Make(2, 2, {1, 0, 1, 1});
  TMathMatrix L2 = Make(2, 2, {}), D2 = Make(2, 2, {});
  // The second pivot is 1 - 1*1 = 0. The result counts rows from 1, so that 0 can stand for
  // success.
  EXPECT_EQ(LR_LD(S, L2, D2), 2);  // stopped at row 1
  EXPECT_EQ(D2(1, 1), 0.0);
  EXPECT_EQ(L2(1, 1), 0.0);

  // In place, on a 3x3 symmetric matrix: L*D*L^T gives it back.
  const TMathMatrix B = Make(3, 3, {4, 2, -2, 2, 10, 5, -2, 5, 9});
  TMathMatrix F(B), DD = Make(3, 3, {});
  EXPECT_EQ(LR_LD(F, DD), 0);
  TMathMatrix Lf = Make(3, 3, {});
  // In place, F holds L below its diagonal only, so the unit diagonal has to be added before
  // multiplying back.
  for (TSize i = 0; i < 3; ++i)
    for (TSize j = 0; j <= i; ++j)
      Lf(i, j) = i == j ? 1.0 : F(i, j);
  TMathMatrix Lt;
  Lf.Transpose(Lt);
  Lt.Type = MT::mt_GENERAL;
  ExpectNear(Elements(Lf * DD * Lt), Elements(B), 1e-13);
  TMathMatrix L3 = Make(3, 3, {}), D3 = Make(3, 3, {});
  TMathMatrix B2(B);
  EXPECT_EQ(LR_LD(B2, L3, D3), 0);
  EXPECT_EQ(D3(2, 2), DD(2, 2));
  EXPECT_EQ(L3(2, 1), F(2, 1));
}

TEST(BorderedLu, GrowsOneBorderAtATime)
{
  double m0[] = {2, 1}, m1[] = {4, 3};
  double* mtm[] = {m0, m1};
  double l0[2] = {0, 0}, l1[2] = {0, 0};
  double* lu[] = {l0, l1};
  EXPECT_TRUE(addrow_lu(mtm, lu, 0, 1e-12, 0));
  EXPECT_EQ(lu[0][0], 2.0);
  // Step 1 builds on the result of step 0: the multiplier is 4/2 = 2 and the new pivot 3 - 2*1 =
  // 1.
  EXPECT_TRUE(addrow_lu(mtm, lu, 1, 1e-12, 0));
  EXPECT_EQ(lu[0][1], 1.0);
  EXPECT_EQ(lu[1][0], 2.0);
  EXPECT_EQ(lu[1][1], 1.0);

  double z0[] = {1e-13};
  double* mz[] = {z0};
  double o0[] = {5};
  double* lz[] = {o0};
  EXPECT_FALSE(addrow_lu(mz, lz, 0, 1e-12, 0));
  // A pivot under the limit is reported as false and replaced by 1e-20.
  EXPECT_EQ(lz[0][0], 1e-20);
}

TEST(BlockCopies, ClipPasteAndResidual)
{
  TMathMatrix A = Make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  TMathMatrix B = Make(2, 2, {});
  // The target's size sets the size of the block; 1, 1 is its upper left corner in A.
  ClipMatr(A, B, 1, 1);
  EXPECT_EQ(Elements(B), (std::vector<TData>{5, 6, 8, 9}));
  const std::vector<TData> before = Elements(A);
  PasteMatr(A, B, 1, 1);
  EXPECT_EQ(Elements(A), before);
  TMathMatrix none(0, 2);
  // The offset lies outside A, but a block without rows must not touch any element.
  ClipMatr(A, none, 5, 5);
  PasteMatr(A, Make(1, 1, {0}), 0, 2);
  EXPECT_EQ(A(0, 2), 0.0);

  // With A of zero columns D is B; with an identity in diagonal storage D = I - A*X.
  TMathMatrix I(2, 2, MT::mt_DIAGONAL);
  I(0, 0) = I(1, 1) = 1.0;
  const TMathMatrix E = Make(2, 2, {1, 0, 0, 1});
  TMathMatrix D;
  Rest_matr(I, E, E, D);
  EXPECT_EQ(D.Type, MT::mt_GENERAL);
  EXPECT_EQ(Elements(D), (std::vector<TData>{0, 0, 0, 0}));
  Rest_matr(I, TMathMatrix(2, 0), TMathMatrix(0, 2), D);
  EXPECT_EQ(Elements(D), (std::vector<TData>{1, 0, 0, 1}));
  TMathMatrix G = Make(2, 2, {5, 6, 7, 8});
  // The result is written over the matrix it is subtracted from; each element loses 1, as E times
  // the ones is all ones.
  Rest_matr(G, E, Make(2, 2, {1, 1, 1, 1}), G);  // D may be B itself
  EXPECT_EQ(Elements(G), (std::vector<TData>{4, 5, 6, 7}));
}
