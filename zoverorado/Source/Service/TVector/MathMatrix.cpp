// TMathMatrix: layout of the row windows by structure type, whole-matrix
// operations and matrix products.
#include "Service/TVector/TVector.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Service/Geom2D/Mathemat.h"

namespace {

using MT = TMathMatrix::MathMatrixType;

/// Type of the sum, difference or product of A and B.
MT ResultType(const TMathMatrix& A, const TMathMatrix& B)
{
  // The sum, difference and product of two upper triangles are upper triangular again, and the
  // same holds for lower triangles and diagonals, so the shared type's narrower rows can hold the
  // result. Orthogonality does not survive a sum (I + I = 2I), so that type falls back to the
  // full-width general layout.
  return (A.Type == B.Type && A.Type != TMathMatrix::mt_ORTHOGONAL) ? A.Type : TMathMatrix::mt_GENERAL;
}

/// The k of row i of a left factor of type t that can be non-zero, with p
/// inner columns; lo > hi for none.
void LeftRange(MT t, TSize i, TSize p, TSize& lo, TSize& hi)
{
  switch (t) {
  case TMathMatrix::mt_RIGHT:
    lo = i;
    hi = p - 1;
    break;
  case TMathMatrix::mt_LEFT:
    lo = 0;
    hi = i < p ? i : p - 1;
    break;
  case TMathMatrix::mt_DIAGONAL:
    lo = i;
    // A row below the inner size has no diagonal element: i = 3 with p = 3 gives lo = 3, hi = 2,
    // and the caller's loop does not run.
    hi = i < p ? i : i - 1;
    break;
  default:
    lo = 0;
    hi = p - 1;
  }
}

/// The k of column j of a right factor of type t that can be non-zero: those
/// of row j of its transpose, where the upper and lower triangles trade places.
void RightRange(MT t, TSize j, TSize p, TSize& lo, TSize& hi)
{
  const MT transposed = t == TMathMatrix::mt_RIGHT ? TMathMatrix::mt_LEFT
                        : t == TMathMatrix::mt_LEFT ? TMathMatrix::mt_RIGHT
                                                    : t;
  LeftRange(transposed, j, p, lo, hi);
}

/// R (laid out already) becomes A*B; a banded A sums over each row's window
/// when bandedRows is set.
void Product(TMathMatrix& R, const TMathMatrix& A, const TMathMatrix& B, bool bandedRows)
{
  const TSize p = B.Lines;
  for (TSize i = 0; i < A.Lines; ++i) {
    TSize alo, ahi;
    // EI is one past the row's last stored column, hence the -1 for the inclusive bound. Both ends
    // are clamped to the inner size.
    if (bandedRows && A.Type == TMathMatrix::mt_BANDED) {
      alo = std::max<TSize>(A[i].SI, 0);
      ahi = std::min<TSize>(A[i].EI, p) - 1;
    } else
      LeftRange(A.Type, i, p, alo, ahi);
    for (TSize j = 0; j < B.Columns; ++j) {
      TSize blo, bhi;
      RightRange(B.Type, j, p, blo, bhi);
      // Only k in both ranges can contribute. With p = 4, an upper A and a lower B, i = 1 and j =
      // 2 give 1..3 and 2..3, so k runs over 2..3. An empty overlap leaves s at 0.
      const TSize lo = std::max(alo, blo);
      const TSize hi = std::min(ahi, bhi);
      TData s = 0.0;
      for (TSize k = lo; k <= hi; ++k)
        s += A.GetElem(i, k) * B.GetElem(k, j);
      // A position outside the row's window is refused by SetElem; for triangular and diagonal
      // results the sum there is zero anyway.
      R.SetElem(i, j, s);
    }
  }
}

}  // namespace

TMathMatrix::TMathMatrix(TSize _m, TSize _n, MathMatrixType t) : Type(t), Lines(_m), Columns(_n)
{
  CatchMemory();
}

TMathMatrix::TMathMatrix(const TMathMatrix& B) : Type(B.Type), Lines(B.Lines), Columns(B.Columns)
{
  if (!B.Data || Lines <= 0) {
    if (Lines < 0)
      Data = new TRowSparseMathVector*[Lines];  // a negative count fails as array new does
    return;
  }
  Data = new TRowSparseMathVector*[Lines];
  // Each matrix deletes its own rows in FreeMemory, so the copy needs new row objects and not B's
  // pointers.
  for (TSize i = 0; i < Lines; ++i)
    Data[i] = new TRowSparseMathVector(*B.Data[i]);
}

TMathMatrix::~TMathMatrix()
{
  FreeMemory();
}

void TMathMatrix::FreeMemory()
{
  if (Data) {
    // The loop relies on Lines still being the count the rows were allocated with, so callers must
    // free before they change the dimensions.
    for (TSize i = 0; i < Lines; ++i)
      delete Data[i];
    delete[] Data;
  }
  Data = nullptr;
}

// Allocates rows for the current Lines, Columns and Type without releasing earlier ones, so
// FreeMemory has to come first. The bounds beg and end are inclusive.
void TMathMatrix::CatchMemory()
{
  if (Lines <= 0)
    return;
  const TSize n = Columns;
  Data = new TRowSparseMathVector*[Lines];
  for (TSize i = 0; i < Lines; ++i) {
    TSize beg = 0, end = n - 1;
    switch (Type) {
    case mt_RIGHT:
      // Below row n an upper triangle has no elements; the row then gets the one-column window
      // 0..0. In a 5x3 matrix this applies to rows 3 and 4.
      if (i < n)
        beg = i;
      else
        end = 0;
      break;
    case mt_LEFT:
      if (i < n)
        end = i;
      break;
    case mt_DIAGONAL:
      beg = end = i;
      break;
    // General, orthogonal and banded rows all start at full width; a banded matrix gets narrower
    // windows only through CheckBanded.
    default:
      break;
    }
    Data[i] = new TRowSparseMathVector(n, beg, end);
  }
}

void TMathMatrix::SetDimension(TSize _m, TSize _n, MathMatrixType t)
{
  // An unchanged shape and type keeps the rows and their values, so this call is no way to clear a
  // matrix. Having no Data is normal when there are no lines.
  if (_m == Lines && _n == Columns && t == Type && (Data || Lines <= 0))
    return;
  FreeMemory();
  Lines = _m;
  Columns = _n;
  Type = t;
  CatchMemory();
}

Boolean TMathMatrix::SetElem(TSize i, TSize j, TData v)
{
  TRowSparseMathVector& r = *Data[i];
  // Writes outside the row's window are dropped and reported as false. Whole-matrix loops rely on
  // this to visit every (i, j) without testing the type.
  if (!r.NotSparse(j) || !r.X)
    return false;
  r(j) = v;
  return true;
}

Boolean TMathMatrix::SwapLines(TSize i1, TSize i2)
{
  // In the other types a row's window depends on its index, so exchanging the row pointers would
  // break the layout.
  if (Type != mt_GENERAL && Type != mt_ORTHOGONAL)
    return false;
  std::swap(Data[i1], Data[i2]);
  return true;
}

Boolean TMathMatrix::SwapCols(TSize cIdx1, TSize cIdx2)
{
  if ((Type != mt_GENERAL && Type != mt_ORTHOGONAL) || cIdx1 == cIdx2)
    return false;
  for (TSize i = 0; i < Lines; ++i)
    std::swap((*Data[i])(cIdx1), (*Data[i])(cIdx2));
  return true;
}

// Takes the largest sum of absolute values along a row, not along a column: rows (1, -2) and (3,
// 4) give 3 and 7, so the result is 7.
TData TMathMatrix::Norma1() const
{
  TData m = 0.0;
  for (TSize i = 0; i < Lines; ++i) {
    TData s = 0.0;
    for (TSize j = 0; j < Columns; ++j)
      s += std::fabs(GetElem(i, j));
    m = std::max(m, s);
  }
  return m;
}

TData TMathMatrix::NormaMax() const
{
  TData m = 0.0;
  for (TSize i = 0; i < Lines; ++i)
    for (TSize j = 0; j < Columns; ++j)
      m = std::max(m, std::fabs(GetElem(i, j)));
  return m;
}

TData TMathMatrix::NormaEukl() const
{
  TData s = 0.0;
  for (TSize i = 0; i < Lines; ++i)
    for (TSize j = 0; j < Columns; ++j) {
      const TData v = GetElem(i, j);
      s += v * v;
    }
  return std::sqrt(s);
}

void TMathMatrix::SubMatrix(const TArrayOf<bool>& DeleteRow, const TArrayOf<bool>& DeleteColumn,
                            TMathMatrix& Result) const
{
  assert(&Result != this && "SubMatrix: the result must be another matrix");
  // Positions beyond a mask count as kept; mask entries beyond the matrix are not looked at.
  const TSize mr = std::min<TSize>(Lines, DeleteRow.Count);
  const TSize mc = std::min<TSize>(Columns, DeleteColumn.Count);
  TSize DR = 0, DCn = 0;
  for (TSize i = 0; i < mr; ++i)
    if (DeleteRow[i])
      ++DR;
  for (TSize j = 0; j < mc; ++j)
    if (DeleteColumn[j])
      ++DCn;
  // The deletions are counted beforehand because the result must have its final size before it is
  // filled. The general type makes every position writable.
  Result.SetDimension(Lines - DR, Columns - DCn, mt_GENERAL);
  TSize ri = 0;
  for (TSize i = 0; i < Lines; ++i) {
    if (i < mr && DeleteRow[i])
      continue;
    TSize rj = 0;
    for (TSize j = 0; j < Columns; ++j) {
      if (j < mc && DeleteColumn[j])
        continue;
      // ri and rj advance only past kept rows and columns. With row 1 and column 0 deleted from a
      // 3x3 matrix, element (2, 1) lands at (1, 0).
      Result(ri, rj++) = GetElem(i, j);
    }
    ++ri;
  }
}

void TMathMatrix::SetLine(TSize L, const TMathVector& line)
{
  if (Columns > 0 && L >= 0 && L < Lines && Data && Data[L]->X)
    Data[L]->Assign(line);
}

void TMathMatrix::SetColumn(TSize c, const TMathVector& V)
{
  // V must supply Lines values. In a 3x3 upper triangle, column 1 takes V[0] and V[1], while V[2]
  // is dropped by SetElem.
  for (TSize i = 0; i < Lines; ++i)
    SetElem(i, c, V[i]);
}

TMathMatrix& TMathMatrix::SetZero()
{
  for (TSize i = 0; Data && i < Lines; ++i)
    Data[i]->SetZero();
  return *this;
}

Str TMathMatrix::toStr() const
{
  Str s;
  for (TSize i = 0; i < Lines; ++i) {
    for (TSize j = 0; j < Columns; ++j) {
      s.Add(TString(GetElem(i, j), 4, true, 7));
      s.Add(" ");
    }
    s.Add("*");
  }
  return s;
}

Boolean TMathMatrix::Check(const TMathMatrix& M) const
{
  // Types are not compared, so a triangular and a general matrix with equal elements match. M must
  // be at least as large as this matrix.
  for (TSize i = 0; i < Lines; ++i)
    for (TSize j = 0; j < Columns; ++j)
      if (!TMathDef::Equ(GetElem(i, j), M.GetElem(i, j)))
        return false;
  return true;
}

TMathMatrix& TMathMatrix::operator*=(TData K)
{
  for (TSize i = 0; Data && i < Lines; ++i)
    *Data[i] *= K;
  return *this;
}

TMathMatrix& TMathMatrix::operator=(const TMathMatrix& B)
{
  if (this == &B)
    return *this;
  const TSize have = Data ? std::max<TSize>(Lines, 0) : 0;
  const TSize want = B.Data ? std::max<TSize>(B.Lines, 0) : 0;
  const TSize common = std::min(have, want);
  for (TSize i = 0; i < common; ++i)
    *Data[i] = *B.Data[i];
  if (have != want) {
    TRowSparseMathVector** rows = want > 0 ? new TRowSparseMathVector*[want] : nullptr;
    // Surviving row objects move to the new array, so only the old pointer array is freed below.
    // Going from 2 rows to 5 keeps rows 0 and 1 and creates 2 to 4; going from 5 to 2 deletes rows
    // 2 to 4.
    for (TSize i = 0; i < common; ++i)
      rows[i] = Data[i];
    for (TSize i = common; i < want; ++i)
      rows[i] = new TRowSparseMathVector(*B.Data[i]);
    for (TSize i = common; i < have; ++i)
      delete Data[i];
    delete[] Data;
    Data = rows;
  }
  Lines = B.Lines;
  Columns = B.Columns;
  Type = B.Type;
  return *this;
}

TMathMatrix& TMathMatrix::operator=(std::initializer_list<TData> L)
{
  if (Lines <= 0 || Columns <= 0)
    return *this;
  TSize i = 0, j = 0;
  for (const TData v : L) {
    if (i >= Lines)
      break;
    // Values are taken row by row, and a position outside the window still uses one up: {1, 2, 3,
    // 4} on a 2x2 upper triangle stores 1, 2 and 4. Missing values leave the remaining elements
    // unchanged.
    SetElem(i, j, v);
    if (++j == Columns) {
      j = 0;
      ++i;
    }
  }
  return *this;
}

TMathMatrix& TMathMatrix::operator+=(const TMathMatrix& A)
{
  // Orthogonal and general rows share the same full-width layout, so changing the label is enough.
  if (Type == mt_ORTHOGONAL)
    Type = mt_GENERAL;
  const TSize m = std::min(Lines, A.Lines);
  const TSize n = std::min(Columns, A.Columns);
  for (TSize i = 0; i < m; ++i)
    for (TSize j = 0; j < n; ++j)
      SetElem(i, j, A.GetElem(i, j) + GetElem(i, j));
  return *this;
}

TMathMatrix& TMathMatrix::operator-=(const TMathMatrix& A)
{
  if (Type == mt_ORTHOGONAL)
    Type = mt_GENERAL;
  const TSize m = std::min(Lines, A.Lines);
  const TSize n = std::min(Columns, A.Columns);
  for (TSize i = 0; i < m; ++i)
    for (TSize j = 0; j < n; ++j)
      SetElem(i, j, GetElem(i, j) - A.GetElem(i, j));
  return *this;
}

TMathMatrix operator+(const TMathMatrix& A, const TMathMatrix& B)
{
  TMathMatrix R(A.Lines, A.Columns, ResultType(A, B));
  for (TSize i = 0; i < A.Lines; ++i)
    for (TSize j = 0; j < A.Columns; ++j)
      R.SetElem(i, j, A.GetElem(i, j) + B.GetElem(i, j));
  return R;
}

TMathMatrix operator-(const TMathMatrix& A, const TMathMatrix& B)
{
  TMathMatrix R(A.Lines, A.Columns, ResultType(A, B));
  for (TSize i = 0; i < A.Lines; ++i)
    for (TSize j = 0; j < A.Columns; ++j)
      R.SetElem(i, j, A.GetElem(i, j) - B.GetElem(i, j));
  return R;
}

TMathMatrix operator*(const TMathMatrix& A, const TMathMatrix& B)
{
  TMathMatrix R(A.Lines, B.Columns, ResultType(A, B));
  Product(R, A, B, false);
  return R;
}

TData dot_prod(const TMathMatrix& A, const TMathMatrix& B, TSize line, TSize col, TSize kmin, TSize kmax, TData s)
{
  // Both bounds are inclusive and s is the starting value, so an empty range returns s unchanged.
  for (TSize k = kmin; k <= kmax; ++k)
    s += A.GetElem(line, k) * B.GetElem(k, col);
  return s;
}

void TMathMatrix::SetMultiply(const TMathMatrix& A, const TMathMatrix& B)
{
  // Product writes elements of this matrix while still reading the factors, so neither may be the
  // target.
  assert(&A != this && &B != this && "SetMultiply: the factors must be other matrices");
  const MT t = ResultType(A, B);
  // A banded matrix may have trimmed rows: it is laid out afresh.
  if (!(Lines == A.Lines && Columns == B.Columns && Type == t && t != mt_BANDED && (Data || Lines <= 0))) {
    FreeMemory();
    Lines = A.Lines;
    Columns = B.Columns;
    Type = t;
    CatchMemory();
  }
  Product(*this, A, B, true);
}

void TMathMatrix::Transpose(TMathMatrix& A) const
{
  assert(&A != this && "Transpose: the target must be another matrix");
  if (!(A.Lines == Columns && A.Columns == Lines && A.Type == mt_GENERAL && (A.Data || A.Lines <= 0))) {
    A.FreeMemory();
    A.Lines = Columns;
    A.Columns = Lines;
    A.Type = mt_GENERAL;
    A.CatchMemory();
  }
  // The triangular label is set only after the general layout, because the loop below writes every
  // position, zeros included, and needs full-width rows.
  if (Type == mt_LEFT)
    A.Type = mt_RIGHT;
  else if (Type == mt_RIGHT)
    A.Type = mt_LEFT;
  for (TSize i = 0; i < Lines; ++i)
    for (TSize j = 0; j < A.Lines; ++j)
      A(j, i) = GetElem(i, j);
}

Boolean TMathMatrix::CheckBanded()
{
  if (!Data)
    return false;
  if (Type == mt_BANDED)
    return true;
  if (Type != mt_GENERAL || Lines <= 0)
    return false;
  bool changed = false;
  // There is no early exit: every row must be trimmed before the matrix is labelled banded.
  for (TSize i = 0; i < Lines; ++i)
    if (Data[i]->BegEndUpdate())
      changed = true;
  if (!changed)
    return false;
  // From here on Product may use the row windows, SwapLines and SwapCols refuse to work, and
  // SetElem rejects the trimmed positions.
  Type = mt_BANDED;
  return true;
}
