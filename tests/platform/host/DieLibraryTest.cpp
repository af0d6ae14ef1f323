// The built die library as the host loads it: what it exports, its entry,
// its library actions, its command runner and its registrator, seen from
// the host's side only.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "platform/host/HostProgram.h"
#include "platform/host/Library.h"
#include "platform/zrapi/core/HostState.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"

using namespace zrhost;

namespace {

// The text is compared whole with the box the library shows, so a change of one character on the
// library's side fails AnotherHostVersionIsShownOnceAndTheCommandRuns.
const char* const VersionMessage = "Версия ЗЕЛМАР отличается от версии библиотеки(плагина)";

/// The host options of a version.
zrapi::HostOptions Version(int Major, int Minor, int Release, int Build) {
  zrapi::HostOptions o;
  o.Major = Major;
  o.Minor = Minor;
  o.Release = Release;
  o.Build = Build;
  return o;
}

/// A copy of the built library in a folder of its own, beside a
/// "Details.tb" of random bytes, loaded into a host and entered.
class DieLibrary {
 public:
  // A constructor cannot hold gtest's ASSERT macros, which return from the function. A failure is
  // therefore recorded with EXPECT and left in `loaded` and `entered`, which each test asserts
  // before it goes on.
  explicit DieLibrary(zrapi::Host& h) : host(h) {
    dir = std::filesystem::path(host.Options().TemporaryDir) / "library";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(VIZIDAV_PATH, dir / "QuvoVizIdav.rtw",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream tb(dir / "Details.tb", std::ios::binary);
    // The seed is fixed, so every run writes the same 4096 bytes and a failure can be repeated.
    std::mt19937 random(83);
    for (int i = 0; i < 4096; ++i) tb.put(static_cast<char>(random()));
    // Closed before the load, so that the bytes are on disk by the time the library could look for
    // them.
    tb.close();
    std::string error;
    loaded = lib.Load(dir / "QuvoVizIdav.rtw", error);
    EXPECT_TRUE(loaded) << error;
    // Without a loaded library there is no entry to call; `entered` stays false.
    if (!loaded) return;
    host.AddLibrary(zrapi::FromUtf8(lib.Path().string()), L"#Stamp", L"QuvoVizIdav");
    entered = lib.Entry()(host.App(), *host.LibraryActions().Get());
  }
  ~DieLibrary() {
    // The order matters: the actions the host keeps lead into the library's code, so the documents
    // and the actions go while that code is still loaded, and the library is closed last.
    host.CloseAllDocuments();
    host.ForgetLibraryActions();
    lib.Close();
  }

  // Only a reference, used again by the destructor: the host must be declared before the
  // DieLibrary, as the tests do, so that it is destroyed after it.
  zrapi::Host& host;
  std::filesystem::path dir;
  LoadedLibrary lib;
  // `entered` is what the entry returned and is set only past a successful load, so a test that
  // asserts it needs no check of `loaded`.
  bool loaded = false, entered = false;
};

class DieLibraryTest : public ::testing::Test {
 protected:
  // Counts the calls journalled since the last Clear(). The tests clear the journal after their
  // set-up, so that loading and preparing calls stay out of the figures.
  std::size_t Count(zrapi::Host& h, const char* iface, const char* member) { return h.GetJournal().Count(iface, member); }
  static std::vector<std::string> Boxes(zrapi::Host& h) {
    std::vector<std::string> r;
    for (const auto& b : h.User().Boxes()) r.push_back(b.Text);
    return r;
  }
};

TEST_F(DieLibraryTest, ExportsItsEntryExitAndRegistratorAndNothingElse) {
  // RTLD_NOW binds every function at once, so an unresolved one fails here and not at its first
  // call. RTLD_LOCAL keeps the library's names out of the test program's global scope.
  void* h = dlopen(VIZIDAV_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(h) << dlerror();
  for (const char* name : {"LoadZelmarLibrary", "UnloadZelmarLibrary", "getRegistrator"})
    EXPECT_TRUE(dlsym(h, name)) << name;
  // Neither the die's classes nor the framework linked into the library.
  for (const char* name : {"simpleReg", "_ZN12TDieAnalysisC1Ev", "_ZN11TPluginsReg9RegPluginEPN5zrapi9IRegistryE",
                           "_Z10RunCommandjN5zrapi20zrRunCommandModeEnumE", "_ZN5drApi2MAE", "_Z11CommandTablev"})
    EXPECT_FALSE(dlsym(h, name)) << name;
  dlclose(h);

  // The dynamic symbol table holds no other definition of the library's own.
  std::string command = std::string("nm -D --defined-only ") + VIZIDAV_PATH;
  FILE* p = popen(command.c_str(), "r");
  ASSERT_TRUE(p);
  std::set<std::string> defined;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string address, type, name;
    // A line of nm reads address, type, name. Absolute symbols (type A) are left out, and a
    // version suffix is cut: "getRegistrator@@V" gives "getRegistrator". Without an '@' find
    // returns npos and substr keeps the whole name.
    if (in >> address >> type >> name && type != "A") defined.insert(name.substr(0, name.find('@')));
  }
  // The status is that of nm itself: popen succeeds even when the shell finds no such command.
  ASSERT_EQ(pclose(p), 0);
  EXPECT_EQ(defined, (std::set<std::string>{"LoadZelmarLibrary", "UnloadZelmarLibrary", "getRegistrator"}));
}

TEST_F(DieLibraryTest, TheEntryReadsNoCatalogueAndHandsOverItsActions) {
  zrapi::Host host;
  DieLibrary die(host);
  ASSERT_TRUE(die.loaded);
  EXPECT_TRUE(die.entered);  // the random catalogue is not read at load
  EXPECT_TRUE(Boxes(host).empty());
  const zrapi::Journal& j = host.GetJournal();
  const std::size_t run = j.IndexOf("IZelmarLibraryActions", "SetRunCommand");
  const std::size_t state = j.IndexOf("IZelmarLibraryActions", "SetCommandState");
  const std::size_t id = j.IndexOf("IZelmarLibraryActions", "SetLibraryId");
  ASSERT_NE(id, zrapi::Journal::npos);
  EXPECT_LT(run, state);
  EXPECT_LT(state, id);
  EXPECT_EQ(host.LibraryId(), 1000);
  bool enabled = false;
  // 3 and "why" are marks: both must survive the two State calls below, which shows that neither
  // wrote them. `enabled` is turned true by 201 first, so its false after 4711 comes from the
  // second call.
  int checked = 3;
  std::wstring reason = L"why";
  ASSERT_TRUE(host.State()->State);
  // The host's copy, as handed over: the library's commands are offered,
  // an id it has no command for is not.
  host.State()->State(201, enabled, checked, reason);
  EXPECT_TRUE(enabled);
  host.State()->State(4711, enabled, checked, reason);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(checked, 3);
  EXPECT_EQ(reason, L"why");
}

TEST_F(DieLibraryTest, HelpRunsBetweenTheSavedAndRestoredHostState) {
  zrapi::Host host(Version(25, 0, 0, 0));
  DieLibrary die(host);
  ASSERT_TRUE(die.entered);
  host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
  // Set before the journal is cleared, so the only SetHideMessage calls found below are the
  // command's own.
  host.App().SetHideMessage(zrapi::zrHideMessageNoAns);
  host.GetJournal().Clear();
  EXPECT_NO_THROW(host.RunCommand(993));
  const zrapi::Journal& j = host.GetJournal();
  std::vector<std::string> hide;
  for (const auto& e : j.Find("IApplication"))
    if (e.Member == "GetHideMessage") hide.push_back("get");
    else if (e.Member == "SetHideMessage") hide.push_back(e.Values.at(0));
  // One read of the mode, then two settings: the command's own mode for the run, and the one put
  // back after it.
  EXPECT_EQ(hide, (std::vector<std::string>{"get", "2", "1"}));
  auto help = j.Find("IProceduresLibrary", "ShowHelp");
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].Values, (std::vector<std::string>{"0", "0"}));
  auto toolbar = j.Find("IZelmarDocument", "SetToolbarSet");
  ASSERT_EQ(toolbar.size(), 1u);
  EXPECT_EQ(toolbar[0].Values.at(0), "Revirev_uzorAvoVazI3Z");
  EXPECT_LT(j.IndexOf("IProceduresLibrary", "ShowHelp"), j.IndexOf("IZelmarDocument", "SetToolbarSet"));
  EXPECT_EQ(Count(host, "IZelmarError", "ResetError"), 1u);
  EXPECT_TRUE(Boxes(host).empty());

  // No active document: the same without the toolbar set; an unknown id
  // runs nothing.
  host.CloseAllDocuments();
  host.GetJournal().Clear();
  host.RunCommand(993);
  host.RunCommand(777);
  EXPECT_EQ(Count(host, "IProceduresLibrary", "ShowHelp"), 1u);
  EXPECT_EQ(Count(host, "IZelmarDocument", "SetToolbarSet"), 0u);
  // One reset for each RunCommand: the unknown id 777 passes through the same runner and resets
  // the error too, though it shows no help.
  EXPECT_EQ(Count(host, "IZelmarError", "ResetError"), 2u);
  EXPECT_EQ(host.App().GetHideMessage(), zrapi::zrHideMessageNoAns);
}

TEST_F(DieLibraryTest, AnotherHostVersionIsShownOnceAndTheCommandRuns) {
  // The first pair differs in the major number, the second in the build number alone, the third is
  // the version that brings no box. Each turn has a new host, so boxes do not add up between them.
  for (const auto& [version, shown] : {std::pair{Version(26, 0, 0, 0), true}, std::pair{Version(25, 0, 0, 1), true},
                                       std::pair{Version(25, 0, 0, 0), false}}) {
    zrapi::Host host(version);
    DieLibrary die(host);
    ASSERT_TRUE(die.entered);
    host.RunCommand(993);
    EXPECT_EQ(Count(host, "IProceduresLibrary", "ShowHelp"), 1u) << version.Major << "." << version.Build;
    EXPECT_EQ(Boxes(host), shown ? std::vector<std::string>{VersionMessage} : std::vector<std::string>{});
  }
}

TEST_F(DieLibraryTest, AFailingVersionQueryDoesNotReachTheHost) {
  zrapi::Host host;
  DieLibrary die(host);
  ASSERT_TRUE(die.entered);
  host.App().SetHideMessage(zrapi::zrHideMessageYes);
  // Injected after the entry, so the exception arises within the command. The runner must hold it
  // back and still reset the error and restore the mode.
  host.GetFailures().Inject("VI", "GetVerInfo", zrapi::FailMode::Throw);
  host.GetJournal().Clear();
  EXPECT_NO_THROW(host.RunCommand(993));
  EXPECT_EQ(Count(host, "IZelmarError", "ResetError"), 1u);
  EXPECT_EQ(host.App().GetHideMessage(), zrapi::zrHideMessageYes);
}

TEST_F(DieLibraryTest, RegistersItsTenOperationTypesInOrder) {
  zrapi::Host host;
  DieLibrary die(host);
  ASSERT_TRUE(die.entered);
  // Registrator() gives the exported function; the second pair of brackets calls it.
  zrapi::IRegistrator* reg = die.lib.Registrator()();
  ASSERT_TRUE(reg);
  host.GetJournal().Clear();
  // A null registry must be borne and nothing registered.
  reg->RegPlugin(nullptr);
  EXPECT_EQ(Count(host, "IRegistry", "RegisterPlugin"), 0u);
  reg->RegPlugin(host.OperationRegistry());
  std::vector<std::string> types;
  for (const auto& e : host.GetJournal().Find("IRegistry", "RegisterPlugin")) {
    types.push_back(e.Values.at(0));
    EXPECT_EQ(e.Result, "true");
  }
  // Compared as a vector, so the order and the number of the types count as well as their ids.
  EXPECT_EQ(types, (std::vector<std::string>{
                       "10b6f409-46be-40ee-ad8d-d38c62a9f4c3", "f45e3395-79bd-4407-b946-4a98a773bcc8",
                       "4a244b5c-a118-4ddd-aafc-2ec2123b3811", "1babfd2e-61f4-4551-bbfb-1122fb658ef7",
                       "dfc633b1-a6ac-4a65-8774-f4e7a56825ee", "bc61eaa6-5824-42c1-a2ed-10219123a53e",
                       "2bd3a225-2947-4222-8331-bf6e8f2b0a66", "5b0a2883-cb55-4867-8a7e-07e075b907ed",
                       "e095e4d6-ef1f-4324-9b76-e0bc5b13cd0c", "50bd4cbe-a1a8-48e1-b307-6e8dcae950cd"}));
}

TEST_F(DieLibraryTest, TheMainJobGetsPastTheEntryAndItsCommandsRun) {
  zrapi::Host host;
  std::ostringstream out, err;
  std::string error;
  std::optional<Options> o = ParseArguments(
      {VIZIDAV_PATH, "--open", std::string(ZV_SAMPLE_PARTS) + "/M3.step", "--run", "201", "--run", "304", "--run", "305",
       "--run", "307"},
      error);
  ASSERT_TRUE(o) << error;
  // A refused command is no failure of the job: the refusals go to `out`, while the exit code
  // stays exitOk and `err` empty.
  EXPECT_EQ(RunHost(*o, host, out, err), exitOk) << err.str();
  EXPECT_EQ(err.str(), "");
  // One for each of the four commands, the refused ones included.
  EXPECT_EQ(host.GetJournal().Count("IZelmarDocument", "SetToolbarSet"), 4u);
  // A part read from STEP has no file name yet: the analysis refuses it and
  // the chain refuses the later stages.
  EXPECT_NE(out.str().find("Документ (деталь) не имеет имени"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Команда Полоса невозможна до команды Анализ !"), std::string::npos);
}

TEST_F(DieLibraryTest, TheMainJobOnASavedPartWalksTheChain) {
  zrapi::Host host;
  const std::filesystem::path dir = std::filesystem::path(host.Options().TemporaryDir) / "mainjob";
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "ok.txt";
  // The temporary stream is destroyed at the end of the statement, so the script is written out
  // before RunHost reads it. Its two presses serve the first two pages; the third finds none left.
  std::ofstream(script) << "press ok\npress ok\n";
  std::ostringstream out, err;
  std::string error;
  std::optional<Options> o = ParseArguments(
      {VIZIDAV_PATH, "--open", std::string(ZV_SAMPLE_PARTS) + "/M3.step", "--save-as", (dir / "M3.m3d").string(),
       "--script", script.string(), "--run", "201", "--run", "304", "--run", "305", "--run", "307"},
      error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(RunHost(*o, host, out, err), exitOk) << err.str();
  // The analysis goes into the technology copy beside the part; the strip of
  // the bent part is a blank; the punch page is cancelled, so the package
  // still has no punch.
  EXPECT_TRUE(std::filesystem::exists(dir / "M3-99.a3d"));
  const std::string text = out.str();
  EXPECT_EQ(text.find("не имеет имени"), std::string::npos) << text;
  EXPECT_NE(text.find("Деталь не плоская !Проектирование Полосы невозможно! Используем как заготовку!"),
            std::string::npos) << text;
  EXPECT_NE(text.find("Команда Пакет невозможна до команды Пуансон !"), std::string::npos) << text;
  // Commands 201, 304 and 305 each run a process; 307 is refused before it starts one.
  EXPECT_EQ(host.GetJournal().Count("IProcess", "Run"), 3u);
}

}  // namespace
