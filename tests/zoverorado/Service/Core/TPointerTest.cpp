/*
 * Checks pointer wrappers, an array of 100 reals and bit-string helpers against small objects that
 * count what is done to them. Ownership shows in a deletion counter, shared ownership in a
 * reference count that must be back at zero when the wrappers leave scope. The array is checked
 * through its stored bytes, then by writing a stream and reading it back. The bit helpers are
 * checked on one- and two-byte strings with values worked out by hand.
 */
#include "Service/Core/TPointer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The counter lives outside the object, so it can still be read after the object is gone; it must
// outlive the object.
struct TObj {
  explicit TObj(int* d) : Deleted(d) {}
  ~TObj() { ++*Deleted; }
  int* Deleted;
};

/// A kernel-like object with a reference count.
struct TRefObj {
  int Refs = 0;
  bool FailAddRef = false;
  bool FailRelease = false;
  void AddRef()
  {
    if (FailAddRef)
      throw std::runtime_error("kernel");
    ++Refs;
  }
  void Release()
  {
    if (FailRelease)
      throw std::runtime_error("kernel");
    --Refs;
  }
};

}  // namespace

TEST(TReferenceOf, OwnedAndBorrowed)
{
  int deleted = 0;
  {
    TObj kept(&deleted);
    TReferenceOf<TObj> borrowed(kept);
    EXPECT_TRUE(borrowed.Exist());
    EXPECT_EQ(&borrowed(), &kept);
    // Freeing a borrowed reference only forgets the address: `kept` lives on the stack, and
    // deleting it would be an error.
    borrowed.Free();
    EXPECT_FALSE(borrowed.Exist());
    EXPECT_EQ(deleted, 0);

    TReferenceOf<TObj> owned(new TObj(&deleted), true);
    owned.Free();
    // The second Free finds nothing left to delete, so the count stays at 1.
    owned.Free();
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(owned.Owner);

    TReferenceOf<TObj> re(new TObj(&deleted), true);
    re.Assign(kept);  // the owned object goes, the new one is borrowed
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(re.Owner);
    EXPECT_EQ(re.Ptr, &kept);
  }
  EXPECT_EQ(deleted, 3);  // only `kept` itself at the end of its scope
}

TEST(TPointerOf, ReferenceCounts)
{
  TRefObj a, b;
  {
    TPointerOf<TRefObj> p(&a);
    EXPECT_EQ(a.Refs, 1);
    TPointerOf<TRefObj> q(p);
    EXPECT_EQ(a.Refs, 2);
    // Assigning a raw pointer takes a reference on b and gives back the one on a, which falls from
    // 2 to 1.
    q = &b;
    EXPECT_EQ(a.Refs, 1);
    EXPECT_EQ(b.Refs, 1);
    TArrayOf<TPointerOf<TRefObj>> list(2, 2);
    list.Add(p);
    list.Add(q);
    EXPECT_EQ(a.Refs, 2);
    TRefObj* out = q.Detach();
    EXPECT_EQ(out, &b);
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(b.Refs, 2);  // list and the detached reference
    // Detach hands its reference to the caller without releasing it; without this call b would end
    // at 1 instead of 0.
    out->Release();
  }
  EXPECT_EQ(a.Refs, 0);
  EXPECT_EQ(b.Refs, 0);
}

TEST(TPointerOf, KernelFailures)
{
  TRefObj bad;
  bad.FailAddRef = true;
  TPointerOf<TRefObj> p(&bad);  // lets go of an object it cannot reference
  EXPECT_TRUE(p.Empty());
  TRefObj noRelease;
  noRelease.FailRelease = true;
  {
    TPointerOf<TRefObj> q(&noRelease);
    q.Release();  // swallowed
    EXPECT_TRUE(q.Empty());
  }
  // The throw comes before the decrement, so the reference taken on construction is still counted.
  EXPECT_EQ(noRelease.Refs, 1);
}

TEST(TArrayOfReal, UnsetValueAndStream)
{
  TArrayOfReal x('X');
  EXPECT_EQ(x.Name, 'X');
  EXPECT_TRUE(x[5].IsUndefined());
  EXPECT_EQ(static_cast<Real>(x[5]), 9999.0);
  // Indexing records the array's name and the index in statics shared by the class; x[5] leaves
  // 'X' and 5.
  EXPECT_EQ(TArrayOfReal::LastName.load(), 'X');
  EXPECT_EQ(TArrayOfReal::LastI.load(), 5);

  TKmfData w;
  w << x;
  ASSERT_EQ(w.CountDataBufer, 800u);
  // The little-endian bytes of the double 9999.0.
  const Byte unset[8] = {0x00, 0x00, 0x00, 0x00, 0x80, 0x87, 0xC3, 0x40};
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(std::memcmp(w.Data() + 8 * i, unset, 8), 0) << i;

  x[0] = 12.5;
  x[99] = -1;
  TKmfData w2;
  x.toStream(w2);
  std::vector<Byte> block;
  w2.to(block);
  TKmfData r;
  r.from(block);
  TArrayOfReal y('Y');
  r >> y;
  EXPECT_EQ(y.Name, 'Y');
  EXPECT_EQ(static_cast<Real>(y[0]), 12.5);
  EXPECT_EQ(static_cast<Real>(y[99]), -1.0);
  EXPECT_TRUE(y[50].IsUndefined());
  y.Init();
  EXPECT_TRUE(y[0].IsUndefined());

  // Too few bytes: the error flag, and the values stay.
  TKmfData s;
  s.fromMemory(block.data(), 256 + 400);
  TArrayOfReal z('Z');
  z.fromStream(s);
  EXPECT_TRUE(s.Error());
  // The first 400 bytes did hold 12.5 for element 0, yet z keeps its unset value: a short block is
  // not applied in part.
  EXPECT_TRUE(z[0].IsUndefined());
}

TEST(TBits, Operations)
{
  // Bit 0 is the lowest bit of the first byte, and bit 8 the lowest of the second.
  Byte b[2] = {0b10100101, 0b00000001};
  EXPECT_EQ(TBits::Get(b, 0), 1);
  EXPECT_EQ(TBits::Get(b, 1), 0);
  EXPECT_EQ(TBits::Get(b, 8), 1);
  TBits::Set(b, 1, true);
  TBits::Set(b, 0, false);
  EXPECT_EQ(b[0], 0b10100110);

  Byte dst[2] = {0, 0};
  Integer src = 6;
  TBits::Copy(dst, 1, b, src, 3);  // bits 6, 7, 8 of b: 0, 1, 1
  EXPECT_EQ(src, 9);
  EXPECT_EQ(dst[0], 0b00001100);
  // Bits 2 and 3 of dst and bits 7 and 8 of b are all 1, though they sit at different offsets and
  // b's pair crosses a byte border.
  EXPECT_TRUE(TBits::Equ(dst, 2, b, 7, 2));
  EXPECT_FALSE(TBits::Equ(dst, 0, b, 7, 2));
  EXPECT_TRUE(TBits::Equ(dst, 0, b, 0, 0));

  Byte r[1] = {0xFF};
  const Byte x1[1] = {0b0110}, x2[1] = {0b0101};
  TBits::Xor(x1, x2, r, 4);
  EXPECT_EQ(r[0], 0xF3);  // only the first four bits change

  Byte rot[2] = {0b00000001, 0b00000100};  // bits 0 and 10 of a 12-bit string
  TBits::Rot_Left(rot, 12, 3);
  EXPECT_EQ(rot[0], 0b00001010);  // 10 + 3 wraps to 1; 0 moves to 3
  // Only the low four bits of the second byte belong to the 12-bit string, hence the mask.
  EXPECT_EQ(rot[1] & 0x0F, 0);
  TBits::Rot_Left(rot, 12, -3);
  EXPECT_EQ(rot[0], 0b00000001);
  EXPECT_EQ(rot[1] & 0x0F, 0b0100);
}
