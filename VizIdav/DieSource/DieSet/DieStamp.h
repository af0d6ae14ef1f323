// The die assembly (detail 0): it inserts the bodies of the present details
// at their places.
#pragma once

#include "Service/Modeler/drDetail.h"

/// The die assembly, on the plain detail base.
class TDieStamp : public TDetail
{
public:
  TDieStamp(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}
};
