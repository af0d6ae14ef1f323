#include <gtest/gtest.h>

#include <vector>

#include "MessageLog.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"

namespace {

const char* const ReadError = "QuvoRivev::  Ошибка чтения потока";
const char* const WriteError = "QuvoRivev::  Ошибка масива при записи потока";

/// The data bytes of a memory stream (without its header).
std::vector<Byte> Data(const TKmfData& k) { return std::vector<Byte>(k.Data(), k.Data() + k.CountDataBufer); }

/// A memory stream over the given 32-bit values, with the given version.
void Load(TKmfData& r, const std::vector<Integer>& v, Integer version = 97)
{
  TKmfData w;
  w.SetVersion(version);
  for (Integer x : v)
    w.Write(x);
  std::vector<Byte> block;
  w.to(block);
  r.from(block);
}

std::vector<int> Values(const TArrayOf<int>& a) { return std::vector<int>(a.begin(), a.end()); }

}  // namespace

TEST(TArrayStream, Form2ExactBytes)
{
  TArrayOf<int> a(64, 64);
  a.Add(7);
  a.Add(8);
  a.Add(9);
  a.Current = 1;
  TKmfData k;
  a.toStream2(k);
  const std::vector<Byte> want = {0x40, 0, 0, 0, 0x40, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0,
                                  7,    0, 0, 0, 8,    0, 0, 0, 9, 0, 0, 0};
  EXPECT_EQ(Data(k), want);

  TKmfData e;
  TArrayOf<int>(4, 4).toStream2(e);
  EXPECT_EQ(e.CountDataBufer, 16u);
}

TEST(TArrayStream, RoundTripBothForms)
{
  TAStr s(4);
  s.Add(TString("один"));
  s.Add(TString(""));
  s.Add(TString("three"));
  s.Current = 2;
  TAReal r(2, 8);
  r.Add(1.5);
  r.Add(-2.25);
  TKmfData w;
  s.toStream(w);  // form 1: the element's own toStream
  w << s;         // the output operator is form 1 too
  r.toStream2(w);
  std::vector<Byte> block;
  w.to(block);

  TKmfData rd;
  rd.from(block);
  TAStr s2, s3;
  TAReal r2;
  s2.fromStream(rd);
  rd >> s3;
  r2.fromStream2(rd);
  EXPECT_FALSE(rd.Error());
  for (const TAStr* t : {&s2, &s3}) {
    ASSERT_EQ(t->Count, 3);
    EXPECT_EQ(t->FSize, 64);  // its own 64 slots were room enough
    EXPECT_EQ(t->FCapacity, 64);
    EXPECT_EQ(t->Current, 2);
    EXPECT_EQ((*t)[0].toUtf8(), "один");
    EXPECT_EQ((*t)[1].toUtf8(), "");
    EXPECT_EQ((*t)[2].toUtf8(), "three");
  }
  ASSERT_EQ(r2.Count, 2);
  EXPECT_EQ(r2[1], -2.25);
  EXPECT_EQ(r2.FSize, 8);  // no storage: the size read and the step read
}

TEST(TArrayStream, Version30HasNoCurrent)
{
  TKmfData r;
  Load(r, {4, 4, 2, 5, 6}, 30);
  ASSERT_EQ(r.Version(), 30);
  TArrayOf<int> a(1, 1);
  a.Current = 9;
  a.fromStream2(r);
  EXPECT_EQ(Values(a), (std::vector<int>{5, 6}));
  EXPECT_EQ(a.Current, 0);
  EXPECT_FALSE(r.Error());
}

TEST(TArrayStream, StoredStepIsClamped)
{
  struct Case {
    Integer stored, read;
  };
  for (const Case& c : {Case{20000, 32}, Case{-5, 32}, Case{10240, 10240}, Case{0, 0}}) {
    TKmfData r;
    Load(r, {2, c.stored, 1, 0, 42});
    TArrayOf<int> a;
    a.fromStream2(r);
    EXPECT_EQ(a.FCapacity, c.read) << c.stored;
    EXPECT_EQ(Values(a), std::vector<int>{42}) << c.stored;
  }
}

// Bad counts: an empty array and the stream's error flag, without allocating
// what the block claims; inconsistent counts also show the reading message.
TEST(TArrayStream, BadCountsGiveEmptyArray)
{
  struct Case {
    std::vector<Integer> block;
    bool message;
    const char* what;
  };
  const std::vector<Case> cases = {
    {{4, 4, -1, 0}, true, "negative count"},
    {{2, 0, 3, 0, 1, 2, 3}, true, "count above the size"},
    {{-1, 4, 0, 0}, true, "negative size"},
    {{0x7FFFFFFF, 4, 1, 0, 5}, true, "absurd size"},
    {{0x40000000, 4, 0x3FFFFFFF, 0, 5}, false, "count beyond the data"},
  };
  for (const Case& c : cases) {
    TMessageLog log;
    TKmfData r;
    Load(r, c.block);
    TArrayOf<int> a;
    a.fromStream2(r);
    EXPECT_EQ(a.Count, 0) << c.what;
    EXPECT_TRUE(r.Error()) << c.what;
    EXPECT_LE(a.FSize, 64) << c.what;
    EXPECT_EQ(log.Texts, c.message ? std::vector<std::string>{ReadError} : std::vector<std::string>{}) << c.what;
  }
}

TEST(TArrayStream, HugeStoredSizeIsNotAllocatedInFull)
{
  TKmfData r;
  Load(r, {0x3FFFFFFF, 16, 2, 0, 5, 6, 77});
  TArrayOf<int> a;
  a.fromStream2(r);
  EXPECT_FALSE(r.Error());
  EXPECT_EQ(Values(a), (std::vector<int>{5, 6}));
  EXPECT_EQ(a.FSize, 2 + 256);
  EXPECT_EQ(r.ReadInteger(), 77);  // the stream stays in step
}

TEST(TArrayStream, CutShortInsideElements)
{
  TMessageLog log;
  TKmfData r;
  Load(r, {4, 4, 3, 0, 7, 8});  // the third element is missing
  TArrayOf<int> a;
  a.fromStream2(r);
  EXPECT_EQ(a.Count, 0);
  EXPECT_TRUE(r.Error());
  EXPECT_TRUE(log.Texts.empty());
}

TEST(TArrayStream, FileFormCutShort)
{
  const std::string name = ::testing::TempDir() + "array_cut.bin";
  {
    TKmfData w;
    ASSERT_TRUE(w.MakeForWrite(TString(name.c_str())));
    for (Integer x : {4, 4, 3, 0, 7, 8})
      w.Write(x);
    w.Close();
  }
  TKmfData r;
  ASSERT_TRUE(r.MakeForRead(TString(name.c_str())));
  TArrayOf<int> a;
  a.fromStream2(r);
  EXPECT_EQ(a.Count, 0);
  EXPECT_TRUE(r.EndOfFile());
  std::remove(name.c_str());
}

// An array whose counts are out of order shows the writing message and still
// writes Count elements, so that the stream stays readable.
TEST(TArrayStream, WriterMessageKeepsBlockReadable)
{
  TMessageLog log;
  TArrayOf<int> a = {1, 2};
  a.FreeMemory();  // Count 2 over no storage
  TKmfData w;
  a.toStream2(w);
  w.Write(Integer(99));
  EXPECT_EQ(log.Texts, std::vector<std::string>{WriteError});
  EXPECT_EQ(w.CountDataBufer, 16u + 8u + 4u);
}

// The reading and writing messages pass through the translation; the
// initialisation message of a string list does not.
TEST(TArrayStream, MessagesAreTranslated)
{
  TMessageLog log;
  TBracketTranslator translator;
  TKmfData r;
  Load(r, {4, 4, -1, 0});
  TArrayOf<int> a;
  a.fromStream2(r);
  TAStr s(3, {TString("a")});
  EXPECT_EQ(log.Texts, (std::vector<std::string>{std::string("[") + ReadError + "]", "Ошибка инициализации"}));
}
