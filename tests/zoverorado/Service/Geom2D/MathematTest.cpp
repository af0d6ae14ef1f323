/*
 * Checks the arithmetic beneath the plane geometry: rounding, angles, equations, crossings,
 * vectors, rectangles, parameter intervals and 3 by 3 placements. Many cases fix the behaviour at
 * the edge of a tolerance or for input without an answer, where outputs often have to keep their
 * old values. Variables are therefore filled with odd numbers such as 42 or 7 before a call.
 * Matrices are mostly checked by mapping a point, and in a few cases value by value.
 */
#include "Service/Geom2D/Mathemat.h"

#include "Service/Core/KmfData.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
TPoint2D Map(const TMtr2D& M, Real x, Real y)
{
  TPoint2D P;
  M.TransformCoord(x, y, P.x, P.y);
  return P;
}
}  // namespace

TEST(Mathemat, SignAndRounding)
{
  // The limit 2e-6 itself still counts as zero. Round takes halves away from zero, so 2.5 gives 3
  // and -2.5 gives -3.
  EXPECT_EQ(Zn(2e-6), 0);
  EXPECT_EQ(Zn(2.1e-6), 1);
  EXPECT_EQ(Zn(-2.1e-6), -1);
  EXPECT_EQ(AbsZn(-3e-6), 1);
  EXPECT_EQ(AbsZn(1e-6), 0);
  EXPECT_EQ(TMathDef::Round(2.5), 3);
  EXPECT_EQ(TMathDef::Round(-2.5), -3);
  EXPECT_EQ(TMathDef::Round(1e-6), 0);
  EXPECT_EQ(TMathDef::Round(2.4999), 2);
  // Never an out-of-range cast: the nearest end of the range, NaN gives 0.
  EXPECT_EQ(TMathDef::Round(1e20), std::numeric_limits<Integer>::max());
  EXPECT_EQ(TMathDef::Round(-1e20), std::numeric_limits<Integer>::min());
  EXPECT_EQ(TMathDef::Round(std::numeric_limits<Real>::quiet_NaN()), 0);
}

TEST(Mathemat, RoundingToAStep)
{
  struct Case {
    // The pointer type selects the overload with a real step; the one with an integer step is
    // called directly further down. MinDivisible goes down and MaxDivisible up, also below zero,
    // and Divisible takes the nearest multiple, with a half going towards zero: 7.5 gives 5.
    Real (*f)(const Real&, const Real&);
    Real size, step, expected;
  } cases[] = {
      {MinDivisible, -10.00005, 5, -10}, {MinDivisible, -7, 5, -10},     {MinDivisible, 9.99999, 5, 5},
      {MinDivisible, 7, 5, 5},           {MaxDivisible, 7, 5, 10},        {MaxDivisible, 10.00005, 5, 10},
      {MaxDivisible, -7, 5, -5},         {Divisible, 7.5, 5, 5},          {Divisible, -7.5, 5, -5},
      {Divisible, 8, 5, 10},             {Divisible, -8, 5, -10},         {MinDivisible, 3.3, 0.0001, 3.3},
      {MaxDivisible, 3.3, 0.0001, 3.3},  {Divisible, 3.3, 0.0001, 3.3},
      // Quotients beyond 32 bits stay exact instead of wrapping.
      {MinDivisible, 1e12 + 0.25, 0.5, 1e12}, {MaxDivisible, 1e12 + 0.25, 0.5, 1e12 + 0.5},
  };
  // Rounding noise must not cost a whole step: 3.3 stays 3.3 with step 0.0001, and -10.00005 gives
  // -10, not -15. The allowance is not symmetric, since MinDivisible still takes 9.99999 down to
  // 5.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(c.f(c.size, c.step), c.expected) << c.size << " step " << c.step;

  EXPECT_EQ(MaxDivisible(7.9, Integer(5)), 10);
  EXPECT_EQ(MaxDivisible(-7.9, Integer(5)), -5);
  EXPECT_EQ(MinDivisible(7.9, Integer(5)), 5);
  EXPECT_EQ(MinDivisible(-7.9, Integer(5)), -10);
  EXPECT_EQ(MinDivisible(10.7, Integer(5)), 10);
  EXPECT_EQ(MaxDivisible(-10.7, Integer(5)), -10);

  TRect2D R(TPoint2D(-7, 3), TPoint2D(7, 12));
  // The lower corner goes down and the upper one up, so the result contains the old rectangle: -7
  // and 3 become -10 and 0, 7 and 12 become 10 and 15.
  R.EnlargeDivisible(5);
  ExpectPoint(R.LD, -10, 0);
  ExpectPoint(R.RU, 10, 15);
}

TEST(Mathemat, NormAngleBringsAnyAngleIntoTheTurn)
{
  // The result lies above 0 and up to 360, so a zero angle comes out as 360, and so does 1e-7. For
  // -750 three turns are added, giving 330.
  const Real cases[][2] = {{0, 360},  {-30, 330}, {400, 40},  {800, 80},    {-360, 360},
                           {720, 360}, {1e-7, 360}, {360, 360}, {359, 359}, {-750, 330}};
  for (const auto& c : cases)
    EXPECT_NEAR(NormAngle(c[0]), c[1], 1e-9) << c[0];
}

TEST(Mathemat, CountDigitsAfterDot)
{
  EXPECT_EQ(CountDigisAfterDot(3), 0u);
  EXPECT_EQ(CountDigisAfterDot(1.25), 2u);
  EXPECT_EQ(CountDigisAfterDot(0.125), 3u);
  EXPECT_EQ(CountDigisAfterDot(0.001), 0u);  // the tolerance 0.002 is absolute
}

TEST(Mathemat, AngleLineCoversEveryQuadrant)
{
  const Real cases[][5] = {{0, 0, 0, 0, 90},   {0, 0, -1, 0, 180}, {0, 0, 0, -1, 270}, {0, 0, 1, -1, 315},
                           {0, 0, 1, 0, 0},    {0, 0, 0, 1, 90},   {0, 0, 1, 1, 45},   {0, 0, -1, 1, 135},
                           {0, 0, -1, -1, 225}, {1, 1, 1 + std::sqrt(3.0), 2, 30}};
  for (const auto& c : cases)
    EXPECT_NEAR(AngleLine(c[0], c[1], c[2], c[3]), c[4], 1e-12) << c[2] << "," << c[3];
  // This one works in radians and gives 0 for coinciding points, where AngleLine gives 90 degrees.
  EXPECT_NEAR(CalcAngle0X(TPoint2D(1, 1), TPoint2D(1, 0)), 1.5 * kPi, 1e-15);
  EXPECT_EQ(CalcAngle0X(TPoint2D(1, 1), TPoint2D(1, 1)), 0);
  EXPECT_NEAR(TVector2D(0, -2).AngleInRadian(), 1.5 * kPi, 1e-15);
  EXPECT_NEAR(TVector2D(-1, 0).Angle(), 180, 1e-12);
}

TEST(Mathemat, SquareEquation)
{
  Real x1 = 42, x2 = 42;
  // The larger root comes first. The result counts different roots: a double root gives 1 but
  // fills both outputs, no root leaves them alone, and a zero first coefficient is solved as a
  // linear equation, 2x - 4 = 0 giving 2.
  EXPECT_EQ(SquareEquation(1, -3, 2, x1, x2), 2);
  EXPECT_DOUBLE_EQ(x1, 2);
  EXPECT_DOUBLE_EQ(x2, 1);

  x1 = x2 = 42;
  EXPECT_EQ(SquareEquation(0, 0, 5, x1, x2), 0);
  EXPECT_EQ(x1, 42);
  EXPECT_EQ(x2, 42);

  EXPECT_EQ(SquareEquation(1, 2, 1, x1, x2), 1);
  EXPECT_DOUBLE_EQ(x1, -1);
  EXPECT_DOUBLE_EQ(x2, -1);

  x1 = x2 = 42;
  EXPECT_EQ(SquareEquation(1, 0, 1, x1, x2), 0);
  EXPECT_EQ(x1, 42);

  EXPECT_EQ(SquareEquation(0, 2, -4, x1, x2), 1);
  EXPECT_DOUBLE_EQ(x1, 2);
}

TEST(Mathemat, SegmentCrossing)
{
  TPoint2D X(7, 7);
  EXPECT_TRUE(LS_IS({0, 0}, {2, 2}, {0, 2}, {2, 0}, X));
  ExpectPoint(X, 1, 1);
  // End points of either segment count.
  EXPECT_TRUE(LS_IS({0, 0}, {1, 0}, {1, 0}, {1, 5}, X));
  ExpectPoint(X, 1, 0);
  // Reset once for the three calls below, none of which may write to X; the check after them
  // covers them together.
  X.Set(7, 7);
  EXPECT_FALSE(LS_IS({0, 0}, {4, 0}, {1, 0}, {6, 0}, X));  // collinear overlap
  EXPECT_FALSE(LS_IS({0, 0}, {4, 0}, {0, 1}, {4, 1}, X));  // parallel
  EXPECT_FALSE(LS_IS({0, 0}, {1, 0}, {2, -1}, {2, 1}, X));  // beyond the end
  ExpectPoint(X, 7, 7);
}

TEST(Mathemat, PointsAndVectors)
{
  // Mind the sign: a point to the left gives a negative value, while the free function Relative
  // below gives 1 for the left.
  EXPECT_LT(TPoint2D(0, 1).IsLeftOf({0, 0}, {1, 0}), 0);
  EXPECT_GT(TPoint2D(0, -1).IsLeftOf({0, 0}, {1, 0}), 0);
  EXPECT_TRUE(TPoint2D(1, 1) == TPoint2D(1.00009, 0.99991));
  EXPECT_FALSE(TPoint2D(1, 1) == TPoint2D(1.00011, 1));
  EXPECT_TRUE(TPoint2D(1, 5) < TPoint2D(2, 0));

  TVector2D small(1e-6, 1e-6);
  // A vector this short stays as it is, so callers cannot rely on length 1 after Normalize.
  small.Normalize();
  ExpectPoint(small, 1e-6, 1e-6, 0);
  TVector2D v(3, 4);
  v.Normalize();
  ExpectPoint(v, 0.6, 0.8);
  v.Perpendicular();
  ExpectPoint(v, -0.8, 0.6);
  TVector2D r(1, 0);
  // Rotation by a vector multiplies by its length as well, so (0, 2) turns by 90 degrees and
  // doubles. Pass a unit vector for a pure turn.
  r.Rotate(TVector2D(0, 2));
  ExpectPoint(r, 0, 2);
  EXPECT_EQ(TVector2D(1, 0).Relative(TVector2D(1, 1)), tl_Left);
  EXPECT_EQ(TVector2D(1, 0).Relative(TVector2D(1, -1)), tl_Right);
  EXPECT_EQ(TVector2D(1, 0).Relative(TVector2D(-5, 0)), tl_On);
  EXPECT_EQ(Relative({0, 0}, {1, 0}, {1, 1}), 1);
  EXPECT_EQ(TPoint2D(1, 2.5).GetStr(), TString("   1.00    2.50"));
}

TEST(Mathemat, Rectangles)
{
  TRect2D R;  // null, not empty: a point added to it keeps the origin
  EXPECT_FALSE(R.IsEmpty());
  R.Add(TPoint2D(3, 4));
  ExpectPoint(R.LD, 0, 0);
  ExpectPoint(R.RU, 3, 4);

  TRect2D E;
  E.SetEmpty();
  EXPECT_TRUE(E.IsEmpty());
  // Adding to an empty rectangle takes over the other's corners, and adding an empty one changes
  // nothing. Empty must therefore be set explicitly before a box is gathered.
  E.Add(R);
  ExpectPoint(E.LD, 0, 0);
  ExpectPoint(E.RU, 3, 4);
  TRect2D E2;
  E2.SetEmpty();
  R.Add(E2);
  ExpectPoint(R.RU, 3, 4);

  const TRect2D box(TPoint2D(0, 0), TPoint2D(10, 10));
  EXPECT_TRUE(box.InterSect(TRect2D(TPoint2D(10, 10), TPoint2D(12, 12))));  // touching
  EXPECT_FALSE(box.InterSect(TRect2D(TPoint2D(10.1, 0), TPoint2D(12, 12))));
  EXPECT_TRUE(box.Contains(TPoint2D(10, 0)));
  EXPECT_FALSE(box.Contains(TPoint2D(10.0000001, 0)));
  // The sides are tried in the order left, top, right, bottom: from the
  // right the left side is reported although the right one is met first.
  ExpectPoint(box.PointOnSide(TPoint2D(20, 5), TVector2D(-1, 0)), 0, 5);
  ExpectPoint(box.PointOnSide(TPoint2D(5, 5), TVector2D(0, 1)), 5, 10);
  // A ray that meets no side gives (0, 0), which here is also a corner of the box, so the result
  // alone does not tell a miss from a hit.
  ExpectPoint(box.PointOnSide(TPoint2D(20, 20), TVector2D(1, 0)), 0, 0);
  EXPECT_EQ(box.GetStr(), TString("((   0.00,   0.00)-(  10.00,  10.00))"));
  EXPECT_DOUBLE_EQ(box.Area(), 100);

  TORect2D o;
  o.Set(TPoint2D(1, 2), 30, 4, 2);
  EXPECT_EQ(o.GetStr(), TString("((   1.00,   2.00)   30.00,   4.00   2.00)"));

  TKmfData S;
  box.toStream(S);
  EXPECT_EQ(S.SizeData(), 256u + 32u);
  TKmfData In;
  Reload(S, In);
  TRect2D back;
  back.fromStream(In);
  ExpectPoint(back.RU, 10, 10, 0);
}

TEST(Mathemat, ParameterIntervals)
{
  // The first flag decides which end stands for the seam, and false turns 2 pi into 0. The large
  // value needs more than a hundred million turns taken off, so it checks that the result still
  // lands inside the interval.
  const TRegion1D turn(0, 2 * kPi);
  Real p = 2 * kPi;
  turn.CorrectParameter(false, true, p, 1e-8);
  EXPECT_EQ(p, 0);
  p = -0.5;
  turn.CorrectParameter(false, true, p, 1e-8);
  EXPECT_NEAR(p, 2 * kPi - 0.5, 1e-15);
  p = 1e9 + 0.25;  // many turns away
  turn.CorrectParameter(false, true, p, 1e-8);
  EXPECT_GE(p, 0);
  EXPECT_LT(p, 2 * kPi);

  const TRegion1D unit(0, 1);
  p = 1.5;
  // The second flag allows values outside: with it 1.5 passes unchanged, without it the value is
  // clamped to 1 and the result is false. An excess of 1e-9 is within the tolerance, so it is
  // pulled to 1 and accepted.
  EXPECT_FALSE(unit.CorrectCheckParameter(false, false, 1e-8, p));
  EXPECT_EQ(p, 1);
  p = 1.5;
  EXPECT_TRUE(unit.CorrectCheckParameter(false, true, 1e-8, p));
  EXPECT_EQ(p, 1.5);
  p = 1 + 1e-9;
  EXPECT_TRUE(unit.CorrectCheckParameter(false, false, 1e-8, p));
  EXPECT_EQ(p, 1);

  // An arc-like interval shorter than its period of 2 pi.
  const TRegion1D quarter(0, kPi / 2);
  p = 2 * kPi + 0.1;
  quarter.CorrectNearParameter(false, 2 * kPi, p, 1e-8);
  EXPECT_NEAR(p, 0.1, 1e-14);
  p = -0.1;  // a turn forward lands farther away: it stays
  // One turn forward would give about 6.18, some 4.6 past the end at pi/2, whereas -0.1 is just
  // 0.1 before the start.
  quarter.CorrectNearParameter(false, 2 * kPi, p, 1e-8);
  EXPECT_NEAR(p, -0.1, 1e-15);

  TRegion1D r(3, 1);
  EXPECT_EQ(r.min, 1);
  // The ends are sorted to 1 and 3 first. A value 0.5 outside is within the tolerance of 1, but
  // one exactly 1 outside is not.
  EXPECT_TRUE(r.Exist(3.5, 1));
  EXPECT_FALSE(r.Exist(4, 1));
}

TEST(Mtr2D, PlacementsAndFactors)
{
  const TMtr2D K(10, 20, 30, 2);
  ExpectPoint(Map(K, 1, 0), 10 + 2 * std::cos(kPi / 6), 20 + 2 * std::sin(kPi / 6), 1e-12);
  ExpectPoint(Map(K, 0, 0), 10, 20, 0);

  TMtr2D m;
  m.Move(100, 0);
  // The order matters: (1, 0) is turned to (0, 1) and then moved to (100, 1). Moving first would
  // give (0, 101). Chained calls such as Rotate and then Move below act in the order written.
  m.drMtr(0, 0, 90, 1);  // the new placement acts first
  ExpectPoint(Map(m, 1, 0), 100, 1, 1e-12);

  TMtr2D s;
  s.Init(TPoint2D(10, 20), 2, 3);
  ExpectPoint(Map(s, 11, 21), 12, 23, 1e-12);
  TMtr2D rot;
  rot.Init(TPoint2D(10, 20), 1.234);
  ExpectPoint(Map(rot, 10, 20), 10, 20, 1e-12);

  TMtr2D n;
  // Factors this close to one, and shifts this close to zero, are ignored, so the matrix stays
  // exactly the identity and long chains gather no noise.
  n.Scale(1 + 1e-11).Shift(1e-11).ScaleX(1 + 1e-11);
  for (Integer i = 0; i < 9; ++i)
    EXPECT_EQ(n.V()[i], TMtr2D::identity.V()[i]);

  TMtr2D rm;
  rm.Rotate(kPi / 2).Move(3, 4);
  ExpectPoint(Map(rm, 0, 0), 3, 4, 1e-12);
  ExpectPoint(Map(rm, 1, 0), 3, 5, 1e-12);

  TMtr2D mv;
  mv.Move(3, 4);
  EXPECT_DOUBLE_EQ(mv.GetScaleX(), std::sqrt(10.0));
  EXPECT_DOUBLE_EQ(mv.GetScale(), 1);

  TMtr2D sym;
  sym.Symmetry(TPoint2D(0, 0), TVector2D(1, 1));
  ExpectPoint(Map(sym, 1, 0), 0, 1, 1e-12);
  TMtr2D sym2;
  sym2.Symmetry(TPoint2D(0, 5), TVector2D(1, 0));
  ExpectPoint(Map(sym2, 2, 7), 2, 3, 1e-12);

  TMtr2D sh;
  // A shear: x grows by twice y, so (1, 1) goes to (3, 1).
  sh.ShiftX(2);
  ExpectPoint(Map(sh, 1, 1), 3, 1, 0);
  TMtr2D sh2;
  sh2.ShiftY(2);
  ExpectPoint(Map(sh2, 1, 1), 1, 3, 0);

  TMtr2D rp;
  // Here the vector gives just the direction: its length 5 does not scale, and (2, 1) turns about
  // (1, 1) to (1, 2).
  rp.Rotate(TPoint2D(1, 1), TVector2D(0, 5));
  ExpectPoint(Map(rp, 2, 1), 1, 2, 1e-12);
  EXPECT_NEAR(TMtr2D(0, 0, 135, 1).AngleMtr(), 135, 1e-12);
}

TEST(Mtr2D, AlgebraAndStream)
{
  TMtr2D K(10, 20, 30, 2);
  TMtr2D T = K;
  // Two calls restore the nine values exactly. Applying a true adjugate twice would multiply them
  // by the determinant, 4 here.
  T.Adj();
  T.Adj();
  for (Integer i = 0; i < 9; ++i)
    EXPECT_EQ(T.V()[i], K.V()[i]);

  TMtr2D inv;
  TMtr2D::identity.Div(inv);
  for (Integer i = 0; i < 9; ++i)
    EXPECT_DOUBLE_EQ(inv.V()[i], TMtr2D::identity.V()[i]);
  EXPECT_DOUBLE_EQ(TMtr2D::identity.Det(3), 1);
  EXPECT_DOUBLE_EQ(K.Det(3), 4);  // scale 2 squared

  // The inverse is written to the argument and K stays as it is, which the product on the next
  // line depends on.
  K.Div(inv);
  const TMtr2D prod = K * inv;
  for (Integer i = 0; i < 3; ++i)
    for (Integer j = 0; j < 3; ++j)
      EXPECT_NEAR(prod.M(i, j), i == j ? 1 : 0, 1e-12);

  TKmfData S;
  K.toStream(S);
  ASSERT_EQ(S.SizeData(), 256u + 72u);
  Real first = 0;
  std::memcpy(&first, S.Data(), 8);
  EXPECT_EQ(first, K.AX.x);
  Real seventh = 0;
  // Nine reals are stored, the axes first and the origin last, so its x is the seventh value, 6 *
  // 8 = 48 bytes in.
  std::memcpy(&seventh, S.Data() + 48, 8);
  EXPECT_EQ(seventh, 10);  // O.x
  TKmfData R;
  Reload(S, R);
  TMtr2D back;
  back.fromStream(R);
  EXPECT_FALSE(R.Error());
  EXPECT_EQ(std::memcmp(back.V(), K.V(), 72), 0);
}
