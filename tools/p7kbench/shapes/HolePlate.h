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

/// A (10 cols + 10) x (10 rows + 10) plate `thickness` thick on z = 0 with
/// cols x rows holes of diameter 4 at a pitch of 10, the first centred at
/// (10, 10).
inline TopoDS_Shape HolePlate(int cols, int rows, double thickness) {
  TopoDS_Compound tools;
  BRep_Builder b;
  b.MakeCompound(tools);
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < rows; ++j)
      b.Add(tools, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10 + 10 * i, 10 + 10 * j, -1), gp::DZ()), 2,
                                            thickness + 2)
                       .Shape());
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(10.0 * cols + 10, 10.0 * rows + 10, thickness).Shape(), tools).Shape();
}

}  // namespace pkbench
