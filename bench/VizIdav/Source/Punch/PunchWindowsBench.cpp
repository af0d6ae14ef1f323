// The cutting and fixing windows of 100 lower round cutting punches (radius
// 5, land 2, clearance zone 8, relief through a 30 mm plate) cut into one
// 400 x 300 x 30 plate through the kernel modeler, single-threaded: 400 cuts
// into one body whose holes grow with every punch. Target: under 10 s for
// the 400 cuts. Counters: the cuts, the kernel's booleans, and "s/cut"; the
// plate's face count and the time per cut after every tenth punch are
// printed, so that a growth beyond linear in the plate's holes shows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/Punch/TPuansons.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

using p7kmath::Held;

#ifndef PUNCHES
#define PUNCHES 100
#endif
constexpr int Punches = PUNCHES;
constexpr double Pitch = 30;  // the punches' grid on the plate, mm

/// The punch set on a 10 x 10 grid, bound as the die's, with the faces.
struct TPunchGrid {
  TPunchGrid()
  {
    Die.Set = &Set;
    for (int i = 0; i < Punches; ++i) {
      const double x = (i % 10 - 4.5) * Pitch, y = (i / 10 - 4.5) * Pitch * 0.9;
      Faces.emplace_back(p7kmath::Cylinder(x, y, 5, 0, 1));
      TPuanson p;
      p.pP = ppDn, p.tP = tpCut;
      p.AEntity.Add(p7kmath::FaceAtZ(*Faces.back(), 1));
      p.EvaluatePrimitivs(true);
      p.tTB = TTechnologicalBase::tiCircle;
      p.W[21] = 8;  // a seating wider than the relief, from below
      p.W[24] = 2, p.W[23] = 8, p.W[25] = p.W[26] = 0;
      p.ZSlab = 0.1;
      Set.Add(p);
    }
  }
  std::vector<Held<PkSolid>> Faces;
  TPuansons Set{Punches, 8, 1};
  TPunchDieValues Die;
  TPunchDieBinding Binding{Die};
};

void Plate(P7K::TModelerP7K& M)
{
  p7ktest::ReleaseProducts(M);
  M.drPlaneEskis(zrapi::o3d_planeXOY, -30, 0, TString());
  M.drRectAngle(-200, -150, 200, 150, 1);
  M.drBaseExtrusion(dtNormal, etBlind, 30, 0);
}

/// The windows of punch i alone: land, clearance and relief, then the fixing
/// window of radius 8 up 10 from the plate's bottom.
void CutPunch(TPuansons& Set, P7K::TModelerP7K& M, int i)
{
  Set[i].pP = ppDn;
  Set.dr3DWCut(M, ppDn, tpCut, 0, 30, dtReverse);
  Set.dr3DWFix(M, ppDn, tpCut, -30, 10, dtNormal);
  Set[i].pP = ppUp;
}

void WindowsOfAHundredPunches(benchmark::State& state)
{
  TPunchGrid grid;
  p7ktest::TCountingKernel kernel;
  p7ktest::TReleasingModeler M;
  M.SetKernel(&kernel);
  long booleans = 0;
  bool report = true;
  for (auto _ : state) {
    state.PauseTiming();
    Plate(M);
    for (int i = 0; i < Punches; ++i)
      grid.Set[i].pP = ppUp;  // every punch out of the filter but the one cut
    kernel.Booleans = kernel.Cuts = 0;
    state.ResumeTiming();
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < Punches; ++i) {
      CutPunch(grid.Set, M, i);
      if (report && (i + 1) % 10 == 0) {
        const auto now = std::chrono::steady_clock::now();
        const double perCut = std::chrono::duration<double>(now - last).count() / 40;
        std::printf("punches %3d  faces %5zu  ms/cut %.2f\n", i + 1, M.getSolid() ? M.getSolid()->GetFacesCount() : 0,
                    perCut * 1e3);
        last = now;
      }
    }
    report = false;
    booleans = kernel.Booleans + kernel.Cuts;
  }
  M.SetKernel(nullptr);
  for (int i = 0; i < Punches; ++i)
    grid.Set[i].pP = ppDn;
  state.counters["cuts"] = 4 * Punches;
  state.counters["booleans"] = static_cast<double>(booleans);
  state.counters["s/cut"] = benchmark::Counter(4.0 * Punches, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(WindowsOfAHundredPunches)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
