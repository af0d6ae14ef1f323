// The pilot: a turned pin with a conical nose that finds the strip's holes,
// and the profile of a punch that carries one.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Modeler/drDetail.h"

/// `Vlovluvach`: pilot (detail 33). Its sizes come from the numbered sizes
/// R33, R72, R73, Z28, Z29, Z30 and the upper punch holder's thickness; it
/// has no fields and no record. The die does not use it: no table entry, no
/// part object. Sizes in mm, angles in degrees.
class TVlovluvach : public TDetail
{
public:
  TVlovluvach(TDcDetail iCode, TModeler3D* iM);

  /// The body: the pilot's profile in a YOZ sketch revolved about its axis,
  /// grey. Nothing without a modeler or when detail 33 is not present.
  void dr3D(Integer NumberOfTread) const override;
  /// No drawing.
  void dr2D() const override {}
  /// No record.
  void toStream(TKmfData&) const override {}
  void fromStream(TKmfData&) override {}

  /// The pilot's half profile placed at (mx, my), turned by ma, scaled by
  /// ms: a shank of radius r33 up to z28, a collar of radius r72 with a break
  /// at z9, a 20 degree taper down to the nose radius r73 ending at z29, the
  /// nose up to z30 - 3, a 15 degree taper over the last 3 and the end face
  /// at z30 with its edge rounded 0.5; the axis from -2 to z30 + 2 in style
  /// 3. tl 0 closes the outline along the axis (a sketch); otherwise the
  /// steps from z28 on draw their lines to the axis. isSize is not used.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r33, const Real& r72,
               const Real& r73, const Real& z30, const Real& z28, const Real& z9, const Real& z29, Integer tl,
               Boolean isSize) const;
  /// The half profile of a punch that carries the pilot, from its head end:
  /// a tapped blind hole of radius r18 and thread depth iz58 in the head face
  /// (drilled 2 deeper with a 120 degree point; none when r18 is 0; hidden
  /// lines when tl is not 0), the head of radius ir56 up to z28 (none when z28
  /// is 0), the body of radius r55 with three half-round grooves of radius rk
  /// at a pitch of 2 rk + 2 from z28 + 2 and a break at z9, a 20 degree taper
  /// down to r54 ending at z44 - z43, and the working end of radius r54 up to
  /// z44. With isSize eight dimensions and the roughness marks "0,4" and "0,8".
  void dr2D_Puanson_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& ir56,
                       const Real& r55, const Real& r54, const Real& r18, const Real& rk, const Real& z44,
                       const Real& z28, const Real& iz58, const Real& z9, const Real& z43, Integer tl,
                       Boolean isSize) const;
};
