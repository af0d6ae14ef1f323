// The output folder of a road job: what it may replace, one job at a time,
// the swap that puts the outputs in its place, and jobs stopped on the way.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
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

/// The hidden entries a road job keeps beside `out` besides its lock file:
/// staging and old folders.
std::vector<std::string> Hidden(const fs::path& out) {
  std::vector<std::string> r;
  const std::string prefix = std::string(1, '.').append(out.filename().string()).append(".");
  for (const auto& e : fs::directory_iterator(out.parent_path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name != prefix + "lock") r.push_back(name);
  }
  return r;
}

/// scripts/main-job.sh on the build under test, without its set-up and
/// build, on `part` ("": the default) into `out`, `environment` before it:
/// its exit code and output.
int MainJob(const std::string& environment, const std::string& part, const fs::path& out, std::string& output) {
  const std::string command = environment + " ZV_MAIN_JOB_NO_BUILD=1 ZV_BUILD_DIR='" + ZV_BUILD_ROOT + "' '" +
                              (fs::path(ZV_SOURCE_DIR) / "scripts" / "main-job.sh").string() + "' '" + part + "' '" +
                              out.string() + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  char buf[512];
  output.clear();
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RoadOutput, ReplacesOnlyWhatARoadWrote) {
  TempDir dir("refuse");
  const fs::path road = WriteFile(dir.Path / "test.road", "run 42\n");
  const fs::path logs = dir.Path / "logs";
  fs::create_directories(logs);
  const fs::path work = dir.Path / "work";
  WriteFile(work / "mydocs" / "thesis.txt", "chapter 1");
  WriteFile(work / "notes.txt", "a plain file");
  WriteFile(work / "target" / "thesis.txt", "chapter 2");
  fs::create_directory_symlink(work / "target", work / "link");
  EarlierOutput(work / "earlier");
  WriteFile(work / "earlier" / "parts" / "mine.txt", "the user's");
  EarlierOutput(work / "earlier-clean");
  fs::create_directories(work / "empty");
  const std::map<std::string, std::string> before = Snapshot(work);

  // Refused before any command runs, with the folder and the reason.
  struct Refused {
    const char* out;
    const char* why;
  } refused[] = {
      {"mydocs", "it is a folder that no road wrote (it holds \"thesis.txt\")"},
      {"notes.txt", "it is a file, not a folder"},
      {"link", "it is a symbolic link"},
      {"earlier", "it holds files the road did not write: \"parts/mine.txt\""},
  };
  for (const Refused& c : refused) {
    const Ended r = Zrhost(RoadArgs(ZRTESTLIB_PATH, road, Sample("M1.step"), work / c.out), logs);
    EXPECT_EQ(r.Code, 1) << c.out;
    EXPECT_NE(r.Err.find("--out: " + (work / c.out).string() + " is not replaced: " + c.why), std::string::npos)
        << r.Err;
    EXPECT_EQ(r.Out.find("loaded"), std::string::npos) << r.Out;
    EXPECT_EQ(Snapshot(work), before) << c.out;
  }
  // The main job the same way.
  std::string output;
  EXPECT_EQ(MainJob("", "", work / "mydocs", output), 1) << output;
  EXPECT_NE(output.find("no road wrote"), std::string::npos) << output;
  EXPECT_EQ(Slurp(work / "mydocs" / "thesis.txt"), "chapter 1");

  // An empty folder and an earlier output are taken: the road runs (and
  // fails here, the test library making no technology copy).
  for (const char* out : {"empty", "earlier-clean"}) {
    const Ended r = Zrhost(RoadArgs(ZRTESTLIB_PATH, road, Sample("M1.step"), work / out), logs);
    EXPECT_EQ(r.Code, 1) << out;
    EXPECT_NE(r.Err.find("the road made no technology copy"), std::string::npos) << r.Err;
    EXPECT_TRUE(Hidden(work / out).empty());
  }
  std::map<std::string, std::string> after = Snapshot(work);
  after.erase(".empty.lock");
  after.erase(".earlier-clean.lock");
  EXPECT_EQ(after, before);
}

TEST(RoadOutput, OneJobAtATimeOnAnOutputFolder) {
  TempDir dir("lock");
  const fs::path road = WriteFile(dir.Path / "test.road", "run 42\n");
  const fs::path out = dir.Path / "out";
  EarlierOutput(out);
  const std::map<std::string, std::string> before = Snapshot(out);
  const int lock = open((dir.Path / ".out.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  Ended r = Zrhost(RoadArgs(ZRTESTLIB_PATH, road, Sample("M1.step"), out), dir.Path);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("the output folder " + out.string() + " is in use by another job"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out.find("loaded"), std::string::npos) << r.Out;
  close(lock);
  r = Zrhost(RoadArgs(ZRTESTLIB_PATH, road, Sample("M1.step"), out), dir.Path);
  EXPECT_NE(r.Err.find("the road made no technology copy"), std::string::npos) << r.Err;
  EXPECT_EQ(Snapshot(out), before);
  EXPECT_TRUE(Hidden(out).empty());
}

TEST(RoadOutput, TheOutputFolderHoldsTheOldOutputsOrTheNewAtEveryStepOfTheSwap) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("swap");
  const fs::path road = WriteFile(dir.Path / "analysis.road", kAnalysis);
  const fs::path out = dir.Path / "out";
  const auto run = [&](const char* part, const std::string& hook = "") {
    return Zrhost(RoadArgs(VIZIDAV_PATH, road, Sample(part), out), dir.Path,
               hook.empty() ? std::vector<std::string>{} : std::vector<std::string>{"ZRHOST_TEST_KILL_AT_SWAP=" + hook});
  };
  Ended r = run("M1.step");
  ASSERT_EQ(r.Code, 0) << r.Err;
  ASSERT_TRUE(fs::exists(out / "M1-99.a3d"));

  // Killed right before the swap: the old outputs; right after it, before
  // the old folder is removed: the new ones.
  r = run("M3.step", "before");
  EXPECT_EQ(r.Signal, SIGKILL) << r.Err;
  EXPECT_TRUE(fs::exists(out / "M1.m3d"));
  EXPECT_FALSE(fs::exists(out / "M3.m3d"));
  EXPECT_EQ(Hidden(out).size(), 1u);  // its staging folder
  r = run("M3.step", "after");
  EXPECT_EQ(r.Signal, SIGKILL) << r.Err;
  EXPECT_NE(r.Out.find("left by a stopped job"), std::string::npos) << r.Out;
  EXPECT_TRUE(fs::exists(out / "M3.m3d"));
  EXPECT_FALSE(fs::exists(out / "M1.m3d"));
  EXPECT_EQ(Hidden(out).size(), 1u);  // the old outputs

  // Where the swap takes two renames, a job killed between them leaves no
  // output folder; the next job puts the old one back.
  r = run("M1.step", "between");
  EXPECT_EQ(r.Signal, SIGKILL) << r.Err;
  EXPECT_FALSE(fs::exists(out));
  r = Zrhost(RoadArgs(VIZIDAV_PATH, road, (dir.Path / "missing.step").string(), out), dir.Path);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Out.find("put back " + out.string()), std::string::npos) << r.Out;
  EXPECT_TRUE(fs::exists(out / "M3.m3d"));
  EXPECT_TRUE(Hidden(out).empty());

  // A whole job replaces the earlier outputs and removes them.
  r = run("M1.step");
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_TRUE(fs::exists(out / "M1-99.a3d"));
  EXPECT_FALSE(fs::exists(out / "M3.m3d"));
  EXPECT_FALSE(fs::exists(out / "M3-99.a3d"));
  EXPECT_TRUE(Hidden(out).empty());
}

/// Waits until the job has saved its part into its staging folder: it is
/// then running the road's commands.
bool Staged(const Job& job) {
  for (int i = 0; i < 6000; ++i) {
    if (job.Out().find("opened ") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

/// True when `line` is one of the lines of `text`.
bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

TEST(RoadOutput, AStoppedJobLeavesNothingBehind) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("stop");
  const fs::path road = roadrun::RoadFile("sheet");
  const fs::path out = dir.Path / "out";
  EarlierOutput(out);
  const std::map<std::string, std::string> before = Snapshot(out);
  for (const int signal : {SIGTERM, SIGINT}) {
    Job job(RoadArgs(VIZIDAV_PATH, road, Sample("M1.step"), out), dir.Path);
    ASSERT_TRUE(Staged(job));
    kill(job.Pid(), signal);
    const Ended r = job.Wait();
    EXPECT_EQ(r.Code, 128 + signal) << r.Err;
    // A line of its own, whole, whatever else the job wrote around it.
    EXPECT_TRUE(HasLine(r.Err, std::string("zrhost: stopped by ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                                   "; the output folder " + out.string() + " is left as it was"))
        << r.Err;
    EXPECT_TRUE(Hidden(out).empty());
    EXPECT_EQ(Snapshot(out), before);
  }
  // SIGKILL cannot be caught: the next job removes what it left.
  Job job(RoadArgs(VIZIDAV_PATH, road, Sample("M1.step"), out), dir.Path);
  ASSERT_TRUE(Staged(job));
  kill(job.Pid(), SIGKILL);
  job.Wait();
  EXPECT_EQ(Hidden(out).size(), 1u);
  const Ended r = Zrhost(RoadArgs(VIZIDAV_PATH, road, (dir.Path / "missing.step").string(), out), dir.Path);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Out.find("left by a stopped job"), std::string::npos) << r.Out;
  EXPECT_TRUE(Hidden(out).empty());
  EXPECT_EQ(Snapshot(out), before);
}

/// The files of a sheet road's output folder, as the README lists them.
void ExpectTheSheetRoadsFiles(const fs::path& out, const std::string& stem) {
  for (const std::string& f : {stem + ".m3d", stem + "-99.a3d", stem + "-die.step", std::string("summary.json"),
                              std::string("summary.txt"), std::string("journal.txt")})
    EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
  std::size_t parts = 0, drawings = 0, specifications = 0;
  for (const auto& e : fs::directory_iterator(out / "parts")) parts += e.path().extension() == ".step";
  for (const auto& e : fs::directory_iterator(out)) {
    const fs::path& p = e.path();
    if (p.extension() == ".cdw") {
      ++drawings;
      EXPECT_TRUE(fs::is_regular_file(p.string() + ".svg")) << p;
    }
    if (p.extension() == ".spw") {
      ++specifications;
      for (const char* ext : {".txt", ".csv"}) EXPECT_TRUE(fs::is_regular_file(fs::path(p).replace_extension(ext))) << p;
    }
  }
  EXPECT_GE(parts, 2u);
  EXPECT_GE(drawings, 2u);
  EXPECT_EQ(specifications, 1u);
}

TEST(RoadOutput, NamesInAnyLanguageAndAnOutputFolderMovedElsewhere) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("names");
  const fs::path folder = dir.Path / "папка с пробелами";
  fs::create_directories(folder);
  const fs::path part = folder / "деталь М2 (копия).step";
  fs::copy_file(Sample("M2.step"), part);
  const fs::path out = folder / "выход";

  // The main job on the sheet road, in the "C" locale.
  std::string output;
  ASSERT_EQ(MainJob("LC_ALL=C", part.string(), out, output), 0) << output;
  const std::string stem = "деталь М2 (копия)";
  ExpectTheSheetRoadsFiles(out, stem);
  // Progress names the files as they are in the output folder.
  EXPECT_NE(output.find("wrote " + stem + "-die.step\n"), std::string::npos) << output;
  EXPECT_EQ(output.find(".staging-"), std::string::npos) << output;
  EXPECT_NE(Slurp(out / "summary.txt").find(stem), std::string::npos);

  // Moved elsewhere, the documents find each other: no document names the
  // staging folder, and every drawing opens and updates its views without
  // a missing model.
  const fs::path moved = dir.Path / "другое место" / "копия выхода";
  fs::create_directories(moved.parent_path());
  fs::rename(out, moved);
  std::vector<std::string> open = {ZRTESTLIB_PATH};
  for (const auto& e : fs::recursive_directory_iterator(moved)) {
    if (!e.is_regular_file() || e.path().filename() == "journal.txt") continue;
    EXPECT_EQ(Slurp(e.path()).find(".staging-"), std::string::npos) << e.path();
    if (e.path().extension() == ".cdw" || e.path().extension() == ".spw") {
      open.push_back("--open");
      open.push_back(e.path().string());
    }
  }
  open.push_back("--update-views");
  const Ended r = Zrhost(open, dir.Path, {"LC_ALL=C"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out.find("missing"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Err.find("missing"), std::string::npos) << r.Err;

  // The same names under C.UTF-8, on the part analysis alone.
  const fs::path analysis = WriteFile(dir.Path / "анализ.road", kAnalysis);
  const Ended u = Zrhost(RoadArgs(VIZIDAV_PATH, analysis, part.string(), folder / "выход 2"), dir.Path,
                      {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"});
  EXPECT_EQ(u.Code, 0) << u.Err;
  EXPECT_TRUE(fs::is_regular_file(folder / "выход 2" / (stem + "-99.a3d")));
}

}  // namespace
