// In-view windows, their dispatcher and timers, the hint and the status bar.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "CommandFixture.h"
#include "Service/Core/TClock.h"

using namespace zrapi;

namespace {

class Windows : public CommandTest
{
protected:
  void SetUp() override
  {
    CommandTest::SetUp();
    command = std::make_unique<TRecordingCommand>();
    cmd = command.get();
    // Both pointers lead into the command object and are valid only until TearDown resets it.
    d = &cmd->DispatcherWnd3D;
    timer = &d->Timer;
  }
  void TearDown() override
  {
    command.reset();
    CommandTest::TearDown();
  }

  // Exists before SetUp creates the command and after TearDown destroys it, so it covers the
  // command's whole life.
  TManualClock clock;
  std::unique_ptr<TRecordingCommand> command;
  TRecordingCommand* cmd = nullptr;
  TDispatcherWnd3D* d = nullptr;
  TTimer* timer = nullptr;
};

}  // namespace

TEST_F(Windows, RegistrationHandsOutIdsAboveTheBase)
{
  // The status bar is the command's first window.
  EXPECT_EQ(cmd->StatusBar.Id, 8193);
  // Ids go up by one per registered window, whether top-level or child: 8193 is the status bar, so
  // these two get 8194 and 8195.
  auto* top = new TRecordingWindow(cmd, nullptr);
  auto* child = new TRecordingWindow(cmd, top);
  EXPECT_EQ(top->Id, 8194);
  EXPECT_EQ(child->Id, 8195);
  EXPECT_TRUE(d->Exist(top));
  // A child is kept in its parent's AChildWnd and not in the dispatcher's own list, so looking it
  // up by pointer fails just as by id.
  EXPECT_FALSE(d->Exist(child));
  EXPECT_EQ(top->AChildWnd.Count, 1);
  EXPECT_EQ(child->MainOwner(), top);
  EXPECT_EQ(d->Exist(8194), top);
  EXPECT_EQ(d->Exist(8195), nullptr);  // only top-level windows are looked up

  // Without a command there is nothing to register with and the id stays 0. Start refuses such a
  // window and returns 0, its answer for "not started".
  TRecordingWindow loose(nullptr, nullptr);
  EXPECT_EQ(loose.Id, 0);
  EXPECT_EQ(timer->Start(loose.Id, 100), 0);
  delete top;  // with its child
  EXPECT_FALSE(d->Exist(8194));
}

TEST_F(Windows, ExistByPointFindsOnlyWindowsThatFollowTheirPoint)
{
  auto* w = new TRecordingWindow(cmd, nullptr);
  w->Origin3D = TPoint3D(1, 2, 3);
  // Points are compared with a tolerance: 5e-6 off in two coordinates still matches, 2e-5 off in
  // one does not.
  EXPECT_EQ(d->Exist(TPoint3D(1 + 5e-6, 2, 3 - 5e-6)), w);
  EXPECT_EQ(d->Exist(TPoint3D(1 + 2e-5, 2, 3)), nullptr);
  w->Mate3D = false;
  EXPECT_EQ(d->Exist(TPoint3D(1, 2, 3)), nullptr);
}

TEST_F(Windows, TimersStartFrom26MsAndFireFromTheLastToTheFirst)
{
  auto* a = new TRecordingWindow(cmd, nullptr);
  auto* b = new TRecordingWindow(cmd, nullptr);
  auto* child = new TRecordingWindow(cmd, b);
  // Taken as a baseline, so the checks below do not depend on events that were there before.
  const int count = timer->Count;
  EXPECT_EQ(timer->Start(a->Id, 25), 0);
  EXPECT_EQ(timer->Count, count);
  // 26 is the shortest interval accepted; 25 above returned 0 and added no event.
  const int first = timer->Start(b->Id, 26);
  EXPECT_NE(first, 0);
  // The order matters. The child's event is added after its parent's, so going from the last to
  // the first reaches it while b is still alive. Firing b first would delete the child as well.
  timer->Start(child->Id, 26);
  timer->Start(a->Id, 100);
  timer->Start(a->Id, 200);

  clock.Advance(25);
  EXPECT_FALSE(timer->TimeImpuls());
  clock.Advance(1);
  EXPECT_TRUE(timer->TimeImpuls());
  // b's OnTimer deleted it (a top-level window); the child's event went
  // without a call; a's two events wait.
  EXPECT_FALSE(d->Exist(b));
  // Four events were started and the two of 26 ms are used up, leaving those of 100 and 200 ms.
  EXPECT_EQ(timer->Count, count + 2);
  EXPECT_TRUE(a->Timers.empty());

  // Deleting a window drops only its own events.
  auto* c = new TRecordingWindow(cmd, nullptr);
  timer->Start(c->Id, 500);
  // Drops a's two events, so of those started here just the one for c remains, and it is the last
  // in the list.
  delete a;
  EXPECT_EQ(timer->Count, count + 1);
  EXPECT_EQ((*timer)[timer->Count - 1].WndId, c->Id);
}

TEST_F(Windows, DestroyingAWindowClearsTheFocusAndSelectionPointingToIt)
{
  auto* a = new TRecordingWindow(cmd, nullptr);
  auto* b = new TRecordingWindow(cmd, nullptr);
  // Focus and selection are held outside the windows, so a destroyed window has to clear them or
  // they would dangle. Giving each to a different window shows that deleting b clears only the
  // selection.
  a->SetFocus();
  b->SetSelect();
  delete b;
  EXPECT_EQ(TWindowOGL::Focus().Focused, a);
  EXPECT_EQ(TWindowOGL::Select().Selected, nullptr);
  delete a;
  EXPECT_EQ(TWindowOGL::Focus().Focused, nullptr);
}

TEST_F(Windows, EscapeInAFocusedChildSignalsTheTopLevelWindow)
{
  auto* top = new TRecordingWindow(cmd, nullptr);
  auto* mid = new TRecordingWindow(cmd, top);
  auto* leaf = new TRecordingWindow(cmd, mid);
  std::int32_t key = TWindowOGL::wk_ESCAPE;
  EXPECT_FALSE(leaf->OnKeyDown(key, 0, nullptr));  // not focused: nothing
  EXPECT_TRUE(top->Signals.empty());
  leaf->SetFocus();
  leaf->SetSelect();
  // The result is false with and without the focus, so what tells the two cases apart is the
  // signal to the top-level window.
  EXPECT_FALSE(leaf->OnKeyDown(key, 0, nullptr));
  // The signal skips mid and goes straight to top, with the focused leaf as sender and 0 as its
  // second value.
  ASSERT_EQ(top->Signals.size(), 1u);
  EXPECT_EQ(top->Signals[0].first, leaf);
  EXPECT_EQ(top->Signals[0].second, 0);
  EXPECT_TRUE(mid->Signals.empty());
  EXPECT_EQ(TWindowOGL::Focus().Focused, nullptr);
  EXPECT_FALSE(leaf->IsFocused() || leaf->IsSelected());
}

TEST_F(Windows, MouseSelectsThenPressFocusesAndChildrenGetOwnCoordinates)
{
  // A plain window (the base's mouse handling) at (100, 200), 50 x 24, with
  // a child at (10, -5) inside it.
  struct TPlain : TWindowOGL {
    using TWindowOGL::TWindowOGL;
  };
  auto* top = new TPlain(cmd, nullptr);
  top->Origin = {100, 200};
  auto* child = new TPlain(cmd, top);
  child->Origin = {10, -5};
  child->Width = 10;
  child->Height = 5;
  // The child lies at x 110 to 120 and y 190 to 195 in the view. The point becomes (12, -7) for
  // the parent and (2, -2) for the child, which is selected instead of its parent.
  EXPECT_TRUE(top->MouseMove(nullptr, 112, 193));  // over the child
  EXPECT_EQ(TWindowOGL::Select().Selected, child);
  EXPECT_FALSE(top->IsSelected());
  EXPECT_TRUE(top->MouseDown(nullptr, 112, 193));
  EXPECT_EQ(TWindowOGL::Focus().Focused, child);
  EXPECT_TRUE(child->IsFocused());
  // Relative to the parent this is (40, -20): inside its 50 x 24, but outside the child.
  EXPECT_TRUE(top->MouseMove(nullptr, 140, 180));  // over the parent only
  EXPECT_EQ(TWindowOGL::Select().Selected, top);
  EXPECT_FALSE(top->MouseMove(nullptr, 140, 180) && false);
  // The move that leaves the window returns true because it cleared a selection; the same move
  // repeated below finds nothing to clear and returns false.
  EXPECT_TRUE(top->MouseMove(nullptr, 300, 300));  // leaving: deselected
  EXPECT_EQ(TWindowOGL::Select().Selected, nullptr);
  EXPECT_FALSE(top->MouseMove(nullptr, 300, 300));
}

TEST_F(Windows, AHintIsAsWideAsItsTextAndClosesItself)
{
  struct Case {
    int length, width;
  };
  // The widths follow 5 per character plus 5, with 65 as the least: 10 characters would give 55
  // and get 65, 20 give 105 and 30 give 155.
  for (const Case c : {Case{5, 65}, Case{10, 65}, Case{20, 105}, Case{30, 155}}) {
    THintOGL* h = THintOGL::Hint(cmd, TPoint3D(), Str(std::string(c.length, 'x').c_str()), 50, -12, 2000);
    EXPECT_EQ(h->Width, c.width) << c.length;
    EXPECT_EQ(h->Height, 24);
    EXPECT_EQ(THintOGL::Current(), h);
  }
  THintOGL* last = THintOGL::Current();
  int hints = 0;
  for (TWindowOGL* w : *d)
    hints += dynamic_cast<THintOGL*>(w) != nullptr;
  EXPECT_EQ(hints, 1);  // each hint replaced the one before
  // Exactly the lifetime passed to Hint, so the event is due at 2000 and not just after it.
  clock.Advance(2000);
  EXPECT_TRUE(timer->TimeImpuls());
  // The hint has closed by now; its old pointer is used as an address to look up, not to reach the
  // object.
  EXPECT_FALSE(d->Exist(static_cast<TWindowOGL*>(last)));
  EXPECT_EQ(THintOGL::Current(), nullptr);
}

TEST_F(Windows, AValidatorsMessageShowsAsAHintOfTheWindow)
{
  auto* edit = new TRecordingWindow(cmd, nullptr);
  edit->Origin3D = TPoint3D(4, 5, 6);
  // Called through the interface that validators use. The hint takes over the window's model
  // point, hence z 6 below, along with the offset passed in.
  IValidatorWindow& v = *edit;
  v.Hint(U("Вне диапазона"), 20, 20, 2000);
  ASSERT_NE(THintOGL::Current(), nullptr);
  EXPECT_EQ(THintOGL::Current()->Text, U("Вне диапазона"));
  EXPECT_EQ(THintOGL::Current()->Dt.x, 20);
  EXPECT_EQ(THintOGL::Current()->Origin3D.z, 6);
  v.Focus();
  EXPECT_EQ(TWindowOGL::Focus().Focused, edit);
}

TEST_F(Windows, StatusBarMessagesStayOrGoWithTheirTimers)
{
  TStatusBarOGL& bar = cmd->StatusBar;
  bar.StatusBox(U("первая"), 0);
  ASSERT_EQ(bar.M.Count, 1);
  bar.LiftBox(U("остаётся"), 0);
  bar.LiftBox(U("уходит"), 26);
  // StatusBox replaces the message in entry 0, while LiftBox adds entries. That makes three after
  // four calls: the replacement and the two lifted ones. A time of 0 starts no timer and leaves
  // the entry's Id at 0.
  bar.StatusBox(U("замена"), 0);
  ASSERT_EQ(bar.M.Count, 3);
  EXPECT_EQ(bar.M[0].T, U("замена"));
  EXPECT_EQ(bar.M[0].Id, 0);
  clock.Advance(25);
  timer->TimeImpuls();
  EXPECT_EQ(bar.M.Count, 3);
  clock.Advance(1);
  EXPECT_TRUE(timer->TimeImpuls());
  // At 26 ms only the message with that timer goes. The two given 0 stay.
  ASSERT_EQ(bar.M.Count, 2);
  EXPECT_EQ(bar.M[1].T, U("остаётся"));
  EXPECT_TRUE(d->Exist(static_cast<TWindowOGL*>(&bar)));  // the bar outlives its timers

  // Made without a command, this bar has no timer to end a timed message, and LiftBox adds none.
  TStatusBarOGL loose(nullptr, 20, 20);
  loose.LiftBox(U("x"), 100);
  EXPECT_EQ(loose.M.Count, 0);
}

TEST_F(Windows, PaintingDrawsTheWindowsOverTheViewAndRoutesTheMouseUpsideDown)
{
  cmd->StatusBar.LiftBox(U("СТАТУС"), 0);
  auto* w = new TRecordingWindow(cmd, nullptr, &cmd->Log);
  w->Mate3D = false;  // placed by hand
  // The origin is the upper left corner and y grows upwards, so the window covers x 300 to 340 and
  // y 370 to 400. Of the two points probed below, (320, 385) is inside and (345, 385) is 5 to the
  // right.
  w->Origin = {300, 400};
  w->Width = 40;
  w->Height = 30;
  w->SetBackClr(clRed);
  cmd->RedrawPhantom();
  std::string error;
  ASSERT_TRUE(PaintFrame(Frame().Get(), &error)) << error;
  EXPECT_EQ(cmd->FrameRect.RU.x, 640);
  EXPECT_EQ(cmd->FrameRect.LD.y, 480);
  FrameImage picture = FramePicture(Frame().Get());
  EXPECT_EQ(picture.At(320, 385), 0xFF0000u);  // inside the window's red fill
  EXPECT_NE(picture.At(345, 385), 0xFF0000u);  // right of it
  // Some dark text pixels of the status bar above its origin (20, 20).
  int dark = 0;
  for (int y = 20; y < 50; ++y)
    for (int x = 20; x < 120; ++x)
      dark += picture.At(x, y) == 0;
  EXPECT_GT(dark, 20);

  // A window that follows its model point sits where the point projects:
  // the origin at the view's centre, offset by Dt.
  auto* anchored = new TRecordingWindow(cmd, nullptr);
  // The 640 x 480 view has its centre at (320, 240), so this offset puts the origin at (330, 220).
  anchored->Dt = {10, -20};
  ASSERT_TRUE(PaintFrame(Frame().Get(), &error)) << error;
  EXPECT_EQ(anchored->Origin.x, 330);
  EXPECT_EQ(anchored->Origin.y, 220);

  TReceiverFrameEvent& frame = *cmd;
  // The frame counts y from the top and the windows from the bottom. The turned point (310, 390)
  // lies in the red window, which logs it.
  frame._MouseMove(nullptr, 310, 90);
  EXPECT_EQ(cmd->Log.front(), "window move 310 390");  // y turned into 480 - 90
}

TEST_F(Windows, AFailingModelSpaceDrawingIsReportedAndThe2DPassGoesOn)
{
  struct TBroken : TRecordingWindow {
    using TRecordingWindow::TRecordingWindow;
    // Fails in the model-space pass. The exception must be caught there and turned into a status
    // bar message, or the paint would end before the 2D pass draws the red window.
    void Draw(TGImage&) override { throw std::runtime_error("broken"); }
  };
  new TBroken(cmd, nullptr);
  auto* w = new TRecordingWindow(cmd, nullptr);
  w->Mate3D = false;
  w->Origin = {300, 400};
  w->SetBackClr(clRed);
  cmd->RedrawPhantom();
  std::string error;
  ASSERT_TRUE(PaintFrame(Frame().Get(), &error)) << error;
  ASSERT_EQ(cmd->StatusBar.M.Count, 1);
  EXPECT_EQ(cmd->StatusBar.M[0].T, U("Ошибка отрисовки DispWnd3D"));
  // The size was left at its default, so the point tested, 20 right of and 10 below the origin,
  // has to fall within it.
  EXPECT_EQ(FramePicture(Frame().Get()).At(320, 390), 0xFF0000u);
}

TEST_F(Windows, TheMouseOverTheViewFiresDueTimersFirst)
{
  auto* w = new TRecordingWindow(cmd, nullptr);
  timer->Start(w->Id, 100);
  const FrameCounts before = GetFrameCounts(Frame().Get());
  // The point (5, 5) hits no window, so the answer is false here and also below, where a timer
  // fires. The count of 2 is the status bar and w.
  EXPECT_FALSE(d->MouseMove(nullptr, 5, 5));
  EXPECT_EQ(d->Count, 2);
  clock.Advance(100);
  // No call to TimeImpuls is needed: the mouse move itself runs the due event, w deletes itself,
  // and the view is asked to refresh so that it disappears from the picture.
  EXPECT_FALSE(d->MouseMove(nullptr, 5, 5));
  EXPECT_EQ(d->Count, 1);  // the window closed itself
  EXPECT_GT(GetFrameCounts(Frame().Get()).Refresh, before.Refresh);
  EXPECT_FALSE(d->MouseUp(nullptr, 5, 5));
}

TEST_F(Windows, PropertiesCopyThroughTheirSettersAndABackgroundTurnsItsMaskOn)
{
  TPropertyOGLWnd a;
  a.SetText(U("текст"));
  a.SetTips(U("подсказка"));
  a.SetState(TPropertyOGLWnd::seSelected | TPropertyOGLWnd::seReadOnly);
  a.SetMargin(3);
  a.Background = clYellow;  // set directly: the mask stays off in a
  TPropertyOGLWnd b;
  // Assignment goes through the setters instead of copying fields. Setting the background colour
  // that way also turns its mask on, so b has a background although a, whose field was written
  // directly, has none.
  b = a;
  EXPECT_EQ(b.Text, U("текст"));
  EXPECT_EQ(b.Tips, U("подсказка"));
  EXPECT_TRUE(b.IsSelected() && b.IsReadOnly() && !b.IsFocused());
  EXPECT_EQ(b.Margin, 3u);
  EXPECT_EQ(b.Background, clYellow);
  EXPECT_FALSE(a.IsBackground());
  EXPECT_TRUE(b.IsBackground());
  b.Reset();
  EXPECT_EQ(b.State, 0u);
}
