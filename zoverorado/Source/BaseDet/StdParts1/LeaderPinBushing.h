// TSocketLeaderPinBushing: the guide bush in which a guide pillar slides (a
// bore, an outer fitting surface pressed into a plate, a collar, relief
// grooves and an optional V groove). The die's bushings derive from it and
// keep its stream form.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

/// The guide bush: catalogue families 2 (with a fitting part before the
/// collar) and 4 (without), sizes in millimetres. In the bush's axis frame
/// the collar face is at x = 0, the collar spans 0 to CollarHeight, the
/// fitting part -FLen to 0 and the bush ends at Len.
class TSocketLeaderPinBushing : public TDetail
{
public:
  TSocketLeaderPinBushing(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement);
  TSocketLeaderPinBushing(const TSocketLeaderPinBushing&) = delete;
  /// Copies Design, Code and the eight sizes.
  TSocketLeaderPinBushing& operator=(const TSocketLeaderPinBushing& B);

  /// Chooses the row of family DetId (2 or 4) for the outer radius R and
  /// the length T and takes its sizes (family 4: the V groove halfway along
  /// the collar and the bush). The row; 0 when none fits (the bush is then
  /// not designed, its sizes stay) or for another family (nothing changes).
  Integer Set(Integer DetId, const Real& R, const Real& T);

  /// The detail drawing: the hatched section with its sizes. Nothing when
  /// the sheet cannot be opened.
  void dr2D() const override;
  /// The part file: the revolved half-profile. No designation. Nothing
  /// when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// Design, Code, then the eight sizes in declaration order.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; GrooveLen from version 37 (older streams: 0).
  /// A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  Real Radius = 0;        ///< outer fitting radius
  Real LPRadius = 0;      ///< bore radius (the pillar's)
  Real Len = 0;           ///< collar face to the far end
  Real FLen = 0;          ///< fitting part before the collar face
  Real LPLen = 0;         ///< length of the bore of the pillar's radius (not drawn)
  Real CollarHeight = 0;  ///< collar height
  Real CollarRadius = 0;  ///< collar radius
  Real GrooveLen = 0;     ///< position of the V groove; 0: none
};
