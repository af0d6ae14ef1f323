// Sign, rounding and angle functions, the quadratic solver, the segment
// crossing test, and the point, vector, rectangle and interval operations.
#include "Service/Geom2D/Mathemat.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/Elements.h"

#include <cmath>
#include <limits>

// Numeric groundwork for plane geometry: tolerant rounding, angles and root finding, on which the
// point, vector, rectangle and interval methods build. Rectangle growth goes through the step
// rounding, the side search through the segment crossing test, and the vector's degree angle
// through AngleLine. Two angle units live side by side: NormAngle and AngleLine work in degrees,
// while CalcAngle0X, DirectionAngle, AngleInRadian and Rotate work in radians. The interval
// methods change the parameter passed to them, first shifting it by whole periods and then testing
// or clamping it.
Integer TMathDef::Round(const Real& x)
{
  const Real v = std::trunc(x + 0.5 * Zn(x));
  // NaN has to be caught first: it fails both range comparisons below and would reach the integer
  // cast, which is undefined for it.
  if (std::isnan(v))
    return 0;
  // Values beyond the integer range saturate at its ends, infinities included, so the final cast
  // stays in range.
  if (v >= static_cast<Real>(std::numeric_limits<Integer>::max()))
    return std::numeric_limits<Integer>::max();
  if (v <= static_cast<Real>(std::numeric_limits<Integer>::min()))
    return std::numeric_limits<Integer>::min();
  return static_cast<Integer>(v);
}

// Rounding to a step ------------------------------------------------------
// The quotient is truncated in floating point: the same value as a 32-bit
// truncation wherever that one is defined, and no undefined cast elsewhere.

Real MinDivisible(const Real& size, const Real& divid)
{
  // A step of practically zero cannot divide, so the size comes back unchanged.
  if (std::fabs(divid) <= TMathDef::metricNear)
    return size;
  const Real q = std::trunc(size / divid);
  const Real c = q * divid;
  // Truncation goes toward zero, which for a negative size is upward, so one more step down is
  // needed. With step 5, 7 gives 5, and -7 truncates to -5 and then gives -10. The tolerance keeps
  // a size already on a multiple from being moved by rounding noise.
  if (std::fabs(c - size) > TMathDef::metricNear && size < 0)
    return c - divid;
  return c;
}

// Mirror image of MinDivisible: here the positive sizes need the extra step. With step 5, 7 gives
// 10 and -7 gives -5.
Real MaxDivisible(const Real& size, const Real& divid)
{
  if (std::fabs(divid) <= TMathDef::metricNear)
    return size;
  const Real q = std::trunc(size / divid);
  const Real c = q * divid;
  if (std::fabs(c - size) > TMathDef::metricNear && size > 0)
    return c + divid;
  return c;
}

Real Divisible(const Real& size, const Real& divid)
{
  if (std::fabs(divid) <= TMathDef::metricNear)
    return size;
  const Real q = std::trunc(size / divid);
  const Real c = q * divid;
  // The second candidate is the next multiple away from zero. With step 5, 8 lies between 5 and 10
  // and gives 10; an exact tie such as 7.5 keeps the multiple nearer to zero, 5.
  const Real other = size > 0 ? c + divid : c - divid;
  return std::fabs(other - size) < std::fabs(c - size) ? other : c;
}

namespace {
// Integer division of the integer part of size by divid: quotient and remainder truncated.
bool IntegerSplit(const Real& size, Integer divid, Real& a, Real& q)
{
  a = std::trunc(size);
  if (divid == 0 || !std::isfinite(a))
    return false;
  // Both remainder and quotient follow the sign of the truncated size: -7 by 5 leaves -2 and a
  // quotient of -1.
  const Real r = std::fmod(a, static_cast<Real>(divid));
  q = (a - r) / divid;
  return r != 0;
}
}  // namespace

// Only the integer part of size counts. For 7 and 5 the split gives quotient 1 and the result is
// 10; for -7 the quotient -1 already points upward and gives -5.
Real MaxDivisible(const Real& size, const Integer& divid)
{
  Real a, q;
  // The split also reports false for an exact multiple, where the truncated size itself is the
  // answer, and for a non-finite size, which is passed on.
  if (!IntegerSplit(size, divid, a, q))
    return divid == 0 ? size : a;
  return a > 0 ? divid * (q + 1) : divid * q;
}

Real MinDivisible(const Real& size, const Integer& divid)
{
  Real a, q;
  if (!IntegerSplit(size, divid, a, q))
    return divid == 0 ? size : a;
  return a > 0 ? divid * q : divid * (q - 1);
}

Real NormAngle(const Real& A)
{
  // Any number of turns is taken off, so every finite angle lands in (0, 360].
  if (A > 360) {
    // Whole turns map to 360 rather than 0, so 720 gives 360 and 450 gives 90.
    const Real r = std::fmod(A, 360.0);
    return r == 0 ? 360 : r;
  }
  // The remainder keeps the negative sign, so adding one turn brings it into range: -450 leaves
  // -90 and gives 270.
  if (A < 0)
    return std::fmod(A, 360.0) + 360;
  if (std::fabs(A) <= 1e-6)
    return 360;
  return A;
}

UInteger CountDigisAfterDot(const Real& x)
{
  Real V = x;
  for (UInteger k = 0; k <= 10; ++k) {
    // Each pass shifts the decimal point by one place: 0.25 becomes 2.5, then 25, and the result
    // is 2. The tolerance is applied to the shifted value, so it gets tighter in terms of x with
    // each pass.
    if (std::fabs(std::trunc(V) - V) <= 0.002)
      return k;
    V *= 10;
  }
  // Eleven means that no count from 0 to 10 was enough; NaN and infinities end here too.
  return 11;
}

Real AngleLine(const Real& x2, const Real& y2, const Real& x3, const Real& y3)
{
  // Vertical and horizontal directions are settled before any division. Coincident points also
  // take this branch and yield 90.
  if (x2 == x3)
    return y2 > y3 ? 270 : 90;
  if (y2 == y3)
    return x2 > x3 ? 180 : 0;
  // Each quadrant takes the arctangent of a positive ratio and offsets it from an axis. From (1,
  // 1) to (0, 0) the result is 270 - 45 = 225 degrees.
  if (x2 > x3) {
    if (y2 > y3)
      return 270 - std::atan((x2 - x3) / (y2 - y3)) * TMathDef::RADDEG;
    return 90 + std::atan((x2 - x3) / (y3 - y2)) * TMathDef::RADDEG;
  }
  if (y2 > y3)
    return 360 - std::atan((y2 - y3) / (x3 - x2)) * TMathDef::RADDEG;
  return std::atan((y3 - y2) / (x3 - x2)) * TMathDef::RADDEG;
}

Real LenLine(const Real& x, const Real& y, const Real& x1, const Real& y1) { return std::hypot(x1 - x, y1 - y); }

Real CalcAngle0X(const TPoint2D& p1, const TPoint2D& p2)
{
  const Real dx = p2.x - p1.x, dy = p2.y - p1.y;
  if (std::fabs(dx) < TMathDef::nullEpsilon && std::fabs(dy) < TMathDef::nullEpsilon)
    return 0;
  Real a = std::atan2(dy, dx);
  // Noise around zero is flattened before the sign test; otherwise a tiny negative angle would
  // jump to almost a full turn.
  if (std::fabs(a) < TMathDef::doubleEpsilon)
    a = 0;
  if (a < 0)
    a += TMathDef::C_2PI;
  return a;
}

// Returns the number of distinct roots; on 0 the outputs are left untouched. A single root is
// written to both x1 and x2, and of two roots x1 is the larger.
Integer SquareEquation(Real a, Real b, Real c, Real& x1, Real& x2, Real Eps)
{
  if (std::fabs(a) < Eps) {
    if (std::fabs(b) < Eps)
      return 0;
    x1 = x2 = -c / b;
    return 1;
  }
  // The equation is divided by a, so the roots are (-p ± sqrt(D)) / 2. For x² - 3x + 2, p = -3, q
  // = 8 and D = 1 give 2 and 1.
  const Real p = b / a;
  const Real q = 4 * c / a;
  const Real D = p * p - q;
  Real s = 1;
  // The tolerance grows with the size of the coefficients, except when both are negligible and the
  // scale stays 1.
  if (!(p * p < Eps && std::fabs(q) < Eps))
    s = std::max(std::fabs(p), std::sqrt(std::fabs(q)));
  const Real e = s * Eps;
  Real v = D;
  if (D > TMathDef::metricRegion) {
    const Real r = std::sqrt(D);
    if (r > std::min(e, Eps)) {
      x1 = (r - p) / 2;
      x2 = (-p - r) / 2;
      // Roots closer than Eps are reported as one, placed midway between them.
      if (std::fabs(x1 - x2) >= Eps)
        return 2;
      x1 = x2 = (x1 + x2) / 2;
      return 1;
    }
    v = r;
  }
  // A discriminant slightly below zero still counts as a double root, so a tangency is not lost to
  // rounding.
  if (std::max(e, Eps) > std::fabs(v)) {
    x1 = x2 = -p / 2;
    return 1;
  }
  return 0;
}

Boolean LS_IS(const TPoint2D& x0, const TPoint2D& x1, const TPoint2D& y0, const TPoint2D& y1, TPoint2D& InterSect)
{
  const TVector2D f = x1 - x0, g = y1 - y0, e = y0 - x0;
  const Real fg = f | g;
  // The cross product is compared relative to both lengths, which makes the parallel test
  // independent of scale. Zero-length segments and collinear overlapping ones also end here, with
  // InterSect unchanged.
  if (std::fabs(fg) <= f.Len() * g.Len() * TMathDef::metricPrecision)
    return false;
  // s and u are the positions of the crossing along the first and second segment, 0 to 1. For
  // (0,0)-(4,0) and (1,-1)-(1,3) both are 4 / 16 = 0.25, giving the point (1, 0).
  const Real s = (e | g) / fg;
  if (!(-TMathDef::paramEpsilon < s && s < 1 + TMathDef::paramEpsilon))
    return false;
  const Real u = (e | f) / fg;
  if (!(-TMathDef::paramEpsilon < u && u < 1 + TMathDef::paramEpsilon))
    return false;
  InterSect.Set(x0.x + s * f.x, x0.y + s * f.y);
  return true;
}

// Points and vectors ------------------------------------------------------

Real TPoint2D::DirectionAngle() const
{
  if (std::fabs(x) < nullEpsilon && std::fabs(y) < nullEpsilon)
    return 0;
  Real a = std::atan2(y, x);
  if (std::fabs(a) < doubleEpsilon)
    a = 0;
  if (a < 0)
    a += C_2PI;
  return a;
}

Real TPoint2D::IsLeftOf(const TPoint2D& A, const TPoint2D& B) const
{
  // Zero means on the line AB, and the magnitude is twice the area of the triangle. The sign
  // depends on the order of A and B: for A (0, 0) and B (1, 0), the point (0, 1) gives -1.
  return (x - B.x) * (B.y - A.y) - (y - B.y) * (B.x - A.x);
}

Real TPoint2D::DistanceTo(const TLineSeg& Seg) const
{
  const TPoint2D S(Seg.x, Seg.y), E(Seg.xk, Seg.yk);
  // A segment shrunk to a point would make the projection below divide by zero.
  if (std::fabs(S.x - E.x) <= metricNear && std::fabs(S.y - E.y) <= metricNear)
    return DistanceTo(S);
  const TVector2D d = E - S, w = *this - S;
  // Position of the perpendicular foot along the segment; outside 0 to 1 the nearest point is an
  // end.
  const Real t = (w * d) / d.SqrLen();
  if (t < 0)
    return DistanceTo(S);
  if (t > 1)
    return DistanceTo(E);
  return std::fabs(d | w) / d.Len();
}

void TPoint2D::Read(TKmfData& S)
{
  S.Read(x);
  S.Read(y);
}

void TPoint2D::Write(TKmfData& S) const
{
  S.Write(x);
  S.Write(y);
}

TString TPoint2D::GetStr() const { return TString(x, 2) + " " + TString(y, 2); }

Real TVector2D::Angle() const { return AngleLine(0, 0, x, y); }

void TVector2D::Rotate(Real A)
{
  const Real c = std::cos(A), s = std::sin(A);
  // The new x is held back because the y line still needs the old one.
  const Real nx = x * c - y * s;
  y = x * s + y * c;
  x = nx;
}

// Multiplies the two vectors as complex numbers, so V must have unit length for a pure rotation;
// otherwise the length is scaled by that of V. With V = (0, 1), (1, 0) turns into (0, 1).
void TVector2D::Rotate(const TVector2D& V)
{
  const Real nx = x * V.x - y * V.y;
  y = x * V.y + y * V.x;
  x = nx;
}

Real TVector2D::AngleInRadian() const
{
  if (std::fabs(x) <= lengthEpsilon && std::fabs(y) <= lengthEpsilon)
    return 0;
  Real a = std::atan2(y, x);
  if (std::fabs(a) < paramEpsilon)
    a = 0;
  if (a < 0)
    a += C_2PI;
  return a;
}

TLocation TVector2D::Relative(const TVector2D& V) const
{
  const Real l1 = Len(), l2 = V.Len();
  if (l1 < metricPrecision || l2 < metricPrecision)
    return tl_On;
  // Dividing by both lengths leaves the sine of the angle between them, so the tolerance does not
  // depend on size. Opposite directions also count as tl_On.
  const Real s = (*this | V) / (l1 * l2);
  if (std::fabs(s) < metricPrecision)
    return tl_On;
  return s > 0 ? tl_Left : tl_Right;
}

void TVector2D::Read(TKmfData& S) { TPoint2D::Read(S); }
void TVector2D::Write(TKmfData& S) const { TPoint2D::Write(S); }

Integer Relative(const TPoint2D& O, const TPoint2D& A, const TPoint2D& B)
{
  return (A - O).Relative(B - O);
}

// Rectangles ---------------------------------------------------------------

void TRect2D::EnlargeDivisible(Real step)
{
  // The lower corner moves down and the upper one up, so with a positive step the old rectangle
  // stays covered. Step 5 turns (-7, 3)-(8, 12) into (-10, 0)-(10, 15).
  LD.x = MinDivisible(LD.x, step);
  LD.y = MinDivisible(LD.y, step);
  RU.x = MaxDivisible(RU.x, step);
  RU.y = MaxDivisible(RU.y, step);
}

Boolean TRect2D::InterSect(const TRect2D& R) const
{
  // Rectangles that merely share an edge or a corner count as intersecting.
  return std::max(LD.x, R.LD.x) <= std::min(RU.x, R.RU.x) && std::max(LD.y, R.LD.y) <= std::min(RU.y, R.RU.y);
}

Boolean TRect2D::Contains(const TPoint2D& P) const
{
  return LD.y <= P.y && P.y <= RU.y && LD.x <= P.x && P.x <= RU.x;
}

TPoint2D TRect2D::PointOnSide(const TPoint2D& P, const TVector2D& V) const
{
  // The ray is replaced by a long segment, so its reach is 10001 times the length of V.
  const TPoint2D end(P.x + 10001 * V.x, P.y + 10001 * V.y);
  const TPoint2D LU(LD.x, RU.y), RD(RU.x, LD.y);
  const TPoint2D sides[4][2] = {{LD, LU}, {LU, RU}, {RU, RD}, {RD, LD}};
  TPoint2D X;
  // Sides are tried in the order left, top, right, bottom, and the first hit wins, even if a later
  // side is nearer to P.
  for (const auto& s : sides)
    if (LS_IS(P, end, s[0], s[1], X))
      return X;
  // A miss yields the origin, which a caller cannot tell from a real hit there.
  return TPoint2D(0, 0);
}

TString TRect2D::GetStr() const
{
  return TString("((") + TString(LD.x, 2) + "," + TString(LD.y, 2) + ")-(" + TString(RU.x, 2) + "," +
         TString(RU.y, 2) + "))";
}

void TRect2D::toStream(TKmfData& S) const
{
  LD.Write(S);
  RU.Write(S);
}

void TRect2D::fromStream(TKmfData& S)
{
  LD.Read(S);
  RU.Read(S);
}

TString TORect2D::GetStr() const
{
  return TString("((") + TString(x, 2) + "," + TString(y, 2) + ") " + TString(Angle, 2) + "," + TString(Length, 2) +
         TString(Width, 2) + ")";
}

// Parameter intervals -----------------------------------------------------

void TRegion1D::CorrectParameter(Boolean ext, Boolean pc, TParam& p, Real eps) const
{
  const Real L = max - min;
  if (pc && !ext) {
    if (L > 0 && std::isfinite(p)) {
      // The first fold lands in 0 to L, regardless of min. For the interval 10 to 14, 3 stays 3,
      // the jump adds 4, and the loop adds another 4 to give 11.
      p = p - std::floor(p / L) * L;
      if (p < min)  // a far start: jump the whole turns first
        p += std::floor((min - p) / L) * L;
      // (a few turns at most; the bound only stops rounding of far values)
      for (Integer guard = 0; p < min && guard < 8; ++guard)
        p += L;
      // On a closed curve the end is the same place as the start, so a value within eps of max
      // drops a turn and is then snapped to min.
      for (Integer guard = 0; p > max - eps && guard < 8; ++guard)
        p -= L;
    }
  } else if (std::fabs(p - max) <= eps) {
    p = max;
  }
  if (std::fabs(p - min) <= eps)
    p = min;
}

Boolean TRegion1D::Check(Boolean ext, Real tRegion, TParam& t) const
{
  if (ext)
    return true;
  // Within the tolerance t is accepted as it is, not pulled to the end; beyond it t is clamped and
  // the result is false.
  if (min - tRegion < t && t < max + tRegion)
    return true;
  t = t < min ? min : max;
  return false;
}

Boolean TRegion1D::CorrectCheckParameter(Boolean closed, Boolean ext, Real tRegion, TParam& t) const
{
  // Wrapping has to precede the check, which would otherwise clamp a parameter that whole turns
  // bring inside.
  CorrectParameter(ext, closed, t, tRegion);
  return Check(ext, tRegion, t);
}

void TRegion1D::CorrectNearParameter(Boolean ext, Real period, TParam& p, Real eps) const
{
  if (period > 1e-7 && std::isfinite(p)) {
    // When the period equals the interval's length, every parameter has a place inside, so plain
    // wrapping suffices.
    if (std::fabs(period - (max - min)) < eps) {
      if (p < min - 4 * period)
        p += std::floor((min - p) / period - 1) * period;
      // The jump above deliberately stops short by a turn or so, leaving these few steps to finish
      // without overshooting.
      for (Integer guard = 0; p < min && guard < 8; ++guard)
        p += period;
      // With ext set, max itself remains a valid result; otherwise it folds back to the start.
      const Real top = ext ? max : max - eps;
      if (p > top + 4 * period)
        p -= std::floor((p - top) / period - 1) * period;
      for (Integer guard = 0; p > top && guard < 8; ++guard)
        p -= period;
    } else {
      // A far parameter first jumps the whole turns it is away by.
      if (p < min - 4 * period)
        p += std::floor((min - p) / period - 2) * period;
      else if (p > max + 4 * period)
        p -= std::floor((p - max) / period - 2) * period;
      for (Integer guard = 0; p < min - eps && guard < 8; ++guard) {
        const Real q = p + period;
        const Real dq = std::min(std::fabs(q - min), std::fabs(q - max));
        // With a period unlike the interval's length, a shift may jump over the interval, and is
        // then taken only if it ends nearer to one of the ends. For 0 to 1 with period 6, -4 moves
        // to 2, but -2 stays because 4 is farther off. The small margin stops a tie from shifting.
        if (q <= max || dq < std::fabs(p - min) - 1e-8)
          p = q;
        else
          break;
      }
      for (Integer guard = 0; p > max + eps && guard < 8; ++guard) {
        const Real q = p - period;
        const Real dq = std::min(std::fabs(q - max), std::fabs(q - min));
        if (q >= min || dq < std::fabs(p - max) - 1e-8)
          p = q;
        else
          break;
      }
    }
  }
  if (std::fabs(p - max) <= eps)
    p = max;
  if (std::fabs(p - min) <= eps)
    p = min;
}

Boolean TRegion1D::CorrectCheckNearParameter(Real tPeriod, Boolean ext, Real tRegion, TParam& t) const
{
  CorrectNearParameter(ext, tPeriod, t, tRegion);
  return Check(ext, tRegion, t);
}
