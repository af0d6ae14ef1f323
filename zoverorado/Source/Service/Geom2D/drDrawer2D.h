// The drawing part of the modeler that plane geometry draws through: the
// primitives (line, arc, circle, text), the drawing of one curve element, the
// composite corners of profiles, and the capture of drawn primitives into a
// contour while one is set as output. The full 2D/3D modeler
// (Service/Modeler/drModeler.h) builds on it.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"

class TBasePoint;
class TContour;

/// The drawing primitives and the capture. Lengths in millimetres; `Attr` is
/// the line-style code (1 main, 2 thin, 3 axis lines; a negative code marks
/// an auxiliary line).
class TDrawer2D
{
public:
  TDrawer2D() = default;
  TDrawer2D(const TDrawer2D&) = delete;
  TDrawer2D& operator=(const TDrawer2D&) = delete;
  virtual ~TDrawer2D() = default;

  /// Draws one plane curve element: an arc by its angles and sense, a circle,
  /// a segment; other kinds and a null element draw nothing. The style is
  /// OutAtribute, or the element's own Atr when OutAtribute is 0.
  virtual void drItem(const TBasePoint* Item, Integer OutAtribute);
  /// Arc about (Xc, Yc) of radius R from (x1, y1) to (x2, y2); Napr 1 or more
  /// runs counter-clockwise, below 1 clockwise.
  virtual void drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
                     const Real& y2, Integer Napr, Integer Attr) = 0;
  /// Arc about (X, Y) of radius R between the angles t1 and t2 (radians, as an
  /// arc stores them) in the sense Napr (-1 clockwise, 1 counter-clockwise).
  virtual void drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
                     Integer Napr) = 0;
  virtual void drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr) = 0;
  virtual void drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) = 0;
  /// Two lines joined by a fillet of radius R: (x11, y11) to the first
  /// tangent point, the arc, the second tangent point to (x22, y22); the
  /// corner unfilleted when the lines are parallel.
  virtual void drCLL(const Real& x11, const Real& y11, const Real& x12, const Real& y12, const Real& x21,
                     const Real& y21, const Real& x22, const Real& y22, const Real& R, Integer Attr);
  /// The corner (x1, y1) between the leg from (SX, SY) and the leg to (x, y),
  /// chamfered by R along each axis.
  virtual void drFsk(const Real& SX, const Real& SY, const Real& x1, const Real& y1, const Real& x, const Real& y,
                     const Real& R, Integer Attr);
  /// The path from (SX, SY) through the corners (x1, y1) and (x2, y2) to
  /// (x, y), both corners filleted with radius R; the plain path when a
  /// corner cannot be filleted.
  virtual void drCVR(const Real& SX, const Real& SY, const Real& x1, const Real& y1, const Real& x2, const Real& y2,
                     const Real& x, const Real& y, const Real& R, Integer Attr);
  /// Text at (x, y): angle FStr (degrees), height Hs, narrowing Ksu, style Fb.
  virtual void drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
                      const Str& S) = 0;

  /// Capture is on: the top of the capture stack is a contour.
  Boolean isOutput() const;
  /// The top of the capture stack, or null.
  TContour* OutputContour() const;
  /// A contour pushes a capture level, null pops one.
  void SetOutput(TContour* C);

protected:
  /// Told when a fillet of drCLL or drCVR starts (true) and ends (false), so
  /// that a modeler can tie the fillet to its neighbours; nothing here.
  virtual void SetActiveConnest(Boolean On) {}
  /// The stack of capture contours (not owned); its top, when not null,
  /// receives every primitive drawn instead of a document or sketch. The
  /// modeler keeps it in its registry.
  virtual TArrayOf<TContour*>& CaptureStack() const = 0;

  // Capture of the primitives: each appends one element to the output
  // contour and answers true while capture is on; false otherwise.
  Boolean CaptureLine(Real x1, Real y1, Real x2, Real y2, Integer Attr);
  Boolean CaptureArc(Real Xc, Real Yc, Real R, Real x1, Real y1, Real x2, Real y2, Integer Napr, Integer Attr);
  Boolean CaptureArcAngles(Real X, Real Y, Real R, Real t1, Real t2, Integer Attr, Integer Napr);
  Boolean CaptureCircle(Real X, Real Y, Real R, Integer Attr);
  Boolean CaptureText(Real x, Real y, Real FStr, Real Hs, const Str& S, Integer Attr);
};
