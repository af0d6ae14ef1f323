// The chute (`Lotok`): its sizes all come from the die model.
#pragma once

#include "Service/Modeler/drDetail.h"

/// The chute; no fields of its own.
class TLotok : public TDetail
{
public:
  TLotok(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  /// The plate from the rails' entry end to 1 short of the die plate, across
  /// the die plate's width, with four holes on the rails' fastener lines.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail drawing: the plan centred on the plate's length with its
  /// holes and size chains, and the edge view "Вид 2".
  void dr2D() const override;
  /// The die configuration holds no record of the chute: nothing written.
  void toStream(TKmfData& S) const override;
  /// Nothing read; the chute stays as it was.
  void fromStream(TKmfData& S) override;
};
