// Speed of the kernel layer: cutting 400 holes from a plate and meshing the
// result, with the kernel's multithreaded mode off and on.
#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkSweep.h"

#include <benchmark/benchmark.h>

namespace {

// Four segments run end to end, each starting where the last one stopped, so the contour closes;
// with x0 < x1 and y0 < y1 it goes counterclockwise.
PkContour* Rectangle(double x0, double y0, double x1, double y1) {
  auto* c = new PkContour;
  c->AddSegment(new PkLineSegment(PkCartPoint(x0, y0), PkCartPoint(x1, y0)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x1, y0), PkCartPoint(x1, y1)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x1, y1), PkCartPoint(x0, y1)));
  c->AddSegment(new PkLineSegment(PkCartPoint(x0, y1), PkCartPoint(x0, y0)));
  return c;
}

PkSolid* Extrude(const RPArray<PkContour>& contours, double d1, double d2) {
  PkSweptData data(PkPlacement3D(), contours, true);
  ExtrusionValues v;
  v.side1.scalarValue = d1;
  v.side2.scalarValue = d2;
  PkSNameMaker names(1);
  PArray<PkSNameMaker> contourNames;
  PkSolid* s = nullptr;
  ExtrusionSolid(data, PkVector3D(0, 0, 1), nullptr, nullptr, false, v, names, contourNames, s);
  return s;
}

// A 210 x 210 x 5 plate and a tool of 20 x 20 round pins, d 4 at a pitch of 10.
struct Plate {
  PkSolid* plate = nullptr;
  PkSolid* pins = nullptr;
  Plate() {
    plate = Extrude(RPArray<PkContour>{Rectangle(0, 0, 210, 210)}, 5, 0);
    RPArray<PkContour> holes;
    for (int i = 0; i < 20; ++i)
      for (int j = 0; j < 20; ++j) {
        auto* c = new PkContour;
        // Centres run from 10 to 10 + 10 * 19 = 200 on both axes, so the outer holes keep 8 mm of
        // material to the edge of the 210 plate.
        c->AddSegment(new PkArc(PkCartPoint(10 + 10 * i, 10 + 10 * j), 2));
        holes.Add(c);
      }
    // The pins get 6 and 1 where the plate has 5 and 0, so they stick out by 1 at both ends and no
    // pin end lies in a plate face.
    pins = Extrude(holes, 6, 1);
    // These references pair with the DropRef calls in the destructor.
    plate->AddRef();
    pins->AddRef();
  }
  ~Plate() {
    PkRefItem::DropRef(plate);
    PkRefItem::DropRef(pins);
  }
  PkSolid* Cut() const {
    PkBooleanOperationParams params(bo_Difference, PkBooleanFlags(), PkSNameMaker(2));
    PkSolid* result = nullptr;
    // Every iteration cuts the same two solids again, hence cm_Copy for both operands.
    BooleanResult(*plate, cm_Copy, *pins, cm_Copy, params, result);
    return result;
  }
};

void CutHoles(benchmark::State& state) {
  Math::SetMultithreadedMode(state.range(0) ? mtm_Max : mtm_Off);
  Plate p;
  for (auto _ : state) {
    PkSolid* r = p.Cut();
    // 6 faces of the plate plus one wall for each of the 400 holes make 406. SkipWithError does
    // not leave the loop body, so the delete below still runs, harmlessly on null.
    if (!r || r->GetFacesCount() != 406) state.SkipWithError("the cut failed");
    delete r;
  }
  Math::SetMultithreadedMode(mtm_Off);
  state.SetLabel(state.range(0) ? "multithreaded" : "serial");
}

void MeshPlate(benchmark::State& state) {
  Math::SetMultithreadedMode(state.range(0) ? mtm_Max : mtm_Off);
  Plate p;
  PkSolid* cut = p.Cut();
  cut->AddRef();
  std::size_t triangles = 0;
  for (auto _ : state) {
    PkItem* item = CreateMesh(*cut, PkStepData(ist_MetricStep, 3.0), PkFormNote());
    auto* mesh = dynamic_cast<PkMesh*>(item);
    // Starts again in each iteration, so the counter reports one mesh and not the sum over the
    // iterations.
    triangles = 0;
    for (std::size_t i = 0; mesh && i < mesh->GetGridsCount(); ++i) triangles += mesh->GetGrid(i)->TrianglesCount();
    delete item;
  }
  PkRefItem::DropRef(cut);
  Math::SetMultithreadedMode(mtm_Off);
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetLabel(state.range(0) ? "multithreaded" : "serial");
}

// Wall-clock time is used because the main thread's processor time would miss the work of other
// threads.
BENCHMARK(CutHoles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MeshPlate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
