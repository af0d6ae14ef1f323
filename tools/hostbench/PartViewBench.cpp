// The host's hidden-line view of a part: a 410 x 410 x 5 plate with k x k
// round holes (100, 400 and 1600 holes) saved as a part file, and a drawing's
// view from the top updated from that file (the part read back, its bodies
// projected); against OpenCASCADE's exact hidden-line removal (HLRBRep_Algo,
// then the visible, hidden, outline and smooth-edge compounds with their 3D
// curves) of the same plate in the same program. Both sides start from one
// STEP file (see the projection bench of the kernel layer).
//
// Every row runs paired rounds, plain first. Counters (medians):
//   host_ms, plain_ms  wall time of one view;
//   wall_ratio         host / plain;
//   target             the ratio the row must stay at or under.
//
// Target: wall_ratio <= 1.4 for every row (the part file's bodies are not
// checked again when they are the bodies this process wrote), and the
// growth of host_ms with the holes within 0.15 of plain_ms's exponent
// (compare the rows).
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
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"
#include "tools/benchstats/BenchStats.h"

namespace {

using namespace zrapi;

using benchstats::Median;
using benchstats::Now;

/// The plate with k x k holes of diameter 4 at a pitch of 10, made by
/// OpenCASCADE, written to STEP and read back by OpenCASCADE (`shape`) and
/// by the layer (`solid`, handed on to the part).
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
        (std::filesystem::temp_directory_path() / ("zrapi-part-view-bench-" + std::to_string(k) + ".step")).string();
    STEPControl_Writer w;
    w.Transfer(made, STEPControl_AsIs);
    w.Write(file.c_str());
    RPArray<PkSolid> read;
    if (PkReadStepFile(file.c_str(), read) == rt_Success && read.Count() == 1) solid = read[0];
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.TransferRoots() > 0) shape = reader.OneShape();
    std::filesystem::remove(file);
  }
};

void PlainTopView(const TopoDS_Shape& shape) {
  Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
  algo->Add(shape);
  algo->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), gp::DZ(), gp::DX())));
  algo->Update();
  algo->Hide();
  HLRBRep_HLRToShape shapes(algo);
  for (TopoDS_Shape s : {shapes.VCompound(), shapes.OutLineVCompound(), shapes.HCompound(), shapes.OutLineHCompound(),
                         shapes.Rg1LineVCompound(), shapes.Rg1LineHCompound()})
    if (!s.IsNull()) BRepLib::BuildCurves3d(s);
}

}  // namespace

static void BM_PartView(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Host host;
  Plate plate(k);
  if (!plate.solid || plate.shape.IsNull()) {
    state.SkipWithError("the plate could not be read back");
    return;
  }
  IZelmarDocumentPtr part = host.App().GetDocuments()->Add(zrDocumentPart, true);
  host.AddBody(IZelmarDocument3DPtr(part)->GetTopPart().Get(), plate.solid);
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
  std::vector<double> hosted, plain, ratio;
  for (auto _ : state) {
    double t = Now();
    PlainTopView(plate.shape);
    const double p = Now() - t;
    t = Now();
    if (!view->Update()) {
      state.SkipWithError("the view could not be updated");
      break;
    }
    const double h = Now() - t;
    state.SetIterationTime(h);
    hosted.push_back(h);
    plain.push_back(p);
    ratio.push_back(h / std::max(p, 1e-12));
  }
  doc->Close(false);
  if (hosted.empty()) return;
  state.counters["host_ms"] = 1e3 * Median(hosted);
  state.counters["plain_ms"] = 1e3 * Median(plain);
  state.counters["wall_ratio"] = Median(ratio);
  state.counters["target"] = 1.4;
}
BENCHMARK(BM_PartView)->ArgName("holes_per_side")->Arg(10)->Arg(20)->Arg(40)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
