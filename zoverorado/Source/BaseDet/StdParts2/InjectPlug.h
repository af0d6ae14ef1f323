// TInjectPlug: the plug with a spherical seat, a turned bushing with a
// concave spherical seat at its front face, a conical channel that widens
// from the bottom of the seat towards the far end, a head, a collar and a
// shank below the collar.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TInjectPlug : public TDetail
{
public:
  TInjectPlug(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  /// The taper the part file and the sheet draw the channel with, degrees.
  static constexpr Real Taper = 3.0;

  /// What the profile works out from its sizes (millimetres).
  struct TDerived {
    Real r16 = 0;   ///< shank radius: (x70 - x71) tan 3 + r57 + 2, at least 8
    Real c = 0;     ///< x of the seat sphere's centre on the axis
    Real Hr73 = 0;  ///< radius of the seat's edge at the front face
    Real Hl = 0;    ///< channel radius at the far end, at least 2.1 inside the shank
  };
  /// The derived sizes for seat radius r73, channel radius r57 at the seat's
  /// bottom, overall length x70, seat depth x71 and full taper A (degrees).
  /// Square roots are taken of absolute values: inconsistent sizes give a
  /// distorted but finite outline.
  static TDerived Derive(Real r73, Real r57, Real x70, Real x71, Real A);

  /// The part file: the revolved half-profile with the taper of 3 degrees,
  /// grey. Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet at (Len, -nint(CollarRadius + 20)): the hatched full
  /// section with its sizes, requirement lines 6, 3, 36 and 37.
  void dr2D() const override;
  /// Design, Code, the sizes in declaration order less LenDelta, and
  /// LenDelta last: 85 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all; a stream of version 16 or
  /// below carries the 77 bytes without LenDelta, which is then 0.
  void fromStream(TKmfData& S) override;

  /// The half-profile, millimetres: r73 seat sphere radius, r57 channel
  /// radius at the seat's bottom, r56 collar radius, r5 head radius, x69
  /// shank length below the collar, x70 overall length, x3 collar height,
  /// x71 seat depth, A full taper of the channel (degrees). The front face
  /// lies at x = 0 and the far end at -x70 of the part; the collar's lower
  /// face (x = x69 - x70) is put at the placement. tl: tens digit 1 the
  /// upper half, 2 the mirrored half, in the style tl % 10; otherwise the
  /// upper half and, for a drawing (tl not 0), the mirrored half, one hatch
  /// (45 degrees, step 3) and the seat sphere's trace across the channel.
  /// isSize adds the dimensions, callouts and roughness signs.
  void dr2D_V1(Real mx, Real my, Real ma, Real mm, Real r73, Real r57, Real r56, Real r5, Real x69, Real x70,
               Real x3, Real x71, Integer tl, Boolean isSize, Real A) const;

  Real FitLen = 0;        ///< length of the shank below the collar
  Real LenDelta = 0;      ///< kept in the record only
  Real Len = 0;           ///< overall length
  Real SphereRadius = 0;  ///< radius of the spherical seat
  Real SphereLen = 0;     ///< depth of the seat from the front face
  Real MFitRadius = 0;    ///< kept in the record only
  Real BFitRadius = 0;    ///< radius of the head between the collar and the front face
  Real TPARadius = 0;     ///< radius of the channel at the bottom of the seat
  Real CollarHeight = 0;  ///< axial height of the collar
  Real CollarRadius = 0;  ///< outer radius of the collar

private:
  /// The profile with the plug's own sizes.
  void drOwn(Integer tl, Boolean isSize) const;
};
