#include "Service/Core/Messager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Outlets : IMessageOutlets, IMessageStatusBar, IMessageHost {
  bool processRunning = false;
  bool hostPresent = true;
  bool answer = true;
  std::vector<std::string> log;
  void LiftBox(const TString& t, Integer d) override { log.push_back("P.Lift " + t.toUtf8() + " " + std::to_string(d)); }
  void StatusBox(const TString& t, Integer d) override { log.push_back("P.Status " + t.toUtf8() + " " + std::to_string(d)); }
  void LiftBox(const TString& t) override { log.push_back("A.Lift " + t.toUtf8()); }
  Boolean QuestionBox(const TString& t, const TString&) override
  {
    log.push_back("A.Question " + t.toUtf8());
    return answer;
  }
  IMessageStatusBar* CurrentStatusBar() override { return processRunning ? this : nullptr; }
  IMessageHost* Host() override { return hostPresent ? this : nullptr; }
};

class MessagerTest : public ::testing::Test
{
protected:
  void SetUp() override { before = TMessager::SetOutlets(&out); }
  void TearDown() override { TMessager::SetOutlets(before); }
  Outlets out;
  IMessageOutlets* before = nullptr;
};

}  // namespace

TEST_F(MessagerTest, RoutingTable)
{
  struct Case {
    bool process;
    std::function<void()> call;
    std::vector<std::string> expected;
  };
  const TString m("m");
  const std::vector<Case> cases = {
    {true, [&] { Messager.LiftBox(m, TMessager::toApi); }, {"A.Lift m"}},
    {false, [&] { Messager.LiftBox(m, TMessager::toApi); }, {"A.Lift m"}},
    {true, [&] { Messager.LiftBox(m, TMessager::toProcess); }, {"P.Lift m 12000"}},
    {false, [&] { Messager.LiftBox(m, TMessager::toProcess); }, {}},
    {true, [&] { Messager.LiftBox(m, TMessager::toAlways); }, {"P.Lift m 12000"}},
    {false, [&] { Messager.LiftBox(m, TMessager::toAlways); }, {"A.Lift m"}},
    {false, [&] { Messager.LiftBox(m, static_cast<TMessager::TOut>(9)); }, {"A.Lift m"}},
    {true, [&] { Messager.DebugBox(m); }, {"P.Lift m 8000"}},
    {false, [&] { Messager.DebugBox(m); }, {"A.Lift m"}},
    {true, [&] { Messager.WarningBox(m); }, {"P.Status m 8000"}},
    {false, [&] { Messager.WarningBox(m); }, {"A.Lift m"}},
    {true, [&] { Messager.StatusBox(m, 300); }, {"P.Status m 300"}},
    {false, [&] { Messager.StatusBox(m, 300); }, {}},
    {true, [&] { Messager.BreakLiftBox(m); }, {"A.Lift m"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    out.log.clear();
    out.processRunning = cases[i].process;
    cases[i].call();
    EXPECT_EQ(out.log, cases[i].expected) << "case " << i;
  }
}

TEST_F(MessagerTest, QuestionBox)
{
  EXPECT_FALSE(Messager.QuestionBox(TString("q"), false));
  EXPECT_TRUE(out.log.empty());
  out.answer = false;
  EXPECT_FALSE(Messager.QuestionBox(TString("q"), true));
  EXPECT_EQ(out.log, std::vector<std::string>{"A.Question q"});
  out.hostPresent = false;
  EXPECT_TRUE(Messager.QuestionBox(TString("q"), true));
  out.hostPresent = true;
  out.processRunning = false;
  TMessager::SetOutlets(nullptr);
  Messager.LiftBox(TString("dropped"));  // no outlet: nothing happens
}
