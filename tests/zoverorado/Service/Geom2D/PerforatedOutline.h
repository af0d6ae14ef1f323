// A large outline for the collision and layout tests and benchmarks: a
// 200 x 80 plate with R5 corners and 400 holes of diameter 4, each hole
// made of four quarter arcs (1608 items in all).
#pragma once

#include "Service/Geom2D/Contour.h"

#include <numbers>

/// The plate centred at (cx, cy): bottom side, corner, right side, corner ...
/// counter-clockwise, then the holes in a 40 x 10 grid at pitches 4.8 and 7.2.
inline void PerforatedOutline(TContour& C, Real cx = 0, Real cy = 0)
{
  constexpr Real q = std::numbers::pi / 2;
  C.AddItem(new TLineSeg(cx - 95, cy - 40, cx + 95, cy - 40, 1));
  C.AddItem(new TArc(cx + 95, cy - 35, 5, -q, 0, 1));
  C.AddItem(new TLineSeg(cx + 100, cy - 35, cx + 100, cy + 35, 1));
  C.AddItem(new TArc(cx + 95, cy + 35, 5, 0, q, 1));
  C.AddItem(new TLineSeg(cx + 95, cy + 40, cx - 95, cy + 40, 1));
  C.AddItem(new TArc(cx - 95, cy + 35, 5, q, 2 * q, 1));
  C.AddItem(new TLineSeg(cx - 100, cy + 35, cx - 100, cy - 35, 1));
  C.AddItem(new TArc(cx - 95, cy - 35, 5, 2 * q, 3 * q, 1));
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 4; ++k)
        C.AddItem(new TArc(cx - 93.6 + 4.8 * i, cy - 32.4 + 7.2 * j, 2, k * q, (k + 1) * q, 1));
}
