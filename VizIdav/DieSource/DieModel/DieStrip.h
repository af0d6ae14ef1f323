// The strip layout and the punch set as the die configuration holds them.
// The strip-layout and punch subsystem owns both classes and grows them; until
// it carries them, the die model declares the fields it reads here.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"

/// The strip layout (strip coordinates: X along the feed, Y across it), mm.
class TPlaceDetails
{
public:
  /// Bits of UnionGaps.
  enum TGaps : Integer { mStepKnifeLeft = 1, mStepKnifeRight = 2, mGapStep = 4, mGapWidthLeft = 8, mGapWidthRight = 16 };
  static constexpr Real dXl = 20;

  Integer Type = 0;            ///< 0 blank, 1 strip
  Integer UnionGaps = 0;       ///< TGaps bits
  Real DieStep = 0;            ///< strip step
  Real MinX = 0, MinY = 0, MaxY = 0;
  Real DeltaY = 0;             ///< shift of the strip across the feed
  Integer StepKnifeType = 0;   ///< knife standard (item index)
  Integer StepKnifedStep = 0;  ///< knife step (item index)
  Real StepKnifeCut = 0;
  Real GapByWidthLeft = 0, GapByWidthRight = 0;
};

/// One punch.
class TPuanson
{
};

/// The punch set.
class TPuansons : public TArrayOf<TPuanson>
{
public:
  TPuansons(Integer Size, Integer Step, Integer iDefaultType) : TArrayOf<TPuanson>(Size, Step), defaultTypePuanson(iDefaultType) {}

  Integer defaultTypePuanson;  ///< type of a new punch (1: cutting)
};
