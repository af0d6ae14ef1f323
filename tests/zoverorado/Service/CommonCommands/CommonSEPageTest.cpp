// The standard-element page: the catalogue that is missing, the placement
// modes and picks, the clicks in the view, the catalogue cascade and the
// hole page.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "CommonSEPageFixture.h"
#include "Service/CommonCommands/CommonCommands.h"
#include "Service/Core/Messager.h"

#include "platform/zrapi/Frame.h"

using zrapi::IPropertyControlPtr;

namespace {

/// The visibility of the ten hole edits.
std::vector<bool> EditsShown(const TpmCommonSE& P)
{
  std::vector<bool> v;
  for (const zrapi::IPropertyEditPtr& e : P.HoleEdits)
    v.push_back(IPropertyControlPtr(e)->GetVisible());
  return v;
}

}  // namespace

// The stand-in's view ray and click test ------------------------------------------------------

TEST_F(CommonSEPageTest, TheViewRayOfAWindowPointMeetsThePointThatProjectsThere)
{
  zrapi::IDocumentFramePtr F = zrapi::FrameOf(doc.Get());
  ASSERT_TRUE(F);
  zrapi::FrameCamera c;
  c.Direction = {1, -1, -1};
  c.Up = {0, 0, 1};
  c.Center = {5, 5, 0};
  zrapi::SetFrameCamera(F.Get(), c);
  for (const TPoint3D& P : {TPoint3D(10, 20, 10), TPoint3D(-40, 7, -3)}) {
    int px = 0, py = 0;
    ASSERT_TRUE(F->ProjectPoint(1, P.x, P.y, P.z, px, py));
    double o[3], d[3];
    ASSERT_TRUE(F->GetViewRay(px, c.Height - py, o[0], o[1], o[2], d[0], d[1], d[2]));
    // The direction of view, and the point within half a pixel of the ray.
    const double n = std::sqrt(3.0);
    EXPECT_NEAR(d[0], 1 / n, 1e-12);
    EXPECT_NEAR(d[1], -1 / n, 1e-12);
    EXPECT_NEAR(d[2], -1 / n, 1e-12);
    const TVector3D OP(P.x - o[0], P.y - o[1], P.z - o[2]);
    const TVector3D D(d[0], d[1], d[2]);
    EXPECT_LT(Multiply(OP, D).Len(), 0.5 * c.UnitsPerPixel * std::sqrt(2.0));
    // The origin lies on the near side of the point.
    EXPECT_GT(OP.x * D.x + OP.y * D.y + OP.z * D.z, 0);
  }
  c.UnitsPerPixel = 0;
  zrapi::SetFrameCamera(F.Get(), c);
  double o[3], d[3];
  EXPECT_FALSE(F->GetViewRay(1, 1, o[0], o[1], o[2], d[0], d[1], d[2]));
}

TEST(PressedKeys, TheClickTestTakesAPlainLeftClickOnly)
{
  using namespace zrapi;
  const struct {
    int Keys;
    bool Click;
  } cases[] = {{keyLeftButton, true},
               {keyLeftButton | keyShift, false},
               {keyLeftButton | keyCtrl, false},
               {keyLeftButton | keyAlt, false},
               {keyLeftButton | keyRightButton, false},
               {keyLeftButton | keyMiddleButton, false},
               {keyRightButton, false},
               {0, false}};
  for (const auto& c : cases) {
    TClickKeys k(c.Keys);
    EXPECT_EQ(k.IsClick(), c.Click) << c.Keys;
  }
}

// The catalogue that is missing ----------------------------------------------------------------

TEST_F(CommonSEPageTest, WithoutACatalogueThePageSaysWhereItLookedAndHasNoControls)
{
  const std::filesystem::path Empty = std::filesystem::temp_directory_path() / "zv-se-no-catalogue";
  std::filesystem::create_directories(Empty);
  Z3D::TUserObject u = OnFace(nullptr, {});
  {
    // The folder is given without its separator: the file is looked for inside it.
    TpmCommonSE P(u, Str(Empty.string().c_str()));
    // (The file stream reports its own failure first.)
    const std::vector<std::string> T = Said(&P);
    ASSERT_FALSE(T.empty());
    EXPECT_EQ(T.back(), "Не найдена база данных " + (Empty / "Details.tb").string());
    zrapi::IPropertyTabsPtr tabs = P.ProcessParam->GetPropertyTabs();
    int controls = 0;
    for (int i = 0; i < tabs->GetCount(); ++i)
      controls += tabs->GetItem(i)->GetPropertyControls()->GetCount();
    EXPECT_EQ(controls, 0);
    EXPECT_FALSE(P.cbPlaces);
  }
  u.Delete();
}

// Placement, points and clicks -----------------------------------------------------------------

TEST_F(CommonSEPageTest, PlacementModeTakesOnlyPlanarFacesAndForgetsThePickedOneOnASecondPick)
{
  const zrapi::IBodyPtr Block = Add(Plate(-50, -50, 0, 100, 100, 10));
  const zrapi::IBodyPtr Pin = Add(Cylinder(3, 20, 80, 80));
  const zrapi::IFacePtr Top = FaceAt(Block, 2, 10);
  const zrapi::IFacePtr Bottom = FaceAt(Block, 2, 0);
  zrapi::IFacePtr Round;
  for (const zrapi::IFacePtr& f : Pin->GetFaces())
    if (f->IsCylinder())
      Round = f;
  ASSERT_TRUE(Top && Bottom && Round);
  Z3D::TUserObject u = OnFace(nullptr, {});
  {
    TpmCommonSE P(u, Folder());
    EXPECT_EQ(P.Mode, TpmCommonSE::mdPlane);
    EXPECT_FALSE(P.FacePlacement);
    EXPECT_TRUE(P.ECanSelect(zrapi::IModelObjectPtr(Bottom)));
    EXPECT_FALSE(P.ECanSelect(zrapi::IModelObjectPtr(Round)));
    EXPECT_TRUE(PickIn(P, zrapi::IModelObjectPtr(Top)));
    EXPECT_EQ(P.Mode, TpmCommonSE::mdAddPoint);
    EXPECT_TRUE(zrapi::IsSameObject(P.FacePlacement, Top));
    EXPECT_EQ(Text(P.eFacePlacement), "Поверхность 1");
    EXPECT_NEAR(E.SketchPlace.O.z, 10, 1e-9);
    EXPECT_NEAR(E.SketchPlace.O.x, 0, 1e-9);
    EXPECT_NEAR(std::fabs(E.SketchPlace.AZ.z), 1, 1e-9);
    // A click into the box: placement mode again; another face is refused,
    // the chosen one is forgotten when picked again.
    P.ControlCommand(IPropertyControlPtr(P.eFacePlacement), 0);
    EXPECT_EQ(P.Mode, TpmCommonSE::mdPlane);
    EXPECT_FALSE(P.ECanSelect(zrapi::IModelObjectPtr(Bottom)));
    EXPECT_TRUE(PickIn(P, zrapi::IModelObjectPtr(Top)));
    EXPECT_FALSE(P.FacePlacement);
    EXPECT_FALSE(E.wsSketchPlace.object);
    EXPECT_EQ(Text(P.eFacePlacement), "");
  }
  u.Delete();
}

TEST_F(CommonSEPageTest, TheHidingModeHidesPickedBodiesAndTheCatalogueTab)
{
  const zrapi::IBodyPtr Block = Add(Plate(-50, -50, 0, 100, 100, 10));
  const zrapi::IFacePtr Top = FaceAt(Block, 2, 10);
  Z3D::TUserObject u = OnFace(Top, {});
  {
    TpmCommonSE P(u, Folder());
    ASSERT_TRUE(P.VisibleBodys.chHideBody);
    const IPropertyControlPtr Box(P.VisibleBodys.chHideBody);
    P.VisibleBodys.chHideBody->SetChecked(true);
    P.ChangeControlValue(Box);
    EXPECT_TRUE(P.Hide);
    EXPECT_EQ(P.Mode, TpmCommonSE::mdHideBody);
    EXPECT_FALSE(Visible(P.tElement));
    EXPECT_FALSE(Visible(P.tHole));
    EXPECT_EQ(P.VisibleBodys.tHide->GetTabSetting(), 1);
    // Any face is taken; its body is hidden.
    EXPECT_TRUE(PickIn(P, zrapi::IModelObjectPtr(FaceAt(Block, 2, 0))));
    EXPECT_EQ(P.VisibleBodys.cbHideBodys->GetRowCount(), 1);
    EXPECT_EQ(E.IA.Count, 0);

    P.VisibleBodys.chHideBody->SetChecked(false);
    P.ChangeControlValue(Box);
    EXPECT_EQ(P.Mode, TpmCommonSE::mdPlane);
    EXPECT_TRUE(Visible(P.tElement));
    EXPECT_TRUE(Visible(P.tHole));
    EXPECT_EQ(P.VisibleBodys.tHide->GetTabSetting(), 0);
    P.VisibleBodys.tHide->SetTabSetting(1);
    P.tElement->SetVisible(false);
    P.ProcessActivate();
    EXPECT_EQ(P.VisibleBodys.tHide->GetTabSetting(), 0);
    EXPECT_TRUE(Visible(P.tElement));
  }
  u.Delete();
}

TEST_F(CommonSEPageTest, OnlyACylinderAlongThePlaneNormalGivesAPointOnItsAxis)
{
  const zrapi::IBodyPtr Block = Add(Plate(-50, -50, 0, 100, 100, 10));
  const zrapi::IBodyPtr Upright = Add(Cylinder(3, 20, 30, 40));
  // A cylinder lying along X: turned 90 degrees about Y.
  PkSolid* Lying = Cylinder(3, 20, 0, 0);
  TMtr3D M;
  M.RotAxleY(0, 1);
  PkMatrix3D pm;
  M.toPkMatrix3D(pm);
  Lying->Transform(pm);
  const zrapi::IBodyPtr Tilted = Add(Lying);
  auto RoundOf = [](const zrapi::IBodyPtr& B) {
    for (const zrapi::IFacePtr& f : B->GetFaces())
      if (f->IsCylinder())
        return f;
    return zrapi::IFacePtr();
  };
  Z3D::TUserObject u = OnFace(FaceAt(Block, 2, 10), {});
  {
    TpmCommonSE P(u, Folder());
    ASSERT_EQ(P.Mode, TpmCommonSE::mdAddPoint);
    EXPECT_FALSE(P.ECanSelect(zrapi::IModelObjectPtr(RoundOf(Tilted))));
    EXPECT_FALSE(P.ECanSelect(zrapi::IModelObjectPtr(FaceAt(Block, 2, 0))));
    ASSERT_TRUE(PickIn(P, zrapi::IModelObjectPtr(RoundOf(Upright))));
    ASSERT_EQ(E.IA.Count, 1);
    EXPECT_NEAR(E.IA[0].x, 30, 1e-9);
    EXPECT_NEAR(E.IA[0].y, 40, 1e-9);
    EXPECT_TRUE(E.IA[0].wsMateObject.object);
    // A bound point shows its offsets and locks its coordinates.
    EXPECT_TRUE(Shown(P.eDX));
    EXPECT_TRUE(IPropertyControlPtr(P.eOriginX)->GetReadOnly());
    // Forgetting the binding frees them again.
    P.ControlCommand(IPropertyControlPtr(P.eMateObject), 2);
    EXPECT_FALSE(E.IA[0].wsMateObject.object);
    EXPECT_FALSE(Shown(P.eDX));
    EXPECT_FALSE(IPropertyControlPtr(P.eOriginX)->GetReadOnly());
  }
  u.Delete();
}

TEST_F(CommonSEPageTest, AClickAddsAFreePointOnThePlaneUnlessTheFilterTookTheObjectUnderIt)
{
  const zrapi::IBodyPtr Block = Add(Plate(-50, -50, 0, 100, 100, 10));
  Z3D::TUserObject u = OnFace(FaceAt(Block, 2, 10), {});
  E.SketchPlace = TPlacement3D(TPoint3D(0, 0, 10));
  {
    TpmCommonSE P(u, Folder());
    ASSERT_EQ(P.Mode, TpmCommonSE::mdAddPoint);
    ASSERT_TRUE(P.Frame);
    // The window position of the model point (10, 20, 10) under the
    // stand-in's default camera (y downwards in the window).
    int px = 0, py = 0, l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(P.Frame->ProjectPoint(1, 10, 20, 10, px, py));
    ASSERT_TRUE(P.Frame->GetClientRect(l, t, r, b));
    const int x = px, y = b - py;
    TClickKeys Plain(zrapi::keyLeftButton), WithShift(zrapi::keyLeftButton | zrapi::keyShift);

    // A click with a modifier adds nothing.
    P.MouseDown(zrapi::IPressedKeysPtr(&WithShift), x, y);
    EXPECT_EQ(E.IA.Count, 0);
    P.MouseDown(zrapi::IPressedKeysPtr(&Plain), x, y);
    ASSERT_EQ(E.IA.Count, 1);
    EXPECT_NEAR(E.IA[0].x, 10, 1e-6);
    EXPECT_NEAR(E.IA[0].y, 20, 1e-6);
    EXPECT_FALSE(E.IA[0].wsMateObject.object);
    EXPECT_TRUE(P.Pick.Valid);
    EXPECT_NEAR(P.Pick.P.z, 10, 1e-9);
    EXPECT_EQ(Rows(P.cbPlaces), std::vector<std::string>{"Вставка детали 1"});
    EXPECT_EQ(Text(P.eMateObject), "");

    // Over a vertex the filter accepted, the click is the vertex's.
    zrapi::IEdgePtr Edge = EdgeBetween(Block, TPoint3D(50, 50, 10), TPoint3D(-50, 50, 10));
    ASSERT_TRUE(Edge);
    const zrapi::IModelObjectPtr Corner(Edge->GetVertex(true));
    ASSERT_TRUE(P.ECanSelect(Corner));
    P.MouseDown(zrapi::IPressedKeysPtr(&Plain), x, y);
    EXPECT_EQ(E.IA.Count, 1);
    P.ESelect(Corner);
    ASSERT_EQ(E.IA.Count, 2);
    EXPECT_TRUE(E.IA[1].wsMateObject.object);
    EXPECT_NEAR(std::fabs(E.IA[1].x), 50, 1e-9);
    EXPECT_EQ(Text(P.eMateObject), "Вершина");

    // Nothing under the cursor: the third click is a free point again.
    EXPECT_FALSE(P.ECanSelect(nullptr));
    P.MouseDown(zrapi::IPressedKeysPtr(&Plain), x, y);
    ASSERT_EQ(E.IA.Count, 3);
    EXPECT_EQ(E.IA.Current, 2);
    // Deleting the third leaves two rows and the second point current.
    P.ControlCommand(IPropertyControlPtr(P.cbPlaces), 2);
    EXPECT_EQ(Rows(P.cbPlaces), (std::vector<std::string>{"Вставка детали 1", "Вставка детали 2"}));
    ASSERT_EQ(E.IA.Count, 2);
    EXPECT_EQ(E.IA.Current, 1);
    EXPECT_EQ(Text(P.eMateObject), "Вершина");
    // Selecting the first row makes it current.
    P.cbPlaces->SetRowSelected(0, true);
    P.ControlCommand(IPropertyControlPtr(P.cbPlaces), 0);
    EXPECT_EQ(E.IA.Current, 0);
    EXPECT_NEAR(P.eOriginX->GetRealValue(), 10, 1e-6);
    EXPECT_EQ(Text(P.eMateObject), "");
    // In placement mode a click adds nothing.
    P.ControlCommand(IPropertyControlPtr(P.eFacePlacement), 0);
    P.MouseDown(zrapi::IPressedKeysPtr(&Plain), x, y);
    EXPECT_EQ(E.IA.Count, 2);
  }
  u.Delete();
}

// The catalogue page ---------------------------------------------------------------------------

TEST_F(CommonSEPageTest, TheCatalogueShowsTheStoredFamilyAndItsRow)
{
  Z3D::TUserObject u = OnFace(nullptr, {});
  {
    TpmCommonSE P(u, Folder());
    EXPECT_EQ(Items(P.ccbManufactures), (std::vector<std::string>{"*", "Завод А", "Завод Б"}));
    EXPECT_EQ(Current(P.ccbTypes), "*");
    // Two families of one name are listed once.
    EXPECT_EQ(Items(P.ccbDetails), (std::vector<std::string>{"Винт", "Штифт", "Шайба"}));
    EXPECT_EQ(Current(P.ccbDetails), "Винт");
    EXPECT_EQ(drApi::ToStr(IPropertyControlPtr(P.cbP1)->GetCaption()).toUtf8(), "d");
    EXPECT_EQ(Items(P.cbP3), std::vector<std::string>{});
    EXPECT_EQ(P.cbDetail->GetItemCount(), 3);
    EXPECT_EQ(P.cbDetail->GetCurrentItem(), 0);
    // Row 1 of family 33: M4 x 16.
    EXPECT_EQ(E.IdMake, 33);
    EXPECT_EQ(E.MarkingDet.toUtf8(), "ГОСТ 11738-84");
    ASSERT_GE(E.Param.Count, 3);
    EXPECT_EQ(E.Param[1], 4);
    EXPECT_EQ(E.Param[2], 16);
    EXPECT_TRUE(E.IsHoleMaker);
    EXPECT_TRUE(Visible(P.tHole));
    EXPECT_TRUE(Visible(P.tElement));
    EXPECT_EQ(Said(&P), std::vector<std::string>{"Повторяется Винт"});
  }
  u.Delete();
}

TEST_F(CommonSEPageTest, AnotherSetRefillsTheWholeCascadeAndEvaluatesTwice)
{
  const zrapi::IBodyPtr Block = Add(Plate(-50, -50, 0, 100, 100, 10));
  Z3D::TUserObject u = OnFace(FaceAt(Block, 2, 10), {{10, 10}});
  {
    TCountedSE P(u, Folder());
    PickItem(P, P.ccbManufactures, "Завод Б");
    EXPECT_EQ(Current(P.ccbTypes), "*");
    EXPECT_EQ(Items(P.ccbTypes), (std::vector<std::string>{"*", "Штифты", "Шайбы"}));
    EXPECT_EQ(Items(P.ccbDetails), (std::vector<std::string>{"Штифт", "Шайба"}));
    EXPECT_EQ(E.IdDetail, 40);
    EXPECT_EQ(Items(P.cbP1), (std::vector<std::string>{"*", "   4.00", "   6.00"}));
    EXPECT_EQ(P.cbP3->GetItemCount(), 3);
    EXPECT_EQ(P.cbDetail->GetItemCount(), 2);
    EXPECT_EQ(E.IndexDetail, 1);
    EXPECT_EQ(E.IdMake, 99);
    EXPECT_EQ(P.Evaluations, 2);
    EXPECT_FALSE(E.IsHoleMaker);
    EXPECT_FALSE(Visible(P.tHole));

    // A family of two keys: the third list is empty and the rows are not
    // filtered by it.
    P.Evaluations = 0;
    PickItem(P, P.ccbDetails, "Шайба");
    EXPECT_EQ(E.IdDetail, 41);
    EXPECT_EQ(P.cbP3->GetItemCount(), 0);
    EXPECT_EQ(P.cbDetail->GetItemCount(), 1);
    EXPECT_EQ(E.IndexDetail, 1);
    EXPECT_EQ(E.IdMake, 98);
    EXPECT_EQ(P.Evaluations, 2);
    // The lists keep the captions they were built with.
    EXPECT_EQ(drApi::ToStr(IPropertyControlPtr(P.cbP2)->GetCaption()).toUtf8(), "l");

    // A key value narrows the rows; back to the screws shows the hole tab.
    PickItem(P, P.ccbManufactures, "Завод А");
    EXPECT_EQ(E.IdDetail, 33);
    PickItem(P, P.cbP1, "   8.00");
    EXPECT_EQ(P.cbDetail->GetItemCount(), 1);
    EXPECT_EQ(E.IndexDetail, 3);
    EXPECT_EQ(E.Param[1], 8);
    EXPECT_TRUE(Visible(P.tHole));
  }
  u.Delete();
}

TEST_F(CommonSEPageTest, AnEditedFeatureOfAFamilyMissingFromTheCatalogueIsCancelled)
{
  Z3D::TUserObject u = OnFace(nullptr, {});
  E.IdDetail = 77;
  ASSERT_TRUE(E.Store(u.Obj));
  u.EditMode = true;
  {
    TpmCommonSE P(u, Folder());
    const std::vector<std::string> T = Said(&P);
    ASSERT_FALSE(T.empty());
    EXPECT_EQ(T.back(), "Ошибка базы стандартных элементов");
    EXPECT_FALSE(P.Active);
    EXPECT_FALSE(P.Run(true, false));
  }
  u.Delete();
}

// The hole page and the offset along the normal ------------------------------------------------

/// Two plates under the plane z = 10: A holds the points (10, 10) and
/// (30, 10), B the point (110, 10). Every hole is simple (kind 1).
class CommonSEHolePageTest : public CommonSEPageTest
{
protected:
  void SetUp() override
  {
    CommonSEPageTest::SetUp();
    A = Named(Plate(0, 0, 0, 40, 40, 10), "Плита А");
    B = Named(Plate(100, 0, 0, 40, 40, 10), "Плита Б");
  }
  zrapi::IBodyPtr Named(PkSolid* S, const char* Name)
  {
    P7K::SetAttrName(S, U8(Name));
    return Add(S);
  }
  zrapi::IBodyPtr A, B;
};

TEST_F(CommonSEHolePageTest, EditsFollowTheKindAndEveryHoleOfABodyFollowsTheEditedOne)
{
  Z3D::TUserObject u = OnFace(FaceAt(A, 2, 10), {{10, 10}, {30, 10}, {110, 10}});
  {
    TpmCommonSE P(u, Folder());
    P.UpdateControlValue(nullptr);
    TAHoleData& SH = E.SH;
    ASSERT_EQ(SH.Count, 3);
    EXPECT_EQ(Items(P.cbNameSolid), (std::vector<std::string>{"Плита А", "Плита Б"}));
    EXPECT_EQ(SH.Current, 0);
    EXPECT_EQ(Current(P.cbSHIType), "Простое");

    //                         lF     l      lR     F1     L      R      F2     r      rR     rF
    const std::vector<bool> kinds[] = {
        {false, false, false, false, false, false, false, false, false, false},
        {false, false, false, true, true, true, true, false, false, false},
        {true, true, true, false, true, true, true, false, false, false},
        {false, false, false, false, false, false, false, true, true, true}};
    for (int k : {0, 2, 3, 1}) {
      SCOPED_TRACE(k);
      P.cbSHIType->SetCurrentItem(k);
      P.ChangeControlValue(IPropertyControlPtr(P.cbSHIType));
      EXPECT_EQ(SH[0].Cfg.Value(), k);
      EXPECT_EQ(SH[1].Cfg.Value(), k);
      EXPECT_EQ(SH[2].Cfg.Value(), 1);
      EXPECT_EQ(EditsShown(P), kinds[k]);
    }

    // "R " of the first hole of A: both holes of A take it, B keeps its own.
    const Real RofB = SH[2].R;
    P.HoleEdits[5]->SetRealValue(7.5);
    P.ChangeControlValue(IPropertyControlPtr(P.HoleEdits[5]));
    EXPECT_EQ(SH[0].R, 7.5);
    EXPECT_EQ(SH[1].R, 7.5);
    EXPECT_EQ(SH[2].R, RofB);

    // Switching to B copies A's current hole to A's other holes first.
    SH[0].F1 = 9;
    PickItem(P, P.cbNameSolid, "Плита Б");
    EXPECT_EQ(SH[1].F1, 9);
    EXPECT_EQ(SH.Current, 2);
    EXPECT_EQ(P.HoleEdits[5]->GetRealValue(), RofB);
    P.HoleEdits[5]->SetRealValue(3);
    P.ChangeControlValue(IPropertyControlPtr(P.HoleEdits[5]));
    EXPECT_EQ(SH[2].R, 3);
    EXPECT_EQ(SH[0].R, 7.5);

    // A kind text that is no kind leaves the kind as it was.
    P.cbSHIType->SetItems({L"Неизвестное"});
    P.cbSHIType->SetCurrentItem(0);
    P.ChangeControlValue(IPropertyControlPtr(P.cbSHIType));
    EXPECT_EQ(SH[2].Cfg.Value(), 1);

    // A re-evaluation rebuilds the records: the edits follow the new ones.
    P.UpdateControlValue(nullptr);
    ASSERT_EQ(SH.Count, 3);
    EXPECT_EQ(SH.Current, 2);
    P.HoleEdits[5]->SetRealValue(4.25);
    P.ChangeControlValue(IPropertyControlPtr(P.HoleEdits[5]));
    EXPECT_EQ(SH[2].R, 4.25);
  }
  u.Delete();
}

TEST_F(CommonSEHolePageTest, TheOffsetSetsTheKindOfHolesThatStartAtTheirPoint)
{
  // Plane z = 16: the hole in C starts at its point, those in A 6 below.
  const zrapi::IBodyPtr C = Named(Plate(200, 0, 0, 40, 40, 16), "Плита В");
  Z3D::TUserObject u = OnFace(FaceAt(C, 2, 16), {{10, 10}, {210, 10}});
  {
    TpmCommonSE P(u, Folder());
    P.UpdateControlValue(nullptr);
    TAHoleData& SH = E.SH;
    ASSERT_EQ(SH.Count, 2);
    const Integer InC = SH[0].IndexInsertionPoint == 1 ? 0 : 1;
    const Integer InA = 1 - InC;
    // A kind of the user's own on the hole whose origin moved.
    SH[InA].Cfg = 3;
    // The screw's hole rule: a hole for a head standing out (2 mm) is the
    // clearance bore d/2 + 0.5, one for a recessed head (-3) a counterbore.
    for (Real d : {2.0, -3.0}) {
      SCOPED_TRACE(d);
      SH[InC].R = 0;
      P.eDH->SetRealValue(d);
      P.ChangeControlValue(IPropertyControlPtr(P.eDH));
      EXPECT_EQ(E.Delta, d);
      EXPECT_EQ(SH[InC].DH, d);
      EXPECT_EQ(SH[InC].Cfg.Value(), d < 0 ? 2 : 1);
      EXPECT_NEAR(SH[InC].R, 2.5, 1e-12);
      EXPECT_EQ(SH[InA].Cfg.Value(), 3);
      EXPECT_EQ(SH[InA].DH, 0);
    }
    // A family whose rule keeps the record shows the kind the page gives.
    E.IdMake = 25;
    for (Real d : {-3.0, 2.0}) {
      SCOPED_TRACE(d);
      P.eDH->SetRealValue(d);
      P.ChangeControlValue(IPropertyControlPtr(P.eDH));
      EXPECT_EQ(SH[InC].Cfg.Value(), d < 0 ? 1 : 2);
      EXPECT_EQ(SH[InC].DH, d);
      EXPECT_EQ(SH[InA].Cfg.Value(), 3);
    }
  }
  u.Delete();
}

TEST_F(CommonSEHolePageTest, ReverseReEvaluatesAtOnceAndTabClicksTellTheUserNothing)
{
  Z3D::TUserObject u = OnFace(FaceAt(A, 2, 10), {{10, 10}});
  {
    TpmCommonSE P(u, Folder());
    P.UpdateControlValue(nullptr);
    ASSERT_EQ(E.SH.Count, 1);
    EXPECT_NEAR(E.SH[0].Axle.z, 1, 1e-12);
    // Downwards the element meets the bottom faces of A: the search turns.
    EXPECT_TRUE(P.ControlCommand(IPropertyControlPtr(P.eFacePlacement), TpmCommonSE::bReverse));
    EXPECT_TRUE(E.Reverse);
    for (Integer i = 0; i < E.SH.Count; ++i)
      EXPECT_NEAR(E.SH[i].Axle.z, -1, 1e-12);
    const std::vector<std::string> Before = Said(&P);
    P.ChangeTabExpanded(1);
    P.ChangeTabExpanded(0);
    EXPECT_EQ(Said(&P), Before);
  }
  u.Delete();
}

// The command ----------------------------------------------------------------------------------

TEST_F(CommonSEHolePageTest, TheCommandPlacesAClickedElementAndCutsItsHoleOnOk)
{
  // One click over (10, 10) on the top of A (z = 10) under the default
  // camera (0.5 mm a pixel, 640 x 480, looking down): window (340, 220).
  drApi::Selector.Select(zrapi::IZelmarAPIObjectPtr(FaceAt(A, 2, 10)));
  TpmCommonSE* Seen = nullptr;
  user.Call([&] { Seen = dynamic_cast<TpmCommonSE*>(TBaseManager::CurrentProcessManager); });
  user.MouseDown(340, 220);
  user.Call([&] {
    ASSERT_EQ(E.IA.Count, 1);
    EXPECT_NEAR(E.IA[0].x, 10, 1e-6);
    EXPECT_NEAR(E.IA[0].y, 10, 1e-6);
  });
  user.Press(zrapi::pbEnter);
  user.Call([] {
    if (TBaseManager* c = TBaseManager::CurrentProcessManager) {
      c->Process->Stop();
      c->Process->End();
    }
  });
  cmCommonSE(E, Folder(), 308);
  EXPECT_TRUE(Seen);
  EXPECT_FALSE(TBaseManager::CurrentProcessManager);

  Z3D::TUserObject f(E);
  ASSERT_TRUE(f.Find(false));
  ASSERT_TRUE(E.Load(f.Obj));
  EXPECT_EQ(E.IdDetail, 33);
  EXPECT_EQ(E.IndexDetail, 1);
  ASSERT_EQ(E.IA.Count, 1);
  const zrapi::TAResult& Res = ResultOf(f.Api7);
  ASSERT_EQ(Res.size(), 2u);  // the screw, the plate
  // The M4 clearance bore (radius 2.5) through the 10 mm plate with its
  // two 0.5 mm chamfers.
  const Real ThroughHole = M_PI * 6.25 * 10 + 2 * (M_PI * 0.5 / 3 * (9 + 7.5 + 6.25) - M_PI * 6.25 * 0.5);
  Real Plate = 0;
  for (const zrapi::SolidResult& r : Res)
    Plate = std::max(Plate, CalculateVolume(*r.m_solid));
  EXPECT_NEAR(Plate, 16000 - ThroughHole, 0.05);
}
