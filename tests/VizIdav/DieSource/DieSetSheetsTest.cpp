// The sheets of the six plates between the bases and of the two bases, the
// upper backing plate's section profile, and the sizes each sheet takes
// from the dimension collector while the bodies are built in parallel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseDet/TDemStr.h"
#include "Service/Cuthole/Cuthole.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"
#include "VizIdav/DieSource/DieSet/DieSetSheets.h"
#include "tests/VizIdav/DieSource/SheetTestKit.h"
#include "tests/VizIdav/DieSource/TestDie.h"

#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "platform/p7k/PkSolid.h"

namespace {

using K = TDrawCall;
using Points = std::vector<std::vector<double>>;

/// What one sheet recorded, from its leaf stamp to the next one.
struct TSheetCalls {
  Integer Detail = 0;
  std::vector<double> Shift;
  Points Line;
  Integer Direct = 0;
  std::string Letter;
  std::vector<double> Section;  ///< x, y, angle, scale of the section view
  Integer Layer = 0;
  std::vector<std::string> Requirements;
  std::vector<double> Frame;  ///< the first two linear dimensions: width, height
};

std::vector<TSheetCalls> Sheets(const TRecordModeler& R)
{
  std::vector<TSheetCalls> r;
  for (const TDrawCall& c : R.Calls) {
    if (c.Kind == K::kLeafStampXY) {
      r.emplace_back();
      r.back().Detail = c.Ints.at(0);
      r.back().Shift = c.Args;
      continue;
    }
    if (r.empty())
      continue;
    TSheetCalls& s = r.back();
    switch (c.Kind) {
      case K::kACT: s.Line.push_back(c.Args); break;
      case K::kDrawCut:
        s.Direct = c.Ints.at(0);
        s.Letter = c.Texts.at(0).toUtf8();
        break;
      case K::kACutView7: s.Section = c.Args; break;
      case K::kLayer: s.Layer = c.Ints.at(0); break;
      case K::kCloseViewTDemCloseLeaf:
        for (const TString& t : c.Texts)
          s.Requirements.push_back(t.toUtf8());
        break;
      case K::kDimL:
        if (s.Frame.size() < 2)
          s.Frame.push_back(c.Args.at(0));
        break;
      default: break;
    }
  }
  return r;
}

std::vector<Integer> Details(const std::vector<TSheetCalls>& S)
{
  std::vector<Integer> r;
  for (const TSheetCalls& s : S)
    r.push_back(s.Detail);
  return r;
}

void SetColumnCase()
{
  vUpPress = true;
  DirectionPress = 1;
  TypePlaceColumn = 1;
}

/// The test die with the plates and the bases drawing into a recorder.
class DieSetSheets : public ::testing::Test
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    ArraysParameter::X[14] = 50;
    ArraysParameter::R[1] = 12;
    ArraysParameter::R[4] = 10;
    PlaneDirect.R35 = 20;
    Tail.X = -30;
    Tail.Y = 10;
    ADimension3D.ASizePoint.Clear();
    ADimension3D.Gabaryt.clear();
    Slab.SetModeler(R);
    Base.SetModeler(R);
  }
  void TearDown() override
  {
    // The recorder goes with the test: no part object keeps it.
    for (TDetail* d : std::vector<TDetail*>{&Slab, &Base, &Bufer})
      d->DropModeler();
    ADimension3D.ASizePoint.Clear();
    ADimension3D.Gabaryt.clear();
    testdie::SetTestDie();
  }
  TSheetRecorder R;
};

const std::string FirstReq = " 58...60 HRCэ", SecondReq = " Исполнить по пуансонам с зазором",
                  BackingReq = " 44...48 HRCэ";

}  // namespace

TEST_F(DieSetSheets, SixPlateSheetsInBuildOrder)
{
  ASSERT_EQ(TDemStr[21].toUtf8(), FirstReq);
  ASSERT_EQ(TDemStr[22].toUtf8(), SecondReq);
  ASSERT_EQ(TDemStr[16].toUtf8(), BackingReq);
  Slab.dr2D();
  const auto S = Sheets(R);
  ASSERT_EQ(Details(S), (std::vector<Integer>{7, 5, 9, 3, 2, 10}));
  const std::vector<Integer> directs = {1, -1, 1, -1, -1, -1}, layers = {2, 1, 2, 2, 1, 2};
  const std::vector<std::vector<std::string>> reqs = {{FirstReq, SecondReq, "", ""}, {FirstReq, SecondReq, "", ""},
                                                      {"", "", "", ""},           {"", "", "", ""},
                                                      {BackingReq, "", "", ""},   {BackingReq, "", "", ""}};
  // Shifts by hand: Slab -100..100 x -80..80, 30 thick; Base -125..125 x
  // -100..100, 40 thick; punch holders 25; the stripper's RU.y 80.
  const Points shifts = {{100, -160}, {100, -160}, {120, -135}, {120, -140}, {110, -150}, {120, -150}};
  const std::vector<double> sectionDy = {130, 160, 35, 140, 150, 50};
  for (size_t i = 0; i < S.size(); ++i) {
    SCOPED_TRACE(S[i].Detail);
    EXPECT_EQ(S[i].Direct, directs[i]);
    EXPECT_EQ(S[i].Layer, layers[i]);
    EXPECT_EQ(S[i].Letter, "\u0410");
    EXPECT_EQ(S[i].Requirements, reqs[i]);
    EXPECT_EQ(S[i].Shift, shifts[i]);
    ASSERT_EQ(S[i].Section.size(), 4u);
    EXPECT_EQ(S[i].Section, (std::vector<double>{shifts[i][0], shifts[i][1] + sectionDy[i], 0, 1}));
  }
  // The lower die plate's line steps from the screw row to the pin row.
  EXPECT_EQ(S[1].Line, (Points{{-120, 50}, {77, 50}, {77, 65}, {120, 65}}));
  // The upper die plate's line: the plate's own width outside the column case.
  ASSERT_EQ(S[0].Line.size(), 8u);
  EXPECT_EQ(S[0].Line.front(), (std::vector<double>{-100, 80}));
  EXPECT_EQ(S[0].Line[1], (std::vector<double>{-89, 80}));  // pillar -105 + bush 12 + 4
  EXPECT_EQ(S[0].Line.back(), (std::vector<double>{100, -80}));
  EXPECT_EQ(S[2].Line, (Points{{-120, 50}, {-77, 50}, {-77, 65}, {93, 65}, {120, 65}}));
  // The lower holder and the lower backing plate share their line.
  const Points lower = {{-145, 80}, {-93, 80}, {-93, 50}, {78, 50}, {78, 65}, {93, 65}, {93, -80}, {150, -80}};
  EXPECT_EQ(S[3].Line, lower);
  EXPECT_EQ(S[4].Line, lower);
  EXPECT_EQ(S[5].Line,
            (Points{{-120, 80}, {-97, 80}, {-97, 50}, {78, 50}, {78, 65}, {93, 65}, {93, -80}, {120, -80}}));
}

TEST_F(DieSetSheets, PlacementsFollowTheRightOutlines)
{
  // The lower holder's section view goes by the stripper, not by the
  // holder's own outline; the upper die plate's line spans the bases in the
  // column case.
  SlabPress.RU.y = 90;
  Slab.RU.y = 70;
  SetColumnCase();
  Slab.dr2D();
  const auto S = Sheets(R);
  ASSERT_EQ(S.size(), 6u);
  EXPECT_EQ(S[3].Section.at(1) - S[3].Shift.at(1), 150);
  EXPECT_EQ(S[0].Line.front().at(0), -145);
  EXPECT_EQ(S[0].Line.back().at(0), 145);
}

TEST_F(DieSetSheets, AbsentPlatesGetNoSheet)
{
  testdie::SetPresent(3, false);
  Slab.dr2D();
  EXPECT_EQ(Details(Sheets(R)), (std::vector<Integer>{7, 5, 9, 2, 10}));
  R.Clear();
  for (Integer d : {7, 5, 9, 2, 10})
    testdie::SetPresent(d, false);
  Slab.dr2D();
  Base.dr2D();
  EXPECT_EQ(R.Count(K::kLeafStampXY), 2);  // the bases only
  R.Clear();
  Slab.SlabUp_dr2D();
  EXPECT_TRUE(R.Calls.empty());
}

TEST_F(DieSetSheets, BaseSheets)
{
  Base.dr2D();
  const auto S = Sheets(R);
  ASSERT_EQ(Details(S), (std::vector<Integer>{1, 11}));
  EXPECT_EQ(S[0].Shift, (std::vector<double>{125, -50 - 70}));
  // The lower base's pins stand at the rails' x, as the lower plates' do:
  // it shares their line.
  EXPECT_EQ(S[0].Line, (Points{{-145, 80},
                               {-93, 80},  // pillar -105 + R1 12
                               {-93, 50},
                               {78, 50},  // right rail 85 - pin 3 - 4
                               {78, 65},
                               {93, 65},  // 85 + 3 + 5
                               {93, -80},
                               {150, -80}}));
  EXPECT_EQ(S[0].Direct, -1);
  EXPECT_EQ(S[0].Letter, "\u0410");
  EXPECT_EQ(S[0].Section, (std::vector<double>{125, -120 + 160, 0, 1}));
  EXPECT_EQ(S[0].Layer, 2);
  EXPECT_EQ(S[0].Requirements, (std::vector<std::string>{"", "", "", ""}));

  EXPECT_EQ(S[1].Shift, (std::vector<double>{125, -170}));
  EXPECT_EQ(S[1].Line, (Points{{-145, 80},
                               {-92, 80},  // pillar -105 + R4 10 + 3
                               {-92, 50},
                               {-30, 50},  // the shank
                               {-30, 10},
                               {9, 10},  // R35 20 - R20 8 - 3
                               {9, -65},
                               {31, -65},
                               {31, -80},
                               {155, -80}}));
  EXPECT_EQ(S[1].Direct, 1);
  EXPECT_EQ(S[1].Section, (std::vector<double>{125, -170 + 30, 0, 1}));
  EXPECT_EQ(S[1].Requirements, (std::vector<std::string>{"", "", "", ""}));

  R.Clear();
  testdie::SetPresent(dsOsnovaUp, false);
  Base.dr2D();
  EXPECT_EQ(Details(Sheets(R)), (std::vector<Integer>{1}));
}

// The upper base's line runs along the tail's axis and steps to the pin row
// 3 mm clear of the pin (R35 20 - R20 8 - 3 = 9). Where the tail's axis
// stands past that, the line never runs back along the tail's leg: it steps
// down at the pin's centre, or at the axis when the pin's centre lies
// before it, and a pin wholly before the axis is left uncut.
TEST_F(DieSetSheets, TheUpperBasesLineNeverRunsBack)
{
  const struct {
    Real TailX;
    Points Middle;  // from the screw row to the pillar row
  } Cases[] = {
      {-30, {{-30, 50}, {-30, 10}, {9, 10}, {9, -65}, {31, -65}, {31, -80}}},
      {15, {{15, 50}, {15, 10}, {20, 10}, {20, -65}, {31, -65}, {31, -80}}},
      {25, {{25, 50}, {25, -65}, {31, -65}, {31, -80}}},
      {40, {{40, 50}, {40, -80}}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.TailX);
    Tail.X = c.TailX;
    R.Clear();
    Base.dr2D();
    const auto S = Sheets(R);
    ASSERT_EQ(S.size(), 2u);
    Points expected = {{-145, 80}, {-92, 80}, {-92, 50}};
    expected.insert(expected.end(), c.Middle.begin(), c.Middle.end());
    expected.push_back({155, -80});
    EXPECT_EQ(S[1].Line, expected);
    // Every leg along the line runs forward, none has no length.
    for (std::size_t i = 0; i + 1 < S[1].Line.size(); ++i) {
      const auto &a = S[1].Line[i], &b = S[1].Line[i + 1];
      EXPECT_TRUE(a[1] == b[1] ? a[0] < b[0] : a[0] == b[0]) << "leg " << i;
    }
  }
}

// The upper backing plate's section profile ------------------------------------------------------

TEST_F(DieSetSheets, UpperBackingPlateProfile)
{
  THole3DParam H(R);
  PlateUpThickness = 10;
  drPlytkaVerhnyaRozr(R, H, 0, 0, 0, 1, 0, true);
  const auto& C = R.Calls;
  ASSERT_FALSE(C.empty());
  EXPECT_EQ(C.front().Kind, K::kMtr);
  EXPECT_EQ(C.front().Args, (std::vector<double>{0, 0, 0, 1}));
  size_t hatch = 0;
  while (hatch < C.size() && C[hatch].Kind != K::kHatch)
    ++hatch;
  ASSERT_LT(hatch, C.size());
  EXPECT_EQ(C[hatch].Ints, (std::vector<Integer>{0}));
  EXPECT_EQ(C[hatch].Args, (std::vector<double>{45, 3}));

  // The boundary: the plate rectangle, then both hole sections, each drawn
  // along y in its own frame (u along the hole, v across).
  std::vector<std::vector<double>> frames;
  size_t end = hatch;
  while (end < C.size() && C[end].Kind != K::kEndObj)
    ++end;
  ASSERT_LT(end, C.size());
  for (size_t i = hatch; i < end; ++i)
    if (C[i].Kind == K::kMtr)
      frames.push_back(C[i].Args);
  EXPECT_EQ(frames, (std::vector<std::vector<double>>{{-85, 0, 90, 1}, {85, 0, 90, 1}}));
  const TContour& boundary = R.R2->HatchContour;
  ASSERT_GT(boundary.Count, 4);
  TRect2D plate, holes;
  plate.SetEmpty();
  holes.SetEmpty();
  Integer entry = 0, exit = 0;
  for (Integer i = 0; i < boundary.Count; ++i) {
    TRect2D b;
    boundary.GetSegment(i)->Rect(b);
    if (i < 4) {
      plate.Add(b);
      continue;
    }
    holes.Add(b);
    const bool sloped = b.RU.x - b.LD.x > 1e-9 && b.RU.y - b.LD.y > 1e-9;
    entry += sloped && std::abs(b.LD.x) < 1e-9;
    exit += sloped && std::abs(b.RU.x - 10) < 1e-9;
  }
  EXPECT_TRUE(plate.LD == TPoint2D(-100, 0) && plate.RU == TPoint2D(100, 10));
  // Both bores r 4 over 10; the pin hole's chamfers widen it to 5 at the faces.
  EXPECT_TRUE(holes.LD == TPoint2D(0, -5) && holes.RU == TPoint2D(10, 5));
  EXPECT_EQ(entry, 2);  // the pin hole's two halves only
  EXPECT_EQ(exit, 2);

  const auto dims = R.Of(K::kDimL);
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0].Args.at(0), 10);
  std::vector<std::string> texts;
  for (const TString& t : dims[0].Texts)
    texts.push_back(t.toUtf8());
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), (std::vector<std::string>{"", "h9", ""}));
  const auto signs = R.Of(K::kRough);
  ASSERT_EQ(signs.size(), 2u);
  EXPECT_EQ(signs[0].Args, (std::vector<double>{-15, 10, 90}));
  EXPECT_EQ(signs[1].Args, (std::vector<double>{-5, 0, -90}));
  for (const TDrawCall& s : signs) {
    EXPECT_EQ(s.Ints, (std::vector<Integer>{zrNoProcessingType}));
    EXPECT_EQ(s.Texts.at(0).toUtf8(), "0,8");
  }
  EXPECT_EQ(R.R2->Transf2D.Level(), 0);

  R.Clear();
  drPlytkaVerhnyaRozr(R, H, 0, 0, 0, 1, 0, false);
  EXPECT_EQ(R.Count(K::kDimL), 0);
  EXPECT_EQ(R.Count(K::kRough), 0);

  // No body, no profile: an absent plate of no thickness, a present one of a sliver.
  for (const auto& [present, T] : std::vector<std::pair<bool, double>>{{false, 0}, {true, 1e-6}, {false, 10}}) {
    R.Clear();
    testdie::SetPresent(dsPlytkaUp, present);
    PlateUpThickness = T;
    drPlytkaVerhnyaRozr(R, H, 0, 0, 0, 1, 0, true);
    EXPECT_TRUE(R.Calls.empty()) << present << " " << T;
    EXPECT_EQ(R.R2->Transf2D.Level(), 0);
  }
}

// Sizes of each part on its own sheet -----------------------------------------------------------

namespace {

/// The plates and the bases built on kernel modelers, then drawn into the
/// recorder.
class DieSetSheetSizes : public DieSetSheets
{
protected:
  void SetUp() override
  {
    DieSetSheets::SetUp();
    DieCfg.Puansons.Clear();
    P7K::ADP.Clear(true);
  }
  void TearDown() override
  {
    PkSolid* tool = Bases.getCutSolid();
    Bases.R3->ICutSolid = nullptr;
    if (tool && tool != Bases.getSolid() && tool != Bases.getLastSolid() && tool->GetUseCount() == 0)
      delete tool;
    P7K::ADP.Clear(true);
    DieSetSheets::TearDown();
  }
  /// The bases' job and the six plate sub-jobs on Threads threads.
  void Build(Integer Threads)
  {
    static P7K::TModelerP7K plates;  // the sub-jobs copy its registry
    Slab.SetModeler(plates);
    Base.SetModeler(Bases);
    std::vector<testdie::TBuildJob> jobs{{&Base, 0}};
    for (const testdie::TBuildJob& j : testdie::SubJobs(Slab))
      jobs.push_back(j);
    ASSERT_EQ(testdie::Dispatch(jobs, Threads), 0);
    Slab.SetModeler(R);
    Base.SetModeler(R);
  }
  P7K::TModelerP7K Bases;
};

}  // namespace

TEST_F(DieSetSheetSizes, EachSheetShowsItsOwnPartsOutline)
{
  SetColumnCase();
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  constexpr int Rounds = 4;  // the checked builds run each round many times slower
#else
  constexpr int Rounds = 20;
#endif
  const std::vector<std::vector<double>> frames = {{250, 200}, {200, 160}, {200, 160}, {200, 160},
                                                   {200, 200}, {200, 160}, {250, 200}, {250, 200}};
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(round);
    P7K::ADP.Clear(true);
    Build(8);
    R.Clear();
    Slab.dr2D();
    Base.dr2D();
    const auto S = Sheets(R);
    ASSERT_EQ(Details(S), (std::vector<Integer>{7, 5, 9, 3, 2, 10, 1, 11}));
    for (size_t i = 0; i < S.size(); ++i)
      EXPECT_EQ(S[i].Frame, frames[i]) << S[i].Detail;
  }
}

TEST_F(DieSetSheetSizes, ChainsHoldOnlyTheSheetsOwnPoints)
{
  Build(1);
  // Points of other details with coordinates no part of the die has.
  ADimension3D.Add2D(333, 444, TDetailCode(5, 0), Str());
  ADimension3D.Add2D(555, 666, TDetailCode(dsOsnovaDn, 0), Str());
  R.Clear();
  Slab.SlabUp_dr2D();
  for (const TDrawCall& c : R.Of(K::kDimL))
    for (double v : {333.0, 444.0, 555.0, 666.0})
      EXPECT_NE(c.Args.at(0), v);
  // Its own point shows.
  ADimension3D.Add2D(77, 33, TDetailCode(7, 0), Str());
  R.Clear();
  Slab.SlabUp_dr2D();
  bool own = false;
  for (const TDrawCall& c : R.Of(K::kDimL))
    own = own || c.Args.at(0) == 77;
  EXPECT_TRUE(own);
}

TEST_F(DieSetSheetSizes, AHandDrawnPlanDoesNotReachAnotherPlatesSheet)
{
  // The buffer plates built; the lower one's sheet draws its plan by hand,
  // registering (-100, -100)-(100, 100) under detail 4; the upper one's
  // sheet still frames its own body, 200 x 160.
  testdie::SetPresent(dsBuferDn, true);
  testdie::SetPresent(dsBuferUp, true);
  Bufer.DnThickness = 12;
  Bufer.UpThickness = 10;
  Bufer.SetModeler(Bases);
  Bufer.dr3D(0);
  Bufer.SetModeler(R);
  R.SetOnlySizes2D(false);
  Bufer.dr2D();
  EXPECT_EQ(ADimension3D.GetRect2D(TDetailCode(dsBuferDn, 0)).LD.y, -100);
  const auto S = Sheets(R);
  ASSERT_EQ(Details(S), (std::vector<Integer>{dsBuferDn, dsBuferUp}));
  EXPECT_EQ(S[1].Frame, (std::vector<double>{200, 160}));
}

TEST_F(DieSetSheets, PlatesWithPunchWindowsAreCutThroughThem)
{
  // An upper cutting punch round (10, 0) of the strip's frame: its windows'
  // centre line is y = 10 on the die's plan (the strip's x, turned).
  TPuanson& punch = testdie::AddPunch();
  punch.pP = ppUp;
  punch.tP = tpCut;
  punch.tTB = TTechnologicalBase::tiCircle;
  punch.Pxc = 10;
  punch.Pr = 5;
  Slab.dr2D();
  Base.dr2D();
  const auto S = Sheets(R);
  ASSERT_EQ(Details(S), (std::vector<Integer>{7, 5, 9, 3, 2, 10, 1, 11}));
  // The die plate: past the left screw (-85 + 4 + 4) along the screw row,
  // along the windows to its pin leg, then the pin row.
  EXPECT_EQ(S[1].Line, (Points{{-120, 50}, {-77, 50}, {-77, 10}, {77, 10}, {77, 65}, {120, 65}}));
  // Every plate that carries windows crosses the window's middle along the
  // centre line; the upper backing plate and the upper base carry none.
  for (const TSheetCalls& s : S) {
    SCOPED_TRACE(s.Detail);
    Boolean across = false;
    for (std::size_t i = 0; i + 1 < s.Line.size(); ++i)
      across = across || (s.Line[i][1] == 10 && s.Line[i + 1][1] == 10 && s.Line[i][0] < 10 && s.Line[i + 1][0] > 10);
    EXPECT_EQ(across, s.Detail != 10 && s.Detail != 11);
  }
  DieCfg.Puansons.Clear();
}

// The windows' centre line follows the pressure centre's shift: the punch
// round (10, 0) of the strip stands at 10 - 8 = 2 on the plan of a die whose
// centre is shifted by -8, and the die plate's line crosses its window there.
TEST_F(DieSetSheets, TheWindowsLineFollowsThePressureCentresShift)
{
  TPuanson& punch = testdie::AddPunch();
  punch.pP = ppUp;
  punch.tP = tpCut;
  punch.tTB = TTechnologicalBase::tiCircle;
  punch.Pxc = 10;
  punch.Pr = 5;
  DieCfg.mdx = -8;
  Slab.dr2D();
  DieCfg.mdx = 0;
  DieCfg.Puansons.Clear();
  const auto S = Sheets(R);
  ASSERT_GE(S.size(), 2u);
  ASSERT_EQ(S[1].Detail, 5);
  EXPECT_EQ(S[1].Line, (Points{{-120, 50}, {-77, 50}, {-77, 2}, {77, 2}, {77, 65}, {120, 65}}));
}
