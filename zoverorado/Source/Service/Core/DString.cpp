// TString storage, editing, search, comparison and stream form.
#include "Service/Core/DString.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "Service/Core/KmfData.h"

namespace {

constexpr Integer MinSize = 128;

/// Capacity for newLen characters and the terminator: 128, or newLen + 1
/// rounded up to the next multiple of 128.
Integer WantedSize(Integer newLen)
{
  if (newLen < MinSize)
    return MinSize;
  // The sum is taken in 64 bits so that a length near the Integer limit cannot overflow. A length
  // of 128 gives (128 + 1 + 127) / 128 = 2 blocks, 256 bytes; 255 still fits in 256, and 256 needs
  // 384.
  return static_cast<Integer>(((static_cast<std::int64_t>(newLen) + 1 + MinSize - 1) / MinSize) * MinSize);
}

}  // namespace

Integer TString::CStrLen(const char* s, Integer limit)
{
  // The search covers limit + 1 bytes, so the terminator at position limit is included and that
  // many bytes must be readable. An embedded zero at index 3 of a 10-character text gives 3.
  const void* z = std::memchr(s, 0, static_cast<size_t>(limit) + 1);
  return z ? static_cast<Integer>(static_cast<const char*>(z) - s) : limit;
}

void TString::Allocate(Integer size)
{
  // Overwrites the pointers without freeing them, so the string must own no buffers when this is
  // called.
  Bufer = new TChar[size];
  Bufer[0] = 0;
  SizeBufer = size;
  BufUtf8 = new char[2 * static_cast<size_t>(size)];
  BufUtf8[0] = 0;
  SizeBufUtf8 = 2 * size;
}

TString::TString() { Allocate(MinSize); }

TString::TString(const TString& s) : TString() { Set(s); }

TString::TString(TString&& s) noexcept
  : BufUtf8(s.BufUtf8), Bufer(s.Bufer), Len(s.Len), SizeBufer(s.SizeBufer), SizeBufUtf8(s.SizeBufUtf8),
    WideStr(s.WideStr), SizeWideBufer(s.SizeWideBufer)
{
  // The pointers now belong to the new string; clearing them here keeps the two destructors from
  // freeing the same memory. The source then gets fresh buffers, because the other methods write
  // to Bufer without a null check.
  s.BufUtf8 = nullptr;
  s.Bufer = nullptr;
  s.WideStr = nullptr;
  s.Len = s.SizeBufer = s.SizeBufUtf8 = s.SizeWideBufer = 0;
  // A moved-from string stays valid and empty.
  s.Allocate(MinSize);
}

TString::TString(const char* utf8) : TString() { SetUtf8(utf8); }

TString::TString(const char8_t* utf8) : TString() { SetUtf8(reinterpret_cast<const char*>(utf8)); }

TString::TString(const TWideChar* s) : TString() { Set(s); }

TString::TString(const std::u32string& s) : TString() { Set(s.c_str()); }

TString::~TString()
{
  delete[] BufUtf8;
  delete[] Bufer;
  delete[] WideStr;
}

TString& TString::operator=(const TString& s)
{
  if (this != &s)
    Set(s);
  return *this;
}

TString& TString::operator=(TString&& s) noexcept
{
  if (this != &s) {
    // Swapping frees nothing here: the source takes over this string's old text and buffers and
    // releases them in its own destructor.
    std::swap(BufUtf8, s.BufUtf8);
    std::swap(Bufer, s.Bufer);
    std::swap(Len, s.Len);
    std::swap(SizeBufer, s.SizeBufer);
    std::swap(SizeBufUtf8, s.SizeBufUtf8);
    std::swap(WideStr, s.WideStr);
    std::swap(SizeWideBufer, s.SizeWideBufer);
  }
  return *this;
}

TString& TString::operator=(const char* s)
{
  Set(s);
  return *this;
}

TString& TString::operator=(TChar c)
{
  SetSize(1);
  Bufer[0] = c;
  Bufer[1] = 0;
  Len = 1;
  return *this;
}

TString& TString::operator=(const std::u32string& s)
{
  // A character outside the code page becomes byte 0 in t, and EvaluateLength then cuts the text
  // there.
  TString t(s.c_str());
  t.EvaluateLength();
  Set(t);
  return *this;
}

void TString::SetSize(Integer newLen)
{
  const Integer n = WantedSize(newLen);
  // The buffer only grows. Once growth happens, pointers obtained earlier from PChar or toPChar
  // are dangling. Len is left alone, so the caller sets it after writing.
  if (n <= SizeBufer)
    return;
  TChar* b = new TChar[n];
  if (Len > 0)
    std::memcpy(b, Bufer, static_cast<size_t>(Len));
  b[Len] = 0;
  delete[] Bufer;
  Bufer = b;
  SizeBufer = n;
  delete[] BufUtf8;
  BufUtf8 = new char[2 * static_cast<size_t>(n)];
  BufUtf8[0] = 0;
  SizeBufUtf8 = 2 * n;
}

void TString::Set(const TString& s)
{
  if (this == &s)
    return;
  // Copying stops at the first zero byte: a string of 5 bytes with a zero at index 2 is copied
  // with Len 2. The copy constructor, Swap and copy assignment inherit this.
  const Integer n = CStrLen(s.Bufer, s.Len);
  SetSize(n);
  std::memcpy(Bufer, s.Bufer, static_cast<size_t>(n));
  Bufer[n] = 0;
  Len = n;
}

void TString::Set(const char* s)
{
  if (!s)
    return;
  const size_t n = std::strlen(s);
  if (n >= static_cast<size_t>(std::numeric_limits<Integer>::max() - MinSize))
    throw std::length_error("TString: text too long");
  // The source may lie inside this string's own buffer.
  if (s >= Bufer && s < Bufer + SizeBufer) {
    // Source and target overlap, hence memmove. A tail of the own buffer always fits, so no growth
    // is needed, and n + 1 brings the terminator along.
    std::memmove(Bufer, s, n + 1);
    Len = static_cast<Integer>(n);
    return;
  }
  SetSize(static_cast<Integer>(n));
  std::memcpy(Bufer, s, n + 1);
  Len = static_cast<Integer>(n);
}

void TString::Set(const Byte* B, UInteger count)
{
  if (!B || count == 0)
    return;
  if (count >= static_cast<UInteger>(std::numeric_limits<Integer>::max() - MinSize))
    throw std::length_error("TString: text too long");
  SetSize(static_cast<Integer>(count));
  std::memmove(Bufer, B, count);
  Bufer[count] = 0;
  Len = static_cast<Integer>(count);
}

void TString::Clear()
{
  Len = 0;
  Bufer[0] = 0;
}

void TString::SetLength(Integer NL)
{
  if (NL < 0)
    return;
  if (NL < Len) {
    Len = NL;
    Bufer[Len] = 0;
    return;
  }
  SetSize(NL);
  Len = NL;
  Bufer[Len] = 0;
}

void TString::EvaluateLength()
{
  Len = static_cast<Integer>(std::strlen(Bufer));
}

void TString::Append(const char* s, Integer n)
{
  if (n <= 0)
    return;
  if (s >= Bufer && s < Bufer + SizeBufer) {
    // Appending a part of this very string: copy it before the buffer moves.
    std::string copy(s, static_cast<size_t>(n));
    // The copy lies outside Bufer, so this nested call takes the ordinary path and does not
    // recurse again.
    Append(copy.data(), n);
    return;
  }
  SetSize(Len + n);
  std::memcpy(Bufer + Len, s, static_cast<size_t>(n));
  Len += n;
  Bufer[Len] = 0;
}

void TString::Add(const TString& s) { Append(s.Bufer, CStrLen(s.Bufer, s.Len)); }

void TString::Add(const char* s)
{
  if (s)
    Append(s, static_cast<Integer>(std::strlen(s)));
}

void TString::Add(TChar c)
{
  SetSize(Len + 1);
  Bufer[Len++] = c;
  Bufer[Len] = 0;
}

TString operator+(const TString& A, const TString& B)
{
  TString r(A);
  r.Add(B);
  return r;
}

void TString::Insert(Integer pos, const char* s)
{
  if (!s || !*s)
    return;
  // The text is copied first because s may point into this string, whose bytes are moved or
  // reallocated below.
  const std::string copy(s);
  const Integer n = static_cast<Integer>(copy.size());
  pos = std::clamp(pos, 0, Len);
  SetSize(Len + n);
  // The extra byte moves the terminator too. Inserting "B" at 1 in "ACD" shifts the 3 bytes "CD"
  // and zero by one place.
  std::memmove(Bufer + pos + n, Bufer + pos, static_cast<size_t>(Len - pos) + 1);
  std::memcpy(Bufer + pos, copy.data(), static_cast<size_t>(n));
  Len += n;
}

void TString::Insert(Integer pos, TChar ch)
{
  if (pos >= Len) {
    Add(ch);
    return;
  }
  pos = std::max(pos, 0);
  SetSize(Len + 1);
  std::memmove(Bufer + pos + 1, Bufer + pos, static_cast<size_t>(Len - pos) + 1);
  Bufer[pos] = ch;
  ++Len;
}

void TString::Remove(Integer Position, Integer Count)
{
  if (Position < 0 || Count <= 0 || Position >= Len)
    return;
  // The 64-bit sum lets a caller pass a huge Count to mean "to the end". With Len 5, Position 1
  // and Count 2, the other branch moves 2 bytes from index 3 to 1 and leaves Len 3.
  if (static_cast<std::int64_t>(Position) + Count >= Len) {
    Len = Position;
  } else {
    std::memmove(Bufer + Position, Bufer + Position + Count, static_cast<size_t>(Len - Position - Count));
    Len -= Count;
  }
  Bufer[Len] = 0;
}

TString TString::SubStr(Integer fromIndex, Integer count) const
{
  TString r;
  if (fromIndex < 0 || fromIndex >= Len || count <= 0)
    return r;
  // Taking the minimum against the remaining length avoids adding fromIndex and count, which could
  // overflow.
  const Integer n = std::min(count, Len - fromIndex);
  r.Set(reinterpret_cast<const Byte*>(Bufer + fromIndex), static_cast<UInteger>(n));
  return r;
}

void TString::Swap(TString& s)
{
  TString t(*this);
  Set(s);
  s.Set(t);
}

void TString::RePlace(TChar Source, TChar Dest)
{
  for (Integer i = 0; i < Len; ++i)
    if (Bufer[i] == Source)
      Bufer[i] = Dest;
}

void TString::RePlaceSet(const char* Set, Integer SetCount, Boolean Include, TChar Dest)
{
  for (Integer i = 0; i < Len; ++i) {
    bool inSet = false;
    // A null Set acts as an empty one, so with Include false every character is replaced. With Set
    // "12", Include false and a blank as Dest, "a1b2" becomes " 1 2".
    for (Integer k = 0; Set && k < SetCount; ++k)
      if (Set[k] == Bufer[i]) {
        inSet = true;
        break;
      }
    if (inSet == Include)
      Bufer[i] = Dest;
  }
}

void TString::DeleteBlankFromEnd()
{
  while (Len > 0 && Bufer[Len - 1] == ' ')
    --Len;
  Bufer[Len] = 0;
}

TChar* TString::Duplicate() const
{
  TChar* r = new TChar[static_cast<size_t>(Len) + 1];
  std::memcpy(r, Bufer, static_cast<size_t>(Len) + 1);
  return r;
}

Integer TString::Find(TChar c) const { return Find(c, 0); }

Integer TString::Find(TChar c, Integer FindFromPosition) const
{
  if (FindFromPosition < 0)
    FindFromPosition = 0;
  // The start counts from 0 and the result from 1, so a result can be passed back as the next
  // start: in "abca", Find('a') gives 1 and Find('a', 1) gives 4.
  for (Integer i = FindFromPosition; i < Len; ++i)
    if (Bufer[i] == c)
      return i + 1;
  return 0;
}

Integer TString::RFind(TChar c) const { return RFind(c, Len - 1); }

Integer TString::RFind(TChar c, Integer FindFromPosition) const
{
  // The start is cut to the last character, and an empty string gives 0. To go on leftwards after
  // a result p, start at p - 2.
  for (Integer i = std::min(FindFromPosition, Len - 1); i >= 0; --i)
    if (Bufer[i] == c)
      return i + 1;
  return 0;
}

namespace {

/// Horspool search; returns the 1-based position of the first (or last) match.
Integer Horspool(const TChar* text, Integer n, const TChar* pat, Integer m, bool last)
{
  if (m <= 0 || m > n)
    return 0;
  Integer shift[256];
  std::fill(std::begin(shift), std::end(shift), m);
  // The last pattern byte is left out; otherwise its shift would be 0 and the search could stall.
  // Later positions overwrite earlier ones, keeping the smallest shift: "ABCB" gives A 3, B 2, C 1
  // and 4 for other bytes. The unsigned cast keeps bytes from 0x80 up from becoming negative
  // indices.
  for (Integer i = 0; i < m - 1; ++i)
    shift[static_cast<unsigned char>(pat[i])] = m - 1 - i;
  Integer found = 0;
  for (Integer pos = 0; pos + m <= n;) {
    const TChar lastByte = text[pos + m - 1];
    if (lastByte == pat[m - 1] && std::memcmp(text + pos, pat, static_cast<size_t>(m - 1)) == 0) {
      found = pos + 1;
      if (!last)
        return found;
    }
    // The shift also applies after a match, so overlapping matches count: the last "aa" in "aaaa"
    // is found at 3.
    pos += shift[static_cast<unsigned char>(lastByte)];
  }
  return found;
}

}  // namespace

Integer TString::Find(const TString& S2) const { return Horspool(Bufer, Len, S2.Bufer, S2.Len, false); }

Integer TString::RFind(const TString& S2) const { return Horspool(Bufer, Len, S2.Bufer, S2.Len, true); }

Integer TString::RFind(const TString& S1, const TString& S2) const { return std::max(RFind(S1), RFind(S2)); }

Integer TString::Common(const TString& s, Integer FromPosition) const
{
  Integer k = 0;
  // Both strings are compared at the same index, not from their own starts: "abcd" and "abxd"
  // share 2 characters from 0 and 1 from 3.
  for (Integer i = std::max(FromPosition, 0); i < Len && i < s.Len; ++i, ++k)
    if (Bufer[i] != s.Bufer[i])
      break;
  return k;
}

bool TString::operator==(const TString& s) const
{
  return Len == s.Len && std::memcmp(Bufer, s.Bufer, static_cast<size_t>(Len)) == 0;
}

bool TString::operator<(const TString& s) const
{
  const Integer n = std::min(Len, s.Len);
  const int c = std::memcmp(Bufer, s.Bufer, static_cast<size_t>(n));  // compares as unsigned bytes
  if (c != 0)
    return c < 0;
  // When one text begins with the other, the shorter sorts first: "ab" comes before "abc".
  return Len < s.Len;
}

const TString& GetEmptyStr()
{
  // Being local, the object is built on the first call, so static initialisers in other source
  // files can use it too.
  static const TString empty;
  return empty;
}

// Stream form -------------------------------------------------------------

void TString::toStream(TKmfData& S) const
{
  S.Write(Len);
  S.BlockWrite(reinterpret_cast<const Byte*>(Bufer), static_cast<UInteger>(Len) + 1);
}

void TString::fromStream(TKmfData& S)
{
  const Integer n = S.ReadInteger();
  // The length is checked before any memory is reserved, so a damaged value cannot cause a huge
  // allocation or a read past the data. The terminator counts as well: "abc" needs 4 bytes left.
  if (n < 0 || static_cast<std::int64_t>(n) + 1 > S.BytesLeft() || n > TKmfData::MaxStoredCount) {
    S.SetError();
    Clear();
    return;
  }
  SetLength(n);
  S.BlockRead(reinterpret_cast<Byte*>(Bufer), static_cast<UInteger>(n) + 1);
  // Sets the terminator whatever the last byte read was, as the other methods rely on it.
  Bufer[Len] = 0;
}
