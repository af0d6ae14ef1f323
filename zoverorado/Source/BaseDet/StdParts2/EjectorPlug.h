// TEjectorPlug: the ejector plug, a turned bushing with a collar, a body with
// a grinding undercut under the collar, a through bore with a counterbore at
// the collar end and a relief cone at the working end; the ejector channel
// runs in it.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TEjectorPlug : public TDetail
{
public:
  TEjectorPlug(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  /// The part file: the revolved half-profile, grey. Nothing when the part
  /// cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet at (25, -2 CollarRadius): both hatched halves with
  /// their sizes, requirement lines 6, 3 and 37.
  void dr2D() const override;
  /// Design, Code and the eight sizes: 69 bytes, whatever the stream's
  /// version.
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all.
  void fromStream(TKmfData& S) override;

  /// The half-profile, millimetres: r70 collar radius, r68 counterbore
  /// radius, r71 bore radius, r66 bore radius at the working face, r22 body
  /// radius, x68 counterbore depth, x9 relief-cone length (the bore widens
  /// by x9 tan 1 degree over it), x27 collar height, x59 overall length; the
  /// collar face at x = 0 of the placement, the working face at x59. tl is
  /// the style as a whole (0: the closed sketch contour); a drawing (tl not
  /// 0) adds the mirrored half and one hatch (135 degrees, step 5) over
  /// both. isSize adds the dimensions and roughness signs.
  void dr2D_V1(Real mx, Real my, Real ma, Real ms, Real r70, Real r68, Real r71, Real r66, Real r22, Real x68,
               Real x9, Real x27, Real x59, Integer tl, Boolean isSize) const;

  Real Radius = 0;        ///< radius of the body
  Real Len = 0;           ///< overall length, collar face to working face
  Real ConeLen = 0;       ///< length of the relief cone at the working face
  Real CollarHeight = 0;  ///< axial height of the collar
  Real CollarRadius = 0;  ///< outer radius of the collar
  Real ECRadius = 0;      ///< radius of the through bore
  Real EC2Radius = 0;     ///< radius of the counterbore at the collar end
  Real EC2Len = 0;        ///< depth of the counterbore from the collar face

private:
  /// The profile with the plug's own sizes.
  void drOwn(Integer tl, Boolean isSize) const;
};
