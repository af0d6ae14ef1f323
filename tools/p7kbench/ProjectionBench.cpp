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
//
// BM_PinsOverAPlate: the same plate (10 x 10 and 20 x 20 holes) with a pin
// standing in each hole (radius 1.5, 20 long), each a body of its own, seen
// from the top and from the side, where every pin stands before the holes
// behind it: the layer's view of all the bodies against OpenCASCADE's
// hiding of the same bodies loaded as shapes of one algorithm. Target:
// wall_ratio <= 1.10; the layer leaves out of each body's hiding the faces
// beside it or wholly behind it, so the side view comes well under 1.
#include <BRep_Builder.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Compound.hxx>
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

/// Rounds of plain OpenCASCADE's view, then (after `between`, untimed) the
/// layer's, each timed; the layer's time is the round's, and the counters
/// give the medians and the ratio against the row's target.
template <class Plain, class Between, class Layer>
void PairedRounds(benchmark::State& state, Plain plainView, Between between, Layer layerView) {
  std::vector<double> layer, plain, ratio;
  for (auto _ : state) {
    double t = Now();
    plainView();
    const double p = Now() - t;
    between();
    t = Now();
    layerView();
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
  PairedRounds(
      state, [&] { PlainView(shape, view); }, [] {}, [&] { LayerView(*plate.solid, place, view); });
}
BENCHMARK(BM_HiddenLineView)
    ->ArgNames({"holes_per_side", "view", "moved"})
    ->ArgsProduct({{10, 20, 40}, {0, 1, 2, 3}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

namespace {

/// The plate of k x k holes and a pin in each hole, written to STEP as one
/// compound and read back by OpenCASCADE (`shapes`, its solids) and by the
/// layer (`solids`).
struct StepReadPins {
  std::vector<TopoDS_Shape> shapes;
  std::vector<PkSolid*> solids;
  explicit StepReadPins(int k) {
    BRep_Builder b;
    TopoDS_Compound all;
    b.MakeCompound(all);
    b.Add(all, pkbench::HolePlate(k, k, 5));
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j)
        b.Add(all, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10.0 * (i + 1), 10.0 * (j + 1), -5), gp::DZ()), 1.5, 20).Shape());
    const std::string file =
        (std::filesystem::temp_directory_path() / ("p7k-pins-bench-" + std::to_string(k) + ".step")).string();
    STEPControl_Writer w;
    w.Transfer(all, STEPControl_AsIs);
    w.Write(file.c_str());
    RPArray<PkSolid> read;
    if (PkReadStepFile(file.c_str(), read) == rt_Success)
      for (PkSolid* s : read) solids.push_back(s);
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.TransferRoots() > 0)
      for (TopExp_Explorer ex(reader.OneShape(), TopAbs_SOLID); ex.More(); ex.Next()) shapes.push_back(ex.Current());
    std::filesystem::remove(file);
  }
  ~StepReadPins() {
    for (PkSolid* s : solids) s->Release();
  }
  StepReadPins(const StepReadPins&) = delete;
  StepReadPins& operator=(const StepReadPins&) = delete;
};

void PlainView(const std::vector<TopoDS_Shape>& shapes, const View& v) {
  Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
  for (const TopoDS_Shape& s : shapes) algo->Add(s);
  algo->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), v.z, v.x)));
  algo->Update();
  algo->Hide();
  HLRBRep_HLRToShape lines(algo);
  for (TopoDS_Shape s : {lines.VCompound(), lines.OutLineVCompound(), lines.HCompound(), lines.OutLineHCompound(),
                         lines.Rg1LineVCompound(), lines.Rg1LineHCompound()})
    if (!s.IsNull()) BRepLib::BuildCurves3d(s);
}

}  // namespace

static void BM_PinsOverAPlate(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const View& view = kViews[state.range(1)];
  const StepReadPins pins(k);
  const std::size_t bodies = static_cast<std::size_t>(k * k + 1);
  if (pins.solids.size() != bodies || pins.shapes.size() != bodies) {
    state.SkipWithError("the bodies could not be read back");
    return;
  }
  std::vector<PkProjectionBody> given;
  for (PkSolid* s : pins.solids) given.push_back({s, PkMatrix3D()});
  const gp_Dir y = view.z.Crossed(view.x);
  PairedRounds(
      state, [&] { PlainView(pins.shapes, view); },
      [] { PkForgetProjections(); },  // each round projects anew
      [&] {
        std::vector<PkProjectedLine> lines;
        ProjectBodies(given, PkVector3D(view.x.X(), view.x.Y(), view.x.Z()), PkVector3D(y.X(), y.Y(), y.Z()),
                      nullptr, 0.05, lines);
        benchmark::DoNotOptimize(lines.data());
      });
}
BENCHMARK(BM_PinsOverAPlate)
    ->ArgNames({"holes_per_side", "view"})
    ->ArgsProduct({{10, 20}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
