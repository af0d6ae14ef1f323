// The abstract 2D/3D modeler through which profiles, sketches, parts and
// drawings are built. Every primitive is left to the implementations (the
// host-API modeler, the kernel modeler, the recording modeler of the tests);
// the base keeps the state they share, draws plane curve elements and the
// composite corners through the primitives, and captures drawn primitives
// into a contour while one is set as output.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drNodeCont.h"

class TContour;

/// Which implementation a modeler is.
enum TypeModeler : Integer { mUknown = 0, mAPI = 1, mP7K = 2 };

/// The state shared by the operations of one modeler.
class TRegistryModeler2D
{
public:
  /// The stack of capture contours (not owned); its top, when not null,
  /// receives every primitive drawn instead of a document or sketch.
  TArrayOf<TContour*> AContour = TArrayOf<TContour*>(8, 8);

  virtual ~TRegistryModeler2D() = default;
};

/// The abstract 2D modeler. Lengths in millimetres; `Attr` is the line-style
/// code (1 main, 2 thin, 3 axis lines; a negative code marks an auxiliary line).
///
/// Its virtual operations are all pure or defined in this header, so that
/// plane geometry, which draws through them, needs none of this layer's code.
class TModeler2D
{
public:
  TReferenceOf<TRegistryModeler2D> R2;

  /// Makes a registry of its own.
  TModeler2D();
  TModeler2D(const TModeler2D&) = delete;
  TModeler2D& operator=(const TModeler2D&) = delete;
  virtual ~TModeler2D() = default;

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
  /// Text at (x, y): angle FStr (degrees), height Hs, narrowing Ksu, style Fb.
  virtual void drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
                      const Str& S) = 0;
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

  /// Capture is on: the top of the capture stack is a contour.
  Boolean isOutput() const;
  /// The top of the capture stack, or null.
  TContour* OutputContour() const;
  /// A contour pushes a capture level, null pops one.
  void SetOutput(TContour* C);

protected:
  // Capture of the primitives: each appends one element to the output
  // contour and answers true while capture is on; false otherwise.
  Boolean CaptureLine(Real x1, Real y1, Real x2, Real y2, Integer Attr);
  Boolean CaptureArc(Real Xc, Real Yc, Real R, Real x1, Real y1, Real x2, Real y2, Integer Napr, Integer Attr);
  Boolean CaptureArcAngles(Real X, Real Y, Real R, Real t1, Real t2, Integer Attr, Integer Napr);
  Boolean CaptureCircle(Real X, Real Y, Real R, Integer Attr);
  Boolean CaptureText(Real x, Real y, Real FStr, Real Hs, const Str& S, Integer Attr);
};

/// The abstract 3D modeler; parts and sketches are built through it.
class TModeler3D : public TModeler2D
{
public:
  virtual TypeModeler Is() const = 0;
};

// Base operations drawn through the primitives ------------------------------------

inline void TModeler2D::drItem(const TBasePoint* Item, Integer OutAtribute)
{
  if (!Item)
    return;
  const Integer attr = OutAtribute != 0 ? OutAtribute : Item->Atr;
  switch (Item->IsType()) {
    case tArc: {
      const auto* a = static_cast<const TArc*>(Item);
      drArc(a->x, a->y, a->Radius, a->A1, a->A2, attr, a->sense);
      break;
    }
    case tCircle: {
      const auto* c = static_cast<const TCircle*>(Item);
      drCircle(c->x, c->y, c->Radius, attr);
      break;
    }
    case tLineSeg: {
      const auto* s = static_cast<const TLineSeg*>(Item);
      drLine(s->x, s->y, s->xk, s->yk, attr);
      break;
    }
    default:
      break;
  }
}

inline void TModeler2D::drCLL(const Real& x11, const Real& y11, const Real& x12, const Real& y12, const Real& x21,
                              const Real& y21, const Real& x22, const Real& y22, const Real& R, Integer Attr)
{
  TPoint2D A[2], Pc;
  Integer dir = 0;
  if (ConnestLL(x11, y11, x12, y12, x21, y21, x22, y22, R, A, Pc, dir)) {
    drLine(x11, y11, A[0].x, A[0].y, Attr);
    drArc(Pc.x, Pc.y, R, A[0].x, A[0].y, A[1].x, A[1].y, dir, Attr);
    drLine(A[1].x, A[1].y, x22, y22, Attr);
  } else {
    drLine(x11, y11, x21, y21, Attr);
    drLine(x21, y21, x22, y22, Attr);
  }
}

inline void TModeler2D::drFsk(const Real& SX, const Real& SY, const Real& x1, const Real& y1, const Real& x,
                              const Real& y, const Real& R, Integer Attr)
{
  const TPoint2D P1(x1 - Zn(x1 - SX) * R, y1 - Zn(y1 - SY) * R);
  const TPoint2D P2(x1 - Zn(x1 - x) * R, y1 - Zn(y1 - y) * R);
  drLine(SX, SY, P1.x, P1.y, Attr);
  drLine(P1.x, P1.y, P2.x, P2.y, Attr);
  drLine(P2.x, P2.y, x, y, Attr);
}

inline void TModeler2D::drCVR(const Real& SX, const Real& SY, const Real& x1, const Real& y1, const Real& x2,
                              const Real& y2, const Real& x, const Real& y, const Real& R, Integer Attr)
{
  const Real mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  TPoint2D A1[2], A2[2], P1, P2;
  Integer d1 = 0, d2 = 0;
  const bool first = ConnestLL(SX, SY, x1, y1, x1, y1, mx, my, R, A1, P1, d1);
  const bool second = first && ConnestLL(mx, my, x2, y2, x2, y2, x, y, R, A2, P2, d2);
  if (first && second) {
    drLine(SX, SY, A1[0].x, A1[0].y, Attr);
    drArc(P1.x, P1.y, R, A1[0].x, A1[0].y, A1[1].x, A1[1].y, d1, Attr);
    drLine(A1[1].x, A1[1].y, A2[0].x, A2[0].y, Attr);
    drArc(P2.x, P2.y, R, A2[0].x, A2[0].y, A2[1].x, A2[1].y, d2, Attr);
    drLine(A2[1].x, A2[1].y, x, y, Attr);
    return;
  }
  TContDrawing path(*this);
  path.Make(SX, SY, dP(x1, y1, dP(x2, y2, dP(x, y, nullptr))));
  path.dr2D(Attr);
}
