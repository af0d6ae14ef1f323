// The strip guide pins of the die: four pins at the corners of the part
// zone when pins guide the strip. The pin class itself sits with the
// standard parts, whose punch-holder fixing pins draw its profile too.
#pragma once

#include "BaseDet/StdParts1/StampDirectPin.h"

/// The detail drawing of the die's guide pins (DirectPin).
void dr2D_FiksatorPolosy();
/// The part of the die's guide pins (DirectPin).
void dr3D_FiksatorPolosy();
