// The die's control model: the details table, names, markings and sections,
// the project's naming, presence and positions of the details, the
// designations of the standard parts, the build and drawing passes, the
// working defaults, the die's block and the announced sizes.
#include "tests/TestPaths.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Core/TextBase.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/LimitFirstStepCut.h"
#include "VizIdav/DieSource/StripParts/Lotok.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/zrapi.h"
#include "tests/VizIdav/DieSource/DiePunchFixture.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

// A project folder under the temporary directory (only named, never made).
static std::string InProj(const char* rest)
{
  return ((std::filesystem::temp_directory_path() / "proj") / "").string() + rest;
}

namespace {

using P = TDiePunchInfo;

/// The die's choices for the presence rules; the defaults are a die with
/// an upper pad, strip guide pins, two pillars fixed by clamps, rubber
/// buffers, pads guided by distance screws, a flanged shank and knife-only
/// step fixing.
struct TChoices {
  int Press = tpdUp, Direct = 1, Columns = tpcTwoColumn, Fix = 2, Bufer = 0, DirPress = 0, TailType = 2,
      StepFixType = 1, Steps = 0, Gaps = 0;
};

/// Every case starts from the start-up die model and an empty project.
class DieControl : public ::testing::Test
{
protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }

  static void Clean()
  {
    ResetDieModel();
    DieCfg.PlaceDetails.UnionGaps = 0;
    for (Integer d = 0; d < CountDetails; ++d) {
      Die.SetExistDet(d, 0);
      Die.SetCodeDet(d, TBaseDetail());
    }
    Die.NameMarking = Die.Path = Die.prFileName = Die.D99 = Str();
    Die.SP = TStampParam();
  }

  /// Applies the choices and recomputes the flags and the specification.
  static void Specify(const TChoices& c)
  {
    TypePressDetail = c.Press;
    TypeDirect = c.Direct;
    TypePlaceColumn = c.Columns;
    FixColumn = c.Fix;
    TypeBufer = c.Bufer;
    DirectionPress = c.DirPress;
    Tail.Type = c.TailType;
    StepFix.Type = c.StepFixType;
    CountStep = c.Steps;
    DieCfg.PlaceDetails.UnionGaps = c.Gaps;
    Die.SetProjectsVariable();
  }

  /// The present details with their numbers, in detail order.
  static std::vector<std::pair<int, int>> Present()
  {
    std::vector<std::pair<int, int>> r;
    for (Integer d = 0; d < CountDetails; ++d)
      if (Die.ExistDetail(d))
        r.emplace_back(d, Die.NumberDet(d));
    return r;
  }

  static std::string U(const Str& s) { return s.toUtf8(); }

  static inline TControlModelDie& Die = DieControlModel;
};

/// The details of the default choices with one upper cutting punch (strip
/// pins, so no chute and no chute screws).
const std::vector<int> DefaultDetails = {0,  1,  5,  7,  8,  9,  10, 11, 14, 17, 19, 23,
                                         30, 32, 34, 49, 50, 51, 52, 53, 55, 56, 61, 62};

/// Numbers 0, 1, 2 ... for the listed details, 99 and 98 for the last two.
std::vector<std::pair<int, int>> Positions(const std::vector<int>& Details)
{
  std::vector<std::pair<int, int>> r;
  int n = 0;
  for (int d : Details)
    r.emplace_back(d, d == dcTehnologichnaDetail ? 99 : d == dcStripBody ? 98 : n++);
  return r;
}

}  // namespace

// The table --------------------------------------------------------------------------------------

TEST_F(DieControl, TheTableHoldsEveryDetailAtItsNumber)
{
  ASSERT_EQ(Die.CountDetail, 63);
  EXPECT_EQ(Die.StateName, Str("QuvoDie.dss"));
  EXPECT_EQ(Die.HelpName, Str("ZuzuvarEzad.ido"));
  const struct {
    int Detail;
    const char* Name;
    Integer Material;
    Real Shoroh, Scale2;
    const TDetail* PD;
  } rows[] = {
    {0, "Сборка", 0, 0, 1, &DieStamp},
    {1, "Основание нижнее", 4, 6.3, 1, &Base},
    {4, "Буфер нижний", 10, 6.3, 1, &Bufer},
    {5, "Матрица", 7, 6.3, 1, &Slab},
    {7, "Матрица верхняя", 7, 6.3, 1, nullptr},
    {12, "Планка направляющая левая", 1, 6.3, 1, &PlaneDirect},
    {15, "Нож правый", 7, 6.3, 1, &StepKnife},
    {22, "Втулка прижима 2", 5, 6.3, 1, &PlugSlabDn},
    {25, "Фиксатор грибковый", 2, 6.3, 1, &StepFix},
    {29, "Пружина фиксатора", 8, 6.3, 1, &LimitFirstStepSpring},
    {32, "Пуансон", 7, 6.3, 1, nullptr},
    {33, "", 0, 0, 0, nullptr},
    {34, "Прижим колонки(втулки)", 2, 6.3, 1, &ClampColumn},
    {38, "Прокладка буф.", 6, 6.3, 1, nullptr},
    {40, "Сборка Буфер", 0, 6.3, 1, nullptr},
    {47, "Пружина толкателя", 5, 6.3, 1, nullptr},
    {48, "Винт", 5, 6.3, 1, &ChuteScrew},
    {56, "Винт", 0, 0, 0, nullptr},
    {57, "Пружина нижнего прижима", 5, 6.3, 1, &DnSpring},
    {58, "Пружина верхнего прижима", 5, 6.3, 1, &UpSpring},
    {59, "", 0, 0, 0, nullptr},
    {60, "", 0, 0, 0, nullptr},
    {61, "", 0, 0, 0, nullptr},
    {62, "Тело полосы", 0, 0, 0, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Detail);
    const TControlModel::dcDetail& e = Die.DataDetail[r.Detail];
    EXPECT_EQ(U(e.Name), r.Name);
    EXPECT_EQ(e.Material, r.Material);
    EXPECT_EQ(e.Shoroh, r.Shoroh);
    EXPECT_EQ(e.Scale2, r.Scale2);
    EXPECT_EQ(e.PD, r.PD);
  }
  // Exactly the four empty entries lack a name, and no entry has a catalogue code at start.
  std::vector<int> unnamed;
  for (Integer d = 0; d < CountDetails; ++d) {
    if (Die.DataDetail[d].Name.Empty())
      unnamed.push_back(d);
    EXPECT_EQ(Die.DataDetail[d].DC.ID, 0);
    EXPECT_EQ(Die.DataDetail[d].DC.Index, -1);
  }
  EXPECT_EQ(unnamed, (std::vector<int>{33, 59, 60, 61}));
}

// Names, markings, sections ------------------------------------------------------------------------

TEST_F(DieControl, NamesFollowThePresentBuffers)
{
  EXPECT_EQ(U(Die.NameDet(7, 0)), "Матрица верхняя");
  EXPECT_EQ(U(Die.NameDet(5, 3)), "Матрица 3");
  Die.SetExistDet(dsBuferUp, 4);
  Die.SetExistDet(dsBuferDn, 2);
  EXPECT_EQ(U(Die.NameDet(7, 0)), "Прижим верхний");
  EXPECT_EQ(U(Die.NameDet(5, 3)), "Прижим нижний 3");
  EXPECT_EQ(U(Die.NameDet(33, 0)), "");
  EXPECT_EQ(U(Die.NameDet(70, 2)), " 2");
  EXPECT_EQ(U(Die.NameDet(-1, 0)), "");
  TBracketTranslator translated;
  EXPECT_EQ(U(Die.NameDet(23, 1)), "[Хвостовик] 1");
}

TEST_F(DieControl, SectionsOfTheSpecification)
{
  Die.SetExistDet(dsNizLivyj, 200);  // a knife set aside by the knife's hand-over
  const std::pair<int, int> cases[] = {{0, 20},  {47, 20}, {48, 25}, {52, 25}, {60, 25}, {61, 0},
                                       {62, 0},  {-1, 0},  {63, 0},  {16, 0},  {15, 20}};
  for (auto [detail, section] : cases)
    EXPECT_EQ(Die.TypeDet(detail, 0), section) << detail;
}

TEST_F(DieControl, MarkingsCarryTheNumberInTwoDigits)
{
  Die.NameMarking = Str("KR7");
  Die.SetExistDet(dsLotok, 8);
  EXPECT_EQ(U(Die.MarkingDet(24, 0)), "KR7-08");
  EXPECT_EQ(U(Die.MarkingDet(24, 2)), "KR7-08-2");
  Die.SetExistDet(dsLotok, 12);
  EXPECT_EQ(U(Die.MarkingDet(24, 0)), "KR7-12");
  EXPECT_EQ(U(Die.MarkingDet(-1, 0)), "KR7");
  EXPECT_EQ(U(Die.MarkingDet(63, 5)), "KR7");

  // A standard part names its catalogue row while the catalogue is read.
  Die.SetCodeDet(dtVyntDn, 33, 2, 0);
  Die.SetExistDet(dtVyntDn, 14);
  EXPECT_EQ(U(Die.MarkingDet(dtVyntDn, 0)), "KR7-14");  // not read
  ABaseDetail.Reset();
  TextBase.Reset();
  ABaseDetail.Set(Str(ZV_TEST_DATA), Str("Details.tb"));
  ABaseDetail.Init();
  ASSERT_TRUE(ABaseDetail.Active);
  const std::string row = U(ABaseDetail.Name(TBaseDetail{33, 2, 0}));
  EXPECT_NE(row, "");
  EXPECT_EQ(U(Die.MarkingDet(dtVyntDn, 0)), "KR7-14 ( " + row + " ) ");
  EXPECT_EQ(U(Die.MarkingDet(dtVyntUp, 0)), "KR7-00");  // no code of its own
  ABaseDetail.Reset();
  TextBase.Reset();
}

// Project naming ------------------------------------------------------------------------------------

TEST_F(DieControl, TheProjectNameMakesThePrefixOfEveryFile)
{
  Die.SetProjectsName(Str("hub"), Str(InProj("dies/").c_str()));
  EXPECT_EQ(U(Die.Path), InProj("dies/"));
  EXPECT_EQ(U(Die.NameMarking), "hub");
  EXPECT_EQ(U(Die.prFileName), InProj("dies/hub-"));
  EXPECT_EQ(U(Die.D99), InProj("dies/hub-99.m3d"));
  EXPECT_EQ(Die.NumberDet(dcTehnologichnaDetail), 99);
  EXPECT_EQ(U(Die.sfDetail3D(dsMatrytsyaDn, 0)), InProj("dies/hub-2.m3d"));  // specified on the way

  // A marking that would lead out of the directory is refused.
  for (const char* bad : {"../x", "a/b", "a\\b", ".."}) {
    TMessageLog log;
    Die.SetProjectsName(Str(bad), Str(InProj("dies/").c_str()));
    EXPECT_EQ(log.Texts, std::vector<std::string>{std::string("Недопустимое обозначение проекта: ") + bad});
  }
  EXPECT_EQ(U(Die.prFileName), InProj("dies/hub-"));
  EXPECT_EQ(U(Die.NameMarking), "hub");
  EXPECT_EQ(U(Die.D99), InProj("dies/hub-99.m3d"));
}

/// A host session with one part document as the current document.
class DieProjectFiles : public DieControl
{
protected:
  void SetUp() override
  {
    DieControl::SetUp();
    doc = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    drApi::MA.R3->IDoc = doc;
  }
  void TearDown() override
  {
    drApi::MA.R3->IDoc = nullptr;
    doc = nullptr;
    DieControl::TearDown();
  }
  void File(const char* Path) { dynamic_cast<zrapi::detail::DocumentObject&>(*doc.Get()).SetPath(Path); }

  zrapi::Host host;
  zrapi::IZelmarDocumentPtr doc;
};

TEST_F(DieProjectFiles, ThePrefixComesFromTheDocumentsFileName)
{
  Die.prFileName = Str(InProj("old/prefix-").c_str());
  {
    TMessageLog log;
    Die.GetProjectsName(Str("-99.a3d"));  // a document never saved has no name
    EXPECT_EQ(log.Texts, std::vector<std::string>{"Документ (деталь) не имеет имени"});
  }
  File(InProj("dies/hub-99.a3d").c_str());
  Die.GetProjectsName(Str("-99.a3d"));
  EXPECT_EQ(U(Die.prFileName), InProj("dies/hub-"));
  EXPECT_EQ(U(Die.Path), "");  // nothing else changes
  EXPECT_EQ(U(Die.D99), "");

  // An ending the name lacks keeps the prefix.
  File(InProj("dies/other.m3d").c_str());
  TMessageLog log;
  Die.GetProjectsName(Str("-99.a3d"));
  EXPECT_EQ(U(Die.prFileName), InProj("dies/hub-"));
  EXPECT_EQ(log.Texts, std::vector<std::string>{"Документ (деталь) не имеет имени"});

  // Without a document nothing happens.
  drApi::MA.R3->IDoc = nullptr;
  Die.GetProjectsName(Str("-99.a3d"));
  EXPECT_EQ(log.Texts.size(), 1u);
}

TEST_F(DieProjectFiles, WithoutADirectoryTheDocumentsOneIsTaken)
{
  File(InProj("w2/part.m3d").c_str());
  Die.SetProjectsName(Str("hub"), Str());
  EXPECT_EQ(U(Die.Path), InProj("w2/"));
  EXPECT_EQ(U(Die.prFileName), InProj("w2/hub-"));
  EXPECT_EQ(U(Die.D99), InProj("w2/hub-99.m3d"));

  // No document (or one without a file), as in a rebuild the host starts:
  // the project's directory stays, without a word, and the flags and the
  // numbering are made all the same.
  for (bool withDocument : {true, false}) {
    if (withDocument)
      File("");
    else
      drApi::MA.R3->IDoc = nullptr;
    DieCfg.PlaceDetails.UnionGaps = withDocument ? 2 : 0;
    TMessageLog log;
    Die.SetProjectsName(Str("gear"), Str());
    EXPECT_TRUE(log.Texts.empty());
    EXPECT_EQ(U(Die.Path), InProj("w2/"));
    EXPECT_EQ(U(Die.prFileName), InProj("w2/gear-"));
    EXPECT_EQ(U(Die.NameMarking), "gear");
    EXPECT_EQ(U(Die.D99), InProj("w2/gear-99.m3d"));
    EXPECT_EQ(vStepKnife, withDocument);
  }
}

// Flags, presence, positions -------------------------------------------------------------------------

TEST_F(DieControl, ProjectFlagsFollowThePunchesTheGapsAndThePressurePart)
{
  TDiePunchSet punches;
  punches.Add(P::pDn, P::tBend).Add(P::pUp, P::tInsert);
  TypePressDetail = tpdUpDn;
  DieCfg.PlaceDetails.UnionGaps = 2 | 4;
  Die.SetProjectsVariable();
  EXPECT_FALSE(vVyrubka);
  EXPECT_TRUE(vGybka);
  EXPECT_TRUE(vDnPuanson);
  EXPECT_FALSE(vUpPuanson);  // an upper insert does not count
  EXPECT_TRUE(vStepKnife);
  EXPECT_FALSE(vTwoStepKnife);
  EXPECT_FALSE(vCompaund);
  EXPECT_TRUE(vUpPress);
  EXPECT_TRUE(vDnPress);

  punches.Add(P::pUp, P::tCut);
  TypePressDetail = tpdDn;
  DieCfg.PlaceDetails.UnionGaps = 1 | 2;
  Die.SetProjectsVariable();
  EXPECT_TRUE(vVyrubka);
  EXPECT_TRUE(vUpPuanson);
  EXPECT_TRUE(vTwoStepKnife);
  EXPECT_TRUE(vCompaund);
  EXPECT_FALSE(vUpPress);
  EXPECT_TRUE(vDnPress);
}

TEST_F(DieControl, PresenceAndPositionsOfADie)
{
  TDiePunchSet punches;
  punches.Add(P::pUp, P::tCut);
  Specify(TChoices());
  EXPECT_EQ(Present(), Positions(DefaultDetails));

  // Without the flange its screws drop out and the later details move down.
  TChoices noFlange;
  noFlange.TailType = 0;
  Specify(noFlange);
  std::vector<int> details = DefaultDetails;
  std::erase(details, 53);
  EXPECT_EQ(Present(), Positions(details));
  EXPECT_EQ(Die.NumberDet(55), 19);
  EXPECT_EQ(Die.NumberDet(56), 20);
}

TEST_F(DieControl, EachPunchAndPilotIsARowOfItsOwn)
{
  // Three cutting punches, two pilots and a geometry insert, which has no
  // body and so no row: the punch entry (the 14th present detail) takes
  // positions 13 to 17, and the details after it move on by four. A punch
  // is listed under the name its body carries; without one, a pilot is
  // "Ловитель" and another punch takes the entry's name.
  TDiePunchSet punches;
  punches.Add(P::pUp, P::tCut).Add(P::pUp, P::tClamp).Add(P::pUp, P::tCut).Add(P::pUp, P::tClamp);
  punches.Add(P::pDn, P::tGeometry).Add(P::pUp, P::tCut);
  punches.Names = {Str("Вырубной пуансон")};
  Specify(TChoices());
  EXPECT_EQ(Die.NumberDet(dsPuanson), 13);
  EXPECT_EQ(Die.NumberDet(34), 18);
  EXPECT_EQ(Die.NumberDet(dcTehnologichnaDetail), 99);
  struct TRow {
    Integer Position;
    std::string Name;
    bool operator==(const TRow&) const = default;
  };
  std::vector<TRow> rows;
  for (Integer i = 0; i < 6; ++i)
    rows.push_back({Die.PositionDet(dsPuanson, i), U(Die.NameDet(dsPuanson, i))});
  EXPECT_EQ(rows, (std::vector<TRow>{{13, "Вырубной пуансон"},
                                     {14, "Ловитель"},
                                     {15, "Пуансон"},
                                     {16, "Ловитель"},
                                     {13, "Пуансон 4"},
                                     {17, "Пуансон"}}));
  EXPECT_FALSE(Die.PunchHasRow(4));
  EXPECT_TRUE(Die.PunchHasRow(5));
  EXPECT_EQ(Die.PositionDet(34, 0), 18);  // other details keep their number

  // No punch: the entry keeps its one position.
  punches.Punches.clear();
  Specify(TChoices());
  EXPECT_EQ(Die.NumberDet(34), Die.NumberDet(dsPuanson) + 1);
  EXPECT_FALSE(Die.PunchHasRow(0));
}

TEST_F(DieControl, CopiesOfOnePunchShareOneRowWithTheirQuantity)
{
  // Two pilots of one size, three cutting punches of one outline (one under
  // another name), one of another outline, and one without a known outline:
  // copies share the row of the first of them, the rest keep their own.
  Specify(TChoices());
  const std::vector<Integer> types = {P::tClamp, P::tCut, P::tClamp, P::tCut, P::tCut, P::tCut, P::tCut};
  const std::vector<Str> names = {Str(), Str(), Str(), Str(), Str("Вырубной пуансон"), Str(), Str()};
  const std::vector<std::string> shapes = {"d6", "d6", "d6", "d6", "d6", "d8", ""};
  EXPECT_EQ(Die.SetPunchRows(types, names, shapes), 5);
  struct TRow {
    Boolean CalledOut;
    Integer Quantity;
    bool operator==(const TRow&) const = default;
  };
  std::vector<TRow> rows;
  for (Integer i = 0; i < 7; ++i)
    rows.push_back({Die.PunchCalledOut(i), Die.PunchQuantity(i)});
  EXPECT_EQ(rows, (std::vector<TRow>{{true, 2}, {true, 2}, {false, 2}, {false, 2}, {true, 1}, {true, 1}, {true, 1}}));
  EXPECT_FALSE(Die.PunchCalledOut(7));
  EXPECT_EQ(Die.PunchQuantity(7), 0);
}

TEST_F(DieControl, PresenceRules)
{
  // Each case: punches, choices, details that must be present, details that must not.
  struct TCase {
    const char* Name;
    std::vector<P> Punches;
    TChoices Choices;
    std::vector<int> In, Out;
  };
  auto choices = [](auto edit) {
    TChoices c;
    edit(c);
    return c;
  };
  const P upCut{P::pUp, P::tCut, P::caNone};
  const TCase cases[] = {
    {"rigid stripper, rails, no pillars, plain shank, no punches", {},
     choices([](TChoices& c) { c.Press = tpdStrong, c.Direct = 0, c.Columns = tpcNoColumn, c.TailType = 0; }),
     {0, 1, 5, 6, 11, 12, 13, 23, 24, 32, 49, 50, 51, 52, 61, 62}, {}},
    {"bending: no upper die plate, rails, chute or stripper", {upCut},
     choices([](TChoices& c) { c.Press = tpdBend, c.Direct = 0; }), {}, {6, 7, 12, 13, 24}},
    {"rigid stripper with pins: rails, chute and its screws, and pins", {upCut},
     choices([](TChoices& c) { c.Press = tpdStrong, c.Direct = 1; }), {6, 12, 13, 14, 24, 48}, {7, 56}},
    {"lower buffer and no lower holder: no lower screws and pins", {upCut},
     choices([](TChoices& c) { c.Press = tpdDn; }), {4, 31, 45, 46}, {3, 50, 52, 2}},
    {"lower buffer with a lower holder: lower screws and pins", {{P::pDn, P::tCut, P::caNone}},
     choices([](TChoices& c) { c.Press = tpdDn; }), {2, 3, 4, 50, 52}, {9, 10}},
    {"pads guided by pillars, springs", {upCut},
     choices([](TChoices& c) { c.Press = tpdUpDn, c.DirPress = 1, c.Bufer = 1; }), {21, 22, 30, 31, 57, 58},
     {4, 8}},
    {"both knives", {upCut}, choices([](TChoices& c) { c.Gaps = 3, c.Steps = 3; }), {15, 16}, {26, 29}},
    {"first-step stop", {upCut}, choices([](TChoices& c) { c.Steps = 2; }), {26, 29}, {15, 16}},
    {"mushroom-head fixator", {upCut}, choices([](TChoices& c) { c.StepFixType = 3; }), {25}, {27, 28, 54}},
    {"spring-loaded fixator", {upCut}, choices([](TChoices& c) { c.StepFixType = 4; }), {27, 28, 54}, {25}},
    {"spring-loaded fixator from below", {upCut}, choices([](TChoices& c) { c.StepFixType = 5; }), {28},
     {25, 27, 54}},
    {"no cutting punch: no fixing, no knives, no rail screws", {{P::pUp, P::tBend, P::caNone}},
     choices([](TChoices& c) { c.StepFixType = 4, c.Gaps = 3, c.Steps = 2; }), {9},
     {15, 16, 25, 26, 27, 28, 29, 48, 54}},
    {"pillars without clamps", {upCut}, choices([](TChoices& c) { c.Fix = 0; }), {17, 19}, {34, 55, 18, 20}},
    {"buffer ejector, spring ejector", {upCut, {P::pDn, P::tBOust, P::caNone}, {P::pUp, P::tSpringOust, P::caNone}},
     TChoices(), {35, 36, 37, 38, 39, 40, 47}, {41, 44, 45}},
    {"typical cross-arm", {{P::pDn, P::tCut, P::caNone}, {P::pDn, P::tCut, P::caTypicalRect}, {P::pDn, P::tCut, P::caRubber}},
     TChoices(), {41, 42, 43, 46}, {44, 45}},
    {"rubber cross-arm", {{P::pDn, P::tCut, P::caRubber}, {P::pDn, P::tCut, P::caTypicalCircle}}, TChoices(),
     {44, 45, 46}, {41, 42, 43}},
    {"an upper cross-arm does not count", {upCut, {P::pUp, P::tCut, P::caRubber}}, TChoices(), {},
     {41, 44, 45, 46}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDiePunchSet punches;
    punches.Punches = c.Punches;
    Specify(c.Choices);
    for (int d : c.In)
      EXPECT_TRUE(Die.ExistDetail(d)) << d;
    for (int d : c.Out)
      EXPECT_FALSE(Die.ExistDetail(d)) << d;
    for (int d : {18, 20, 33, 59, 60})
      EXPECT_FALSE(Die.ExistDetail(d)) << d;
  }
  // The first case's numbering in full.
  TDiePunchSet none;
  Specify(cases[0].Choices);
  EXPECT_EQ(Present(), Positions(cases[0].In));
}

TEST_F(DieControl, DesignationsAreRewrittenWhetherPresentOrNot)
{
  using namespace ArraysParameter;
  SocketScrewDn.Radius = 4, SocketScrewDn.Len = 25;
  SocketScrewUp.Radius = 5, SocketScrewUp.Len = 30;
  SocketPinDn.Radius = 4, SocketPinDn.Len = 36;
  SocketPinUp.Radius = 3, SocketPinUp.Len = 1234.5;
  PlaneDirect.ScrewRadius = 3, PlaneDirect.Thickness = 6, Z[22] = 10;
  R[41] = 5, Z[11] = 30;
  R[34] = 4;
  R[30] = 2, Z[35] = 10, Z[47] = 1.5, SlabPress.Thickness = 18;
  TDiePunchSet punches;
  punches.Add(P::pUp, P::tCut);
  Specify(TChoices());  // 54 is absent
  const std::pair<int, const char*> names[] = {
    {48, "Винт М   6.00*  16.00 ГОСТ7805-70"},
    {49, "Винт М  10.00*  30.00 ГОСТ7805-70"},
    {50, "Винт М   8.00*  25.00 ГОСТ7805-70"},
    {51, "Штифт    6.00m6*1234.50 ГОСТ 3128-70"},
    {52, "Штифт    8.00m6*  36.00 ГОСТ 3128-70"},
    {53, "Винт М  10.00*  24.00 ГОСТ7805-70"},
    {54, "Винт М   4.00*  26.50.48 ГОСТ1491-80"},
    {55, "Винт М   8.00*25"},
  };
  for (auto [detail, name] : names)
    EXPECT_EQ(U(Die.DataDetail[detail].Name), name) << detail;
  EXPECT_FALSE(Die.ExistDetail(54));
  EXPECT_EQ(U(Die.NameDet(56, 0)), "Винт");  // not a designation
}

// Passes -----------------------------------------------------------------------------------------------

namespace {
/// Stands in for the part object of each entry that has one, and logs the
/// entries built and drawn.
class TPassLog
{
public:
  struct TPart : TDetail {
    TPart(TDcDetail iId, TPassLog& iLog) : TDetail(iId, nullptr, nullptr), Log(iLog) {}
    void dr2D() const override { Log.Drawn.push_back(Id); }
    void dr3D(Integer) const override { Log.Built.push_back(Id); }
    TPassLog& Log;
  };
  TPassLog()
  {
    for (Integer d = 0; d < CountDetails; ++d)
      if (TDetail*& pd = DieControlModel.DataDetail[d].PD) {
        Parts.push_back(std::make_unique<TPart>(d, *this));
        Saved.emplace_back(d, pd);
        pd = Parts.back().get();
      }
  }
  ~TPassLog()
  {
    for (auto [d, pd] : Saved)
      DieControlModel.DataDetail[d].PD = pd;
  }
  std::vector<Integer> Drawn, Built;

private:
  std::vector<std::unique_ptr<TPart>> Parts;
  std::vector<std::pair<Integer, TDetail*>> Saved;
};
}  // namespace

TEST_F(DieControl, PassesVisitTheSpringLoadedFixingAndTheLowerPadBushes)
{
  TDiePunchSet punches;
  punches.Add(P::pUp, P::tCut);
  TRecordModeler M;
  // One worker thread: the build runs the parts in the order it visits
  // them.
  P7K::SetHardwareThreadsSource([]() -> Integer { return 1; });
  {
    TChoices spring;
    spring.StepFixType = 4;
    Specify(spring);
    ASSERT_FALSE(Die.ExistDetail(25));
    TPassLog log;
    M.SetOnlySizes2D(true);
    Die.Make2D(M);
    EXPECT_FALSE(M.IsOnlySizes2D());
    Die.Make3D(M, 1000, false);
    // The upper buffer plate (8) is present without the lower one: the
    // buffer plates' entry (4) is visited for it.
    ASSERT_TRUE(Die.ExistDetail(8) && !Die.ExistDetail(4));
    const std::vector<Integer> expected = {52, 51, 50, 49, 34, 30, 25, 23, 19, 17, 14, 5, 4, 1};
    EXPECT_EQ(log.Drawn, expected);
    EXPECT_EQ(log.Built, expected);
  }
  {
    TChoices lowerPad;
    lowerPad.Press = tpdDn, lowerPad.DirPress = 1, lowerPad.Bufer = 1;
    Specify(lowerPad);
    TPassLog log;
    Die.Make2D(M);
    Die.Make3D(M, 30, false);
    EXPECT_EQ(log.Drawn, (std::vector<Integer>{57, 52, 51, 50, 49, 34, 31, 23, 22, 19, 17, 14, 5, 1}));
    EXPECT_EQ(log.Built, (std::vector<Integer>{23, 22, 19, 17, 14, 5, 1}));
  }
  P7K::SetHardwareThreadsSource(nullptr);
  Die.ReleaseBuildModelers();
}

// Working defaults, the die's block ------------------------------------------------------------------

TEST_F(DieControl, PreEvaluateSetsTheWorkingThicknessesOnly)
{
  DetailThickness = 1.5;
  Slab.LD = TPoint2D(-50, -40);
  Base.RU = TPoint2D(90, 80);
  StampThickness = 222;
  Die.PreEvaluate();
  EXPECT_EQ(PlateUpThickness, 5);
  EXPECT_EQ(PlateDnThickness, 5);
  EXPECT_EQ(StampPuansonUpThickness, 10);
  EXPECT_EQ(StampPuansonDnThickness, 10);
  EXPECT_EQ(StampAirStratumThickness, 5);
  EXPECT_EQ(DieLenMove, 10);
  EXPECT_EQ(Slab.UpThickness, 40);
  EXPECT_EQ(Slab.DnThickness, 40);
  EXPECT_EQ(Bufer.UpThickness, 20);
  EXPECT_EQ(Bufer.DnThickness, 20);
  EXPECT_EQ(Base.UpThickness, 20);
  EXPECT_EQ(Base.DnThickness, 20);
  EXPECT_EQ(DetailThickness, 1.5);
  EXPECT_EQ(StampThickness, 222);
  EXPECT_EQ(Slab.LD.x, -50);
  EXPECT_EQ(Base.RU.y, 80);
  EXPECT_EQ(SlabPress.Thickness, 0);
}

TEST_F(DieControl, TheDiesBlockHoldsTheTitleTextsThenTheMarking)
{
  Die.SP.sPlant = Str("Завод");
  Die.SP.sDesign = Str("Иванов");
  Die.SP.sHasRatified = Str("Петров");
  Die.NameMarking = Str("KR7");
  TKmfData out;
  Die.Write(out);
  std::vector<Byte> bytes;
  out.to(bytes);

  // The order as stored: six texts, then the marking.
  TKmfData in;
  in.from(bytes);
  std::vector<std::string> texts;
  for (int i = 0; i < 7; ++i) {
    Str s;
    in.Read(s);
    texts.push_back(U(s));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Завод", "Иванов", "", "", "", "Петров", "KR7"}));

  Clean();
  Die.NameMarking = Str("OLD");
  TKmfData back;
  back.from(bytes);
  Die.Read(back);
  EXPECT_EQ(U(Die.NameMarking), "KR7");
  EXPECT_EQ(U(Die.SP.sDesign), "Иванов");
  EXPECT_EQ(U(Die.SP.sHasRatified), "Петров");

  // A block before version 33 holds the texts alone.
  TKmfData old;
  old.SetVersion(32);
  TStampParam sp;
  sp.sChecked = Str("Сидоров");
  sp.toStream(old);
  std::vector<Byte> oldBytes;
  old.to(oldBytes);
  TKmfData oldIn;
  oldIn.from(oldBytes);
  Die.Read(oldIn);
  EXPECT_EQ(U(Die.NameMarking), "KR7");
  EXPECT_EQ(U(Die.SP.sChecked), "Сидоров");
  EXPECT_EQ(U(Die.SP.sDesign), "");

  // A damaged block changes nothing.
  bytes.resize(bytes.size() - 3);
  TKmfData cut;
  cut.from(bytes);
  TMessageLog log;
  Die.Read(cut);
  EXPECT_EQ(U(Die.SP.sChecked), "Сидоров");
  EXPECT_EQ(U(Die.SP.sPlant), "");
  EXPECT_EQ(log.Texts.size(), 1u);
}

// Announced sizes --------------------------------------------------------------------------------------

namespace {
/// The host's translation of one text.
class TStrokeTranslator : public ITranslator, public ITranslationService
{
public:
  TStrokeTranslator() { before = TDictionary::SetTranslator(this); }
  ~TStrokeTranslator() override { TDictionary::SetTranslator(before); }
  ITranslationService* Acquire() override { return this; }
  std::u32string Translate(const std::u32string& Text) override { return Text == U"Ход штампа" ? U"Stroke" : Text; }
  void Release() override {}

private:
  ITranslator* before = nullptr;
};
}  // namespace

TEST_F(DieControl, TheDieAnnouncesItsSizesUnderFixedIds)
{
  TStrokeTranslator translator;
  TRegistrator R;
  Die.Announcement(R);
  ASSERT_EQ(R.GetCount(), 64);
  std::vector<Integer> ids, expected;
  for (Integer i = 0; i < R.Count; ++i)
    ids.push_back(R[i].Id);
  for (auto [from, to] : {std::pair{4001, 4032}, {4040, 4049}, {4101, 4104}, {4201, 4204}, {4301, 4314}})
    for (Integer id = from; id <= to; ++id)
      expected.push_back(id);
  EXPECT_EQ(ids, expected);

  EXPECT_EQ(R.Get(4001)->PData, &ColumnDirect.LD.x);
  EXPECT_EQ(R.Get(4028)->PData, &Tail.Y);
  EXPECT_EQ(R.Get(4204)->PData, &DnDistBolt.LD.y);
  EXPECT_EQ(R.Get(4314)->PData, &Base.UpThickness);
  EXPECT_EQ(U(R.Get(4040)->Comment), "ColumnDirect.Radius    ");
  EXPECT_EQ(U(R.Get(4041)->Comment), "ColumnPlug.Radius      ");
  EXPECT_EQ(U(R.Get(4009)->Comment), "Толщина");
  EXPECT_EQ(U(R.Get(4307)->Hint), "Stroke");
  EXPECT_EQ(U(R.Get(4045)->Hint), "Болт ");
  EXPECT_EQ(U(R.Get(4040)->Hint), "");

  // An edit is found under the first id bound to the size.
  R.MarkEdit(&PlateDnThickness);
  ASSERT_EQ(R.EditedId.Count, 1);
  EXPECT_EQ(R.EditedId[0], 4012);

  // Announcing again over the same registry adds nothing and reports nothing.
  TMessageLog log;
  Die.Announcement(R);
  EXPECT_EQ(R.GetCount(), 64);
  EXPECT_TRUE(log.Texts.empty());
}
