// TWiredSpring: the helical compression spring of the die, its wire swept
// along helices with closed end coils ground flat. The part-file builder is
// shared with the punches' spring ejectors.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TKmfData;

/// The wire spring: no catalogue family, no drawing, no preview.
class TWiredSpring : public TDetail
{
public:
  TWiredSpring(TDcDetail iId, TModeler3D* iM);
  TWiredSpring(const TWiredSpring&) = delete;
  /// Copies the three sizes, nothing of the detail.
  TWiredSpring& operator=(const TWiredSpring& Other);

  /// The part file of the designed spring when its detail is present:
  /// outer diameter 2 Radius, wire WireRadius, free height Height, 8 active
  /// coils.
  void dr3D(Integer NumberOfTread) const override;
  /// The spring has no detail drawing.
  void dr2D() const override;
  /// Design, Code, Radius, WireRadius, Height.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; streams up to version 43 hold only the three
  /// sizes (Design and Code stay). A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  /// The spring's designation: "Пружина-" with the outer diameter and the
  /// wire, two decimals in seven characters each.
  static Str SpringName(const Real& D, const Real& d);
  /// Builds the part file FName of a spring of outer diameter D, wire
  /// diameter d, free height H and C active coils: on the kernel modeler the
  /// wire swept along the active helix and two closed end coils of 0.75
  /// turn; on every modeler the ends ground flat at heights 0 and H, the
  /// part saved and named as a standard item.
  static void dr3D_Spring(TModeler3D& Md, const Str& FName, const Real& D, const Real& d, const Real& H,
                          const Real& C);
  /// The spring's body into the part open in Md, its axis along Z from 0
  /// to H: the wire and end coils of dr3D_Spring, the ends ground flat.
  static void drSpringBody(TModeler3D& Md, const Real& D, const Real& d, const Real& H, const Real& C);

  Real Radius = 0;      ///< outer radius
  Real WireRadius = 0;  ///< wire size, built as the wire diameter
  Real Height = 0;      ///< free height
};
