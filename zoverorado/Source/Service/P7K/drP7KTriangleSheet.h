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

// Each hands its mesh to the kernel layer's call of the same arguments,
// whose header (platform/p7k/PkTriangleSheet.h) says what it makes and
// refuses; only drP7KKernelBatch.cpp reaches that header.

/// A sheet of one planar face per triangle, face k the k-th triangle kept
/// (the kernel's TriangleSheet).
PkResultType TriangleFaces(const std::vector<PkCartPoint3D>& points,
                           const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                           const PkVector3D* normal, const PkSNameMaker& names, PkSolid*& result,
                           std::vector<std::size_t>* skipped = nullptr);

/// One planar face per piece of a flat mesh, or rt_Error with result null
/// where the caller keeps the triangles (the kernel's JoinPlanarSheet).
PkResultType FlatPieceFaces(const std::vector<PkCartPoint3D>& points,
                            const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                            const PkVector3D& normal, const PkSNameMaker& names, PkSolid*& result);

}  // namespace P7K
