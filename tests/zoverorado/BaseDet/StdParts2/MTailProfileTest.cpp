// The shank and the ejector rod on the recording modeler: the half-profile
// by drawing code, the thread callout and the dimensions of value 0, the
// assembly view, the end view and the rod's profiles.
#include "BaseDet/StdParts2/MTail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Service/Modeler/drModelerRecord.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/BaseDet/StdParts2/ProfileFigures.h"

namespace {

/// A shank of body radius 20 and collar 25 x 20, 100 long with the thread
/// side 30 (M24 x 1.25), flats 15 long of key 37, a cross hole of radius 5
/// at 40 from the collar end face (x = -70), a bore of radius 4 and 6 deep
/// under a counterbore of radius 6 and 2 deep.
class ShankProfile : public StdPartsDie
{
protected:
  ShankProfile()
  {
    T.Radius = 20;
    T.CollarRadius = 25;
    T.Len = 100;
    T.ThreadLen = 30;
    T.ThreadRadius = 12;
    T.ThreadStep = 1.25;
    T.X90 = 20;
    T.X89 = 15;
    T.X88 = 40;
    T.R61 = 5;
    T.Y3 = 6;
    T.R98 = 4;
    T.Y4 = 2;
    T.R97 = 6;
  }
  void Draw(Integer tl, Boolean isSize)
  {
    M.Clear();
    T.dr2D_V1(0, 0, 0, 1, T.CollarRadius, T.X90, T.X89, T.X88, T.R61, T.Radius, T.ThreadRadius, T.Len, T.ThreadLen,
              2 * T.Radius - 3, T.Y3, T.Y4, T.R98, T.R97, tl, isSize);
    ExpectBalancedPlacement(M);
  }
  static constexpr double h = 16.815171720800237;  // sqrt(25^2 - 18.5^2)

  TRecordModeler M;
  TMTail T{49, &M, TConstruktor::Empty()};
};

}  // namespace

TEST_F(ShankProfile, SketchIsOneClosedContour)
{
  Draw(0, false);
  const auto lines = Lines(M);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(CountLine(M, -75, 0, 32, 0, 3), 1) << "the axis";
  const TDrawCall& first = lines[1];
  EXPECT_EQ(first.Args, (std::vector<Real>{22, 0, 24, 4})) << "from the bore's tip, 8 inside the threaded end";
  EXPECT_EQ(first.Attr, 1);
  EXPECT_EQ(lines.back().Args[2], 22);
  EXPECT_EQ(lines.back().Args[3], 0);
  EXPECT_EQ(LinesOn(M, 1, -1), 0);
  for (const TDrawCall& c : lines)
    EXPECT_TRUE(c.Attr == 1 || c.Attr == 3) << "no drawing lines in a sketch";
  EXPECT_EQ(M.Count(TDrawCall::kCircle) + M.Count(TDrawCall::kGroup) + M.Count(TDrawCall::kClearRegion), 0);
  EXPECT_EQ(CountLine(M, -55, 0, -55, h, 1), 0) << "no flats outline";
}

TEST_F(ShankProfile, DrawingWithItsSizes)
{
  Draw(1, true);
  EXPECT_GT(LinesOn(M, 1, 1), 0);
  EXPECT_GT(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(CountLine(M, -55, 0, -55, h, 1) + CountLine(M, -55, 0, -55, -h, 1), 2) << "both flats outlines";
  std::vector<TDrawCall> hole;  // (the groove's callout circles are thin)
  for (const TDrawCall& c : M.Of(TDrawCall::kCircle))
    if (c.Attr == 1)
      hole.push_back(c);
  ASSERT_EQ(hole.size(), 1u);
  EXPECT_EQ(hole[0].Args, (std::vector<Real>{-30, 0, 5}));
  EXPECT_EQ(CountLine(M, -50, 20, -50, -20, 1), 1) << "the collar step's end";
  EXPECT_EQ(CountLine(M, -50, 28, -67, 28, 3), 1) << "the hardening outline\n" << Dump(M);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 14);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 3);
  const auto shelves = M.Of(TDrawCall::kShelf);
  ASSERT_EQ(shelves.size(), 2u);
  EXPECT_EQ(shelves[0].Texts[0], Str("A"));
  EXPECT_EQ(shelves[1].Texts[0], Str("HRCэ 42...46"));
  EXPECT_EQ(M.Count(TDrawCall::kClearRegion), 0);

  // The thread callout; without a collar step and a bore the dimensions of
  // value 0 go.
  T.CollarRadius = T.Radius;
  T.Y3 = T.Y4 = T.R97 = T.R98 = 0;
  Draw(1, true);
  const auto thread = DimsAt(M, 28, 12, 28, -12);
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(thread[0].Args[0], 24);
  EXPECT_EQ(thread[0].Texts[1], Str("M"));
  EXPECT_EQ(thread[0].Texts[3], Str("&04~   1.25-8g"));
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 14 - 5);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 2);
  EXPECT_EQ(CountLine(M, -50, 0, -50, 0, 1), 1) << "the step's end shrinks to a point";
}

TEST_F(ShankProfile, AssemblyViewAlwaysBothHalves)
{
  M.Clear();
  T.dr2D_VZ(0, 0, 0, 1, 1);
  EXPECT_EQ(M.Count(TDrawCall::kGroup), 1);
  EXPECT_EQ(M.Count(TDrawCall::kClearRegion), 1);
  EXPECT_GT(LinesOn(M, 1, 1), 0);
  EXPECT_GT(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 0);
  ExpectBalancedPlacement(M);

  TMTail absent(55, &M, TConstruktor::Empty());
  absent.Len = 100;
  M.Clear();
  absent.dr2D_VZ(0, 0, 0, 1, 1);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(ShankProfile, EndView)
{
  for (double r61 : {0.0, 5.0}) {
    SCOPED_TRACE(r61);
    M.Clear();
    T.dr2D_V2(0, 0, 0, 1, 25, 0, 0, 0, r61, 0, 0, 0, 0, 37, 0, 0, 0, 0, 1, true);
    ExpectBalancedPlacement(M);
    EXPECT_EQ(CountLine(M, 18.5, -h, 18.5, h, 1) + CountLine(M, -18.5, -h, -18.5, h, 1), 2) << "the flats";
    int hole = 0;
    for (const TDrawCall& c : Lines(M))
      hole += c.Attr == 4;
    EXPECT_EQ(hole, r61 == 0 ? 1 : 4);
    EXPECT_EQ(CountLine(M, -18.5, 0, 18.5, 0, 4), r61 == 0 ? 1 : 0);
    EXPECT_EQ(M.Count(TDrawCall::kDimL), r61 == 0 ? 1 : 2) << "the key, and the hole's diameter";
  }
}

// The rod of radius 8 with M8 holes (r1 4), the first 10 deep, 80 long.
TEST_F(ShankProfile, EjectorRodProfiles)
{
  const double tip1 = 15 + 3 * 0.5773502691896257, tip2 = 80 - 15 - 3 * 0.5773502691896257;
  M.Clear();
  T.dr2D_EjectorRod_V1(0, 0, 0, 1, 8, 4, 10, 10, 0, 0, 80, 0, false);
  ExpectBalancedPlacement(M);
  const auto lines = Lines(M);
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines[0].Args[0], 16.732050807568877, 1e-12) << "the drill point's tip";
  EXPECT_EQ(CountLine(M, tip1, 0, 15, 3, 1), 1) << "drilled to 15 with radius 3\n" << Dump(M);
  EXPECT_EQ(CountLine(M, tip2, 0, tip1, 0, 1), 1) << "closed along the axis";
  EXPECT_EQ(CountLine(M, -3, 0, 83, 0, 3), 1);
  for (const TDrawCall& c : lines)
    EXPECT_GT(c.Attr, 0) << "no drawing lines in a sketch";

  M.Clear();
  T.dr2D_EjectorRod_V1(0, 0, 0, 1, 8, 4, 10, 10, 0, 0, 80, 1, false);
  EXPECT_EQ(CountLine(M, tip2, 0, tip1, 0, 1), 0);
  EXPECT_EQ(CountLine(M, 0, 4, 10, 4, -1), 1) << "the thread's major line";
  EXPECT_EQ(CountLine(M, 15, 3, 15, 0, -1), 1) << "a line to the axis";

  // flats as long as the rod is wide: the cut takes the rod's whole section
  M.Clear();
  T.dr2D_EjectorRod_V3(0, 0, 0, 1, 8, 4, 10, 10, 5, 16, 80, 1, false);
  EXPECT_EQ(M.Count(TDrawCall::kLine), 8);
  EXPECT_EQ(CountLine(M, 59, 0, 75, 0, 1), 2) << "h = 0";
  EXPECT_EQ(CountLine(M, 59, -8, 59, 0, 1) + CountLine(M, 59, 8, 59, 0, 1), 2);
}

