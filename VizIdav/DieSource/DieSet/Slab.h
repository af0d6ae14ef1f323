// The die-set plates: the upper and lower die plates (TSlab), the rigid
// stripper (TSlabPress) and the buffer plates (TBufer), with the fields the
// design writes. Their records, profiles and bodies grow with the die-set
// builder.
#pragma once

#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

/// The upper (Id) and lower (Id2) die plates; the outline is their plan
/// rectangle, mm.
class TSlab : public TDetail, public TRect2D
{
public:
  TSlab(TDcDetail iUp, TDcDetail iDn, TModeler3D* iM) : TDetail(iUp, iM, nullptr, iDn, nullptr) {}

  Real UpThickness = 0, DnThickness = 0;
};

/// The rigid stripper; the outline is its plan rectangle, mm.
class TSlabPress : public TDetail, public TRect2D
{
public:
  TSlabPress(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  Real Thickness = 0;
};

/// The upper and lower buffer plates; both thicknesses 0 at construction.
class TBufer : public TDetail
{
public:
  TBufer(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement) : TDetail(iId, iM, iComplement, 0, nullptr) {}

  Real UpThickness = 0, DnThickness = 0;
};
