// The geometry-copy command's page: the controls the placement kind shows,
// the order in which picks fill the face controls and the faces list, the
// body taken with the first face, and the refused step count.
#include "VizIdav/DieSource/pmCommands/pmCopySurface2.h"

#include <gtest/gtest.h>

#include "tests/VizIdav/PluginSource/DieCopyGeomFixture.h"

namespace {

using zrapi::IModelObjectPtr;

class CopyPageTest : public DieCopyGeomTest
{
protected:
  static bool Shown(TpmCopySurface2& Page, void* Variable)
  {
    zrapi::IPropertyControlPtr c = Page.APropertyVariable.GetControl(Variable, false);
    return c && c->GetVisible();
  }
  /// Visibility of the four face controls, the step and the angle.
  static void ExpectFaceMode(TpmCopySurface2& Page, bool ByFace)
  {
    for (void* F : {static_cast<void*>(&Page.FaceSource), static_cast<void*>(&Page.FaceTarget),
                    static_cast<void*>(&Page.FaceSource2), static_cast<void*>(&Page.FaceTarget2)})
      EXPECT_EQ(Shown(Page, F), ByFace);
    EXPECT_EQ(Shown(Page, &Page.DieCopyGeom.toStepOnStrip), !ByFace);
    EXPECT_EQ(Shown(Page, &Page.DieCopyGeom.Angle), ByFace);
    EXPECT_TRUE(Shown(Page, &Page.Faces));
    EXPECT_TRUE(Shown(Page, &Page.DieCopyGeom.CountStep));
  }
  static bool Choose(TpmCopySurface2& Page, int Item)
  {
    Page.cbMate->SetCurrentItem(Item);
    return Page.ChangeControlValue(zrapi::IPropertyControlPtr(Page.cbMate));
  }
  static zrapi::IPropertyControlPtr ControlOf(TpmCopySurface2& Page, void* Variable)
  {
    return Page.APropertyVariable.GetControl(Variable, false);
  }
  /// The six faces of the plate, top and bottom first.
  std::vector<IModelObjectPtr> PlateFaces()
  {
    std::vector<IModelObjectPtr> R{IModelObjectPtr(Top()), IModelObjectPtr(FaceAtZ(Plate, 0))};
    for (const zrapi::IFacePtr& f : Plate->GetFaces())
      if (!zrapi::IsSameObject(f, R[0]) && !zrapi::IsSameObject(f, R[1]))
        R.emplace_back(f);
    return R;
  }
};

TEST_F(CopyPageTest, ThePlacementListSwitchesTheControls)
{
  Z3D::TUserObject u(Copy());
  ASSERT_TRUE(u.Create(TpmCopySurface2::Command));
  {
  TpmCopySurface2 page(u);
  EXPECT_EQ(page.mCopyFace, 0);
  EXPECT_EQ(page.mFaceSource, 2);
  EXPECT_EQ(page.mFaceTarget, 3);
  EXPECT_EQ(page.mFaceSource2, 4);
  EXPECT_EQ(page.mFaceTarget2, 5);
  ASSERT_TRUE(page.cbMate);
  ASSERT_EQ(page.cbMate->GetItemCount(), 2);
  EXPECT_EQ(drApi::ToStr(page.cbMate->GetItem(1)).toUtf8(), "Поверхностью");
  ExpectFaceMode(page, false);

  EXPECT_TRUE(Choose(page, 1));
  EXPECT_EQ(Copy().Mate, TDieCopyGeom::mtFace);
  ExpectFaceMode(page, true);
  EXPECT_EQ(page.APropertyVariable.Selected, page.mCopyFace);

  // A text that is not an item leaves the placement as it was.
  page.cbMate->SetItems({L"по Шагу", L"Поверхностью", L"Ребром"});
  EXPECT_TRUE(Choose(page, 2));
  EXPECT_EQ(Copy().Mate, TDieCopyGeom::mtFace);
  ExpectFaceMode(page, true);

  EXPECT_TRUE(Choose(page, 0));
  EXPECT_EQ(Copy().Mate, TDieCopyGeom::mtStep);
  ExpectFaceMode(page, false);
  }

  // An edited feature placed by faces opens with the face controls shown.
  Copy().Mate = TDieCopyGeom::mtFace;
  TpmCopySurface2 again(u);
  ExpectFaceMode(again, true);
  EXPECT_EQ(again.cbMate->GetCurrentItem(), 1);
}

TEST_F(CopyPageTest, PicksRunThroughTheFaceControlsThenTheFaces)
{
  const std::vector<IModelObjectPtr> F = PlateFaces();
  ASSERT_EQ(F.size(), 6u);
  Z3D::TUserObject u(Copy());
  ASSERT_TRUE(u.Create(TpmCopySurface2::Command));
  TpmCopySurface2 page(u);
  ASSERT_TRUE(Choose(page, 1));
  EXPECT_FALSE(Copy().wsBody.object);
  // "Откуда" made current by its box.
  EXPECT_FALSE(page.ControlCommand(ControlOf(page, &page.FaceSource), 0));
  EXPECT_EQ(page.APropertyVariable.Selected, page.mFaceSource);
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(Plate->GetEdges().at(0))));
  EXPECT_FALSE(page.ESelect(IModelObjectPtr(Plate->GetEdges().at(0))));

  struct Step {
    zrapi::IModelObjectPtr* Box;
    zrapi::WrapSomething* Wrapper;
    Integer Next;
  };
  TDieCopyGeom& C = Copy();
  const Step Steps[] = {{&page.FaceSource, &C.wsFaceSource, page.mFaceTarget},
                        {&page.FaceTarget, &C.wsFaceTarget, page.mFaceSource2},
                        {&page.FaceSource2, &C.wsFaceSource2, page.mFaceTarget2},
                        {&page.FaceTarget2, &C.wsFaceTarget2, page.mCopyFace}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(page.ECanSelect(F[i]));
    ASSERT_TRUE(page.ESelect(F[i]));
    EXPECT_TRUE(zrapi::IsSameObject(*Steps[i].Box, F[i]));
    EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(*Steps[i].Wrapper), F[i]));
    EXPECT_EQ(page.APropertyVariable.Selected, Steps[i].Next);
  }
  EXPECT_EQ(page.Faces.Count, 0);
  ASSERT_TRUE(page.ESelect(F[4]));
  ASSERT_EQ(page.Faces.Count, 1);
  EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(C.wsBody), Plate));
  ASSERT_EQ(C.RC.Count(), 6);
  EXPECT_TRUE(zrapi::IsSameObject(C.RC.GetApi7(5), F[4]));
  // The references 0 .. 4 change only when the feature is stored.
  EXPECT_FALSE(C.RC.GetWS(0).object);
  EXPECT_FALSE(C.RC.GetWS(1).object);

  // A box that loses its face keeps the pick.
  EXPECT_FALSE(page.ControlCommand(ControlOf(page, &page.FaceSource), 0));
  ASSERT_TRUE(page.ESelect(F[0]));
  EXPECT_FALSE(page.FaceSource);
  EXPECT_FALSE(C.wsFaceSource.object);
  EXPECT_EQ(page.APropertyVariable.Selected, page.mFaceSource);
  // The delete button of a box empties its wrapper.
  EXPECT_TRUE(page.ControlCommand(ControlOf(page, &page.FaceTarget), 2));
  EXPECT_FALSE(page.FaceTarget);
  EXPECT_FALSE(C.wsFaceTarget.object);

  // The last face out of the list clears the body.
  EXPECT_FALSE(page.ControlCommand(ControlOf(page, &page.Faces), 0));
  ASSERT_TRUE(page.ESelect(F[4]));
  EXPECT_EQ(page.Faces.Count, 0);
  EXPECT_FALSE(C.wsBody.object);
  EXPECT_EQ(C.RC.Count(), 5);
}

TEST_F(CopyPageTest, StepsOutsideZeroToSevenAreRefused)
{
  Z3D::TUserObject u(Copy());
  ASSERT_TRUE(u.Create(TpmCopySurface2::Command));
  TpmCopySurface2 page(u);
  for (Integer* V : {&Copy().CountStep, &Copy().toStepOnStrip}) {
    zrapi::IPropertySpinEditPtr Spin(ControlOf(page, V));
    ASSERT_TRUE(Spin);
    const Integer Was = *V;
    for (int Refused : {8, -1}) {
      Spin->SetValue(Refused);
      EXPECT_FALSE(page.ChangeControlValue(zrapi::IPropertyControlPtr(Spin)));
      EXPECT_EQ(*V, Was);
      EXPECT_EQ(Spin->GetValue(), Was);
    }
    for (int Taken : {0, 7}) {
      Spin->SetValue(Taken);
      EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(Spin)));
      EXPECT_EQ(*V, Taken);
    }
  }
}

}  // namespace
