// The bodies of the further standard parts on the kernel modeler: the
// washer through its own part build, the sleeve and the support washer
// through the standard-part catalogue builder; and the routine table.
#include "BaseDet/StdParts2/StdPartRoutines12.h"

#include <gtest/gtest.h>

#include <cmath>

#include "BaseDet/BaseDetail.h"
#include "BaseDet/StdParts1/StdPartRoutines11.h"
#include "BaseDet/StdParts2/WasherEjectorChannel.h"
#include "Service/Detail/TStdPartRoutines.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Tan30 = 0.5773502691896257;

class StdPartBodies : public StdPartsDie
{
protected:
  StdPartBodies()
  {
    RegisterStdPartRoutines11();
    RegisterStdPartRoutines12();
  }
  ~StdPartBodies() override { TStdPartRoutines::Clear(); }
};

/// The volume of the one valid closed body on M, or -1.
double Body(P7K::TModelerP7K& M, PkCube* Box = nullptr)
{
  PkSolid* body = M.getLastSolid();
  if (!body) {
    ADD_FAILURE() << "no body";
    return -1;
  }
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  if (Box)
    body->GetGabarit(*Box);
  return CalculateVolume(*body);
}

/// Builds make id MakeId with the sizes on a kernel modeler of its own.
double Catalogue(Integer MakeId, std::initializer_list<Real> Sizes, PkCube* Box = nullptr)
{
  TArrayOf<Real> P(8, 8);
  for (Real v : Sizes)
    P.Add(v);
  p7ktest::TReleasingModeler M;
  if (!drBaseDetail(M, "/tmp", "part", "", MakeId, 0, P, false)) {
    ADD_FAILURE() << "make id " << MakeId << " has no build";
    return -1;
  }
  return Body(M, Box);
}

}  // namespace

TEST_F(StdPartBodies, EntriesOfThisLibrary)
{
  for (TStdProfile id : {TStdProfile::EjectorPin_V1, TStdProfile::SetScrew_V1, TStdProfile::VtulkaCentruucha_V1,
                         TStdProfile::ShajbaOporna_V1})
    EXPECT_TRUE(static_cast<bool>(TStdPartRoutines::Get(id))) << static_cast<int>(id);

  // The sizes reach the sleeve in the order r1, ir50, x53, placed at (10, 0).
  TRecordModeler M;
  TStdProfileArgs A;
  A.x = 10;
  A.Sizes = {10, 6, 20};
  TStdPartRoutines::Get(TStdProfile::VtulkaCentruucha_V1)(M, A);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{10, 0, 0, 1}));
  EXPECT_EQ(M.Count(TDrawCall::kLine), 8) << "the axis and the closed contour";
}

// Radius 10, height 5: 500 pi; the washer's detail is present (49).
TEST_F(StdPartBodies, WasherPartFile)
{
  p7ktest::TReleasingModeler M;
  TWasherEjectorChannel W(49, &M, TConstruktor::Empty());
  W.Radius = 10;
  W.Height = 5;
  W.dr3D(0);
  PkCube box;
  EXPECT_NEAR(Body(M, &box), 500 * Pi, 1e-3);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 20, 1e-6);

  // Absent from the control model: no body.
  p7ktest::TReleasingModeler N;
  TWasherEjectorChannel Absent(55, &N, TConstruktor::Empty());
  Absent.Radius = 10;
  Absent.Height = 5;
  Absent.dr3D(0);
  EXPECT_EQ(N.getLastSolid(), nullptr);
}

// Make id 24 (0, 20, 12, 20): a 20 long tube of radii 10 and 6 less a 1 x 1
// chamfer and a 1 x tan 30 chamfer at the outer edges.
TEST_F(StdPartBodies, CatalogueSleeve)
{
  const double nearChamfer = 2 * Pi * 0.5 * (10 - 1.0 / 3);
  const double farChamfer = 2 * Pi * (0.5 * Tan30) * (10 - Tan30 / 3);
  PkCube box;
  EXPECT_NEAR(Catalogue(24, {0, 20, 12, 20}, &box), Pi * (100 - 36) * 20 - nearChamfer - farChamfer, 1e-3);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 20, 1e-6);
}

// Make id 27 (0, 30, 16, 9, 5, 12): radius 15, 12 long, a counterbore of
// radius 8 and 5 deep, a bore of radius 4.5, a 1 mm chamfer at the far edge.
TEST_F(StdPartBodies, CatalogueSupportWasher)
{
  const double chamfer = 2 * Pi * 0.5 * (15 - 1.0 / 3);
  EXPECT_NEAR(Catalogue(27, {0, 30, 16, 9, 5, 12}),
              Pi * (225 * 12 - 64 * 5 - 4.5 * 4.5 * 7) - chamfer, 1e-3);
}

// The ejector pin d 6 with a head 10 x 4, 40 long, from its catalogue
// sizes: more than its shank alone, less than the head's cylinder over the
// whole length.
TEST_F(StdPartBodies, CatalogueEjectorPin)
{
  PkCube box;
  const double v = Catalogue(12, {0, 6, 10, 4, 1, 40}, &box);
  EXPECT_GT(v, Pi * 9 * 36 + Pi * 25 * 4 - 1e-6);
  EXPECT_LT(v, Pi * 9 * 36 + Pi * 25 * 4 + Pi * 16 * 1);  // at most a fillet ring 1 long
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 40, 1e-6);
}

// For every make id these routines make buildable, the family's first and
// last catalogue rows give one valid closed solid.
TEST_F(StdPartBodies, CatalogueRowsBuildValidSolids)
{
  ZV_NEED_CATALOGUE();
  ABaseDetail.Init();
  ASSERT_TRUE(ABaseDetail.Active);
  // (the set screw's make ids 22 and 35 draw both halves into the sketch,
  // which the kernel's revolution does not yet take as one region)
  for (Integer id : {12, 24, 27}) {
    const TDTable* family = ABaseDetail.GetTable(id);
    ASSERT_TRUE(family) << id;
    for (Integer row : {1, family->Count - 1}) {
      SCOPED_TRACE(testing::Message() << "make id " << id << " row " << row);
      TArrayOf<Real> P(16, 16);
      ASSERT_TRUE(ABaseDetail.Params(id, row, P));
      p7ktest::TReleasingModeler M;
      ASSERT_TRUE(drBaseDetail(M, "/tmp", "part", "", id, 0, P, false));
      EXPECT_GT(Body(M), 0);
    }
  }
}
