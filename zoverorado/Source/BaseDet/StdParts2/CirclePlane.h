// TCirclePlane: the round plate of a column shank, a disc with a threaded
// centre hole for the shank and four counterbored bolt holes on the column
// shank's bolt circle.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TColumnTail;
class TMTail;

/// Section coordinates: x along the axis from the face x = 0 to the far face
/// x = Thickness, y the radius. Millimetres and degrees. Complement is the
/// column shank (its PlaceRadius and the angles Angle[1..4]), Complement2 the
/// shank (its ThreadRadius and ThreadStep); both are read, never owned.
class TCirclePlane : public TDetail
{
public:
  /// The number of bolt holes, always.
  static constexpr Integer HoleCount = 4;

  TCirclePlane(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon, const TDetail* ColumnTail, const TDetail* MTail);

  /// The part file: the section revolved, then the four counterbored bolt
  /// holes through the plate, which lies between z = -Thickness and 0; grey.
  /// Nothing, and no part document opened, without both complements or when
  /// the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet: the section at (2 Radius + 35, 0), the plan view at
  /// (20, 0), requirement line 28 alone. Nothing, and no sheet opened,
  /// without both complements or when the sheet cannot be opened.
  void dr2D() const override;
  /// Draws nothing.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, Thickness, Radius, BoltRadius, BoltHeadRadius,
  /// BoltHeadLen (45 bytes); the complements are not written.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all: a short or damaged stream
  /// changes nothing and raises the stream's read-error flag.
  void fromStream(TKmfData& S) override;

  /// The section: r85 outer radius, r78 bolt circle radius, r30 thread
  /// radius, r84 counterbore radius, r83 bolt hole radius, y66 thickness,
  /// y69 counterbore depth. tl 0 the closed half contour for a sketch; a tens
  /// digit of 1 or 2 both halves in the style tl % 10 and the hatch; any
  /// other code both halves in the style tl, the two bolt holes the section
  /// plane cuts and the hatch round them. isSize adds the dimensions (the
  /// thread callout only with a shank) and the roughness signs. Nothing when
  /// the control model does not hold the plate's detail.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r85, const Real& r78,
               const Real& r30, const Real& r84, const Real& r83, const Real& y66, const Real& y69, Integer tl,
               Boolean isSize) const;
  /// The plan view: the plate, the centre thread, the four bolt holes at the
  /// column shank's Angle[1..4] with their counterbores, the bolt circle and
  /// the centre lines; with isSize the angle dimensions and the bolt circle's
  /// diameter. y66 and y69 are not read. Nothing without both complements or
  /// when the control model does not hold the plate's detail.
  void dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r85, const Real& r78,
               const Real& r30, const Real& r84, const Real& r83, const Real& y66, const Real& y69, Integer tl,
               Boolean isSize) const;

  /// The column shank, or null.
  const TColumnTail* Column() const;
  /// The shank, or null.
  const TMTail* Shank() const;

  Real Thickness = 0;       ///< length along the axis
  Real Radius = 0;          ///< outer radius
  Real BoltRadius = 0;      ///< radius of the bolt's through hole
  Real BoltHeadRadius = 0;  ///< counterbore radius
  Real BoltHeadLen = 0;     ///< counterbore depth

private:
  /// The section or the plan view with the plate's own sizes.
  void drSection(Real mx, Real my, Integer tl, Boolean isSize) const;
  void drPlan(Real mx, Real my, Integer tl, Boolean isSize) const;
};
