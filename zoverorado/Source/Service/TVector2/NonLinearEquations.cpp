// TNonLinearEquations: numeric Jacobian and the damped Newton iteration.
#include "Service/TVector2/TVector2.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TData dxj = 0.001;        // step of the central difference, in the units of the variables
constexpr TData imroveCoeff = 5.0;  // only a fifth of each Newton step is taken

}  // namespace

// F, dF and dX stand for the right side, matrix and solution of LE, so values evaluated here reach
// LE.SolveQR without copying.
TNonLinearEquations::TNonLinearEquations(TSize N)
    : Iteration(9e-10, 1e-9, 25, 25), LE(N), X(N), F(LE.Y), dF(LE.A), dX(LE.X)
{
}

void TNonLinearEquations::SetDimension(TSize iN)
{
  X.SetDimension(iN, 0.0);
  LE.SetDimension(iN);
}

// With IsFi set, F is taken as current; otherwise the Fi calls refresh it and leave it evaluated
// at eX.
TData TNonLinearEquations::Misclosure(const TMathVector& eX, Boolean IsFi)
{
  TData m = 0.0;
  for (TSize i = 0; i < Count(); ++i) {
    if (!IsFi)
      Fi(eX, i);
    m = std::max(m, std::fabs(F[i]));
  }
  return m;
}

// Puts the saved value back rather than undoing the step by arithmetic, which could leave a
// rounding error. For x^2 at 3 the result is (9.006001 - 8.994001) / 0.002 = 6.
TData TNonLinearEquations::CentralDifference(TMathVector& tX, TSize I, TSize J)
{
  const TData Tmp = tX[J];
  tX[J] = Tmp + dxj;
  const TData V1 = Fi(tX, I);
  tX[J] = Tmp - dxj;
  const TData V2 = Fi(tX, I);
  tX[J] = Tmp;
  return (V1 - V2) / (2.0 * dxj);
}

TData& TNonLinearEquations::dFij(TMathVector& tX, TSize I, TSize J)
{
  TData& Result = dF(I, J);
  Result = CentralDifference(tX, I, J);
  return Result;
}

void TNonLinearEquations::MakeJacubian(TMathVector& eX, Boolean OnlyFunctional)
{
  dF.SetZero();
  F.SetZero();
  for (TSize I = 0; I < Count(); ++I) {
    if (!OnlyFunctional)
      for (TSize J = 0; J < Count(); ++J)
        dFij(eX, I, J);
    // Comes after the differences, which evaluate the same function at shifted points, so that
    // F[I] ends up belonging to eX.
    Fi(eX, I);
  }
}

GcBaseResult TNonLinearEquations::Solve()
{
  const TData initClosure = Misclosure(X, false);
  if (Iteration.Limit <= 0)
    return gcBaseCode_None;
  const TData Epsilon = Iteration.Epsilon;
  // A failed step leaves X as it was; a second failure at that point ends the iteration.
  bool failedHere = false;
  for (TSize pass = 1; pass <= Iteration.Limit; ++pass) {
    TData prevClosure = 0.0;
    const GcBaseResult r = SolvePass(prevClosure);
    if (r == gcBaseCode_Ok) {
      failedHere = false;
      // On a linear system this shortened step by itself leaves 0.8 of the misclosure: 1, 0.8,
      // 0.64.
      dX /= imroveCoeff;
      Correct(F, X, dX);
      X -= dX;
      if (Misclosure(X, false) < Epsilon && dX.NormaMax() < Epsilon) {
        Correct(X);
        return gcBaseCode_Ok;
      }
      continue;
    }
    // A failed solve does not matter if the equations already hold at X.
    if (prevClosure < Epsilon) {
      Correct(X);
      return gcBaseCode_Ok;
    }
    if (pass == 1) {
      if (0.5 * initClosure > prevClosure) {
        Correct(X);
        return gcBaseCode_UninvertableJacobian;
      }
      return gcBaseCode_Unsolvable;
    }
    if (failedHere) {
      Correct(X);
      return gcBaseCode_UninvertableJacobian;
    }
    failedHere = true;
  }
  return gcBaseCode_NoIterSolution;
}

GcBaseResult TNonLinearEquations::SolvePass(TData& Closure)
{
  MakeJacubian(X, false);
  Closure = Misclosure(X, false);
  // SolveQR can return before it writes a solution; zeroing keeps the previous step from passing
  // for a new one.
  dX.SetZero();
  return LE.SolveQR(Iteration.Epsilon);
}

// Takes rStep off the largest magnitude and keeps the direction: 5 with a step of 1 is scaled by
// 0.8 to 4. At 1.2 steps or less the vector becomes zero, so no tiny remainder is left.
void TNonLinearEquations::Reduce(TMathVector& rDelta, const TData& rStep)
{
  const TData rNorm = rDelta.NormaMax();
  if (rNorm == 0.0)
    return;
  if (rNorm > 1.2 * rStep)
    rDelta *= (rNorm - rStep) / rNorm;
  else
    rDelta.SetZero();
}

// Accepts a step only if it lowers the largest |F - rDelta|, so eX holds the last accepted point.
// The result is false only when the very first step is refused.
Boolean TNonLinearEquations::Improve(TMathVector& eX, int iterLimit)
{
  const TSize n = Count();
  auto sideNorm = [&](const TMathVector& delta) {
    TData m = 0.0;
    for (TSize i = 0; i < n; ++i)
      m = std::max(m, std::fabs(F[i] - delta[i]));
    return m;
  };

  MakeJacubian(eX, true);
  TMathVector rDelta(F);
  TData rStep = 0.1 * F.NormaMax();
  Reduce(rDelta, rStep);
  Boolean Result = false;
  const TData Epsilon = Iteration.Epsilon;
  for (;;) {
    const TData clPrev = sideNorm(rDelta);
    LE.SolveQR(Iteration.Region);
    TMathVector sLast(eX);
    sLast -= dX;
    MakeJacubian(sLast, true);
    const TData clLast = sideNorm(rDelta);
    if (!(clPrev > clLast))
      return Result;
    eX = sLast;
    if (rDelta.NormaMax() == 0.0 && clLast < Epsilon)
      return true;
    // Stops when the gain is too small: with clPrev = 1 and iterLimit = 20 it must reach 0.05, or
    // Epsilon / 3 if that is larger.
    if (clPrev - clLast < std::max(Epsilon / 3.0, std::min(0.1 * clPrev, clPrev / iterLimit)))
      return true;
    if (clLast < Epsilon || clLast < 0.5 * clPrev)
      rStep *= 2.0;
    if (rStep > clLast)
      Reduce(rDelta, rStep);
    Result = true;
    if (iterLimit <= 1)
      return true;
    --iterLimit;
  }
}
