// Numeric ground of plane geometry: the shared tolerances, sign and rounding
// functions, angles, the quadratic solver, points, vectors, rectangles,
// parameter intervals and the 3x3 plane transform.
//
// Units: millimetres; angles in radians unless a function says degrees.
// Points transform as row vectors (x, y, 1) times a TMtr2D.
#pragma once

#include <cmath>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

class TKmfData;
class TLineSeg;

/// The shared constants and tolerances of plane geometry.
class TMathDef
{
public:
  static constexpr Integer MaxInteger = 2147483647;
  static constexpr Integer MinInteger = -2147483647;
  static constexpr Real MaxReal = 1e300;
  static constexpr Real MinReal = 1e-300;
  static constexpr Real UndefinedReal = -1e300;
  static constexpr Real C_PI = 3.14159265358979323846;
  static constexpr Real C_2PI = 2 * C_PI;
  static constexpr Real C_PI_2 = C_PI / 2;
  static constexpr Real C_PI_4 = C_PI / 4;
  static constexpr Real C_1_PI = 1 / C_PI;
  static constexpr Real C_2_PI = 2 / C_PI;
  static constexpr Real C_1_2PI = 1 / (2 * C_PI);
  static constexpr Real RADDEG = 180 / C_PI;
  static constexpr Real DEGRAD = C_PI / 180;
  static constexpr Real nullEpsilon = 1e-30;
  static constexpr Real nullRegion = 1e-20;
  static constexpr Real doubleEpsilon = 1e-16;
  static constexpr Real doubleRegion = 1e-16;
  static constexpr Real lengthEpsilon = 1e-10;
  static constexpr Real lengthRegion = 1e-9;
  static constexpr Real MinLength = 1e-4;
  static constexpr Real MaxLength = 1e7;
  static constexpr Real metricEpsilon = 1e-8;
  static constexpr Real metricRegion = 2e-7;
  static constexpr Real metricPrecision = 2e-6;
  static constexpr Real metricAccuracy = 2e-5;
  static constexpr Real metricNear = 1e-4;
  static constexpr Real paramEpsilon = 1e-8;
  static constexpr Real paramRegion = 2e-7;
  static constexpr Real paramPrecision = 2e-6;
  static constexpr Real paramAccuracy = 2e-5;
  static constexpr Real paramNear = 1e-4;
  static constexpr Real paramDeltaMin = 0.005;
  static constexpr Real DEVIATION_SAG = 0.08 * C_PI;
  static constexpr Real angleEpsilon = C_PI * 1e-8;
  static constexpr Integer COUNT_DELTA = 10;
  static constexpr Real determinantMax = 1e137;
  static constexpr Real determinantMin = 1e-171;
  static constexpr Real LengthEps = 2e-6;
  static constexpr Real AngleEps = 2e-6;
  static constexpr Real NewtonEps = 1e-10;
  static constexpr Real NewtonReg = 2e-6;

  /// |a - b| <= 2e-6.
  static bool Equ(const Real& a, const Real& b) { return std::fabs(a - b) <= metricPrecision; }
  static bool EquEps(const Real& a, const Real& b, const Real& eps) { return std::fabs(a - b) <= eps; }
  /// |a - b| <= 1e-4 (coincident coordinates).
  static bool EquPoint(const Real& a, const Real& b) { return std::fabs(a - b) <= metricNear; }
  /// |a - b| <= 1e-8 (equal parameters).
  static bool EquTParam(const Real& a, const Real& b) { return std::fabs(a - b) <= paramEpsilon; }
  /// Nearest integer, halves away from zero; values within 2e-6 of zero get
  /// no half added. Out-of-range values give the nearest end of the Integer
  /// range, NaN gives 0.
  static Integer Round(const Real& x);
  template <typename T>
  static void Swap(T& a, T& b)
  {
    T c = a;
    a = b;
    b = c;
  }
};

// ---------------------------------------------------------------------------
// Sign, rounding and angles

/// 1 when x > 2e-6, -1 when x < -2e-6, otherwise 0.
inline Integer Zn(const Real& x)
{
  return x > TMathDef::metricPrecision ? 1 : (x < -TMathDef::metricPrecision ? -1 : 0);
}
/// 1 when |x| > 2e-6, otherwise 0.
inline Integer AbsZn(const Real& x) { return std::fabs(x) > TMathDef::metricPrecision ? 1 : 0; }

/// size rounded down to a multiple of divid (a step of 1e-4 or less leaves size).
Real MinDivisible(const Real& size, const Real& divid);
/// size rounded up to a multiple of divid.
Real MaxDivisible(const Real& size, const Real& divid);
/// size rounded to the nearest multiple of divid (a tie goes toward zero).
Real Divisible(const Real& size, const Real& divid);
/// Integer-step forms on the integer part of size (divid must not be 0).
Real MinDivisible(const Real& size, const Integer& divid);
Real MaxDivisible(const Real& size, const Integer& divid);
/// An angle in degrees brought into (0, 360].
Real NormAngle(const Real& A);
/// Significant decimal places of x, 0 to 11.
UInteger CountDigisAfterDot(const Real& x);

/// Direction in degrees, in [0, 360), of the line from (x2, y2) to (x3, y3);
/// 90 for coincident points.
Real AngleLine(const Real& x2, const Real& y2, const Real& x3, const Real& y3);
/// Distance of two points.
Real LenLine(const Real& x, const Real& y, const Real& x1, const Real& y1);

class TPoint2D;
/// Direction in radians, in [0, 2 pi), from p1 to p2; 0 for coincident points.
Real CalcAngle0X(const TPoint2D& p1, const TPoint2D& p2);
/// Real roots of a x^2 + b x + c = 0; returns their number, x1 the larger.
/// Without roots x1 and x2 are left untouched.
Integer SquareEquation(Real a, Real b, Real c, Real& x1, Real& x2, Real Eps = TMathDef::paramEpsilon);
/// Whether the segments x0-x1 and y0-y1 cross (end points included, parallel
/// ones never); the crossing goes to InterSect.
Boolean LS_IS(const TPoint2D& x0, const TPoint2D& x1, const TPoint2D& y0, const TPoint2D& y1, TPoint2D& InterSect);

/// Side of a point relative to a curve or vector.
enum TLocation : Integer {
  tl_Undefined = -3,
  tl_Unknown = -2,
  tl_Right = -1,
  tl_On = 0,
  tl_Left = 1,
  tl_ByLeft = 2,
  tl_Inside = 1,
  tl_OutSide = -1
};

// ---------------------------------------------------------------------------
// Points and vectors

/// A plane point (mm).
class TPoint2D : public TMathDef
{
public:
  Real x = 0;
  Real y = 0;

  TPoint2D() = default;
  TPoint2D(Real X, Real Y) : x(X), y(Y) {}

  void Set(Real X, Real Y) { x = X; y = Y; }
  void Set(const TPoint2D& P) { x = P.x; y = P.y; }
  void SetZero() { x = y = 0; }
  void Set(const TPoint2D& P1, Real k1, const TPoint2D& P2, Real k2)
  {
    x = k1 * P1.x + k2 * P2.x;
    y = k1 * P1.y + k2 * P2.y;
  }
  void Set(const TPoint2D& P1, Real k1, const TPoint2D& P2, Real k2, const TPoint2D& P3, Real k3)
  {
    x = k1 * P1.x + k2 * P2.x + k3 * P3.x;
    y = k1 * P1.y + k2 * P2.y + k3 * P3.y;
  }
  void Set(const TPoint2D& P1, Real k1, const TPoint2D& P2, Real k2, const TPoint2D& P3, Real k3,
           const TPoint2D& P4, Real k4)
  {
    x = k1 * P1.x + k2 * P2.x + k3 * P3.x + k4 * P4.x;
    y = k1 * P1.y + k2 * P2.y + k3 * P3.y + k4 * P4.y;
  }
  void Move(Real dx, Real dy) { x += dx; y += dy; }
  void Move(const TPoint2D& V) { x += V.x; y += V.y; }
  void Move(const TPoint2D& V, Real k) { x += k * V.x; y += k * V.y; }
  void Move(const TPoint2D& V1, Real k1, const TPoint2D& V2, Real k2)
  {
    x += k1 * V1.x + k2 * V2.x;
    y += k1 * V1.y + k2 * V2.y;
  }
  void Move(const TPoint2D& V1, Real k1, const TPoint2D& V2, Real k2, const TPoint2D& V3, Real k3)
  {
    x += k1 * V1.x + k2 * V2.x + k3 * V3.x;
    y += k1 * V1.y + k2 * V2.y + k3 * V3.y;
  }
  void Move(const TPoint2D& V1, Real k1, const TPoint2D& V2, Real k2, const TPoint2D& V3, Real k3,
            const TPoint2D& V4, Real k4)
  {
    x += k1 * V1.x + k2 * V2.x + k3 * V3.x + k4 * V4.x;
    y += k1 * V1.y + k2 * V2.y + k3 * V3.y + k4 * V4.y;
  }
  TPoint2D& operator+=(const TPoint2D& P) { x += P.x; y += P.y; return *this; }
  TPoint2D& operator-=(const TPoint2D& P) { x -= P.x; y -= P.y; return *this; }
  TPoint2D& operator*=(Real k) { x *= k; y *= k; return *this; }
  TPoint2D operator-() const { return TPoint2D(-x, -y); }
  void Swap(TPoint2D& P) { TMathDef::Swap(x, P.x); TMathDef::Swap(y, P.y); }

  /// Both coordinates within eps.
  bool EquEps(const TPoint2D& P, Real eps) const { return std::fabs(x - P.x) <= eps && std::fabs(y - P.y) <= eps; }
  /// Per-axis tolerances taken from E.
  bool EquEps(const TPoint2D& P, const TPoint2D& E) const
  {
    return std::fabs(x - P.x) <= E.x && std::fabs(y - P.y) <= E.y;
  }
  /// Both coordinates within 1e-4.
  bool operator==(const TPoint2D& P) const { return EquPoint(x, P.x) && EquPoint(y, P.y); }
  bool operator!=(const TPoint2D& P) const { return !(*this == P); }
  /// Lexicographic, x first, exact.
  bool operator<(const TPoint2D& P) const { return x < P.x || (x == P.x && y < P.y); }

  Real DistanceTo(const TPoint2D& P) const { return std::hypot(x - P.x, y - P.y); }
  Real SqrDistanceTo(const TPoint2D& P) const { return (x - P.x) * (x - P.x) + (y - P.y) * (y - P.y); }
  Real MaxCoo() const { return std::fabs(x) > std::fabs(y) ? std::fabs(x) : std::fabs(y); }
  /// Direction of the position vector in radians, in [0, 2 pi).
  Real DirectionAngle() const;
  /// Distance to a segment (to its nearer end beyond the segment).
  Real DistanceTo(const TLineSeg& S) const;
  /// Positive when the point lies right of the directed line A -> B, negative left, 0 on it.
  Real IsLeftOf(const TPoint2D& A, const TPoint2D& B) const;

  void Read(TKmfData& S);
  void Write(TKmfData& S) const;
  /// "x y", two decimals, width 7 each.
  TString GetStr() const;
};

/// A plane vector; the coordinates of a TPoint2D read as a direction.
class TVector2D : public TPoint2D
{
public:
  TVector2D() = default;
  TVector2D(Real X, Real Y) : TPoint2D(X, Y) {}
  explicit TVector2D(const TPoint2D& P) : TPoint2D(P) {}
  /// End minus start.
  TVector2D(const TPoint2D& A, const TPoint2D& B) : TPoint2D(B.x - A.x, B.y - A.y) {}

  void Set(Real X, Real Y) { x = X; y = Y; }
  void Set(const TPoint2D& P) { x = P.x; y = P.y; }
  void Set(const TPoint2D& A, const TPoint2D& B) { x = B.x - A.x; y = B.y - A.y; }
  using TPoint2D::Set;

  Real Len() const { return std::sqrt(x * x + y * y); }
  Real SqrLen() const { return x * x + y * y; }
  /// Divides by the length; a vector of length 2e-6 or less is left unchanged.
  void Normalize()
  {
    Real l = Len();
    if (l > metricPrecision) {
      x /= l;
      y /= l;
    }
  }
  void Reverse() { x = -x; y = -y; }
  /// A quarter turn counter-clockwise: (x, y) -> (-y, x).
  void Perpendicular()
  {
    Real t = x;
    x = -y;
    y = t;
  }
  /// Cross product x1 y2 - y1 x2.
  Real operator|(const TPoint2D& V) const { return x * V.y - y * V.x; }
  /// Dot product.
  Real Dot(const TPoint2D& V) const { return x * V.x + y * V.y; }
  /// Direction in degrees, in [0, 360).
  Real Angle() const;
  /// Turns counter-clockwise by Angle radians.
  void Rotate(Real Angle);
  /// Multiplies by V as a complex number.
  void Rotate(const TVector2D& V);
  /// Direction in radians, in [0, 2 pi); 0 for a vector of 1e-10 or less.
  Real AngleInRadian() const;
  /// Side to which V turns from this vector: tl_Left, tl_Right, or tl_On
  /// for (nearly) parallel or zero vectors (sine within 2e-6).
  TLocation Relative(const TVector2D& V) const;

  void Read(TKmfData& S);
  void Write(TKmfData& S) const;
};

inline TPoint2D operator+(const TPoint2D& A, const TPoint2D& B) { return TPoint2D(A.x + B.x, A.y + B.y); }
inline TVector2D operator-(const TPoint2D& A, const TPoint2D& B) { return TVector2D(A.x - B.x, A.y - B.y); }
inline TPoint2D operator*(const TPoint2D& A, Real k) { return TPoint2D(A.x * k, A.y * k); }
inline TPoint2D operator*(Real k, const TPoint2D& A) { return TPoint2D(A.x * k, A.y * k); }
inline TVector2D operator+(const TVector2D& A, const TVector2D& B) { return TVector2D(A.x + B.x, A.y + B.y); }
inline TVector2D operator*(const TVector2D& A, Real k) { return TVector2D(A.x * k, A.y * k); }
inline TVector2D operator*(Real k, const TVector2D& A) { return TVector2D(A.x * k, A.y * k); }
/// Dot product of two vectors.
inline Real operator*(const TVector2D& A, const TVector2D& B) { return A.x * B.x + A.y * B.y; }

/// 1 for a counter-clockwise turn O -> A -> B, -1 clockwise, 0 collinear or degenerate.
Integer Relative(const TPoint2D& O, const TPoint2D& A, const TPoint2D& B);

// ---------------------------------------------------------------------------
// Rectangles and intervals

/// Axis-parallel rectangle: LD lower-left, RU upper-right (y up). The default
/// is the null rectangle; a box grown by Add starts from SetEmpty.
class TRect2D
{
public:
  TPoint2D LD;
  TPoint2D RU;

  TRect2D() = default;
  TRect2D(const TPoint2D& P1, const TPoint2D& P2) : LD(P1), RU(P2) {}

  void SetNull() { LD.SetZero(); RU.SetZero(); }
  void SetEmpty() { LD.Set(TMathDef::MaxReal, TMathDef::MaxReal); RU.Set(-TMathDef::MaxReal, -TMathDef::MaxReal); }
  void SetQuadrate(Real q) { LD.Set(-q, -q); RU.Set(q, q); }
  bool IsEmpty() const { return LD.x > RU.x || LD.y > RU.y; }
  void Set(const TPoint2D& P) { LD = P; RU = P; }
  void Set(const TPoint2D& P1, const TPoint2D& P2) { LD = P1; RU = P2; }
  void Add(const TPoint2D& P)
  {
    if (P.x < LD.x) LD.x = P.x;
    if (P.y < LD.y) LD.y = P.y;
    if (P.x > RU.x) RU.x = P.x;
    if (P.y > RU.y) RU.y = P.y;
  }
  void Add(const TRect2D& R)
  {
    if (R.LD.x < LD.x) LD.x = R.LD.x;
    if (R.LD.y < LD.y) LD.y = R.LD.y;
    if (R.RU.x > RU.x) RU.x = R.RU.x;
    if (R.RU.y > RU.y) RU.y = R.RU.y;
  }
  void EnlargeX(Real d) { LD.x -= d; RU.x += d; }
  /// Grows outward to the grid of step.
  void EnlargeDivisible(Real step);
  Real Width() const { return RU.x - LD.x; }
  Real Height() const { return RU.y - LD.y; }
  Real Area() const { return Width() * Height(); }
  void GetOrigin(TPoint2D& P) const { P.Set((LD.x + RU.x) / 2, (LD.y + RU.y) / 2); }
  Real Left() const { return LD.x; }
  Real Right() const { return RU.x; }
  Real Top() const { return RU.y; }
  Real Bottom() const { return LD.y; }
  TRect2D& operator+=(const TRect2D& R) { Add(R); return *this; }

  /// True when the rectangles overlap or touch.
  Boolean InterSect(const TRect2D& R) const;
  /// Closed, exact containment.
  Boolean Contains(const TPoint2D& P) const;
  /// Where the ray from P along V leaves the rectangle (first side crossed in
  /// the order left, top, right, bottom); (0, 0) when no side is crossed.
  TPoint2D PointOnSide(const TPoint2D& P, const TVector2D& V) const;
  TString GetStr() const;
  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);
};

/// Oriented rectangle: centre, direction (degrees), length and width.
class TORect2D : public TPoint2D
{
public:
  Real Angle = 0;
  Real Length = 0;
  Real Width = 0;
  void Set(const TPoint2D& C, Real angle, Real length, Real width)
  {
    x = C.x;
    y = C.y;
    Angle = angle;
    Length = length;
    Width = width;
  }
  TString GetStr() const;
};

using TParam = Real;

/// Closed parameter interval [min, max]; empty when min > max.
class TRegion1D : public TMathDef
{
public:
  TParam min = 0;
  TParam max = 0;

  TRegion1D() = default;
  TRegion1D(TParam Min, TParam Max, bool order = true) : min(Min), max(Max)
  {
    if (order) Equalize();
  }
  TParam GetMin() const { return min; }
  TParam GetMax() const { return max; }
  void SetMin(TParam v) { min = v; }
  void SetMax(TParam v) { max = v; }
  void Equalize()
  {
    if (min > max) TMathDef::Swap(min, max);
  }
  bool IsEmpty() const { return min > max; }
  /// min - eps < t < max + eps.
  bool Exist(const TParam& t, const Real& eps) const { return min - eps < t && t < max + eps; }
  /// For a t that Exist rejected: beyond the end goes to the start, before the start to the end.
  void SetParamExist(TParam& t, const Real& eps) const
  {
    if (t > min - eps)
      t = min;
    else if (t < max + eps)
      t = max;
  }

  /// Wraps p by the period on a closed interval (pc without ext), snaps to the ends within eps.
  void CorrectParameter(Boolean ext, Boolean pc, TParam& p, Real eps) const;
  Boolean CorrectCheckParameter(Boolean closed, Boolean ext, Real tRegion, TParam& t) const;
  /// Moves p by whole periods toward the interval, snaps to the ends within eps.
  void CorrectNearParameter(Boolean ext, Real period, TParam& p, Real eps) const;
  Boolean CorrectCheckNearParameter(Real tPeriod, Boolean ext, Real tRegion, TParam& t) const;

private:
  Boolean Check(Boolean ext, Real tRegion, TParam& t) const;
};

// ---------------------------------------------------------------------------
// Plane transform

/// The 3x3 matrix of plane transforms. Rows: (AX.x, AX.y, dx), (AY.x, AY.y, dy),
/// (O.x, O.y, kScale); AX and AY are the images of the unit axes, O the image
/// of the origin. A point maps as (x, y, 1) M; the product A B applies A first.
class TMtr2D
{
public:
  static constexpr Integer Rows = 3;
  static constexpr Integer Columns = 3;
  static const TMtr2D identity;

  TVector2D AX{1, 0};
  Real dx = 0;
  TVector2D AY{0, 1};
  Real dy = 0;
  TPoint2D O{0, 0};
  Real kScale = 1;

  /// The identity.
  TMtr2D() = default;
  /// Placement: scale by Scale about the origin, turn by Angle degrees, move by (x, y).
  TMtr2D(Real x, Real y, Real Angle, Real Scale);

  /// The nine numbers in row-major order.
  Real* V() { return &AX.x; }
  const Real* V() const { return &AX.x; }
  /// Element (row, column).
  Real& M(Integer row, Integer col) { return V()[row * 3 + col]; }
  const Real& M(Integer row, Integer col) const { return V()[row * 3 + col]; }

  TMtr2D& Init();
  /// Rotation counter-clockwise by angle radians about pc.
  TMtr2D& Init(const TPoint2D& pc, Real angle);
  /// Scaling by sx and sy about pc.
  TMtr2D& Init(const TPoint2D& pc, Real sx, Real sy);
  /// Reflection in the line through p0 along dir.
  TMtr2D& Symmetry(const TPoint2D& p0, const TVector2D& dir);

  /// R = m1 m2 (R distinct from both).
  static void Multiply(const TMtr2D& m1, const TMtr2D& m2, TMtr2D& R);
  TMtr2D& PreMultiply(const TMtr2D& m);
  TMtr2D& PostMultiply(const TMtr2D& m);

  TMtr2D& Move(Real dx, Real dy);
  TMtr2D& Rotate(Real angle);
  TMtr2D& Rotate(const TVector2D& dir);
  TMtr2D& Rotate(const TPoint2D& P, const TVector2D& dir);
  TMtr2D& Scale(Real s);
  TMtr2D& ScaleX(Real s);
  TMtr2D& ScaleY(Real s);
  TMtr2D& Shift(Real sh);
  TMtr2D& ShiftX(Real sh);
  TMtr2D& ShiftY(Real sh);
  /// Pre-multiplies by the placement (x, y, Angle degrees, Scale).
  TMtr2D& drMtr(Real x, Real y, Real Angle, Real Scale);

  void TransformCoord(Real x, Real y, Real& xn, Real& yn) const
  {
    xn = AX.x * x + AY.x * y + O.x;
    yn = AX.y * x + AY.y * y + O.y;
  }
  void TransformCoord(TPoint2D& P) const { TransformCoord(P.x, P.y, P.x, P.y); }
  Real TransformScalarX(Real len) const { return len * std::sqrt(AX.x * AX.x + AX.y * AX.y); }
  Real GetScale() const { return std::sqrt(AX.x * AX.x + AX.y * AX.y); }
  Real GetScaleX() const;
  Real GetScaleY() const;
  /// Direction of AX in degrees, [0, 360).
  Real AngleMtr() const { return AngleLine(0, 0, AX.x, AX.y); }
  /// Determinant of the leading dim x dim block.
  Real Det(Integer dim) const;
  /// Signed cofactor of (line, column) in the leading dim x dim block.
  Real Delta(Integer line, Integer column, Integer dim) const;
  /// m = the inverse (no test for a singular matrix).
  void Div(TMtr2D& m) const;
  /// Transposes in place.
  void Adj();
  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);
  static bool Equ(Real a, Real b, Real eps) { return std::fabs(a - b) <= eps; }
};

TMtr2D operator*(const TMtr2D& a, const TMtr2D& b);
