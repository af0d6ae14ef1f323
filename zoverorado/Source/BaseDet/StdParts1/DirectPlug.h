// TDirectPlug: one description for the four guide bushes of a set of
// pillars at the corners of a rectangle; its half-profile draws every guide
// bush of the system.
#pragma once

#include "Service/Core/TColor.h"
#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

/// The direct plug, sizes in millimetres; the rectangle's corners (die plan
/// coordinates) are the centres of the four bushes.
class TDirectPlug : public TDetail, public TRect2D
{
public:
  TDirectPlug(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon);
  TDirectPlug(const TDirectPlug&) = delete;
  TDirectPlug& operator=(const TDirectPlug&) = delete;

  /// The half-profile of a guide bush; reads nothing of this object but its
  /// modeler. In its frame the collar face is at x = 0, the collar (radius
  /// r2) spans 0 to S, the fitting part (outer radius r1) -F to 0 and the
  /// bush ends at L; r is the bore, sl the length of the bore that keeps
  /// radius r (before it the bore is 0.5 wider), Xk the V groove (0: none).
  /// tl 0: the closed sketch contour; tens digit 1 one hatched half, 2 the
  /// mirrored one, else both halves hatched. With isSize the dimensions and
  /// roughness signs.
  void dr2D_LeaderPinBushing_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                                const Real& r1, const Real& r2, const Real& F, const Real& S, const Real& L,
                                const Real& sl, Integer tl, Boolean isSize, const Real& Xk) const;

  /// The four bushes as circles of radius Radius; nothing when not
  /// designed.
  void Show(TGImage& GI, TColor Color) const;
  /// Widens G to hold the four bushes with the margin, symmetric about x =
  /// 0; nothing when not designed.
  void AddGabIn(TRect2D& G, const Real& cMinDistDirectPlugBorder) const;

  /// The detail drawing: the bush with its sizes, the groove's detail and
  /// two lines of requirements. Nothing when the sheet cannot be opened.
  void dr2D() const override;
  /// The part file: the revolved half-profile. No designation. Nothing when
  /// the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// Design, Code, RU.x, RU.y, LD.x, LD.y and the six sizes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream. A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  Real Radius = 0;        ///< outer fitting radius
  Real CollarHeight = 0;  ///< collar height
  Real CollarRadius = 0;  ///< collar radius
  Real ColumnRadius = 0;  ///< bore radius (the pillar's)
  Real OustingLen = 0;    ///< from the collar's far face to the protruding end
  Real Len = 0;           ///< overall length

private:
  /// The half-profile with this plug's sizes.
  void Profile(Integer tl, Boolean isSize) const;
};
