/*
 * Compares CRC-32 and Adler-32 with known results and a simple reference, and checks that data
 * given in pieces yields the same sum as the whole.
 */
#include "Service/Core/TCrc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const Byte* B(const char* s) { return reinterpret_cast<const Byte*>(s); }

}  // namespace

TEST(TCrc, KnownValues)
{
  TCrc::generate_crc32_table();
  EXPECT_EQ(TCrc::crc_table[1], 0x77073096u);
  EXPECT_EQ(TCrc::crc32(0, B("123456789"), 9), 0xCBF43926u);
  // No bytes means the running value comes back unchanged; for Adler-32 the pointer may then be
  // null.
  EXPECT_EQ(TCrc::crc32(0x1234, B("x"), 0), 0x1234u);
  EXPECT_EQ(TCrc::adler32(1, B("abc"), 3), 0x024D0127u);
  EXPECT_EQ(TCrc::adler32(1, B("Wikipedia"), 9), 0x11E60398u);
  EXPECT_EQ(TCrc::adler32(7, nullptr, 0), 7u);
}

TEST(TCrc, ContinuesAcrossPieces)
{
  // 20000 bytes of 0xFF push Adler-32's sums past the point where they must
  // be reduced; a byte-by-byte reference reduces every step.
  std::vector<Byte> data(20000, 0xFF);
  // Varying every seventh byte makes the sums depend on position.
  for (size_t i = 0; i < data.size(); i += 7)
    data[i] = static_cast<Byte>(i);
  UInteger a = 1, b = 0;
  for (Byte c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  const UInteger whole = TCrc::adler32(1, data.data(), static_cast<UInteger>(data.size()));
  EXPECT_EQ(whole, (b << 16) | a);
  // The first piece's result is the start value for the second.
  EXPECT_EQ(TCrc::adler32(TCrc::adler32(1, data.data(), 6000), data.data() + 6000, 14000), whole);
  const UInteger crc = TCrc::crc32(0, data.data(), 20000);
  EXPECT_EQ(TCrc::crc32(TCrc::crc32(0, data.data(), 3), data.data() + 3, 19997), crc);
}
