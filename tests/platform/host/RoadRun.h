// Running the host program on a road as a user does, for the end-to-end
// tests of whole roads: a folder removed with the test, the program's exit
// code with its output, and the figures the road's summary lists.
#pragma once

#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace roadrun {

namespace fs = std::filesystem;

inline std::string Sample(const std::string& name) { return std::string(ZV_SAMPLE_PARTS) + "/" + name; }
inline std::string Shared(const std::string& name) { return std::string(ZV_SHARED_PARTS) + "/" + name; }
inline std::string RoadFile(const std::string& name) {
  return (fs::path(ZV_SOURCE_DIR) / "scripts" / "roads" / (name + ".road")).string();
}

/// The number of times `word` stands in `text`.
inline std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += word.size()) ++n;
  return n;
}

inline std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// A folder of this test, removed with it.
struct TempDir {
  fs::path Path;
  explicit TempDir(const std::string& name) {
    Path = fs::temp_directory_path() / ("zrhostRoads_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

/// An output folder as an earlier road left it, its summary naming its
/// files ("marker.txt" and a body in "parts/"): one a road may replace.
inline void EarlierOutput(const fs::path& out) {
  fs::create_directories(out / "parts");
  std::ofstream(out / "marker.txt") << "an earlier run";
  std::ofstream(out / "parts" / "01-a.step") << "body";
  std::ofstream(out / "summary.json") << "{\n  \"host\": \"zrhost\",\n  \"files\": [\n    \"marker.txt\",\n"
                                         "    \"parts/01-a.step\",\n    \"summary.json\"\n  ]\n}\n";
}

/// What one run of the host program gave.
struct RoadRun {
  int Code = -1;  ///< the exit code; -1 when it ended by a signal
  std::string Out, Err;
};

/// The host program on `road` and `part` with outputs in `out`;
/// `environment` goes before the command ("ZV_THREADS=1").
inline RoadRun RunRoad(const std::string& road, const std::string& part, const fs::path& out,
                   const std::string& environment = "") {
  const fs::path err = out.parent_path() / (out.filename().string() + ".stderr");
  std::string cmd = environment + (environment.empty() ? "" : " ") + "'" + ZRHOST_PATH + "' '" + VIZIDAV_PATH +
                    "' --road '" + road + "' --part '" + part + "' --out '" + out.string() + "' --journal '" +
                    (out / "journal.txt").string() + "' 2>'" + err.string() + "'";
  RoadRun r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.Out.append(buf, n);
  const int status = pclose(p);
  r.Err = Slurp(err);
  fs::remove(err);
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

/// A road run whose outputs several tests read: made once for the build as
/// it stands (the host program, the library and its data, the kernel and
/// host libraries), the road, the part and the environment, in a folder of
/// the build that the tests only read, and made again when any of these
/// changed. Tests of one road on one part share it instead of running it
/// each; while one reads it (as long as this object lives) no other process
/// replaces it.
class SharedRoad {
 public:
  /// `name` names the run's folder; `mainJob` runs it through
  /// scripts/main-job.sh with `part` as its first argument (an empty one
  /// takes the main job's default part) and its output merged into Out.
  SharedRoad(const std::string& name, const std::string& road, const std::string& part,
             const std::string& environment = "", bool mainJob = false) {
    const fs::path dir = fs::path(ZV_BUILD_ROOT) / "shared-roads" / name;
    fs::create_directories(dir.parent_path());
    lock_ = open((dir.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    EXPECT_GE(lock_, 0) << dir;
    if (lock_ >= 0) flock(lock_, LOCK_EX);
    Out = dir / "out";
    std::ostringstream stamp;
    stamp << (mainJob ? "main job" : "zrhost") << "\n" << environment << "\n" << road << "\n" << Slurp(road) << "\n"
          << part << "\n";
    const std::string mainScript = (fs::path(ZV_SOURCE_DIR) / "scripts" / "main-job.sh").string();
    if (mainJob) stamp << Slurp(mainScript) << "\n";
    stamp << Slurp(part.empty() ? fs::path(ZV_BUILD_ROOT) / "samples" / "M3.step" : fs::path(part)) << "\n";
    std::vector<fs::path> made = {ZRHOST_PATH, fs::path(ZV_BUILD_ROOT) / "platform" / "p7k" / "libp7k.so",
                                  fs::path(ZV_BUILD_ROOT) / "platform" / "zrapi" / "libzrapi.so"};
    for (const auto& e : fs::directory_iterator(fs::path(VIZIDAV_PATH).parent_path()))
      if (e.is_regular_file()) made.push_back(e.path());
    for (const fs::path& f : made) {
      std::error_code ec;
      const auto size = fs::file_size(f, ec);
      stamp << f.string() << " " << size << " " << fs::last_write_time(f, ec).time_since_epoch().count() << "\n";
    }
    if (Slurp(dir / "stamp") == stamp.str()) {
      Run.Code = std::stoi(Slurp(dir / "code"));
      Run.Out = Slurp(dir / "stdout");
      Run.Err = Slurp(dir / "stderr");
    } else {
      fs::remove_all(dir);
      fs::create_directories(dir);
      if (mainJob) {
        std::ostringstream command;
        command << environment << " ZV_MAIN_JOB_NO_BUILD=1 ZV_BUILD_DIR='" << ZV_BUILD_ROOT << "' '"
                << mainScript << "' '" << part << "' '"
                << Out.string() << "' 2>&1";
        FILE* p = popen(command.str().c_str(), "r");
        char buf[512];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) Run.Out.append(buf, n);
        const int status = pclose(p);
        Run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else {
        Run = RunRoad(road, part, Out, environment);
      }
      std::ofstream(dir / "code") << Run.Code;
      std::ofstream(dir / "stdout", std::ios::binary) << Run.Out;
      std::ofstream(dir / "stderr", std::ios::binary) << Run.Err;
      // The stamp last: a run cut short is made again.
      std::ofstream(dir / "stamp.new", std::ios::binary) << stamp.str();
      fs::rename(dir / "stamp.new", dir / "stamp");
    }
    if (lock_ >= 0) flock(lock_, LOCK_SH);
  }
  ~SharedRoad() {
    if (lock_ >= 0) close(lock_);
  }
  SharedRoad(const SharedRoad&) = delete;
  SharedRoad& operator=(const SharedRoad&) = delete;

  RoadRun Run;   ///< the one run's exit code and output
  fs::path Out;  ///< its output folder

 private:
  int lock_ = -1;
};

/// The sheet road's shared run on the sample `stem`: M3's is the main job's
/// on its default part; M2's has a worker on every processor (two at least).
inline SharedRoad SheetRoadOnSample(const std::string& stem) {
  if (stem == "M3") return SharedRoad("main-job", "", "", "", true);
  const std::string threads = std::to_string(std::max(2u, std::thread::hardware_concurrency()));
  return SharedRoad("sheet-" + stem, RoadFile("sheet"), Sample(stem + ".step"),
                    stem == "M2" ? "ZV_THREADS=" + threads : "");
}

/// The sheet road's shared run on the real part `file` shared beside the
/// repository.
inline SharedRoad SharedFlatPartRoad(const std::string& file) {
  return SharedRoad("shared-" + fs::path(file).stem().string(), RoadFile("sheet"), Shared(file));
}

/// Lines of `text` from the line `from` up to the first empty line.
inline std::vector<std::string> Section(const std::string& text, const std::string& from) {
  std::vector<std::string> r;
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return r;
  std::istringstream in(text.substr(at + from.size()));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && !line.empty()) r.push_back(line);
  return r;
}

/// A body as summary.txt lists it: "  N. PRODUCT: volume V mm3, mass M kg,
/// box X x Y x Z mm".
struct Body {
  std::string Product;
  double Volume = 0, Box[3] = {0, 0, 0};
};

inline std::vector<Body> SummaryBodies(const std::string& summary) {
  std::vector<Body> r;
  for (const std::string& line : Section(summary, "bodies:")) {
    const std::size_t dot = line.find(". "), colon = line.rfind(": volume ");
    if (dot == std::string::npos || colon == std::string::npos) continue;
    Body b;
    b.Product = line.substr(dot + 2, colon - dot - 2);
    b.Volume = std::stod(line.substr(colon + 9));
    const std::size_t box = line.find(", box ", colon);
    if (box != std::string::npos)
      std::sscanf(line.c_str() + box + 6, "%lf x %lf x %lf", &b.Box[0], &b.Box[1], &b.Box[2]);
    r.push_back(b);
  }
  return r;
}

/// The bodies summary.json lists, with their full volumes: "name" and
/// "marking" joined as the product, "volume".
inline std::vector<Body> JsonBodies(const std::string& json) {
  std::vector<Body> r;
  const auto text = [&](std::size_t& at, const std::string& key) {
    at = json.find("\"" + key + "\": \"", at);
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + key.size() + 5, to = json.find('"', from);
    at = to;
    return json.substr(from, to - from);
  };
  for (std::size_t at = json.find("\"bodies\": ["); at != std::string::npos;) {
    at = json.find("{\"name\": ", at);
    if (at == std::string::npos) break;
    Body b;
    const std::string name = text(at, "name"), marking = text(at, "marking");
    b.Product = name;
    b.Product.append(" ").append(marking);
    at = json.find("\"volume\": ", at);
    if (at == std::string::npos) break;
    b.Volume = std::stod(json.substr(at + 10));
    r.push_back(b);
  }
  return r;
}

/// The commands summary.txt lists, each with the features it made:
/// "  303 (line 21): 0.01 s; Разгиб 1, Разгиб 2".
inline std::vector<std::pair<int, std::string>> SummaryCommands(const std::string& summary) {
  std::vector<std::pair<int, std::string>> r;
  for (const std::string& line : Section(summary, "commands:")) {
    const std::size_t semi = line.find("; ");
    r.emplace_back(std::atoi(line.c_str()), semi == std::string::npos ? std::string() : line.substr(semi + 2));
  }
  return r;
}

/// The entries of a folder (recursive), relative, with their contents.
inline std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    r[e.path().lexically_relative(dir).generic_string()] = e.is_regular_file() ? Slurp(e.path()) : "";
  return r;
}

/// Nothing of a road's staging is left beside `out`.
inline bool NoStaging(const fs::path& out) {
  for (const auto& e : fs::directory_iterator(out.parent_path()))
    if (e.path().filename().string().find(".staging-") != std::string::npos) return false;
  return true;
}

}  // namespace roadrun

/// A whole road takes minutes under the sanitizers: its parts have their
/// own tests there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ROADRUN_SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "a whole road takes minutes under the sanitizers"
#else
#define ROADRUN_SKIP_UNDER_SANITIZERS() (void)0
#endif
