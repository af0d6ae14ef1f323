// What guards an output folder against a second job and against folders
// that only look like an earlier road's, and how the outputs take the place
// of an earlier output: one exchange where the file system has it.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/host/OutputJob.h"
#include "tests/platform/host/RoadRun.h"

namespace {

using namespace outputjob;

// Folders that only look like an earlier road's output are refused before
// any command runs and left as they were: a summary of another program (no
// host's name), and an earlier output whose "parts" is a link to a user's
// folder (the summary's files lie inside it, but the link is no folder the
// road made).
TEST(RoadOutputGuards, AFolderThatOnlyLooksLikeAnEarlierOutputIsRefused) {
  TempDir dir("guards-refuse");
  const fs::path road = WriteFile(dir.Path / "test.road", "run 42\n");
  const fs::path work = dir.Path / "work";
  WriteFile(work / "foreign" / "summary.json", "{\"files\": [\"summary.json\", \"notes.txt\"]}\n");
  WriteFile(work / "foreign" / "notes.txt", "the user's notes");
  EarlierOutput(work / "linked");
  fs::remove_all(work / "linked" / "parts");
  WriteFile(work / "mine" / "01-a.step", "the user's body");
  fs::create_directory_symlink(work / "mine", work / "linked" / "parts");
  const std::map<std::string, std::string> before = Snapshot(work);
  struct Case {
    const char* out;
    const char* why;
  } cases[] = {
      {"foreign", "it is a folder that no road wrote"},
      {"linked", "it holds files the road did not write: \"parts\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const Ended r = Job(RoadArgs(ZRTESTLIB_PATH, road, Sample("M1.step"), work / c.out), dir.Path).Wait();
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("--out: " + (work / c.out).string() + " is not replaced: " + c.why), std::string::npos)
        << r.Err;
    EXPECT_EQ(r.Out.find("loaded"), std::string::npos) << r.Out;
    std::map<std::string, std::string> after = Snapshot(work);
    after.erase(std::string(".").append(c.out).append(".lock"));
    EXPECT_EQ(after, before);
  }
}

/// Waits until the job has saved its part into its staging folder.
bool Staged(const Job& job) {
  for (int i = 0; i < 6000; ++i) {
    if (job.Out().find("opened ") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A second job on an output folder that a running job holds ends at once,
// touching nothing; the first then puts its outputs in place. The first job
// is held (stopped) once staged, so that the second certainly meets it.
TEST(RoadOutputGuards, ASecondJobOnTheFolderOfARunningJobEndsAtOnce) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("guards-lock");
  const fs::path road = WriteFile(dir.Path / "analysis.road", kAnalysis);
  const fs::path out = dir.Path / "out";
  Job first(RoadArgs(VIZIDAV_PATH, road, Sample("M1.step"), out), dir.Path);
  ASSERT_TRUE(Staged(first));
  ASSERT_EQ(kill(first.Pid(), SIGSTOP), 0);
  const Ended second = Job(RoadArgs(VIZIDAV_PATH, road, Sample("M3.step"), out), dir.Path).Wait();
  ASSERT_EQ(kill(first.Pid(), SIGCONT), 0);
  EXPECT_EQ(second.Code, 1);
  EXPECT_NE(second.Err.find("the output folder " + out.string() + " is in use by another job"), std::string::npos)
      << second.Err;
  EXPECT_EQ(second.Out.find("opened "), std::string::npos) << second.Out;
  const Ended firstEnded = first.Wait();
  EXPECT_EQ(firstEnded.Code, 0) << firstEnded.Err;
  EXPECT_TRUE(fs::exists(out / "M1.m3d"));
  EXPECT_TRUE(fs::exists(out / "M1-99.a3d"));
  EXPECT_FALSE(fs::exists(out / "M3.m3d"));
}

/// The renames of the log that name `dir` as their source or target:
/// "<call> <flags> <errno>" each.
std::vector<std::string> RenamesOf(const fs::path& log, const fs::path& dir) {
  std::vector<std::string> r;
  std::istringstream in(Slurp(log));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() == 5 && (fs::path(f[3]) == dir || fs::path(f[4]) == dir)) r.push_back(f[0] + " " + f[1] + " " + f[2]);
  }
  return r;
}

// A job replacing an earlier output puts its outputs in place in one
// exchange of the two folders, where the file system can exchange them:
// the output folder is never missing, and no rename moves it aside.
TEST(RoadOutputGuards, AnEarlierOutputIsReplacedInOneExchange) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("guards-exchange");
  const fs::path road = WriteFile(dir.Path / "analysis.road", kAnalysis);
  const fs::path out = dir.Path / "out", log = dir.Path / "renames.log";
  const std::vector<std::string> logged = {std::string("LD_PRELOAD=") + RENAMELOG_PATH, "ZV_RENAME_LOG=" + log.string()};
  const Ended made = Job(RoadArgs(VIZIDAV_PATH, road, Sample("M1.step"), out), dir.Path, logged).Wait();
  ASSERT_EQ(made.Code, 0) << made.Err;
  fs::remove(log);

  const Ended replaced = Job(RoadArgs(VIZIDAV_PATH, road, Sample("M3.step"), out), dir.Path, logged).Wait();
  ASSERT_EQ(replaced.Code, 0) << replaced.Err;
  const std::vector<std::string> renames = RenamesOf(log, out);
  ASSERT_FALSE(renames.empty());
  if (renames.front() == "renameat2 2 " + std::to_string(EINVAL))
    GTEST_SKIP() << "the file system of " << dir.Path << " cannot exchange two folders";
  EXPECT_EQ(renames, std::vector<std::string>{"renameat2 2 0"});  // RENAME_EXCHANGE
  EXPECT_TRUE(fs::exists(out / "M3.m3d"));
  EXPECT_FALSE(fs::exists(out / "M1.m3d"));
}

}  // namespace
