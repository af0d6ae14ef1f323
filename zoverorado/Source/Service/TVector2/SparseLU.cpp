// TSparseLU: a sparse LU with partial pivoting over a column ordering that
// keeps the fill low, analysed once per pattern. Before anything is
// allocated, the factorisation is bounded by a banded one in reverse
// Cuthill-McKee order (b below the diagonal, 2b above for the pivoting fill).
#include "Service/TVector2/TVector2.h"

#include <algorithm>
#include <cmath>
#include <deque>

// The solver's own index checks stay out of the optimised factorisation.
#define EIGEN_NO_DEBUG
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

namespace {

using TSparse = Eigen::SparseMatrix<TData, Eigen::ColMajor, int>;

/// The solver with every subtree of fewer than 16 columns of the elimination
/// tree taken as one supernode: mesh Jacobians have many small subtrees, and
/// dense blocks of them factor faster than their columns one by one.
struct TSupernodalLU : Eigen::SparseLU<TSparse, Eigen::COLAMDOrdering<int>> {
  TSupernodalLU() { m_perfv.relax = 16; }
};

}  // namespace

struct TSparseLU::TImpl {
  TSparse A;
  TSupernodalLU LU;
  bool analysed = false;
  mutable Eigen::Matrix<TData, Eigen::Dynamic, 1> rhs;
};

TSparseLU::TSparseLU() = default;

TSparseLU::~TSparseLU() { delete impl; }

bool TSparseLU::Analyse(const std::vector<std::vector<TSize>>& Rows, std::size_t Budget)
{
  n = static_cast<TSize>(Rows.size());
  delete impl;
  impl = nullptr;
  // Symmetric adjacency without the diagonal.
  std::vector<std::vector<TSize>> adj(static_cast<std::size_t>(n));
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
  // Cuthill-McKee from a vertex of least degree of each component, reversed.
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
  b = 0;
  for (TSize i = 0; i < n; ++i)
    for (TSize j : adj[static_cast<std::size_t>(i)])
      b = std::max(b, std::abs(iperm[static_cast<std::size_t>(i)] - iperm[static_cast<std::size_t>(j)]));
  // The band bound: n rows of 3b + 1 entries.
  bandBytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(3 * b + 1) * sizeof(TData);
  if (bandBytes > Budget)
    return false;
  impl = new TImpl;
  std::vector<Eigen::Triplet<TData, int>> entries;
  for (TSize i = 0; i < n; ++i) {
    entries.emplace_back(static_cast<int>(i), static_cast<int>(i), 0.0);
    for (TSize j : Rows[static_cast<std::size_t>(i)])
      if (j != i && j >= 0 && j < n)
        entries.emplace_back(static_cast<int>(i), static_cast<int>(j), 0.0);
  }
  impl->A.resize(static_cast<int>(n), static_cast<int>(n));
  impl->A.setFromTriplets(entries.begin(), entries.end());
  impl->A.makeCompressed();
  impl->LU.analyzePattern(impl->A);
  impl->analysed = true;
  return true;
}

void TSparseLU::Clear()
{
  if (impl)
    std::fill(impl->A.valuePtr(), impl->A.valuePtr() + impl->A.nonZeros(), 0.0);
}

void TSparseLU::Add(TSize i, TSize j, TData v)
{
  impl->A.coeffRef(static_cast<int>(i), static_cast<int>(j)) += v;
}

bool TSparseLU::Factor()
{
  if (!impl || !impl->analysed)
    return false;
  impl->LU.factorize(impl->A);
  return impl->LU.info() == Eigen::Success;
}

void TSparseLU::Solve(std::vector<TData>& y) const
{
  if (!impl)
    return;
  impl->rhs = Eigen::Map<const Eigen::Matrix<TData, Eigen::Dynamic, 1>>(y.data(), static_cast<Eigen::Index>(y.size()));
  const Eigen::Matrix<TData, Eigen::Dynamic, 1> x = impl->LU.solve(impl->rhs);
  std::copy(x.data(), x.data() + x.size(), y.begin());
}
