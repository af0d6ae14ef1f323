// The detail code's stream form.
#include "Service/Core/TDetailCode.h"

#include <cstdint>

#include "Service/Core/KmfData.h"

void TDetailCode::toStream(TKmfData& S) const
{
  S.BlockWrite(reinterpret_cast<const Byte*>(&Code), 4);
}

void TDetailCode::fromStream(TKmfData& S)
{
  Integer word = 0;
  S.BlockRead(reinterpret_cast<Byte*>(&word), 4);
  if (S.Version() > LastDecimalVersion) {
    Code = word;
    return;
  }
  // The old word 1230507 splits into detail 123 and rest 507, which gives suffix 5; the last two
  // digits, 07, are dropped.
  const auto rest = static_cast<std::int16_t>(word % 10000);
  Set(word / 10000, static_cast<Byte>(rest / 100), 0);
}
