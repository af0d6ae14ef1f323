// Worker processes: records handed to the parent as each is written, in
// the order written, while the worker still runs; a worker's end, however
// it came, is told with the records it wrote before it.
#include "platform/p7k/PkWorkers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

TEST(PkWorkers, RecordsArriveWhileTheWorkersRunAndEachEndIsTold) {
  if (!PkCanForkWorkers()) GTEST_SKIP() << "no worker processes on this system";
  // Slot 0 writes a record, then waits (10 s at most) for the parent to
  // answer on a pipe, which the parent does only when that record arrived:
  // without the answer it ends with code 9. Slot 1 writes one record and
  // dies by a signal; slot 2 is not wanted.
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  std::vector<std::pair<int, std::string>> seen;
  const std::vector<PkWorkerEnd> ends = PkRunWorkerProcesses(
      3, [](int s) { return s != 2; },
      [&](int s, PkWorkerOut& out) {
        if (s == 1) {
          out.Put(7, "before the signal");
          ::raise(SIGKILL);
        }
        if (!out.Put(1, "first")) return 3;
        pollfd p{answer[0], POLLIN, 0};
        char c = 0;
        if (::poll(&p, 1, 10000) != 1 || ::read(answer[0], &c, 1) != 1) return 9;
        return out.Put(2, "second") ? 0 : 3;
      },
      [&](int s, std::int64_t order, std::string&& bytes) {
        seen.emplace_back(s, std::to_string(order) + " " + bytes);
        if (s == 0 && order == 1) {
          const char c = 1;
          ASSERT_EQ(::write(answer[1], &c, 1), 1);
        }
      });
  ::close(answer[0]);
  ::close(answer[1]);
  ASSERT_EQ(ends.size(), 3u);
  ASSERT_TRUE(ends[0].started);
  EXPECT_TRUE(WIFEXITED(ends[0].status) && WEXITSTATUS(ends[0].status) == 0) << ends[0].status;
  EXPECT_TRUE(ends[0].records.empty());  // all handed over
  ASSERT_TRUE(ends[1].started);
  EXPECT_EQ(PkWorkerStoppedText(ends[1].status), "the worker stopped (signal 9)");
  EXPECT_FALSE(ends[2].started);
  std::vector<std::string> slot0, slot1;
  for (const auto& [s, text] : seen) (s == 0 ? slot0 : slot1).push_back(text);
  EXPECT_EQ(slot0, (std::vector<std::string>{"1 first", "2 second"}));
  EXPECT_EQ(slot1, std::vector<std::string>{"7 before the signal"});
  EXPECT_EQ(PkLiveWorkerProcesses(), 0);

  // Without a receiver the records are collected into the ends by order.
  const std::vector<PkWorkerEnd> collected = PkRunWorkerProcesses(
      1, [](int) { return true; },
      [](int, PkWorkerOut& out) { return out.Put(5, "five") && out.Put(-1, "last") ? 0 : 3; });
  ASSERT_EQ(collected.size(), 1u);
  EXPECT_EQ(collected[0].records, (std::map<std::int64_t, std::string>{{-1, "last"}, {5, "five"}}));
}

}  // namespace
