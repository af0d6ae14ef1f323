// The die assembly of a die of 50, 200 and 400 built bodies (boxes saved
// under the codes of the test die's fixed rows, and lower spring ejectors
// with their springs, topped up by one cutting punch) against duplicating and
// placing the same bodies at the same matrices directly through the kernel
// layer. Targets: the assembly at most 1.2 x the direct placement at every
// size, and its time per body at 400 within 1.2 x the time per body at 50
// (the stroke marks and the hot points add no term that grows with the
// square of the count). Each run reports both times, their ratio and the
// time per body of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/Source/Punch/PunchCompanions.h"
#include "VizIdav/Source/Punch/TPuanson.h"
#include "platform/p7k/PkSolid.h"
#include "tests/VizIdav/DieSource/AssemblyBoxes.h"
#include "tests/VizIdav/DieSource/TestDie.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

/// The bodies the fixed rows of the test die place.
constexpr Integer FixedBodies = 25;

/// The test die with punches enough for Bodies placed bodies in all, and a
/// box saved for every body it places.
void SetDie(Integer Bodies)
{
  testdie::SetTestDie();
  P7K::ADP.Clear(true);
  DieCfg.HotPointsData.Clear();
  for (Integer d : testdie::PresentDetails)
    assemblyboxes::SaveBox(d);
  const Integer rest = Bodies - FixedBodies;
  const Integer ejectors = rest / 2;
  for (Integer i = 0; i < ejectors + rest % 2; ++i) {
    TPuanson& p = DieCfg.Puansons.Add();
    const Boolean ejector = i < ejectors;
    p.pP = ejector ? ppDn : ppUp;
    p.tP = ejector ? tpSpringOust : tpCut;
    p.AllocateMemory();
    assemblyboxes::SaveBox(dsPuanson, i);
    if (ejector)
      assemblyboxes::SaveBox(dtSpringOust, i);
  }
}

void ClearDie()
{
  assemblyboxes::ClearPunchesAndHotPoints();
  P7K::ADP.Clear(true);
}

/// Releases the placed copies and empties the assembly.
void DropAssembly()
{
  std::vector<PkSolid*> placed;
  for (Integer i = 0; i < P7K::ADP.Assembly.Count; ++i)
    placed.push_back(P7K::ADP.Assembly[i].Body);
  P7K::ADP.ClearAssembly(true);
  for (PkSolid* b : placed)
    if (b && b->GetUseCount() == 0)
      b->Release();
}

/// One placement: the stored body and its matrix.
struct TPlacement {
  PkSolid* Body;
  TMtr3D Mt;
};

void Assembly(benchmark::State& state)
{
  const Integer bodies = static_cast<Integer>(state.range(0));
  SetDie(bodies);
  P7K::TModelerP7K M;
  std::map<Integer, PkSolid*> stored;
  for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i) {
    const P7K::TPart p = P7K::ADP.StorageItem(i);
    stored[p.Id.Int()] = p.Body;
  }

  // One untimed assembly first: the lists and the kernel's caches grow once.
  DieStamp.SetModeler(M);
  DieStamp.dr3D(0);
  DropAssembly();

  double assembly = 0, direct = 0;
  Integer placedCount = 0;
  for (auto _ : state) {
    DieStamp.SetModeler(M);
    auto start = Clock::now();
    DieStamp.dr3D(0);
    const double a = Seconds(start);
    assembly += a;
    placedCount = P7K::ADP.Assembly.Count;

    // The same duplicates at the same matrices, straight through the kernel.
    std::vector<TPlacement> places;
    for (Integer i = 0; i < P7K::ADP.Assembly.Count; ++i)
      places.push_back({stored[TDetailCode(P7K::ADP.Assembly[i].Id.DC(), P7K::ADP.Assembly[i].Id.Suffics()).Int()],
                        P7K::ADP.Assembly[i].Mt});
    DropAssembly();
    std::vector<PkSolid*> copies;
    copies.reserve(places.size());
    start = Clock::now();
    for (const TPlacement& p : places) {
      PkSolid* copy = p.Body->Duplicate();
      PkMatrix3D m;
      copy->Transform(*p.Mt.toPkMatrix3D(m));
      copies.push_back(copy);
    }
    direct += Seconds(start);
    for (PkSolid* c : copies)
      c->Release();
    state.SetIterationTime(a);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["bodies"] = placedCount;
  state.counters["assembly_ms"] = 1e3 * assembly / runs;
  state.counters["direct_ms"] = 1e3 * direct / runs;
  state.counters["ratio"] = direct > 0 ? assembly / direct : 0;
  state.counters["target_ratio"] = 1.2;
  state.counters["us_per_body"] = placedCount > 0 ? 1e6 * assembly / runs / placedCount : 0;
  // The kernel's own time per body, to tell a growth of the assembly's from one of the machine's.
  state.counters["direct_us_per_body"] = placedCount > 0 ? 1e6 * direct / runs / placedCount : 0;
  state.counters["hot_points"] = DieCfg.HotPointsData.Count;
  if (placedCount != bodies)
    state.SkipWithError("the die did not place the bodies it was made for");
  ClearDie();
  ResetDieModel();
}
BENCHMARK(Assembly)->Arg(50)->Arg(200)->Arg(400)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
