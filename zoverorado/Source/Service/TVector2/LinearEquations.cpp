// TLinearEquations: rank-revealing Givens QR with column pivoting, the
// triangular solvers and Gaussian elimination.
#include "Service/TVector2/TVector2.h"

#include <algorithm>
#include <cmath>

namespace {

/// S[k] computed on demand: the sum of R(i,k)^2 over lines f .. Lines-1.
TData ColumnSqNorm(const TMathMatrix& R, TMathVector& S, TSize k, TSize f)
{
  // A negative S[k] marks a norm that is not known. The starting line f is not stored with it, so
  // S has to be kept in step with the current line.
  if (S[k] < 0.0) {
    TData s = 0.0;
    for (TSize i = f; i < R.Lines; ++i) {
      const TData v = R.GetElem(i, k);
      s += v * v;
    }
    S[k] = s;
  }
  return S[k];
}

}  // namespace

void TLinearEquations::SetDimension(TSize n)
{
  X.SetDimension(n, 0.0);
  Y.SetDimension(n, 0.0);
  A.SetDimension(n, n, TMathMatrix::mt_GENERAL);
}

TSize TLinearEquations::RRQR_MaxColumn(const TMathMatrix& R, TMathVector& S, TSize j)
{
  if (j >= R.Columns)
    return j;
  TData best = -1.0;
  TSize result = j;
  for (TSize k = j; k < R.Columns; ++k) {
    const TData s = ColumnSqNorm(R, S, k, j);
    if (s > best) {
      best = s;
      result = k;
    }
  }
  return result;
}

// Picks the smallest squared norm above sqNullEps, and the largest of the others only if none is
// above: 9, 0.5 and 1e-9 against 1e-6 give 0.5. Raising highest to sqNullEps shuts out the small
// columns once a larger one is found.
TSize TLinearEquations::RRQR_Pivot(const TMathMatrix& R, TMathVector& S, TSize j, const TData& sqNullEps)
{
  if (j >= R.Columns)
    return j;
  TData lowest = 1e300;    // lowest norm above the threshold
  TData highest = -1e300;  // highest norm at or below it
  TSize result = j;
  for (TSize k = j; k < R.Columns; ++k) {
    const TData s = ColumnSqNorm(R, S, k, j);
    if (s > sqNullEps) {
      if (s < lowest) {
        result = k;
        lowest = s;
        highest = sqNullEps;
      }
    } else if (s > highest) {
      result = k;
      highest = s;
    }
  }
  return result;
}

void TLinearEquations::RRQR_Permutation(TMathMatrix& R, TMathVector& S, std::vector<int>& P, TSize j,
                                        const TData& sqNullEps)
{
  if (j >= R.Columns)
    return;
  const TSize p = RRQR_Pivot(R, S, j, sqNullEps);
  if (p == j)
    return;
  R.SwapCols(j, p);
  std::swap(P[j], P[p]);
  S.Swap(j, p);
}

void TLinearEquations::RRQR_Reduce(const TMathMatrix& R, TMathVector& S, TSize j)
{
  for (TSize k = j + 1; k < R.Columns; ++k) {
    if (S[k] < 0.0)
      ColumnSqNorm(R, S, k, j + 1);
    else {
      const TData r = R.GetElem(j, k);
      // Line j is finished and leaves the norm: 25 with R(j, k) = 3 becomes 16. If rounding takes
      // it below zero, the next ColumnSqNorm sums it afresh.
      S[k] = S[k] - r * r;
    }
  }
}

// Reduces the transpose of A, so a column of R is an equation and P[j] names the equation now in
// column j. q, if given, must come sized m x m; it collects the rotations so that q A^T with its
// columns in the order P equals R.
void TLinearEquations::RRQR_Decompose(const TMathMatrix& A, TMathMatrix& R, TMathMatrix* q, std::vector<int>& P)
{
  A.Transpose(R);
  R.Type = TMathMatrix::mt_GENERAL;  // full rows, reduced in place
  const TSize m = R.Lines;    // variables
  const TSize n = R.Columns;  // equations
  P.resize(static_cast<size_t>(std::max<TSize>(A.Lines, 0)));
  for (size_t i = 0; i < P.size(); ++i)
    P[i] = static_cast<int>(i);
  if (q) {
    q->SetZero();
    for (TSize i = 0; i < std::min(q->Lines, q->Columns); ++i)
      (*q)(i, i) = 1.0;
  }
  TMathVector S(n, -1.0);
  if (n == 0)
    return;
  const TSize best = RRQR_MaxColumn(R, S, 0);
  // A column counts as null up to 0.0005 of the largest norm, or up to 0.0005 itself if that is
  // more: a largest norm of 10 gives 2.5e-5, the square of 0.005.
  const TData sqNullEps = std::max(S[best] * 0.0005 * 0.0005, 2.5e-7);

  const TSize positions = std::min(m, n);
  for (TSize j = 0; j < positions; ++j) {
    RRQR_Permutation(R, S, P, j, sqNullEps);
    for (TSize i = j + 1; i < m; ++i) {
      const TData b = R(i, j);
      // Entries this small stay below the diagonal; the triangular solvers given R read only its
      // upper part.
      if (std::fabs(b) <= 1e-14)
        continue;
      const TData a = R(j, j);
      const TData r = std::hypot(b, a);
      R(j, j) = r;
      const TData c = a / r;
      const TData s = b / r;
      R(i, j) = 0.0;
      for (TSize k = j + 1; k < n; ++k) {
        const TData rik = R(i, k);
        const TData rjk = R(j, k);
        R(j, k) = s * rik + c * rjk;
        R(i, k) = c * rik - s * rjk;
      }
      if (q) {
        TMathMatrix& Q = *q;
        for (TSize k = 0; k < i; ++k) {
          const TData qik = Q(i, k);
          const TData qjk = Q(j, k);
          Q(j, k) = s * qik + c * qjk;
          Q(i, k) = c * qik - s * qjk;
        }
        // Line j has so far mixed only with lines above i, so Q(j, i) is still 0 and Q(i, i) alone
        // contributes.
        const TData qii = Q(i, i);
        Q(j, i) = s * qii;
        Q(i, i) = c * qii;
      }
    }
    RRQR_Reduce(R, S, j);
  }
}

// Searches from the end, so a small element before the last large one still counts: a diagonal of
// 3, 0, 2 gives 3.
TSize TLinearEquations::RRQR_Rank(const TMathMatrix& rMat, TData eps) const
{
  const TSize k = std::min(rMat.Lines, rMat.Columns);
  for (TSize i = k - 1; i >= 0; --i)
    if (std::fabs(rMat.GetElem(i, i)) > eps)
      return i + 1;
  return 0;
}

// Forward substitution in place. At a zero pivot it returns the number of unknowns solved and
// leaves y from there on untouched.
TSize TLinearEquations::SolveLeftDnTriangle(const TMathMatrix& L, TMathVector& y)
{
  const TSize k = std::min(L.Lines, L.Columns);
  if (k <= 0)
    return k;
  for (TSize i = 0; i < k; ++i) {
    const TData d = L.GetElem(i, i);
    if (d == 0.0)
      return i;
    for (TSize j = 0; j < i; ++j) {
      const TData l = L.GetElem(i, j);
      if (l != 0.0)
        y[i] -= l * y[j];
    }
    y[i] /= d;
  }
  return k;
}

TSize TLinearEquations::SolveLeftDnTriangleAsRightUpTransponate(const TMathMatrix& R, TMathVector& y)
{
  const TSize k = std::min(R.Lines, R.Columns);
  if (k <= 0)
    return k;
  for (TSize i = 0; i < k; ++i) {
    const TData d = R.GetElem(i, i);
    if (d == 0.0)
      return i;
    for (TSize j = 0; j < i; ++j) {
      const TData l = R.GetElem(j, i);
      if (l != 0.0)
        y[i] -= l * y[j];
    }
    y[i] /= d;
  }
  return k;
}

// Back substitution in place. A zero pivot leaves y[i] as it is and is not counted. y needs
// R.Columns elements, and those without a pivot enter the lines above as known values, so callers
// zero them first.
TSize TLinearEquations::SolveRightUpTriangle(const TMathMatrix& R, TMathVector& y)
{
  const TSize k = std::min(R.Lines, R.Columns);
  if (k <= 0)
    return k;
  TSize count = k;
  for (TSize i = k - 1; i >= 0; --i) {
    const TData d = R.GetElem(i, i);
    if (d == 0.0) {
      --count;
      continue;
    }
    for (TSize c = i + 1; c < R.Columns; ++c) {
      const TData r = R.GetElem(i, c);
      if (r != 0.0)
        y[i] -= r * y[c];
    }
    y[i] /= d;
  }
  return count;
}

// Sets X = A^T w, which turns A X = Y into R^T R z = P^T Y with w = P z, so Q is not needed. For a
// consistent system of lower rank this is the solution of smallest norm.
GcBaseResult TLinearEquations::SolveQR(const TData& epsilon)
{
  const TSize n = A.Lines;
  if (A.Columns != n || Y.N != n || X.N != n)
    return gcBaseCode_Error;

  TMathMatrix R(n, n, TMathMatrix::mt_GENERAL);
  std::vector<int> P(static_cast<size_t>(n), 0);
  RRQR_Decompose(A, R, nullptr, P);

  const TSize rank = RRQR_Rank(R, epsilon);
  for (TSize i = rank; i < n; ++i)
    R(i, i) = 0.0;

  TMathVector z(n);
  for (TSize i = 0; i < n; ++i)
    z[i] = Y[P[i]];
  const TSize fwd = SolveLeftDnTriangleAsRightUpTransponate(R, z);
  z.SetZero(fwd);
  const TSize back = SolveRightUpTriangle(R, z);
  // The forward solve stops at the first zero pivot while the backward one counts all the others:
  // a diagonal of 3, 0, 2 gives 1 and 2 and is refused.
  if (back != fwd)
    return gcBaseCode_Unsolvable;
  z.SetDimension(n, 0.0);
  z.SetZero(fwd);

  TMathVector w(n, 0.0);
  for (TSize i = 0; i < n; ++i)
    w[P[i]] = z[i];
  A.TranspMultiply(w, X);

  if (fwd >= n)
    return gcBaseCode_Ok;
  const TData tol = std::max(0.3 * epsilon, 10.0 * epsilon * Y.NormaMax());
  // Equations beyond the rank must also hold for the X found, or they contradict the others. X has
  // already been written when this fails.
  for (TSize i = fwd; i < n; ++i) {
    const TSize e = P[i];
    const TData err = std::fabs(Y[e] - A[e] * X);
    if (err > tol)
      return gcBaseCode_Unsolvable;
  }
  return gcBaseCode_Ok;
}

// Solves as SolveQR does from a factorisation made earlier, but without checking the equations
// beyond the rank. X must already have A.Columns elements, and diagonal elements to be taken as
// null must be 0 in rMat.
Boolean TLinearEquations::rrqr_lequ_wo_q(const TMathMatrix& A, const TMathMatrix& rMat, const std::vector<int>& P,
                                         const TMathVector& Y, TMathVector& X)
{
  TMathVector z(rMat.Lines, 0.0);
  for (TSize i = 0; i < rMat.Columns && i < rMat.Lines; ++i)
    z[i] = Y[P[i]];
  const TSize fwd = SolveLeftDnTriangleAsRightUpTransponate(rMat, z);
  z.SetZero(fwd);
  const TSize back = SolveRightUpTriangle(rMat, z);
  if (back != fwd)
    return false;
  z.SetDimension(rMat.Columns, 0.0);
  z.SetZero(fwd);
  TMathVector w(A.Lines, 0.0);
  for (TSize i = 0; i < z.N; ++i)
    w[P[i]] = z[i];
  A.TranspMultiply(w, X);
  return true;
}

// Destroys A and leaves the solution in rcol. Lines are swapped only when a pivot is under 1e-5 in
// magnitude; if the best one found is still below tol, the system is given up with A and rcol
// partly reduced.
TSize TLinearEquations::SolveGauss(TMathMatrix& A, TMathVector& rcol, TData epsilon)
{
  const TSize n = A.Columns;
  if (n <= 0)
    return gcBaseCode_Ok;
  const TData tol = epsilon / (n + 1);
  for (TSize k = 0; k < n - 1; ++k) {
    if (std::fabs(A(k, k)) < 1e-5) {
      TSize l = k;
      TData best = std::fabs(A(k, k));
      for (TSize i = k + 1; i < n; ++i) {
        const TData v = std::fabs(A(i, k));
        if (v > best) {
          best = v;
          l = i;
        }
      }
      if (l != k && A.SwapLines(k, l))
        rcol.Swap(k, l);
      if (std::fabs(A(k, k)) < tol)
        return gcBaseCode_Unsolvable;
    }
    const TData f = -1.0 / A(k, k);
    for (TSize i = k + 1; i < n; ++i) {
      if (!(std::fabs(A(i, k)) > 1e-14))
        continue;
      const TData w = A(i, k) * f;
      A(i, k) = 0.0;
      for (TSize j = k + 1; j < n; ++j)
        A(i, j) += A(k, j) * w;
      rcol[i] += w * rcol[k];
    }
  }
  if (std::fabs(A(n - 1, n - 1)) < tol)
    return gcBaseCode_Unsolvable;
  SolveRightUpTriangle(A, rcol);
  return gcBaseCode_Ok;
}
