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

  /// The cross-arm of the first lower cutting punch that has one; null when none has.
  const TCrossArm* GetCrossArm() const
  {
    for (Integer i = 0; i < Count; ++i)
      if (FArray[i].pP == ppDn && FArray[i].tP == tpCut && FArray[i].CrossArm())
        return FArray[i].CrossArm();
    return nullptr;
  }
  /// That cross-arm is of a standard kind (round or rectangular).
  Boolean IsTypicalCrossArm() const
  {
    const TCrossArm* c = GetCrossArm();
    return c && (c->Type == caTypicalCircle || c->Type == caTypicalRect);
  }

  TTypePuanson defaultTypePuanson;  ///< the type of a new punch
};
