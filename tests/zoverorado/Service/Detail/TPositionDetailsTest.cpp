#include "Service/Detail/TPositionDetails.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr Real kDeg = 0.017453292519943295;

/// A product of 63 details named "Detail <code>", detail k numbered 100 + k
/// for the codes the test makes present, installed while a test runs. The
/// view is centred at (0, 0) with the edges x = -200, x = 200 and y = 150.
class PositionDetailsTest : public ::testing::Test
{
protected:
  static constexpr Integer kCount = 63;
  PositionDetailsTest() : Model("state", "help"), Pos(M)
  {
    for (Integer i = 0; i < kCount; ++i) {
      Table[i].Number = i;
      Table[i].Name = Str("Detail ") + Str(i);
    }
    Model.SetDetails(Table, kCount);
    for (Integer code : {1, 2, 3, 4, 5, 6})
      Model.SetExistDet(code, 100 + code);
    Model.prFileName = "D-";
    SetControlModel(&Model);
  }
  ~PositionDetailsTest() override { SetControlModel(nullptr); }

  /// The shelf positions drawn, in order.
  std::vector<std::pair<Real, Real>> Shelves() const
  {
    std::vector<std::pair<Real, Real>> r;
    for (const TDrawCall& c : M.Of(TDrawCall::kShelf))
      r.push_back({c.Args[0], c.Args[1]});
    return r;
  }
  void ExpectShelves(const std::vector<std::pair<Real, Real>>& expected) const
  {
    const auto shelves = Shelves();
    ASSERT_EQ(shelves.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(shelves[i].first, expected[i].first, 1e-9);
      EXPECT_NEAR(shelves[i].second, expected[i].second, 1e-9);
    }
  }

  TControlModel::dcDetail Table[kCount];
  TControlModel Model;
  TRecordModeler M;
  TPositionDetails Pos;
};
}  // namespace

TEST_F(PositionDetailsTest, OnlyDetailsOfTheProductAreAdded)
{
  Pos.Add(10, 20, 3, 1, 4, 20);
  Pos.Add(10, 20, 7, 0, 1, 20);  // absent
  ASSERT_EQ(Pos.Count, 1);
  EXPECT_EQ(Pos[0].Number, 103);
  EXPECT_EQ(Pos[0].Suffics, 1);
  EXPECT_EQ(Pos[0].Count, 4);
  EXPECT_EQ(Pos[0].TypeDetail, 20);
  EXPECT_EQ(Pos[0].x, 10);
}

TEST_F(PositionDetailsTest, ACalloutAndItsSpecificationLine)
{
  // Sections 20 and 5 name the file, the others the detail.
  Pos.Add(100, 10, 3, 2, 4, 20);
  Pos.Add(100, 20, 4, 0, 1, 25);
  Pos.Add(100, 30, 5, 0, 1, 5);
  Pos.drDetailsPos(0, 0, -200, 200, 150, 20);
  ASSERT_EQ(M.Calls.size(), 18u);
  const TDrawCall& group = M.Calls[0];
  EXPECT_EQ(group.Kind, TDrawCall::kGroup);
  EXPECT_EQ(group.Ints, std::vector<Integer>{0});
  const TDrawCall& shelf = M.Calls[1];
  ASSERT_EQ(shelf.Kind, TDrawCall::kShelf);
  EXPECT_EQ(shelf.Ints, (std::vector<Integer>{0, 1, 0}));
  EXPECT_EQ(std::vector<Real>(shelf.Args.begin() + 2, shelf.Args.end()), (std::vector<Real>{5, 1, 75, 5, 1, 75}));
  EXPECT_EQ(shelf.Texts, (std::vector<TString>{"103", ""}));
  EXPECT_EQ(M.Calls[2].Kind, TDrawCall::kPoint);
  EXPECT_EQ(M.Calls[2].Args, (std::vector<Real>{100, 10}));
  EXPECT_EQ(M.Calls[3].Kind, TDrawCall::kEndObj);
  EXPECT_EQ(M.Calls[4].Kind, TDrawCall::kEndGroup);
  const auto lines = M.Of(TDrawCall::kSpcObject);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Ints, (std::vector<Integer>{20, 103, 4}));
  EXPECT_EQ(lines[0].Texts, std::vector<TString>{"D-103-2"});
  EXPECT_EQ(lines[1].Texts, std::vector<TString>{"Detail 4"});
  EXPECT_EQ(lines[2].Texts, std::vector<TString>{"D-105"});
}

TEST_F(PositionDetailsTest, APartNotShownGetsOnlyItsSpecificationLine)
{
  const Real none = TPositionDetails::NoPosition;
  Pos.Add(none, none, 1, 0, 2, 25);
  Pos.Add(100, 0, 2, 0, 1, 20);
  Pos.Add(none, 5, 3, 0, 1, 20);  // one coordinate set: shown
  Pos.EvaluateAngleInsertNoPosSortByAngle(0, 0, -200, 200, 150);
  ASSERT_EQ(Pos.Count, 2);
  EXPECT_EQ(Pos[0].DC, 2);
  EXPECT_EQ(Pos[1].DC, 3);
  EXPECT_EQ(M.Count(TDrawCall::kShelf), 0);
  const auto lines = M.Of(TDrawCall::kSpcObject);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Ints, (std::vector<Integer>{25, 101, 2}));
  EXPECT_EQ(lines[0].Texts, std::vector<TString>{"Detail 1"});
}

TEST_F(PositionDetailsTest, DirectionsAbove270ComeFirstAtTheBottomOfTheRightEdge)
{
  Pos.Add(100, 50, 1, 0, 1, 20);   // 26.57 degrees
  Pos.Add(100, -10, 2, 0, 1, 20);  // 354.29 becomes -5.71
  Pos.Add(0, 100, 3, 0, 1, 20);    // 90: the top edge
  Pos.drDetailsPos(0, 0, -200, 200, 150, 20);
  ASSERT_EQ(Pos.Count, 3);
  EXPECT_NEAR(Pos[0].a, std::atan2(-10.0, 100.0) / kDeg, 1e-9);
  EXPECT_EQ(Pos[0].DC, 2);
  const Real y1 = -10 + std::sin(Pos[0].a * kDeg) * 100;  // -19.95
  const Real y2 = 50 + std::sin(Pos[1].a * kDeg) * 100;   // 94.72
  ExpectShelves({{200, y1}, {200, y2}, {50, 150}});
}

TEST_F(PositionDetailsTest, NeighboursOnTheRightEdgeKeepTheirDistance)
{
  // Own heights 19.95 and 20.13: the second moves up to 15 above the first.
  Pos.Add(120, 12.1, 1, 0, 1, 20);
  Pos.Add(100, 10, 2, 0, 1, 20);
  Pos.drDetailsPos(0, 0, -200, 200, 150, 20);
  const Real y1 = 10 + std::sin(std::atan2(10.0, 100.0)) * 100;
  ExpectShelves({{200, y1}, {200, y1 + 15}});
}

TEST_F(PositionDetailsTest, CalloutsAlongTheTopEdgeStack15Apart)
{
  // Three parts 50 below the top edge at x 10, 0 and -10 (84.29, 90 and
  // 95.71 degrees): on their own they would stand at 59.75, 50 and 39.75;
  // stacking leftwards from the right puts each 15 left of the one before.
  Pos.Add(0, 100, 1, 0, 1, 20);
  Pos.Add(-10, 100, 2, 0, 1, 20);
  Pos.Add(10, 100, 3, 0, 1, 20);
  Pos.drDetailsPos(0, 0, -200, 200, 150, 20);
  const Real first = 10 + std::cos((90 - std::atan2(100.0, 10.0) / kDeg) * kDeg) * 50;  // 59.75
  ExpectShelves({{first, 150}, {first - 15, 150}, {first - 30, 150}});
  const auto shelves = Shelves();
  for (size_t i = 1; i < shelves.size(); ++i)
    EXPECT_GE(shelves[i - 1].first - shelves[i].first, 15 - 1e-9) << "callouts " << i - 1 << " and " << i;
}

TEST_F(PositionDetailsTest, TheLeftColumnJumpsOverTheCrossArmOnce)
{
  // Directions 151.93, 180 and 185.71 on the left edge (beyond 143.13).
  const auto place = [this] {
    M.Clear();
    Pos.Clear();
    Pos.Add(-150, 80, 1, 0, 1, 20);
    Pos.Add(-100, 0, 2, 0, 1, 20);
    Pos.Add(-100, -10, 3, 0, 1, 20);
    Pos.drDetailsPos(0, 0, -200, 200, 150, 20);
  };
  place();
  // Without the cross-arm: 120 (150 - 15 - 15), then 0, then -19.95.
  const Real own3 = -10 + std::sin((180 - std::atan2(-10.0, -100.0) / kDeg - 360) * kDeg) * 100;
  ExpectShelves({{-200, 120}, {-200, 0}, {-200, own3}});
  // With it (R62 20): 0 is below 30, so -36; the next stacks on from there.
  Model.SetExistDet(42, 142);
  place();
  ExpectShelves({{-200, 120}, {-200, -36}, {-200, -51}});
}

TEST_F(PositionDetailsTest, CalloutsMoveOnAlongTheirEdgeOffTheTextsKeptOut)
{
  // Numbers 101 to 104 (three digits: a box 8.35 wide with its shelf, 4.5
  // high). On the right edge the first would stand at 19.95 on a size's
  // value from 18 to 30 beside the edge: it moves up to half a millimetre
  // above it, 30.5, where its leader to (100, 10) still crosses the value
  // (at 28.3 where x = 189.5): it moves on a millimetre at a time to 33.5
  // (30.5 at x = 189.5 needs 32.9), and the second stacks 15 on from there.
  // Along the top edge one at 50 on a value from 45 to 52 moves left of
  // it; on the left edge one at 0 on a value from -3 to 2 moves below it.
  // A box that only lies near the edge moves nothing.
  Pos.Add(100, 10, 1, 0, 1, 20);
  Pos.Add(120, 12.1, 2, 0, 1, 20);
  Pos.Add(0, 100, 3, 0, 1, 20);
  Pos.Add(-100, 0, 4, 0, 1, 20);
  Pos.KeepOut = {TRect2D(TPoint2D(190, 18), TPoint2D(203, 30)), TRect2D(TPoint2D(45, 140), TPoint2D(52, 152)),
                 TRect2D(TPoint2D(-201, -3), TPoint2D(-198, 2)), TRect2D(TPoint2D(-250, 60), TPoint2D(-202, 90))};
  Pos.drDetailsPos(0, 0, -200, 200, 150, 20);
  const Real w = 3 * 2.45 + 1;
  ExpectShelves({{200, 33.5}, {200, 48.5}, {45 - 0.5 - w, 150}, {-200, -3 - 0.5 - 4.5}});
  // No callout's box nor its leader meets a box kept out.
  const auto shelves = Shelves();
  const auto anchors = M.Of(TDrawCall::kPoint);
  ASSERT_EQ(anchors.size(), shelves.size());
  for (std::size_t i = 0; i < shelves.size(); ++i) {
    const auto [x, y] = shelves[i];
    const Real px = anchors[i].Args[0], py = anchors[i].Args[1];
    for (const TRect2D& k : Pos.KeepOut) {
      EXPECT_TRUE(x + w <= k.LD.x || x >= k.RU.x || y + 4.5 <= k.LD.y || y >= k.RU.y) << x << " " << y;
      for (Real t = 0; t <= 1; t += 1.0 / 64) {
        const Real lx = x + (px - x) * t, ly = y + (py - y) * t;
        EXPECT_FALSE(lx > k.LD.x && lx < k.RU.x && ly > k.LD.y && ly < k.RU.y) << "the leader of " << i;
      }
    }
  }
}
