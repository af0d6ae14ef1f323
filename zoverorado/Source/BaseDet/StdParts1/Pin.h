// TPin: the cylindrical pin of the die (GOST 3128-70), a bought standard item
// placed at the four corners of its rectangle.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

/// The die's cylindrical pin: catalogue family 31, sizes in millimetres;
/// the rectangle (die plan coordinates) holds the four pins at its corners.
class TPin : public TDetail, public TRect2D
{
public:
  /// Catalogue family of the pins.
  static constexpr Integer Family = 31;

  /// The pin attaches no constructor object: iCon is not kept.
  TPin(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon = nullptr);
  TPin(const TPin&) = delete;
  /// Copies the rectangle, Radius, Len, Code and Design.
  TPin& operator=(const TPin& P);

  /// Chooses the catalogue row of family DetId (31) for the radius R and the
  /// length L (the greatest standard diameter not above 2 R, then the
  /// greatest length not above L) and takes its sizes; the row, 0 when none.
  /// Without a row the part is not designed and keeps its sizes; another
  /// family changes nothing.
  Integer Set(Integer DetId, const Real& R, const Real& L);

  /// The part file: the revolved pin with 1 mm chamfers, grey, designated
  /// as a standard item. Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The pin has no drawing sheet.
  void dr2D() const override {}
  /// The four pins as circles of radius Radius; nothing when not designed.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, RU.x, RU.y, LD.x, LD.y, Radius, Len.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; streams of version 34 and older carry no Len
  /// (it becomes 0). A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  /// "Штифт " + diameter + "m6*" + length + " ГОСТ 3128-70".
  Str Designation() const;

  Real Radius = 0;  ///< pin radius
  Real Len = 0;     ///< pin length
};
