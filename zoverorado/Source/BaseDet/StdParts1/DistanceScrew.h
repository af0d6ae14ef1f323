// TDistanceScrew: the distance bolt of the die (a collar, a plain shank with
// a relief groove and a threaded end), made in one piece or assembled from a
// bolt, a washer and a bush; TTraction and TScrewSpecial read it from the
// older document streams of their own.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"
#include "Service/Geom2D/Mathemat.h"

/// The die's distance bolt: catalogue family 39, sizes in millimetres. In
/// the bolt's axis frame the collar face is at x = 0, the plain shank runs
/// from CollarHeight to Len - ThreadLen and the thread end is at Len. The
/// rectangle (die plan coordinates) holds the four bolts at its corners.
class TDistanceScrew : public TDetail, public TRect2D
{
public:
  /// Catalogue family of the distance bolts.
  static constexpr Integer Family = 39;
  /// Values of Execution.
  static constexpr int exSolid = 0, exAssembled = 1;

  TDistanceScrew(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon);
  TDistanceScrew(const TDistanceScrew&) = delete;
  /// Copies the rectangle and the six sizes (not Execution, DepthHole, Code
  /// or Design).
  TDistanceScrew& operator=(const TDistanceScrew& S);

  /// Takes the sizes of row Row of family DetId (39) and answers Row. Row 0,
  /// or a row the family does not have, leaves the sizes and Code and makes
  /// the bolt not designed; another family changes nothing.
  Integer Set(Integer DetId, Integer Row);
  /// Chooses the row of family DetId (39) for the shank radius R and the
  /// shank length T (the greatest standard diameter not above 2 R, then the
  /// greatest shank length not above T) and takes it as the row form does;
  /// the row, 0 when none (another family: 0, nothing changed).
  Integer Set(Integer DetId, const Real& R, const Real& T);

  /// The bolt's outline when its detail is present in the control model:
  /// dr2D_Gvynt_V1 with its own sizes and the extra shank edge at the
  /// thread's start.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// The outline of a distance bolt: r89 collar radius, r95 shank radius,
  /// r94 thread radius, y5 thread length, y6 collar height, y7 overall
  /// length, y92 an extra visible edge on the shank (where it lies before
  /// the thread). Placed so that the thread's start lands on (mx, my) for
  /// angle 0 and scale 1. tl 0: the closed sketch contour without the
  /// centre hole; otherwise a view: tens digit 1 the upper half, 2 the
  /// mirrored half, else both halves, each with its minor thread line. With
  /// isSize the groove marker "А", the groove's detail view, the dimensions
  /// and the roughness signs.
  void dr2D_Gvynt_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r89,
                     const Real& r95, const Real& r94, const Real& y5, const Real& y6, const Real& y7, Real y92,
                     Integer tl, Boolean isSize) const;

  /// The detail drawing: the bolt in both halves with its sizes and the
  /// groove's detail view. Nothing when the sheet cannot be opened.
  void dr2D() const override;
  /// The part file. Solid: the revolved outline with a slot 3 long, 2 wide
  /// across the collar's end. Assembled: a socket head bolt, a washer and a
  /// bush as sub-parts 1, 2 and 3 of the detail, inserted on the axis.
  /// Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// Design, Code, LD.x, LD.y, RU.x, RU.y, Radius, Len, CollarHeight,
  /// CollarRadius, ThreadLen, ThreadRadius, DepthHole, Execution (i32).
  void toStream(TKmfData& S) const override;
  /// The record of toStream: the rectangle from version 50 (older streams
  /// leave it), DepthHole from version 45 (else 0), Execution from version
  /// 82 (else solid). A damaged record changes nothing.
  void fromStream(TKmfData& S) override;

  Real Radius = 0;        ///< shank radius
  Real Len = 0;           ///< overall length, collar face to thread end
  Real CollarHeight = 0;  ///< collar (head) height
  Real CollarRadius = 0;  ///< collar radius
  Real ThreadLen = 0;     ///< thread length
  Real ThreadRadius = 0;  ///< thread radius (nominal diameter / 2)
  TEnum Execution;        ///< "Цельный" (solid) or "Сборный" (assembled)
  Real DepthHole = 0;     ///< depth of the bolt's hole in the die
};

/// A distance bolt whose streams up to version 44 hold RU.x, RU.y, LD.x,
/// LD.y, Radius, Len, CollarHeight, CollarRadius, ThreadLen, ThreadRadius.
class TTraction : public TDistanceScrew
{
public:
  using TDistanceScrew::TDistanceScrew;
  using TDistanceScrew::operator=;
  void fromStream(TKmfData& S) override;
};

/// A distance bolt whose streams up to version 44 hold RU.x, RU.y, LD.x,
/// LD.y, Radius, CollarHeight, ThreadLen, Len, ThreadRadius, CollarRadius.
class TScrewSpecial : public TDistanceScrew
{
public:
  using TDistanceScrew::TDistanceScrew;
  using TDistanceScrew::operator=;
  void fromStream(TKmfData& S) override;
};
