// TPuansons: the punches of the die, held by value, with the type given to
// new punches.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "VizIdav/Source/Punch/TPuanson.h"

class TPuansons : public TArrayOf<TPuanson>
{
public:
  TPuansons(Integer Size, Integer Step, Integer iDefaultType)
    : TArrayOf<TPuanson>(Size, Step), defaultTypePuanson(static_cast<TTypePuanson>(iDefaultType))
  {
  }

  TTypePuanson defaultTypePuanson;  ///< the type of a new punch
};
