// The die-set plates: the upper and lower die plates (TSlab), the rigid
// stripper (TSlabPress) and the buffer plates (TBufer), with the fields the
// design writes and their records in the die document. Their profiles and
// bodies grow with the die-set builder.
#pragma once

#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

class TKmfData;

/// The upper (Id) and lower (Id2) die plates; the outline is their plan
/// rectangle, mm.
class TSlab : public TDetail, public TRect2D
{
public:
  TSlab(TDcDetail iUp, TDcDetail iDn, TModeler3D* iM) : TDetail(iUp, iM, nullptr, iDn, nullptr) {}

  /// Record: Code (i32), Design (b8), LD.x, LD.y, RU.x, RU.y, UpThickness,
  /// DnThickness (f64).
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real UpThickness = 0, DnThickness = 0;
};

/// The rigid stripper; the outline is its plan rectangle, mm.
class TSlabPress : public TDetail, public TRect2D
{
public:
  TSlabPress(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  /// Record: Code (i32), Design (b8), LD.x, LD.y, RU.x, RU.y, Thickness (f64).
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real Thickness = 0;
};

/// The upper and lower buffer plates; both thicknesses 0 at construction.
class TBufer : public TDetail
{
public:
  TBufer(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement) : TDetail(iId, iM, iComplement, 0, nullptr) {}

  /// Record: Code (i32) and Design (b8) only; the thicknesses are not stored.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real UpThickness = 0, DnThickness = 0;
};
