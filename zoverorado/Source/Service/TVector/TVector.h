// Numeric vectors (dense, row windows, sparse) and the numeric matrix built of
// row windows. Indices count from 0. Nothing here checks dimensions or reports
// errors: lengths and indices are the caller's to keep consistent.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"

using TData = double;      ///< element type of the numerics
using TSize = std::int32_t;  ///< length and index type of the numerics

class TSparseMathVector;

/// A dense vector of N doubles that owns its storage; copies are deep.
/// Storage made by the length constructor or by CatchMemory is not initialised.
class TMathVector
{
public:
  /// What a row's guarded read yields outside its window; never written.
  static constexpr TData SparseZero = 0.0;
  /// Magnitude up to which a value counts as zero when windows are trimmed or
  /// sparse vectors built.
  static constexpr TData ZeroEpsilon = 1e-30;

  TSize N = 0;
  TData* X = nullptr;

  TMathVector() = default;
  /// iN unset values.
  explicit TMathVector(TSize iN);
  /// iN values, each iV.
  TMathVector(TSize iN, TData iV);
  /// N = V.N; element i read through V's guarded element access.
  TMathVector(const TMathVector& V);
  virtual ~TMathVector();

  virtual const TData& operator[](TSize i) const { return X[i]; }
  virtual TData& operator[](TSize i) { return X[i]; }
  /// The Euclidean norm.
  virtual TData Norma() const;
  /// The sum of squares, in index order.
  virtual TData SqrNorma() const;
  /// The largest magnitude (0 for an empty vector).
  virtual TData NormaMax() const;

  /// Frees the storage; N is kept.
  void FreeMemory();
  /// Frees and reallocates N unset values (none when N <= 0).
  void CatchMemory();
  /// Resizes to iN keeping the leading values; new ones are V. The same
  /// length changes nothing; iN <= 0 empties the vector.
  void SetDimension(TSize iN, TData V);

  /// A copy of V's N and its stored values.
  TMathVector& operator=(const TMathVector& V);
  /// Writes the list in order up to the vector's length; the length stays.
  TMathVector& operator=(std::initializer_list<TData> L);
  /// The dot product over this vector's N elements.
  TData operator*(const TMathVector& V) const;
  /// When N <= V.N copies V's first N values and returns false; otherwise
  /// copies nothing and returns true.
  Boolean Assign(const TMathVector& V);
  /// Zeroes the elements from SI on.
  TMathVector& SetZero(TSize SI = 0);
  TMathVector& operator-=(const TSparseMathVector& V);
  TMathVector& operator+=(const TSparseMathVector& V);
  TMathVector& operator-=(const TMathVector& V)
  {
    for (TSize i = 0; i < N; ++i)
      X[i] -= V[i];
    return *this;
  }
  TMathVector& operator+=(const TMathVector& V)
  {
    for (TSize i = 0; i < N; ++i)
      X[i] += V[i];
    return *this;
  }
  TMathVector& operator*=(TData K)
  {
    for (TSize i = 0; i < N; ++i)
      X[i] *= K;
    return *this;
  }
  TMathVector& operator/=(TData K)
  {
    for (TSize i = 0; i < N; ++i)
      X[i] /= K;
    return *this;
  }
  /// Each element with 2 decimals, width 7, followed by " . ".
  Str toStr() const;
  /// Result receives the elements whose mask entry is false, in order.
  void SubVector(const TArrayOf<bool>& DeleteRow, TMathVector& Result) const;

  TSize GetDimension() const { return N; }
  TSize size() const { return N; }
  TData* GetLine() const { return X; }
  void Swap(TSize i, TSize j)
  {
    const TData t = X[i];
    X[i] = X[j];
    X[j] = t;
  }
  /// Exchanges X[i] (a storage index) with V.
  void Swap(TSize i, TData& V)
  {
    const TData t = X[i];
    X[i] = V;
    V = t;
  }
  Boolean IsSparse() const { return false; }
};

/// A row of logical length D of which only the columns SI to EI-1 are stored:
/// X[k] holds column SI + k. Columns outside the window are structural zeros.
class TRowSparseMathVector : public TMathVector
{
public:
  TSize SI = 0;  ///< first stored column
  TSize EI = 0;  ///< one past the last stored column
  TSize D = 0;   ///< logical length of the row

  TRowSparseMathVector() = default;
  /// The window of columns begNonZero to endNonZero inclusive; data, when
  /// given, supplies its values.
  TRowSparseMathVector(TSize iN, TSize begNonZero, TSize endNonZero, const TData* data = nullptr);
  TRowSparseMathVector(const TRowSparseMathVector& V);
  ~TRowSparseMathVector() override = default;

  using TMathVector::operator[];
  /// Guarded read by column: the stored value inside the window, SparseZero outside.
  const TData& operator[](TSize i) const override
  {
    return (i >= SI && i < EI) ? X[i - SI] : SparseZero;
  }
  /// The stored value of column i, without any check (SI <= i < EI).
  virtual TData& operator()(TSize i) { return X[i - SI]; }
  virtual const TData& operator()(TSize i) const { return X[i - SI]; }

  /// Copies SI, EI, N and the values; D keeps its value.
  TRowSparseMathVector& operator=(const TRowSparseMathVector& V);
  void Init(const TRowSparseMathVector& V) { *this = V; }
  /// Zeroes the stored values.
  void SetZero();
  /// The window receives V's columns SI to EI-1; false, and nothing changed,
  /// when there is no storage or V holds fewer than EI values.
  Boolean Assign(const TMathVector& V);
  /// Copies N values from line into the window.
  void SetLine(const TData* line);
  /// Narrows the window to the span of its values above ZeroEpsilon; true
  /// when the window changed.
  Boolean BegEndUpdate();
  TSize BegNonZero() const { return SI; }
  TSize EndNonZero() const { return EI; }
  Boolean NotSparse(TSize i) const { return i >= SI && i < EI; }
  /// True when the window is narrower than the row.
  Boolean IsSparse() const { return N < D; }
};

/// Sum of V1[i]*V2[i] for i < V2.N, both read by column (0 outside V1's window).
TData operator*(const TRowSparseMathVector& V1, const TMathVector& V2);

/// A vector kept dense (IX null: X[i] is position i) or sparse (X[k] is the
/// element at position IX[k], IX strictly increasing, other positions 0).
class TSparseMathVector : public TMathVector
{
public:
  TSize* IX = nullptr;

  TSparseMathVector() = default;
  TSparseMathVector(const TSparseMathVector& V) : TMathVector() { Init(V); }
  TSparseMathVector& operator=(const TSparseMathVector& V)
  {
    if (this != &V)
      Init(V);
    return *this;
  }
  ~TSparseMathVector() override;

  /// Frees both arrays (N is kept).
  void FreeMemory();
  /// Frees both arrays and allocates N values and N indices (the sparse form).
  void CatchMemory();
  /// The element at position elemIdx; nzIdx is a cursor into the stored pairs
  /// that successive calls with increasing positions advance.
  TData Elem(TSize elemIdx, TSize& nzIdx) const;
  /// A copy of V; a new length takes V's form.
  void Init(const TSparseMathVector& V);
  /// The dense or sparse form of V, whichever is smaller: sparse when V has 8
  /// or more elements and at most 3/4 of them exceed ZeroEpsilon. The Eps
  /// argument is not read.
  void Init(const TMathVector& V, TData Eps);
  /// X[k] -= V.X[k] by storage position (IX is not consulted).
  TSparseMathVector& operator-=(const TSparseMathVector& V);
};

TData operator*(const TSparseMathVector& V1, const TSparseMathVector& V2);
TData operator*(const TSparseMathVector& V1, const TMathVector& V2);

/// The dense matrix of the numerics: Lines rows, each storing the window of
/// columns that the matrix's structure type can make non-zero. The element
/// accessor operator() is unchecked and valid only inside a row's window;
/// whole-matrix operations read outside a window as 0 and drop writes there.
class TMathMatrix
{
public:
  enum MathMatrixType : std::int32_t {
    mt_GENERAL = 0,     ///< no structure
    mt_ORTHOGONAL = 1,  ///< known orthogonal; stored like mt_GENERAL
    mt_RIGHT = 2,       ///< upper triangular
    mt_LEFT = 3,        ///< lower triangular
    mt_DIAGONAL = 4,    ///< diagonal
    mt_BANDED = 5,      ///< each row non-zero inside its own window
  };

  MathMatrixType Type = mt_GENERAL;
  TRowSparseMathVector** Data = nullptr;
  TSize Lines = 0;
  TSize Columns = 0;

  /// An empty matrix (no rows).
  TMathMatrix() = default;
  /// _m x _n of type t, rows laid out for the type, values unset.
  TMathMatrix(TSize _m, TSize _n, MathMatrixType t = mt_GENERAL);
  TMathMatrix(const TMathMatrix& B);
  ~TMathMatrix();

  /// Deletes the rows; Lines, Columns and Type stay.
  void FreeMemory();
  /// Lays the rows out for the present Lines, Columns and Type.
  void CatchMemory();
  /// Nothing when nothing changes; otherwise a new layout (values unset).
  void SetDimension(TSize _m, TSize _n, MathMatrixType t = mt_GENERAL);

  /// Unchecked element access (inside row i's window only).
  TData& operator()(TSize i, TSize j) { return (*Data[i])(j); }
  const TData& operator()(TSize i, TSize j) const { return (*Data[i])(j); }
  /// The row itself; its const operator[] reads a column guarded.
  TRowSparseMathVector& operator[](TSize i) { return *Data[i]; }
  const TRowSparseMathVector& operator[](TSize i) const { return *Data[i]; }
  /// Guarded read: element (i, j), 0 outside row i's window.
  TData GetElem(TSize i, TSize j) const { return static_cast<const TRowSparseMathVector&>(*Data[i])[j]; }
  /// Writes element (i, j) when it lies inside row i's window; true when written.
  Boolean SetElem(TSize i, TSize j, TData v);
  TSize ln() const { return Lines; }
  TSize cl() const { return Columns; }
  MathMatrixType type() const { return Type; }

  /// Exchanges two rows (general and orthogonal matrices only).
  Boolean SwapLines(TSize i1, TSize i2);
  /// Exchanges two distinct columns (general and orthogonal matrices only).
  Boolean SwapCols(TSize cIdx1, TSize cIdx2);

  /// The largest row sum of magnitudes.
  TData Norma1() const;
  /// The largest magnitude of an element.
  TData NormaMax() const;
  /// The square root of the sum of squares.
  TData NormaEukl() const;
  /// The Euclidean norm of a whole column (hypot fold).
  TData clNorma2(TSize clIdx) const;
  /// Sum of magnitudes of the column from fromLine down.
  TData ColumnNorma1(TSize fromLine, TSize Column) const;
  /// Euclidean norm of the column from fromLine down (hypot fold).
  TData ColumnNormaEukl(TSize fromLine, TSize Column) const;
  /// Sum of squares of the column from fromLine down (no square root).
  TData ColumnNorma2(TSize fromLine, TSize Column) const;

  /// Result (general) receives the rows and columns whose mask entries are false.
  void SubMatrix(const TArrayOf<bool>& DeleteRow, const TArrayOf<bool>& DeleteColumn, TMathMatrix& Result) const;
  /// Row L's Assign with line; nothing for a row beyond Lines or without storage.
  void SetLine(TSize L, const TMathVector& line);
  /// Element (i, c) = V[i] for every row.
  void SetColumn(TSize c, const TMathVector& V);
  TMathMatrix& SetZero();
  /// Each element with 4 decimals, width 7, followed by " "; "*" after each row.
  Str toStr() const;
  /// Every element equal to M's within 2e-6 (a NaN difference is unequal).
  Boolean Check(const TMathMatrix& M) const;
  TMathMatrix& operator*=(TData K);
  TMathMatrix& operator=(const TMathMatrix& B);
  /// Fills the elements row by row from the list; the dimensions stay.
  TMathMatrix& operator=(std::initializer_list<TData> L);
  /// Adds or subtracts A on the common top-left part.
  TMathMatrix& operator+=(const TMathMatrix& A);
  TMathMatrix& operator-=(const TMathMatrix& A);
  /// This matrix becomes A*B (A and B must be other matrices).
  void SetMultiply(const TMathMatrix& A, const TMathMatrix& B);
  /// A becomes the transpose (full rows, tagged triangular for a triangular source).
  void Transpose(TMathMatrix& A) const;
  /// Result = this * x (Result resized to Lines).
  TMathVector& Multiply(const TMathVector& x, TMathVector& Result) const;
  /// Result = transpose * x (Result must hold Columns values).
  TMathVector& TranspMultiply(const TMathVector& x, TMathVector& Result) const;
  /// Trims the rows of a general matrix to their non-zero spans; true (and
  /// type mt_BANDED) when a row changed.
  Boolean CheckBanded();
};

TMathMatrix operator+(const TMathMatrix& A, const TMathMatrix& B);
TMathMatrix operator-(const TMathMatrix& A, const TMathMatrix& B);
TMathMatrix operator*(const TMathMatrix& A, const TMathMatrix& B);
/// s plus the sum of A(line, k)*B(k, col) for k = kmin .. kmax, added in increasing k.
TData dot_prod(const TMathMatrix& A, const TMathMatrix& B, TSize line, TSize col, TSize kmin, TSize kmax, TData s);
