// TBackEjector: the back ejector, four identical pusher rods standing at the
// corners of a rectangle in the plan of the die, and their support, a short
// stepped pin with the rods' collar: one object, two detail numbers (Id the
// rod, Id2 the support), two part files and two sheets.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

/// The rectangle (LD, RU) holds the centres of the four rods in the plan of
/// the die. Rod coordinates: x along the axis from the collar face (x = 0) to
/// the working end (x = Len), y the radius. Millimetres.
class TBackEjector : public TDetail, public TRect2D
{
public:
  /// The overall length of the support that a stream older than version 92
  /// gives, which did not carry it.
  static constexpr Real OldLenOpora = 20;

  TBackEjector(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon, TDcDetail iId2);

  /// The rod's part file (the pusher revolved), then the support's, whether
  /// or not the rod's could be made.
  void dr3D(Integer NumberOfTread) const override;
  /// The rod's sheet: the pusher with its sizes, requirement lines 35, 3
  /// and 39. Nothing when the sheet cannot be opened.
  void dr2D() const override;
  /// With Design set, the four rods as circles of radius Radius at the
  /// rectangle's corners in the colour with a solid pen.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, the rectangle as left, right, upper, lower, then Radius,
  /// CollarHeight, CollarRadius, FitRadius, FitLen, Len, LenOpora (93 bytes).
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all; a stream older than
  /// version 92 carries no LenOpora (85 bytes), which becomes 20. A short or
  /// damaged stream changes nothing and raises the stream's read-error flag.
  void fromStream(TKmfData& S) override;

  /// With Design set, widens G so that it holds the four rods with the
  /// clearance cMinDistBackEjectorBorder round each; otherwise G stays.
  void AddGabIn(TRect2D& G, const Real& cMinDistBackEjectorBorder) const;

  /// The rod: the pusher profile without extension and without flat, the
  /// middle part 0.5 below Radius when FitRadius differs from Radius.
  /// Nothing when the control model does not hold the rod's detail.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// The support's part file: its profile turned by 180 degrees (the body
  /// along -x of the sketch) and revolved; grey. Nothing when the part
  /// cannot be created.
  void dr3D_Opora() const;
  /// The support's sheet: its profile with the sizes, the undercut's detail
  /// view "A" at scale 4, requirement line 1 alone.
  void dr2D_Opora() const;
  /// The support's half-profile: r59 collar radius, r17 body radius, x28
  /// collar height, y77 overall length, from the collar face x = 0. tl 0 the
  /// contour closed along the axis; any other code both halves in the style
  /// tl. isSize adds the callout of the undercut, the dimensions and the
  /// roughness signs. Nothing when the control model does not hold Id2.
  void dr2D_Opora_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r59,
                     const Real& r17, const Real& x28, const Real& y77, Integer tl, Boolean isSize) const;

  Real Radius = 0;        ///< radius of the rod's working end; the support's body radius
  Real CollarHeight = 0;  ///< collar height of the rod and of the support
  Real CollarRadius = 0;  ///< collar radius of the rod and of the support
  Real FitRadius = 0;     ///< radius of the rod's fit section
  Real FitLen = 0;        ///< end of the rod's fit section from the collar face
  Real Len = 0;           ///< the rod's length from the collar face
  Real LenOpora = 0;      ///< the support's overall length
};
