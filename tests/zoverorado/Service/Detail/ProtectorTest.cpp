#include "Service/Detail/Protector.h"
#include "Service/Geom2D/Canvas2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

namespace {
/// A closed polygon through the points.
TContour* Polygon(std::initializer_list<TPoint2D> points)
{
  auto* C = new TContour();
  const std::vector<TPoint2D> p(points);
  for (size_t i = 0; i < p.size(); ++i)
    C->AddItem(new TLineSeg(p[i], p[(i + 1) % p.size()]));
  return C;
}

TContour* Rect(Real x1, Real y1, Real x2, Real y2)
{
  return Polygon({TPoint2D(x1, y1), TPoint2D(x2, y1), TPoint2D(x2, y2), TPoint2D(x1, y2)});
}

void ExpectBox(const TRect2D& G, Real x1, Real y1, Real x2, Real y2)
{
  EXPECT_NEAR(G.LD.x, x1, 1e-9);
  EXPECT_NEAR(G.LD.y, y1, 1e-9);
  EXPECT_NEAR(G.RU.x, x2, 1e-9);
  EXPECT_NEAR(G.RU.y, y2, 1e-9);
}

/// Threads of this process, once no thread is still on its way out (a
/// joined thread may be listed a moment longer).
size_t ThreadCount()
{
  const auto count = [] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
      ++n;
    return n;
  };
  size_t n = count();
  for (Integer settled = 0, tries = 0; settled < 3 && tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const size_t m = count();
    settled = m == n ? settled + 1 : 0;
    n = m;
  }
  return n;
}
}  // namespace

// Zones and admissibility -----------------------------------------------------------------------

TEST(Protector, EmptySetAdmitsEverythingAndHasTheZeroBox)
{
  TProtector P;
  EXPECT_TRUE(P.Admissible(0.0, 0.0, 1e6));
  std::unique_ptr<TContour> square(Rect(-5, -5, 5, 5));
  EXPECT_TRUE(P.Admissible(*square));
  TRect2D G(TPoint2D(1, 2), TPoint2D(3, 4));
  P.GabaritProtect(G);
  ExpectBox(G, 0, 0, 0, 0);
}

TEST(Protector, CirclesAndContoursAgainstATriangle)
{
  // The triangle (0, 0), (10, 0), (0, 10); its extent box is (0, 0)-(10, 10).
  TProtector P;
  P.AddProtectContour(Polygon({TPoint2D(0, 0), TPoint2D(10, 0), TPoint2D(0, 10)}));
  ASSERT_EQ(P.Count, 1);
  struct Case {
    Real x, y, r;
    Boolean admissible;
  };
  const Case cases[] = {
      {10, 10, 1, true},     // inside the box, 7.07 from the hypotenuse
      {11, 5, 1, true},      // touches the box only
      {5.5, 5.5, 1, false},  // 0.71 from the hypotenuse
      {3, 3, 1, false},      // inside
      {-1, 5, 1.5, false},   // crosses the left side
      {-1, 5, 0.5, true},    // 0.5 from it
      {20, 20, 5, true},     // far
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " R " << c.r);
    EXPECT_EQ(P.Admissible(c.x, c.y, c.r), c.admissible);
  }
  std::unique_ptr<TContour> inside(Rect(1, 1, 2, 2)), corner(Rect(8, 8, 12, 12)), across(Rect(4, 4, 8, 8));
  EXPECT_FALSE(P.Admissible(*inside));
  EXPECT_TRUE(P.Admissible(*corner));  // boxes meet, the triangle is not reached
  EXPECT_FALSE(P.Admissible(*across));

  // A contour round a zone covers it, though none of its sides meets it.
  std::unique_ptr<TContour> around(Rect(-2, -2, 12, 12));
  EXPECT_FALSE(P.Admissible(*around));
  TProtector disc;
  TContour* c = disc.BeginProtectContour();
  c->AddItem(new TCircle(5, 5, 1));
  disc.EndProtectContour();
  std::unique_ptr<TContour> square(Rect(3, 3, 8, 8));
  EXPECT_FALSE(disc.Admissible(*square));
  std::unique_ptr<TContour> beside(Rect(7, 0, 12, 10));
  EXPECT_TRUE(disc.Admissible(*beside));
  // An open contour has no inside.
  auto hook = std::make_unique<TContour>();
  hook->AddItem(new TLineSeg(TPoint2D(3, 3), TPoint2D(8, 3)));
  hook->AddItem(new TLineSeg(TPoint2D(8, 3), TPoint2D(8, 8)));
  hook->AddItem(new TLineSeg(TPoint2D(8, 8), TPoint2D(3, 8)));
  EXPECT_TRUE(disc.Admissible(*hook));
}

TEST(Protector, EmptyOrNullContoursAreNotAdded)
{
  TProtector P;
  TContour empty;
  P.AddProtectContour(&empty);  // stays the caller's: not deleted with the set
  P.AddProtectContour(nullptr);
  EXPECT_EQ(P.Count, 0);
  P.Clear();
  EXPECT_EQ(empty.Count, 0);
}

TEST(Protector, ZonesFilledInPlaceAndTheirExtent)
{
  TProtector P;
  TContour* first = P.BeginProtectContour();  // left empty
  TContour* second = P.BeginProtectContour();
  EXPECT_NE(first, second);
  second->AddItem(new TLineSeg(100, 100, 110, 100));
  second->AddItem(new TLineSeg(110, 100, 110, 110));
  second->AddItem(new TLineSeg(110, 110, 100, 110));
  second->AddItem(new TLineSeg(100, 110, 100, 100));
  P.EndProtectContour();
  ASSERT_EQ(P.Count, 2);
  EXPECT_EQ(P[0].Typ, 1);
  EXPECT_EQ(P[1].Typ, 1);

  // The empty first zone does not pull the extent to the origin.
  TRect2D G;
  P.GabaritProtect(G);
  ExpectBox(G, 100, 100, 110, 110);
  P.AddProtectContour(Rect(-20, 5, -10, 300));
  P.GabaritProtect(G);
  ExpectBox(G, -20, 5, 110, 300);
  EXPECT_FALSE(P.Admissible(105.0, 105.0, 1.0));

  struct TLineCount : TCanvas2D {
    int Lines = 0;
    void drStyle(TPenStyles) override {}
    void drColor(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void drLine(Real, Real, Real, Real) override { ++Lines; }
    void drCircle(Real, Real, Real) override {}
    void drArc(Real, Real, Real, Real, Real) override {}
    void drText(Real, Real, Real, Real, const TString&) override {}
  } GI;
  P.Draw(GI);
  EXPECT_EQ(GI.Lines, 8);
  P.Clear();
  EXPECT_EQ(P.Count, 0);
  EXPECT_TRUE(P.Admissible(105.0, 105.0, 1.0));
}

TEST(Protector, GrowingTheSetKeepsEveryZone)
{
  TProtector P(2, 2);
  for (Integer i = 0; i < 40; ++i)
    P.AddProtectContour(Rect(10 * i, 0, 10 * i + 5, 5));
  ASSERT_EQ(P.Count, 40);
  for (Integer i = 0; i < 40; ++i) {
    EXPECT_FALSE(P.Admissible(10 * i + 2.5, 2.5, 1.0));
    EXPECT_TRUE(P.Admissible(10 * i + 7.5, 2.5, 1.0));
  }
  TProtectContour a = P[0], b = P[1];
  a.Swap(b);
  EXPECT_EQ(a.Cont, P[1].Cont);
  EXPECT_EQ(b.Cont, P[0].Cont);
}

// The trapezoid search --------------------------------------------------------------------------

namespace {
/// The outer region (-100, -80)-(100, 80), the inner (-40, -30)-(40, 30), R 10, step 5.
struct TTrapezoid {
  Real oXl = -100, oYd = -80, oXr = 100, oYu = 80, R = 10, sXl = -40, sYd = -30, sXr = 40, sYu = 30;
  Real Xu = -1, Yu = -1, Xd = -1, Yd = -1;
  Boolean Place(const TProtector& P, Boolean Opt)
  {
    return P.PlaceBySymmetryY(oXl, oYd, oXr, oYu, R, sXl, sYd, sXr, sYu, Xu, Yu, Xd, Yd, 5, Opt);
  }
  void Expect(Real xu, Real yu, Real xd, Real yd) const
  {
    EXPECT_EQ(Xu, xu);
    EXPECT_EQ(Yu, yu);
    EXPECT_EQ(Xd, xd);
    EXPECT_EQ(Yd, yd);
  }
};
}  // namespace

TEST(PlaceBySymmetryY, FreeRegionGivesTheOuterCorners)
{
  // Upper columns 50..90, rows 40..70; lower columns -50..-90, rows -40..-70.
  TProtector P;
  TTrapezoid t;
  ASSERT_TRUE(t.Place(P, true));
  t.Expect(90, 70, 90, -70);
  // The two circles of each pair are tested: a zone on the left blocks the corner.
  // Columns 80 to 90 are free only up to row 50: 75 x 70 beats 90 x 50.
  P.AddProtectContour(Rect(-96, 65, -86, 75));
  ASSERT_TRUE(t.Place(P, true));
  t.Expect(75, 70, 90, -70);
}

TEST(PlaceBySymmetryY, NoColumnsMeansFalseAtOnce)
{
  TProtector P;
  TTrapezoid t;
  t.oXr = t.sXr + t.R + 5;  // the right bound closer than R to the inner one
  EXPECT_FALSE(t.Place(P, false));  // an enlargement would have found a place
  t.Expect(-1, -1, -1, -1);
}

TEST(PlaceBySymmetryY, EnlargesByFiveStepsAtMostTwentyTimes)
{
  TProtector P;
  P.AddProtectContour(Rect(-200, 35, 200, 87));  // covers every upper row of the region
  TTrapezoid t;
  EXPECT_FALSE(t.Place(P, true));
  t.Expect(-1, -1, -1, -1);
  // Two enlargements (xMax 140, yMax 120): rows from 100 are free; the score
  // max(y, 70) * max(x, 90) + |x - y| * 1000 is smallest at (100, 100).
  ASSERT_TRUE(t.Place(P, false));
  t.Expect(100, 100, 90, -70);

  // The twentieth enlargement reaches row 570 (70 + 20 * 25) and no further.
  P.Clear();
  P.AddProtectContour(Rect(-2000, 35, 2000, 555));
  EXPECT_TRUE(t.Place(P, false));
  EXPECT_EQ(t.Yu, 570);
  P.Clear();
  P.AddProtectContour(Rect(-2000, 35, 2000, 565));
  t = TTrapezoid();
  EXPECT_FALSE(t.Place(P, false));
  t.Expect(-1, -1, -1, -1);
}

TEST(PlaceBySymmetryY, EnlargedRowsStayClearOfTheInnerRegion)
{
  // Row 70 (60 + R) lies above the outer limit 65 (75 - R): no rows at first.
  // The enlarged pass (yMax 90) begins its rows at 70, not at 65 inside the
  // inner region; the score max(y, 65) * max(x, 90) + |x - y| * 937.5 is then
  // smallest at (70, 70).
  TProtector P;
  TTrapezoid t;
  t.oYu = 75;
  t.sYu = 60;
  EXPECT_FALSE(t.Place(P, true));
  ASSERT_TRUE(t.Place(P, false));
  t.Expect(70, 70, 90, -70);
}

TEST(PlaceBySymmetryY, LeftBoundAtZeroScoresWithSlopeOne)
{
  // Lower columns 20..10, rows -40..-70, all covered; after two enlargements
  // (xMin -40, yMin -120) the rows from -100 are free. With the slope 1 the
  // score y * min(x, 10) + (x - y) * 1000 is smallest at (-40, -100).
  TProtector P;
  P.AddProtectContour(Rect(-200, -87, 200, -35));
  TTrapezoid t;
  t.oXl = 0;
  t.sXl = 30;
  t.sXr = 40;
  ASSERT_TRUE(t.Place(P, false));
  t.Expect(90, 70, 40, -100);
}

TEST(PlaceBySymmetryY, RightBoundAtZeroScoresWithoutTheDiagonal)
{
  // Upper column -10 and row -20 only, covered; the first enlargement (xMax
  // 15, yMax 5) is covered too. After the second (xMax 40, yMax 30) the rows
  // from 10 and the columns from 40 are free; the diagonal's weight
  // oXr * oYu / 8 is 0, so the score is max(y, -20) * max(x, -10), smallest
  // at (40, -20): -800 against -300 at (-10, 30).
  TProtector P;
  P.AddProtectContour(Rect(-25, -35, 25, -4));
  TTrapezoid t;
  t.oXr = 0;
  t.oYu = -10;
  t.oYd = -200;
  t.sXr = -20;
  t.sYu = -30;
  t.sYd = -100;
  ASSERT_TRUE(t.Place(P, false));
  t.Expect(40, -20, 90, -190);
}

// The rectangle search --------------------------------------------------------------------------

namespace {
/// The same search on one thread, corner by corner, for comparison.
Boolean PlaceByRectAngleSerial(const TProtector& P, const TRect2D& iO, Real R, const TRect2D& PA, Real& Xl, Real& Yd,
                               Real& Xr, Real& Yu, Integer Step, Boolean Opt)
{
  TRect2D O(TPoint2D(iO.LD.x + R, iO.LD.y + R), TPoint2D(iO.RU.x - R, iO.RU.y - R));
  O.EnlargeDivisible(Step);
  const TRect2D Op = O;
  TRect2D S = PA;
  S.EnlargeDivisible(Step);
  O.Add(S);
  Real E = Op.Area(), A = 0;
  Integer I = 0;
  Boolean taken = false;
  for (Real cXr = S.Right();; cXr += Step) {
    while (cXr > O.Right() + 1e-7 && !taken && I <= 99 && !Opt) {
      O.LD.x -= 2 * Step;
      O.LD.y -= 2 * Step;
      O.RU.x += 2 * Step;
      O.RU.y += 2 * Step;
      I += 2;
    }
    if (cXr > O.Right() + 1e-7)
      break;
    for (Real cYu = S.Top(); cYu <= O.Top() + 1e-7; cYu += Step)
      for (Real cYd = S.Bottom(); cYd >= O.Bottom() - 1e-7; cYd -= Step)
        for (Real cXl = S.Left(); cXl >= O.Left() - 1e-7; cXl -= Step) {
          if (!(P.Admissible(cXr, cYu, R) && P.Admissible(cXr, cYd, R) && P.Admissible(cXl, cYu, R) &&
                P.Admissible(cXl, cYd, R)))
            continue;
          const Real U = (std::max(cXr, Op.Right()) - std::min(cXl, Op.Left())) *
                         (std::max(cYu, Op.Top()) - std::min(cYd, Op.Bottom()));
          const Real a = (cXr - cXl) * (cYu - cYd);
          if (std::fabs(A) <= 2e-6 || U < E - 2e-6 || (std::fabs(E - U) <= 2e-6 && a > A)) {
            E = U;
            A = a;
            taken = true;
            Xl = cXl, Yd = cYd, Xr = cXr, Yu = cYu;
          }
        }
  }
  return taken;
}

/// The outer rectangle (-100, -80)-(100, 80) and the inner (-40, -30)-(40, 30), R 10.
struct TRectSearch {
  TRect2D O{TPoint2D(-100, -80), TPoint2D(100, 80)};
  TRect2D PA{TPoint2D(-40, -30), TPoint2D(40, 30)};
  Real Xl = -1, Yd = -1, Xr = -1, Yu = -1;
  Boolean Place(const TProtector& P, Boolean Opt) { return P.PlaceByRectAngle(O, 10, PA, Xl, Yd, Xr, Yu, 5, Opt); }
  void Expect(Real xl, Real yd, Real xr, Real yu) const
  {
    EXPECT_EQ(Xl, xl);
    EXPECT_EQ(Yd, yd);
    EXPECT_EQ(Xr, xr);
    EXPECT_EQ(Yu, yu);
  }
  /// The threaded search agrees with the serial one.
  void ExpectAsSerial(const TProtector& P, Boolean Opt)
  {
    Real xl = -1, yd = -1, xr = -1, yu = -1;
    const Boolean serial = PlaceByRectAngleSerial(P, O, 10, PA, xl, yd, xr, yu, 5, Opt);
    EXPECT_EQ(Place(P, Opt), serial);
    Expect(xl, yd, xr, yu);
  }
};
}  // namespace

TEST(PlaceByRectAngle, FreeRegionGivesTheLargestRectangle)
{
  // Every candidate needs the extent (-90, -70)-(90, 70); the largest wins.
  TProtector P;
  TRectSearch s;
  ASSERT_TRUE(s.Place(P, true));
  s.Expect(-90, -70, 90, 70);
  // Counted after a first search, so that helper threads of the runtime
  // (a sanitizer's) are already there.
  const size_t threads = ThreadCount();
  ASSERT_TRUE(s.Place(P, true));
  EXPECT_EQ(ThreadCount(), threads);
}

TEST(PlaceByRectAngle, AZoneAtACornerGivesTheLargerOfTheWaysRound)
{
  // Upper right corner: x up to 65 with y 70 (155 x 140) beats y up to 45
  // with x 90 (180 x 115).
  TProtector P;
  P.AddProtectContour(Rect(77, 57, 110, 90));
  TRectSearch s;
  ASSERT_TRUE(s.Place(P, true));
  s.Expect(-90, -70, 65, 70);
  s.ExpectAsSerial(P, true);
}

TEST(PlaceByRectAngle, NothingFitsWithoutEnlarging)
{
  TProtector P;
  P.AddProtectContour(Rect(-96, -76, 96, 76));
  TRectSearch s;
  EXPECT_FALSE(s.Place(P, true));
  s.Expect(-1, -1, -1, -1);
  // Enlarged by 2 steps at a time, a rectangle around the zone is found; it
  // needs a larger extent than the region given.
  ASSERT_TRUE(s.Place(P, false));
  EXPECT_GT(s.Xr, 90);
  s.ExpectAsSerial(P, false);
  // Enlarging ends: a zone wider than 50 enlargements reach leaves nothing.
  P.Clear();
  P.AddProtectContour(Rect(-700, -700, 700, 700));
  s = TRectSearch();
  EXPECT_FALSE(s.Place(P, false));
  s.Expect(-1, -1, -1, -1);
}

TEST(PlaceByRectAngle, SameRectangleAsOneThreadAndOnEveryRun)
{
  // Zones scattered around the inner region.
  TProtector P;
  P.AddProtectContour(Rect(55, 20, 70, 35));
  P.AddProtectContour(Polygon({TPoint2D(-80, 40), TPoint2D(-60, 75), TPoint2D(-95, 75)}));
  P.AddProtectContour(Rect(-20, -78, 20, -50));
  P.AddProtectContour(Rect(80, -80, 100, -40));
  TRectSearch s;
  s.ExpectAsSerial(P, true);
  s.ExpectAsSerial(P, false);
  const size_t threads = ThreadCount();
  for (Integer run = 0; run < 5; ++run) {
    TRectSearch again;
    ASSERT_EQ(again.Place(P, true), true);
    again.Expect(s.Xl, s.Yd, s.Xr, s.Yu);
  }
  EXPECT_EQ(ThreadCount(), threads);
}

TEST(PlaceByRectAngle, ThreadsGiveTheSameRectangleOverRandomZones)
{
  // Random rectangles and triangles around the inner region; each set is
  // searched on the calling thread, on 2 and on 5 threads, with and without
  // enlarging, against the corner-by-corner search.
  unsigned seed = 12345;
  const auto next = [&seed](Real lo, Real hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<Real>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (Integer set = 0; set < 12; ++set) {
    TProtector P;
    const Integer zones = 3 + set * 4;
    for (Integer z = 0; z < zones; ++z) {
      const Real x = next(-110, 110), y = next(-90, 90), w = next(3, 25), h = next(3, 25);
      if (std::fabs(x) < 40 && std::fabs(y) < 30)
        continue;  // the inner region stays clear
      if (z % 3 == 0)
        P.AddProtectContour(Polygon({TPoint2D(x, y), TPoint2D(x + w, y), TPoint2D(x, y + h)}));
      else
        P.AddProtectContour(Rect(x, y, x + w, y + h));
    }
    for (const Boolean opt : {true, false}) {
      Real xl = -1, yd = -1, xr = -1, yu = -1;
      const TRectSearch ref;
      const Boolean serial = PlaceByRectAngleSerial(P, ref.O, 10, ref.PA, xl, yd, xr, yu, 5, opt);
      for (const Integer threads : {1, 2, 5}) {
        SCOPED_TRACE(testing::Message() << "set " << set << " opt " << opt << " threads " << threads);
        P.SetSearchThreads(threads);
        TRectSearch s;
        ASSERT_EQ(s.Place(P, opt), serial);
        s.Expect(xl, yd, xr, yu);
      }
    }
  }
}
