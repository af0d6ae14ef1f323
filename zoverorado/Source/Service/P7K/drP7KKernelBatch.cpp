// The kernel operations of many tools or many faces in one call: the cut of
// several tools behind TKernelP7K::Cut, and the sheets of triangles. The
// kernel layer offers them beside its boolean and its patch and stitch; this
// file alone reaches them, so that a kernel without them needs only this
// file done again (the tools cut one after another, the triangles patched
// one by one and stitched).
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KTriangleSheet.h"

#include "platform/p7k/PkTriangleSheet.h"

namespace P7K {

PkResultType TKernelP7K::Cut(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSolid>& tools,
                             const PkBooleanOperationParams& params, PkSolid*& result)
{
  return CutSolids(solid, mode, tools, params, result);
}

PkResultType TriangleFaces(const std::vector<PkCartPoint3D>& points,
                           const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                           const PkVector3D* normal, const PkSNameMaker& names, PkSolid*& result,
                           std::vector<std::size_t>* skipped)
{
  return ::TriangleSheet(points, triangles, tolerance, normal, names, result, skipped);
}

PkResultType FlatPieceFaces(const std::vector<PkCartPoint3D>& points,
                            const std::vector<std::array<std::int32_t, 3>>& triangles, double tolerance,
                            const PkVector3D& normal, const PkSNameMaker& names, PkSolid*& result)
{
  return ::JoinPlanarSheet(points, triangles, tolerance, normal, names, result);
}

}  // namespace P7K
