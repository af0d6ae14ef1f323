// TSocketLeaderPinLocatingSleeves: the locating sleeve that sits on a guide
// pillar: a bore, a tapped hole at one end and an optional collar at the
// other with two flats as far apart as the pillar's key.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

/// The locating sleeve: catalogue family 3, sizes in millimetres. Its
/// complement may be the guide pillar it sits on, whose Key then gives the
/// width across the collar's flats.
class TSocketLeaderPinLocatingSleeves : public TDetail
{
public:
  /// Catalogue family of the locating sleeves.
  static constexpr Integer Family = 3;

  TSocketLeaderPinLocatingSleeves(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement, TConstruktor* iCon);
  TSocketLeaderPinLocatingSleeves(const TSocketLeaderPinLocatingSleeves&) = delete;
  TSocketLeaderPinLocatingSleeves& operator=(const TSocketLeaderPinLocatingSleeves&) = delete;

  /// Chooses the row of family DetId (3) for the outer radius R and the
  /// length T and takes its sizes (no collar). The row; 0 when none fits
  /// (the sleeve is then not designed, its sizes stay) or for another
  /// family (nothing changes).
  Integer Set(Integer DetId, const Real& R, const Real& T);

  /// The half-profile, drawn from the threaded end (x = 0) to the collar
  /// end (x = x51) in a frame shifted by x50 - x51, so that the collar face
  /// lands on (mx, my). x51 length, x50 collar height (0: none, r43 is then r1),
  /// x52 thread length (0: a plain bore), r1 outer radius, r42 bore radius,
  /// r43 collar radius, r44 thread radius; x45 only tells whether the end
  /// view's arrow is drawn. tl 0: the closed sketch contour; tens digit 1
  /// one hatched half, 2 the mirrored one, else both. With isSize the
  /// dimensions by block.
  void dr2D_V1(Real mx, Real my, Real ma, Real mm, Real x51, Real x50, Real x52, Real r1, Real r42, Real r43,
               Real r44, Integer tl, Boolean isSize, Real x45) const;
  /// The end view "Вид А": the collar with its flats x45 apart, the bore,
  /// the thread and the outer surface.
  void dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& x45, const Real& r41,
               const Real& r42, const Real& r43, const Real& r44, const Integer tl, const Boolean isSize) const;
  /// The outline of the flats with a circle 2 outside the collar: as a
  /// sketch the ring the flats cut away.
  void dr2D_Vo(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& x45, const Real& r42,
               const Real& r43, Integer tl, Boolean isSize) const;

  /// The width across the collar's flats: the complement pillar's Key, or
  /// CollarRadius when the complement is no pillar.
  Real FlatsWidth() const;

  /// The detail drawing: the section, the end view and the groove's
  /// detail. Nothing when the sheet cannot be opened.
  void dr2D() const override;
  /// The part file: the revolved sleeve, its collar cut to the flats when
  /// the complement is a pillar with a key. No designation. Nothing when
  /// the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// Design, Code, then the eight sizes in declaration order.
  void toStream(TKmfData& S) const override;
  /// The record of toStream. A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  Real Radius = 0;        ///< outer radius
  Real Len = 0;           ///< total length
  Real FLen = 0;          ///< a second length, Len from the catalogue (not drawn)
  Real FRadius = 0;       ///< bore radius
  Real CollarRadius = 0;  ///< collar radius
  Real CollarHeight = 0;  ///< collar height; 0: no collar
  Real ThreadLen = 0;     ///< tapped hole length; 0: none
  Real ThreadRadius = 0;  ///< thread radius (nominal diameter / 2)
};
