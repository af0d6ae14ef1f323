#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Service/TVector2/TVector2.h"

namespace {

using MT = TMathMatrix;

void Fill(TMathMatrix& m, std::initializer_list<TData> l)
{
  m.SetZero();
  m = l;
}

TMathVector Vec(std::initializer_list<TData> l)
{
  TMathVector v(static_cast<TSize>(l.size()));
  v = l;
  return v;
}

class LinearSystem : public ::testing::Test
{
protected:
  TLinearEquations LE{3};
  void Set(std::initializer_list<TData> a, std::initializer_list<TData> y)
  {
    Fill(LE.A, a);
    LE.Y = y;
    LE.X.SetZero();
  }
};

}  // namespace

TEST_F(LinearSystem, RegularSystemIsSolvedExactly)
{
  Set({4, 1, 0, 1, 3, 1, 0, 1, 2}, {6, 10, 8});  // A * (1, 2, 3)
  EXPECT_EQ(LE.SolveQR(1e-9), gcBaseCode_Ok);
  EXPECT_NEAR(LE.X[0], 1.0, 1e-13);
  EXPECT_NEAR(LE.X[1], 2.0, 1e-13);
  EXPECT_NEAR(LE.X[2], 3.0, 1e-13);

  // A system that needs the pivoting: zero leading elements.
  Set({0, 0, 2, 0, 3, 0, 5, 0, 0}, {4, 9, 5});
  EXPECT_EQ(LE.SolveQR(1e-9), gcBaseCode_Ok);
  EXPECT_NEAR(LE.X[0], 1.0, 1e-14);
  EXPECT_NEAR(LE.X[1], 3.0, 1e-14);
  EXPECT_NEAR(LE.X[2], 2.0, 1e-14);
}

TEST_F(LinearSystem, RankDeficientSystems)
{
  // Two identical equations with equal right sides: rank 2, and X meets all three.
  Set({1, 1, 0, 1, 1, 0, 0, 0, 3}, {2, 2, 6});
  EXPECT_EQ(LE.SolveQR(1e-9), gcBaseCode_Ok);
  EXPECT_NEAR(LE.X[0] + LE.X[1], 2.0, 1e-13);
  EXPECT_NEAR(LE.X[0], 1.0, 1e-13);  // the solution lies in the span of the rows
  EXPECT_NEAR(LE.X[2], 2.0, 1e-13);
  Set({1, 1, 0, 1, 1, 0, 0, 0, 3}, {2, 2.5, 6});
  EXPECT_EQ(LE.SolveQR(1e-9), gcBaseCode_Unsolvable);

  // A zero equation takes the last pivot position; its right side decides.
  Set({1, 0, 0, 0, 0, 0, 0, 0, 2}, {1, 0, 4});
  EXPECT_EQ(LE.SolveQR(1e-9), gcBaseCode_Ok);
  EXPECT_NEAR(LE.X[0], 1.0, 1e-15);
  EXPECT_NEAR(LE.X[1], 0.0, 1e-15);
  EXPECT_NEAR(LE.X[2], 2.0, 1e-15);
  Set({1, 0, 0, 0, 0, 0, 0, 0, 2}, {1, 1e-9, 4});  // tol = max(0.3e-9, 10e-9*4)
  EXPECT_EQ(LE.SolveQR(1e-9), gcBaseCode_Ok);
  Set({1, 0, 0, 0, 0, 0, 0, 0, 2}, {1, 1e-7, 4});
  EXPECT_EQ(LE.SolveQR(1e-9), gcBaseCode_Unsolvable);
}

TEST(LinearEquations, EmptyAndMalformedSystems)
{
  TLinearEquations e(0);
  EXPECT_EQ(e.SolveQR(1e-9), gcBaseCode_Ok);
  EXPECT_EQ(e.X.N, 0);
  TLinearEquations m(2);
  m.A.SetDimension(2, 3);
  EXPECT_EQ(m.SolveQR(1e-9), gcBaseCode_Error);
  m.SetDimension(3);
  EXPECT_EQ(m.A.Lines, 3);
  EXPECT_EQ(m.Y.N, 3);
  EXPECT_EQ(m.Y[2], 0.0);
}

TEST(LinearEquations, PivotRule)
{
  TLinearEquations le(3);
  TMathMatrix R(3, 3);
  Fill(R, {2, 0, 0, 0, 1, 0, 0, 0, 3});  // squared column norms 4, 1, 9
  TMathVector S(3, -1.0);
  EXPECT_EQ(le.RRQR_Pivot(R, S, 0, 1e-6), 1);  // the weakest column above the threshold
  EXPECT_EQ(S[2], 9.0);
  TMathVector S2(3, -1.0);
  EXPECT_EQ(le.RRQR_Pivot(R, S2, 0, 100.0), 2);  // none above: the strongest
  TMathVector S3(3, -1.0);
  EXPECT_EQ(le.RRQR_MaxColumn(R, S3, 0), 2);
  TMathMatrix E(2, 2);
  Fill(E, {1, 1, 0, 0});
  TMathVector S4(2, -1.0);
  EXPECT_EQ(le.RRQR_MaxColumn(E, S4, 0), 0);  // equal norms: the lower index
  TMathVector S5(2, -1.0);
  EXPECT_EQ(le.RRQR_Pivot(E, S5, 0, 1e-6), 0);
  EXPECT_EQ(le.RRQR_Pivot(E, S5, 2, 1e-6), 2);  // no column from j on
}

TEST(LinearEquations, DecompositionReproducesTheSystem)
{
  TLinearEquations le(3);
  TMathMatrix A(3, 3);
  Fill(A, {2, -1, 0.5, 4, 3, -2, -1, 7, 1});
  TMathMatrix R, q(3, 3);
  std::vector<int> P;
  le.RRQR_Decompose(A, R, &q, P);
  ASSERT_EQ(P.size(), 3u);
  // q * A^T * Pi = R, with column i of A^T * Pi being equation P[i] of A.
  for (TSize i = 0; i < 3; ++i)
    for (TSize j = 0; j < 3; ++j) {
      TData s = 0.0;
      for (TSize k = 0; k < 3; ++k)
        s += q(i, k) * A(P[j], k);
      EXPECT_NEAR(s, R(i, j), 1e-13) << i << "," << j;
      if (i > j) {
        EXPECT_LE(std::fabs(R(i, j)), 1e-14);
      }
    }
  for (TSize i = 0; i < 3; ++i)
    EXPECT_GE(R(i, i), 0.0);
  // q is orthogonal.
  for (TSize i = 0; i < 3; ++i)
    for (TSize j = 0; j < 3; ++j) {
      TData s = 0.0;
      for (TSize k = 0; k < 3; ++k)
        s += q(i, k) * q(j, k);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14);
    }

  // The same decomposition solves the system again.
  TMathVector X(3, 0.0);
  ASSERT_TRUE(le.rrqr_lequ_wo_q(A, R, P, Vec({1.5, 2, 13}), X));
  TMathVector AX;
  A.Multiply(X, AX);
  EXPECT_NEAR(AX[0], 1.5, 1e-13);
  EXPECT_NEAR(AX[1], 2.0, 1e-13);
  EXPECT_NEAR(AX[2], 13.0, 1e-13);
}

TEST(LinearEquations, TinySubdiagonalEntryStaysInR)
{
  TLinearEquations le(2);
  TMathMatrix A(2, 2);
  Fill(A, {1, 1e-14, 0, 1});
  TMathMatrix R;
  std::vector<int> P;
  le.RRQR_Decompose(A, R, nullptr, P);
  EXPECT_EQ(P[0], 0);
  EXPECT_EQ(R(1, 0), 1e-14);
  EXPECT_EQ(R(0, 0), 1.0);
}

TEST(LinearEquations, RankCount)
{
  TLinearEquations le(3);
  TMathMatrix Z(3, 3);
  Z.SetZero();
  EXPECT_EQ(le.RRQR_Rank(Z, 1e-9), 0);
  Fill(Z, {1e-20, 0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(le.RRQR_Rank(Z, 1e-9), 3);
  Fill(Z, {1, 0, 0, 0, 1, 0, 0, 0, 1e-10});
  EXPECT_EQ(le.RRQR_Rank(Z, 1e-9), 2);
}

TEST(LinearEquations, TriangularSolvers)
{
  TLinearEquations le(3);
  TMathMatrix L(3, 3, MT::mt_LEFT);
  Fill(L, {2, 0, 0, 1, 1, 0, 4, 5, 0});
  TMathVector y = Vec({4, 5, 7});
  EXPECT_EQ(le.SolveLeftDnTriangle(L, y), 2);
  EXPECT_EQ(y[0], 2.0);
  EXPECT_EQ(y[1], 3.0);
  EXPECT_EQ(y[2], 7.0);  // untouched after the zero diagonal entry

  TMathMatrix R(3, 3, MT::mt_RIGHT);
  Fill(R, {2, 1, 1, 0, 0, 1, 0, 0, 4});
  TMathVector z = Vec({5, 9, 8});
  EXPECT_EQ(le.SolveRightUpTriangle(R, z), 2);
  EXPECT_EQ(z[2], 2.0);
  EXPECT_EQ(z[1], 9.0);          // the zero diagonal keeps its value ...
  EXPECT_EQ(z[0], (5 - 9 - 2) / 2.0);  // ... and still enters the lines above

  TMathMatrix U(2, 2);
  Fill(U, {2, 3, 0, 4});
  TMathVector w = Vec({4, 14});  // U^T w' = w
  EXPECT_EQ(le.SolveLeftDnTriangleAsRightUpTransponate(U, w), 2);
  EXPECT_EQ(w[0], 2.0);
  EXPECT_EQ(w[1], 2.0);
}

TEST(LinearEquations, GaussianElimination)
{
  TLinearEquations le(1);
  TMathMatrix a(1, 1);
  a(0, 0) = 0.4e-9;
  TMathVector r = Vec({1});
  EXPECT_EQ(le.SolveGauss(a, r, 1e-9), 6);
  a(0, 0) = 4;
  EXPECT_EQ(le.SolveGauss(a, r, 1e-9), 1);
  EXPECT_EQ(r[0], 0.25);

  TMathMatrix p(3, 3);
  Fill(p, {0, 1, 0, 2, 0, 0, 0, 1, 4});
  TMathVector b = Vec({3, 4, 11});
  EXPECT_EQ(le.SolveGauss(p, b, 1e-9), 1);
  EXPECT_NEAR(b[0], 2.0, 1e-15);
  EXPECT_NEAR(b[1], 3.0, 1e-15);
  EXPECT_NEAR(b[2], 2.0, 1e-15);

  // A diagonal entry of at least 1e-5 is kept, although a larger one lies below.
  TMathMatrix k(2, 2);
  Fill(k, {1e-4, 1, 1, 1});
  TMathVector c = Vec({1, 2});
  EXPECT_EQ(le.SolveGauss(k, c, 1e-9), 1);
  EXPECT_EQ(k(0, 0), 1e-4);
  EXPECT_NEAR(c[0], 1.0 / (1 - 1e-4), 1e-10);

  TMathMatrix s(2, 2);
  Fill(s, {1, 2, 2, 4});
  TMathVector d = Vec({1, 2});
  EXPECT_EQ(le.SolveGauss(s, d, 1e-9), 6);
}
