// The host's hidden-line view of a part: a 410 x 410 x 5 plate with k x k
// round holes (100, 400 and 1600 holes) saved as a part file, and a drawing's
// view from the top updated from that file (the part read back, its bodies
// projected); against OpenCASCADE's exact hidden-line removal (HLRBRep_Algo,
// then the visible, hidden, outline and smooth-edge compounds with their 3D
// curves) of the same plate in the same program. Both sides start from one
// STEP file (PlateViews.h).
//
// Every row runs paired rounds, plain first. Counters (medians):
//   host_ms, plain_ms  wall time of one view;
//   wall_ratio         host / plain;
//   host_cpu_ms, plain_cpu_ms, cpu_ratio
//                      the same in processor time, steadier than the wall
//                      clock on a shared machine;
//   target             the ratio the row must stay at or under.
//
// Target: wall_ratio <= 1.4 for every row (the part file's bodies are not
// checked again when they are the bodies this process wrote), and the
// growth of host_ms with the holes within 0.15 of plain_ms's exponent
// (compare the rows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/zrapi/Host.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"
#include "tools/benchstats/BenchStats.h"
#include "tools/p7kbench/shapes/PlateViews.h"

namespace {

using namespace zrapi;

using benchstats::CpuNow;
using benchstats::Median;
using benchstats::Now;

}  // namespace

static void BM_PartView(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Host host;
  pkbench::StepReadPlate plate(k, "zrapi-part-view-bench");
  if (!plate.solid || plate.shape.IsNull()) {
    state.SkipWithError("the plate could not be read back");
    return;
  }
  IZelmarDocumentPtr part = host.App().GetDocuments()->Add(zrDocumentPart, true);
  host.AddBody(IZelmarDocument3DPtr(part)->GetTopPart().Get(), plate.Take());
  const std::wstring file = FromUtf8((host.Options().ProjectsDir / ("plate-" + std::to_string(k) + ".m3d")).string());
  if (!part->SaveAs(file) || !part->Close(false)) {
    state.SkipWithError("the part could not be saved");
    return;
  }
  IZelmarDocumentPtr doc = host.App().GetDocuments()->Add(zrDocumentDrawing, true);
  IViewsPtr views = IDrawingDocumentPtr(IZelmarDocument2DPtr(doc))->GetViewsAndLayersManager()->GetViews();
  IViewPtr view = views->Add(vt_Standart);
  IAssociationViewPtr a(view);
  a->SetSourceFileName(file);
  a->SetProjectionName(L"#Сверху");
  a->GetAssociationViewElements()->SetHiddenLines(true);
  std::vector<double> hosted, plain, ratio, hostedCpu, plainCpu, cpuRatio;
  for (auto _ : state) {
    double t = Now(), c = CpuNow();
    pkbench::PlainHiddenLineView(plate.shape, gp::DZ(), gp::DX());
    const double p = Now() - t, pc = CpuNow() - c;
    t = Now(), c = CpuNow();
    if (!view->Update()) {
      state.SkipWithError("the view could not be updated");
      break;
    }
    const double h = Now() - t, hc = CpuNow() - c;
    state.SetIterationTime(h);
    hosted.push_back(h);
    plain.push_back(p);
    ratio.push_back(h / std::max(p, 1e-12));
    hostedCpu.push_back(hc);
    plainCpu.push_back(pc);
    cpuRatio.push_back(hc / std::max(pc, 1e-12));
  }
  doc->Close(false);
  if (hosted.empty()) return;
  state.counters["host_ms"] = 1e3 * Median(hosted);
  state.counters["plain_ms"] = 1e3 * Median(plain);
  state.counters["wall_ratio"] = Median(ratio);
  state.counters["host_cpu_ms"] = 1e3 * Median(hostedCpu);
  state.counters["plain_cpu_ms"] = 1e3 * Median(plainCpu);
  state.counters["cpu_ratio"] = Median(cpuRatio);
  state.counters["target"] = 1.4;
}
BENCHMARK(BM_PartView)->ArgName("holes_per_side")->Arg(10)->Arg(20)->Arg(40)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
