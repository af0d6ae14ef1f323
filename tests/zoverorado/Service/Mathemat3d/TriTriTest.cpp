/*
 * Checks the triangle-triangle routines on small cases worked out by hand: the yes/no test in
 * space and in the plane, the coplanar test with a chosen normal, and the routine that also
 * returns the common segment. Overlap and Intersect unpack a Tri into the raw double pointers
 * those routines take, and the tables pair triangles with the expected answer. Touching counts as
 * overlap throughout, even at a single vertex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Service/Mathemat3d/Mathemat3d.h"

namespace {

using P3 = std::array<double, 3>;
using P2 = std::array<double, 2>;

struct Tri {
  P3 p, q, r;
};

// Lies in z = 0. A point of that plane with x, y >= 0 is inside or on it while x + y <= 4, so the
// answers below can be checked by hand.
const Tri Base{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};

int Overlap(const Tri& a, const Tri& b)
{
  return tri_tri_overlap_test_3d(a.p.data(), a.q.data(), a.r.data(), b.p.data(), b.q.data(), b.r.data());
}

/// The six vertex orders of a triangle.
std::vector<Tri> Orders(const Tri& t)
{
  std::array<P3, 3> v{t.p, t.q, t.r};
  // Must start sorted: next_permutation stops when it wraps round to ascending order, so only from
  // 0, 1, 2 does it yield all six. The do loop keeps the first one too.
  std::array<int, 3> ix{0, 1, 2};
  std::vector<Tri> out;
  do
    out.push_back({v[ix[0]], v[ix[1]], v[ix[2]]});
  while (std::next_permutation(ix.begin(), ix.end()));
  return out;
}

struct OverlapCase {
  const char* what;
  Tri second;
  int result;
};

// The crossing case cuts z = 0 from (1,1) to (3,3) and passes the long edge at (2,2). Beyond the
// long edge the nearest corner has 2.5 + 2.5 = 5 > 4, although the bounding boxes still overlap.
const OverlapCase OverlapCases[] = {
    {"crossing", {{1, 1, -1}, {1, 1, 1}, {3, 3, 0}}, 1},
    {"parallel plane", {{0, 0, 1}, {4, 0, 1}, {0, 4, 1}}, 0},
    {"planes cross away from it", {{5, 5, -1}, {5, 5, 1}, {6, 6, 0}}, 0},
    {"vertex touch", {{1, 1, 0}, {1, 1, 3}, {2, 1, 3}}, 1},
    {"vertex on the long edge", {{2, 2, 0}, {2, 2, 4}, {4, 4, 2}}, 1},
    {"shared edge at a right angle", {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}}, 1},
    {"edge lying in the first", {{1, 1, 0}, {2, 1, 0}, {1, 1, 3}}, 1},
    {"itself, reordered", {{0, 4, 0}, {4, 0, 0}, {0, 0, 0}}, 1},
    {"coplanar overlapping", {{1, 1, 0}, {5, 1, 0}, {1, 5, 0}}, 1},
    {"coplanar inside", {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, 1},
    {"coplanar containing", {{-1, -1, 0}, {10, -1, 0}, {-1, 10, 0}}, 1},
    {"coplanar vertex touch", {{4, 0, 0}, {8, 0, 0}, {4, 4, 0}}, 1},
    {"coplanar shared edge", {{4, 0, 0}, {0, 4, 0}, {4, 4, 0}}, 1},
    {"coplanar beyond the long edge", {{2.5, 2.5, 0}, {6, 2.5, 0}, {2.5, 6, 0}}, 0},
    {"coplanar far apart", {{10, 10, 0}, {15, 10, 0}, {10, 15, 0}}, 0},
};

}  // namespace

TEST(TriTriOverlap, TableOfCasesInEveryOrder)
{
  // Small integer coordinates: every determinant is exact, so the verdict does
  // not depend on the order of the vertices or of the two triangles.
  for (const OverlapCase& c : OverlapCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Overlap(Base, c.second), c.result);
    // 6 x 6 vertex orders in both roles make 72 calls per case; ASSERT leaves the test at the
    // first wrong one.
    for (const Tri& a : Orders(Base))
      for (const Tri& b : Orders(c.second)) {
        ASSERT_EQ(Overlap(a, b), c.result);
        ASSERT_EQ(Overlap(b, a), c.result);
      }
  }
}

TEST(TriTriOverlap, PlaneXEqualsZero)
{
  // Lies in x = 0, so its xy projection collapses to a segment; only dropping x keeps the full
  // shape.
  const Tri first{{0, 0, 0}, {0, 4, 0}, {0, 0, 4}};
  EXPECT_EQ(Overlap(first, {{0, 1, 1}, {0, 2, 1}, {0, 1, 2}}), 1);
  EXPECT_EQ(Overlap(first, {{0, 4, 0}, {0, 8, 0}, {0, 4, 4}}), 1);
  EXPECT_EQ(Overlap(first, {{0, 10, 10}, {0, 12, 10}, {0, 10, 12}}), 0);
}

TEST(TriTriOverlap, CoplanarProjectionFollowsTheNormal)
{
  // The same triangle at y = 0 and y = 5. Dropping y makes the two coincide (1), dropping x or z
  // leaves them 5 apart (0), so the result tells which axis was dropped. Here y goes when its
  // component is strictly the largest in size: (-3,-4,2) gives 1, the tie (1,1,0) gives 0.
  const P3 p1{0, 0, 0}, q1{1, 0, 0}, r1{0, 0, 1}, p2{0, 5, 0}, q2{1, 5, 0}, r2{0, 5, 1};
  struct {
    P3 normal;
    int result;
  } cases[] = {{{0, 1, 0}, 1}, {{0, 2, 1}, 1}, {{-3, -4, 2}, 1}, {{1, 1, 0}, 0},
               {{0, 1, 1}, 0}, {{1, 0, 1}, 0}, {{0, 0, 0}, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(coplanar_tri_tri3d(p1.data(), q1.data(), r1.data(), p2.data(), q2.data(), r2.data(),
                                 c.normal.data(), nullptr),
              c.result)
        << c.normal[0] << " " << c.normal[1] << " " << c.normal[2];
}

TEST(TriTriOverlap, PlaneTests)
{
  const P2 a{0, 0}, b{4, 0}, c{0, 4};
  struct {
    P2 p, q, r;
    int result;
  } cases[] = {
      {{1, 1}, {1, 5}, {5, 1}, 1},   // clockwise
      {{4, 0}, {8, 0}, {4, 4}, 1},   // vertex touch
      {{4, 0}, {0, 4}, {4, 4}, 1},   // shared edge
      {{-1, 1}, {5, 1}, {2, 1}, 1},  // flat, crossing
      {{3, 3}, {6, 3}, {3, 6}, 0},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(tri_tri_overlap_test_2d(a.data(), b.data(), c.data(), t.p.data(), t.q.data(), t.r.data()), t.result);
    EXPECT_EQ(tri_tri_overlap_test_2d(t.p.data(), t.q.data(), t.r.data(), a.data(), b.data(), c.data()), t.result);
  }
  // Clockwise, as (0,4) x (4,0) = -16. The ccw routine answers 0 for this overlapping pair until q
  // and r are swapped, so its callers must order the vertices first.
  const P2 p{1, 1}, q{1, 5}, r{5, 1};
  EXPECT_EQ(ccw_tri_tri_intersection_2d(a.data(), b.data(), c.data(), p.data(), q.data(), r.data()), 0);
  EXPECT_EQ(ccw_tri_tri_intersection_2d(a.data(), b.data(), c.data(), p.data(), r.data(), q.data()), 1);
}

namespace {

struct Segment {
  int result;
  int coplanar;
  P3 source, target;
};

Segment Intersect(const Tri& a, const Tri& b)
{
  // Marker values: a field that still holds 7 or 9 afterwards was not written.
  Segment s{-1, 7, {9, 9, 9}, {9, 9, 9}};
  s.result = tri_tri_intersection_test_3d(a.p.data(), a.q.data(), a.r.data(), b.p.data(), b.q.data(),
                                          b.r.data(), &s.coplanar, s.source.data(), s.target.data());
  return s;
}

}  // namespace

TEST(TriTriIntersection, SegmentsOfMeetingTriangles)
{
  // Without coplanar input the flag keeps its 7, and the ends are written only when there is a
  // segment. In the crossing pair the second triangle covers (1,1) to (3,3) and Base ends at
  // (2,2), which leaves (2,2) to (1,1). A mere touch gives two equal ends, and a triangle of three
  // collinear points is reported like a coplanar one.
  const P3 untouched{9, 9, 9};
  struct {
    const char* what;
    Tri first, second;
    Segment expected;
  } cases[] = {
      {"crossing", Base, {{1, 1, -1}, {1, 1, 1}, {3, 3, 0}}, {1, 7, {2, 2, 0}, {1, 1, 0}}},
      {"crossing, roles exchanged", {{1, 1, -1}, {1, 1, 1}, {3, 3, 0}}, Base, {1, 7, {2, 2, 0}, {1, 1, 0}}},
      {"vertex touch", Base, {{1, 1, 0}, {1, 1, 3}, {2, 1, 3}}, {1, 7, {1, 1, 0}, {1, 1, 0}}},
      {"shared edge", Base, {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}}, {1, 7, {4, 0, 0}, {0, 0, 0}}},
      {"edge lying in the first", Base, {{1, 1, 0}, {2, 1, 0}, {1, 1, 3}}, {1, 7, {2, 1, 0}, {1, 1, 0}}},
      {"vertex on the long edge", Base, {{2, 2, 0}, {2, 2, 4}, {4, 4, 2}}, {1, 7, {2, 2, 0}, {2, 2, 0}}},
      {"apart", Base, {{5, 5, -1}, {5, 5, 1}, {6, 6, 0}}, {0, 7, untouched, untouched}},
      {"parallel", Base, {{0, 0, 1}, {4, 0, 1}, {0, 4, 1}}, {0, 7, untouched, untouched}},
      {"coplanar overlapping", Base, {{1, 1, 0}, {5, 1, 0}, {1, 5, 0}}, {1, 1, untouched, untouched}},
      {"coplanar apart", Base, {{10, 10, 0}, {15, 10, 0}, {10, 15, 0}}, {0, 1, untouched, untouched}},
      {"degenerate first", {{1, 1, -1}, {1, 1, 0}, {1, 1, 1}}, Base, {1, 1, untouched, untouched}},
      {"degenerate second", Base, {{1, 1, -1}, {1, 1, 0}, {1, 1, 1}}, {1, 1, untouched, untouched}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Segment s = Intersect(c.first, c.second);
    EXPECT_EQ(s.result, c.expected.result);
    EXPECT_EQ(s.coplanar, c.expected.coplanar);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(s.source[k], c.expected.source[k], 1e-15);
      EXPECT_NEAR(s.target[k], c.expected.target[k], 1e-15);
    }
  }
}

TEST(TriTriIntersection, SegmentLiesInBothPlanes)
{
  // A tilted triangle through the first: both ends lie on z = 0 and on its plane.
  const Tri tilted{{0.5, 0.5, -2}, {3, 0.5, 2}, {0.5, 3, 1}};
  const Segment s = Intersect(Base, tilted);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.coplanar, 7);
  EXPECT_NEAR(s.source[2], 0.0, 1e-15);
  EXPECT_NEAR(s.target[2], 0.0, 1e-15);
  // Here | is the cross product and * the dot product, so n is normal to the tilted plane and the
  // product below vanishes for a point in it.
  const TVector3D n = TVector3D(TPoint3D(0.5, 0.5, -2), TPoint3D(3, 0.5, 2)) |
                      TVector3D(TPoint3D(0.5, 0.5, -2), TPoint3D(0.5, 3, 1));
  for (const P3& e : {s.source, s.target})
    EXPECT_NEAR(n * TVector3D(e[0] - 0.5, e[1] - 0.5, e[2] + 2), 0.0, 1e-13);
  EXPECT_GT(std::hypot(s.source[0] - s.target[0], s.source[1] - s.target[1]), 1.0);
  EXPECT_EQ(Overlap(Base, tilted), 1);
}
