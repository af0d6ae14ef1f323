/*
 * Checks plane curve elements (points, texts, segments, lines, arcs, circles and polylines)
 * against values worked out by hand. The local helpers turn calls that fill an output argument
 * into ones that return a value, and RoundTrip sends an element through a stored block and loads
 * it into a new object. The tests share no objects, so they can run in any order. Editing tests
 * cover both forms of result: the element changed in place, and a further piece handed back
 * through a pointer that the caller then owns.
 */
#include "Service/Geom2D/Elements.h"

#include "Service/Core/KmfData.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <memory>

namespace {
// Goes through PointOn, which holds an open curve's parameter within its range: on a segment of
// length 10, t = 1.5 gives the end (10, 0). At_ below goes past the end to (15, 0) with the same
// t.
TPoint2D At(const TCurve2D& C, Real t)
{
  TPoint2D P;
  C.PointOn(t, P);
  return P;
}

TPoint2D At_(const TCurve2D& C, Real t)
{
  TPoint2D P;
  C._PointOn(t, P);
  return P;
}

TVector2D Der1(const TCurve2D& C, Real t)
{
  TVector2D V;
  C.FirstDer(t, V);
  return V;
}

// T needs a default constructor, since Load fills an object made empty. Version 0 leaves the
// stream's own version in force; another number makes Load read the block as that version. A
// stream error is reported without stopping, so callers still get an object back.
template <typename T>
std::unique_ptr<T> RoundTrip(const T& item, Integer version = 0)
{
  TKmfData W;
  item.Store(W);
  TKmfData R;
  Reload(W, R, version);
  auto back = std::make_unique<T>();
  back->Load(R);
  EXPECT_FALSE(R.Error());
  return back;
}
}  // namespace

// Curve base -----------------------------------------------------------------

TEST(Curve2D, CachesFillOnDemandAndClearOnRefresh)
{
  TLineSeg s(0, 0, 3, 4);
  // The value -1 marks a length not yet computed, as an empty rectangle marks a box not yet
  // computed. Reading the box alone fills both: the length becomes 5, from sides 3 and 4, though
  // nobody asked for it. Code that moves an element's points has to call Refresh, or the old
  // values stay.
  EXPECT_EQ(s.metricLength, -1);
  EXPECT_TRUE(s.Gabaryt.IsEmpty());
  const TRect2D& box = s.GetGabaryt();
  EXPECT_DOUBLE_EQ(s.metricLength, 5);
  ExpectPoint(box.RU, 3, 4);
  s.Refresh();
  EXPECT_EQ(s.metricLength, -1);
  EXPECT_TRUE(s.Gabaryt.IsEmpty());
}

// Filling one cache may fill or use another, so a mistake can show up in one order of reading and
// stay hidden in the rest. Three reads have six orders, and four shapes in each make 24 elements.
TEST(Curve2D, CachesRightInEveryOrderOfReading)
{
  struct Case {
    const char* name;
    // A factory instead of a ready element, because the caches must be unfilled at the start of
    // each order; an element kept from the previous order would just return its stored values.
    std::function<std::unique_ptr<TCurve2D>()> make;
    Real length, range;  // a polyline's range counts its vertices
    TRect2D box;
  };
  const std::vector<Case> cases = {
    {"closed square contour",
     [] {
       auto c = std::make_unique<TContour>();
       Polygon(*c, {TPoint2D(0, 0), TPoint2D(10, 0), TPoint2D(10, 10), TPoint2D(0, 10)});
       return std::unique_ptr<TCurve2D>(std::move(c));
     },
     40, 4, TRect2D(TPoint2D(0, 0), TPoint2D(10, 10))},
    {"polyline",
     [] {
       auto p = std::make_unique<TPolyLine>();
       // The sides measure 5 and 6, hence the length 11, while the three vertices give a range of
       // 3.
       for (const TPoint2D& v : {TPoint2D(0, 0), TPoint2D(3, 4), TPoint2D(3, 10)})
         p->AddVertex(v);
       return std::unique_ptr<TCurve2D>(std::move(p));
     },
     11, 3, TRect2D(TPoint2D(0, 0), TPoint2D(3, 10))},
    {"quarter arc",
     [] { return std::unique_ptr<TCurve2D>(new TArc(0, 0, 10, 0, kPi / 2)); },
     5 * kPi, kPi / 2, TRect2D(TPoint2D(0, 0), TPoint2D(10, 10))},
    {"rational spline of a quarter circle",
     [] {
       auto n = std::make_unique<TNurbs>();
       // Three control points with six knots fit a quadratic curve, so the 3 stored here counts
       // one more than the mathematical degree. The middle weight, the cosine of 45 degrees, makes
       // the curve an exact quarter circle of length pi/2. The expected range is 3, not the knot
       // span of 1.
       n->degree = 3;
       for (const TPoint2D& p : {TPoint2D(1, 0), TPoint2D(1, 1), TPoint2D(0, 1)})
         n->AddVertex(p);
       n->knots = Reals({0, 0, 0, 1, 1, 1});
       n->uppKnotsIndex = 5;
       n->weights = Reals({1, std::sqrt(0.5), 1});
       return std::unique_ptr<TCurve2D>(std::move(n));
     },
     kPi / 2, 3, TRect2D(TPoint2D(0, 0), TPoint2D(1, 1))},
  };
  enum Read { Box, Length, Range };
  // Must start in ascending order: next_permutation steps upward and returns false after the last
  // arrangement, so a different start would skip some orders.
  std::vector<Read> order = {Box, Length, Range};
  do {
    for (const Case& c : cases) {
      const std::unique_ptr<TCurve2D> e = c.make();
      for (Read r : order) {
        // Failure messages show the reads as digits: 0 is the box, 1 the length, 2 the range.
        // "read 1 of order 201" means that the length was wrong after the range and the box had
        // been read.
        const std::string at = std::string(c.name) + ", read " + std::to_string(r) + " of order " +
                               std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
        switch (r) {
          case Box:
            ExpectPoint(e->GetGabaryt().LD, c.box.LD.x, c.box.LD.y, 1e-9);
            ExpectPoint(e->GetGabaryt().RU, c.box.RU.x, c.box.RU.y, 1e-9);
            break;
          case Length:
            EXPECT_NEAR(e->GetMetricLength(), c.length, 1e-6) << at;
            break;
          case Range:
            EXPECT_NEAR(e->GetParamLength(), c.range, 1e-12) << at;
            break;
        }
      }
      // The caches the element's own searches use are all filled and right.
      e->Calculate();
      EXPECT_NEAR(e->metricLength, c.length, 1e-6) << c.name;
      EXPECT_NEAR(e->paramLength, c.range, 1e-12) << c.name;
      ExpectPoint(e->Gabaryt.LD, c.box.LD.x, c.box.LD.y, 1e-9);
      ExpectPoint(e->Gabaryt.RU, c.box.RU.x, c.box.RU.y, 1e-9);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Curve2D, CurvatureAndPartLengths)
{
  const TLineSeg seg(0, 0, 10, 0);
  // A straight segment has no curvature, and the radius comes back as the large finite number 1e10
  // instead of a division by zero. For the circle the two are reciprocal: 1/5 = 0.2.
  EXPECT_EQ(seg.CurvatureRadius(0.5), 1e10);
  const TCircle c(0, 0, 5);
  EXPECT_NEAR(c.Curvature(1.0), 0.2, 1e-15);
  EXPECT_NEAR(c.CurvatureRadius(1.0), 5, 1e-13);

  EXPECT_DOUBLE_EQ(seg.GetParamLengthPart(0.25, 0.75), 0.5);
  EXPECT_DOUBLE_EQ(seg.GetMetricLengthPart(0.25, 0.75), 5);
  // With the bounds reversed on an open curve the result is 0.25 of the range, or 2.5 of the
  // length 10. It is neither negative nor the 0.5 that joining the two outer pieces would give.
  EXPECT_DOUBLE_EQ(seg.GetParamLengthPart(0.75, 0.25), 0.25);
  EXPECT_DOUBLE_EQ(seg.GetMetricLengthPart(0.75, 0.25), 2.5);
  // Across the seam of a closed curve.
  EXPECT_NEAR(c.GetParamLengthPart(1.5 * kPi, 0.5 * kPi), kPi, 1e-14);
  // The way from 1.5 pi to 0.5 pi crosses the seam: pi/2 up to the full turn and pi/2 after it.
  // That makes an angle of pi, and radius 5 turns it into a length of 5 pi.
  EXPECT_NEAR(c.GetMetricLengthPart(1.5 * kPi, 0.5 * kPi), 5 * kPi, 1e-12);
}

// An open curve clamps the parameter to the nearer end, whereas a closed one takes off whole
// turns. On the seam both 0 and 2 pi name the same point, and the leading flag decides: false
// gives 0, true keeps 2 pi. The static form also pulls a value within the tolerance onto the end,
// so 0.9999999 becomes 1.
TEST(Curve2D, ParameterCorrection)
{
  const TLineSeg open(0, 0, 1, 0);
  Real t = 1.5;
  open.CorrectParameter(t);
  EXPECT_EQ(t, 1);
  t = -0.5;
  open.CorrectParameter(t);
  EXPECT_EQ(t, 0);
  const TCircle c(0, 0, 1);
  t = 2 * kPi + 0.25;
  c.CorrectParameter(t);
  EXPECT_NEAR(t, 0.25, 1e-14);
  t = 2 * kPi;
  c.CorrectParameter(false, t, 1e-6);
  EXPECT_EQ(t, 0);
  t = 2 * kPi;
  c.CorrectParameter(true, t, 1e-6);
  EXPECT_EQ(t, 2 * kPi);
  t = 0.9999999;
  TCurve2D::CorrectParameter(false, false, 0, 1, t, 1e-6);
  EXPECT_EQ(t, 1);
}

TEST(Curve2D, DegenerateDistanceAndApproximation)
{
  EXPECT_FALSE(TCircle(0, 0, 1).IsDegenerate());
  EXPECT_TRUE(TLineSeg(2, 2, 2, 2).IsDegenerate());
  // The nearest point of the segment is its end (1, 0), so the offsets are 2 and 4 and the
  // distance is the root of 20. Measured to the endless line it would be 4, as it is for the
  // longer segment below.
  EXPECT_DOUBLE_EQ(TLineSeg(0, 0, 1, 0).DistanceTo(TPoint2D(3, 4)), std::sqrt(20.0));
  EXPECT_DOUBLE_EQ(TLineSeg(0, 0, 10, 0).DistanceTo(TPoint2D(3, 4)), 4);
  EXPECT_TRUE(TLineSeg(0, 0, 10, 0).IsPointOn(TPoint2D(3, 1e-5), 1e-4));

  TPolyLine L;
  TLineSeg(0, 0, 1, 0).Aproximate(L);
  // The exact end is added as a point of its own after the stepped ones. Point 10 falls a rounding
  // error short of 1, so the last two points nearly coincide, and users of the result must cope
  // with such a tiny side.
  ASSERT_EQ(L.Points.Count, 12);
  EXPECT_LT(L.Points[10].x, 1);
  EXPECT_GT(L.Points[10].x, 0.999999);
  ExpectPoint(L.Points[11], 1, 0, 0);
  EXPECT_EQ(L.Segments, 0);  // points only, the segment count is the caller's
}

TEST(Curve2D, DeviationStepFollowsTheTurning)
{
  const TCircle c(0, 0, 10);
  // The tangent turns by one radian per radian of angle.
  EXPECT_NEAR(c.DeviationStep(0, 0.1), 0.1, 1e-12);
  EXPECT_NEAR(c.DeviationStep(0, 10), 0.05 * 2 * kPi, 1e-12);  // capped for a closed curve
  // A straight segment does not turn, so the allowed deviation sets no limit and the step is a
  // quarter of the range of 1. The circle's cap above is a twentieth of its turn, about 0.314.
  EXPECT_NEAR(TLineSeg(0, 0, 1, 0).DeviationStep(0.5, 0.1), 0.25, 1e-15);
}

// Two curves link when their points at the given parameters meet within the tolerance. End 1 of a
// and start 0 of b are both (1, 0); the start of a is one unit away. A null partner is accepted
// and gives false.
TEST(Curve2D, IsLink)
{
  const TLineSeg a(0, 0, 1, 0), b(1, 0, 1, 1);
  EXPECT_TRUE(a.IsLink(1, b, 0, 1e-4));
  EXPECT_FALSE(a.IsLink(0, b, 0, 1e-4));
  EXPECT_FALSE(a.IsLink(1, nullptr, 0, 1e-4));
}

// Point and text ---------------------------------------------------------------

TEST(BasePoint, TextStreamAndTransform)
{
  TBasePoint p(1, 2.5, 3);
  EXPECT_EQ(TString(p), TString("Point (  1.000,  2.500)"));
  EXPECT_EQ(p.IsType(), tPoint);
  // The placement turns by 90 degrees, then moves by (10, 0): (1, 2.5) becomes (-2.5, 1) and then
  // (7.5, 1).
  p.Mtr(TMtr2D(10, 0, 90, 1));
  ExpectPoint(p, 7.5, 1);
  auto back = RoundTrip(p);
  EXPECT_EQ(back->Atr, 3);
  // Compared without a tolerance, because the stream has to return the same real value and not a
  // rounded one.
  EXPECT_EQ(back->x, p.x);
  EXPECT_EQ(back->y, p.y);
  TRect2D r;
  p.Rect(r);
  ExpectPoint(r.LD, 7.5, 1);
  ExpectPoint(r.RU, 7.5, 1);
}

TEST(Text, StreamFormsOfOldAndNewVersions)
{
  TText t(1, 2, 30, 5, "Деталь");
  t.Name2 = 7;
  t.Atr = 2;
  auto back = RoundTrip(t);
  EXPECT_EQ(back->Name2, 7);
  EXPECT_EQ(back->Atr, 2);
  EXPECT_EQ(back->Angle, 30);
  EXPECT_EQ(back->Height, 5);
  ASSERT_NE(back->Text, nullptr);
  EXPECT_EQ(*back->Text, TString("Деталь"));

  // Version 88: two old 32-bit values come before Atr, and no Name2.
  TKmfData W;
  W.Write(Integer(111));
  W.Write(Integer(222));
  W.Write(Integer(4));
  W.Write(Real(1));
  W.Write(Real(2));
  W.Write(Real(45));
  W.Write(Real(3));
  TString("old").toStream(W);
  TKmfData R;
  Reload(W, R, 88);
  TText old;
  // Set to a value other than zero first, so that the zero expected after loading proves that Load
  // resets the field when the stream version has none.
  old.Name2 = 9;
  old.Load(R);
  EXPECT_FALSE(R.Error());
  EXPECT_EQ(old.Name2, 0);
  EXPECT_EQ(old.Atr, 4);
  EXPECT_EQ(old.Angle, 45);
  EXPECT_EQ(*old.Text, TString("old"));

  // A copy is a text with a string of its own.
  std::unique_ptr<TCurve2D> dup(t.Duplicate());
  // Has to stop the test on failure: the cast on the next line is unchecked and holds only for a
  // text.
  ASSERT_EQ(dup->IsType(), tText);
  auto* dt = static_cast<TText*>(dup.get());
  EXPECT_NE(dt->Text, t.Text);
  EXPECT_EQ(*dt->Text, *t.Text);

  TText empty;  // never loaded: stores an empty text
  auto e = RoundTrip(empty);
  EXPECT_EQ(e->Text->Length(), 0);
}

// Duplicate, assignment and the copy constructor are separate ways to copy, and a field left out
// of one would go unnoticed in the others. The target of the assignment starts with different
// values throughout, so nothing can match by chance.
TEST(Text, CopiesKeepPlaceAngleHeightAndString)
{
  const TText t(1, 2, 30, 5, "Деталь");
  TText assigned(0, 0, 0, 1, "x");
  assigned = t;
  std::unique_ptr<TCurve2D> dup(t.Duplicate());
  const TText* copies[] = {static_cast<const TText*>(dup.get()), &assigned};
  const TText constructed(t);
  for (const TText* c : {copies[0], copies[1], &constructed}) {
    ExpectPoint(*c, 1, 2);
    EXPECT_EQ(c->Angle, 30);
    EXPECT_EQ(c->Height, 5);
    ASSERT_NE(c->Text, nullptr);
    EXPECT_EQ(*c->Text, TString("Деталь"));
  }
}

// Segment and line -------------------------------------------------------------

TEST(LineSeg, EvaluationAndDirections)
{
  const TLineSeg s(0, 0, 10, 0);
  ExpectPoint(At(s, 1.5), 10, 0);
  ExpectPoint(At_(s, 1.5), 15, 0);
  // A segment's derivative has length 1 although the parameter covers 10 units in a range of 1;
  // the full vector comes from GetDirection. For a line it is the reverse: the derivative is the
  // vector (10, 0) between its points and GetDirection gives the unit vector. Code that handles
  // both must not swap the two calls.
  EXPECT_DOUBLE_EQ(Der1(s, 0.3).Len(), 1);
  TVector2D d;
  s.GetDirection(d);
  EXPECT_DOUBLE_EQ(d.Len(), 10);
  EXPECT_NEAR(TLineSeg(0, 0, 1, 1).ADerivate(), 45, 1e-12);

  const TLine l(0, 0, 10, 0);
  ExpectPoint(At(l, 1.5), 15, 0);
  ExpectPoint(Der1(l, 0), 10, 0);
  l.GetDirection(d);
  ExpectPoint(d, 1, 0);
  // An endless line reports the fixed length 1e7, and a region test accepts points before its
  // first point, such as x = -50.
  EXPECT_EQ(l.GetMetricLength(), 1e7);
  EXPECT_TRUE(l.InRegion(-50, 0));
}

TEST(LineSeg, Projection)
{
  const TLineSeg s(0, 0, 10, 0);
  // The result tells whether the foot lies on the segment, and t is written either way. For (15,
  // 0) it is clamped to 1 unless ext is set, when it stays 1.5. The foot at 10.000001 is within
  // the tolerance, so it counts as on the segment, and t keeps its slight excess of 1e-7.
  struct Case {
    TPoint2D P;
    bool ext;
    bool result;
    Real t;
  } cases[] = {
      {{5, 3}, false, true, 0.5},  {{5, 3}, true, true, 0.5},   {{15, 0}, false, false, 1},
      {{15, 0}, true, false, 1.5}, {{10.000001, 0}, false, true, 1.0000001}, {{-5, 2}, false, false, 0},
  };
  for (const auto& c : cases) {
    Real t = -7;
    EXPECT_EQ(s.NearPointProjection(c.P, TPoint2D(1e-4, 1e-4), t, c.ext), c.result) << c.P.x;
    EXPECT_NEAR(t, c.t, 1e-15) << c.P.x;
  }
  Real t = 0;
  // A part narrows the allowed range: the foot at 0.5 lies outside 0.2 to 0.4, so t stops at 0.4
  // and the result is false. A segment of zero length has no direction to project on, so it also
  // gives false but leaves u as it was.
  const TRegion1D part(0.2, 0.4);
  EXPECT_FALSE(s.NearPointProjection(TPoint2D(5, 1), TPoint2D(), t, false, &part));
  EXPECT_DOUBLE_EQ(t, 0.4);
  Real u = 42;
  EXPECT_FALSE(TLineSeg(1, 1, 1, 1).NearPointProjection(TPoint2D(0, 0), TPoint2D(), u, false));
  EXPECT_EQ(u, 42);
  TPoint2D Q;
  // The product of (3, 5) with the direction (2, 0) is 6, and the direction taken 6 times gives x
  // = 12. The foot (3, 0) would need a division by the squared length 4.
  TLine(0, 0, 2, 0).Projection(TPoint2D(3, 5), Q);
  ExpectPoint(Q, 12, 0);  // the line's own scale: a unit direction gives the foot
  EXPECT_DOUBLE_EQ(TLine(0, 0, 2, 0).Projection(TPoint2D(3, 5)), 6);
}

TEST(LineSeg, SideOfAPoint)
{
  const TLineSeg s(0, 0, 10, 0);
  const TLine l(0, 0, 10, 0);
  EXPECT_EQ(s.PointRelative(TPoint2D(5, 1), 1e-6), tl_Left);
  EXPECT_EQ(s.PointRelative(TPoint2D(5, -1), 1e-6), tl_Right);
  // The side is judged against the endless line through the segment, so a point far past the end
  // still counts as on it.
  EXPECT_EQ(s.PointRelative(TPoint2D(20, 0), 1e-6), tl_On);
  EXPECT_EQ(s.PointRelative(TPoint2D(0, 0), 1e-6), tl_On);
  EXPECT_EQ(l.PointRelative(TPoint2D(5, 1), 1e-6), tl_Left);
  EXPECT_EQ(l.PointRelative(TPoint2D(5, -1), 1e-6), tl_Right);
  EXPECT_EQ(l.PointRelative(TPoint2D(20, 0), 1e-6), tl_On);
  // The tolerance is compared with a product that grows with the distance between the two points,
  // not with the distance to the line. Here the point is 1 away and the points are 10 apart, so
  // 10.5 already covers it.
  EXPECT_EQ(l.PointRelative(TPoint2D(5, 1), 10.5), tl_On);  // twice the triangle's area is 10
}

TEST(LineSeg, TrimmingAndDeleting)
{
  TCurve2D* part2 = nullptr;
  TLineSeg s(0, 0, 4, 0, 3);
  // Removing the middle quarter to three quarters leaves x from 0 to 1 in s itself and hands x
  // from 3 to 4 back as a new segment with the same Atr. That piece belongs to the caller and must
  // be released before part2 is used for another one.
  EXPECT_EQ(s.DeletePart(0.25, 0.75, part2), TCurve2D::dp_Changed);
  ExpectPoint(s.End(), 1, 0);
  ASSERT_NE(part2, nullptr);
  auto* tail = static_cast<TLineSeg*>(part2);
  ExpectPoint(tail->Start(), 3, 0);
  ExpectPoint(tail->End(), 4, 0);
  EXPECT_EQ(tail->Atr, 3);
  TCurve2D::Release(part2);

  TLineSeg all(0, 0, 4, 0);
  // With nothing left the segment shrinks to its end point and the result says degenerated, so the
  // caller has to drop the element.
  EXPECT_EQ(all.DeletePart(0, 1, part2), TCurve2D::dp_Degenerated);
  ExpectPoint(all.Start(), 4, 0);
  ExpectPoint(all.End(), 4, 0);
  TLineSeg none(0, 0, 4, 0);
  EXPECT_EQ(none.DeletePart(0.5, 0.5, part2), TCurve2D::dp_NoChanged);
  TLineSeg head(0, 0, 4, 0);
  // When the deleted part touches the start, the remainder stays in the same object and no second
  // piece is made.
  EXPECT_EQ(head.DeletePart(0, 0.5, part2), TCurve2D::dp_Changed);
  ExpectPoint(head.Start(), 2, 0);
  EXPECT_EQ(part2, nullptr);

  TLineSeg k(0, 0, 4, 0);
  EXPECT_EQ(k.TrimmPart(0.75, 0.25, part2), TCurve2D::dp_Changed);
  ExpectPoint(k.Start(), 3, 0);  // t1 > t2 reverses
  ExpectPoint(k.End(), 1, 0);
  // Equal bounds mean opposite things in the two calls: deleting an empty part changes nothing,
  // but keeping an empty part leaves nothing.
  EXPECT_EQ(k.TrimmPart(0.5, 0.5, part2), TCurve2D::dp_Degenerated);

  const TLineSeg src(0, 0, 4, 0, 5);
  // Trimmed takes the bounds by reference and puts them in the order of the result: ascending for
  // sense 1, descending for -1. The caller's variables are therefore different afterwards. The
  // source stays as it is, and the new segment has Atr 0, not the source's 5.
  Real t1 = 0.75, t2 = 0.25;
  std::unique_ptr<TCurve2D> c1(src.Trimmed(t1, t2, 1));
  auto* s1 = static_cast<TLineSeg*>(c1.get());
  ExpectPoint(s1->Start(), 1, 0);
  ExpectPoint(s1->End(), 3, 0);
  EXPECT_EQ(t1, 0.25);
  EXPECT_EQ(t2, 0.75);
  EXPECT_EQ(s1->Atr, 0);
  t1 = 0.25;
  t2 = 0.75;
  std::unique_ptr<TCurve2D> c2(src.Trimmed(t1, t2, -1));
  ExpectPoint(static_cast<TLineSeg*>(c2.get())->Start(), 3, 0);
  EXPECT_EQ(t1, 0.75);
  t1 = t2 = 0.5;
  EXPECT_EQ(src.Trimmed(t1, t2, 1), nullptr);
}

TEST(LineSeg, OffsetTransformAndBox)
{
  const TLineSeg s(0, 0, 10, 0);
  // A positive distance goes to the left of the direction of travel. The line further down runs
  // upward, so its left is the negative x side and it moves to x = -2. A zero-length segment has
  // no side and gives null.
  std::unique_ptr<TCurve2D> up(s.Offset(1)), down(s.Offset(-1));
  ExpectPoint(static_cast<TLineSeg*>(up.get())->Start(), 0, 1);
  ExpectPoint(static_cast<TLineSeg*>(up.get())->End(), 10, 1);
  ExpectPoint(static_cast<TLineSeg*>(down.get())->End(), 10, -1);
  EXPECT_EQ(TLineSeg(1, 1, 1, 1).Offset(1), nullptr);
  std::unique_ptr<TCurve2D> lo(TLine(0, 0, 0, 5).Offset(2));
  ExpectPoint(*static_cast<TLine*>(lo.get()), -2, 0);

  TLineSeg m(0, 0, 1, 0);
  // Turned by 90 degrees and doubled, (1, 0) becomes (0, 2), and the move by (5, 5) takes it to
  // (5, 7). The start is the origin, so it receives the move alone.
  m.Mtr(TMtr2D(5, 5, 90, 2));
  ExpectPoint(m.Start(), 5, 5);
  ExpectPoint(m.End(), 5, 7);
  m.Inverse();
  ExpectPoint(m.Start(), 5, 7);

  Real x, y;
  TLineSeg(3, 1, 3, 5).Left(x, y);  // a tie gives the end
  ExpectPoint(TPoint2D(x, y), 3, 5);
  TLineSeg(0, 9, 4, 2).Top(x, y);
  ExpectPoint(TPoint2D(x, y), 0, 9);
  TRect2D r;
  TLineSeg(4, 1, 0, 9).Rect(r);
  ExpectPoint(r.LD, 0, 1);
  ExpectPoint(r.RU, 4, 9);
}

TEST(LineSeg, CrossingsWithAxisLines)
{
  TAReal A(8, 8);
  // Crossings are added to the array as parameters, not as points: y runs from -1 to 1, so zero is
  // met at 0.5. The array is not cleared first, and a parameter already in it is not added twice.
  TLineSeg(0, -1, 0, 1).InterSectHorizontal(0, A);
  ASSERT_EQ(A.Count, 1);
  EXPECT_DOUBLE_EQ(A[0], 0.5);
  TLineSeg(0, -1, 0, 1).InterSectHorizontal(0, A);  // again: nothing new
  EXPECT_EQ(A.Count, 1);

  TAReal H(8, 8);
  // A segment lying on the axis line has no single crossing, so both its ends are reported.
  TLineSeg(0, 0, 10, 0).InterSectHorizontal(0, H);
  ASSERT_EQ(H.Count, 2);
  EXPECT_EQ(H[0], 0);
  EXPECT_EQ(H[1], 1);
  TAReal E(8, 8);
  TLineSeg(0, 0, 0, 1).InterSectHorizontal(0, E);
  ASSERT_EQ(E.Count, 1);
  EXPECT_EQ(E[0], 0);
  TAReal N(8, 8);
  // The line passes 1e-6 above the end, and this still counts as a crossing. The parameter
  // (1.000001 + 1) / 2 = 1.0000005 is not pulled back to 1, so users of the array must accept
  // values just outside the range.
  TLineSeg(0, -1, 0, 1).InterSectHorizontal(1.000001, N);
  ASSERT_EQ(N.Count, 1);
  EXPECT_NEAR(N[0], 1.0000005, 1e-15);

  TAReal V(8, 8);
  TLineSeg(-1, 0, 3, 0).InterSectVertical(0, V);
  ASSERT_EQ(V.Count, 1);
  EXPECT_DOUBLE_EQ(V[0], 0.25);

  TAReal L(8, 8);
  TLine(0, 0, 0, 1).InterSectHorizontal(3, L);
  ASSERT_EQ(L.Count, 1);
  EXPECT_EQ(L[0], 3);
  // A parallel line adds nothing; the count of 1 is the entry from the call before.
  TLine(0, 0, 1, 0).InterSectHorizontal(3, L);
  EXPECT_EQ(L.Count, 1);
}

TEST(LineSeg, TextAndStream)
{
  EXPECT_EQ(TString(TLineSeg(1, 2, 3, 4)), TString("LS (  1.000,  2.000 -   3.000 ,   4.000)"));
  EXPECT_EQ(TString(TLine(1, 2, 3, 4)), TString("L (  1.000,  2.000 -   3.000 ,   4.000)"));

  TLineSeg s(0.1, -2.5, 1e-9, 7, 6);
  s.Name2 = 12;
  TKmfData W;
  s.Store(W);
  // The fields take 40 bytes: two integers of 4 and four reals of 8. SizeData counts 256 bytes on
  // top of them. A field added to or taken from the stored form breaks this check and the reading
  // of existing data.
  EXPECT_EQ(W.SizeData(), 256u + 40u);
  auto back = RoundTrip(s);
  EXPECT_EQ(back->Name2, 12);
  EXPECT_EQ(back->Atr, 6);
  EXPECT_EQ(back->x, 0.1);
  EXPECT_EQ(back->xk, 1e-9);
  EXPECT_EQ(back->yk, 7);

  TLine l(1, 2, 3, 4, 1);
  auto lb = RoundTrip(l);
  EXPECT_EQ(lb->x2, 3);
  EXPECT_EQ(lb->y2, 4);
}

// Circle and arc ---------------------------------------------------------------

TEST(Arc, InitByPositionAngles)
{
  // The first three columns are the request, the rest the stored arc. A2 lies above A1 for a
  // counterclockwise arc and below it for a clockwise one, hence pi/2 - 2 pi in the second row.
  // With Degenerate the order of the angles picks the sense, and equal angles make a full closed
  // turn.
  struct Case {
    Real a1, a2;
    TArc::TDirection s;
    Real A1, A2;
    TArc::TDirection sense;
    bool closed;
  } cases[] = {
      {0, kPi / 2, TArc::BackClockWise, 0, kPi / 2, TArc::BackClockWise, false},
      {0, kPi / 2, TArc::ByClockWise, 0, kPi / 2 - 2 * kPi, TArc::ByClockWise, false},
      {kPi / 2, 0, TArc::Degenerate, kPi / 2, 0, TArc::ByClockWise, false},
      {1, 1, TArc::BackClockWise, 1, 1 + 2 * kPi, TArc::BackClockWise, true},
      {-kPi / 2, 7 * kPi, TArc::BackClockWise, 1.5 * kPi, 3 * kPi, TArc::BackClockWise, false},
      {-5e-9, 1, TArc::BackClockWise, 0, 1, TArc::BackClockWise, false},
      {2 * kPi - 5e-9, 1, TArc::BackClockWise, 0, 1, TArc::BackClockWise, false},
      {4 * kPi - 5e-9, 1, TArc::BackClockWise, 2 * kPi, 1 + 2 * kPi, TArc::BackClockWise, false},
  };
  // The fifth row shows the turns being taken off: -pi/2 goes up to 1.5 pi, and 7 pi comes down to
  // 3 pi, the first position past that start. A start 5e-9 short of a whole turn is moved onto it,
  // so that rounding does not add nearly a full circle.
  for (const auto& c : cases) {
    TArc a;
    a.InitByPositionAngles(c.a1, c.a2, c.s);
    EXPECT_NEAR(a.A1, c.A1, 1e-14) << c.a1 << " " << c.a2;
    EXPECT_NEAR(a.A2, c.A2, 1e-14) << c.a1 << " " << c.a2;
    EXPECT_EQ(a.sense, c.sense);
    EXPECT_EQ(a.closed, c.closed);
    EXPECT_EQ(a.IsClosed(), c.closed);
  }
}

TEST(Arc, ParameterAndAngle)
{
  const TArc ccw(0, 0, 1, 0, kPi / 2);
  Real t = 1.5 * kPi;
  ccw.AngleToParam(t);
  // The angle 1.5 pi is off the quarter arc, so it becomes the parameter nearer to it: pi/2 before
  // the start, not pi past the end.
  EXPECT_NEAR(t, -kPi / 2, 1e-15);
  ExpectPoint(At(ccw, -0.1), 1, 0);
  ExpectPoint(At(ccw, 2), 0, 1, 1e-15);
  ExpectPoint(Der1(ccw, 0), 0, 1, 1e-15);

  const TArc cw(0, 0, 1, kPi / 2, 0, TArc::ByClockWise);
  // The parameter runs along the arc from its start in either sense, so pi/2 on this clockwise arc
  // is angle 0. The clockwise sense also makes the curvature negative.
  t = kPi / 2;
  cw.ParamToAngle(t);
  EXPECT_NEAR(t, 0, 1e-15);
  ExpectPoint(Der1(cw, 0), 1, 0, 1e-15);
  TVector2D d2;
  cw.SecondDer(0, d2);
  ExpectPoint(d2, 0, -1, 1e-15);
  EXPECT_NEAR(cw.Curvature(0.3), -1, 1e-14);
  EXPECT_NEAR(ccw.GetMetricLength(), kPi / 2, 1e-15);
  EXPECT_TRUE(ccw.AnglePertainLimit(kPi / 2 + 5e-5));
  EXPECT_FALSE(ccw.AnglePertainLimit(kPi / 2 + 2e-4));
}

TEST(Circle, ParameterIsTheAngle)
{
  const TCircle c(1, 2, 3);
  EXPECT_NEAR(c.GetTMax(), 2 * kPi, 0);
  ExpectPoint(At(c, c.GetTMax()), 4, 2, 1e-14);  // back at the start
  ExpectPoint(At(c, kPi / 2), 1, 5, 1e-14);
  ExpectPoint(Der1(c, 0), 0, 3, 1e-15);
  EXPECT_NEAR(c.GetMetricLength(), 6 * kPi, 1e-13);
  // A tolerance given as a length becomes one in the parameter by division by the radius: 0.3 / 3
  // = 0.1.
  EXPECT_NEAR(c.GetParamEpsilon(0.3), 0.1, 1e-16);
  Real t = -1;
  EXPECT_TRUE(c.NearPointProjection(TPoint2D(1, -10), TPoint2D(1e-8, 1e-8), t, false));
  EXPECT_NEAR(t, 1.5 * kPi, 1e-15);
  // The centre is equally far from the whole circle, so no foot can be chosen: the result is false
  // and t is set to 0, unlike the zero-length segment, which leaves it alone.
  EXPECT_FALSE(c.NearPointProjection(TPoint2D(1, 2), TPoint2D(1e-8, 1e-8), t, false));
  EXPECT_EQ(t, 0);
  EXPECT_EQ(c.PointRelative(TPoint2D(1, 2), 1e-6), tl_Inside);
  EXPECT_EQ(c.PointRelative(TPoint2D(4, 2), 1e-6), tl_On);
  EXPECT_EQ(c.PointRelative(TPoint2D(9, 2), 1e-6), tl_OutSide);
}

TEST(Circle, ThroughPoints)
{
  TCircle c(7, 7, 7);
  // The angle at (0, 0) is a right one, so the centre is the middle of the opposite side, (1, 1).
  // Points in a row have no common circle: the call gives false and keeps the previous circle.
  EXPECT_TRUE(c.Init(TPoint2D(0, 0), TPoint2D(2, 0), TPoint2D(0, 2)));
  ExpectPoint(c, 1, 1, 1e-15);
  EXPECT_NEAR(c.Radius, std::sqrt(2.0), 1e-15);
  EXPECT_FALSE(c.Init(TPoint2D(0, 0), TPoint2D(1, 0), TPoint2D(2, 0)));
  ExpectPoint(c, 1, 1, 1e-15);
  c.Init(TPoint2D(0, 0), TPoint2D(4, 0));
  ExpectPoint(c, 2, 0);
  EXPECT_EQ(c.Radius, 2);

  TPolyLine L;
  L.AddVertex(1, 0);
  L.AddVertex(2, 0);
  // Points inside count as found, even the centre (2, 0) itself; 4.1 fails because the circle ends
  // at x = 4. An empty list is accepted.
  EXPECT_TRUE(c.FoundAllPoints(L));
  L.AddVertex(4.1, 0);
  EXPECT_FALSE(c.FoundAllPoints(L));
  EXPECT_TRUE(c.FoundAllPoints(TPolyLine()));
}

TEST(Circle, CrossingsWithAxisLines)
{
  const TCircle c(0, 0, 1);
  TAReal A(8, 8);
  c.InterSectHorizontal(1, A);
  ASSERT_EQ(A.Count, 1);
  EXPECT_NEAR(A[0], kPi / 2, 1e-15);
  TAReal B(8, 8);
  c.InterSectHorizontal(0, B);
  ASSERT_EQ(B.Count, 2);
  EXPECT_EQ(B[0], 0);
  EXPECT_NEAR(B[1], kPi, 1e-15);
  TAReal C(8, 8);
  c.InterSectHorizontal(2, C);
  EXPECT_EQ(C.Count, 0);

  const TArc quarter(0, 0, 1, 0, kPi / 2);
  TAReal D(8, 8);
  // The full circle meets y = 0.5 at pi/6 and 5 pi/6, and the second lies off the quarter arc, so
  // one crossing remains.
  quarter.InterSectHorizontal(0.5, D);
  ASSERT_EQ(D.Count, 1);
  EXPECT_NEAR(D[0], kPi / 6, 1e-15);

  TAReal V(8, 8);
  c.InterSectVertical(0, V);
  ASSERT_EQ(V.Count, 2);
  EXPECT_NEAR(V[0], kPi / 2, 1e-15);
  EXPECT_NEAR(V[1], 1.5 * kPi, 1e-15);
}

TEST(Arc, DeletingAndTrimming)
{
  TCurve2D* part2 = nullptr;
  TArc a(0, 0, 1, 0, kPi / 2, 4);
  EXPECT_EQ(a.DeletePart(kPi / 6, kPi / 3, part2), TCurve2D::dp_Changed);
  EXPECT_NEAR(a.A1, 0, 1e-15);
  EXPECT_NEAR(a.A2, kPi / 6, 1e-15);
  ASSERT_NE(part2, nullptr);
  auto* rest = static_cast<TArc*>(part2);
  EXPECT_NEAR(rest->A1, kPi / 3, 1e-15);
  EXPECT_NEAR(rest->A2, kPi / 2, 1e-15);
  EXPECT_EQ(rest->Atr, 4);
  TCurve2D::Release(part2);

  TArc b(0, 0, 1, 0, kPi / 2);
  EXPECT_EQ(b.DeletePart(0, kPi / 2, part2), TCurve2D::dp_Degenerated);
  TArc c(0, 0, 1, 0, kPi / 2);
  EXPECT_EQ(c.DeletePart(0, kPi / 4, part2), TCurve2D::dp_Changed);
  EXPECT_NEAR(c.A1, kPi / 4, 1e-15);
  EXPECT_EQ(part2, nullptr);

  TArc d(0, 0, 2, 0, kPi);
  // Reversed bounds are put in order here and the arc keeps its sense, while the same call on a
  // segment reverses it.
  EXPECT_EQ(d.TrimmPart(kPi / 2, kPi / 4, part2), TCurve2D::dp_Changed);
  EXPECT_NEAR(d.A1, kPi / 4, 1e-15);
  EXPECT_NEAR(d.A2, kPi / 2, 1e-15);
  TArc e(0, 0, 2, 0, kPi);
  EXPECT_EQ(e.TrimmPart(0, kPi, part2), TCurve2D::dp_NoChanged);

  const TArc src(0, 0, 1, 0, kPi / 2, 2);
  Real t1 = 0, t2 = kPi / 4;
  // The ends stay at angles 0 and pi/4 while the sense changes, so the result goes clockwise round
  // the far side, 7/4 pi long. It does not run back over the short piece.
  std::unique_ptr<TCurve2D> rev(src.Trimmed(t1, t2, -1));
  auto* r = static_cast<TArc*>(rev.get());
  EXPECT_EQ(r->sense, TArc::ByClockWise);
  EXPECT_EQ(r->Atr, 2);
  ExpectPoint(At(*r, 0), 1, 0, 1e-15);
  ExpectPoint(At(*r, r->GetTMax()), std::sqrt(0.5), std::sqrt(0.5), 1e-15);
}

TEST(Circle, DeletingAndTrimming)
{
  TCurve2D* part2 = nullptr;
  TCircle c(0, 0, 2, 3);
  // A circle cannot turn into an arc in place, so c stays whole and the remainder comes back as a
  // new arc. Its angle is 1.5 pi and with radius 2 its length is 3 pi.
  EXPECT_EQ(c.DeletePart(0, kPi / 2, part2), TCurve2D::dp_Changed);
  ASSERT_NE(part2, nullptr);
  auto* rest = static_cast<TArc*>(part2);
  EXPECT_NEAR(rest->A1, kPi / 2, 1e-15);
  EXPECT_NEAR(rest->A2, 2 * kPi, 1e-15);
  EXPECT_NEAR(rest->GetMetricLength(), 3 * kPi, 1e-14);
  EXPECT_EQ(rest->Atr, 3);
  TCurve2D::Release(part2);
  EXPECT_EQ(c.DeletePart(0, 2 * kPi, part2), TCurve2D::dp_Degenerated);

  // The code says that c is unchanged, yet a piece is returned. Callers must look at part2 as well
  // as at the result, or the arc is lost.
  EXPECT_EQ(c.TrimmPart(kPi, kPi / 2, part2), TCurve2D::dp_NoChanged);
  ASSERT_NE(part2, nullptr);
  EXPECT_NEAR(part2->GetMetricLength(), 3 * kPi, 1e-14);  // from pi round to pi/2
  TCurve2D::Release(part2);

  Real t1 = 0, t2 = kPi;
  std::unique_ptr<TCurve2D> half(c.Trimmed(t1, t2, -1));
  auto* h = static_cast<TArc*>(half.get());
  EXPECT_EQ(h->sense, TArc::ByClockWise);
  ExpectPoint(At(*h, kPi / 2), 0, -2, 1e-14);
}

TEST(Arc, Offsets)
{
  // A positive distance goes to the left, which is inward on a counterclockwise arc (3 to 2) and
  // outward on a clockwise one (3 to 4). A plain circle grows instead. An offset equal to the
  // radius would leave a point, so it gives null.
  std::unique_ptr<TCurve2D> a(TArc(0, 0, 3, 0, 1).Offset(1));
  EXPECT_EQ(static_cast<TArc*>(a.get())->Radius, 2);
  std::unique_ptr<TCurve2D> b(TArc(0, 0, 3, 1, 0, TArc::ByClockWise).Offset(1));
  EXPECT_EQ(static_cast<TArc*>(b.get())->Radius, 4);
  EXPECT_EQ(TArc(0, 0, 3, 0, 1).Offset(3), nullptr);
  std::unique_ptr<TCurve2D> c(TCircle(0, 0, 3).Offset(1));
  EXPECT_EQ(static_cast<TCircle*>(c.get())->Radius, 4);
}

TEST(Arc, TransformsKeepThePoints)
{
  TArc a(0, 0, 1, 0, kPi / 2);
  a.Mtr(TMtr2D(10, 0, 90, 2));
  EXPECT_EQ(a.Radius, 2);
  ExpectPoint(At(a, 0), 10, 2, 1e-14);
  ExpectPoint(At(a, a.GetTMax()), 8, 0, 1e-14);

  // A reflection mirrors the angles and reverses the sense.
  TArc m(0, 0, 1, 0, kPi / 2);
  TMtr2D mirror;
  mirror.Symmetry(TPoint2D(0, 0), TVector2D(0, 1));
  m.Mtr(mirror);
  EXPECT_EQ(m.sense, TArc::ByClockWise);
  ExpectPoint(At(m, 0), -1, 0, 1e-15);
  ExpectPoint(At(m, m.GetTMax()), 0, 1, 1e-15);
  // The ends alone would also fit the three-quarter arc the other way round; the middle point
  // proves that the sense was reversed together with the angles.
  ExpectPoint(At(m, m.GetTMax() / 2), -std::sqrt(0.5), std::sqrt(0.5), 1e-15);
  TArc m2(0, 0, 1, kPi / 2, 0, TArc::ByClockWise);
  TMtr2D flipX;
  flipX.Symmetry(TPoint2D(0, 0), TVector2D(1, 0));
  m2.Mtr(flipX);
  EXPECT_EQ(m2.sense, TArc::BackClockWise);
  ExpectPoint(At(m2, 0), 0, -1, 1e-15);
  ExpectPoint(At(m2, m2.GetTMax()), 1, 0, 1e-15);

  TArc inv(0, 0, 1, 0, kPi / 2);
  inv.Inverse();
  EXPECT_EQ(inv.sense, TArc::ByClockWise);
  ExpectPoint(At(inv, 0), 0, 1, 1e-15);
}

TEST(Arc, ExtremePointsAndBox)
{
  const TArc top(0, 0, 1, kPi / 4, 3 * kPi / 4);
  TRect2D r;
  // The lowest points are the ends, at the root of one half, but the top of the circle at pi/2
  // lies within the arc and raises the box to 1. Looking at the end points alone would miss it.
  top.Rect(r);
  EXPECT_NEAR(r.LD.x, -std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(r.LD.y, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(r.RU.x, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(r.RU.y, 1, 1e-15);

  const TArc q(0, 0, 1, 0, kPi / 2);
  Real x, y;
  q.Left(x, y);  // the point at pi falls on the end; the end wins the tie
  ExpectPoint(TPoint2D(x, y), 0, 1, 1e-15);
  q.Rect(r);
  ExpectPoint(r.LD, 0, 0, 1e-15);
  ExpectPoint(r.RU, 1, 1, 1e-15);

  TCircle c(1, 2, 3);
  c.Rect(r);
  ExpectPoint(r.LD, -2, -1);
  ExpectPoint(r.RU, 4, 5);
}

TEST(Arc, Approximation)
{
  TPolyLine L;
  TArc(0, 0, 1, 0, kPi / 2).Aproximate(L);
  // The points follow half-degree marks: 181 of them from 0 to 90 degrees, and the start added
  // before them gives 182. The bound is a lower one, since a separate end point may follow.
  ASSERT_GE(L.Points.Count, 182);
  ExpectPoint(L.Points[0], 1, 0);
  ExpectPoint(L.Points[1], 1, 0);  // the 0 degree mark again
  ExpectPoint(L.Points[2], std::cos(kPi / 360), std::sin(kPi / 360), 1e-14);
  ExpectPoint(L.Points[L.Points.Count - 1], 0, 1, 1e-15);
  for (Integer i = 0; i < L.Points.Count; ++i)
    EXPECT_NEAR(L.Points[i].DistanceTo(TPoint2D(0, 0)), 1, 1e-14);
}

TEST(Arc, TextAndStream)
{
  EXPECT_EQ(TString(TArc(1, 2, 3, 0, kPi / 2)), TString("Arc (  1.000,  2.000  R=   3.00   0.000   1.571)"));
  EXPECT_EQ(TString(TCircle(1, 2, 3)), TString("Circle (  1.000,  2.000  R=   3.00)"));

  const TArc cw(1, 2, -5, 1, 0.5);
  EXPECT_EQ(cw.Radius, 5);
  EXPECT_EQ(cw.sense, TArc::ByClockWise);
  TKmfData W;
  cw.Store(W);
  Real signedRadius = 0;
  // The sense is stored as the sign of the radius, so -5 stands for radius 5 clockwise. The radius
  // comes after two integers and the two centre coordinates, 8 + 16 = 24 bytes in.
  std::memcpy(&signedRadius, W.Data() + 24, 8);
  EXPECT_EQ(signedRadius, -5);
  auto back = RoundTrip(cw);
  EXPECT_EQ(back->Radius, 5);
  EXPECT_EQ(back->sense, TArc::ByClockWise);
  EXPECT_EQ(back->A1, cw.A1);
  EXPECT_EQ(back->A2, cw.A2);

  TKmfData V;
  V.Write(Integer(3));
  V.Write(Integer(1));
  V.Write(Real(0));
  V.Write(Real(0));
  V.Write(Real(2));
  // Version 89 holds the angles in degrees, so loading has to convert 90 and 180 to pi/2 and pi.
  // The positive radius gives the counterclockwise sense.
  V.Write(Real(90));
  V.Write(Real(180));
  TKmfData R;
  Reload(V, R, 89);
  TArc old;
  old.Load(R);
  EXPECT_EQ(old.Name2, 3);
  EXPECT_NEAR(old.A1, kPi / 2, 1e-15);
  EXPECT_NEAR(old.A2, kPi, 1e-15);
  EXPECT_EQ(old.sense, TArc::BackClockWise);

  TCircle c(1, 2, 3, 4);
  auto cb = RoundTrip(c);
  EXPECT_EQ(cb->Radius, 3);
  EXPECT_EQ(cb->Atr, 4);
}

// Polyline length ---------------------------------------------------------------

TEST(PolyLine, MetricLengthIsTheRealLength)
{
  TPolyLine L;
  L.AddVertex(0, 0);
  L.AddVertex(3, 0);
  L.AddVertex(3, 4);
  EXPECT_NEAR(L.GetMetricLength(), 7, 1e-12);
  // Parts are measured along the chain, not in proportion to the parameter.
  EXPECT_NEAR(L.GetMetricLengthPart(0.5, 1.5), 1.5 + 2, 1e-12);
  // The range counts the vertices, so 3 is accepted as the upper bound although the last vertex is
  // at 2; the stretch past it adds no length.
  EXPECT_NEAR(L.GetMetricLengthPart(0, 3), 7, 1e-12);
}
