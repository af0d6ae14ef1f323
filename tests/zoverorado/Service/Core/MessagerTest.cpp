/*
 * Checks where Messager sends a message: to the status bar of the running process, to a box of the
 * host, or nowhere. The recording outlets stand in for both, and ProcessRunning decides whether a
 * status bar is offered. Messages from a worker thread are queued and shown later on the host's
 * thread, which the tests follow through the queue count and the thread ids. The last test covers
 * TMessageBoxHost, which turns messages and questions into calls of the host's own box.
 */
#include "Service/Core/Messager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MessageDoubles.h"

namespace {

// The order of the members matters: scope is destroyed first, and it delivers queued messages and
// restores the earlier outlets while out and bar still exist.
class MessagerTest : public ::testing::Test
{
protected:
  // Status bar calls come first and boxes follow with "A " in front, so the order between the two
  // outlets is lost. The routing cases expect one entry at most, so nothing is hidden by that.
  std::vector<std::string> Log() const
  {
    std::vector<std::string> r = bar.Calls;
    for (const std::string& b : out.Boxes)
      r.push_back("A " + b);
    return r;
  }
  void Clear()
  {
    bar.Calls.clear();
    out.Boxes.clear();
  }
  TFakeClock clock;
  TRecordingStatusBar bar{clock};
  TRecordingOutlets out{bar};
  TOutletsScope scope{&out};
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
  // Without a process toProcess drops the message, while toAlways falls back on the box. The value
  // 9, outside the named outlets, also reaches the box.
  const std::vector<Case> cases = {
    {true, [&] { Messager.LiftBox(m, TMessager::toApi); }, {"A m"}},
    {false, [&] { Messager.LiftBox(m, TMessager::toApi); }, {"A m"}},
    {true, [&] { Messager.LiftBox(m, TMessager::toProcess); }, {"Lift m 12000"}},
    {false, [&] { Messager.LiftBox(m, TMessager::toProcess); }, {}},
    {true, [&] { Messager.LiftBox(m, TMessager::toAlways); }, {"Lift m 12000"}},
    {false, [&] { Messager.LiftBox(m, TMessager::toAlways); }, {"A m"}},
    {false, [&] { Messager.LiftBox(m, static_cast<TMessager::TOut>(9)); }, {"A m"}},
    {true, [&] { Messager.DLiftBox(m, TMessager::toProcess); }, {"Lift m 12000"}},
    {true, [&] { Messager.DebugBox(m); }, {"Lift m 8000"}},
    {false, [&] { Messager.DebugBox(m); }, {"A m"}},
    {true, [&] { Messager.WarningBox(m); }, {"Status m 8000"}},
    {false, [&] { Messager.WarningBox(m); }, {"A m"}},
    {true, [&] { Messager.StatusBox(m, 300); }, {"Status m 300"}},
    {false, [&] { Messager.StatusBox(m, 300); }, {}},
    {true, [&] { Messager.BreakLiftBox(m); }, {"A m"}},
    {false, [&] { Messager.BreakLiftBox(m); }, {"A m"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Lines left in the status bar do no harm here, because Log reads the recorded calls and not
    // the lines.
    Clear();
    out.ProcessRunning = cases[i].process;
    cases[i].call();
    EXPECT_EQ(Log(), cases[i].expected) << "case " << i;
  }
}

TEST_F(MessagerTest, TimedLinesOfTheStatusBar)
{
  out.ProcessRunning = true;
  Messager.LiftBox(TString("Лист"));
  // The line is added at time 0 with a delay of 12000, and the bar removes it once the clock
  // reaches that time: at 11999 it is still there, one step later it is gone.
  bar.Advance(11999);
  EXPECT_EQ(bar.Texts(), std::vector<std::string>{"Лист"});
  bar.Advance(1);
  EXPECT_TRUE(bar.Texts().empty()) << "a lift line goes after 12 s";

  Messager.WarningBox(TString("Внимание"));
  bar.Advance(7999);
  EXPECT_EQ(bar.Texts(), std::vector<std::string>{"Внимание"});
  bar.Advance(1);
  EXPECT_TRUE(bar.Texts().empty()) << "a warning goes after 8 s";
  EXPECT_TRUE(out.Boxes.empty());
}

TEST_F(MessagerTest, QuestionBox)
{
  // With false as the second argument the answer is no and the user is not asked.
  EXPECT_FALSE(Messager.QuestionBox(TString("q"), false));
  EXPECT_TRUE(out.Boxes.empty());
  out.Answer = false;
  EXPECT_FALSE(Messager.QuestionBox(TString("q"), true));
  out.Answer = true;
  EXPECT_TRUE(Messager.QuestionBox(TString("q"), true));
  EXPECT_EQ(out.Boxes, (std::vector<std::string>{"? q", "? q"}));
  out.HostPresent = false;
  EXPECT_FALSE(Messager.QuestionBox(TString("q"), true)) << "no host: no";
  // The fixture still restores the right outlets afterwards, as scope saved them when it was
  // built.
  TMessager::SetOutlets(nullptr);
  EXPECT_FALSE(Messager.QuestionBox(TString("q"), true));
  Messager.LiftBox(TString("dropped"));  // no outlet: nothing happens
}

TEST_F(MessagerTest, WorkerMessagesWaitForTheHostThread)
{
  out.ProcessRunning = false;
  bool asked = true;
  std::thread worker([&] {
    Messager.LiftBox(TString("1"));
    Messager.DebugBox(TString("2"));
    asked = Messager.QuestionBox(TString("?"), true);
    Messager.BreakLiftBox(TString("3"));
  });
  // Joining first makes it safe to read asked and the recorded boxes from this thread.
  worker.join();
  EXPECT_FALSE(asked) << "a worker cannot wait for the user";
  EXPECT_TRUE(out.Boxes.empty()) << "nothing is shown from the worker";
  // The three messages wait in the queue; the question was answered no at once and is not among
  // them.
  EXPECT_EQ(Messager.CountQueued(), 3);

  std::thread([] { Messager.DeliverQueued(); }).join();
  EXPECT_TRUE(out.Boxes.empty()) << "delivery happens only on the host's thread";

  // The next message on the host's thread brings the queued ones first.
  Messager.LiftBox(TString("4"));
  EXPECT_EQ(out.Boxes, (std::vector<std::string>{"1", "2", "3", "4"}));
  for (std::thread::id t : out.Threads)
    EXPECT_EQ(t, std::this_thread::get_id());
  EXPECT_EQ(Messager.CountQueued(), 0);

  // The outlet is chosen at delivery: a process running by then gets the line.
  std::thread([] { Messager.LiftBox(TString("5")); }).join();
  out.ProcessRunning = true;
  Messager.DeliverQueued();
  EXPECT_EQ(bar.Texts(), std::vector<std::string>{"5"});
}

namespace {

// Answer is what the host's box returns; the test shows 6 read as yes and 7 as no.
struct TRecordingHostBox : IHostMessageBox {
  Integer Answer = 6;
  std::vector<std::string> Calls;
  Integer MessageBox(const std::u32string& Text, const std::u32string& Title, Integer Flags, Integer Options) override
  {
    Calls.push_back(TString(Text).toUtf8() + "|" + TString(Title).toUtf8() + "|" + std::to_string(Flags) + "|" +
                    std::to_string(Options));
    return Answer;
  }
};

}  // namespace

TEST(TMessageBoxHost, BoxesOfTheHost)
{
  TRecordingHostBox box;
  TMessageBoxHost host(box, TString("QuvoVizIdav"));
  EXPECT_TRUE(host.QuestionBox(TString("Удалить?"), TString("unused")));
  box.Answer = 7;
  EXPECT_FALSE(host.QuestionBox(TString("Удалить?"), TString("unused")));
  host.LiftBox(TString("Готово"));
  // The title comes from the constructor, so the title passed to QuestionBox does not appear.
  EXPECT_EQ(box.Calls, (std::vector<std::string>{"Удалить?|QuvoVizIdav|36|1", "Удалить?|QuvoVizIdav|36|1",
                                                 "Готово|QuvoVizIdav|64|0"}));
}
