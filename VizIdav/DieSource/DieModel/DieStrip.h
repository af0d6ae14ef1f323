// The strip layout and the punch set as the die configuration holds them.
// The layout is the strip-layout subsystem's class. The punch subsystem owns
// the punch set and grows it;
// until it carries it, the die model declares the punch set here.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

/// One punch.
class TPuanson
{
};

/// The punch set.
class TPuansons : public TArrayOf<TPuanson>
{
public:
  TPuansons(Integer Size, Integer Step, Integer iDefaultType)
    : TArrayOf<TPuanson>(Size, Step), defaultTypePuanson(iDefaultType)
  {
  }

  Integer defaultTypePuanson;  ///< type of a new punch (1: cutting)
};
