// Holders (TReferenceOf, TPointerOf), the numbered-size array TArrayOfReal,
// bit strings (TBits) and raw stream block forwarders.
#pragma once

#include <atomic>
#include <utility>

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TDebug.h"

/// A pointer that records whether it owns its object. Not copyable: an
/// owning holder deletes its object exactly once.
template <typename T>
class TReferenceOf
{
public:
  TReferenceOf() = default;
  /// Takes the pointer; with iOwner the holder deletes it.
  TReferenceOf(T* p, Boolean iOwner) : Owner(iOwner), Ptr(p) {}
  /// Borrows the object (not owned).
  explicit TReferenceOf(T& r) : Owner(false), Ptr(&r) {}
  TReferenceOf(const TReferenceOf&) = delete;
  TReferenceOf& operator=(const TReferenceOf&) = delete;
  TReferenceOf(TReferenceOf&& o) noexcept : Owner(std::exchange(o.Owner, false)), Ptr(std::exchange(o.Ptr, nullptr)) {}
  TReferenceOf& operator=(TReferenceOf&& o) noexcept
  {
    if (this != &o) {
      Free();
      Owner = std::exchange(o.Owner, false);
      Ptr = std::exchange(o.Ptr, nullptr);
    }
    return *this;
  }
  ~TReferenceOf() { Free(); }

  /// Deletes an owned object; then the holder is empty and owns nothing.
  void Free()
  {
    if (Owner && Ptr)
      delete Ptr;
    Owner = false;
    Ptr = nullptr;
  }
  /// Free, then borrow r.
  void Assign(T& r)
  {
    Free();
    Ptr = &r;
  }
  /// Free, then take p (owned when iOwner).
  void Assign(T* p, Boolean iOwner)
  {
    if (p == Ptr && p) {
      Owner = iOwner;
      return;
    }
    Free();
    Ptr = p;
    Owner = iOwner;
  }

  Boolean Exist() const { return Ptr != nullptr; }
  explicit operator bool() const { return Ptr != nullptr; }
  T& operator()() const { return *Ptr; }
  T* operator->() const { return Ptr; }
  operator T*() const { return Ptr; }

  Boolean Owner = false;
  T* Ptr = nullptr;
};

/// A holder of a reference-counted kernel object (T offers AddRef and
/// Release). Holding an object keeps one kernel reference on it.
template <typename T>
class TPointerOf
{
public:
  TPointerOf() = default;
  /// Takes p and adds a reference.
  TPointerOf(T* p) : PRefObj(p) { AddRef(); }
  TPointerOf(const TPointerOf& o) : PRefObj(o.PRefObj) { AddRef(); }
  TPointerOf(TPointerOf&& o) noexcept : PRefObj(std::exchange(o.PRefObj, nullptr)) {}
  ~TPointerOf() { Release(); }

  /// Releases the held object and takes p with a reference.
  TPointerOf& operator=(T* p)
  {
    if (p != PRefObj) {
      Release();
      PRefObj = p;
      AddRef();
    }
    return *this;
  }
  TPointerOf& operator=(const TPointerOf& o) { return *this = o.PRefObj; }
  TPointerOf& operator=(TPointerOf&& o) noexcept
  {
    if (this != &o) {
      Release();
      PRefObj = std::exchange(o.PRefObj, nullptr);
    }
    return *this;
  }

  /// Adds a kernel reference to the held object. When the kernel fails, the
  /// trace gets "Error PRefObj" and the holder lets go of the object.
  void AddRef()
  {
    if (!PRefObj)
      return;
    try {
      PRefObj->AddRef();
    } catch (...) {
      TDebug::Instance().AOutput(TString("Error PRefObj"));
      PRefObj = nullptr;
    }
  }
  /// Empties the holder and releases the object's kernel reference; a kernel
  /// failure there is swallowed.
  void Release()
  {
    T* p = std::exchange(PRefObj, nullptr);
    if (!p)
      return;
    try {
      p->Release();
    } catch (...) {
    }
  }
  /// Same as assigning p.
  void Set(T* p) { *this = p; }
  T* Get() const { return PRefObj; }
  /// Hands the object out without releasing it; the holder becomes empty.
  T* Detach() { return std::exchange(PRefObj, nullptr); }
  Boolean Empty() const { return PRefObj == nullptr; }
  explicit operator bool() const { return PRefObj != nullptr; }
  operator T*() const { return PRefObj; }
  T* operator->() const { return PRefObj; }

  T* PRefObj = nullptr;
};

/// A fixed array of 100 numbered sizes with a one-letter name (X, Y, Z, R of
/// the die model). An element never set holds ChaosValue (9999).
class TArrayOfReal
{
public:
  static constexpr Real ChaosValue = 9999.0;
  static constexpr Integer MaxIndex = 100;

  /// One numbered size.
  struct TDebugReal {
    Real Value;
    TDebugReal& operator=(Real v)
    {
      Value = v;
      return *this;
    }
    Boolean IsUndefined() const { return Value == ChaosValue; }
    /// The value; reading an unset one is traced with the array letter and
    /// index accessed last.
    operator const Real&() const;
  };

  /// Every element ChaosValue.
  explicit TArrayOfReal(TChar iName);
  /// Sets every element to ChaosValue again.
  void Init();
  /// Element i (0..99, unchecked); records Name and i as accessed last.
  TDebugReal& operator[](Integer i)
  {
    LastName.store(Name, std::memory_order_relaxed);
    LastI.store(i, std::memory_order_relaxed);
    return A[i];
  }
  const TDebugReal& operator[](Integer i) const { return const_cast<TArrayOfReal&>(*this)[i]; }

  /// The 100 values as 800 bytes of IEEE doubles, nothing else.
  void toStream(TKmfData& S) const;
  /// Reads the 800 bytes; a stream with fewer bytes left sets its error flag
  /// and leaves the values unchanged.
  void fromStream(TKmfData& S);

  TDebugReal A[MaxIndex];
  TChar Name;

  /// The letter and index of the element accessed last (shared by all arrays;
  /// written from worker threads too).
  static std::atomic<TChar> LastName;
  static std::atomic<Integer> LastI;
};

TKmfData& operator<<(TKmfData& S, const TArrayOfReal& A);
TKmfData& operator>>(TKmfData& S, TArrayOfReal& A);

/// Bit strings over byte arrays: bit n is in byte n / 8 at weight 2^(n % 8).
struct TBits {
  /// Bit Pos (0 or 1).
  static Integer Get(const Byte* B, Integer Pos);
  static void Set(Byte* B, Integer Pos, Boolean State);
  /// Copies Count bits from Src at SrcPos to Dst at DstPos one by one;
  /// SrcPos advances by Count.
  static void Copy(Byte* Dst, Integer DstPos, const Byte* Src, Integer& SrcPos, Integer Count);
  /// True when Count bits agree (true for Count < 1).
  static Boolean Equ(const Byte* B1, Integer P1, const Byte* B2, Integer P2, Integer Count);
  /// R's first Size bits := B1 xor B2.
  static void Xor(const Byte* B1, const Byte* B2, Byte* R, Integer Size);
  /// Rotates the first Size bits by Count steps toward higher positions
  /// (bit p moves to (p + Count) mod Size); a negative Count rotates back.
  static void Rot_Left(Byte* B, Integer Size, Integer Count);
};

/// The stream's raw block read and write.
UInteger StreamBlockRead(TKmfData& S, void* P, UInteger Count);
void StreamBlockWrite(TKmfData& S, const void* P, UInteger Count);
