// The chute (`Lotok`): its sizes all come from the die model.
#pragma once

#include "Service/Modeler/drDetail.h"

/// The chute; no fields of its own.
class TLotok : public TDetail
{
public:
  TLotok(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}
};
