// Givens QR (with the orthogonal factor, and by range), solving from the
// factors, bounded back substitution, LDL^T, bordered LU, block copies and
// the residual matrix.
#include "Service/TVector2/TVector2.h"

#include <cmath>

namespace {

/// Rotates rows j < i of A over columns kFirst .. kLast-1.
void givens(TMathMatrix& A, TData c, TData s, TSize j, TSize i, TSize kFirst, TSize kLast)
{
  // Both old values are taken first, as the second assignment still needs rjk after A(j, k) has
  // changed.
  for (TSize k = kFirst; k < kLast; ++k) {
    const TData rjk = A(j, k);
    const TData rik = A(i, k);
    A(j, k) = c * rjk + s * rik;
    A(i, k) = c * rik - s * rjk;
  }
}

}  // namespace

// Extends the LU factors of the leading dim x dim block by one row and column. L's unit diagonal
// is not stored, so only the row entries are divided by the pivot. For {4, 2; 2, 3} and dim = 1: u
// = 2, l = 2 / 4 = 0.5, new pivot 3 - 0.5 * 2 = 2.
bool addrow_lu(const TData* const* mtm, TData** lu, TSize dim, TData tol, TData)
{
  for (TSize i = 0; i < dim; ++i) {
    if (lu[i][i] == 0.0)
      return false;
    TData u = mtm[i][dim];
    for (TSize k = 0; k < i; ++k)
      u -= lu[i][k] * lu[k][dim];
    lu[i][dim] = u;
    TData l = mtm[dim][i];
    for (TSize k = 0; k < i; ++k)
      l -= lu[dim][k] * lu[k][i];
    lu[dim][i] = l / lu[i][i];
  }
  TData sum = mtm[dim][dim];
  for (TSize k = 0; k < dim; ++k)
    sum -= lu[dim][k] * lu[k][dim];
  if (std::fabs(sum) > tol) {
    lu[dim][dim] = sum;
    return true;
  }
  // Non-zero, so the pivot test above lets it pass if this row becomes part of a larger factor.
  lu[dim][dim] = 1e-20;
  return false;
}

// Solves R * x = Q * b, with qMat the rotation product that qr_dcmp accumulates (Q * A = R). b
// arrives in rVec and x replaces it; a size mismatch leaves rVec unchanged. R's diagonal must be
// non-zero.
void qr_lequ(const TMathMatrix& rMat, const TMathMatrix& qMat, TMathVector& rVec)
{
  const TSize n = rVec.size();
  if (rMat.ln() != n || rMat.cl() != n || qMat.ln() != n || qMat.cl() != n)
    return;
  TMathVector y(n, 0.0);
  for (TSize i = 0; i < n; ++i)
    for (TSize j = 0; j < n; ++j) {
      const TData q = qMat(i, j);
      if (q != 0.0)
        y[i] += q * rVec[j];
    }
  for (TSize j = n - 1; j >= 0; --j) {
    const TData x = y[j] / rMat(j, j);
    for (TSize i = 0; i < j; ++i) {
      const TData r = rMat(i, j);
      if (r != 0.0)
        y[i] -= r * x;
    }
    rVec[j] = x;
  }
}

// Q must come in with zeros off its diagonal, since the rotations are accumulated on top of an
// identity matrix.
void qr_dcmp(TMathMatrix& R, TMathMatrix& Q, bool q)
{
  const TSize m = R.ln();
  const TSize n = R.cl();
  if (q)
    for (TSize i = 0; i < m; ++i)
      Q(i, i) = 1.0;
  for (TSize j = 0; j < n; ++j)
    for (TSize i = j + 1; i < m; ++i) {
      if (R(i, j) == 0.0)
        continue;
      TData s = R(i, j);
      TData c = R(j, j);
      const TData r = std::hypot(s, c);
      s = s / r;
      c = c / r;
      R(j, j) = r;
      givens(R, c, s, j, i, j + 1, n);
      R(i, j) = 0.0;
      if (q) {
        // Row j has so far been combined only with rows above i, so its column i is still zero;
        // that column is filled below from qii alone.
        givens(Q, c, s, j, i, 0, i);
        const TData qii = Q(i, i);
        if (std::fabs(qii - 1.0) < 1e-14) {
          Q(j, i) = s;
          Q(i, i) = c;
        } else {
          Q(j, i) = s * qii;
          Q(i, i) = c * qii;
        }
      }
    }
}

void qr_dcmp(TMathMatrix& R, const TSize fc, const TSize m, const TSize n)
{
  for (TSize j = fc; j < n; ++j)
    for (TSize i = j + 1; i < m; ++i) {
      // An entry of magnitude up to 1e-14 is left in place, so values below the diagonal need not
      // be exactly 0.
      if (!(std::fabs(R(i, j)) > 1e-14))
        continue;
      const TData s = R(i, j);
      const TData c = R(j, j);
      const TData r = std::hypot(s, c);
      R(j, j) = r;
      R(i, j) = 0.0;
      if (j + 1 < n)
        givens(R, c / r, s / r, j, i, j + 1, n);
    }
}

void qr_dcmp(TMathMatrix& R)
{
  qr_dcmp(R, 0, R.ln(), R.cl());
}

// Returns 0, or the 1-based index of the unknown that stopped the solve; x before that index is
// then not written.
TSize Solve(TMathMatrix& R, TMathMatrix& x, TSize n, TData dnull)
{
  const TData xMax = 1000.0;
  if (n < 1)
    return 0;
  for (TSize j = n - 1; j >= 0; --j) {
    const TData r = R(j, j);
    if (std::fabs(r) < dnull)
      return j + 1;
    // The right-hand side starts in column n and moves one column left per step, overwriting R.
    // For {2, 1, 5; 0, 4, 8}: x1 = 8 / 4 = 2, R(0, 1) = 5 - 1 * 2 = 3, x0 = 3 / 2 = 1.5.
    const TData xj = R(j, j + 1) / r;
    x(j, 0) = xj;
    if (std::fabs(xj) > xMax) {
      R(j, j) = 0.0;
      R(j, j + 1) = 0.0;
      return j + 1;
    }
    for (TSize i = 0; i < j; ++i)
      R(i, j) = R(i, j + 1) - R(i, j) * xj;
  }
  return 0;
}

namespace {

/// LDL^T on the diagonal and lower triangle read through a(j, i) (j >= i),
/// which is taken before row i is written.
template <class Read>
TSize Ldl(TSize n, Read a, TMathMatrix& L, TMathMatrix& D, TMathMatrix& P, TMathMatrix* column,
          TMathMatrix* source)
{
  for (TSize i = 0; i < n; ++i) {
    // When source is also L, column i is about to be overwritten, so its part from the diagonal
    // down is saved first.
    if (column)
      for (TSize j = i; j < n; ++j)
        (*column)(j, 0) = (*source)(j, i);
    D(i, i) = a(i, i);
    for (TSize k = 0; k < i; ++k) {
      const TData lik = L(i, k);
      if (lik != 0.0) {
        // P(k, 0) is set only where L(i, k) is non-zero; the loop below repeats that test and so
        // reads no value left from an earlier row.
        P(k, 0) = lik * D(k, k);
        D(i, i) = D(i, i) - lik * P(k, 0);
      }
    }
    if (D(i, i) == 0.0)
      return i + 1;
    L(i, i) = 1.0;
    for (TSize j = i + 1; j < n; ++j) {
      TData lji = a(j, i);
      for (TSize k = 0; k < i; ++k) {
        const TData lik = L(i, k);
        const TData ljk = L(j, k);
        if (lik != 0.0 && ljk != 0.0)
          lji -= ljk * P(k, 0);
      }
      L(j, i) = lji / D(i, i);
    }
  }
  return 0;
}

}  // namespace

TSize LR_LD(TMathMatrix& A, TMathMatrix& L, TMathMatrix& D)
{
  const TSize n = A.cl();
  TMathMatrix P(n, 1, TMathMatrix::mt_GENERAL);
  return Ldl(n, [&](TSize j, TSize i) { return A(j, i); }, L, D, P, nullptr, nullptr);
}

TSize LR_LD(TMathMatrix& L, TMathMatrix& D)
{
  const TSize n = L.cl();
  TMathMatrix P(n, 1, TMathMatrix::mt_GENERAL);
  TMathMatrix C(n, 1, TMathMatrix::mt_GENERAL);
  return Ldl(n, [&](TSize j, TSize) { return C(j, 0); }, L, D, P, &C, &L);
}

void ClipMatr(const TMathMatrix& A, TMathMatrix& B, TSize i0, TSize j0)
{
  for (TSize i = 0; i < B.ln(); ++i)
    for (TSize j = 0; j < B.cl(); ++j)
      B(i, j) = A(i0 + i, j0 + j);
}

void PasteMatr(TMathMatrix& A, const TMathMatrix& B, TSize i0, TSize j0)
{
  for (TSize i = 0; i < B.ln(); ++i)
    for (TSize j = 0; j < B.cl(); ++j)
      A(i0 + i, j0 + j) = B(i, j);
}

// dot_prod starts from -B and gives A * X - B; the minus sign turns that into B - A * X. For B = 7
// and a product of 5: -(-7 + 5) = 2. D must be neither A nor X, which are read while D is written.
void Rest_matr(const TMathMatrix& B, const TMathMatrix& A, const TMathMatrix& X, TMathMatrix& D)
{
  const TSize m = B.ln();
  const TSize n = B.cl();
  const TSize p = A.cl();
  if (D.ln() != m || D.cl() != n)
    D.SetDimension(m, n, TMathMatrix::mt_GENERAL);
  for (TSize i = 0; i < m; ++i)
    for (TSize j = 0; j < n; ++j)
      D(i, j) = -dot_prod(A, X, i, j, 0, p - 1, -B.GetElem(i, j));
}
