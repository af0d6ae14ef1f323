// The standard parts the die model instantiates beyond the pins and cap
// screws of the standard-parts library (springs, distance screws, guide
// pillar and bush, clamps, stop pins): their constructors, fields and
// records in the die document. The standard-parts library grows these
// classes with their catalogue choice, profiles and bodies; until it
// carries them, the die model declares them here.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

class TKmfData;

/// Distance screw of the pressure pad; the outline holds its four positions.
class TDistanceScrew : public TDetail, public TRect2D
{
public:
  TDistanceScrew(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon)
    : TDetail(iId, iM, nullptr, 0, iCon), Execution("", 0, {"Цельный", "Сборный"})
  {
  }

  /// Record: Design (b8), Code (i32), the outline, the sizes (f64) and
  /// Execution (i32). The reader takes the outline from stream version 50,
  /// DepthHole from 45 (else 0) and Execution from 82 (else 0).
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real Radius = 0, Len = 0, CollarHeight = 0, CollarRadius = 0, ThreadLen = 0, ThreadRadius = 0, DepthHole = 0;
  TEnum Execution;  ///< one-piece or assembled
};

/// Wire spring of the buffer.
class TWiredSpring : public TDetail
{
public:
  TWiredSpring(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  Real Radius = 0, WireRadius = 0, Height = 0;
};

/// Guide pillar of the die set; the outline holds its positions.
class TSocketLeaderPin : public TDetail, public TRect2D
{
public:
  TSocketLeaderPin(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement, TConstruktor* iCon)
    : TDetail(iId, iM, iComplement, 0, iCon)
  {
  }

  /// Record: without a complement the outline first (LD.x, RU.y, RU.x,
  /// LD.y), then Design (b8), Code (i32) and the sizes (f64). The reader
  /// takes Key from stream version 49, else 2 FRadius + 1.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real Len = 0, FLen = 0, FRadius = 0, OFLen = 0, OFRadius = 0, Radius = 0, CollarHeight = 0, CollarRadius = 0,
       ThreadRadius = 0, ThreadLen = 0, Key = 0;
};

/// Guide bush of the die set; all eight sizes 0 at construction.
class TSocketLeaderPinBushing : public TDetail
{
public:
  TSocketLeaderPinBushing(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement)
    : TDetail(iId, iM, iComplement, 0, nullptr)
  {
  }

  /// Record: Design (b8), Code (i32) and the eight sizes (f64). The reader
  /// takes GrooveLen above stream version 36, else 0.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real Radius = 0, LPRadius = 0, Len = 0, FLen = 0, LPLen = 0, CollarHeight = 0, CollarRadius = 0, GrooveLen = 0;
};

/// Clamp of the guide pillars.
class TClamper : public TDetail
{
public:
  TClamper(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}
};

/// Mushroom-head stop pin; the outline holds its four positions. The outline
/// and the four sizes are 0 at construction.
class TStopPin : public TDetail, public TRect2D
{
public:
  TStopPin(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon) : TDetail(iId, iM, nullptr, 0, iCon) {}

  /// Record: Design (b8), Code (i32), then RU.x, LD.x, RU.y, LD.y, Radius,
  /// CollarRadius, CollarHeight, Len (f64). The reader takes the outline
  /// from stream version 45 on.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real Radius = 0, CollarRadius = 0, CollarHeight = 0, Len = 0;
};
