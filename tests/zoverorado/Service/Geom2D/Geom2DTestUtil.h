// Helpers of the plane geometry tests: round trips through the memory form
// of the binary stream, and readable texts in failure messages.
#pragma once

#include "Service/Core/KmfData.h"

#include <ostream>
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

/// Texts in failure messages as UTF-8.
inline void PrintTo(const TString& s, std::ostream* os) { *os << '"' << s.toUtf8() << '"'; }
