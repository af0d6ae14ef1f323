// The library's entry, its command runner on toy dispatch entries, the
// command-state query and identifier, and the registrator on toy operation
// classes.
#include "VizIdav/DieSource/Entry/LibraryEntry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "Service/Core/TextBase.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"

#include "platform/p7k/PkAttribute.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/core/HostState.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"

namespace zrapi {
/// A host version as the test lists show it.
void PrintTo(const HostOptions& O, std::ostream* Out)
{
  *Out << O.Major << '.' << O.Minor << '.' << O.Release << '.' << O.Build;
}
}  // namespace zrapi

namespace {

const char* const VersionMessage = "Версия ЗЕЛМАР отличается от версии библиотеки(плагина)";

/// A host of the given version with the library's entry done in this
/// process; the dispatch table and the operation list are the test's.
class LibraryTest : public ::testing::Test
{
protected:
  explicit LibraryTest(zrapi::HostOptions Options = {}) : host(Options), app(host.App()) {}

  void SetUp() override
  {
    zrapi::IApplicationServicesPtr services = app.GetApplicationServices();
    host.AddLibrary(services->GetModulePath(&drApi::MA), L"#Stamp", L"Die");
    ASSERT_TRUE(EnterLibrary(app, *host.LibraryActions().Get()));
  }
  void TearDown() override
  {
    CommandTable().clear();
    PluginClasses().clear();
    host.ForgetLibraryActions();
    drApi::MA.Unbind();
    SetControlModel(nullptr);
    ABaseDetail.Reset();
  }

  /// Runs command Id through the callable the host was handed.
  void Run(unsigned Id)
  {
    host.GetJournal().Clear();
    EXPECT_NO_THROW(host.RunCommand(Id));
  }
  std::size_t Count(const char* Iface, const char* Member) { return host.GetJournal().Count(Iface, Member); }
  std::vector<std::string> Boxes()
  {
    std::vector<std::string> r;
    for (const auto& b : host.User().Boxes())
      r.push_back(b.Text);
    return r;
  }
  /// The values of the hide-mode calls of the last command, in order:
  /// "get" for a read, the mode for a set.
  std::vector<std::string> HideCalls()
  {
    std::vector<std::string> r;
    for (const auto& e : host.GetJournal().Find("IApplication"))
      if (e.Member == "GetHideMessage")
        r.push_back("get");
      else if (e.Member == "SetHideMessage")
        r.push_back(e.Values.at(0));
    return r;
  }

  zrapi::Host host;
  zrapi::IApplication& app;
};

TEST_F(LibraryTest, TheEntryPointsTheCatalogueAndTheHelpIntoTheLibraryDirectoryAndHandsOverItsActions)
{
  const Str dir = drApi::MA.R3->Path;
  ASSERT_FALSE(dir.Empty());
  EXPECT_EQ(dir.toUtf8().back(), '/');
  const std::string catalogue = (ABaseDetail.Path + ABaseDetail.FileName).toUtf8();
  EXPECT_EQ(catalogue, dir.toUtf8() + "Details.tb");
  EXPECT_EQ(catalogue.find("//"), std::string::npos);
  EXPECT_EQ(catalogue.find('\\'), std::string::npos);
  EXPECT_FALSE(ABaseDetail.Active);  // not read at load

  EXPECT_EQ(&ControlModel, &DieControlModel);
  EXPECT_EQ(ControlModel.ExecutePath.toUtf8(), dir.toUtf8());
  EXPECT_EQ(ControlModel.HelpFile.toUtf8(), dir.toUtf8() + "ZuzuvarEzad.ido");

  const zrapi::Journal& j = host.GetJournal();
  const std::size_t run = j.IndexOf("IZelmarLibraryActions", "SetRunCommand");
  const std::size_t state = j.IndexOf("IZelmarLibraryActions", "SetCommandState");
  const std::size_t id = j.IndexOf("IZelmarLibraryActions", "SetLibraryId");
  ASSERT_NE(id, zrapi::Journal::npos);
  EXPECT_LT(run, state);
  EXPECT_LT(state, id);

  EXPECT_EQ(host.LibraryId(), 1000);
  ASSERT_TRUE(host.State()->State);
  // A command of the library's table is offered; an id it has no command
  // for is not.
  CommandTable()[201] = [] {};
  for (auto [command, offered] : {std::pair{201, true}, {4711, false}, {-1, false}}) {
    bool enabled = !offered;
    int checked = 3;
    std::wstring reason = L"why";
    host.State()->State(command, enabled, checked, reason);  // the host's copy, as handed over
    EXPECT_EQ(enabled, offered) << command;
    EXPECT_EQ(checked, 3);
    EXPECT_EQ(reason, L"why");
  }
}

TEST_F(LibraryTest, ACommandRunsBetweenTheSavedAndRestoredHostStateAndShowsTheToolbarSetAgain)
{
  int runs = 0;
  CommandTable()[201] = [&] { ++runs; };
  CommandTable()[993] = OpenLibraryHelp;
  zrapi::IZelmarDocumentPtr doc = app.GetDocuments()->Add(zrapi::zrDocumentPart, true);
  app.SetHideMessage(zrapi::zrHideMessageNoAns);
  drApi::MA.R3->IDoc = doc;  // as a command's part access leaves it

  Run(201);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(HideCalls(), (std::vector<std::string>{"get", "2", "1"}));
  EXPECT_EQ(app.GetHideMessage(), zrapi::zrHideMessageNoAns);
  auto toolbar = host.GetJournal().Find("IZelmarDocument", "SetToolbarSet");
  ASSERT_EQ(toolbar.size(), 1u);
  EXPECT_EQ(toolbar[0].Values.at(0), "Revirev_uzorAvoVazI3Z");
  EXPECT_EQ(Count("IZelmarError", "ResetError"), 1u);
  EXPECT_FALSE(drApi::MA.R3->IDoc);  // the part access was ended
  EXPECT_TRUE(Boxes().empty());

  // Help: topic 0 through the procedures library (help type 1001 is the
  // library's; the host is handed the topic alone).
  Run(993);
  auto help = host.GetJournal().Find("IProceduresLibrary", "ShowHelp");
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].Values, (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(Count("IZelmarDocument", "SetToolbarSet"), 1u);

  // An id that is not in the table runs nothing and still ends as a command.
  Run(777);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Count("IZelmarDocument", "SetToolbarSet"), 1u);
  EXPECT_EQ(Count("IZelmarError", "ResetError"), 1u);
  EXPECT_EQ(HideCalls(), (std::vector<std::string>{"get", "2", "1"}));

  // Without an active document there is no toolbar set to show.
  doc->Close(false);
  doc = nullptr;
  Run(201);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Count("IZelmarDocument", "SetToolbarSet"), 0u);
  EXPECT_EQ(Count("IZelmarError", "ResetError"), 1u);
}

TEST_F(LibraryTest, ACommandThatThrowsIsReportedAndTheHostStateIsStillRestored)
{
  app.GetDocuments()->Add(zrapi::zrDocumentPart, true);
  app.SetHideMessage(zrapi::zrHideMessageYes);
  CommandTable()[307] = [] { throw std::runtime_error("boom"); };
  CommandTable()[308] = [] { throw 42; };

  Run(307);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Команда 307 прервана: boom"), std::string::npos) << Boxes()[0];
  EXPECT_EQ(Count("IZelmarDocument", "SetToolbarSet"), 0u);
  EXPECT_EQ(Count("IZelmarError", "ResetError"), 1u);
  EXPECT_EQ(app.GetHideMessage(), zrapi::zrHideMessageYes);

  Run(308);  // not a standard exception
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_NE(Boxes()[1].find("Команда 308 прервана"), std::string::npos) << Boxes()[1];
  EXPECT_EQ(app.GetHideMessage(), zrapi::zrHideMessageYes);

  // The host's version query fails: the command still runs, and the state is restored.
  int runs = 0;
  CommandTable()[201] = [&] { ++runs; };
  host.GetFailures().Inject("VI", "GetVerInfo", zrapi::FailMode::Throw);
  Run(201);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Count("IZelmarError", "ResetError"), 1u);
  EXPECT_EQ(app.GetHideMessage(), zrapi::zrHideMessageYes);
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST(LibraryEntry, AnEntryWhoseBindingFailsAnswersFalseAndHandsNothingOver)
{
  zrapi::Host host;
  host.GetFailures().Inject("IApplication", "GetSystemSettings", zrapi::FailMode::Throw);
  EXPECT_FALSE(EnterLibrary(host.App(), *host.LibraryActions().Get()));
  EXPECT_EQ(host.GetJournal().Count("IZelmarLibraryActions"), 0u);
  EXPECT_FALSE(host.HasCommandRunner());
  EXPECT_EQ(drApi::MA.R3->Zelmar7, nullptr);
  SetControlModel(nullptr);
}

/// The version message for host versions, with the command run each time.
class VersionTest : public LibraryTest, public ::testing::WithParamInterface<std::pair<zrapi::HostOptions, bool>>
{
protected:
  VersionTest() : LibraryTest(GetParam().first) {}
};

TEST_P(VersionTest, AnotherHostVersionIsShownAndTheCommandRunsAllTheSame)
{
  int runs = 0;
  CommandTable()[304] = [&] { ++runs; };
  Run(304);
  EXPECT_EQ(runs, 1);
  const std::vector<std::string> expected =
      GetParam().second ? std::vector<std::string>{} : std::vector<std::string>{VersionMessage};
  EXPECT_EQ(Boxes(), expected);
}

zrapi::HostOptions Version(int Major, int Minor, int Release, int Build)
{
  zrapi::HostOptions o;
  o.Major = Major;
  o.Minor = Minor;
  o.Release = Release;
  o.Build = Build;
  return o;
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionTest,
                         ::testing::Values(std::pair{Version(25, 0, 0, 0), true}, std::pair{Version(25, 0, 3, 2693), true},
                                           std::pair{Version(26, 0, 0, 0), false}, std::pair{Version(25, 1, 0, 0), false},
                                           std::pair{Version(25, 0, 0, 1), false}),
                         [](const ::testing::TestParamInfo<std::pair<zrapi::HostOptions, bool>>& I) {
                           const zrapi::HostOptions& o = I.param.first;
                           return "Host" + std::to_string(o.Major) + "_" + std::to_string(o.Minor) + "_" +
                                  std::to_string(o.Release) + "_" + std::to_string(o.Build);
                         });

// Registration ---------------------------------------------------------------------------------

/// A toy operation whose constructor throws while Fail is set.
template <int N>
struct ToyOperation : zrapi::BaseOperation3DPlugin, Z3D::TOperationSingleton<ToyOperation<N>> {
  static inline bool Fail = false;
  static inline int Made = 0;
  ToyOperation()
  {
    if (Fail)
      throw std::runtime_error("no memory");
    typeUuid.data[0] = static_cast<std::uint8_t>(N);
    ++Made;
  }
  PkUuid typeUuid;
};

/// Type i's GUID as the host's journal writes it.
std::string ToyGuid(int N)
{
  PkUuid u;
  u.data[0] = static_cast<std::uint8_t>(N);
  return u.ToString();
}

TEST_F(LibraryTest, EveryClassIsRegisteredInOrderAndOneWhoseInstanceFailsIsReportedAndTriedAgain)
{
  PluginClasses() = {PluginClass<ToyOperation<1>>("Toy1"), PluginClass<ToyOperation<2>>("Toy2"),
                     PluginClass<ToyOperation<3>>("Toy3")};
  zrapi::IRegistrator& reg = simpleReg;
  host.GetJournal().Clear();
  reg.RegPlugin(nullptr);
  EXPECT_EQ(Count("IRegistry", "RegisterPlugin"), 0u);
  EXPECT_EQ(ToyOperation<1>::Made, 0);  // nothing constructed for no registry

  ToyOperation<2>::Fail = true;
  reg.RegPlugin(host.OperationRegistry());
  ToyOperation<2>::Fail = false;
  auto calls = host.GetJournal().Find("IRegistry", "RegisterPlugin");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Values.at(0), ToyGuid(1));
  EXPECT_EQ(calls[1].Values.at(0), ToyGuid(3));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Toy2"), std::string::npos);
  EXPECT_NE(Boxes()[0].find("no memory"), std::string::npos);

  host.GetJournal().Clear();
  reg.RegPlugin(host.OperationRegistry());
  calls = host.GetJournal().Find("IRegistry", "RegisterPlugin");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].Values.at(0), ToyGuid(2));
  EXPECT_EQ(calls[1].Result, "true");  // the second one was left out before
  EXPECT_EQ(calls[0].Result, "false");  // the first registration stands
  EXPECT_EQ(ToyOperation<1>::Made, 1);
  EXPECT_EQ(ToyOperation<2>::Made, 1);

  // The factory answers the one instance, whoever made it first.
  EXPECT_EQ(ToyOperation<3>::PInstance(), &ToyOperation<3>::Instance());
}

TEST(PluginFactory, AFactoryWhoseInstanceCannotBeMadeAnswersNull)
{
  ToyOperation<9>::Fail = true;
  EXPECT_EQ(ToyOperation<9>::PInstance(), nullptr);
  ToyOperation<9>::Fail = false;
  EXPECT_NE(ToyOperation<9>::PInstance(), nullptr);
  EXPECT_EQ(ToyOperation<9>::Made, 1);
}

}  // namespace
