// The texts the detail drawings quote by number: the lines of technical
// requirements written under a drawing (TDemStr) and the tolerance texts
// written after the value of a dimension (Qual). Both are in the host's text
// markup and pass to the host unchanged.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

/// The 41 lines of technical requirements, counted from 0 (line 0 is the
/// empty line a drawing passes where it writes fewer lines). Built on the
/// first use and never changed afterwards; an index outside 0..40 gives the
/// empty line.
struct TDemStrTable {
  static constexpr Integer Count = 41;
  const TString& operator[](Integer i) const;
};

/// The six tolerance texts of dimensions ("&03~0,1" ...), counted from 0
/// (entry 0 is empty). Built on the first use; an index outside 0..5 gives
/// the empty text.
struct TQualTable {
  static constexpr Integer Count = 6;
  const TString& operator[](Integer i) const;
};

inline constexpr TDemStrTable TDemStr{};
inline constexpr TQualTable Qual{};
