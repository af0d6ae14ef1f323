// Crossings of two plane curves in closed form (segments, lines, circles,
// arcs, points), removal of joint crossings, and the fillet of two lines.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/Mathemat.h"

/// A place on a curve: the parameter t on curve (not owned).
class TPointOnCurve
{
public:
  Real t = 0;
  const TCurve2D* curve = nullptr;

  TPointOnCurve() = default;
  TPointOnCurve(const TCurve2D* c, Real T) : t(T), curve(c) {}
  TPointOnCurve(const TPointOnCurve&) = default;
  TPointOnCurve& operator=(const TPointOnCurve&) = default;
  virtual ~TPointOnCurve() = default;
};

/// One crossing: the point and its place on the first and the second curve
/// of the pair as the solver took it. Valid while those curves live.
class TCrossPoint : public TMathDef
{
public:
  enum TIntersection : Integer { ipt_Simple = 1, ipt_Tangent = 2, ipt_Overlay = 3 };

  TIntersection form = ipt_Simple;
  TPoint2D p;
  TPointOnCurve on1;
  TPointOnCurve on2;

  TCrossPoint() = default;
  TCrossPoint(const TCrossPoint&) = default;
  TCrossPoint& operator=(const TCrossPoint&) = default;
  virtual ~TCrossPoint() = default;

  /// One place at the end of its curve and the other at the start of its
  /// curve (within Eps in parameter): the joint of two chained curves.
  Boolean IsLink(Real Eps) const;
};

/// Finds and collects the crossings of pairs of curves. One intersector
/// serves one search at a time.
class TInterSector : public TMathDef
{
public:
  TArrayOf<TCrossPoint> ACrossPoint = TArrayOf<TCrossPoint>(64, 64);  ///< the crossings found
  TPoint2D Eps{1e-8, 1e-8};                   ///< per-axis tolerances
  Real eps = 1e-8;

  TInterSector() = default;
  TInterSector(const TInterSector&) = delete;
  TInterSector& operator=(const TInterSector&) = delete;
  ~TInterSector() = default;

  /// A process-wide intersector made on first use.
  static TInterSector& Instance2();

  void Reset() { ACrossPoint.Clear(); }
  Integer Count() const { return ACrossPoint.Count; }
  /// Removes the last crossing and gives its point; x and y are left when there is none.
  void PopPoint(Real& x, Real& y);
  /// Appends the crossings of C1 and C2; returns how many were appended.
  Integer InterSection(const TCurve2D* C1, const TCurve2D* C2);
  Integer InterSect(const TLineSeg& a, const TLineSeg& b) { return InterSection(&a, &b); }
  Integer InterSect(const TLine& a, const TLineSeg& b) { return InterSection(&a, &b); }
  Integer InterSect(const TLine& a, const TLine& b) { return InterSection(&a, &b); }
  Integer InterSect(const TLine& a, const TCircle& b) { return InterSection(&a, &b); }
  Integer InterSect(const TLineSeg& a, const TCircle& b) { return InterSection(&a, &b); }
  Integer InterSect(const TLineSeg& a, const TArc& b) { return InterSection(&a, &b); }
  Integer InterSect(const TCircle& a, const TCircle& b) { return InterSection(&a, &b); }
  Integer InterSect(const TCircle& a, const TArc& b) { return InterSection(&a, &b); }
  Integer InterSect(const TArc& a, const TArc& b) { return InterSection(&a, &b); }

  /// Segment or line with segment or line.
  Integer InterSectLineLine(const TCurve2D* C1, const TCurve2D* C2);
  /// Segment or line (C1) with circle or arc (C2).
  Integer InterSectLineCircle(const TCurve2D* C1, const TCurve2D* C2);
  /// Circle or arc with circle or arc; -1 (-2 when they coincide) for concentric circles.
  Integer InterSectCircleCircle(const TCurve2D* C1, const TCurve2D* C2);
  /// Records the crossing when t1 lies in C1's region and t2 in C2's (2e-7); returns 1 or 0.
  Integer Validate(const TPoint2D& P, const TCurve2D* C1, Real t1, const TCurve2D* C2, Real t2);
  /// Removes the crossings that are only joints of two chained curves.
  void DeleteLinkCrossPoint(const TCurve2D* curve = nullptr);

private:
  void Append(const TPoint2D& P, const TCurve2D* C1, Real t1, const TCurve2D* C2, Real t2);
};

/// The fillet of radius R between the line (x11, y11)-(x12, y12) and the line
/// (x21, y21)-(x22, y22): Pc its centre, A[0] and A[1] its tangent points on
/// the two lines, dir the side (1 left, -1 right of the first line, where the
/// second line's far point lies). False (A and Pc left) for parallel lines.
Boolean ConnestLL(Real x11, Real y11, Real x12, Real y12, Real x21, Real y21, Real x22, Real y22, Real R,
                  TPoint2D* A, TPoint2D& Pc, Integer& dir);
