// The circle and the arc: angle handling, evaluation, projection, trimming,
// offset, transform, extreme points, crossings and stream forms.
#include "Service/Geom2D/Elements.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/SolverInterSect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Models a circle and an arc cut from it, both evaluated as centre plus radius times the cosine
// and sine of an angle. Curve parameters turn into angles through ParamToAngle and come back
// through AngleToParam. CosSin keeps the last angle with its cosine and sine in the object, and
// the const point and derivative calls share that cache. The arc's cutting methods work out their
// new ends as angles and pass them to InitByPositionAngles, which brings A1, A2 and sense into
// agreement. A piece that does not fit into the object itself goes out as a new arc.
constexpr Real kNoAngle = std::numeric_limits<Real>::quiet_NaN();

TString Num(Real v, Integer decimals) { return TString(v, decimals); }

// Reduces an angle by whole turns into [0, 2 pi).
Real ReduceTurn(Real a)
{
  // Floor also handles negative angles: for -pi/2 the quotient is -0.25 and its floor -1, so one
  // turn is added and the result is 3 pi/2.
  if (a < 0 || a > TMathDef::C_2PI)
    a -= TMathDef::C_2PI * std::floor(a / TMathDef::C_2PI);
  return a;
}

TArc::TDirection DirectionOf(Integer s)
{
  return s > 0 ? TArc::BackClockWise : (s < 0 ? TArc::ByClockWise : TArc::Degenerate);
}
}  // namespace

// Circle ---------------------------------------------------------------------

TCircle::TCircle(const TCircle& C) : TBasePoint(C), Radius(C.Radius), ct(kNoAngle) {}

TCircle& TCircle::operator=(const TCircle& C)
{
  if (this != &C) {
    TBasePoint::operator=(C);
    Radius = C.Radius;
    ClearAngleCache();
  }
  return *this;
}

void TCircle::ClearAngleCache() const
{
  // NaN compares unequal to every number, so the next CosSin call is bound to recompute.
  ct = kNoAngle;
  cosT = 1;
  sinT = 0;
}

// Const calls write the cache, so one object must not be evaluated from two threads at once. The
// cached values depend on the angle alone; a moved centre or a new radius leaves them valid.
void TCircle::CosSin(Real a, Real& c, Real& s) const
{
  if (a != ct) {
    ct = a;
    cosT = std::cos(a);
    sinT = std::sin(a);
  }
  c = cosT;
  s = sinT;
}

TCircle::operator TString() const
{
  return TString("Circle (") + Num(x, 3) + "," + Num(y, 3) + "  R=" + Num(Radius, 2) + ")";
}

void TCircle::PointAtAngle(Real a, TPoint2D& P) const
{
  Real c, s;
  CosSin(a, c, s);
  P.Set(x + Radius * c, y + Radius * s);
}

void TCircle::PointOn(const Real& t, TPoint2D& P) const
{
  Real a = t;
  ParamToAngle(a);
  PointAtAngle(a, P);
}

// These are derivatives by angle, not by arc parameter; ParamDerivativeAt adds the arc's
// direction. Any order other than 1 and 2 gets the third derivative.
void TCircle::DerivativeAt(Integer order, Real a, TVector2D& V) const
{
  Real c, s;
  CosSin(a, c, s);
  switch (order) {
    case 1: V.Set(-Radius * s, Radius * c); break;
    case 2: V.Set(-Radius * c, -Radius * s); break;
    default: V.Set(Radius * s, -Radius * c); break;
  }
}

void TCircle::FirstDer(const Real& t, TVector2D& V) const
{
  Real a = t;
  ParamToAngle(a);
  DerivativeAt(1, a, V);
}

void TCircle::SecondDer(const Real& t, TVector2D& V) const
{
  Real a = t;
  ParamToAngle(a);
  DerivativeAt(2, a, V);
}

void TCircle::ThirdDer(const Real& t, TVector2D& V) const
{
  Real a = t;
  ParamToAngle(a);
  DerivativeAt(3, a, V);
}

// The direction from the centre to P gives the angle and so the parameter; one that misses the
// region goes to its lower or upper end. The result is false when P lies within lengthRegion of
// the centre, where the direction means nothing. A region whose min exceeds its max is ignored.
Boolean TCircle::NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext, const TRegion1D* R) const
{
  const TVector2D v(P.x - x, P.y - y);
  t = v.AngleInRadian();
  const TRegion1D region = (R && R->min <= R->max) ? *R : GetRegion();
  const Real e = std::max(std::fabs(Eps.x), std::fabs(Eps.y));
  AngleToParam(t);
  if (!(region.min - e < t && t < region.max + e))
    t = t < region.min ? region.min : region.max;
  return v.Len() > lengthRegion;
}

TLocation TCircle::PointRelative(const TPoint2D& P, Real eps) const
{
  const Real r = P.DistanceTo(TPoint2D(x, y));
  if (std::fabs(r - Radius) < eps)
    return tl_On;
  return r < Radius ? tl_Inside : tl_OutSide;
}

void TCircle::Store(TKmfData& S) const
{
  StorePoint(S);
  S.Write(Radius);
}

void TCircle::Load(TKmfData& S)
{
  LoadPoint(S);
  S.Read(Radius);
  ClearAngleCache();
}

// A circle object cannot become an arc in place, so the kept part goes out as a new arc in part2
// for the caller to take over, and the circle itself stays as it was.
TCurve2D::TState TCircle::TrimmPart(Real t1, Real t2, TCurve2D*& part2)
{
  part2 = nullptr;
  Calculate();
  CorrectParameter(t1);
  CorrectParameter(t2);
  if (std::fabs(t1 - t2) < paramEpsilon)
    return dp_Degenerated;
  ParamToAngle(t1);
  ParamToAngle(t2);
  auto* arc = new TArc(x, y, std::fabs(Radius), t1, t2, TArc::BackClockWise, Atr);
  arc->Refresh();
  part2 = arc;
  return dp_NoChanged;
}

TCurve2D::TState TCircle::DeletePart(Real t1, Real t2, TCurve2D*& part2)
{
  part2 = nullptr;
  const Real tmin = GetTMin(), tmax = GetTMax();
  Calculate();
  CorrectParameter(t1);
  CorrectParameter(t2);
  if (std::fabs(t1 - t2) < paramEpsilon)
    return dp_NoChanged;
  // The whole range is tested while t1 and t2 are still parameters, because as angles the start
  // and end of a full turn can coincide.
  if (std::fabs(t1 - tmin) <= paramEpsilon && std::fabs(t2 - tmax) <= paramEpsilon) {
    Refresh();
    return dp_Degenerated;
  }
  if (std::fabs(t1 - t2) >= tmax - tmin - paramEpsilon)
    return dp_Degenerated;
  ParamToAngle(t1);
  ParamToAngle(t2);
  // The arc is what remains after the cut, so it starts at the cut's end. Removing angles 1 to 2
  // from a circle of positive radius leaves an arc from 2 to 1 + 2 pi.
  auto* arc = new TArc(x, y, std::fabs(Radius), t2, t1, Radius > 0 ? TArc::BackClockWise : TArc::ByClockWise, Atr);
  arc->Refresh();
  part2 = arc;
  return IsDegenerate() ? dp_Degenerated : dp_Changed;
}

// Both t1 and t2 come in as parameters and go back to the caller as angles.
TCurve2D* TCircle::Trimmed(Real& t1, Real& t2, Integer s) const
{
  const Real eps = GetParamEpsilon(paramEpsilon);
  if (std::fabs(t1 - t2) < eps)
    return nullptr;
  ParamToAngle(t1);
  ParamToAngle(t2);
  // Distinct parameters that land on one angle mean a whole turn, so the end moves one turn in the
  // direction of s.
  if (std::fabs(t1 - t2) < eps)
    t2 += s > 0 ? C_2PI : -C_2PI;
  return new TArc(x, y, std::fabs(Radius), t1, t2, DirectionOf(s), Atr);
}

// A positive R enlarges the circle; for an arc the effect depends on its direction.
TCurve2D* TCircle::Offset(Real R) const
{
  auto* c = new TCircle(*this);
  c->Radius = Radius + R;
  c->Refresh();
  return c;
}

void TCircle::Mtr(const TMtr2D& M)
{
  M.TransformCoord(x, y, x, y);
  Radius *= M.GetScale();
}

void TCircle::Rect(TRect2D& R) const
{
  R.LD.Set(x - Radius, y - Radius);
  R.RU.Set(x + Radius, y + Radius);
}

Integer TCircle::InterSect(const TCurve2D* P, TInterSector& IS) const
{
  if (!P)
    return 0;
  switch (P->IsType()) {
    case tPoint: {
      TInterSector own;
      return P->InterSect(this, own);
    }
    case tLineSeg:
      return IS.InterSection(P, this);
    case tCircle:
    case tArc:
      return IS.InterSection(this, P);
    default:
      return 0;
  }
}

// Angles near 0 or near a full turn both become 0, so a crossing at the seam gives one parameter,
// not two. An open curve keeps only parameters within its range widened by eps. The value a2 is
// not read when n is 1.
void TCircle::AddAngles(Integer n, Real a1, Real a2, TAReal& ACross) const
{
  const Real eps = GetParamEpsilon(metricPrecision);
  const Real tmin = GetTMin(), tmax = GetTMax();
  const Boolean isClosed = IsClosed();
  for (Integer i = 0; i < n; ++i) {
    Real a = i == 0 ? a1 : a2;
    if (std::fabs(a) < angleEpsilon || std::fabs(a - C_2PI) < angleEpsilon)
      a = 0;
    // At most eight turns are taken off, so an infinite angle cannot keep the loop running.
    for (Integer guard = 0; a > C_2PI && guard < 8; ++guard)
      a -= C_2PI;
    for (Integer guard = 0; a < 0 && guard < 8; ++guard)
      a += C_2PI;
    AngleToParam(a);
    if (isClosed || (tmin - eps < a && a < tmax + eps))
      CheckParameter(ACross, a, eps);
  }
}

void TCircle::InterSectHorizontal(Real y0, TAReal& ACross) const
{
  const Real yy = y0 - y;
  // A line within metricPrecision of the top or bottom counts as touching and adds one angle
  // instead of two nearly equal ones.
  if (std::fabs(std::fabs(yy) - Radius) < metricPrecision) {
    AddAngles(1, yy > 0 ? C_PI_2 : 3 * C_PI_2, 0, ACross);
    return;
  }
  if (!(y - Radius < y0 && y0 < y + Radius))
    return;
  const Real xx = std::sqrt(Radius * Radius - yy * yy);
  const Real a1 = std::atan2(yy, xx);
  AddAngles(2, a1, C_PI - a1, ACross);
}

void TCircle::InterSectVertical(Real x0, TAReal& ACross) const
{
  const Real xx = x0 - x;
  if (std::fabs(std::fabs(xx) - Radius) < metricPrecision) {
    AddAngles(1, xx > 0 ? 0 : C_PI, 0, ACross);
    return;
  }
  if (!(x - Radius < x0 && x0 < x + Radius))
    return;
  const Real dy = std::sqrt(Radius * Radius - xx * xx);
  // The two hits mirror each other across the horizontal through the centre: radius 5 and xx = 3
  // give dy = 4 and the angles 0.927 and 5.356.
  const Real a1 = std::atan2(dy, xx);
  AddAngles(2, a1, C_2PI - a1, ACross);
}

void TCircle::Init(const TPoint2D& P1, const TPoint2D& P2)
{
  x = (P1.x + P2.x) / 2;
  y = (P1.y + P2.y) / 2;
  Radius = P1.DistanceTo(P2) / 2;
  ClearAngleCache();
}

// Equal distances from the centre to P1 and P2, and to P1 and P3, give two linear equations,
// solved by Cramer's rule. For (0,0), (2,0), (0,2) det is 4, b1 and b2 are 2, the centre is (1,1)
// and the radius 1.414. Collinear or coinciding points make det vanish, and the circle then keeps
// its old values.
Boolean TCircle::Init(const TPoint2D& P1, const TPoint2D& P2, const TPoint2D& P3)
{
  const Real a11 = P2.x - P1.x, a12 = P2.y - P1.y, a21 = P3.x - P1.x, a22 = P3.y - P1.y;
  const Real det = a11 * a22 - a12 * a21;
  if (std::fabs(det) < metricAccuracy)
    return false;
  const Real b1 = (P2.x * P2.x + P2.y * P2.y - P1.x * P1.x - P1.y * P1.y) / 2;
  const Real b2 = (P3.x * P3.x + P3.y * P3.y - P1.x * P1.x - P1.y * P1.y) / 2;
  x = (b1 * a22 - a12 * b2) / det;
  y = (a11 * b2 - a21 * b1) / det;
  Radius = P1.DistanceTo(TPoint2D(x, y));
  ClearAngleCache();
  return true;
}

// Points on the border count as found, and an empty polyline gives true.
Boolean TCircle::FoundAllPoints(const TPolyLine& L) const
{
  for (Integer i = 0; i < L.Points.Count; ++i)
    if (PointRelative(L.Points[i], metricPrecision) == tl_OutSide)
      return false;
  return true;
}

// Arc ------------------------------------------------------------------------

TArc::TArc(Real X, Real Y, Real R, Real a1, Real a2, Integer a)
    : TArc(X, Y, R, a1, a2, R > 0 ? BackClockWise : ByClockWise, a)
{
}

// The radius is stored without its sign; the direction lives in sense and in the order of A1 and
// A2.
TArc::TArc(Real X, Real Y, Real R, Real a1, Real a2, TDirection s, Integer a) : TCircle(X, Y, std::fabs(R), a)
{
  InitByPositionAngles(a1, a2, s);
}

TArc::operator TString() const
{
  return TString("Arc (") + Num(x, 3) + "," + Num(y, 3) + "  R=" + Num(Radius, 2) + " " + Num(A1, 3) + " " +
         Num(A2, 3) + ")";
}

Boolean TArc::IsClosed() const { return std::fabs(std::fabs(A2 - A1) - C_2PI) < paramEpsilon; }

// Stores the ends so that A2 - A1 is the signed sweep, at most one turn long. Clockwise from pi/2
// to 3 pi/2 gives A2 = -pi/2, while anticlockwise from 3 pi/2 to pi/2 gives A2 = 5 pi/2.
void TArc::InitByPositionAngles(Real a1, Real a2, TDirection s)
{
  auto norm = [](Real a) {
    if (std::fabs(a) <= paramEpsilon)
      a = 0;
    else if (std::fabs(a - C_2PI) <= paramEpsilon)
      a = C_2PI;
    else if (std::fabs(a + C_2PI) <= paramEpsilon)
      a = -C_2PI;
    if (a < 0 || a >= C_2PI)
      a -= C_2PI * std::floor(a / C_2PI);
    // Reduction can land just beside 0 or 2 pi, for instance from slightly under 4 pi, so the snap
    // is repeated.
    if (std::fabs(a) <= paramEpsilon)
      a = 0;
    else if (std::fabs(a - C_2PI) <= paramEpsilon)
      a = C_2PI;
    return a;
  };
  a1 = norm(a1);
  a2 = norm(a2);
  A1 = a1;
  // Equal ends mean a full turn, not an empty arc: 0 and 2 pi both reduce to 0, and A2 then
  // becomes 2 pi or -2 pi.
  if (std::fabs(a1 - a2) < paramEpsilon)
    A2 = s == BackClockWise ? a1 + C_2PI : a1 - C_2PI;
  else
    A2 = a2;
  if (s == ByClockWise && A2 > A1)
    A2 -= C_2PI;
  else if (s == BackClockWise && A1 > A2)
    A2 += C_2PI;
  sense = A2 > A1 ? BackClockWise : ByClockWise;
  circle = true;
  closed = std::fabs(std::fabs(A2 - A1) - C_2PI) < paramEpsilon;
  // This is a true cache entry for angle 0, so CosSin may use it at once.
  ct = 0;
  cosT = 1;
  sinT = 0;
  Refresh();
}

// The parameter is the angle swept from A1 in radians, growing along the arc's direction, hence
// the sign change for a clockwise arc. With A1 = pi/2, A2 = -pi/2 and t = 1 the angle is 0.571.
void TArc::ParamToAngle(Real& t) const
{
  if (A1 > A2)
    t = -t;
  t = ReduceTurn(A1 + t);
}

void TArc::AngleToParam(Real& a) const
{
  // The angle is first moved to within half a turn of the arc's middle. An angle off the arc
  // therefore comes out negative when the start is nearer and above the sweep when the end is
  // nearer. On an arc from 3 pi/2 to 5 pi/2, angle 0 becomes 2 pi and the parameter pi/2.
  const Real m = (A1 + A2) / 2;
  a = a - C_2PI * std::floor((a - m + C_PI) / C_2PI);
  a = A1 < A2 ? a - A1 : A1 - a;
}

// Also corrects t for the caller: a closed arc wraps it by whole turns, an open one clamps it to
// the nearer end.
Real TArc::CheckParamToAngle(Real& t) const
{
  const Real sweep = std::fabs(A2 - A1);
  if (t < 0 || t > sweep) {
    if (IsClosed())
      t = t - C_2PI * std::floor(t / C_2PI);
    else
      t = t < 0 ? 0 : sweep;
  }
  Real a = t;
  ParamToAngle(a);
  return a;
}

Boolean TArc::AnglePertainLimit(Real a) const
{
  Real t = a;
  AngleToParam(t);
  const TRegion1D r = GetRegion();
  return r.min - metricNear < t && t < r.max + metricNear;
}

// On a clockwise arc the angle falls as the parameter grows, so the odd derivatives change sign
// and the second does not.
void TArc::ParamDerivativeAt(Integer order, Real a, TVector2D& V) const
{
  DerivativeAt(order, a, V);
  if (order % 2 == 1 && sense == ByClockWise)
    V.Reverse();
}

void TArc::PointOn(const Real& t, TPoint2D& P) const
{
  Real tt = t;
  PointAtAngle(CheckParamToAngle(tt), P);
}

// Leaves out the range handling of PointOn, so a parameter beyond an end gives a point on the rest
// of the circle.
void TArc::_PointOn(const Real& t, TPoint2D& P) const
{
  Real a = t;
  ParamToAngle(a);
  PointAtAngle(a, P);
}

void TArc::FirstDer(const Real& t, TVector2D& V) const
{
  Real tt = t;
  ParamDerivativeAt(1, CheckParamToAngle(tt), V);
}

void TArc::SecondDer(const Real& t, TVector2D& V) const
{
  Real tt = t;
  ParamDerivativeAt(2, CheckParamToAngle(tt), V);
}

void TArc::ThirdDer(const Real& t, TVector2D& V) const
{
  Real tt = t;
  ParamDerivativeAt(3, CheckParamToAngle(tt), V);
}

void TArc::_FirstDer(const Real& t, TVector2D& V) const
{
  Real a = t;
  ParamToAngle(a);
  ParamDerivativeAt(1, a, V);
}

void TArc::_SecondDer(const Real& t, TVector2D& V) const
{
  Real a = t;
  ParamToAngle(a);
  ParamDerivativeAt(2, a, V);
}

void TArc::_ThirdDer(const Real& t, TVector2D& V) const
{
  Real a = t;
  ParamToAngle(a);
  ParamDerivativeAt(3, a, V);
}

// With ext set, a parameter off the arc is handed back unclamped, but the result is still false.
Boolean TArc::NearPointProjection(const TPoint2D& P, TPoint2D Eps, Real& t, Boolean ext, const TRegion1D* R) const
{
  const TVector2D v(P.x - x, P.y - y);
  t = v.AngleInRadian();
  const TRegion1D region = (R && R->min <= R->max) ? *R : GetRegion();
  const Real e = std::max(std::fabs(Eps.x), std::fabs(Eps.y));
  AngleToParam(t);
  const Boolean inside = region.min - e < t && t < region.max + e;
  if (!ext && !inside)
    t = t < region.min ? region.min : region.max;
  return inside;
}

void TArc::Aproximate(TPolyLine& L) const
{
  const Real tmax = GetTMax();
  // The step is half a degree whatever the radius, so a quarter turn spans 180 steps.
  const Real step = C_PI / 360;
  TPoint2D P;
  PointOn(GetTMin(), P);
  L.Points.Add(P);
  Real t = MaxDivisible(A1, step);
  AngleToParam(t);
  for (; t < tmax; t += step) {
    PointOn(t, P);
    L.Points.Add(P);
  }
  PointOn(tmax, P);
  L.Points.Add(P);
}

void TArc::Store(TKmfData& S) const
{
  StorePoint(S);
  // The sign of the stored radius carries the direction, and Load sets sense from it.
  S.Write(sense == ByClockWise ? -Radius : Radius);
  S.Write(A1);
  S.Write(A2);
}

void TArc::Load(TKmfData& S)
{
  LoadPoint(S);
  Real signedRadius = 0;
  S.Read(signedRadius);
  S.Read(A1);
  S.Read(A2);
  // Streams up to version 89 hold the angles in degrees.
  if (S.Version() <= 89) {
    A1 *= DEGRAD;
    A2 *= DEGRAD;
  }
  sense = signedRadius > 0 ? BackClockWise : ByClockWise;
  Radius = std::fabs(signedRadius);
  ClearAngleCache();
}

TCurve2D::TState TArc::Finish(TState s)
{
  Refresh();
  if (s == dp_Changed && IsDegenerate())
    return dp_Degenerated;
  return s;
}

TCurve2D::TState TArc::DeletePart(Real t1, Real t2, TCurve2D*& part2)
{
  part2 = nullptr;
  const Real tmin = 0, tmax = std::fabs(A2 - A1);
  const Boolean isClosed = IsClosed();
  Real first = t1, second = t2;
  // On an open arc the order of the two parameters carries no meaning. On a closed one it selects
  // the piece: deleting from 3 to 1 removes the part through the seam and leaves 1 to 3.
  if (!isClosed && first > second)
    std::swap(first, second);
  Calculate();
  CorrectParameter(first);
  CorrectParameter(second);
  if (std::fabs(first - second) < paramEpsilon)
    return dp_NoChanged;
  if (std::fabs(first - tmin) <= paramEpsilon && std::fabs(second - tmax) <= paramEpsilon) {
    Refresh();
    return dp_Degenerated;
  }
  Real af = first, as = second;
  ParamToAngle(af);
  ParamToAngle(as);
  const TDirection s = A2 > A1 ? BackClockWise : ByClockWise;
  if (isClosed) {
    if (std::fabs(first - second) >= tmax - tmin - paramEpsilon)
      return dp_Degenerated;
    InitByPositionAngles(as, af, s);
  } else if (std::fabs(first - tmin) <= paramEpsilon) {
    InitByPositionAngles(as, A2, s);
  } else if (std::fabs(second - tmax) <= paramEpsilon) {
    InitByPositionAngles(A1, af, s);
  } else {
    // The copy is taken before this arc is shortened, since the tail needs the old A2. With a
    // sweep of 3 and a cut from 1 to 2, this arc keeps 0 to 1 and part2 gets 2 to 3.
    auto* copy = new TArc(*this);
    copy->InitByPositionAngles(as, copy->A2, s);
    copy->Refresh();
    InitByPositionAngles(A1, af, s);
    part2 = copy;
  }
  return Finish(dp_Changed);
}

TCurve2D::TState TArc::TrimmPart(Real t1, Real t2, TCurve2D*& part2)
{
  part2 = nullptr;
  const Real tmin = 0, tmax = std::fabs(A2 - A1);
  const Boolean isClosed = IsClosed();
  Real first = t1, second = t2;
  if (!isClosed && first > second)
    std::swap(first, second);
  Calculate();
  CorrectParameter(first);
  CorrectParameter(second);
  // Equal parameters are let through on a closed arc, where InitByPositionAngles turns them into a
  // full turn starting at that point.
  if (!isClosed && std::fabs(first - second) < paramEpsilon)
    return dp_Degenerated;
  Real af = first, as = second;
  ParamToAngle(af);
  ParamToAngle(as);
  InitByPositionAngles(af, as, A2 > A1 ? BackClockWise : ByClockWise);
  Refresh();
  if (IsDegenerate())
    return dp_Degenerated;
  if (std::fabs(first - tmin) <= paramEpsilon && std::fabs(second - tmax) <= paramEpsilon)
    return dp_NoChanged;
  return dp_Changed;
}

TCurve2D* TArc::Trimmed(Real& t1, Real& t2, Integer s) const
{
  const Real eps = GetParamEpsilon(paramEpsilon);
  if (std::fabs(t1 - t2) < eps && !IsClosed())
    return nullptr;
  ParamToAngle(t1);
  ParamToAngle(t2);
  auto* copy = new TArc(*this);
  // The caller's s is relative to the arc's own run; multiplying by sense makes it a direction of
  // rotation.
  const Integer s2 = s * static_cast<Integer>(sense);
  if (std::fabs(t1 - t2) < eps)
    t2 += s2 > 0 ? C_2PI : -C_2PI;
  copy->InitByPositionAngles(t1, t2, DirectionOf(s2));
  return copy;
}

TCurve2D* TArc::Offset(Real R) const
{
  // Positive R shifts to the left of travel, which is towards the centre on an anticlockwise arc.
  // Radius 10 and R = 3 give 7 there and 13 on a clockwise one. An arc that would shrink to
  // nothing gives null.
  const Real newRadius = Radius + (sense == ByClockWise ? R : -R);
  if (newRadius <= metricPrecision)
    return nullptr;
  auto* copy = new TArc(*this);
  copy->Radius = newRadius;
  copy->Refresh();
  return copy;
}

// The point at t moves to sweep - t. A1 may now lie outside one turn, which ParamToAngle reduces
// again.
void TArc::Inverse()
{
  std::swap(A1, A2);
  sense = sense == ByClockWise ? BackClockWise : (sense == BackClockWise ? ByClockWise : Degenerate);
}

void TArc::Mtr(const TMtr2D& M)
{
  TCircle::Mtr(M);
  const Real phi = AngleLine(0, 0, M.AX.x, M.AX.y) * DEGRAD;
  if (M.AX.x * M.AY.y - M.AX.y * M.AY.x < 0) {
    // A reflection sends the direction at angle a to angle phi - a.
    A1 = phi - A1;
    A2 = phi - A2;
    // Subtracting from phi swaps which end angle is larger, so sense must follow: with phi = 0, an
    // arc from 0 to pi/2 becomes a clockwise one from 0 to -pi/2.
    sense = sense == ByClockWise ? BackClockWise : (sense == BackClockWise ? ByClockWise : Degenerate);
  } else {
    A1 += phi;
    A2 += phi;
  }
  ClearAngleCache();
}

namespace {
// The extreme point among the point at angle a (range-handled), the start
// and the end; on a tie the end wins over the start and the start over the angle's point.
template <typename Better>
void Extreme(const TArc& A, Real angle, Real& X, Real& Y, Better better)
{
  // When an open arc does not reach this angle, PointOn clamps the parameter to an end, so the
  // first candidate still lies on the arc.
  Real t = angle;
  A.AngleToParam(t);
  TPoint2D cand[3];
  A.PointOn(t, cand[0]);
  A.PointOn(A.GetTMin(), cand[1]);
  A.PointOn(A.GetTMax(), cand[2]);
  TPoint2D best = cand[0];
  for (Integer i = 1; i < 3; ++i)
    if (!better(best, cand[i]))
      best = cand[i];
  X = best.x;
  Y = best.y;
}
}  // namespace

void TArc::Left(Real& X, Real& Y) const
{
  Extreme(*this, C_PI, X, Y, [](const TPoint2D& a, const TPoint2D& b) { return a.x < b.x; });
}

void TArc::Right(Real& X, Real& Y) const
{
  Extreme(*this, 0, X, Y, [](const TPoint2D& a, const TPoint2D& b) { return a.x > b.x; });
}

void TArc::Top(Real& X, Real& Y) const
{
  Extreme(*this, C_PI_2, X, Y, [](const TPoint2D& a, const TPoint2D& b) { return a.y > b.y; });
}

void TArc::Bottom(Real& X, Real& Y) const
{
  Extreme(*this, 3 * C_PI_2, X, Y, [](const TPoint2D& a, const TPoint2D& b) { return a.y < b.y; });
}

void TArc::Rect(TRect2D& R) const
{
  Real lx, ly, rx, ry, tx, ty, bx, by;
  Left(lx, ly);
  Right(rx, ry);
  Top(tx, ty);
  Bottom(bx, by);
  R.LD.Set(lx, by);
  R.RU.Set(rx, ty);
}

// The solver gets its pair with the segment before the circle and the circle before the arc, as in
// the other InterSect methods.
Integer TArc::InterSect(const TCurve2D* P, TInterSector& IS) const
{
  if (!P)
    return 0;
  switch (P->IsType()) {
    case tPoint: {
      TInterSector own;
      return P->InterSect(this, own);
    }
    case tLineSeg:
    case tCircle:
      return IS.InterSection(P, this);
    case tArc:
      return IS.InterSection(this, P);
    default:
      return 0;
  }
}
