// Round trips through the memory form of the binary stream.
#pragma once

#include "Service/Core/KmfData.h"

#include <vector>

/// Hands what W wrote to R as a stored block would be, optionally as an
/// older stream version.
inline void Reload(const TKmfData& W, TKmfData& R, Integer version = 0)
{
  std::vector<Byte> block;
  W.to(block);
  R.from(block);
  if (version)
    R.SetVersion(version);
}
