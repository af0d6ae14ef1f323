// The control model's parallel build of the die's details: the deal of the
// jobs to the worker slots, the private modelers and the references to them,
// their release from build to build, failures of single jobs, and bodies
// that do not depend on the number of workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/VizIdav/DieSource/ParallelBuildParts.h"
#include "tests/VizIdav/DieSource/TestDie.h"

namespace {

using ControlModelDie::TPrivateModeler;
using parbuild::TJobLog;
using parbuild::TLogPart;
using parbuild::TPlatePart;
using parbuild::TTableGuard;
using Lists = std::vector<std::vector<std::string>>;

TControlModelDie& Die = DieControlModel;

Lists Sorted(Lists L)
{
  std::sort(L.begin(), L.end());
  return L;
}

/// Bodies of two builds: the same codes in the same order, volumes equal
/// within 1e-9 relative.
void ExpectSameBodies(const std::vector<parbuild::TBodySeen>& A, const std::vector<parbuild::TBodySeen>& B,
                      const char* What)
{
  ASSERT_EQ(A.size(), B.size()) << What;
  for (size_t i = 0; i < A.size(); ++i) {
    EXPECT_EQ(A[i].Code, B[i].Code) << What << " at " << i;
    EXPECT_NEAR(A[i].Volume, B[i].Volume, 1e-9 * std::abs(A[i].Volume)) << What << " at " << i;
  }
}

/// The body list holds exactly these plates (detail, sub-job, weight), in
/// this order, each of its plate's volume.
struct TPlateSeen {
  Integer Detail, Sub, Weight;
};
void ExpectPlates(const std::vector<TPlateSeen>& Expected, const char* What)
{
  const auto bodies = parbuild::Bodies();
  ASSERT_EQ(bodies.size(), Expected.size()) << What;
  for (size_t i = 0; i < bodies.size(); ++i) {
    const TPlateSeen& e = Expected[i];
    EXPECT_EQ(bodies[i].Code, TDetailCode(e.Detail, e.Sub).Int()) << What << " " << i;
    EXPECT_NEAR(bodies[i].Volume, parbuild::PlateOf(e.Sub, e.Weight).Volume(), 1e-6) << What << " " << i;
  }
}

}  // namespace

TEST(ParallelDieBuild, DealsTheJobsRoundRobinWithTheSlotRunningOnAcrossDetails)
{
  const struct {
    Integer Slots, From;
    Lists Workers;
  } cases[] = {
    {3, 63, {{"23/0", "5/2", "5/5"}, {"12/0", "5/3", "5/6"}, {"5/1", "5/4"}}},
    {1, 63, {{"23/0", "12/0", "5/1", "5/2", "5/3", "5/4", "5/5", "5/6"}}},
    {3, 20, {{"12/0", "5/3", "5/6"}, {"5/1", "5/4"}, {"5/2", "5/5"}}},
    {16, 5, {{"5/1"}, {"5/2"}, {"5/3"}, {"5/4"}, {"5/5"}, {"5/6"}}},
  };
  for (const auto& c : cases) {
    TJobLog log;
    TLogPart p23(23, 1, log), p12(12, 1, log), p5(5, 6, log), none(30, 0, log), absent(35, 1, log);
    TTableGuard table(c.Slots);
    for (TDetail* p : {&p23, &p12, &p5, &none})
      table.Put(*p);
    table.Put(absent, false);
    Die.SetExistDet(40, 1);  // present without a part object
    P7K::TModelerP7K caller;
    Die.Make3D(caller, c.From, true);
    EXPECT_EQ(log.PerWorker(), Sorted(c.Workers)) << c.Slots << " slots from " << c.From;
    EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Off);
    // The mode is on for the whole build, but every worker keeps the
    // kernel's own loops on its thread: the workers fill the processors.
    for (const parbuild::TJobSeen& j : log.Seen) {
      EXPECT_EQ(j.Mode, mtm_Max);
      EXPECT_FALSE(j.LoopsParallel);
    }
    // Built parts carry the phantom flag; the others have neither it nor a modeler.
    EXPECT_EQ(p5.NeedPhantom, true);
    EXPECT_EQ(p12.NeedPhantom, c.From >= 12);
    EXPECT_EQ(p23.NeedPhantom, c.From >= 23);
    EXPECT_EQ(p23.HasModeler(), c.From >= 23);
    EXPECT_FALSE(none.HasModeler() || none.NeedPhantom || absent.HasModeler() || absent.NeedPhantom);
    EXPECT_EQ(Die.BuildModelerCount(), c.From >= 23 ? 3 : c.From >= 12 ? 2 : 1);
    EXPECT_TRUE(Die.BuildFailures().empty());
  }
}

TEST(ParallelDieBuild, DealsTheLongestJobsFirstToTheSlotWithTheLeastWork)
{
  // The jobs' times of an earlier build: each job in turn, the longest
  // first, to the slot with the least work so far (the first of those that
  // tie); a job that has no time counts the mean of those that have. Each
  // slot runs its jobs in the build's order.
  using Costs = ControlModelDie::TJobCosts;
  const struct {
    Costs Given;
    Lists Workers;
  } cases[] = {
    // 12/0 5 | 5/1 4 | 5/2 3, then 5/3 to the slot at 3, 5/4 to the one
    // at 4, 5/5 to the one at 5, 23/0 and 5/6 to the two at 6: 7 each
    {Costs{{{23, 0}, 1}, {{12, 0}, 5}, {{5, 1}, 4}, {{5, 2}, 3}, {{5, 3}, 3}, {{5, 4}, 2}, {{5, 5}, 2}, {{5, 6}, 1}},
     {{"12/0", "5/5"}, {"23/0", "5/1", "5/4"}, {"5/2", "5/3", "5/6"}}},
    // 23/0 and 5/6 unknown: each counts 19 / 6, after 5/1 and before 5/2
    {Costs{{{12, 0}, 5}, {{5, 1}, 4}, {{5, 2}, 3}, {{5, 3}, 3}, {{5, 4}, 2}, {{5, 5}, 2}},
     {{"12/0", "5/3"}, {"5/1", "5/2", "5/5"}, {"23/0", "5/4", "5/6"}}},
  };
  for (const auto& c : cases) {
    TJobLog log;
    TLogPart p23(23, 1, log), p12(12, 1, log), p5(5, 6, log);
    TTableGuard table(3);
    for (TDetail* p : {&p23, &p12, &p5})
      table.Put(*p);
    Die.SetJobCosts(c.Given);
    P7K::TModelerP7K caller;
    Die.Make3D(caller, 63, true);
    EXPECT_EQ(log.PerWorker(), Sorted(c.Workers));
    // The build measured every job anew: the logging jobs take far less
    // than the second or more given.
    const Costs& measured = Die.JobCosts();
    EXPECT_EQ(measured.size(), 8u);
    for (const auto& [job, seconds] : measured) {
      EXPECT_GE(seconds, 0) << job.first << "/" << job.second;
      EXPECT_LT(seconds, 0.5) << job.first << "/" << job.second;
    }
  }
}

TEST(ParallelDieBuild, TheJobsTimesComeBack)
{
  {
    TPlatePart a(12, 1, 8), b(5, 3, 8);
    TTableGuard table(2);
    table.Put(a);
    table.Put(b);
    P7K::TModelerP7K caller;
    Die.Make3D(caller, 63, false);
    ASSERT_TRUE(Die.BuildFailures().empty());
    const ControlModelDie::TJobCosts& measured = Die.JobCosts();
    ASSERT_EQ(measured.size(), 4u);
    for (const auto& [job, seconds] : measured)
      EXPECT_GT(seconds, 0) << job.first << "/" << job.second;  // a plate with holes takes processor time
    EXPECT_EQ(measured.count({12, 0}) + measured.count({5, 1}) + measured.count({5, 2}) + measured.count({5, 3}), 4u);
  }
}

TEST(ParallelDieBuild, AWorkersHoldOnTheKernelLoopsIsItsOwnAndCounted)
{
  using P7K::TWorkerKernelLoops;
  EXPECT_FALSE(TWorkerKernelLoops::Parallel()) << "the mode is off";
  {
    const P7K::TMultithreadedMode mode;
    EXPECT_TRUE(TWorkerKernelLoops::Parallel());
    {
      const TWorkerKernelLoops outer;
      {
        const TWorkerKernelLoops inner;
        EXPECT_FALSE(TWorkerKernelLoops::Parallel());
      }
      EXPECT_FALSE(TWorkerKernelLoops::Parallel()) << "the outer hold still counts";
      bool other = false;
      std::thread([&other] { other = TWorkerKernelLoops::Parallel(); }).join();
      EXPECT_TRUE(other) << "another thread keeps its loops parallel";
      EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Max);
    }
    EXPECT_TRUE(TWorkerKernelLoops::Parallel());
  }
  EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Off);
}

TEST(ParallelDieBuild, FromDetailZeroBuildsNothing)
{
  TJobLog log;
  TLogPart p5(5, 6, log);
  TTableGuard table(4);
  table.Put(p5);
  P7K::TModelerP7K caller;
  Die.Make3D(caller, 0, false);
  EXPECT_TRUE(log.Seen.empty());
  EXPECT_FALSE(p5.HasModeler());
  EXPECT_EQ(Die.BuildModelerCount(), 0);
  EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Off);
}

TEST(ParallelDieBuild, EveryPartBuildsOnAPrivateModelerContinuingTheCallers)
{
  ASSERT_EQ(TPrivateModeler::Live(), 0);
  TJobLog log;
  TLogPart p23(23, 1, log), p12(12, 1, log), p5(5, 6, log);
  p12.Own(new TPrivateModeler);  // a modeler the part owned: released once, on the deal
  TTableGuard table(16);
  for (TDetail* p : {&p23, &p12, &p5})
    table.Put(*p);
  P7K::TModelerP7K caller;
  TRegistryModeler2D& r = caller.R2();
  r.IDetCode = 77, r.MainName = 5, r.AdditionalName = 9, r.Version = 96, r.PrevIndex = 3;
  Die.Make3D(caller, 63, false);

  EXPECT_EQ(TPrivateModeler::Live(), 3);
  std::vector<const TModeler3D*> own;
  for (const TLogPart* p : {&p23, &p12, &p5}) {
    ASSERT_TRUE(p->HasModeler());
    const TModeler3D& m = p->Modeler();
    EXPECT_NE(&m, &caller);
    EXPECT_EQ(std::count(own.begin(), own.end(), &m), 0) << "shared with another part";
    own.push_back(&m);
    const TRegistryModeler2D& pr = m.R2();
    EXPECT_EQ(pr.IDetCode, 77);
    EXPECT_EQ(pr.MainName, 5u);
    EXPECT_EQ(pr.AdditionalName, 9u);
    EXPECT_EQ(pr.Version, 96);
    EXPECT_EQ(pr.PrevIndex, 3);
  }
  // The six sub-jobs ran on six workers and all saw the one reference, unchanged.
  ASSERT_EQ(log.Seen.size(), 8u);
  for (const parbuild::TJobSeen& j : log.Seen) {
    const TLogPart& p = j.Detail == 5 ? p5 : j.Detail == 12 ? p12 : p23;
    EXPECT_EQ(j.AtStart, &p.Modeler()) << j.Detail << "/" << j.Sub;
    EXPECT_EQ(j.AtEnd, &p.Modeler()) << j.Detail << "/" << j.Sub;
  }
  EXPECT_EQ(log.PerWorker().size(), 8u);
}

TEST(ParallelDieBuild, ABuildReleasesThePreviousBuildsModelers)
{
  ASSERT_EQ(TPrivateModeler::Live(), 0);
  TJobLog log;
  TLogPart p23(23, 1, log), p12(12, 1, log), p5(5, 6, log);
  TTableGuard table(16);
  for (TDetail* p : {&p23, &p12, &p5})
    table.Put(*p);
  P7K::TModelerP7K caller;
  for (Integer build = 0; build < 50; ++build) {
    const bool with12 = build % 2 == 0;
    Die.SetExistDet(12, with12 ? 13 : 0);
    Die.Make3D(caller, 63, false);
    const Integer parts = with12 ? 3 : 2;
    ASSERT_EQ(TPrivateModeler::Live(), parts) << "build " << build;
    ASSERT_EQ(Die.BuildModelerCount(), parts);
    // Absent from this build: no reference left to a released modeler.
    EXPECT_EQ(p12.HasModeler(), with12) << "build " << build;
  }
  Integer most = 0;
  for (const parbuild::TJobSeen& j : log.Seen)
    most = std::max(most, j.LiveModelers);
  EXPECT_LE(most, 3);
  Die.ReleaseBuildModelers();
  EXPECT_EQ(TPrivateModeler::Live(), 0);
  EXPECT_FALSE(p23.HasModeler() || p12.HasModeler() || p5.HasModeler());
}

TEST(ParallelDieBuild, AJobThatThrowsIsRecordedAndTheOtherJobsBuild)
{
  {
    TPlatePart p5(5, 6, 2, 2), p23(23, 1, 3), p12(12, 1, 1);
    TTableGuard table(3);  // sub-job 2 shares its worker with 23 and sub-job 5
    for (TDetail* p : {&p23, &p12, &p5})
      table.Put(*p);
    P7K::TModelerP7K caller;
    Die.Make3D(caller, 63, false);

    ASSERT_EQ(Die.BuildFailures().size(), 1u);
    const ControlModelDie::TBuildFailure& f = Die.BuildFailures()[0];
    EXPECT_EQ(f.Detail, 5);
    EXPECT_EQ(f.SubTread, 2);
    EXPECT_EQ(f.Text.toUtf8(), "sub-job 2 broke");
    EXPECT_EQ(Math::GetMultithreadedMode(), mtm_Off);
    // The other seven bodies, in the order of their codes.
    ExpectPlates({{5, 1, 2}, {5, 3, 2}, {5, 4, 2}, {5, 5, 2}, {5, 6, 2}, {12, 0, 1}, {23, 0, 3}}, "threads");
  }
}

// Worker 0 runs 23, sub-job 2 of 5 and sub-job 5 of 5: 23 throws, sub-job 2
// throws with its part open, which closing hands back before sub-job 5
// builds. The failures are listed in the deal's order, the last detail
// first.
TEST(ParallelDieBuild, AFailedJobsOpenPartIsClosedAndFailuresGoLastDetailFirst)
{
  {
    TPlatePart p5(5, 6, 2, 2), p23(23, 1, 3, 0), p12(12, 1, 1);
    p5.OpenBeforeThrow = true;
    TTableGuard table(3);
    for (TDetail* p : {&p23, &p12, &p5})
      table.Put(*p);
    P7K::TModelerP7K caller;
    Die.Make3D(caller, 63, false);

    std::vector<std::pair<Integer, Integer>> failed;
    for (const ControlModelDie::TBuildFailure& f : Die.BuildFailures())
      failed.emplace_back(f.Detail, f.SubTread);
    EXPECT_EQ(failed, (std::vector<std::pair<Integer, Integer>>{{23, 0}, {5, 2}}));
    EXPECT_EQ(p5.StartedInsideAPart.load(), 0) << "sub-job 5 began inside the part sub-job 2 left open";
    ExpectPlates({{5, 1, 2}, {5, 3, 2}, {5, 4, 2}, {5, 5, 2}, {5, 6, 2}, {12, 0, 1}}, "threads");
  }
}

// A phantom's build given its inputs serves the next build of the same
// inputs, parts and starting naming, once: its failure comes again, the
// bodies are copies of its bodies, the parts keep its modelers, and a
// modeler's last saved body is the copy in the list. Other inputs, another
// naming or none build anew.
TEST(ParallelDieBuild, APhantomsBuildServesTheNextBuildOfTheSameInputsOnce)
{
  TPlatePart p5(5, 3, 2, 2), p12(12, 1, 1);
  TTableGuard table(2);
  for (TDetail* p : {&p12, &p5})
    table.Put(*p);
  P7K::TModelerP7K caller;
  const std::vector<TPlateSeen> plates{{5, 1, 2}, {5, 3, 2}, {12, 0, 1}};
  const auto LastSaved = [&] { return dynamic_cast<const P7K::TModelerP7K&>(p12.Modeler()).getLastSolid(); };
  const struct {
    const char* What;
    std::string Inputs;
    SimpleName Main;
    bool Taken;
  } Cases[] = {
    {"the same", "die", 5, true},
    {"other inputs", "die 2", 5, false},
    {"another naming", "die", 6, false},
    {"no inputs", "", 5, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    caller.R2().MainName = 5;
    Die.SetBuildInputs("die");
    Die.Make3D(caller, 63, true);
    ASSERT_EQ(Die.BuildFailures().size(), 1u);
    ExpectPlates(plates, "phantom");
    const TModeler3D* phantomModeler = &p12.Modeler();
    const PkSolid* phantomBody = P7K::ADP.StorageItem(2).Body;
    EXPECT_EQ(LastSaved(), phantomBody);
    P7K::ADP.Clear(true);  // as the rebuild after OK does

    const Integer made = Die.BuildsMade(), reused = Die.BuildsReused();
    caller.R2().MainName = C.Main;
    Die.SetBuildInputs(C.Inputs);
    Die.Make3D(caller, 63, false);
    EXPECT_EQ(Die.BuildsMade(), made + (C.Taken ? 0 : 1));
    EXPECT_EQ(Die.BuildsReused(), reused + (C.Taken ? 1 : 0));
    ASSERT_EQ(Die.BuildFailures().size(), 1u);
    EXPECT_EQ(Die.BuildFailures()[0].Text.toUtf8(), "sub-job 2 broke");
    ExpectPlates(plates, "rebuild");
    EXPECT_EQ(&p12.Modeler() == phantomModeler, C.Taken);
    EXPECT_EQ(LastSaved(), P7K::ADP.StorageItem(2).Body);
    P7K::ADP.Clear(true);
    if (C.Taken) {  // used up
      Die.SetBuildInputs(C.Inputs);
      Die.Make3D(caller, 63, false);
      EXPECT_EQ(Die.BuildsMade(), made + 1);
      ExpectPlates(plates, "used up");
      P7K::ADP.Clear(true);
    }
  }
}

TEST(ParallelDieBuild, BodiesDoNotDependOnTheNumberOfWorkers)
{
  // Eight parts of drilled plates, one of them in six sub-jobs.
  TPlatePart p5(5, 6, 3), p6(6, 1, 2), p12(12, 1, 4), p14(14, 1, 1), p17(17, 1, 3), p19(19, 1, 2), p23(23, 1, 5),
    p30(30, 1, 1);
  std::vector<parbuild::TBodySeen> one;
  {
    for (Integer slots : {1, 8, 16}) {
      TTableGuard table(slots);
      for (TDetail* p : {&p5, &p6, &p12, &p14, &p17, &p19, &p23, &p30})
        table.Put(*p);
      P7K::TModelerP7K caller;
      Die.Make3D(caller, 63, false);
      EXPECT_TRUE(Die.BuildFailures().empty());
      const auto bodies = parbuild::Bodies();
      ASSERT_EQ(bodies.size(), 13u);
      if (one.empty()) {
        one = bodies;
        // 23: 5 holes, 95 x 40 x 5 less five holes of radius 4.
        const auto b23 = std::find_if(bodies.begin(), bodies.end(),
                                      [](const auto& b) { return b.Code == TDetailCode(23, 0).Int(); });
        ASSERT_NE(b23, bodies.end());
        EXPECT_NEAR(b23->Volume, 95.0 * 40 * 5 - 5 * M_PI * 16 * 5, 1e-6);
      } else {
        ExpectSameBodies(one, bodies, (std::to_string(slots) + " slots").c_str());
      }
    }
  }
}

TEST(ParallelDieBuild, TheTestDieBuildsTheSameOnOneAndOnEightWorkers)
{
  std::vector<parbuild::TBodySeen> one;
  for (Integer slots : {1, 8}) {
    testdie::SetTestDie();
    TTableGuard::SetSlots(slots);
    P7K::ADP.Clear(true);
    P7K::TModelerP7K caller;
    Die.Make3D(caller, 63, false);
    EXPECT_TRUE(Die.BuildFailures().empty());
    const auto bodies = parbuild::Bodies();
    if (slots == 1) {
      one = bodies;
      // The six plates between the bases, the base pair, the stripper ...
      EXPECT_GE(bodies.size(), 9u);
    } else {
      ExpectSameBodies(one, bodies, "8 slots");
    }
  }
  Die.ReleaseBuildModelers();
  P7K::SetHardwareThreadsSource(nullptr);
  P7K::ADP.Clear(true);
  ResetDieModel();
}
