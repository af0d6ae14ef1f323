// TMathMatrix: column norms and the matrix-vector products the solvers use.
#include "Service/TVector/TVector.h"

#include <cmath>

// Accumulates column norms and matrix-vector products element by element through GetElem, a column
// without lines giving 0. The Euclidean norms run through hypot, so large elements are not squared
// directly.
TData TMathMatrix::clNorma2(TSize clIdx) const
{
  TData v = 0.0;
  for (TSize i = 0; i < Lines; ++i)
    v = std::hypot(v, GetElem(i, clIdx));
  return v;
}

TData TMathMatrix::ColumnNorma1(TSize fromLine, TSize Column) const
{
  TData s = 0.0;
  for (TSize i = fromLine; i < Lines; ++i)
    s += std::fabs(GetElem(i, Column));
  return s;
}

TData TMathMatrix::ColumnNormaEukl(TSize fromLine, TSize Column) const
{
  if (fromLine >= Lines)
    return 0.0;
  TData v = std::fabs(GetElem(fromLine, Column));
  for (TSize i = fromLine + 1; i < Lines; ++i)
    v = std::hypot(v, GetElem(i, Column));
  return v;
}

// The sum of squares without the root: a column (3, 4) gives 25 here and 5 in ColumnNormaEukl.
TData TMathMatrix::ColumnNorma2(TSize fromLine, TSize Column) const
{
  TData s = 0.0;
  for (TSize i = fromLine; i < Lines; ++i) {
    const TData v = GetElem(i, Column);
    s += v * v;
  }
  return s;
}

// Result is resized and zeroed before x is read, so the two must be different vectors.
TMathVector& TMathMatrix::Multiply(const TMathVector& x, TMathVector& Result) const
{
  Result.SetDimension(Lines, 0.0);
  for (TSize i = 0; i < Lines; ++i) {
    TData s = 0.0;
    for (TSize j = 0; j < Columns; ++j)
      s += GetElem(i, j) * x[j];
    Result[i] = s;
  }
  return Result;
}

// Unlike Multiply, this does not size Result, which must already have Columns elements and must
// not be x.
TMathVector& TMathMatrix::TranspMultiply(const TMathVector& x, TMathVector& Result) const
{
  for (TSize c = 0; c < Columns; ++c) {
    TData s = 0.0;
    for (TSize r = 0; r < Lines; ++r)
      s += GetElem(r, c) * x[r];
    Result[c] = s;
  }
  return Result;
}
