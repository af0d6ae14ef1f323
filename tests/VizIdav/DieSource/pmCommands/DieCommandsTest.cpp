// The die commands' entry functions on a die part: the chain of die
// features refusing a command too early or too late, the strip's flatness
// and plane checks, what the punch and package commands prepare before
// their pages open, and the analysis command outside a technology copy.
#include "VizIdav/DieSource/pmCommands/DieCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include "Service/Z3DPm/pmUserObject3D.h"
#include "VizIdav/DieSource/pmCommands/pmDieAnalysis.h"
#include <string>
#include <vector>

#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "Service/Z3D/TUserObject.h"
#include "tests/VizIdav/PluginSource/DieStripFixture.h"

namespace {

/// The die part with the plate, as the strip's tests make it, and the
/// scripted user's view of what a command did.
class DieCommandsTest : public DieStripTest
{
protected:
  void SetUp() override
  {
    DieStripTest::SetUp();
    drApi::MA.R3->ProgressBar = app.GetProgressBar();
    host.User().ClearBoxes();
  }
  void TearDown() override
  {
    host.User().ClearSteps();
    DieStripTest::TearDown();
  }

  /// The features of the operation's type in the active part.
  int Count(const Z3D::TPlugin3D& Op)
  {
    zrapi::IUserObjects3DPtr objects =
        zrapi::IModelContainerPtr(Top(app.GetActiveDocument()))->GetUserObjects3D();
    int n = 0;
    for (int i = 0; i < objects->GetCount(); ++i) {
      zrapi::IUserObject3DPtr u(objects->GetItem(i));
      if (u && drApi::ToStr(u->GetUserParameters()->GetIdentifier()) == Op.UserObjectType)
        ++n;
    }
    return n;
  }
  /// Runs the command; Inside is called while its page runs (the page is
  /// then cancelled, or with Ok closed with OK). True when a page ran.
  bool Command(void (*Entry)(), const std::function<void()>& Inside = [] {}, bool Ok = false)
  {
    bool Ran = false;
    host.User().Call([&] {
      Ran = true;
      Inside();
    });
    if (Ok)
      host.User().Press(zrapi::pbEnter);
    Entry();
    host.User().ClearSteps();
    return Ran;
  }
  std::vector<std::string> Boxes()
  {
    std::vector<std::string> r;
    for (const zrapi::MessageBoxRecord& b : host.User().Boxes())
      r.push_back(b.Text);
    return r;
  }
  static void Exclude(const zrapi::IUserObject3DPtr& u) { u->GetFeature()->SetExcluded(true); }
  zrapi::IUserObject3DPtr AddSocket()
  {
    zrapi::IUserObject3DPtr s = AddFeature(TDieSocket::Instance());
    EXPECT_TRUE(TDieSocket::Instance().Store(Core(s)));
    return s;
  }
};

/// A command refused by the chain of die features: what the part holds, the
/// command and its refusal.
struct Refusal {
  enum Holds { Nothing, AnalysisAndStrip, StripAndPackage, StripButExcludedAnalysis, AnalysisAndPackage } Part;
  void (*Entry)();
  Z3D::TPlugin3D& (*Op)();
  const char* Text;
  const char* Name;  ///< of the test case
};

/// The refusal as the test lists show it.
void PrintTo(const Refusal& R, std::ostream* Out) { *Out << R.Name; }

class ChainTest : public DieCommandsTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(ChainTest, RefusesOnceAndMakesNothing)
{
  const Refusal& c = GetParam();
  switch (c.Part) {
    case Refusal::Nothing:
      break;
    case Refusal::AnalysisAndStrip:
      AddAnalysis();
      AddStrip();
      break;
    case Refusal::StripAndPackage:
      AddAnalysis();
      AddStrip();
      AddSocket();
      break;
    case Refusal::AnalysisAndPackage:
      AddAnalysis();
      AddSocket();
      break;
    case Refusal::StripButExcludedAnalysis:
      Exclude(AddAnalysis());
      AddStrip();
      break;
  }
  const int Before = Count(c.Op());
  EXPECT_FALSE(Command(c.Entry));
  EXPECT_EQ(Boxes(), std::vector<std::string>{c.Text});
  EXPECT_EQ(Count(c.Op()), Before);
}

template <class T>
Z3D::TPlugin3D& Op()
{
  return T::Instance();
}

INSTANTIATE_TEST_SUITE_P(
    Chain, ChainTest,
    ::testing::Values(Refusal{Refusal::StripAndPackage, cmDieCopyGeom, Op<TDieCopyGeom>,
                              "Команда Копирование геометрии невозможна после команды Пакет !", "CopyGeomAfterPackage"},
                      Refusal{Refusal::StripButExcludedAnalysis, cmDiePuanson, Op<TDiePuanson>,
                              "Команда Пуансон невозможна до команды Анализ !", "PunchBeforeAnalysis"},
                      Refusal{Refusal::Nothing, cmDieUnBend, Op<TDieUnBend>, "Команда Разгиб невозможна до команды Анализ !", "UnbendBeforeAnalysis"},
                      Refusal{Refusal::AnalysisAndStrip, cmDieMakeStep, Op<TDieMakeStep>,
                              "Команда Шаг трансформации невозможна после команды Полоса !", "StepAfterStrip"},
                      Refusal{Refusal::AnalysisAndStrip, cmDieSocket, Op<TDieSocket>,
                              "Команда Пакет невозможна до команды Пуансон !", "PackageBeforePunch"},
                      Refusal{Refusal::AnalysisAndPackage, cmDieStrip, Op<TDieStrip>, "Команда Полоса невозможна после команды Пакет !", "StripAfterPackage"}),
    [](const ::testing::TestParamInfo<Refusal>& I) { return std::string(I.param.Name); });

TEST_F(DieCommandsTest, UnbendLoadsTheAnalysisAndOpensItsPageOnANewFeature)
{
  SheetDetailAnalyzer.DetailThickness = 3.5;
  AddAnalysis();
  SheetDetailAnalyzer.DetailThickness = 0;
  int During = 0;
  EXPECT_TRUE(Command(cmDieUnBend, [&] { During = Count(TDieUnBend::Instance()); }));
  EXPECT_EQ(During, 1);
  EXPECT_EQ(SheetDetailAnalyzer.DetailThickness, 3.5);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DieCommandsTest, FlatBlankAlwaysMakesANewFeatureWhenNoneIsEdited)
{
  std::vector<int> During;
  for (int run = 0; run < 2; ++run) {
    const int Before = Count(TDieMakeFlat::Instance());
    EXPECT_TRUE(Command(cmDieMakeFlat, [&] { During.push_back(Count(TDieMakeFlat::Instance()) - Before); }));
  }
  EXPECT_EQ(During, (std::vector<int>{1, 1}));
}

TEST_F(DieCommandsTest, AnExcludedStripOfTheUserIsKeptAndNotOpened)
{
  AddAnalysis();
  zrapi::IUserObject3DPtr s = AddStrip();
  Exclude(s);
  EXPECT_FALSE(Command(cmDieStrip));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Объект Полоса исключен из расчета !"});
  ASSERT_EQ(Count(Strip()), 1);
  EXPECT_FALSE(BlockData(s).empty());
}

TEST_F(DieCommandsTest, AnExistingStripIsEditedWithoutTheChain)
{
  AddAnalysis();
  AddStrip();
  AddSocket();  // would refuse a new strip
  EXPECT_TRUE(Command(cmDieStrip));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Count(Strip()), 1);
}

TEST_F(DieCommandsTest, StripOnAPartThatIsNotFlatBecomesABlank)
{
  AddAnalysis();
  PD().Type = 0;
  PD().DieStep = 61;
  PD().CountViewStep = 5;
  Integer Steps = -1;
  Real DieStep = -1;
  EXPECT_TRUE(Command(cmDieStrip, [&] {
    Steps = PD().CountViewStep;
    DieStep = PD().DieStep;
  }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Деталь не плоская !Проектирование Полосы невозможно! Используем как заготовку!"});
  EXPECT_EQ(Steps, 1);
  EXPECT_EQ(DieStep, 0);
}

TEST_F(DieCommandsTest, PunchTakesThicknessAndMaterialFromTheAnalysis)
{
  SheetDetailAnalyzer.DetailThickness = 1.5;
  SheetDetailAnalyzer.IMaterial = 3;
  AddAnalysis();
  AddStrip();
  SheetDetailAnalyzer.DetailThickness = 0;
  SheetDetailAnalyzer.IMaterial = 0;
  DetailThickness = 9;
  Materials.Current = 0;
  Real Thickness = 0;
  Integer Material = -1;
  EXPECT_TRUE(Command(cmDiePuanson, [&] {
    Thickness = DetailThickness;
    Material = Materials.Current;
  }));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Thickness, 1.5);
  EXPECT_EQ(Material, 3);
  EXPECT_EQ(Count(TDiePuanson::Instance()), 0);  // cancelled: the new feature is gone
}

TEST_F(DieCommandsTest, EditedPunchPreparesTheDieConfigurationOfThePackage)
{
  AddAnalysis();
  AddStrip();
  zrapi::IUserObject3DPtr p = AddFeature(TDiePuanson::Instance());
  ASSERT_TRUE(TDiePuanson::Instance().Store(Core(p)));
  AddSocket();
  Z3D::TUserObject edited(TDiePuanson::Instance());
  ASSERT_TRUE(edited.Find(true));
  ASSERT_TRUE(edited.BeginEdit());
  DieCfg.mdx = 7;
  DieCfg.mdy = -4;
  DieControlModel.SetExistDet(dsPuanson, 1);
  Integer Detail = 0;
  Real mdx = -1, mdy = -1;
  EXPECT_TRUE(Command(cmDiePuanson, [&] {
    Detail = DieControlModel.NumberDet(dsPuanson);
    mdx = DieCfg.mdx;
    mdy = DieCfg.mdy;
  }));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Detail, 300);
  EXPECT_EQ(mdx, 0);
  EXPECT_EQ(mdy, 0);
  EXPECT_EQ(Count(TDiePuanson::Instance()), 1);
}

TEST_F(DieCommandsTest, PackageFindsItsFeatureAndHidesTheBodiesBeforeTheRun)
{
  // No strip and no punch: the chain would refuse a new package.
  AddSocket();
  std::vector<bool> Hidden;
  EXPECT_TRUE(Command(cmDieSocket, [&] {
    for (const zrapi::IBodyPtr& b : zrapi::IFeaturePtr(part)->GetBodies())
      Hidden.push_back(b->GetHidden());
  }));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Hidden, (std::vector<bool>{true, true}));
  // Cancelled: the bodies show again.
  for (const zrapi::IBodyPtr& b : zrapi::IFeaturePtr(part)->GetBodies())
    EXPECT_FALSE(b->GetHidden());
  EXPECT_EQ(Count(TDieSocket::Instance()), 1);
}

TEST_F(DieCommandsTest, AnalysisOfAPartWithoutANameIsRefused)
{
  EXPECT_FALSE(Command(cmDieAnalysis));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Документ (деталь) не имеет имени",
                                               " Ошибка! Возможно не зарегистрирован Анализатор!"}));
  EXPECT_EQ(Count(TDieAnalysis::Instance()), 0);
}

TEST_F(DieCommandsTest, AnalysisFeatureOfThePartIsEdited)
{
  AddAnalysis();
  EXPECT_TRUE(Command(cmDieAnalysis));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Count(TDieAnalysis::Instance()), 1);
}

TEST_F(DieCommandsTest, AnalysisInsideTheTechnologyCopyIsMadeThereThenEdited)
{
  zrapi::IZelmarDocumentPtr scratch = NewPart();
  const std::wstring Source = SavedPart("Bracket.m3d", {BoxAt(0, 0, 80, 60, 2)}, scratch);
  scratch->Close(false);
  zrapi::IZelmarDocumentPtr d = app.GetDocuments()->Open(Source, true, false);
  ASSERT_TRUE(d);
  d->Activate();
  ASSERT_TRUE(CreateTechnologyDetail(false));
  const std::wstring Copy = app.GetActiveDocument()->GetPathName();
  const int Documents = app.GetDocuments()->GetCount();

  // No analysis in the copy yet: one is made there, nothing else is opened.
  int During = 0;
  bool Edits = true;
  EXPECT_TRUE(Command(
      cmDieAnalysis,
      [&] {
        During = Count(TDieAnalysis::Instance());
        Edits = Z3D::TpmUserObject3D::Current->Object.EditMode;
      },
      true));
  EXPECT_EQ(During, 1);
  EXPECT_FALSE(Edits);
  EXPECT_EQ(app.GetDocuments()->GetCount(), Documents);
  EXPECT_EQ(app.GetActiveDocument()->GetPathName(), Copy);
  ASSERT_EQ(Count(TDieAnalysis::Instance()), 1);

  // Again: the feature is found and edited.
  EXPECT_TRUE(Command(cmDieAnalysis, [&] {
    During = Count(TDieAnalysis::Instance());
    Edits = Z3D::TpmUserObject3D::Current->Object.EditMode;
  }));
  EXPECT_EQ(During, 1);
  EXPECT_TRUE(Edits);
  EXPECT_EQ(Count(TDieAnalysis::Instance()), 1);
  EXPECT_TRUE(Boxes().empty());
}

/// A flat sheet lifted to a height: the strip's plane check.
class StripPlaneTest : public DieCommandsTest, public ::testing::WithParamInterface<double>
{
protected:
  bool Flat() const override { return true; }
};

TEST_P(StripPlaneTest, OutOfPlanePartIsRefusedAndItsStripDeleted)
{
  const double Z = GetParam();
  // A larger sheet at height Z, as the analysis left it: the strip lays
  // out the largest body of the part.
  PkSolid* s = Named(::Strip(PkCartPoint3D(0, 0, Z), PkCartPoint3D(100, 0, Z), 70));
  SheetDetailAnalyzer.SetAttrStep(s, 1);
  Add(s);
  AddAnalysis();
  const bool Ran = Command(cmDieStrip);
  if (Z < -0.005) {
    EXPECT_FALSE(Ran);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Деталь по вертикали расположена не в плоскости XOY. Измените положение "
                                                "детали ( -0.020)"});
    EXPECT_EQ(Count(Strip()), 0);
  } else {
    EXPECT_TRUE(Ran);
    EXPECT_TRUE(Boxes().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, StripPlaneTest, ::testing::Values(-0.02, 0.004, 0.005));

}  // namespace
