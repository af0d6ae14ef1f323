// The application library's dispatch table and operation list, in the
// test's process: each command id reaches its command with the operation
// instance it needs, and the ten operation types are registered in order
// with factories that answer the instances the commands work on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Service/CommonCommands/CommonCommands.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "VizIdav/DieSource/Entry/LibraryEntry.h"
#include "VizIdav/DieSource/pmCommands/DieCommands.h"
#include "VizIdav/PluginSource/plCommon.h"
#include "VizIdav/PluginSource/plDieSocket.h"

#include "platform/p7k/PkAttribute.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/LibraryEntry.h"
#include "platform/zrapi/zrapi.h"

ZRAPI_LIBRARY_EXPORT bool LoadZelmarLibrary(zrapi::IApplication&, zrapi::IZelmarLibraryActions&);
ZRAPI_LIBRARY_EXPORT zrapi::IRegistrator* getRegistrator();

namespace {

/// A registry that keeps every registration, in order.
class RecordingRegistry final : public zrapi::IRegistry
{
public:
  bool RegisterPlugin(const PkUuid* type, zrapi::PluginFactory factory) override
  {
    Types.push_back(type->ToString());
    Factories[type->ToString()] = factory;
    return true;
  }
  std::vector<std::string> Types;
  std::map<std::string, zrapi::PluginFactory> Factories;
};

std::string Guid(const char* Text)
{
  PkUuid u;
  u.FromString(Text);
  return u.ToString();
}

class QuvoVizIdavTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    zrapi::IApplicationServicesPtr services = host.App().GetApplicationServices();
    host.AddLibrary(services->GetModulePath(&drApi::MA), L"#Stamp", L"Die");
    ASSERT_TRUE(LoadZelmarLibrary(host.App(), *host.LibraryActions().Get()));
    ClearDieCommandCalls();
    ClearCommonCommandCalls();
  }
  void TearDown() override
  {
    host.ForgetLibraryActions();
    drApi::MA.Unbind();
  }

  zrapi::Host host;
};

TEST_F(QuvoVizIdavTest, EveryDieCommandIdReachesItsCommand)
{
  for (unsigned id : {201u, 302u, 303u, 304u, 305u, 306u, 307u, 309u, 777u})
    host.RunCommand(id);
  EXPECT_EQ(DieCommandCalls(), (std::vector<std::string>{"cmDieAnalysis", "cmDieMakeStep", "cmDieUnBend", "cmDieStrip",
                                                         "cmDiePuanson", "cmDieCopyGeom", "cmDieSocket",
                                                         "cmDieMakeFlat"}));
  EXPECT_TRUE(CommonCommandCalls().empty());
  // No document is open: the analysis finds no part, the chain refuses
  // every later stage, and the flat blank has nowhere to go.
  std::vector<std::string> texts;
  for (const zrapi::MessageBoxRecord& b : host.User().Boxes())
    texts.push_back(b.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Документ не активизирован или не является деталью",
                                             " Ошибка! Возможно не зарегистрирован Анализатор!",
                                             "Команда Шаг трансформации невозможна до команды Анализ !",
                                             "Команда Разгиб невозможна до команды Анализ !",
                                             "Команда Полоса невозможна до команды Анализ !",
                                             "Команда Пуансон невозможна до команды Полоса !",
                                             "Команда Копирование геометрии невозможна до команды Полоса !",
                                             "Команда Пакет невозможна до команды Полоса !"}));
}

TEST_F(QuvoVizIdavTest, TheCommonCommandsGetTheOperationInstancesTheHostRebuildsWith)
{
  // The package's instance is made by command 401 before any registration.
  host.RunCommand(401);
  host.RunCommand(308);
  host.RunCommand(501);
  const std::vector<TCommonCommandCall> calls = CommonCommandCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Name.toUtf8(), "cmCommonSocket_SetKLenMove");
  EXPECT_EQ(calls[1].Name.toUtf8(), "cmCommonSE");
  EXPECT_EQ(calls[1].Path.toUtf8(), drApi::MA.R3->Path.toUtf8());
  EXPECT_EQ(calls[1].Command, 308);
  EXPECT_EQ(calls[2].Name.toUtf8(), "cmCommonInsert");

  RecordingRegistry registry;
  getRegistrator()->RegPlugin(&registry);
  const std::vector<std::string> expected = {
      Guid("{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}"), Guid("{F45E3395-79BD-4407-B946-4A98A773BCC8}"),
      Guid("{4A244B5C-A118-4DDD-AAFC-2EC2123B3811}"), Guid("{1BABFD2E-61F4-4551-BBFB-1122FB658EF7}"),
      Guid("{DFC633B1-A6AC-4A65-8774-F4E7A56825EE}"), Guid("{BC61EAA6-5824-42C1-A2ED-10219123A53E}"),
      Guid("{2BD3A225-2947-4222-8331-BF6E8F2B0A66}"), Guid("{5B0A2883-CB55-4867-8A7E-07E075B907ED}"),
      Guid("{E095E4D6-EF1F-4324-9B76-E0BC5B13CD0C}"), Guid("{50BD4CBE-A1A8-48E1-B307-6E8DCAE950CD}")};
  EXPECT_EQ(registry.Types, expected);
  // The wire-frame strip has an instance but is never registered.
  EXPECT_EQ(registry.Factories.count(Guid("{21D9088F-48D8-4BE9-A2CD-0F1D17711CEB}")), 0u);

  auto made = [&](const char* type) { return registry.Factories.at(Guid(type))(); };
  EXPECT_EQ(made("{5B0A2883-CB55-4867-8A7E-07E075B907ED}"),
            static_cast<zrapi::BaseOperation3DPlugin*>(calls[0].Operation));
  EXPECT_EQ(made("{50BD4CBE-A1A8-48E1-B307-6E8DCAE950CD}"),
            static_cast<zrapi::BaseOperation3DPlugin*>(calls[1].Operation));
  EXPECT_EQ(made("{E095E4D6-EF1F-4324-9B76-E0BC5B13CD0C}"),
            static_cast<zrapi::BaseOperation3DPlugin*>(calls[2].Operation));
  EXPECT_EQ(&TDieInsert::Instance(), calls[2].Operation);
  EXPECT_EQ(&TDieSocket::Instance(), calls[0].Operation);
  // Every instance carries the type it is registered under.
  for (const auto& [type, factory] : registry.Factories)
    EXPECT_EQ(dynamic_cast<Z3D::TPlugin3D*>(factory())->typeUuid.ToString(), type);
}

}  // namespace
