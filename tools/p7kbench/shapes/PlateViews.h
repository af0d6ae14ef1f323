// The perforated plate the hidden-line benches project, made by OpenCASCADE
// and read back from STEP on both sides, and OpenCASCADE's exact hidden-line
// view of a shape: the plain work the layer's and the host's views are
// measured against. The hidden-line removal of a shape read back from STEP
// takes longer than of the shape as the modelling algorithms made it, so
// both sides project what was read.
#pragma once

#include <BRepLib.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <gp_Ax2.hxx>

#include <filesystem>
#include <string>

#include "platform/p7k/PkSolid.h"
#include "tools/p7kbench/shapes/HolePlate.h"
#include "platform/p7k/PkStep.h"

namespace pkbench {

/// The plate 10 k + 10 square and 5 thick with k x k holes of diameter 4 at
/// a pitch of 10, written to STEP and read back by OpenCASCADE (`shape`)
/// and by the layer (`solid`, released with the plate unless taken).
struct StepReadPlate {
  TopoDS_Shape shape;
  PkSolid* solid = nullptr;
  StepReadPlate(int k, const std::string& stem) {
    const TopoDS_Shape made = HolePlate(k, k, 5);
    const std::string file =
        (std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(k) + ".step")).string();
    STEPControl_Writer w;
    w.Transfer(made, STEPControl_AsIs);
    w.Write(file.c_str());
    RPArray<PkSolid> read;
    if (PkReadStepFile(file.c_str(), read) == rt_Success && read.Count() == 1) solid = read[0];
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.TransferRoots() > 0) shape = reader.OneShape();
    std::filesystem::remove(file);
  }
  ~StepReadPlate() {
    if (solid) solid->Release();
  }
  StepReadPlate(const StepReadPlate&) = delete;
  StepReadPlate& operator=(const StepReadPlate&) = delete;
  /// The layer's body, now the caller's.
  PkSolid* Take() {
    PkSolid* s = solid;
    solid = nullptr;
    return s;
  }
};

/// OpenCASCADE's exact hidden-line view of the shape seen along -z (x to the
/// right): the visible, hidden, outline and smooth-edge compounds with their
/// 3D curves.
inline void PlainHiddenLineView(const TopoDS_Shape& shape, const gp_Dir& z, const gp_Dir& x) {
  Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
  algo->Add(shape);
  algo->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), z, x)));
  algo->Update();
  algo->Hide();
  HLRBRep_HLRToShape shapes(algo);
  for (TopoDS_Shape s : {shapes.VCompound(), shapes.OutLineVCompound(), shapes.HCompound(), shapes.OutLineHCompound(),
                         shapes.Rg1LineVCompound(), shapes.Rg1LineHCompound()})
    if (!s.IsNull()) BRepLib::BuildCurves3d(s);
}

}  // namespace pkbench
