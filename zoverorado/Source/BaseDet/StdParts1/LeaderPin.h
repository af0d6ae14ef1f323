// TSocketLeaderPin: the guide pillar of the die set, a stepped round bar
// whose working part runs in the guide bush (30 degree lead-in taper, ring
// lubrication groove, longitudinal flat), seated by a collar with two key
// flats, with press-fit parts on both sides of the collar and an optional
// tapped hole in the fitted end. The die keeps one, the catalogue builder
// and the direct column draw their pillars with its outline.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

/// The guide pillar: catalogue family 5, sizes in millimetres. The
/// rectangle (die plan coordinates) holds the four pillars at its corners.
class TSocketLeaderPin : public TDetail, public TRect2D
{
public:
  /// Catalogue family of the guide pillars.
  static constexpr Integer Family = 5;

  TSocketLeaderPin(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement, TConstruktor* iCon);
  TSocketLeaderPin(const TSocketLeaderPin&) = delete;
  /// Copies the ten sizes Len to ThreadLen (not Key, the rectangle or the
  /// detail's own fields).
  TSocketLeaderPin& operator=(const TSocketLeaderPin& P);

  /// Chooses the row of family DetId (5) for the working radius R, the
  /// length T1 of the fitted part before the collar and the overall length
  /// T2 (greatest standard length not above T2, else the next greater one)
  /// and takes its sizes (FRadius and Key stay). The row; 0 when none fits
  /// (the pillar is then not designed, its sizes stay) or for another
  /// family (nothing changes).
  Integer Set(Integer DetId, const Real& R, const Real& T1, const Real& T2);

  /// The outline. In the local frame the collar spans x = 0 to x42, the
  /// working end lies at -(ix41 + x46), the fitted end at max(ix43, x42); y
  /// is the radius; the local point (x42, 0) lands on (mx, my). r42 working
  /// radius, r41 fitted radius, r43 collar radius, x40 taper length, ix41
  /// working length, x46 fitted length before the collar, x42 collar
  /// height, ix43 collar height with the fitted part beyond it, ix45 key (0:
  /// none), r44 and x44 the tapped hole (0: none). tl 0: the closed sketch
  /// contour; tens digit 1 the upper half, 2 the mirrored half, else both
  /// with the key's edge lines; the plan of the flat goes with each half.
  /// With isSize the groove's centre line and, in a view, the dimensions.
  void dr2D_LeaderPin_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r42,
                         const Real& r41, const Real& r43, const Real& x40, const Real& ix41, const Real& x46,
                         const Real& x42, const Real& ix43, Integer tl, Boolean isSize, const Real& ix45,
                         const Real& r44, const Real& x44) const;
  /// The second view about (mx, my): the end view with the key flats and
  /// the tapped hole, the section through the flat at scale 2 and the
  /// ring groove's detail. Reads mx, my, ma, ms, r42, r41, r43, tl, isSize,
  /// x45 and r44 only.
  void dr2D_KolonkaKriplennya_V2(Real mx, Real my, Real ma, Real ms, Real r42, Real r41, Real r43, Real x40,
                                 Real x41, Real x46, Real x42, Real x43, Integer tl, Boolean isSize, Real x45,
                                 Real r44, Real x44) const;
  /// The outline of this pillar with its own sizes and a taper of 8.
  void dr2D_VZ(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;

  /// The detail drawing: the pillar with its sizes, the second view when
  /// it has a tapped hole, the groove's detail. Nothing when the sheet
  /// cannot be opened.
  void dr2D() const override;
  /// The part file: the revolved pillar (lead-in taper 8 with a tapped
  /// hole, else 2), the flat on the working part, the key flats of the
  /// collar when Key is not 0. No designation. Nothing when the part cannot
  /// be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The four pillars as circles of radius Radius; nothing when not
  /// designed.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Without a complement the rectangle (LD.x, RU.y, RU.x, LD.y), then
  /// Design, Code and the eleven sizes in declaration order.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; Key from version 49 (older streams: 2 FRadius
  /// + 1). A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  Real Len = 0;           ///< working part, working end to the part before the collar
  Real FLen = 0;          ///< fitted part beyond the collar
  Real FRadius = 0;       ///< radius of both fitted parts
  Real OFLen = 0;         ///< fitted part between the working part and the collar
  Real OFRadius = 0;      ///< catalogue radius of that part (kept, not drawn)
  Real Radius = 0;        ///< working radius
  Real CollarHeight = 0;  ///< collar height
  Real CollarRadius = 0;  ///< collar radius
  Real ThreadRadius = 0;  ///< tapped hole in the fitted end, half its diameter; 0: none
  Real ThreadLen = 0;     ///< depth of the tapped hole; 0: none
  Real Key = 0;           ///< width across the collar's flats; 0: none
};
