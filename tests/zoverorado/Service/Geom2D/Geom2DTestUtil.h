// Helpers of the plane geometry tests: points compared within a tolerance,
// polygon contours, round trips through the memory form of the binary
// stream, and readable texts in failure messages.
#pragma once

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/Contour.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <vector>

inline constexpr Real kPi = 3.14159265358979323846;

/// A real array of the values given (knots, weights).
inline TAReal Reals(std::initializer_list<Real> v)
{
  TAReal A(16, 16);
  for (Real x : v)
    A.Add(x);
  return A;
}

/// P lies within tol of (x, y) in each coordinate.
inline void ExpectPoint(const TPoint2D& P, Real x, Real y, Real tol = 1e-12)
{
  EXPECT_NEAR(P.x, x, tol);
  EXPECT_NEAR(P.y, y, tol);
}

/// Appends a closed polygon of segments (Atr 1) through the points, in the order given.
inline void Polygon(TContour& C, std::initializer_list<TPoint2D> pts)
{
  const std::vector<TPoint2D> v(pts);
  for (size_t i = 0; i < v.size(); ++i)
    C.AddItem(new TLineSeg(v[i], v[(i + 1) % v.size()], 1));
}

/// Hands what W wrote to R as a stored block would be, optionally as an
/// older stream version.
inline void Reload(const TKmfData& W, TKmfData& R, Integer version = 0)
{
  std::vector<Byte> block;
  W.to(block);
  R.from(block);
  if (version)
    R.SetVersion(version);
}

/// Texts in failure messages as UTF-8.
inline void PrintTo(const TString& s, std::ostream* os) { *os << '"' << s.toUtf8() << '"'; }
