// The flat blank of drawn parts: hand-built meshes with worked-out layouts,
// the sparse Newton passes against the dense ones, and a sample shell.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VizIdav/Source/SheetPart/TMakeFlat.h"
#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

using p7ktest::TMessageLog;
using SheetPartTest::TBody;

namespace {

void AddPoint(TMakeFlat& F, Real x, Real y, Real z, Real nx, Real ny, Real nz)
{
  F.Points.emplace_back(x, y, z);
  F.Normals.emplace_back(nx, ny, nz);
}

void AddTriangle(TMakeFlat& F, Integer a, Integer b, Integer c)
{
  TMeshTriangle T;
  T.Set(0, a, b, c);
  const TVector3D& na = F.Normals[a];
  const TVector3D& nb = F.Normals[b];
  const TVector3D& nc = F.Normals[c];
  const Real x = na.x + nb.x + nc.x, y = na.y + nb.y + nc.y, z = na.z + nb.z + nc.z;
  const Real l = std::sqrt(x * x + y * y + z * z);
  T.Normal = TVector3D(x / l, y / l, z / l);
  F.Triangles.push_back(T);
}

/// A square floor on z = 0 and a wall folded down from its edge y = 0; the
/// normals on the side Sense gives (+1: the floor's along +Z).
void FoldedSquare(TMakeFlat& F, Real Sense = 1)
{
  AddPoint(F, 0, 0, 0, 0, 0, Sense);
  AddPoint(F, 10, 0, 0, 0, 0, Sense);
  AddPoint(F, 10, 10, 0, 0, 0, Sense);
  AddPoint(F, 0, 10, 0, 0, 0, Sense);
  AddPoint(F, 10, 0, -8, 0, -Sense, 0);
  AddPoint(F, 0, 0, -8, 0, -Sense, 0);
  AddTriangle(F, 0, 1, 2);
  AddTriangle(F, 0, 2, 3);
  AddTriangle(F, 0, 1, 4);
  AddTriangle(F, 0, 4, 5);
}

/// A centre and four rings of 8 points at radii 3, 6, 9 and 12 (each ring
/// turned by 0.1 more), placed by add(r, angle), joined into triangles.
template <class Add>
void Rings(TMakeFlat& F, Add add)
{
  add(0, 0);
  const int n = 8;
  for (int ring = 1; ring <= 4; ++ring)
    for (int k = 0; k < n; ++k)
      add(3.0 * ring, 2 * std::numbers::pi * k / n + 0.1 * ring);
  auto at = [&](int ring, int k) { return ring == 0 ? 0 : 1 + (ring - 1) * n + (k % n); };
  for (int k = 0; k < n; ++k)
    AddTriangle(F, at(0, 0), at(1, k), at(1, k + 1));
  for (int ring = 1; ring < 4; ++ring)
    for (int k = 0; k < n; ++k) {
      AddTriangle(F, at(ring, k), at(ring + 1, k), at(ring + 1, k + 1));
      AddTriangle(F, at(ring, k), at(ring + 1, k + 1), at(ring, k + 1));
    }
}

/// A spherical cap of radius 20 over the disc of radius 12 on z = 0: a
/// centre, rings of 8 points at radii 3, 6, 9 and the rim at 12 on the base.
void SphericalCap(TMakeFlat& F)
{
  const Real R = 20, h0 = std::sqrt(R * R - 144.0);
  auto add = [&](Real r, Real a) {
    const Real x = r * std::cos(a), y = r * std::sin(a), z = std::sqrt(R * R - r * r) - h0;
    AddPoint(F, x, y, z, x / R, y / R, (z + h0) / R);
  };
  Rings(F, add);
}

/// A bowl: a floor of radius 3 on z = 0 (the centre and a ring of 8
/// points) and rings of 8 points at radii 6, 9 and 12 rising as
/// z = (r - 3)^2 / 10, its normals on the inner side.
void Bowl(TMakeFlat& F)
{
  auto add = [&](Real r, Real a) {
    const Real x = r * std::cos(a), y = r * std::sin(a), z = r > 3 ? (r - 3) * (r - 3) / 10 : 0.0;
    const Real slope = r > 3 ? (r - 3) / 5 : 0.0;
    const Real l = std::sqrt(1 + slope * slope);
    AddPoint(F, x, y, z, r > 0 ? -slope * std::cos(a) / l : 0.0, r > 0 ? -slope * std::sin(a) / l : 0.0, 1 / l);
  };
  Rings(F, add);
}

/// The steps of Flat after Init, up to the Newton iteration.
void Relax(TMakeFlat& F)
{
  F.PrepareEvaluate();
  F.EvaluateFirstApproximation();
  F.SetUnknowns();
  F.SetFirstApproximation();
  F.PreSolve();
}

PkCube BoxOf(const PkSolid* S)
{
  PkCube b;
  S->GetGabarit(b);
  return b;
}

}  // namespace

TEST(TMakeFlatTest, WallUnfoldsAwayFromTheBaseWhicheverWayTheBaseFaces)
{
  // The floor facing -Z is the outer side of a body's bottom: the wall
  // still unfolds beyond the edge y = 0, not back over the floor.
  for (const Real sense : {1.0, -1.0}) {
    TMakeFlat F;
    FoldedSquare(F, sense);
    F.PrepareEvaluate();
    F.EvaluateFirstApproximation();
    EXPECT_NEAR(F.MPoints[4].x, 10, 1e-9) << sense;
    EXPECT_NEAR(F.MPoints[4].y, -8, 1e-9) << sense;
    EXPECT_NEAR(F.MPoints[5].x, 0, 1e-9) << sense;
    EXPECT_NEAR(F.MPoints[5].y, -8, 1e-9) << sense;
  }
}

TEST(TMakeFlatTest, TablesAndDefaults)
{
  TMakeFlat F;
  EXPECT_EQ(F.S, 10240);
  EXPECT_TRUE(F.Original);
  EXPECT_EQ(F.ITypeTriangle, 2);
  EXPECT_EQ(F.DStep, 3.0);
  EXPECT_FALSE(F.M);
  EXPECT_EQ(F.Iteration.Limit, 25);
  EXPECT_EQ(F.Iteration.ShiftLimit, 25);
  const Integer kinds[6] = {1, 2, 4, 8, 16, 32};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(ATTriangle[i], kinds[i]);
  ASSERT_EQ(ANameTTriangle.Count, 6);
  EXPECT_EQ(ANameTTriangle[3].toUtf8(), "Шаг для для привязки объектов к параметрам поверхности");
}

TEST(TMakeFlatTest, FoldedWallUnfoldsExactlyAndNothingMoves)
{
  TMakeFlat F;
  FoldedSquare(F);
  F.PrepareEvaluate();
  EXPECT_EQ(F.IMPoints, (std::vector<int>{4, 5}));
  F.EvaluateFirstApproximation();
  EXPECT_EQ(F.LPoints[4], 1);
  EXPECT_EQ(F.LPoints[5], 2);
  EXPECT_NEAR(F.MPoints[4].x, 10, 1e-9);
  EXPECT_NEAR(F.MPoints[4].y, -8, 1e-9);
  EXPECT_NEAR(F.MPoints[4].z, 0, 1e-9);
  EXPECT_NEAR(F.MPoints[5].x, 0, 1e-9);
  EXPECT_NEAR(F.MPoints[5].y, -8, 1e-9);
  EXPECT_EQ(F.SPoints[4].toUtf8(), "{0{0},1{0}}");
  EXPECT_EQ(F.Triangle2ToStr(F.Triangles[2]).toUtf8(), "(0{0,true}[0,0];1{0,true}[10,0];4{1,true}[10,-8])");
  EXPECT_EQ(F.TriangleToStr(F.Triangles[2]).toUtf8(), "(0{0,true}[0,0,0];1{0,true}[10,0,0];4{1,true}[10,0,-8])");

  F.SetUnknowns();
  F.SetFirstApproximation();
  EXPECT_NEAR(F.Misclosure(F.X, false), 0, 1e-12);
  F.PreSolve();
  const GcBaseResult r = F.Solve();
  EXPECT_EQ(r, gcBaseCode_Ok);
  const Real want[4] = {10, -8, 0, -8};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(F.X[i], want[i], 1e-9);

  // Flat mode: four triangles on z = 0, 100 + 40 + 40 in area, 10 x 18.
  P7K::TModelerP7K modeler;
  F.M.Assign(modeler);
  F.Original = false;
  F.SetResult();
  PkSolid* S = F.MakeSolid();
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetFacesCount(), 4u);
  EXPECT_NEAR(CalculateArea(*S), 180, 1e-6);
  const PkCube b = BoxOf(S);
  EXPECT_NEAR(b.pmin.x, 0, 1e-6);
  EXPECT_NEAR(b.pmax.x, 10, 1e-6);
  EXPECT_NEAR(b.pmin.y, -8, 1e-6);
  EXPECT_NEAR(b.pmax.y, 10, 1e-6);
  EXPECT_NEAR(b.pmin.z, 0, 1e-6);
  EXPECT_NEAR(b.pmax.z, 0, 1e-6);
  S->Release();

  // Level limit 0 keeps only the floor.
  F.Iteration.LevelLimit = 0;
  S = F.MakeSolid();
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetFacesCount(), 2u);
  EXPECT_NEAR(CalculateArea(*S), 100, 1e-6);
  S->Release();
}

// The wall's triangle (0, 1, 4), unfolded with point 4 at (10, -8), turns
// over the edge y = 0 as 4 rises past it. Its area as the guard measures it
// is its doubled area seen along its normal (the mean of its points'
// normals, (0, -1, 2) / sqrt 5): 80 / sqrt 5 = 35.78. With 4 at (10, y) the
// doubled area over the edge is 10 y: from a tenth of 35.78 (y 0.358) on
// the triangle counts as turned; a sliver less over does not. Triangle
// (0, 4, 5) keeps its side throughout.
TEST(TMakeFlatTest, ATriangleCountsAsTurnedOverFromATenthOfItsArea)
{
  TMakeFlat F;
  FoldedSquare(F);
  F.PrepareEvaluate();
  ASSERT_EQ(F.IMPoints, (std::vector<int>{4, 5}));
  F.SetUnknowns();
  const struct {
    Real Y;
    Integer Turned;
  } cases[] = {{-8, 0}, {0.3, 0}, {0.5, 1}, {2, 1}, {8, 1}};
  for (const auto& c : cases) {
    F.X[0] = 10, F.X[1] = c.Y, F.X[2] = 0, F.X[3] = -8;
    EXPECT_EQ(F.TurnedTriangles(F.X), c.Turned) << c.Y;
  }
}

TEST(TMakeFlatTest, CoincidingFlatPairAddsNothingAndIsCounted)
{
  TMakeFlat F;
  FoldedSquare(F);
  F.PrepareEvaluate();
  F.EvaluateFirstApproximation();
  F.SetUnknowns();
  F.SetFirstApproximation();
  F.X[2] = F.X[0];  // point 5 onto point 4
  F.X[3] = F.X[1];
  for (TSize i = 0; i < F.Count(); ++i)
    EXPECT_TRUE(std::isfinite(F.Fi(F.X, i)));
  EXPECT_EQ(F.ZeroPairs, 1);
}

TEST(TMakeFlatTest, FixedPointsToleranceGrowsWithTheBaseHeight)
{
  TMakeFlat F;
  F.Z = 123.45;
  const float rounded = static_cast<float>(123.45);
  EXPECT_GT(std::fabs(rounded - 123.45), 2e-6);
  EXPECT_TRUE(F.IsConditionFixed(TPoint3D(0, 0, rounded)));
  EXPECT_FALSE(F.IsConditionFixed(TPoint3D(0, 0, 123.46)));
  F.Z = 0;
  EXPECT_TRUE(F.IsConditionFixed(TPoint3D(0, 0, 2e-6)));
  EXPECT_FALSE(F.IsConditionFixed(TPoint3D(0, 0, 3e-6)));
}

TEST(TMakeFlatTest, SparseJacobianAndRunMatchTheDenseOnes)
{
  TMakeFlat sparse, dense;
  SphericalCap(sparse);
  SphericalCap(dense);
  dense.DenseNewton = true;
  Relax(sparse);
  Relax(dense);
  const TSize n = sparse.Count();
  ASSERT_EQ(n, 50);  // centre and three rings movable, the rim fixed

  sparse.MakeSparseJacobian(sparse.X);
  dense.MakeJacubian(dense.X, false);
  std::vector<char> seen(n * n, 0);
  for (TSize I = 0; I < n; ++I)
    for (const auto& [J, v] : sparse.JRows[I]) {
      EXPECT_EQ(v, dense.dF(I, J)) << I << "," << J;
      seen[I * n + J] = 1;
    }
  for (TSize I = 0; I < n; ++I)
    for (TSize J = 0; J < n; ++J)
      if (!seen[I * n + J]) {
        EXPECT_EQ(dense.dF(I, J), 0.0) << I << "," << J;
      }
  for (TSize I = 0; I < n; ++I)
    EXPECT_EQ(sparse.F[I], dense.F[I]);

  const GcBaseResult rs = sparse.Solve();
  const GcBaseResult rd = dense.Solve();
  EXPECT_EQ(rs, rd);
  for (TSize i = 0; i < n; ++i)
    EXPECT_NEAR(sparse.X[i], dense.X[i], 1e-9);
}

TEST(TMakeFlatTest, RunStoppedAtTheLimitKeepsItsCode)
{
  TMakeFlat F;
  SphericalCap(F);
  F.Iteration.Limit = 2;
  P7K::TModelerP7K modeler;
  F.M.Assign(modeler);
  F.Original = false;
  PkSolid* S = F.FlatMesh();
  EXPECT_EQ(F.ResultCode, gcBaseCode_NoIterSolution);
  EXPECT_EQ(F.NewtonPasses, 2);
  EXPECT_GT(F.FinalMisclosure, 0);
  EXPECT_TRUE(std::isfinite(F.FinalMisclosure));
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetFacesCount(), F.Triangles.size());
  S->Release();
}

TEST(TMakeFlatTest, SizeGuardBuildsNothingBeyondTheBudget)
{
  TMakeFlat F;
  SphericalCap(F);
  F.MemoryBudget = 1000;
  P7K::TModelerP7K modeler;
  F.M.Assign(modeler);
  EXPECT_EQ(F.FlatMesh(), nullptr);
  EXPECT_TRUE(F.TooLarge);
  EXPECT_GT(F.NeededBytes, 1000u);
}

TEST(TMakeFlatTest, SeamPointsMergeAndBadTrianglesShowOneMessage)
{
  // Two grids sharing the edge x = 10; the second grid's copy of that edge
  // is merged into the first grid's points. Three degenerate triangles.
  PkMesh mesh;
  auto* g0 = new PkFloatGrid;
  const PkVector3D up(0, 0, 1);
  g0->AddPoint({0, 0, 0}, up, 0, 0);
  g0->AddPoint({10, 0, 0}, up, 0, 0);
  g0->AddPoint({10, 10, 0}, up, 0, 0);
  g0->AddPoint({5, 5, 5}, up, 0, 0);  // unused
  g0->AddTriangle(0, 1, 2);
  auto* g1 = new PkFloatGrid;
  g1->AddPoint({10, 0, 0}, up, 0, 0);
  g1->AddPoint({20, 0, -5}, up, 0, 0);
  g1->AddPoint({10, 10, 0}, up, 0, 0);
  g1->AddPoint({20, 0, -5.000001}, up, 0, 0);
  g1->AddTriangle(0, 1, 2);
  g1->AddTriangle(0, 1, 3);
  g1->AddTriangle(1, 3, 2);
  g1->AddTriangle(2, 2, 0);
  mesh.AddGrid(g0);
  mesh.AddGrid(g1);
  TMessageLog log;
  TMakeFlat F;
  F.LoadMesh(mesh);
  EXPECT_EQ(F.BadTriangles, 3);
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Bad triangle 3");
  ASSERT_EQ(F.Points.size(), 4u);  // 0, 1, 2 of the first grid and 1 of the second
  ASSERT_EQ(F.Triangles.size(), 2u);
  EXPECT_EQ((std::vector<Integer>{F.Triangles[1].I[0], F.Triangles[1].I[1], F.Triangles[1].I[2]}),
            (std::vector<Integer>{1, 3, 2}));
  EXPECT_EQ(F.Triangles[1].Grid, 1);
  EXPECT_NEAR(F.Points[3].x, 20, 1e-6);
}

TEST(TMakeFlatTest, ShellOnTheBasePlaneHasNoUnknowns)
{
  TMakeFlat F;
  F.Z = 5;
  for (int i = 0; i < 4; ++i)
    AddPoint(F, i % 3 == 0 ? 0 : 10, i < 2 ? 0 : 10, 5, 0, 0, 1);
  AddTriangle(F, 0, 1, 2);
  AddTriangle(F, 0, 2, 3);
  P7K::TModelerP7K modeler;
  F.M.Assign(modeler);
  F.Original = false;
  PkSolid* S = F.FlatMesh();
  EXPECT_EQ(F.Count(), 0);
  EXPECT_EQ(F.NewtonPasses, 0);
  ASSERT_NE(S, nullptr);
  const PkCube b = BoxOf(S);
  EXPECT_NEAR(b.pmin.z, 5, 1e-6);
  EXPECT_NEAR(b.pmax.z, 5, 1e-6);
  EXPECT_NEAR(CalculateArea(*S), 100, 1e-6);
  S->Release();
}

TEST(TMakeFlatTest, CupShellFacetedInPlaceAndFlattened)
{
  // M10b: floor d34 on z = 0, fillet R3, wall d40 up to z = 20, normals on the open side.
  TBody cup(SheetPartTest::Sample("M10b"));
  ASSERT_NE(cup.Solid, nullptr);
  P7K::TModelerP7K modeler;

  TMakeFlat faceted;
  faceted.M.Assign(modeler);
  PkSolid* S = faceted.Flat(cup.Solid);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->GetFacesCount(), faceted.Triangles.size());
  const PkCube b = BoxOf(S);
  EXPECT_NEAR(b.pmin.z, 0, 1e-6);
  EXPECT_NEAR(b.pmax.z, 20, 1e-4);
  EXPECT_NEAR(b.pmax.x - b.pmin.x, 40, 0.05);
  S->Release();

  // Length kind 7 means the metric step: the same mesh as kind 2.
  TMakeFlat kind7;
  kind7.ITypeTriangle = 7;
  kind7.Init(cup.Solid);
  EXPECT_EQ(kind7.Points.size(), faceted.Points.size());
  EXPECT_EQ(kind7.Triangles.size(), faceted.Triangles.size());

  TMakeFlat flat;
  flat.M.Assign(modeler);
  flat.Original = false;
  S = flat.Flat(cup.Solid);
  ASSERT_NE(S, nullptr);
  const PkCube fb = BoxOf(S);
  EXPECT_NEAR(fb.pmin.z, 0, 1e-6);
  EXPECT_NEAR(fb.pmax.z, 0, 1e-6);
  S->Release();
  EXPECT_TRUE(std::isfinite(flat.FinalMisclosure));
  EXPECT_NE(flat.ResultCode, gcBaseCode_None);
  // The floor stays; the wall's top rim lies between the equal-area radius
  // (area 289 pi + 6 pi (17 pi / 2 + 3) + 680 pi, radius 33.87) and the
  // radial length 17 + 3 pi / 2 + 17 = 38.71, each widened by 2 %.
  Real rimSum = 0;
  int rim = 0;
  for (std::size_t i = 0; i < flat.Points.size(); ++i) {
    const TPoint3D& P = flat.Points[i];
    const TPoint3D& Q = flat.MPoints[i];
    ASSERT_TRUE(std::isfinite(Q.x) && std::isfinite(Q.y));
    if (flat.IsConditionFixed(P)) {
      EXPECT_EQ(Q.x, P.x);
      EXPECT_EQ(Q.y, P.y);
    } else {
      EXPECT_EQ(Q.z, 0.0);
    }
    if (std::fabs(P.z - 20) < 1e-4) {
      rimSum += std::hypot(Q.x, Q.y);
      ++rim;
    }
  }
  ASSERT_GT(rim, 8);
  const Real meanRim = rimSum / rim;
  EXPECT_GT(meanRim, 33.87 * 0.98);
  EXPECT_LT(meanRim, 38.71 * 1.02);
}

TEST(TMakeFlatTest, AClosedFacesOwnSeamPointsMergeWithinItsGrid)
{
  // One grid whose seam point (0, 0, 0) comes twice, as a closed face's
  // grid gives it: the triangles on either side of the seam share it.
  PkMesh mesh;
  auto* g = new PkFloatGrid;
  const PkVector3D up(0, 0, 1);
  g->AddPoint({0, 0, 0}, up, 0, 0);
  g->AddPoint({10, 0, 0}, up, 0, 0);
  g->AddPoint({5, 5, 0}, up, 0, 0);
  g->AddPoint({0, 0, 0.000001}, up, 0, 0);
  g->AddPoint({-5, 5, 0}, up, 0, 0);
  g->AddTriangle(0, 1, 2);
  g->AddTriangle(3, 2, 4);
  mesh.AddGrid(g);
  TMakeFlat F;
  F.LoadMesh(mesh);
  EXPECT_EQ(F.BadTriangles, 0);
  ASSERT_EQ(F.Points.size(), 4u);
  ASSERT_EQ(F.Triangles.size(), 2u);
  EXPECT_EQ((std::vector<Integer>{F.Triangles[1].I[0], F.Triangles[1].I[1], F.Triangles[1].I[2]}),
            (std::vector<Integer>{0, 2, 3}));
}

TEST(TMakeFlatTest, TheRelaxationKeepsTheAreaOfABowlThatCannotBeLaidOutExactly)
{
  // The bowl's mesh cannot keep every length in the plane: with the
  // triangles' areas in the energy its layout keeps the area in space
  // within 2 % and nothing turns over; the lengths alone lose over a quarter.
  Real error[2] = {0, 0};
  const Real stiffness[2] = {0, 12};
  for (int k = 0; k < 2; ++k) {
    TMakeFlat F;
    Bowl(F);
    F.AreaStiffness = stiffness[k];
    P7K::TModelerP7K modeler;
    F.M.Assign(modeler);
    F.Original = false;
    PkSolid* S = F.FlatMesh();
    ASSERT_NE(S, nullptr);
    S->Release();
    EXPECT_EQ(F.TurnedTriangles(F.X), 0);
    Real flat = 0, space = 0;
    SheetPartTest::LayoutAreas(F, flat, space);
    error[k] = std::fabs(flat - space) / space;
    if (k == 1) {
      EXPECT_EQ(F.ResultCode, gcBaseCode_Ok);
    }
  }
  EXPECT_LT(error[1], 0.02);
  EXPECT_GT(error[0], 0.25);
  EXPECT_LT(error[1], error[0]);
}
