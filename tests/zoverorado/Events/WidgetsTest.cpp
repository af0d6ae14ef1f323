// The in-view widgets: the hot-point editor's layout, edit fields with
// their validators and keys, buttons and the drop-down box after a click,
// the dimension edit and the parameter tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CommandFixture.h"
#include "Events/TPopUpEdit.h"
#include "Service/Core/TRegistrator.h"

using namespace zrapi;

namespace {

// Each test gets its own TRecordingCommand, because gtest builds a fresh fixture object per test.
// Edits declared as locals in a test body are destroyed when the body returns, so they are gone
// before TearDown drops the command they were made with.
class Widgets : public CommandTest
{
protected:
  void SetUp() override
  {
    // The base set-up runs first and the base tear-down last, so the command exists only while the
    // fixture underneath it is up.
    CommandTest::SetUp();
    command = std::make_unique<TRecordingCommand>();
    cmd = command.get();
    cmd->RedrawPhantom();  // subscribes: the windows are painted with the view
  }
  void TearDown() override
  {
    // Reset by hand: left to the destructor, the command would outlive CommandTest::TearDown. The
    // raw pointer cmd dangles from here on.
    command.reset();
    CommandTest::TearDown();
  }
  FrameImage Paint()
  {
    std::string error;
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed paint the picture is still read and the test goes on.
    EXPECT_TRUE(PaintFrame(Frame().Get(), &error)) << error;
    return FramePicture(Frame().Get());
  }
  // Counts pixels whose colour matches exactly, with both corners included: x 103 to 105 and y 370
  // to 371 are 3 x 2 = 6 pixels. A blended edge pixel does not count, which is why the text checks
  // use lower bounds rather than exact numbers.
  static int Count(const FrameImage& p, int x0, int y0, int x1, int y1, std::uint32_t colour)
  {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        n += p.At(x, y) == colour;
    return n;
  }
  // The result does not tell whether the key changed anything: a refused letter gives true, while
  // Enter gives false although it assigns the value.
  bool Key(TValidateEdit& e, std::int32_t code) { return e.OnKeyDown(code, 0, nullptr); }

  std::unique_ptr<TRecordingCommand> command;
  TRecordingCommand* cmd = nullptr;
};

}  // namespace

TEST_F(Widgets, TheHotPointEditorLaysOutOneRowPerValue)
{
  Real x = 12.5, y = 7;
  THotPointData hp;
  hp.Set(TPoint3D(1, 2, 3), x, U("X"));
  hp.Caption = U("Пуансон");
  auto* e = new THotPointEdit(cmd, hp, 20000);
  // The height grows by 25 with each value: 52 for the one here, 77 for the two below. The caption
  // row takes the same 25, its boxes being 24 high with a gap of 1.
  EXPECT_EQ(e->Width, 204);
  EXPECT_EQ(e->Height, 52);
  EXPECT_FALSE(e->IsBackground());
  EXPECT_TRUE(e->Origin3D.Equ(TPoint3D(1, 2, 3)));
  ASSERT_EQ(e->AChildWnd.Count, 4);
  // Expected edges relative to the editor's origin, its top left corner. Y grows upwards, so the
  // rows have negative y; a child's Origin.y is its upper edge (y2) and Origin.y - Height its
  // lower one (y1). Order: caption, close button, value, name.
  struct Box {
    int x1, x2, y1, y2;
  } boxes[] = {{21, 162, -27, -3}, {163, 182, -27, -3}, {1, 61, -52, -28}, {62, 182, -52, -28}};
  for (int i = 0; i < 4; ++i) {
    const TWindowOGL& w = *e->AChildWnd[i];
    EXPECT_EQ(w.Origin.x, boxes[i].x1) << i;
    EXPECT_EQ(w.Origin.x + w.Width, boxes[i].x2) << i;
    EXPECT_EQ(w.Origin.y, boxes[i].y2) << i;
    EXPECT_EQ(w.Origin.y - w.Height, boxes[i].y1) << i;
  }
  EXPECT_EQ(e->AChildWnd[0]->Text, U("Пуансон"));
  EXPECT_EQ(e->AChildWnd[1]->Text, U("[X]"));
  EXPECT_TRUE(e->AChildWnd[1]->IsSelectable());
  EXPECT_EQ(e->AChildWnd[2]->Text, U("  12.50"));
  EXPECT_EQ(e->AChildWnd[3]->Text, U("X"));
  // The editor made with 20000 has one timer event. The second one, made with 0, adds none, so the
  // count is still 1 after it.
  EXPECT_EQ(cmd->DispatcherWnd3D.Timer.Count, 1);

  THotPointData two;
  two.Set(TPoint3D(), x, U("X"), y, U("Y"));
  auto* e2 = new THotPointEdit(cmd, two, 0);
  EXPECT_EQ(e2->Height, 77);
  EXPECT_EQ(cmd->DispatcherWnd3D.Timer.Count, 1);

  // The close button: selected by the mouse, clicked, the editor is gone.
  const Integer windows = cmd->DispatcherWnd3D.Count;
  TButton* close = e2->CloseButton;
  // With Mate3D on, the window would follow its model point when painted; off, it stays at the
  // origin set here and the mouse positions below can be worked out by hand.
  e2->Mate3D = false;
  e2->Origin = {100, 300};
  // Relative to the origin (100, 300) this is (170, -10), inside the close button's box of x 163
  // to 182 and y -27 to -3. The move has to come before the press, as it selects the button that
  // the press then acts on.
  EXPECT_TRUE(e2->MouseMove(nullptr, 270, 290));
  EXPECT_EQ(TWindowOGL::Select().Selected, close);
  EXPECT_TRUE(e2->MouseDown(nullptr, 270, 290));
  EXPECT_EQ(cmd->DispatcherWnd3D.Count, windows - 1);
  // The editor has been removed by now, so the pointer serves just as an address to look up. The
  // cast picks the overload that takes a window, as Exist also accepts an id or a point.
  EXPECT_FALSE(cmd->DispatcherWnd3D.Exist(static_cast<const TWindowOGL*>(e2)));
}

TEST_F(Widgets, EditFieldsShowTheirVariableByKind)
{
  Integer n = 42;
  Boolean b = false;
  Str s = U("текст");
  TPoint3D p;
  TValidateEdit e(cmd, nullptr);
  e.SetLink(TVariablePtr(TVariablePtr::pvInteger, &n));
  EXPECT_EQ(e.Text, U("42"));
  // EndSelect is the caret: after linking it stands behind the last character, at 2 for "42".
  EXPECT_EQ(e.EndSelect, 2);
  auto* range = dynamic_cast<TLowRangeValidator*>(e.Validator);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->intMin(), 0);
  EXPECT_EQ(range->intMax(), 2000);
  e.SetLink(TVariablePtr(TVariablePtr::pvBoolean, &b));
  EXPECT_EQ(e.Text, U("false"));
  EXPECT_EQ(e.Validator, range);  // kept
  e.SetLink(TVariablePtr(TVariablePtr::pvStr, &s));
  EXPECT_EQ(e.Text, s);
  // Editing is switched on first, so that the IsEditing check below shows that SetLink ended it.
  e.SetEditing();
  // A point is not a kind the field can edit. SetLink then leaves it unlinked: no text, type
  // pvEmpty, and nothing that keeps it from closing.
  e.SetLink(TVariablePtr(TVariablePtr::pvPoint3D, &p));
  EXPECT_TRUE(e.Text.Empty());
  EXPECT_EQ(e.V.Type, TVariablePtr::pvEmpty);
  EXPECT_FALSE(e.IsEditing());
  EXPECT_TRUE(e.CanClose());
}

TEST_F(Widgets, TypingIsCheckedKeyByKeyAndEnterAssignsTheValue)
{
  Real r = 1.5;
  TValidateEdit e(cmd, nullptr);
  e.SetLink(TVariablePtr(TVariablePtr::pvReal, &r));
  e.SetText(U("12"), true, false);
  // The refused key leaves text and caret alone and puts up a hint, yet counts as handled.
  EXPECT_TRUE(Key(e, 'A'));  // a letter
  EXPECT_EQ(e.Text, U("12"));
  EXPECT_EQ(e.EndSelect, 2);
  ASSERT_TRUE(THintOGL::Current());
  EXPECT_EQ(THintOGL::Current()->Text, U("Недопустимый символ"));
  EXPECT_EQ(THintOGL::Current()->Dt.x, 50);
  EXPECT_EQ(THintOGL::Current()->Dt.y, -12);

  // Both ends are set, so the caret moves to the start without leaving a range selected.
  e.EndSelect = e.BeginSelect = 0;
  EXPECT_TRUE(Key(e, 8));  // backspace at the start
  EXPECT_EQ(e.Text, U("12"));
  // The minus goes in at position 0 and the caret moves behind it, to 1. The same key would have
  // to fail a numeric check anywhere later in the number.
  EXPECT_TRUE(Key(e, 189));  // the minus key
  EXPECT_EQ(e.Text, U("-12"));
  EXPECT_EQ(e.EndSelect, 1);
  EXPECT_TRUE(e.IsEditing());
  // 46 is Delete: it takes the character after the caret, so "-12" with the caret at 1 becomes
  // "-2". Backspace (8) then takes the minus before the caret and leaves "2" with the caret at 0.
  EXPECT_TRUE(Key(e, 46));
  EXPECT_EQ(e.Text, U("-2"));
  EXPECT_TRUE(Key(e, 8));
  EXPECT_EQ(e.Text, U("2"));
  EXPECT_EQ(e.EndSelect, 0);
  // 37 and 39 are the left and right arrows. The caret stops at both ends of the text: left from 0
  // stays at 0, and two steps right in the one-character "2" end at 1.
  EXPECT_TRUE(Key(e, 37));
  EXPECT_EQ(e.EndSelect, 0);
  EXPECT_TRUE(Key(e, 39));
  EXPECT_TRUE(Key(e, 39));
  EXPECT_EQ(e.EndSelect, 1);
  // Focus is set by hand so that the check after Enter proves that Enter drops it together with
  // the editing state.
  e.SetFocused();
  EXPECT_FALSE(Key(e, 13));
  EXPECT_DOUBLE_EQ(r, 2);
  EXPECT_FALSE(e.IsFocused() || e.IsEditing());

  // This text never reaches r: Escape formats the variable anew, and 2 becomes "   2.00", three
  // blanks and four characters.
  e.SetText(U("77"), true, false);
  EXPECT_FALSE(Key(e, 27));  // escape shows the variable again
  EXPECT_EQ(e.Text, U("   2.00"));
  EXPECT_DOUBLE_EQ(r, 2);
}

TEST_F(Widgets, KeysTypedIntoAShownValueSkipItsLeadingBlanks)
{
  // A real is shown right-aligned in 7 places: "  12.50".
  Real r = 12.5;
  TValidateEdit e(cmd, nullptr);
  e.SetLink(TVariablePtr(TVariablePtr::pvReal, &r));
  ASSERT_EQ(e.Text, U("  12.50"));
  // Position 2 is right behind the two blanks, where the number itself starts. The check must
  // leave the blanks out, or this minus would look like one in the middle of the text.
  e.EndSelect = e.BeginSelect = 2;
  EXPECT_TRUE(Key(e, 189));  // the minus key after the blanks
  EXPECT_EQ(e.Text, U("  -12.50"));
  EXPECT_EQ(e.EndSelect, 3);

  e.SetText(U("  12.50"), true, false);
  // Position 7 is the end of the text. The digit makes a third decimal, so typing is not held to
  // the two decimals used for display.
  e.EndSelect = e.BeginSelect = 7;
  EXPECT_TRUE(Key(e, '1'));  // a digit at the end
  EXPECT_EQ(e.Text, U("  12.501"));
  EXPECT_TRUE(Key(e, 'A'));  // a letter is still refused
  EXPECT_EQ(e.Text, U("  12.501"));
  ASSERT_TRUE(THintOGL::Current());
  EXPECT_EQ(THintOGL::Current()->Text, U("Недопустимый символ"));
}

TEST_F(Widgets, AClickedButtonSignalsAndIsNeitherFocusedNorSelectedAfterwards)
{
  auto* owner = new TRecordingWindow(cmd, nullptr);
  owner->Mate3D = false;
  owner->Origin = {100, 300};
  owner->Width = 200;
  owner->Height = 100;
  auto* button = new TButton(cmd, owner, U("Да"));
  button->Set(TRect2D(TPoint2D(10, -30), TPoint2D(60, -10)));
  // Holds the keyboard focus before the click, so the test can tell that the button does not take
  // it away.
  TValidateEdit edit(cmd, nullptr);
  edit.SetFocus();

  // The button is called directly, so the point is in its owner's coordinates: (20, -20) lies in
  // the rectangle from (10, -30) to (60, -10). Sent through the owner it would be (120, 280).
  EXPECT_TRUE(button->MouseMove(nullptr, 20, -20));
  EXPECT_TRUE(button->MouseDown(nullptr, 20, -20));
  ASSERT_EQ(owner->Signals.size(), 1u);
  EXPECT_EQ(owner->Signals[0].first, button);
  EXPECT_FALSE(button->IsFocused() || button->IsSelected());
  EXPECT_EQ(TWindowOGL::Focus().Focused, &edit);  // the keyboard focus stays
  // Moving over it again is handled as over any window.
  EXPECT_TRUE(button->MouseMove(nullptr, 21, -20));
  EXPECT_TRUE(button->IsSelected());
}

TEST_F(Widgets, TheOpenDropDownBoxPicksTheRowUnderTheMouse)
{
  TEnum kind(U("Вид"), 0, {U("Первый"), U("Второй"), U("Третий")});
  auto* box = new TComboBox(cmd, nullptr, kind);
  box->Mate3D = false;
  box->Origin = {100, 300};
  box->Width = 90;
  Paint();  // the dispatcher's font is loaded
  // The box covers x 100 to 190, but while closed it answers at its right end and not at x 120.
  EXPECT_TRUE(box->Contain(180, 290));
  EXPECT_FALSE(box->Contain(120, 290));

  EXPECT_TRUE(box->MouseMove(nullptr, 180, 290));
  EXPECT_TRUE(box->MouseDown(nullptr, 180, 290));
  ASSERT_TRUE(box->IsFocused());  // open
  const FrameImage open = Paint();
  // Row 1 lies below the box: from 300 - h - 24 down to 300 - 48.
  EXPECT_GT(Count(open, 102, 253, 188, 262, 0xFFFFFFu), 0);
  EXPECT_EQ(box->RowAt(cmd->DispatcherWnd3D.GI, 150, 320), -1);  // above the box: no row
  // Rows count from 0 and hang below the box, so y 254, 46 under its upper edge, is in row 1, the
  // second text. Moving there sets SubSelected, which the next press turns into the enum's value.
  EXPECT_TRUE(box->MouseMove(nullptr, 150, 254));
  EXPECT_EQ(box->SubSelected, 1);
  // The press that picks a row returns false, unlike the one that opened the box.
  EXPECT_FALSE(box->MouseDown(nullptr, 150, 254));
  EXPECT_EQ(kind.Value(), 1);
  EXPECT_EQ(kind.Text(), U("Второй"));
  EXPECT_FALSE(box->IsFocused() || box->IsSelected());  // closed again
  EXPECT_TRUE(box->MouseMove(nullptr, 180, 290));
}

TEST_F(Widgets, TheDimensionEditDrawsLinearAndRadialDimensionsOnly)
{
  TDimension3D angle;
  angle.Type = TDimension3D::tdAngleL;
  angle.T = TPoint3D(30, 30, 0);
  angle.V = 45;
  // Painted before the dimension window exists, as the picture to compare with: an angular
  // dimension must not change a single pixel.
  const FrameImage empty = Paint();
  auto* a = new TDimensionWnd3D(angle, cmd, TMtr3D(), 0);
  EXPECT_EQ(a->Tips, U("* справочно"));
  // No VId was set, so the window edits the dimension's own V and shows a general tip. The linear
  // dimension below carries a registered id and gets that variable and its caption instead.
  EXPECT_EQ(a->V.Ptr(), &angle.V);
  const FrameImage withAngle = Paint();
  EXPECT_EQ(withAngle.Rgba, empty.Rgba);
  EXPECT_TRUE(angle.T.Equ(TPoint3D(30, 30, 0)));

  // Static, because the registration refers to the variable by address and is not taken back at
  // the end of the test.
  static Real length = 60;
  GetRegistrator().Announcement(940101, length, U("Длина плиты"), U(""));
  TDimension3D linear;
  linear.Type = TDimension3D::tdLinear;
  linear.VId = 940101;
  linear.P11 = TPoint3D(0, 0, 0);
  linear.P12 = TPoint3D(60, 0, 0);
  linear.AY = TVector3D(0, 1, 0);
  TMtr3D at;
  at.IdentityMove(-50, -100, 0);
  auto* l = new TDimensionWnd3D(linear, cmd, at, 0);
  EXPECT_EQ(l->Tips, U("Длина плиты"));
  EXPECT_EQ(l->V.Ptr(), &length);
  // At 0.5 mm per pixel around x 320, the moved points at x -50 and 10 land on 220 and 340, so the
  // columns counted below lie well inside the dimension line.
  const FrameImage drawn = Paint();
  // T was not set, so drawing worked it out: the points move to (-50, -100) and (10, -100), their
  // middle is (-20, -100), and 25 along AY gives (-20, -75).
  EXPECT_TRUE(linear.T.Equ(TPoint3D(-20, -75, 0)));
  // The dimension line 25 mm above the measured points: view y 240 + (-75) / 0.5.
  EXPECT_GT(Count(drawn, 230, 89, 330, 91, 0x0000FFu), 50);
}

TEST_F(Widgets, ATreeStartsCollapsedAndALabelClickOpensItsGroup)
{
  Real a = 1;
  Integer b = 2;
  // The third argument links the next node on the same level. The second is either the first child
  // or the variable that a leaf edits.
  auto* leaves = new TTreeNode(U("Толщина"), new TVariablePtr(TVariablePtr::pvReal, &a),
                               new TTreeNode(U("Число"), new TVariablePtr(TVariablePtr::pvInteger, &b), nullptr));
  auto* tree = new TTreeListEdit(cmd);
  tree->Mate3D = false;
  tree->Origin = {100, 400};
  tree->SetTree(new TTreeNode(U("Плита"), leaves, nullptr));
  EXPECT_FALSE(tree->RootNode->Expanded);
  EXPECT_EQ(tree->AChildWnd.Count, 5);  // three labels, two edits
  EXPECT_EQ(tree->Count, 1024 + 5);
  ASSERT_TRUE(leaves->Edit);
  // In the view this edit spans x 350 to 390, within the columns 110 to 400 searched below for
  // leaf rows.
  EXPECT_EQ(leaves->Edit->Origin.x, 250);
  EXPECT_EQ(leaves->Edit->Width, 40);

  FrameImage p = Paint();
  // The group's row: its box with a plus at (105, 370) in blue, its label beside.
  EXPECT_GT(Count(p, 101, 366, 109, 374, 0x0000FFu), 12);
  // Of the six pixels in this region just the upright, one pixel wide over two rows, is blue. It
  // tells a plus from the sign of an open group, where the count is 0.
  EXPECT_EQ(Count(p, 103, 370, 105, 371, 0x0000FFu), 2);  // the plus's upright
  EXPECT_GT(Count(p, 110, 350, 260, 375, 0u), 10);
  EXPECT_EQ(Count(p, 110, 300, 400, 345, 0u), 0);  // no leaf rows

  // A click on the group's label opens it.
  TWindowOGL& label = *tree->RootNode->Label;
  // Relative to the tree this is (20, -30), on the group's label to the right of its box. The move
  // selects the label, and the press opens the group without leaving the label focused or
  // selected.
  EXPECT_TRUE(tree->MouseMove(nullptr, 120, 370));
  EXPECT_EQ(TWindowOGL::Select().Selected, &label);
  EXPECT_TRUE(tree->MouseDown(nullptr, 120, 370));
  EXPECT_TRUE(tree->RootNode->Expanded);
  EXPECT_FALSE(label.IsFocused() || label.IsSelected());
  p = Paint();
  EXPECT_EQ(Count(p, 103, 370, 105, 371, 0x0000FFu), 0);  // the plus's upright is gone
  EXPECT_GT(Count(p, 110, 300, 400, 345, 0u), 10);

  tree->SetTree(nullptr);
  EXPECT_EQ(tree->AChildWnd.Count, 0);
}
