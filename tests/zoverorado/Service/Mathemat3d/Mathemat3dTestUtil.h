// Helpers of the space geometry tests: points compared within a tolerance.
#pragma once

#include "Service/Mathemat3d/Mathemat3d.h"

#include <gtest/gtest.h>

/// p lies within eps of (x, y, z) in each coordinate.
inline void ExpectPoint(const TPoint3D& p, Real x, Real y, Real z, Real eps = 1e-12)
{
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}
