// TDetailCode: the identifier of a body in an assembly (detail number, copy
// index, suffix in one 32-bit word) and its stream form.
#pragma once

#include "Service/Core/Types.h"

class TKmfData;

/// One 32-bit word: bits 0-7 the suffix (sub-detail number), bits 8-15 the
/// copy index (0 for the first body of a detail and suffix in the list of
/// assembly bodies, then 1, 2 ...), bits 16-31 the detail number (0 to
/// 65535). So a code is detail * 65536 + copy * 256 + suffix; a new code is 0.
class TDetailCode
{
public:
  TDetailCode() = default;
  TDetailCode(const TDetailCode&) = default;
  /// The whole word as it stands (detail << 16 | copy << 8 | suffix), as
  /// records and modelers pass codes.
  TDetailCode(Integer code) : Code(code) {}
  /// Detail and suffix, copy 0.
  TDetailCode(Integer detail, Integer suffics) { Set(detail, suffics, 0); }
  TDetailCode& operator=(const TDetailCode&) = default;

  /// The detail number.
  Integer DC() const { return static_cast<Integer>(static_cast<UInteger>(Code) >> 16); }
  Byte Suffics() const { return static_cast<Byte>(Code & 0xFF); }
  Byte Copy() const { return static_cast<Byte>((Code >> 8) & 0xFF); }
  /// Each setter keeps the other fields; values are cut to their field's width.
  void SetDC(Integer detail) { Put(16, 0xFFFF, detail); }
  void SetSuffics(Integer suffics) { Put(0, 0xFF, suffics); }
  void SetCopy(Integer copy) { Put(8, 0xFF, copy); }
  void Set(Integer detail, Integer suffics, Integer copy)
  {
    Code = 0;
    SetDC(detail);
    SetSuffics(suffics);
    SetCopy(copy);
  }
  /// The whole word.
  Integer& Int() { return Code; }
  Integer Int() const { return Code; }

  /// Whole words equal.
  bool operator==(const TDetailCode& D) const { return Code == D.Code; }
  bool operator!=(const TDetailCode& D) const { return Code != D.Code; }
  /// Detail and suffix equal; the copy index is not looked at.
  Boolean Is(Integer detail, Integer suffics) const
  {
    return DC() == (detail & 0xFFFF) && Suffics() == (suffics & 0xFF);
  }
  /// Detail, suffix and copy index equal.
  Boolean Is(Integer detail, Integer suffics, Integer copy) const
  {
    return Is(detail, suffics) && Copy() == (copy & 0xFF);
  }

  /// The word as 4 raw little-endian bytes.
  void toStream(TKmfData& S) const;
  /// Reads 4 raw bytes. Streams of version 90 and lower hold the old decimal
  /// form (detail * 10000 + suffix * 100 + two dropped digits), which is
  /// converted; the copy index is then 0.
  void fromStream(TKmfData& S);

  /// The last stream version that holds the decimal form.
  static constexpr Integer LastDecimalVersion = 90;

  Integer Code = 0;

private:
  void Put(Integer shift, UInteger mask, Integer value)
  {
    const UInteger word = static_cast<UInteger>(Code) & ~(mask << shift);
    Code = static_cast<Integer>(word | ((static_cast<UInteger>(value) & mask) << shift));
  }
};
