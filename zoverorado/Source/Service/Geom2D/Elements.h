// The plane curve elements: the common curve interface TCurve2D and the point,
// text, segment, line, circle, arc, polyline and spline elements.
//
// Key: t is a curve parameter; the `_` forms evaluate without bringing t into
// the curve's range (the element continued beyond its ends). A positive
// offset moves an element to the left of its direction of travel. Lengths
// are millimetres, the angles of circles and arcs radians.
#pragma once

#include <limits>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Geom2D/Mathemat.h"

class TKmfData;
class TInterSector;
class TPolyLine;
class TDrawer2D;
class TCanvas2D;

/// Kind codes of the elements (IsType), also written before each element of a contour.
enum TElement : Integer {
  tPoint = 1,
  tLineSeg = 2,
  tCircle = 3,
  tArc = 4,
  tText = 5,
  tLines = 6,
  tSpline = 7,
  tPolyLine = 8,
  tContour = 9,
  tCurve2D = 10
};

/// The abstract parametric plane curve. Elements live on the heap and are
/// owned by their container; lengths, closedness and the box are cached
/// (filled by Calculate from const operations, cleared by Refresh), so one
/// element is used by one thread at a time.
class TCurve2D : public TMathDef
{
public:
  /// Result of TrimmPart and DeletePart.
  enum TState : Integer { dp_NoChanged = 0, dp_Changed = 1, dp_Degenerated = 2 };

  Integer Name2 = 0;                ///< name number, stored with the element
  Integer Atr = 0;                  ///< attribute (line-style code), stored and copied
  mutable Boolean closed = false;   ///< cache of IsClosed
  mutable Real paramLength = -1;    ///< cache of GetTMax - GetTMin; -1 not computed
  mutable Real metricLength = -1;   ///< cache of GetMetricLength; -1 not computed
  mutable TRect2D Gabaryt;          ///< cached box; empty when not computed
  Real startParam = 0;              ///< contour parameter where the element begins
  Integer Index = -1;               ///< position in the owning contour
  const TCurve2D* Owner = nullptr;  ///< owning contour, or null
  void* Obj = nullptr;              ///< user's pointer, copied, never interpreted

  TCurve2D();
  /// A copy belongs to no contour (startParam 0, no owner).
  TCurve2D(const TCurve2D& C);
  /// Copies the common fields; startParam, Index and Owner stay.
  TCurve2D& operator=(const TCurve2D& C);
  virtual ~TCurve2D();

  virtual TElement IsType() const { return tCurve2D; }
  virtual operator TString() const { return TString(); }
  /// Fills the caches that are not computed.
  virtual void Calculate() const;
  /// Marks the caches as not computed.
  virtual void Refresh() const;
  virtual Boolean IsClosed() const { return false; }
  virtual Boolean IsDirect() const { return true; }
  virtual Real GetTMin() const { return 0; }
  virtual Real GetTMax() const { return 1; }
  virtual TRegion1D GetRegion() const { return TRegion1D(GetTMin(), GetTMax(), true); }
  /// TMin - Eps < t < TMax + Eps.
  virtual Boolean InRegion(const Real& t, const Real& Eps) const { return GetRegion().Exist(t, Eps); }
  /// Length in millimetres.
  virtual Real GetMetricLength() const { return 0; }
  /// Length (mm) of the part from t1 to t2; from t1 to the end (and on a
  /// closed curve on from the start) when t2 < t1.
  virtual Real GetMetricLengthPart(Real t1, Real t2) const;
  virtual Real GetParamLengthPart(Real t1, Real t2) const;
  virtual void ParamToAngle(Real& t) const {}
  virtual void AngleToParam(Real& t) const {}
  /// Signed curvature, positive where the curve turns counter-clockwise.
  virtual Real Curvature(const Real& t) const;
  virtual Real CurvatureDerive(const Real& t) const;
  /// 1 / curvature, or 1e10 where the curvature is within 2e-6 of zero.
  virtual Real CurvatureRadius(const Real& t) const;
  /// The point at t, t first brought into the element's range.
  virtual void PointOn(const Real& t, TPoint2D& P) const = 0;
  virtual TPoint2D PointTMax() const;
  virtual TPoint2D PointTMin() const;
  virtual void FirstDer(const Real& t, TVector2D& V) const = 0;
  virtual void SecondDer(const Real& t, TVector2D& V) const = 0;
  virtual void ThirdDer(const Real& t, TVector2D& V) const = 0;
  virtual void _PointOn(const Real& t, TPoint2D& P) const = 0;
  virtual void _FirstDer(const Real& t, TVector2D& V) const = 0;
  virtual void _SecondDer(const Real& t, TVector2D& V) const = 0;
  virtual void _ThirdDer(const Real& t, TVector2D& V) const = 0;
  virtual void TangentOn(const Real& t, TVector2D& V) const;
  virtual void _TangentOn(const Real& t, TVector2D& V) const;
  virtual void NormalOn(const Real& t, TVector2D& V) const;
  virtual void _NormalOn(const Real& t, TVector2D& V) const;
  /// Writes to t the parameter of the element's point nearest to P, within
  /// the region R when given and not empty; brings t into the region unless
  /// ext is set. Eps holds per-axis tolerances. False when no projection.
  virtual Boolean NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext,
                                      const TRegion1D* R = nullptr) const
  {
    return false;
  }
  /// Side of P: tl_Left (the side of the left normal), tl_Right, tl_On within eps.
  virtual TLocation PointRelative(const TPoint2D& P, Real eps) const;
  /// Distance from P to the nearest point of the bounded element.
  virtual Real DistanceTo(const TPoint2D& P) const;
  /// Appends points of the element to L's point list (one every 0.1 mm).
  virtual void Aproximate(TPolyLine& L) const;
  virtual void Store(TKmfData& S) const;
  virtual void Load(TKmfData& S);
  /// A new copy owned by the caller.
  virtual TCurve2D* Duplicate() const = 0;
  /// Keeps the part between t1 and t2.
  virtual TState TrimmPart(Real t1, Real t2, TCurve2D*& part2) = 0;
  /// Removes the part between t1 and t2; a second remaining piece goes to part2.
  virtual TState DeletePart(Real t1, Real t2, TCurve2D*& part2) = 0;
  /// A new element for the part between t1 and t2 in the direction sense
  /// chooses; null for a part too short.
  virtual TCurve2D* Trimmed(Real& t1, Real& t2, Integer sense) const = 0;
  /// A new element at the signed distance R (left positive); null when none.
  virtual TCurve2D* Offset(Real R) const = 0;
  virtual void Inverse() = 0;
  virtual void Mtr(const TMtr2D& M) {}
  virtual void Left(Real& x, Real& y) const {}
  virtual void Right(Real& x, Real& y) const {}
  virtual void Top(Real& x, Real& y) const {}
  virtual void Bottom(Real& x, Real& y) const {}
  virtual void Rect(TRect2D& R) const { R.SetEmpty(); }
  /// Puts the crossings with P into IS; returns their number.
  virtual Integer InterSect(const TCurve2D* P, TInterSector& IS) const { return 0; }
  virtual Integer SelfIntersect(const TRegion1D& rect, TInterSector& Tool, Boolean sticking) const { return 0; }
  /// Appends the parameters where the element meets the line of ordinate y.
  virtual void InterSectHorizontal(Real y, TAReal& ACross) const {}
  virtual void InterSectVertical(Real x, TAReal& ACross) const {}
  /// True when the speed along the parameter is constant, so that a part's
  /// length is proportional to its parameter length; other elements
  /// integrate their part lengths.
  virtual Boolean HasConstantSpeed() const { return true; }

  Real GetTMid() const { return (GetTMin() + GetTMax()) / 2; }
  Real GetParamLength() const { return GetTMax() - GetTMin(); }
  Real GetPeriod() const { return IsClosed() ? GetParamLength() : 0; }
  const TRect2D& GetGabaryt() const
  {
    if (Gabaryt.IsEmpty())
      Calculate();
    return Gabaryt;
  }
  /// A metric tolerance turned into a parameter tolerance.
  Real GetTRegion(Real eps) const { return 20 * eps * GetParamToUnit(); }
  Boolean IsPointOn(const TPoint2D& P, Real eps) const { return DistanceTo(P) < eps; }
  void PointProjection(const TPoint2D& P, TPoint2D& Q) const;
  void SetName(Integer n) { Name2 = n; }
  Integer GetName() const { return Name2; }
  /// Destroys the element the variable points to, if any, and nulls it.
  template <typename T>
  static void Release(T*& curve)
  {
    delete curve;
    curve = nullptr;
  }

  /// Parameter per millimetre (1 for a length of 2e-5 or less).
  Real GetParamToUnit() const;
  Real GetParamToUnit(Real t) const;
  /// Wraps t on a closed curve, clamps it on an open one.
  void CorrectParameter(Real& t) const;
  /// Snaps t to an end within eps; wraps it by the period on a closed curve without extRegion.
  void CorrectParameter(Boolean extRegion, Real& t, Real eps) const;
  static void CorrectParameter(Boolean extRegion, Boolean ClosedRegion, Real pmin, Real pmax, Real& t, Real eps);
  /// The points at t of this curve and at Ct of curve coincide within Eps per coordinate.
  Boolean IsLink(Real t, const TCurve2D* curve, Real Ct, Real Eps) const;
  Boolean IsLink(Real t, const TCurve2D& curve, Real Ct, Real Eps) const { return IsLink(t, &curve, Ct, Eps); }
  Boolean IsDegenerate() const;
  /// Parameter step from t over which the tangent turns by angle radians.
  Real DeviationStep(Real t, Real angle) const;

protected:
  void StoreCommon(TKmfData& S) const;
  void LoadCommon(TKmfData& S);
  /// Length of the curve traced by PointOn from a to b, by chords refined
  /// until they settle (split at whole parameters, where polylines bend).
  Real IntegrateLength(Real a, Real b) const;
};

/// Line styles on the debug canvas; no effect.
void SetColorStyle(TCanvas2D* canvas, Integer Atr);
void UnSetColorStyle(TCanvas2D* canvas, Integer Atr);

/// The point element; also the base of every other element.
class TBasePoint : public TCurve2D, public TPoint2D
{
public:
  TBasePoint() = default;
  TBasePoint(Real X, Real Y, Integer a = 0) : TPoint2D(X, Y) { Atr = a; }
  TBasePoint(const TBasePoint& P) = default;
  TBasePoint& operator=(const TBasePoint& P) = default;
  void Init(Real X, Real Y, Integer a)
  {
    x = X;
    y = Y;
    Atr = a;
  }
  using TPoint2D::EquEps;
  using TPoint2D::Swap;

  TElement IsType() const override { return tPoint; }
  /// "Point (x,y)", three decimals, width 7.
  operator TString() const override;
  Real GetTMin() const override { return 0; }
  Real GetTMax() const override { return 0; }
  Real GetMetricLength() const override { return 0; }
  void PointOn(const Real& t, TPoint2D& P) const override { P.Set(x, y); }
  void FirstDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void SecondDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void ThirdDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _PointOn(const Real& t, TPoint2D& P) const override { P.Set(x, y); }
  void _FirstDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _SecondDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _ThirdDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  Real DistanceTo(const TPoint2D& P) const override { return TCurve2D::DistanceTo(P); }
  Real DistanceTo(const TLineSeg& S) const { return TPoint2D::DistanceTo(S); }
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  TCurve2D* Duplicate() const override { return new TBasePoint(*this); }
  TState TrimmPart(Real t1, Real t2, TCurve2D*& part2) override { return dp_NoChanged; }
  TState DeletePart(Real t1, Real t2, TCurve2D*& part2) override { return dp_NoChanged; }
  TCurve2D* Trimmed(Real& t1, Real& t2, Integer sense) const override { return nullptr; }
  TCurve2D* Offset(Real R) const override { return nullptr; }
  void Inverse() override {}
  void Mtr(const TMtr2D& M) override { M.TransformCoord(x, y, x, y); }
  void Left(Real& X, Real& Y) const override { X = x; Y = y; }
  void Right(Real& X, Real& Y) const override { X = x; Y = y; }
  void Top(Real& X, Real& Y) const override { X = x; Y = y; }
  void Bottom(Real& X, Real& Y) const override { X = x; Y = y; }
  void Rect(TRect2D& R) const override { R.Set(*this); }
  /// The point lying on P (within 1e-4): one record in IS (emptied first).
  /// 0 when it does not, and 20 when this element is not a plain point.
  Integer InterSect(const TCurve2D* P, TInterSector& IS) const override;
  Integer SelfIntersect(const TRegion1D& rect, TInterSector& Tool, Boolean sticking) const override { return 0; }
  void InterSectHorizontal(Real Y, TAReal& ACross) const override {}
  void InterSectVertical(Real X, TAReal& ACross) const override {}

protected:
  void StorePoint(TKmfData& S) const;
  void LoadPoint(TKmfData& S);
};

/// A text anchored at a point: direction Angle (degrees) and character Height.
class TText : public TBasePoint
{
public:
  Str* Text = nullptr;  ///< owned
  Real Angle = 0;       ///< degrees
  Real Height = 0;

  /// Only for loading from a stream.
  TText() = default;
  TText(Real X, Real Y, Real angle, Real height, const Str& S);
  TText(const TText& T);
  TText& operator=(const TText& T);
  ~TText() override;
  void Init(Real X, Real Y, Real angle, Real height, const Str& S);

  TElement IsType() const override { return tText; }
  /// A text, with its own copy of the string.
  TCurve2D* Duplicate() const override { return new TText(*this); }
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  Integer SelfIntersect(const TRegion1D& rect, TInterSector& Tool, Boolean sticking) const override { return 0; }
  using TBasePoint::InterSect;
  Integer InterSect(const TCurve2D* P) const { return 0; }
};

/// Adds t to AParam unless a value within Eps of it is there already; true.
Boolean CheckParameter(TAReal& AParam, Real t, Real Eps);

class TLine;

/// The segment from S = (x, y) to E = (xk, yk); parameter [0, 1] along it.
class TLineSeg : public TBasePoint
{
public:
  Real xk = 0;
  Real yk = 0;

  TLineSeg() = default;
  TLineSeg(Real x1, Real y1, Real x2, Real y2, Integer a = 0) : TBasePoint(x1, y1, a), xk(x2), yk(y2) {}
  TLineSeg(const TPoint2D& P1, const TPoint2D& P2, Integer a = 0) : TBasePoint(P1.x, P1.y, a), xk(P2.x), yk(P2.y) {}
  /// The long segment along a line, from P1 - 1e6 D to P1 + 1e6 D.
  explicit TLineSeg(const TLine& L);
  TLineSeg(const TLineSeg& S) = default;
  TLineSeg& operator=(const TLineSeg& S) = default;

  TPoint2D Start() const { return TPoint2D(x, y); }
  TPoint2D End() const { return TPoint2D(xk, yk); }

  TElement IsType() const override { return tLineSeg; }
  /// "LS (x,y - xk , yk)".
  operator TString() const override;
  Real GetTMax() const override { return 1; }
  Real GetMetricLength() const override;
  void PointOn(const Real& t, TPoint2D& P) const override;
  void FirstDer(const Real& t, TVector2D& V) const override;
  void SecondDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void ThirdDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _PointOn(const Real& t, TPoint2D& P) const override;
  void _FirstDer(const Real& t, TVector2D& V) const override { FirstDer(t, V); }
  void _SecondDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _ThirdDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  Boolean NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext,
                              const TRegion1D* R = nullptr) const override;
  /// eps bounds the sine of the angle between S->E and S->P.
  TLocation PointRelative(const TPoint2D& P, Real eps) const override;
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  TCurve2D* Duplicate() const override { return new TLineSeg(*this); }
  TState TrimmPart(Real t1, Real t2, TCurve2D*& part2) override;
  TState DeletePart(Real t1, Real t2, TCurve2D*& part2) override;
  TCurve2D* Trimmed(Real& t1, Real& t2, Integer sense) const override;
  TCurve2D* Offset(Real R) const override;
  void Inverse() override;
  void Mtr(const TMtr2D& M) override;
  void Left(Real& X, Real& Y) const override;
  void Right(Real& X, Real& Y) const override;
  void Top(Real& X, Real& Y) const override;
  void Bottom(Real& X, Real& Y) const override;
  void Rect(TRect2D& R) const override;
  Integer InterSect(const TCurve2D* P, TInterSector& IS) const override;
  Integer SelfIntersect(const TRegion1D& rect, TInterSector& Tool, Boolean sticking) const override { return 0; }
  void InterSectHorizontal(Real y0, TAReal& ACross) const override;
  void InterSectVertical(Real x0, TAReal& ACross) const override;

  /// E - S, not normalised.
  virtual void GetDirection(TVector2D& v) const { v.Set(xk - x, yk - y); }
  /// Direction angle S -> E in degrees, [0, 360).
  Real ADerivate() const { return AngleLine(x, y, xk, yk); }
};

/// The infinite line through P1 = (x, y) and P2 = (x2, y2); P1 + t D, D = P2 - P1.
class TLine : public TBasePoint
{
public:
  Real x2 = 0;
  Real y2 = 0;

  /// Only for loading from a stream.
  TLine() = default;
  TLine(Real X1, Real Y1, Real X2, Real Y2, Integer a = 0) : TBasePoint(X1, Y1, a), x2(X2), y2(Y2) {}
  TLine(const TLine& L) = default;
  TLine& operator=(const TLine& L) = default;

  TElement IsType() const override { return tLines; }
  /// "L (x,y - x2 , y2)".
  operator TString() const override;
  Real GetTMax() const override { return 1; }
  Boolean InRegion(const Real& t, const Real& Eps) const override { return true; }
  Real GetMetricLength() const override { return MaxLength; }
  void PointOn(const Real& t, TPoint2D& P) const override { P.Set(x + t * (x2 - x), y + t * (y2 - y)); }
  void FirstDer(const Real& t, TVector2D& V) const override { V.Set(x2 - x, y2 - y); }
  void SecondDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void ThirdDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _PointOn(const Real& t, TPoint2D& P) const override { PointOn(t, P); }
  void _FirstDer(const Real& t, TVector2D& V) const override { FirstDer(t, V); }
  void _SecondDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _ThirdDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  Boolean NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext,
                              const TRegion1D* R = nullptr) const override;
  /// eps bounds twice the area of the triangle P1, P2, P.
  TLocation PointRelative(const TPoint2D& P, Real eps) const override;
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  TCurve2D* Duplicate() const override { return new TLine(*this); }
  TCurve2D* Trimmed(Real& t1, Real& t2, Integer sense) const override { return nullptr; }
  TCurve2D* Offset(Real R) const override;
  void Mtr(const TMtr2D& M) override;
  void Left(Real& X, Real& Y) const override { X = Y = MinReal; }
  void Right(Real& X, Real& Y) const override { X = Y = MaxReal; }
  void Top(Real& X, Real& Y) const override { X = Y = MaxReal; }
  void Bottom(Real& X, Real& Y) const override { X = Y = MinReal; }
  void Rect(TRect2D& R) const override { R.Set(TPoint2D(MinReal, MinReal), TPoint2D(MaxReal, MaxReal)); }
  /// With a line: the line-line crossing. With another curve the crossing is
  /// found on the long segment along the line and recorded against the line
  /// itself, with the line's own parameter.
  Integer InterSect(const TCurve2D* P, TInterSector& IS) const override;
  Integer SelfIntersect(const TRegion1D& rect, TInterSector& Tool, Boolean sticking) const override { return 0; }
  void InterSectHorizontal(Real y0, TAReal& ACross) const override;
  void InterSectVertical(Real x0, TAReal& ACross) const override;

  /// D normalised (when longer than 2e-6).
  virtual void GetDirection(TVector2D& v) const;
  /// (P - P1) . D, not divided by |D|^2.
  virtual Real Projection(const TPoint2D& P) const;
  /// Q = P1 + ((P - P1) . D) D.
  virtual void Projection(const TPoint2D& P, TPoint2D& Q) const;
};

/// The full circle about (x, y). Its parameter is the angle (radians, [0, 2 pi]).
class TCircle : public TBasePoint
{
public:
  Real Radius = 0;

  TCircle() = default;
  TCircle(Real X, Real Y, Real R, Integer a = 0) : TBasePoint(X, Y, a), Radius(R) {}
  TCircle(const TCircle& C);
  TCircle& operator=(const TCircle& C);

  TElement IsType() const override { return tCircle; }
  /// "Circle (x,y  R=r)".
  operator TString() const override;
  Boolean IsClosed() const override { return true; }
  Real GetTMin() const override { return 0; }
  Real GetTMax() const override { return C_2PI; }
  Boolean InRegion(const Real& t, const Real& Eps) const override { return true; }
  Real GetMetricLength() const override { return C_2PI * Radius; }
  void ParamToAngle(Real& t) const override {}
  void AngleToParam(Real& t) const override {}
  void PointOn(const Real& t, TPoint2D& P) const override;
  void FirstDer(const Real& t, TVector2D& V) const override;
  void SecondDer(const Real& t, TVector2D& V) const override;
  void ThirdDer(const Real& t, TVector2D& V) const override;
  void _PointOn(const Real& t, TPoint2D& P) const override { TCircle::PointOn(t, P); }
  void _FirstDer(const Real& t, TVector2D& V) const override { TCircle::FirstDer(t, V); }
  void _SecondDer(const Real& t, TVector2D& V) const override { TCircle::SecondDer(t, V); }
  void _ThirdDer(const Real& t, TVector2D& V) const override { TCircle::ThirdDer(t, V); }
  Boolean NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext,
                              const TRegion1D* R = nullptr) const override;
  /// tl_Inside (1) inside the circle, tl_OutSide (-1) outside, tl_On within eps of it.
  TLocation PointRelative(const TPoint2D& P, Real eps) const override;
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  TCurve2D* Duplicate() const override { return new TCircle(*this); }
  TState TrimmPart(Real t1, Real t2, TCurve2D*& part2) override;
  TState DeletePart(Real t1, Real t2, TCurve2D*& part2) override;
  TCurve2D* Trimmed(Real& t1, Real& t2, Integer sense) const override;
  TCurve2D* Offset(Real R) const override;
  void Inverse() override {}
  void Mtr(const TMtr2D& M) override;
  void Left(Real& X, Real& Y) const override { X = x - Radius; Y = y; }
  void Right(Real& X, Real& Y) const override { X = x + Radius; Y = y; }
  void Top(Real& X, Real& Y) const override { X = x; Y = y + Radius; }
  void Bottom(Real& X, Real& Y) const override { X = x; Y = y - Radius; }
  void Rect(TRect2D& R) const override;
  Integer InterSect(const TCurve2D* P, TInterSector& IS) const override;
  Integer SelfIntersect(const TRegion1D& rect, TInterSector& Tool, Boolean sticking) const override { return 0; }
  void InterSectHorizontal(Real y0, TAReal& ACross) const override;
  void InterSectVertical(Real x0, TAReal& ACross) const override;

  /// A metric tolerance as an angle: e / Radius, or 1 for a radius not above e.
  Real GetParamEpsilon(Real e) const { return Radius > e ? e / Radius : 1; }
  /// The circle on the diameter P1-P2.
  void Init(const TPoint2D& P1, const TPoint2D& P2);
  /// The circle through three points; false (circle unchanged) for collinear ones.
  Boolean Init(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3);
  /// No point of L's list lies outside (eps 2e-6).
  Boolean FoundAllPoints(const TPolyLine& L) const;

protected:
  /// cos and sin of angle a through the one-entry cache.
  void CosSin(Real a, Real& c, Real& s) const;
  /// The point of the circle at angle a.
  void PointAtAngle(Real a, TPoint2D& P) const;
  /// Derivative of the given order (1 to 3) with respect to the angle, at angle a.
  void DerivativeAt(Integer order, Real a, TVector2D& V) const;
  /// Crossings of the angles a1 (and a2 when two) with the line, see InterSectHorizontal.
  void AddAngles(Integer n, Real a1, Real a2, TAReal& ACross) const;
  mutable Real ct = std::numeric_limits<Real>::quiet_NaN();  ///< last angle evaluated (NaN: none)
  mutable Real cosT = 1;
  mutable Real sinT = 0;
  void ClearAngleCache() const;
};

/// A circular arc from angle A1 to A2 (radians) in the sense `sense`; the
/// parameter is the angle swept from A1, [0, |A2 - A1|].
class TArc : public TCircle
{
public:
  /// Direction of travel (also the orientation answer of polylines).
  enum TDirection : Integer { ByClockWise = -1, Degenerate = 0, BackClockWise = 1 };

  Real A1 = 0;
  Real A2 = 0;
  TDirection sense = ByClockWise;
  Boolean circle = false;  ///< set once InitByPositionAngles has run

  TArc() = default;
  /// Radius |R|; counter-clockwise for R > 0, clockwise otherwise.
  TArc(Real X, Real Y, Real R, Real a1, Real a2, Integer a = 0);
  TArc(Real X, Real Y, Real R, Real a1, Real a2, TDirection s, Integer a = 0);
  TArc(const TArc& A) = default;
  TArc& operator=(const TArc& A) = default;

  TElement IsType() const override { return tArc; }
  /// "Arc (x,y  R=r a1 a2)".
  operator TString() const override;
  Boolean IsClosed() const override;
  Real GetTMax() const override { return std::fabs(A2 - A1); }
  Boolean InRegion(const Real& t, const Real& Eps) const override { return GetRegion().Exist(t, Eps); }
  Real GetMetricLength() const override { return (GetTMax() - GetTMin()) * Radius; }
  void ParamToAngle(Real& t) const override;
  void AngleToParam(Real& t) const override;
  void PointOn(const Real& t, TPoint2D& P) const override;
  void FirstDer(const Real& t, TVector2D& V) const override;
  void SecondDer(const Real& t, TVector2D& V) const override;
  void ThirdDer(const Real& t, TVector2D& V) const override;
  void _PointOn(const Real& t, TPoint2D& P) const override;
  void _FirstDer(const Real& t, TVector2D& V) const override;
  void _SecondDer(const Real& t, TVector2D& V) const override;
  void _ThirdDer(const Real& t, TVector2D& V) const override;
  Boolean NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext,
                              const TRegion1D* R = nullptr) const override;
  void Aproximate(TPolyLine& L) const override;
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  TCurve2D* Duplicate() const override { return new TArc(*this); }
  TState TrimmPart(Real t1, Real t2, TCurve2D*& part2) override;
  TState DeletePart(Real t1, Real t2, TCurve2D*& part2) override;
  TCurve2D* Trimmed(Real& t1, Real& t2, Integer sense) const override;
  TCurve2D* Offset(Real R) const override;
  void Inverse() override;
  /// Moves, turns and scales the arc; a reflection mirrors the angles and
  /// reverses the sense, so the arc keeps its points.
  void Mtr(const TMtr2D& M) override;
  void Left(Real& X, Real& Y) const override;
  void Right(Real& X, Real& Y) const override;
  void Top(Real& X, Real& Y) const override;
  void Bottom(Real& X, Real& Y) const override;
  void Rect(TRect2D& R) const override;
  Integer InterSect(const TCurve2D* P, TInterSector& IS) const override;
  void InterSectHorizontal(Real y0, TAReal& ACross) const override { TCircle::InterSectHorizontal(y0, ACross); }
  void InterSectVertical(Real x0, TAReal& ACross) const override { TCircle::InterSectVertical(x0, ACross); }

  /// Sets the angles and the sense; the one place where an arc is normalised.
  void InitByPositionAngles(Real a1, Real a2, TDirection s);
  /// Corrects t into the arc's range (wraps on a full turn, clamps otherwise) and returns its angle.
  Real CheckParamToAngle(Real& t) const;
  /// The angle lies on the arc within 1e-4 of parameter.
  Boolean AnglePertainLimit(Real a) const;
  Boolean IsCircle(Real eps) const { return true; }

private:
  TState Finish(TState s);
  /// Derivative of the given order (1 to 3) with respect to the arc's
  /// parameter at angle a: on a clockwise arc the angle runs against the
  /// parameter, which reverses the odd derivatives.
  void ParamDerivativeAt(Integer order, Real a, TVector2D& V) const;
};

/// A chain of plane vertices handled as one element. Segment I joins vertex
/// I to vertex (I + 1) mod count, so a polyline built by the vertex
/// operations (Segments = count) has a closing segment back to vertex 0;
/// PointOn runs one parameter unit per vertex step over [0, count - 1].
class TPolyLine : public TBasePoint
{
public:
  using Iterator = TArrayOf<TPoint2D>::Iterator;

  TArrayOf<TPoint2D> Points = TArrayOf<TPoint2D>(32, 32);  ///< the vertices in order
  Integer Segments = 0;               ///< segment count; one per vertex added by the vertex operations
  Boolean Closed = false;             ///< drawn closed, smoothed at vertex 0
  mutable Real tCalc = -1e300;        ///< parameter of the last evaluation (splines)

  TPolyLine() = default;
  TPolyLine(const TPolyLine& P);
  TPolyLine& operator=(const TPolyLine& P);

  TElement IsType() const override { return tPolyLine; }
  /// "{  (x , y), " for every vertex, then "}".
  operator TString() const override;
  void Refresh() const override;
  Boolean HasConstantSpeed() const override { return false; }
  Real GetTMin() const override { return 0; }
  Real GetTMax() const override { return Segments; }
  /// The length of the chain that PointOn traces over [GetTMin, GetTMax].
  Real GetMetricLength() const override;
  /// Linear between vertices.
  void PointOn(const Real& t, TPoint2D& P) const override;
  /// The step vector, smoothed at a vertex into the mean of its two edges.
  void FirstDer(const Real& t, TVector2D& V) const override;
  void SecondDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void ThirdDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _PointOn(const Real& t, TPoint2D& P) const override { TPolyLine::PointOn(t, P); }
  void _FirstDer(const Real& t, TVector2D& V) const override { FirstDer(t, V); }
  void _SecondDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  void _ThirdDer(const Real& t, TVector2D& V) const override { V.SetZero(); }
  Boolean NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext,
                              const TRegion1D* R = nullptr) const override;
  /// tl_Left (inside a counter-clockwise polygon), tl_Right, tl_On within eps;
  /// beyond the ends of the nearest segment the bisector of the two edges decides.
  TLocation PointRelative(const TPoint2D& P, Real eps) const override;
  /// A full copy with its vertices.
  TCurve2D* Duplicate() const override { return new TPolyLine(*this); }
  /// The point record, then Segments, Closed and the vertices.
  void Store(TKmfData& S) const override;
  /// Reads what Store wrote; a damaged count marks the stream as failed.
  void Load(TKmfData& S) override;
  /// Transforms the vertices (and the base point).
  void Mtr(const TMtr2D& M) override;
  /// Reverses the order of the vertices.
  void Inverse() override;
  void Left(Real& X, Real& Y) const override;
  void Right(Real& X, Real& Y) const override;
  void Top(Real& X, Real& Y) const override;
  void Bottom(Real& X, Real& Y) const override;
  /// Box of vertices 0 .. Segments - 1, also stored in Gabaryt; nothing without segments.
  void Rect(TRect2D& R) const override;
  /// Crossings of every pair of segments (neighbours too, so shared vertices
  /// count) into Tool, recorded against this polyline at its own parameters.
  /// Returns the count before minus the count after (zero or negative).
  Integer SelfIntersect(const TRegion1D& rect, TInterSector& Tool, Boolean sticking) const override;
  void InterSectHorizontal(Real y, TAReal& ACross) const override;
  void InterSectVertical(Real x, TAReal& ACross) const override;

  virtual void ResetTCalc() const { tCalc = -1e300; }
  /// The farthest pair of vertices (first pair found on ties); left unchanged
  /// without vertices or when all coincide.
  virtual void TwoMaxDistansePoints(Iterator& P1, Iterator& P2) const;
  /// Index of the segment nearest to Point (lowest on ties), -1 without segments.
  virtual Integer NearestSegment(const TPoint2D& Point) const;

  void AddVertex(const TPoint2D& P)
  {
    Points.Add(P);
    ++Segments;
  }
  void AddVertex(const Real& X, const Real& Y) { AddVertex(TPoint2D(X, Y)); }
  /// P lies on the line of the last two vertices (sine within 2e-6).
  Boolean CheckVertex(const TPoint2D& P) const;
  /// Appends P, or replaces the last vertex when P continues its line.
  void MAddVertex(const TPoint2D& P);
  void Negate();
  /// Leaves t in [0, count - 1]; wraps it when the curve reports itself closed, else clamps.
  void CheckParameter(Real& t) const;
  /// A new segment I of the segment model (caller owns it); null when I >= Segments.
  TLineSeg* GetSegment(Integer I) const;
  /// Closed perimeter (mm).
  Real Len() const;
  /// Centre of the closed boundary taken as a wire, and its length.
  void CenterXYLenCut(Real& Xc, Real& Yc, Real& LCont) const;
  /// Signed area of the closed polygon, positive counter-clockwise.
  Real OrientationArea() const;
  Real Area() const { return std::fabs(OrientationArea()); }
  /// BackClockWise for a counter-clockwise polygon, ByClockWise for a
  /// clockwise one, Degenerate without area.
  Integer Orientation() const;
  /// Draws the vertex steps (and the closing step when Closed) with style tl.
  void drPolygon(TDrawer2D& M, const Integer tl) const;

  // Point-set algorithms on the vertices.
  /// Counter-clockwise convex hull from the lowest-x vertex into Result's vertices.
  void ConvexHull(TPolyLine& Result) const;
  /// Smallest circle holding every vertex (within 2e-6), in expected linear time.
  void GetMin(TCircle& Result) const;
  /// Smallest circle holding the first n vertices with the points of R on its boundary.
  void MinCircleWelzl(TArrayOf<TPoint2D>& R, Integer n, TCircle& Result) const;
  /// Smallest-area rectangle aligned with one of the polyline's own edges
  /// (give it the convex hull for the true minimum); Angle in radians.
  void GetMin(TORect2D& Result) const;
  /// A closed run (last = first) of at least six points on one circle (2e-6).
  Boolean IsCircle(TCircle& RCircle) const;
  /// A run of at least four points on one arc (2e-6).
  Boolean IsArc(TArc& RArc) const;
  /// A run of at least three points on one segment.
  Boolean IsLineSeg(TLineSeg& RLineSeg) const;
  /// This polygon clipped by the convex counter-clockwise polygon Clip.
  void SutherlandHodgman(const TPolyLine& Clip, TPolyLine& RP) const;
  /// P strictly left of Ep1 -> Ep2.
  static Boolean Inside(const TPoint2D& P, const TPoint2D& Ep1, const TPoint2D& Ep2);
  /// The meeting point of the lines cp1-cp2 and s-e.
  static TPoint2D InterSection(const TPoint2D& cp1, const TPoint2D& cp2, const TPoint2D& s, const TPoint2D& e);

protected:
  Integer SegmentEnd(Integer I) const { return Points.Count ? (I + 1) % Points.Count : 0; }
};

/// Cubic Hermite spline through points with a tangent per point; parameters
/// grow by chord length. Its curve-interface PointOn and derivatives are the
/// Hermite curve; _PointOn is the polyline through the points.
class THermit : public TPolyLine
{
public:
  TArrayOf<TVector2D> Vectors = TArrayOf<TVector2D>(32, 32);  ///< tangent at every point (per unit parameter)
  TAReal TParams = TAReal(32, 32);                ///< parameter of every point, ascending
  Integer uppParam = 0;                  ///< index of the last parameter
  mutable Integer index1 = 0, index2 = 0;
  mutable Real param1 = -1e300, param2 = -1e300;
  mutable Real paramD = 0, paramW = 0;
  mutable Real quota1 = 0, quota2 = 0;

  THermit() = default;
  THermit(const THermit& H) = default;
  THermit& operator=(const THermit& H) = default;

  TCurve2D* Duplicate() const override { return new THermit(*this); }
  /// The length of the Hermite curve over [GetTMin, GetTMax].
  Real GetMetricLength() const override { return IntegrateLength(GetTMin(), GetTMax()); }
  /// The polyline record, then the tangents and the parameters.
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  void PointOn(const Real& t, TPoint2D& P) const override;
  void FirstDer(const Real& t, TVector2D& V) const override;
  void SecondDer(const Real& t, TVector2D& V) const override;
  void ThirdDer(const Real& t, TVector2D& V) const override;
  void Mtr(const TMtr2D& M) override;
  void ResetTCalc() const override;

  /// Segments and uppParam from the counts, then Refresh.
  virtual void Rebuild();
  /// Appends a point with its parameter and tangent, then Rebuild.
  virtual void AddPoint(const TPoint2D& Point);
  /// Locates the span of t (wrapped on a closed curve, clamped otherwise, written back).
  void LocalCoordinate(Real& t) const;
  /// Span fields from the span starting at parameter index Index.
  void LocalCoordinate(const Integer Index, const Real& t) const;
};

/// A chain of cubic Bezier pieces: piece I uses points 3I+1 .. 3I+4.
class TBezier : public TPolyLine
{
public:
  static constexpr Integer iBEZIER_DEGREE = 4;
  Integer splinesCount = 0;
  Integer form = 0;
  mutable TVector2D rc[4];
  mutable Real w = 0, s = 0, s2 = 0, w2 = 0;

  TBezier() = default;
  TBezier(const TBezier& B) = default;
  TBezier& operator=(const TBezier& B) = default;

  TCurve2D* Duplicate() const override { return new TBezier(*this); }
  /// The polyline record, then splinesCount and form.
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  using TPolyLine::PointOn;
  /// The Bezier point; t is clamped (wrapped when Closed) and written back.
  virtual void PointOn(Real& t, TPoint2D& Point) const;
  void LocalCoordinate(Real& t) const;
};

enum NurbsCurveForm : Integer {
  Unspecified = 0,
  PolylineForm = 1,
  CircularArc = 2,
  EllipticArc = 3,
  ParabolicArc = 4,
  HyperbolicArc = 5,
  BezierForm = 6,
  SmoothForm = 7,
  CompositeForm = 8,
  HermitForm = 9,
  FineBezierForm = 10,
  SurfacePoleForm = 11,
  PolinomialForm = 12
};

/// Coordinates (and weights of a rational curve) of a row of control points.
class TNurbsVector2D
{
public:
  Real* x = nullptr;
  Real* y = nullptr;
  Real* w = nullptr;

  TNurbsVector2D() = default;
  TNurbsVector2D(const TNurbsVector2D&) = delete;
  TNurbsVector2D& operator=(const TNurbsVector2D&) = delete;
  ~TNurbsVector2D() { FreeMemory(); }
  /// count entries of x and y (and w with bWeight); nothing for count < 1.
  void CatchMemory(Integer count, bool bWeight);
  void FreeMemory();
  void Init(Integer i, Real X, Real Y, Real W = 1);
  void SetZero(Integer i);
  void Set(Integer i, const TNurbsVector2D& V, Integer j);
  /// Entry i -= entry j of V.
  void Dec(Integer i, const TNurbsVector2D& V, Integer j);
};

/// Non-uniform rational B-spline of order `degree` (degree + 1 = 2 linear,
/// 4 cubic) with control points in Points. Its curve-interface PointOn is the
/// B-spline; derivatives and _PointOn are the polyline's of the control points.
class TNurbs : public TPolyLine
{
public:
  Integer degree = 0;         ///< order (polynomial degree + 1)
  Integer uppKnotsIndex = 0;  ///< index of the last knot
  TAReal knots = TAReal(16, 16);
  TAReal weights = TAReal(16, 16);
  TAReal closeSegments = TAReal(16, 16);
  NurbsCurveForm form = Unspecified;
  mutable TNurbsVector2D* pk = nullptr;  ///< control points of the curve and its derivatives for the span
  mutable Real** nd = nullptr;           ///< basis table
  mutable TVector2D rc[4];               ///< point and derivatives; x of -1e300 marks not computed
  mutable Real* wc = nullptr;            ///< weight function and derivatives (rational curves)
  mutable Integer leftIndex = std::numeric_limits<Integer>::max();
  mutable Real* m_left = nullptr;
  mutable Real* m_right = nullptr;

  TNurbs();
  /// Copies the curve's data; the evaluation buffers are made anew on demand.
  TNurbs(const TNurbs& N);
  TNurbs& operator=(const TNurbs& N);
  ~TNurbs() override;

  TCurve2D* Duplicate() const override { return new TNurbs(*this); }
  /// The length of the B-spline over [GetTMin, GetTMax].
  Real GetMetricLength() const override { return IntegrateLength(GetTMin(), GetTMax()); }
  /// The polyline record, then the order, form, knots, weights and closing segments.
  void Store(TKmfData& S) const override;
  void Load(TKmfData& S) override;
  void PointOn(const Real& t, TPoint2D& Point) const override;

  Boolean CatchMemory() const;
  void FreeMemory() const;
  Boolean InitSegments() const;
  void CalculateSegment(Real& t) const;
  void CalculateSpline(const Integer n) const;
  void CalculateSplineWeight(const Integer n) const;

private:
  Integer Levels() const { return degree < 4 ? degree : 4; }
  Boolean Rational() const { return wc != nullptr; }
  mutable Integer pkLevels = 0;
  mutable Integer ndRows = 0;
};

/// Knot span of t for a B-spline of order degree (t clamped to the domain, written back).
int KnotIndex(int degree, const TAReal& knots, Real& t);
/// First index I whose value is not below t (the count when none); false for an empty array.
bool ArrayFind(const TAReal& AParam, Real& t, int& I);
/// The triangular basis table of span I at t for polynomial degree P.
void AllBasisFuns(int I, Real& t, int P, const TAReal& knots, Real** ndu, Real* left, Real* right, bool newPatch);
/// Control points of the derivative curves of levels 1 .. d on the span r1 .. r2.
void CurveDeriveCpts(int p, const TAReal& U, const TArrayOf<TPoint2D>& P, const TAReal& W, const TNurbsVector2D* PW,
                     int d, int r1, int r2, TNurbsVector2D* PK);
/// One coordinate from the table: sum of nd[i][jcount] pk[i].
void EiSum(const Real* pk, Real** nd, int jcount, Real& sum);
