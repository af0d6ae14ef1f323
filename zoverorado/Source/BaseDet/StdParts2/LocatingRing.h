// TLocatingRing: a turned locating ring fixed by up to five bolts, made
// together with a disc of its outer radius and thickness through which the
// four columns of a column shank pass: one object, two detail numbers, two
// part files and two sheets.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TColumnTail;
class TContDrawing;
class THole3DParam;

/// Section coordinates: x along the axis from the near face x = 0 to the far
/// face x = Thickness, y the radius. Millimetres and degrees. Id is the
/// ring, Id2 the disc; the column shank (Complement) is read, never owned.
class TLocatingRing : public TDetail
{
public:
  /// The number of FixAngle entries.
  static constexpr Integer MaxCountFix = 5;

  TLocatingRing(TDcDetail iId, TDcDetail iId2, TModeler3D* iM, TConstruktor* iCon, const TColumnTail* iColumn);

  /// The ring's part file, then the disc's; a part that cannot be created is
  /// skipped alone.
  void dr3D(Integer NumberOfTread) const override;
  /// The ring's sheet, then the disc's; a sheet that cannot be opened is
  /// skipped alone.
  void dr2D() const override;
  /// With Design set, a circle of radius FixBoltRadius at each bolt.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, the thirteen sizes from Thickness to FixBoltHeadLen,
  /// CountFix and the five bolt angles (153 bytes).
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all: a short or damaged stream,
  /// or a CountFix outside 0..5, changes nothing and raises the stream's
  /// read-error flag.
  void fromStream(TKmfData& S) override;

  /// The ring's section: RBase base step radius, RTpa outer radius, iR bore
  /// radius, t where the bore's cone starts, a the cone's angle (90: none),
  /// sh base step length, T thickness, r10 bolt circle radius, r52 bolt hole
  /// radius, r53 counterbore radius, r8 pin radius (not read), x66
  /// counterbore depth. tl as TContDrawing::drContBlock; a tens digit of 1,
  /// 2 or 3 adds the bolt hole and hatch of the half drawn (3: both). isSize
  /// adds the dimensions and roughness signs. Reads no field.
  void dr2D_LocatingRing_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& RBase,
                            const Real& RTpa, const Real& iR, const Real& t, const Real& a, const Real& sh,
                            const Real& T, const Real& r10, const Real& r52, const Real& r53, const Real& r8,
                            const Real& x66, Integer tl, Boolean isSize) const;
  /// A plan contour of the part Det (Id the ring, otherwise the disc) into
  /// the current sketch: nCont 1 the disc's half-profile, 2 the through
  /// holes (bolts, pins when BaseThickness is 0, the columns on the disc;
  /// nothing without a column shank), 3 the counterbores.
  void dr2D_Vo(const Real& mx, const Real& my, const Real& ma, const Real& ms, TDcDetail Det, Integer nCont) const;
  /// The plan view of the part Det: outer circles, bore, bolt and pin holes,
  /// the disc's column holes, with isSize their dimensions. Nothing without
  /// a column shank.
  void dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& mm, TDcDetail Det, Integer tl,
               Boolean isSize) const;

  /// The column shank, or null.
  const TColumnTail* Column() const;
  /// The number of bolts in use (0 to 5).
  Integer UsedCountFix() const
  {
    return CountFix < 0 ? 0 : (CountFix > MaxCountFix ? MaxCountFix : CountFix);
  }

  Real Thickness = 0;           ///< thickness of the ring and of the disc
  Real Radius = 0;              ///< outer radius of the ring and of the disc
  Real BaseRadius = 0;          ///< radius of the base step; Radius: none
  Real BaseThickness = 0;       ///< length of the base step; 0: none, and the pins are present
  Real InRadius = 0;            ///< bore radius
  Real InThickness = 0;         ///< kept in the record only
  Real InAngle = 0;             ///< kept in the record only
  Real FixRadius = 0;           ///< bolt circle radius (bolts and pins)
  Real PinRadius = 0;           ///< pin hole radius
  Real PinAngle = 0;            ///< first pin; the second at PinAngle + 180
  Real FixBoltRadius = 0;       ///< bolt radius; its hole is 0.5 larger
  Real FixBoltHeadRadius = 0;   ///< counterbore radius
  Real FixBoltHeadLen = 0;      ///< counterbore depth
  Integer CountFix = 0;         ///< bolts, 0 to 5
  Real FixAngle[MaxCountFix] = {};  ///< bolt angles

private:
  /// The disc's half-profile from (0, r52) as a node list.
  void MakeDiscContour(TContDrawing& NC, Real r52) const;
  /// The disc's section on its sheet: both halves, each hatched round the
  /// bolt hole that the section plane cuts, with isSize the thickness and
  /// the outer diameter.
  void drDiscSection(Boolean isSize) const;
  /// The point at Angle degrees on the circle of radius R.
  static Real Cx(Real R, Real Angle);
  static Real Cy(Real R, Real Angle);
};
