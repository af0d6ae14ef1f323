// How well this machine and the kernel library let work spread over the
// processors. Each row runs one fixed piece of work on one thread, then the
// same piece on n threads at once (n the hardware threads), and reports the
// processor time one thread took for it in both runs: cpu_ratio is the n
// thread figure over the one thread figure (1: the threads did not slow each
// other down; 2: each thread needed twice the processor time), speedup the
// work done per second on n threads over one thread, and idle_one the
// processors the machine left idle during the one-thread run (well below
// n - 1 means other work shared the machine and the figures say little).
//
// The rows, from the machine's side to the kernel's:
//  - Arithmetic: independent floating-point chains in registers. A ratio
//    well above 1 here is the machine (virtual processors that share cores,
//    or a clock that drops with every processor busy), and bounds the
//    speed-up of any parallel build on it.
//  - Memory: random reads over a private 16 MB table.
//  - Allocation: the kernel library's allocator, small blocks of mixed size.
//  - GuardedBlocks: short arithmetic in a guarded block of the kernel library
//    (its error handler takes one process-wide lock on entry and one on
//    exit), as its curve-on-surface tolerance check does for every value of
//    its distance function: the boolean's face/face step runs about 12 000 of
//    them for a plate with ten holes.
//  - SharedCount: short arithmetic and a list of the kernel library made and
//    dropped, as its algorithms do throughout: every collection made without
//    an allocator counts a reference on the library's one common allocator,
//    a count all threads share.
//  - KernelCut: a 170 x 40 x 8 plate less ten cylinders through the kernel
//    library's boolean with its own loops serial: the synthetic die's job
//    without our layers. Its ratio against ParallelDieBuildBench's work_ratio
//    tells the part our own code adds.
//  - KernelCutProcesses: the same cuts in n processes forked at once, as the
//    die's details are built: no lock or count is shared between them, so
//    its speed-up is what this machine gives the kernel's work at all, the
//    bound of the details' build in worker processes (cpu_ratio above 1
//    here is the machine: shared cores, a dropping clock, the memory).
#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <NCollection_List.hxx>
#include <Standard.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<double> Sink{0};

double ThreadCpu()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The idle time of all processors so far, in seconds (0 where unknown).
double MachineIdle()
{
  std::ifstream stat("/proc/stat");
  std::string cpu;
  double user = 0, nice = 0, system = 0, idle = 0, iowait = 0;
  if (!(stat >> cpu >> user >> nice >> system >> idle >> iowait) || cpu != "cpu")
    return 0;
  return (idle + iowait) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct TRun {
  double Cpu = 0, Wall = 0, Idle = 0;  ///< mean thread CPU, wall, processors idle
};

/// Runs Work on n threads started together; the mean processor time of a
/// thread, the wall time and the processors the machine left idle.
TRun RunOn(int n, const std::function<void()>& Work)
{
  std::vector<double> cpu(static_cast<size_t>(n));
  std::atomic<int> ready{0};
  const double idle0 = MachineIdle();
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < n; ++t)
    threads.emplace_back([&, t] {
      ++ready;
      while (ready.load() < n)
        std::this_thread::yield();
      const double c = ThreadCpu();
      Work();
      cpu[static_cast<size_t>(t)] = ThreadCpu() - c;
    });
  for (std::thread& t : threads)
    t.join();
  TRun r;
  r.Wall = std::chrono::duration<double>(Clock::now() - start).count();
  for (double c : cpu)
    r.Cpu += c / n;
  r.Idle = r.Wall > 0 ? (MachineIdle() - idle0) / r.Wall : 0;
  return r;
}

double ProcessCpu()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// Runs Work in n processes forked and started together, as RunOn does on
/// threads; a process that fails to report counts no processor time.
TRun RunInProcesses(int n, const std::function<void()>& Work)
{
  int go[2], back[2];
  if (pipe(go) != 0)
    return {};
  if (pipe(back) != 0) {
    close(go[0]);
    close(go[1]);
    return {};
  }
  std::vector<pid_t> pids;
  for (int t = 0; t < n; ++t) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      close(back[0]);
      char c = 0;
      if (read(go[0], &c, 1) != 1)
        _exit(1);
      const double c0 = ProcessCpu();
      Work();
      const double cpu = ProcessCpu() - c0;
      _exit(write(back[1], &cpu, sizeof cpu) == sizeof cpu ? 0 : 1);
    }
    if (pid > 0)
      pids.push_back(pid);
  }
  close(go[0]);
  close(back[1]);
  const double idle0 = MachineIdle();
  const auto start = Clock::now();
  const std::string all(pids.size(), 'g');
  const bool started = write(go[1], all.data(), all.size()) == static_cast<ssize_t>(all.size());
  close(go[1]);
  TRun r;
  double cpu = 0;
  for (size_t k = 0; started && k < pids.size() && read(back[0], &cpu, sizeof cpu) == sizeof cpu; ++k)
    r.Cpu += cpu / n;
  r.Wall = std::chrono::duration<double>(Clock::now() - start).count();
  close(back[0]);
  for (pid_t pid : pids)
    waitpid(pid, nullptr, 0);
  r.Idle = r.Wall > 0 ? (MachineIdle() - idle0) / r.Wall : 0;
  return r;
}

void Measure(benchmark::State& state, const std::function<void()>& Work, bool Processes = false)
{
  const int n = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::vector<double> one, all, ratio, speedup, idle;
  for (auto _ : state) {
    const TRun a = Processes ? RunInProcesses(1, Work) : RunOn(1, Work);
    const TRun b = Processes ? RunInProcesses(n, Work) : RunOn(n, Work);
    state.SetIterationTime(b.Wall);
    one.push_back(a.Cpu);
    all.push_back(b.Cpu);
    ratio.push_back(a.Cpu > 0 ? b.Cpu / a.Cpu : 0);
    speedup.push_back(b.Wall > 0 ? n * a.Wall / b.Wall : 0);
    idle.push_back(a.Idle);
  }
  state.counters["n"] = n;
  state.counters["cpu_one_ms"] = 1e3 * Median(one);
  state.counters["cpu_all_ms"] = 1e3 * Median(all);
  state.counters["cpu_ratio"] = Median(ratio);
  state.counters["speedup"] = Median(speedup);
  state.counters["idle_one"] = Median(idle);
}

void Arithmetic(benchmark::State& state)
{
  Measure(state, [] {
    double a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (long i = 0; i < 30000000; ++i)
      for (double& v : a)
        v = v * 1.0000001 + 1e-7;
    Sink = Sink + a[0] + a[7];
  });
}
BENCHMARK(Arithmetic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void Memory(benchmark::State& state)
{
  Measure(state, [] {
    std::vector<unsigned> table(4u << 20);
    for (size_t i = 0; i < table.size(); ++i)
      table[i] = static_cast<unsigned>(i * 2654435761u);
    unsigned p = 1;
    for (unsigned i = 0; i < 2000000; ++i)
      p = table[(p ^ i) & (table.size() - 1)];
    Sink = Sink + p;
  });
}
BENCHMARK(Memory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void Allocation(benchmark::State& state)
{
  Measure(state, [] {
    std::vector<Standard_Address> blocks(1000);
    for (int r = 0; r < 3000; ++r) {
      for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = Standard::Allocate(16 + (i * 37) % 200);
      for (size_t i = 0; i < blocks.size(); ++i)
        Standard::Free(blocks[(i * 7) % blocks.size()]);
    }
  });
}
BENCHMARK(Allocation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

/// About 1.5 microseconds of arithmetic.
inline double Step(double x)
{
  for (int k = 0; k < 300; ++k)
    x = x * 1.0000001 + 1e-9;
  return x;
}

void GuardedBlocks(benchmark::State& state)
{
  Measure(state, [] {
    // The handlers of the boolean, the face/face job and the check stay open
    // around the function's values.
    const Standard_ErrorHandler outer1, outer2, outer3;
    double x = 1;
    for (int i = 0; i < 100000; ++i) {
      x = Step(x);
      const Standard_ErrorHandler guard;
      x += 1e-12;
    }
    Sink = Sink + x;
  });
}
BENCHMARK(GuardedBlocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void SharedCount(benchmark::State& state)
{
  Measure(state, [] {
    double x = 1;
    for (int i = 0; i < 100000; ++i) {
      x = Step(x);
      NCollection_List<int> list;
      list.Append(i);
      x += 1e-12 * list.First();
    }
    Sink = Sink + x;
  });
}
BENCHMARK(SharedCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

/// The 170 x 40 x 8 plate less ten cylinders, four times.
void CutPlates()
{
  for (int k = 0; k < 4; ++k) {
    TopTools_ListOfShape args, tools;
    args.Append(BRepPrimAPI_MakeBox(170, 40, 8).Shape());
    for (int h = 0; h < 10; ++h)
      tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(17.5 + 15 * h, 20, -1), gp::DZ()), 4, 10).Shape());
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(tools);
    cut.SetRunParallel(Standard_False);
    cut.SetNonDestructive(Standard_True);
    cut.SetFuzzyValue(1e-6);
    cut.Build();
    Sink = Sink + (cut.IsDone() ? 1 : 0);
  }
}

void KernelCut(benchmark::State& state)
{
  Measure(state, CutPlates);
}
BENCHMARK(KernelCut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void KernelCutProcesses(benchmark::State& state)
{
  Measure(state, CutPlates, true);
}
BENCHMARK(KernelCutProcesses)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
