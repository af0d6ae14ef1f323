// What a road job keeps of an earlier output folder, the folders it refuses
// before it runs, and the main job's handling of the names it is given.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/host/OutputJob.h"
#include "tests/platform/host/RoadRun.h"

namespace {

using namespace outputjob;

/// A command quoted for the shell.
std::string Quoted(const std::string& text) {
  std::string r = "'";
  for (char c : text) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

/// Runs `command` in the shell, its stdout and stderr together; `line`
/// is called with each line as it comes. Answers the exit code (-1: a
/// signal ended it).
template <class OnLine>
int Shell(const std::string& command, std::string& output, OnLine line) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  output.clear();
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) {
    output += buf;
    line(std::string(buf));
  }
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
int Shell(const std::string& command, std::string& output) {
  return Shell(command, output, [](const std::string&) {});
}

std::string RoadCommand(const fs::path& road, const std::string& part, const fs::path& out) {
  return Quoted(ZRHOST_PATH) + " " + Quoted(VIZIDAV_PATH) + " --road " + Quoted(road.string()) + " --part " +
         Quoted(part) + " --out " + Quoted(out.string());
}

/// scripts/main-job.sh on the build under test, without its build, run in
/// `cwd`.
std::string MainJobCommand(const fs::path& cwd, const std::string& part, const std::string& out) {
  return "cd " + Quoted(cwd.string()) + " && ZV_MAIN_JOB_NO_BUILD=1 ZV_BUILD_DIR=" + Quoted(ZV_BUILD_ROOT) + " " +
         Quoted((fs::path(ZV_SOURCE_DIR) / "scripts" / "main-job.sh").string()) + " " + Quoted(part) + " " +
         Quoted(out);
}

TEST(RoadOutputKeeps, WhatSomeoneElseWroteIntoTheEarlierOutputWhileTheJobRan) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("keep");
  const fs::path road = dir.Path / "analysis.road", out = dir.Path / "out";
  std::ofstream(road) << kAnalysis;
  EarlierOutput(out);
  std::ofstream(out / "marker.txt") << "edited by the user";  // the road's own file: replaced even so
  std::string output;
  bool written = false;
  const int code = Shell(RoadCommand(road, Sample("M1.step"), out), output, [&](const std::string& line) {
    if (written || line.rfind("opened ", 0) != 0) return;
    // The job runs the road's commands: a user saves into the earlier
    // output, at its top, in its parts folder and in a folder of their own.
    std::ofstream(out / "notes.txt") << "mine";
    std::ofstream(out / "parts" / "sketch.txt") << "mine too";
    fs::create_directories(out / "mine");
    std::ofstream(out / "mine" / "a.txt") << "a";
    std::ofstream(out / "M1.m3d") << "a name the road writes";
    written = true;
  });
  ASSERT_TRUE(written) << output;
  ASSERT_EQ(code, 0) << output;
  EXPECT_TRUE(fs::is_regular_file(out / "M1-99.a3d"));
  EXPECT_FALSE(fs::exists(out / "marker.txt"));
  EXPECT_FALSE(fs::exists(out / "parts" / "01-a.step"));
  EXPECT_EQ(Slurp(out / "notes.txt"), "mine");
  EXPECT_EQ(Slurp(out / "parts" / "sketch.txt"), "mine too");
  EXPECT_EQ(Slurp(out / "mine" / "a.txt"), "a");
  EXPECT_EQ(Slurp(out / "M1.m3d.kept"), "a name the road writes");
  EXPECT_NE(Slurp(out / "M1.m3d"), "a name the road writes");
  // Each named in the job's last lines, before the one naming the outputs.
  const std::string kept = ": written into the output folder while the job ran\n";
  for (const char* name : {"M1.m3d.kept", "mine", "notes.txt", "parts/sketch.txt"})
    EXPECT_NE(output.find(std::string("kept ") + name + " in " + out.string() + kept), std::string::npos) << output;
  EXPECT_LT(output.rfind("kept "), output.rfind("outputs in " + out.string()));
  EXPECT_TRUE(roadrun::NoStaging(out));
}

TEST(RoadOutputKeeps, AMountPointIsRefusedBeforeTheRoadRuns) {
  TempDir dir("mount");
  const fs::path road = dir.Path / "analysis.road";
  std::ofstream(road) << kAnalysis;
  if (!fs::is_directory("/proc")) GTEST_SKIP() << "no /proc to stand for a mount point";
  std::string output;
  EXPECT_EQ(Shell(RoadCommand(road, Sample("M1.step"), "/proc"), output), 1) << output;
  EXPECT_NE(output.find("--out: /proc is not replaced: it is a mount point"), std::string::npos) << output;
  EXPECT_EQ(output.find("opened "), std::string::npos) << output;
}

TEST(MainJobNames, ADashedPartALinkAsOutputAndALongCyrillicStem) {
  ROADRUN_SKIP_UNDER_SANITIZERS();
  TempDir dir("names");
  std::string output;
  // A part whose name begins with a dash is a file name, not an option.
  EXPECT_EQ(Shell(MainJobCommand(dir.Path, "-dash.step", "out"), output), 1) << output;
  EXPECT_EQ(output.find("invalid option"), std::string::npos) << output;
  EXPECT_NE(output.find("cannot open " + (dir.Path / "-dash.step").string()), std::string::npos) << output;

  // A link given as the output folder reaches the host program as a link,
  // and the folder it points to stays empty.
  fs::create_directories(dir.Path / "empty");
  fs::create_directory_symlink(dir.Path / "empty", dir.Path / "link");
  EXPECT_EQ(Shell(MainJobCommand(dir.Path, Sample("M1.step"), "link"), output), 1) << output;
  EXPECT_NE(output.find((dir.Path / "link").string() + " is not replaced: it is a symbolic link"), std::string::npos)
      << output;
  EXPECT_TRUE(fs::is_empty(dir.Path / "empty"));

  // A stem of 120 Cyrillic letters (240 bytes): its outputs' names fit a
  // file name, their temporary files' names beside them are kept short.
  std::string stem;
  for (int i = 0; i < 120; ++i) stem += "д";
  const fs::path part = dir.Path / (stem + ".step"), road = dir.Path / "analysis.road";
  fs::copy_file(Sample("M1.step"), part);
  std::ofstream(road) << kAnalysis;
  ASSERT_EQ(Shell(RoadCommand(road, part.string(), dir.Path / "long"), output), 0) << output;
  EXPECT_TRUE(fs::is_regular_file(dir.Path / "long" / (stem + ".m3d")));
  EXPECT_TRUE(fs::is_regular_file(dir.Path / "long" / (stem + "-99.a3d")));
  EXPECT_TRUE(fs::is_regular_file(dir.Path / "long" / (stem + "-die.step")));
}

}  // namespace
