// The whole road of a die in the host program: the sheet road on the blank
// M2 with 1 and N workers (ZV_THREADS), with the time of each command, and
// the road on the enclosure top panel (39 holes, 0.8 mm), and the drawn road
// on the cup M10, whose punch takes every face of the triangulated blank.
// Targets: the package rebuild (command 307) with N workers reaches at least
// 0.7 of the ideal speed-up; the enclosure top panel's road takes under 60 s
// on a two-core machine.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

/// Runs the sheet road on `part` with `threads` workers; false with the
/// program's output when it fails. `out` gets the program's stdout.
bool RunRoad(const std::string& road, const std::string& part, int threads, std::string& out) {
  const fs::path dir = fs::temp_directory_path() / ("RoadBench_" + std::to_string(getpid()));
  fs::create_directories(dir);  // the staging folder is made beside the output folder
  std::ostringstream cmd;
  cmd << "ZV_THREADS=" << threads << " '" << ZRHOST_PATH << "' '" << VIZIDAV_PATH << "' --road '" << (fs::path(ZV_SOURCE_DIR) / "scripts" / "roads" / (road + ".road")).string()
      << "' --part '" << part << "' --out '" << (dir / "out").string() << "' 2>&1";
  FILE* p = popen(cmd.str().c_str(), "r");
  char buf[512];
  out.clear();
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The seconds of command `id` in the program's progress lines; 0 when not
/// there.
double CommandSeconds(const std::string& out, int id) {
  const std::string key = "command " + std::to_string(id) + " (line ";
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return 0;
  const std::size_t colon = out.find("): ", at);
  return colon == std::string::npos ? 0 : std::atof(out.c_str() + colon + 3);
}

/// The package rebuild's seconds with one worker, for the speed-up of the
/// run with N.
double packageWithOne = 0;

void Road(benchmark::State& state, const std::string& road, const std::string& part, std::initializer_list<int> ids) {
  const int threads = static_cast<int>(state.range(0));
  std::string out;
  for (auto _ : state) {
    if (!RunRoad(road, part, threads, out)) {
      state.SkipWithError(("the road failed: " + out.substr(out.find("zrhost:") == std::string::npos ? 0 : out.find("zrhost:"))).c_str());
      return;
    }
  }
  for (int id : ids) state.counters["s_" + std::to_string(id)] = CommandSeconds(out, id);
  state.counters["threads"] = threads;
  if (road != "sheet") return;
  // The package rebuild's speed-up over one worker, as a share of the
  // ideal one (the worker count).
  const double package = CommandSeconds(out, 307);
  if (threads == 1) packageWithOne = package;
  else if (packageWithOne > 0 && package > 0) state.counters["speedup_share_307"] = packageWithOne / package / threads;
}

void RoadOnM2(benchmark::State& state) {
  Road(state, "sheet", std::string(ZV_SAMPLE_PARTS) + "/M2.step", {201, 303, 304, 305, 307});
}
void RoadOnTopPanel(benchmark::State& state) {
  Road(state, "sheet", std::string(ZV_SHARED_PARTS) + "/ender3_enclosure_top_panel.step", {201, 303, 304, 305, 307});
}
void DrawnRoadOnM10(benchmark::State& state) {
  Road(state, "drawn", std::string(ZV_SAMPLE_PARTS) + "/M10.step", {201, 309, 304, 305, 307});
}

const int kThreads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));

BENCHMARK(RoadOnM2)->Arg(1)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RoadOnTopPanel)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(DrawnRoadOnM10)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
