// Speed of the kernel layer against plain OpenCASCADE doing the same work in
// the same program: the cut of many holes from a plate, the metric mesh of
// the perforated plate, and the extrusion of many contours (as separate pins
// and as the holes of one plate), serial and multithreaded.
//
// Every row runs paired rounds: in each round the plain OpenCASCADE version
// runs first, then the layer, on the same shapes with the same options
// (non-destructive boolean, the same fuzzy value, the same parallel mode;
// for meshing the same first OpenCASCADE pass the layer starts from). The
// row's time is the layer's; its counters are the medians over the rounds:
//   layer_ms, plain_ms  wall time of one run;
//   wall_ratio          layer / plain wall time (the figure the targets name);
//   cpu_ratio           layer / plain process CPU time (all threads);
//   target              the ratio the row must stay at or under (0: none).
//
// Targets:
//   cut at 400 and 1600 holes                  wall_ratio <= 1.10 (serial and multithreaded)
//   metric mesh at 3 mm                        wall_ratio <= 1.15
//   metric mesh at 1.5 mm                      wall_ratio <= 1.30
//   extrusion of 6400 separate circles         wall_ratio <= 1.50
//   extrusion of 6400 circles as plate holes   wall_ratio <= 2.00 (the layer also finds the nesting)
//   refinement of a face of over 50k triangles speedup >= 2 with 4 threads against 1
//   (RefineLargeFace), with at least 4 idle cores (the row reports them:
//   idle_cores, the cores less the load of the last minute before it ran;
//   and busy_4, the processors its 4-thread run kept busy)
#include "platform/p7k/PkMesh.h"
#include "tools/p7kbench/shapes/BenchShapes.h"
#include "tools/benchstats/BenchStats.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IMeshTools_Parameters.hxx>
#include <OSD_Parallel.hxx>
#include <OSD_ThreadPool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// ---- Timing -------------------------------------------------------------------------------

struct Clock {
  double wall, cpu;
  static Clock Now() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec)};
  }
};

template <class F>
Clock Timed(F&& f) {
  const Clock a = Clock::Now();
  f();
  const Clock b = Clock::Now();
  return {b.wall - a.wall, b.cpu - a.cpu};
}

using benchstats::Median;

// Paired rounds of a row: plain first, then the layer.
struct Rounds {
  std::vector<double> layer, plain, wall, cpu;
  void Add(benchmark::State& state, const Clock& p, const Clock& l) {
    plain.push_back(p.wall);
    layer.push_back(l.wall);
    wall.push_back(l.wall / std::max(p.wall, 1e-12));
    cpu.push_back(l.cpu / std::max(p.cpu, 1e-12));
    state.SetIterationTime(l.wall);
  }
  void Report(benchmark::State& state, double target) const {
    state.counters["layer_ms"] = 1e3 * Median(layer);
    state.counters["plain_ms"] = 1e3 * Median(plain);
    state.counters["wall_ratio"] = Median(wall);
    state.counters["cpu_ratio"] = Median(cpu);
    state.counters["target"] = target;
  }
};

void SetThreads(bool mt) { Math::SetMultithreadedMode(mt ? mtm_Max : mtm_Off); }
const char* ModeLabel(bool mt) { return mt ? "multithreaded" : "serial"; }

using pkbench::Circles;
using pkbench::Extrude;
using pkbench::Rectangle;

// ---- The same shapes, plain -----------------------------------------------------------------

TopoDS_Wire CircleWire(double x, double y, double z) {
  const gp_Circ c(gp_Ax2(gp_Pnt(x, y, z), gp::DZ()), 2);
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c)).Wire();
}

TopoDS_Wire RectangleWire(double a, double z) {
  const gp_Pnt p[4] = {{0, 0, z}, {a, 0, z}, {a, a, z}, {0, a, z}};
  BRepBuilderAPI_MakeWire w;
  for (int i = 0; i < 4; ++i) w.Add(BRepBuilderAPI_MakeEdge(p[i], p[(i + 1) % 4]).Edge());
  return w.Wire();
}

// The pins swept one by one and gathered, as the layer does with bodies
// whose boxes do not meet.
TopoDS_Shape PlainPins(int k, double z0, double h) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      const TopoDS_Face f = BRepBuilderAPI_MakeFace(CircleWire(10 + 10 * i, 10 + 10 * j, z0)).Face();
      b.Add(c, BRepPrimAPI_MakePrism(f, gp_Vec(0, 0, h)).Shape());
    }
  return c;
}

// One face of the plate outline with the circles as its holes, swept.
TopoDS_Shape PlainPlate(int k, double h) {
  BRepBuilderAPI_MakeFace mf(gp_Pln(gp::XOY()), RectangleWire(10.0 * k + 10, 0), Standard_True);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      TopoDS_Wire w = CircleWire(10 + 10 * i, 10 + 10 * j, 0);
      w.Reverse();
      mf.Add(w);
    }
  return BRepPrimAPI_MakePrism(mf.Face(), gp_Vec(0, 0, h)).Shape();
}

TopoDS_Shape PlainCut(const TopoDS_Shape& a, const TopoDS_Shape& b, bool mt) {
  BRepAlgoAPI_Cut cut;
  TopTools_ListOfShape args, tools;
  args.Append(a);
  tools.Append(b);
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.SetNonDestructive(Standard_True);
  cut.SetFuzzyValue(Math::booleanFuzzy);
  cut.SetRunParallel(mt);
  cut.Build();
  return cut.Shape();
}

// The first pass of the layer's metric meshing, on a copy.
std::size_t PlainMesh(const TopoDS_Shape& shape, double step, bool mt) {
  BRepBuilderAPI_Copy copier(shape, Standard_False, Standard_False);
  const TopoDS_Shape copy = copier.Shape();
  Bnd_Box box;
  BRepBndLib::Add(copy, box);
  IMeshTools_Parameters p;
  p.InParallel = mt;
  p.Relative = Standard_False;
  p.Angle = 0.8;
  p.Deflection = std::max(std::min(step * 0.25, std::sqrt(box.SquareExtent()) * 0.02), 1e-4);
  BRepMesh_IncrementalMesh mesher(copy, p);
  std::size_t n = 0;
  for (TopExp_Explorer ex(copy, TopAbs_FACE); ex.More(); ex.Next()) {
    TopLoc_Location loc;
    const Handle(Poly_Triangulation)& t = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
    if (!t.IsNull()) n += static_cast<std::size_t>(t->NbTriangles());
  }
  return n;
}

std::size_t Triangles(PkItem* item) {
  std::size_t n = 0;
  auto* mesh = dynamic_cast<PkMesh*>(item);
  for (std::size_t i = 0; mesh && i < mesh->GetGridsCount(); ++i) n += mesh->GetGrid(i)->TrianglesCount();
  return n;
}

// The perforated plate through the layer and plain.
struct Plate : pkbench::PlateAndPins {
  int k;
  TopoDS_Shape plainPlate, plainPins;
  explicit Plate(int k_) : PlateAndPins(k_), k(k_) {
    plainPlate = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10.0 * k + 10, 10.0 * k + 10, 5).Shape();
    plainPins = PlainPins(k, -1, 7);
  }
};

// ---- Rows -----------------------------------------------------------------------------------

// range(0): holes per side; range(1): multithreaded.
void CutHoles(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const bool mt = state.range(1) != 0;
  SetThreads(mt);
  Plate p(k);
  Rounds r;
  for (auto _ : state) {
    // Results are freed outside the timing, on both sides.
    TopoDS_Shape plainResult;
    const Clock plain = Timed([&] { plainResult = PlainCut(p.plainPlate, p.plainPins, mt); });
    PkSolid* cut = nullptr;
    const Clock layer = Timed([&] { cut = p.Cut(); });
    if (!cut || cut->GetFacesCount() != static_cast<std::size_t>(6 + k * k)) state.SkipWithError("the cut failed");
    delete cut;
    r.Add(state, plain, layer);
  }
  SetThreads(false);
  r.Report(state, k >= 20 ? 1.10 : 0.0);
  state.SetLabel(ModeLabel(mt));
}

// range(0): the step in tenths of a millimetre; range(1): multithreaded.
void MeshPlate(benchmark::State& state) {
  const double step = static_cast<double>(state.range(0)) / 10.0;
  const bool mt = state.range(1) != 0;
  SetThreads(mt);
  Plate p(20);
  PkSolid* cut = p.Cut();
  cut->AddRef();
  const TopoDS_Shape plainCut = PlainCut(p.plainPlate, p.plainPins, mt);
  std::size_t triangles = 0, plainTriangles = 0;
  Rounds r;
  for (auto _ : state) {
    const Clock plain = Timed([&] { plainTriangles = PlainMesh(plainCut, step, mt); });
    PkItem* item = nullptr;
    const Clock layer = Timed([&] { item = CreateMesh(*cut, PkStepData(ist_MetricStep, step), PkFormNote()); });
    triangles = Triangles(item);
    delete item;
    r.Add(state, plain, layer);
  }
  PkRefItem::DropRef(cut);
  SetThreads(false);
  r.Report(state, step == 3.0 ? 1.15 : step == 1.5 ? 1.30 : 0.0);
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["plain_triangles"] = static_cast<double>(plainTriangles);
  state.SetLabel(ModeLabel(mt));
}

// range(0): circles per side; range(1): 1 as holes of one plate, 0 as
// separate pins; range(2): multithreaded.
void ExtrudeContours(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const bool plate = state.range(1) != 0;
  const bool mt = state.range(2) != 0;
  SetThreads(mt);
  RPArray<PkContour> contours = Circles(k);
  if (plate) contours.Add(Rectangle(0, 0, 10.0 * k + 10, 10.0 * k + 10));
  for (PkContour* c : contours) c->AddRef();
  Rounds r;
  for (auto _ : state) {
    TopoDS_Shape plainResult;
    const Clock plain = Timed([&] { plainResult = plate ? PlainPlate(k, 5) : PlainPins(k, 0, 5); });
    PkSolid* s = nullptr;
    const Clock layer = Timed([&] { s = Extrude(contours, 5, 0); });
    const std::size_t faces = plate ? static_cast<std::size_t>(2 + 4 + k * k) : static_cast<std::size_t>(3 * k * k);
    if (!s || s->GetFacesCount() != faces) state.SkipWithError("the extrusion failed");
    delete s;
    r.Add(state, plain, layer);
  }
  for (PkContour* c : contours) PkRefItem::DropRef(c);
  SetThreads(false);
  r.Report(state, k == 80 ? (plate ? 2.0 : 1.5) : 0.0);
  state.SetLabel(std::string(plate ? "plate holes, " : "pins, ") + ModeLabel(mt));
}

// The layer's own refinement of one large face (the top of a 410 x 410
// plate at 1.5 mm, some 170k triangles), with 1 and with 4 worker threads:
// the layer's time less OpenCASCADE's first pass on the same face.
// Counters: refine_1_ms, refine_4_ms and speedup (target >= 2); idle_cores,
// the cores less the load of the last minute, taken before the row runs;
// busy_4, the processors the 4-thread run kept busy (its processor time
// over its wall time).
void RefineLargeFace(benchmark::State& state) {
  // The cores the run has to itself: the speedup target holds with 4 idle
  // cores, not on a machine busy with other work.
  double load = 0;
  const double cores = std::max(1u, std::thread::hardware_concurrency());
  const double idle = getloadavg(&load, 1) == 1 ? std::max(0.0, cores - std::ceil(load)) : cores;
  PkSolid* body = Extrude(RPArray<PkContour>{Rectangle(0, 0, 410, 410)}, 5, 0);
  body->AddRef();
  const PkFace* top = nullptr;
  for (std::size_t i = 0; i < body->GetFacesCount(); ++i) {
    PkCube b;
    body->GetFace(i)->GetGabarit(b);
    if (b.pmin.z > 4.99) top = body->GetFace(i);
  }
  TopoDS_Face plainTop;
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 410, 410, 5).Shape();
  for (TopExp_Explorer ex(box, TopAbs_FACE); ex.More(); ex.Next()) {
    Bnd_Box b;
    BRepBndLib::Add(ex.Current(), b);
    if (b.CornerMin().Z() > 4.99) plainTop = TopoDS::Face(ex.Current());
  }
  const double step = 1.5;
  // The worker threads of OpenCASCADE's own pool, whose number can be set.
  const bool occtThreads = OSD_Parallel::ToUseOcctThreads();
  OSD_Parallel::SetUseOcctThreads(Standard_True);
  const Handle(OSD_ThreadPool)& pool = OSD_ThreadPool::DefaultPool();
  const int defaultThreads = pool->NbDefaultThreadsToLaunch();
  std::vector<double> refine[2], busy;
  std::size_t triangles = 0;
  for (auto _ : state) {
    double total = 0;
    for (int run = 0; run < 2; ++run) {
      const int threads = run == 0 ? 1 : 4;
      Math::SetMultithreadedMode(threads > 1 ? mtm_Max : mtm_Off);
      pool->SetNbDefaultThreadsToLaunch(threads);
      const Clock plain = Timed([&] { PlainMesh(plainTop, step, threads > 1); });
      PkFloatGrid grid;
      const Clock layer = Timed([&] { CalculateGrid(*top, PkStepData(ist_MetricStep, step), grid); });
      triangles = grid.TrianglesCount();
      refine[run].push_back(std::max(layer.wall - plain.wall, 1e-6));
      if (threads > 1) busy.push_back(layer.cpu / std::max(layer.wall, 1e-12));
      total += layer.wall;
    }
    state.SetIterationTime(total);
  }
  pool->SetNbDefaultThreadsToLaunch(defaultThreads);
  OSD_Parallel::SetUseOcctThreads(occtThreads);
  SetThreads(false);
  PkRefItem::DropRef(body);
  state.counters["refine_1_ms"] = 1e3 * Median(refine[0]);
  state.counters["refine_4_ms"] = 1e3 * Median(refine[1]);
  state.counters["speedup"] = Median(refine[0]) / Median(refine[1]);
  state.counters["target"] = 2.0;
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["idle_cores"] = idle;
  state.counters["busy_4"] = Median(busy);
}

BENCHMARK(CutHoles)
    ->ArgsProduct({{10, 20, 40}, {0, 1}})
    ->ArgNames({"side", "mt"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MeshPlate)
    ->ArgsProduct({{120, 60, 45, 30, 20, 15}, {0, 1}})
    ->ArgNames({"step_tenths", "mt"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ExtrudeContours)
    ->ArgsProduct({{10, 20, 40, 80}, {0, 1}, {0, 1}})
    ->ArgNames({"side", "plate", "mt"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RefineLargeFace)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
