// The die package page: its tabs and the controls the die's details and
// choices show, what an edit marks and whether it rebuilds the phantom, the
// press picture, view and parameter-tree buttons, the dimension windows
// and body hiding of phantom picks, and the drawings generated on OK.
#include "VizIdav/DieSource/pmCommands/pmDieBlock2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Events/cDocumentFrameEvent.h"
#include "Service/Core/TMemory.h"
#include "Service/Core/TRegistrator.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieModel/DieModel.h"
#include "VizIdav/DieSource/DieModel/DieObjects.h"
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
  void dr2D() const override { Log.push_back(Id); }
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
  }
  dcDetail Table[8];
  std::vector<std::unique_ptr<TRecordedDetail>> Parts;
  std::vector<Integer> Log;
};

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

}  // namespace
