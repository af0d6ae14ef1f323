// The standard parts the die model instantiates beyond those the
// standard-parts library already builds (springs, guide pillar and bush,
// clamps): their constructors, fields and
// records in the die document. The standard-parts library grows these
// classes with their catalogue choice, profiles and bodies; until it
// carries them, the die model declares them here.
#pragma once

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

/// Clamp of the guide pillars.
class TClamper : public TDetail
{
public:
  TClamper(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}
};
