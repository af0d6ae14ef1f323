// A technological base's sizes on a command's panel, bound through the
// command's control bindings.
#include "Service/mbInsert/CommandEditPage.h"

#include <gtest/gtest.h>

#include "tests/zoverorado/Events/BindingFixture.h"

using namespace zrapi;

TEST_F(BindingTest, ATechnologicalBasePutsItsSizesOnTheCommandsPanel)
{
  TBindingCommand cmd;
  TTechnologicalBase B;
  B.Pr = 12;
  TCommandEditPage page(cmd);
  // Taken before the edits are added, so the check counts just the controls that B contributes.
  const int before = cmd.PropertyControls->GetCount();
  B.AddEditValue(page);
  EXPECT_EQ(cmd.PropertyControls->GetCount() - before, 16);
  ASSERT_EQ(cmd.APropertyVariable.Count, 16);
  // Looked up by the address of B.Pr, not by name or position among the 16.
  IPropertyControlPtr r = cmd.APropertyVariable.GetControl(&B.Pr, false);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(IPropertyEditPtr(r)->GetRealValue(), 12);

  B.tTB = TTechnologicalBase::tiRectAngle;  // no radius for a rectangle
  B.SetVisibleControls(page);
  EXPECT_FALSE(r->GetVisible());
  B.tTB = TTechnologicalBase::tiCircle;
  // Visibility is reapplied after each change of tTB; the same control r must come back.
  B.SetVisibleControls(page);
  EXPECT_TRUE(r->GetVisible());

  // The way back: the edit's 15 must replace the bound 12 in B.Pr.
  IPropertyEditPtr(r)->SetRealValue(15);
  EXPECT_TRUE(cmd.APropertyVariable.ChangeControlValue(r));
  EXPECT_DOUBLE_EQ(B.Pr, 15);
}
