// Position callouts of an assembly drawing: every shown part gets a shelf
// with its position number and a leader to its anchor point, placed around
// the view on its right, top and left edges; every part gets its line in the
// specification.
#pragma once

#include <utility>
#include <vector>

#include "Service/Core/TArray.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drModeler.h"

/// One part of the view: its anchor point on the drawing and what its
/// callout and specification line show.
class TPositionDetail : public TPoint2D
{
public:
  Real a = 0;            ///< direction of the anchor from the view's centre, degrees in (-90, 270]
  Integer DC = 0;        ///< detail code in the control model
  Integer Number = 0;    ///< position number
  Integer Suffics = 0;   ///< the detail's suffix
  Integer Count = 0;     ///< quantity
  Integer TypeDetail = 0;  ///< specification section: 5 assembly, 20 detail, 25 standard part

  void Swap(TPositionDetail& P) { std::swap(*this, P); }
};

/// The parts of one assembly view and their callouts, drawn with M.
class TPositionDetails : public TArrayOf<TPositionDetail>
{
public:
  /// The coordinate of a part that is not shown.
  static constexpr Real NoPosition = 999999;
  /// The distance between neighbouring callouts (mm).
  static constexpr Real DText = 15;

  /// Draws with M (borrowed).
  explicit TPositionDetails(TModeler2D& iM) : TArrayOf<TPositionDetail>(64, 64), M(iM) {}
  /// Draws with iM, deleted at destruction when iOwner.
  TPositionDetails(TModeler2D* iM, Boolean iOwner) : TArrayOf<TPositionDetail>(64, 64), M(iM, iOwner) {}
  ~TPositionDetails() override = default;

  /// Appends a part when the control model holds its detail; its position
  /// number is the one the control model gives the detail's row Suffics.
  void Add(Real x, Real y, Integer DC, Integer Suffics, Integer Count, Integer TypeDetail);
  /// Computes the directions from the centre (xv, yv) (above 270 degrees
  /// made negative), writes the specification lines of the parts that are
  /// not shown and removes them, and sorts the rest by direction. xl, xr and
  /// yr are not used.
  void EvaluateAngleInsertNoPosSortByAngle(Real xv, Real yv, Real xl, Real xr, Real yr);
  /// One callout with its shelf at (x, y) (none for a part not shown), then
  /// the part's specification line.
  void drShelfSpcObject(Real x, Real y, const TPositionDetail& P);
  /// Places and draws the callouts of the view centred at (xv, yv) with the
  /// left and right edges x = xl, x = xr and the top edge y = yr, stacking
  /// them DText apart. With the cross-arm (detail 42) in the product, the
  /// left column jumps once over the band from -R62 - 16 to R62 + 10. A
  /// callout whose number with its shelf would meet a box of KeepOut moves
  /// on along its edge (up the right one, left along the top, down the
  /// left) until it stands clear, and the callouts after it follow on.
  void drDetailsPos(Real xv, Real yv, Real xl, Real xr, Real yr, Real R62);
  /// The box a callout's number takes with its shelf at (x, y), in the
  /// view's coordinates at its scale: the shelf as long as the number (0.7
  /// of 3.5 a digit on paper) and a millimetre, the number standing 1 above
  /// it, 3.5 high.
  TRect2D CalloutBox(Real x, Real y, const TPositionDetail& P) const;

  TReferenceOf<TModeler2D> M;
  /// Boxes in the view's coordinates (the texts already drawn there) that no
  /// callout's number stands on.
  std::vector<TRect2D> KeepOut;
};
