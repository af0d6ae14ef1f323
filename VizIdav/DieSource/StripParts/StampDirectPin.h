// The strip guide pins: four mushroom-head pins at the corners of the
// outline, fixed or spring-loaded.
#pragma once

#include "VizIdav/DieSource/DieModel/DieStdParts.h"

/// The strip guide pins (`DirectPin`), mm; the own sizes start at 0.
class TStampDirectPin : public TStopPin
{
public:
  TStampDirectPin(TDcDetail iId, TModeler3D* iM) : TStopPin(iId, iM, nullptr) {}

  /// The stop pin's record, then Height, HCRadius, HCHeight, HCFitHeight:
  /// 101 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; the outline only from version 45 on. A record
  /// cut short changes nothing.
  void fromStream(TKmfData& S) override;

  Real Height = 0;       ///< depth of the pins' seats
  Real HCRadius = 0;     ///< spring-loaded kind: spigot radius
  Real HCHeight = 0;     ///< spring-loaded kind: spigot length
  Real HCFitHeight = 0;  ///< spring-loaded kind: fit length of the seat
};
