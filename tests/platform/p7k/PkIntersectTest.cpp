// The intersection test of two bodies in place.
#include "PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkFailure.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pktest::Held;

/// The open sheet of the cube's first face.
PkSolid* Sheet(const PkSolid& cube) {
  // The face is duplicated so that the sheet does not share it with the cube. The caller owns the
  // returned body.
  RPArray<PkFace> one{cube.GetFace(0)->DataDuplicate()};
  return new PkSolid(new PkFaceShell(one), nullptr);
}

// With the three flags off, only a shared volume counts, so contact along a face or an edge
// answers false and collects nothing. Each true case must give one solid of the expected volume.
TEST(IsSolidsIntersection, CommonVolumeDecides) {
  Held<PkSolid> a(pktest::Box(0, 0, 0, 10, 10, 10));
  struct Case {
    const char* what;
    double x, y, z;
    bool intersect;
    double volume;  // of the common body collected
  };
  const std::vector<Case> cases = {
      {"overlapping by a cube of 5", 5, 5, 5, true, 125},
      {"sharing a face", 10, 0, 0, false, 0},
      {"sharing an edge", 10, 10, 0, false, 0},
      {"apart", 50, 0, 0, false, 0},
      {"inside", 2, 2, 2, true, 6 * 6 * 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The size follows from the expected volume: 216 marks the inner cube, which covers 2 to 8 on
    // each axis, and the other cases use a cube of 10. At offset 5 the common part spans 5 to 10,
    // giving 5 * 5 * 5 = 125.
    const double size = c.volume == 216 ? 6 : 10;
    Held<PkSolid> b(pktest::Box(c.x, c.y, c.z, size, size, size));
    PArray<PkShellsIntersectionData> data;
    EXPECT_EQ(IsSolidsIntersection(*a, PkMatrix3D(), *b, PkMatrix3D(), false, false, false, data), c.intersect);
    if (!c.intersect) {
      EXPECT_EQ(data.Count(), 0u);
      continue;
    }
    ASSERT_EQ(data.Count(), 1u);
    ASSERT_TRUE(data[0]->IsSolid());
    EXPECT_NEAR(CalculateVolume(*data[0]->GetSolid()), c.volume, 1e-6);
    // Only the answer: nothing collected.
    PArray<PkShellsIntersectionData> none;
    // The last flag stops at the answer, so the array stays empty even though the bodies do
    // intersect.
    EXPECT_TRUE(IsSolidsIntersection(*a, PkMatrix3D(), *b, PkMatrix3D(), false, false, true, none));
    EXPECT_EQ(none.Count(), 0u);
  }
}

TEST(IsSolidsIntersection, PlacedByMatricesWithoutMovingTheBodies) {
  Held<PkSolid> a(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkSolid> b(pktest::Box(50, 0, 0, 10, 10, 10));
  PkMatrix3D back;
  back.InitMove(PkVector3D(-47, 0, 0));  // b now covers x 3..13
  PArray<PkShellsIntersectionData> data;
  ASSERT_TRUE(IsSolidsIntersection(*a, PkMatrix3D(), *b, back, false, false, false, data));
  ASSERT_EQ(data.Count(), 1u);
  // The overlap in x runs from 3 to 10, so the common body is 7 by 10 by 10. Without the matrix
  // the bodies would be 40 apart.
  EXPECT_NEAR(CalculateVolume(*data[0]->GetSolid()), 7 * 10 * 10, 1e-6);
  PkCube box;
  b->GetGabarit(box);
  // The matrix applies only to the test: the body itself still starts at x 50.
  EXPECT_NEAR(box.pmin.x, 50, 1e-9);
}

TEST(IsSolidsIntersection, TouchingAndSheetsOnlyWhenAsked) {
  Held<PkSolid> a(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkSolid> touching(pktest::Box(10, 0, 0, 5, 5, 5));
  PArray<PkShellsIntersectionData> edges;
  // The first flag makes contact count. What is collected then is no solid but a record of curve
  // edges, so callers must ask IsSolid before taking a solid from it.
  ASSERT_TRUE(IsSolidsIntersection(*a, PkMatrix3D(), *touching, PkMatrix3D(), true, false, false, edges));
  ASSERT_EQ(edges.Count(), 1u);
  EXPECT_FALSE(edges[0]->IsSolid());
  EXPECT_GT(edges[0]->GetCurveEdgesCount(), 0u);

  Held<PkSolid> cube(pktest::Box(5, 5, 5, 10, 10, 10));
  Held<PkSolid> sheet(Sheet(*cube));
  // The second flag concerns open bodies, so the two calls below mean something only if the sheet
  // really is open.
  ASSERT_FALSE(sheet->IsClosed());
  PArray<PkShellsIntersectionData> data;
  EXPECT_FALSE(IsSolidsIntersection(*a, PkMatrix3D(), *sheet, PkMatrix3D(), false, false, false, data));
  EXPECT_EQ(data.Count(), 0u);
  // Passing over a sheet is an ordinary answer of false and leaves no failure reason behind.
  EXPECT_TRUE(PkLastFailure().empty());
  EXPECT_TRUE(IsSolidsIntersection(*a, PkMatrix3D(), *sheet, PkMatrix3D(), false, true, false, data));
  EXPECT_EQ(data.Count(), 1u);
}

// A false result can mean either no intersection or a failed test; the reason kept by
// PkLastFailure tells them apart. Contact and sheets are both asked for here, so the answer cannot
// come from either being left out.
TEST(IsSolidsIntersection, BodyWithoutFacesFailsWithAReason) {
  Held<PkSolid> a(pktest::Box(0, 0, 0, 10, 10, 10));
  Held<PkSolid> empty(new PkSolid());
  PArray<PkShellsIntersectionData> data;
  EXPECT_FALSE(IsSolidsIntersection(*a, PkMatrix3D(), *empty, PkMatrix3D(), true, true, false, data));
  EXPECT_EQ(data.Count(), 0u);
  EXPECT_NE(PkLastFailure().find("IsSolidsIntersection"), std::string::npos);
}

}  // namespace
