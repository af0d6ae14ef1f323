// One rebuild of a flat-blank feature on the drawn tray of the sample parts
// (M12) in the headless host: step 3 by length, the blank (not the
// triangulated body), the base face the tray's lowest plane. Target: under
// 2 s and under 200 MB peak resident memory on one core (run it under
// `taskset -c 0`); the second rebuild must not raise the peak, the solver's
// arrays being reused. Counters: the faces of the result, the mesh's points
// and unknowns, the seconds of the solver's phases (mesh, first
// approximation, relaxation, result body), and the seconds and the peak
// resident memory after each of the two rebuilds; the program counts its
// own heap, so each rebuild also reports the most bytes the heap held
// during it and the bytes it left held (heap_peak_rebuild2_MB must not
// exceed heap_peak_rebuild1_MB).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <string>

#include "VizIdav/PluginSource/plDieMakeFlat.h"

#include "Service/Z3D/maZelmar.h"
#include "bench/VizIdav/PluginSource/BenchPart.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkTopology.h"
#include "tests/VizIdav/PluginSource/HeapPeak.h"
#include "tests/zoverorado/Service/Z3D/ReleaseOperation.h"

namespace {

double PeakMB()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_FlatBlankFeatureRebuild(benchmark::State& state)
{
  PkSolid* Solid = SamplePart("M12");
  if (!Solid) {
    state.SkipWithError("the sample tray M12 could not be read");
    return;
  }
  TBenchPart Bench;
  zrapi::Host& host = Bench.host;
  zrapi::IPartPtr part = Bench.part;

  TDieMakeFlat& F = TDieMakeFlat::Instance();
  F.ResetFields();
  host.OperationRegistry()->RegisterPlugin(&F.Uuid(), &TDieMakeFlat::PInstance);
  zrapi::IBodyPtr Body = host.AddBody(part.Get(), Solid);
  zrapi::IUserObject3DPtr Feature = Bench.AddFeature(F);
  const zrapi::WrapSomething W = TBenchPart::Core(Feature);
  {
    Z3D::TReferences Refs;
    Refs.Init(W);
    Refs.Set(0, zrapi::IModelObjectPtr(Body));
    Refs.Set(1, zrapi::IModelObjectPtr(OuterPlane(Body, false)));
  }
  F.MF.Original = false;
  F.MF.DStep = 3.0;
  F.MF.ITypeTriangle = 2;
  F.Store(W);

  int Round = 0;
  double Faces = 0;
  for (auto _ : state) {
    heappeak::ResetPeak();
    const std::size_t Before = heappeak::Live();
    const auto t = std::chrono::steady_clock::now();
    const bool Built = Feature->Update();
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    ++Round;
    state.counters["rebuild" + std::to_string(Round) + "_s"] = Seconds;
    state.counters["peak_after_rebuild" + std::to_string(Round) + "_MB"] = PeakMB();
    if (heappeak::Counting()) {
      state.counters["heap_peak_rebuild" + std::to_string(Round) + "_MB"] = heappeak::Peak() / 1048576.0;
      state.counters["heap_kept_rebuild" + std::to_string(Round) + "_MB"] =
          (static_cast<double>(heappeak::Live()) - static_cast<double>(Before)) / 1048576.0;
    }
    if (!Built || F.Results.pAResult == nullptr || F.Results.pAResult->empty() || !F.Results.pAResult->at(0).m_solid) {
      state.SkipWithError("the rebuild gave no blank");
      break;
    }
    Faces = static_cast<double>(F.Results.pAResult->at(0).m_solid->GetFacesCount());
  }
  state.counters["faces"] = Faces;
  state.counters["points"] = static_cast<double>(F.MF.Points.size());
  state.counters["unknowns"] = static_cast<double>(F.MF.Count());
  state.counters["newton_passes"] = F.MF.NewtonPasses;
  state.counters["misclosure"] = F.MF.FinalMisclosure;
  state.counters["pivoting_passes"] = F.MF.PivotingPasses;
  state.counters["t_mesh"] = F.MF.PhaseTime[0];
  state.counters["t_first"] = F.MF.PhaseTime[1];
  state.counters["t_relax"] = F.MF.PhaseTime[2];
  state.counters["t_result"] = F.MF.PhaseTime[3];

  // The instance outlives the host: every host interface it holds goes first.
  ReleaseOperation(F);
  F.ResetFields();
}
BENCHMARK(BM_FlatBlankFeatureRebuild)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
