// The wire spring: its part file on the kernel and on a recording modeler,
// what dr3D builds and its stream record.
#include "BaseDet/StdParts1/WiredSpring.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// A die whose lower spring (57) is present.
class WiredSprings : public StdPartsDie
{
protected:
  WiredSprings() { Model.SetExistDet(57, 1); }

  /// Outer diameter 24, wire 2, free height 50, unless told.
  static void Size(TWiredSpring& S, Real Radius = 12, Real Wire = 2, Real Height = 50)
  {
    S.Design = true;
    S.Radius = Radius;
    S.WireRadius = Wire;
    S.Height = Height;
  }

  /// The spring's body built on the kernel: a valid body, its ends ground
  /// at 0 and at the free height. Null, after a failure, when none is made.
  static const PkSolid* Built(const TWiredSpring& S)
  {
    S.dr3D(0);
    const PkSolid* body = P7K::ADP.PfA(57, 0, 0);
    if (!body) {
      ADD_FAILURE() << "no body";
      return nullptr;
    }
    EXPECT_TRUE(IsSolidValid(*body));
    PkCube box;
    body->GetGabarit(box);
    EXPECT_NEAR(box.pmin.z, 0, 1e-6);
    EXPECT_NEAR(box.pmax.z, S.Height, 1e-6);
    return body;
  }
};

/// The wire's volume by hand for outer diameter D, wire d, height H and C
/// active coils: the section pi (d/2)^2 along the active helix (C turns
/// on the mean diameter D - d, rising H - d) and the two end coils (0.75
/// turn each, rising d/2), less what the grinding takes off each end coil.
/// The wire's centre falls from d/2 to the ground plane along the end coil
/// of length L, so the ground part is the integral of the circular segment
/// beyond the plane, (2/3) (d/2)^2 L.
double WireVolume(double D, double d, double H, double C)
{
  const double r = d / 2, Dm = D - d;
  const double active = std::hypot(C * M_PI * Dm, H - d), end = std::hypot(0.75 * M_PI * Dm, r);
  return M_PI * r * r * (active + 2 * end) - 2 * (2.0 / 3) * r * r * end;
}

}  // namespace

TEST(WiredSpringName, NumbersKeepTheirLeadingBlanks)
{
  EXPECT_EQ(TWiredSpring::SpringName(24, 2), Str("Пружина-  24.00*   2.00"));
  EXPECT_EQ(TWiredSpring::SpringName(20, 1.5), Str("Пружина-  20.00*   1.50"));
}

// Wire 2 on a mean diameter 22: the active helix rises 48 in 8 turns (pitch
// 6) from z 1, so the wire passes (11, 0, 1 + 6k); the end coils close it
// down to 0 and up to 50, where the ends are ground flat.
TEST_F(WiredSprings, BodyOnTheKernel)
{
  p7ktest::TReleasingModeler K;
  TWiredSpring spring(57, &K);
  Size(spring);
  const PkSolid* body = Built(spring);
  ASSERT_TRUE(body);
  PkCube box;
  body->GetGabarit(box);
  for (double v : {box.pmin.x, box.pmin.y})
    EXPECT_GT(v, -12 - 1e-6);
  for (double v : {box.pmax.x, box.pmax.y})
    EXPECT_LT(v, 12 + 1e-6);
  EXPECT_GT(box.pmax.x, 11.9);
  for (double z : {7.0, 25.0, 43.0})
    EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(11, 0, z)), pl_Inside) << z;
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(-11, 0, 25)), pl_Outside) << "half a turn up";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(-11, 0, 28)), pl_Inside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(0, 0, 25)), pl_Outside) << "the spring is hollow";
  // The wire along the active and both end coils, less the ground ends:
  // 2000.21 mm3 by hand.
  EXPECT_NEAR(CalculateVolume(*body), WireVolume(24, 2, 50, 8), 0.01 * 2000.21);
}

// A short spring of fine wire on a wide coil (a compound die's stripper
// spring): grinding each end cuts the end coil's pieces near the plane into
// slivers, and the edges the union of the new faces joins must still pass
// the checks of a body.
TEST_F(WiredSprings, ShortSpringOfFineWireIsAValidBody)
{
  p7ktest::TReleasingModeler K;
  TWiredSpring spring(57, &K);
  Size(spring, 8.5, 1.5, 20);
  const PkSolid* body = Built(spring);
  ASSERT_TRUE(body);
  // The wire along 8 active turns on the mean diameter 15.5 rising 18.5
  // and the two end coils, less the ground ends: 790.89 mm3 by hand.
  const double v = WireVolume(17, 1.5, 20, 8);
  EXPECT_NEAR(v, 790.89, 0.01);
  EXPECT_NEAR(CalculateVolume(*body), v, 0.01 * v);
}

// On another modeler no wire is built; the part is still opened, ground,
// saved and named.
TEST_F(WiredSprings, PartOnTheHostSide)
{
  TRecordModeler M;
  TWiredSpring::dr3D_Spring(M, Str("die/spring"), 24, 2, 50, 8);
  ASSERT_EQ(M.Count(TDrawCall::kCreate3D), 1);
  const TDrawCall create = M.Of(TDrawCall::kCreate3D)[0];
  EXPECT_EQ(create.Texts[0], Str("die/spring"));
  EXPECT_EQ(create.Texts[1], Str("Пружина-  24.00*   2.00"));
  // Each end ground by a cut of its own: a sketch of one band, then its cut.
  ASSERT_EQ(M.Count(TDrawCall::kPlaneEskis), 2);
  for (const TDrawCall& sketch : M.Of(TDrawCall::kPlaneEskis))
    EXPECT_EQ(sketch.Args, (std::vector<Real>{24, 0}));
  EXPECT_EQ(M.Count(TDrawCall::kLine), 8) << "two bands";
  ASSERT_EQ(M.Count(TDrawCall::kCutExtrusion), 2);
  for (const TDrawCall& cut : M.Of(TDrawCall::kCutExtrusion)) {
    EXPECT_EQ(cut.Ints, (std::vector<Integer>{dtReverse, etBlind}));
    EXPECT_EQ(cut.Args, (std::vector<Real>{48, 0}));
  }
  std::vector<TDrawCall::TKind> order;
  for (const TDrawCall& c : M.Calls)
    if (c.Kind == TDrawCall::kPlaneEskis || c.Kind == TDrawCall::kCutExtrusion)
      order.push_back(c.Kind);
  EXPECT_EQ(order, (std::vector<TDrawCall::TKind>{TDrawCall::kPlaneEskis, TDrawCall::kCutExtrusion,
                                                  TDrawCall::kPlaneEskis, TDrawCall::kCutExtrusion}));
  ASSERT_EQ(M.Count(TDrawCall::kSet), 1);
  const TDrawCall set = M.Of(TDrawCall::kSet)[0];
  EXPECT_EQ(set.Texts[0], Str("Пружина-  24.00*   2.00"));
  EXPECT_EQ(set.Ints.back(), 25);
  EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kSet) << "named after the save";
  EXPECT_EQ(M.Count(TDrawCall::kSave3D), 1);
}

TEST_F(WiredSprings, NothingWhenNotDesignedOrAbsent)
{
  TRecordModeler M;
  TWiredSpring spring(57, &M);
  Size(spring);
  spring.Design = false;
  spring.dr3D(0);
  EXPECT_TRUE(M.Calls.empty());
  spring.Design = true;
  Model.SetExistDet(57, 0);
  spring.dr3D(0);
  EXPECT_TRUE(M.Calls.empty());
  Model.SetExistDet(57, 1);
  spring.dr3D(0);
  ASSERT_EQ(M.Count(TDrawCall::kCreate3D), 1);
  EXPECT_EQ(M.Of(TDrawCall::kCreate3D)[0].Texts[0], Model.sfDetail3D(57, 0));
  EXPECT_EQ(M.Of(TDrawCall::kCreate3D)[0].Texts[1], Str("Пружина-  24.00*   2.00"));
}

TEST_F(WiredSprings, StreamRecordAndOlderStreams)
{
  TWiredSpring out(57, nullptr), back(57, nullptr);
  Size(out);
  out.Code = 7;
  RoundTrip(44, [&](TKmfData& S) { out.toStream(S); }, [&](TKmfData& S) { back.fromStream(S); });
  EXPECT_TRUE(back.Design);
  EXPECT_EQ(back.Code, 7);
  EXPECT_EQ(back.Radius, 12);
  EXPECT_EQ(back.WireRadius, 2);
  EXPECT_EQ(back.Height, 50);

  TWiredSpring old(57, nullptr);
  old.Code = 3;
  RoundTrip(43, [](TKmfData& S) {
    S.Write(Real(5));
    S.Write(Real(1));
    S.Write(Real(30));
  }, [&](TKmfData& S) { old.fromStream(S); });
  EXPECT_FALSE(old.Design);
  EXPECT_EQ(old.Code, 3);
  EXPECT_EQ(old.Radius, 5);
  EXPECT_EQ(old.Height, 30);

  TWiredSpring cut(57, nullptr);
  RoundTrip(43, [](TKmfData& S) { S.Write(Real(5)); }, [&](TKmfData& S) { cut.fromStream(S); });
  EXPECT_EQ(cut.Radius, 0) << "a short record changes nothing";

  TWiredSpring copy(58, nullptr);
  copy.Code = 9;
  copy = out;
  EXPECT_EQ(copy.Height, 50);
  EXPECT_EQ(copy.Code, 9) << "nothing of the detail is copied";
}
