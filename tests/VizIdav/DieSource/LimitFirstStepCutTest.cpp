// The first-step stop: its side and end views, its detail drawing and its
// body.
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "platform/p7k/PkSolid.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

namespace {

using K = TDrawCall;

/// A segment: from (x1, y1) to (x2, y2).
struct TSeg {
  double x1, y1, x2, y2;
};

std::string Show(const std::vector<TSeg>& v)
{
  std::ostringstream o;
  for (const TSeg& s : v)
    o << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")\n";
  return o.str();
}

/// The lines of a style with a length, in drawing order.
std::vector<TSeg> Lines(const TRecordModeler& R, int Style)
{
  std::vector<TSeg> r;
  for (const TDrawCall& c : R.Of(K::kLine))
    if (c.Attr == Style && std::hypot(c.Args[2] - c.Args[0], c.Args[3] - c.Args[1]) > 2e-6)
      r.push_back({c.Args[0], c.Args[1], c.Args[2], c.Args[3]});
  return r;
}

void ExpectLines(const std::vector<TSeg>& got, const std::vector<TSeg>& want)
{
  ASSERT_EQ(got.size(), want.size()) << Show(got);
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(std::fabs(got[i].x1 - want[i].x1) < 1e-9 && std::fabs(got[i].y1 - want[i].y1) < 1e-9 &&
                std::fabs(got[i].x2 - want[i].x2) < 1e-9 && std::fabs(got[i].y2 - want[i].y2) < 1e-9)
        << "line " << i << "\n" << Show(got);
}

/// The same segments mirrored about the x axis.
std::vector<TSeg> Mirrored(std::vector<TSeg> v)
{
  for (TSeg& s : v)
    s.y1 = -s.y1, s.y2 = -s.y2;
  return v;
}

/// A dimension as recorded: value, offset, text position, the two points and
/// the tolerance text.
struct TDim {
  double Value, Offset;
  int Pt;
  double x1, y1, x2, y2;
  const char* Tol;
};

void ExpectDims(const TRecordModeler& R, const std::vector<TDim>& want)
{
  const std::vector<TDrawCall> dims = R.Of(K::kDimL);
  ASSERT_EQ(dims.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& a = dims[i].Args;
    EXPECT_DOUBLE_EQ(a[0], want[i].Value);
    EXPECT_DOUBLE_EQ(a[1] + a[2], want[i].Offset);  // the one offset of a horizontal or vertical dimension
    EXPECT_EQ(std::vector<double>({a[5], a[6], a[7], a[8]}),
              std::vector<double>({want[i].x1, want[i].y1, want[i].x2, want[i].y2}));
    if (want[i].Value <= 30) {
      EXPECT_EQ(dims[i].Ints[0], want[i].Pt);
    }
    EXPECT_EQ(dims[i].Texts[2].toUtf8(), want[i].Tol);
    EXPECT_TRUE(dims[i].Texts[1].toUtf8().empty());
    EXPECT_TRUE(dims[i].Texts[3].toUtf8().empty());
  }
}

/// The stop of the checks: slide 8 wide and 3 thick, head 20 high and 5
/// long, tooth 4.5 above the slide's lower face, 60 long; detail 26 present.
class FirstStepStop : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Clean();
    InstallDieControlModel();
    DieControlModel.SetExistDet(dsFiksatorKrok1, 26);
    for (TLimitFirstStepCut* s : {&Stop, &Body}) {
      s->HeightCollar = 4.5;
      s->Len = 60;
    }
  }
  void TearDown() override { Clean(); }
  static void Clean()
  {
    ResetDieModel();
    DieControlModel.SetExistDet(dsFiksatorKrok1, 0);
    P7K::ADP.Clear(true);
  }

  /// The one body the last build stored, valid; null, with a failure,
  /// otherwise.
  static const PkSolid* StoredBody()
  {
    EXPECT_EQ(P7K::ADP.StorageCount(), 1);
    const PkSolid* s = P7K::ADP.StorageCount() == 1 ? P7K::ADP.StorageItem(0).Body : nullptr;
    EXPECT_TRUE(s && IsSolidValid(*s));
    return s;
  }

  TRecordModeler R;
  TLimitFirstStepCut Stop{dsFiksatorKrok1, &R};
  p7ktest::TReleasingModeler M;
  TLimitFirstStepCut Body{dsFiksatorKrok1, &M};
};

/// The side view's outline: the head with its rounded corners, the slide,
/// the tooth (every rounded corner as its two straight legs).
const std::vector<TSeg> SideOutline = {
    {0, 0, 0, 8.5},      {1.5, 10, 2.5, 10},    {2.5, 10, 3.5, 10},   {5, 8.5, 5, 1.5},   {5, 1.5, 55, 1.5},
    {55, 1.5, 55, 3},    {55, 3, 60, 3},        {60, 3, 60, -1.5},    {60, -1.5, 5, -1.5}, {5, -1.5, 5, -8.5},
    {3.5, -10, 2.5, -10}, {2.5, -10, 1.5, -10}, {0, -8.5, 0, 0}};

}  // namespace

TEST_F(FirstStepStop, SideViewAsIsAndMirrored)
{
  Stop.dr2D_V1(0, 0, 0, 1, 1, false);
  ExpectLines(Lines(R, 1), SideOutline);
  EXPECT_EQ(R.Count(K::kArcPoints) + R.Count(K::kArcAngles), 4);
  EXPECT_EQ(R.Count(K::kDimL) + R.Count(K::kRough), 0);

  R.Clear();
  Stop.dr2D_V1(0, 0, 0, 1, 0, false);
  ExpectLines(Lines(R, 1), Mirrored(SideOutline));
}

TEST_F(FirstStepStop, SideViewSizes)
{
  Stop.dr2D_V1(0, 0, 0, 1, 1, true);
  ExpectLines(Lines(R, 3), {{-2, 0, 62, 0}});
  ExpectDims(R, {{3, -15, 1, 5, -1.5, 5, 1.5, "f7"},
                 {5, 12, -1, 0, 8, 5, 8, "h12"},
                 {5, 12, -1, 55, 3, 60, 3, "h12"},
                 {4.5, 10, 1, 60, -1.5, 60, 3, "h12"}});
  const std::vector<TDrawCall> marks = R.Of(K::kRough);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Args, std::vector<double>({15, 1.5, 90}));
  EXPECT_EQ(marks[1].Args, std::vector<double>({25, -1.5, -90}));  // its value clear of the upper one's
  EXPECT_EQ(marks[0].Texts[0].toUtf8(), "0,8");
}

TEST_F(FirstStepStop, EndView)
{
  Stop.dr2D_V2(0, 0, 0, 1, 0, false);
  ExpectLines(Lines(R, 1),
              {{-4, 0, -4, 7}, {-1, 10, 0, 10}, {0, 10, 1, 10}, {4, 7, 4, 0}, {4, 0, 4, -7}, {1, -10, 0, -10},
               {0, -10, -1, -10}, {-4, -7, -4, 0}});
  EXPECT_EQ(R.Count(K::kArcPoints) + R.Count(K::kArcAngles), 4);

  R.Clear();
  Stop.dr2D_V2(0, 0, 0, 1, 1, true);
  ExpectLines(Lines(R, 3), {{0, -12, 0, 12}, {-6, 0, 6, 0}});
  ExpectLines(Lines(R, 4), {{-4, 3, 4, 3}, {-4, -1.5, 4, -1.5}, {-4, 1.5, 4, 1.5}});
  ExpectDims(R, {{20, 15, 1, 1, -10, 1, 10, "h12"}});
}

TEST_F(FirstStepStop, DetailDrawing)
{
  Stop.dr2D();
  ASSERT_EQ(R.Count(K::kLeafStampView1), 1);
  EXPECT_EQ(R.Of(K::kLeafStampView1)[0].Ints[0], 26);
  EXPECT_EQ(R.Of(K::kLeafStampView1)[0].Args, std::vector<double>({0, -50}));
  const std::vector<TDrawCall> placed = R.Of(K::kMtr);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0].Args, std::vector<double>({0, 0, 0, 1}));
  EXPECT_EQ(placed[1].Args, std::vector<double>({84, 0, 0, 1}));
  EXPECT_EQ(placed[2].Args, std::vector<double>({0, -40, 0, 1}));

  // the plan: everything recorded after its placement
  size_t plan = 0;
  for (size_t i = 0, n = 0; i < R.Calls.size(); ++i)
    if (R.Calls[i].Kind == K::kMtr && ++n == 3)
      plan = i;
  TRecordModeler P;
  P.Calls.assign(R.Calls.begin() + static_cast<long>(plan), R.Calls.end());
  ExpectLines(Lines(P, 1),
              {{0, -4, 0, 4}, {0, 4, 60, 4}, {60, 4, 60, -4}, {60, -4, 0, -4}, {5, -4, 5, 4}, {55, -4, 55, 4}});
  ExpectLines(Lines(P, 3), {{-2, 0, 62, 0}});
  ExpectDims(P, {{60, -25, -1, 0, -4, 60, -4, "h14"}, {8, 15, 1, 60, -4, 60, 4, "f7"}});
  const std::vector<TDrawCall> marks = P.Of(K::kRough);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Args, std::vector<double>({20, 4, 90}));
  EXPECT_EQ(marks[1].Args, std::vector<double>({25, -4, -90}));

  const TDrawCall close = R.Calls.back();
  ASSERT_EQ(close.Kind, K::kCloseViewTDemCloseLeaf);
  EXPECT_EQ(close.Texts[0].toUtf8(), " 44...48 HRCэ");
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(close.Texts[i].toUtf8().empty());
}

TEST_F(FirstStepStop, AbsentDetailDrawsAndBuildsNothing)
{
  DieControlModel.SetExistDet(dsFiksatorKrok1, 0);
  Stop.dr2D_V1(0, 0, 0, 1, 1, true);
  Stop.dr2D_V2(0, 0, 0, 1, 1, true);
  Stop.dr2D();
  EXPECT_TRUE(R.Calls.empty());
  Body.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}

// The body: the slide and tooth 8 x (55 x 3 + 5 x 1.5) = 1380; the head
// 5 x 20 x 8 less its four side roundings of radius 1.5 and its four end
// corners of radius 3, which overlap near the head's edges: 752.77.
TEST_F(FirstStepStop, BodyVolumeAndTheHeadCut)
{
  for (double collar : {5.0, 7.0}) {
    SCOPED_TRACE(collar);
    P7K::ADP.Clear(true);
    Body.WidthCollar = collar;
    Body.dr3D(0);
    const PkSolid* s = StoredBody();
    ASSERT_NE(s, nullptr);
    PkCube b;
    s->GetGabarit(b);
    const double lengths[] = {b.GetLengthX(), b.GetLengthY(), b.pmax.z - b.pmin.z};
    std::vector<double> sorted(lengths, lengths + 3);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 8, 1e-6);
    EXPECT_NEAR(sorted[1], 20, 1e-6);
    EXPECT_NEAR(sorted[2], 60, 1e-6);
    // a head 7 long: the cut stays 5 deep, so the side roundings at its
    // inner end (x 5.5 to 7) meet no end corner and keep half the overlap
    const double side = 4 * 2.25 * (1 - M_PI / 4) * 8, ends = 4 * 9 * (1 - M_PI / 4) * 5;
    const double overlap = 752.77 - (800 - side - ends);
    const double slide = 8 * (collar == 5.0 ? 55 * 3 + 5 * 1.5 : 46 * 3 + 7 * 4.5);
    const double head = collar * 20 * 8 - side - ends + (collar == 5.0 ? overlap : overlap / 2);
    EXPECT_NEAR(CalculateVolume(*s), slide + head, 0.5);
  }
}

// The stop's spring round its slide (8 x 3: a diagonal of 8.54): a bore of
// 9 + 1, wire 1, so 12 across; 30 - 5 = 25 free from the head's inner
// face to the die plate's side face, on which it bears, and 26 - 5 = 21
// where a pillar draws the head in to 26. The wire's volume by hand: the
// section pi / 4 along 6 turns on the mean diameter 11 rising 24 (208.73)
// and two end coils of 0.75 turn rising 0.5 (25.92 each), less the ground
// ends (2/3 x 0.25 x 25.92 each): 196.01 mm3.
TEST_F(FirstStepStop, SpringBodyRoundTheSlide)
{
  DieControlModel.SetExistDet(dsPruzynaFiksatoraKrok1, 29);
  TLimitFirstStepSpring Spring{dsPruzynaFiksatoraKrok1, &M, Body};
  EXPECT_NEAR(Spring.Diameter(), 12, 1e-12);
  EXPECT_NEAR(Spring.FreeHeight(), 25, 1e-12);
  Body.Reach = 26;
  EXPECT_NEAR(Spring.FreeHeight(), 21, 1e-12);
  Body.Reach = TLimitFirstStepCut::HeadOut;
  Spring.dr3D(0);
  const PkSolid* s = StoredBody();
  ASSERT_NE(s, nullptr);
  PkCube b;
  s->GetGabarit(b);
  EXPECT_NEAR(b.pmin.z, 0, 1e-6);
  EXPECT_NEAR(b.pmax.z, 25, 1e-6);
  EXPECT_NEAR(b.GetLengthX(), 12, 0.05);
  EXPECT_NEAR(b.GetLengthY(), 12, 0.05);
  const double r = 0.5, active = std::hypot(6 * M_PI * 11, 24), end = std::hypot(0.75 * M_PI * 11, r);
  const double wire = M_PI * r * r * (active + 2 * end) - 2 * (2.0 / 3) * r * r * end;
  EXPECT_NEAR(wire, 196.01, 0.01);
  EXPECT_NEAR(CalculateVolume(*s), wire, 0.01 * wire);

  // Absent, it builds nothing.
  P7K::ADP.Clear(true);
  DieControlModel.SetExistDet(dsPruzynaFiksatoraKrok1, 0);
  Spring.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}
