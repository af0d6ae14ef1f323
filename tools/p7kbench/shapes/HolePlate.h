// A plate with a grid of round holes, made by OpenCASCADE: the part the
// hidden-line and road benches measure their growth on.
#pragma once

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

namespace pkbench {

/// A (pitch cols + pitch) x (pitch rows + pitch) plate `thickness` thick on
/// z = 0 with cols x rows holes of diameter `diameter` at a pitch of
/// `pitch`, the first centred at (pitch, pitch).
inline TopoDS_Shape HolePlate(int cols, int rows, double thickness, double diameter = 4, double pitch = 10) {
  TopoDS_Compound tools;
  BRep_Builder b;
  b.MakeCompound(tools);
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < rows; ++j)
      b.Add(tools, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(pitch * (i + 1), pitch * (j + 1), -1), gp::DZ()),
                                            diameter / 2, thickness + 2)
                       .Shape());
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(pitch * (cols + 1), pitch * (rows + 1), thickness).Shape(), tools)
      .Shape();
}

}  // namespace pkbench
