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
  /// The central difference of Fi(I) along unknown J (step 0.001) that dFij
  /// stores, without storing it; F[I] is left at the second evaluation.
  TData CentralDifference(TMathVector& tX, TSize I, TSize J);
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
  /// One pass of Solve: forms the Jacobian and F at X, sets Closure to the
  /// misclosure at X and solves dF * dX = F. The base builds the dense dF
  /// (MakeJacubian) and solves it by QR; a solver with a sparse Jacobian
  /// overrides it. gcBaseCode_Ok when dX was solved.
  virtual GcBaseResult SolvePass(TData& Closure);
  /// dF and F at eX (F only, dF zero, with OnlyFunctional).
  void MakeJacubian(TMathVector& eX, Boolean OnlyFunctional);
  /// Lowers the residual at X towards a shrinking target offset.
  Boolean Improve(TMathVector& X, int iterLimit);
  /// Lowers the largest entry of rDelta by rStep, or clears it.
  void Reduce(TMathVector& rDelta, const TData& rStep);
};

/// A direct LU solver of a sparse square system whose pattern is symmetric.
/// The pattern is analysed once: a minimum-degree numbering, the structure
/// of the factors and their supernodes (columns of one structure), with
/// every array of the factorisation sized there and kept for the next
/// analysis. Each Factor takes new values and eliminates supernode by
/// supernode with dense blocks and the diagonal pivots of that numbering,
/// each of which must pass the threshold test of partial pivoting; should
/// one fail, or the factors not solve a check system to the rounding of a
/// stable factorisation, that factorisation is made by the general
/// supernodal LU with partial pivoting over a column ordering. The memory a
/// factorisation needs is bounded before anything is allocated by the band
/// of the reverse Cuthill-McKee numbering of the pattern.
class TSparseLU
{
public:
  TSparseLU();
  ~TSparseLU();
  TSparseLU(const TSparseLU&) = delete;
  TSparseLU& operator=(const TSparseLU&) = delete;
  /// Analyses the pattern: Rows[i] lists the columns of row i (any order;
  /// the diagonal is implied). False, nothing allocated, when the bound of the
  /// factorisation exceeds Budget bytes.
  bool Analyse(const std::vector<std::vector<TSize>>& Rows, std::size_t Budget);
  /// The bound, in bytes, of the factorisation of the analysed pattern.
  std::size_t BandBytes() const { return bandBytes; }
  TSize Dimension() const { return n; }
  /// The half band of the reverse Cuthill-McKee numbering.
  TSize HalfBand() const { return b; }
  /// Sets every entry to zero before the values of one factorisation.
  void Clear();
  /// Adds v at (i, j); (i, j) must be in the pattern.
  void Add(TSize i, TSize j, TData v);
  /// Factors the entries given; false at a zero pivot.
  bool Factor();
  /// Solves the factored system for the right side y (in place).
  void Solve(std::vector<TData>& y) const;
  /// Factorisations since the last Analyse made by the general LU.
  TSize GeneralFactorisations() const { return general; }

private:
  struct TImpl;
  TImpl* impl = nullptr;
  TSize n = 0, b = 0, general = 0;
  std::size_t bandBytes = 0;
};

// ---------------------------------------------------------------- decompositions and block copies
// Element access goes through the matrix's unchecked accessor: each argument
// must store the elements the routine touches (full rows unless said).

/// Extends the compact LU factorisation (unit lower factor below the diagonal,
/// upper factor on and above it, no pivoting) held in lu by row and column
/// dim of mtm. True when the new pivot exceeds tol in magnitude; otherwise the
/// pivot becomes 1e-20 and the result is false (false too, with the border
/// partly written, when an earlier pivot is exactly zero). The fifth argument
/// is not read.
bool addrow_lu(const TData* const* mtm, TData** lu, TSize dim, TData tol, TData);
/// Solves rMat * x = qMat * rVec by back substitution; x replaces rVec in its
/// natural order. Nothing happens unless both matrices are n x n, n = rVec.size().
void qr_lequ(const TMathMatrix& rMat, const TMathMatrix& qMat, TMathVector& rVec);
/// Givens QR: R becomes upper triangular; with q the rotations are
/// accumulated in Q (handed in with zeros off the diagonal), so that
/// Q * R_before = R_after. Exact zeros below the diagonal are passed over.
void qr_dcmp(TMathMatrix& R, TMathMatrix& Q, bool q);
/// Givens triangularisation of columns fc .. n-1 over rows up to m-1;
/// elements of magnitude up to 1e-14 are left in place.
void qr_dcmp(TMathMatrix& R, const TSize fc, const TSize m, const TSize n);
/// The same over the whole matrix.
void qr_dcmp(TMathMatrix& R);
/// Back substitution in the augmented n x (n+1) system R = [U | b]; the
/// solution goes into column 0 of x. 0 on success; k > 0 when stopped at row
/// k-1: a pivot below dnull in magnitude, or a component beyond 1000 (then
/// that row's pivot and right side are zeroed). R is used as scratch.
TSize Solve(TMathMatrix& R, TMathMatrix& x, TSize n, TData dnull);
/// A = L * D * L^T for a symmetric A (its diagonal and lower triangle read):
/// L unit lower triangular, D diagonal. 0 when complete; i + 1 when stopped at
/// an exactly zero pivot D(i, i) (rows before i complete).
TSize LR_LD(TMathMatrix& A, TMathMatrix& L, TMathMatrix& D);
/// The same in place: L enters holding A and leaves holding the factor.
TSize LR_LD(TMathMatrix& L, TMathMatrix& D);
/// B receives the block of A at (i0, j0) of B's size.
void ClipMatr(const TMathMatrix& A, TMathMatrix& B, TSize i0, TSize j0);
/// B is written into A at (i0, j0).
void PasteMatr(TMathMatrix& A, const TMathMatrix& B, TSize i0, TSize j0);
/// D = B - A * X; D is made m x n general unless it has that size already
/// (D may be B itself). B may have any storage type.
void Rest_matr(const TMathMatrix& B, const TMathMatrix& A, const TMathMatrix& X, TMathMatrix& D);

// ---------------------------------------------------------------- inversion, pseudo-inverse, SVD, products

/// Newton-Schulz refinement of X, an approximate (pseudo-)inverse of A, in
/// place. it: pass limit in (38 when not positive), passes made out. Returns
/// the largest element of the last correction over that of X (1e-15 when not
/// positive).
TData Inv_Improve(const TMathMatrix& A, TMathMatrix& X, TSize& it);
/// Greville's column: for A (m x k) with pseudo-inverse _A and a new column a,
/// the column b whose transpose is the row appended to the pseudo-inverse.
TMathMatrix GrevRec(const TMathMatrix& A, const TMathMatrix& a, const TMathMatrix& _A);
/// The pseudo-inverse of A (m x n) by Greville's recursion with refinement
/// of every step: _A becomes n x m. dec: pass limit of the intermediate
/// refinements in; decimal digits of accuracy out.
void RecInv(const TMathMatrix& A, TSize& dec, TMathMatrix& _A);
/// sqrt(a^2 + b^2) without overflow.
TData pythag(TData a, TData b);
/// Iteration limit of the singular value decomposition (at most limit - 1 sweeps per value).
constexpr int SVD_ITER_LIMIT = 30;
/// Singular value decomposition (Golub-Reinsch) of the m x n matrix in a,
/// arrays indexed from 1: a becomes U, w the singular values (non-negative,
/// unsorted), v the matrix V, with the input equal to U * diag(w) * V^T.
/// False when a value does not converge (the outputs are then unusable).
bool svdcmp(TData** a, TSize m, TSize n, TData* w, TData** v);
/// Least-squares solution x of U * diag(w) * V^T * x = b (arrays from 1);
/// singular values of magnitude up to 1e-14 are dropped.
void svd_bksb(const TData* const* u, const TData* w, const TData* const* v, TSize m, TSize n, const TData* b,
              TData* x);
/// Inverts an upper triangular matrix in place (order = its Lines); false at
/// an exactly zero diagonal element (the lines below it already inverted).
bool inv_rmat(TMathMatrix& r);
/// The same, summing only over elements above null_v in magnitude; idx is a
/// work list of n - 1 entries.
bool inv_srmat(TMathMatrix& r, TSize* idx, TData null_v);
/// q becomes q * a (q - q * a with minus); n = a.Lines, v a work vector of n.
void prod_mat(TMathMatrix& q, const TMathMatrix& a, TMathVector& v, bool minus);
/// q becomes q * a, summing over the elements of each line of q above null_v.
void prod_sm_dm(TMathMatrix& q, const TMathMatrix& a, TMathVector& v, TSize* idx, TData null_v);
/// a becomes q * a, summing over the elements of each column of a above null_v.
void prod_dm_sm(const TMathMatrix& q, TMathMatrix& a, TMathVector& v, TSize* idx, TData null_v);
/// q becomes q * r for an upper triangular r (its lower triangle is not read).
void prod_rmat(TMathMatrix& q, const TMathMatrix& r, TMathVector& v);
