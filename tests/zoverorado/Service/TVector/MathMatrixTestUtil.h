// Helpers of the matrix tests: matrices from a list of elements, their
// elements as a list, and an element-wise comparison.
#pragma once

#include "Service/TVector/TVector.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

/// An m x n matrix of type t, zeroed, then filled row by row from l.
inline TMathMatrix Make(TSize m, TSize n, std::initializer_list<TData> l,
                        TMathMatrix::MathMatrixType t = TMathMatrix::mt_GENERAL)
{
  TMathMatrix a(m, n, t);
  a.SetZero();
  a = l;
  return a;
}

/// Every element, row by row.
inline std::vector<TData> Elements(const TMathMatrix& m)
{
  std::vector<TData> v;
  for (TSize i = 0; i < m.Lines; ++i)
    for (TSize j = 0; j < m.Columns; ++j)
      v.push_back(m.GetElem(i, j));
  return v;
}

/// The lists agree in size and element by element within eps.
inline void ExpectNear(const std::vector<TData>& a, const std::vector<TData>& b, TData eps)
{
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], b[i], eps) << "element " << i;
}
