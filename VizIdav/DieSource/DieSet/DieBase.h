// The die-set base (upper and lower base plates) with its standard-size row.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

class TKmfData;

/// A row of the diagonal-pillar die-set bases (18 values, mm).
struct TBase_13110_83 {
  Real c1, c2, L, B, H, h, A, A1, A2, l, l1, l2, l3, l4, r, r1, r2, m;
};
/// A row of the die-set bases with both pillars on one side (15 values, mm).
struct TBase_13112_83_1 {
  Real c1, c2, L, B, H, h, A, A1, l, l1, l2, r, r1, r2, m;
};
static_assert(sizeof(TBase_13110_83) == 144 && sizeof(TBase_13112_83_1) == 120, "base rows have no padding");

/// The lower and upper bases; the outline is their plan rectangle, mm.
class TDieBase : public TDetail, public TRect2D
{
public:
  TDieBase(TDcDetail iId, TModeler3D* iM);
  /// A copy of B bound to iM (not owned): a build sub-job's private object.
  TDieBase(const TDieBase& B, TModeler3D* iM);

  /// The two build sub-jobs: the lower base (1), the upper base (2).
  Integer CountTread3D() const override { return 2; }
  /// 0: the lower base, then the upper base, on the object's modeler; 1 or
  /// 2: that base alone on a kernel modeler made for the call (its registry
  /// copied from the object's modeler, which is only read); anything else:
  /// nothing. The sizes are the die model's (the global Base's).
  void dr3D(Integer NumberOfTread) const override;
  /// Draws the sheets of the lower and of the upper base.
  void dr2D() const override;
  /// Record: Code (i32), Design (b8), LD.x, LD.y, RU.x, RU.y (f64), Type
  /// (i32), DnThickness, UpThickness (f64), then BP as 400 raw bytes. A
  /// record cut short or a stored Type outside its list is refused: the
  /// object keeps its values and the stream's read error is raised.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  /// The standard variant of the bases: 0 rectangle from the outline; with
  /// diagonal pillars 1 or 2 (execution of Type); with both pillars on the
  /// right 3 or 4; 0 for any other pillar layout.
  Integer IsGOST() const;
  /// Draws the closed plan contour of variant Type (1 diagonal-pillar base,
  /// 2 its flange, 3 one-side-pillar base, 4 its flange) from BP into the
  /// current sketch; variants 1 and 2 in style tl, 3 and 4 in style 1; any
  /// other Type draws nothing.
  void dr2D_V1(Integer Type, Integer tl) const;
  /// The lower base (detail 1) and the upper base (detail 11).
  void dr3D_BaseDn() const;
  void dr3D_BaseUp() const;
  /// The sheets of the lower and of the upper base: the associative view
  /// with the base's sizes, the stepped section A and its view; no
  /// requirements. Nothing for an absent base.
  void dr2D_BaseDn() const;
  void dr2D_BaseUp() const;

  Real UpThickness = 0, DnThickness = 0;
  /// The standard row the base was taken from, stored raw (400 bytes); a row
  /// fills its leading bytes and leaves the rest as they were.
  union TBaseParam {
    TBase_13110_83 B13110;
    TBase_13112_83_1 B13112_1;
    Real P[50];
  } BP{.P = {}};  // every byte of the record: the largest member zeroed
  TEnum Type;  ///< rectangular, or GOST 13110(11)-83 execution 1 or 2
};
