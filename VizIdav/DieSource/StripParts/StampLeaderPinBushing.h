// The guide bushings of the die (pillar bush and the plate bushes).
#pragma once

#include "VizIdav/DieSource/DieModel/DieStdParts.h"

/// A guide bushing of the die; the sizes are the guide bush's. Its profile
/// follows the die's FixColumn: 0 pressed in, 1 set in resin (a grooved
/// outer surface), 2 held by clamps (a clamping flange). Sizes in mm.
class TStampLeaderPinBushing : public TSocketLeaderPinBushing
{
public:
  TStampLeaderPinBushing(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement)
    : TSocketLeaderPinBushing(iId, iM, iComplement)
  {
  }

  /// The body: the half profile in a YOZ sketch, turned half a turn and
  /// revolved about its axis, grey, specification section 0. The relief bore
  /// starts 1 short of the collar shoulder (FLen + 1 from the far end).
  /// Nothing without a modeler, for a FixColumn outside 0..2 or when the part
  /// cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail drawing: one view at (0, -50) with the hatched full section
  /// of this bushing's own sizes, its dimensions, the bore's roughness and
  /// two requirement lines. Nothing when the sheet cannot be opened.
  void dr2D() const override;

  /// Draws the profile placed at (mx + Z21 - Z19, my), turned by ma degrees
  /// and scaled by ms: r1 bore radius, r4 body radius, r6 collar radius, Z21
  /// overall length, Z19 fit length, Z20 start of the bore relief counted
  /// from the far end. Profile x runs from the collar face (0) to the far
  /// end (Z21), y is the radius. tl 0 draws the closed upper half and its
  /// axis (a sketch); tl / 10 == 1 the upper half in style tl % 10, == 2 the
  /// lower half in style tl - 20; any other tl the hatched full section.
  /// With isSize the dimensions follow. A FixColumn outside 0..2 draws only
  /// the axis.
  void dr2D_Vtulka_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r1, const Real& r4,
                      const Real& r6, const Real& Z21, const Real& Z19, const Real& Z20, Integer tl,
                      Boolean isSize) const;
  /// The grooved outer line of the resin bushing on the side S (+1 upper,
  /// -1 lower) at radius r4, from the collar shoulder (Z21 - Z19) to the far
  /// end, in style 1: from x = Z21 - Z19, while x < Z21 - 5, a line of 2 and
  /// a half-round groove of radius 1.5 (3 wide), x advancing by 5; then a
  /// straight line to Z21. No groove when Z19 is 5 or less.
  void drCanavka(const Real& r4, Integer S, const Real& Z21, const Real& Z19) const;
  /// Draws the bushing into an assembly view over a cleared region: a group
  /// of the profile 0.001 off the place (code 10, 20 or both by tl / 10) whose
  /// region is cleared, then the profile at the place with tl. No sizes.
  /// Nothing when the detail is absent or there is no modeler.
  void dr2D_VZ(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl) const;

private:
  // The profile with this bushing's own sizes and relief start FLen + 1.
  void OwnProfile(Real mx, Real my, Real ma, Real ms, Integer tl, Boolean isSize) const;
  // The annotations of the detail drawing (tl not 0) and the fuller upper
  // set (tl 0).
  void DrawingSizes(Real r1, Real r4, Real r6, Real Z21, Real Z19) const;
  void HalfSizes(Real r1, Real r4, Real r6, Real Z21, Real Z19, Real Z20) const;
};

/// The drawing of the guide pillar (ColumnDirect).
void dr2D_Kolonka();
/// The body of the guide pillar (ColumnDirect).
void dr3D_Kolonka();
/// The drawings of the three bushings: ColumnPlug, PlugSlabUp, PlugSlabDn.
void dr2D_Vtulka();
