// The strip layout the analyser holds: the strip layout's own class where the
// build has it, otherwise the one field the analyser's operations write.
#pragma once

#if __has_include("VizIdav/Source/StripLayout/TPlaceDetails.h")
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"
#else
#include "Service/Core/Types.h"

/// The strip layout reduced to the lateral offset of the strip, mm (a
/// negative multiple of 50).
struct TPlaceDetails {
  Real DeltaY = -150.0;
};
#endif
