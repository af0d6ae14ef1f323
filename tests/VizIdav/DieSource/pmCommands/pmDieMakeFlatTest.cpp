// The flat-blank command's page: the one base face it lets the user pick
// and the height it takes from it, the step kinds of "Набор", and the
// solver's canvas published only while the page runs.
#include "VizIdav/DieSource/pmCommands/pmDieMakeFlat.h"

#include <gtest/gtest.h>

#include "tests/VizIdav/PluginSource/DieMakeFlatFixture.h"

#include "Events/cDocumentFrameEvent.h"
#include "Service/GImage/GImage.h"

namespace {

using zrapi::IModelObjectPtr;

class MakeFlatPageTest : public DieMakeFlatTest
{
protected:
  void SetUp() override
  {
    DieMakeFlatTest::SetUp();
    R().ProgressBar = app.GetProgressBar();
  }
  static int Rows(TpmMakeFlat& page)
  {
    return zrapi::IPropertyEditListPtr(page.APropertyVariable.GetControl(&page.AEntity, false))->GetRowCount();
  }
};

TEST_F(MakeFlatPageTest, OnePlanarFaceIsPickedAndGivesTheBasePlaneHeight)
{
  zrapi::IBodyPtr cup = AddCup();
  // A block 10 x 10 x 7 beside the cup: its top face's plane lies at z = 7,
  // where the cup has no mesh point.
  zrapi::IBodyPtr block = Add(BoxAt(60, 0, 10, 10, 7));
  ASSERT_TRUE(cup && block);
  const IModelObjectPtr floor(FaceAt(cup, 2, 0)), top(FaceAt(block, 2, 7));
  ASSERT_TRUE(floor && top);
  IModelObjectPtr wall;
  for (const zrapi::IFacePtr& f : cup->GetFaces())
    if (!f->IsPlanar())
      wall = IModelObjectPtr(f);
  ASSERT_TRUE(wall);

  TDieMakeFlat& F = TDieMakeFlat::Instance();
  F.MF.DStep = 10;  // the phantoms of a coarse mesh will do here
  Z3D::TUserObject u(F);
  ASSERT_TRUE(u.Create(TpmMakeFlat::Command));
  TpmMakeFlat page(u);
  EXPECT_FALSE(page.ECanSelect(wall));
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(cup->GetEdges().at(0))));
  ASSERT_TRUE(page.ECanSelect(top));
  EXPECT_TRUE(page.ESelect(top));
  EXPECT_EQ(Rows(page), 1);
  EXPECT_EQ(F.MF.Z, 7);
  ASSERT_EQ(F.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(F.RC.GetApi7(0), block));
  EXPECT_TRUE(zrapi::IsSameObject(F.RC.GetApi7(1), top));
  // A second face waits until the listed one is picked off; the height stays.
  EXPECT_FALSE(page.ECanSelect(floor));
  ASSERT_TRUE(page.ECanSelect(top));
  EXPECT_TRUE(page.ESelect(top));
  EXPECT_EQ(Rows(page), 0);
  EXPECT_EQ(F.MF.Z, 7);
  // The cup's floor: the body and the height follow.
  ASSERT_TRUE(page.ECanSelect(floor));
  EXPECT_TRUE(page.ESelect(floor));
  EXPECT_EQ(F.MF.Z, 0);
  EXPECT_TRUE(zrapi::IsSameObject(F.RC.GetApi7(0), cup));
  // Anything but a face is no pick of this page.
  EXPECT_TRUE(page.ESelect(IModelObjectPtr(cup->GetEdges().at(0))));
  EXPECT_EQ(Rows(page), 1);
  EXPECT_FALSE(page.ESelect(nullptr));
}

TEST_F(MakeFlatPageTest, TheStepKindsAndTheCanvasWhileThePageRuns)
{
  ASSERT_TRUE(AddCup());
  TDieMakeFlat& F = TDieMakeFlat::Instance();
  ASSERT_EQ(UpdateGI, nullptr);
  {
    Z3D::TUserObject u(F);
    ASSERT_TRUE(u.Create(TpmMakeFlat::Command));
    TpmMakeFlat page(u);
    EXPECT_EQ(UpdateGI, &GI);
    EXPECT_EQ(F.MF.GI, &GI);
    zrapi::IPropertyListPtr kinds(page.APropertyVariable.GetControl(&page.TypeTriangle, false));
    ASSERT_TRUE(kinds);
    const wchar_t* Texts[] = {L"Шаг по стрелке прогиба", L"Шаг по углу отклонения", L"Шаг по длине",
                              L"Шаг для для привязки объектов к параметрам поверхности",
                              L"Шаг для определения столкновений элементов модели",
                              L"Шаг для расчета инерционных характеристик"};
    ASSERT_EQ(kinds->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(kinds->GetItem(i), Texts[i]);
    EXPECT_EQ(kinds->GetCurrentText(), Texts[2]);
    ASSERT_TRUE(kinds->SetCurrentItem(1));
    EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(kinds)));
    EXPECT_EQ(F.MF.ITypeTriangle, 1);
    // The real edit and the check box write their values too.
    zrapi::IPropertyEditPtr step(page.APropertyVariable.GetControl(&F.MF.DStep, false));
    ASSERT_TRUE(step);
    step->SetRealValue(4.5);
    EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(step)));
    EXPECT_EQ(F.MF.DStep, 4.5);
  }
  // Other pages pick again, and a rebuild draws nowhere.
  EXPECT_EQ(UpdateGI, nullptr);
  EXPECT_EQ(F.MF.GI, nullptr);
}

}  // namespace
