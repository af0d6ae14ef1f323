// The die's details built in worker processes: the state a build leaves
// (bodies with their attributes and faces' marks, placed parts, dimension
// records, size points, outlines, expressions, saved volumes, progress) the
// same as after a build on one thread; a worker killed by a signal; jobs
// and side tasks taken by the workers as they are free, side tasks apart
// from the jobs; no worker left behind; the worker kind from the
// environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/TProgressBar.h"
#include "tests/VizIdav/DieSource/ParallelBuildParts.h"
#include "tests/VizIdav/DieSource/TestDie.h"

#include "platform/p7k/PkAttribute.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

using ControlModelDie::TWorkerKind;
using parbuild::TPlatePart;
using parbuild::TTableGuard;

TControlModelDie& Die = DieControlModel;

/// What one body holds: its face count, the body's attributes (numbers and
/// texts with their values, the others by their type), the marks of its
/// faces' dimension records (as a set: the order of a boolean's faces
/// follows the addresses of its shapes) and its volume.
struct TBodyState {
  std::string Text;
  double Volume = -1;
  bool operator==(const TBodyState& B) const
  {
    return Text == B.Text && std::abs(Volume - B.Volume) <= 1e-9 * std::abs(Volume);
  }
};

TBodyState BodyState(const PkSolid* Body)
{
  TBodyState r;
  if (!Body)
    return r;
  std::ostringstream s;
  s.precision(17);
  s << Body->GetFacesCount() << " faces;";
  for (std::size_t i = 0; i < Body->AttributesCount(); ++i) {
    const PkAttribute* a = Body->GetAttribute(i);
    s << " " << static_cast<int>(a->AttributeType());
    if (const auto* c = dynamic_cast<const PkCommonAttribute*>(a))
      s << " " << std::string(c->GetPrompt().begin(), c->GetPrompt().end());
    if (const auto* n = dynamic_cast<const PkIntAttribute*>(a))
      s << "=" << n->GetValue();
    else if (const auto* d = dynamic_cast<const PkDoubleAttribute*>(a))
      s << "=" << d->GetValue();
    else if (const auto* t = dynamic_cast<const PkStringAttribute*>(a))
      s << "=" << std::string(t->GetValue().begin(), t->GetValue().end());
  }
  std::vector<std::string> marks;
  for (std::size_t f = 0; f < Body->GetFacesCount(); ++f) {
    P7K::TAttrArrayOf<int> list(P7K::aNameAttrDim, 4, 4);
    if (!list.Read(Body->GetFace(f)))
      continue;
    std::string m;
    for (Integer k = 0; k < list.Count; ++k)
      m += std::to_string(list[k]) + ",";
    marks.push_back(m);
  }
  std::sort(marks.begin(), marks.end());
  for (const std::string& m : marks)
    s << " [" << m << "]";
  r.Text = s.str();
  r.Volume = CalculateVolume(*Body);
  return r;
}

std::string Text(const TPoint3D& P)
{
  std::ostringstream s;
  s.precision(17);
  s << P.x << "," << P.y << "," << P.z;
  return s.str();
}

std::string Text(const TDimension3D& D)
{
  std::ostringstream s;
  s.precision(17);
  s << D.Type << " " << D.Detail2.Int() << " " << D.VId << " " << D.V << " " << D.Q.toUtf8() << " " << Text(D.T)
    << " " << Text(D.O) << " " << Text(D.AX) << " " << Text(D.AY) << " " << Text(D.P11) << " " << Text(D.P12)
    << " " << D.ExpressionX.toUtf8() << " " << D.ExpressionY.toUtf8() << " " << D.Exclude;
  return s.str();
}

/// Everything a build leaves in the shared lists, one line per item, and
/// the bodies.
struct TState {
  std::vector<std::string> Lines;
  std::vector<TBodyState> Bodies;
};
TState BuildState()
{
  TState state;
  std::vector<std::string>& r = state.Lines;
  for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i) {
    const P7K::TPart p = P7K::ADP.StorageItem(i);
    r.push_back("stored " + std::to_string(p.Id.Int()) + " parent " + std::to_string(p.Pearent.Int()));
    state.Bodies.push_back(BodyState(p.Body));
  }
  for (Integer i = 0; i < P7K::ADP.AssemblyCount(); ++i) {
    const auto p = P7K::ADP.Assembly[i];
    r.push_back("placed " + std::to_string(p.Id.Int()) + " " + Text(TPoint3D(p.Mt.oP.x, p.Mt.oP.y, p.Mt.oP.z)));
    state.Bodies.push_back(BodyState(p.Body));
  }
  TADimension3D& dims = ADimension3D;
  for (Integer i = 0; i < dims.Count; ++i)
    r.push_back("dim " + Text(dims[i]));
  for (Integer i = 0; i < dims.ASizePoint.Count; ++i)
    r.push_back("size " + Text(dims.ASizePoint[i]));
  for (const auto& [code, rect] : dims.Gabaryt)
    r.push_back("outline " + std::to_string(code) + " " + Text(TPoint3D(rect.LD.x, rect.LD.y, 0)) + " " +
                Text(TPoint3D(rect.RU.x, rect.RU.y, 0)));
  r.push_back("origin " + Text(dims.Origin));
  for (Integer i = 0; i < AVariable.Count(); ++i) {
    const TIdVariable& v = AVariable.Item(i);
    std::ostringstream s;
    s.precision(17);
    s << "variable " << v.Id << " " << v.Comment.toUtf8() << " " << v.Value;
    r.push_back(s.str());
  }
  for (const auto& [code, volume] : TControlModel::SavedVolumeList()) {
    std::ostringstream s;
    s.precision(17);
    s << "volume " << code << " " << volume;
    r.push_back(s.str());
  }
  r.push_back("progress " + std::to_string(P7K::ProgressBar.Count.load()));
  return state;
}

/// Empties what a build fills.
void ClearBuildState()
{
  P7K::ADP.Clear(true);
  ADimension3D.Clear();
  ADimension3D.ASizePoint.Clear();
  ADimension3D.Gabaryt.clear();
  ADimension3D.Origin = TPoint3D();
  AVariable.ClearVariable();
  P7K::ProgressBar.Count = 0;
}

/// The child processes of this process now (every thread's).
Integer Children()
{
  Integer n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(d)) {
      if (e->d_name[0] == '.')
        continue;
      std::ifstream f(std::string("/proc/self/task/") + e->d_name + "/children");
      std::string pid;
      while (f >> pid)
        ++n;
    }
    closedir(d);
  }
  return n;
}

/// A drilled-plate part whose sub-job Crash ends its process with a signal
/// (its default action: no handler of a sanitizer reports it).
class TCrashPart : public TPlatePart
{
public:
  TCrashPart(TDcDetail iId, Integer iJobs, Integer iCrash) : TPlatePart(iId, iJobs, 1), Crash(iCrash) {}
  void dr3D(Integer Sub) const override
  {
    if (Sub == Crash && Armed) {
      std::signal(SIGSEGV, SIG_DFL);
      std::raise(SIGSEGV);
    }
    TPlatePart::dr3D(Sub);
  }
  const Integer Crash;
  Boolean Armed = true;
};

/// A flag shared with the worker processes forked while it lives.
struct TSharedFlag {
  std::atomic<int>* Flag = nullptr;
  TSharedFlag()
  {
    void* p = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
      throw std::runtime_error("no shared memory");
    Flag = new (p) std::atomic<int>(0);
  }
  ~TSharedFlag() { munmap(Flag, sizeof(std::atomic<int>)); }
  TSharedFlag(const TSharedFlag&) = delete;
  TSharedFlag& operator=(const TSharedFlag&) = delete;
};

/// A one-job drilled-plate part that builds once the flag is set, and
/// throws when it is not within 20 s.
class TWaitPart : public TPlatePart
{
public:
  TWaitPart(TDcDetail iId, std::atomic<int>* iFlag) : TPlatePart(iId, 1, 1), Flag(iFlag) {}
  void dr3D(Integer Sub) const override
  {
    for (int i = 0; i < 2000 && Flag->load() == 0; ++i)
      usleep(10000);
    if (Flag->load() == 0)
      throw std::runtime_error("waited in vain");
    TPlatePart::dr3D(Sub);
  }
  std::atomic<int>* const Flag;
};

/// A one-job drilled-plate part that sets the flag once built.
class TFlagPart : public TPlatePart
{
public:
  TFlagPart(TDcDetail iId, std::atomic<int>* iFlag) : TPlatePart(iId, 1, 1), Flag(iFlag) {}
  void dr3D(Integer Sub) const override
  {
    TPlatePart::dr3D(Sub);
    Flag->store(1);
  }
  std::atomic<int>* const Flag;
};

/// Every job of the last build built: each that failed is a failure.
void ExpectEveryJobBuilt()
{
  for (const ControlModelDie::TBuildFailure& f : Die.BuildFailures())
    ADD_FAILURE() << f.Detail << "/" << f.SubTread << ": " << f.Text.toUtf8();
}

/// A side task that runs Run and whose bytes, when applied, go to Applied.
ControlModelDie::TSideTask Recorded(std::function<std::string()> Run, std::vector<std::string>& Applied)
{
  return {std::move(Run), [&Applied](const std::string& b) { Applied.push_back(b); }};
}

/// Set by a side task in the process it runs in.
bool SideLeftover = false;

/// A drilled-plate part whose jobs refuse to build where a side task ran.
class TAfterSidePart : public TPlatePart
{
public:
  using TPlatePart::TPlatePart;
  void dr3D(Integer Sub) const override
  {
    if (SideLeftover)
      throw std::runtime_error("a side task ran in this process");
    TPlatePart::dr3D(Sub);
  }
};

}  // namespace

TEST(DieBuildProcesses, TheTestDieLeavesTheSameStateAsOneThread)
{
  testdie::SetTestDie();
  TState one;
  const struct {
    TWorkerKind Kind;
    Integer Slots;
  } runs[] = {{TWorkerKind::Threads, 1}, {TWorkerKind::Processes, 1}, {TWorkerKind::Processes, 2},
              {TWorkerKind::Processes, 8}};
  for (const auto& run : runs) {
    ControlModelDie::SetWorkerKind(run.Kind);
    TTableGuard::SetSlots(run.Slots);
    ClearBuildState();
    P7K::TModelerP7K caller;
    Die.Make3D(caller, 63, false);
    EXPECT_TRUE(Die.BuildFailures().empty());
    TState state = BuildState();
    if (one.Lines.empty()) {
      one = std::move(state);
      EXPECT_GE(P7K::ADP.StorageCount(), 9);
      EXPECT_GT(ADimension3D.Count, 0);
      EXPECT_GT(AVariable.Count(), 0);
      continue;
    }
    EXPECT_EQ(state.Lines, one.Lines) << run.Slots << " processes";
    ASSERT_EQ(state.Bodies.size(), one.Bodies.size()) << run.Slots << " processes";
    for (size_t i = 0; i < state.Bodies.size(); ++i)
      EXPECT_TRUE(state.Bodies[i] == one.Bodies[i])
        << run.Slots << " processes, body " << i << ": " << one.Bodies[i].Text << " " << one.Bodies[i].Volume
        << " | " << state.Bodies[i].Text << " " << state.Bodies[i].Volume;
  }
  ControlModelDie::SetWorkerKind(std::nullopt);
  Die.ReleaseBuildModelers();
  P7K::SetHardwareThreadsSource(nullptr);
  ClearBuildState();
  ResetDieModel();
}

// Three workers take 23, 12 and 5/1 to 5/6 as each is free; the one that
// takes 12 dies at it, and the others build the rest.
TEST(DieBuildProcesses, AWorkerKilledBySignalFailsTheJobItHeldAndTheHostGoesOn)
{
  TPlatePart p5(5, 6, 2), p23(23, 1, 3);
  TCrashPart p12(12, 1, 0);
  TTableGuard table(3, TWorkerKind::Processes);
  for (TDetail* p : {static_cast<TDetail*>(&p23), static_cast<TDetail*>(&p12), static_cast<TDetail*>(&p5)})
    table.Put(*p);
  P7K::TModelerP7K caller;
  Die.Make3D(caller, 63, false);

  std::vector<std::string> failed;
  for (const ControlModelDie::TBuildFailure& f : Die.BuildFailures()) {
    failed.push_back(std::to_string(f.Detail) + "/" + std::to_string(f.SubTread));
    EXPECT_EQ(f.Text.toUtf8(), "built no body: the worker stopped (signal " + std::to_string(SIGSEGV) + ")");
  }
  EXPECT_EQ(failed, (std::vector<std::string>{"12/0"}));
  std::vector<Integer> built;
  for (const parbuild::TBodySeen& b : parbuild::Bodies())
    built.push_back(b.Code);
  EXPECT_EQ(built, (std::vector<Integer>{TDetailCode(5, 1).Int(), TDetailCode(5, 2).Int(), TDetailCode(5, 3).Int(),
                                         TDetailCode(5, 4).Int(), TDetailCode(5, 5).Int(), TDetailCode(5, 6).Int(),
                                         TDetailCode(23, 0).Int()}));
  EXPECT_EQ(ControlModelDie::LiveWorkerProcesses(), 0);
  EXPECT_EQ(Children(), 0) << "a worker outlived its build";

  // The next build succeeds.
  p12.Armed = false;
  P7K::ADP.Clear(true);
  Die.Make3D(caller, 63, false);
  EXPECT_TRUE(Die.BuildFailures().empty());
  EXPECT_EQ(parbuild::Bodies().size(), 8u);
  EXPECT_EQ(Children(), 0);
}

// Two workers; the deal gives the first 23 and 5, the second 12. The job of
// 23 cannot end before 5 is built: a worker free after 12 takes 5.
TEST(DieBuildProcesses, AFreeWorkerTakesTheJobDealtBehindALongOne)
{
  TSharedFlag built5;
  TWaitPart p23(23, built5.Flag);
  TPlatePart p12(12, 1, 1);
  TFlagPart p5(5, built5.Flag);
  TTableGuard table(2, TWorkerKind::Processes);
  for (TDetail* p : {static_cast<TDetail*>(&p23), static_cast<TDetail*>(&p12), static_cast<TDetail*>(&p5)})
    table.Put(*p);
  P7K::TModelerP7K caller;
  Die.Make3D(caller, 63, false);
  ExpectEveryJobBuilt();
  EXPECT_EQ(parbuild::Bodies().size(), 3u);
  EXPECT_EQ(Children(), 0);
}

// Two workers: they take the side tasks before their jobs. The first
// task's process dies, the second leaves a mark in its own: neither
// reaches the jobs, which refuse to build after a side task ran in their
// process. One worker takes them after its jobs, and runs them itself.
TEST(DieBuildProcesses, SideTasksRunApartFromTheJobsOfTheirWorker)
{
  TAfterSidePart p5(5, 2, 1);
  TTableGuard table(2, TWorkerKind::Processes);
  table.Put(p5);
  P7K::TModelerP7K caller;
  std::vector<std::string> applied;
  Die.SetSideTasks({Recorded(
                      []() -> std::string {
                        std::signal(SIGSEGV, SIG_DFL);
                        std::raise(SIGSEGV);
                        return "died";
                      },
                      applied),
                    Recorded(
                      [] {
                        SideLeftover = true;
                        return std::string("marked");
                      },
                      applied)});
  Die.Make3D(caller, 63, false);
  ExpectEveryJobBuilt();
  EXPECT_EQ(parbuild::Bodies().size(), 2u);
  EXPECT_EQ(applied, (std::vector<std::string>{"marked"}));
  EXPECT_FALSE(SideLeftover);
  EXPECT_EQ(ControlModelDie::LiveWorkerProcesses(), 0);
  EXPECT_EQ(Children(), 0);

  applied.clear();
  TTableGuard::SetSlots(1);
  P7K::ADP.Clear(true);
  Die.SetSideTasks({Recorded([] { return std::to_string(getpid()); }, applied)});
  Die.Make3D(caller, 63, false);
  ExpectEveryJobBuilt();
  EXPECT_EQ(parbuild::Bodies().size(), 2u);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_NE(applied[0], std::to_string(getpid()));
  EXPECT_EQ(Children(), 0);
}

// Two jobs on three workers, and three side tasks, the second of which
// throws in its worker.
TEST(DieBuildProcesses, SideTasksAreTakenByTheWorkersAndOnlyThoseThatGaveBytesAreApplied)
{
  TPlatePart p5(5, 2, 2);
  TTableGuard table(3, TWorkerKind::Processes);
  table.Put(p5);
  P7K::TModelerP7K caller;
  std::vector<std::string> applied;
  const auto tasks = [&] {
    std::vector<ControlModelDie::TSideTask> t;
    for (int k = 0; k < 3; ++k)
      t.push_back(Recorded(
        [k] {
          if (k == 1)
            throw std::runtime_error("no");
          return std::to_string(k) + " " + std::to_string(getpid());
        },
        applied));
    return t;
  };
  Die.SetSideTasks(tasks());
  Die.Make3D(caller, 63, false);
  EXPECT_TRUE(Die.BuildFailures().empty());
  EXPECT_EQ(parbuild::Bodies().size(), 2u);
  ASSERT_EQ(applied.size(), 2u);
  for (std::size_t i = 0; i < applied.size(); ++i) {
    std::istringstream in(applied[i]);
    int k = -1, pid = -1;
    in >> k >> pid;
    EXPECT_EQ(k, i == 0 ? 0 : 2);
    EXPECT_GT(pid, 0);
    EXPECT_NE(pid, getpid()) << "a side task ran in the build's own process";
  }
  EXPECT_EQ(ControlModelDie::LiveWorkerProcesses(), 0);
  EXPECT_EQ(Children(), 0);

  // Tasks serve one build; with worker threads none runs.
  applied.clear();
  P7K::ADP.Clear(true);
  Die.Make3D(caller, 63, false);
  EXPECT_TRUE(applied.empty());
  ControlModelDie::SetWorkerKind(TWorkerKind::Threads);
  Die.SetSideTasks(tasks());
  P7K::ADP.Clear(true);
  Die.Make3D(caller, 63, false);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(parbuild::Bodies().size(), 2u);
}

TEST(DieBuildProcesses, TheKindComesFromTheEnvironmentUnlessSet)
{
  const char* was = std::getenv("ZV_WORKERS");
  const std::string saved = was ? was : "";
  const struct {
    const char* Value;
    TWorkerKind Kind;
  } cases[] = {{"threads", TWorkerKind::Threads}, {" threads\t", TWorkerKind::Threads},
               {"processes", TWorkerKind::Processes}, {"thread", TWorkerKind::Processes},
               {"", TWorkerKind::Processes}};
  for (const auto& c : cases) {
    setenv("ZV_WORKERS", c.Value, 1);
    EXPECT_EQ(ControlModelDie::WorkerKind(), c.Kind) << "'" << c.Value << "'";
  }
  ControlModelDie::SetWorkerKind(TWorkerKind::Processes);
  setenv("ZV_WORKERS", "threads", 1);
  EXPECT_EQ(ControlModelDie::WorkerKind(), TWorkerKind::Processes);
  ControlModelDie::SetWorkerKind(std::nullopt);
  if (was)
    setenv("ZV_WORKERS", saved.c_str(), 1);
  else
    unsetenv("ZV_WORKERS");
}
