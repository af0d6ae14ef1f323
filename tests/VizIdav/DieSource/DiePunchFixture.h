// A punch set for the die's tests: a few punches, each with its place, type
// and cross-arm, answered to the die's control model while the fixture lives.
#pragma once

#include <vector>

#include "VizIdav/DieSource/DieDesign/DiePunchTraits.h"

/// The punches the control model sees while this object lives (one at a time).
class TDiePunchSet
{
public:
  using P = TDiePunchInfo;

  TDiePunchSet() : Before(SetDiePunchTraitsReader(&Read)) { Current = this; }
  ~TDiePunchSet()
  {
    SetDiePunchTraitsReader(Before);
    Current = nullptr;
  }
  TDiePunchSet(const TDiePunchSet&) = delete;
  TDiePunchSet& operator=(const TDiePunchSet&) = delete;

  /// Adds a punch; the cross-arm kind only for a companion (-1: none).
  TDiePunchSet& Add(Integer Place, Integer Type, Integer CrossArm = P::caNone)
  {
    Punches.push_back(P{Place, Type, CrossArm});
    return *this;
  }

  std::vector<P> Punches;
  std::vector<Str> Names;  ///< the names the punches' bodies carry, where given

private:
  static TDiePunchTraits Read()
  {
    if (!Current)
      return TDiePunchTraits();
    TDiePunchTraits t = DiePunchTraitsOf(Current->Punches.data(), static_cast<Integer>(Current->Punches.size()));
    t.Names = Current->Names;
    return t;
  }
  static inline TDiePunchSet* Current = nullptr;
  TDiePunchTraitsReader Before;
};
