// The technological-insert command's page: the picks (edge-connected insert
// faces, a planar plane, the plane's delete button), the references written
// with every body the insert passes through, the edit of a stored insert,
// OK starting a further insert on the same plane, and cancel.
#include "Service/CommonCommands/pmCommonInsert.h"

#include <gtest/gtest.h>

#include "Service/ModelerApi/drModelerAPI.h"
#include "tests/zoverorado/Service/CommonCommands/CommonCommandsFixture.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"
#include "tests/zoverorado/Service/Plugin/CommonInsertFixture.h"

namespace {

using zrapi::IModelObjectPtr;
using zrapi::IZelmarAPIObjectPtr;

class InsertPageTest : public CommonInsertTest
{
protected:
  void SetUp() override
  {
    CommonInsertTest::SetUp();
    drApi::MA.R3->ProgressBar = app.GetProgressBar();
  }

  static std::vector<std::string> Rows(TpmCommonInsert& Page)
  {
    zrapi::IPropertyEditListPtr l(Page.APropertyVariable.GetControl(&Page.Faces, false));
    std::vector<std::string> R;
    for (int i = 0; l && i < l->GetRowCount(); ++i)
      R.push_back(drApi::ToStr(l->GetRowText(i)).toUtf8());
    return R;
  }
  static std::string PlaneText(TpmCommonInsert& Page)
  {
    return drApi::ToStr(zrapi::IPropertyEditPtr(Page.eFacePlacement)->GetText()).toUtf8();
  }
  static zrapi::IPropertyControlPtr Control(TpmCommonInsert& Page, const void* Variable)
  {
    return Page.APropertyVariable.GetControl(Variable, false);
  }
  static zrapi::IPropertyControlPtr PlaneBox(TpmCommonInsert& Page)
  {
    return zrapi::IPropertyControlPtr(Page.eFacePlacement);
  }
  /// The plane box clicked, then the face picked as the plane.
  static void PickPlane(TpmCommonInsert& Page, const IModelObjectPtr& F)
  {
    EXPECT_FALSE(Page.ControlCommand(PlaneBox(Page), 0));
    EXPECT_FALSE(Page.ActiveFaces);
    ASSERT_TRUE(PickIn(Page, F));
  }
  /// The host object of reference I of the page's feature is O.
  static bool RefIs(TpmCommonInsert& Page, Integer I, const IZelmarAPIObjectPtr& O)
  {
    Z3D::TReferences R;
    R.Init(Page.Object.Get());
    return zrapi::IsSameObject(R.GetApi7(I), O);
  }
  static Integer RefCount(TpmCommonInsert& Page)
  {
    Z3D::TReferences R;
    R.Init(Page.Object.Get());
    return R.Count();
  }
  /// The insert features of the part.
  int Features()
  {
    zrapi::IUserObjects3DPtr objects = zrapi::IModelContainerPtr(part)->GetUserObjects3D();
    int n = 0;
    for (int i = 0; i < objects->GetCount(); ++i) {
      zrapi::IUserObject3DPtr u(objects->GetItem(i));
      if (u && drApi::ToStr(u->GetUserParameters()->GetIdentifier()) == E.UserObjectType)
        ++n;
    }
    return n;
  }
};

TEST_F(InsertPageTest, InsertFacesStayEdgeConnectedAndThePlaneIsPlanar)
{
  // A meets the plate's rest along edges, the diamond B meets A at its
  // corner (60, 40) only.
  const TSquare A{40, 20, 20};
  PkSolid* Diamond = p7kmath::Prism(pktest::Polygon({{60, 40}, {70, 50}, {60, 60}, {50, 50}}), 5, 5);
  zrapi::IBodyPtr P = Add(Imprint(Plate(100, 80, 0, 10, {A}), Diamond));
  zrapi::IFacePtr Fa = SquareFace(P, A, 10), Fb = FaceBox(P, 50, 40, 70, 60, 10), Rest = FaceBox(P, 0, 0, 100, 80, 10);
  zrapi::IFacePtr Bottom = FaceAt(P, 2, 0);
  ASSERT_TRUE(Fa && Fb && Rest && Bottom);
  zrapi::IBodyPtr Round = Add(p7kmath::Cylinder(200, 0, 5, 0, 10));
  IModelObjectPtr Curved;
  for (const zrapi::IFacePtr& f : Round->GetFaces())
    if (!f->IsPlanar())
      Curved = IModelObjectPtr(f);
  ASSERT_TRUE(Curved);

  Z3D::TUserObject u = Created();
  E.Insert.HeightTechnology = 5;
  TpmCommonInsert page(u);
  EXPECT_TRUE(page.ActiveFaces);
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(P->GetEdges().at(0))));
  ASSERT_TRUE(PickIn(page, IModelObjectPtr(Fa)));
  EXPECT_TRUE(zrapi::IsSameObject(page.Body1, P));
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(Fb))) << "a corner is no shared edge";
  ASSERT_TRUE(PickIn(page, IModelObjectPtr(Rest)));
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"Поверхность 1", "Поверхность 2"}));
  // Picking a listed face takes it out; the rows stay numbered 1 to n.
  ASSERT_TRUE(PickIn(page, IModelObjectPtr(Fa)));
  ASSERT_EQ(page.Faces.Count, 1);
  EXPECT_TRUE(zrapi::IsSameObject(page.Faces[0], Rest));
  EXPECT_EQ(Rows(page), std::vector<std::string>{"Поверхность 1"});
  // The references: plane (none yet), the two bodies, the face.
  ASSERT_EQ(RefCount(page), 4);
  EXPECT_TRUE(RefIs(page, 1, IZelmarAPIObjectPtr(P)));
  EXPECT_TRUE(RefIs(page, 3, IZelmarAPIObjectPtr(Rest)));

  // The plane: planar faces only.
  EXPECT_FALSE(page.ControlCommand(PlaneBox(page), 0));
  EXPECT_FALSE(page.ECanSelect(Curved));
  PickPlane(page, IModelObjectPtr(Bottom));
  EXPECT_EQ(PlaneText(page), "Поверхность 1");
  EXPECT_TRUE(zrapi::IsSameObject(page.Body2, P));
  EXPECT_TRUE(RefIs(page, 0, IZelmarAPIObjectPtr(Bottom)));
  EXPECT_TRUE(RefIs(page, 2, IZelmarAPIObjectPtr(P)));
  EXPECT_EQ(E.Insert.HeightTechnology, 5) << "the plane on the insert's own body presets nothing";

  // The plane's delete button: plane and its body gone, entry 0 empty.
  EXPECT_TRUE(page.ControlCommand(PlaneBox(page), 2));
  EXPECT_FALSE(page.FacePlacement);
  EXPECT_FALSE(page.Body2);
  EXPECT_EQ(PlaneText(page), "");
  Z3D::TReferences R;
  R.Init(u.Get());
  ASSERT_EQ(R.Count(), 4);
  EXPECT_FALSE(R.GetWS(0).object);
  EXPECT_TRUE(RefIs(page, 3, IZelmarAPIObjectPtr(Rest)));

  // The last face out with no plane lets the body go; the next face sets it.
  EXPECT_FALSE(page.ControlCommand(Control(page, &page.Faces), 0));
  EXPECT_TRUE(page.ActiveFaces);
  ASSERT_TRUE(PickIn(page, IModelObjectPtr(Rest)));
  EXPECT_EQ(page.Faces.Count, 0);
  EXPECT_FALSE(page.Body1);
  ASSERT_TRUE(PickIn(page, IModelObjectPtr(Fb)));
  EXPECT_TRUE(zrapi::IsSameObject(page.Body1, P));
}

TEST_F(InsertPageTest, AnInsertThroughAThirdBodyIsStoredEditedAndCutIntoAllThree)
{
  // The insert comes from the top plate; the plane is the top of the base
  // plate, 30 below the insert face; the insert's rectangular technological
  // part grows from the plane up to the insert through the middle plate.
  const TSquare Sq{40, 20, 20};
  zrapi::IBodyPtr Top = Add(Plate(100, 60, 10, 10, {Sq}));
  zrapi::IBodyPtr Base = Add(Plate(100, 60, -20, 10));
  zrapi::IBodyPtr Mid = Add(Plate(100, 60, -10, 20));
  zrapi::IFacePtr Square = SquareFace(Top, Sq, 20), Plane = FaceAt(Base, 2, -10);
  ASSERT_TRUE(Square && Plane);

  Z3D::TUserObject u = Created();
  {
    TpmCommonInsert page(u);
    page.cbTypeInsert->SetCurrentItem(TTechnologicalBase::tiRectAngle);
    ASSERT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(page.cbTypeInsert)));
    ASSERT_TRUE(PickIn(page, IModelObjectPtr(Square)));
    PickPlane(page, IModelObjectPtr(Plane));
    EXPECT_EQ(E.Insert.HeightTechnology, 30);
    ASSERT_EQ(E.ABody.Count, 3);
    EXPECT_EQ(E.ABody[2].Tread, Thread(Mid));
    ASSERT_EQ(RefCount(page), 5);
    EXPECT_TRUE(RefIs(page, 0, IZelmarAPIObjectPtr(Plane)));
    EXPECT_TRUE(RefIs(page, 1, IZelmarAPIObjectPtr(Top)));
    EXPECT_TRUE(RefIs(page, 2, IZelmarAPIObjectPtr(Base)));
    EXPECT_TRUE(RefIs(page, 3, IZelmarAPIObjectPtr(Mid)));
    EXPECT_TRUE(RefIs(page, 4, IZelmarAPIObjectPtr(Square)));
    EXPECT_TRUE(page.ButtonClick(zrapi::pbEnter));
    EXPECT_EQ(page.ExitCode, -1);
  }
  // Every body cut once (the 20 x 20 window through it); the insert is the
  // column from the plane to the insert face, 20 x 20 x 30.
  EXPECT_NEAR(VolumeOf(u.Api7, Thread(Top)), 60000 - 4000, 5.6);
  EXPECT_NEAR(VolumeOf(u.Api7, Thread(Base)), 60000 - 4000, 5.6);
  EXPECT_NEAR(VolumeOf(u.Api7, Thread(Mid)), 120000 - 8000, 11.2);
  zrapi::TAResult& R = ResultOf(u.Api7);
  ASSERT_EQ(R.size(), 4u);
  EXPECT_NEAR(CalculateVolume(*R.back().m_solid), 12000, 1.2);

  // The stored insert opened for editing lists the same face.
  u.EditMode = true;
  TpmCommonInsert edit(u);
  EXPECT_EQ(E.ABody.Count, 3);
  ASSERT_EQ(edit.Faces.Count, 1);
  EXPECT_TRUE(zrapi::IsSameObject(edit.Faces[0], Square));
  EXPECT_TRUE(zrapi::IsSameObject(edit.FacePlacement, Plane));
  EXPECT_TRUE(zrapi::IsSameObject(edit.Body1, Top));
  EXPECT_TRUE(zrapi::IsSameObject(edit.Body2, Base));
  EXPECT_EQ(E.Insert.HeightTechnology, 30);
  // OK while editing ends the command.
  edit.ButtonClick(zrapi::pbEnter);
  EXPECT_EQ(edit.ExitCode, 0);
  EXPECT_TRUE(edit.OnExitRun());
}

TEST_F(InsertPageTest, OkOnANewInsertStartsTheNextOnTheSamePlaneWithTheDefaults)
{
  const TSquare Sq{40, 20, 20};
  zrapi::IBodyPtr P = Add(Plate(100, 60, 0, 10, {Sq}));
  zrapi::IFacePtr Square = SquareFace(P, Sq, 10), Bottom = FaceAt(P, 2, 0);
  Z3D::TUserObject u = Created();
  TpmCommonInsert page(u);
  ASSERT_TRUE(PickIn(page, IModelObjectPtr(Square)));
  PickPlane(page, IModelObjectPtr(Bottom));
  // The type and the height changed on the page.
  page.cbTypeInsert->SetCurrentItem(3);
  EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(page.cbTypeInsert)));
  EXPECT_EQ(E.Insert.tTB, TTechnologicalBase::tiCircleCollar);
  zrapi::IPropertyEditPtr Height(Control(page, &E.Insert.HeightTechnology));
  zrapi::IPropertyControlPtr Collar(Control(page, &E.Insert.Collar));
  EXPECT_TRUE(Collar->GetVisible()) << "a collar type shows the collar";
  Height->SetRealValue(7);
  EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(Height)));
  EXPECT_EQ(E.Insert.HeightTechnology, 7);
  page.RedrawPhantom();
  ASSERT_FALSE(E.Results.Empty());
  const zrapi::WrapSomething First = u.Obj;

  EXPECT_TRUE(page.ButtonClick(zrapi::pbEnter));
  EXPECT_EQ(page.ExitCode, -1);
  // Between OK and the next process the buttons are not taken.
  EXPECT_FALSE(page.ButtonClick(zrapi::pbEsc));
  EXPECT_EQ(Features(), 1);

  EXPECT_FALSE(page.OnExitRun());
  EXPECT_EQ(page.ExitCode, 0);
  EXPECT_EQ(Features(), 2);
  EXPECT_NE(u.Obj.object, First.object);
  EXPECT_EQ(u.Api7->GetUserParameters()->GetCommandId(), 902);
  EXPECT_EQ(page.Faces.Count, 0);
  EXPECT_TRUE(Rows(page).empty());
  EXPECT_TRUE(zrapi::IsSameObject(page.FacePlacement, Bottom));
  ASSERT_GE(RefCount(page), 3);
  EXPECT_TRUE(RefIs(page, 0, IZelmarAPIObjectPtr(Bottom)));
  EXPECT_TRUE(RefIs(page, 1, IZelmarAPIObjectPtr(P)));
  EXPECT_TRUE(RefIs(page, 2, IZelmarAPIObjectPtr(P)));
  // The page shows the new insert's defaults.
  EXPECT_EQ(E.Insert.tTB, TTechnologicalBase::tiByContour);
  EXPECT_EQ(drApi::ToStr(page.cbTypeInsert->GetCurrentText()).toUtf8(), "По контуру");
  EXPECT_EQ(Height->GetRealValue(), 0);
  EXPECT_FALSE(Collar->GetVisible());

  // The next insert that builds nothing is deleted by OK, and the run ends.
  EXPECT_FALSE(page.ButtonClick(zrapi::pbEnter));
  EXPECT_EQ(page.ExitCode, 0);
  EXPECT_TRUE(page.OnExitRun());
  EXPECT_EQ(Features(), 1);
}

// An insert face the kernel's writer refuses (the top of a body swept from a
// bow tie, whose outline crosses itself): OK stores nothing, the writer says
// why and the page stays open; without that face OK goes on as before.
TEST_F(InsertPageTest, OkKeepsThePageOpenWhenTheInsertCannotBeStored)
{
  const TSquare Sq{40, 20, 20};
  zrapi::IBodyPtr P = Add(Plate(100, 60, 0, 10, {Sq}));
  pktest::Held<PkSolid> tie(pktest::Extrude(PkPlacement3D(), {pktest::Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 2));
  ASSERT_TRUE(tie);
  Z3D::TUserObject u = Created();
  TpmCommonInsert page(u);
  ASSERT_TRUE(PickIn(page, IModelObjectPtr(SquareFace(P, Sq, 10))));
  PickPlane(page, IModelObjectPtr(FaceAt(P, 2, 0)));
  page.RedrawPhantom();
  ASSERT_FALSE(E.Results.Empty());
  E.Insert.AEntity.Add(p7kmath::FaceAtZ(*tie, 2));

  TMessageLog log;
  EXPECT_FALSE(page.ButtonClick(zrapi::pbEnter));
  EXPECT_EQ(page.ExitCode, 0);
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Error write TAOfFace: its topology or geometry fails the checks");

  --E.Insert.AEntity.Count;
  EXPECT_TRUE(page.ButtonClick(zrapi::pbEnter));
  EXPECT_EQ(page.ExitCode, -1);
}

TEST_F(InsertPageTest, CancelShowsTheHiddenBodiesAgainAndDropsTheNewFeature)
{
  zrapi::IBodyPtr P = Add(Plate(100, 60, 0, 10));
  zrapi::IBodyPtr Q = Add(Plate(100, 60, 20, 10));
  Z3D::TUserObject u = Created();
  TpmCommonInsert page(u);
  ASSERT_TRUE(page.VisibleBodys.tHide);
  page.HideMode = true;
  ASSERT_TRUE(PickIn(page, IModelObjectPtr(FaceAt(Q, 2, 30))));
  EXPECT_TRUE(Q->GetHidden());
  EXPECT_FALSE(P->GetHidden());
  EXPECT_EQ(page.Faces.Count, 0) << "a hiding pick takes no face";
  EXPECT_FALSE(page.ButtonClick(zrapi::pbEsc));
  EXPECT_FALSE(Q->GetHidden());
  EXPECT_EQ(Features(), 0);
}

}  // namespace
