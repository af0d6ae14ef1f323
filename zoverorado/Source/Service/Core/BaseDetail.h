// TBaseDetail: the standard-part code of a detail (catalogue family, size row
// and, for rivev-base plates, thickness row).
#pragma once

#include "Service/Core/Types.h"

/// The standard-part code of a detail. ID 0 means no standard part.
struct TBaseDetail {
  /// The catalogue family id.
  Integer ID = 0;
  /// The size row of the family's parameter table, counted from 1; for a
  /// rivev-base plate the thickness index 0..10.
  Integer Index = -1;
  /// The row of a rivev-base family's thickness table; -1 when there is none.
  Integer Index2 = -1;

  bool operator==(const TBaseDetail&) const = default;
};
