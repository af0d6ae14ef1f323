// The die shank (`Hvostovyk`): threaded, with collar or with flange.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Modeler/drDetail.h"

/// The die shank (`Tail`), mm; (X, Y) is its axis in the die plan.
class TDieTail : public TDetail
{
public:
  /// Kind of shank (the value of Type).
  enum TTailType : int { ttThread = 0, ttCollar = 1, ttFlange = 2 };

  TDieTail(TDcDetail iId, TModeler3D* iM);

  /// Sizes the shank for its kind: Radius from the chosen press's shank
  /// hole, the kind's sizes from the upper base's thickness (threaded, with
  /// collar) or fixed (with flange). The sizes of the other kinds keep their
  /// values. A kind outside 0 to 2 clears Design and sets only Radius.
  void Evaluate() override;
  /// Design, Code, Type, the eighteen sizes from X to HoleRadius, CountBolt:
  /// 157 bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; before version 60 it has no X, Y and
  /// LenContoursCut: X and Y become 0, LenContoursCut stays. A record cut
  /// short changes nothing.
  void fromStream(TKmfData& S) override;

  /// The flange's bolt sizes around a body of radius Radius, mm: the bolt
  /// hole 3.5, its counterbore 1.4 times that, the bolt circle and the
  /// flange each a further 1.4 counterbores out. The die's numbered sizes
  /// take them from here too, so both agree bit for bit.
  static void FlangeSizes(Real Radius, Real& BoltHole, Real& BoltHeadHole, Real& BoltPlace, Real& Collar);

  // Geometry. The profile is the upper half in the frame (a, r): a along the
  // axis from the lower end (a = 0) to the top (a = Len), r from the axis.
  // Each routine pushes the placement (shift, angle in degrees, scale), draws
  // nothing while the shank is absent and leaves the transform stack as it
  // was. Code tl: 0 only the closed outline (a sketch); otherwise a drawing
  // view, tl / 10 = 3 mirrored and as is, 2 mirrored, tl % 10 the style.
  /// The half-profile of the current kind; with isSize its dimensions,
  /// roughness signs and, by kind, the groove detail or the bolt count. In
  /// a drawing the flange kind stands upright (a upwards, turned by 90
  /// degrees) with a local section through a bolt hole; the others lie
  /// along x.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// The top view of the flange kind: the bolt circle and the counterbores
  /// at i x (360 div CountBolt) degrees, i = 1 .. CountBolt; nothing for the
  /// other kinds. tl and isSize are not used.
  void dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// The detail drawing: the full side view with dimensions, the flange's
  /// top view below it and the technical requirements.
  void dr2D() const override;
  /// The part body: the profile revolved about the shank axis (z), the
  /// origin on the axis at the upper base's top face (a = CollarHeight for
  /// the flange kind, Base.UpThickness with collar, ThreadLen threaded),
  /// the flange's counterbored bolt holes and, when the die's punch set has
  /// a standard cross arm, the axial bore for its rod.
  void dr3D(Integer NumberOfTread) const override;

  TEnum Type;                    ///< threaded, with collar, with flange
  Real X = 0, Y = 0;             ///< shank axis (the pressure centre)
  Real LenContoursCut = 0;       ///< summed length of the cutting contours
  Real Radius = 0;               ///< body radius
  Real Len = 0;                  ///< total length
  Real ThreadLen = 0;            ///< threaded kind: length of the thread
  Real ThreadRadius = 11;        ///< threaded kind: outer thread radius
  Real ThreadStep = 0;           ///< thread pitch (stored only)
  Real CollarHeight = 6;         ///< collar height or flange thickness
  Real CollarRadius = 0;         ///< collar or flange radius
  Real FRadius = 0;              ///< collar kind: fit radius
  Real FLen = 0;                 ///< collar kind: end of the fit part
  Real BoltPlaceRadius = 0;      ///< flange kind: bolt circle radius
  Real BoltHoleRadius = 0;       ///< flange kind: bolt hole radius
  Real BoltHeadHoleRadius = 0;   ///< flange kind: counterbore radius
  Real BoltHeadHoleHeight = 0;   ///< flange kind: counterbore depth
  Real HoleLen = 20;             ///< threaded kind: cross hole from the thread end
  Real HoleRadius = 0;           ///< threaded kind: cross hole radius
  Integer CountBolt = 6;         ///< flange kind: bolts on the circle
};

/// The detail drawing of the die's shank (Tail.dr2D).
void dr2D_Hvostovyk();
/// The part body of the die's shank (Tail.dr3D).
void dr3D_Hvostovyk();
