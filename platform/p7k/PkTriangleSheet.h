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

/// One planar face per piece of a flat sheet given as an indexed triangle
/// mesh: every point used lies within `tolerance` of the plane through the
/// first triangle's first point square to `normal`, and the faces face
/// `normal`. A piece is a set of triangles joined through shared edges; its
/// face is bounded by the outline of its triangles: an outer loop and a loop
/// per hole, loops meeting at a point each bounded on their own. A hole
/// closed to a pocket but for a point, of at most 0.1 % of its piece's
/// area, is covered; triangles folded back over their neighbours (turned
/// against the winding of their piece, at most 1 % of its area) are left
/// out. Face k is named [.., 1, k]. Refused with `rt_Error`, `result` null,
/// when a point lies off the plane, an edge is shared by more than two
/// triangles or in one direction twice, folds exceed 1 %, pieces touch, the
/// outlines cross or one piece lies on another, or a face fails the kernel's
/// check: the caller then keeps the triangles. `rt_ParameterError` for an
/// index out of range.
PkResultType JoinPlanarSheet(const std::vector<PkCartPoint3D>& points,
                             const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                             const PkVector3D& normal, const PkSNameMaker& names, PkSolid*& result);
