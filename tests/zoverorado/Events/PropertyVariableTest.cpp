// Control bindings: user edits into variables, program changes into
// controls, the buttons of selection fields and the selected field.
#include <gtest/gtest.h>

#include "BindingFixture.h"
#include "Service/Core/TAdapter.h"

using namespace zrapi;

namespace {
using Change = std::pair<void*, Integer>;
using Changes = std::vector<Change>;
}  // namespace

// The control shows the variable times the factor, and an edit is divided by it: 2.5 shows as 25,
// and 30 typed by the user stores 3.
TEST_F(BindingTest, ARealWithAFactorShowsTheScaledValueAndStoresTheUnscaledOne)
{
  TBindingCommand cmd;
  Real v = 2.5;
  IPropertyEditPtr e = cmd.AddEditValue(U("Глубина"), U(""), v, 10.0, false);
  ASSERT_TRUE(e);
  EXPECT_DOUBLE_EQ(e->GetRealValue(), 25);

  // The control is addressed by its caption, and the edit waits in the script until RunScript
  // plays it.
  user.SetValue(ControlRef::Named(L"Глубина"), 30);
  RunScript(cmd);
  EXPECT_DOUBLE_EQ(v, 3);
  EXPECT_EQ(cmd.Changes, (Changes{{&v, 0}}));

  v = 4;
  // The variable was changed directly, which the control does not notice. ChangeValue finds the
  // controls bound to this address and rewrites them; -1 also tells the command.
  cmd.APropertyVariable.ChangeValue(&v, -1);
  EXPECT_DOUBLE_EQ(e->GetRealValue(), 40);
  EXPECT_EQ(cmd.Changes.back(), Change(&v, -1));

  v = 5;
  cmd.APropertyVariable.ChangeValue(&v, -2);
  EXPECT_DOUBLE_EQ(e->GetRealValue(), 50);
  EXPECT_EQ(cmd.Changes.size(), 2u);  // -2 refreshes without telling the command
}

TEST_F(BindingTest, ADeltaSpinShowsFromOneAndAnEditRewritesTheOtherControlsOfItsVariable)
{
  TBindingCommand cmd;
  Integer n = 0;
  // With the last argument on, the spin shows the variable plus one: 0 shows as 1 and 5 as 6. The
  // plain field bound to the same variable shows it unchanged.
  IPropertySpinEditPtr s = cmd.AddEditValue(U("Номер"), U(""), n, 1, 10, true);
  IPropertyEditPtr twin = cmd.AddEditValue(U("Копия"), U(""), n, false);
  ASSERT_TRUE(s && twin);
  EXPECT_EQ(s->GetValue(), 1);
  n = 5;
  cmd.APropertyVariable.ChangeValue(&n, -1);
  EXPECT_EQ(s->GetValue(), 6);
  EXPECT_EQ(twin->GetIntValue(), 5);

  // The user chooses 7 in the spin: 6 is stored and shown by the twin; the
  // spin itself is not rewritten.
  s->SetValue(7);
  // Cleared so that the check below sees the user's edit alone, without the refresh made before.
  cmd.Changes.clear();
  EXPECT_TRUE(cmd.APropertyVariable.ChangeControlValue(IPropertyControlPtr(s)));
  EXPECT_EQ(n, 6);
  EXPECT_EQ(twin->GetIntValue(), 6);
  EXPECT_EQ(s->GetValue(), 7);
  EXPECT_EQ(cmd.Changes, (Changes{{&n, 0}}));
  EXPECT_EQ(cmd.APropertyVariable.Current, 1);  // the twin was refreshed last
}

TEST_F(BindingTest, TextTickAndChoiceListsRoundTrip)
{
  TBindingCommand cmd;
  Str text = U("сталь");
  Boolean tick = false;
  TEnum choice(U("Тип"), 1, {U("круг"), U("квадрат"), U("овал")});
  cmd.AddEditValue(U("Материал"), U(""), text, 0);
  IPropertyCheckBoxPtr c = cmd.AddEditValue(U("Флаг"), U(""), tick, false, false);
  IPropertyListPtr l = cmd.AddEditValue(U("Тип"), U(""), choice);
  ASSERT_TRUE(c && l);
  EXPECT_EQ(l->GetCurrentItem(), 1);

  user.SetValue(ControlRef::Named(L"Материал"), L"08кп");
  user.SetValue(ControlRef::Named(L"Тип"), L"овал");
  RunScript(cmd);
  EXPECT_EQ(text.toUtf8(), "08кп");
  // A choice list stores the position and not the text: "овал" is the third item, so the position
  // is 2.
  EXPECT_EQ(choice.Position(), 2);

  tick = true;
  // The first flag asks for the visibility of the control, and the closing -2 again refreshes
  // without telling the command.
  cmd.APropertyVariable.ChangeValue(&tick, true, false, nullptr, -2);
  EXPECT_TRUE(c->GetChecked());
  // A check box keeps its visibility whatever the refresh asks.
  cmd.APropertyVariable.ChangeValue(&tick, false, false, nullptr, -2);
  EXPECT_TRUE(IPropertyControlPtr(c)->GetVisible());
}

TEST_F(BindingTest, EntityListRowsAreNumberedByPositionAndCommandTwoDeletesTheSelectedRows)
{
  TBindingCommand cmd;
  drApi::TAOfComEntity lost(8);
  // A null entry keeps its row and its number. It is row 1 of the list, so the face after it reads
  // "Поверхность 2" even though it is the only face.
  lost.Add(nullptr);
  lost.Add(Faces[0]);
  IPropertyEditListPtr l = cmd.AddEditValue(U("Грани"), U(""), lost, false, true, zrChMLevel1Color2);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->GetRowCount(), 2);
  EXPECT_EQ(drApi::ToStr(l->GetRowText(0)).toUtf8(), "Потерян обект1");
  EXPECT_EQ(drApi::ToStr(l->GetRowText(1)).toUtf8(), "Поверхность 2");
  EXPECT_NE(ChosenAs(Faces[0]), -1);

  drApi::TAOfComEntity five(8);
  for (int i = 0; i < 5; ++i)
    five.Add(Faces[i]);
  IPropertyEditListPtr l5 = cmd.AddEditValue(U("Пять"), U(""), five, false, true, zrChMLevel1Color1);
  ASSERT_EQ(l5->GetRowCount(), 5);
  // Two rows are selected to catch shifting indexes: once row 1 is gone, the old row 4 is at
  // position 3. Faces 0, 2 and 3 must remain, in that order.
  l5->SetRowSelected(1, true);
  l5->SetRowSelected(4, true);
  EXPECT_TRUE(cmd.APropertyVariable.ControlCommand(IPropertyControlPtr(l5), zrListItemDelete));
  ASSERT_EQ(five.Count, 3);
  EXPECT_TRUE(IsSameObject(five[0], Faces[0]));
  EXPECT_TRUE(IsSameObject(five[1], Faces[2]));
  EXPECT_TRUE(IsSameObject(five[2], Faces[3]));
  EXPECT_EQ(ChosenAs(Faces[1]), -1);
  EXPECT_EQ(ChosenAs(Faces[4]), -1);
  ASSERT_EQ(l5->GetRowCount(), 3);
  // The rows are numbered anew after the deletion: Faces[3] was "Поверхность 4" and is now
  // "Поверхность 3".
  EXPECT_EQ(drApi::ToStr(l5->GetRowText(2)).toUtf8(), "Поверхность 3");
  EXPECT_EQ(cmd.APropertyVariable.Selected, 1);  // the list was made current
}

TEST_F(BindingTest, ObjectFieldButtonsClearOrMakeCurrent)
{
  TBindingCommand cmd;
  IModelObjectPtr a = Faces[0], b = Faces[1];
  IPropertyEditCheckBoxPtr fa = cmd.AddEditObj(U("Грань"), U(""), U("грань"), a, true, zrChMLevel1Color1, false);
  IPropertyEditCheckBoxPtr fb = cmd.AddEditPlaneFace(U("Плоскость"), U(""), U("плоскость"), b, true,
                                                     zrChMLevel1Color1, false);
  ASSERT_TRUE(fa && fb);
  EXPECT_EQ(cmd.APropertyVariable[1].Type, TVariablePtr::pvIModelObjectPtrPlaneFace);
  // Button 0 only makes its field current, and the answer is false. The field that was current
  // before goes back to variable, so one field at a time takes the picks.
  EXPECT_FALSE(cmd.APropertyVariable.ControlCommand(IPropertyControlPtr(fb), 0));
  EXPECT_EQ(cmd.APropertyVariable.Selected, 1);
  EXPECT_EQ(IPropertyEditPtr(fa)->GetCheckState(), zrCheckVariable);
  EXPECT_EQ(IPropertyEditPtr(fb)->GetCheckState(), zrCheckCurrent);

  // Button 2 empties the bound variable itself, clears the text, takes the choice off the face in
  // the model and makes the field current.
  EXPECT_TRUE(cmd.APropertyVariable.ControlCommand(IPropertyControlPtr(fa), 2));
  EXPECT_FALSE(a);
  EXPECT_TRUE(IPropertyEditPtr(fa)->GetText().empty());
  EXPECT_EQ(ChosenAs(Faces[0]), -1);
  EXPECT_EQ(cmd.APropertyVariable.Selected, 0);
}

TEST_F(BindingTest, PointsMatricesGrowthAndTheSelectedField)
{
  TBindingCommand cmd;
  TPoint3D p(1, 2, 3);
  IPropertyPoint3DPtr pc = cmd.AddEditValue(U("Точка"), U(""), p);
  ASSERT_TRUE(pc);
  // The point is assigned in place, so the bound addresses of x, y and z stay valid.
  p = TPoint3D(7, 8, 9);
  // The address of x stands for the whole point: the one call refreshes all three coordinates.
  cmd.APropertyVariable.ChangeValue(&p.x, -1);
  for (int i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(pc->GetCoordinate(i)->GetRealValue(), 7 + i);
  // The flag chooses between the point control that owns the coordinate (true) and the
  // coordinate's own edit (false).
  EXPECT_TRUE(IsSameObject(cmd.APropertyVariable.GetControl(&p.x, true), pc));
  EXPECT_TRUE(IsSameObject(cmd.APropertyVariable.GetControl(&p.x, false), pc->GetCoordinate(0)));

  TMtr3D m;
  IBaseManipulatorPtr man = cmd.Manipulators->Add(1);
  ASSERT_TRUE(man);
  cmd.APropertyVariable.Append().Set(man, 5, m);
  m.M[2][3] = 42;
  // The address of an element inside the matrix is enough to find its binding. The placement array
  // is stored row by row with four columns, so M[2][3] is element 2 * 4 + 3 = 11.
  cmd.APropertyVariable.ChangeValue(&m.M[2][3], -2);
  EXPECT_DOUBLE_EQ(man->GetPlacement()->GetArray()[11], 42);
  EXPECT_TRUE(man->GetActiveB());

  // Past 64 bindings the table grows by 64; the point's owner still resolves.
  std::vector<Real> many(70, 0.0);
  for (Real& r : many)
    cmd.AddEditValue(U("x"), U(""), r, false);
  // Three coordinates, one matrix and 70 reals make 74 bindings, so one growth step from 64 to 128
  // is enough.
  EXPECT_EQ(cmd.APropertyVariable.FSize, 128);
  // Hiding by the address of y hides the whole point control, and the link to that owner must have
  // survived the growth.
  EXPECT_TRUE(cmd.APropertyVariable.SetVisible(&p.y, false));
  EXPECT_FALSE(IPropertyControlPtr(pc)->GetVisible());

  // The matrix follows the three coordinates at 0 to 2, so its index is 3. An address that is not
  // bound gives -1.
  EXPECT_EQ(cmd.APropertyVariable.IndexOf(&m), 3);
  EXPECT_EQ(cmd.APropertyVariable.IndexOf(&cmd), -1);
  EXPECT_EQ(cmd.APropertyVariable.Sender(IPropertyControlPtr(cmd.PropertyControl)), -1);
  EXPECT_FALSE(cmd.APropertyVariable.IsSelected(&p.x));

  cmd.APropertyVariable.Selected = 1;
  // Making entry 3 current first returns the old selection, the y coordinate at entry 1, to
  // variable and then moves Selected.
  cmd.APropertyVariable.SetCheckState(3, true, zrCheckCurrent);
  EXPECT_EQ(pc->GetCoordinate(1)->GetCheckState(), zrCheckVariable);
  EXPECT_EQ(cmd.APropertyVariable.Selected, 3);
  EXPECT_TRUE(cmd.APropertyVariable.IsSelected(&m));
  cmd.APropertyVariable.SetCheckState(500, true, zrCheckCurrent);  // outside: nothing
  EXPECT_EQ(cmd.APropertyVariable.Selected, 3);
}

TEST_F(BindingTest, AnAssignedParameterRewritesItsControlsThroughTheRunningCommand)
{
  TBindingCommand cmd;
  Real v = 1;
  IPropertyEditPtr e = cmd.AddEditValue(U("Длина"), U(""), v, false);
  // This variable is made outside the command's table and shares only the address of v with the
  // field. Let turns the text into a number, stores it and has the running command refresh what is
  // bound to that address.
  TVariablePtr var(TVariablePtr::pvReal, &v);
  EXPECT_TRUE(var.Let(U("12.5")));
  EXPECT_DOUBLE_EQ(e->GetRealValue(), 12.5);
  EXPECT_FALSE(cmd.Changes.empty());
  EXPECT_EQ(cmd.Changes.back().first, &v);
  EXPECT_DOUBLE_EQ(*cmd.APropertyVariable.CurrentPReal(), 12.5);
}

TEST_F(BindingTest, APatchGoesIntoAnEmptyFaceListWholeAndTogglesItsFacesInAFilledOne)
{
  TBindingCommand cmd;
  drApi::TAOfComEntity faces(8);
  IPropertyEditListPtr l = cmd.AddEditValue(U("Грани"), U(""), faces, false, true, zrChMLevel1Color2);
  ASSERT_TRUE(l);
  // The list is empty, so there is nothing to toggle: all three faces enter in the order given,
  // get their rows and are chosen in the model.
  EXPECT_TRUE(cmd.APropertyVariable.SelectPatch(faces, {Faces[0], Faces[1], Faces[2]}));
  ASSERT_EQ(faces.Count, 3);
  ASSERT_EQ(l->GetRowCount(), 3);
  EXPECT_EQ(drApi::ToStr(l->GetRowText(2)).toUtf8(), "Поверхность 3");
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(ChosenAs(Faces[i]), -1) << i;

  // Into a list that holds faces, a face it holds leaves and a new one
  // joins, as picked one by one.
  EXPECT_TRUE(cmd.APropertyVariable.SelectPatch(faces, {Faces[0], Faces[3]}));
  // One face left and one joined, so the count alone proves nothing; the order does: Faces[1] and
  // Faces[2] move up and Faces[3] is appended.
  ASSERT_EQ(faces.Count, 3);
  EXPECT_TRUE(IsSameObject(faces[0], Faces[1]));
  EXPECT_TRUE(IsSameObject(faces[1], Faces[2]));
  EXPECT_TRUE(IsSameObject(faces[2], Faces[3]));
  // A face toggled out of the list must lose its choice in the model too, or it would still look
  // picked.
  EXPECT_EQ(ChosenAs(Faces[0]), -1);
  EXPECT_EQ(l->GetRowCount(), 3);
}
