// Sheets of planar triangles built from an indexed mesh.
#include "PkTestUtil.h"

#include "platform/p7k/PkTriangleSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using pktest::Held;

namespace {

using TTriangles = std::vector<std::array<std::int32_t, 3>>;

TEST(TriangleSheet, ATetrahedronSharesItsSixEdgesAndCloses) {
  // Unit corner tetrahedron, every triangle wound outwards.
  const std::vector<PkCartPoint3D> pts{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const TTriangles tris{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  PkSolid* raw = nullptr;
  ASSERT_EQ(TriangleSheet(pts, tris, 0.001, nullptr, PkSNameMaker(5), raw), rt_Success);
  Held<PkSolid> s(raw);
  ASSERT_EQ(s->GetFacesCount(), 4u);
  RPArray<PkCurveEdge> edges;
  s->GetShell()->GetEdges(edges);
  EXPECT_EQ(edges.Count(), 6u);
  EXPECT_TRUE(s->IsClosed());
  // Three right triangles of area 1/2 and the equilateral one of side sqrt(2).
  EXPECT_NEAR(CalculateArea(*s), 1.5 + std::sqrt(3.0) / 2, 1e-9);
  for (std::size_t i = 0; i < 4; ++i) {
    RPArray<PkCurveEdge> sides;
    s->GetFace(i)->GetEdges(sides);
    EXPECT_EQ(sides.Count(), 3u);
  }
}

TEST(TriangleSheet, FlatSquareFacesTheGivenNormalAndSkipsDegenerateTriangles) {
  // Two triangles of a 10 x 10 square at z = 2, the second wound clockwise,
  // then one on a line and one with a side shorter than the tolerance.
  const std::vector<PkCartPoint3D> pts{{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}, {5, 0, 2}, {0, 10.0005, 2}};
  const TTriangles tris{{0, 1, 2}, {0, 3, 2}, {0, 4, 1}, {3, 5, 2}};
  const PkVector3D up(0, 0, 1);
  std::vector<std::size_t> skipped;
  PkSolid* raw = nullptr;
  ASSERT_EQ(TriangleSheet(pts, tris, 0.001, &up, PkSNameMaker(5), raw, &skipped), rt_Success);
  Held<PkSolid> s(raw);
  EXPECT_EQ(skipped, (std::vector<std::size_t>{2, 3}));
  ASSERT_EQ(s->GetFacesCount(), 2u);
  EXPECT_FALSE(s->IsClosed());
  EXPECT_NEAR(CalculateArea(*s), 100, 1e-9);
  RPArray<PkCurveEdge> edges;
  s->GetShell()->GetEdges(edges);
  EXPECT_EQ(edges.Count(), 5u);  // the diagonal is one edge of both faces
  for (std::size_t i = 0; i < 2; ++i) {
    const PkFace* f = s->GetFace(i);
    PkVector3D n;
    f->GetSurface().Normal(0.5, 0.5, n);
    if (!f->IsSameSense()) n.Invert();
    EXPECT_NEAR(n.z / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-12) << "face " << i;
    PkCube box;
    f->GetGabarit(box);
    EXPECT_NEAR(box.GetZMin(), 2, 1e-12);
    EXPECT_NEAR(box.GetZMax(), 2, 1e-12);
  }
}

TEST(TriangleSheet, BadIndicesAndNothingLeftAreRefused) {
  const std::vector<PkCartPoint3D> pts{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  PkSolid* raw = nullptr;
  EXPECT_EQ(TriangleSheet(pts, {{0, 1, 3}}, 0.001, nullptr, PkSNameMaker(5), raw), rt_ParameterError);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(TriangleSheet(pts, {{0, 1, 2}}, 0.001, nullptr, PkSNameMaker(5), raw), rt_Error);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(TriangleSheet(pts, {}, 0.001, nullptr, PkSNameMaker(5), raw), rt_Error);
}

}  // namespace
