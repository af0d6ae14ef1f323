// Numbered-size arrays, bit strings and raw stream blocks.
#include "Service/Core/TPointer.h"

#include <cstring>
#include <vector>

// Implements numbered sizes with an unset marker, bit strings over byte arrays and plain stream
// blocks. Reading an element takes two steps that share LastName and LastI: the index operator
// records letter and index, then the conversion to Real reports them if the value is unset and
// tracing is active. TBits works bit by bit through Get and Set, so positions need not fall on
// byte boundaries.
std::atomic<TChar> TArrayOfReal::LastName{0};
std::atomic<Integer> TArrayOfReal::LastI{0};

TArrayOfReal::TDebugReal::operator const Real&() const
{
  if (Value == ChaosValue && TDebug::Instance().Active()) {
    TString t("Не задан размер ");
    t.Add(LastName.load(std::memory_order_relaxed));
    t.Add(TString(LastI.load(std::memory_order_relaxed)));
    TDebug::Instance().Output(t);
  }
  return Value;
}

TArrayOfReal::TArrayOfReal(TChar iName) : Name(iName) { Init(); }

void TArrayOfReal::Init()
{
  for (TDebugReal& e : A)
    e.Value = ChaosValue;
}

void TArrayOfReal::toStream(TKmfData& S) const
{
  for (const TDebugReal& e : A)
    S.Write(e.Value);
}

void TArrayOfReal::fromStream(TKmfData& S)
{
  // All 800 bytes must be there before the first read, so a short stream cannot leave the array
  // half filled.
  if (S.Error() || S.BytesLeft() < std::int64_t(sizeof(Real)) * MaxIndex) {
    S.SetError();
    return;
  }
  for (TDebugReal& e : A)
    S.Read(e.Value);
}

TKmfData& operator<<(TKmfData& S, const TArrayOfReal& A)
{
  A.toStream(S);
  return S;
}

TKmfData& operator>>(TKmfData& S, TArrayOfReal& A)
{
  A.fromStream(S);
  return S;
}

// Bits --------------------------------------------------------------------

Integer TBits::Get(const Byte* B, Integer Pos) { return (B[Pos / 8] >> (Pos % 8)) & 1; }

void TBits::Set(Byte* B, Integer Pos, Boolean State)
{
  // Position 10 is byte 1, mask 4.
  const Byte mask = static_cast<Byte>(1u << (Pos % 8));
  if (State)
    B[Pos / 8] |= mask;
  else
    B[Pos / 8] &= static_cast<Byte>(~mask);
}

void TBits::Copy(Byte* Dst, Integer DstPos, const Byte* Src, Integer& SrcPos, Integer Count)
{
  for (Integer i = 0; i < Count; ++i)
    Set(Dst, DstPos + i, Get(Src, SrcPos + i) != 0);
  if (Count > 0)
    SrcPos += Count;
}

Boolean TBits::Equ(const Byte* B1, Integer P1, const Byte* B2, Integer P2, Integer Count)
{
  for (Integer i = 0; i < Count; ++i)
    if (Get(B1, P1 + i) != Get(B2, P2 + i))
      return false;
  return true;
}

// R may be B1 or B2, as each bit is read before that position is written.
void TBits::Xor(const Byte* B1, const Byte* B2, Byte* R, Integer Size)
{
  for (Integer i = 0; i < Size; ++i)
    Set(R, i, (Get(B1, i) ^ Get(B2, i)) != 0);
}

void TBits::Rot_Left(Byte* B, Integer Size, Integer Count)
{
  if (Size <= 0)
    return;
  // Brings Count into 0..Size-1: for Size 10, a Count of -1 becomes 9.
  const Integer shift = ((Count % Size) + Size) % Size;
  if (shift == 0)
    return;
  // A copy is needed because the loop overwrites bits it has yet to move; 10 bits take 2 bytes.
  std::vector<Byte> old(B, B + (Size + 7) / 8);
  for (Integer p = 0; p < Size; ++p)
    Set(B, (p + shift) % Size, Get(old.data(), p) != 0);
}

// Raw blocks --------------------------------------------------------------

UInteger StreamBlockRead(TKmfData& S, void* P, UInteger Count) { return S.BlockRead(static_cast<Byte*>(P), Count); }

void StreamBlockWrite(TKmfData& S, const void* P, UInteger Count) { S.BlockWrite(static_cast<const Byte*>(P), Count); }
