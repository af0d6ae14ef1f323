// The locating ring of the tests and its column shank.
#pragma once

#include "BaseDet/StdParts2/ColumnTail.h"
#include "BaseDet/StdParts2/LocatingRing.h"

/// Radius 50, 20 thick, no step (base radius 50, base length 5: no pins),
/// bore 20, three bolts of 5 (holes of 5.5) at 0, 120 and 240 degrees with
/// counterbores of 9 x 6 on a circle of 35, pins of 3 at 90; the column
/// shank's columns of radius 4 on a circle of 20 at 45, 135, 225 and 315.
inline void SizeTestRing(TLocatingRing& R, TColumnTail& Column)
{
  Column.Radius = 4;
  Column.PlaceRadius = 20;
  for (int k = 1; k <= 4; ++k)
    Column.Angle[k] = 90 * k - 45;
  R.Radius = 50;
  R.Thickness = 20;
  R.BaseRadius = 50;
  R.BaseThickness = 5;
  R.InRadius = 20;
  R.FixRadius = 35;
  R.FixBoltRadius = 5;
  R.FixBoltHeadRadius = 9;
  R.FixBoltHeadLen = 6;
  R.PinRadius = 3;
  R.PinAngle = 90;
  R.CountFix = 3;
  R.FixAngle[1] = 120;
  R.FixAngle[2] = 240;
}
