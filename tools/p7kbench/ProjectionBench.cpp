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
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "tools/benchstats/BenchStats.h"

namespace {

using benchstats::Median;
using benchstats::Now;

/// The plate with k x k holes of diameter 4 at a pitch of 10, made by
/// OpenCASCADE, written to STEP and read back by OpenCASCADE (`shape`) and
/// by the layer (`solid`).
struct Plate {
  TopoDS_Shape shape;
  PkSolid* solid = nullptr;
  explicit Plate(int k) {
    TopoDS_Compound tools;
    BRep_Builder b;
    b.MakeCompound(tools);
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j)
        b.Add(tools, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10 + 10 * i, 10 + 10 * j, -1), gp::DZ()), 2, 7).Shape());
    const TopoDS_Shape made = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(10.0 * k + 10, 10.0 * k + 10, 5).Shape(), tools).Shape();
    const std::string file =
        (std::filesystem::temp_directory_path() / ("p7k-projection-bench-" + std::to_string(k) + ".step")).string();
    STEPControl_Writer w;
    w.Transfer(made, STEPControl_AsIs);
    w.Write(file.c_str());
    RPArray<PkSolid> read;
    if (PkReadStepFile(file.c_str(), read) == rt_Success && read.Count() == 1) solid = read[0];
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.TransferRoots() > 0) shape = reader.OneShape();
    std::filesystem::remove(file);
  }
  ~Plate() {
    if (solid) solid->Release();
  }
};

struct View {
  gp_Dir x, z;
};
const View kViews[] = {{gp_Dir(1, 0, 0), gp_Dir(0, 0, 1)},
                       {gp_Dir(1, 0, 0), gp_Dir(0, -1, 0)},
                       {gp_Dir(0, 1, 0), gp_Dir(1, 0, 0)},
                       {gp_Dir(1, 1, 0), gp_Dir(1, -1, 1)}};

void PlainView(const TopoDS_Shape& shape, const View& v) {
  Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
  algo->Add(shape);
  algo->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), v.z, v.x)));
  algo->Update();
  algo->Hide();
  HLRBRep_HLRToShape shapes(algo);
  for (TopoDS_Shape s : {shapes.VCompound(), shapes.OutLineVCompound(), shapes.HCompound(), shapes.OutLineHCompound(),
                         shapes.Rg1LineVCompound(), shapes.Rg1LineHCompound()})
    if (!s.IsNull()) BRepLib::BuildCurves3d(s);
}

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
  const Plate plate(k);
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
