// TEjectorChannel: the pusher that runs in the ejector plug, drawn through
// the shared pusher profile with the spring-seat extension and the flat at
// its working end, the flat as long as the plug's relief cone.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TEjectorPlug;

class TEjectorChannel : public TDetail
{
public:
  /// The channel of Plug (kept in Complement, neither owned nor freed; may
  /// be null: then the channel draws and builds nothing).
  TEjectorChannel(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon, const TEjectorPlug* Plug);

  /// The part file: the revolved pusher without the flat, then the flat cut
  /// as a wedge GradeHeight deep at the plug's ConeLen before the working
  /// end face and running out at that face (only when GradeHeight > 0);
  /// grey. Nothing without a plug or when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet at (SpringLen - 25, -CollarHeight): the pusher with
  /// its flat at (20, 0) with its sizes, requirement lines 35, 3 and 39.
  /// Nothing without a plug.
  void dr2D() const override;
  /// Design, Code and the eleven sizes: 93 bytes, whatever the stream's
  /// version; the plug is not written.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all.
  void fromStream(TKmfData& S) override;

  /// The channel with its flat at the placement, for a drawing of another
  /// part. Nothing without a plug or when the control model does not hold
  /// the channel's detail.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;

  Real Radius = 0;        ///< radius of the working part
  Real Len = 0;           ///< length of the working part, collar face to working end
  Real FreeRadius = 0;    ///< kept in the record only
  Real SpringRadius = 0;  ///< radius of the spring seat beyond the collar
  Real SpringLen = 0;     ///< length of the spring seat
  Real FitRadius = 0;     ///< radius of the fit section; the middle part is 0.5 thinner when it differs from Radius
  Real FitLen = 0;        ///< where the fit section ends, from the collar face
  Real CollarRadius = 0;  ///< radius of the collar
  Real CollarHeight = 0;  ///< axial height of the collar
  Real GradeLen = 0;      ///< kept in the record only
  Real GradeHeight = 0;   ///< depth of the flat at the working end

private:
  /// The plug, or null.
  const TEjectorPlug* Plug() const;
  /// The pusher profile with the channel's sizes, the flat x9 long and y78
  /// deep.
  void drPusher(Real mx, Real my, Real ma, Real ms, Real x9, Real y78, Integer tl, Boolean isSize) const;
};
