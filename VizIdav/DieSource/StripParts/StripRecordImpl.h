// Private to the strip parts: the stop pin's share of their records.
#pragma once

#include "VizIdav/DieSource/DieModel/DieStdParts.h"
#include "VizIdav/DieSource/DieState/WholeRecord.h"

/// The stop pin's part of a record that begins with it (the strip guide
/// pins, the step fixing): Design, Code, the outline as RU.x, LD.x, RU.y,
/// LD.y (stored from version 45 on), Radius, CollarRadius, CollarHeight, Len.
inline TWholeRecord& ReadStopPin(TWholeRecord& R, TStopPin& P, Integer Version)
{
  const Boolean outline = Version >= 45;
  R.Read(P.Design).Read(P.Code);
  R.Read(P.RU.x, outline).Read(P.LD.x, outline).Read(P.RU.y, outline).Read(P.LD.y, outline);
  return R.Read(P.Radius).Read(P.CollarRadius).Read(P.CollarHeight).Read(P.Len);
}
