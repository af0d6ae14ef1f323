// The transformation-step command's page: its controls, which faces it lets
// the user pick (one patch joined by edges), "Рассчитать" choosing the body
// and its last-step faces again, and the tilts typed in.
#include "VizIdav/DieSource/pmCommands/pmMakeStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/VizIdav/PluginSource/DieMakeStepFixture.h"

namespace {

using zrapi::IModelObjectPtr;

class MakeStepPageTest : public DieMakeStepTest
{
protected:
  void SetUp() override
  {
    DieMakeStepTest::SetUp();
    R().ProgressBar = app.GetProgressBar();
    AddAnalysis(150);
  }
  void TearDown() override
  {
    drApi::Selector.UnChooseAll();
    DieMakeStepTest::TearDown();
  }
  static int Rows(TpmMakeStep& page)
  {
    return zrapi::IPropertyEditListPtr(page.APropertyVariable.GetControl(&page.AEntity, false))->GetRowCount();
  }
  static void Type(TpmMakeStep& page, Real& V, double Value)
  {
    zrapi::IPropertyEditPtr e(page.APropertyVariable.GetControl(&V, false));
    ASSERT_TRUE(e);
    e->SetRealValue(Value);
    EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(e)));
  }
  /// A new step feature whose face references are emptied, and its page.
  Z3D::TUserObject EmptyStep()
  {
    Z3D::TUserObject u = CreatedStep();
    EXPECT_TRUE(S.Begin(u.Obj));
    S.RC.SetFrom(1, drApi::TAOfComEntity());
    return u;
  }
};

TEST_F(MakeStepPageTest, TheFacesPickedFormOnePatchJoinedByEdges)
{
  // Two boxes whose top faces touch at the corner (170, 20, 1) only: the
  // second turned by 45 degrees, so that no edges of the two lie on one line.
  zrapi::IBodyPtr b1 = AddAtStep(BoxAt(160, 0, 10, 20, 1), 1);
  PkSolid* turned = BoxAt(0, 0, 10, 10, 1);
  turned->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1)), std::numbers::pi / 4);
  turned->Move(PkVector3D(170, 20, 0));
  zrapi::IBodyPtr b2 = AddAtStep(turned, 1);
  const IModelObjectPtr top1(FaceAt(b1, 2, 1)), side1(FaceAt(b1, 0, 170)), bottom1(FaceAt(b1, 2, 0));
  const IModelObjectPtr top2(FaceAt(b2, 2, 1));  // x, y in [162.9, 177.1] x [20, 34.2]
  ASSERT_TRUE(top1 && side1 && bottom1 && top2);
  const IModelObjectPtr edge(b1->GetEdges().at(0));

  Z3D::TUserObject u = EmptyStep();
  TpmMakeStep page(u);
  EXPECT_EQ(page.AEntity.Count, 0);
  EXPECT_FALSE(page.ECanSelect(edge));
  EXPECT_FALSE(page.ESelect(edge));
  EXPECT_TRUE(page.ECanSelect(top2));  // any face into the empty list
  ASSERT_TRUE(page.ECanSelect(top1));
  EXPECT_TRUE(page.ESelect(top1));
  EXPECT_EQ(Rows(page), 1);
  ASSERT_EQ(S.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(S.RC.GetApi7(1), top1));

  EXPECT_FALSE(page.ECanSelect(top2));     // a common vertex only
  EXPECT_FALSE(page.ECanSelect(bottom1));  // the opposite face
  EXPECT_FALSE(page.ECanSelect(edge));
  ASSERT_TRUE(page.ECanSelect(side1));     // a common edge
  page.ESelect(side1);
  ASSERT_EQ(S.RC.Count(), 3);
  EXPECT_TRUE(page.ECanSelect(bottom1));   // now joined through the side

  // A listed face can be picked again, which takes it out.
  ASSERT_TRUE(page.ECanSelect(top1));
  page.ESelect(top1);
  ASSERT_EQ(page.AEntity.Count, 1);
  EXPECT_EQ(Rows(page), 1);
  ASSERT_EQ(S.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(S.RC.GetApi7(1), side1));

  // The list's delete button rewrites the references too.
  zrapi::IPropertyEditListPtr list(page.APropertyVariable.GetControl(&page.AEntity, false));
  list->SetRowSelected(0, true);
  EXPECT_TRUE(page.ControlCommand(zrapi::IPropertyControlPtr(list), 2));
  EXPECT_EQ(page.AEntity.Count, 0);
  EXPECT_EQ(S.RC.Count(), 1);
}

TEST_F(MakeStepPageTest, RecalculateTakesTheRightmostBodyAndItsLastStepFaces)
{
  zrapi::IBodyPtr b1 = AddAtStep(BoxAt(160, 0, 10, 20, 1), 1);
  // A body further right, all of it at step 3 but for its bottom at step 2.
  PkSolid* s = BoxAt(300, 0, 10, 20, 1);
  SheetDetailAnalyzer.SetAttrStep(s, 3);
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i) {
    PkCube b;
    s->GetFace(i)->GetGabarit(b);
    if (std::fabs(b.pmax.z) < 1e-9)
      P7K::SetAttrInteger(s->GetFace(i), SheetDetailAnalyzer.NameAttr_Step, 2);
  }
  zrapi::IBodyPtr b3 = Add(Unique(s));
  // The feature edits the left body: a face of it picked by hand.
  Z3D::TUserObject u = EmptyStep();
  S.RC.Set(0, IModelObjectPtr(b1));
  TpmMakeStep page(u);
  const IModelObjectPtr top1(FaceAt(b1, 2, 1));
  ASSERT_TRUE(page.ECanSelect(top1));
  page.ESelect(top1);
  ASSERT_EQ(S.RC.Count(), 2);
  PkSolid* Shown = Named(u.Api7, StepName);
  ASSERT_TRUE(Shown);

  const Real RY = S.ARotateAroudAxleY = 15;
  EXPECT_TRUE(page.ControlCommand(zrapi::IPropertyControlPtr(page.eReset), 0));
  ASSERT_EQ(S.RC.Count(), 6);
  EXPECT_TRUE(zrapi::IsSameObject(S.RC.GetApi7(0), b3));
  ASSERT_EQ(page.AEntity.Count, 5);
  EXPECT_EQ(Rows(page), 5);
  for (Integer i = 0; i < page.AEntity.Count; ++i) {
    EXPECT_TRUE(zrapi::IsSameObject(page.AEntity[i], S.RC.GetApi7(i + 1)));
    EXPECT_FALSE(zrapi::IsSameObject(page.AEntity[i], FaceAt(b3, 2, 0)));
  }
  EXPECT_EQ(S.ARotateAroudAxleY, RY);
  // The phantom waits for its next redraw.
  EXPECT_EQ(Named(u.Api7, StepName), Shown);
}

TEST_F(MakeStepPageTest, TypingATiltChangesTheTiltOnly)
{
  zrapi::IBodyPtr b1 = AddAtStep(BoxAt(160, 0, 10, 20, 1), 1);
  Z3D::TUserObject u = CreatedStep();
  TpmMakeStep page(u);
  ASSERT_EQ(page.AEntity.Count, 6);
  EXPECT_EQ(Rows(page), 6);
  ASSERT_TRUE(page.eReset);
  S.ARotateAroudAxleY = 0;
  Type(page, S.ARotateAroudAxleX, 45);
  EXPECT_EQ(S.ARotateAroudAxleX, 45);
  EXPECT_EQ(S.ARotateAroudAxleY, 0);
  Type(page, S.ARotateAroudAxleY, -30);
  EXPECT_EQ(S.ARotateAroudAxleY, -30);
  EXPECT_EQ(page.AEntity.Count, 6);
  EXPECT_EQ(S.RC.Count(), 7);
  EXPECT_TRUE(zrapi::IsSameObject(S.RC.GetApi7(0), b1));
  // The phantom shows the tilts at its next redraw: the vertex (310, 20, 0)
  // turned by -30 about Y then 45 about X.
  page.RedrawPhantom();
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const double k = std::cos(std::numbers::pi / 4);
  ASSERT_TRUE(Named(u.Api7, StepName));
  EXPECT_TRUE(HasVertex(Named(u.Api7, StepName), 300 + 10 * c, 20 * k - 10 * s * k, 20 * k + 10 * s * k));
}

}  // namespace
