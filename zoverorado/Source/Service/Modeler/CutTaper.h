// The sign of a cut's taper.
#pragma once

#include "Service/Core/Types.h"

/// The taper angle, degrees, that makes a cut's opening widen by Degrees
/// away from its sketch plane (a die's clearance zone, relief and knife
/// pocket), for drCutExtrusion of any modeler. A taper angle applies to the
/// extruded body, on the kernel and in the host alike: positive narrows it
/// away from the sketch plane. A cut removes that body, so the opening that
/// widens takes the negative angle.
inline Real WideningCutTaper(Real Degrees) { return -Degrees; }
