// Layouts the strip layout tests start from.
#pragma once

#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

/// Appends the closed rectangle [x0, x1] x [y0, y1] as four segments (Atr 1),
/// counter-clockwise from (x0, y0).
inline void RectOutline(TContour& C, Real x0, Real y0, Real x1, Real y1)
{
  C.AddItem(new TLineSeg(x0, y0, x1, y0, 1));
  C.AddItem(new TLineSeg(x1, y0, x1, y1, 1));
  C.AddItem(new TLineSeg(x1, y1, x0, y1, 1));
  C.AddItem(new TLineSeg(x0, y1, x0, y0, 1));
}

/// The layout of a 50 x 16 rectangle lying at (100, 200) in the model plane,
/// bridge 1.5, as Make1Det leaves it: centre (125, 208), Angle 360, step
/// 16.5, one position (0, 0, 0).
inline void Rect50x16Layout(TPlaceDetails& L)
{
  RectOutline(L.Detail, 100, 200, 150, 216);
  L.GapByStep = 1.5;
}
