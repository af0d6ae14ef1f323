// The application and its services: version, settings, message boxes and
// the scripted user, libraries, help, the nested loop, translation.
#include <dlfcn.h>

#include "HostFixture.h"

using namespace zrapi;

// A host built from options of its own stands beside the fixture's: the Build given there comes
// back as the fourth number, while the fixture's host reports 0 in that place.
TEST_F(HostTest, VersionIsTheConfiguredOne) {
  int a, b, c, d;
  app.GetSystemVersion(a, b, c, d);
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{25, 0, 0, 0}));
  HostOptions o;
  o.Build = 2693;
  Host other(o);
  other.App().GetSystemVersion(a, b, c, d);
  EXPECT_EQ(d, 2693);
}

TEST_F(HostTest, SettingsHandOutTheSessionDirectories) {
  ISystemSettingsPtr s = app.GetSystemSettings();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetDirectory(zrSystemPathProjects), FromUtf8(Projects().string()));
  EXPECT_EQ(s->GetDirectory(zrSystemPathUserState), FromUtf8(host.Options().UserStateDir.string()));
  // A path kind the host has no directory for gives an empty string, not a failure.
  EXPECT_TRUE(s->GetDirectory(42).empty());
}

// The question box as a library asks it: the interface lock is read, zeroed
// for the box and restored.
static int AskQuestion(IApplication& app, const std::wstring& text) {
  int lock = app.GetInterfaceLock();
  app.SetInterfaceLock(0);
  int answer = app.ShowMessageBox(text, L"QuvoVizIdav", zrMBIconQuestion | zrMBYesNo, 1);
  // Restored before the answer is handed back, so the box is recorded with lock 0 while the
  // application reads its old lock again afterwards.
  app.SetInterfaceLock(lock);
  return answer;
}

// This test makes its own host because the lock has to start at a value other than 0: only then do
// the zero seen by the box and the 3 read after it show both halves of the save and restore.
TEST(HostSession, QuestionAnsweredYesByTheScript) {
  HostOptions o;
  o.InterfaceLock = 3;
  Host host(o);
  host.User().QueueAnswer(zrAnswerYes);
  EXPECT_EQ(AskQuestion(host.App(), L"Продолжить?"), 6);
  auto boxes = host.User().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Продолжить?");
  EXPECT_EQ(boxes[0].Caption, "QuvoVizIdav");
  // The style is kept whole and also split: 32 | 4 = 36 gives icon 32 and buttons 4. The journal
  // below writes the same style as the decimal text "36".
  EXPECT_EQ(boxes[0].Style, 32 | 4);
  EXPECT_EQ(boxes[0].Icon, 32);
  EXPECT_EQ(boxes[0].Buttons, 4);
  EXPECT_EQ(boxes[0].Option, 1);
  EXPECT_EQ(boxes[0].InterfaceLock, 0);
  EXPECT_EQ(host.App().GetInterfaceLock(), 3);
  auto e = host.GetJournal().Last("IApplication", "ShowMessageBox");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Values, (std::vector<std::string>{"Продолжить?", "QuvoVizIdav", "36", "1"}));
  EXPECT_EQ(e->Result, "6");
}

// A queued answer serves one box. The first box takes the No, the second finds the queue empty and
// gets the default for its buttons, Yes. Defaults are held per button set, so the last call
// changes what a yes/no box answers.
TEST_F(HostTest, AnswersComeFromTheQueueThenTheDefaults) {
  host.User().QueueAnswer(zrAnswerNo);
  EXPECT_EQ(app.ShowMessageBox(L"q", L"c", zrMBIconQuestion | zrMBYesNo, 1), zrAnswerNo);
  EXPECT_EQ(app.ShowMessageBox(L"q", L"c", zrMBIconQuestion | zrMBYesNo, 1), zrAnswerYes);
  EXPECT_EQ(app.ShowMessageBox(L"i", L"c", zrMBIconInformation, 0), zrAnswerOk);
  host.User().SetDefaultAnswer(zrMBYesNo, zrAnswerNo);
  EXPECT_EQ(app.ShowMessageBox(L"q", L"c", zrMBIconQuestion | zrMBYesNo, 1), zrAnswerNo);
}

TEST_F(HostTest, HiddenMessagesAnswerByTheMode) {
  EXPECT_EQ(app.GetHideMessage(), zrHideMessageNo);
  app.SetHideMessage(zrHideMessageNoAns);
  host.User().QueueAnswer(zrAnswerYes);  // not taken: the box is not shown
  EXPECT_EQ(app.ShowMessageBox(L"q", L"c", zrMBIconQuestion | zrMBYesNo, 1), zrAnswerNo);
  app.SetHideMessage(zrHideMessageYes);
  EXPECT_EQ(app.ShowMessageBox(L"q", L"c", zrMBIconQuestion | zrMBYesNo, 1), zrAnswerYes);
  app.SetHideMessage(zrHideMessageNo);
  EXPECT_EQ(app.ShowMessageBox(L"q", L"c", zrMBIconQuestion | zrMBYesNo, 1), zrAnswerYes);  // the queued one
  auto boxes = host.User().Boxes();
  // Hidden boxes are recorded as well, in call order: two answered by the mode and flagged, then
  // the one shown.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(boxes[0].Hidden);
  EXPECT_FALSE(boxes[2].Hidden);
}

// A text without a translation comes back unchanged. The dictionary is fetched before the
// translation is set, so it has to look texts up at each call and not keep a copy from when it was
// handed out.
TEST_F(HostTest, DictionaryTranslatesWhatItKnows) {
  IZelmarDictionaryPtr d = app.GetDictionary();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Translate(L"Да"), L"Да");
  host.SetTranslation(L"Да", L"Yes");
  EXPECT_EQ(d->Translate(L"Да"), L"Yes");
}

TEST_F(HostTest, LibrariesGiveFontTitleResourcesAndHelp) {
  host.AddLibrary(L"/opt/lib/QuvoVizIdav.rtw", L"#Stamp", L"Штампы");
  host.SetResourceString(L"/opt/lib/QuvoVizIdav.rtw", 7, L"Текст 7");
  IProceduresLibrariesPtr libs = app.GetLibraryManager()->GetProceduresLibraries();
  ASSERT_TRUE(libs);
  EXPECT_EQ(libs->GetCount(), 1);
  // A file that was not added gives a null pointer, and a resource number without a string gives
  // an empty text further down.
  EXPECT_FALSE(libs->GetItemByFile(L"/opt/lib/Other.rtw"));
  IProceduresLibraryPtr lib = libs->GetItemByFile(L"/opt/lib/QuvoVizIdav.rtw");
  ASSERT_TRUE(lib);
  EXPECT_TRUE(IsSameObject(lib, libs->GetItem(0)));
  EXPECT_EQ(lib->GetFontName(), L"#Stamp");
  EXPECT_EQ(lib->GetTitle(), L"Штампы");
  IResourcesModulePtr res = lib->GetResourcesModule();
  EXPECT_EQ(res->LoadString(7), L"Текст 7");
  EXPECT_EQ(res->LoadString(8), L"");
  lib->ShowHelp(0, 1001);
  auto e = host.GetJournal().Last("IProceduresLibrary", "ShowHelp");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Values, (std::vector<std::string>{"0", "1001"}));
}

TEST_F(HostTest, NestedLoopsRunTheUsersActions) {
  IProceduresLibraryPtr lib = host.AddLibrary(L"/x/lib.rtw");
  ASSERT_TRUE(lib);
  std::vector<int> seen;
  // actions are taken in order by whichever loop runs innermost: the outer
  // process opens an inner one, which the user ends with 0; the user then
  // ends the outer one with 1
  host.User().QueueLoopAction([&] {
    seen.push_back(1);
    // This call runs inside the first action, so the inner loop takes the second action and
    // returns its 0, which is pushed after the 1. Back in the outer loop the third action ends it
    // with 1, before the fourth is reached.
    seen.push_back(lib->ExecuteLoop());
  });
  host.User().QueueLoopAction([&] { lib->ExitLoop(0); });
  host.User().QueueLoopAction([&] { lib->ExitLoop(1); });
  host.User().QueueLoopAction([&] { seen.push_back(99); });  // left for the next loop
  EXPECT_EQ(lib->ExecuteLoop(), 1);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  // The code 5 must not be kept for later: the next loop runs the leftover action, which pushes
  // 99, and then returns -1.
  lib->ExitLoop(5);  // no loop runs: nothing happens
  // when the actions run out, the loop ends with the walk-away code
  EXPECT_EQ(lib->ExecuteLoop(), -1);
  EXPECT_EQ(seen.back(), 99);
}

// Gives an address known to lie in the test's own module, which dladdr can name independently of
// the host.
static void MarkerInTest() {}

TEST_F(HostTest, ModulePathOfAnAddress) {
  IApplicationServicesPtr s = app.GetApplicationServices();
  ASSERT_TRUE(s);
  Dl_info info{};
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&MarkerInTest), &info));
  std::wstring exe = s->GetModulePath(reinterpret_cast<void*>(&MarkerInTest));
  // The loader may report the path as the program was started, relative or through a link, so it
  // is made canonical before comparing.
  EXPECT_EQ(exe, FromUtf8(std::filesystem::weakly_canonical(info.dli_fname).string()));
  std::wstring lib = s->GetModulePath(reinterpret_cast<void*>(&GetTransferService));
  EXPECT_NE(lib.find(L"libzrapi.so"), std::wstring::npos);
  EXPECT_EQ(s->GetModulePath(nullptr), L"");
}

TEST_F(HostTest, LibraryActionsReachTheLibrary) {
  // With no runner set the command is refused.
  EXPECT_FALSE(host.RunCommand(1));
  IZelmarLibraryActionsPtr actions = host.LibraryActions();
  std::vector<unsigned> ran;
  actions->SetRunCommand([&](unsigned id, zrRunCommandModeEnum) { ran.push_back(id); });
  // Writes only the enabled flag. That checked goes in as 5 and comes out as 0 shows the host
  // resets it before asking the library.
  actions->SetCommandState([](int id, bool& enabled, int&, std::wstring&) { enabled = id != 0; });
  actions->SetLibraryId([] { return 1000; });
  EXPECT_TRUE(host.RunCommand(307));
  EXPECT_EQ(ran, std::vector<unsigned>{307});
  bool enabled;
  int checked = 5;
  std::wstring reason = L"x";
  EXPECT_TRUE(host.CommandState(201, enabled, checked, reason));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(checked, 0);  // the host's default, left as it was
  EXPECT_EQ(host.LibraryId(), 1000);
  host.ForgetLibraryActions();
  EXPECT_FALSE(host.HasCommandRunner());
  EXPECT_EQ(host.LibraryId(), 0);
}

TEST_F(HostTest, ProgressIsJournaled) {
  IProgressBarPtr bar = app.GetProgressBar();
  bar->Start(0, 100, L"Генерация 2D", true);
  bar->SetPosition(3);
  bar->Stop(100, L"", true);
  // Searching by interface alone returns the calls of its members in order: Start, SetPosition,
  // Stop.
  auto starts = host.GetJournal().Find("IProgressBar");
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0].Values, (std::vector<std::string>{"0", "100", "Генерация 2D", "true"}));
  EXPECT_EQ(starts[1].Member, "SetPosition");
}

TEST_F(HostTest, HostCommandsRunThroughTheTestsHandler) {
  // Refused, yet still journaled, which is why three calls are found below and command 41 is at
  // index 1.
  EXPECT_FALSE(app.ExecuteCommand(40));  // the host knows no command of its own
  std::vector<int> ran;
  host.SetCommandHandler([&](int id) {
    ran.push_back(id);
    return id == 41;
  });
  EXPECT_TRUE(app.ExecuteCommand(41));
  EXPECT_FALSE(app.ExecuteCommand(42));
  EXPECT_EQ(ran, (std::vector<int>{41, 42}));
  auto calls = host.GetJournal().Find("IApplication", "ExecuteCommand");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].Values, (std::vector<std::string>{"41"}));
  EXPECT_EQ(calls[1].Result, "true");
  // The injected failure answers before the handler is asked: 41 would give true, but the result
  // is false and the list of commands run stays at two.
  host.GetFailures().Inject("IApplication", "ExecuteCommand", FailMode::False);
  EXPECT_FALSE(app.ExecuteCommand(41));
  EXPECT_EQ(ran.size(), 2u);
}
