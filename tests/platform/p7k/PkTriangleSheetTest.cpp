// Sheets of planar triangles built from an indexed mesh.
#include "PkTestUtil.h"

#include "platform/p7k/PkTriangleSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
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

/// The wires of a face and the edges of each.
std::vector<std::size_t> LoopSizes(const PkFace& f) {
  std::vector<std::size_t> r;
  for (std::size_t i = 0; i < f.GetLoopsCount(); ++i) r.push_back(f.GetLoop(i)->GetEdgesCount());
  std::sort(r.begin(), r.end());
  return r;
}

TEST(JoinPlanarSheet, ARingAndASquareGiveOneFaceEachTheRingWithItsHole) {
  // The ring between the squares 30 x 30 and 10 x 10 (8 triangles, 800) and
  // a square 10 x 10 beside it (2 triangles, 100), all on z = 3.
  const std::vector<PkCartPoint3D> pts{{0, 0, 3},   {30, 0, 3},  {30, 30, 3}, {0, 30, 3},  {10, 10, 3}, {20, 10, 3},
                                       {20, 20, 3}, {10, 20, 3}, {40, 0, 3},  {50, 0, 3},  {50, 10, 3}, {40, 10, 3}};
  TTriangles tris;
  for (std::int32_t k = 0; k < 4; ++k) {
    const std::int32_t o = k, o1 = (k + 1) % 4, i = 4 + k, i1 = 4 + (k + 1) % 4;
    tris.push_back({o, o1, i1});
    tris.push_back({o, i1, i});
  }
  tris.push_back({8, 9, 10});
  tris.push_back({8, 11, 10});  // wound the other way: the winding is the sheet's own
  const PkVector3D up(0, 0, 1);
  PkSolid* raw = nullptr;
  ASSERT_EQ(JoinPlanarSheet(pts, tris, 0.001, up, PkSNameMaker(5), raw), rt_Success);
  Held<PkSolid> s(raw);
  ASSERT_EQ(s->GetFacesCount(), 2u);
  EXPECT_NEAR(CalculateArea(*s->GetFace(0)), 800, 1e-9);
  EXPECT_NEAR(CalculateArea(*s->GetFace(1)), 100, 1e-9);
  EXPECT_EQ(LoopSizes(*s->GetFace(0)), (std::vector<std::size_t>{4, 4}));
  EXPECT_EQ(LoopSizes(*s->GetFace(1)), (std::vector<std::size_t>{4}));
  RPArray<PkCurveEdge> edges;
  s->GetShell()->GetEdges(edges);
  EXPECT_EQ(edges.Count(), 12u);
  PkCube box;
  s->GetGabarit(box);
  EXPECT_NEAR(box.GetZMin(), 3, 1e-9);
  EXPECT_NEAR(box.GetZMax(), 3, 1e-9);
  EXPECT_NEAR(box.pmax.x, 50, 1e-9);
  for (std::size_t i = 0; i < 2; ++i) {
    const PkFace* f = s->GetFace(i);
    PkVector3D n;
    f->GetSurface().Normal(0.5, 0.5, n);
    if (!f->IsSameSense()) n.Invert();
    EXPECT_GT(n.z, 0) << "face " << i;
  }
}

TEST(JoinPlanarSheet, APocketClosedButForAPointIsCoveredAndASmallFoldLeftOut) {
  // The square 0..10 split at its centre 3, but for a pocket of 0.05 (of
  // its 100) from the centre to the corner 4, between the points 5 and 6
  // 0.005 either side of the diagonal, which meets the outline at that
  // corner alone; and a triangle of 0.5 folded back over the edge y = 0.
  const std::vector<PkCartPoint3D> pts{{0, 0, 0},  {10, 0, 0},         {0, 10, 0},         {5, 5, 0},
                                       {10, 10, 0}, {7.495, 7.505, 0}, {7.505, 7.495, 0}, {5, 0.1, 0}};
  const TTriangles tris{{0, 1, 3}, {1, 6, 3}, {1, 4, 6}, {0, 3, 2}, {2, 3, 5}, {2, 5, 4}, {0, 7, 1}};
  const PkVector3D up(0, 0, 1);
  PkSolid* raw = nullptr;
  ASSERT_EQ(JoinPlanarSheet(pts, tris, 0.001, up, PkSNameMaker(5), raw), rt_Success);
  Held<PkSolid> s(raw);
  ASSERT_EQ(s->GetFacesCount(), 1u);
  EXPECT_EQ(LoopSizes(*s->GetFace(0)).size(), 1u);
  EXPECT_NEAR(CalculateArea(*s), 100, 1e-9);
}

TEST(JoinPlanarSheet, SheetsThatDoNotJoinAreRefusedAndLeftAsTheyWere) {
  const PkVector3D up(0, 0, 1);
  struct Case {
    const char* What;
    std::vector<PkCartPoint3D> Points;
    TTriangles Triangles;
  };
  const Case cases[] = {
      // The second triangle turned back over the first across their edge: a third of the area.
      {"a fold", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {3, 3, 0}}, {{0, 1, 2}, {0, 1, 3}}},
      {"a triangle lying on another", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {1, 1, 0}, {4, 1, 0}, {1, 4, 0}},
       {{0, 1, 2}, {3, 4, 5}}},
      {"two touching at a point", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {20, 0, 0}, {20, 10, 0}},
       {{0, 1, 2}, {1, 3, 4}}},
      {"two crossing", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, -2, 0}, {12, 8, 0}, {12, -2, 0}},
       {{0, 1, 2}, {3, 5, 4}}},
      {"a bent sheet", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 5}}, {{0, 1, 2}, {0, 2, 3}}},
      {"an edge of three triangles", {{0, 0, 0}, {10, 0, 0}, {5, 5, 0}, {5, -5, 0}, {5, 8, 0}},
       {{0, 1, 2}, {0, 3, 1}, {0, 1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::vector<PkCartPoint3D> points = c.Points;
    const TTriangles triangles = c.Triangles;
    PkSolid* raw = nullptr;
    EXPECT_EQ(JoinPlanarSheet(points, triangles, 0.001, up, PkSNameMaker(5), raw), rt_Error);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(points.size(), c.Points.size());
    // The triangles still make their sheet.
    ASSERT_EQ(TriangleSheet(points, triangles, 0.001, nullptr, PkSNameMaker(5), raw), rt_Success);
    Held<PkSolid> s(raw);
    EXPECT_EQ(s->GetFacesCount(), triangles.size());
  }
  PkSolid* raw = nullptr;
  EXPECT_EQ(JoinPlanarSheet({{0, 0, 0}}, {{0, 0, 1}}, 0.001, up, PkSNameMaker(5), raw), rt_ParameterError);
  EXPECT_EQ(JoinPlanarSheet({}, {}, 0.001, up, PkSNameMaker(5), raw), rt_Error);
  EXPECT_EQ(raw, nullptr);
}

}  // namespace
