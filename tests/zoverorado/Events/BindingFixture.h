// A command that records the changes its bindings report, over a host
// session with a part holding one box body whose faces can be picked.
#pragma once

#include <utility>
#include <vector>

#include "CommandFixture.h"
#include "platform/zrapi/Host.h"
#include "tests/zoverorado/Service/Z3D/Z3DFixture.h"

/// Records ChangeValue (address, sender); OK suspends the process.
class TBindingCommand : public TBaseManager3D
{
public:
  TBindingCommand() : TBaseManager3D(U("Пробная"), U("Подсказка"), zrapi::pnEnterEscHelp, 0, U("Параметры"), nullptr)
  {
  }
  Boolean ButtonClick(std::int32_t Id) override
  {
    if (Id == zrapi::pbEnter)
      Stop(-1);
    return false;
  }
  Boolean ChangeValue(void* Address, const Integer Sender) override
  {
    Changes.emplace_back(Address, Sender);
    return false;
  }
  std::vector<std::pair<void*, Integer>> Changes;
};

class BindingTest : public CommandTest
{
protected:
  void SetUp() override
  {
    CommandTest::SetUp();
    drApi::Selector.Begin();
    zrapi::IBodyPtr b = host.AddBody(Top(doc).Get(), BoxAt(0, 0, 10, 20, 30));
    for (const zrapi::IFacePtr& f : b->GetFaces())
      Faces.push_back(zrapi::IModelObjectPtr(f));
  }
  void TearDown() override
  {
    Faces.clear();
    drApi::Selector.Selection7 = nullptr;
    drApi::Selector.Choose7 = nullptr;
    CommandTest::TearDown();
  }
  /// The level the object is chosen under; -1 when it is not chosen.
  int ChosenAs(const zrapi::IModelObjectPtr& O)
  {
    return drApi::Selector.Choose7->GetChosenType(static_cast<zrapi::IZrUnknown*>(O.Get()));
  }
  /// Runs the command modally through the steps the user was given, then OK.
  void RunScript(TBaseManager3D& cmd)
  {
    user.Press(zrapi::pbEnter);
    cmd.Advise();  // a command subscribes when it first draws its phantom
    EXPECT_TRUE(cmd.Run(true, false));
    for (const auto& e : user.ScriptErrors())
      ADD_FAILURE() << e;
  }

  std::vector<zrapi::IModelObjectPtr> Faces;
};
