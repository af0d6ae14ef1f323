// The body-visibility panels over four host bodies of a part and over a
// command's drawn meshes.
#include "Service/CommonPmCommands/VisibleObj.h"

#include <gtest/gtest.h>

#include <memory>

#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "tests/zoverorado/Service/Z3DPm/PageFixture.h"

#include "platform/zrapi/Model.h"

namespace {

// Placement at the origin with the axes of the model, on which the test dimensions are drawn.
PkPlacement3D XY()
{
  PkPlacement3D p;
  p.SetAll({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  return p;
}

/// Four bodies "Тело 0" ... "Тело 3" of details 10 to 13; bodies 0 and 2
/// move (Z-displacement mark). Dimension 21 belongs to bodies 0 and 1,
/// dimension 22 to body 2.
class VisibleTest : public PageTest
{
protected:
  std::unique_ptr<Z3D::TUserObject> u;
  std::unique_ptr<TToyPage> page;
  Z3D::TASolidZ3D aBC{16, 16};
  // Kept in step with aBC: index i is the same body in both lists and in the name "Тело i".
  std::vector<zrapi::IBodyPtr> bodies;
  Boolean HideMode = false;

  void SetUp() override
  {
    PageTest::SetUp();
    u = std::make_unique<Z3D::TUserObject>(op);
    ASSERT_TRUE(u->Create(201));
    page = std::make_unique<TToyPage>(*u);
    // Bodies 0 and 1 share 21, body 2 has 22 and body 3 carries no attribute at all, which makes
    // three body and dimension pairs.
    const std::vector<std::vector<int>> dims = {{21}, {21}, {22}, {}};
    for (int i = 0; i < 4; ++i) {
      PkSolid* s = BoxAt(30 * i, 0, 10, 10, 10);
      P7K::SetAttrDC(s, 10 + i, 0);
      if (!dims[i].empty()) {
        P7K::TAttrArrayOf<int> ids("VarDimensionsId", 4, 4);
        for (int d : dims[i])
          ids.Add(d);
        ids.Write(s);
      }
      // Bodies 0 and 2 get the mark by which button 203 tells the moving part from the fixed part
      // of button 204.
      if (i % 2 == 0)
        P7K::TAttr(P7K::ADP.NameAttr_FdZ, TString("K*10")).Write(s);
      bodies.push_back(Add(s));
      Z3D::TSolidZ3D& b = aBC.Add();
      b.Api7 = bodies.back();
      // The entry refers to the same kernel body that was handed to the host, and its Detail
      // repeats the code written on that body.
      b.Solid = s;
      b.Detail = TDetailCode(10 + i, 0);
      b.Name = U(("Тело " + std::to_string(i)).c_str());
    }
    // The variable is entered under the id before the host dimension is made with it; DimVisible
    // later finds the dimension by the same id.
    for (int id : {21, 22}) {
      op.userObject->GetVariables()[id] =
          std::make_unique<zrapi::VarDouble>(10.0, 0, nullptr, L"v", nullptr, 0.0, 100.0);
      op.MakeLDim(id, XY(), {0, 0, 0}, {10, 0, 0});
    }
  }
  void TearDown() override
  {
    // The page was built on *u, so it goes first.
    page.reset();
    u.reset();
    PageTest::TearDown();
  }

  // Texts in row order, which after single hides is the order of hiding and not that of the
  // bodies.
  std::vector<std::string> Rows(const TpmVisibleObj& p)
  {
    std::vector<std::string> r;
    for (int i = 0; i < p.cbHideBodys->GetRowCount(); ++i)
      r.push_back(drApi::ToStr(p.cbHideBodys->GetRowText(i)).toUtf8());
    return r;
  }
  // Asks the host bodies themselves, in index order, so comparing it with Rows shows whether the
  // panel's list and the host agree.
  std::vector<std::string> Hidden()
  {
    std::vector<std::string> r;
    for (int i = 0; i < 4; ++i)
      if (bodies[i]->GetHidden())
        r.push_back("Тело " + std::to_string(i));
    return r;
  }
  // Also false when no dimension has this id, so a test must first see true before false can mean
  // hidden.
  bool DimVisible(int id)
  {
    for (const zrapi::GnrDimensionRecord& d : host.GnrDimensions(u->Api7.Get()))
      if (d.VarId == id)
        return d.Visible;
    return false;
  }
  static std::vector<int> Buttons(const zrapi::IPropertyControlPtr& c)
  {
    std::vector<int> r;
    for (const zrapi::PropertyButton& b : c->GetButtons()->GetButtonList())
      r.push_back(b.Id);
    return r;
  }
};

TEST_F(VisibleTest, ControlsAndButtons)
{
  // With no bodies InitControls answers false, adds no tab and leaves tHide empty.
  Z3D::TASolidZ3D none(4, 4);
  TVisibleBodys empty(*page, none);
  const int tabs = page->PropertyTabs->GetCount();
  EXPECT_FALSE(empty.InitControls(HideMode, true));
  EXPECT_EQ(page->PropertyTabs->GetCount(), tabs);
  EXPECT_FALSE(empty.tHide);

  // Only the flag in the list is cleared here, not the host body; the new panel takes its first
  // row from that flag.
  aBC[1].Visible = false;
  TVisibleBodys fixed(*page, aBC);
  // With false as the second argument the buttons 203 and 204 for the moving and fixed parts are
  // left out.
  ASSERT_TRUE(fixed.InitControls(HideMode, false));
  EXPECT_EQ(page->PropertyTabs->GetCount(), tabs + 1);
  EXPECT_EQ(drApi::ToStr(fixed.tHide->GetCaption()).toUtf8(), "Отображение");
  EXPECT_EQ(Rows(fixed), std::vector<std::string>{"Тело 1"});
  EXPECT_EQ(Buttons(zrapi::IPropertyControlPtr(fixed.chHideBody)), (std::vector<int>{202, 205, 206}));
  EXPECT_EQ(Buttons(zrapi::IPropertyControlPtr(fixed.cbHideBodys)), std::vector<int>{201});

  TVisibleBodys moving(*page, aBC);
  ASSERT_TRUE(moving.InitControls(HideMode, true));
  std::vector<zrapi::PropertyButton> b =
      zrapi::IPropertyControlPtr(moving.chHideBody)->GetButtons()->GetButtonList();
  ASSERT_EQ(b.size(), 5u);
  const int ids[] = {202, 203, 204, 205, 206}, icons[] = {57362, 57350, 57351, 57352, 57352};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(b[i].Id, ids[i]);
    EXPECT_EQ(b[i].Icon, icons[i]);
  }
  EXPECT_EQ(drApi::ToStr(b[3].Tip).toUtf8(), "Инвертировать видимость");

  // 206 shows and hides the list; other ids of the check box answer false.
  zrapi::IPropertyControlPtr list(moving.cbHideBodys);
  // Compared with the state before the click, so the test doesn't depend on whether the list
  // starts out shown.
  const bool shown = list->GetVisible();
  EXPECT_TRUE(moving.ControlCommand(zrapi::IZelmarAPIObjectPtr(moving.chHideBody), 206));
  EXPECT_EQ(list->GetVisible(), !shown);
  // The control and the id must belong together: 201 is a button of the list, and 202 is sent here
  // from the tab instead of the check box.
  EXPECT_FALSE(moving.ControlCommand(zrapi::IZelmarAPIObjectPtr(moving.chHideBody), 201));
  EXPECT_FALSE(moving.ControlCommand(zrapi::IZelmarAPIObjectPtr(page->PropertyTab), 202));
}

TEST_F(VisibleTest, InvertShowAllAndDeleteRows)
{
  TVisibleBodys p(*page, aBC);
  ASSERT_TRUE(p.InitControls(HideMode, true));
  // Taken while all four bodies are visible; ExitEsc at the end returns to this state.
  p.StoreVisible();
  const zrapi::IZelmarAPIObjectPtr check(p.chHideBody), list(p.cbHideBodys);
  p.VisibleObj(1, false);
  EXPECT_EQ(Rows(p), std::vector<std::string>{"Тело 1"});
  // With only body 1 hidden, inverting hides 0, 2 and 3; inverting again leaves just body 1
  // hidden, and the rows follow both times.
  EXPECT_TRUE(p.ControlCommand(check, 205));
  EXPECT_EQ(Hidden(), (std::vector<std::string>{"Тело 0", "Тело 2", "Тело 3"}));
  EXPECT_EQ(Rows(p), Hidden());
  EXPECT_TRUE(p.ControlCommand(check, 205));
  EXPECT_EQ(Hidden(), std::vector<std::string>{"Тело 1"});
  EXPECT_EQ(Rows(p), Hidden());

  // Deleting two selected rows shows both bodies; the other row stays.
  p.VisibleObj(0, false);
  p.VisibleObj(3, false);
  ASSERT_EQ(Rows(p), (std::vector<std::string>{"Тело 1", "Тело 0", "Тело 3"}));
  EXPECT_TRUE(p.ControlCommand(list, zrapi::zrListItemDelete));  // no row selected: nothing done
  // Row numbers are not body numbers: rows 0 and 2 stand for bodies 1 and 3, so body 0 in row 1 is
  // the one that stays hidden.
  p.cbHideBodys->SetRowSelected(0, true);
  p.cbHideBodys->SetRowSelected(2, true);
  // Selecting in the list selects the bodies in the host.
  EXPECT_FALSE(p.ControlCommand(list, 0));
  EXPECT_EQ(drApi::Selector.GetCount(), 2);
  // A deletion that was carried out answers false, while the call with no row selected answered
  // true.
  EXPECT_FALSE(p.ControlCommand(list, zrapi::zrListItemDelete));
  EXPECT_EQ(Hidden(), std::vector<std::string>{"Тело 0"});
  EXPECT_EQ(Rows(p), std::vector<std::string>{"Тело 0"});
  // IHideBodys holds the list position of the body behind each row, here the single body 0.
  EXPECT_EQ(p.IHideBodys.Count, 1);
  EXPECT_EQ(p.IHideBodys[0], 0);

  // Show all.
  EXPECT_TRUE(p.ControlCommand(check, 202));
  EXPECT_TRUE(Hidden().empty());
  EXPECT_TRUE(Rows(p).empty());

  // The moving part and the fixed part.
  EXPECT_TRUE(p.ControlCommand(check, 203));
  EXPECT_EQ(Hidden(), (std::vector<std::string>{"Тело 0", "Тело 2"}));
  // Everything is shown again first, otherwise bodies 0 and 2 would still be hidden when 204 hides
  // the fixed ones.
  p.VisibleAll(true);
  EXPECT_TRUE(p.ControlCommand(check, 204));
  EXPECT_EQ(Hidden(), (std::vector<std::string>{"Тело 1", "Тело 3"}));

  // Cancel: the state StoreVisible kept comes back in the host.
  p.ExitEsc();
  EXPECT_TRUE(Hidden().empty());
}

TEST_F(VisibleTest, SharedDimensionHiddenOnlyWithAllItsBodies)
{
  // No InitControls in this test: the pairs are ready after construction, and hiding works without
  // the panel's controls.
  TVisibleBodys p(*page, aBC);
  ASSERT_EQ(p.ADetDims.Count, 3);
  EXPECT_EQ(p.ADetDims[2].Detail, TDetailCode(12, 0));
  EXPECT_EQ(p.ADetDims[2].VarId, 22);
  ASSERT_TRUE(DimVisible(21) && DimVisible(22));
  // Dimension 21 stays while body 1 still shows it, goes once 0 and 1 are both hidden, and returns
  // as soon as body 0 is shown, though body 1 remains hidden. Dimension 22 depends on body 2
  // alone.
  p.VisibleObj(0, false);
  EXPECT_TRUE(DimVisible(21));
  p.VisibleObj(1, false);
  EXPECT_FALSE(DimVisible(21));
  p.VisibleObj(2, false);
  EXPECT_FALSE(DimVisible(22));
  p.VisibleObj(0, true);
  EXPECT_TRUE(DimVisible(21));
  EXPECT_FALSE(DimVisible(22));

  // Indices outside the list do nothing.
  p.VisibleObj(-1, false);
  p.VisibleObj(4, false);
  // Starts from an empty selection, so a count of 0 proves that the calls below selected nothing.
  drApi::Selector.UnSelectAll();
  p.SelectObj(4);
  p.SelectObj(-1);
  p.UnSelectObj(4);
  EXPECT_EQ(drApi::Selector.GetCount(), 0);
  EXPECT_EQ(Hidden(), (std::vector<std::string>{"Тело 1", "Тело 2"}));
}

TEST_F(VisibleTest, HideFaceHidesTheOwnerOfAPickedFace)
{
  TVisibleBodys p(*page, aBC);
  ASSERT_TRUE(p.InitControls(HideMode, false));
  // Nothing, an edge and a whole body are all ignored; only a face leads to its owner.
  p.HideFace(nullptr);
  p.HideFace(zrapi::IModelObjectPtr(bodies[3]->GetEdges().at(0)));
  p.HideFace(zrapi::IModelObjectPtr(bodies[3]));
  EXPECT_TRUE(Hidden().empty());
  p.HideFace(zrapi::IModelObjectPtr(bodies[3]->GetFaces().at(0)));
  EXPECT_EQ(Hidden(), std::vector<std::string>{"Тело 3"});
  EXPECT_EQ(Rows(p), std::vector<std::string>{"Тело 3"});
}

TEST_F(VisibleTest, MeshPanelHidesDrawnMeshesAndRestoresNothing)
{
  // Two boxes are drawn as phantoms, and the list is then filled from the drawn meshes instead of
  // host bodies.
  op.Boxes = 2;
  page->RedrawPhantom();
  Z3D::TASolidZ3D meshes(8, 8);
  meshes.Init(page->MeshDraw);
  ASSERT_EQ(meshes.Count, 2);
  TVisibleMesh p(*page, meshes);
  p.StoreVisible();
  ASSERT_TRUE(p.InitControls(HideMode, false));
  p.VisibleObj(0, false);
  // Counts the drawn records of one owner as (shown, hidden), since a solid may own several.
  auto visibleOf = [&](void* owner) {
    int shown = 0, hidden = 0;
    for (Integer i = 0; i < page->MeshDraw.Count(); ++i)
      if (page->MeshDraw.Owner(i) == owner)
        (Record(page->MeshDraw.Id(i))->Visible ? shown : hidden)++;
    return std::make_pair(shown, hidden);
  };
  EXPECT_EQ(visibleOf(meshes[0].Solid).first, 0);
  // Rules out that the zero above came from a solid with no records at all.
  EXPECT_GT(visibleOf(meshes[0].Solid).second, 0);
  EXPECT_EQ(visibleOf(meshes[1].Solid).second, 0);
  EXPECT_FALSE(meshes[0].Visible);
  EXPECT_EQ(Rows(p).size(), 1u);
  // Unlike the body panel, cancelling leaves the mesh hidden even though StoreVisible was called.
  p.ExitEsc();
  EXPECT_FALSE(meshes[0].Visible);
  EXPECT_EQ(visibleOf(meshes[0].Solid).first, 0);
  p.VisibleObj(5, false);  // outside: nothing
  EXPECT_EQ(Rows(p).size(), 1u);
}

}  // namespace
