// TColumnTail: the column shank, a turned part with a thread at one end, two
// flats and an M8 tapped hole at the other, and a circle of angular
// positions that the parts bolted to it take as their bolt positions.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

/// Profile coordinates: x on the axis with x = 0 at the shoulder where the
/// thread begins, the flat end face at -(Len - ThreadLen), the threaded end
/// face at ThreadLen; y the radius. Millimetres and degrees.
class TColumnTail : public TDetail
{
public:
  /// The number of Angle entries.
  static constexpr Integer MaxCount = 5;

  TColumnTail(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon) : TDetail(iId, iM, iCon) {}

  /// The part file: the half-profile revolved and, when Key differs from
  /// 2 Radius, the two flats cut 15 from the flat end face; grey. Nothing
  /// when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet: the profile with its sizes and end view, the relief
  /// groove's detail view "A" at scale 4, requirement lines 1 and 30.
  void dr2D() const override;
  /// With Design set, a circle of radius Radius at each of the first Count
  /// angles on the circle PlaceRadius (at most five, whatever Count holds).
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design, Code, Count, PlaceRadius, the five angles, Radius, Key, Len,
  /// ThreadLen, ThreadRadius (97 bytes).
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all: a short or damaged stream,
  /// or a Count outside 0..5, changes nothing and raises the stream's
  /// read-error flag.
  void fromStream(TKmfData& S) override;

  /// The half-profile: r79 body radius, r80 thread radius, y64 length of the
  /// flat side (x = 0 to the flat end face), y65 overall length, y63 key
  /// size. tl 0 the closed sketch contour; otherwise the contour in the
  /// style tl and its mirror, with isSize the nine dimensions, the roughness
  /// signs, the groove callout and the end view. The axis always. Nothing
  /// when the control model does not hold the part's detail.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r79, const Real& r80,
               const Real& y64, const Real& y65, const Real& y63, Integer tl, Boolean isSize) const;

  /// The number of positions in Angle that are in use (0 to 5).
  Integer UsedCount() const { return Count < 0 ? 0 : (Count > MaxCount ? MaxCount : Count); }

  Integer Count = 0;               ///< Angle entries Show draws, 0 to 5
  Real PlaceRadius = 0;            ///< radius of the circle of positions
  Real Angle[MaxCount] = {};       ///< positions in degrees
  Real Radius = 0;                 ///< body radius
  Real Key = 0;                    ///< key size across the flats
  Real Len = 0;                    ///< overall length
  Real ThreadLen = 0;              ///< shoulder to threaded end face
  Real ThreadRadius = 0;           ///< nominal thread radius

private:
  /// The profile with the part's own sizes.
  void drOwn(Real mx, Real my, Integer tl, Boolean isSize) const;
};
