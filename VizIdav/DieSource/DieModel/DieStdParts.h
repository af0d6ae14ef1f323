// The standard parts the die model instantiates.
#pragma once

#include "BaseDet/StdParts1/Clamper.h"
#include "BaseDet/StdParts1/DistanceScrew.h"
#include "BaseDet/StdParts1/LeaderPin.h"
#include "BaseDet/StdParts1/LeaderPinBushing.h"
#include "BaseDet/StdParts1/StopPin.h"
#include "BaseDet/StdParts1/WiredSpring.h"
#include "Service/Core/TAdapter.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

// Gathers the standard parts' headers for the die model and declares TKmfData by name, enough for
// pointers and references to it.
class TKmfData;
