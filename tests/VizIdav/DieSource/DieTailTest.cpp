// The die shank's profiles, top view, detail drawing and part body.
#include "VizIdav/DieSource/StripParts/DieTail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "TestDie.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "platform/p7k/PkSolid.h"

namespace {

using K = TDrawCall;

/// A point of a drawn polyline with the style of the segment that ends in it.
struct TVertex {
  double x, y;
  int Style;
};

/// The lines recorded in the style, longer than 2e-6, as the chain of their
/// end points; a line that does not start where the previous one ended
/// starts a new chain, marked by a vertex of style -100 at its start.
std::vector<TVertex> Chain(const TRecordModeler& R, int Style)
{
  std::vector<TVertex> r;
  for (const TDrawCall& c : R.Of(K::kLine)) {
    const auto& a = c.Args;
    if (c.Attr != Style || std::hypot(a[2] - a[0], a[3] - a[1]) <= 2e-6)
      continue;
    if (r.empty() || std::fabs(r.back().x - a[0]) > 1e-9 || std::fabs(r.back().y - a[1]) > 1e-9)
      r.push_back({a[0], a[1], -100});
    r.push_back({a[2], a[3], c.Attr});
  }
  return r;
}

/// Expects the chain to pass exactly through the points, in order.
void ExpectChain(const std::vector<TVertex>& got, const std::vector<std::pair<double, double>>& want)
{
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(std::fabs(got[i].x - want[i].first) < 1e-9 && std::fabs(got[i].y - want[i].second) < 1e-9)
        << "point " << i << ": (" << got[i].x << ", " << got[i].y << ") expected (" << want[i].first << ", "
        << want[i].second << ")";
}

/// The recorded circles of a radius, as (x, y, style).
std::vector<std::vector<double>> CirclesOf(const TRecordModeler& R, double Radius)
{
  std::vector<std::vector<double>> r;
  for (const TDrawCall& c : R.Of(K::kCircle))
    if (std::fabs(c.Args[2] - Radius) < 1e-9)
      r.push_back({c.Args[0], c.Args[1], double(c.Attr)});
  return r;
}

/// The linear dimension of a value: its offset (dx or dy), first point and
/// texts prefix / tolerance / suffix; fails when there is not exactly one.
struct TDim {
  double Offset = 0, x1 = 0, y1 = 0;
  std::string Prefix, Tolerance, Suffix;
};
TDim DimOf(const TRecordModeler& R, double Value)
{
  std::vector<TDrawCall> found;
  for (const TDrawCall& d : R.Of(K::kDimL))
    if (std::fabs(d.Args[0] - Value) < 1e-9)
      found.push_back(d);
  EXPECT_EQ(found.size(), 1u) << "dimension " << Value;
  if (found.size() != 1)
    return {};
  const auto& a = found[0].Args;
  return {a[1] != 0 ? a[1] : a[2], a[5], a[6], found[0].Texts[1].toUtf8(), found[0].Texts[2].toUtf8(),
          found[0].Texts[3].toUtf8()};
}

/// The die model reset, the shank present and sized for the press with
/// shank hole 40 and an upper base 32 thick.
class DieTail : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Clean();
    PressMachins.Current = 0;
    Base.UpThickness = 32;
    DieControlModel.SetExistDet(dsHvostovyk, 23);
  }
  void TearDown() override { Clean(); }
  static void Clean()
  {
    ResetDieModel();
    InstallDieControlModel();
    DieControlModel.SetExistDet(dsHvostovyk, 0);
    DieCfg.Puansons.Clear();
  }
  /// The shank evaluated as the kind.
  void Kind(TDieTail::TTailType Type, Integer CountBolt = 6)
  {
    Shank.Type = Type;
    Shank.Evaluate();
    Shank.CountBolt = CountBolt;
  }

  TRecordModeler R;
  TDieTail Shank{dsHvostovyk, &R};
};

// Profiles ----------------------------------------------------------------------------------------

TEST_F(DieTail, SketchProfilesAreClosedHalvesWithTheirAxis)
{
  // threaded: the thread with its undercut (both corners rounded by 0.5),
  // the shoulder, the body with its top chamfer, closed along the axis
  Kind(TDieTail::ttThread);
  Shank.dr2D_V1(0, 0, 0, 1, 0, false);
  ExpectChain(Chain(R, 1), {{0, 0},
                            {0, 10},
                            {1, 11},
                            {29.5, 11},
                            {29.5, 10.5},
                            {30, 10},
                            {30.5, 10},
                            {31, 10.5},
                            {31, 20},
                            {90.5, 20},
                            {92, 18.5},
                            {92, 0},
                            {0, 0}});
  EXPECT_EQ(R.Count(K::kArcPoints) + R.Count(K::kArcAngles), 2);
  ExpectChain(Chain(R, 3), {{-2, 0}, {94, 0}});
  EXPECT_TRUE(CirclesOf(R, 5).empty());  // no cross-hole mark in a sketch
  EXPECT_EQ(R.Count(K::kDimL) + R.Count(K::kRough), 0);

  // flange: the chamfered flange, the filleted corner into the body; not turned
  R.Clear();
  Kind(TDieTail::ttFlange);
  Shank.dr2D_V1(0, 0, 0, 1, 0, false);
  ExpectChain(Chain(R, 1), {{0, 0},
                            {0, 32.72},
                            {1, 33.72},
                            {15, 33.72},
                            {15, 21},
                            {16, 20},  // on past the fillet's arc
                            {73.5, 20},
                            {75, 18.5},
                            {75, 0},
                            {0, 0}});
  for (const TDrawCall& m : R.Of(K::kMtr))
    EXPECT_EQ(m.Args[2], 0);
  const auto arcs = R.Of(K::kArcPoints);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(std::vector<double>(arcs[0].Args.begin(), arcs[0].Args.begin() + 3), std::vector<double>({16, 21, 1}));
  EXPECT_TRUE(R.Of(K::kCircle).empty());  // no section in a sketch
}

TEST_F(DieTail, DrawingProfilesMirrorTheHalfAndTurnTheFlangeUpright)
{
  // the collar kind lying along x, mirrored and as is, with the edge lines
  Kind(TDieTail::ttCollar);
  Shank.dr2D_V1(0, 0, 0, 1, 31, false);
  const auto outline = Chain(R, 1);
  ASSERT_GE(outline.size(), 2u);
  EXPECT_DOUBLE_EQ(outline[1].y, -26);  // the mirrored half first
  int edges = 0;
  for (const TDrawCall& c : R.Of(K::kLine))
    edges += c.Attr == -1 && c.Args[1] > 0;
  EXPECT_EQ(edges, 5);  // collar face, end of the undercut, end of the fit part, the step, the top chamfer

  // the flange turned by 90 degrees: upright
  R.Clear();
  Kind(TDieTail::ttFlange);
  Shank.dr2D_V1(0, 0, 0, 1, 31, false);
  const auto turns = R.Of(K::kMtr);
  ASSERT_GE(turns.size(), 2u);
  EXPECT_EQ(turns[1].Args, std::vector<double>({0, 0, 90, 1}));
  EXPECT_EQ(R.Count(K::kDeleteMtr), R.Count(K::kMtr));
  Real x = 0, y = 0;
  R.R2->Transf2D.xyMtr(3, 4, x, y);
  EXPECT_DOUBLE_EQ(x, 3);  // the stack as it was
  EXPECT_DOUBLE_EQ(y, 4);
}

TEST_F(DieTail, FlangeSectionThroughABoltHole)
{
  for (Integer bolts : {6, 0}) {
    SCOPED_TRACE(bolts);
    R.Clear();
    Kind(TDieTail::ttFlange, bolts);
    Shank.dr2D_V1(0, 0, 0, 1, 31, false);
    // the section's boundary, twice: once as a line, once closing the hatch
    int boundary = 0;
    for (const TDrawCall& c : R.Of(K::kLine))
      boundary += c.Attr == 5;
    EXPECT_GE(boundary, 1);
    const auto hatches = R.Of(K::kHatch);
    ASSERT_EQ(hatches.size(), 1u);
    EXPECT_EQ(hatches[0].Args, std::vector<double>({45, 2}));
    EXPECT_EQ(R.Count(K::kEndObj), 1);
    // the hole drawn upwards from (26.86, 0) in its own frame (u up the axis): the
    // bore's walls (radius 3.5) 8 long, the counterbore's (4.9) on to the face at 15
    ASSERT_GE(R.Count(K::kMtr), 3);
    EXPECT_EQ(R.Of(K::kMtr)[2].Args, std::vector<double>({26.86, 0, 90, 1}));
    int bore = 0, head = 0;
    for (const TDrawCall& c : R.Of(K::kLine)) {
      const auto& a = c.Args;
      bore += a[0] == 0 && a[2] == 8 && std::fabs(a[1]) == 3.5 && a[3] == a[1];
      head += a[0] == 8 && a[2] == 15 && std::fabs(std::fabs(a[1]) - 4.9) < 1e-9 && a[3] == a[1];
    }
    EXPECT_EQ(bore, 2);
    EXPECT_EQ(head, 2);
  }
}

TEST_F(DieTail, TopViewHolesAtWholeDegreeSteps)
{
  struct TCase {
    Integer Bolts;
    std::vector<double> Angles;
  };
  const TCase cases[] = {
      {6, {60, 120, 180, 240, 300, 360}},
      {11, {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352}},
      {7, {51, 102, 153, 204, 255, 306, 357}},
      {0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bolts);
    R.Clear();
    Kind(TDieTail::ttFlange, c.Bolts);
    Shank.dr2D_V2(0, 0, 0, 1, 1, false);
    const auto holes = CirclesOf(R, 4.9);
    ASSERT_EQ(holes.size(), c.Angles.size());
    for (size_t i = 0; i < holes.size(); ++i) {
      const double a = c.Angles[i] * M_PI / 180;
      EXPECT_NEAR(holes[i][0], 26.86 * std::cos(a), 1e-9) << i;
      EXPECT_NEAR(holes[i][1], 26.86 * std::sin(a), 1e-9) << i;
    }
    EXPECT_EQ(CirclesOf(R, 26.86), std::vector<std::vector<double>>({{0, 0, 3}}));
  }
  // the other kinds have no top view
  R.Clear();
  Kind(TDieTail::ttCollar);
  Shank.dr2D_V2(0, 0, 0, 1, 1, false);
  EXPECT_TRUE(R.Calls.empty());
}

TEST_F(DieTail, AbsentOrUnknownShankDrawsNothing)
{
  Kind(TDieTail::ttFlange);
  DieControlModel.SetExistDet(dsHvostovyk, 0);
  Shank.dr2D_V1(0, 0, 0, 1, 31, true);
  Shank.dr2D_V2(0, 0, 0, 1, 1, true);
  Shank.dr2D();
  EXPECT_TRUE(R.Calls.empty());

  DieControlModel.SetExistDet(dsHvostovyk, 23);
  Shank.Type = 3;
  Shank.dr2D_V1(0, 0, 0, 1, 31, true);
  EXPECT_TRUE(R.Of(K::kLine).empty());
  EXPECT_EQ(R.Count(K::kMtr), R.Count(K::kDeleteMtr));
}

// Drawings ----------------------------------------------------------------------------------------

TEST_F(DieTail, FlangeDrawing)
{
  Kind(TDieTail::ttFlange);
  Shank.dr2D();
  const auto sheets = R.Of(K::kLeafStampView1);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].Ints[0], 23);
  ASSERT_EQ(sheets[0].Args.size(), 2u);
  EXPECT_DOUBLE_EQ(sheets[0].Args[0], 83.72);
  EXPECT_DOUBLE_EQ(sheets[0].Args[1], -55);
  std::vector<std::vector<double>> views;  // all but the bolt hole's own frames
  for (const TDrawCall& m : R.Of(K::kMtr))
    if (m.Args[0] == 0)
      views.push_back(m.Args);
  EXPECT_EQ(views, std::vector<std::vector<double>>({{0, 0, 0, 1}, {0, 0, 90, 1}, {0, -50 - 33.72, 0, 1}}));

  // the top view's circles
  EXPECT_EQ(CirclesOf(R, 26.86).size(), 1u);
  for (double r : {33.72, 18.5, 20.0})
    EXPECT_EQ(CirclesOf(R, r), std::vector<std::vector<double>>({{0, 0, 1}})) << r;
  EXPECT_EQ(CirclesOf(R, 4.9).size(), 6u);

  const auto texts = R.Of(K::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text.toUtf8(), "6 отв.");
  EXPECT_NEAR(texts[0].Args[0], -51.72, 1e-9);
  EXPECT_EQ(texts[0].Args[1], -17);
  EXPECT_EQ(texts[0].Args[3], 5);

  const TDim body = DimOf(R, 40), flange = DimOf(R, 67.44), length = DimOf(R, 75);
  EXPECT_EQ(body.Offset, 7);
  EXPECT_EQ(body.Prefix + body.Tolerance, "&02h7");
  EXPECT_EQ(body.y1, 73.5);
  EXPECT_EQ(flange.Offset, -25);
  EXPECT_EQ(flange.Prefix + flange.Tolerance, "&02n6");
  EXPECT_NEAR(length.Offset, -33.72, 1e-9);
  std::vector<double> sevens;  // the bolt hole's diameter and the counterbore's depth
  for (const TDrawCall& d : R.Of(K::kDimL))
    if (d.Args[0] == 7)
      sevens.push_back(d.Args[1] + d.Args[2]);
  EXPECT_EQ(sevens, std::vector<double>({-10, -5}));
  EXPECT_EQ(DimOf(R, 9.8).Offset, 22);           // counterbore diameter
  EXPECT_EQ(DimOf(R, 1).Suffix, "&04~45&01");  // flange chamfer
  EXPECT_EQ(R.Count(K::kRough), 4);

  const auto close = R.Of(K::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(close[0].Texts[0].toUtf8(), TDemStr[14].toUtf8());
  EXPECT_EQ(close[0].Texts[0].toUtf8(), " Неуказанные предельные отклонения по H14, h14, Js14");
  EXPECT_EQ(close[0].Texts[1].toUtf8(), " Технические требования  по ГОСТ16722-71");
  EXPECT_TRUE(close[0].Texts[2].toUtf8().empty() && close[0].Texts[3].toUtf8().empty());
}

TEST_F(DieTail, ThreadedAndCollarDrawings)
{
  Kind(TDieTail::ttThread);
  Shank.dr2D();
  ASSERT_EQ(R.Count(K::kLeafStampView1), 1);
  EXPECT_EQ(R.Of(K::kLeafStampView1)[0].Args, std::vector<double>({0, -20}));
  const TDim thread = DimOf(R, 22), threadLen = DimOf(R, 31), total = DimOf(R, 92);
  EXPECT_EQ(thread.Offset, -10);
  EXPECT_EQ(thread.Prefix + "|" + thread.Suffix, "M|&04~2");
  EXPECT_EQ(threadLen.Offset, -30);
  EXPECT_EQ(threadLen.Tolerance, "h12");
  EXPECT_EQ(total.Offset, -46);
  EXPECT_EQ(total.Tolerance, "h14");
  // the cross hole: its far edge 20 beyond the thread's end
  EXPECT_EQ(CirclesOf(R, 5), std::vector<std::vector<double>>({{46, 0, 2}}));
  EXPECT_EQ(DimOf(R, 20).Offset, -21);
  EXPECT_EQ(R.Count(K::kRough), 0);
  EXPECT_EQ(R.Count(K::kCloseViewTDemCloseLeaf), 1);

  R.Clear();
  Kind(TDieTail::ttCollar);
  Shank.dr2D();
  EXPECT_EQ(R.Of(K::kLeafStampView1)[0].Args, std::vector<double>({0, -20}));
  const TDim fit = DimOf(R, 44);
  EXPECT_EQ(fit.Offset, -7);
  EXPECT_EQ(fit.x1, 26);
  EXPECT_EQ(fit.Prefix + fit.Tolerance, "&02n6");
  EXPECT_EQ(DimOf(R, 52).Tolerance, "h12");  // collar diameter
  // the 45 degree step: the one angle about (31, 20) (the groove detail has its own about its origin)
  int steps = 0;
  for (const TDrawCall& a : R.Of(K::kDimA))
    if (a.Args[a.Args.size() - 2] == 31 && a.Args.back() == 20) {
      ++steps;
      EXPECT_EQ(a.Args[0], 45);
      EXPECT_EQ(a.Args[1], 90);
      EXPECT_EQ(a.Args[2], 15);
    }
  EXPECT_EQ(steps, 1);
  // the callout at the undercut, its shelf with the letter
  EXPECT_EQ(CirclesOf(R, 3), std::vector<std::vector<double>>({{7.5, 22, 2}, {7.5, 22, 2}}));
  const auto shelves = R.Of(K::kShelf);
  ASSERT_EQ(shelves.size(), 1u);
  EXPECT_EQ(shelves[0].Args[0], 9);
  EXPECT_EQ(shelves[0].Args[1], 32);
  EXPECT_EQ(shelves[0].Texts[0].toUtf8(), "A");
  // the groove detail, four times enlarged, below the view
  bool detail = false;
  for (const TDrawCall& m : R.Of(K::kMtr))
    detail |= m.Args == std::vector<double>({31, -112, 0, 4});
  EXPECT_TRUE(detail);
  bool caption = false;
  for (const TDrawCall& t : R.Of(K::kText))
    caption |= t.Text.toUtf8().rfind("A (развернуто)", 0) == 0;
  EXPECT_TRUE(caption);
  EXPECT_EQ(R.Count(K::kRough), 4);
}

// Bodies ------------------------------------------------------------------------------------------

/// A kernel modeler with the body list emptied around each test.
class DieTailBody : public DieTail
{
protected:
  void SetUp() override
  {
    DieTail::SetUp();
    P7K::ADP.Clear(true);
    Shank.SetModeler(M);
  }
  void TearDown() override
  {
    FreeLastTool();
    P7K::ADP.Clear(true);
    DieTail::TearDown();
  }
  /// The last bolt hole's cutting tool stays with the modeler; the saved
  /// bodies go with the list.
  void FreeLastTool()
  {
    PkSolid* tool = M.getCutSolid();
    M.R3->ICutSolid = nullptr;
    if (tool && tool != M.getSolid() && tool != M.getLastSolid() && tool->GetUseCount() == 0)
      delete tool;
  }
  /// Builds the body; the one solid saved, or null.
  const PkSolid* Build()
  {
    FreeLastTool();
    P7K::ADP.Clear(true);
    Shank.dr3D(0);
    EXPECT_EQ(P7K::ADP.StorageCount(), 1);
    return P7K::ADP.StorageCount() == 1 ? P7K::ADP.StorageItem(0).Body : nullptr;
  }

  P7K::TModelerP7K M;
};

/// The flange shank's revolved profile (hole 40): the chamfered flange, the
/// body, the top chamfer and the fillet of radius 1 under the body, by Pappus.
double FlangeRevolved()
{
  const double r1 = 32.72, r2 = 33.72;
  const double chamfer = M_PI / 3 * (r1 * r1 + r1 * r2 + r2 * r2);
  const double flange = M_PI * r2 * r2 * 14, body = M_PI * 400 * 58.5;
  const double top = M_PI / 3 * 1.5 * (400 + 20 * 18.5 + 18.5 * 18.5);
  const double spandrel = 1 - M_PI / 4, centroid = 20 + (10 - 3 * M_PI) / (12 - 3 * M_PI);
  return chamfer + flange + body + top + 2 * M_PI * centroid * spandrel;
}

TEST_F(DieTailBody, FlangeBodyWithItsCounterboredHoles)
{
  const double hole = M_PI * (4.9 * 4.9 * 7 + 3.5 * 3.5 * 8);
  EXPECT_NEAR(FlangeRevolved(), 128764.44, 1);
  struct TCase {
    Integer Bolts;
    double Volume;
  };
  for (const TCase& c : {TCase{6, 123749.14}, TCase{11, 119569.72}, TCase{0, FlangeRevolved()}}) {
    SCOPED_TRACE(c.Bolts);
    Kind(TDieTail::ttFlange, c.Bolts);
    const PkSolid* s = Build();
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(CalculateVolume(*s), c.Volume, 1);
    EXPECT_NEAR(CalculateVolume(*s), FlangeRevolved() - c.Bolts * hole, 1);
    if (c.Bolts == 11) {
      // the counterbore of bolt 1 at 32 degrees, 3 below the face; none at 16 degrees
      const double a = 32 * M_PI / 180, b = 16 * M_PI / 180;
      EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(26.86 * std::cos(a), 26.86 * std::sin(a), -3)), pl_Outside);
      EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(26.86 * std::cos(b), 26.86 * std::sin(b), -3)), pl_Inside);
      // the bore below it, 3.5 wide: 4 off its axis is solid at 12 below the face
      const double x = 26.86 * std::cos(a), y = 26.86 * std::sin(a);
      EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(x, y, -12)), pl_Outside);
      EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(x + 4 * std::cos(a), y + 4 * std::sin(a), -12)), pl_Inside);
    }
  }
}

TEST_F(DieTailBody, OriginOnTheAxisAtTheUpperBaseFace)
{
  struct TCase {
    const char* Name;
    TDieTail::TTailType Type;
    double Below, Above, Diameter;
  };
  const TCase cases[] = {
      {"threaded", TDieTail::ttThread, -31, 61, 40},  // origin at a = ThreadLen
      {"collar", TDieTail::ttCollar, -32, 60, 52},    // at a = Base.UpThickness
      {"flange", TDieTail::ttFlange, -15, 60, 67.44},  // at a = CollarHeight
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Kind(c.Type, 0);
    const PkSolid* s = Build();
    ASSERT_NE(s, nullptr);
    PkCube b;
    s->GetGabarit(b);
    EXPECT_NEAR(b.pmin.z, c.Below, 1e-6);
    EXPECT_NEAR(b.pmax.z, c.Above, 1e-6);
    EXPECT_NEAR(b.GetLengthX(), c.Diameter, 1e-6);
    EXPECT_NEAR(b.GetLengthY(), c.Diameter, 1e-6);
  }
  // the threaded body: the thread 22 across on a 20 mm stretch below the origin
  Kind(TDieTail::ttThread);
  const PkSolid* s = Build();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(10.9, 0, -15)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(11.1, 0, -15)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*s, PkCartPoint3D(19.9, 0, 15)), pl_Inside);
}

TEST_F(DieTailBody, BoreForAStandardCrossArm)
{
  Kind(TDieTail::ttFlange, 0);
  const PkCartPoint3D onAxis(0, 0, 10), offAxis(7, 0, 10);
  {
    const PkSolid* s = Build();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ClassifyPoint(*s, onAxis), pl_Inside);  // no cross arm, no bore
  }
  testdie::TRoundCrossArm arm(0, 0, 3);
  arm.CA().OustCrossArmRadius = 6;
  arm.CA().OustCrossArmLen = 30;
  struct TCase {
    TypeCrossArm Type;
    PkePointLocation Axis;
  };
  for (const TCase& c : {TCase{caTypicalRect, pl_Outside}, TCase{caTypicalCircle, pl_Outside},
                         TCase{caRubber, pl_Inside}}) {
    SCOPED_TRACE(int(c.Type));
    arm.CA().Type = c.Type;
    const PkSolid* s = Build();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ClassifyPoint(*s, onAxis), c.Axis);
    EXPECT_EQ(ClassifyPoint(*s, offAxis), pl_Inside);
    if (c.Type == caTypicalRect) {
      // radius 6.5, 30 deep from the face: the whole flange and 30 of the body
      EXPECT_NEAR(CalculateVolume(*s), FlangeRevolved() - M_PI * 6.5 * 6.5 * 45, 1);
    }
  }
}

TEST_F(DieTailBody, AbsentOrUnknownShankBuildsNothing)
{
  Kind(TDieTail::ttFlange);
  DieControlModel.SetExistDet(dsHvostovyk, 0);
  Shank.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
  DieControlModel.SetExistDet(dsHvostovyk, 23);
  Shank.Type = 3;
  Shank.dr3D(0);
  EXPECT_EQ(P7K::ADP.StorageCount(), 0);
}

}  // namespace
