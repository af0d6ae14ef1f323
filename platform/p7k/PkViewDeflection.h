// The chordal deviation a view draws bodies at.
#pragma once

#include <algorithm>

/// The chordal deviation (mm) at which a view showing things of `size` (the
/// largest side of their box, mm) draws bodies: 1/500 of it, at least
/// 0.01 mm. A mesh finer than this shows nothing more in that view.
inline double PkViewDeflection(double size) { return std::max(size / 500, 0.01); }
