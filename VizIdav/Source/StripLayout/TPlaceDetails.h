// TPlaceDetails: the layout of the flat part on the strip (blanks or strip,
// the turn of the outline, the parts of one step, the die step, bridges, edge
// allowances and step knife) with the strip extents that follow from them,
// the strip body and the pictures of the layout.
//
// Frames: the outline `Detail` lies in the XY plane of the flat part's model.
// The part frame has the centre of the outline's least-area rectangle at the
// origin and the outline turned through `Angle`; the strip feeds along +Y.
// The strip frame is the part frame turned through -90 degrees about Z: the
// part-frame point (x, y) is the strip point (y, -x), so the strip feeds
// along +X and its width runs along Y. Lengths in mm, angles in degrees.
#pragma once

#include "Service/Core/KmfData.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/TArray.h"
#include "Service/Geom2D/Contour.h"
#include "Service/P7K/drP7Kmath.h"

class PkContour;
class PkSolid;
class TGImage;
class TMtr3D;
namespace P7K {
class TModelerP7K;
}

/// One part position of one step, in the part frame. Stream form: dx, dy,
/// Angle, three 8-byte reals.
class TPlaceDetail
{
public:
  Real dx = 0;     ///< shift along part-frame X
  Real dy = 0;     ///< shift along part-frame Y
  Real Angle = 0;  ///< extra turn of this copy of the outline, degrees

  TPlaceDetail() = default;
  TPlaceDetail(Real DX, Real DY, Real A) : dx(DX), dy(DY), Angle(A) {}
  bool operator==(const TPlaceDetail& o) const { return dx == o.dx && dy == o.dy && Angle == o.Angle; }

  void toStream(TKmfData& S) const;
  void fromStream(TKmfData& S);
};

/// A stored position takes 24 bytes: a stored count is checked against that.
template <>
struct TStreamMinBytes<TPlaceDetail> {
  static constexpr Integer Value = 24;
};

/// What one run of Make1Det did: the trial angles tried, the 1 mm steps of
/// the descent and the item pairs handed to the intersector.
struct TMake1DetStats {
  Integer Trials = 0;
  Integer DescentSteps = 0;
  Integer Pairs = 0;
};

/// The layout of the flat part on the strip. It owns its contours and
/// arrays; the kernel edges of AEdge belong to the model they were taken
/// from, or to the layout when it read them from a stream.
class TPlaceDetails
{
public:
  // Bits of UnionGaps.
  static constexpr Integer mStepKnifeLeft = 1;   ///< a second knife on the left (high-Y) side; only with the right one
  static constexpr Integer mStepKnifeRight = 2;  ///< the die has a step knife, on the right (low-Y) side
  static constexpr Integer mGapStep = 4;         ///< a setting of the strip command for the bridge
  static constexpr Integer mGapWidthLeft = 8;    ///< GapByWidthLeft (high-Y side) is applied
  static constexpr Integer mGapWidthRight = 16;  ///< GapByWidthRight (low-Y side) is applied

  TEnum Type;                                 ///< 0 blanks "Заготовка", 1 strip "Полоса"
  TArrayOf<TPlaceDetail> APositionDets;       ///< positions of the parts of one step
  TArrayOf<P7K::TEdge> AEdge;                 ///< boundary edges of the flat part in the kernel model
  PkSolid* BodyStrip = nullptr;               ///< not used by the layout
  TContour Detail;                            ///< outline of the flat part in its model's XY plane
  TContour DetailOut;                         ///< Detail moved and turned into the part frame
  Integer CountViewStep = 5;                  ///< steps shown and built along the strip
  Real X = 0, Y = 0;                          ///< centre of the outline's least-area rectangle
  Real Angle = 0;                             ///< turn carrying the outline into the part frame
  Real DieStep = 0;                           ///< the die step (feed per stroke)
  Real GapByStep = 0;                         ///< bridge between parts along the feed
  Real GapByWidthLeft = 0, GapByWidthRight = 0;  ///< edge allowances on the two sides
  Real MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;   ///< strip extents in the strip frame (EvalStrip)
  Integer CountStepTransformation = 0;        ///< transformation steps of the part
  Real DeltaY = -150;                         ///< shift of the strip along strip-frame Y in the die
  Real DeltaZ = 0;                            ///< height of the strip's plane
  static constexpr Real dXl = 20;             ///< length of full-width strip before the step knife
  Integer UnionGaps = 0;                      ///< bit set of the masks above
  TEnum StepKnifeType;                        ///< standard of the step knife
  TEnum StepKnifedStep;                       ///< step at which the knife cuts: "1", "2", "3" (values 0, 1, 2)
  Real StepKnifeCut = 2.0;                    ///< width the step knife cuts from the strip edge
  Integer tmpCountViewStep = 0;               ///< working copy; not stored, not copied
  Real tmpDieStep = 0;                        ///< working copy; not stored, not copied

  TPlaceDetails();
  TPlaceDetails(const TPlaceDetails&) = delete;
  ~TPlaceDetails();

  // Queries.
  Boolean IsBlank() const { return Type.Value() == 0; }
  /// A blank layout of a flat part's outline: the one position is cut out
  /// of a sheet of its own, the blank's box grown by the bridges, in one
  /// stroke. A blank layout without the outline (a part that is not flat)
  /// takes the part itself as its blank.
  Boolean IsSheetBlank() const { return IsBlank() && AEdge.Count > 0; }
  void SetBlank()
  {
    Type = 0;
    DieStep = 0;
    CountViewStep = 1;
  }
  Boolean IsRightKnife() const { return (UnionGaps & mStepKnifeRight) != 0; }
  Boolean IsLeftKnife() const { return (UnionGaps & mStepKnifeLeft) != 0; }
  Boolean IsStepKnife() const { return IsRightKnife() && !IsBlank(); }
  Boolean IsTwoStepKnife() const { return IsStepKnife() && IsLeftKnife(); }
  /// The position at the array's current index (which must be valid).
  TPlaceDetail& GetCurrentDet() { return APositionDets[APositionDets.Current]; }

  /// The one-part layout: the outline is centred on its least-area rectangle
  /// and turned so that its longer side runs along part-frame X (X, Y, Angle,
  /// DetailOut). On a strip the turn of the part on the strip (0 to 180 by
  /// 5 degrees) with the least width x step^2 is chosen, each step found by
  /// lowering a copy from max(Length, Width) + GapByStep in 1 mm steps until
  /// it meets the other; DieStep becomes the best step. One position is left
  /// (0, 0, best angle). False, after the message " Ошибка оптимизации
  /// раскроя ", when at some angle no step of at least 0 is free: the
  /// position is then (0, 0, 0). The image is not drawn into.
  Boolean Make1Det(TGImage& Image, TMake1DetStats* Stats = nullptr);
  /// NewCount positions: cut down, or grown by copies of the last position
  /// each one outline width (X extent of DetailOut) further along part-frame X.
  void SetCount(Integer NewCount);
  /// The least step, not below Step, at which the outline of every position
  /// of one step lies at least Bridge from the outline of every position of
  /// the next one (the least distance between the outer outlines in the
  /// plane, not along the feed): Step itself when it already does. Where
  /// facing edges are slanted to the feed a bridge added along the feed
  /// leaves less than the bridge between them. Without an outline, Step.
  Real StepForBridge(Real Step, Real Bridge) const;
  /// The closed loops of the outline Detail (its items chained end to
  /// start within 1e-4): the outer one and one per hole; 0 without items.
  Integer OutlineLoops() const;
  /// DetailOut and the strip extents from the positions, the step, the
  /// knife bits and the edge allowances (a sheet blank's sheet: see
  /// IsSheetBlank). Without a position the extents are
  /// 0 and nothing is widened.
  void EvalStrip();
  /// Composes onto M (not reset first) the transform carrying the part of
  /// transformation step FromTStep, whose copies lie StepTransformation mm
  /// apart along X, to position IDet at visual step ToVisualStep of the strip.
  void GetCopyMtr(Integer IDet, Integer FromTStep, Integer ToVisualStep, TMtr3D& M,
                  const Real& StepTransformation) const;
  /// Copies the layout except Type, AEdge, BodyStrip and the working copies:
  /// the target keeps its own type and edges.
  TPlaceDetails& operator=(const TPlaceDetails& D);

  /// The stream form (no tags). The edge block is a 32-bit byte count and
  /// the kernel's object stream of the edge count and the edges.
  void Store(TKmfData& S) const;
  /// Reads what Store wrote, gated by the stream's version: Type from 79 on
  /// (derived from CountViewStep and DieStep up to 78), the knife settings
  /// from 64 on. A damaged edge block marks the stream and leaves the edges
  /// as they were.
  void Load(TKmfData& S);

  /// The strip body: the profile on z = DeltaZ, full width for dXl before
  /// the knife and narrowed by the knife cuts after it, extruded by
  /// |Thickness| (downwards for a negative one); the flat face for a
  /// thickness of 0. The result is the caller's; null when the kernel fails
  /// or the layout has no position.
  PkSolid* drStrip(P7K::TModelerP7K& M, const Real& Thickness) const;
  /// A copy of the strip with the outline of the edges (projected onto XY)
  /// cut through it at every second step from FirstStep on and then at the
  /// steps between (a blank's one position whatever FirstStep is), with the
  /// strip's attributes and the name "Модель полосы". The strip itself is
  /// left as it was. Null without edges, when
  /// the edges give no contour or when no cut succeeds.
  PkSolid* ViewCutPuanson(P7K::TModelerP7K& M, PkSolid* Strip, const P7K::TAOfBoundedEdge& Edges,
                          Integer FirstStep) const;
  /// Draws the outlines of every position at every view step in the strip
  /// frame, the links between positions and the two extent lines.
  void View(TGImage& G, Boolean Clear) const;

private:
  /// The kernel edges read by Load, alive as long as the layout.
  P7K::TKeptItems KeptEdges;
};

/// The segments of the contour chained end to start (within 1e-4), reversed
/// copies taken where a segment runs the other way: a new contour holding
/// copies of the curves, owned by the caller. The contour itself when it has
/// fewer than two segments or does not chain; null for null.
PkContour* IsClosedContinuousC0(PkContour* C);
