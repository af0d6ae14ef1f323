// The narrow drawing interface through which plane geometry draws its debug
// pictures. The OpenGL canvas (TGImage, in Service/GImage) implements it.
#pragma once

#include <cstdint>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

/// Coordinates in millimetres of the picture's plane, angles in degrees.
class TCanvas2D
{
public:
  enum TPenStyles : Integer {
    psUnknown = 0,
    psSolid = 1,
    psThinSolid = 2,
    psDash = 3,
    psDot = 4,
    psDashDot = 5,
    psDashDotDot = 6,
    psClear = 7,
    psInsideFrame = 8
  };

  virtual ~TCanvas2D() = default;

  /// The pen of the elements that follow.
  virtual void drStyle(TPenStyles style) = 0;
  /// The colour of the elements that follow.
  virtual void drColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;
  virtual void drLine(Real x1, Real y1, Real x2, Real y2) = 0;
  virtual void drCircle(Real x, Real y, Real R) = 0;
  /// Arc about (x, y) of radius |R| from Sa to Ea counter-clockwise; a
  /// negative R swaps the two angles; R = 0 draws nothing.
  virtual void drArc(Real x, Real y, Real R, Real Sa, Real Ea) = 0;
  virtual void drText(Real x, Real y, Real angle, Real height, const TString& text) = 0;
};
