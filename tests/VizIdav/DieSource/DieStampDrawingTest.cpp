// The die's assembly drawing and specification sheet: what the drawing
// asks of a recording modeler (sheet, plan view and its holes, the section
// line and view, the layer dimensions, the callouts, the requirements), the
// callout lists, and the sheet and the specification on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieDesign/DiePunchTraits.h"
#include "VizIdav/DieSource/DieSet/DieStampDrawing.h"
#include "VizIdav/Source/Punch/TPuanson.h"
#include "tests/VizIdav/DieSource/AssemblyBoxes.h"
#include "tests/VizIdav/DieSource/RecordedLines.h"
#include "tests/VizIdav/DieSource/SheetTestKit.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "platform/zrapi/Specification.h"
#include "platform/zrapi/Text.h"

namespace {

using K = TDrawCall;
using Points = std::vector<std::vector<double>>;

/// Forgets the die bodies a build noted, so that the quantities are the
/// callouts' own.
void ForgetDieBodies() { diestampdrawing::NoteDieBodies(TArrayOf<P7K::TPart>()); }

/// The quantity of the detail's specification line; 0 without a line.
Integer LineCount(const std::vector<TPositionDetail>& Lines, Integer Detail)
{
  for (const TPositionDetail& L : Lines)
    if (L.DC == Detail)
      return L.Count;
  return 0;
}

/// The calls recorded after the first call of a kind (all of them when none).
std::vector<TDrawCall> After(const TRecordModeler& R, K::TKind kind)
{
  size_t i = 0;
  while (i < R.Calls.size() && R.Calls[i].Kind != kind)
    ++i;
  return {R.Calls.begin() + static_cast<std::ptrdiff_t>(i < R.Calls.size() ? i + 1 : 0), R.Calls.end()};
}

/// The test die with the assembly drawing into a recorder; the assembly
/// itself is present. Pillar radii R1 9, R2 10; callout column R18 5.
class DieStampDrawing : public ::testing::Test
{
protected:
  void SetUp() override
  {
    testdie::SetTestDie();
    ArraysParameter::R[1] = 9;
    ArraysParameter::R[2] = 10;
    ArraysParameter::R[18] = 5;
    ArraysParameter::R[25] = 7;
    ArraysParameter::X[11] = 0;
    ArraysParameter::Z[37] = 8;
    ControlModel.NameMarking = Str("Ш-12");
    ForgetDieBodies();
    DieStamp.SetModeler(R);
  }
  void TearDown() override
  {
    DieStamp.DropModeler();
    ForgetDieBodies();
    DieCfg.Puansons.Clear();
    DieControlModel.SetPunchRows({});
    ControlModel.NameMarking = Str();
    testdie::SetTestDie();
  }
  /// The layer dimensions: value, offset, bottom, top (all along x 100).
  std::vector<std::vector<double>> Layers() const
  {
    std::vector<std::vector<double>> r;
    for (const TDrawCall& c : After(R, K::kACutView7))
      if (c.Kind == K::kDimL) {
        EXPECT_EQ(c.Args.at(5), 100);
        EXPECT_EQ(c.Args.at(7), 100);
        r.push_back({c.Args.at(0), c.Args.at(1), c.Args.at(6), c.Args.at(8)});
      }
    return r;
  }
  TSheetRecorder R;
};

}  // namespace

TEST_F(DieStampDrawing, SheetPlanViewSectionAndRequirements)
{
  DieStamp.dr2D();
  ASSERT_FALSE(R.Calls.empty());
  // The sheet of the assembly, its view origin moved by (125, -100 - 192 - 25).
  EXPECT_EQ(R.Calls[0].Kind, K::kLeafStampXY);
  EXPECT_EQ(R.Calls[0].Ints, (std::vector<Integer>{0, 0, 1}));
  EXPECT_EQ(R.Calls[0].Args, (std::vector<double>{125, -317}));
  EXPECT_EQ(R.Calls[1].Kind, K::kSaveLeaf);
  // The plan view of the die's model from above, at the view origin.
  ASSERT_EQ(R.Count(K::kAStView7Mtr), 1);
  const TDrawCall plan = R.Of(K::kAStView7Mtr)[0];
  EXPECT_EQ(plan.Args, (std::vector<double>{125, -317, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(plan.Texts.at(1), ControlModel.D99);
  // The base's overall sizes, both offset -20 from its lower-left corner.
  const auto dims = R.Of(K::kDimL);
  ASSERT_GE(dims.size(), 2u);
  EXPECT_EQ(dims[0].Args, (std::vector<double>{200, -20, 0, 0, 0, -125, -100, -125, 100}));
  EXPECT_EQ(dims[1].Args, (std::vector<double>{250, 0, -20, 0, 0, -125, -100, 125, -100}));

  // The stepped line A through the pillar C1, the screw and pin rows.
  const Points line = {{-130, 80}, {-96, 80}, {-96, 50}, {78, 50}, {78, 65}, {93, 65}, {93, -80}, {130, -80}};
  Points got;
  for (const TDrawCall& c : R.Of(K::kACT))
    got.push_back(c.Args);
  EXPECT_EQ(got, line);
  ASSERT_EQ(R.Count(K::kDrawCut), 1);
  EXPECT_EQ(R.Of(K::kDrawCut)[0].Texts.at(0).toUtf8(), "\u0410");
  EXPECT_EQ(R.Of(K::kDrawCut)[0].Ints.at(0), 0);
  // The section view 100 + 25 + 40 above the plan, on layer 2, the local
  // system moved down by the lower base's thickness and popped again.
  ASSERT_EQ(R.Count(K::kACutView7), 1);
  EXPECT_EQ(R.Of(K::kACutView7)[0].Args, (std::vector<double>{125, -317 + 165, 0, 1}));
  const auto section = After(R, K::kACutView7);
  ASSERT_GE(section.size(), 2u);
  EXPECT_EQ(section[0].Kind, K::kLayer);
  EXPECT_EQ(section[0].Ints.at(0), 2);
  EXPECT_EQ(section[1].Kind, K::kMtr);
  EXPECT_EQ(section[1].Args, (std::vector<double>{0, -40, 0, 1}));
  EXPECT_EQ(R.Count(K::kMtr), R.Count(K::kDeleteMtr));
  EXPECT_EQ(R.R2->Transf2D.Level(), 0);

  // Every callout of both views has its specification line.
  TPositionDetails plan_(R), section_(R);
  diestampdrawing::PlanCallouts(plan_);
  diestampdrawing::SectionCallouts(section_);
  EXPECT_EQ(R.Count(K::kSpcObject), plan_.Count + section_.Count);

  // The requirements close the sheet.
  ASSERT_EQ(R.Calls.back().Kind, K::kCloseViewTDemCloseLeaf);
  std::vector<std::string> req;
  for (const TString& t : R.Calls.back().Texts)
    req.push_back(t.toUtf8());
  // No part's hardness among them.
  EXPECT_EQ(req, (std::vector<std::string>{" Маркировать - Ш-12", " Переднюю сторону штампа покрасить в желтый цвет",
                                           "", ""}));
}

TEST_F(DieStampDrawing, MarkupInTheMarkingIsLeftOutOfTheRequirement)
{
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Ш-12", " Маркировать - Ш-12"},
      {"A&03~B$x", " Маркировать - A03~Bx"},
      {"&&$$", " Маркировать - "},
      {"", " Маркировать - "},
  };
  for (const auto& [marking, line] : cases) {
    SCOPED_TRACE(marking);
    R.Clear();
    ControlModel.NameMarking = Str(marking.c_str());
    DieStamp.dr2D();
    ASSERT_EQ(R.Calls.back().Kind, K::kCloseViewTDemCloseLeaf);
    EXPECT_EQ(R.Calls.back().Texts.at(0).toUtf8(), line);
    EXPECT_EQ(ControlModel.NameMarking.toUtf8(), marking);  // kept whole
  }
}

TEST_F(DieStampDrawing, LayerDimensionsOfTheSection)
{
  // Offsets D0 125 + 35 - 100 = 60, D1 48, D2 36. Layers of the test die:
  // base 40, backing plate 10, holder 25, no buffer, die plate 30, sheet
  // 2, rails 6, stroke 50, then the upper stack from the stroke's top.
  DieStamp.dr2D();
  const std::vector<std::vector<double>> lower = {
      {40, 60, 0, 40}, {10, 48, 40, 50}, {25, 60, 50, 75}, {30, 60, 75, 105}, {2, 36, 105, 107}};
  const std::vector<std::vector<double>> upper = {
      {30, 60, 161, 191}, {16, 60, 191, 207}, {25, 60, 207, 232}, {10, 48, 232, 242}, {40, 60, 242, 282},
      {192, 72, 0, 192}};
  auto want = lower;
  want.push_back({6, 48, 105, 111});  // rails beside the sheet, on the die plate
  want.push_back({50, 48, 111, 161}); // the stroke from the rails' top
  want.insert(want.end(), upper.begin(), upper.end());
  EXPECT_EQ(Layers(), want);
  // The sheet's 2 (2.45 long, 1 to spare) does not fit between its arrows:
  // its text is offset beyond the lower one (kind 2), since 2.5 past the
  // upper arrow it would stand on the extension lines at the rails' top
  // (111, 109.5 to 111.95 along); every other value fits and is not offset.
  auto offsets = [&] {
    std::vector<Integer> r;
    for (const TDrawCall& c : After(R, K::kACutView7))
      if (c.Kind == K::kDimL)
        r.push_back(c.Ints.at(0));
    return r;
  };
  std::vector<Integer> kinds(want.size(), 0);
  kinds[4] = -1;
  EXPECT_EQ(offsets(), kinds);

  // Without the rigid stripper both start on the sheet's top, and the
  // sheet's value stands above it, clear of the rails' ends at 107 and 113.
  testdie::SetPresent(dsPryzymZorstkyj, false);
  R.Clear();
  DieStamp.dr2D();
  const auto got = Layers();
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(got[5], (std::vector<double>{6, 48, 107, 113}));
  EXPECT_EQ(got[6], (std::vector<double>{50, 48, 107, 157}));
  kinds[4] = 1;
  EXPECT_EQ(offsets(), kinds);
}

TEST_F(DieStampDrawing, PillarHolesByTheColumnLayout)
{
  // Each hole: its bore circle R + 1.5 of the entry step, then the bore R
  // (R2 10 at C2, R1 9 elsewhere); the order C2, C1, C3, C4.
  using H = std::vector<double>;
  const auto C2 = {H{105, -80, 11.5}, H{105, -80, 10}};
  const auto C1 = {H{-105, 80, 10.5}, H{-105, 80, 9}};
  const auto C3 = {H{105, 80, 10.5}, H{105, 80, 9}};
  const auto C4 = {H{-105, -80, 10.5}, H{-105, -80, 9}};
  auto join = [](std::initializer_list<std::initializer_list<H>> parts) {
    std::vector<H> r;
    for (const auto& p : parts)
      r.insert(r.end(), p.begin(), p.end());
    return r;
  };
  const std::vector<std::pair<Integer, std::vector<H>>> cases = {
      {tpcNoColumn, {}},
      {tpcTwoColumn, join({C2, C1})},
      {tpcThreeColumn, join({C2, C1, C3})},
      {tpcFourColumn, join({C2, C1, C3, C4})},
      {tpcTwoRight, join({C2, C3})},
  };
  for (const auto& [tpc, holes] : cases) {
    SCOPED_TRACE(tpc);
    R.Clear();
    TypePlaceColumn = tpc;
    DieStamp.dr2D();
    std::vector<H> got;
    for (const TDrawCall& c : R.Of(K::kCircle)) {
      EXPECT_EQ(c.Attr, 1);
      got.push_back(c.Args);
    }
    EXPECT_EQ(got, holes);
  }
}

TEST_F(DieStampDrawing, FixatorCircleOnlyForTheMushroomFixator)
{
  StepFix.LD = {30, -20};
  for (Integer type : {0, 3, 4}) {
    SCOPED_TRACE(type);
    TypePlaceColumn = tpcNoColumn;
    StepFix.Type = type;
    R.Clear();
    DieStamp.dr2D();
    const auto circles = R.Of(K::kCircle);
    if (type == TDieStepFixStrip::tsfFiksatorGrybkovyj) {
      ASSERT_EQ(circles.size(), 1u);
      EXPECT_EQ(circles[0].Args, (std::vector<double>{30, -20, 7}));
      EXPECT_EQ(circles[0].Attr, 1);
    } else {
      EXPECT_TRUE(circles.empty());
    }
  }
}

TEST_F(DieStampDrawing, StripperOutlineOnlyWithTheStripper)
{
  // The plan's own lines in style 1: the strip line at X11 0, then the
  // stripper's open outline from the base's top edge round the stripper's.
  using recorded::Closed;
  using recorded::Lines;
  TypePlaceColumn = tpcNoColumn;
  DieStamp.dr2D();
  auto want = Closed({{100, 0}, {-100, 0}});
  const auto outline = Closed({{-100, 100}, {100, 100}, {100, 80}, {-100, 80}});
  want.insert(want.end(), outline.begin(), outline.end());
  recorded::ExpectLines(Lines(R, 1), want);

  testdie::SetPresent(dsPryzymZorstkyj, false);
  R.Clear();
  DieStamp.dr2D();
  recorded::ExpectLines(Lines(R, 1), Closed({{100, 0}, {-100, 0}}));
}

TEST_F(DieStampDrawing, SizesOnlyFlagIsKeptAndNoSheetDrawsNothing)
{
  for (Boolean flag : {true, false}) {
    R.SetOnlySizes2D(flag);
    DieStamp.dr2D();
    EXPECT_EQ(R.IsOnlySizes2D(), flag);
  }
  // The sheet cannot be made: nothing after the attempt.
  R.Clear();
  R.Answer = false;
  R.SetOnlySizes2D(true);
  DieStamp.dr2D();
  ASSERT_EQ(R.Calls.size(), 1u);
  EXPECT_EQ(R.Calls[0].Kind, K::kLeafStampXY);
  EXPECT_TRUE(R.IsOnlySizes2D());
}

TEST_F(DieStampDrawing, SectionLineRunsThroughTheBlankingPunch)
{
  // The blanking punch (10, -15)-(50, 15) one step of 20 on and a piercing
  // punch (20, -2)-(24, 2) at step 0, the punches shifted by 5 along the
  // feed: in the plan the blanking punch's centre line is 30 + 20 + 5 = 55.
  // The screw leg stops past the left rail's screw (-85 + 4 + 4), the line
  // runs along 55 to the pin leg's x (85 - 3 - 4) and on as before.
  const auto punch = [](Real x1, Real y1, Real x2, Real y2, Real Step) {
    TPuanson& p = testdie::AddRectanglePunch(x1, y1, x2, y2);
    p.pP = ppUp, p.tP = tpCut, p.dStep = Step;
  };
  punch(20, -2, 24, 2, 0);
  punch(10, -15, 50, 15, 1);
  BindDieToPunches();
  DieCfg.PlaceDetails.DieStep = 20;
  DieCfg.mdx = 5;
  DieStamp.dr2D();
  const Points line = {{-130, 80}, {-96, 80}, {-96, 50}, {-77, 50}, {-77, 55},
                       {78, 55},   {78, 65},  {93, 65},  {93, -80}, {130, -80}};
  Points got;
  for (const TDrawCall& c : R.Of(K::kACT))
    got.push_back(c.Args);
  EXPECT_EQ(got, line);
  DieCfg.mdx = 0;
}

TEST_F(DieStampDrawing, PlanCalloutsOfPresentPartsOnly)
{
  // A blanking punch (10, -15)-(50, 15) at step 0, a pilot (60, -2)-(64, 2)
  // one step of 30 on and a geometry insert, which has no body and so no
  // row; the punches stand shifted by (5, -3) and turned a quarter in the
  // plan: (x, y) of the strip is (3 - y, x + 5) + step of the die.
  const auto punch = [](Real x1, Real y1, Real x2, Real y2, TTypePuanson Type, Real Step) {
    TPuanson& p = testdie::AddRectanglePunch(x1, y1, x2, y2);
    p.pP = ppUp;
    p.tP = Type;
    p.dStep = Step;
  };
  punch(10, -15, 50, 15, tpCut, 0);
  punch(60, -2, 64, 2, tpClamp, 1);
  punch(0, 0, 5, 5, tpGeometry, 0);
  BindDieToPunches();  // the punches read the die's step and shift
  DieCfg.PlaceDetails.DieStep = 30;
  DieCfg.mdx = 5, DieCfg.mdy = -3;
  testdie::SetPresent(dsPuanson, true);
  testdie::SetPresent(dtVyntLotka, true);
  DieControlModel.SetPunchRows({TDiePunchInfo::tCut, TDiePunchInfo::tClamp, TDiePunchInfo::tGeometry});
  ArraysParameter::X[10] = 12;
  TPositionDetails P(R);
  diestampdrawing::PlanCallouts(P);
  const Real N = TPositionDetails::NoPosition;
  // detail, suffix, position, x, y, count, section
  using E = std::tuple<Integer, Integer, Integer, Real, Real, Integer, Integer>;
  std::vector<E> got;
  for (Integer i = 0; i < P.Count; ++i)
    got.emplace_back(P[i].DC, P[i].Suffics, P[i].Number, P[i].x, P[i].y, P[i].Count, P[i].TypeDetail);
  EXPECT_EQ(got, (std::vector<E>{{0, 0, 0, N, N, 1, 5},
                                 {32, 0, 90, 3, 35, 1, 20},
                                 {32, 1, 91, 3, 97, 1, 20},
                                 {48, 0, 90, 85, 12, 1, 25},
                                 {48, 0, 90, N, N, 1, 25},
                                 {48, 0, 90, N, N, 1, 25},
                                 {48, 0, 90, N, N, 1, 25}}));

  // No punches: no callout of detail 32.
  DieCfg.Puansons.Clear();
  diestampdrawing::PlanCallouts(P);
  for (Integer i = 0; i < P.Count; ++i)
    EXPECT_NE(P[i].DC, dsPuanson);
  EXPECT_EQ(P.Count, 5);
}

TEST_F(DieStampDrawing, SectionCalloutsPointIntoTheirOwnLayer)
{
  // xL = (-85 - 5 - 100) / 2 = -95. Levels of the test die over the lower
  // base (40): backing plate 10, holder 35, buffer 35, die plate 65, rails
  // 71, stripper 87.
  TPositionDetails P(R);
  diestampdrawing::SectionCallouts(P);
  auto at = [&P](Integer detail) {
    for (Integer i = 0; i < P.Count; ++i)
      if (P[i].DC == detail)
        return std::vector<double>{P[i].x, P[i].y, double(P[i].Count), double(P[i].TypeDetail)};
    return std::vector<double>{};
  };
  EXPECT_EQ(at(dsOsnovaDn), (std::vector<double>{-95, 20, 1, 20}));
  EXPECT_EQ(at(dsPuansonotrymachDn), (std::vector<double>{-95, 62.5, 1, 20}));
  EXPECT_EQ(at(dsMatrytsyaDn), (std::vector<double>{-95, 90, 1, 20}));
  EXPECT_EQ(at(dsPryzymZorstkyj), (std::vector<double>{-95, 119, 1, 20}));
  // The lower screws and pins end at the stripper's top, 127.
  EXPECT_EQ(at(dtVyntDn), (std::vector<double>{-85, 127 - 4, 4, 25}));
  EXPECT_EQ(at(dtShtyftDn), (std::vector<double>{85, 127 - 4 - 20, 2, 25}));
  // Absent parts (the buffer, the shank) get none.
  EXPECT_TRUE(at(dsBuferDn).empty());
  EXPECT_TRUE(at(dsHvostovyk).empty());
  EXPECT_EQ(P.Count, 15);  // the test die's present parts of the section
}

TEST_F(DieStampDrawing, SpecificationSheetUnderTheAssemblysFileName)
{
  DieStamp.dr2D_Spc();
  ASSERT_GE(R.Calls.size(), 3u);
  EXPECT_EQ(R.Calls[0].Kind, K::kCreateLeafSpw);
  EXPECT_EQ(R.Calls[0].Texts.at(0), ControlModel.sfDetail(0, 0));
  EXPECT_EQ(R.Calls[0].Texts.at(1).toUtf8(), "Спецификация штампа Ш-12");
  EXPECT_EQ(R.Calls[1].Kind, K::kShtamp);
  EXPECT_EQ(R.Calls.back().Kind, K::kCloseLeafSpw);
  EXPECT_EQ(R.Calls.back().Ints, (std::vector<Integer>{1}));

  // Between them, one line per part of the two callout lists.
  const std::vector<TPositionDetail> Lines = diestampdrawing::SpecificationLines(R);
  ASSERT_EQ(R.Calls.size(), 3 + Lines.size());
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const TDrawCall& c = R.Calls[2 + i];
    ASSERT_EQ(c.Kind, K::kSpcObject);
    EXPECT_EQ(c.Ints, (std::vector<Integer>{Lines[i].TypeDetail, Lines[i].Number, Lines[i].Count})) << i;
  }
}

TEST_F(DieStampDrawing, SpecificationLinesListEachPartOnceBySection)
{
  TPositionDetails Plan(R), Section(R);
  diestampdrawing::PlanCallouts(Plan);
  diestampdrawing::SectionCallouts(Section);
  Integer Callouts = 0;
  for (const TPositionDetails* List : {&Plan, &Section})
    for (Integer i = 0; i < List->Count; ++i)
      Callouts += (*List)[i].Count;

  const std::vector<TPositionDetail> Lines = diestampdrawing::SpecificationLines(R);
  ASSERT_FALSE(Lines.empty());
  // The assembly first, then the details, then the standard parts, each by
  // position; nothing twice and no part lost.
  EXPECT_EQ(Lines[0].DC, dsZbirneKreslennya);
  EXPECT_EQ(Lines[0].TypeDetail, P7K::tSborka);
  Integer Parts = 0;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    Parts += Lines[i].Count;
    if (i > 0) {
      const TPositionDetail &a = Lines[i - 1], &b = Lines[i];
      EXPECT_TRUE(a.TypeDetail < b.TypeDetail || (a.TypeDetail == b.TypeDetail && a.Number <= b.Number)) << i;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(Lines[j].Number == b.Number && Lines[j].Suffics == b.Suffics) << i;
    }
  }
  EXPECT_EQ(Parts, Callouts);
  // Without a build of the die, the die set's four lower screws and two
  // lower pins are one line each with the callouts' counts.
  EXPECT_EQ(LineCount(Lines, dtVyntDn), 4);
  EXPECT_EQ(LineCount(Lines, dtShtyftDn), 2);
}

TEST_F(DieStampDrawing, SpecificationLinesKeepTheSuffixesOfOnePartApart)
{
  // Two punches: one detail at one position, suffixes 0 and 1, a line each.
  testdie::SetPresent(dsPuanson, true);
  testdie::AddPunch();
  testdie::AddPunch();
  DieControlModel.SetPunchRows({TDiePunchInfo::tCut, TDiePunchInfo::tClamp});
  using L3 = std::tuple<Integer, Integer, Integer>;  // suffix, position, quantity
  std::vector<L3> Punches;
  for (const TPositionDetail& L : diestampdrawing::SpecificationLines(R))
    if (L.DC == dsPuanson)
      Punches.emplace_back(L.Suffics, L.Number, L.Count);
  EXPECT_EQ(Punches, (std::vector<L3>{{0, 90, 1}, {1, 91, 1}}));
  EXPECT_EQ(DieControlModel.NameDet(dsPuanson, 1).toUtf8(), "Ловитель");
  EXPECT_EQ(DieControlModel.NameDet(dsPuanson, 0).toUtf8(), "Пуансон");
}

TEST_F(DieStampDrawing, SpecificationQuantitiesAreTheBodiesTheDieBuildPlaced)
{
  struct TCase {
    Integer Columns;
    Boolean Rails;
    Integer Pillars, LowerPins;
  };
  // Two columns place two pillars and two bushes, four columns four; the
  // guide rails add a second pair of lower pins. Four screws and two pins
  // in the upper half, four screws in the lower, whatever the layout.
  for (const TCase& c : {TCase{tpcTwoColumn, true, 2, 4}, TCase{tpcFourColumn, false, 4, 2}}) {
    SCOPED_TRACE(c.Columns);
    TypePlaceColumn = c.Columns;
    testdie::SetPresent(dsPlankaNapravlyauchaLiva, c.Rails);
    P7K::ADP.Clear(true);
    for (Integer d : testdie::PresentDetails)
      assemblyboxes::SaveBox(d);
    if (c.Rails)
      assemblyboxes::SaveBox(dsPlankaNapravlyauchaLiva);
    P7K::TModelerP7K K;
    DieStamp.SetModeler(K);
    DieStamp.dr3D(0);
    DieStamp.SetModeler(R);
    ClampColumn.DropModeler();
    assemblyboxes::ClearPunchesAndHotPoints();
    ASSERT_GT(P7K::ADP.Assembly.Count, 0);
    P7K::ADP.Clear(true);  // the drawings are made after the build's bodies are gone
    P7K::ADP.SetFdX("0");
    P7K::ADP.SetFdY("0");
    P7K::ADP.SetFdZ("0");
    P7K::ADP.SetVars("0");
    P7K::ADP.AK().Let(Real(0));

    const std::vector<TPositionDetail> Lines = diestampdrawing::SpecificationLines(R);
    EXPECT_EQ(LineCount(Lines, dsKolonka1), c.Pillars);
    EXPECT_EQ(LineCount(Lines, dsVtulka1), c.Pillars);
    EXPECT_EQ(LineCount(Lines, dtShtyftDn), c.LowerPins);
    EXPECT_EQ(LineCount(Lines, dtShtyftUp), 2);
    EXPECT_EQ(LineCount(Lines, dtVyntDn), 4);
    EXPECT_EQ(LineCount(Lines, dtVyntUp), 4);
    EXPECT_EQ(LineCount(Lines, dsOsnovaDn), 1);
    EXPECT_EQ(LineCount(Lines, dsPlankaNapravlyauchaLiva), c.Rails ? 1 : 0);
    // The sheet enters those quantities.
    R.Calls.clear();
    DieStamp.dr2D_Spc();
    ASSERT_EQ(R.Calls.size(), 3 + Lines.size());
    for (std::size_t i = 0; i < Lines.size(); ++i)
      EXPECT_EQ(R.Calls[2 + i].Ints.at(2), Lines[i].Count) << i;
  }

  // The callouts keep what they point at and draw the same.
  TPositionDetails Section(R);
  diestampdrawing::SectionCallouts(Section);
  for (Integer i = 0; i < Section.Count; ++i) {
    if (Section[i].DC == dsKolonka1 || Section[i].DC == dtShtyftDn) {
      EXPECT_EQ(Section[i].Count, Section[i].DC == dsKolonka1 ? 1 : 2);
    }
  }
  R.Calls.clear();
  DieStamp.dr2D();
  const std::vector<TDrawCall> Noted = R.Calls;
  ForgetDieBodies();
  R.Calls.clear();
  DieStamp.dr2D();
  ASSERT_EQ(R.Calls.size(), Noted.size());
  for (std::size_t i = 0; i < Noted.size(); ++i)
    EXPECT_EQ(R.Calls[i].Ints, Noted[i].Ints) << i;

  // Forgotten, the quantities are the callouts' again.
  EXPECT_EQ(diestampdrawing::DieBodies(dsKolonka1, 0), -1);
  EXPECT_EQ(LineCount(diestampdrawing::SpecificationLines(R), dsKolonka1), 1);
}

namespace {

/// The assembly drawing and the specification through the host-API
/// modeler into the host's project folder.
class DieStampDrawingOnHost : public ModelerApiTest
{
protected:
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    testdie::SetTestDie();
    ArraysParameter::R[1] = 9;
    ArraysParameter::R[2] = 10;
    DieControlModel.prFileName = drApi::ToStr(zrapi::PathToWide(Projects() / "die-"));
    ControlModel.NameMarking = Str("Ш-12");
    ForgetDieBodies();
    DieStamp.SetModeler(drApi::MA);
  }
  void TearDown() override
  {
    DieStamp.DropModeler();
    ForgetDieBodies();
    ResetHostDrawingState();
    DieControlModel.prFileName = Str();
    DieControlModel.D99 = Str();
    ControlModel.NameMarking = Str();
    testdie::SetTestDie();
    ModelerApiTest::TearDown();
  }
};

}  // namespace

TEST_F(DieStampDrawingOnHost, SheetWithItsRequirementsAndTheSpecification)
{
  // The die's model: one plate 250 x 200 x 40 that line A crosses.
  DieControlModel.D99 = drApi::ToStr(InProjects("die-99.m3d"));
  zrapi::IZelmarDocumentPtr model = NewPart();
  host.AddBody(Top(model).Get(), Box(250, 200, 40));
  ASSERT_TRUE(model->SaveAs(InProjects("die-99.m3d")));
  ASSERT_TRUE(model->Close(false));

  DieStamp.dr2D();
  EXPECT_EQ(drApi::MA.R2->Transf2D.Level(), 0);
  // The plan view is projected, line A is drawn in it and the section view
  // follows it.
  ASSERT_GE(J().Find("IView", "Update").size(), 2u);
  EXPECT_EQ(J().Find("IView", "Update")[0].Result.rfind("true", 0), 0u) << J().Find("IView", "Update")[0].Result;
  EXPECT_EQ(J().Count("ICutLines", "Add"), 1u);
  EXPECT_EQ(J().Find("IView", "Update")[1].Result.rfind("true (", 0), 0u);
  EXPECT_EQ(J().Find("IView", "Update")[1].Result.find("without geometry"), std::string::npos)
      << J().Find("IView", "Update")[1].Result;
  zrapi::IZelmarDocumentPtr sheet =
      app.GetDocuments()->Open(drApi::ToWide(ControlModel.sfDetail2D(0, 0)), false, false);
  ASSERT_TRUE(sheet);
  // The base's two sizes in the plan view, the 13 layers of the test die
  // that have a thickness in the section.
  std::vector<int> dims;
  zrapi::IViewsPtr views = zrapi::IDrawingDocumentPtr(sheet)->GetViewsAndLayersManager()->GetViews();
  for (int i = 0; i < views->GetCount(); ++i)
    if (zrapi::IViewPtr v = views->GetView(i); v->GetNumber() != 0)
      dims.push_back(zrapi::ISymbols2DContainerPtr(v)->GetLineDimensions()->GetCount());
  EXPECT_EQ(dims, (std::vector<int>{2, 13}));
  EXPECT_EQ(zrapi::IDrawingDocumentPtr(sheet)->GetTechnicalDemand()->GetText()->GetStr(),
            L"1. Маркировать - Ш-12\n2. Переднюю сторону штампа покрасить в желтый цвет");
  ASSERT_TRUE(sheet->Close(false));

  // The die's build placed two pillars and four lower pins.
  TArrayOf<P7K::TPart> Placed;
  for (Integer Detail : {dsKolonka1, dsKolonka1, dtShtyftDn, dtShtyftDn, dtShtyftDn, dtShtyftDn}) {
    P7K::TPart Part;
    Part.Id = TDetailCode(Detail, 0);
    Placed.Add(Part);
  }
  diestampdrawing::NoteDieBodies(Placed);
  DieStamp.dr2D_Spc();
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);  // closed after saving
  zrapi::IZelmarDocumentPtr spc =
      app.GetDocuments()->Open(drApi::ToWide(ControlModel.sfDetail(0, 0) + Str(".spw")), true, false);
  ASSERT_TRUE(spc);
  EXPECT_EQ(spc->GetDocumentType(), zrapi::zrDocumentSpecification);
  EXPECT_EQ(zrapi::ISpecificationDocumentPtr(spc)->GetComment(), L"Спецификация штампа Ш-12");

  // Its CSV: the header and a row per part, the details with their
  // designation and name, the assembly with its drawing attached.
  const std::string Csv = zrapi::SpecificationCsv(spc.Get());
  std::vector<std::string> Rows;
  for (std::size_t at = 0, end; (end = Csv.find("\r\n", at)) != std::string::npos; at = end + 2)
    Rows.push_back(Csv.substr(at, end - at));
  ASSERT_FALSE(Rows.empty());
  EXPECT_EQ(Rows[0], "Раздел;Позиция;Обозначение;Наименование;Количество;Примечание;Файлы");
  EXPECT_EQ(Rows.size(), 1 + diestampdrawing::SpecificationLines(drApi::MA).size());
  const std::string Plate = "Детали;" + std::to_string(ControlModel.NumberDet(dsMatrytsyaDn)) + ";" +
                            ControlModel.MarkingDet(dsMatrytsyaDn, 0).toUtf8() + ";" +
                            ControlModel.NameDet(dsMatrytsyaDn, 0).toUtf8() + ";1;;";
  EXPECT_NE(std::find(Rows.begin(), Rows.end(), Plate), Rows.end()) << Plate << "\n" << Csv;
  EXPECT_EQ(Rows.at(1).rfind("Сборочные единицы;", 0), 0u) << Rows.at(1);
  const std::string Drawing = ";1;;die-0.cdw";  // beside the sheet
  EXPECT_EQ(Rows.at(1).substr(Rows.at(1).size() - std::min(Rows.at(1).size(), Drawing.size())), Drawing) << Rows.at(1);
  EXPECT_NE(Csv.find(";;" + ControlModel.NameDet(dtVyntDn, 0).toUtf8() + ";4;"), std::string::npos) << Csv;
  EXPECT_NE(Csv.find(";;" + ControlModel.NameDet(dtShtyftDn, 0).toUtf8() + ";4;"), std::string::npos) << Csv;
  EXPECT_NE(Csv.find(";" + ControlModel.MarkingDet(dsKolonka1, 0).toUtf8() + ";" +
                     ControlModel.NameDet(dsKolonka1, 0).toUtf8() + ";2;"),
            std::string::npos)
      << Csv;
}
