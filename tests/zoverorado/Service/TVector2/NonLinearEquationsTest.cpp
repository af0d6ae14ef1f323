#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Service/TVector2/TVector2.h"

namespace {

/// A solver whose residuals come from a function, counting the calls.
class Probe : public TNonLinearEquations
{
public:
  using Residual = std::function<TData(const TMathVector&, TSize)>;
  Residual R;
  int fiCalls = 0;
  int corrections = 0;     // Correct(X)
  int stepCorrections = 0; // Correct(F, X, dX)
  std::function<void()> onStep;

  Probe(TSize n, Residual r) : TNonLinearEquations(n), R(std::move(r)) {}
  TData& Fi(const TMathVector& x, TSize I) override
  {
    ++fiCalls;
    F[I] = R(x, I);
    return F[I];
  }
  void Correct(const TMathVector&) override { ++corrections; }
  void Correct(const TMathVector&, const TMathVector&, TMathVector&) override
  {
    ++stepCorrections;
    if (onStep)
      onStep();
  }
};

/// F = A*X - b with A = [[2, 1], [1, 3]], b = (3, 5): the root is (0.8, 1.4).
TData Linear(const TMathVector& x, TSize I)
{
  return I == 0 ? 2 * x[0] + x[1] - 3 : x[0] + 3 * x[1] - 5;
}

}  // namespace

TEST(NonLinearEquations, Defaults)
{
  Probe p(2, Linear);
  EXPECT_EQ(p.Iteration.Epsilon, 9e-10);
  EXPECT_EQ(p.Iteration.Region, 1e-9);
  EXPECT_EQ(p.Iteration.Limit, 25);
  EXPECT_EQ(p.Iteration.ShiftLimit, 25);
  EXPECT_EQ(p.Iteration.LevelLimit, 10000);
  EXPECT_EQ(&p.F, &p.LE.Y);
  EXPECT_EQ(&p.dF, &p.LE.A);
  EXPECT_EQ(&p.dX, &p.LE.X);
  p.SetDimension(3);
  EXPECT_EQ(p.Count(), 3);
  EXPECT_EQ(p.LE.A.Lines, 3);
}

TEST(NonLinearEquations, NoPassAllowed)
{
  Probe p(2, Linear);
  p.X = {7, 8};
  p.Iteration.Limit = 0;
  EXPECT_EQ(p.Solve(), gcBaseCode_None);
  EXPECT_EQ(p.X[0], 7.0);
  EXPECT_EQ(p.fiCalls, 2);  // one measure of the residual
}

TEST(NonLinearEquations, ZeroResidualAtTheStart)
{
  // Start exactly on the root: the first step is exactly zero.
  Probe p(2, [](const TMathVector& x, TSize I) { return I == 0 ? 2 * x[0] - 2 : 4 * x[1] - 4; });
  p.X = {1, 1};
  EXPECT_EQ(p.Solve(), gcBaseCode_Ok);
  EXPECT_EQ(p.X[0], 1.0);
  EXPECT_EQ(p.X[1], 1.0);
  EXPECT_EQ(p.corrections, 1);
  EXPECT_EQ(p.stepCorrections, 1);  // one pass
}

TEST(NonLinearEquations, EachPassTakesAFifthOfTheStep)
{
  Probe p(2, Linear);
  p.X = {0, 0};
  const TData start = p.Misclosure(p.X, false);
  p.Iteration.Limit = 1;
  EXPECT_EQ(p.Solve(), gcBaseCode_NoIterSolution);
  EXPECT_NEAR(p.X[0], 0.8 / 5, 1e-12);
  EXPECT_NEAR(p.X[1], 1.4 / 5, 1e-12);
  EXPECT_NEAR(p.Misclosure(p.X, false), 0.8 * start, 1e-11);

  Probe q(2, Linear);
  q.X = {0, 0};
  EXPECT_EQ(q.Solve(), gcBaseCode_NoIterSolution);  // 25 passes do not reach 9e-10
  EXPECT_EQ(q.stepCorrections, 25);
  EXPECT_EQ(q.corrections, 0);
  EXPECT_NEAR(q.Misclosure(q.X, false) / start, std::pow(0.8, 25), 1e-9);
  EXPECT_NEAR(q.X[0], 0.8 * (1 - std::pow(0.8, 25)), 1e-9);
}

TEST(NonLinearEquations, ConvergesWithEnoughPasses)
{
  // A nonlinear system: x^2 + y^2 = 25, x - y = 1; root (4, 3) from (5, 1).
  Probe p(2, [](const TMathVector& x, TSize I) { return I == 0 ? x[0] * x[0] + x[1] * x[1] - 25 : x[0] - x[1] - 1; });
  p.X = {5, 1};
  p.Iteration.Limit = 200;
  EXPECT_EQ(p.Solve(), gcBaseCode_Ok);
  EXPECT_NEAR(p.X[0], 4.0, 1e-9);
  EXPECT_NEAR(p.X[1], 3.0, 1e-9);
  EXPECT_EQ(p.corrections, 1);
  EXPECT_LT(p.stepCorrections, 200);
}

TEST(NonLinearEquations, SingularStartIsUnsolvable)
{
  // x + y = 1 and x + y = 3: the Jacobian is singular, the residual outside its range.
  Probe p(2, [](const TMathVector& x, TSize I) { return I == 0 ? x[0] + x[1] - 1 : x[0] + x[1] - 3; });
  p.X = {0, 0};
  EXPECT_EQ(p.Solve(), gcBaseCode_Unsolvable);
  EXPECT_EQ(p.X[0], 0.0);
  EXPECT_EQ(p.X[1], 0.0);
  EXPECT_EQ(p.corrections, 0);
}

TEST(NonLinearEquations, FailedStepAtAConvergedPointIsSuccess)
{
  // A zero Jacobian: the solve fails (the residual 5e-10 is above its tolerance
  // 0.3 * Epsilon), but the point already meets Epsilon.
  Probe p(2, [](const TMathVector&, TSize I) { return I == 0 ? 5e-10 : -5e-10; });
  p.X = {3, 4};
  EXPECT_EQ(p.Solve(), gcBaseCode_Ok);
  EXPECT_EQ(p.corrections, 1);
  EXPECT_EQ(p.X[0], 3.0);
}

TEST(NonLinearEquations, RepeatedFailureAtOnePointStopsEarly)
{
  // Regular on the first pass; from then on the residual is a constant 1 and
  // the Jacobian zero, so every linear solve fails at the same point.
  bool singular = false;
  Probe p(1, [&](const TMathVector& x, TSize) { return singular ? 1.0 : x[0] - 10; });
  p.onStep = [&] { singular = true; };
  p.X = {0};
  EXPECT_EQ(p.Solve(), gcBaseCode_UninvertableJacobian);
  EXPECT_NEAR(p.X[0], 2.0, 1e-10);  // the one step taken
  EXPECT_EQ(p.stepCorrections, 1);
  EXPECT_EQ(p.corrections, 1);
  // Three passes: the good one, the first failure and its repetition.
  // Each pass costs n^2 derivatives (2 calls each), n residuals and a measure (n).
  EXPECT_EQ(p.fiCalls, 1 + 3 * (2 + 1 + 1) + 1);
}

TEST(NonLinearEquations, NumericDerivative)
{
  Probe p(2, [](const TMathVector& x, TSize I) { return I == 0 ? x[0] * x[0] * x[1] : 0.0; });
  TMathVector x(2);
  x = {0.1, 3.0};
  const TData x0 = x[0];
  const TData d = p.dFij(x, 0, 0);
  EXPECT_EQ(x[0], x0);  // restored exactly
  EXPECT_NEAR(d, 2 * 0.1 * 3.0, 1e-9);
  EXPECT_EQ(p.dF(0, 0), d);
  const TData below = 0.1 - 0.001;
  EXPECT_EQ(p.F[0], below * below * 3.0);  // the residual at x[J] - 0.001
}

TEST(NonLinearEquations, MisclosureAndReduce)
{
  Probe e(0, Linear);
  EXPECT_EQ(e.Misclosure(e.X, false), 0.0);

  Probe p(2, Linear);
  p.F = {3, -7};
  EXPECT_EQ(p.Misclosure(p.X, true), 7.0);
  EXPECT_EQ(p.fiCalls, 0);

  TMathVector d(2);
  d = {1.0, -0.5};
  p.Reduce(d, 0.5);
  EXPECT_EQ(d[0], 0.5);
  EXPECT_EQ(d[1], -0.25);
  d = {1.0, -0.5};
  p.Reduce(d, 0.9);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1], 0.0);
}

TEST(NonLinearEquations, ImproveWithoutDerivativesMakesNoProgress)
{
  // Improve evaluates the residuals only, so the Jacobian it solves with is
  // what Fi writes into it: here nothing, and no step lowers the residual.
  Probe p(2, Linear);
  TMathVector x(2);
  x = {0, 0};
  EXPECT_FALSE(p.Improve(x, 10));
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[1], 0.0);
}
