// TArrayOf: the growable array of every list in the system, with its two
// stream forms; its relatives TArrayOfP (owned pointers), TAStr (strings) and
// TPair (two-field records).
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"

namespace ArrayDetail {
/// Writes the trace "Караул TArrayOf! " (an array was asked for a negative size).
void TraceNegativeSize();
/// Shows the translated "QuvoRivev::  Ошибка масива при записи потока" (Writing
/// true) or "QuvoRivev::  Ошибка чтения потока" through Messager, always.
void StreamMessage(Boolean Writing);
/// Shows "Ошибка инициализации" untranslated through Messager, always.
void InitMessage();
}  // namespace ArrayDetail

/// The least number of bytes one element of T takes in the stream; a stored
/// count is checked against the bytes left with it. Specialise it for element
/// types whose stream form is known to be larger.
template <typename T>
struct TStreamMinBytes {
  static constexpr Integer Value = std::is_arithmetic_v<T> ? static_cast<Integer>(sizeof(T)) : 1;
};
template <>
struct TStreamMinBytes<TString> {
  static constexpr Integer Value = 5;  // length and terminator
};
template <typename T>
class TArrayOf;
template <typename U>
struct TStreamMinBytes<TArrayOf<U>> {
  static constexpr Integer Value = 12;  // the counts of a block
};

/// The growable array.
///
/// Count elements are in use in a block of FSize slots; the block grows to the
/// larger of the size asked for and FSize + FCapacity, never geometrically, and
/// never shrinks except through FreeMemory. No operation checks indices; the
/// preconditions stated (Pop, Last2) are asserted.
///
/// Concurrency: Add(x) and Push(x) may run on several threads at once (the
/// test for room, the growth, the store and the count are one step under the
/// array's mutex). Every other operation is for one thread at a time and must
/// not overlap an append; arrays filled by workers are read after the join.
template <typename T>
class TArrayOf
{
public:
  using TArrayOfTElement = TArrayOf<T>;
  using value_type = T;

  /// A raw pointer into the block, without checks.
  template <typename P>
  class TIterator
  {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<P>;
    using difference_type = std::ptrdiff_t;
    using pointer = P*;
    using reference = P&;

    TIterator() = default;
    explicit TIterator(P* p) : Ptr(p) {}
    operator TIterator<const P>() const { return TIterator<const P>(Ptr); }

    P& operator*() const { return *Ptr; }
    P* operator->() const { return Ptr; }
    P& operator[](difference_type i) const { return Ptr[i]; }
    TIterator& operator++() { ++Ptr; return *this; }
    TIterator operator++(int) { TIterator t(*this); ++Ptr; return t; }
    TIterator& operator--() { --Ptr; return *this; }
    TIterator operator--(int) { TIterator t(*this); --Ptr; return t; }
    TIterator& operator+=(difference_type n) { Ptr += n; return *this; }
    TIterator& operator-=(difference_type n) { Ptr -= n; return *this; }
    TIterator operator+(difference_type n) const { return TIterator(Ptr + n); }
    friend TIterator operator+(difference_type n, const TIterator& i) { return TIterator(i.Ptr + n); }
    TIterator operator-(difference_type n) const { return TIterator(Ptr - n); }
    difference_type operator-(const TIterator& o) const { return Ptr - o.Ptr; }
    auto operator<=>(const TIterator& o) const = default;
    bool operator==(const TIterator& o) const = default;

    P* Ptr = nullptr;
  };
  using Iterator = TIterator<T>;
  using ConstIterator = TIterator<const T>;

  /// Size slots of default-constructed elements; the array grows by Capacity.
  TArrayOf(Integer Size, Integer Capacity)
    : FSize(Size), FCapacity(Capacity), FArray(NewBlock(Size))
  {
  }
  /// Every count 0 and no storage: the first Add allocates.
  TArrayOf() = default;
  /// TArrayOf(64, 64), then each value appended in order.
  TArrayOf(std::initializer_list<T> L) : TArrayOf(64, 64)
  {
    for (const T& x : L)
      Push(x);
  }
  TArrayOf(const TArrayOf& V) : TArrayOf(V.Count, V.FCapacity) { *this = V; }
  TArrayOf(TArrayOf&& V) noexcept
    : Count(V.Count), FSize(V.FSize), FCapacity(V.FCapacity), Current(V.Current), N(V.N), FArray(V.FArray)
  {
    V.FArray = nullptr;
    V.FSize = V.Count = 0;
  }
  virtual ~TArrayOf() { TArrayOf::FreeMemory(); }

  /// Destroys the block; FSize becomes 0 and Count, FCapacity, Current and N
  /// keep their values (the next growth copies nothing).
  virtual void FreeMemory()
  {
    FreeBlock(FArray);
    FArray = nullptr;
    FSize = 0;
  }

  /// Count = 0, then V's elements are assigned in order; Count, Current and
  /// N come from V, the step stays this array's own.
  TArrayOf& operator=(const TArrayOf& V)
  {
    if (this == &V)
      return *this;
    Count = 0;
    SetSize(V.Count, false);
    if (V.Count > 0)
      std::copy(V.FArray, V.FArray + V.Count, FArray);
    Count = V.Count;
    Current = V.Current;
    N = V.N;
    return *this;
  }
  TArrayOf& operator=(TArrayOf&& V) noexcept
  {
    if (this != &V) {
      FreeBlock(FArray);
      FArray = std::exchange(V.FArray, nullptr);
      FSize = std::exchange(V.FSize, 0);
      Count = std::exchange(V.Count, 0);
      FCapacity = V.FCapacity;
      Current = V.Current;
      N = V.N;
    }
    return *this;
  }

  // Size and storage ------------------------------------------------------

  /// Makes room for n elements (see the growth rule); Clear empties the array
  /// first so that nothing is copied. A negative n on an array with storage
  /// changes nothing.
  void SetSize(Integer n, Boolean Clear)
  {
    if (Clear)
      Count = 0;
    if (FArray && FSize >= n) {
      if (n < 0)
        ArrayDetail::TraceNegativeSize();
      return;
    }
    std::lock_guard<std::mutex> lock(mtx);
    Grow(n);
  }
  void ReserveSize(Integer n)
  {
    if (FSize < n)
      SetSize(n, false);
  }
  void Clear() { Count = 0; }
  Boolean Empty() const { return Count == 0; }
  Integer MaxIndex() const { return Count > 0 ? Count - 1 : 0; }
  Boolean ValidIndex(Integer i) const { return i >= 0 && i < Count; }
  T* Array() { return FArray; }
  const T* Array() const { return FArray; }

  // Access ----------------------------------------------------------------

  T& operator[](Integer i) { return FArray[i]; }
  const T& operator[](Integer i) const { return FArray[i]; }
  const T& Item(Integer i) const { return FArray[i]; }
  /// Grows first when slot i does not exist; Count does not change.
  T& Item(Integer i)
  {
    if (i >= FSize)
      SetSize(i + 1, false);
    return FArray[i];
  }
  T& Last() { return FArray[MaxIndex()]; }
  const T& Last() const { return FArray[MaxIndex()]; }
  T& Back() { return Last(); }
  const T& Back() const { return Last(); }
  /// The element before the last (the array must hold two).
  T& Last2()
  {
    assert(Count >= 2 && "TArrayOf::Last2: fewer than two elements");
    return FArray[Count - 2];
  }
  const T& Last2() const
  {
    assert(Count >= 2 && "TArrayOf::Last2: fewer than two elements");
    return FArray[Count - 2];
  }

  // Adding and removing ---------------------------------------------------

  /// Appends a copy of x; safe from several threads at once. x may be an
  /// element of this array.
  void Add(const T& x)
  {
    std::lock_guard<std::mutex> lock(mtx);
    if (Count >= FSize || !FArray) {
      if (Inside(&x)) {
        T copy(x);
        Grow(Count + 1);
        FArray[Count] = copy;
        ++Count;
        return;
      }
      Grow(Count + 1);
    }
    FArray[Count] = x;
    ++Count;
  }
  void Push(const T& x) { Add(x); }
  /// Reserves the next slot and returns it unreset (fresh or stale); the
  /// caller fills it. Not for concurrent use with Add(x).
  T& Add()
  {
    std::lock_guard<std::mutex> lock(mtx);
    if (Count >= FSize || !FArray)
      Grow(Count + 1);
    ++Count;
    return FArray[Count - 1];
  }
  /// Removes the last element and returns its (uncleared) slot; the array
  /// must not be empty.
  T& Pop()
  {
    assert(Count > 0 && "TArrayOf::Pop: the array is empty");
    --Count;
    return FArray[Count];
  }
  /// Inserts x at i (i < 0: nothing; i >= Count: appends). x may be an
  /// element of this array.
  void Insert(Integer i, const T& x)
  {
    if (i < 0)
      return;
    if (Inside(&x)) {
      const T copy(x);
      Insert(i, copy);
      return;
    }
    if (i >= Count) {
      Add() = x;
      return;
    }
    if (Count >= FSize)
      SetSize(Count + 1, false);
    ++Count;
    std::copy_backward(FArray + i, FArray + Count - 1, FArray + Count);
    FArray[i] = x;
  }
  /// Removes element i (an invalid i does nothing); the tail moves down.
  void Delete(Integer i)
  {
    if (i < 0 || i >= Count)
      return;
    std::copy(FArray + i + 1, FArray + Count, FArray + i);
    --Count;
  }

  // Search ----------------------------------------------------------------

  Integer IndexOf(const T& x) const
  {
    for (Integer i = 0; i < Count; ++i)
      if (FArray[i] == x)
        return i;
    return -1;
  }
  Boolean Exist(const T& x) const { return IndexOf(x) != -1; }
  Integer GetCountOf(const T& x) const
  {
    Integer n = 0;
    for (Integer i = 0; i < Count; ++i)
      if (FArray[i] == x)
        ++n;
    return n;
  }

  // Current index ---------------------------------------------------------

  Boolean IsCurrent() const { return ValidIndex(Current); }
  /// Clamps Current into 0..Count-1 (0 for an empty array).
  void ValidateCurrent()
  {
    if (Current >= Count)
      Current = Count > 0 ? Count - 1 : 0;
    if (Current < 0)
      Current = 0;
  }

  // Packed strict upper triangle of a symmetric N x N relation -------------

  void RU_WD_ReserveSize(Integer n)
  {
    N = n;
    ReserveSize(n * n - n * (n + 1) / 2);
  }
  /// Slot of the pair (i, j), -1 when i == j.
  Integer RU_WD_I(Integer i, Integer j) const
  {
    if (i == j)
      return -1;
    const Integer a = std::min(i, j), b = std::max(i, j);
    return N * a + b - (a + 1) * (a + 2) / 2;
  }
  T& RU_WD(Integer i, Integer j) { return FArray[RU_WD_I(i, j)]; }
  const T& RU_WD(Integer i, Integer j) const { return FArray[RU_WD_I(i, j)]; }

  // Sorting (operator<; equal elements are not kept in order) -------------

  void Sort() { QuickSort(0, Count - 1); }
  void QuickSort(Integer left, Integer right)
  {
    // Recurse into the smaller part and loop on the larger one: the same
    // partitions as plain recursion, with a stack of log2(Count) frames.
    while (left < right) {
      const Integer p = Partition(left, right);
      if (p - left < right - p) {
        QuickSort(left, p - 1);
        left = p + 1;
      } else {
        QuickSort(p + 1, right);
        right = p - 1;
      }
    }
  }
  Integer Partition(Integer left, Integer right)
  {
    const T pivot = FArray[right];
    Integer b = left - 1;
    for (Integer j = left; j < right; ++j) {
      if (FArray[j] < pivot) {
        ++b;
        using std::swap;
        swap(FArray[b], FArray[j]);
      }
    }
    using std::swap;
    swap(FArray[b + 1], FArray[right]);
    return b + 1;
  }

  // Iteration -------------------------------------------------------------

  Iterator begin() { return Iterator(FArray); }
  Iterator end() { return Iterator(FArray + Count); }
  Iterator last() { return Iterator(FArray + Count - 1); }
  ConstIterator begin() const { return ConstIterator(FArray); }
  ConstIterator end() const { return ConstIterator(FArray + Count); }
  ConstIterator last() const { return ConstIterator(FArray + Count - 1); }

  // Stream forms ----------------------------------------------------------
  // The block: FSize, FCapacity, Count, Current (from stream version 31 on),
  // then Count elements. Form 1 uses the element's toStream/fromStream, form 2
  // the stream operators. A block is read by the form that wrote it.

  void toStream(TKmfData& S) const { WriteBlock<false>(S); }
  void toStream2(TKmfData& S) const { WriteBlock<true>(S); }
  /// Replaces the contents from a block. Inconsistent counts (negative, beyond
  /// the size, or more elements than bytes left) show the reading message, set
  /// the stream's error flag and leave the array empty; a block cut short
  /// inside the elements leaves it empty without a message.
  void fromStream(TKmfData& S) { ReadBlock<false>(S); }
  void fromStream2(TKmfData& S) { ReadBlock<true>(S); }

  Integer Count = 0;      ///< elements in use
  Integer FSize = 0;      ///< slots allocated
  Integer FCapacity = 0;  ///< growth step
  Integer Current = 0;    ///< current element; not kept valid (see ValidateCurrent)
  Integer N = 0;          ///< order of the packed triangular matrix

protected:
  T* FArray = nullptr;

private:
  /// The largest step a stream may give; beyond it the step becomes 32.
  static constexpr UInteger MaxStoredStep = 10240;
  /// A stored size is allocated in full only up to this many slots (or the
  /// step, when larger) beyond the elements stored; the array grows on
  /// demand beyond it.
  static constexpr Integer MaxSpareSlots = 256;

  bool Inside(const T* p) const
  {
    return FArray && std::less_equal<const T*>()(FArray, p) && std::less<const T*>()(p, FArray + FSize);
  }

  /// Plain element types live in a malloc block that grows in place where
  /// the allocator can (the growth of a large array then moves no data).
  static constexpr bool Plain = std::is_trivial_v<T> && alignof(T) <= alignof(std::max_align_t);

  /// A block of n default-constructed elements; slots of plain types are zero.
  static T* NewBlock(Integer n)
  {
    if constexpr (Plain) {
      const size_t bytes = sizeof(T) * static_cast<size_t>(std::max(n, 0));
      void* p = std::calloc(bytes ? bytes : 1, 1);
      if (!p)
        throw std::bad_alloc();
      return static_cast<T*>(p);
    } else {
      return new T[static_cast<size_t>(n)]();
    }
  }
  static void FreeBlock(T* p)
  {
    if constexpr (Plain)
      std::free(p);
    else
      delete[] p;
  }

  /// The growth itself; the caller holds the mutex. The elements in use are
  /// carried over, the slots after them are fresh.
  void Grow(Integer n)
  {
    const std::int64_t wanted = std::max<std::int64_t>(n, std::int64_t(FSize) + FCapacity);
    const Integer newSize = static_cast<Integer>(std::min<std::int64_t>(wanted, INT32_MAX));
    const Integer keep = FArray ? std::clamp(Count, 0, FSize) : 0;
    T* p;
    if constexpr (Plain) {
      if (FArray) {
        const size_t bytes = sizeof(T) * static_cast<size_t>(std::max(newSize, 1));
        p = static_cast<T*>(std::realloc(FArray, bytes));
        if (!p)
          throw std::bad_alloc();
        if (newSize > keep)
          std::memset(static_cast<void*>(p + keep), 0, sizeof(T) * static_cast<size_t>(newSize - keep));
      } else {
        p = NewBlock(newSize);
      }
    } else {
      p = NewBlock(newSize);
      if (FArray)
        std::copy(FArray, FArray + keep, p);
      FreeBlock(FArray);
    }
    FArray = p;
    FSize = newSize;
  }

  template <bool Form2>
  void WriteBlock(TKmfData& S) const
  {
    S.Write(FSize);
    S.Write(FCapacity);
    S.Write(Count);
    S.Write(Current);
    if (Count < 0 || Count > FSize || FCapacity < 0)
      ArrayDetail::StreamMessage(true);
    // Count elements always follow, so that the stream stays readable: slots
    // the block lacks are written as default elements.
    const Integer stored = FArray ? std::clamp(Count, 0, FSize) : 0;
    for (Integer i = 0; i < Count; ++i) {
      if (i < stored)
        WriteItem<Form2>(S, FArray[i]);
      else
        WriteItem<Form2>(S, T());
    }
  }

  template <bool Form2>
  static void WriteItem(TKmfData& S, const T& x)
  {
    if constexpr (Form2)
      S << x;
    else
      x.toStream(S);
  }

  template <bool Form2>
  void ReadBlock(TKmfData& S)
  {
    const Integer storedSize = S.ReadInteger();
    Count = 0;
    Integer step = S.ReadInteger();
    if (static_cast<UInteger>(step) > MaxStoredStep)
      step = 32;
    FCapacity = step;
    const Integer count = S.ReadInteger();
    Current = S.Version() >= 31 ? S.ReadInteger() : 0;
    if (S.Error())
      return;  // the stream ran out or was damaged before this block

    // The size this array would have after making room for the stored size.
    const bool grows = Form2 ? (!FArray || FSize < storedSize) : FSize < storedSize;
    std::int64_t size = FSize;
    if (grows)
      size = std::max<std::int64_t>(storedSize, std::int64_t(FSize) + FCapacity);
    if (storedSize < 0 || storedSize > TKmfData::MaxStoredCount || count < 0 || count > size) {
      ArrayDetail::StreamMessage(false);
      S.SetError();
      Count = 0;
      return;
    }
    if (count > S.BytesLeft() / TStreamMinBytes<T>::Value) {
      S.SetError();  // cut short: no room in the data for the elements
      Count = 0;
      return;
    }
    if (grows) {
      // A stored size far beyond the elements is not allocated in full.
      const std::int64_t spare = std::max(MaxSpareSlots, FCapacity);
      SetSize(static_cast<Integer>(std::min<std::int64_t>(storedSize, std::int64_t(count) + spare)), false);
    }
    if (count == 0)
      return;
    Count = count;
    for (Integer i = 0; i < count; ++i) {
      if (S.EndOfFile()) {
        Count = 0;
        return;
      }
      if constexpr (Form2)
        S >> FArray[i];
      else
        FArray[i].fromStream(S);
      if (S.ErrorReadFromFileToBufer) {
        Count = 0;
        return;
      }
    }
  }

  std::mutex mtx;
};

/// An array of reals.
using TAReal = TArrayOf<double>;

/// Writing an array with the output operator runs its toStream.
template <typename T>
TKmfData& operator<<(TKmfData& S, const TArrayOf<T>& A)
{
  A.toStream(S);
  return S;
}
/// Reading an array with the input operator runs its fromStream.
template <typename T>
TKmfData& operator>>(TKmfData& S, TArrayOf<T>& A)
{
  A.fromStream(S);
  return S;
}

/// A list of pointers to objects the list owns (null slots allowed). Neither
/// growth, Clear, assignment nor the destructor deletes objects: the owner
/// empties the list with ReleaseItem/Delete first.
template <typename T>
class TArrayOfP : public TArrayOf<T*>
{
public:
  using Base = TArrayOf<T*>;
  TArrayOfP() : Base(16, 16) {}
  ~TArrayOfP() override = default;

  /// Hands the object of slot i back to the caller and removes the slot;
  /// null for an invalid i.
  T* Detach(Integer i)
  {
    if (!this->ValidIndex(i))
      return nullptr;
    T* p = this->Item(i);
    Base::Delete(i);
    return p;
  }
  /// Deletes the object of slot i and leaves the slot null; Count stays.
  void ReleaseItem(Integer i)
  {
    if (!this->ValidIndex(i) || !this->FArray[i])
      return;
    delete this->FArray[i];
    this->FArray[i] = nullptr;
  }
  /// Deletes the object of slot i and removes the slot.
  void Delete(Integer i)
  {
    ReleaseItem(i);
    Detach(i);
  }
};

/// A list of strings.
class TAStr : public TArrayOf<TString>
{
public:
  explicit TAStr(Integer Size = 64) : TArrayOf<TString>(Size, 64) {}
  TAStr(std::initializer_list<TString> L) : TArrayOf<TString>(64, 64)
  {
    for (const TString& s : L)
      Add(s);
  }
  /// Size slots filled from L; a list of another length shows
  /// "Ошибка инициализации" and keeps what it holds.
  TAStr(Integer Size, std::initializer_list<TString> L) : TArrayOf<TString>(Size, 64)
  {
    for (const TString& s : L)
      Add(s);
    if (Count != Size)
      ArrayDetail::InitMessage();
  }
  TAStr(const TAStr&) = default;
  TAStr& operator=(const TAStr&) = default;
  ~TAStr() override = default;
};

/// A two-field record kept in arrays.
template <typename T1, typename T2>
class TPair
{
public:
  using TypePair = TPair<T1, T2>;
  TPair() : V1(), V2() {}
  TPair(const TPair&) = default;
  TPair& operator=(const TPair&) = default;
  virtual ~TPair() = default;
  void Set(const T1& a, const T2& b)
  {
    V1 = a;
    V2 = b;
  }
  bool operator==(const TPair& o) const { return V1 == o.V1 && V2 == o.V2; }

  T1 V1;
  T2 V2;
};
