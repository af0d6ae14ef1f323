// Solvers of linear and nonlinear systems on the numeric vectors and matrix.
//
// Key: A*X = Y is one square system, row i of A is equation i, column j
// belongs to variable j. The rank-revealing QR works on R = A^T (its columns
// are equations), with the pivot order P (P[i] = the equation at pivot
// position i) and the norm cache S (squared column norms from the current
// line down; a negative entry is not yet computed).
#pragma once

#include <vector>

#include "Service/TVector/TVector.h"

/// Result code of the solvers.
enum GcBaseResult : int {
  gcBaseCode_None = 0,                   ///< no pass was allowed
  gcBaseCode_Ok = 1,                     ///< solved (converged)
  gcBaseCode_Overconstrained = 2,
  gcBaseCode_Not_Satisfied = 5,
  gcBaseCode_Unsolvable = 6,             ///< the system has no solution
  gcBaseCode_Error = 8,                  ///< the system is malformed (not square)
  gcBaseCode_NoIterSolution = 9,         ///< the iteration stopped without converging
  gcBaseCode_UninvertableJacobian = 10,  ///< a Newton step could not be solved
  gcBaseCode_NullStepIterations = 11,
};

/// One square linear system A*X = Y of n equations (A general, every element stored).
class TLinearEquations
{
public:
  TMathMatrix A;
  TMathVector Y;
  TMathVector X;

  explicit TLinearEquations(TSize n) : A(n, n, TMathMatrix::mt_GENERAL), Y(n), X(n) {}
  TLinearEquations(const TLinearEquations&) = delete;
  TLinearEquations& operator=(const TLinearEquations&) = delete;

  /// X and Y become n entries (new ones 0), A n x n general.
  void SetDimension(TSize n);

  /// Solves A*X = Y by the rank-revealing QR of A^T. The rank counts the
  /// diagonal entries of R above epsilon; the equations left out of the rank
  /// must be met within max(0.3 eps, 10 eps max|Y|). gcBaseCode_Ok, or
  /// gcBaseCode_Unsolvable (X not written when the triangular passes
  /// disagree), or gcBaseCode_Error for a system that is not square.
  GcBaseResult SolveQR(const TData& epsilon);

  /// R = A^T reduced to upper triangular form by Givens rotations with column
  /// pivoting; P the pivot order; the rotations accumulated in *q when given
  /// (q must then be m x m, m the number of variables).
  void RRQR_Decompose(const TMathMatrix& A, TMathMatrix& R, TMathMatrix* q, std::vector<int>& P);
  /// The column of largest squared norm from j on (the first of equal ones).
  TSize RRQR_MaxColumn(const TMathMatrix& R, TMathVector& S, TSize j);
  /// The pivot column for position j: the weakest column above sqNullEps, or
  /// the strongest when none is above it.
  TSize RRQR_Pivot(const TMathMatrix& R, TMathVector& S, TSize j, const TData& sqNullEps);
  /// Brings the pivot column to position j (columns of R, P and S exchanged).
  void RRQR_Permutation(TMathMatrix& R, TMathVector& S, std::vector<int>& P, TSize j, const TData& sqNullEps);
  /// Downdates the norm cache after pivot position j.
  void RRQR_Reduce(const TMathMatrix& R, TMathVector& S, TSize j);
  /// One past the last diagonal entry above eps in magnitude (0 when none).
  TSize RRQR_Rank(const TMathMatrix& rMat, TData eps) const;

  /// Forward substitution with the lower triangle of L, in place; stops at the
  /// first exactly zero diagonal entry and returns its index, else min(m, n).
  TSize SolveLeftDnTriangle(const TMathMatrix& L, TMathVector& y);
  /// The same with R^T.
  TSize SolveLeftDnTriangleAsRightUpTransponate(const TMathMatrix& R, TMathVector& y);
  /// Back substitution with the upper triangle of R, in place; an exactly zero
  /// diagonal entry keeps y[i]. Returns min(m, n) less the zero diagonal entries.
  TSize SolveRightUpTriangle(const TMathMatrix& R, TMathVector& y);
  /// Gaussian elimination with threshold pivoting, in place: 1 (gcBaseCode_Ok)
  /// with the solution in rcol, 6 (gcBaseCode_Unsolvable) on a pivot below
  /// epsilon/(n+1).
  TSize SolveGauss(TMathMatrix& A, TMathVector& rcol, TData epsilon);
  /// Repeats the solve of SolveQR on a decomposition made earlier (no residual
  /// test); false, X untouched, when the triangular passes disagree.
  Boolean rrqr_lequ_wo_q(const TMathMatrix& A, const TMathMatrix& rMat, const std::vector<int>& P,
                         const TMathVector& Y, TMathVector& X);
};

/// Settings of a nonlinear iteration.
struct TIterationParam {
  TData Epsilon;     ///< rank tolerance and convergence bound of Solve
  TData Region;      ///< rank tolerance of Improve
  TSize Limit;       ///< largest number of passes of Solve
  TSize ShiftLimit;  ///< for derived solvers
  TSize LevelLimit;  ///< for derived solvers

  TIterationParam(const TData& iEpsilon, const TData& iRegion, TSize iLimit, TSize iShiftLimit)
      : Epsilon(iEpsilon), Region(iRegion), Limit(iLimit), ShiftLimit(iShiftLimit), LevelLimit(10000)
  {
  }
};

/// Base of solvers of a square nonlinear system F(X) = 0: the derived class
/// supplies the residuals Fi; the base gives the numeric Jacobian (central
/// differences, step 0.001) and the damped Newton iteration (a fifth of each
/// step).
class TNonLinearEquations
{
public:
  TIterationParam Iteration;
  TLinearEquations LE;
  TMathVector X;     ///< the current point
  TMathVector& F;    ///< residuals at the point last evaluated (LE.Y)
  TMathMatrix& dF;   ///< the Jacobian (LE.A)
  TMathVector& dX;   ///< the Newton step (LE.X)

  explicit TNonLinearEquations(TSize N);
  TNonLinearEquations(const TNonLinearEquations&) = delete;
  TNonLinearEquations& operator=(const TNonLinearEquations&) = delete;
  virtual ~TNonLinearEquations() = default;

  /// A non-negative measure of the residual at X: the base takes max |F[i]|.
  /// With IsFi false it evaluates Fi at X first; with IsFi true it measures F as it is.
  virtual TData Misclosure(const TMathVector& X, Boolean IsFi);
  /// Residual I at X, stored in F[I]; returns a reference to F[I].
  virtual TData& Fi(const TMathVector& X, TSize I) = 0;
  /// dF(I, J) by a central difference; tX is restored exactly.
  virtual TData& dFij(TMathVector& tX, TSize I, TSize J);
  /// Called with the final point when Solve converges or ends with
  /// gcBaseCode_UninvertableJacobian.
  virtual void Correct(const TMathVector& X) {}
  /// Called after each solved step (already scaled) before it is applied.
  virtual void Correct(const TMathVector& F, const TMathVector& X, TMathVector& dX) {}

  TSize Count() const { return X.N; }
  /// Re-dimensions X (new entries 0) and the linear system.
  void SetDimension(TSize iN);
  /// The damped Newton iteration from X (X holds the last point on return):
  /// gcBaseCode_None (Limit <= 0), gcBaseCode_Ok (converged within Epsilon),
  /// gcBaseCode_NoIterSolution (Limit passes without converging),
  /// gcBaseCode_Unsolvable (the first step could not be solved),
  /// gcBaseCode_UninvertableJacobian (a step could not be solved after progress
  /// was made, or failed twice at the same point).
  GcBaseResult Solve();
  /// dF and F at eX (F only, dF zero, with OnlyFunctional).
  void MakeJacubian(TMathVector& eX, Boolean OnlyFunctional);
  /// Lowers the residual at X towards a shrinking target offset.
  Boolean Improve(TMathVector& X, int iterLimit);
  /// Lowers the largest entry of rDelta by rStep, or clears it.
  void Reduce(TMathVector& rDelta, const TData& rStep);
};
