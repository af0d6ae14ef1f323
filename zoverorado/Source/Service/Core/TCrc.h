// TCrc: CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320) and Adler-32
// (RFC 1950) checksums of byte blocks.
#pragma once

#include <array>

#include "Service/Core/Types.h"

class TCrc
{
public:
  static constexpr std::array<UInteger, 256> MakeCrcTable()
  {
    std::array<UInteger, 256> t{};
    for (UInteger n = 0; n < 256; ++n) {
      UInteger c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }
  /// The CRC-32 table of the reflected polynomial 0xEDB88320, built by the compiler.
  static const std::array<UInteger, 256> crc_table;

  /// Kept for callers that fill the table first; the table is always ready.
  static void generate_crc32_table() {}
  /// The CRC-32 continued from crc (0 for a new computation) over len bytes
  /// at buf; len 0 (or no buf) returns crc.
  static UInteger crc32(UInteger crc, const Byte* buf, UInteger len);
  /// The Adler-32 continued from adler (1 for a new computation) over len
  /// bytes at buf; len 0 (or no buf) returns adler.
  static UInteger adler32(UInteger adler, const Byte* buf, UInteger len);
};

inline constexpr std::array<UInteger, 256> TCrc::crc_table = TCrc::MakeCrcTable();
