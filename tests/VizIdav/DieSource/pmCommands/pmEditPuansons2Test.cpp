// The punch command's page: its tabs and which of them the punch shows, the
// companion tabs following the punch's type and place, the faces (or the
// mushroom stop's edge) it lets the user pick, and OK on a new punch going
// on with the next one.
#include "VizIdav/DieSource/pmCommands/pmEditPuansons2.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"

namespace {

using zrapi::IModelObjectPtr;
using zrapi::IPropertyControlPtr;
using zrapi::IPropertyEditPtr;
using zrapi::IPropertyListPtr;
using zrapi::pbEnter;
using zrapi::pbEsc;

/// The page counts as the command that runs while it lives.
struct TRunning {
  explicit TRunning(TBaseManager& Page) { TBaseManager::CurrentProcessManager = &Page; }
  ~TRunning() { TBaseManager::CurrentProcessManager = nullptr; }
};

class PuansonPageTest : public DieFeatureTest
{
protected:
  TDiePuanson& P = TDiePuanson::Instance();
  zrapi::IBodyPtr Plate;   ///< [100, 180] x [0, 60] x [0, 2]
  zrapi::IBodyPtr Corner;  ///< a triangle prism 2 high whose top meets the plate's at (180, 60) only

  void SetUp() override
  {
    DieFeatureTest::SetUp();
    InstallDieControlModel();
    BindDieToPunches();
    ResetDieModel();
    P7K::ADP.Clear(true);
    SheetDetailAnalyzer.PlaceDetails = TPlaceDetails();
    SheetDetailAnalyzer.DetailThickness = 2;
    SheetDetailAnalyzer.IMaterial = 3;
    drApi::MA.R3->IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
    drApi::MA.R3->Part = part;
    drApi::MA.R3->ProgressBar = app.GetProgressBar();
    Plate = Add(BoxAt(100, 0, 80, 60, 2));
    auto* c = new PkContour;
    const PkCartPoint p[] = {{180, 60}, {190, 65}, {185, 70}};
    for (int i = 0; i < 3; ++i)
      c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 3]));
    RPArray<PkContour> cs;
    cs.Add(c);
    Corner = Add(Extruded(cs, 2));
  }
  void TearDown() override
  {
    host.User().ClearSteps();
    drApi::Selector.UnChooseAll();
    P.ResetFields();
    SheetDetailAnalyzer.PlaceDetails = TPlaceDetails();
    SheetDetailAnalyzer.DetailThickness = 0;
    SheetDetailAnalyzer.IMaterial = 0;
    SheetDetailAnalyzer.M.Free();
    P7K::ADP.Clear(true);
    ResetDieModel();
    BindPunchDie(nullptr);
    SetControlModel(nullptr);
    drApi::MA.R3->IDoc3D = nullptr;
    drApi::MA.R3->Part = nullptr;
    Plate = Corner = nullptr;
    DieFeatureTest::TearDown();
  }

  zrapi::IFacePtr Top() const { return FaceAt(Plate, 2, 2); }
  zrapi::IFacePtr Side() const { return FaceAt(Plate, 0, 100); }  ///< on x = 100, shares an edge with Top

  /// A new punch feature made as the command makes it, with these faces
  /// selected in the host.
  void Create(Z3D::TUserObject& u, const std::vector<zrapi::IFacePtr>& Selected)
  {
    std::vector<zrapi::IZelmarAPIObjectPtr> Objects(Selected.begin(), Selected.end());
    drApi::Selector.Selection7->Select(Objects);
    ASSERT_TRUE(u.Create(TpmEditPuansons2::Command));
  }
  int Features() { return zrapi::IModelContainerPtr(part)->GetUserObjects3D()->GetCount(); }

  /// The captions of the page's tabs (after the panel's default tab, which
  /// carries the command's caption), each with "-" when hidden.
  static std::vector<std::string> Tabs(TpmEditPuansons2& Page)
  {
    std::vector<std::string> R;
    for (int i = 1; i < Page.PropertyTabs->GetCount(); ++i) {
      zrapi::IPropertyTabPtr t = Page.PropertyTabs->GetItem(i);
      R.push_back(drApi::ToStr(t->GetCaption()).toUtf8() + (t->GetVisible() ? "" : "-"));
    }
    return R;
  }
  /// The user chooses item I of the list.
  static void Choose(TpmEditPuansons2& Page, const IPropertyListPtr& List, int I)
  {
    ASSERT_TRUE(List);
    ASSERT_TRUE(List->SetCurrentItem(I));
    EXPECT_TRUE(Page.ChangeControlValue(IPropertyControlPtr(List)));
  }
  /// The user types V into the edit.
  static void Type(TpmEditPuansons2& Page, const IPropertyEditPtr& E, double V)
  {
    ASSERT_TRUE(E);
    E->SetRealValue(V);
    EXPECT_TRUE(Page.ChangeControlValue(IPropertyControlPtr(E)));
  }
  static double Shown(TpmEditPuansons2& Page, Real& V)
  {
    return IPropertyEditPtr(Page.APropertyVariable.GetControl(&V, false))->GetRealValue();
  }
  static IPropertyListPtr CrossArmList(TpmEditPuansons2& Page)
  {
    return IPropertyListPtr(Page.APropertyVariable.GetControl(&Page.ETypeCrossArm, false));
  }
  static zrapi::TAResult& ResultOf(const zrapi::IUserObject3DPtr& f)
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(f).object);
    return r->GetResult();
  }
  static int Rows(TpmEditPuansons2& Page)
  {
    return zrapi::IPropertyEditListPtr(Page.APropertyVariable.GetControl(&Page.Faces, false))->GetRowCount();
  }
};

TEST_F(PuansonPageTest, ANewCuttingPunchShowsItsTabsAndTheStepSpinKeepsItsRange)
{
  Z3D::TUserObject u(P);
  Create(u, {Top()});
  ASSERT_EQ(P.Puanson.tP, tpCut);
  P.Puanson.dStep = 3;
  TpmEditPuansons2 page(u);
  const std::vector<std::string> All = {"Параметры", "Технологическая часть", "Усилие", "Дополнительно", "Прижим",
                                        "Выталкиватель", "Пружинный Выталкиватель", "Ловитель", "Упор(Фиксатор)"};
  EXPECT_EQ(drApi::ToStr(page.PropertyTabs->GetItem(0)->GetCaption()).toUtf8(), "Пуансоны");
  EXPECT_EQ(Tabs(page), All);
  // The faces list and the type list open the first tab, without captions.
  zrapi::IPropertyControlsPtr First = page.PropertyTabs->GetItem(1)->GetPropertyControls();
  ASSERT_GE(First->GetCount(), 6);
  EXPECT_EQ(First->GetItem(0)->GetControlType(), zrapi::zrControlEditList);
  EXPECT_TRUE(First->GetItem(0)->GetCaption().empty());
  EXPECT_TRUE(zrapi::IsSameObject(First->GetItem(2), page.cbTypePuanson));
  EXPECT_TRUE(page.cbTypePuanson && page.cbTypePuanson->GetCurrentText() == L"Вырубной");
  EXPECT_TRUE(IPropertyControlPtr(page.cbTypePuanson)->GetCaption().empty());
  EXPECT_EQ(page.eDStep2->GetValue(), 3);
  // Hints: as given; a row whose hint is left open repeats its caption; a
  // row without a caption keeps its hint.
  const std::vector<std::pair<IPropertyControlPtr, std::wstring>> Hints = {
    {First->GetItem(0), L"Операция пуансона"},
    {IPropertyControlPtr(page.cbTypePuanson), L"Операция пуансона"},
    {IPropertyControlPtr(page.cbPlacePuanson), L"Расположение пуансона"},
    {IPropertyControlPtr(page.eDStep2), L"Коректировка положения пуансона по шагу"},
    {IPropertyControlPtr(page.eHOustDX), L"DX"},
    {IPropertyControlPtr(page.eCAOustCALen), L"Длина толкателя траверсы"},
    {IPropertyControlPtr(page.eHCountRubber), L"количество слоев резины"},
    {IPropertyControlPtr(page.eFPDirection), L"Направление"}};
  for (const auto& [Control, Hint] : Hints) {
    ASSERT_TRUE(Control);
    EXPECT_EQ(Control->GetHint(), Hint) << drApi::ToStr(Control->GetCaption()).toUtf8();
  }
  EXPECT_TRUE(IPropertyControlPtr(page.eCAOustCALen)->GetCaption().empty());

  // The host activates the process; the user types into the step spin.
  bool Seen = false;
  std::vector<std::string> Active;
  zrapi::ScriptedUser& user = host.User();
  user.Activate();
  user.SetValue(zrapi::ControlRef::Named(L"dStep"), 12);
  user.Call([&] { Seen = P.Puanson.dStep == 3; });
  user.SetValue(zrapi::ControlRef::Named(L"dStep"), -10);
  user.Call([&] { Active = Tabs(page); });
  user.Press(pbEsc);
  page.Run(true, false);
  const std::vector<std::string> Errors = user.ScriptErrors();
  ASSERT_EQ(Errors.size(), 1u);  // the 12 refused
  EXPECT_NE(Errors[0].find("does not take"), std::string::npos);
  EXPECT_TRUE(Seen);
  EXPECT_EQ(P.Puanson.dStep, -10);
  EXPECT_EQ(Active, (std::vector<std::string>{"Параметры", "Технологическая часть", "Усилие", "Дополнительно",
                                              "Прижим-", "Выталкиватель-", "Пружинный Выталкиватель-", "Ловитель-",
                                              "Упор(Фиксатор)-"}));
  EXPECT_EQ(page.ptTechnologicalBase->GetTabSetting(), 0);
  EXPECT_EQ(Features(), 0);  // cancelled: the new feature is gone
}

TEST_F(PuansonPageTest, ALowerCuttingPunchGetsItsCrossArmAndLosesItUpAgain)
{
  Z3D::TUserObject u(P);
  Create(u, {Top()});
  TpmEditPuansons2 page(u);
  TRunning running(page);
  page.ProcessActivate();
  ASSERT_FALSE(page.ptCrossArm->GetVisible());

  Choose(page, page.cbPlacePuanson, ppDn);  // "Нижний"
  EXPECT_EQ(P.Puanson.pP, ppDn);
  TCrossArm* CA = P.Puanson.CrossArm();
  ASSERT_NE(CA, nullptr);
  EXPECT_TRUE(page.ptCrossArm->GetVisible());
  // The cross-arm's own values: its constructor's.
  EXPECT_EQ(page.eCAdZ->GetRealValue(), 2);
  EXPECT_EQ(page.eCAOustCALen->GetRealValue(), 100);
  EXPECT_EQ(page.eCABuferOustDetailThickness->GetRealValue(), 12);
  Type(page, page.eCAdZ, 3.5);
  EXPECT_EQ(CA->dZ, 3.5);
  Type(page, page.eCARX, 40);
  EXPECT_EQ(CA->RX, 40);
  EXPECT_EQ(CA->dZ, 3.5);

  Choose(page, page.cbPlacePuanson, ppUp);  // "Верхний"
  EXPECT_EQ(P.Puanson.PInfo, nullptr);
  EXPECT_FALSE(page.ptCrossArm->GetVisible());
  EXPECT_EQ(page.ETypeCrossArm.GetPtr(), nullptr);
  Type(page, page.eCAdZ, 9);  // read back into nothing
  EXPECT_EQ(P.Puanson.PInfo, nullptr);
  EXPECT_TRUE(page.ptAdditionally->GetVisible());
}

TEST_F(PuansonPageTest, ABufferEjectorReadsItsHolderOnlyWhereItHasOne)
{
  Z3D::TUserObject u(P);
  Create(u, {Top()});
  TpmEditPuansons2 page(u);
  TRunning running(page);
  Choose(page, page.cbTypePuanson, tpBOust);  // "Буфер Толкатель", still upper: no holder
  EXPECT_EQ(P.Puanson.PInfo, nullptr);
  EXPECT_FALSE(page.ptHolder->GetVisible());
  EXPECT_FALSE(page.ptAdditionally->GetVisible());

  Choose(page, page.cbPlacePuanson, ppDn);
  THolder* H = P.Puanson.Holder();
  ASSERT_NE(H, nullptr);
  EXPECT_TRUE(page.ptHolder->GetVisible());
  Type(page, page.eHCountRubber, 5.9);
  EXPECT_EQ(H->CountRubber, 5);
  EXPECT_EQ(page.eHCountRubber->GetRealValue(), 5);
  Type(page, page.eLenMove, 12);
  EXPECT_EQ(H->OustLenMove, 12);
  Type(page, page.eHTGasket, 4);
  EXPECT_EQ(H->GasketThickness, 4);
  EXPECT_EQ(H->OustLenMove, 12);
  EXPECT_EQ(H->CountRubber, 5);

  // Upper again: no companion, nothing read back, no companion tab.
  Choose(page, page.cbPlacePuanson, ppUp);
  EXPECT_EQ(P.Puanson.PInfo, nullptr);
  Type(page, page.eLenMove, 30);
  EXPECT_EQ(P.Puanson.PInfo, nullptr);
  for (const zrapi::IPropertyTabPtr& t :
       {page.ptHolder, page.ptCrossArm, page.ptSpringOust, page.ptClamp, page.ptFixPin})
    EXPECT_FALSE(t->GetVisible());
}

TEST_F(PuansonPageTest, TheOtherCompanionsFollowTheType)
{
  Z3D::TUserObject u(P);
  Create(u, {Top()});
  TpmEditPuansons2 page(u);
  TRunning running(page);

  // A spring ejector keeps its own values and then what is typed.
  Choose(page, page.cbTypePuanson, tpSpringOust);
  TSpringOust* S = P.Puanson.SpringOust();
  ASSERT_NE(S, nullptr);
  EXPECT_TRUE(page.ptSpringOust->GetVisible());
  EXPECT_FALSE(page.ptAdditionally->GetVisible());
  EXPECT_EQ(page.eSOCollarRadius->GetRealValue(), 7.5);
  Type(page, page.eSOCollarRadius, 9);
  Type(page, page.eSOCollarHeight, 6);
  EXPECT_EQ(S->CollarRadius, 9);
  EXPECT_EQ(S->CollarHeight, 6);

  // A pilot takes what its tab's edits hold.
  Type(page, page.eCHeight, 7);  // no pilot yet: nothing read back
  ASSERT_EQ(P.Puanson.Clamp(), nullptr);
  Choose(page, page.cbTypePuanson, tpClamp);
  TClamp* C = P.Puanson.Clamp();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Height, 7);
  EXPECT_EQ(C->Angle, 5);
  EXPECT_TRUE(page.ptClamp->GetVisible());
  EXPECT_FALSE(page.ptSpringOust->GetVisible());

  // So does a mushroom stop, its direction from the check box.
  page.eFPDirection->SetChecked(false);
  Choose(page, page.cbTypePuanson, tpFixPin);
  TFixPin* F = P.Puanson.FixPin();
  ASSERT_NE(F, nullptr);
  EXPECT_FALSE(F->Direction);
  EXPECT_EQ(F->Len, 10);
  Type(page, page.eFPDistance, 0.25);
  EXPECT_EQ(F->Distance, 0.25);
  EXPECT_TRUE(page.ptFixPin->GetVisible());
  EXPECT_FALSE(page.ptClamp->GetVisible());
}

TEST_F(PuansonPageTest, TheTechnologicalTypeShowsItsOwnSizes)
{
  Z3D::TUserObject u(P);
  Create(u, {Top()});
  TpmEditPuansons2 page(u);
  TRunning running(page);
  auto Visible = [&](Real& V) { return page.APropertyVariable.GetControl(&V, false)->GetVisible(); };
  struct Case {
    int Type;
    bool Circle, Rect, Collar;
  };
  const Case Cases[] = {{TTechnologicalBase::tiCircle, true, false, false},
                        {TTechnologicalBase::tiRectAngleCollar, false, true, true},
                        {TTechnologicalBase::tiByContour, false, false, false}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Type);
    Choose(page, page.cbTB, c.Type);
    EXPECT_EQ(P.Puanson.tTB, c.Type);
    EXPECT_EQ(Visible(P.Puanson.Pr), c.Circle);
    EXPECT_EQ(Visible(P.Puanson.Pax), c.Rect);
    EXPECT_EQ(Visible(P.Puanson.HeightCollar), c.Collar);
  }
}

TEST_F(PuansonPageTest, TheCrossArmKindListWritesOnlyIntoACrossArm)
{
  Z3D::TUserObject u(P);
  Create(u, {Top()});
  P.Puanson.pP = ppDn;
  P.Puanson.AllocateMemory();
  TCrossArm* CA = P.Puanson.CrossArm();
  ASSERT_NE(CA, nullptr);
  TpmEditPuansons2 page(u);
  IPropertyListPtr Kinds = CrossArmList(page);
  Choose(page, Kinds, caTypicalCircle);  // "круглая траверса" before the list has a target
  EXPECT_EQ(CA->Type, caRubber);
  EXPECT_EQ(Kinds->GetCurrentItem(), 0);
  page.SetValueControls();
  Choose(page, Kinds, caTypicalCircle);
  EXPECT_EQ(CA->Type, caTypicalCircle);
  EXPECT_EQ(Kinds->GetCurrentItem(), 1);
}

TEST_F(PuansonPageTest, PickedFacesStayEdgeConnected)
{
  Z3D::TUserObject u(P);
  Create(u, {});
  ASSERT_EQ(P.RC.Count(), 1);
  TpmEditPuansons2 page(u);
  const IModelObjectPtr top(Top()), side(Side()), corner(FaceAt(Corner, 2, 2));
  ASSERT_TRUE(top && side && corner);
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(Plate)));
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(Plate->GetEdges().at(0))));
  ASSERT_TRUE(page.ECanSelect(top));
  EXPECT_FALSE(page.ESelect(top));
  EXPECT_EQ(Rows(page), 1);
  ASSERT_EQ(P.Puanson.AEntity.Count, 1);
  // The outline of the 80 x 60 face.
  EXPECT_NEAR(P.Puanson.Gabaryt.Max.x - P.Puanson.Gabaryt.Min.x, 80, 1e-9);
  EXPECT_NEAR(P.Puanson.Gabaryt.Max.y - P.Puanson.Gabaryt.Min.y, 60, 1e-9);
  EXPECT_NEAR(P.Puanson.Gabaryt.Min.z, 2, 1e-9);

  EXPECT_FALSE(page.ECanSelect(corner));  // one vertex in common
  ASSERT_TRUE(page.ECanSelect(side));
  page.ESelect(side);
  ASSERT_EQ(P.RC.Count(), 3);
  EXPECT_TRUE(zrapi::IsSameObject(P.RC.GetApi7(1), top));
  EXPECT_TRUE(zrapi::IsSameObject(P.RC.GetApi7(2), side));
  EXPECT_EQ(P.Puanson.AEntity.Count, 2);
  EXPECT_NEAR(P.Puanson.Gabaryt.Min.z, 0, 1e-9);  // the side face reaches down to z = 0

  // A listed face picked again leaves; the punch's faces follow.
  ASSERT_TRUE(page.ECanSelect(side));
  page.ESelect(side);
  EXPECT_EQ(page.Faces.Count, 1);
  EXPECT_EQ(Rows(page), 1);
  ASSERT_EQ(P.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(P.RC.GetApi7(1), top));
  ASSERT_EQ(P.Puanson.AEntity.Count, 1);
  EXPECT_NEAR(P.Puanson.Gabaryt.Min.z, 2, 1e-9);
  EXPECT_NEAR(P.Puanson.Pax, 80, 1e-6);  // the enclosing rectangle's length, refreshed
  EXPECT_NEAR(Shown(page, P.Puanson.Pax), 80, 1e-6);

  // The list's delete button takes the marked rows out, references and all.
  zrapi::IPropertyEditListPtr list(page.APropertyVariable.GetControl(&page.Faces, false));
  list->SetRowSelected(0, true);
  EXPECT_TRUE(page.ControlCommand(IPropertyControlPtr(list), 2));
  EXPECT_EQ(page.Faces.Count, 0);
  EXPECT_EQ(P.RC.Count(), 1);
  EXPECT_EQ(P.Puanson.AEntity.Count, 0);
  EXPECT_FALSE(page.ControlCommand(IPropertyControlPtr(page.cbTB), 2));
}

TEST_F(PuansonPageTest, AMushroomStopTakesOneEdge)
{
  Z3D::TUserObject u(P);
  Create(u, {});
  P.Puanson.tP = tpFixPin;
  P.Puanson.AllocateMemory();
  TpmEditPuansons2 page(u);
  const IModelObjectPtr first(EdgeBetween(Plate, TPoint3D(100, 0, 2), TPoint3D(180, 0, 2)));
  const IModelObjectPtr second(EdgeBetween(Plate, TPoint3D(100, 60, 2), TPoint3D(180, 60, 2)));
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(Top())));
  ASSERT_TRUE(page.ECanSelect(first));
  page.ESelect(first);
  ASSERT_EQ(P.RC.Count(), 2);
  EXPECT_EQ(P.Puanson.AEdge.Count, 1);
  EXPECT_EQ(P.Puanson.AEntity.Count, 0);
  EXPECT_FALSE(page.ECanSelect(second));
  ASSERT_TRUE(page.ECanSelect(first));
  page.ESelect(first);
  EXPECT_EQ(page.Faces.Count, 0);
  EXPECT_EQ(P.RC.Count(), 1);
  EXPECT_TRUE(page.ECanSelect(second));
}

TEST_F(PuansonPageTest, OkOnANewPunchGoesOnWithTheNextOfTheSameTypeAndPlace)
{
  Z3D::TUserObject u(P);
  Create(u, {});
  TpmEditPuansons2 page(u);
  TRunning running(page);
  Choose(page, page.cbTypePuanson, tpCut);
  Choose(page, page.cbPlacePuanson, ppDn);
  ASSERT_NE(P.Puanson.CrossArm(), nullptr);
  page.ESelect(IModelObjectPtr(Top()));
  ASSERT_EQ(P.Puanson.AEntity.Count, 1);
  Type(page, IPropertyEditPtr(page.APropertyVariable.GetControl(&P.Puanson.ZSlab, false)), 0.3);
  EXPECT_EQ(P.Puanson.ZSlab, 0.3);

  const zrapi::IUserObject3DPtr first = u.Api7;
  EXPECT_FALSE(page.ButtonClick(pbEnter));
  EXPECT_TRUE(page.Active);
  ASSERT_EQ(Features(), 2);
  EXPECT_FALSE(zrapi::IsSameObject(u.Api7, first));
  // The next punch: lower cutting, no faces, its clearances from the sheet
  // (class 3 at 2 mm: 0.14, half on each side) and shown so.
  EXPECT_EQ(P.Puanson.tP, tpCut);
  EXPECT_EQ(P.Puanson.pP, ppDn);
  EXPECT_NE(P.Puanson.CrossArm(), nullptr);
  EXPECT_EQ(page.Faces.Count, 0);
  EXPECT_EQ(Rows(page), 0);
  EXPECT_EQ(P.RC.Count(), 1);
  EXPECT_NEAR(P.Puanson.ZSlab, 0.07, 1e-12);
  EXPECT_NEAR(Shown(page, P.Puanson.ZSlab), 0.07, 1e-12);
  EXPECT_NEAR(Shown(page, P.Puanson.ZSlab2), 0.07, 1e-12);
  EXPECT_TRUE(page.ptCrossArm->GetVisible());
  // The first punch was stored and rebuilt with what it was given.
  EXPECT_FALSE(ResultOf(first).empty());
  TDiePuanson& Op = P;
  ASSERT_TRUE(Op.Load(Core(first)));
  EXPECT_EQ(Op.Puanson.ZSlab, 0.3);
  EXPECT_EQ(Op.Puanson.pP, ppDn);
  EXPECT_EQ(Op.Puanson.AEntity.Count, 1);

  // Cancel deletes the last, empty punch and ends the command.
  EXPECT_FALSE(page.ButtonClick(pbEsc));
  EXPECT_FALSE(page.Active);
  EXPECT_EQ(Features(), 1);
}

TEST_F(PuansonPageTest, OkOnAnEditedPunchEndsTheCommand)
{
  Z3D::TUserObject made(P);
  Create(made, {Top()});
  ASSERT_TRUE(P.Store(made.Obj));
  P.End();
  Z3D::TUserObject u(P);
  ASSERT_TRUE(u.Find(true));
  TpmEditPuansons2 page(u);
  ASSERT_EQ(page.Faces.Count, 1);
  EXPECT_EQ(Rows(page), 1);
  Choose(page, page.cbTypePuanson, tpBend);
  EXPECT_TRUE(page.ButtonClick(pbEnter));
  EXPECT_FALSE(page.Active);
  EXPECT_EQ(Features(), 1);
  ASSERT_TRUE(P.Load(made.Obj));
  EXPECT_EQ(P.Puanson.tP, tpBend);
}

}  // namespace
