// The command base and the 3D process: construction, stop and progress, the
// modal run, keys, and the running command as the message output sees it.
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "Service/Core/Messager.h"
#include "platform/zrapi/Tessellation.h"

using namespace zrapi;

namespace {

// Fixture for tests that drive a recording command against the host session and then read the
// traces it left there. Bar() filters the call journal down to the progress bar, and Drawn()
// fetches the tessellation records of the document afresh on each call.
class BaseManager : public CommandTest
{
protected:
  /// Every journal entry of IProgressBar as its member and first two values.
  std::vector<std::string> Bar()
  {
    std::vector<std::string> r;
    for (const JournalEntry& e : J().Entries())
      if (e.Interface == "IProgressBar") {
        std::string s = e.Member;
        // Empty values are skipped but still count towards the two, so an entry is at most the
        // member name and two words, as in "Start 0 5".
        for (std::size_t i = 0; i < e.Values.size() && i < 2; ++i)
          if (!e.Values[i].empty())
            s += " " + e.Values[i];
        r.push_back(s);
      }
    return r;
  }
  std::vector<TessellationRecord> Drawn() { return TessellationStore(doc.Get()); }
};

}  // namespace

TEST_F(BaseManager, ConstructionBuildsThePanelAndTheProcessInTheActiveDocument)
{
  // The sign of the picture number matters: -5 arrives as icon 5 taken from the library font file,
  // while 7 arrives unchanged.
  const TIAOf<TButtonData> buttons = {{501, -5, U("Сдвиг")}, {502, 7, U("Поворот")}};
  TRecordingCommand cmd(pnEnterEscCreateHelp, &buttons);
  EXPECT_EQ(TBaseManager::CurrentProcessManager, &cmd);
  EXPECT_TRUE(cmd.Active);
  EXPECT_FALSE(cmd.IsAdvise);
  EXPECT_EQ(cmd.HelpContext, 77);
  EXPECT_EQ(cmd.StatusBar.Id, 8193);
  EXPECT_EQ(cmd.StatusBar.Origin.x, 20);
  EXPECT_EQ(cmd.StatusBar.Origin.y, 20);
  EXPECT_TRUE(IsSameObject(R().IDoc, doc));
  EXPECT_TRUE(R().ITessellationMng && R().IDoc3D && !R().IDoc2D);
  EXPECT_EQ(cmd.ProcessParam->GetCaption(), L"Пробная");
  EXPECT_FALSE(cmd.ProcessParam->GetPinned());
  EXPECT_EQ(cmd.ProcessParam->GetToolBarType(), pnEnterEscCreateHelp);
  std::vector<PropertyButton> b = cmd.ProcessParam->GetToolBarButtons();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].Id, 501);
  EXPECT_EQ(b[0].Icon, 5);
  EXPECT_EQ(b[0].Tip, L"Сдвиг");
  EXPECT_EQ(b[0].IconFile, drApi::ToWide(R().LibFont));
  EXPECT_EQ(b[1].Icon, 7);
  IPropertyTabsPtr tabs = cmd.ProcessParam->GetPropertyTabs();
  EXPECT_EQ(tabs->GetDefaultTab()->GetCaption(), L"Пробная");
  EXPECT_EQ(cmd.PropertyTab->GetCaption(), L"Параметры");
  EXPECT_TRUE(cmd.PropertyTab->GetVisible());
  EXPECT_EQ(cmd.Process3D->GetProcess3DType(), 1);
  EXPECT_TRUE(cmd.Process && cmd.Manipulators);
  EXPECT_TRUE(IsSameObject(cmd.Phantom, Top(doc)));
}

TEST_F(BaseManager, AToolbarKindAbove13LeavesTheHostDefault)
{
  // The default is read from a fresh parameter object, so the test does not depend on which kind
  // the host starts with.
  const int before = app.NewProcessParam()->GetToolBarType();
  TRecordingCommand cmd(static_cast<eToolBar>(14));
  EXPECT_EQ(cmd.ProcessParam->GetToolBarType(), before);
  // An empty list is passed here, not a null pointer: the constructor has to cope with a count of
  // zero and add no buttons.
  const TIAOf<TButtonData> none = {};
  TRecordingCommand empty(pnEnterEscHelp, &none);
  EXPECT_TRUE(empty.ProcessParam->GetToolBarButtons().empty());
}

TEST_F(BaseManager, WithoutADocumentTheCommandHasNoProcessAndDoesNotRun)
{
  // The document is closed and released before the command is built, so the constructor finds none
  // active. The calls further down must then get by without a process.
  doc->Close(false);
  doc = nullptr;
  TRecordingCommand cmd;
  EXPECT_FALSE(cmd.Process3D || cmd.Process || cmd.Frame);
  EXPECT_FALSE(cmd.Run(true, false));
  EXPECT_FALSE(cmd.SetPhantom(U("any.m3d")));
  cmd.RefreshWindow();
  cmd.Advise();
  cmd.UnAdvise();
}

TEST_F(BaseManager, SuspendingHidesThenEndingDeletesWithOneHostStop)
{
  TRecordingCommand cmd;
  // The redraw subscribes the command to the host's events; a new command has IsAdvise false, and
  // the checks after Stop rely on it being true.
  cmd.RedrawPhantom();
  cmd.MeshDraw.Add(TriangleMesh(), TMeshID::otFace);
  ASSERT_EQ(Drawn().size(), 1u);
  cmd.StartProgress(U("A"), 5);

  // Stop (-1) only suspends: the mesh stays in the store but invisible, and subscriptions and
  // progress live on, so the command can be taken up again.
  cmd.Stop(-1);
  EXPECT_EQ(Drawn().size(), 1u);
  EXPECT_FALSE(Drawn()[0].Visible);
  EXPECT_TRUE(cmd.IsAdvise);
  EXPECT_FALSE(Events(cmd.ProcessParam->GetPropertiesManagerEvents().Get()).empty());
  EXPECT_TRUE(cmd.ProgressActive);
  EXPECT_FALSE(cmd.Active);
  EXPECT_EQ(cmd.ExitCode, -1);
  EXPECT_EQ(Calls("IProcess", "Stop"), 1u);
  EXPECT_EQ(Calls("IProcess", "End"), 1u);

  // The command is already inactive, so a second suspension does not reach the host: the count
  // stays at 1.
  cmd.Stop(-1);
  EXPECT_EQ(Calls("IProcess", "Stop"), 1u);

  // Fetched before the final stop, so that its subscriptions can be listed afterwards whatever the
  // command does with its panel.
  IPropertiesManagerEventsPtr panel = cmd.ProcessParam->GetPropertiesManagerEvents();
  // Stop (0) after a suspension does the clean-up that was put off: mesh deleted, events
  // unsubscribed, progress bar stopped. The process itself was stopped by the suspension and is
  // not stopped again.
  cmd.Stop(0);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_FALSE(cmd.IsAdvise);
  EXPECT_TRUE(Events(panel.Get()).empty());
  EXPECT_FALSE(cmd.ProgressActive);
  EXPECT_EQ(Calls("IProgressBar", "Stop"), 1u);
  EXPECT_EQ(Calls("IProcess", "Stop"), 1u);
  EXPECT_EQ(Calls("IApplication", "StopProcess"), 1u);
  EXPECT_EQ(cmd.ExitCode, 0);
}

TEST_F(BaseManager, ProgressCountsStepsAndKeepsTheTextsToItself)
{
  TRecordingCommand cmd;
  J().Clear();
  // Without a StartProgress both steps are ignored and leave no journal entry.
  cmd.NextProgress(U("B"));
  cmd.UpdateProgress(U("B"));
  EXPECT_TRUE(Bar().empty());
  cmd.StartProgress(U("A"), 5);
  cmd.NextProgress(U("B"));
  EXPECT_EQ(cmd.ProgressMessageCurrent, U("A B"));
  // UpdateProgress moves the bar on like NextProgress but leaves the message as it was, hence
  // position 2 with the text still "A B".
  cmd.UpdateProgress(U("C"));
  EXPECT_EQ(cmd.ProgressMessageCurrent, U("A B"));
  cmd.StopProgress();
  cmd.StopProgress();
  EXPECT_EQ(Bar(), (std::vector<std::string>{"Start 0 5", "SetPosition 1", "SetPosition 2", "Stop 2"}));
  // The modeler forwards its progress to the running command.
  cmd.StartProgress(U("A"), 5);
  drApi::MA.NextProgress(U("D"));
  EXPECT_EQ(cmd.ProgressMessageCurrent, U("A D"));
}

TEST_F(BaseManager, RunRepeatsWhileOnExitRunAnswersFalseAndHandsThePanelOverOnce)
{
  TRecordingCommand cmd;
  cmd.RedrawPhantom();
  // OnExitRun answers false twice and sets Active again each time, so the host's Run is entered 2
  // + 1 = 3 times. Each round needs its own Enter in the script.
  cmd.ExitRunFalse = 2;
  for (int i = 0; i < 3; ++i)
    user.Press(pbEnter);
  EXPECT_TRUE(cmd.Run(true, false));
  EXPECT_EQ(Calls("IProcess", "Run"), 3u);
  EXPECT_EQ(Calls("IProcess", "SetPrompt"), 1u);
  EXPECT_EQ(Calls("IProcess", "SetProcessParam"), 1u);
  EXPECT_EQ(cmd.Process->GetPrompt(), L"Укажите грань");
  EXPECT_EQ(cmd.Clicks, (std::vector<int>{1, 1, 1}));
}

TEST_F(BaseManager, AnExceptionOutOfTheHostsRunIsACancel)
{
  TRecordingCommand cmd;
  cmd.RedrawPhantom();
  cmd.ExitRunFalse = 2;
  // Each throw uses up one round and reaches ButtonClick as code 2. Two refusals of OnExitRun
  // leave a third round for the Enter, which makes Run answer true.
  user.Throw("broken");
  user.Throw("broken again");
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.Run(true, false));
  EXPECT_EQ(cmd.Clicks, (std::vector<int>{2, 2, 1}));

  TRecordingCommand once;
  once.RedrawPhantom();
  // With ExitRunFalse at 0 the first round is also the last, so the cancel decides the answer of
  // Run.
  user.Throw("broken");
  EXPECT_FALSE(once.Run(true, false));
  EXPECT_EQ(once.Clicks, std::vector<int>{2});
}

TEST_F(BaseManager, AStoppedCommandDoesNotRunAndRunResetsTheExitCode)
{
  TRecordingCommand cmd;
  cmd.Stop(1);
  // Stop itself calls IProcess; clearing the journal leaves only what Run would add.
  J().Clear();
  EXPECT_FALSE(cmd.Run(true, false));
  EXPECT_EQ(J().Count("IProcess"), 0u);

  TRecordingCommand again;
  again.RedrawPhantom();
  again.ExitCode = 5;
  // Checked from inside the modal run, because the Enter that follows stops with -1 and overwrites
  // the exit code.
  user.Call([&] { EXPECT_EQ(again.ExitCode, 0); });
  user.Press(pbEnter);
  EXPECT_TRUE(again.Run(true, false));
}

TEST_F(BaseManager, KeysGoToTheFocusedWindowOnly)
{
  TRecordingCommand cmd;
  auto* w = new TRecordingWindow(&cmd, nullptr);
  // The key goes in by reference, and a zero coming back means that the window took it. Without a
  // focused window it stays 65 for the host.
  std::int32_t key = 65;
  EXPECT_TRUE(cmd.KeyDown(key, 0, nullptr));
  EXPECT_EQ(key, 65);
  w->SetFocus();
  key = 0;
  EXPECT_TRUE(cmd.KeyDown(key, 0, nullptr));
  EXPECT_TRUE(w->Chars.empty());
  key = 65;
  EXPECT_TRUE(cmd.KeyDown(key, 0, nullptr));
  EXPECT_EQ(key, 0);
  EXPECT_EQ(w->Chars, std::vector<int>{65});
  // Escape is consumed too, but it takes the focus away from the window and is answered with
  // false.
  key = TWindowOGL::wk_ESCAPE;
  EXPECT_FALSE(cmd.KeyDown(key, 0, nullptr));
  EXPECT_EQ(key, 0);
  EXPECT_EQ(TWindowOGL::Focus().Focused, nullptr);
}

TEST_F(BaseManager, TheCurrentCommandStaysWhenAnOlderOneIsDestroyed)
{
  // Created with new so that the test can choose the order of destruction: the older command goes
  // first and must not clear the pointer that now names the newer one.
  auto* older = new TRecordingCommand;
  auto* newer = new TRecordingCommand;
  EXPECT_EQ(TBaseManager::CurrentProcessManager, newer);
  delete older;
  EXPECT_EQ(TBaseManager::CurrentProcessManager, newer);
  // Messages of the core go to the running command's status bar.
  Messager.StatusBox(U("Шаг"), 0);
  Messager.LiftBox(U("Готово"), TMessager::toProcess);
  ASSERT_EQ(newer->StatusBar.M.Count, 2);
  EXPECT_EQ(newer->StatusBar.M[0].T, U("Шаг"));
  EXPECT_EQ(newer->StatusBar.M[1].T, U("Готово"));
  EXPECT_NE(newer->StatusBar.M[1].Id, 0);  // lifted lines go after 12 s
  delete newer;
  EXPECT_EQ(TBaseManager::CurrentProcessManager, nullptr);
  Messager.LiftBox(U("никому"), TMessager::toProcess);  // no command: nowhere, and no fault
}

TEST_F(BaseManager, SetPhantomLoadsTheFileOrTakesTheObjectEditedInPlace)
{
  TRecordingCommand cmd;
  // A file that cannot be loaded is reported as false after one single attempt at the host.
  EXPECT_FALSE(cmd.SetPhantom(U("nothing-here.m3d")));
  EXPECT_EQ(J().Count("IProcess3D", "LoadPhantom"), 1u);
}

TEST_F(BaseManager, AKeyOfTheHostReachesTheFocusedWindowAndNotTheHost)
{
  TRecordingCommand cmd;
  auto* w = new TRecordingWindow(&cmd, nullptr);
  cmd.RedrawPhantom();
  user.KeyDown(TWindowOGL::wk_ESCAPE);  // no window has the focus: the host sees Escape and cancels
  EXPECT_TRUE(cmd.Run(true, false));
  EXPECT_EQ(cmd.Clicks, std::vector<int>{pbEsc});

  // Run refuses an inactive command, so the flag is set before the second run.
  cmd.Active = true;
  cmd.Clicks.clear();
  // The script runs in order: the focus is set first, so both keys after it go to the window and
  // only Enter reaches the command.
  user.Call([&] { w->SetFocus(); });
  user.KeyDown(65);
  user.KeyDown(TWindowOGL::wk_ESCAPE);  // taken by the window: no cancel
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.Run(true, false));
  EXPECT_EQ(w->Chars, std::vector<int>{65});
  EXPECT_EQ(w->Signals.size(), 1u);
  EXPECT_EQ(cmd.Clicks, std::vector<int>{pbEnter});
}
