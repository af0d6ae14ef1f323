// A sheet of planar triangles built in one go from an indexed triangle mesh.
#pragma once

#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/// A sheet body of one planar face per triangle. Triangles that share two
/// point indices share their edge, and triangles that share a point index
/// share the vertex, so the faces come out joined as a stitch of the single
/// triangles would join them. Face k of the result is the k-th triangle kept,
/// named [.., 1, k]; its plane has the normal of the triangle's winding or,
/// with `normal` given, that normal (the face then lies on the side it
/// points to). A triangle with a side shorter than `tolerance` or with its
/// points on one line within it is left out and its index appended to
/// `skipped`. The faces connected through shared edges make one shell each;
/// several shells come as one body. Returns `rt_Success`, `rt_ParameterError`
/// for an index out of range, or `rt_Error` when no triangle is left.
PkResultType TriangleSheet(const std::vector<PkCartPoint3D>& points,
                           const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                           const PkVector3D* normal, const PkSNameMaker& names, PkSolid*& result,
                           std::vector<std::size_t>* skipped = nullptr);
