// The whole road of a die in the host program: the sheet road on the blank
// M2 with 1 and N workers (ZV_THREADS), with the time of each command, and
// the road on the enclosure top panel (39 holes, 0.8 mm), and the drawn road
// on the cup M10, whose punch takes every face of the triangulated blank.
// Targets: the package rebuild (command 307) with N workers reaches at least
// 0.5 of the ideal speed-up (speedup_share_307, best read from
// RoadPairsOnM2); the enclosure top panel's road takes under 60 s on a
// two-core machine.
//
// RoadPairsOnM2 runs the sheet road on M2 with one worker and with N in
// turn, five pairs, and gives each pair's speed-up of the package rebuild as
// a share of the ideal one: the median (speedup_share_307), the least and
// the most, with the median seconds of either run. A machine whose speed
// drifts from minute to minute moves the share of RoadOnM2, whose two rows
// run minutes apart, far more than that of a pair.
//
// RoadRepeatedOnM2 runs the sheet road on M2 20 times with N workers, with a
// watcher: when the program prints no line for 15 s (no command ends) and
// it and its worker processes used less than a second of processor time in
// those 15 s, every thread's stack is dumped with gdb into
// RoadBench-stalls-<pid>.txt in the temporary folder, and the run goes on;
// a quiet spell that kept the processors busy (a long command on a loaded
// machine) counts as busy_spells. Target: no command takes over 3 times its
// median over the runs (worst_over_median <= 3, stalls 0).
//
// RoadGrowthOnPlates writes flat plates with 10, 20, 40, 80 and 160 round
// holes (d 4 at a pitch of 10, 2 mm thick) and runs the sheet road on each
// with N workers; it prints each command's processor seconds (the program's
// and its workers', so that a shared machine's load does not count) and the
// save's (the documents saved after the last command, row "save") on each
// plate and the exponent of their growth from plate to plate (counters
// g_<command> from 80 to 160 holes, g10_<command> from 10 to 20).
// Target: no command grows faster than n^1.1 (commands under 0.2 s on 160
// holes left out of the worst, max_growth). With ZV_BENCH_PLATES set, the
// plates are written to that folder and kept there. ZV_BENCH_PLATE_SIZES
// (holes, comma-separated, e.g. "10,20,40,80") runs other plates: the
// exponents are then those between the first two and the last two.
// ZV_BENCH_PLATE_HOLES ("diameter,pitch,thickness[,rows]", e.g.
// "7.5,12.5,1.5,10") makes plates of other holes, and of that many rows.
#include "tests/TestPaths.h"
#include <benchmark/benchmark.h>


#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/benchstats/BenchStats.h"
#include "tools/p7kbench/shapes/HolePlate.h"
#include "tools/sheetparts/SheetPartModels.h"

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

/// The processor seconds the processes of group `group` have used so far.
double GroupSeconds(pid_t group) {
  double ticks = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::ifstream in(entry.path() / "stat");
    std::string text;
    if (!std::getline(in, text)) continue;
    // After the command's name in parentheses: state, ppid, pgrp, ... utime
    // and stime are the 12th and 13th fields from there.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    std::vector<std::string> f;
    while (f.size() < 13 && fields >> field) f.push_back(field);
    if (f.size() < 13 || std::atol(f[2].c_str()) != group) continue;
    ticks += std::atof(f[11].c_str()) + std::atof(f[12].c_str());
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// Runs the road like RunRoad, watching it: when no line comes from the
/// program for `quiet` seconds and the program and its workers used under
/// a second of processor time meanwhile, every thread's stack is appended
/// to `dumps` (and again after each further quiet spell). Answers whether
/// the road succeeded; `stalls` counts the dumps, `busy` the quiet spells
/// that kept the processors working.
bool RunWatched(const std::string& road, const std::string& part, int threads, double quiet, const fs::path& dumps,
                std::string& out, int& stalls, int& busy) {
  const fs::path dir = fs::temp_directory_path() / ("RoadBench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string roadFile = (fs::path(ZV_SOURCE_DIR) / "scripts" / "roads" / (road + ".road")).string();
  const std::string outDir = (dir / "out").string();
  const std::string count = std::to_string(threads);
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setpgid(0, 0);  // a group of its own, with the workers it forks
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);  // the watcher's debugger may attach
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    setenv("ZV_THREADS", count.c_str(), 1);
    // Lines as they are printed, not when the buffer fills.
    execl("/usr/bin/stdbuf", "stdbuf", "-oL", "-eL", ZRHOST_PATH, VIZIDAV_PATH, "--road", roadFile.c_str(), "--part",
          part.c_str(), "--out", outDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  out.clear();
  setpgid(child, child);  // whichever of the two runs first
  auto last = std::chrono::steady_clock::now();
  double used = GroupSeconds(child);
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, 1000);
    if (ready > 0) {
      char buf[512];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
      if (std::string(buf, static_cast<std::size_t>(n)).find('\n') != std::string::npos) {
        last = std::chrono::steady_clock::now();
        used = GroupSeconds(child);
      }
      continue;
    }
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count() < quiet) continue;
    const double now = GroupSeconds(child);
    if (now - used >= 1.0) {
      ++busy;
      used = now;
      last = std::chrono::steady_clock::now();
      continue;
    }
    ++stalls;
    std::ofstream(dumps, std::ios::app) << "---- stall after: " << out.substr(out.rfind('\n', out.size() - 2) + 1)
                                        << "\n";
    const std::string gdb = "gdb -p " + std::to_string(child) + " -batch -ex 'thread apply all bt' >> '" +
                            dumps.string() + "' 2>&1";
    if (std::system(gdb.c_str()) != 0) std::ofstream(dumps, std::ios::app) << "(gdb failed)\n";
    last = std::chrono::steady_clock::now();
    used = GroupSeconds(child);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// One command's run in the program's progress lines: its id, its seconds
/// and the processor seconds of the program and its workers meanwhile.
struct CommandTime {
  int Id = 0;
  double Seconds = 0, Processor = 0;
};

/// The commands of the program's progress lines.
std::vector<CommandTime> Commands(const std::string& out) {
  std::vector<CommandTime> r;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    CommandTime c;
    if (std::sscanf(line.c_str(), "command %d (line", &c.Id) != 1) continue;
    const std::size_t colon = line.find("): ");
    if (colon == std::string::npos) continue;
    c.Seconds = std::atof(line.c_str() + colon + 3);
    const std::size_t processor = line.find(", processor ", colon);
    if (processor != std::string::npos) c.Processor = std::atof(line.c_str() + processor + 12);
    r.push_back(c);
  }
  return r;
}

/// The processor seconds of the save of the documents after the commands
/// (the program's line "save: ..."); 0 when not there.
double SaveProcessorSeconds(const std::string& out) {
  const std::size_t at = out.find("\nsave: ");
  if (at == std::string::npos) return 0;
  const std::size_t processor = out.find(", processor ", at);
  const std::size_t end = out.find('\n', at + 1);
  return processor == std::string::npos || processor > end ? 0 : std::atof(out.c_str() + processor + 12);
}

/// The key of the save's row among the commands' (after every command).
constexpr int kSave = 1 << 20;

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

void RoadPairsOnM2(benchmark::State& state) {
  constexpr int kPairs = 5;
  const int threads = static_cast<int>(state.range(0));
  const std::string part = std::string(ZV_SAMPLE_PARTS) + "/M2.step";
  std::vector<double> one, many, shares;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      std::string alone, side;
      if (!RunRoad("sheet", part, 1, alone) || !RunRoad("sheet", part, threads, side)) {
        state.SkipWithError("the road failed");
        return;
      }
      const double a = CommandSeconds(alone, 307), b = CommandSeconds(side, 307);
      if (a <= 0 || b <= 0) {
        state.SkipWithError("the road printed no time of the package rebuild");
        return;
      }
      one.push_back(a);
      many.push_back(b);
      shares.push_back(a / b / threads);
    }
  }
  state.counters["s_307_one"] = benchstats::Median(one);
  state.counters["s_307"] = benchstats::Median(many);
  state.counters["speedup_share_307"] = benchstats::Median(shares);
  state.counters["share_least"] = *std::min_element(shares.begin(), shares.end());
  state.counters["share_most"] = *std::max_element(shares.begin(), shares.end());
  state.counters["pairs"] = static_cast<double>(shares.size());
  state.counters["threads"] = threads;
}

void RoadRepeatedOnM2(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const fs::path dumps = fs::temp_directory_path() / ("RoadBench-stalls-" + std::to_string(getpid()) + ".txt");
  std::map<int, std::vector<double>> seconds;  // by command: one per run (the first of that command in it)
  int stalls = 0, busy = 0, runs = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      std::string out;
      if (!RunWatched("sheet", std::string(ZV_SAMPLE_PARTS) + "/M2.step", threads, 15, dumps, out, stalls, busy)) {
        state.SkipWithError("the road failed");
        return;
      }
      ++runs;
      std::map<int, double> first;
      for (const CommandTime& c : Commands(out)) first.emplace(c.Id, c.Seconds);
      for (const auto& [id, s] : first) seconds[id].push_back(s);
    }
  }
  double worst = 0;
  for (auto& [id, list] : seconds) {
    std::vector<double> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double ratio = median > 0.05 ? sorted.back() / median : 1;  // commands under 50 ms are left out
    state.counters["max_" + std::to_string(id)] = sorted.back();
    state.counters["median_" + std::to_string(id)] = median;
    worst = std::max(worst, ratio);
  }
  state.counters["runs"] = runs;
  state.counters["stalls"] = stalls;
  state.counters["busy_spells"] = busy;
  state.counters["worst_over_median"] = worst;
  state.counters["target"] = 3;
  if (stalls) std::fprintf(stderr, "stacks of the stalls: %s\n", dumps.string().c_str());
}

/// The holes of the plates: diameter, pitch, thickness and the rows (0: as
/// PlateRows chooses), from ZV_BENCH_PLATE_HOLES or d 4 at a pitch of 10,
/// 2 mm thick.
struct PlateHoleForm {
  double Diameter = 4, Pitch = 10, Thickness = 2;
  int Rows = 0;
};
PlateHoleForm HoleForm() {
  PlateHoleForm form;
  if (const char* text = std::getenv("ZV_BENCH_PLATE_HOLES")) {
    PlateHoleForm given;
    const int n = std::sscanf(text, "%lf,%lf,%lf,%d", &given.Diameter, &given.Pitch, &given.Thickness, &given.Rows);
    if (n >= 3 && given.Diameter > 0 && given.Pitch > given.Diameter && given.Thickness > 0 && given.Rows >= 0)
      form = given;
    else
      std::fprintf(stderr, "ZV_BENCH_PLATE_HOLES left out: \"%s\" is not diameter,pitch,thickness[,rows]\n", text);
  }
  return form;
}

/// The rows of holes of the plate for `holes`.
int PlateRows(int holes) {
  if (const int rows = HoleForm().Rows; rows > 0) return std::min(rows, holes);
  return std::max(1, static_cast<int>(std::lround(std::sqrt(holes / 2.5))));
}

/// The holes the plate written for `holes` has (rows of equal length).
int PlateHoles(int holes) { return holes / PlateRows(holes) * PlateRows(holes); }

/// A flat plate with `holes` round holes (d 4 at a pitch of 10 unless
/// ZV_BENCH_PLATE_HOLES says otherwise) in rows of holes / 2 ... (5, 10, 20
/// for 10, 40, 160 holes), 2 mm thick, written to `file`; false with `error`
/// when it cannot be.
bool WritePlate(int holes, const fs::path& file, std::string& error) {
  const int rows = PlateRows(holes), cols = holes / rows;
  const PlateHoleForm form = HoleForm();
  const TopoDS_Shape plate = pkbench::HolePlate(cols, rows, form.Thickness, form.Diameter, form.Pitch);
  return SheetParts::WriteStep(plate, "plate-" + std::to_string(holes), file.string(), error);
}

/// The plates' sizes: ZV_BENCH_PLATE_SIZES, or 10, 20, 40, 80 and 160.
std::vector<int> PlateSizes() {
  std::vector<int> sizes;
  if (const char* list = std::getenv("ZV_BENCH_PLATE_SIZES")) {
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
      if (const int n = std::atoi(item.c_str()); n > 0) sizes.push_back(n);
  }
  if (sizes.size() < 2) sizes = {10, 20, 40, 80, 160};
  return sizes;
}

void RoadGrowthOnPlates(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const std::vector<int> sizes = PlateSizes();
  std::vector<std::map<int, double>> seconds(sizes.size());  // by command, all its runs in the road summed
  const char* keep = std::getenv("ZV_BENCH_PLATES");
  const fs::path dir = keep && *keep ? fs::path(keep) : fs::temp_directory_path() / ("RoadGrowth_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (auto _ : state) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const fs::path file = dir / ("plate-" + std::to_string(sizes[i]) + ".step");
      std::string error, out;
      if (!WritePlate(sizes[i], file, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      if (!RunRoad("sheet", file.string(), threads, out)) {
        state.SkipWithError(("the road failed on " + file.string() + ": " + out).c_str());
        return;
      }
      for (const CommandTime& c : Commands(out)) seconds[i][c.Id] += c.Processor;
      seconds[i][kSave] += SaveProcessorSeconds(out);
    }
  }
  std::error_code ec;
  if (!(keep && *keep)) fs::remove_all(dir, ec);
  // The exponent of the growth from plate a to plate b.
  const auto growth = [&](std::size_t a, std::size_t b, int id) {
    const double from = seconds[a].count(id) ? seconds[a][id] : 0, to = seconds[b].count(id) ? seconds[b][id] : 0;
    const double ratio = static_cast<double>(PlateHoles(sizes[b])) / PlateHoles(sizes[a]);
    return from > 0 && to > 0 ? std::log(to / from) / std::log(ratio) : 0;
  };
  const std::size_t last = sizes.size() - 1;
  double worst = 0;
  std::printf("%8s", "command");
  for (int n : sizes) std::printf(" %10s", (std::to_string(PlateHoles(n)) + " holes").c_str());
  for (std::size_t i = 1; i < sizes.size(); ++i)
    std::printf(" %8s", (std::to_string(PlateHoles(sizes[i - 1])) + "->" + std::to_string(PlateHoles(sizes[i]))).c_str());
  std::printf("\n");
  for (const auto& [id, big] : seconds[last]) {
    const std::string name = id == kSave ? "save" : std::to_string(id);
    std::printf("%8s", name.c_str());
    for (std::size_t i = 0; i < sizes.size(); ++i) std::printf(" %10.2f", seconds[i].count(id) ? seconds[i][id] : 0);
    for (std::size_t i = 1; i < sizes.size(); ++i) std::printf(" %8.2f", growth(i - 1, i, id));
    std::printf("\n");
    const double late = growth(last - 1, last, id);
    state.counters["s" + std::to_string(sizes[last]) + "_" + name] = big;
    state.counters["g10_" + name] = growth(0, 1, id);
    state.counters["g_" + name] = late;
    if (big >= 0.2) worst = std::max(worst, late);
  }
  // The save's share of the processor seconds of the largest plate's road
  // (its commands and the save). Target: at most 0.1.
  double whole = 0;
  for (const auto& entry : seconds[last]) whole += entry.second;
  state.counters["save_share"] = whole > 0 && seconds[last].count(kSave) ? seconds[last][kSave] / whole : 0;
  state.counters["max_growth"] = worst;
  state.counters["target"] = 1.1;
  state.counters["threads"] = threads;
}

const int kThreads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));

BENCHMARK(RoadOnM2)->Arg(1)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RoadPairsOnM2)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RoadOnTopPanel)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RoadRepeatedOnM2)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(RoadGrowthOnPlates)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(DrawnRoadOnM10)->Arg(kThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
