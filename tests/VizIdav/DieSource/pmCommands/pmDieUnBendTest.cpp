// The unbend command's page: which faces it lets the user pick, the
// phantom following the values typed, OK on a new feature going on with
// the next one, OK while editing, and the final cancel.
#include "VizIdav/DieSource/pmCommands/pmDieUnBend.h"

#include <gtest/gtest.h>

#include "tests/VizIdav/PluginSource/DieUnBendFixture.h"

namespace {

using SheetPartTest::Box;
using zrapi::IModelObjectPtr;
using zrapi::pbEnter;
using zrapi::pbEsc;

class UnBendPageTest : public DieUnBendTest
{
protected:
  void SetUp() override
  {
    DieUnBendTest::SetUp();
    R().ProgressBar = app.GetProgressBar();
  }
  zrapi::IUserObjects3DPtr Objects() { return zrapi::IModelContainerPtr(part)->GetUserObjects3D(); }
  /// The value an edit of the page shows for the variable.
  static double Shown(TpmUnBend& page, Real& V)
  {
    return zrapi::IPropertyEditPtr(page.APropertyVariable.GetControl(&V, false))->GetRealValue();
  }
  /// The user types the value into the variable's edit.
  static void Type(TpmUnBend& page, Real& V, double Value)
  {
    zrapi::IPropertyEditPtr e(page.APropertyVariable.GetControl(&V, false));
    ASSERT_TRUE(e);
    e->SetRealValue(Value);
    EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(e)));
  }
  static int Rows(TpmUnBend& page)
  {
    return zrapi::IPropertyEditListPtr(page.APropertyVariable.GetControl(&page.AEntity, false))->GetRowCount();
  }
  /// The length along X of the phantom's body; -1 without one.
  static double PhantomLength(const TDieUnBend& U)
  {
    const zrapi::TAResult* r = U.Results.pAResult;
    if (!r || r->size() != 1 || !r->at(0).m_solid)
      return -1;
    const TCube3D b = Box(r->at(0).m_solid);
    return b.Max.x - b.Min.x;
  }
};

TEST_F(UnBendPageTest, OnlyFacesOfTheFirstBendCanBePicked)
{
  // The bracket with a hole through its bend, which splits the inner bend
  // face in two on one cylinder; and the whole plain bracket in the same
  // place, whose outer bend (radius 4) has the same axis.
  zrapi::IBodyPtr holed = AddInnerSide("M7");
  zrapi::IBodyPtr whole = AddBracket();
  ASSERT_TRUE(holed && whole);
  const std::vector<zrapi::IFacePtr> inner = Cylinders(holed, 2), outer = Cylinders(whole, 4);
  ASSERT_EQ(inner.size(), 2u);
  ASSERT_EQ(outer.size(), 1u);
  const IModelObjectPtr plane(FaceAt(whole, 2, 30));
  ASSERT_TRUE(plane);

  TDieUnBend& U = TDieUnBend::Instance();
  Z3D::TUserObject u(U);
  ASSERT_TRUE(u.Create(TpmUnBend::Command));
  TpmUnBend page(u);
  EXPECT_EQ(page.AEntity.Count, 0);
  EXPECT_FALSE(page.ECanSelect(plane));
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(whole->GetEdges().at(0))));
  ASSERT_TRUE(page.ECanSelect(IModelObjectPtr(inner[0])));
  EXPECT_TRUE(page.ESelect(IModelObjectPtr(inner[0])));
  EXPECT_EQ(Rows(page), 1);
  ASSERT_EQ(U.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(U.RC.GetApi7(0), holed));
  EXPECT_TRUE(zrapi::IsSameObject(U.RC.GetApi7(1), inner[0]));

  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(outer[0])));  // radius 4 on the same axis
  EXPECT_FALSE(page.ECanSelect(plane));
  ASSERT_TRUE(page.ECanSelect(IModelObjectPtr(inner[1])));
  page.ESelect(IModelObjectPtr(inner[1]));
  EXPECT_EQ(U.RC.Count(), 3);
  // Picking a listed face takes it out.
  ASSERT_TRUE(page.ECanSelect(IModelObjectPtr(inner[0])));
  page.ESelect(IModelObjectPtr(inner[0]));
  EXPECT_EQ(page.AEntity.Count, 1);
  EXPECT_EQ(Rows(page), 1);
  ASSERT_EQ(U.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(U.RC.GetApi7(1), inner[1]));
  // So does the list's delete button for the rows marked.
  page.ESelect(IModelObjectPtr(inner[0]));
  ASSERT_EQ(U.RC.Count(), 3);
  zrapi::IPropertyEditListPtr list(page.APropertyVariable.GetControl(&page.AEntity, false));
  list->SetRowSelected(0, true);
  EXPECT_FALSE(page.ControlCommand(zrapi::IPropertyControlPtr(list), 2));
  ASSERT_EQ(page.AEntity.Count, 1);
  ASSERT_EQ(U.RC.Count(), 2);
  EXPECT_TRUE(zrapi::IsSameObject(U.RC.GetApi7(1), inner[0]));
  // A button of no bound control changes nothing.
  EXPECT_FALSE(page.ControlCommand(zrapi::IPropertyControlPtr(page.chFixedPart), 2));
  EXPECT_EQ(U.RC.Count(), 2);
  // The last face out: the body stays; a non-face pick is answered, not taken.
  page.ESelect(IModelObjectPtr(inner[0]));
  EXPECT_EQ(page.AEntity.Count, 0);
  EXPECT_EQ(U.RC.Count(), 1);
  EXPECT_TRUE(zrapi::IsSameObject(U.RC.GetApi7(0), holed));
  EXPECT_TRUE(page.ESelect(IModelObjectPtr(holed->GetEdges().at(0))));
  EXPECT_FALSE(page.ESelect(IModelObjectPtr()));
  EXPECT_EQ(page.AEntity.Count, 0);
}

TEST_F(UnBendPageTest, OkGoesOnWithTheNextFeatureShowingItsValues)
{
  zrapi::IBodyPtr b = AddInnerSide();
  ASSERT_TRUE(b);
  const IModelObjectPtr bend(Cylinders(b, 2).at(0));
  SheetDetailAnalyzer.DetailThickness = 2;
  TDieUnBend& U = TDieUnBend::Instance();
  U.FixedPart = true;
  Z3D::TUserObject u(U);
  ASSERT_TRUE(u.Create(TpmUnBend::Command));
  TpmUnBend page(u);
  EXPECT_DOUBLE_EQ(Shown(page, U.Thickness), 2);
  ASSERT_TRUE(page.ECanSelect(bend));
  page.ESelect(bend);
  EXPECT_NEAR(PhantomLength(U), BracketLength(0.4), 1e-3);
  // The phantom follows the values typed, before OK.
  Type(page, U.KNeutralLayer, 0.45);
  EXPECT_EQ(U.KNeutralLayer, 0.45);
  page.RedrawPhantom();
  EXPECT_NEAR(PhantomLength(U), BracketLength(0.45), 1e-3);
  Type(page, U.FixedAngle, 10);
  EXPECT_EQ(U.FixedAngle, 10);
  // The thickness cannot be typed over.
  EXPECT_FALSE(page.APropertyVariable.GetControl(&U.Thickness, false)->GetEnabled());
  ASSERT_TRUE(page.chFixedPart);
  EXPECT_TRUE(page.chFixedPart->GetChecked());
  page.chFixedPart->SetChecked(false);
  EXPECT_TRUE(page.ChangeControlValue(zrapi::IPropertyControlPtr(page.chFixedPart)));
  EXPECT_FALSE(U.FixedPart);

  const zrapi::IUserObject3DPtr first = u.Api7;
  EXPECT_FALSE(page.ButtonClick(pbEnter));
  EXPECT_TRUE(page.Active);
  ASSERT_EQ(Objects()->GetCount(), 2);
  EXPECT_FALSE(zrapi::IsSameObject(u.Api7, first));
  EXPECT_EQ(page.AEntity.Count, 0);
  EXPECT_EQ(Rows(page), 0);
  EXPECT_EQ(U.RC.Count(), 0);
  // The new feature's values, and the controls show them.
  EXPECT_EQ(U.KNeutralLayer, 0.4);
  EXPECT_EQ(U.FixedAngle, 0);
  EXPECT_FALSE(U.FixedPart);
  EXPECT_DOUBLE_EQ(Shown(page, U.KNeutralLayer), 0.4);
  EXPECT_DOUBLE_EQ(Shown(page, U.FixedAngle), 0);
  EXPECT_DOUBLE_EQ(Shown(page, U.Thickness), 2);
  EXPECT_FALSE(page.chFixedPart->GetChecked());
  // The first feature was rebuilt with what it was given: developed at
  // 0.45 into a body 2 thick (then turned by 10 degrees about the bend,
  // which keeps the volume).
  ASSERT_EQ(ResultOf(first).size(), 1u);
  ASSERT_TRUE(ResultOf(first).at(0).m_solid);
  EXPECT_NEAR(CalculateVolume(*ResultOf(first).at(0).m_solid), BracketLength(0.45) * 20 * 2, 0.1);
  EXPECT_TRUE(Errors(first).empty());

  // Cancel now deletes the last, empty feature and ends the command.
  EXPECT_FALSE(page.ButtonClick(pbEsc));
  EXPECT_EQ(Objects()->GetCount(), 1);
  EXPECT_FALSE(page.Active);
  EXPECT_EQ(page.ExitCode, 1);
  ASSERT_TRUE(U.Load(Core(first)));
  EXPECT_EQ(U.KNeutralLayer, 0.45);
  EXPECT_EQ(U.FixedAngle, 10);
  EXPECT_FALSE(U.FixedPart);
}

TEST_F(UnBendPageTest, AnEditedFeatureShowsItsFacesAndOkCloses)
{
  zrapi::IBodyPtr b = AddInnerSide("M7");
  ASSERT_TRUE(b);
  const std::vector<zrapi::IFacePtr> inner = Cylinders(b, 2);
  ASSERT_EQ(inner.size(), 2u);
  TDieUnBend& U = TDieUnBend::Instance();
  U.Thickness = 2;
  // Stored, not yet rebuilt: the faces picked stay those of the body.
  zrapi::IUserObject3DPtr f = Feature({IModelObjectPtr(b), IModelObjectPtr(inner[0])});

  Z3D::TUserObject u(U);
  ASSERT_TRUE(u.Find(true));
  TpmUnBend page(u);
  ASSERT_EQ(page.AEntity.Count, 1);
  EXPECT_EQ(Rows(page), 1);
  // No reference zone yet: another face of the bend is refused until the
  // list has been emptied.
  EXPECT_FALSE(page.ECanSelect(IModelObjectPtr(inner[1])));
  ASSERT_TRUE(page.ECanSelect(IModelObjectPtr(inner[0])));
  page.ESelect(IModelObjectPtr(inner[0]));
  EXPECT_EQ(page.AEntity.Count, 0);
  ASSERT_TRUE(page.ECanSelect(IModelObjectPtr(inner[1])));
  page.ESelect(IModelObjectPtr(inner[1]));
  ASSERT_TRUE(page.ECanSelect(IModelObjectPtr(inner[0])));
  page.ESelect(IModelObjectPtr(inner[0]));
  EXPECT_EQ(page.AEntity.Count, 2);

  EXPECT_TRUE(page.ButtonClick(pbEnter));
  EXPECT_FALSE(page.Active);
  EXPECT_EQ(Objects()->GetCount(), 1);
  ASSERT_EQ(U.RC.Count(), 3);
  EXPECT_EQ(ResultOf(f).size(), 1u);
}

}  // namespace
