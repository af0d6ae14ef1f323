// The die package page: its tabs and the controls the die's details and
// choices show, what an edit marks and whether it rebuilds the phantom, the
// press picture, view and parameter-tree buttons, the dimension windows
// and body hiding of phantom picks, and the drawings generated on OK.
#include "VizIdav/DieSource/pmCommands/pmDieBlock2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Events/cDocumentFrameEvent.h"
#include "Service/Core/TMemory.h"
#include "Service/Core/TRegistrator.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/TProgressBar.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "tests/VizIdav/PluginSource/DieStripFixture.h"

namespace {

/// The page, counting the phantom builds after its construction.
class TCountingPage : public TpmDieBlock2
{
public:
  using TpmDieBlock2::TpmDieBlock2;
  void PreparePhantom() override
  {
    ++Builds;
    TpmDieBlock2::PreparePhantom();
  }
  int Builds = 0;
};

/// A detail whose drawing is only recorded.
class TRecordedDetail : public TDetail
{
public:
  TRecordedDetail(Integer Code, std::vector<Integer>& Log) : TDetail(Code, nullptr, nullptr), Log(Log) {}
  void dr2D() const override
  {
    Log.push_back(Id);
    if (!P7K::ProgressBar.IsShowing())
      Log.push_back(-1);  // drawn outside the progress bar
    if (!HasModeler() || &Modeler() != &drApi::MA)
      Log.push_back(-2);  // drawn on another modeler than the host's
  }
  std::vector<Integer>& Log;
};

/// A product of eight entries whose details record their drawings.
class TRecordedModel : public TControlModel
{
public:
  TRecordedModel() : TControlModel("Test.dss", "Test.ido")
  {
    for (Integer i = 0; i < 8; ++i) {
      Table[i].Number = i;
      Parts.push_back(std::make_unique<TRecordedDetail>(i, Log));
      Table[i].PD = Parts.back().get();
    }
    SetDetails(Table, 8);
    for (Integer i = 1; i < 8; ++i)
      SetExistDet(i, i);
  }
  dcDetail Table[8];
  std::vector<std::unique_ptr<TRecordedDetail>> Parts;
  std::vector<Integer> Log;
};

bool IsIdentity(const TMtr3D& M)
{
  const TMtr3D I;
  return std::equal(M.V, M.V + 16, I.V);
}

std::string Utf8(const std::wstring& W) { return drApi::ToStr(W).toUtf8(); }

class DieBlockPage : public DieStripTest
{
protected:
  void SetUp() override
  {
    DieStripTest::SetUp();
    ResetDieModel();
    drApi::MA.R3->ProgressBar = app.GetProgressBar();
    host.User().ClearBoxes();
    if (Registrator.Empty())
      ControlModel.Announcement(Registrator);
    Registrator.ClearEdit();
    ADimension3D.Clear();
    Object = std::make_unique<Z3D::TUserObject>(TDieSocket::Instance());
    ASSERT_TRUE(Object->Create(307));
  }
  void TearDown() override
  {
    Page.reset();
    Object.reset();
    UpdateGI = nullptr;
    ADimension3D.Clear();
    Registrator.ClearEdit();
    for (PkSolid* s : Owned)
      s->Release();
    ResetDieModel();
    InstallDieControlModel();
    DieStripTest::TearDown();
  }
  TCountingPage& Open()
  {
    Page = std::make_unique<TCountingPage>(*Object);
    return *Page;
  }
  zrapi::IPropertyControlPtr Control(const void* Address) const
  {
    return Page->APropertyVariable.GetControl(Address, false);
  }
  bool Shown(const void* Address) const
  {
    zrapi::IPropertyControlPtr c = Control(Address);
    EXPECT_TRUE(c);
    return c && c->GetVisible();
  }
  /// The user picks item I of the list bound to Address.
  bool Choose(const void* Address, int I)
  {
    zrapi::IPropertyListPtr l(Control(Address));
    EXPECT_TRUE(l && l->SetCurrentItem(I));
    return Page->ChangeControlValue(Control(Address));
  }
  /// The user types V into the real edit bound to Address.
  bool Type(const void* Address, double V)
  {
    zrapi::IPropertyEditPtr(Control(Address))->SetRealValue(V);
    return Page->ChangeControlValue(Control(Address));
  }
  std::vector<std::string> Boxes()
  {
    std::vector<std::string> r;
    for (const zrapi::MessageBoxRecord& b : host.User().Boxes())
      r.push_back(b.Text);
    return r;
  }
  /// A body kept for the test's duration.
  PkSolid* Keep(PkSolid* S)
  {
    Owned.push_back(S);
    return S;
  }
  /// Draws a face of the body as the phantom draws it; its index in the drawing.
  Integer Draw(PkSolid* Body, PkFace* Face)
  {
    TMeshApi m;
    m.Type = TMeshID::otFace;
    m.Object = Face;
    m.Owner = Body;
    m.P = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m.IP = {0, 1, 2};
    Page->MeshDraw.Add(m, TMeshID::otFace);
    return Page->MeshDraw.Count() - 1;
  }
  static void ListDims(PkFace* Face, std::initializer_list<int> Indices)
  {
    P7K::TAttrArrayOf<int> a(TADimension3D::NameAttrDim(), 8, 8);
    for (int i : Indices)
      a.Add(i);
    a.Write(Face);
  }
  /// Five linear dimensions of 60 mm along X from (10 i, 0, 0), offset along Y.
  static void FiveDimensions()
  {
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    for (int i = 0; i < 5; ++i) {
      TDimension3D& d = ADimension3D.Add();
      d = TDimension3D();
      d.Type = TDimension3D::tdLinear;
      d.V = 60;
      d.P11 = TPoint3D(10 * i, 0, 0);
      d.P12 = TPoint3D(10 * i + 60, 0, 0);
      d.AX = TVector3D(1, 0, 0);
      d.AY = TVector3D(0, 1, 0);
    }
  }

  std::unique_ptr<Z3D::TUserObject> Object;
  std::unique_ptr<TCountingPage> Page;
  std::vector<PkSolid*> Owned;
};

TEST_F(DieBlockPage, TabsAndTheirControls)
{
  TpmDieBlock2& P = Open();
  std::vector<std::string> Tabs;
  for (int i = 0; zrapi::IPropertyTabPtr t = P.Tab(i); ++i)
    Tabs.push_back(Utf8(t->GetCaption()));
  // The panel's own tab first; no phantom body yet, so no visibility tab.
  EXPECT_EQ(Tabs, (std::vector<std::string>{"Пакет штампа", "Тип ", "Задание", "Толщины", "План", "Детали", "Чертежи", "Справочно"}));
  EXPECT_EQ(Utf8(P.tThickness->GetCaption()), "Толщины");
  EXPECT_EQ(Utf8(P.tSpecialist->GetCaption()), "Чертежи");

  std::vector<std::string> Thickness;
  zrapi::IPropertyControlsPtr c = P.tThickness->GetPropertyControls();
  for (int i = 0; i < c->GetCount(); ++i)
    Thickness.push_back(Utf8(c->GetItem(i)->GetCaption()));
  EXPECT_EQ(Thickness, (std::vector<std::string>{
                           "Основание нижнее", "Плитка нижняя", "Пуансонодержатель нижний", "Буфер нижний",
                           "Матрица нижняя", "Планки направляющие", "Ход штампа", "Промежуток", "Прижим жесткий",
                           "Матрица верхняя", "Буфер верхний", "Пуансонодержатель верхний", "Плитка верхняя",
                           "Основание верхнее"}));
  // Plan: 16 edits and two separators; details: 21 edits and five separators.
  EXPECT_EQ(P.tPlan->GetPropertyControls()->GetCount(), 18);
  EXPECT_EQ(P.tElements->GetPropertyControls()->GetCount(), 26);

  // The buttons of the press list and of the die-type list.
  std::vector<std::pair<int, std::string>> Buttons;
  for (const zrapi::PropertyButton& b : Control(&P.EPress)->GetButtons()->GetButtonList())
    Buttons.emplace_back(b.Id, Utf8(b.Tip));
  EXPECT_EQ(Buttons, (std::vector<std::pair<int, std::string>>{{201, " Просмотр"}, {202, " План"}, {203, " Сбоку"}}));
  const std::vector<zrapi::PropertyButton> Tree = Control(&TypePressDetail)->GetButtons()->GetButtonList();
  ASSERT_EQ(Tree.size(), 1u);
  EXPECT_EQ(Tree[0].Id, 401);
  EXPECT_EQ(Tree[0].Icon, 58739);
  EXPECT_TRUE(Control(&TypePressDetail)->GetNameHyperLink());

  // The press and material lists open on their current rows; the sheet
  // thickness is shown as it was when the page opened.
  EXPECT_EQ(zrapi::IPropertyListPtr(Control(&P.EPress))->GetCurrentText(),
            drApi::ToWide(PressMachins.AName[PressMachins.Current]));
  const Real Was = DetailThickness;
  EXPECT_EQ(P.ShownThickness, Was);
  DetailThickness = Was + 1;
  EXPECT_EQ(P.ShownThickness, Was);
  DetailThickness = Was;
}

TEST_F(DieBlockPage, TheDieTypeAndColumnsDecideTheControlsShown)
{
  Open();
  struct TCase {
    int Press;
    bool Pad;  ///< "Буфер", "Напр.прижима", "Дист.Винт"
  };
  for (const TCase& c : {TCase{0, false}, TCase{1, true}, TCase{2, true}, TCase{3, true}, TCase{4, false}}) {
    Choose(&TypePressDetail, c.Press);
    EXPECT_EQ(Shown(&TypeBufer), c.Pad) << c.Press;
    EXPECT_EQ(Shown(&DirectionPress), c.Pad) << c.Press;
    EXPECT_EQ(Shown(&UpDistBolt.Execution), c.Pad) << c.Press;
  }
  // The gap layer: with the rigid stripper present, or for bending.
  DieControlModel.SetExistDet(dsPryzymZorstkyj, 0);
  Choose(&TypePressDetail, 0);
  EXPECT_FALSE(Shown(&StampAirStratumThickness));
  Choose(&TypePressDetail, 4);
  EXPECT_TRUE(Shown(&StampAirStratumThickness));
  DieControlModel.SetExistDet(dsPryzymZorstkyj, 6);
  Choose(&TypePressDetail, 0);
  EXPECT_TRUE(Shown(&StampAirStratumThickness));
  EXPECT_TRUE(Shown(&SlabPress.Thickness));

  // Package type only with two diagonal or two right columns; the block
  // only with the GOST package.
  Choose(&TypeSocket, 1);
  Choose(&TypePlaceColumn, 6);
  EXPECT_TRUE(Shown(&TypeSocket));
  EXPECT_TRUE(Shown(&Base.Type));
  Choose(&TypeSocket, 0);
  EXPECT_FALSE(Shown(&Base.Type));
  Choose(&TypeSocket, 1);
  Choose(&TypePlaceColumn, 5);
  EXPECT_FALSE(Shown(&TypeSocket));
  EXPECT_FALSE(Shown(&Base.Type));
  Choose(&TypePlaceColumn, 3);
  EXPECT_TRUE(Shown(&Base.Type));

  // Detail-bound edits follow the present details.
  DieControlModel.SetExistDet(dsKolonka1, 0);
  DieControlModel.SetExistDet(dsUpDystVynt, 30);
  Page->SetVisibleEdits();
  EXPECT_FALSE(Shown(&DieLenMove));
  EXPECT_FALSE(Shown(&ColumnDirect.RU.y));
  EXPECT_TRUE(Shown(&ColumnDirect.Radius));
  EXPECT_TRUE(Shown(&UpDistBolt.LD.x));
}

TEST_F(DieBlockPage, ARealEditIsTheUsersAndRebuildsOnce)
{
  TCountingPage& P = Open();
  const Integer Id = Registrator.GetId(&Base.DnThickness);
  ASSERT_GT(Id, 0);
  EXPECT_TRUE(Type(&Base.DnThickness, 32));
  EXPECT_EQ(Base.DnThickness, 32);
  ASSERT_EQ(Registrator.EditedId.Count, 1);
  EXPECT_EQ(Registrator.EditedId[0], Id);
  // The next design chooses another value; the edit is applied over it.
  Base.DnThickness = 45;
  Registrator.MakeEdit();
  EXPECT_EQ(Base.DnThickness, 32);

  // Choices mark nothing.
  EXPECT_TRUE(Choose(&P.EPress, 1));
  EXPECT_EQ(PressMachins.Current, 1);
  EXPECT_TRUE(Choose(&TypeDirect, 1));
  EXPECT_EQ(Registrator.EditedId.Count, 1);
  EXPECT_EQ(P.Builds, 0) << "the page itself leaves the rebuild to its base";
}

TEST_F(DieBlockPage, WhichChangesAskForARebuild)
{
  // True asks the base to rebuild the phantom.
  TCountingPage& P = Open();
  const auto Change = [&](const void* Address) { return P.ChangeControlValue(Control(Address)); };
  zrapi::IPropertyCheckBoxPtr(Control(&P.MakeDrawing2D))->SetChecked(true);
  EXPECT_FALSE(Change(&P.MakeDrawing2D));
  EXPECT_TRUE(P.MakeDrawing2D);
  zrapi::IPropertyEditPtr(Control(&ControlModel.SP.sDesign))->SetText(L"Петров");
  EXPECT_FALSE(Change(&ControlModel.SP.sDesign));
  EXPECT_EQ(ControlModel.SP.sDesign.toUtf8(), "Петров");
  zrapi::IPropertyEditPtr(Control(&ControlModel.SP.sPlant))->SetText(L"Завод");
  EXPECT_FALSE(Change(&ControlModel.SP.sPlant));

  zrapi::IPropertyEditPtr(Control(&DieLenMove))->SetRealValue(14);
  EXPECT_TRUE(Change(&DieLenMove));
  zrapi::IPropertyListPtr(Control(&TypeColumn))->SetCurrentItem(1);
  EXPECT_TRUE(Change(&TypeColumn));
  zrapi::IPropertyEditPtr(Control(&ControlModel.NameMarking))->SetText(L"ШТ-7");
  EXPECT_TRUE(Change(&ControlModel.NameMarking));
  EXPECT_EQ(ControlModel.NameMarking.toUtf8(), "ШТ-7");
  // The sheet thickness shown is bound to nothing: nothing to rebuild.
  const Real Was = DetailThickness;
  zrapi::IPropertyControlsPtr Reference = P.Tab(7)->GetPropertyControls();
  zrapi::IPropertyControlPtr Thickness = Reference->GetItem(1);
  ASSERT_EQ(Utf8(Thickness->GetCaption()), "Толщина детали");
  zrapi::IPropertyEditPtr(Thickness)->SetRealValue(Was + 3);
  EXPECT_FALSE(P.ChangeControlValue(Thickness));
  EXPECT_EQ(DetailThickness, Was);
  EXPECT_EQ(Registrator.EditedId.Count, 1);  // the stroke
}

TEST_F(DieBlockPage, TheHideModeBoxNeitherMarksNorRebuilds)
{
  TCountingPage& P = Open();
  PkSolid* Body = Keep(BoxAt(0, 0, 10, 10, 10));
  Draw(Body, Body->GetFace(0));
  P.aBC.Init(P.MeshDraw);
  ASSERT_TRUE(P.VisibleMesh.InitControls(P.HideMode, true));
  const zrapi::IPropertyControlPtr Box(P.VisibleMesh.chHideBody);
  zrapi::IPropertyCheckBoxPtr(Box)->SetChecked(true);
  EXPECT_FALSE(P.ChangeControlValue(Box));
  EXPECT_TRUE(P.HideMode);
  EXPECT_EQ(Registrator.EditedId.Count, 0);
}

TEST_F(DieBlockPage, ButtonsShowThePressTurnTheViewAndOpenTheTree)
{
  drApi::MA.R3->IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
  TCountingPage& P = Open();
  P.FrameRect.LD = {0, 600};
  P.FrameRect.RU = {800, 0};
  const zrapi::IPropertyControlPtr Press = Control(&P.EPress);

  // 201 twice: the press picture is published, then withdrawn.
  EXPECT_FALSE(P.ControlCommand(Press, 201));
  EXPECT_TRUE(P.ShowPress);
  EXPECT_EQ(UpdateGI, &GI);
  EXPECT_FALSE(P.ControlCommand(Press, 201));
  EXPECT_FALSE(P.ShowPress);
  EXPECT_EQ(UpdateGI, nullptr);

  // 202 and 203: the plan and the side projection, 100 mm to the left.
  zrapi::IViewProjectionManagerPtr Views(doc);
  EXPECT_FALSE(P.ControlCommand(Press, 202));
  EXPECT_EQ(Views->GetCurrent()->GetMatrix(),
            (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -100, 0, 0, 1}));
  EXPECT_FALSE(P.ControlCommand(Press, 203));
  EXPECT_EQ(Views->GetCurrent()->GetMatrix(),
            (std::vector<double>{1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, -100, 0, 0, 1}));

  const Integer Windows = P.DispatcherWnd3D.Count;  // the status bar
  // 401 twice, whichever control carries it: the tree opens at the frame's
  // lower-left corner + (5, -26), then closes.
  EXPECT_FALSE(P.ControlCommand(Control(&TypePressDetail), 401));
  TWindowOGL* Tree = P.DispatcherWnd3D.Exist(401);
  ASSERT_TRUE(Tree);
  EXPECT_TRUE(dynamic_cast<TTreeListEdit*>(Tree));
  EXPECT_EQ(Tree->Origin.x, 5);
  EXPECT_EQ(Tree->Origin.y, 574);
  EXPECT_FALSE(Tree->Mate3D);
  ASSERT_TRUE(dynamic_cast<TTreeListEdit*>(Tree)->RootNode);
  EXPECT_FALSE(P.ControlCommand(Press, 401));
  EXPECT_FALSE(P.DispatcherWnd3D.Exist(401));
  EXPECT_EQ(P.DispatcherWnd3D.Count, Windows);
  EXPECT_EQ(P.Builds, 0);
}

TEST_F(DieBlockPage, ActivationAndRunClearTheTabsStateAndHideTheList)
{
  TCountingPage& P = Open();
  PkSolid* Body = Keep(BoxAt(0, 0, 10, 10, 10));
  Draw(Body, Body->GetFace(0));
  P.aBC.Init(P.MeshDraw);
  ASSERT_TRUE(P.VisibleMesh.InitControls(P.HideMode, true));
  for (int i = 0; zrapi::IPropertyTabPtr t = P.Tab(i); ++i)
    t->SetTabSetting(1);
  P.ProcessActivate();
  for (const zrapi::IPropertyTabPtr& t : {P.tSpecialist, P.tPlan, P.tThickness, P.tElements})
    EXPECT_EQ(t->GetTabSetting(), 0) << Utf8(t->GetCaption());
  EXPECT_EQ(P.Tab(1)->GetTabSetting(), 1);

  zrapi::IPropertyControlPtr List(P.VisibleMesh.cbHideBodys);
  ASSERT_TRUE(List->GetVisible());
  for (int i = 0; zrapi::IPropertyTabPtr t = P.Tab(i); ++i)
    t->SetTabSetting(1);
  EXPECT_FALSE(P.RunProcess());
  EXPECT_FALSE(List->GetVisible());
  for (int i = 0; zrapi::IPropertyTabPtr t = P.Tab(i); ++i)
    EXPECT_EQ(t->GetTabSetting(), i >= 2 && i <= 7 ? 0 : 1) << i;
}

TEST_F(DieBlockPage, APickedFaceOpensAWindowPerDimensionPlacedWithItsBody)
{
  TCountingPage& P = Open();
  FiveDimensions();
  PkSolid* Body = Keep(BoxAt(0, 0, 10, 10, 10));
  TMtr3D At;
  At.IdentityMove(100, 200, 0);
  P7K::TPart Placed;
  Placed.Set(Body, TDetailCode(5, 0), At, TDetailCode());
  PkFace* Face = Body->GetFace(0);
  ListDims(Face, {2, 3});
  const Integer i = Draw(Body, Face);

  EXPECT_TRUE(P.MOCanSelect(P.MeshDraw[i]));
  EXPECT_FALSE(P.MOSelect(P.MeshDraw[i]));
  ASSERT_EQ(P.SelectDim.Count, 2);
  for (int k = 0; k < 2; ++k) {
    TDimensionWnd3D& W = *P.SelectDim[k];
    EXPECT_TRUE(P.DispatcherWnd3D.Exist(&W));
    EXPECT_EQ(&W.VD, &ADimension3D[2 + k]);
    EXPECT_TRUE(std::equal(W.Mtr.V, W.Mtr.V + 16, At.V));
    // Midway along the 60 mm, 25 above, moved by the body's placement.
    EXPECT_TRUE(W.Origin3D.Equ(TPoint3D(10 * (2 + k) + 30 + 100, 25 + 200, 0))) << k;
    EXPECT_EQ(W.Tips.toUtf8(), "* справочно");
  }
  EXPECT_EQ(P.Attrs.Count, 0);

  // The next pick closes the windows of this one.
  const int First = P.SelectDim[0]->Id, Second = P.SelectDim[1]->Id;
  const Integer Windows = P.DispatcherWnd3D.Count;
  P.MOSelect(P.MeshDraw[i]);
  EXPECT_EQ(P.SelectDim.Count, 2);
  EXPECT_FALSE(P.DispatcherWnd3D.Exist(First));
  EXPECT_FALSE(P.DispatcherWnd3D.Exist(Second));
  EXPECT_EQ(P.DispatcherWnd3D.Count, Windows);

  // A window that closed itself and whose place a new window took is left
  // alone by the next pick.
  delete P.SelectDim[0];
  delete P.SelectDim[1];
  auto* Other = new TValidateEdit(&P, TPoint3D(), 0);
  P.MOSelect(P.MeshDraw[i]);
  EXPECT_TRUE(P.DispatcherWnd3D.Exist(Other));
}

TEST_F(DieBlockPage, IndicesOutsideTheListAndAForeignPlacementAreRefused)
{
  TCountingPage& P = Open();
  FiveDimensions();
  PkSolid* Body = Keep(BoxAt(0, 0, 10, 10, 10));
  // A placement attribute of 64 bytes: not a matrix.
  std::vector<Byte> Half(64, 1);
  TMemory Block(Half.data(), 64);
  P7K::TAttr(TString(P7K::TPart::NameAttrMtr), Block).Write(Body);
  PkFace* Face = Body->GetFace(1);
  ListDims(Face, {-1, 2, 99});
  const Integer i = Draw(Body, Face);
  host.User().ClearBoxes();

  EXPECT_TRUE(P.MOCanSelect(P.MeshDraw[i]));
  EXPECT_TRUE(IsIdentity(P.Mtr));
  P.MOSelect(P.MeshDraw[i]);
  ASSERT_EQ(P.SelectDim.Count, 1);
  EXPECT_EQ(&P.SelectDim[0]->VD, &ADimension3D[2]);
  EXPECT_TRUE(IsIdentity(P.SelectDim[0]->Mtr));
  EXPECT_TRUE(Boxes().empty());

  // A face that lists no dimension is not offered.
  PkFace* Plain = Body->GetFace(2);
  const Integer j = Draw(Body, Plain);
  EXPECT_FALSE(P.MOCanSelect(P.MeshDraw[j]));
  P.MOSelect(P.MeshDraw[j]);
  EXPECT_EQ(P.SelectDim.Count, 1);
}

TEST_F(DieBlockPage, InHideModeAPickHidesItsBody)
{
  TCountingPage& P = Open();
  FiveDimensions();
  PkSolid* A = Keep(BoxAt(0, 0, 10, 10, 10));
  PkSolid* B = Keep(BoxAt(20, 0, 10, 10, 10));
  ListDims(A->GetFace(0), {1});
  const Integer a = Draw(A, A->GetFace(0));
  const Integer b = Draw(B, B->GetFace(0));
  P.aBC.Init(P.MeshDraw);
  ASSERT_EQ(P.aBC.Count, 2);
  ASSERT_TRUE(P.VisibleMesh.InitControls(P.HideMode, true));
  P.HideMode = true;
  const Integer Windows = P.DispatcherWnd3D.Count;

  EXPECT_TRUE(P.MOCanSelect(P.MeshDraw[b]));
  EXPECT_FALSE(P.MOSelect(P.MeshDraw[a]));
  EXPECT_FALSE(P.aBC[0].Visible);
  EXPECT_TRUE(P.aBC[1].Visible);
  EXPECT_EQ(P.VisibleMesh.cbHideBodys->GetRowCount(), 1);
  EXPECT_EQ(P.SelectDim.Count, 0);
  EXPECT_EQ(P.DispatcherWnd3D.Count, Windows);
  // Host faces only in hide mode.
  zrapi::IModelObjectPtr Face(FaceAt(Plate, 2, 2));
  ASSERT_TRUE(Face);
  EXPECT_TRUE(P.ECanSelect(Face));
  P.HideMode = false;
  EXPECT_FALSE(P.ECanSelect(Face));
}

TEST_F(DieBlockPage, APickWhileAWindowIsBeingEditedOnlySaysSo)
{
  TCountingPage& P = Open();
  FiveDimensions();
  PkSolid* Body = Keep(BoxAt(0, 0, 10, 10, 10));
  ListDims(Body->GetFace(0), {0});
  const Integer i = Draw(Body, Body->GetFace(0));
  auto* Edit = new TValidateEdit(&P, TPoint3D(), 0);
  Edit->SetFocus();
  host.User().ClearBoxes();
  P.MOSelect(P.MeshDraw[i]);
  EXPECT_EQ(P.SelectDim.Count, 0);
  Edit->SetNotFocus();
  TWindowOGL::Select().Selected = Edit;
  Edit->SetSelected();
  P.MOSelect(P.MeshDraw[i]);
  EXPECT_EQ(P.SelectDim.Count, 0);
  TWindowOGL::Select().Selected = nullptr;
  // The running page's status bar shows the messages.
  std::vector<std::string> Shown;
  for (Integer k = 0; k < P.StatusBar.M.Count; ++k)
    Shown.push_back(P.StatusBar.M[k].T.toUtf8());
  EXPECT_EQ(Shown, (std::vector<std::string>{"Активуємо редагування 2", "Активуємо редагування"}));
}

class DieBlockDrawings : public DieBlockPage
{
protected:
  void SetUp() override
  {
    DieBlockPage::SetUp();
    Model.SetExistDet(3, 0);
    Model.prFileName = "stale-";
    SetControlModel(&Model);
  }
  void TearDown() override
  {
    DieBlockPage::TearDown();  // installs the die's control model again
  }
  /// OK's end of the page with drawings asked for, on the active document
  /// saved under Name; the status-bar messages it showed.
  std::vector<std::string> OkWithDrawings(const std::string& Name)
  {
    EXPECT_TRUE(doc->SaveAs(InProjects(Name)));
    TCountingPage& P = Open();
    drApi::MA.R3->IDoc = doc;
    P.MakeDrawing2D = true;
    EXPECT_TRUE(P.OnStop());
    std::vector<std::string> Shown;
    for (Integer k = 0; k < P.StatusBar.M.Count; ++k)
      Shown.push_back(P.StatusBar.M[k].T.toUtf8());
    return Shown;
  }
  std::vector<std::string> Bar(const char* Member)
  {
    std::vector<std::string> r;
    for (const zrapi::JournalEntry& e : J().Find("IProgressBar", Member))
      r.push_back(e.ToString().substr(e.ToString().find('(')));
    return r;
  }
  TRecordedModel Model;
};

TEST_F(DieBlockDrawings, OnATechnologyCopyEveryPresentDetailThenTheAssembly)
{
  const std::string Dir = drApi::ToStr(InProjects("")).toUtf8();
  EXPECT_TRUE(OkWithDrawings("Washer-99.a3d").empty());
  EXPECT_EQ(Model.prFileName.toUtf8(), Dir + "Washer-");
  EXPECT_EQ(Model.D99.toUtf8(), Dir + "Washer-99.a3d");
  // From the last entry down to 1, the absent one left out; the assembly last.
  EXPECT_EQ(Model.Log, (std::vector<Integer>{7, 6, 5, 4, 2, 1, 0}));
  EXPECT_EQ(Bar("Start"), (std::vector<std::string>{"(0, 100, Генерация 2D, true)"}));
  EXPECT_EQ(Bar("Stop"), (std::vector<std::string>{"(100, , true)"}));
  EXPECT_FALSE(P7K::ProgressBar.IsShowing());
  EXPECT_FALSE(P7K::ProgressBar.ProgressIndicator) << "the borrowed indicator is given back";
  // The parts have their own modelers back: none here.
  for (const auto& Part : Model.Parts)
    EXPECT_FALSE(Part->HasModeler());
}

TEST_F(DieBlockDrawings, OnAnotherDocumentNothingIsDrawn)
{
  EXPECT_EQ(OkWithDrawings("Washer.a3d"),
            (std::vector<std::string>{"Чертежи не созданы: документ не является технологической копией детали"}));
  EXPECT_TRUE(Model.Log.empty());
  EXPECT_EQ(Model.prFileName.toUtf8(), "stale-");
  EXPECT_TRUE(Bar("Start").empty());
}

TEST_F(DieBlockDrawings, WithoutDrawingsOkOnlyShowsThePartAgain)
{
  zrapi::IBodyPtr Body = Plate;
  TCountingPage& P = Open();
  P.VisibleBodys.VisibleAll(false);
  ASSERT_TRUE(Body->GetHidden());
  EXPECT_TRUE(P.OnStop());
  EXPECT_FALSE(Body->GetHidden());
  EXPECT_TRUE(Model.Log.empty());
}

TEST_F(DieBlockPage, ANewPackageForgetsTheEditsAnEditedOneKeepsItsOwn)
{
  Registrator.MarkEdit(&Base.DnThickness);
  ASSERT_EQ(Registrator.EditedId.Count, 1);
  Open();
  EXPECT_EQ(Registrator.EditedId.Count, 0);
  Page.reset();

  // The package stored with one edit, then opened for editing.
  Registrator.MarkEdit(&Slab.DnThickness);
  ASSERT_TRUE(TDieSocket::Instance().Store(Object->Get()));
  Registrator.ClearEdit();
  Object = std::make_unique<Z3D::TUserObject>(TDieSocket::Instance());
  ASSERT_TRUE(Object->Find(true));
  ASSERT_TRUE(Object->EditMode);
  Open();
  ASSERT_EQ(Registrator.EditedId.Count, 1);
  EXPECT_EQ(Registrator.EditedId[0], Registrator.GetId(&Slab.DnThickness));
}

}  // namespace
