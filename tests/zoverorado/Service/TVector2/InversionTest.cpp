/*
 * Checks matrix inverses, pseudoinverses, singular values and products computed in place. Results
 * are compared with values worked out by hand or put back into the equation they should satisfy.
 * The singular value routines count rows and columns from 1, so their cases go through OneBased,
 * which adds an unused row and column 0. Back substitution needs the factors that the
 * decomposition leaves in its arguments, so it always runs second. Several routines use work
 * arrays from the caller, and some cases look at what a failed or limited run leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Service/TVector2/TVector2.h"
#include "tests/zoverorado/Service/TVector/MathMatrixTestUtil.h"

namespace {

using MT = TMathMatrix;

/// A matrix indexed from 1, as the singular value routines take it.
struct OneBased {
  TSize m, n;
  std::vector<std::vector<TData>> rows;
  // Points into the buffers of rows. A copied object still holds pointers to the source's buffers,
  // so a copy is to be read through rows only.
  std::vector<TData*> ptr;
  OneBased(TSize m_, TSize n_, std::initializer_list<TData> l = {}) : m(m_), n(n_), rows(m_ + 1), ptr(m_ + 1)
  {
    for (TSize i = 0; i <= m; ++i) {
      // The row must have its final size before its address is taken, as a later reallocation
      // would leave the pointer dangling.
      rows[i].assign(n + 1, 0.0);
      ptr[i] = rows[i].data();
    }
    // Fills row by row from index 1 and stops when the list ends; elements it does not reach stay
    // 0.
    auto it = l.begin();
    for (TSize i = 1; i <= m && it != l.end(); ++i)
      for (TSize j = 1; j <= n && it != l.end(); ++j)
        rows[i][j] = *it++;
  }
  TData** p() { return ptr.data(); }
};

}  // namespace

TEST(Refinement, ExactInverseMakesOnePass)
{
  const TMathMatrix A = Make(2, 2, {2, 0, 0, 4});
  TMathMatrix X = Make(2, 2, {0.5, 0, 0, 0.25});
  TSize it = 0;
  // The correction is exactly zero here, yet the result is 1e-15 and not 0.
  EXPECT_EQ(Inv_Improve(A, X, it), 1e-15);
  EXPECT_EQ(it, 1);
  EXPECT_EQ(Elements(X), (std::vector<TData>{0.5, 0, 0, 0.25}));
}

TEST(Refinement, PassLimitAndGrowingCorrection)
{
  const TMathMatrix A = Make(2, 2, {2, 1, 1, 3});
  const std::vector<TData> inv{0.6, -0.2, -0.2, 0.4};
  TMathMatrix X = Make(2, 2, {0.54, -0.18, -0.18, 0.36});  // 0.9 of the inverse
  // On entry this is the pass limit, on return the number of passes made. The 0 used in the other
  // calls does not mean zero passes.
  TSize it = 3;
  const TData q = Inv_Improve(A, X, it);
  EXPECT_EQ(it, 3);
  ExpectNear(Elements(X), inv, 1e-7);  // the error squares on each pass: 0.1, 0.01, 1e-4, 1e-8
  // After the last pass X is within 1e-7, but the returned value is larger than 1e-6, so it must
  // not be read as the remaining error.
  EXPECT_GT(q, 1e-6);
  TSize more = 0;
  Inv_Improve(A, X, more);
  ExpectNear(Elements(X), inv, 1e-15);

  // One step turns k times the inverse into k*(2 - k) times the inverse: 3 * (2 - 3) = -3.
  // Starting this far off, the iteration would move away from the solution.
  TMathMatrix Y = Make(2, 2, {1.8, -0.6, -0.6, 1.2});  // 3 times the inverse
  TSize once = 0;
  Inv_Improve(A, Y, once);
  EXPECT_EQ(once, 1);
  ExpectNear(Elements(Y), {-1.8, 0.6, 0.6, -1.2}, 1e-14);  // the correction is applied, then it stops
}

TEST(PseudoInverse, GrevilleColumn)
{
  const TMathMatrix A = Make(2, 1, {1, 1});
  const TMathMatrix Ap = Make(1, 2, {0.5, 0.5});
  // The new column depends on the one already in A, so it adds no direction and the weight is
  // shared: 0.5 / (1 + 1) = 0.25.
  const TMathMatrix b = GrevRec(A, Make(2, 1, {1, 1}), Ap);
  EXPECT_EQ(b.Lines, 2);
  EXPECT_EQ(b.Columns, 1);
  ExpectNear(Elements(b), {0.25, 0.25}, 1e-16);
  // An independent column c gives c / |c|^2.
  const TMathMatrix c = GrevRec(A, Make(2, 1, {1, -1}), Ap);
  ExpectNear(Elements(c), {0.5, -0.5}, 1e-16);
}

TEST(PseudoInverse, RecursiveByColumns)
{
  // A matrix of rank one, a regular one and one whose first column is zero; the first and last
  // have no ordinary inverse.
  struct {
    std::initializer_list<TData> a, pinv;
  } cases[] = {
      {{1, 1, 1, 1}, {0.25, 0.25, 0.25, 0.25}},
      {{2, 0, 0, 4}, {0.5, 0, 0, 0.25}},
      {{0, 1, 0, 1}, {0, 0, 0.5, 0.5}},
  };
  for (const auto& c : cases) {
    TSize dec = 0;
    TMathMatrix P;
    RecInv(Make(2, 2, c.a), dec, P);
    EXPECT_EQ(P.Type, MT::mt_GENERAL);
    ExpectNear(Elements(P), c.pinv, 1e-15);
    EXPECT_EQ(dec, 15);
  }
  // A rectangular matrix: A * A+ * A = A and A+ is 2 x 3.
  const TMathMatrix A = Make(3, 2, {1, 2, 3, 4, 5, 7});
  TSize dec = 0;
  TMathMatrix P;
  RecInv(A, dec, P);
  EXPECT_EQ(P.Lines, 2);
  EXPECT_EQ(P.Columns, 3);
  ExpectNear(Elements(A * P * A), Elements(A), 1e-12);
  EXPECT_GE(dec, 10);
  TMathMatrix one;
  TSize d1 = 0;
  // For a single column the pseudoinverse is the transposed column over its squared length: 3/25 =
  // 0.12 and 4/25 = 0.16.
  RecInv(Make(2, 1, {3, 4}), d1, one);
  ExpectNear(Elements(one), {0.12, 0.16}, 1e-16);
}

TEST(SingularValues, Pythag)
{
  EXPECT_EQ(pythag(3, 4), 5.0);
  EXPECT_EQ(pythag(0, 0), 0.0);
  // Squaring 1e200 would overflow a double, so the result is reachable only by scaling first. The
  // tolerance is about 1e-15 relative to the value.
  EXPECT_NEAR(pythag(1e200, 1e200), std::sqrt(2.0) * 1e200, 1e185);
}

TEST(SingularValues, SmallCases)
{
  OneBased a(1, 1, {-3}), v(1, 1);
  TData w[2] = {0, 0};
  ASSERT_TRUE(svdcmp(a.p(), 1, 1, w, v.p()));
  // Singular values are not negative, so the sign of -3 goes into the left factor: -1 * 3 * 1.
  EXPECT_DOUBLE_EQ(a.rows[1][1], -1.0);
  EXPECT_EQ(w[1], 3.0);
  EXPECT_EQ(v.rows[1][1], 1.0);

  OneBased b(2, 1, {0, 1}), vb(1, 1);
  ASSERT_TRUE(svdcmp(b.p(), 2, 1, w, vb.p()));
  EXPECT_EQ(b.rows[1][1], 0.0);
  EXPECT_EQ(b.rows[2][1], 1.0);
  EXPECT_EQ(w[1], 1.0);
  EXPECT_EQ(vb.rows[1][1], 1.0);

  // With no columns the call succeeds without using any of the null pointers.
  EXPECT_TRUE(svdcmp(nullptr, 3, 0, nullptr, nullptr));
}

TEST(SingularValues, DecompositionReproducesTheMatrix)
{
  // Square, tall and wide. In the wide case there are more singular values than rows, so at least
  // one of the three is zero up to rounding.
  const std::vector<std::pair<TSize, TSize>> shapes{{3, 3}, {4, 2}, {2, 3}};
  for (const auto& [m, n] : shapes) {
    SCOPED_TRACE(std::to_string(m) + "x" + std::to_string(n));
    OneBased a(m, n), v(n, n);
    for (TSize i = 1; i <= m; ++i)
      for (TSize j = 1; j <= n; ++j)
        a.rows[i][j] = std::sin(1.7 * i + 0.9 * j * j) * 5;
    // svdcmp overwrites a with the left factor, so the original is kept for the comparison.
    const OneBased orig = a;
    std::vector<TData> w(n + 1, 0.0);
    ASSERT_TRUE(svdcmp(a.p(), m, n, w.data(), v.p()));
    for (TSize j = 1; j <= n; ++j)
      EXPECT_GE(w[j], 0.0);
    for (TSize i = 1; i <= m; ++i)
      for (TSize j = 1; j <= n; ++j) {
        // The right factor comes back as V, not transposed, hence v is indexed by column j first
        // and by singular value k second.
        TData s = 0.0;
        for (TSize k = 1; k <= n; ++k)
          s += a.rows[i][k] * w[k] * v.rows[j][k];
        EXPECT_NEAR(s, orig.rows[i][j], 1e-12);
      }
    // V is orthogonal.
    for (TSize i = 1; i <= n; ++i)
      for (TSize j = 1; j <= n; ++j) {
        TData s = 0.0;
        for (TSize k = 1; k <= n; ++k)
          s += v.rows[k][i] * v.rows[k][j];
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13);
      }
  }
}

TEST(SingularValues, BackSubstitution)
{
  OneBased a(3, 3, {4, 1, 0, 1, 3, 1, 0, 1, 2}), v(3, 3);
  TData w[4];
  ASSERT_TRUE(svdcmp(a.p(), 3, 3, w, v.p()));
  const TData b[4] = {0, 6, 10, 8};  // A * (1, 2, 3)
  TData x[4] = {0, 0, 0, 0};
  svd_bksb(a.p(), w, v.p(), 3, 3, b, x);
  EXPECT_NEAR(x[1], 1.0, 1e-13);
  EXPECT_NEAR(x[2], 2.0, 1e-13);
  EXPECT_NEAR(x[3], 3.0, 1e-13);

  // A singular value of exactly 1e-14 is dropped, one of 2e-14 used.
  OneBased u(1, 1, {1}), vv(1, 1, {1});
  // Used as a divisor, 1e-14 would give 1e-14/1e-14 = 1, so the 0 expected below shows that the
  // value was dropped and the old 7 overwritten.
  const TData rhs[2] = {0, 1e-14};
  TData y[2] = {0, 7};
  TData tiny[2] = {0, 1e-14};
  svd_bksb(u.p(), tiny, vv.p(), 1, 1, rhs, y);
  EXPECT_EQ(y[1], 0.0);
  tiny[1] = 2e-14;
  svd_bksb(u.p(), tiny, vv.p(), 1, 1, rhs, y);
  EXPECT_DOUBLE_EQ(y[1], 0.5);
}

TEST(TriangularInverse, PlainAndSparse)
{
  TMathMatrix r = Make(2, 2, {2, 4, 0, 0.5}, MT::mt_RIGHT);
  EXPECT_TRUE(inv_rmat(r));
  // The diagonal becomes 1/2 and 1/0.5, the element above it -0.5 * 4 * 2 = -4.
  EXPECT_EQ(Elements(r), (std::vector<TData>{0.5, -4, 0, 2}));
  TMathMatrix empty;
  EXPECT_TRUE(inv_rmat(empty));
  TMathMatrix z = Make(2, 2, {0, 3, 0, 2}, MT::mt_RIGHT);
  EXPECT_FALSE(inv_rmat(z));
  // The work runs from the last row upwards: row 1 is already inverted when the zero pivot in row
  // 0 stops it, so a failed call leaves a partly changed matrix.
  EXPECT_EQ(z(1, 1), 0.5);
  EXPECT_EQ(z(0, 1), 3.0);

  const std::initializer_list<TData> u{2, 1, -1, 3, 0, 4, 5, 2, 0, 0, 1, 7, 0, 0, 0, 0.5};
  TMathMatrix a = Make(4, 4, u, MT::mt_RIGHT), b = Make(4, 4, u, MT::mt_RIGHT);
  ASSERT_TRUE(inv_rmat(a));
  // Three places suffice for n = 4, since a row has at most n - 1 elements right of the diagonal.
  TSize idx[3];
  // No magnitude lies below a limit of -1, so nothing is skipped and the result must agree with
  // inv_rmat.
  ASSERT_TRUE(inv_srmat(b, idx, -1.0));
  ExpectNear(Elements(a), Elements(b), 1e-13);
  // r * r^-1 = I.
  TMathMatrix full = Make(4, 4, u);
  TMathMatrix ag(4, 4);
  for (TSize i = 0; i < 4; ++i)
    for (TSize j = 0; j < 4; ++j)
      ag(i, j) = a.GetElem(i, j);
  ExpectNear(Elements(full * ag), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-13);

  TMathMatrix c = Make(4, 4, u, MT::mt_RIGHT);
  // Every element of u is smaller than 100, so all those above the diagonal are treated as zero
  // and only the reciprocals on it remain, such as 1/0.5 = 2.
  ASSERT_TRUE(inv_srmat(c, idx, 100.0));
  for (TSize i = 0; i < 4; ++i)
    for (TSize j = i + 1; j < 4; ++j)
      EXPECT_EQ(c(i, j), 0.0);
  EXPECT_EQ(c(3, 3), 2.0);
}

TEST(InPlaceProducts, AllFour)
{
  const TMathMatrix a = Make(2, 2, {1, 2, 3, 4});
  TMathVector v(2, 0.0);
  TMathMatrix q = Make(2, 2, {1, 1, 0, 2});
  // q is replaced by q * a. With the flag true it becomes q - q * a, so the first element is 1 - 4
  // = -3.
  prod_mat(q, a, v, false);
  EXPECT_EQ(Elements(q), (std::vector<TData>{4, 6, 6, 8}));
  TMathMatrix qm = Make(2, 2, {1, 1, 0, 2});
  prod_mat(qm, a, v, true);
  EXPECT_EQ(Elements(qm), (std::vector<TData>{-3, -5, -6, -6}));

  TMathMatrix s = Make(2, 2, {1, 1, 0, 2});
  TSize idx[2];
  prod_sm_dm(s, a, v, idx, 0.0);
  EXPECT_EQ(Elements(s), (std::vector<TData>{4, 6, 6, 8}));
  // All elements of s are now below the limit and get skipped, which leaves a zero product.
  prod_sm_dm(s, a, v, idx, 100.0);
  EXPECT_EQ(Elements(s), (std::vector<TData>{0, 0, 0, 0}));

  TMathMatrix d = Make(2, 2, {1, 2, 3, 4});
  // Here the dense right factor is overwritten, column by column, with v holding the column being
  // computed.
  prod_dm_sm(Make(2, 2, {1, 1, 0, 2}), d, v, idx, 0.0);
  EXPECT_EQ(Elements(d), (std::vector<TData>{4, 6, 6, 8}));
  EXPECT_EQ(v[0], 6.0);  // the last column computed
  EXPECT_EQ(v[1], 8.0);

  TMathMatrix p = Make(2, 2, {1, 1, 0, 2});
  // If the 99 were read, element (0, 0) would be 1*1 + 1*99 = 100 instead of 1.
  prod_rmat(p, Make(2, 2, {1, 2, 99, 4}), v);  // the element below the diagonal is not read
  EXPECT_EQ(Elements(p), (std::vector<TData>{1, 6, 0, 8}));
}
