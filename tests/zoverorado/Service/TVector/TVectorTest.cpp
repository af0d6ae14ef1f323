/*
 * Checks three kinds of vector: the dense one, the matrix row that stores a window of columns, and
 * the sparse one that keeps either a plain array or pairs of position and value. Vec builds a
 * dense input and Values reads the storage back. Much of what is checked concerns lengths: which
 * operations resize the target, which keep its length, and what happens to elements beyond the
 * shorter operand. For rows and sparse vectors the cases also fix whether an index means a column
 * or a place in the storage.
 */
#include "Service/TVector/TVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the N stored elements as they lie in memory. For a row this is the window alone, without
// its column offset.
std::vector<TData> Values(const TMathVector& v)
{
  return std::vector<TData>(v.X, v.X + v.N);
}

// The length has to be set first, because assigning a list never resizes the vector.
TMathVector Vec(std::initializer_list<TData> l)
{
  TMathVector v(static_cast<TSize>(l.size()));
  v = l;
  return v;
}

}  // namespace

TEST(MathVector, SetDimension)
{
  TMathVector v = Vec({1, 2});
  // The size does not change, so the fill value 7 is not used. In the next call 9 goes only into
  // the two added elements.
  v.SetDimension(2, 7);
  EXPECT_EQ(Values(v), (std::vector<TData>{1, 2}));
  v.SetDimension(4, 9);
  EXPECT_EQ(Values(v), (std::vector<TData>{1, 2, 9, 9}));
  v.SetDimension(1, 0);
  EXPECT_EQ(Values(v), (std::vector<TData>{1}));
  v.SetDimension(0, 0);
  EXPECT_EQ(v.N, 0);
  EXPECT_EQ(v.X, nullptr);
  TMathVector w = Vec({1});
  // A negative size ends like size 0, with no storage.
  w.SetDimension(-3, 0);
  EXPECT_EQ(w.N, 0);
  EXPECT_EQ(w.X, nullptr);
}

TEST(MathVector, ListAssignmentKeepsTheLength)
{
  TMathVector v(5, 0.0);
  v = {1, 2, 3};
  EXPECT_EQ(Values(v), (std::vector<TData>{1, 2, 3, 0, 0}));
  TMathVector s(2, 0.0);
  s = {1, 2, 3};
  EXPECT_EQ(Values(s), (std::vector<TData>{1, 2}));
  // The empty braces act as an empty list and change nothing; they do not replace s by an empty
  // vector.
  s = {};
  EXPECT_EQ(Values(s), (std::vector<TData>{1, 2}));
}

TEST(MathVector, NormsProductsAndCopies)
{
  const TMathVector v = Vec({3, -4});
  EXPECT_DOUBLE_EQ(v.Norma(), 5.0);
  EXPECT_DOUBLE_EQ(v.SqrNorma(), 25.0);
  EXPECT_DOUBLE_EQ(v.NormaMax(), 4.0);
  EXPECT_DOUBLE_EQ(TMathVector().NormaMax(), 0.0);
  EXPECT_DOUBLE_EQ(v * Vec({2, 1}), 2.0);

  TMathVector c(v);
  c[0] = 100;
  EXPECT_EQ(v[0], 3.0);  // deep copy
  TMathVector a;
  a = v;
  EXPECT_EQ(Values(a), Values(v));
  a /= 2;
  EXPECT_EQ(Values(a), (std::vector<TData>{1.5, -2}));
  a -= Vec({0.5, 1});
  EXPECT_EQ(Values(a), (std::vector<TData>{1, -3}));
  a.Swap(0, 1);
  EXPECT_EQ(Values(a), (std::vector<TData>{-3, 1}));

  TMathVector shortV = Vec({1, 2}), longV = Vec({7, 8, 9});
  // False reports that the source did not fit, yet the part that fits, 7 and 8, has been copied.
  EXPECT_FALSE(shortV.Assign(longV));
  EXPECT_EQ(Values(shortV), (std::vector<TData>{7, 8}));
  TMathVector t = Vec({1, 2, 3});
  // A shorter source leaves the target as it was and still returns true, so true does not tell
  // that elements were copied.
  EXPECT_TRUE(t.Assign(Vec({5})));
  EXPECT_EQ(Values(t), (std::vector<TData>{1, 2, 3}));
  t.SetZero(1);
  EXPECT_EQ(Values(t), (std::vector<TData>{1, 0, 0}));
}

TEST(MathVector, TextForm)
{
  EXPECT_STREQ(Vec({1.5, -2}).toStr().PChar(), "   1.50 .   -2.00 . ");
  EXPECT_STREQ(TMathVector().toStr().PChar(), "");
}

TEST(MathVector, SubVector)
{
  const TMathVector v = Vec({10, 20, 30, 40});
  // True removes the element: positions 1 and 3 go, 10 and 30 stay.
  TArrayOf<bool> mask{false, true, false, true};
  TMathVector r;
  v.SubVector(mask, r);
  EXPECT_EQ(Values(r), (std::vector<TData>{10, 30}));
}

TEST(RowSparseMathVector, WindowAndGuardedRead)
{
  const TData d[] = {5, 6, 7};
  // The constructor takes the last column, 4, inclusively, while EI is one past it, 5. N counts
  // the stored elements, D the columns of the full row.
  TRowSparseMathVector r(6, 2, 4, d);
  EXPECT_EQ(r.N, 3);
  EXPECT_EQ(r.SI, 2);
  EXPECT_EQ(r.EI, 5);
  EXPECT_EQ(r.D, 6);
  const TRowSparseMathVector& c = r;
  EXPECT_EQ(c[1], 0.0);
  EXPECT_EQ(c[5], 0.0);
  EXPECT_EQ(c[2], 5.0);
  EXPECT_EQ(r[2], 7.0);  // the writable access indexes the storage
  EXPECT_EQ(r(3), 6.0);
  // The row times a dense vector reads by column: 0 outside the window.
  EXPECT_DOUBLE_EQ(c * TMathVector(6, 1.0), 18.0);
  // A plain copy of a row reads it by column too.
  const TMathVector plain(r);
  // The copy gets the row's N = 3 elements, but they are columns 0, 1 and 2, so only the first
  // stored value, 5, is among them.
  EXPECT_EQ(Values(plain), (std::vector<TData>{0, 0, 5}));
}

TEST(RowSparseMathVector, BegEndUpdate)
{
  const TData a[] = {0, 0, 3, 0, 5, 0};
  TRowSparseMathVector r(6, 0, 5, a);
  // Zeros are cut at both ends only; the one at column 3 lies between nonzero values and stays
  // stored.
  EXPECT_TRUE(r.BegEndUpdate());
  EXPECT_EQ(r.SI, 2);
  EXPECT_EQ(r.EI, 5);
  EXPECT_EQ(Values(r), (std::vector<TData>{3, 0, 5}));

  // Values as small as 2e-31 count as zero here, so the window shrinks to column 1.
  const TData b[] = {1e-31, 4, 2e-31};
  TRowSparseMathVector s(3, 0, 2, b);
  EXPECT_TRUE(s.BegEndUpdate());
  EXPECT_EQ(s.SI, 1);
  EXPECT_EQ(s.EI, 2);

  const TData z[] = {0, 0, 0};
  TRowSparseMathVector t(3, 0, 2, z);
  // False means that the window is unchanged, be it because all elements are zero, as here, or
  // because both ends are nonzero, as with f.
  EXPECT_FALSE(t.BegEndUpdate());
  EXPECT_EQ(t.N, 3);
  const TData f[] = {7, 0, 7};
  TRowSparseMathVector u(3, 0, 2, f);
  EXPECT_FALSE(u.BegEndUpdate());
  EXPECT_EQ(u.EI, 3);
}

TEST(RowSparseMathVector, AssignTakesTheWindowsColumns)
{
  TRowSparseMathVector r(4, 1, 2);
  EXPECT_TRUE(r.Assign(Vec({10, 20, 30, 40})));
  EXPECT_EQ(Values(r), (std::vector<TData>{20, 30}));
  EXPECT_TRUE(r.Assign(Vec({1, 2, 3})));  // reaches exactly to the window's end
  EXPECT_EQ(Values(r), (std::vector<TData>{2, 3}));
  // The window needs columns 1 and 2, but the source ends at column 1; the row is refused as a
  // whole, not filled in part.
  EXPECT_FALSE(r.Assign(Vec({1, 2})));
  EXPECT_EQ(Values(r), (std::vector<TData>{2, 3}));
}

TEST(SparseMathVector, InitFromDense)
{
  TSparseMathVector s;
  // One nonzero among seven is well below the limit 3*7/4 = 5, yet the vector stays dense, so its
  // length matters as well.
  s.Init(Vec({1, 0, 0, 0, 0, 0, 0}), 0.0);
  EXPECT_EQ(s.IX, nullptr);
  EXPECT_EQ(s.N, 7);

  TMathVector ten(10, 0.0);
  for (int i = 0; i < 8; ++i)
    ten[i] = i + 1;
  s.Init(ten, 0.0);
  EXPECT_EQ(s.IX, nullptr);  // 8 > (3*10)/4
  EXPECT_EQ(s.N, 10);
  // Seven nonzeros equal the limit 30/4 = 7, which is enough for pairs. N then counts pairs
  // instead of positions.
  ten[7] = 0;
  s.Init(ten, 0.0);
  ASSERT_NE(s.IX, nullptr);
  EXPECT_EQ(s.N, 7);
  EXPECT_EQ(s.IX[6], 6);

  // Without any nonzero there are no pairs and no arrays, so a null IX does not by itself mean a
  // dense vector.
  s.Init(TMathVector(12, 0.0), 0.0);
  EXPECT_EQ(s.N, 0);
  EXPECT_EQ(s.X, nullptr);
  EXPECT_EQ(s.IX, nullptr);
}

TEST(SparseMathVector, ElemWalksThePairsOnce)
{
  TMathVector d(10, 0.0);
  d[2] = 5;
  d[7] = 1;
  TSparseMathVector s;
  s.Init(d, 0.0);
  ASSERT_NE(s.IX, nullptr);
  // The caller owns the cursor, starts it at 0 and asks for rising positions. It ends at 2, the
  // number of pairs.
  TSize cur = 0;
  EXPECT_EQ(s.Elem(0, cur), 0.0);
  EXPECT_EQ(cur, 0);
  EXPECT_EQ(s.Elem(2, cur), 5.0);
  EXPECT_EQ(s.Elem(3, cur), 0.0);
  EXPECT_EQ(cur, 1);
  EXPECT_EQ(s.Elem(9, cur), 0.0);
  EXPECT_EQ(cur, 2);
}

TEST(SparseMathVector, CombiningWithDenseVectors)
{
  TMathVector d(10, 0.0);
  d[1] = 2;
  d[5] = 3;
  TSparseMathVector s;
  s.Init(d, 0.0);
  TMathVector four(4, 1.0);
  four += s;  // the pair at position 5 lies beyond the vector
  EXPECT_EQ(Values(four), (std::vector<TData>{1, 3, 1, 1}));
  four -= s;
  EXPECT_EQ(Values(four), (std::vector<TData>{1, 1, 1, 1}));

  TMathVector e(10, 0.0);
  e[5] = 4;
  e[9] = 1;
  TSparseMathVector t;
  t.Init(e, 0.0);
  // Only position 5 occurs in both vectors: 3 * 4 = 12.
  EXPECT_DOUBLE_EQ(s * t, 12.0);
  EXPECT_DOUBLE_EQ(s * TMathVector(10, 2.0), 10.0);
  EXPECT_DOUBLE_EQ(s * four, 2.0);  // stops at position 5

  TSparseMathVector copy(s);
  ASSERT_NE(copy.IX, nullptr);
  EXPECT_NE(copy.IX, s.IX);
  EXPECT_DOUBLE_EQ(copy * t, 12.0);
  TSparseMathVector dense;
  dense.Init(Vec({1, 2, 3}), 0.0);
  copy = dense;  // the copy takes the source's form
  EXPECT_EQ(copy.IX, nullptr);
  EXPECT_EQ(copy.N, 3);
}
