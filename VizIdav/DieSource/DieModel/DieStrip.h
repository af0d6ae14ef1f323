// The strip layout and the punch set as the die configuration holds them.
// Both are classes of subsystem 10: the strip layout and the punches.
#pragma once

#include "VizIdav/Source/Punch/TPuansons.h"
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"
