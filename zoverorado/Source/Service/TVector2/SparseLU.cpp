// TSparseLU: reverse Cuthill-McKee renumbering and a banded LU with partial pivoting.
#include "Service/TVector2/TVector2.h"

#include <algorithm>
#include <cmath>
#include <deque>

bool TSparseLU::Analyse(const std::vector<std::vector<TSize>>& Rows, std::size_t Budget)
{
  n = static_cast<TSize>(Rows.size());
  band.clear();
  band.shrink_to_fit();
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
  perm.clear();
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
  iperm.assign(static_cast<std::size_t>(n), 0);
  for (TSize k = 0; k < n; ++k)
    iperm[static_cast<std::size_t>(perm[static_cast<std::size_t>(k)])] = k;
  b = 0;
  for (TSize i = 0; i < n; ++i)
    for (TSize j : adj[static_cast<std::size_t>(i)])
      b = std::max(b, std::abs(iperm[static_cast<std::size_t>(i)] - iperm[static_cast<std::size_t>(j)]));
  // Row i keeps columns i-b .. i+2b: b below, the diagonal, 2b above for the pivoting fill.
  w = 3 * b + 1;
  bandBytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(w) * sizeof(TData);
  if (bandBytes > Budget)
    return false;
  band.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(w), 0.0);
  piv.assign(static_cast<std::size_t>(n), 0);
  return true;
}

void TSparseLU::Clear() { std::fill(band.begin(), band.end(), 0.0); }

void TSparseLU::Add(TSize i, TSize j, TData v)
{
  at(iperm[static_cast<std::size_t>(i)], iperm[static_cast<std::size_t>(j)]) += v;
}

bool TSparseLU::Factor()
{
  for (TSize k = 0; k < n; ++k) {
    const TSize last = std::min(n - 1, k + b);
    TSize p = k;
    for (TSize i = k + 1; i <= last; ++i)
      if (std::fabs(at(i, k)) > std::fabs(at(p, k)))
        p = i;
    piv[static_cast<std::size_t>(k)] = p;
    if (at(p, k) == 0.0)
      return false;
    const TSize right = std::min(n - 1, k + 2 * b);
    if (p != k)
      for (TSize j = k; j <= right; ++j)
        std::swap(at(k, j), at(p, j));
    const TData d = at(k, k);
    for (TSize i = k + 1; i <= last; ++i) {
      TData& lik = at(i, k);
      if (lik == 0.0)
        continue;
      lik /= d;
      for (TSize j = k + 1; j <= right; ++j)
        at(i, j) -= lik * at(k, j);
    }
  }
  return true;
}

void TSparseLU::Solve(std::vector<TData>& y) const
{
  std::vector<TData> z(static_cast<std::size_t>(n));
  for (TSize k = 0; k < n; ++k)
    z[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(perm[static_cast<std::size_t>(k)])];
  for (TSize k = 0; k < n; ++k) {
    const TSize p = piv[static_cast<std::size_t>(k)];
    if (p != k)
      std::swap(z[static_cast<std::size_t>(k)], z[static_cast<std::size_t>(p)]);
    const TSize last = std::min(n - 1, k + b);
    for (TSize i = k + 1; i <= last; ++i)
      z[static_cast<std::size_t>(i)] -= at(i, k) * z[static_cast<std::size_t>(k)];
  }
  for (TSize k = n - 1; k >= 0; --k) {
    const TSize right = std::min(n - 1, k + 2 * b);
    TData s = z[static_cast<std::size_t>(k)];
    for (TSize j = k + 1; j <= right; ++j)
      s -= at(k, j) * z[static_cast<std::size_t>(j)];
    z[static_cast<std::size_t>(k)] = s / at(k, k);
  }
  for (TSize k = 0; k < n; ++k)
    y[static_cast<std::size_t>(perm[static_cast<std::size_t>(k)])] = z[static_cast<std::size_t>(k)];
}
