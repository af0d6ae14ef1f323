// Private to the hole builder: the zero and position tests of its profiles.
#pragma once

#include <cmath>

#include "Service/Core/Types.h"

namespace CutholeImpl {
/// The precision of the hole profiles, mm.
constexpr Real Precision = 2e-6;
inline bool Zero(Real v) { return std::fabs(v) <= Precision; }
inline bool Same(Real a, Real b) { return std::fabs(a - b) <= Precision; }
}  // namespace CutholeImpl
