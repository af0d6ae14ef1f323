// The package opening analyser over a small package operation of its own:
// boxes pushed as the feature's results, the moving ones marked with their
// displacement in K, and K kept in the feature's block.
#include "Service/CommonCommands/pmSetKLenMove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Events/TPopUpEdit.h"
#include "Events/WidgetOGL.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "tests/platform/p7k/PkTestUtil.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/Z3D/ToyOperation.h"

#include "platform/p7k/PkMath.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/ScriptedUser.h"

namespace {

constexpr const char* kSocketGuid = "{2B7E0C61-5A3D-4F88-9C21-7D4E6A1B3C59}";
constexpr const wchar_t* kSocketGuidW = L"{2B7E0C61-5A3D-4F88-9C21-7D4E6A1B3C59}";

/// One box of the package: [x, x + dx] x [y, y + dy] x [z, z + dz] at K 0,
/// its name and its Z displacement (empty: fixed); Open gives its top face
/// alone, a sheet.
struct TBox {
  double x, y, z, dx, dy, dz;
  const char* Name;
  const char* FdZ = "";
  bool Open = false;
};

/// A package: K in its block, the boxes built where they stand at K 0.
class TSocketToy : public Z3D::TPlugin3D
{
public:
  TSocketToy() : TPlugin3D(kSocketGuid, "Пакет", 57358, "#Stamp", zrapi::Indifferent) { KLenMove = &K; }
  using TPlugin3D::Load;
  using TPlugin3D::Store;

  Real K = 0;
  Integer MakeCount = 0;
  std::vector<TBox> Boxes;
  /// Sees each body before it is pushed, with its position in Boxes.
  std::function<void(PkSolid*, std::size_t)> Tag;
  Boolean StoreThrows = false;
  const PkSolid* StoreSolid = nullptr;  ///< written into the block after K

  Boolean Store(zrapi::WrapSomething obj) override
  {
    if (StoreThrows)
      throw std::runtime_error("диск полон");
    TKmfData s;
    s.Write(K);
    if (StoreSolid)
      P7K::toStream(s, StoreSolid);
    return TPlugin3D::Store(obj, s);
  }
  Boolean Load(zrapi::WrapSomething obj) override
  {
    TKmfData s;
    if (!TPlugin3D::Load(obj, s))
      return false;
    s.Read(K);
    return true;
  }
  void MakeSolid(zrapi::WrapSomething obj, Boolean) override
  {
    ++MakeCount;
    Load(obj);
    Results.Clear();
    for (std::size_t i = 0; i < Boxes.size(); ++i) {
      const TBox& b = Boxes[i];
      PkSolid* s = BoxAt(b.x, b.y, b.dx, b.dy, b.dz);
      s->Move(PkVector3D(0, 0, b.z));
      if (b.Open) {
        RPArray<PkFace> one{s->GetFace(0)->DataDuplicate()};
        PkSolid* sheet = new PkSolid(new PkFaceShell(one), nullptr);
        s->Release();
        s = sheet;
      }
      P7K::SetAttrName(s, TString(b.Name));
      P7K::SetAttrDC(s, 40 + static_cast<Integer>(i), 0);
      if (*b.FdZ) {
        P7K::TAttr(P7K::ADP.NameAttr_FdZ, TString(b.FdZ)).Write(s);
        P7K::TAttr(P7K::ADP.NameAttr_FV, TString("DieLenMove, 40")).Write(s);
      }
      if (Tag)
        Tag(s, i);
      Results.Add(s);
    }
  }
};

TSocketToy* Socket = nullptr;
zrapi::BaseOperation3DPlugin* SocketInstance() { return Socket ? Socket->PInstance() : nullptr; }

class KLenMoveTest : public ToyDocTest
{
protected:
  TSocketToy socket;
  zrapi::IUserObject3DPtr feature;

  void SetUp() override
  {
    ToyDocTest::SetUp();
    R().ProgressBar = app.GetProgressBar();
    Socket = &socket;
    ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&socket.Uuid(), &SocketInstance));
  }
  void TearDown() override
  {
    feature = nullptr;
    Socket = nullptr;
    ToyDocTest::TearDown();
  }

  /// The package feature built at K.
  void Build(std::vector<TBox> boxes, Real k = 0)
  {
    socket.Boxes = std::move(boxes);
    feature = AddFeature(kSocketGuidW);
    socket.K = k;
    ASSERT_TRUE(socket.Store(Core(feature.Get())));
    ASSERT_TRUE(feature->Update());
  }
  /// The page on the package feature (not run).
  std::unique_ptr<Tpm_SetKLenMove> Page()
  {
    uo = std::make_unique<Z3D::TUserObject>(socket);
    EXPECT_TRUE(uo->Find(false));
    return std::make_unique<Tpm_SetKLenMove>(*uo);
  }
  /// The K stored in the feature's block.
  Real StoredK()
  {
    const Real keep = socket.K;
    EXPECT_TRUE(socket.Load(Core(feature.Get())));
    const Real stored = socket.K;
    socket.K = keep;
    return stored;
  }
  /// The box of result body I.
  PkCube Box(std::size_t i)
  {
    PkCube box;
    ResultOf(feature).at(i).m_solid->GetGabarit(box);
    return box;
  }
  static void TypeK(Tpm_SetKLenMove& page, Real k)
  {
    page.eKLenMove->SetRealValue(k);
    EXPECT_FALSE(page.ChangeControlValue(zrapi::IPropertyControlPtr(page.eKLenMove)));
  }
  static void Check(Tpm_SetKLenMove& page)
  {
    EXPECT_FALSE(page.ControlCommand(zrapi::IPropertyControlPtr(page.cbInterSect), Tpm_SetKLenMove::bInterSect));
  }
  static std::vector<std::string> Rows(Tpm_SetKLenMove& page)
  {
    std::vector<std::string> rows;
    for (int i = 0; i < page.cbInterSect->GetRowCount(); ++i)
      rows.push_back(drApi::ToStr(page.cbInterSect->GetRowText(i)).toUtf8());
    return rows;
  }
  /// What the page told the user on its status bar.
  static std::vector<std::string> Said(Tpm_SetKLenMove& page)
  {
    std::vector<std::string> texts;
    for (const TStatusBarOGL::TIdStr& m : page.StatusBar.M)
      texts.push_back(m.T.toUtf8());
    return texts;
  }
  std::vector<std::string> Boxes()
  {
    std::vector<std::string> texts;
    for (const zrapi::MessageBoxRecord& b : host.User().Boxes())
      texts.push_back(b.Text);
    return texts;
  }

  std::unique_ptr<Z3D::TUserObject> uo;
};

/// A moving strip (40 K up) and a fixed plate beside it.
const std::vector<TBox> StripAndPlate = {{0, 0, 0, 10, 10, 10, "Полоса", "K*DieLenMove"},
                                         {20, 0, 0, 10, 10, 10, "Плита"}};

TEST_F(KLenMoveTest, WithoutAPackageNothingRunsAndWithOneTheEditShowsTheStoredK)
{
  SetKLenMove(socket);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Нет созданного пакета!"});
  EXPECT_EQ(TBaseManager::CurrentProcessManager, nullptr);

  host.User().ClearBoxes();
  Build(StripAndPlate, 0.75);
  Real shown = -1;
  host.User().Call([&] {
    if (auto* page = dynamic_cast<Tpm_SetKLenMove*>(TBaseManager::CurrentProcessManager))
      shown = page->eKLenMove->GetRealValue();
  });
  host.User().Press(zrapi::pbEsc);
  SetKLenMove(socket);
  EXPECT_DOUBLE_EQ(shown, 0.75);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(KLenMoveTest, TypingKMovesTheMarkedBodiesWithoutRebuilding)
{
  Build(StripAndPlate);
  const Integer made = socket.MakeCount;
  auto page = Page();
  TypeK(*page, 0.75);
  EXPECT_EQ(socket.MakeCount, made);
  EXPECT_EQ(socket.PChangeKLenMove, nullptr);  // the move was made
  EXPECT_DOUBLE_EQ(StoredK(), 0.75);
  // 0.75 * 40 up, nothing along X or Y; the plate stays.
  EXPECT_NEAR(Box(0).pmin.z, 30, 1e-9);
  EXPECT_NEAR(Box(0).pmax.z, 40, 1e-9);
  EXPECT_NEAR(Box(0).pmin.y, 0, 1e-9);
  EXPECT_NEAR(Box(0).pmin.x, 0, 1e-9);
  EXPECT_NEAR(Box(1).pmin.z, 0, 1e-9);
  // The same K again moves nothing.
  TypeK(*page, 0.75);
  EXPECT_NEAR(Box(0).pmin.z, 30, 1e-9);
  EXPECT_EQ(socket.MakeCount, made);
  // The body list follows the move.
  ASSERT_EQ(page->Plugin.Solids.Count, 2);
  PkCube seen;
  page->Plugin.Solids[0].Solid->GetGabarit(seen);
  EXPECT_NEAR(seen.pmin.z, 30, 1e-9);
}

TEST_F(KLenMoveTest, TheAnimationEndsOnItsTwentiethFrame)
{
  Build(StripAndPlate);
  auto page = Page();
  EXPECT_FALSE(page->ControlCommand(zrapi::IPropertyControlPtr(page->eKLenMove), Tpm_SetKLenMove::bAnimation));
  Real k = 0;
  for (int i = 1; i < 20; ++i)
    k += 0.1;
  EXPECT_EQ(socket.K, k);
  EXPECT_EQ(page->eKLenMove->GetRealValue(), k);
  EXPECT_NEAR(Box(0).pmin.z, 40 * k, 1e-9);
}

TEST_F(KLenMoveTest, CheckListsOnlyClosedBodiesThatShareVolume)
{
  Build({{0, 0, 0, 10, 10, 10, "A"},
         {30, 0, 0, 10, 10, 10, "B"},
         {35, 0, 5, 10, 10, 10, "C"},
         {60, 0, 0, 10, 10, 10, "D"},
         {70, 0, 0, 10, 10, 10, "E"},  // shares a face with D
         {2, 2, 5, 5, 5, 2, "Лист", "", true}},
        0.25);
  auto page = Page();
  ASSERT_EQ(page->Plugin.Solids.Count, 6);
  Check(*page);
  EXPECT_EQ(Rows(*page), std::vector<std::string>{"   0.25 B C"});
  ASSERT_EQ(page->AInterSect.Count, 2);
  EXPECT_EQ(page->AInterSect[0], 1);
  EXPECT_EQ(page->AInterSect[1], 2);
  ASSERT_EQ(page->ATInterSect.Count, 1);
  EXPECT_EQ(page->ATInterSect[0], 0.25);
  // The common part of B and C: 5 x 10 x 5.
  ASSERT_EQ(page->DInterSect.Count(), 1u);
  EXPECT_NEAR(CalculateVolume(*page->DInterSect[0]->GetSolid()), 250, 1e-6);
  EXPECT_TRUE(Said(*page).empty());
  // A second check starts the list again.
  Check(*page);
  EXPECT_EQ(Rows(*page).size(), 1u);
}

TEST_F(KLenMoveTest, CheckOnOneBodyTellsNothingWasFound)
{
  Build({{0, 0, 0, 10, 10, 10, "A"}});
  auto page = Page();
  Check(*page);
  EXPECT_TRUE(Rows(*page).empty());
  EXPECT_EQ(Said(*page), std::vector<std::string>{"Пересечений не обнаружено"});
}

/// B rises 40 K: it meets the fixed C at K 0.25 only.
const std::vector<TBox> RisingPair = {{0, 0, 0, 10, 10, 10, "A"},
                                      {30, 0, 0, 10, 10, 10, "B", "K*DieLenMove"},
                                      {35, 0, 12, 10, 10, 10, "C"}};

TEST_F(KLenMoveTest, ShowingAPairMovesBackToItsKAndDrawsItsIntersectionAlone)
{
  Build(RisingPair);
  auto page = Page();
  TypeK(*page, 0.25);
  Check(*page);
  ASSERT_EQ(Rows(*page), std::vector<std::string>{"   0.25 B C"});
  TypeK(*page, 1.0);
  EXPECT_NEAR(Box(1).pmin.z, 40, 1e-9);

  page->cbInterSect->SetRowSelected(0, true);
  EXPECT_FALSE(page->ControlCommand(zrapi::IPropertyControlPtr(page->cbInterSect), 0));
  EXPECT_DOUBLE_EQ(socket.K, 0.25);
  EXPECT_DOUBLE_EQ(StoredK(), 0.25);
  EXPECT_NEAR(Box(1).pmin.z, 10, 1e-9);
  EXPECT_DOUBLE_EQ(page->eKLenMove->GetRealValue(), 0.25);
  const std::vector<zrapi::IBodyPtr> bodies = Bodies();
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_TRUE(bodies[0]->GetHidden());
  EXPECT_FALSE(bodies[1]->GetHidden());
  EXPECT_FALSE(bodies[2]->GetHidden());
  // B (z 10..20) and C (z 12..22) share 5 x 10 x 8.
  ASSERT_EQ(page->DInterSect.Count(), 1u);
  EXPECT_NEAR(CalculateVolume(*page->DInterSect[0]->GetSolid()), 400, 1e-6);
  EXPECT_GE(page->MeshDraw.Count(), 2);
}

TEST_F(KLenMoveTest, CancelKeepsKAndGivesTheBodiesTheirVisibilityBack)
{
  Build(RisingPair);
  std::vector<zrapi::IBodyPtr> bodies = Bodies();
  bodies[2]->SetHidden(true);
  ASSERT_TRUE(bodies[2]->Update());
  {
    auto page = Page();
    TypeK(*page, 1.0);
    page->VisibleBodys.VisibleObj(0, false);
    page->VisibleBodys.VisibleObj(2, true);
    EXPECT_FALSE(page->ButtonClick(zrapi::pbEsc));
  }
  EXPECT_DOUBLE_EQ(StoredK(), 1.0);
  EXPECT_NEAR(Box(1).pmin.z, 40, 1e-9);
  bodies = Bodies();
  EXPECT_FALSE(bodies[0]->GetHidden());
  EXPECT_FALSE(bodies[1]->GetHidden());
  EXPECT_TRUE(bodies[2]->GetHidden());

  const Integer made = socket.MakeCount;
  auto page = Page();
  page->eKLenMove->SetRealValue(0.5);
  socket.K = 0.5;  // as a bound edit would leave it
  EXPECT_FALSE(page->ButtonClick(zrapi::pbEnter));
  EXPECT_DOUBLE_EQ(StoredK(), 0.5);
  EXPECT_NEAR(Box(1).pmin.z, 20, 1e-9);
  EXPECT_EQ(socket.MakeCount, made);
}

TEST_F(KLenMoveTest, AFailedStoreOnOkIsShownAndTheCommandGoesOn)
{
  Build(StripAndPlate);
  auto page = Page();
  socket.StoreThrows = true;
  EXPECT_FALSE(page->ButtonClick(zrapi::pbEnter));
  socket.StoreThrows = false;
  EXPECT_EQ(Said(*page), std::vector<std::string>{"диск полон"});
  EXPECT_EQ(socket.PChangeKLenMove, nullptr);
  EXPECT_EQ(page->ExitCode, 0);
  EXPECT_TRUE(page->Active);
}

// A block the kernel's writer cannot write whole (it would hold a body swept
// from a bow tie, whose outline crosses itself) is not stored: the writer
// says why, K stays as stored and the command goes on.
TEST_F(KLenMoveTest, ABlockThatCannotBeStoredOnOkKeepsTheCommandOpen)
{
  Build(StripAndPlate);
  pktest::Held<PkSolid> tie(pktest::Extrude(PkPlacement3D(), {pktest::Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 2));
  ASSERT_TRUE(tie);
  auto page = Page();
  TypeK(*page, 0.25);
  const Real stored = StoredK();
  page->eKLenMove->SetRealValue(0.5);
  socket.K = 0.5;  // as a bound edit would leave it
  TMessageLog log;
  socket.StoreSolid = tie.get();
  EXPECT_FALSE(page->ButtonClick(zrapi::pbEnter));
  socket.StoreSolid = nullptr;
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Error write PkTopologyItem*: its topology or geometry fails the checks");
  EXPECT_DOUBLE_EQ(StoredK(), stored);
  EXPECT_EQ(socket.PChangeKLenMove, nullptr);
  EXPECT_EQ(page->ExitCode, 0);
  EXPECT_TRUE(page->Active);
}

/// Dimension 1 of the list (id 90901, 10 along X from the origin, offset
/// along Y) belongs to the top face of the first box; the body carries Mtr.
class KLenMoveDims : public KLenMoveTest
{
protected:
  static constexpr Integer Id = 90901;
  Real Value = 10;

  void SetUp() override
  {
    KLenMoveTest::SetUp();
    ADimension3D.Clear();
    Registrator.Announcement(Id, Value, Str("Длина"), Str(""));
    ADimension3D.AddLDim(Value, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), TDetailCode(40, 0));
    ADimension3D.AddLDim(Value, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), TDetailCode(40, 0));
  }
  void TearDown() override
  {
    ADimension3D.Clear();
    for (Integer i = Registrator.Count - 1; i >= 0; --i)
      if (Registrator[i].Id == Id)
        Registrator.Delete(i);
    KLenMoveTest::TearDown();
  }
  /// The page over one box whose top face lists dimension 1, the box
  /// carrying Mtr of Bytes bytes (a move by 50 along Z when 128).
  std::unique_ptr<Tpm_SetKLenMove> PageWithMtr(Integer Bytes)
  {
    socket.Tag = [Bytes](PkSolid* s, std::size_t i) {
      if (i != 0)
        return;
      P7K::TAttrArrayOf<int> dims(TADimension3D::NameAttrDim(), 4, 4);
      dims.Add(1);
      for (std::size_t f = 0; f < s->GetFacesCount(); ++f)
        dims.Write(s->GetFace(f));
      TMtr3D m;
      m.oP.z = 50;
      std::vector<Byte> bytes(reinterpret_cast<Byte*>(m.V), reinterpret_cast<Byte*>(m.V) + 128);
      bytes.resize(static_cast<std::size_t>(Bytes));
      TMemory block(bytes.data(), Bytes);
      P7K::TAttr(TString(P7K::TPart::NameAttrMtr), block).Write(s);
    };
    Build({{0, 0, 0, 10, 10, 10, "A"}, {30, 0, 0, 10, 10, 10, "B"}});
    return Page();
  }
  zrapi::IModelObjectPtr TopFace(std::size_t body) { return zrapi::IModelObjectPtr(FaceAt(Bodies().at(body), 2, 10)); }
};

TEST_F(KLenMoveDims, APickedFaceOpensItsDimensionEditsWhereThePartIsPlaced)
{
  auto page = PageWithMtr(128);
  ASSERT_TRUE(page->ECanSelect(TopFace(0)));
  ASSERT_EQ(page->SelectDim.Count, 1);
  TValidateEdit* edit = page->SelectDim[0].V2;
  EXPECT_EQ(page->SelectDim[0].V1, -1);
  // Midway along the 10 mm, 25 off along Y, raised by 50.
  EXPECT_NEAR(edit->Origin3D.x, 5, 1e-9);
  EXPECT_NEAR(edit->Origin3D.y, 25, 1e-9);
  EXPECT_NEAR(edit->Origin3D.z, 50, 1e-9);
  EXPECT_EQ(edit->V.PData, static_cast<void*>(&Value));
  // A face without dimensions is refused; a second pick closes the first's edits.
  const Integer windows = page->DispatcherWnd3D.Count;
  const int firstId = edit->Id;
  EXPECT_FALSE(page->ECanSelect(TopFace(1)));
  ASSERT_TRUE(page->ECanSelect(TopFace(0)));
  ASSERT_EQ(page->SelectDim.Count, 1);
  EXPECT_EQ(page->DispatcherWnd3D.Count, windows);
  EXPECT_NE(page->SelectDim[0].V2->Id, firstId);
  // In hide mode any face is taken and its body hidden.
  page->HideMode = true;
  EXPECT_TRUE(page->ECanSelect(TopFace(1)));
  EXPECT_TRUE(page->ESelect(TopFace(1)));
  EXPECT_TRUE(Bodies().at(1)->GetHidden());
}

TEST_F(KLenMoveDims, APickOutsideHideModeInvertsTheSwitchOfItsGenerativeDimensions)
{
  auto page = PageWithMtr(128);
  socket.userObject->GetVariables()[Id] =
      std::make_unique<zrapi::VarDouble>(10.0, 0, nullptr, L"v", nullptr, 0.0, 100.0);
  PkPlacement3D xy;
  xy.SetAll({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  socket.MakeLDim(Id, xy, {0, 0, 0}, {10, 0, 0});
  zrapi::IBaseLineDimension3DPtr dim{
      zrapi::IModelObjectPtr(Z3D::Transfer(socket.GetDimWrapSomething(Id)))};
  ASSERT_TRUE(dim);
  ASSERT_FALSE(dim->GetSwitch());
  // The pick selects the host dimension and opens the edit.
  ASSERT_TRUE(page->ECanSelect(TopFace(0)));
  EXPECT_TRUE(page->ESelect(TopFace(0)));
  EXPECT_TRUE(dim->GetSwitch());
  EXPECT_FALSE(Bodies().at(0)->GetHidden());
  EXPECT_TRUE(page->ESelect(TopFace(0)));
  EXPECT_FALSE(dim->GetSwitch());
  // A face without dimensions changes nothing and is still taken.
  EXPECT_TRUE(page->ESelect(TopFace(1)));
  EXPECT_FALSE(dim->GetSwitch());
}

TEST_F(KLenMoveDims, AnMtrOfAnotherSizePlacesTheEditUnmoved)
{
  auto page = PageWithMtr(64);
  ASSERT_TRUE(page->ECanSelect(TopFace(0)));
  ASSERT_EQ(page->SelectDim.Count, 1);
  EXPECT_NEAR(page->SelectDim[0].V2->Origin3D.z, 0, 1e-9);
  EXPECT_TRUE(Said(*page).empty());
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
