// TInsert: a technological insert, a piece of a die plate made separately
// and seated in the plate along a technological base. From the plate's body
// it gives the plate with the seat cut into it (Modify) and the insert body
// itself (dr3D), with the locating pin as a standard part for the pin type.
#pragma once

#include "Service/mbInsert/TechnologicalBase.h"
#include "Service/P7K/drModelerP7K.h"

class PkFace;
class PkSolid;


class TInsert : public TTechnologicalBase
{
public:
  ~TInsert() override;
  /// The standard-part code of the locating pin.
  static constexpr Integer PinDetailCode = 80;
  /// The colour of the insert body.
  static constexpr Integer Color = 0x909090;

  TInsert() = default;
  TInsert(const TInsert&) = delete;
  /// Copies what the base's copy copies; the placement face, the owner's
  /// fields and the modeler stay.
  TInsert& operator=(const TInsert& Other);

  TString Name() const;
  /// The box of the faces, and the collar sizes back to 5, 3, 0, 2, 1.
  void Evaluate();
  /// The plate with the seat cut into it: the outline through, the collar's
  /// pocket and the pin hole; null without a body, without a planar
  /// placement face, or on a kernel failure (shown to the user).
  PkSolid* Modify(PkSolid* Body) const;
  /// The insert body: the plate's material inside the outline with the
  /// technological part, the collar and the pin hole; null as Modify.
  PkSolid* dr3D(PkSolid* Body);

  void toStream(TKmfData& S) const { TTechnologicalBase::toStream(S); }
  /// The base's stream; a stream older than version 76 then holds the box.
  void fromStream(TKmfData& S);

  PkSolid* OldBody = nullptr;               ///< kept for the owner (not owned)
  PkSolid* OldBody2 = nullptr;              ///< kept for the owner (not owned)
  const PkFace* FacePlacement = nullptr;    ///< the planar face the base lies on (not owned)
  Real Distance = 0;                        ///< kept for the owner
  mutable P7K::TModelerP7K M;               ///< the insert's own kernel modeler

private:
  /// The placement through the face's origin with the model's axes; false
  /// when the face is missing or not planar.
  Boolean Placement(PkPlacement3D& Place) const;
  /// The direction of growth of the collar, the technological part and the pin.
  zrDirectionTypeEnum GrowthDirection(const PkPlacement3D& Place, Boolean Normalised) const;
  /// The centre of the locating pin in sketch coordinates.
  TPoint2D PinCentre() const;
  PkSolid* BuildInsert(PkSolid* Body, const PkPlacement3D& Place);
  /// Starts a call on a copy of Body: the copy a failed call left current
  /// is released first (a successful call's result is the caller's).
  void StartOn(PkSolid* Copy) const;
  /// Marks the copy of a failed call: it stays current until the next call.
  PkSolid* Failed() const;

  mutable PkSolid* FailedCopy = nullptr;  ///< the copy a failed call left current
};
