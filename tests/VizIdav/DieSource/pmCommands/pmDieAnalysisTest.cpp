// The part-analysis page over the plate [0, 80] x [0, 60] x [0, 2]:
// axis edits that re-analyse at once, the turn's spin edit, the plane-face
// pick and the face list; and the technology copy of a part saved on disk.
#include "VizIdav/DieSource/pmCommands/pmDieAnalysis.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Events/cDocumentFrameEvent.h"
#include "Service/GImage/GImage.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "tests/VizIdav/PluginSource/DieAnalysisFixture.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

namespace {

/// The page, counting its phantom redraws after construction.
class TCountingPage : public TpmDieAnalysis
{
public:
  using TpmDieAnalysis::TpmDieAnalysis;
  void RedrawPhantom() override
  {
    ++Redraws;
    TpmDieAnalysis::RedrawPhantom();
  }
  int Redraws = 0;
};

class DieAnalysisPageTest : public DieAnalysisTest
{
protected:
  void SetUp() override
  {
    DieAnalysisTest::SetUp();
    R().ProgressBar = app.GetProgressBar();
  }
  /// The faces of references 1 and up, by the sheet's face they are.
  std::vector<zrapi::IModelObjectPtr> Marked() const
  {
    std::vector<zrapi::IModelObjectPtr> r;
    for (Integer i = 1; i < A.RC.Count(); ++i)
      r.push_back(A.RC.GetApi7(i));
    return r;
  }
  static bool Same(const std::vector<zrapi::IModelObjectPtr>& V, const zrapi::IFacePtr& F)
  {
    return V.size() == 1 && zrapi::IsSameObject(V[0], F);
  }
};

TEST_F(DieAnalysisPageTest, ControlsInOrderWithTheirTranslatedAndFixedCaptions)
{
  Z3D::TUserObject u = Created();
  TBracketTranslator brackets;  // a translated text comes back in brackets
  TpmDieAnalysis page(u);
  std::vector<std::vector<std::string>> Tabs;
  for (int t = 0; t < page.PropertyTabs->GetCount(); ++t) {
    zrapi::IPropertyTabPtr Tab = page.PropertyTabs->GetItem(t);
    std::vector<std::string> Captions{zrapi::ToUtf8(Tab->GetCaption())};
    zrapi::IPropertyControlsPtr Controls = Tab->GetPropertyControls();
    if (Controls->GetCount() == 0)
      continue;  // the panel's own tab, captioned with the page
    for (int i = 0; i < Controls->GetCount(); ++i)
      Captions.push_back(zrapi::ToUtf8(Controls->GetItem(i)->GetCaption()));
    Tabs.push_back(Captions);
  }
  EXPECT_EQ(Tabs, (std::vector<std::vector<std::string>>{
                      {"[Параметры]", "[Плоскость]", "[Ось Z]", "[Сдвиг]", "[Обратное]", "[Поворот ]", "Угол RY",
                       "Угол RX", "[Поверхности]", "[Рассчитать]"},
                      {"[Дополнительно]", "[Толщина детали]", "[Материал]", "[Шаг трансформации]"}}));
}

TEST_F(DieAnalysisPageTest, AxisEditReanalysesAtOnceAndRedrawsOnce)
{
  Z3D::TUserObject u = Created();
  ASSERT_TRUE(Same(Marked(), FaceAt(Sheet, 2, 2)));  // the top face
  TCountingPage page(u);
  zrapi::IPropertyControlPtr z = page.APropertyVariable.GetControl(&A.AZ.z, false);
  ASSERT_TRUE(z);
  zrapi::IPropertyEditPtr(z)->SetRealValue(-1);
  EXPECT_FALSE(page.ChangeControlValue(z));
  EXPECT_EQ(A.AZ.z, -1);
  // Upside down the sheet's bottom face is its last step's face.
  EXPECT_TRUE(Same(Marked(), FaceAt(Sheet, 2, 0)));
  EXPECT_EQ(page.AEntity.Count, 1);
  EXPECT_EQ(page.Redraws, 1);

  // The shift is no axis: bound, nothing re-analysed, the phantom is asked for.
  zrapi::IPropertyControlPtr mx = page.APropertyVariable.GetControl(&A.Move.x, false);
  zrapi::IPropertyEditPtr(mx)->SetRealValue(5);
  EXPECT_TRUE(page.ChangeControlValue(mx));
  EXPECT_EQ(A.Move.x, 5);
  EXPECT_EQ(page.Redraws, 1);
}

TEST_F(DieAnalysisPageTest, TurnSpinShowsTheWholeDegreesAndWritesBack)
{
  Z3D::TUserObject u = Created();
  A.ARZ = 270.6;
  TpmDieAnalysis page(u);
  ASSERT_TRUE(page.eAngle);
  EXPECT_EQ(page.eAngle->GetValue(), 270);
  EXPECT_EQ(A.ARZ, 270.6);
  page.eAngle->SetValue(90);
  EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(page.eAngle)));
  EXPECT_EQ(A.ARZ, 90.0);
  // The material list shows the sheet materials, bound to the analyser.
  EXPECT_EQ(page.Material.PInt(), &SheetDetailAnalyzer.IMaterial);
}

TEST_F(DieAnalysisPageTest, PlanePickSetsTheAxisFromTheFaceNormal)
{
  Z3D::TUserObject u = Created();
  TCountingPage page(u);
  ASSERT_EQ(page.APropertyVariable.Selected, page.IPlaneFace);
  zrapi::IModelObjectPtr edge(EdgeBetween(Sheet, TPoint3D(80, 0, 0), TPoint3D(80, 60, 0)));
  zrapi::IModelObjectPtr side(FaceAt(Sheet, 0, 80));  // outward normal +X
  ASSERT_TRUE(edge && side);
  EXPECT_FALSE(page.ECanSelect(edge));
  EXPECT_TRUE(page.ECanSelect(side));

  // While a canvas picture is painted nothing is picked.
  TGImage picture;
  UpdateGI = &picture;
  EXPECT_FALSE(page.ECanSelect(side));
  UpdateGI = nullptr;
  PaintGI = &picture;
  EXPECT_FALSE(page.ECanSelect(side));
  PaintGI = nullptr;

  EXPECT_FALSE(page.ESelect(edge));
  EXPECT_EQ(page.Redraws, 0);
  A.Direct = false;
  EXPECT_FALSE(page.ESelect(side));
  EXPECT_NEAR(A.AZ.x, -1, 1e-12);
  EXPECT_NEAR(A.AZ.y, 0, 1e-12);
  EXPECT_NEAR(A.AZ.z, 0, 1e-12);
  EXPECT_EQ(page.Redraws, 1);
  // The side face now lies on top: it is the last step's face.
  EXPECT_TRUE(Same(Marked(), FaceAt(Sheet, 0, 80)));
  zrapi::IPropertyControlPtr x = page.APropertyVariable.GetControl(&A.AZ.x, false);
  EXPECT_NEAR(zrapi::IPropertyEditPtr(x)->GetRealValue(), -1, 1e-12);
}

TEST_F(DieAnalysisPageTest, FaceListPickRewritesTheMarkedFaces)
{
  Z3D::TUserObject u = Created();
  TCountingPage page(u);
  const Integer List = page.APropertyVariable.IndexOf(&page.AEntity);
  ASSERT_GE(List, 0);
  page.APropertyVariable.SetCheckState(List, true, zrapi::zrCheckCurrent);
  zrapi::IModelObjectPtr side(FaceAt(Sheet, 0, 80));
  EXPECT_TRUE(page.ECanSelect(side));  // it shares an edge with the top face
  EXPECT_TRUE(page.ESelect(side));
  EXPECT_EQ(Marked().size(), 2u);
  EXPECT_TRUE(zrapi::IsSameObject(Marked()[1], side));
  EXPECT_TRUE(zrapi::IsSameObject(A.RC.GetApi7(0), Sheet));
  EXPECT_EQ(page.Redraws, 1);
}

// The technology copy ----------------------------------------------------------------------

class TechnologyCopyTest : public ModelerApiTest
{
protected:
  std::filesystem::path Dir;
  std::string Source;
  std::string Copy;

  void SetUp() override
  {
    ModelerApiTest::SetUp();
    InstallDieControlModel();
    Dir = Projects();
    zrapi::IZelmarDocumentPtr scratch = NewPart();
    Source = zrapi::ToUtf8(SavedPart("Bracket.m3d", {Box(80, 60, 2)}, scratch));
    Copy = (Dir / "Bracket-99.a3d").string();
    scratch->Close(false);
  }
  void TearDown() override
  {
    R().IDoc = nullptr;
    R().IDoc3D = nullptr;
    R().Part = nullptr;
    ModelerApiTest::TearDown();
  }
  zrapi::IZelmarDocumentPtr Open(const std::string& Path)
  {
    zrapi::IZelmarDocumentPtr d = app.GetDocuments()->Open(zrapi::FromUtf8(Path), true, false);
    EXPECT_TRUE(d);
    if (d)
      d->Activate();
    return d;
  }
  std::string ActivePath() { return zrapi::ToUtf8(app.GetActiveDocument()->GetPathName()); }
  bool ActiveHasRecord(drApi::TVUI8& Data)
  {
    return drApi::MA.drGetUserData(app.GetActiveDocument(), Str(TechnologyDetailRecord), Data, nullptr);
  }
  int OpenDocuments() { return app.GetDocuments()->GetCount(); }
  /// The texts of the host's message boxes shown so far.
  std::vector<std::string> Boxes()
  {
    std::vector<std::string> r;
    for (const zrapi::MessageBoxRecord& b : host.User().Boxes())
      r.push_back(b.Text);
    return r;
  }
};

TEST_F(TechnologyCopyTest, CreatedBesideThePartThenOpenedThenRecognised)
{
  Open(Source);
  ASSERT_TRUE(CreateTechnologyDetail(false));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(std::filesystem::exists(Copy));
  EXPECT_EQ(ActivePath(), Copy);
  drApi::TVUI8 Data;
  ASSERT_TRUE(ActiveHasRecord(Data));
  EXPECT_EQ(Data, drApi::TVUI8{1});
  // The part is in the copy as a billet with its body.
  zrapi::IPartPtr Top = HostTest::Top(app.GetActiveDocument());
  ASSERT_EQ(zrapi::IFeaturePtr(Top)->GetBodies().size(), 1u);
  EXPECT_EQ(DieControlModel.NameMarking.toUtf8(), "Bracket");
  EXPECT_EQ(DieControlModel.D99.toUtf8(), Copy);
  EXPECT_EQ(DieControlModel.Path.toUtf8(), (Dir / "").string());
  app.GetActiveDocument()->Close(false);

  // Again from the part: the copy on disk is opened, nothing is made.
  Open(Source);
  const int Before = OpenDocuments();
  ASSERT_TRUE(CreateTechnologyDetail(false));
  EXPECT_EQ(ActivePath(), Copy);
  EXPECT_EQ(OpenDocuments(), Before + 1);
  Data.clear();
  ASSERT_TRUE(ActiveHasRecord(Data));  // read back from the file

  // From inside the copy: nothing made or opened, the project is the part's.
  DieControlModel.NameMarking = Str("other");
  const int Inside = OpenDocuments();
  ASSERT_TRUE(CreateTechnologyDetail(false));
  EXPECT_EQ(OpenDocuments(), Inside);
  EXPECT_EQ(ActivePath(), Copy);
  EXPECT_EQ(DieControlModel.NameMarking.toUtf8(), "Bracket");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TechnologyCopyTest, ForeignFileOfTheCopysNameIsAConflict)
{
  zrapi::IZelmarDocumentPtr other = app.GetDocuments()->Add(zrapi::zrDocumentAssembly, true);
  ASSERT_TRUE(other->SaveAs(zrapi::FromUtf8(Copy)));
  other->Close(false);
  Open(Source);
  EXPECT_FALSE(CreateTechnologyDetail(false));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Документ " + Copy +
                                                "  не является технологической деталью, возможно он создан для "
                                                "других целей! Исключите конфликта имен!"});
}

TEST_F(TechnologyCopyTest, DocumentWithoutANameOrNoPart)
{
  zrapi::IZelmarDocumentPtr unnamed = NewPart();
  EXPECT_FALSE(CreateTechnologyDetail(false));
  ASSERT_TRUE(unnamed->SaveAs(InProjects(".m3d")));
  EXPECT_FALSE(CreateTechnologyDetail(false));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Документ (деталь) не имеет имени", "Документ (деталь) не имеет имени"}));
  EXPECT_FALSE(std::filesystem::exists(Dir / "-99.a3d"));
  unnamed->Close(false);

  EXPECT_FALSE(CreateTechnologyDetail(false));  // no document at all
  EXPECT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes().back(), "Документ не активизирован или не является деталью");
}

TEST_F(TechnologyCopyTest, FailedSaveIsReported)
{
  Open(Source);
  host.GetFailures().Inject("IZelmarDocument", "Save", zrapi::FailMode::False);
  EXPECT_FALSE(CreateTechnologyDetail(false));
  host.GetFailures().Clear();
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Документ " + Copy + " не удалось сохранить");
}

}  // namespace
