// TGImage: the canvas drawn in the 3D view for previews and debug pictures.
// Each drawing call records one element for the next repaint; the recorded
// elements are what a repaint draws and what tests inspect.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Canvas2D.h"

/// The canvas. Coordinates in millimetres of the view's plane, angles in
/// degrees. The operations are virtual so that a canvas bound to the view
/// can draw as well as record.
class TGImage : public TCanvas2D
{
public:
  /// One recorded element with the pen and colour current when it was drawn.
  struct TElement {
    enum TKind : Integer { eLine, eCircle, eArc, eText } Kind = eLine;
    std::vector<Real> Args;  ///< coordinates in the order of the call
    TPenStyles Pen = psSolid;
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    TString Text;
  };

  std::vector<TElement> Elements;

  TGImage() = default;
  TGImage(const TGImage&) = delete;
  TGImage& operator=(const TGImage&) = delete;
  virtual ~TGImage() = default;

  /// The pen of the elements that follow.
  void drStyle(TPenStyles style) override { Pen = style; }
  /// The colour of the elements that follow.
  void drColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override
  {
    Red = red;
    Green = green;
    Blue = blue;
  }
  void drLine(Real x1, Real y1, Real x2, Real y2) override { Record(TElement::eLine, {x1, y1, x2, y2}); }
  void drCircle(Real x, Real y, Real R) override { Record(TElement::eCircle, {x, y, R}); }
  /// Arc about (x, y) of radius |R| from Sa to Ea counter-clockwise; a
  /// negative R swaps the two angles; R = 0 draws nothing.
  void drArc(Real x, Real y, Real R, Real Sa, Real Ea) override
  {
    if (R == 0)
      return;
    if (R < 0)
      Record(TElement::eArc, {x, y, -R, Ea, Sa});
    else
      Record(TElement::eArc, {x, y, R, Sa, Ea});
  }
  void drText(Real x, Real y, Real angle, Real height, const TString& text) override
  {
    Record(TElement::eText, {x, y, angle, height});
    Elements.back().Text = text;
  }
  /// Forgets the recorded elements.
  void Clear() { Elements.clear(); }

protected:
  void Record(TElement::TKind kind, std::vector<Real> args)
  {
    TElement e;
    e.Kind = kind;
    e.Args = std::move(args);
    e.Pen = Pen;
    e.Red = Red;
    e.Green = Green;
    e.Blue = Blue;
    Elements.push_back(std::move(e));
  }

  TPenStyles Pen = psSolid;
  std::uint8_t Red = 0, Green = 0, Blue = 0;
};
