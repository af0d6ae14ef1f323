// TRepairBolt: the repair bolt; it keeps and stores its sizes only.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TRepairBolt : public TDetail
{
public:
  TRepairBolt(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  void dr3D(Integer) const override {}
  void dr2D() const override {}
  void Show(TGImage&, UInteger) const override {}
  /// Design and the six sizes, without Code: 49 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all; Code stays as it was.
  void fromStream(TKmfData& S) override;

  Real X = 0;            ///< position of the bolt
  Real Depth = 0;        ///< depth
  Real Len = 0;          ///< length
  Real Radius = 0;       ///< radius
  Real UpperLen = 0;     ///< length of the upper part
  Real UpperRadius = 0;  ///< radius of the upper part
};
