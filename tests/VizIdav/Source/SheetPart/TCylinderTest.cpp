// Bend zones on the bend faces of the L-bracket sample: the neutral-layer
// radius, unrolled positions, the turn back, same-bend test and force.
#include "VizIdav/Source/SheetPart/TCylinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkTopology.h"

using namespace SheetPartTest;

namespace {

constexpr Real Pi = std::numbers::pi;

void ExpectPoint(const TPoint3D& P, Real x, Real y, Real z, Real eps)
{
  EXPECT_NEAR(P.x, x, eps);
  EXPECT_NEAR(P.y, y, eps);
  EXPECT_NEAR(P.z, z, eps);
}

/// The L-bracket M3 (t 2, the top flange from x = 4 to 40 bent down about
/// the axis x = 4, z = 26 along Y, y from 0 to 20, into the flange on x = 0): its outer bend face (R 4, the upper side) and
/// inner one (R 2), and a planar face.
class BendZone : public AnalyzerTest
{
protected:
  void SetUp() override
  {
    AnalyzerTest::SetUp();
    ASSERT_NE(Body.Solid, nullptr);
    ASSERT_TRUE(A.LoadGeometry(Body.Solid, false));
    for (Integer i = 0; i < A.aDSurface.Count; ++i) {
      const PkFace* f = A.aDSurface[i].Face;
      if (f->GetSurface().IsA() != st_CylinderSurface)
        Planar = f;
      else if (std::fabs(static_cast<const PkCylinderSurface&>(f->GetSurface()).GetRadius() - 4) < 1e-9)
        Outer = f;
      else
        Inner = f;
    }
    ASSERT_TRUE(Outer && Inner && Planar);
  }
  TBody Body{Sample("M3")};
  const PkFace* Outer = nullptr;
  const PkFace* Inner = nullptr;
  const PkFace* Planar = nullptr;
};

TEST_F(BendZone, InitReadsTheCylinderAndRefusesOtherFaces)
{
  TCylinder C;
  EXPECT_FALSE(C.Init(nullptr));
  EXPECT_FALSE(C.Init(Planar));
  ASSERT_TRUE(C.Init(Outer));
  EXPECT_NEAR(C.SRadius, 4, 1e-9);
  EXPECT_NEAR(C.Height, 20, 1e-6);
  EXPECT_NEAR(std::fabs(C.AxleZ.y), 1, 1e-9);
  EXPECT_NEAR(C.Origin.x, 4, 1e-6);
  EXPECT_NEAR(C.Origin.z, 26, 1e-6);
  // The axis point at the start of the height: y is 0 or 20.
  EXPECT_NEAR(std::fabs(C.Origin.y - 10), 10, 1e-6);
}

TEST_F(BendZone, UnrollsByTheNeutralLayerOnBothFaces)
{
  // Outer face (convex): R - (1 - K) s = 4 - 1.2; inner face: R + K s = 2 + 0.8.
  struct Case {
    const PkFace* Face;
    Real StartZ, EndX, EndZ;
    Boolean Inner;
  };
  for (const Case& c : {Case{Outer, 30, 0, 26, false}, Case{Inner, 28, 2, 26, true}}) {
    TCylinder C(c.Face, TPoint3D(4, 0, c.StartZ), TVector3D(-1, 0, 0));
    C.Thickness = 2;
    EXPECT_EQ(C.isReduction(), c.Inner);
    ExpectPoint(C.SDirection, -1, 0, 0, 1e-9);
    TPoint3D P;
    C.Evaluate(TPoint3D(c.EndX, 7, c.EndZ), P);
    EXPECT_NEAR(C.ERadius, 2.8, 1e-9);
    EXPECT_NEAR(C.AnglePOn, 90, 1e-9);
    ExpectPoint(P, 4 - 2.8 * Pi / 2, 7, c.StartZ, 1e-9);
    // The start point itself: its projection on the plane plus its axial offset.
    C.Evaluate(TPoint3D(4, 12, c.StartZ), P);
    ExpectPoint(P, 4, 12, c.StartZ, 1e-9);
  }
}

TEST_F(BendZone, NeutralRadiusRulesAndCache)
{
  struct Case {
    Boolean InnerFace;
    Real R, s, K, ERadius;
  };
  const Case cases[] = {
      {false, 5, 2, 0.4, 3.8},  {false, 1, 2, 0.3, 1.6},  // 1 - 1.4 < 0: R + |K| s
      {false, 2, 3, 0.4, 0.2},  {false, 2, 4, 0.4, 3.6},
      {true, 2, 1, 0.4, 2.4},   {true, 3, 1, -0.3, 2.3},  // negative K: the outer rule with |K|
  };
  for (const Case& c : cases) {
    TCylinder C(c.InnerFace ? Inner : Outer, TPoint3D(4, 0, c.InnerFace ? 28 : 30), TVector3D(-1, 0, 0));
    C.SRadius = c.R;
    C.Thickness = c.s;
    C.KNeutralLayer = c.K;
    C.EvaluateERadius();
    EXPECT_NEAR(C.ERadius, c.ERadius, 1e-12) << c.R << " " << c.s << " " << c.K;
    C.Thickness = 10;
    C.EvaluateERadius();
    EXPECT_NEAR(C.ERadius, c.ERadius, 1e-12);
    ASSERT_TRUE(C.Init(C.Face));
    EXPECT_FALSE(C.EReduction);
  }
}

TEST_F(BendZone, AnglesNearAFullTurn)
{
  TCylinder Z;
  ASSERT_TRUE(Z.Init(Outer));
  // A start point at polar angle 360 - 1e-6 in the zone's own plane.
  const Real a = (360.0 - 1e-6) * Pi / 180;
  TPoint3D P11;
  Z.Plane.PointOn(4 * std::cos(a), 4 * std::sin(a), P11);
  const TVector3D D(Z.Plane.AY.x, Z.Plane.AY.y, Z.Plane.AY.z);  // counter-clockwise tangent
  TCylinder C(Outer, P11, D);
  EXPECT_EQ(C.StartAngle, 0);
  EXPECT_FALSE(C.DirectionClockWise);
  TCylinder CW(Outer, P11, TVector3D(-D.x, -D.y, -D.z));
  EXPECT_TRUE(CW.DirectionClockWise);

  for (const TCylinder* Z2 : {&C, &CW}) {
    TPoint3D P;
    Z2->MovePoint(Z2->PStart, -359.995, P);
    // The start point lies 1e-6 degrees off the zone's zero angle.
    EXPECT_NEAR(Z2->GetAngle(P), 359.995, 2e-6);
    TPoint3D E;
    Z2->Evaluate(P, E);
    EXPECT_NEAR(Z2->AnglePOn, -0.005, 2e-6);
    // Two hundredths short of the turn is past the band: the angle stays.
    Z2->MovePoint(Z2->PStart, -359.98, P);
    Z2->Evaluate(P, E);
    EXPECT_NEAR(Z2->AnglePOn, 359.98, 2e-6);
    Z2->MovePoint(Z2->PStart, -30, P);
    EXPECT_NEAR(Z2->GetAngle(P), 30, 2e-6);
    Z2->MovePoint(P, 10, P);
    EXPECT_NEAR(Z2->GetAngle(P), 20, 2e-6);
  }
}

TEST_F(BendZone, TransformBringsTheUnrolledPointBack)
{
  TCylinder C(Outer, TPoint3D(4, 0, 30), TVector3D(-1, 0, 0));
  C.Thickness = 2;
  for (Real FA : {90.0, 30.0}) {
    TPoint3D P;
    C.MovePoint(C.PStart, -FA, P);
    const Real r = FA * Pi / 180;
    ExpectPoint(P, 4 - 4 * std::sin(r), 0, 26 + 4 * std::cos(r), 1e-9);
    TPoint3D PE;
    C.Evaluate(P, PE);
    PkMatrix3D T;
    C.GetTransform(C.PStart, FA, T);
    TMtr3D M;
    M.fromPkMatrix3D(T);
    TPoint3D Q = PE;
    Q.Mtr(M);
    ExpectPoint(Q, P.x, P.y, P.z, 1e-9);
    // The flat direction lands on the bend's tangent at P.
    TPoint3D Q2(PE.x - 1, PE.y, PE.z);
    Q2.Mtr(M);
    ExpectPoint(TPoint3D(Q2.x - Q.x, Q2.y - Q.y, Q2.z - Q.z), -std::cos(r), 0, -std::sin(r), 1e-9);
  }
}

TEST_F(BendZone, SameCylinder)
{
  TCylinder C, I;
  ASSERT_TRUE(C.Init(Outer));
  ASSERT_TRUE(I.Init(Inner));
  EXPECT_FALSE(C.EquCylinder(I));  // radii 4 and 2
  TCylinder O = C;
  O.Origin.Move(C.AxleZ, 7.5);
  EXPECT_TRUE(C.EquCylinder(O));
  O = C;
  O.Origin.x += 2e-5;
  EXPECT_FALSE(C.EquCylinder(O));
  O = C;
  O.AxleZ.Set(1, 0, 0);  // same origin, perpendicular axis
  EXPECT_FALSE(C.EquCylinder(O));
  O = C;
  O.SRadius = 0;
  C.SRadius = 0;
  EXPECT_FALSE(C.EquCylinder(O));
}

}  // namespace

TEST(BendForce, CoefficientTableAndPlace)
{
  TCylinder C;
  C.SRadius = 5;
  C.Thickness = 2;
  C.Height = 40;
  C.Origin.Set(10, 20, 3);
  C.AxleZ.Set(0, 0.6, 0.8);
  Real x = 0, y = 0;
  EXPECT_NEAR(C.ForceBend(x, y), 1.25 * 40 * 2 * 0.18, 1e-12);  // k(2.5) between 0.16 and 0.2
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 20 + 0.6 * 20, 1e-12);

  const Real table[][2] = {{2, 0.2}, {20, 0.06}, {10, 0.06}, {0.25, 0.5}, {0.05, 0.55}, {0.375, 0.45}, {7.5, 0.08}};
  for (const auto& row : table)
    EXPECT_NEAR(TCylinder::BendCoefficient(row[0]), row[1], 1e-12) << row[0];

  C.Thickness = 0;
  x = -1, y = -2;
  EXPECT_EQ(C.ForceBend(x, y), 0);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -2);
}
