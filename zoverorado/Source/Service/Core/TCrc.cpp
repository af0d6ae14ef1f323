// CRC-32 and Adler-32.
#include "Service/Core/TCrc.h"

namespace {

constexpr UInteger AdlerBase = 65521;  // the largest prime below 65536
constexpr UInteger AdlerMax = 5552;    // bytes before the sums must be reduced

}  // namespace

UInteger TCrc::crc32(UInteger crc, const Byte* buf, UInteger len)
{
  if (!buf || len == 0)
    return crc;
  // Undoes the inversion made on return, so a block can continue from the previous block's result.
  crc = ~crc;
  for (UInteger i = 0; i < len; ++i)
    crc = crc_table[(crc ^ buf[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

UInteger TCrc::adler32(UInteger adler, const Byte* buf, UInteger len)
{
  if (!buf || len == 0)
    return adler;
  UInteger a = (adler & 0xFFFF) % AdlerBase, b = (adler >> 16) % AdlerBase;
  while (len > 0) {
    // Within 5552 bytes b cannot overflow 32 bits, provided both sums start below AdlerBase, hence
    // the reduction on entry.
    const UInteger n = len < AdlerMax ? len : AdlerMax;
    len -= n;
    for (UInteger i = 0; i < n; ++i) {
      a += *buf++;
      b += a;
    }
    a %= AdlerBase;
    b %= AdlerBase;
  }
  // From adler 1, the single byte 97 gives a = 98 and b = 98, so 0x00620062.
  return (b << 16) | a;
}
