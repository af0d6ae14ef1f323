// Pseudo-inverse by Greville's column recursion with Newton-Schulz
// refinement, singular value decomposition (Golub-Reinsch) with its
// back-substitution, in-place triangular inverses and in-place products.
//
// The SVD works on arrays indexed from 1 (row pointers for matrices); e is the
// superdiagonal of the bidiagonal form.
#include "Service/TVector2/TVector2.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

/// The identity of order p in diagonal storage.
TMathMatrix Identity(TSize p)
{
  TMathMatrix I(p, p, TMathMatrix::mt_DIAGONAL);
  for (TSize i = 0; i < p; ++i)
    I(i, i) = 1.0;
  return I;
}

TData SumOfSquares(const TMathMatrix& c)
{
  TData d = 0.0;
  for (TSize i = 0; i < c.ln(); ++i)
    for (TSize j = 0; j < c.cl(); ++j)
      d += c(i, j) * c(i, j);
  return d;
}

/// |a| with the sign of b, positive only for a positive b.
TData Sign(TData a, TData b)
{
  return b > 0.0 ? std::fabs(a) : -std::fabs(a);
}

/// Fills idx with the columns k = from .. n-1 of line i of m above null_v; returns their count.
TSize ListLine(const TMathMatrix& m, TSize i, TSize from, TSize n, TSize* idx, TData null_v)
{
  TSize c = 0;
  for (TSize k = from; k < n; ++k)
    if (std::fabs(m(i, k)) > null_v)
      idx[c++] = k;
  return c;
}

/// Turns columns p and q of rows 1 .. rows of m (indexed from 1) by the plane
/// rotation (c, s): column p becomes p c + q s, column q becomes q c - p s.
void RotateColumns(TData** m, TSize rows, TSize p, TSize q, TData c, TData s)
{
  for (TSize j = 1; j <= rows; ++j) {
    const TData y = m[j][p];
    const TData z = m[j][q];
    m[j][p] = y * c + z * s;
    m[j][q] = z * c - y * s;
  }
}

}  // namespace

// Adds X (I - A X), or (I - X A) X, to X until the correction stops shrinking, falls to 1e-15 or
// the step limit is reached. A positive it sets that limit, 0 means 38, and on return it holds the
// steps taken. The result is the last correction relative to X, or 1e-15 if that is zero.
TData Inv_Improve(const TMathMatrix& A, TMathMatrix& X, TSize& it)
{
  const TSize m = A.ln();
  const TSize n = A.cl();
  const TSize p = std::min(m, n);
  TSize limit = 38;
  if (it > 0) {
    limit = it;
    it = 0;
  }
  const TMathMatrix I = Identity(p);
  TMathMatrix D, E;
  TData d0 = X.NormaMax();
  TData d = 0.0;
  for (;;) {
    // The residual is taken on the shorter side. For a 2 x 5 A, I - A*X is 2 x 2 and can vanish,
    // while the 5 x 5 X*A has rank 2 at most and cannot reach I.
    if (m < n) {
      Rest_matr(I, A, X, D);  // I - A*X, m x m
      E = X * D;
    } else {
      Rest_matr(I, X, A, D);  // I - X*A, n x n
      E = D * X;
    }
    X += E;
    d = E.NormaMax();
    ++it;
    if (it >= limit)
      break;
    if (!(d < d0))
      break;
    d0 = d;
    if (!(d > 1e-15))
      break;
  }
  const TData xm = X.NormaMax();
  const TData q = d / (xm > 0.0 ? xm : 1.0);
  return q > 0.0 ? q : 1e-15;
}

// Returns, as a column, the row that appending a to A adds to the pseudo-inverse _A. c is the part
// of a outside the column space of A; if long enough, it gives the row as c / |c|^2. Otherwise a
// depends on the earlier columns: for A = (1, 0)^T and a = (2, 0)^T, t = 2, d = 5 and b = (0.4,
// 0)^T.
TMathMatrix GrevRec(const TMathMatrix& A, const TMathMatrix& a, const TMathMatrix& _A)
{
  const TSize m = A.ln();
  const TMathMatrix I = Identity(m);
  TMathMatrix R;
  Rest_matr(I, A, _A, R);  // I - A*A+
  const TMathMatrix c = R * a;
  TData d = SumOfSquares(c);
  TMathMatrix b;
  if (m == 0 || d < 1e-15) {
    const TMathMatrix t = _A * a;
    d = 1.0 + SumOfSquares(t);
    TMathMatrix At;
    _A.Transpose(At);
    b = At * t;
  } else
    b = c;
  b *= 1.0 / d;
  return b;
}

// At the top of pass i, Aj holds the first i columns of A and _A their i x m pseudo-inverse. dec
// brings in the refinement limit for all passes but the last and takes out the decimal digits
// reached. _A must not be A itself, as it is resized before A is read.
void RecInv(const TMathMatrix& A, TSize& dec, TMathMatrix& _A)
{
  const TSize m = A.ln();
  const TSize n = A.cl();
  _A.SetDimension(1, m, TMathMatrix::mt_GENERAL);
  TMathMatrix Aj(m, 1, TMathMatrix::mt_GENERAL);
  ClipMatr(A, Aj, 0, 0);
  const TMathMatrix I = Identity(m);
  TData d = SumOfSquares(Aj);
  for (TSize i = 0; i < m; ++i)
    _A(0, i) = d > 0.0 ? Aj(i, 0) * (1.0 / d) : 0.0;
  if (n <= 1) {
    // One column: its pseudo-inverse is formed directly, to working precision.
    dec = 15;
    return;
  }
  for (TSize i = 1; i < n; ++i) {
    TMathMatrix a(m, 1, TMathMatrix::mt_GENERAL);
    ClipMatr(A, a, 0, i);
    const TMathMatrix b = GrevRec(Aj, a, _A);
    TMathMatrix bt;
    b.Transpose(bt);
    TMathMatrix D;
    Rest_matr(I, a, bt, D);  // I - a*bt
    // The old rows become A+ - (A+ a) bt, and bt goes below them. For A = (1 2), the old row 1
    // turns into 1 - 2 * 0.4 = 0.2, above the new 0.4.
    const TMathMatrix AD = _A * D;
    TMathMatrix next(i + 1, m, TMathMatrix::mt_GENERAL);
    PasteMatr(next, AD, 0, 0);
    PasteMatr(next, bt, i, 0);
    _A = next;
    Aj.SetDimension(m, i + 1, TMathMatrix::mt_GENERAL);
    ClipMatr(A, Aj, 0, 0);
    TSize count = i == n - 1 ? 0 : dec;
    d = Inv_Improve(Aj, _A, count);
  }
  if (d < 1e-30)
    d = 1e-15;
  dec = static_cast<TSize>(-std::log10(d));
}

// Computes sqrt(a^2 + b^2) with the larger magnitude factored out, so that large arguments are not
// squared: 3 and 4 give 4 * sqrt(1 + 0.75^2) = 5. The zero test avoids 0/0.
TData pythag(TData a, TData b)
{
  const TData absa = std::fabs(a);
  const TData absb = std::fabs(b);
  if (absa > absb) {
    const TData r = absb / absa;
    return absa * std::sqrt(1.0 + r * r);
  }
  if (absb == 0.0)
    return 0.0;
  const TData r = absa / absb;
  return absb * std::sqrt(1.0 + r * r);
}

// Overwrites a with U and fills w and v so that A = U diag(w) v^T; v is not transposed and w is
// not sorted. False means that a singular value did not settle within SVD_ITER_LIMIT sweeps, and
// a, w and v are then left half worked.
bool svdcmp(TData** a, TSize m, TSize n, TData* w, TData** v)
{
  if (n <= 0)
    return true;
  std::unique_ptr<TData[]> work(new TData[n + 1]);
  TData* e = work.get();
  TSize l = 1;
  TData g = 0.0, scale = 0.0, anorm = 0.0;

  // Householder reduction to bidiagonal form.
  for (TSize i = 1; i <= n; ++i) {
    l = i + 1;
    e[i] = scale * g;
    g = 0.0;
    TData s = 0.0;
    scale = 0.0;
    if (i <= m) {
      for (TSize k = i; k <= m; ++k)
        scale += std::fabs(a[k][i]);
      if (scale != 0.0) {
        // Dividing by the absolute sum keeps the squares in range. For a column (3, 4), scale is
        // 7, g is -5/7 and w[i] becomes -5; the sign is put right after convergence.
        for (TSize k = i; k <= m; ++k) {
          a[k][i] /= scale;
          s += a[k][i] * a[k][i];
        }
        TData f = a[i][i];
        g = -Sign(std::sqrt(s), f);
        const TData h = f * g - s;
        a[i][i] = f - g;
        for (TSize j = l; j <= n; ++j) {
          s = 0.0;
          for (TSize k = i; k <= m; ++k)
            s += a[k][i] * a[k][j];
          f = s / h;
          for (TSize k = i; k <= m; ++k)
            a[k][j] += f * a[k][i];
        }
        for (TSize k = i; k <= m; ++k)
          a[k][i] *= scale;
      }
    }
    w[i] = scale * g;
    g = 0.0;
    s = 0.0;
    scale = 0.0;
    if (i <= m && i < n) {
      for (TSize k = l; k <= n; ++k)
        scale += std::fabs(a[i][k]);
      if (scale != 0.0) {
        for (TSize k = l; k <= n; ++k) {
          a[i][k] /= scale;
          s += a[i][k] * a[i][k];
        }
        const TData f = a[i][l];
        g = -Sign(std::sqrt(s), f);
        const TData h = f * g - s;
        a[i][l] = f - g;
        // From l on, e is scratch space here; each e[k] gets its final value at the start of pass
        // k.
        for (TSize k = l; k <= n; ++k)
          e[k] = a[i][k] / h;
        for (TSize j = l; j <= m; ++j) {
          s = 0.0;
          for (TSize k = l; k <= n; ++k)
            s += a[j][k] * a[i][k];
          for (TSize k = l; k <= n; ++k)
            a[j][k] += s * e[k];
        }
        for (TSize k = l; k <= n; ++k)
          a[i][k] *= scale;
      }
    }
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(e[i]));
  }

  // Accumulation of the right-hand transformations into v.
  for (TSize i = n; i >= 1; --i) {
    if (i < n) {
      // g is e[i + 1] from the pass before. Zero means that row i was not reflected, which
      // includes every i > m, where a has no row to read.
      if (g != 0.0) {
        for (TSize j = l; j <= n; ++j)
          v[j][i] = (a[i][j] / a[i][l]) / g;  // two divisions: no underflow
        for (TSize j = l; j <= n; ++j) {
          TData s = 0.0;
          for (TSize k = l; k <= n; ++k)
            s += a[i][k] * v[k][j];
          for (TSize k = l; k <= n; ++k)
            v[k][j] += s * v[k][i];
        }
      }
      for (TSize j = l; j <= n; ++j)
        v[i][j] = v[j][i] = 0.0;
    }
    v[i][i] = 1.0;
    g = e[i];
    l = i;
  }

  // Accumulation of the left-hand transformations into a.
  for (TSize i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = w[i];
    for (TSize j = l; j <= n; ++j)
      a[i][j] = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (TSize j = l; j <= n; ++j) {
        TData s = 0.0;
        for (TSize k = l; k <= m; ++k)
          s += a[k][i] * a[k][j];
        const TData f = (s / a[i][i]) * g;
        for (TSize k = i; k <= m; ++k)
          a[k][j] += f * a[k][i];
      }
      for (TSize j = i; j <= m; ++j)
        a[j][i] *= g;
    } else
      for (TSize j = i; j <= m; ++j)
        a[j][i] = 0.0;
    ++a[i][i];
  }

  // Diagonalisation of the bidiagonal form by implicitly shifted QR sweeps.
  for (TSize k = n; k >= 1; --k) {
    for (int its = 1;; ++its) {
      bool cancel = true;
      TSize nm = 0;
      // Looks upwards for a place to split. e[1] is 0 from the first Householder pass on, so the
      // scan ends at l = 1 before w[0] could be read.
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (std::fabs(e[l]) + anorm == anorm) {
          cancel = false;
          break;
        }
        if (std::fabs(w[nm]) + anorm == anorm)
          break;
      }
      // Here w[l - 1] is negligible but e[l] is not: rotations with column l - 1 remove e[l], so
      // that the block l .. k stands alone.
      if (cancel) {
        TData c = 0.0, s = 1.0;
        for (TSize i = l; i <= k; ++i) {
          const TData f = s * e[i];
          e[i] = c * e[i];
          if (std::fabs(f) + anorm == anorm)
            break;
          g = w[i];
          TData h = pythag(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          RotateColumns(a, m, nm, i, c, s);
        }
      }
      TData z = w[k];
      if (l == k) {
        if (z < 0.0) {
          w[k] = -z;
          for (TSize j = 1; j <= n; ++j)
            v[j][k] = -v[j][k];
        }
        break;
      }
      if (its >= SVD_ITER_LIMIT)
        return false;
      TData x = w[l];
      nm = k - 1;
      TData y = w[nm];
      g = e[nm];
      TData h = e[k];
      TData f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = pythag(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
      TData c = 1.0, s = 1.0;
      for (TSize j = l; j <= nm; ++j) {
        const TSize i = j + 1;
        g = e[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = pythag(f, h);
        e[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        RotateColumns(v, n, j, i, c, s);
        z = pythag(f, h);
        w[j] = z;
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        RotateColumns(a, m, j, i, c, s);
      }
      e[l] = 0.0;
      e[k] = f;
      w[k] = x;
    }
  }
  return true;
}

// Computes x = V diag(1/w) U^T b from the output of svdcmp. Components with a singular value up to
// 1e-14, an absolute bound, are set to 0 instead of divided, which gives the least-squares
// solution of smallest norm. b is read completely before x is written.
void svd_bksb(const TData* const* u, const TData* w, const TData* const* v, TSize m, TSize n, const TData* b,
              TData* x)
{
  if (n <= 0)
    return;
  std::unique_ptr<TData[]> t(new TData[n + 1]);
  for (TSize j = 1; j <= n; ++j) {
    TData s = 0.0;
    if (std::fabs(w[j]) > 1e-14) {
      for (TSize i = 1; i <= m; ++i)
        s += u[i][j] * b[i];
      s /= w[j];
    }
    t[j] = s;
  }
  for (TSize j = 1; j <= n; ++j) {
    TData s = 0.0;
    for (TSize jj = 1; jj <= n; ++jj)
      s += v[j][jj] * t[jj];
    x[j] = s;
  }
}

// Inverts an upper triangle in place from the last line up, as each line needs the inverted ones
// below it. For (2 1; 0 4) the pivots become 0.25 and 0.5, and the corner -0.5 * 1 * 0.25 =
// -0.125. A zero pivot returns false with the lines below already inverted.
bool inv_rmat(TMathMatrix& r)
{
  const TSize n = r.ln();
  for (TSize i = n - 1; i >= 0; --i) {
    if (r(i, i) == 0.0)
      return false;
    r(i, i) = 1.0 / r(i, i);
    // j runs downwards because the sum needs the original r(i, k) for every k <= j.
    for (TSize j = n - 1; j > i; --j) {
      TData s = 0.0;
      for (TSize k = i + 1; k <= j; ++k)
        s += r(i, k) * r(k, j);
      r(i, j) = -r(i, i) * s;
    }
  }
  return true;
}

// Works as inv_rmat does, but skips line entries of magnitude up to null_v. idx needs room for n -
// 1 columns.
bool inv_srmat(TMathMatrix& r, TSize* idx, TData null_v)
{
  const TSize n = r.ln();
  for (TSize i = n - 1; i >= 0; --i) {
    if (r(i, i) == 0.0)
      return false;
    TSize cnt = ListLine(r, i, i + 1, n, idx, null_v);
    r(i, i) = 1.0 / r(i, i);
    for (TSize j = n - 1; j > i; --j) {
      TData s = 0.0;
      for (TSize t = cnt - 1; t >= 0; --t)
        s += r(i, idx[t]) * r(idx[t], j);
      r(i, j) = -r(i, i) * s;
      // Column j of this line now holds inverse data and leaves the list: with idx = {2, 5}, cnt
      // falls to 1 after j = 5.
      if (cnt > 0 && idx[cnt - 1] >= j)
        --cnt;
    }
  }
  return true;
}

// q becomes q a, or q - q a with minus set. v, of at least n elements, holds the new line while
// the old one is still being read. a must not be q, whose finished lines no longer have their old
// values.
void prod_mat(TMathMatrix& q, const TMathMatrix& a, TMathVector& v, bool minus)
{
  const TSize n = a.ln();
  for (TSize i = 0; i < n; ++i) {
    for (TSize j = 0; j < n; ++j) {
      TData s = 0.0;
      for (TSize k = 0; k < n; ++k)
        s += q(i, k) * a(k, j);
      v[j] = s;
    }
    for (TSize j = 0; j < n; ++j)
      q(i, j) = minus ? q(i, j) - v[j] : v[j];
  }
}

void prod_sm_dm(TMathMatrix& q, const TMathMatrix& a, TMathVector& v, TSize* idx, TData null_v)
{
  const TSize n = a.ln();
  for (TSize i = 0; i < n; ++i) {
    const TSize cnt = ListLine(q, i, 0, n, idx, null_v);
    for (TSize j = 0; j < n; ++j) {
      TData s = 0.0;
      for (TSize t = cnt - 1; t >= 0; --t)
        s += q(i, idx[t]) * a(idx[t], j);
      v[j] = s;
    }
    for (TSize j = 0; j < n; ++j)
      q(i, j) = v[j];
  }
}

// The product q a replaces a, not q, so the work goes column by column, and both v and the index
// list serve one column of a.
void prod_dm_sm(const TMathMatrix& q, TMathMatrix& a, TMathVector& v, TSize* idx, TData null_v)
{
  const TSize n = a.ln();
  for (TSize j = 0; j < n; ++j) {
    TSize cnt = 0;
    for (TSize k = 0; k < n; ++k)
      if (std::fabs(a(k, j)) > null_v)
        idx[cnt++] = k;
    for (TSize i = 0; i < n; ++i) {
      TData s = 0.0;
      for (TSize t = cnt - 1; t >= 0; --t)
        s += q(i, idx[t]) * a(idx[t], j);
      v[i] = s;
    }
    for (TSize i = 0; i < n; ++i)
      a(i, j) = v[i];
  }
}

// q becomes q r for an upper triangular r, whose elements below the diagonal are not read.
void prod_rmat(TMathMatrix& q, const TMathMatrix& r, TMathVector& v)
{
  const TSize n = q.ln();
  for (TSize i = 0; i < n; ++i) {
    for (TSize j = 0; j < n; ++j) {
      TData s = 0.0;
      for (TSize k = 0; k <= j; ++k)
        s += q(i, k) * r(k, j);
      v[j] = s;
    }
    for (TSize j = 0; j < n; ++j)
      q(i, j) = v[j];
  }
}
