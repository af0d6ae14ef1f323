// TStopPin: the mushroom-head stop pin, a short collar on a plain shank with
// a relief groove under the collar. The die's strip pin and step fixing
// derive from it; the punch's fixing pin and the catalogue builder draw its
// profile.
#pragma once

#include <vector>

#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

class TContDrawing;

/// The stop pin: no catalogue family, its sizes (millimetres) are set by the
/// parts derived from it and their design rules. The rectangle (die plan
/// coordinates) holds the four pins at its corners.
class TStopPin : public TDetail, public TRect2D
{
public:
  TStopPin(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon);
  TStopPin(const TStopPin&) = delete;
  TStopPin& operator=(const TStopPin&) = delete;

  /// The profile of a mushroom-head pin when the detail Det is present (Det
  /// 0: always): r74 collar radius, r25 shank radius, x81 collar height, x82
  /// overall length, f the chamfers. The local point (x81, 0), the collar's
  /// underside on the axis, is placed x81 beyond (mx, my) before turning by
  /// ma: with ma 180 the underside lands on (mx, my), the collar on the
  /// positive side. tl is the line style and view flag (0: the closed
  /// sketch contour); a view draws both halves. With isSize the dimensions,
  /// the roughness signs and, in a view, the groove marker "A".
  void dr2D_GrybkovaOpora_V1(Integer Det, const Real& mx, const Real& my, const Real& ma, const Real& mm,
                             const Real& r74, const Real& r25, const Real& x81, const Real& x82, const Real& f,
                             Integer tl, Boolean isSize) const;

  /// The detail drawing: the pin with its sizes and the groove's detail
  /// view. Nothing when the sheet cannot be opened.
  void dr2D() const override;
  /// The part file: the revolved pin with 2 mm chamfers, the collar's
  /// underside on the origin, the collar on the positive side of the axis.
  /// No designation. Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The four pins as circles of radius CollarRadius; nothing when not
  /// designed.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, RU.x, LD.x, RU.y, LD.y, Radius, CollarRadius,
  /// CollarHeight, Len.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; streams before version 45 carry no rectangle
  /// (the one there is stays). A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  Real Radius = 0;        ///< shank radius
  Real CollarRadius = 0;  ///< collar (head) radius
  Real CollarHeight = 0;  ///< collar height
  Real Len = 0;           ///< overall length, collar top to shank end

protected:
  /// The stop pin's values of a record after its head, in stream order:
  /// RU.x, LD.x, RU.y, LD.y, Radius, CollarRadius, CollarHeight, Len.
  std::vector<Real> StopPinValues() const;
  /// Where those values go; the rectangle only from stream version 45 on
  /// (an older stream leaves it as it is).
  std::vector<StdPart::TField> StopPinFields();
  /// Draws the profile chain NC in style tl, in a view (tl not 0) also
  /// mirrored about the axis, then with isSize its annotations
  /// (drGrybkovaSizes).
  void drGrybkovaChain(const TContDrawing& NC, const Real& CR, const Real& R, const Real& CH, const Real& L,
                       const Real& f, Integer tl, Boolean isSize) const;
  /// The mushroom-head profile's annotations in its frame (a along the axis
  /// from the collar face, r from it): in a view (tl not 0) the callout "A"
  /// of the undercut, then the length, the chamfer, the collar height, the
  /// collar and shank diameters and the three roughness signs "0,8".
  void drGrybkovaSizes(const Real& CR, const Real& R, const Real& CH, const Real& L, const Real& f,
                       Integer tl) const;
};
