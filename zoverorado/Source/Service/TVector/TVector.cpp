// Numeric vectors: dense, row windows and sparse.
#include "Service/TVector/TVector.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- TMathVector

TMathVector::TMathVector(TSize iN) : N(iN), X(iN != 0 ? new TData[iN] : nullptr) {}

TMathVector::TMathVector(TSize iN, TData iV) : TMathVector(iN)
{
  for (TSize i = 0; i < N; ++i)
    X[i] = iV;
}

TMathVector::TMathVector(const TMathVector& V) : TMathVector(V.N)
{
  for (TSize i = 0; i < N; ++i)
    X[i] = V[i];
}

TMathVector::~TMathVector()
{
  delete[] X;
  X = nullptr;
}

TData TMathVector::Norma() const
{
  return std::sqrt(SqrNorma());
}

TData TMathVector::SqrNorma() const
{
  TData s = 0.0;
  for (TSize i = 0; i < N; ++i)
    s += X[i] * X[i];
  return s;
}

TData TMathVector::NormaMax() const
{
  TData m = 0.0;
  for (TSize i = 0; i < N; ++i)
    m = std::max(m, std::fabs(X[i]));
  return m;
}

void TMathVector::FreeMemory()
{
  delete[] X;
  X = nullptr;
}

void TMathVector::CatchMemory()
{
  delete[] X;
  X = N > 0 ? new TData[N] : nullptr;
}

void TMathVector::SetDimension(TSize iN, TData V)
{
  if (iN == N)
    return;
  if (iN <= 0) {
    delete[] X;
    X = nullptr;
    N = 0;
    return;
  }
  // The new array is allocated before the old one is deleted, so a failed allocation leaves the
  // vector as it was.
  TData* nx = new TData[iN];
  // After FreeMemory N is still set but X is null; nothing can be kept then, and every element
  // becomes V.
  const TSize keep = X ? std::min(N, iN) : 0;
  for (TSize i = 0; i < keep; ++i)
    nx[i] = X[i];
  for (TSize i = keep; i < iN; ++i)
    nx[i] = V;
  delete[] X;
  X = nx;
  N = iN;
}

TMathVector& TMathVector::operator=(const TMathVector& V)
{
  if (this == &V)
    return *this;
  // Storage of the right length is reused; the !X test catches a vector whose storage was freed
  // while N stayed.
  if (N != V.N || !X) {
    delete[] X;
    N = V.N;
    X = N > 0 ? new TData[N] : nullptr;
  }
  if (V.X)
    std::copy(V.X, V.X + N, X);
  return *this;
}

TMathVector& TMathVector::operator=(std::initializer_list<TData> L)
{
  TSize i = 0;
  for (const TData v : L) {
    if (i >= N)
      break;
    X[i++] = v;
  }
  return *this;
}

TData TMathVector::operator*(const TMathVector& V) const
{
  TData s = 0.0;
  for (TSize i = 0; i < N; ++i)
    s += X[i] * V.X[i];
  return s;
}

Boolean TMathVector::Assign(const TMathVector& V)
{
  // True reports a refusal here, the reverse of TRowSparseMathVector::Assign, where true means the
  // values were copied.
  if (N > V.N)
    return true;
  for (TSize i = 0; i < N; ++i)
    X[i] = V.X[i];
  return false;
}

TMathVector& TMathVector::SetZero(TSize SI)
{
  if (!X)
    return *this;
  for (TSize i = std::max<TSize>(SI, 0); i < N; ++i)
    X[i] = 0.0;
  return *this;
}

TMathVector& TMathVector::operator-=(const TSparseMathVector& V)
{
  if (V.IX) {
    for (TSize k = 0; k < V.N; ++k) {
      // IX is strictly increasing, so the first position past the end means that the remaining
      // ones are past it too.
      if (V.IX[k] >= N)
        break;
      X[V.IX[k]] -= V.X[k];
    }
  } else {
    for (TSize i = 0; i < N; ++i)
      X[i] -= V[i];
  }
  return *this;
}

TMathVector& TMathVector::operator+=(const TSparseMathVector& V)
{
  if (V.IX) {
    for (TSize k = 0; k < V.N; ++k) {
      if (V.IX[k] >= N)
        break;
      X[V.IX[k]] += V.X[k];
    }
  } else {
    for (TSize i = 0; i < N; ++i)
      X[i] += V[i];
  }
  return *this;
}

Str TMathVector::toStr() const
{
  Str s;
  for (TSize i = 0; i < N; ++i) {
    s.Add(TString(X[i], 2, true, 7));
    s.Add(" . ");
  }
  return s;
}

void TMathVector::SubVector(const TArrayOf<bool>& DeleteRow, TMathVector& Result) const
{
  // Positions beyond the mask count as kept, entries beyond N are not looked at.
  const TSize m = std::min<TSize>(N, DeleteRow.Count);
  TSize DE = 0;
  for (TSize i = 0; i < m; ++i)
    if (DeleteRow[i])
      ++DE;
  // With N = 5 and a mask of {false, true, false}, DE = 1 and Result gets elements 0, 2, 3 and 4.
  // Result must be another vector, or N would change before the copy.
  Result.SetDimension(N - DE, 0.0);
  TSize k = 0;
  for (TSize i = 0; i < N; ++i)
    if (i >= m || !DeleteRow[i])
      Result[k++] = X[i];
}

// ---------------------------------------------------------------- TRowSparseMathVector

TRowSparseMathVector::TRowSparseMathVector(TSize iN, TSize begNonZero, TSize endNonZero, const TData* data)
    : TMathVector(endNonZero - begNonZero + 1), SI(begNonZero), EI(endNonZero + 1), D(iN)
{
  // The inclusive end became the exclusive EI: columns 2 to 4 give N = 3, SI = 2, EI = 5.
  if (data && X)
    std::copy(data, data + N, X);
}

// The base is built by length because its copy constructor reads V[i] by column: for a window
// starting at column 2 it would put zeros in the first two places.
TRowSparseMathVector::TRowSparseMathVector(const TRowSparseMathVector& V)
    : TMathVector(V.N), SI(V.SI), EI(V.EI), D(V.D)
{
  if (V.X && X)
    std::copy(V.X, V.X + N, X);
}

TRowSparseMathVector& TRowSparseMathVector::operator=(const TRowSparseMathVector& V)
{
  SI = V.SI;
  EI = V.EI;
  TMathVector::operator=(V);
  return *this;
}

void TRowSparseMathVector::SetZero()
{
  if (X)
    std::fill(X, X + N, 0.0);
}

Boolean TRowSparseMathVector::Assign(const TMathVector& V)
{
  if (!X || V.N < EI)
    return false;
  for (TSize k = 0; k < N; ++k)
    X[k] = V[SI + k];
  return true;
}

void TRowSparseMathVector::SetLine(const TData* line)
{
  std::copy(line, line + N, X);
}

Boolean TRowSparseMathVector::BegEndUpdate()
{
  if (EI <= SI || !X)
    return false;
  TSize first = SI;
  // The negated comparison passes over a NaN as it does over a zero. A window without a value
  // above ZeroEpsilon stays as it is.
  while (first < EI && !(std::fabs(X[first - SI]) > ZeroEpsilon))
    ++first;
  if (first == EI)
    return false;
  TSize last = EI - 1;
  while (!(std::fabs(X[last - SI]) > ZeroEpsilon))
    --last;
  if (first == SI && last == EI - 1)
    return false;
  // Only the ends are trimmed, inner zeros stay. A window from column 2 with {0, 3, 0, 5, 0} has
  // first = 3 and last = 5, so n = 3, SI = 3, EI = 6.
  const TSize n = last - first + 1;
  TData* nx = new TData[n];
  std::copy(X + (first - SI), X + (first - SI) + n, nx);
  delete[] X;
  X = nx;
  SI = first;
  EI = last + 1;
  N = n;
  return true;
}

TData operator*(const TRowSparseMathVector& V1, const TMathVector& V2)
{
  TData s = 0.0;
  // V1 is const, which selects the read guarded by column; the non-const operator[] comes from
  // TMathVector and indexes the storage directly.
  for (TSize i = 0; i < V2.N; ++i)
    s += V1[i] * V2[i];
  return s;
}

// ---------------------------------------------------------------- TSparseMathVector

TSparseMathVector::~TSparseMathVector()
{
  delete[] IX;
  IX = nullptr;
}

// Hides the base method, which is not virtual: a call through a TMathVector reference would free X
// and leave IX behind.
void TSparseMathVector::FreeMemory()
{
  delete[] IX;
  IX = nullptr;
  TMathVector::FreeMemory();
}

void TSparseMathVector::CatchMemory()
{
  FreeMemory();
  if (N > 0) {
    X = new TData[N];
    IX = new TSize[N];
  }
}

TData TSparseMathVector::Elem(TSize elemIdx, TSize& nzIdx) const
{
  if (!IX)
    return (elemIdx >= 0 && elemIdx < N) ? X[elemIdx] : 0.0;
  // With IX = {1, 4, 9} and the cursor at 0, asking for 4 moves it to 1 and returns X[1]; asking
  // for 5 then moves it to 2 and returns 0. It never moves back, so reset it before asking for a
  // smaller position.
  TSize c = nzIdx;
  while (c < N && IX[c] < elemIdx)
    ++c;
  nzIdx = c;
  if (c < N && IX[c] == elemIdx)
    return X[c];
  return 0.0;
}

void TSparseMathVector::Init(const TSparseMathVector& V)
{
  if (this == &V)
    return;
  // The copy always takes V's form.
  if (N != V.N || (IX == nullptr) != (V.IX == nullptr) || (!X && V.N > 0)) {
    FreeMemory();
    N = V.N;
    if (N > 0) {
      X = new TData[N];
      if (V.IX)
        IX = new TSize[N];
    }
  }
  if (N > 0) {
    std::copy(V.X, V.X + N, X);
    if (IX)
      std::copy(V.IX, V.IX + N, IX);
  }
}

void TSparseMathVector::Init(const TMathVector& V, TData /*Eps*/)
{
  TSize CountNonZero = 0;
  TSize ILastNonZero = -1;
  for (TSize i = 0; i < V.N; ++i)
    if (std::fabs(V.X[i]) > ZeroEpsilon) {
      ++CountNonZero;
      ILastNonZero = i;
    }
  // V.X is read again below, so V must not be this vector.
  FreeMemory();
  N = 0;
  if (CountNonZero == 0)
    return;
  // The limit is an integer division: for 10 elements it is 30 / 4 = 7, so 7 non-zeros are stored
  // sparse and 8 dense. Only the dense form keeps values at or below ZeroEpsilon.
  if (V.N < 8 || CountNonZero > (3 * V.N) / 4) {
    N = V.N;
    X = new TData[N];
    std::copy(V.X, V.X + N, X);
    return;
  }
  // From here N counts the stored pairs, not V's length.
  N = CountNonZero;
  X = new TData[N];
  IX = new TSize[N];
  TSize k = 0;
  for (TSize i = 0; i <= ILastNonZero; ++i)
    if (std::fabs(V.X[i]) > ZeroEpsilon) {
      X[k] = V.X[i];
      IX[k] = i;
      ++k;
    }
}

TSparseMathVector& TSparseMathVector::operator-=(const TSparseMathVector& V)
{
  for (TSize k = 0; k < N; ++k)
    X[k] -= V.X[k];
  return *this;
}

namespace {

/// Dot product of a vector in sparse form with one in dense form (by storage).
TData SparseDense(const TSparseMathVector& S, const TSparseMathVector& Dn)
{
  TData s = 0.0;
  for (TSize k = 0; k < S.N; ++k) {
    if (S.IX[k] >= Dn.N)
      break;
    s += S.X[k] * Dn.X[S.IX[k]];
  }
  return s;
}

}  // namespace

TData operator*(const TSparseMathVector& V1, const TSparseMathVector& V2)
{
  if (V1.IX && V2.IX) {
    TData s = 0.0;
    TSize I1 = 0, I2 = 0;
    // Both index lists increase, so the smaller index can be skipped for good. For {1, 4} and {4,
    // 7} the walk passes 1, multiplies at 4 and ends with the first list.
    while (I1 < V1.N && I2 < V2.N) {
      if (V1.IX[I1] < V2.IX[I2])
        ++I1;
      else if (V1.IX[I1] > V2.IX[I2])
        ++I2;
      else {
        s += V1.X[I1] * V2.X[I2];
        ++I1;
        ++I2;
      }
    }
    return s;
  }
  if (V1.IX)
    return SparseDense(V1, V2);
  if (V2.IX)
    return SparseDense(V2, V1);
  TData s = 0.0;
  for (TSize i = 0; i < V1.N; ++i)
    s += V1.X[i] * V2.X[i];
  return s;
}

TData operator*(const TSparseMathVector& V1, const TMathVector& V2)
{
  TData s = 0.0;
  if (V1.IX) {
    for (TSize k = 0; k < V1.N; ++k) {
      if (V1.IX[k] >= V2.N)
        break;
      s += V1.X[k] * V2[V1.IX[k]];
    }
    return s;
  }
  for (TSize i = 0; i < V1.N; ++i)
    s += V1.X[i] * V2.X[i];
  return s;
}
