// The host program run as a road job on an output folder, for the tests of
// what a job does to that folder: the job started in the background, its
// arguments, files written beside it and a folder's state to compare.
#pragma once

#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/host/RoadRun.h"

extern char** environ;

namespace outputjob {

namespace fs = std::filesystem;
using roadrun::EarlierOutput;
using roadrun::Sample;
using roadrun::Slurp;
using roadrun::TempDir;

/// The part analysis alone: enough for the technology copy the job exports.
const char* const kAnalysis =
    "run 201\nset \"Ось Z\" normal of face planar largest\nset \"Сдвиг\".2 -offset of face planar largest\npress ok\n";

/// How a run of the host program ended.
struct Ended {
  int Code = -1;    ///< the exit code; -1 when a signal ended it
  int Signal = 0;   ///< the signal that ended it
  std::string Out, Err;
};

/// The host program started with `args`, `environment` ("NAME=value")
/// added to the test's own; its output goes into files in `logs`.
class Job {
 public:
  Job(const std::vector<std::string>& args, const fs::path& logs, const std::vector<std::string>& environment = {})
      : out_(logs / ("stdout-" + std::to_string(++count_))), err_(logs / ("stderr-" + std::to_string(count_))) {
    std::vector<std::string> argv = {ZRHOST_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a, e;
    for (std::string& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    std::vector<std::string> env(environment);
    for (char** p = environ; *p; ++p) env.emplace_back(*p);
    for (std::string& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(posix_spawn(&pid_, ZRHOST_PATH, &files, nullptr, a.data(), e.data()), 0);
    posix_spawn_file_actions_destroy(&files);
  }
  ~Job() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  pid_t Pid() const { return pid_; }
  std::string Out() const { return roadrun::Slurp(out_); }
  Ended Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    Ended r;
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.Out = roadrun::Slurp(out_);
    r.Err = roadrun::Slurp(err_);
    return r;
  }

 private:
  static inline int count_ = 0;
  fs::path out_, err_;
  pid_t pid_ = -1;
};

/// The host program run with `args` to its end.
inline Ended Zrhost(const std::vector<std::string>& args, const fs::path& logs,
                    const std::vector<std::string>& environment = {}) {
  return Job(args, logs, environment).Wait();
}

/// A road job: the library, the road, the part and the output folder.
inline std::vector<std::string> RoadArgs(const std::string& library, const fs::path& road, const std::string& part,
                                         const fs::path& out) {
  return {library, "--road", road.string(), "--part", part, "--out", out.string()};
}

/// Writes `text` into `file`, making its folders; the file.
inline fs::path WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

/// Every entry under `dir` (recursive, links not followed), with the
/// contents of its files and the target of its links.
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).generic_string();
    r[name] = e.is_symlink()         ? "-> " + fs::read_symlink(e.path()).string()
              : e.is_regular_file() ? roadrun::Slurp(e.path())
                                    : "/";
  }
  return r;
}

}  // namespace outputjob
