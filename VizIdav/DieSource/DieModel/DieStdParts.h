// The standard parts the die model instantiates beyond those the
// standard-parts library already builds (the wire spring): its constructor
// and fields. The standard-parts library grows it with its profile and body;
// until it carries it, the die model declares it here.
#pragma once

#include "BaseDet/StdParts1/Clamper.h"
#include "BaseDet/StdParts1/DistanceScrew.h"
#include "BaseDet/StdParts1/LeaderPin.h"
#include "BaseDet/StdParts1/LeaderPinBushing.h"
#include "BaseDet/StdParts1/StopPin.h"
#include "Service/Core/TAdapter.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

class TKmfData;

/// Wire spring of the buffer.
class TWiredSpring : public TDetail
{
public:
  TWiredSpring(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  Real Radius = 0, WireRadius = 0, Height = 0;
};

