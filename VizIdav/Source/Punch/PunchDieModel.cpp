// The binding of the die model the punches read.
#include "VizIdav/Source/Punch/PunchDieModel.h"

namespace {
TPunchDieModel* Bound = nullptr;

TPunchDieModel& EmptyDie()
{
  static TPunchDieValues empty;
  return empty;
}
}  // namespace

TPunchDieModel& PunchDie() { return Bound ? *Bound : EmptyDie(); }

TPunchDieModel* BindPunchDie(TPunchDieModel* Model)
{
  TPunchDieModel* before = Bound;
  Bound = Model;
  return before;
}
