#include "Service/Geom2D/Elements.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "Service/Core/KmfData.h"

namespace {
THermit Hermite(std::initializer_list<TPoint2D> pts, bool closed = false)
{
  THermit H;
  H.Closed = closed;
  for (const auto& p : pts)
    H.AddPoint(p);
  return H;
}
}  // namespace

TEST(Hermite, ChordParametersAndInterpolation)
{
  const THermit H = Hermite({{0, 0}, {1, 0}, {3, 0}});
  ASSERT_EQ(H.TParams.Count, 3);
  EXPECT_EQ(H.TParams[0], 0);
  EXPECT_EQ(H.TParams[1], 1);
  EXPECT_EQ(H.TParams[2], 3);
  for (Integer i = 0; i < 3; ++i)
    ExpectPoint(H.Vectors[i], 1, 0);
  EXPECT_EQ(H.Segments, 2);
  EXPECT_EQ(H.GetTMax(), 2);  // the polyline's range, while the last parameter is 3

  TPoint2D P;
  H.PointOn(2, P);
  ExpectPoint(P, 2, 0);
  H.PointOn(-5, P);
  ExpectPoint(P, 0, 0);
  H.PointOn(10, P);
  ExpectPoint(P, 3, 0);
  EXPECT_NEAR(H.GetMetricLength(), 2, 1e-12);  // the traced curve over [0, 2]
  H._PointOn(1.5, P);  // the unchecked form is the polyline through the points
  ExpectPoint(P, 2, 0);
}

TEST(Hermite, DerivativesMatchTheCurve)
{
  const THermit H = Hermite({{0, 0}, {2, 1}, {3, 4}, {6, 4}});
  // Central differences of the point and of the first two derivatives.
  const Real t = 2.2, h = 1e-5;
  TPoint2D a, b;
  H.PointOn(t - h, a);
  H.PointOn(t + h, b);
  TVector2D d1, d2, d3, u, v;
  H.FirstDer(t, d1);
  ExpectPoint(d1, (b.x - a.x) / (2 * h), (b.y - a.y) / (2 * h), 1e-6);
  H.FirstDer(t - h, u);
  H.FirstDer(t + h, v);
  H.SecondDer(t, d2);
  ExpectPoint(d2, (v.x - u.x) / (2 * h), (v.y - u.y) / (2 * h), 1e-5);
  H.SecondDer(t - h, u);
  H.SecondDer(t + h, v);
  H.ThirdDer(t, d3);
  ExpectPoint(d3, (v.x - u.x) / (2 * h), (v.y - u.y) / (2 * h), 1e-4);

  // The third derivative on a span with D = 2, W = 0.5.
  THermit S = Hermite({{0, 0}, {1, 0}});
  S.TParams[1] = 2;
  S.Vectors[0] = TVector2D(1, 2);
  S.Vectors[1] = TVector2D(3, -1);
  S.Rebuild();
  S.ThirdDer(1, d3);
  ExpectPoint(d3, 12 * 0.125 * (0 - 1) + 6 * 0.25 * (1 + 3), 12 * 0.125 * 0 + 6 * 0.25 * (2 - 1));

  // After ResetTCalc the span is located again.
  TPoint2D P1, P2;
  H.PointOn(0.3, P1);
  H.ResetTCalc();
  EXPECT_EQ(H.param1, -1e300);
  H.PointOn(0.3, P2);
  ExpectPoint(P2, P1.x, P1.y, 0);
}

TEST(Hermite, ClosedCurveReturnsToItsStart)
{
  const THermit H = Hermite({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
  ASSERT_EQ(H.TParams.Count, H.Points.Count + 1);
  for (Integer i = 1; i < H.TParams.Count; ++i)
    EXPECT_GT(H.TParams[i], H.TParams[i - 1]);
  TPoint2D P;
  for (Integer i = 0; i < H.Points.Count; ++i) {
    H.PointOn(H.TParams[i], P);
    ExpectPoint(P, H.Points[i].x, H.Points[i].y, 1e-12);
  }
  H.PointOn(H.TParams[H.TParams.Count - 1], P);
  ExpectPoint(P, 0, 0, 1e-12);
}

TEST(Bezier, PiecesAndClamping)
{
  TBezier B;
  B.splinesCount = 1;
  for (const TPoint2D& p : {TPoint2D(9, 9), TPoint2D(0, 0), TPoint2D(1, 2), TPoint2D(3, 2), TPoint2D(4, 0)})
    B.Points.Add(p);
  TPoint2D P;
  Real t = 0;
  B.PointOn(t, P);
  ExpectPoint(P, 0, 0);
  t = 1;
  B.PointOn(t, P);
  ExpectPoint(P, 4, 0);
  t = 0.5;
  B.PointOn(t, P);
  ExpectPoint(P, (0 + 3 * 1 + 3 * 3 + 4) / 8.0, (0 + 3 * 2 + 3 * 2 + 0) / 8.0);
  t = 1.5;
  B.PointOn(t, P);
  EXPECT_EQ(t, 1);
  ExpectPoint(P, 4, 0);

  // A second piece starts where the first ends.
  for (const TPoint2D& p : {TPoint2D(5, -2), TPoint2D(7, -2), TPoint2D(8, 0)})
    B.Points.Add(p);
  B.splinesCount = 2;
  t = 1.5;
  B.PointOn(t, P);
  ExpectPoint(P, (4 + 3 * 5 + 3 * 7 + 8) / 8.0, (0 - 6 - 6 + 0) / 8.0);
}

TEST(Bezier, AStoredPieceCountBeyondItsPointsIsRefused)
{
  // 4 points carry one piece; 1,074,389,878 pieces (3 times that does not
  // fit 32 bits) and 2 pieces are both refused, 1 is read.
  for (const auto& [pieces, refused] : {std::pair{1074389878, true}, {2, true}, {1, false}}) {
    TBezier B;
    for (const TPoint2D& p : {TPoint2D(0, 0), TPoint2D(1, 2), TPoint2D(3, 2), TPoint2D(4, 0)})
      B.Points.Add(p);
    B.splinesCount = pieces;
    TKmfData S;
    B.Store(S);
    TKmfData In;
    Reload(S, In);
    TBezier Back;
    Back.Load(In);
    EXPECT_EQ(In.Error(), refused) << pieces;
    EXPECT_EQ(Back.splinesCount, refused ? 0 : 1) << pieces;
    TPoint2D P;
    Real t = 0.5;
    Back.PointOn(t, P);  // reads only inside the points
  }
}

TEST(Nurbs, KnotSpans)
{
  const TAReal K = Reals({0, 0, 0, 0, 1, 2, 2, 2, 2});
  const Real cases[][3] = {{0, 3, 0}, {1, 4, 1}, {1.5, 4, 1.5}, {2, 4, 2}, {3, 4, 2}, {-1, 3, 0}, {0.5, 3, 0.5}};
  for (const auto& c : cases) {
    Real t = c[0];
    EXPECT_EQ(KnotIndex(4, K, t), c[1]) << c[0];
    EXPECT_EQ(t, c[2]);
  }
  Real t = 0.7;
  int I = 0;
  EXPECT_TRUE(ArrayFind(K, t, I));
  EXPECT_EQ(I, 4);
  EXPECT_FALSE(ArrayFind(TAReal(4, 4), t, I));
}

TEST(Nurbs, BasisTableAndSums)
{
  // Cubic Bezier basis at t = 0.5 on the knots 0,0,0,0,1,1,1,1.
  const TAReal K = Reals({0, 0, 0, 0, 1, 1, 1, 1});
  Real rows[4][4] = {};
  Real* nd[4] = {rows[0], rows[1], rows[2], rows[3]};
  Real left[4], right[4];
  Real t = 0.5;
  AllBasisFuns(3, t, 3, K, nd, left, right, true);
  const Real expected[4] = {0.125, 0.375, 0.375, 0.125};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(nd[i][3], expected[i], 1e-15);
  const Real pk[4] = {1, 2, 3, 4};
  Real sum = 0;
  EiSum(pk, nd, 3, sum);
  EXPECT_NEAR(sum, 0.125 + 0.75 + 1.125 + 0.5, 1e-15);

  // All knots equal: zero differences give the marker and halved values.
  const TAReal flat = Reals({1, 1, 1, 1});
  Real t1 = 1;
  AllBasisFuns(1, t1, 2, flat, nd, left, right, true);
  EXPECT_EQ(nd[1][0], 1e137);
  EXPECT_NEAR(nd[0][1] + nd[1][1], 1, 1e-15);

  Real r2[2][2] = {{0, 1}, {0, 0}};  // nd[0][1] = 1
  Real* n2[2] = {r2[0], r2[1]};
  const Real p2[2] = {7, 100};
  EiSum(p2, n2, 1, sum);
  EXPECT_EQ(sum, 7);
}

TEST(Nurbs, LinearAndRationalCurves)
{
  TNurbs L;
  L.degree = 2;
  for (const TPoint2D& p : {TPoint2D(0, 0), TPoint2D(1, 0), TPoint2D(1, 1)})
    L.AddVertex(p);
  L.knots = Reals({0, 0, 1, 2, 2});
  L.uppKnotsIndex = 4;
  L.weights = Reals({1, 1, 1});
  TPoint2D P;
  L.PointOn(0.5, P);
  ExpectPoint(P, 0.5, 0);
  L.PointOn(1.5, P);
  ExpectPoint(P, 1, 0.5);
  L.PointOn(5, P);  // clamped to the end of the domain
  ExpectPoint(P, 1, 1);
  L.PointOn(0.25, P);  // back in the first span
  ExpectPoint(P, 0.25, 0);

  // A quarter of the unit circle as a rational quadratic.
  TNurbs C;
  C.degree = 3;
  for (const TPoint2D& p : {TPoint2D(1, 0), TPoint2D(1, 1), TPoint2D(0, 1)})
    C.AddVertex(p);
  C.knots = Reals({0, 0, 0, 1, 1, 1});
  C.uppKnotsIndex = 5;
  C.weights = Reals({1, std::sqrt(0.5), 1});
  for (const Real t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
    C.PointOn(t, P);
    EXPECT_NEAR(P.DistanceTo(TPoint2D(0, 0)), 1, 1e-14) << t;
  }
  C.PointOn(0.5, P);
  ExpectPoint(P, std::sqrt(0.5), std::sqrt(0.5), 1e-14);
  C.CalculateSplineWeight(1);
  // The tangent at the middle of the quarter points along (-1, 1).
  EXPECT_NEAR(C.rc[1].x + C.rc[1].y, 0, 1e-12);
  EXPECT_LT(C.rc[1].x, 0);

  TNurbs copy = C;  // a copy makes its own buffers
  copy.PointOn(0.5, P);
  ExpectPoint(P, std::sqrt(0.5), std::sqrt(0.5), 1e-14);

  TNurbs none;  // no order: the origin
  none.AddVertex(5, 5);
  none.PointOn(0.5, P);
  ExpectPoint(P, 0, 0);
  TNurbs thin;  // too few knots for its order: the origin, no reading past them
  thin.degree = 4;
  thin.AddVertex(1, 1);
  thin.knots = Reals({0, 1});
  thin.uppKnotsIndex = 9;
  thin.PointOn(0.5, P);
  ExpectPoint(P, 0, 0);
}
