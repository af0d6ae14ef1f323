// Speed of the host's feature tree: a 400 x 200 x 10 plate drawn through the
// host with N round holes, each a cut feature of its own (its sketch, then
// the feature's Update), and one more hole added to a part of N holes;
// against the same holes cut one after another directly on OpenCASCADE
// (BRepAlgoAPI_Cut of a cylinder) in the same program.
//
// Every row runs paired rounds: the plain OpenCASCADE version first, then the
// host. The row's time is the host's; its counters are the medians over the
// rounds:
//   host_ms, plain_ms  wall time of one run;
//   wall_ratio         host / plain wall time;
//   target             the ratio the row must stay at or under.
//
// Targets:
//   adding one feature to a part of 10, 40 or 160   wall_ratio <= 1.5 (the replay of that feature alone)
//   drawing a part of 10, 40 or 160 features        wall_ratio <= 1.5; 160 features in under 3 s (host_ms)
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/zrapi/Host.h"
#include "platform/zrapi/zrapi.h"
#include "tools/benchstats/BenchStats.h"

namespace {

using namespace zrapi;

using benchstats::Median;
using benchstats::Now;

struct Rounds {
  std::vector<double> host, plain, ratio;
  void Add(benchmark::State& state, double p, double h) {
    plain.push_back(p);
    host.push_back(h);
    ratio.push_back(h / std::max(p, 1e-12));
    state.SetIterationTime(h);
  }
  void Report(benchmark::State& state, double target) const {
    state.counters["host_ms"] = 1e3 * Median(host);
    state.counters["plain_ms"] = 1e3 * Median(plain);
    state.counters["wall_ratio"] = Median(ratio);
    state.counters["target"] = target;
  }
};

// Hole i: radius 4 in a grid of 20 columns at a pitch of 20 (8 rows).
double HoleX(int i) { return 10 + 20 * (i % 20); }
double HoleY(int i) { return 10 + 20 * ((i / 20) % 10); }
constexpr double kHoleR = 4;

// ---- Plain OpenCASCADE ---------------------------------------------------------------------

TopoDS_Shape PlainCut(const TopoDS_Shape& plate, int i) {
  const TopoDS_Shape tool =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(HoleX(i), HoleY(i), -1), gp::DZ()), kHoleR, 12).Shape();
  BRepAlgoAPI_Cut cut(plate, tool);
  return cut.Shape();
}

TopoDS_Shape PlainPlate(int n) {
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(400, 200, 10).Shape();
  for (int i = 0; i < n; ++i) plate = PlainCut(plate, i);
  return plate;
}

// ---- Through the host ----------------------------------------------------------------------

class HostPart {
 public:
  HostPart() {
    doc_ = host_.App().GetDocuments()->Add(zrDocumentPart, true);
    part_ = IZelmarDocument3DPtr(doc_)->GetTopPart();
    model_ = IModelContainerPtr(part_);
    IExtrusionPtr e(model_->GetExtrusions()->Add(o3d_bossExtrusion));
    e->SetProfiles({Sketch([](IDrawingContainer& box) {
      const double p[4][2] = {{0, 0}, {400, 0}, {400, 200}, {0, 200}};
      for (int i = 0; i < 4; ++i) Line(box, p[i][0], p[i][1], p[(i + 1) % 4][0], p[(i + 1) % 4][1]);
    })});
    e->SetDirectionType(0);
    e->SetDepth(true, 10);
    IModelObjectPtr(e)->Update();
  }
  ~HostPart() { doc_->Close(false); }
  /// Hole i as a cut feature of its own; the feature.
  IModelObjectPtr AddHole(int i) {
    IModelObjectPtr s = Sketch([i](IDrawingContainer& box) {
      ICirclePtr c = box.GetCircles()->Add();
      c->SetXc(HoleX(i));
      c->SetYc(HoleY(i));
      c->SetRadius(kHoleR);
      c->SetStyle(1);
      c->Update();
    });
    IExtrusionPtr e(model_->GetExtrusions()->Add(o3d_cutExtrusion));
    e->SetProfiles({s});
    e->SetDirectionType(2);
    e->SetSideParam(true, 1, 1, 0, false, nullptr);
    e->SetSideParam(false, 1, 1, 0, false, nullptr);
    IModelObjectPtr f(e);
    f->Update();
    return f;
  }

 private:
  template <class Draw>
  IModelObjectPtr Sketch(Draw draw) {
    ISketchPtr s(model_->GetSketchs()->Add());
    s->SetPlane(model_->GetDefaultObject(o3d_planeXOY).Get());
    IDrawingDocumentPtr drawing(s->BeginEdit(false));
    IDrawingContainerPtr box(drawing->GetViewsAndLayersManager()->GetViews()->GetActiveView());
    draw(*box);
    s->EndEdit();
    return IModelObjectPtr(s);
  }
  static void Line(IDrawingContainer& box, double x1, double y1, double x2, double y2) {
    ILineSegmentPtr l = box.GetLineSegments()->Add();
    l->SetX1(x1);
    l->SetY1(y1);
    l->SetX2(x2);
    l->SetY2(y2);
    l->SetStyle(1);
    l->Update();
  }
  Host host_;
  IZelmarDocumentPtr doc_;
  IPartPtr part_;
  IModelContainerPtr model_;
};

}  // namespace

static void BM_DrawPart(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Rounds r;
  for (auto _ : state) {
    double t = Now();
    benchmark::DoNotOptimize(PlainPlate(n));
    const double plain = Now() - t;
    t = Now();
    {
      HostPart part;
      for (int i = 0; i < n; ++i) part.AddHole(i);
      const double host = Now() - t;
      r.Add(state, plain, host);
    }
  }
  r.Report(state, 1.5);
}
BENCHMARK(BM_DrawPart)->ArgName("features")->Arg(10)->Arg(40)->Arg(160)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

static void BM_AddFeature(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TopoDS_Shape plate = PlainPlate(n);
  HostPart part;
  for (int i = 0; i < n; ++i) part.AddHole(i);
  Rounds r;
  for (auto _ : state) {
    double t = Now();
    benchmark::DoNotOptimize(PlainCut(plate, n));
    const double plain = Now() - t;
    t = Now();
    IModelObjectPtr f = part.AddHole(n);
    const double host = Now() - t;
    r.Add(state, plain, host);
    IFeaturePtr(f)->Delete();  // the part is back at n features
  }
  r.Report(state, 1.5);
}
BENCHMARK(BM_AddFeature)->ArgName("features")->Arg(10)->Arg(40)->Arg(160)->Iterations(9)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
