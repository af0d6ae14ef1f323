// The strip layout: defaults, the one-part optimisation, the strip extents,
// the positions of one step, the copy transform and the copy of a layout.
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

#include "Service/GImage/GImage.h"
#include "Service/Mathemat3d/Mathemat3d.h"

#include "tests/VizIdav/Source/StripLayout/StripLayoutTestUtil.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

/// The point (x, y, 0) sent through the row-vector transform M.
TPoint3D Through(const TMtr3D& M, Real x, Real y)
{
  return TPoint3D(x * M.M[0][0] + y * M.M[1][0] + M.M[3][0], x * M.M[0][1] + y * M.M[1][1] + M.M[3][1],
                  x * M.M[0][2] + y * M.M[1][2] + M.M[3][2]);
}

void ExpectPosition(const TPlaceDetail& P, Real dx, Real dy, Real angle)
{
  EXPECT_DOUBLE_EQ(P.dx, dx);
  EXPECT_DOUBLE_EQ(P.dy, dy);
  EXPECT_DOUBLE_EQ(P.Angle, angle);
}

}  // namespace

TEST(PlaceDetails, DefaultsAndQueries)
{
  TPlaceDetails L;
  EXPECT_EQ(L.Type.Value(), 1);
  ASSERT_EQ(L.Type.Count(), 2);
  EXPECT_EQ(L.Type[0].toUtf8(), "Заготовка");
  EXPECT_EQ(L.Type[1].toUtf8(), "Полоса");
  EXPECT_EQ(L.StepKnifeType.Count(), 6);
  EXPECT_EQ(L.StepKnifeType[5].toUtf8(), "ГОСТ 24529-80");
  EXPECT_EQ(L.StepKnifedStep.Count(), 3);
  EXPECT_EQ(L.StepKnifedStep[2].toUtf8(), "3");
  EXPECT_EQ(L.StepKnifedStep.Value(), 0);
  EXPECT_EQ(L.CountViewStep, 5);
  EXPECT_EQ(L.DeltaY, -150);
  EXPECT_EQ(TPlaceDetails::dXl, 20);
  EXPECT_EQ(L.StepKnifeCut, 2.0);
  EXPECT_EQ(L.APositionDets.Count, 0);
  EXPECT_EQ(L.AEdge.Count, 0);
  EXPECT_EQ(L.BodyStrip, nullptr);
  // Every other numeric field starts at 0.
  for (Real v : {L.X, L.Y, L.Angle, L.DieStep, L.GapByStep, L.GapByWidthLeft, L.GapByWidthRight, L.MinX, L.MaxX,
                 L.MinY, L.MaxY, L.DeltaZ, L.tmpDieStep})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(L.CountStepTransformation, 0);
  EXPECT_EQ(L.UnionGaps, 0);
  EXPECT_EQ(L.tmpCountViewStep, 0);

  EXPECT_FALSE(L.IsBlank());
  EXPECT_FALSE(L.IsStepKnife());
  L.UnionGaps = TPlaceDetails::mStepKnifeLeft;
  EXPECT_TRUE(L.IsLeftKnife());
  EXPECT_FALSE(L.IsStepKnife());
  EXPECT_FALSE(L.IsTwoStepKnife());
  L.UnionGaps |= TPlaceDetails::mStepKnifeRight;
  EXPECT_TRUE(L.IsStepKnife());
  EXPECT_TRUE(L.IsTwoStepKnife());
  L.DieStep = 30;
  L.SetBlank();
  EXPECT_TRUE(L.IsBlank());
  EXPECT_FALSE(L.IsStepKnife());
  EXPECT_EQ(L.DieStep, 0);
  EXPECT_EQ(L.CountViewStep, 1);
}

TEST(PlaceDetails, Make1DetOfRectangle)
{
  TGImage image;
  TPlaceDetails L;
  Rect50x16Layout(L);
  TMake1DetStats stats;
  ASSERT_TRUE(L.Make1Det(image, &stats));
  EXPECT_DOUBLE_EQ(L.X, 125);
  EXPECT_DOUBLE_EQ(L.Y, 208);
  EXPECT_DOUBLE_EQ(L.Angle, 360);  // a turn of 0 is kept as 360
  // At 0 degrees the copies meet at 15.5 on the way down from 51.5; 180
  // degrees costs the same and loses to the earlier angle.
  EXPECT_DOUBLE_EQ(L.DieStep, 16.5);
  ASSERT_EQ(L.APositionDets.Count, 1);
  ExpectPosition(L.APositionDets[0], 0, 0, 0);
  EXPECT_EQ(stats.Trials, 37);
  EXPECT_GE(stats.DescentSteps, 36);
  Real x0, y0, x1, y1;
  L.DetailOut.RangeIn(x0, y0, x1, y1);
  EXPECT_NEAR(x0, -25, 1e-9);
  EXPECT_NEAR(x1, 25, 1e-9);
  EXPECT_NEAR(y0, -8, 1e-9);
  EXPECT_NEAR(y1, 8, 1e-9);

  // Touching counts as meeting: the copies of a square without a bridge
  // already touch at the start step 10, which gives 11 at every angle.
  TPlaceDetails S;
  RectOutline(S.Detail, 0, 0, 10, 10);
  ASSERT_TRUE(S.Make1Det(image, &stats));
  EXPECT_DOUBLE_EQ(S.DieStep, 11);
  EXPECT_EQ(stats.DescentSteps, 0);
  ExpectPosition(S.APositionDets[0], 0, 0, 0);
}

TEST(PlaceDetails, Make1DetOnBlanksAndEmptyOutline)
{
  TGImage image;
  TPlaceDetails B;
  Rect50x16Layout(B);
  B.Type = 0;
  B.DieStep = 7;
  B.APositionDets.Add(TPlaceDetail(5, 5, 5));
  B.APositionDets.Add(TPlaceDetail(6, 6, 6));
  TMessageLog log;
  ASSERT_TRUE(B.Make1Det(image));
  EXPECT_EQ(B.DieStep, 7);
  ASSERT_EQ(B.APositionDets.Count, 1);
  ExpectPosition(B.APositionDets[0], 0, 0, 0);
  EXPECT_DOUBLE_EQ(B.X, 125);
  EXPECT_TRUE(log.Texts.empty());

  TPlaceDetails E;
  E.GapByStep = 1.5;
  EXPECT_FALSE(E.Make1Det(image));
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], " Ошибка оптимизации раскроя ");
  ASSERT_EQ(E.APositionDets.Count, 1);
  ExpectPosition(E.APositionDets[0], 0, 0, 0);
  EXPECT_EQ(E.Angle, 360);

  // A bridge no strip can have (or not a number) is refused, not searched.
  for (Real gap : {1e300, std::nan("")}) {
    TPlaceDetails G;
    Rect50x16Layout(G);
    G.GapByStep = gap;
    EXPECT_FALSE(G.Make1Det(image));
    EXPECT_EQ(G.APositionDets.Count, 1);
  }
  EXPECT_EQ(log.Texts.size(), 3u);
}

TEST(PlaceDetails, StepForBridgeIsTheLeastDistanceNotTheGapAlongTheFeed)
{
  // Outlines in the part frame (X = Y = Angle = 0), the feed along +Y.
  const auto Parallelogram = [](TContour& C) {
    // Facing edges at 45 degrees to the feed: a step of s leaves (s - 10)
    // along the feed but (s - 10) / sqrt 2 between them.
    C.AddItem(new TLineSeg(0, 0, 10, 10, 1));
    C.AddItem(new TLineSeg(10, 10, 10, 20, 1));
    C.AddItem(new TLineSeg(10, 20, 0, 10, 1));
    C.AddItem(new TLineSeg(0, 10, 0, 0, 1));
  };
  const auto Rectangle = [](TContour& C) { RectOutline(C, -5, -10, 5, 10); };
  const auto Disc = [](TContour& C) {
    C.AddItem(new TCircle(0, 0, 5, 1));
    C.AddItem(new TCircle(0, 0, 1, 1));  // a hole: not the outer outline
  };
  struct Case {
    const char* Name;
    void (*Outline)(TContour&);
    std::vector<TPlaceDetail> Positions;
    Real Step, Bridge, Expected, Tolerance;
  };
  const Case cases[] = {
      {"slanted edges", Parallelogram, {}, 12, 2, 10 + 2 * std::sqrt(2.0), 1.5e-3},
      {"slanted edges already a bridge apart", Parallelogram, {}, 13, 2, 13, 0},
      {"square to the feed: the gap along it", Rectangle, {}, 21, 2, 22, 1e-9},
      {"a step that holds is kept", Rectangle, {}, 22.298, 1.9, 22.298, 0},
      {"no bridge", Parallelogram, {}, 11, 0, 11, 0},
      // Round: the centres a bridge plus the diameter apart; the hole inside
      // plays no part.
      {"a disc", Disc, {}, 11, 2, 12, 4e-3},
      // Two positions 11 apart across the feed, 5 along it: the second of
      // one step and the first of the next are 1 apart across the feed,
      // so they must be sqrt 3 apart along it, beyond the 15 + 10 they
      // overlap by.
      {"two positions", Rectangle, {TPlaceDetail(0, 0, 0), TPlaceDetail(11, 5, 0)}, 21, 2, 25 + std::sqrt(3.0),
       1.5e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlaceDetails L;
    c.Outline(L.Detail);
    for (const TPlaceDetail& p : c.Positions)
      L.APositionDets.Add(p);
    const Real step = L.StepForBridge(c.Step, c.Bridge);
    EXPECT_GE(step, c.Expected - 1e-9);
    EXPECT_NEAR(step, c.Expected, c.Tolerance);
  }
  // Without an outline the step stays.
  TPlaceDetails E;
  EXPECT_EQ(E.StepForBridge(7, 2), 7);
}

TEST(PlaceDetails, EvalStripExtents)
{
  struct Case {
    const char* what;
    int type, gaps, knifeStep;
    Real dieStep, minX, maxX, minY, maxY;
  } cases[] = {
      {"blanks", 0, TPlaceDetails::mStepKnifeRight | TPlaceDetails::mGapWidthRight, 1, 16.5, -8, 8, -25, 25},
      {"right knife and allowance", 1, TPlaceDetails::mStepKnifeRight | TPlaceDetails::mGapWidthRight, 1, 16.5,
       -44.5, 9, -29.5, 25},
      {"left knife alone", 1, TPlaceDetails::mStepKnifeLeft, 1, 16.5, -44.5, 9, -25, 25},
      {"two knives", 1, TPlaceDetails::mStepKnifeLeft | TPlaceDetails::mStepKnifeRight, 1, 16.5, -44.5, 9, -27.5,
       27.5},
      {"both allowances", 1, TPlaceDetails::mGapWidthLeft | TPlaceDetails::mGapWidthRight, 1, 16.5, -44.5, 9, -27,
       28},
      {"knife at the first step", 1, 0, 0, 16.5, -28, 9, -25, 25},
      {"knife at the third step", 1, 0, 2, 30, -88, 9, -25, 25},
  };
  TGImage image;
  for (const Case& c : cases) {
    TPlaceDetails L;
    Rect50x16Layout(L);
    ASSERT_TRUE(L.Make1Det(image));
    L.Type = c.type;
    L.UnionGaps = c.gaps;
    L.StepKnifedStep = c.knifeStep;
    L.DieStep = c.dieStep;
    L.StepKnifeCut = 2.5;
    L.GapByWidthRight = 2;
    L.GapByWidthLeft = 3;
    L.EvalStrip();
    EXPECT_NEAR(L.MinX, c.minX, 1e-9) << c.what;
    EXPECT_NEAR(L.MaxX, c.maxX, 1e-9) << c.what;
    EXPECT_NEAR(L.MinY, c.minY, 1e-9) << c.what;
    EXPECT_NEAR(L.MaxY, c.maxY, 1e-9) << c.what;
  }

  // Two parts per step, the second one turned half round and moved 50 along X.
  TPlaceDetails L;
  Rect50x16Layout(L);
  ASSERT_TRUE(L.Make1Det(image));
  L.Type = 0;
  L.APositionDets.Add(TPlaceDetail(50, 3, 180));
  L.EvalStrip();
  EXPECT_NEAR(L.MinX, -8, 1e-9);
  EXPECT_NEAR(L.MaxX, 11, 1e-9);
  EXPECT_NEAR(L.MinY, -75, 1e-9);
  EXPECT_NEAR(L.MaxY, 25, 1e-9);

  // Without a position nothing is widened and the extents are 0.
  L.Type = 1;
  L.UnionGaps = TPlaceDetails::mStepKnifeRight;
  L.APositionDets.Clear();
  L.EvalStrip();
  EXPECT_EQ(L.MinX, 0);
  EXPECT_EQ(L.MaxX, 0);
  EXPECT_EQ(L.MinY, 0);
  EXPECT_EQ(L.MaxY, 0);
}

TEST(PlaceDetails, SetCountAndCopy)
{
  TGImage image;
  TPlaceDetails L;
  Rect50x16Layout(L);
  ASSERT_TRUE(L.Make1Det(image));
  L.APositionDets[0] = TPlaceDetail(0, 0, 0);
  L.SetCount(3);
  ASSERT_EQ(L.APositionDets.Count, 3);
  ExpectPosition(L.APositionDets[1], 50, 0, 0);
  ExpectPosition(L.APositionDets[2], 100, 0, 0);
  // A blank added on takes the last one's turn and height, a step on.
  L.APositionDets[2] = TPlaceDetail(100, 3, 180);
  L.SetCount(4);
  ASSERT_EQ(L.APositionDets.Count, 4);
  ExpectPosition(L.APositionDets[3], 150, 3, 180);
  L.SetCount(2);
  ASSERT_EQ(L.APositionDets.Count, 2);
  ExpectPosition(L.APositionDets[1], 50, 0, 0);
  L.APositionDets.Current = 1;

  // A blank layout copied into a strip layout: the target stays a strip and
  // keeps its own edges.
  L.Type = 0;
  L.UnionGaps = TPlaceDetails::mStepKnifeRight;
  L.StepKnifedStep = 2;
  L.StepKnifeType = 4;
  L.DeltaZ = 1.5;
  L.CountStepTransformation = 3;
  L.tmpDieStep = 99;
  TPlaceDetails T;
  T.AEdge.Add(P7K::TEdge());
  T = L;
  EXPECT_FALSE(T.IsBlank());
  EXPECT_EQ(T.AEdge.Count, 1);
  EXPECT_EQ(T.tmpDieStep, 0);
  ASSERT_EQ(T.APositionDets.Count, 2);
  EXPECT_EQ(T.APositionDets.Current, 1);
  EXPECT_EQ(T.GetCurrentDet(), L.APositionDets[1]);
  EXPECT_EQ(T.Detail.Count, 4);
  EXPECT_NE(T.Detail[0], L.Detail[0]);  // own copies
  EXPECT_EQ(T.DetailOut.Count, 4);
  EXPECT_EQ(T.DieStep, 16.5);
  EXPECT_EQ(T.X, 125);
  EXPECT_EQ(T.Angle, 360);
  EXPECT_EQ(T.UnionGaps, TPlaceDetails::mStepKnifeRight);
  EXPECT_EQ(T.StepKnifedStep.Value(), 2);
  EXPECT_EQ(T.StepKnifeType.Value(), 4);
  EXPECT_EQ(T.DeltaZ, 1.5);
  EXPECT_EQ(T.CountStepTransformation, 3);
  EXPECT_EQ(T.GapByStep, 1.5);
}

TEST(PlaceDetails, CopyTransform)
{
  TPlaceDetails L;
  L.X = 10;
  L.Y = 20;
  L.Angle = 90;
  L.DieStep = 16.5;
  L.CountStepTransformation = 2;
  L.APositionDets.Add(TPlaceDetail(0, 0, 0));
  L.APositionDets.Add(TPlaceDetail(5, 7, 90));

  // The copy of step 0 is first moved one spacing (here 150) along X.
  TMtr3D M;
  L.GetCopyMtr(0, 0, 0, M, 150);
  const TPoint3D p = Through(M, -140, 20);  // the outline's centre in the copy
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, -150, 1e-9);
  EXPECT_NEAR(p.z, 0, 1e-9);

  // (-139, 20) is 1 mm along the copy's X: turned by 90 it runs along part-frame
  // Y, then by the position's 90 along -X, moved by (5, 7), to the strip frame
  // (y, -x), down by 150 and two steps along the strip.
  TMtr3D N;
  L.GetCopyMtr(1, 0, 2, N, 150);
  const TPoint3D q = Through(N, -139, 20);
  EXPECT_NEAR(q.x, 7 + 33, 1e-9);
  EXPECT_NEAR(q.y, -4 - 150, 1e-9);
  // M is composed onto, not reset.
  TMtr3D K;
  K.IdentityMove(0, 0, 9);
  L.GetCopyMtr(0, 1, 0, K, 100);
  EXPECT_NEAR(Through(K, 0, 0).z, 9, 1e-9);
}

// A blank layout of a flat part's outline (its boundary edges known) is cut
// out of a sheet: the blank's extents grown on each side by the bridge
// turned on there, a millimetre where it is off or at most a millimetre.
// Without the edges (a part that is not flat) the blank is the part itself.
TEST(PlaceDetails, SheetBlankExtents)
{
  struct Case {
    const char* what;
    int gaps;
    bool edges;
    Real minX, maxX, minY, maxY;
  } cases[] = {
      {"every bridge on", TPlaceDetails::mGapStep | TPlaceDetails::mGapWidthLeft | TPlaceDetails::mGapWidthRight, true,
       -12, 12, -27, 26},
      {"every bridge off", 0, true, -9, 9, -26, 26},
      {"not flat", TPlaceDetails::mGapStep | TPlaceDetails::mGapWidthRight, false, -8, 8, -25, 25},
  };
  TGImage image;
  for (const Case& c : cases) {
    TPlaceDetails L;
    Rect50x16Layout(L);
    ASSERT_TRUE(L.Make1Det(image));
    if (c.edges)
      L.AEdge.Add(P7K::TEdge());
    L.SetBlank();
    L.UnionGaps = c.gaps;
    L.GapByStep = 4;
    L.GapByWidthRight = 2;
    L.GapByWidthLeft = 0.5;  // under a millimetre: the sheet keeps one
    EXPECT_EQ(L.IsSheetBlank(), c.edges) << c.what;
    L.EvalStrip();
    EXPECT_NEAR(L.MinX, c.minX, 1e-9) << c.what;
    EXPECT_NEAR(L.MaxX, c.maxX, 1e-9) << c.what;
    EXPECT_NEAR(L.MinY, c.minY, 1e-9) << c.what;
    EXPECT_NEAR(L.MaxY, c.maxY, 1e-9) << c.what;
  }
}

// The loops of the outline: the outer one and one per hole, whatever order
// the items come in; none without items.
TEST(PlaceDetails, OutlineLoops)
{
  TPlaceDetails L;
  EXPECT_EQ(L.OutlineLoops(), 0);
  L.Detail.AddItem(new TLineSeg(0, 0, 40, 0, 1));
  L.Detail.AddItem(new TCircle(10, 10, 3, 1));
  L.Detail.AddItem(new TLineSeg(40, 20, 0, 20, 1));
  L.Detail.AddItem(new TLineSeg(40, 0, 40, 20, 1));
  L.Detail.AddItem(new TLineSeg(0, 20, 0, 0, 1));
  EXPECT_EQ(L.OutlineLoops(), 2);
  RectOutline(L.Detail, 25, 5, 35, 15);
  EXPECT_EQ(L.OutlineLoops(), 3);
}
