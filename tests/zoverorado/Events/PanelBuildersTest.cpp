// The panel builders: what each puts on the current tab, the bindings the
// bound forms add, tabs, lists and buttons.
#include <gtest/gtest.h>

#include <functional>

#include "BindingFixture.h"
#include "Service/Core/TAdapter.h"

using namespace zrapi;

namespace {
// Turns the wide text that the control getters return into UTF-8, so it can be compared with the
// narrow literals in these tests.
std::string Utf8(const std::wstring& w) { return drApi::ToStr(w).toUtf8(); }

// Finds a button by Id with a linear scan and returns a copy, so later changes to the bar need a
// new call. An Id that is not there is recorded as a non-fatal failure and yields a default
// button, which lets the caller's own checks run on.
PropertyButton ButtonOf(IPropertyButtons& B, int Id)
{
  for (const PropertyButton& b : B.GetButtonList())
    if (b.Id == Id)
      return b;
  ADD_FAILURE() << "no button " << Id;
  return {};
}

// Keeps the order of the literals, and positions count from 0: in the list made from "а", "б", "в"
// the last text has position 2.
TAStr Texts(std::initializer_list<const char*> L)
{
  TAStr a;
  for (const char* s : L)
    a.Add(U(s));
  return a;
}
}  // namespace

class PanelBuilders : public BindingTest
{
};

TEST_F(PanelBuilders, EditsTakeTheirValueCaptionAndState)
{
  TBindingCommand cmd;
  IPropertyEditPtr r = cmd.AddEditReal(U("Длина"), U("подсказка"), 12.5, true);
  IPropertyEditPtr i = cmd.AddEditInt(U("Число"), U(""), 4, true);
  // The last argument is the width. 0 leaves the control at its default width, while 120 is taken
  // as given.
  IPropertyEditPtr s0 = cmd.AddEditStr(U("Имя"), U(""), U("вал"), 0);
  IPropertyEditPtr s1 = cmd.AddEditStr(U("Код"), U(""), U("A"), 120);
  IPropertyCheckBoxPtr c = cmd.AddCheckBox(U("Флаг"), U(""), true, true, true);
  IPropertySpinEditPtr sp = cmd.AddSpinEditInt(U("Шаг"), U(""), 3, 1, 9);
  ASSERT_TRUE(r && i && s0 && s1 && c && sp);
  EXPECT_DOUBLE_EQ(r->GetRealValue(), 12.5);
  EXPECT_EQ(Utf8(IPropertyControlPtr(r)->GetCaption()), "Длина");
  EXPECT_FALSE(IPropertyControlPtr(r)->GetEnabled());  // a read-only real is disabled
  EXPECT_TRUE(IPropertyControlPtr(i)->GetEnabled());   // a read-only integer stays enabled
  EXPECT_TRUE(IPropertyControlPtr(i)->GetReadOnly());
  // The default width is not written as a number: a bare text control is added only to read the
  // width a new one starts with, so the check follows that default if it changes.
  EXPECT_EQ(IPropertyControlPtr(s0)->GetWidth(), IPropertyControlPtr(cmd.PropertyControls->Add(zrControlEditStr))->GetWidth());
  EXPECT_EQ(IPropertyControlPtr(s1)->GetWidth(), 120);
  EXPECT_TRUE(c->GetChecked());
  EXPECT_FALSE(IPropertyControlPtr(c)->GetEnabled());
  EXPECT_EQ(c->GetVisualStyle(), zrCheckBoxSwitcher);
  // GetRange fills both bounds by reference. The builder took value, lower and upper bound in that
  // order, so 3, 1, 9 must come back as value 3 in the range 1 to 9.
  double lo = 0, hi = 0;
  sp->GetRange(lo, hi);
  EXPECT_EQ(sp->GetValue(), 3);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 9);
  EXPECT_EQ(cmd.APropertyVariable.Count, 0);  // unbound builders bind nothing
}

// A 2D point takes three bindings like a 3D one: x, y and a z that has no member of its own to
// point at. Point a owns entries 0 to 2 and b owns 3 to 5, so entries 2 and 5 are the two z
// fields, and both hold the address of the static EmptyValue.
TEST_F(PanelBuilders, PointsBindTheirCoordinatesAndTwoDPointsShareTheZField)
{
  TBindingCommand cmd;
  TPoint2D a(1, 2), b(3, 4);
  IPropertyPoint3DPtr pa = cmd.AddEditValue(U("A"), U(""), a);
  IPropertyPoint3DPtr pb = cmd.AddEditValue(U("B"), U(""), b);
  ASSERT_TRUE(pa && pb);
  EXPECT_EQ(pa->GetCoordinateCheckState(0), zrCheckVariable);
  // The z coordinate is shown as fixed because nothing in a 2D point can store it; x and y remain
  // variable.
  EXPECT_EQ(pa->GetCoordinateCheckState(2), zrCheckFixed);
  EXPECT_DOUBLE_EQ(pa->GetCoordinate(1)->GetRealValue(), 2);
  EXPECT_DOUBLE_EQ(pa->GetCoordinate(2)->GetRealValue(), 0);
  EXPECT_TRUE(IPropertyControlPtr(pa)->GetNameHyperLink());
  ASSERT_EQ(cmd.APropertyVariable.Count, 6);
  EXPECT_EQ(cmd.APropertyVariable[2].Ptr(), &TBaseManager::EmptyValue);
  EXPECT_EQ(cmd.APropertyVariable[5].Ptr(), &TBaseManager::EmptyValue);

  // SetRealValue changes the control alone. ChangeControlValue then looks up the binding of that
  // coordinate and writes the number to its variable, as for a user's edit. The 7 therefore ends
  // in EmptyValue and the point keeps 1 and 2.
  pa->GetCoordinate(2)->SetRealValue(7);
  cmd.APropertyVariable.ChangeControlValue(IPropertyControlPtr(pa->GetCoordinate(2)));
  EXPECT_DOUBLE_EQ(TBaseManager::EmptyValue, 7);
  EXPECT_DOUBLE_EQ(a.x, 1);
  EXPECT_DOUBLE_EQ(a.y, 2);
  // EmptyValue is static and outlives this command, so without the reset later tests in the same
  // process would find 7 in it.
  TBaseManager::EmptyValue = 0;
}

// Selection fields compete for the picks made in the model. Selected holds the index of the
// binding that gets them, and building the second field must leave it at 0.
TEST_F(PanelBuilders, TheFirstSelectionFieldReceivesThePicks)
{
  TBindingCommand cmd;
  IModelObjectPtr a = Faces[0], none;
  IPropertyEditCheckBoxPtr fa = cmd.AddEditObj(U("Грань"), U(""), U("грань"), a, true, zrChMLevel1Color1, false);
  // This field starts with a null object and is built hidden: its text stays empty, although the
  // name "ребро" is passed.
  IPropertyEditCheckBoxPtr fb = cmd.AddEditObj(U("Ребро"), U(""), U("ребро"), none, false, zrChMLevel1Color1, false);
  ASSERT_TRUE(fa && fb);
  EXPECT_EQ(cmd.APropertyVariable.Selected, 0);
  EXPECT_EQ(IPropertyEditPtr(fa)->GetCheckState(), zrCheckVariable);  // until the process is activated
  EXPECT_EQ(IPropertyEditPtr(fb)->GetCheckState(), zrCheckVariable);
  EXPECT_EQ(Utf8(fa->GetPrompt()), "Укажите грань");
  EXPECT_EQ(Utf8(IPropertyEditPtr(fa)->GetText()), "грань");
  EXPECT_TRUE(IPropertyEditPtr(fb)->GetText().empty());
  EXPECT_FALSE(IPropertyControlPtr(fb)->GetVisible());
  // Building a visible field around an object it already holds chooses that object at once, in the
  // mode given to the builder.
  EXPECT_EQ(ChosenAs(a), zrChMLevel1Color1);
  EXPECT_TRUE(fa->GetSwitch(1) && fa->GetSwitch(2));

  // A later field does not take the picks; the first alone is current once marked.
  TBindingCommand cmd2;
  // A second command is needed because Selected belongs to the binding table of each command; here
  // the new field is the first one again.
  IModelObjectPtr b = Faces[1];
  IPropertyEditCheckBoxPtr only = cmd2.AddEditObj(U("Грань"), U(""), U("грань"), b, false, zrChMLevel1Color1, false);
  EXPECT_EQ(IPropertyEditPtr(only)->GetCheckState(), zrCheckCurrent);
  EXPECT_EQ(ChosenAs(b), -1);  // hidden fields choose nothing
}

// The builder fills the rows itself, so no ChangeValue call is needed before the list can be read.
TEST_F(PanelBuilders, AnEntityListShowsItsObjectsAtOnceAndTellsTheCommandOnce)
{
  TBindingCommand cmd;
  drApi::TAOfComEntity two(4);
  two.Add(Faces[2]);
  two.Add(Faces[3]);
  IPropertyEditListPtr l = cmd.AddEditValue(U("Грани"), U(""), two, false, true, zrChMLevel1Color1);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->GetRowCount(), 2);
  // Rows are numbered by their position in the list and not by the face's index in the model:
  // Faces[2] is row 0 and reads "Поверхность 1".
  EXPECT_EQ(Utf8(l->GetRowText(0)), "Поверхность 1");
  EXPECT_EQ(Utf8(l->GetRowText(1)), "Поверхность 2");
  EXPECT_NE(ChosenAs(Faces[2]), -1);
  EXPECT_NE(ChosenAs(Faces[3]), -1);
  // One entry is expected for the whole list, not one for each object. The index -1 is what a
  // refresh by the program reports; an edit by the user reports 0 in the binding tests.
  EXPECT_EQ(cmd.Changes, (std::vector<std::pair<void*, Integer>>{{&two, -1}}));
  EXPECT_EQ(l->GetCheckState(), zrCheckCurrent);
  EXPECT_EQ(l->GetListSetting(2), 1);
}

// Without a control collection a builder has nowhere to put its control. It must answer null and
// leave the binding table as it was.
TEST_F(PanelBuilders, NothingIsBuiltBeforeATabExists)
{
  TBindingCommand cmd;
  cmd.PropertyControls = nullptr;
  Real r = 0;
  Integer n = 0;
  Str s;
  Boolean b = false;
  TPoint3D p;
  IModelObjectPtr o;
  drApi::TAOfComEntity set(2);
  TEnum e(U("Тип"), 0, {U("а"), U("б")});
  // The builders return different pointer types, so each lambda reduces its result to bool to fit
  // one table. The lambdas capture by reference, which is why the variables they bind are declared
  // before the table and live as long as it does.
  const std::vector<std::function<bool()>> builders = {
    [&] { return bool(cmd.AddEditValue(U("r"), U(""), r, false)); },
    [&] { return bool(cmd.AddEditValue(U("k"), U(""), r, 2.0, false)); },
    [&] { return bool(cmd.AddEditValue(U("n"), U(""), n, false)); },
    [&] { return bool(cmd.AddEditValue(U("d"), U(""), n, 0, 5, true)); },
    [&] { return bool(cmd.AddEditValue(U("s"), U(""), s, 0)); },
    [&] { return bool(cmd.AddEditValue(U("b"), U(""), b, false, false)); },
    [&] { return bool(cmd.AddEditValue(U("p"), U(""), p)); },
    [&] { return bool(cmd.AddEditValue(U("l"), U(""), set, false, true, zrChMLevel1Color1)); },
    [&] { return bool(cmd.AddEditObj(U("o"), U(""), U("o"), o, true, zrChMLevel1Color1, false)); },
    [&] { return bool(cmd.AddEditValue(U("e"), U(""), e)); },
    [&] { return bool(cmd.AddGrid(U("g"), U(""), 2, 2, false, 0, 0)); },
    [&] { return bool(cmd.AddSeparator(nullptr, zrSeparatorDownName)); },
  };
  // The index in the message identifies the failing builder, counted from 0: builder 8, for
  // example, is AddEditObj.
  for (std::size_t i = 0; i < builders.size(); ++i)
    EXPECT_FALSE(builders[i]()) << "builder " << i;
  // A refused builder may not leave half of its work behind: no binding was appended, and Selected
  // still has -1, which means no selection field, although an object field was among the calls.
  EXPECT_EQ(cmd.APropertyVariable.Count, 0);
  EXPECT_EQ(cmd.APropertyVariable.Selected, -1);
}

TEST_F(PanelBuilders, TabsListsAndGrids)
{
  TBindingCommand cmd;
  IPropertyTabPtr first = cmd.AddTab(U("Первая"), true);
  IPropertyTabPtr second = cmd.AddTab(U("Вторая"), false);
  ASSERT_TRUE(first && second);
  // The command may already have tabs, so the new ones are counted from the end: the first is at n
  // - 2 and the second at n - 1.
  const int n = cmd.PropertyTabs->GetCount();
  EXPECT_TRUE(IsSameObject(cmd.Tab(n - 2), first));
  // The tab added last becomes the one that builders use, even when it is created hidden, as here.
  EXPECT_TRUE(IsSameObject(cmd.PropertyTab, second));
  EXPECT_FALSE(second->GetVisible());
  EXPECT_EQ(second->GetTabSetting(), 0);

  // An empty text list still gives a control, so the caller gets a valid pointer, but the control
  // is hidden.
  IPropertyListPtr empty = cmd.AddListStr(U("Пусто"), U(""), TAStr());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetItemCount(), 0);
  EXPECT_FALSE(IPropertyControlPtr(empty)->GetVisible());
  EXPECT_EQ(second->GetPropertyControls()->GetCount(), 1);  // built on the new tab

  TAStr abc = Texts({"а", "б", "в"});
  // Each pair is the requested position and the one shown. 2 and 0 are kept, while the negative -3
  // falls back to the first item.
  for (auto [current, shown] : {std::pair{2, 2}, {0, 0}, {-3, 0}}) {
    abc.Current = current;
    IPropertyListPtr l = cmd.AddListStr(U("Буквы"), U(""), abc);
    EXPECT_EQ(l->GetCurrentItem(), shown) << current;
    EXPECT_EQ(l->GetListSetting(3), 6);
  }
  TArrayOf<Integer> ints(4, 4);
  ints.Add(5);
  ints.Add(8);
  // The number 1 is a position and not a value: it picks the second integer, which is 8.
  IPropertyListPtr li = cmd.AddListInt(U("Целые"), U(""), 1, ints);
  EXPECT_EQ(Utf8(li->GetCurrentText()), "8");

  // The first size is the number of columns and the second the number of rows, so 3, 4 gives four
  // rows.
  IPropertyGridPtr g = cmd.AddGrid(U("Таблица"), U(""), 3, 4, true, 1, 1);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetHeight(), 80);
  EXPECT_EQ(g->GetRowCount(), 4);
  EXPECT_EQ(g->GetFixedColumns(), 1);

  // SetValue picks a list item by its text. "5" is found at position 0 and the answer is true.
  EXPECT_TRUE(cmd.SetValue(li, U("5")));
  EXPECT_EQ(li->GetCurrentItem(), 0);
  // The list is moved to item 1 first, so that the fallback can be told from no change: the
  // unknown "7" answers false and still moves the list to item 0.
  li->SetCurrentItem(1);
  EXPECT_FALSE(cmd.SetValue(li, U("7")));
  EXPECT_EQ(li->GetCurrentItem(), 0);
}

// One reset belongs to the command and is given the control; the other belongs to the binding
// table and finds the control by the address of the bound variable. They are not interchangeable.
TEST_F(PanelBuilders, TheTwoListResetsDifferOnMinusOneAndOnAnEmptyList)
{
  TBindingCommand cmd;
  TEnum e(U("Тип"), 1, {U("а"), U("б")});
  IPropertyListPtr l = cmd.AddEditValue(U("Тип"), U(""), e);
  ASSERT_TRUE(l);
  TAStr xyz = Texts({"x", "y", "z"});
  cmd.Reset(l, xyz, -1, U("Новый"));
  // The journal is read here, and not the control, because the point is the value handed over: -1
  // must be passed on unchanged.
  EXPECT_EQ(J().Last("IPropertyList", "SetCurrentItem")->Values[0], "-1");
  EXPECT_EQ(l->GetItemCount(), 3);
  EXPECT_EQ(Utf8(IPropertyControlPtr(l)->GetCaption()), "Новый");
  cmd.Reset(l, TAStr(), 0, U(""));
  EXPECT_EQ(l->GetItemCount(), 3);  // an empty list changes nothing

  // Through the table the same -1 becomes position 0, and an empty list does empty the control,
  // taking it from three items to none.
  cmd.APropertyVariable.Reset(&e, xyz, -1, U(""));
  EXPECT_EQ(l->GetCurrentItem(), 0);
  cmd.APropertyVariable.Reset(&e, TAStr(), 0, U(""));
  EXPECT_EQ(l->GetItemCount(), 0);
}

TEST_F(PanelBuilders, ButtonsAreNumberedInListOrderWithTheLibrarysIcons)
{
  TBindingCommand cmd;
  R().LibFont = U("/lib/icons.glf");
  // Button Ids come from the place in the list, starting at 1; the first numbers 40, 50 and 60 do
  // not serve as Ids. The 2 after the hint is such an Id and names the button that starts checked.
  IPropertyMultiButtonPtr radio =
    cmd.AddRadioButton(U("Вид"), U(""), 2, {{40, 1, U("а")}, {50, 2, U("б")}, {60, 3, U("в")}});
  ASSERT_TRUE(radio);
  EXPECT_EQ(radio->GetButtonType(), zrRadioButton);
  ASSERT_EQ(radio->GetButtonList().size(), 3u);
  EXPECT_TRUE(ButtonOf(*radio, 2).Checked);
  EXPECT_FALSE(ButtonOf(*radio, 1).Checked);
  EXPECT_EQ(ButtonOf(*radio, 3).Extra, -1);

  // The sign of the icon number chooses its source: -7 becomes icon 7 together with the library's
  // icon file, while 7 is icon 7 without a file.
  IPropertyMultiButtonPtr push = cmd.AddPushButton(U("Действия"), 0, {{0, -7, U("а")}, {0, 7, U("б")}});
  ASSERT_TRUE(push);
  EXPECT_EQ(ButtonOf(*push, 1).Icon, 7);
  EXPECT_EQ(Utf8(ButtonOf(*push, 1).IconFile), "/lib/icons.glf");
  EXPECT_TRUE(ButtonOf(*push, 2).IconFile.empty());

  IPropertyControlPtr field = cmd.PropertyControls->Add(zrControlEditStr);
  // The button is looked up later by the positive number: -5 gives button 5, unchecked, and the 6
  // added further down gives button 6, checked.
  cmd.AddCheckButtonTo(field, -5, -2, 3, U("Связь"), true);
  cmd.AddButtonTo(field, 9, -3, U("Очистить"), false);
  // The bar is a live object, so button 6, added after this call, is found through the same
  // pointer.
  IPropertyToolBarPtr bar = field->GetButtons();
  const PropertyButton five = ButtonOf(*bar, 5);
  EXPECT_FALSE(five.Checked);
  EXPECT_TRUE(five.TwoState);
  // A check button keeps the icon numbers as given, so -2 stays -2. AddButtonTo below treats the
  // sign as AddPushButton does and turns -3 into icon 3 of the library file.
  EXPECT_EQ(five.Icon, -2);
  EXPECT_EQ(five.IconUnchecked, 3);
  EXPECT_EQ(ButtonOf(*bar, 9).Icon, 3);
  EXPECT_EQ(Utf8(ButtonOf(*bar, 9).IconFile), "/lib/icons.glf");
  EXPECT_FALSE(field->GetNameHyperLink());
  cmd.AddCheckButtonTo(field, 6, 1, 2, U(""), false);
  EXPECT_TRUE(ButtonOf(*bar, 6).Checked);

  // With no library icon file set, a negative icon still loses its sign, but the button gets no
  // file.
  R().LibFont = Str();
  IPropertyMultiButtonPtr host = cmd.AddPushButton(U("Хост"), 0, {{0, -7, U("а")}});
  EXPECT_EQ(ButtonOf(*host, 1).Icon, 7);
  EXPECT_TRUE(ButtonOf(*host, 1).IconFile.empty());
}
