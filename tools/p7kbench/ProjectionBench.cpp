// Hidden-line views of a 410 x 410 x 5 plate with k x k round holes (100,
// 400 and 1600 holes) in four directions (top, front, side, isometric):
// the kernel layer's ProjectBodies under the identity placement and under a
// motion, against OpenCASCADE's exact hidden-line removal (HLRBRep_Algo,
// then the visible, hidden, outline and smooth-edge compounds with their 3D
// curves) of the same shape, located by the same motion, in the same
// program. Both sides read the plate from one STEP file (the layer through
// its reader, plain OpenCASCADE through STEPControl_Reader): the hidden-line
// removal of a shape read back from STEP takes longer than of the shape as
// the modelling algorithms made it, so both project what was read.
//
// Every row runs paired rounds, plain first. Counters (medians):
//   layer_ms, plain_ms  wall time of one view;
//   wall_ratio          layer / plain;
//   target              the ratio the row must stay at or under.
//
// Target: wall_ratio <= 1.10 for every row (the layer projects the body as
// it stands, or located under a motion, never a copy).
#include <TopLoc_Location.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "tools/p7kbench/shapes/PlateViews.h"
#include "tools/benchstats/BenchStats.h"

namespace {

using benchstats::Median;
using benchstats::Now;

using Plate = pkbench::StepReadPlate;

struct View {
  gp_Dir x, z;
};
const View kViews[] = {{gp_Dir(1, 0, 0), gp_Dir(0, 0, 1)},
                       {gp_Dir(1, 0, 0), gp_Dir(0, -1, 0)},
                       {gp_Dir(0, 1, 0), gp_Dir(1, 0, 0)},
                       {gp_Dir(1, 1, 0), gp_Dir(1, -1, 1)}};

void PlainView(const TopoDS_Shape& shape, const View& v) { pkbench::PlainHiddenLineView(shape, v.z, v.x); }

void LayerView(const PkSolid& solid, const PkMatrix3D& place, const View& v) {
  const gp_Dir y = v.z.Crossed(v.x);
  std::vector<PkProjectedLine> lines;
  ProjectBodies({{&solid, place}}, PkVector3D(v.x.X(), v.x.Y(), v.x.Z()), PkVector3D(y.X(), y.Y(), y.Z()), nullptr, 0.05,
                lines);
  benchmark::DoNotOptimize(lines.data());
}

}  // namespace

static void BM_HiddenLineView(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const View& view = kViews[state.range(1)];
  const bool moved = state.range(2) != 0;
  const Plate plate(k, "p7k-projection-bench");
  if (!plate.solid || plate.shape.IsNull()) {
    state.SkipWithError("the plate could not be read back");
    return;
  }
  PkMatrix3D place;
  gp_Trsf motion;
  if (moved) {
    place.Move(PkVector3D(25, -40, 10));
    motion.SetTranslation(gp_Vec(25, -40, 10));
  }
  const TopoDS_Shape shape = moved ? plate.shape.Moved(TopLoc_Location(motion)) : plate.shape;
  std::vector<double> layer, plain, ratio;
  for (auto _ : state) {
    double t = Now();
    PlainView(shape, view);
    const double p = Now() - t;
    t = Now();
    LayerView(*plate.solid, place, view);
    const double l = Now() - t;
    state.SetIterationTime(l);
    layer.push_back(l);
    plain.push_back(p);
    ratio.push_back(l / std::max(p, 1e-12));
  }
  state.counters["layer_ms"] = 1e3 * Median(layer);
  state.counters["plain_ms"] = 1e3 * Median(plain);
  state.counters["wall_ratio"] = Median(ratio);
  state.counters["target"] = 1.10;
}
BENCHMARK(BM_HiddenLineView)
    ->ArgNames({"holes_per_side", "view", "moved"})
    ->ArgsProduct({{10, 20, 40}, {0, 1, 2, 3}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
