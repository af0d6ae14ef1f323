// What guards an output folder against a second job and against folders
// that only look like an earlier road's, and how the outputs take the place
// of an earlier output: one exchange where the file system has it.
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

#include "tests/platform/host/RoadRun.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using roadrun::EarlierOutput;
using roadrun::Sample;
using roadrun::Slurp;
using roadrun::TempDir;

/// The host program started with `args` and `environment` ("NAME=value")
/// added to the test's own; its output goes to files in `logs`.
class Host {
 public:
  Host(const std::vector<std::string>& args, const fs::path& logs, const std::vector<std::string>& environment = {})
      : out_(logs / ("guard-stdout-" + std::to_string(++count_))), err_(logs / ("guard-stderr-" + std::to_string(count_))) {
    std::vector<std::string> argv = {ZRHOST_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env(environment);
    for (char** p = environ; *p; ++p) env.emplace_back(*p);
    std::vector<char*> a, e;
    for (std::string& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (std::string& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(posix_spawn(&pid_, ZRHOST_PATH, &files, nullptr, a.data(), e.data()), 0);
    posix_spawn_file_actions_destroy(&files);
  }
  ~Host() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  pid_t Pid() const { return pid_; }
  std::string Out() const { return Slurp(out_); }
  /// The exit code (-1 when a signal ended it), with its output.
  int Wait(std::string* out = nullptr, std::string* err = nullptr) {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    if (out) *out = Slurp(out_);
    if (err) *err = Slurp(err_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static inline int count_ = 0;
  fs::path out_, err_;
  pid_t pid_ = -1;
};

std::vector<std::string> RoadArgs(const std::string& library, const fs::path& road, const std::string& part,
                                  const fs::path& out) {
  return {library, "--road", road.string(), "--part", part, "--out", out.string()};
}

fs::path WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

/// Every entry under `dir` (links not followed), with the contents of its
/// files and the target of its links.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).generic_string();
    r[name] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string() : e.is_regular_file() ? Slurp(e.path()) : "/";
  }
  return r;
}

/// The part analysis alone: enough for the technology copy the job exports.
const char* const kAnalysis =
    "run 201\nset \"Ось Z\" normal of face planar largest\nset \"Сдвиг\".2 -offset of face planar largest\npress ok\n";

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
    Host job(RoadArgs(ZRTESTLIB_PATH, road, Sample("M1.step"), work / c.out), dir.Path);
    std::string out, err;
    EXPECT_EQ(job.Wait(&out, &err), 1);
    EXPECT_NE(err.find("--out: " + (work / c.out).string() + " is not replaced: " + c.why), std::string::npos) << err;
    EXPECT_EQ(out.find("loaded"), std::string::npos) << out;
    std::map<std::string, std::string> after = Snapshot(work);
    after.erase(std::string(".").append(c.out).append(".lock"));
    EXPECT_EQ(after, before);
  }
}

/// Waits until the job has saved its part into its staging folder.
bool Staged(const Host& job) {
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
  Host first(RoadArgs(VIZIDAV_PATH, road, Sample("M1.step"), out), dir.Path);
  ASSERT_TRUE(Staged(first));
  ASSERT_EQ(kill(first.Pid(), SIGSTOP), 0);
  Host second(RoadArgs(VIZIDAV_PATH, road, Sample("M3.step"), out), dir.Path);
  std::string secondOut, secondErr;
  const int secondCode = second.Wait(&secondOut, &secondErr);
  ASSERT_EQ(kill(first.Pid(), SIGCONT), 0);
  EXPECT_EQ(secondCode, 1);
  EXPECT_NE(secondErr.find("the output folder " + out.string() + " is in use by another job"), std::string::npos)
      << secondErr;
  EXPECT_EQ(secondOut.find("opened "), std::string::npos) << secondOut;
  std::string firstErr;
  EXPECT_EQ(first.Wait(nullptr, &firstErr), 0) << firstErr;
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
  const std::vector<std::string> logged = {"LD_PRELOAD=" RENAMELOG_PATH, "ZV_RENAME_LOG=" + log.string()};
  Host made(RoadArgs(VIZIDAV_PATH, road, Sample("M1.step"), out), dir.Path, logged);
  std::string err;
  ASSERT_EQ(made.Wait(nullptr, &err), 0) << err;
  fs::remove(log);

  Host replaced(RoadArgs(VIZIDAV_PATH, road, Sample("M3.step"), out), dir.Path, logged);
  ASSERT_EQ(replaced.Wait(nullptr, &err), 0) << err;
  const std::vector<std::string> renames = RenamesOf(log, out);
  ASSERT_FALSE(renames.empty());
  if (renames.front() == "renameat2 2 " + std::to_string(EINVAL))
    GTEST_SKIP() << "the file system of " << dir.Path << " cannot exchange two folders";
  EXPECT_EQ(renames, std::vector<std::string>{"renameat2 2 0"});  // RENAME_EXCHANGE
  EXPECT_TRUE(fs::exists(out / "M3.m3d"));
  EXPECT_FALSE(fs::exists(out / "M1.m3d"));
}

}  // namespace
