// TDirectColumn: a guide column without a collar, a working part with a
// reduced tail at one end or at both. A column with a catalogue code is
// drawn as a guide pillar whose collar is the tail.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

/// The direct column: no catalogue choice of its own and no preview; Code
/// (not 0 for a catalogue column) comes from the stream or its owner. Sizes
/// in millimetres.
class TDirectColumn : public TDetail
{
public:
  TDirectColumn(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon);
  TDirectColumn(const TDirectColumn&) = delete;
  TDirectColumn& operator=(const TDirectColumn&) = delete;

  /// The right end of the own outline for the sizes: SupportLen + TailLen
  /// when the column has a tail at each end (Len - SupportLen - 2 TailLen
  /// within 1 of 0), else SupportLen (no right tail).
  Real RightEnd() const;

  /// The column's outline when its detail is present, without dimensions:
  /// a catalogue column with the guide pillar's outline (taper 4, no key,
  /// no tapped hole), another with dr2D_KolonkaMehSt_V1.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// The own outline when the detail is present: the working part of
  /// radius r63 from x = 0 to x56, the right end at x79, the left end at
  /// x79 - x80, tails of radius r19 with 1.6 chamfers and relief grooves at
  /// the shoulders. Without a right tail (x79 = x56) the working part ends
  /// in a 1.6 chamfer at x56. tl as for TContDrawing::drContBlock (0: the
  /// closed sketch contour); with tl 10 or more (or -10 or less) the axis
  /// overhangs both ends by 2. With isSize the dimensions and roughness
  /// signs.
  void dr2D_KolonkaMehSt_V1(Real mx, Real my, Real ma, Real mm, Real r63, Real r19, Real x80, Real x79, Real x56,
                            Integer tl, Boolean isSize) const;

  /// The detail drawing: the outline, the groove's detail and two lines of
  /// requirements. Nothing when the sheet cannot be opened.
  void dr2D() const override;
  /// The part file: the revolved outline, a catalogue column turned end for
  /// end. No designation. Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// Design, Code, Radius, TailRadius, TailLen, Len, SupportLen.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; SupportLen from version 93 (older streams: Len
  /// - 2 TailLen). A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  Real Radius = 0;      ///< radius of the working part
  Real TailRadius = 0;  ///< radius of the tails
  Real TailLen = 0;     ///< length of one tail
  Real Len = 0;         ///< overall length
  Real SupportLen = 0;  ///< working part, shoulder to shoulder
};
