#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Service/TVector2/TVector2.h"

namespace {

/// A sparse system: the pattern by rows and a value for each entry of it.
struct TSystem {
  std::vector<std::vector<TSize>> rows;
  std::function<TData(TSize, TSize)> value;
};

/// The x = 1, 2, 3, ... pattern's right side, the factorisation and the
/// largest error of the solution.
TData SolveError(TSparseLU& lu, const TSystem& s, bool& factored)
{
  const auto n = static_cast<TSize>(s.rows.size());
  std::vector<TData> y(static_cast<std::size_t>(n), 0.0);
  lu.Clear();
  for (TSize i = 0; i < n; ++i) {
    const TData d = s.value(i, i);
    lu.Add(i, i, d);
    y[static_cast<std::size_t>(i)] += d * (i + 1);
    for (TSize j : s.rows[static_cast<std::size_t>(i)]) {
      lu.Add(i, j, s.value(i, j));
      y[static_cast<std::size_t>(i)] += s.value(i, j) * (j + 1);
    }
  }
  factored = lu.Factor();
  if (!factored)
    return 0.0;
  lu.Solve(y);
  TData err = 0.0;
  for (TSize i = 0; i < n; ++i)
    err = std::max(err, std::fabs(y[static_cast<std::size_t>(i)] - (i + 1)));
  return err;
}

/// The 5-point pattern of a k x k grid with two unknowns per node, as the
/// flat blank's Jacobian has: every unknown of a node is linked with both
/// unknowns of the node and of its neighbours.
std::vector<std::vector<TSize>> GridPattern(TSize k)
{
  std::vector<std::vector<TSize>> rows(static_cast<std::size_t>(2 * k * k));
  for (TSize r = 0; r < k; ++r)
    for (TSize c = 0; c < k; ++c) {
      const TSize p = r * k + c;
      std::vector<TSize> nodes{p};
      if (r > 0)
        nodes.push_back(p - k);
      if (r + 1 < k)
        nodes.push_back(p + k);
      if (c > 0)
        nodes.push_back(p - 1);
      if (c + 1 < k)
        nodes.push_back(p + 1);
      for (TSize d = 0; d < 2; ++d)
        for (TSize q : nodes)
          for (TSize e = 0; e < 2; ++e)
            if (2 * q + e != 2 * p + d)
              rows[static_cast<std::size_t>(2 * p + d)].push_back(2 * q + e);
    }
  return rows;
}

TEST(TSparseLUTest, SolvesWithAndWithoutRowExchanges)
{
  // Off-diagonal values that are not symmetric, so that L and U differ.
  auto offDiagonal = [](TSize i, TSize j) { return -1.0 + 0.01 * ((3 * i + 7 * j) % 11); };
  struct TCase {
    const char* name;
    std::function<TData(TSize, TSize)> value;
    TSize rowExchanges;  // factorisations made by the general LU
  } cases[] = {
      // Diagonally dominant: the diagonal pivots pass.
      {"dominant", [&](TSize i, TSize j) { return i == j ? 25.0 + 0.1 * (i % 5) : offDiagonal(i, j); }, 0},
      // Indefinite, both signs on the diagonal, still fit for diagonal pivots.
      {"indefinite", [&](TSize i, TSize j) { return i == j ? (i % 2 ? 30.0 : -30.0) : offDiagonal(i, j); }, 0},
      // A zero diagonal: only row exchanges can factor it.
      {"zero diagonal", [&](TSize i, TSize j) { return i == j ? 0.0 : (j == (i ^ 1) ? 40.0 : offDiagonal(i, j)); }, 1},
  };
  TSparseLU lu;
  const TSystem grid{GridPattern(9), nullptr};
  ASSERT_TRUE(lu.Analyse(grid.rows, std::size_t(1) << 30));
  EXPECT_EQ(lu.Dimension(), 162);
  TSize expected = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool factored = false;
    // The same analysis serves every set of values.
    EXPECT_LT(SolveError(lu, TSystem{grid.rows, c.value}, factored), 1e-9);
    EXPECT_TRUE(factored);
    expected += c.rowExchanges;
    EXPECT_EQ(lu.GeneralFactorisations(), expected);
  }
}

TEST(TSparseLUTest, SingularSystemIsNotFactored)
{
  // Unknown 3 has an empty row and column: no pivot can be found.
  TSparseLU lu;
  const std::vector<std::vector<TSize>> rows{{1}, {0, 2}, {1}, {}};
  ASSERT_TRUE(lu.Analyse(rows, 1 << 20));
  bool factored = true;
  SolveError(lu, TSystem{rows, [](TSize i, TSize j) { return i == 3 ? 0.0 : (i == j ? 4.0 : 1.0); }}, factored);
  EXPECT_FALSE(factored);
}

TEST(TSparseLUTest, NewAnalysisOfAnotherPatternAndTheBudget)
{
  TSparseLU lu;
  auto value = [](TSize i, TSize j) { return i == j ? 10.0 : -1.0 - 0.1 * (i % 3); };
  bool factored = false;
  ASSERT_TRUE(lu.Analyse(GridPattern(12), std::size_t(1) << 30));
  EXPECT_LT(SolveError(lu, TSystem{GridPattern(12), value}, factored), 1e-9);
  // A smaller pattern after a larger one, in the same solver.
  ASSERT_TRUE(lu.Analyse(GridPattern(5), std::size_t(1) << 30));
  EXPECT_EQ(lu.Dimension(), 50);
  EXPECT_LT(SolveError(lu, TSystem{GridPattern(5), value}, factored), 1e-9);
  EXPECT_TRUE(factored);
  // The same pattern again (the next rebuild) keeps the analysis and still solves.
  ASSERT_TRUE(lu.Analyse(GridPattern(5), std::size_t(1) << 30));
  EXPECT_LT(SolveError(lu, TSystem{GridPattern(5), [](TSize i, TSize j) { return i == j ? -7.0 : 0.5; }}, factored),
            1e-9);
  EXPECT_TRUE(factored);
  // Grid 5 x 5 with two unknowns a node: the reverse Cuthill-McKee half band
  // is at most two rows of nodes (2 * 5 * 2 - 1 = 19), so the bound is at least
  // 50 rows of 3b + 1 >= 16 entries.
  EXPECT_GE(lu.BandBytes(), 50u * 16u * sizeof(TData));
  EXPECT_FALSE(lu.Analyse(GridPattern(5), 100));
  EXPECT_FALSE(lu.Factor());
}

}  // namespace
