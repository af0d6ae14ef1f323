// TScrew: the socket head cap screw of the die (GOST 7805-70 sizes), a
// bought standard item placed at the four corners of its rectangle.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

/// The die's cap screw: catalogue family 33 (or 26 for the small sizes),
/// sizes in millimetres; the rectangle (die plan coordinates) holds the four
/// screws at its corners.
class TScrew : public TDetail, public TRect2D
{
public:
  /// Catalogue families of the cap screws.
  static constexpr Integer Family = 33, FamilySmall = 26;
  /// Longest thread the part file draws.
  static constexpr Real MaxThread = 20;

  TScrew(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon);
  TScrew(const TScrew&) = delete;
  /// Copies the rectangle and the four sizes (not Code, not Design).
  TScrew& operator=(const TScrew& S);

  /// Chooses the catalogue row for the radius R and the length T. Family
  /// 33: diameter 2 |R| and length under the head |T|, each the greatest
  /// standard value not above it when positive and the smallest not below it
  /// when negative (0 finds nothing); Len is the length under the head plus
  /// the head height. Family 26: diameter 2 R and length T, each the greatest
  /// not above; Len is the catalogue length. The row, 0 when none; without a
  /// row the part is not designed and keeps its sizes; another family changes
  /// nothing.
  Integer Set(Integer DetId, const Real& R, const Real& T);

  /// The part file: the revolved screw with its head from -HeadLen to 0 and
  /// the tip at Len - HeadLen, a hexagon socket of key 0.6 HeadRadius cut
  /// 2/3 HeadLen deep, grey, designated as a standard item with its
  /// supplier's code as the note. Nothing without a modeler or when the part
  /// cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The screw has no drawing sheet.
  void dr2D() const override {}
  /// The four screws as circles of radius Radius; nothing when not designed.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, RU.x, RU.y, LD.x, LD.y, Radius, HeadRadius, HeadLen, Len.
  void toStream(TKmfData& S) const override;
  /// The record of toStream (no version gate). A damaged record changes
  /// nothing.
  void fromStream(TKmfData& S) override;

  /// "Винт М" + diameter + "*" + Len + " ГОСТ7805-70".
  virtual Str Designation() const;
  /// The supplier's catalogue code: "КВ-", then the whole diameter and the
  /// whole Len, each with at least two digits (M8 x 28: "КВ-0828").
  Str Note() const;
  /// The key size of the hexagon socket, in the profile and in the body.
  Real SocketKey() const { return 0.6 * HeadRadius; }

  Real Radius = 0;      ///< shank radius (nominal thread diameter / 2)
  Real HeadRadius = 0;  ///< head radius
  Real HeadLen = 0;     ///< head height
  Real Len = 0;         ///< overall length, head included
};
