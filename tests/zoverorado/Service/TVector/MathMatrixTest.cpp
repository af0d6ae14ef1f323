/*
 * Checks the matrix class on small cases that can be worked out by hand: which columns a row
 * stores for each type, which type a product, sum or transpose gets, and how norms, copies and
 * assignments treat the elements. Input mostly comes from Make; results are compared through
 * Elements, which reads by row and column, or through Windows, which shows the stored ranges. Both
 * views are needed, because the same elements can sit in different storage. The cases share no
 * data and can run in any order.
 */
#include "Service/TVector/TVector.h"
#include "MathMatrixTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using MT = TMathMatrix;

// Half-open column range stored by a row: SI is included, EI is not. The defaulted comparison lets
// EXPECT_EQ compare whole vectors of these.
struct Window {
  TSize si, ei;
  bool operator==(const Window&) const = default;
};

std::vector<Window> Windows(const TMathMatrix& m)
{
  std::vector<Window> w;
  for (TSize i = 0; i < m.Lines; ++i)
    w.push_back({m[i].SI, m[i].EI});
  return w;
}

}  // namespace

TEST(MathMatrix, RowLayoutByType)
{
  EXPECT_EQ(Windows(TMathMatrix(3, 3, MT::mt_RIGHT)), (std::vector<Window>{{0, 3}, {1, 3}, {2, 3}}));
  // Rows 2 and 3 have no column on or right of the diagonal, yet they get the one-element window
  // {0, 1} instead of an empty one.
  EXPECT_EQ(Windows(TMathMatrix(4, 2, MT::mt_RIGHT)), (std::vector<Window>{{0, 2}, {1, 2}, {0, 1}, {0, 1}}));
  EXPECT_EQ(Windows(TMathMatrix(4, 2, MT::mt_LEFT)), (std::vector<Window>{{0, 1}, {0, 2}, {0, 2}, {0, 2}}));
  // The diagonal window follows the row number alone, so row 2 stores column 2 although the matrix
  // has only two columns.
  EXPECT_EQ(Windows(TMathMatrix(3, 2, MT::mt_DIAGONAL)), (std::vector<Window>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(Windows(TMathMatrix(2, 3, MT::mt_BANDED)), (std::vector<Window>{{0, 3}, {0, 3}}));
  const TMathMatrix l(3, 3, MT::mt_LEFT);
  EXPECT_EQ(l[0][2], 0.0);
  const TMathMatrix e(2, 0);
  EXPECT_EQ(e[0].X, nullptr);
}

TEST(MathMatrix, SetDimensionKeepsValuesWhenNothingChanges)
{
  TMathMatrix m = Make(2, 2, {1, 2, 3, 4});
  m.SetDimension(2, 2, MT::mt_GENERAL);
  EXPECT_EQ(Elements(m), (std::vector<TData>{1, 2, 3, 4}));
  // A change of type alone lays the rows out anew: row 1 now starts at its diagonal.
  m.SetDimension(2, 2, MT::mt_RIGHT);
  EXPECT_EQ(Windows(m), (std::vector<Window>{{0, 2}, {1, 2}}));
}

TEST(MathMatrix, SwapsRefuseStructuredMatrices)
{
  TMathMatrix r = Make(2, 2, {1, 2, 0, 4}, MT::mt_RIGHT);
  EXPECT_FALSE(r.SwapLines(0, 1));
  EXPECT_EQ(Elements(r), (std::vector<TData>{1, 2, 0, 4}));
  TMathMatrix g = Make(2, 2, {1, 2, 3, 4});
  // Equal indices give false even on a general matrix, so false does not always mean that the type
  // forbids the swap.
  EXPECT_FALSE(g.SwapCols(1, 1));
  EXPECT_TRUE(g.SwapCols(0, 1));
  EXPECT_EQ(Elements(g), (std::vector<TData>{2, 1, 4, 3}));
  EXPECT_TRUE(g.SwapLines(0, 1));
  EXPECT_EQ(Elements(g), (std::vector<TData>{4, 3, 2, 1}));
}

TEST(MathMatrix, ProductsFollowTheTypes)
{
  const TMathMatrix d = Make(2, 2, {2, 0, 0, 3}, MT::mt_DIAGONAL);
  const TMathMatrix g = Make(2, 2, {1, 2, 3, 4});
  const TMathMatrix p = d * g;
  EXPECT_EQ(p.Type, MT::mt_GENERAL);
  EXPECT_EQ(Elements(p), (std::vector<TData>{2, 4, 9, 12}));

  TMathMatrix o1 = Make(2, 2, {0, 1, 1, 0}, MT::mt_ORTHOGONAL);
  // The type is not carried over, although a product of orthogonal matrices is orthogonal.
  EXPECT_EQ((o1 * o1).Type, MT::mt_GENERAL);
  const TMathMatrix r = Make(2, 2, {1, 2, 0, 3}, MT::mt_RIGHT);
  const TMathMatrix l = Make(2, 2, {4, 0, 5, 6}, MT::mt_LEFT);
  const TMathMatrix s = r + l;
  EXPECT_EQ(s.Type, MT::mt_GENERAL);
  EXPECT_EQ(Elements(s), (std::vector<TData>{5, 2, 5, 9}));
  const TMathMatrix rr = r * r;  // stays upper triangular
  EXPECT_EQ(rr.Type, MT::mt_RIGHT);
  EXPECT_EQ(Elements(rr), (std::vector<TData>{1, 8, 0, 9}));
  // Opposite triangles fill the whole square; element (0, 0) is 1*4 + 2*5 = 14.
  EXPECT_EQ(Elements(r * l), (std::vector<TData>{14, 12, 15, 18}));

  TMathMatrix sm;
  sm.SetMultiply(g, g);
  EXPECT_EQ(Elements(sm), (std::vector<TData>{7, 10, 15, 22}));
  TMathMatrix diff = g - g;
  EXPECT_EQ(Elements(diff), (std::vector<TData>{0, 0, 0, 0}));
  // Row 1 times column 0 over the indices 0 to 1, added to the start value: 100 + 3*1 + 4*3 = 115.
  // The next call has the empty range 1 to 0 and returns the start value.
  EXPECT_DOUBLE_EQ(dot_prod(g, g, 1, 0, 0, 1, 100.0), 115.0);
  EXPECT_DOUBLE_EQ(dot_prod(g, g, 1, 0, 1, 0, 100.0), 100.0);
}

TEST(MathMatrix, BandedProductUsesTheRowWindows)
{
  TMathMatrix b = Make(2, 3, {0, 5, 0, 1, 2, 3});
  ASSERT_TRUE(b.CheckBanded());
  const TMathMatrix g = Make(3, 2, {1, 2, 3, 4, 5, 6});
  TMathMatrix p;
  p.SetMultiply(b, g);
  // CheckBanded cut row 0 down to column 1, so it gives 5 * (3, 4) = (15, 20). Row 1 keeps three
  // columns: 1*1 + 2*3 + 3*5 = 22.
  EXPECT_EQ(Elements(p), (std::vector<TData>{15, 20, 22, 28}));
}

TEST(MathMatrix, ListAssignmentFillsRowByRow)
{
  TMathMatrix m(3, 6);
  m = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  EXPECT_EQ(m(1, 0), 7.0);
  EXPECT_EQ(m(2, 5), 18.0);
  TMathMatrix s = Make(2, 3, {});
  // The list is shorter than the matrix; the two elements it does not reach keep the zeros set by
  // Make.
  s = {1, 2, 3, 4};
  EXPECT_EQ(Elements(s), (std::vector<TData>{1, 2, 3, 4, 0, 0}));
}

TEST(MathMatrix, SubMatrix)
{
  TMathMatrix m(4, 4, MT::mt_RIGHT);
  m.SetZero();
  for (TSize i = 0; i < 4; ++i)
    for (TSize j = i; j < 4; ++j)
      m(i, j) = 10 * i + j;
  // True marks an index to leave out. Rows and columns 0, 2 and 3 remain, so the element 23 moves
  // from (2, 3) to (1, 2).
  TArrayOf<bool> mask{false, true, false, false};
  TMathMatrix r;
  m.SubMatrix(mask, mask, r);
  EXPECT_EQ(r.Type, MT::mt_GENERAL);
  EXPECT_EQ(r.Lines, 3);
  EXPECT_EQ(Elements(r), (std::vector<TData>{0, 2, 3, 0, 22, 23, 0, 0, 33}));
}

TEST(MathMatrix, TextForm)
{
  EXPECT_STREQ(Make(2, 2, {1, 2, 3, 4}).toStr().PChar(), " 1.0000  2.0000 * 3.0000  4.0000 *");
  EXPECT_STREQ(TMathMatrix(2, 0).toStr().PChar(), "**");
}

TEST(MathMatrix, CheckWithinTwoMillionths)
{
  const TMathMatrix a = Make(2, 2, {1, 2, 3, 4});
  EXPECT_TRUE(a.Check(Make(2, 2, {1, 2, 3, 4 + 1e-6})));
  EXPECT_FALSE(a.Check(Make(2, 2, {1, 2, 3, 4 + 3e-6})));
  // NaN makes every ordered comparison false, so the check has to be written such that a false
  // comparison means a mismatch.
  EXPECT_FALSE(a.Check(Make(2, 2, {1, NAN, 3, 4})));
  EXPECT_TRUE(TMathMatrix().Check(a));
}

TEST(MathMatrix, Norms)
{
  const TMathMatrix m = Make(2, 2, {1, -2, -3, 0.5});
  // The largest row sum of magnitudes: 3 + 0.5 = 3.5 in row 1. The largest column sum would be 4.
  EXPECT_DOUBLE_EQ(m.Norma1(), 3.5);
  EXPECT_DOUBLE_EQ(m.NormaMax(), 3.0);
  EXPECT_DOUBLE_EQ(m.NormaEukl(), std::sqrt(14.25));
  EXPECT_DOUBLE_EQ(m.ColumnNorma2(0, 0), 10.0);
  EXPECT_DOUBLE_EQ(m.ColumnNormaEukl(0, 0), std::sqrt(10.0));
  EXPECT_DOUBLE_EQ(m.ColumnNorma1(1, 1), 0.5);
  EXPECT_DOUBLE_EQ(m.ColumnNorma1(2, 1), 0.0);
  // This one takes the root, while ColumnNorma2 above returns the plain sum of squares, 1 + 9 =
  // 10.
  EXPECT_DOUBLE_EQ(m.clNorma2(1), std::hypot(2.0, 0.5));
  EXPECT_DOUBLE_EQ(TMathMatrix().Norma1(), 0.0);
}

TEST(MathMatrix, TransposeAndVectorProducts)
{
  const TMathMatrix g = Make(2, 3, {1, 2, 3, 4, 5, 6});
  TMathMatrix t;
  g.Transpose(t);
  EXPECT_EQ(t.Type, MT::mt_GENERAL);
  EXPECT_EQ(t.Lines, 3);
  EXPECT_EQ(Elements(t), (std::vector<TData>{1, 4, 2, 5, 3, 6}));

  const TMathMatrix r = Make(2, 2, {1, 2, 0, 3}, MT::mt_RIGHT);
  TMathMatrix rt;
  r.Transpose(rt);
  EXPECT_EQ(rt.Type, MT::mt_LEFT);
  // The transposed matrix is typed LEFT but stores full rows, unlike a LEFT matrix laid out by its
  // dimensions, whose row 0 has the window {0, 1}.
  EXPECT_EQ(Windows(rt), (std::vector<Window>{{0, 2}, {0, 2}}));
  EXPECT_EQ(Elements(rt), (std::vector<TData>{1, 0, 2, 3}));

  TMathVector x(3);
  x = {1, 1, 1};
  TMathVector y;
  g.Multiply(x, y);
  ASSERT_EQ(y.N, 2);
  EXPECT_EQ(y[0], 6.0);
  EXPECT_EQ(y[1], 15.0);
  // z gets its size and zeros beforehand, whereas Multiply gave the empty y its size. The first
  // element is 1*6 + 4*15 = 66.
  TMathVector z(3, 0.0);
  g.TranspMultiply(y, z);
  EXPECT_EQ(z[0], 66.0);
  EXPECT_EQ(z[2], 108.0);
}

TEST(MathMatrix, CheckBanded)
{
  TMathMatrix m = Make(2, 3, {0, 5, 0, 1, 2, 3});
  EXPECT_TRUE(m.CheckBanded());
  EXPECT_EQ(m.Type, MT::mt_BANDED);
  EXPECT_EQ(Windows(m), (std::vector<Window>{{1, 2}, {0, 3}}));
  EXPECT_EQ(Elements(m), (std::vector<TData>{0, 5, 0, 1, 2, 3}));
  TMathMatrix f = Make(2, 2, {1, 2, 3, 4});
  EXPECT_FALSE(f.CheckBanded());
  EXPECT_EQ(f.Type, MT::mt_GENERAL);
}

TEST(MathMatrix, CompoundAssignmentOnTheCommonPart)
{
  TMathMatrix m = Make(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  // Only the upper left 2 x 2 block takes part; row 2 and column 2 keep their ones.
  m += Make(2, 2, {1, 2, 3, 4});
  EXPECT_EQ(Elements(m), (std::vector<TData>{2, 3, 1, 4, 5, 1, 1, 1, 1}));
  TMathMatrix o = Make(2, 2, {1, 0, 0, 1}, MT::mt_ORTHOGONAL);
  o -= Make(2, 2, {1, 0, 0, 1});
  EXPECT_EQ(o.Type, MT::mt_GENERAL);
  o *= 3;
  EXPECT_EQ(Elements(o), (std::vector<TData>{0, 0, 0, 0}));

  TMathMatrix c;
  c = m;
  c(0, 0) = 100;
  EXPECT_EQ(m(0, 0), 2.0);
  TMathMatrix shrink = Make(3, 3, {});
  // Assigning a matrix takes over the dimensions of the source, whereas assigning a list keeps
  // those of the target.
  shrink = Make(1, 2, {5, 6});
  EXPECT_EQ(shrink.Lines, 1);
  EXPECT_EQ(Elements(shrink), (std::vector<TData>{5, 6}));

  TMathVector col(3);
  col = {7, 8, 9};
  m.SetColumn(2, col);
  // The row and the column share element (0, 2). The row is written last, so 9 replaces the 7 that
  // SetColumn put there.
  m.SetLine(0, col);
  EXPECT_EQ(Elements(m), (std::vector<TData>{7, 8, 9, 4, 5, 8, 1, 1, 9}));
}
