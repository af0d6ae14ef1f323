// TProtectSupport: the protective support, a turned stud with a chamfered
// free end, two wrench flats, a thread relief groove and a threaded end. Its
// profile is drawn by TCommonGeometry::dr2D_LapkaZapobizna_V1.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

/// Profile coordinates: x on the axis with x = 0 at the shoulder where the
/// relief groove begins, the free end face at ThreadLen - Len, the threaded
/// end face at ThreadLen; y the radius. The flats, Key apart and 22 long,
/// are centred LenToKey from the free end face. Millimetres.
class TProtectSupport : public TDetail
{
public:
  /// The chamfer of the free end.
  static constexpr Real EndChamfer = 2;

  TProtectSupport(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  /// The part file: the profile revolved, then the two flats cut across the
  /// whole body; grey. Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet: the profile with its sizes and the section through
  /// the flats, the relief groove's detail view "A" at scale 4; no
  /// requirement lines.
  void dr2D() const override;
  /// Draws nothing.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, ThreadLen, Len, ThreadRadius, Radius, Key, LenToKey (53
  /// bytes).
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all: a short or damaged stream
  /// changes nothing and raises the stream's read-error flag.
  void fromStream(TKmfData& S) override;

  Real ThreadLen = 0;     ///< shoulder to the threaded end face
  Real Len = 0;           ///< overall length
  Real ThreadRadius = 0;  ///< nominal thread radius
  Real Radius = 0;        ///< body radius
  Real Key = 0;           ///< width across the flats
  Real LenToKey = 0;      ///< free end face to the middle of the flats
};
