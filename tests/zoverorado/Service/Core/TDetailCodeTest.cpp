// The detail code: its fields and its stream form.
#include "Service/Core/TDetailCode.h"

#include "Service/Core/KmfData.h"

#include <gtest/gtest.h>

TEST(TDetailCode, FieldsPackIntoOneWord)
{
  TDetailCode code;
  EXPECT_EQ(code.Int(), 0);
  code.Set(307, 2, 1);
  // The detail number takes the upper 16 bits, the copy the next 8 and the suffix the lowest 8.
  // Set takes the suffix before the copy.
  EXPECT_EQ(code.Int(), 307 * 65536 + 1 * 256 + 2);
  EXPECT_EQ(code.DC(), 307);
  EXPECT_EQ(code.Copy(), 1);
  EXPECT_EQ(code.Suffics(), 2);
  EXPECT_TRUE(code.Is(307, 2));
  // With two arguments the copy is ignored; a third one must match it as well.
  EXPECT_FALSE(code.Is(307, 2, 0));
  EXPECT_TRUE(code.Is(307, 2, 1));
  EXPECT_FALSE(code.Is(307, 3));

  // Setters keep the other fields; the top detail numbers stay unsigned.
  code.SetCopy(7);
  code.SetDC(65535);
  EXPECT_EQ(code.DC(), 65535);
  EXPECT_EQ(code.Copy(), 7);
  EXPECT_EQ(code.Suffics(), 2);
  // Only the low 8 bits are kept, so the extra bit of 0x1FF must not spill into the copy.
  code.SetSuffics(0x1FF);
  EXPECT_EQ(code.Suffics(), 0xFF);
  EXPECT_EQ(code.Copy(), 7);

  const TDetailCode other(307, 2);
  EXPECT_EQ(other.Copy(), 0);
  EXPECT_FALSE(other == TDetailCode(307, 3));
  TDetailCode copy = other;
  // Adding 256 raises the copy by one. Is without a copy still matches, while == compares the copy
  // too.
  copy.Int() += 256;
  EXPECT_TRUE(copy.Is(307, 2));
  EXPECT_FALSE(copy == other);
}

TEST(TDetailCode, StreamFormAndTheOldDecimalForm)
{
  struct Case {
    // In the cases for versions 31 and 90 the word is read as decimal: 3070215 splits into 307, 02
    // and 15, and the last two digits are dropped. From 91 on it is kept.
    Integer version;
    Integer word;
    Integer read;  // the word read back
  };
  const Case cases[] = {
      {97, 307 * 65536 + 1 * 256 + 2, 307 * 65536 + 1 * 256 + 2},
      {91, 307 * 10000 + 2 * 100 + 15, 307 * 10000 + 2 * 100 + 15},  // taken unchanged
      {90, 307 * 10000 + 2 * 100 + 15, 307 * 65536 + 2},
      {31, 12 * 10000 + 99, 12 * 65536},
      {90, 5 * 10000 + 1 * 100 + 1 + 256 * 10000, 261 * 65536 + 1},
  };
  for (const Case& c : cases) {
    TKmfData s;
    s.SetVersion(c.version);
    TDetailCode written;
    written.Int() = c.word;
    written.toStream(s);
    EXPECT_EQ(s.CountDataBufer, 4u);
    TDetailCode read;
    read.fromStream(s);
    EXPECT_EQ(read.Int(), c.read) << c.version << " " << c.word;
  }
}
