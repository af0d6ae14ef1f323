// TSparseLU: a sparse LU over a symmetric pattern, analysed once.
//
// Analyse numbers the unknowns by approximate minimum degree (postordered
// along the elimination tree), works out the structure of the factors and
// groups columns of equal structure into supernodes; every array of the
// factorisation is sized there and kept, so that Factor allocates nothing.
// Factor eliminates supernode by supernode with dense blocks, taking the
// diagonal pivots of that numbering as long as each one passes the
// threshold test of partial pivoting (at least 1e-4 of the largest entry of
// its column) and the factors solve a check system A x = A e to the
// rounding of a stable factorisation; otherwise that factorisation is done
// again by the general supernodal LU with partial pivoting over a column
// ordering. Each solve with the diagonal pivots takes one step of iterative
// refinement. A new analysis of the pattern last analysed keeps everything.
// Before anything is allocated, the factorisation is bounded by a banded one
// in reverse Cuthill-McKee order (b below the diagonal, 2b above for the
// pivoting fill).
#include "Service/TVector2/TVector2.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

// The solver's own index checks stay out of the optimised factorisation.
#define EIGEN_NO_DEBUG
#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

namespace {

using TSparse = Eigen::SparseMatrix<TData, Eigen::ColMajor, int>;
using TBlock = Eigen::Matrix<TData, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor>;
using TBlockMap = Eigen::Map<TBlock, Eigen::Unaligned, Eigen::OuterStride<>>;
using TVec = Eigen::Matrix<TData, Eigen::Dynamic, 1>;

/// The general solver with every subtree of fewer than 16 columns of the
/// elimination tree taken as one supernode: mesh Jacobians have many small
/// subtrees, and dense blocks of them factor faster than their columns one
/// by one.
struct TSupernodalLU : Eigen::SparseLU<TSparse, Eigen::COLAMDOrdering<int>> {
  TSupernodalLU() { m_perfv.relax = 16; }
};

/// A diagonal pivot below this share of the largest entry of its column is refused.
constexpr TData pivotThreshold = 0.0001;
/// The residual of the check solve allowed, relative to |A| |x| + |b|.
constexpr TData stableResidual = 1e-10;

}  // namespace

struct TSparseLU::TImpl {
  // The pattern in the caller's numbering, by rows (columns ascending), and
  // for each entry its place in the factor's storage.
  std::vector<int> rowStart, colIndex;
  std::vector<TData> values;
  std::vector<std::size_t> slot;
  // perm[k]: the caller's unknown eliminated k-th; iperm its inverse.
  std::vector<int> perm, iperm;
  // Supernodes: first column, row lists (the supernode's own columns first,
  // then the rows below, ascending), and the offsets of their panels. The
  // panel of supernode s is m x w (column-major) and holds the diagonal
  // block and L below it; the panel of U to the right of the diagonal block
  // is w x (m - w), also column-major.
  std::vector<int> superStart, superOf, rowsStart, rows;
  std::vector<std::size_t> lOffset, uOffset;
  std::vector<TData> factor;
  // Work arrays: the update block, relative row positions, the right side.
  std::vector<TData> update;
  std::vector<int> relative;
  mutable std::vector<TData> work;
  bool ready = false;   // the structure above is analysed
  bool general = false; // the last Factor fell back to the general solver
  // The general solver with partial pivoting, made on first need.
  TSparse A;
  std::unique_ptr<TSupernodalLU> lu;
  mutable TVec rhs;

  TSize Supernodes() const { return static_cast<TSize>(superStart.size()) - 1; }
  bool FactorStatic();
  /// The pattern as the caller gave it to the last analysis.
  std::vector<std::size_t> callerStart;
  std::vector<TSize> callerIndex;
  bool Same(const std::vector<std::vector<TSize>>& Rows) const;
  /// Whether the factors of FactorStatic solve a test system as a stable factorisation would.
  bool Stable();
  /// Solves with the factors of FactorStatic, in place.
  void Substitute(std::vector<TData>& y) const;
  /// r = b - A x; returns the largest |r_i|.
  TData Residual(const std::vector<TData>& x, const std::vector<TData>& b, std::vector<TData>& r) const;
  std::vector<TData> given, correction, check;
  bool FactorGeneral();
};

TSparseLU::TSparseLU() = default;

TSparseLU::~TSparseLU() { delete impl; }

namespace {

/// The half band of the reverse Cuthill-McKee numbering of a symmetric adjacency.
TSize ReverseCuthillMcKeeBand(const std::vector<std::vector<TSize>>& adj)
{
  const auto n = static_cast<TSize>(adj.size());
  std::vector<TSize> perm;
  perm.reserve(static_cast<std::size_t>(n));
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  std::vector<TSize> order(static_cast<std::size_t>(n));
  for (TSize i = 0; i < n; ++i)
    order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](TSize a, TSize c) {
    return adj[static_cast<std::size_t>(a)].size() < adj[static_cast<std::size_t>(c)].size();
  });
  for (TSize start : order) {
    if (seen[static_cast<std::size_t>(start)])
      continue;
    std::deque<TSize> queue{start};
    seen[static_cast<std::size_t>(start)] = 1;
    while (!queue.empty()) {
      const TSize v = queue.front();
      queue.pop_front();
      perm.push_back(v);
      std::vector<TSize> next;
      for (TSize u : adj[static_cast<std::size_t>(v)])
        if (!seen[static_cast<std::size_t>(u)]) {
          seen[static_cast<std::size_t>(u)] = 1;
          next.push_back(u);
        }
      std::stable_sort(next.begin(), next.end(), [&](TSize a, TSize c) {
        return adj[static_cast<std::size_t>(a)].size() < adj[static_cast<std::size_t>(c)].size();
      });
      queue.insert(queue.end(), next.begin(), next.end());
    }
  }
  std::reverse(perm.begin(), perm.end());
  std::vector<TSize> iperm(static_cast<std::size_t>(n), 0);
  for (TSize k = 0; k < n; ++k)
    iperm[static_cast<std::size_t>(perm[static_cast<std::size_t>(k)])] = k;
  TSize b = 0;
  for (TSize i = 0; i < n; ++i)
    for (TSize j : adj[static_cast<std::size_t>(i)])
      b = std::max(b, std::abs(iperm[static_cast<std::size_t>(i)] - iperm[static_cast<std::size_t>(j)]));
  return b;
}

}  // namespace

bool TSparseLU::Analyse(const std::vector<std::vector<TSize>>& Rows, std::size_t Budget)
{
  general = 0;
  if (impl && impl->ready && impl->Same(Rows)) {
    // The pattern of the last analysis (the next rebuild of one blank): all of it stands.
    impl->general = false;
    if (bandBytes <= Budget)
      return true;
    delete impl;
    impl = nullptr;
    return false;
  }
  n = static_cast<TSize>(Rows.size());
  const auto N = static_cast<std::size_t>(n);
  // Symmetric adjacency without the diagonal.
  std::vector<std::vector<TSize>> adj(N);
  for (TSize i = 0; i < n; ++i)
    for (TSize j : Rows[static_cast<std::size_t>(i)])
      if (j != i && j >= 0 && j < n) {
        adj[static_cast<std::size_t>(i)].push_back(j);
        adj[static_cast<std::size_t>(j)].push_back(i);
      }
  for (auto& a : adj) {
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
  }
  b = ReverseCuthillMcKeeBand(adj);
  // The band bound: n rows of 3b + 1 entries.
  bandBytes = N * static_cast<std::size_t>(3 * b + 1) * sizeof(TData);
  if (bandBytes > Budget) {
    delete impl;
    impl = nullptr;
    return false;
  }
  // The arrays of an earlier analysis are reused.
  if (!impl)
    impl = new TImpl;
  TImpl& I = *impl;
  I.ready = false;
  I.general = false;
  I.lu.reset();

  // The pattern by rows, the diagonal included.
  I.rowStart.assign(N + 1, 0);
  I.colIndex.clear();
  for (std::size_t i = 0; i < N; ++i) {
    const auto& a = adj[i];
    auto at = std::lower_bound(a.begin(), a.end(), static_cast<TSize>(i));
    I.colIndex.insert(I.colIndex.end(), a.begin(), at);
    I.colIndex.push_back(static_cast<int>(i));
    I.colIndex.insert(I.colIndex.end(), at, a.end());
    I.rowStart[i + 1] = static_cast<int>(I.colIndex.size());
  }
  I.values.assign(I.colIndex.size(), 0.0);

  // Approximate minimum degree on the pattern.
  {
    TSparse P(static_cast<int>(n), static_cast<int>(n));
    std::vector<Eigen::Triplet<TData, int>> entries;
    entries.reserve(I.colIndex.size());
    for (std::size_t i = 0; i < N; ++i)
      for (int k = I.rowStart[i]; k < I.rowStart[i + 1]; ++k)
        entries.emplace_back(static_cast<int>(i), I.colIndex[static_cast<std::size_t>(k)], 1.0);
    P.setFromTriplets(entries.begin(), entries.end());
    Eigen::AMDOrdering<int> amd;
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> pinv;
    amd(P, pinv);
    // pinv maps the position of elimination to the unknown.
    I.perm.assign(N, 0);
    for (std::size_t k = 0; k < N; ++k)
      I.perm[k] = pinv.indices()(static_cast<Eigen::Index>(k));
  }
  I.iperm.assign(N, 0);
  for (std::size_t k = 0; k < N; ++k)
    I.iperm[static_cast<std::size_t>(I.perm[k])] = static_cast<int>(k);

  // Elimination tree of the permuted pattern, then its postorder.
  auto etree = [&](std::vector<int>& parent) {
    parent.assign(N, -1);
    std::vector<int> ancestor(N, -1);
    for (std::size_t k = 0; k < N; ++k) {
      const auto u = static_cast<std::size_t>(I.perm[k]);
      for (int e = I.rowStart[u]; e < I.rowStart[u + 1]; ++e) {
        int i = I.iperm[static_cast<std::size_t>(I.colIndex[static_cast<std::size_t>(e)])];
        while (i != -1 && i < static_cast<int>(k)) {
          const int next = ancestor[static_cast<std::size_t>(i)];
          ancestor[static_cast<std::size_t>(i)] = static_cast<int>(k);
          if (next == -1)
            parent[static_cast<std::size_t>(i)] = static_cast<int>(k);
          i = next;
        }
      }
    }
  };
  std::vector<int> parent;
  etree(parent);
  {
    std::vector<int> head(N, -1), next(N, -1), stack, post;
    post.reserve(N);
    for (int j = static_cast<int>(N) - 1; j >= 0; --j)
      if (parent[static_cast<std::size_t>(j)] != -1) {
        next[static_cast<std::size_t>(j)] = head[static_cast<std::size_t>(parent[static_cast<std::size_t>(j)])];
        head[static_cast<std::size_t>(parent[static_cast<std::size_t>(j)])] = j;
      }
    for (std::size_t r = 0; r < N; ++r) {
      if (parent[r] != -1)
        continue;
      stack.push_back(static_cast<int>(r));
      while (!stack.empty()) {
        const int p = stack.back();
        const int c = head[static_cast<std::size_t>(p)];
        if (c == -1) {
          stack.pop_back();
          post.push_back(p);
        } else {
          head[static_cast<std::size_t>(p)] = next[static_cast<std::size_t>(c)];
          stack.push_back(c);
        }
      }
    }
    std::vector<int> perm(N);
    for (std::size_t k = 0; k < N; ++k)
      perm[k] = I.perm[static_cast<std::size_t>(post[k])];
    I.perm.swap(perm);
    for (std::size_t k = 0; k < N; ++k)
      I.iperm[static_cast<std::size_t>(I.perm[k])] = static_cast<int>(k);
  }
  etree(parent);

  // The structure of each column of L: its own entries below the diagonal
  // and those its children pass up.
  std::vector<std::vector<int>> colRows(N);
  {
    std::vector<int> mark(N, -1);
    std::vector<int> head(N, -1), next(N, -1);
    for (int j = static_cast<int>(N) - 1; j >= 0; --j)
      if (parent[static_cast<std::size_t>(j)] != -1) {
        next[static_cast<std::size_t>(j)] = head[static_cast<std::size_t>(parent[static_cast<std::size_t>(j)])];
        head[static_cast<std::size_t>(parent[static_cast<std::size_t>(j)])] = j;
      }
    for (std::size_t j = 0; j < N; ++j) {
      auto& r = colRows[j];
      const int jj = static_cast<int>(j);
      r.push_back(jj);
      mark[j] = jj;
      auto take = [&](int i) {
        if (i > jj && mark[static_cast<std::size_t>(i)] != jj) {
          mark[static_cast<std::size_t>(i)] = jj;
          r.push_back(i);
        }
      };
      const auto u = static_cast<std::size_t>(I.perm[j]);
      for (int e = I.rowStart[u]; e < I.rowStart[u + 1]; ++e)
        take(I.iperm[static_cast<std::size_t>(I.colIndex[static_cast<std::size_t>(e)])]);
      for (int c = head[j]; c != -1; c = next[static_cast<std::size_t>(c)])
        for (int i : colRows[static_cast<std::size_t>(c)])
          take(i);
      std::sort(r.begin(), r.end());
    }
  }
  // Supernodes: a column joins its predecessor when it is the predecessor's
  // parent and the predecessor's structure is its own and the column itself.
  I.superStart.clear();
  I.superOf.assign(N, 0);
  for (std::size_t j = 0; j < N; ++j) {
    if (j == 0 || parent[j - 1] != static_cast<int>(j) || colRows[j - 1].size() != colRows[j].size() + 1)
      I.superStart.push_back(static_cast<int>(j));
    I.superOf[j] = static_cast<int>(I.superStart.size()) - 1;
  }
  I.superStart.push_back(static_cast<int>(N));
  const TSize S = I.Supernodes();
  I.rowsStart.assign(static_cast<std::size_t>(S) + 1, 0);
  I.rows.clear();
  I.lOffset.assign(static_cast<std::size_t>(S) + 1, 0);
  I.uOffset.assign(static_cast<std::size_t>(S) + 1, 0);
  std::size_t maxBelow = 0, maxRows = 0;
  for (TSize s = 0; s < S; ++s) {
    const auto f = static_cast<std::size_t>(I.superStart[static_cast<std::size_t>(s)]);
    const auto w = static_cast<std::size_t>(I.superStart[static_cast<std::size_t>(s) + 1]) - f;
    const auto& r = colRows[f];
    I.rows.insert(I.rows.end(), r.begin(), r.end());
    I.rowsStart[static_cast<std::size_t>(s) + 1] = static_cast<int>(I.rows.size());
    const std::size_t m = r.size();
    I.lOffset[static_cast<std::size_t>(s) + 1] = I.lOffset[static_cast<std::size_t>(s)] + m * w;
    I.uOffset[static_cast<std::size_t>(s) + 1] = I.uOffset[static_cast<std::size_t>(s)] + (m - w) * w;
    maxBelow = std::max(maxBelow, m - w);
    maxRows = std::max(maxRows, m);
  }
  const std::size_t lSize = I.lOffset[static_cast<std::size_t>(S)];
  // The factors and the update block are known now; the bound takes them
  // in should they exceed the band.
  bandBytes = std::max(bandBytes, (lSize + I.uOffset[static_cast<std::size_t>(S)] + maxBelow * maxBelow) * sizeof(TData));
  if (bandBytes > Budget) {
    delete impl;
    impl = nullptr;
    return false;
  }
  I.factor.assign(lSize + I.uOffset[static_cast<std::size_t>(S)], 0.0);
  I.update.assign(maxBelow * maxBelow, 0.0);
  I.relative.assign(maxRows, 0);
  I.work.assign(N, 0.0);

  // The place of every entry of the pattern in the factor's storage.
  I.slot.assign(I.colIndex.size(), 0);
  auto position = [&](TSize s, int row) {
    const auto b0 = I.rows.begin() + I.rowsStart[static_cast<std::size_t>(s)];
    const auto b1 = I.rows.begin() + I.rowsStart[static_cast<std::size_t>(s) + 1];
    return static_cast<std::size_t>(std::lower_bound(b0, b1, row) - b0);
  };
  for (std::size_t i = 0; i < N; ++i)
    for (int e = I.rowStart[i]; e < I.rowStart[i + 1]; ++e) {
      const int r = I.iperm[i];
      const int c = I.iperm[static_cast<std::size_t>(I.colIndex[static_cast<std::size_t>(e)])];
      const int t = I.superOf[static_cast<std::size_t>(std::min(r, c))];
      const auto f = static_cast<std::size_t>(I.superStart[static_cast<std::size_t>(t)]);
      const auto w = static_cast<std::size_t>(I.superStart[static_cast<std::size_t>(t) + 1]) - f;
      const auto m = static_cast<std::size_t>(I.rowsStart[static_cast<std::size_t>(t) + 1] -
                                              I.rowsStart[static_cast<std::size_t>(t)]);
      std::size_t at;
      if (r >= c || static_cast<std::size_t>(c) < f + w)
        // Below the diagonal or in the diagonal block: the panel of L.
        at = I.lOffset[static_cast<std::size_t>(t)] + (static_cast<std::size_t>(c) - f) * m + position(t, r);
      else
        at = lSize + I.uOffset[static_cast<std::size_t>(t)] + (position(t, c) - w) * w + (static_cast<std::size_t>(r) - f);
      I.slot[static_cast<std::size_t>(e)] = at;
    }
  I.callerStart.assign(1, 0);
  I.callerIndex.clear();
  for (const auto& r : Rows) {
    I.callerIndex.insert(I.callerIndex.end(), r.begin(), r.end());
    I.callerStart.push_back(I.callerIndex.size());
  }
  I.ready = true;
  return true;
}

bool TSparseLU::TImpl::Same(const std::vector<std::vector<TSize>>& Rows) const
{
  if (Rows.size() + 1 != callerStart.size())
    return false;
  for (std::size_t i = 0; i < Rows.size(); ++i)
    if (Rows[i].size() != callerStart[i + 1] - callerStart[i] ||
        !std::equal(Rows[i].begin(), Rows[i].end(), callerIndex.begin() + static_cast<std::ptrdiff_t>(callerStart[i])))
      return false;
  return true;
}

void TSparseLU::Clear()
{
  if (impl)
    std::fill(impl->values.begin(), impl->values.end(), 0.0);
}

void TSparseLU::Add(TSize i, TSize j, TData v)
{
  TImpl& I = *impl;
  const auto b0 = I.colIndex.begin() + I.rowStart[static_cast<std::size_t>(i)];
  const auto b1 = I.colIndex.begin() + I.rowStart[static_cast<std::size_t>(i) + 1];
  I.values[static_cast<std::size_t>(std::lower_bound(b0, b1, static_cast<int>(j)) - I.colIndex.begin())] += v;
}

bool TSparseLU::Factor()
{
  if (!impl || !impl->ready)
    return false;
  impl->general = false;
  if (impl->FactorStatic() && impl->Stable())
    return true;
  impl->general = true;
  ++general;
  return impl->FactorGeneral();
}

bool TSparseLU::TImpl::FactorStatic()
{
  std::fill(factor.begin(), factor.end(), 0.0);
  for (std::size_t e = 0; e < values.size(); ++e)
    factor[slot[e]] = values[e];
  const TSize S = Supernodes();
  const std::size_t lSize = lOffset[static_cast<std::size_t>(S)];
  for (TSize s = 0; s < S; ++s) {
    const auto f = static_cast<std::size_t>(superStart[static_cast<std::size_t>(s)]);
    const auto w = static_cast<std::size_t>(superStart[static_cast<std::size_t>(s) + 1]) - f;
    const int* R = rows.data() + rowsStart[static_cast<std::size_t>(s)];
    const auto m = static_cast<std::size_t>(rowsStart[static_cast<std::size_t>(s) + 1] - rowsStart[static_cast<std::size_t>(s)]);
    const std::size_t mb = m - w;
    TData* L = factor.data() + lOffset[static_cast<std::size_t>(s)];
    TData* U = factor.data() + lSize + uOffset[static_cast<std::size_t>(s)];
    // The panel, column by column, with the diagonal pivots.
    for (std::size_t k = 0; k < w; ++k) {
      TData* col = L + k * m;
      const TData pivot = col[k];
      TData largest = 0.0;
      for (std::size_t i = k + 1; i < m; ++i)
        largest = std::max(largest, std::fabs(col[i]));
      if (!(std::fabs(pivot) > 0.0) || std::fabs(pivot) < pivotThreshold * largest || !std::isfinite(pivot))
        return false;
      for (std::size_t i = k + 1; i < m; ++i)
        col[i] /= pivot;
      for (std::size_t c = k + 1; c < w; ++c) {
        TData* dst = L + c * m;
        const TData u = dst[k];
        if (u != 0.0)
          for (std::size_t i = k + 1; i < m; ++i)
            dst[i] -= col[i] * u;
      }
    }
    if (mb == 0)
      continue;
    // U to the right of the diagonal block: the unit lower triangle's solve.
    TBlockMap Ld(L, static_cast<Eigen::Index>(w), static_cast<Eigen::Index>(w), Eigen::OuterStride<>(static_cast<Eigen::Index>(m)));
    TBlockMap Ur(U, static_cast<Eigen::Index>(w), static_cast<Eigen::Index>(mb), Eigen::OuterStride<>(static_cast<Eigen::Index>(w)));
    Ld.triangularView<Eigen::UnitLower>().solveInPlace(Ur);
    // The update of the rows and columns below: W = L below * U right.
    TBlockMap Lb(L + w, static_cast<Eigen::Index>(mb), static_cast<Eigen::Index>(w), Eigen::OuterStride<>(static_cast<Eigen::Index>(m)));
    TBlockMap W(update.data(), static_cast<Eigen::Index>(mb), static_cast<Eigen::Index>(mb), Eigen::OuterStride<>(static_cast<Eigen::Index>(mb)));
    W.noalias() = Lb * Ur;
    // W goes to the supernodes that own its columns (lower part) and rows
    // (upper part); their columns are consecutive in R.
    const int* B = R + w;
    for (std::size_t g = 0; g < mb;) {
      const int t = superOf[static_cast<std::size_t>(B[g])];
      const auto tf = static_cast<std::size_t>(superStart[static_cast<std::size_t>(t)]);
      const auto tw = static_cast<std::size_t>(superStart[static_cast<std::size_t>(t) + 1]) - tf;
      const int* TR = rows.data() + rowsStart[static_cast<std::size_t>(t)];
      const auto tm = static_cast<std::size_t>(rowsStart[static_cast<std::size_t>(t) + 1] - rowsStart[static_cast<std::size_t>(t)]);
      std::size_t ge = g;
      while (ge < mb && static_cast<std::size_t>(B[ge]) < tf + tw)
        ++ge;
      // Positions of the rows B[g..] in the row list of t.
      for (std::size_t a = g, p = 0; a < mb; ++a) {
        while (TR[p] != B[a])
          ++p;
        relative[a] = static_cast<int>(p);
      }
      TData* TL = factor.data() + lOffset[static_cast<std::size_t>(t)];
      TData* TU = factor.data() + lSize + uOffset[static_cast<std::size_t>(t)];
      for (std::size_t bcol = g; bcol < ge; ++bcol) {
        const std::size_t c = static_cast<std::size_t>(B[bcol]) - tf;
        const TData* wc = update.data() + bcol * mb;
        TData* dst = TL + c * tm;
        // Lower part and the diagonal block: rows a >= the group's first.
        for (std::size_t a = g; a < mb; ++a)
          if (a >= bcol || a < ge)
            dst[relative[a]] -= wc[a];
      }
      // Upper part right of t's diagonal block: rows of the group, columns after it.
      for (std::size_t bcol = ge; bcol < mb; ++bcol) {
        const TData* wc = update.data() + bcol * mb;
        TData* dst = TU + (static_cast<std::size_t>(relative[bcol]) - tw) * tw;
        for (std::size_t a = g; a < ge; ++a)
          dst[static_cast<std::size_t>(B[a]) - tf] -= wc[a];
      }
      g = ge;
    }
  }
  return true;
}

bool TSparseLU::TImpl::FactorGeneral()
{
  const auto N = static_cast<int>(iperm.size());
  if (!lu) {
    std::vector<Eigen::Triplet<TData, int>> entries;
    entries.reserve(colIndex.size());
    for (int i = 0; i < N; ++i)
      for (int k = rowStart[static_cast<std::size_t>(i)]; k < rowStart[static_cast<std::size_t>(i) + 1]; ++k)
        entries.emplace_back(i, colIndex[static_cast<std::size_t>(k)], 0.0);
    A.resize(N, N);
    A.setFromTriplets(entries.begin(), entries.end());
    A.makeCompressed();
    lu = std::make_unique<TSupernodalLU>();
    lu->analyzePattern(A);
  }
  for (int i = 0; i < N; ++i)
    for (int k = rowStart[static_cast<std::size_t>(i)]; k < rowStart[static_cast<std::size_t>(i) + 1]; ++k)
      A.coeffRef(i, colIndex[static_cast<std::size_t>(k)]) = values[static_cast<std::size_t>(k)];
  lu->factorize(A);
  return lu->info() == Eigen::Success;
}

void TSparseLU::Solve(std::vector<TData>& y) const
{
  if (!impl || !impl->ready)
    return;
  TImpl& I = *impl;
  if (I.general) {
    I.rhs = Eigen::Map<const TVec>(y.data(), static_cast<Eigen::Index>(y.size()));
    const TVec x = I.lu->solve(I.rhs);
    std::copy(x.data(), x.data() + x.size(), y.begin());
    return;
  }
  // One step of iterative refinement takes up what the threshold pivots lose.
  I.given.assign(y.begin(), y.end());
  I.Substitute(y);
  I.Residual(y, I.given, I.correction);
  I.Substitute(I.correction);
  for (std::size_t k = 0; k < y.size(); ++k)
    y[k] += I.correction[k];
}

TData TSparseLU::TImpl::Residual(const std::vector<TData>& x, const std::vector<TData>& b, std::vector<TData>& r) const
{
  r.resize(b.size());
  TData largest = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    TData s = b[i];
    for (int e = rowStart[i]; e < rowStart[i + 1]; ++e)
      s -= values[static_cast<std::size_t>(e)] * x[static_cast<std::size_t>(colIndex[static_cast<std::size_t>(e)])];
    r[i] = s;
    largest = std::max(largest, std::fabs(s));
  }
  return largest;
}

bool TSparseLU::TImpl::Stable()
{
  // The solve of A x = A e, e all ones, must leave a residual no larger than
  // the rounding of a backward-stable factorisation would.
  const std::size_t N = iperm.size();
  std::vector<TData>& x = correction;
  given.assign(N, 0.0);
  TData normA = 0.0, normB = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    TData row = 0.0;
    for (int e = rowStart[i]; e < rowStart[i + 1]; ++e) {
      given[i] += values[static_cast<std::size_t>(e)];
      row += std::fabs(values[static_cast<std::size_t>(e)]);
    }
    normA = std::max(normA, row);
    normB = std::max(normB, std::fabs(given[i]));
  }
  x = given;
  Substitute(x);
  TData normX = 0.0;
  for (TData v : x) {
    if (!std::isfinite(v))
      return false;
    normX = std::max(normX, std::fabs(v));
  }
  const TData res = Residual(x, given, check);
  return res <= stableResidual * (normA * normX + normB);
}

void TSparseLU::TImpl::Substitute(std::vector<TData>& y) const
{
  const TImpl& I = *this;
  const auto N = iperm.size();
  std::vector<TData>& z = I.work;
  for (std::size_t k = 0; k < N; ++k)
    z[k] = y[static_cast<std::size_t>(I.perm[k])];
  const TSize S = I.Supernodes();
  const std::size_t lSize = I.lOffset[static_cast<std::size_t>(S)];
  // L z = P y, supernode by supernode.
  for (TSize s = 0; s < S; ++s) {
    const auto f = static_cast<std::size_t>(I.superStart[static_cast<std::size_t>(s)]);
    const auto w = static_cast<std::size_t>(I.superStart[static_cast<std::size_t>(s) + 1]) - f;
    const int* R = I.rows.data() + I.rowsStart[static_cast<std::size_t>(s)];
    const auto m = static_cast<std::size_t>(I.rowsStart[static_cast<std::size_t>(s) + 1] - I.rowsStart[static_cast<std::size_t>(s)]);
    const TData* L = I.factor.data() + I.lOffset[static_cast<std::size_t>(s)];
    for (std::size_t k = 0; k < w; ++k) {
      const TData v = z[f + k];
      if (v == 0.0)
        continue;
      const TData* col = L + k * m;
      for (std::size_t i = k + 1; i < w; ++i)
        z[f + i] -= col[i] * v;
      for (std::size_t i = w; i < m; ++i)
        z[static_cast<std::size_t>(R[i])] -= col[i] * v;
    }
  }
  // U x = z, backwards.
  for (TSize s = S - 1; s >= 0; --s) {
    const auto f = static_cast<std::size_t>(I.superStart[static_cast<std::size_t>(s)]);
    const auto w = static_cast<std::size_t>(I.superStart[static_cast<std::size_t>(s) + 1]) - f;
    const int* R = I.rows.data() + I.rowsStart[static_cast<std::size_t>(s)];
    const auto m = static_cast<std::size_t>(I.rowsStart[static_cast<std::size_t>(s) + 1] - I.rowsStart[static_cast<std::size_t>(s)]);
    const TData* L = I.factor.data() + I.lOffset[static_cast<std::size_t>(s)];
    const TData* U = I.factor.data() + lSize + I.uOffset[static_cast<std::size_t>(s)];
    for (std::size_t c = w; c < m; ++c) {
      const TData v = z[static_cast<std::size_t>(R[c])];
      if (v == 0.0)
        continue;
      const TData* uc = U + (c - w) * w;
      for (std::size_t k = 0; k < w; ++k)
        z[f + k] -= uc[k] * v;
    }
    for (std::size_t k = w; k-- > 0;) {
      const TData v = z[f + k] / L[k * m + k];
      z[f + k] = v;
      for (std::size_t i = 0; i < k; ++i)
        z[f + i] -= L[k * m + i] * v;
    }
  }
  for (std::size_t k = 0; k < N; ++k)
    y[static_cast<std::size_t>(I.perm[k])] = z[k];
}
