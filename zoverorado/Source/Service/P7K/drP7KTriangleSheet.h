// Sheets of planar triangles made from an indexed triangle mesh in one call
// of the kernel layer (the flat blank's result body).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"

namespace P7K {

/// A sheet of one planar face per triangle, joined as the patches of the
/// single triangles stitched within tolerance would be: triangles sharing
/// two point indices share their edge, and those sharing one share the
/// vertex. Face k is the k-th triangle kept, named [.., 1, k]; it faces the
/// triangle's winding or, with normal given, that normal. A triangle with a
/// side shorter than tolerance or its points on one line within it is left
/// out and its index appended to skipped. Returns rt_Success,
/// rt_ParameterError for an index out of range, or rt_Error when no
/// triangle is left.
PkResultType TriangleFaces(const std::vector<PkCartPoint3D>& points,
                           const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                           const PkVector3D* normal, const PkSNameMaker& names, PkSolid*& result,
                           std::vector<std::size_t>* skipped = nullptr);

/// One planar face per piece of a flat mesh (triangles joined through shared
/// edges), facing normal and bounded by its triangles' outline; face k is
/// named [.., 1, k]. rt_Error, result null, when the mesh does not lie in one
/// plane within tolerance or its pieces cannot be made such faces (the caller
/// then keeps the triangles); rt_ParameterError for an index out of range.
PkResultType FlatPieceFaces(const std::vector<PkCartPoint3D>& points,
                            const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                            const PkVector3D& normal, const PkSNameMaker& names, PkSolid*& result);

}  // namespace P7K
