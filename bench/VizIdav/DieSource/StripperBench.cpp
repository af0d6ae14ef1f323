// The rigid stripper of the test die with 50, 200 and 400 upper punches
// (alternately round and rectangular fixing windows) and its eight pin and
// screw holes: built through the kernel modeler (Modeler), against the same
// windows and holes cut straight through the kernel layer from the same
// plate one after another (Direct; DirectAtOnce cuts them all in one cut of
// the kernel layer, for comparison). Targets: Modeler within 1.15 x Direct
// at every size, and the time per window at 400 punches within 1.2 x that
// at 50 (the "s/window" counter).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "platform/p7k/PkBoolean.h"

namespace {

using P7K::ADP;
using p7kmath::Held;

P7K::TModelerP7K& Kernel()
{
  static P7K::TModelerP7K k;
  return k;
}

constexpr double Round = 2;          // radius of a round seating
constexpr double Side = 3;           // side of a rectangular punch
constexpr double Gap = 0.1;          // a fixing window's offset round the punch
constexpr double Pitch = 7;          // the punches' grid, mm
constexpr double T = 16;             // the stripper's thickness

/// One punch of the grid: its place on the strip and its kind.
struct TPlace {
  double sx, sy;
  bool round;
};

std::vector<TPlace> Grid(int n)
{
  std::vector<TPlace> r;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    const int a = i % side, b = i / side;
    r.push_back({(a - (side - 1) / 2.0) * Pitch, (b - (side - 1) / 2.0) * Pitch, i % 2 == 0});
  }
  return r;
}

/// The test die with n upper cutting punches on the grid; the punches'
/// faces live as long as the object.
class TDieWithPunches
{
public:
  explicit TDieWithPunches(int n) : Places(Grid(n))
  {
    testdie::SetTestDie();
    BindDieToPunches();
    DieCfg.Puansons.Clear();
    for (const TPlace& p : Places) {
      Held<PkSolid> body(p.round ? p7kmath::Cylinder(p.sx, p.sy, Round - 0.5, 0, 1)
                                 : p7kmath::Prism(pktest::Rectangle(p.sx - Side / 2, p.sy - Side / 2, p.sx + Side / 2,
                                                                    p.sy + Side / 2),
                                                  0, 1));
      TPuanson q;
      q.pP = ppUp;
      q.tP = tpCut;
      q.AEntity.Add(p7kmath::FaceAtZ(*body, 1));
      q.EvaluatePrimitivs(true);
      if (p.round) {
        q.tTB = TTechnologicalBase::tiCircle;
        q.W[21] = Round;
      }
      DieCfg.Puansons.Add(q);
      Faces.push_back(std::move(body));
    }
    SlabPress.SetModeler(Kernel());
    ADP.Clear(true);
  }
  ~TDieWithPunches()
  {
    DieCfg.Puansons.Clear();
    ADP.Clear(true);
    p7ktest::ReleaseProducts(Kernel());
    testdie::SetTestDie();
  }
  TDieWithPunches(const TDieWithPunches&) = delete;
  TDieWithPunches& operator=(const TDieWithPunches&) = delete;

  std::vector<TPlace> Places;

private:
  std::vector<Held<PkSolid>> Faces;
};

PkPlacement3D Bottom() { return p7kmath::XOY(-T); }

/// The fixing window of a punch in the die's plan: the strip turned by 90°.
PkSolid* WindowTool(const TPlace& p)
{
  const double x = -p.sy, y = p.sx;
  auto* c = new PkContour;
  if (p.round) {
    c->AddSegment(new PkArc(PkCartPoint(x, y), Round));
  } else {
    const double h = Side / 2, r = Gap;
    const double x0 = x - h, x1 = x + h, y0 = y - h, y1 = y + h;
    c->AddSegment(new PkLineSegment(PkCartPoint(x0, y0 - r), PkCartPoint(x1, y0 - r)));
    c->AddSegment(new PkArc(PkCartPoint(x1, y0), r, PkCartPoint(x1, y0 - r), PkCartPoint(x1 + r, y0), 1));
    c->AddSegment(new PkLineSegment(PkCartPoint(x1 + r, y0), PkCartPoint(x1 + r, y1)));
    c->AddSegment(new PkArc(PkCartPoint(x1, y1), r, PkCartPoint(x1 + r, y1), PkCartPoint(x1, y1 + r), 1));
    c->AddSegment(new PkLineSegment(PkCartPoint(x1, y1 + r), PkCartPoint(x0, y1 + r)));
    c->AddSegment(new PkArc(PkCartPoint(x0, y1), r, PkCartPoint(x0, y1 + r), PkCartPoint(x0 - r, y1), 1));
    c->AddSegment(new PkLineSegment(PkCartPoint(x0 - r, y1), PkCartPoint(x0 - r, y0)));
    c->AddSegment(new PkArc(PkCartPoint(x0, y0), r, PkCartPoint(x0 - r, y0), PkCartPoint(x0, y0 - r), 1));
  }
  return pktest::Extrude(Bottom(), {c}, T);
}

/// A hole of radius R through the plate from its top, chamfered to R + 1 at
/// the bottom: the half profile turned about the hole's axis.
PkSolid* HoleTool(double x, double y, double R)
{
  // The sketch stands in the plane y = const: u along x, v along z.
  const PkPlacement3D place(PkCartPoint3D(x, y, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0));
  RPArray<PkContour> cs{pktest::Polygon({{0, 0}, {R, 0}, {R, 1 - T}, {R + 1, -T}, {0, -T}})};
  PkSweptData data(place, cs, true);
  RevolutionValues v;
  v.side1.scalarValue = 2 * Math::PI;
  PkSNameMaker oper(1);
  PArray<PkSNameMaker> names;
  PkSolid* s = nullptr;
  RevolutionSolid(data, PkAxis3D(PkCartPoint3D(x, y, 0), PkVector3D(0, 0, 1)), v, oper, names, s);
  return s;
}

/// Cuts the tool out of the body in place; the tool is released.
void Cut(PkSolid& Body, PkSolid* Tool)
{
  if (!Tool)
    return;
  Held<PkSolid> tool(Tool);
  PkBooleanOperationParams params;
  params.operation = bo_Difference;
  PkSolid* result = nullptr;
  BooleanResult(Body, cm_Same, *tool, cm_Copy, params, result);
}

/// The stripper's windows, then its pin and screw holes.
std::vector<PkSolid*> Tools(const std::vector<TPlace>& Places)
{
  std::vector<PkSolid*> r;
  for (const TPlace& p : Places)
    r.push_back(WindowTool(p));
  const double xl = PlaneDirect.Xl, xr = PlaneDirect.Xr;
  for (const TPin* pin : {&SocketPinDn})
    for (double x : {xl, xr})
      for (double y : {pin->RU.y, pin->LD.y})
        r.push_back(HoleTool(x, y, pin->Radius));
  for (double x : {xl, xr})
    for (double y : {SocketScrewDn.LD.y, SocketScrewDn.RU.y})
      r.push_back(HoleTool(x, y, SocketScrewDn.Radius));
  return r;
}

Held<PkSolid> Plate()
{
  return Held<PkSolid>(pktest::Box(SlabPress.LD.x, SlabPress.LD.y, -T, SlabPress.RU.x - SlabPress.LD.x,
                                   SlabPress.RU.y - SlabPress.LD.y, T));
}

/// The stripper with its windows and holes, cut straight through the kernel
/// one after another.
Held<PkSolid> DirectStripper(const std::vector<TPlace>& Places)
{
  Held<PkSolid> plate = Plate();
  for (PkSolid* tool : Tools(Places))
    Cut(*plate, tool);
  return plate;
}

/// The same, all tools in one cut of the kernel layer.
Held<PkSolid> DirectStripperAtOnce(const std::vector<TPlace>& Places)
{
  Held<PkSolid> plate = Plate();
  std::vector<Held<PkSolid>> held;
  RPArray<PkSolid> tools;
  for (PkSolid* tool : Tools(Places)) {
    if (!tool)
      continue;
    held.emplace_back(tool);
    tools.Add(tool);
  }
  PkBooleanOperationParams params;
  params.operation = bo_Difference;
  PkSolid* result = nullptr;
  CutSolids(*plate, cm_Same, tools, params, result);
  return plate;
}

void PerWindow(benchmark::State& state, int n)
{
  state.counters["s/window"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void Modeler(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  TDieWithPunches die(n);
  // Both ways must give the same body before they are timed.
  SlabPress.dr3D(0);
  const double built = ADP.StorageCount() == 1 ? CalculateVolume(*ADP.StorageItem(0).Body) : -1;
  const double direct = CalculateVolume(*DirectStripper(die.Places));
  if (std::fabs(built - direct) > 1e-6 * direct) {
    state.SkipWithError("the modeler's and the direct stripper differ");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ADP.Clear(true);
    p7ktest::ReleaseProducts(Kernel());
    state.ResumeTiming();
    SlabPress.dr3D(0);
  }
  PerWindow(state, n);
}
BENCHMARK(Modeler)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

void Direct(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  TDieWithPunches die(n);
  for (auto _ : state) {
    {
      Held<PkSolid> plate = DirectStripper(die.Places);
      benchmark::DoNotOptimize(plate.get());
      state.PauseTiming();
    }  // the plate is released untimed
    state.ResumeTiming();
  }
  PerWindow(state, n);
}
BENCHMARK(Direct)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Not a target: the kernel layer's own cut of all the tools at once, the
/// modeler's work without the modeler.
void DirectAtOnce(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  TDieWithPunches die(n);
  for (auto _ : state) {
    {
      Held<PkSolid> plate = DirectStripperAtOnce(die.Places);
      benchmark::DoNotOptimize(plate.get());
      state.PauseTiming();
    }  // the plate is released untimed
    state.ResumeTiming();
  }
  PerWindow(state, n);
}
BENCHMARK(DirectAtOnce)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
