// The plane-stress triangles: the element matrices worked out by hand, the
// patch test of a uniformly stretched square, and the models that cannot
// be solved.
#include "VizIdav/Source/SheetPart/FEM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

/// E / (1 − ν²) for E 200000 and ν 0.3.
constexpr Real PlaneModulus = 200000 / 0.91;

FEM::TMaterial Steel(Real Poisson = 0.3)
{
  FEM::TMaterial m;
  m.Young = 200000;
  m.Poisson = Poisson;
  m.Yield = 250;
  m.Thickness = 1;
  return m;
}

TArrayOf<TPoint2D> Points(std::initializer_list<TPoint2D> L)
{
  TArrayOf<TPoint2D> a(8, 8);
  for (const TPoint2D& p : L)
    a.Add(p);
  return a;
}

/// The square 10 × 10 as the triangles (0, 1, 2) and (0, 2, 3), stretched
/// by 500 N at each of points 1 and 2, held at the constraints given.
void Square(FEM::TSolver& S, std::initializer_list<FEM::TSolver::TPointConstraint> Held, Real Poisson = 0)
{
  S.Points = Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  S.Triangles.Clear();
  S.Triangles.Add(FEM::TITriangle(0, 1, 2));
  S.Triangles.Add(FEM::TITriangle(0, 2, 3));
  S.Material = Steel(Poisson);
  S.PtForces.Clear();
  FEM::TSolver::TPointForce f;
  f.Set(1, TVector2D(500, 0));
  S.PtForces.Add(f);
  f.Set(2, TVector2D(500, 0));
  S.PtForces.Add(f);
  S.PtConstraints.Clear();
  for (const auto& c : Held)
    S.PtConstraints.Add(c);
}

FEM::TSolver::TPointConstraint Hold(Integer p, Boolean b = true)
{
  FEM::TSolver::TPointConstraint c;
  c.Set(p, b);
  return c;
}

void ExpectAllZero(const FEM::TSolver& S)
{
  ASSERT_EQ(S.Displacements.Count, S.Points.Count);
  for (Integer i = 0; i < S.Displacements.Count; ++i) {
    EXPECT_EQ(S.Displacements[i].x, 0) << i;
    EXPECT_EQ(S.Displacements[i].y, 0) << i;
  }
  for (Integer e = 0; e < S.Elements.Count; ++e)
    EXPECT_EQ(S.Elements[e].EquivalentStress, 0) << e;
}

}  // namespace

TEST(FiniteElements, MaterialsThatCanBeUsed)
{
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const struct {
    Real E, nu, t;
    Boolean Valid;
  } cases[] = {
      {200000, 0.3, 1, true}, {200000, 0, 1, true},  {200000, 0.499, 1, true}, {0, 0.3, 1, false},
      {-1, 0.3, 1, false},    {200000, 0.5, 1, false}, {200000, -0.1, 1, false}, {200000, 0.3, 0, false},
      {nan, 0.3, 1, false},   {200000, nan, 1, false}, {200000, 0.3, nan, false},
  };
  for (const auto& c : cases) {
    FEM::TMaterial m;
    m.Young = c.E;
    m.Poisson = c.nu;
    m.Thickness = c.t;
    EXPECT_EQ(m.IsValid(), c.Valid) << c.E << " " << c.nu << " " << c.t;
  }
}

TEST(FiniteElements, ElementMatricesOfARightTriangle)
{
  const TArrayOf<TPoint2D> pts = Points({{0, 0}, {10, 0}, {10, 10}});
  FEM::TElement e;
  ASSERT_TRUE(e.Create(pts, FEM::TITriangle(0, 1, 2), Steel()));
  EXPECT_DOUBLE_EQ(e.Area, 50);

  // det = 100; the rows of (y3 − y2, …), (x2 − x3, …) and the shear row over it.
  const Real g[3][6] = {{0.1, 0, -0.1, 0, 0, 0}, {0, 0, 0, 0.1, 0, -0.1}, {0, 0.1, 0.1, -0.1, -0.1, 0}};
  ASSERT_EQ(e.Geometry.ln(), 3);
  ASSERT_EQ(e.Geometry.cl(), 6);
  for (Integer r = 0; r < 3; ++r)
    for (Integer c = 0; c < 6; ++c)
      EXPECT_NEAR(e.Geometry.GetElem(r, c), g[r][c], 1e-15) << r << "," << c;
  const Real d[3][3] = {{1, 0.3, 0}, {0.3, 1, 0}, {0, 0, 0.35}};
  for (Integer r = 0; r < 3; ++r)
    for (Integer c = 0; c < 3; ++c)
      EXPECT_NEAR(e.Elasticity.GetElem(r, c), PlaneModulus * d[r][c], 1e-9) << r << "," << c;
  EXPECT_NEAR(PlaneModulus, 219780.2198, 1e-4);

  ASSERT_EQ(e.Stiffness.ln(), 6);
  ASSERT_EQ(e.Stiffness.cl(), 6);
  // K(0, 0) = t · A · 0.1² · D(0, 0); K(1, 1) = t · A · 0.1² · D(2, 2).
  EXPECT_NEAR(e.Stiffness.GetElem(0, 0), 0.5 * PlaneModulus, 1e-9);
  EXPECT_NEAR(e.Stiffness.GetElem(1, 1), 0.5 * 0.35 * PlaneModulus, 1e-9);
  // Symmetric, and no forces for rigid moves: two translations and a
  // small turn about the origin (u = −y, v = x).
  const std::vector<std::vector<Real>> rigid = {
      {1, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 1}, {0, 0, 0, 10, -10, 10}};
  for (Integer r = 0; r < 6; ++r) {
    for (Integer c = 0; c < 6; ++c)
      EXPECT_NEAR(e.Stiffness.GetElem(r, c), e.Stiffness.GetElem(c, r), 1e-9);
    for (const auto& u : rigid) {
      Real f = 0;
      for (Integer c = 0; c < 6; ++c)
        f += e.Stiffness.GetElem(r, c) * u[static_cast<std::size_t>(c)];
      EXPECT_NEAR(f, 0, 1e-7) << r;
    }
  }

  // The same triangle run the other way round gives the same element.
  FEM::TElement cw;
  ASSERT_TRUE(cw.Create(Points({{0, 0}, {10, 10}, {10, 0}}), FEM::TITriangle(0, 1, 2), Steel()));
  EXPECT_DOUBLE_EQ(cw.Area, 50);
  EXPECT_NEAR(cw.Stiffness.GetElem(0, 0), 0.5 * PlaneModulus, 1e-9);

  // Pure shear γ = 0.001 (u = 0.001 y): τ = E / (2 (1 + ν)) γ = 76.923 MPa,
  // and the equivalent stress √3 τ.
  TArrayOf<TVector2D> u(3, 3);
  u.Add(TVector2D(0, 0));
  u.Add(TVector2D(0, 0));
  u.Add(TVector2D(0.01, 0));
  EXPECT_NEAR(e.getEquivalentStress(u), std::sqrt(3.0) * 200000 / 2.6 * 0.001, 1e-9);
}

TEST(FiniteElements, TrianglesWithoutAreaOrPointsAreRefused)
{
  FEM::TElement e;
  EXPECT_FALSE(e.Create(Points({{0, 0}, {10, 0}, {20, 0}}), FEM::TITriangle(0, 1, 2), Steel()));
  EXPECT_FALSE(e.Create(Points({{0, 0}, {10, 0}, {10, 10}}), FEM::TITriangle(0, 1, 3), Steel()));
  EXPECT_FALSE(e.Create(Points({{0, 0}, {10, 0}, {10, 10}}), FEM::TITriangle(-1, 1, 2), Steel()));
  EXPECT_EQ(e.Area, 0);
  EXPECT_EQ(e.Stiffness.NormaMax(), 0);
}

TEST(FiniteElements, AStretchedSquareMovesAndIsStressedUniformly)
{
  // σ = 1000 N over 10 × 1 mm² = 100 MPa; ε = 100 / 200000; Δx = 10 ε = 0.005.
  // The held points may be listed in any order, and a constraint that holds
  // nothing changes nothing.
  const std::vector<std::vector<FEM::TSolver::TPointConstraint>> holds = {
      {Hold(0), Hold(3)}, {Hold(3), Hold(0)}, {Hold(3), Hold(1, false), Hold(0)}};
  for (const auto& h : holds) {
    SCOPED_TRACE(h.size());
    FEM::TSolver S;
    Square(S, {});
    for (const auto& c : h)
      S.PtConstraints.Add(c);
    ASSERT_TRUE(S.Solver());
    ASSERT_EQ(S.Displacements.Count, 4);
    for (const Integer p : {1, 2}) {
      EXPECT_NEAR(S.Displacements[p].x, 0.005, 1e-12) << p;
      EXPECT_NEAR(S.Displacements[p].y, 0, 1e-12) << p;
    }
    for (const Integer p : {0, 3}) {
      EXPECT_EQ(S.Displacements[p].x, 0);
      EXPECT_EQ(S.Displacements[p].y, 0);
    }
    ASSERT_EQ(S.Elements.Count, 2);
    for (Integer e = 0; e < 2; ++e)
      EXPECT_NEAR(S.Elements[e].EquivalentStress, 100, 100 * 1e-9) << e;
    ASSERT_EQ(S.Solution.N, 4);
    // The global matrix: 8 × 8, symmetric; point 1's x stiffness comes from
    // the first triangle only: t · A · (0.1² · E + 0.1² · E / 2) for ν 0.
    ASSERT_EQ(S.GlobalStiffness.ln(), 8);
    EXPECT_NEAR(S.GlobalStiffness.GetElem(2, 2), 150000, 1e-6);
    for (Integer r = 0; r < 8; ++r)
      for (Integer c = 0; c < 8; ++c)
        EXPECT_NEAR(S.GlobalStiffness.GetElem(r, c), S.GlobalStiffness.GetElem(c, r), 1e-9);
  }
}

TEST(FiniteElements, FreedomsForcesAndConstraintsByPoint)
{
  const FEM::TITriangle t(4, 0, 7);
  const Integer want[6] = {8, 9, 0, 1, 14, 15};
  for (Integer d = 0; d < 6; ++d)
    EXPECT_EQ(FEM::TSolver::convertDofToGlobal(t, d), want[d]) << d;

  FEM::TSolver S;
  Square(S, {Hold(2), Hold(1, false)});
  FEM::TSolver::TPointForce f;
  f.Set(1, TVector2D(-3, 4));  // replaces the earlier force on point 1
  S.PtForces.Add(f);
  S.getDofForces();
  S.getDofConstraints();
  const Real forces[8] = {0, 0, -3, 4, 500, 0, 0, 0};
  const bool held[8] = {false, false, false, false, true, true, false, false};
  ASSERT_EQ(S.Forces.N, 8);
  ASSERT_EQ(S.DeleteRow.Count, 8);
  for (Integer i = 0; i < 8; ++i) {
    EXPECT_EQ(S.Forces[i], forces[i]) << i;
    EXPECT_EQ(S.DeleteRow[i], held[i]) << i;
  }
}

TEST(FiniteElements, ModelsThatCannotBeSolvedAnswerFalseAndStayAtRest)
{
  struct TCase {
    const char* Name;
    void (*Spoil)(FEM::TSolver&);
  };
  const TCase cases[] = {
      {"free to move", [](FEM::TSolver& S) { S.PtConstraints.Clear(); }},
      {"no material", [](FEM::TSolver& S) { S.Material.Thickness = 0; }},
      {"force on no point", [](FEM::TSolver& S) { S.PtForces[0].V1 = 4; }},
      {"constraint on no point", [](FEM::TSolver& S) { S.PtConstraints.Add(Hold(-1)); }},
      {"triangle on no point", [](FEM::TSolver& S) { S.Triangles[1][2] = 9; }},
      {"triangle without area", [](FEM::TSolver& S) { S.Points[3] = TPoint2D(5, 5); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FEM::TSolver S;
    Square(S, {Hold(0), Hold(3)}, 0.3);
    ASSERT_TRUE(S.Solver());  // a good model first: the results must be cleared
    c.Spoil(S);
    EXPECT_FALSE(S.Solver());
    ExpectAllZero(S);
  }

  // Everything held: nothing to solve, nothing moves.
  FEM::TSolver S;
  Square(S, {Hold(0), Hold(1), Hold(2), Hold(3)});
  EXPECT_TRUE(S.Solver());
  ExpectAllZero(S);
}
