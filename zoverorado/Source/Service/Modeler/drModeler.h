// The abstract 2D/3D modeler through which profiles, sketches, parts and
// drawings are built. Every primitive is left to the implementations (the
// host-API modeler, the kernel modeler, the recording modeler of the tests);
// the base draws plane curve elements through them.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

class TBasePoint;

/// Which implementation a modeler is.
enum TypeModeler : Integer { mUknown = 0, mAPI = 1, mP7K = 2 };

/// The abstract 2D modeler. Lengths in millimetres; `Attr` is the line-style
/// code (1 main, 2 thin, 3 axis lines; a negative code marks an auxiliary line).
class TModeler2D
{
public:
  TModeler2D() = default;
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
};

/// The abstract 3D modeler; parts and sketches are built through it.
class TModeler3D : public TModeler2D
{
public:
  virtual TypeModeler Is() const = 0;
};
