// The die-set base (upper and lower base plates) with its standard-size row.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

class TKmfData;

/// The lower and upper bases; the outline is their plan rectangle, mm.
class TDieBase : public TDetail, public TRect2D
{
public:
  TDieBase(TDcDetail iId, TModeler3D* iM);

  /// Record: Code (i32), Design (b8), LD.x, LD.y, RU.x, RU.y (f64), Type
  /// (i32), DnThickness, UpThickness (f64), then BP as 400 raw bytes.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real UpThickness = 0, DnThickness = 0;
  /// The standard row the base was taken from, stored raw (400 bytes); the
  /// GOST 13110-83 and 13112-83 row layouts share it.
  union TBaseParam {
    Real A[50];
  } BP{};
  TEnum Type;  ///< rectangular, or GOST 13110(11)-83 execution 1 or 2
};
