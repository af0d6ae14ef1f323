// The step knife: one part object for the right knife and, when the die has
// both, the left one. The outline is the knife rectangle: across the strip
// between the two cut edges (LD.x to RU.x), along the feed one step (LD.y to
// RU.y), mm.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

/// The step knife (`StepKnife`: side cutter of the strip), mm.
class TDieStepKnife : public TDetail, public TRect2D
{
public:
  /// A zero rectangle, both choice lists at their first values, every size 0.
  TDieStepKnife(TDcDetail iId, TModeler3D* iM);

  TEnum Type;           ///< standard of the knife
  TEnum dStep;          ///< step offset of the knife
  Real Cut = 0;         ///< width trimmed off the strip edge by one knife
  Real Width = 0;       ///< width of the knife across the strip
  Real Height = 0;      ///< overall height
  Real HeightCut = 0;   ///< height of the upper part, down to the shoulder
  Real Step = 0;        ///< strip step (length of the rectangle)
  Real Z28 = 0;         ///< head height at the top (0 or 5)
  Real X28 = 0;         ///< head length along the feed
  Real X83 = 0;         ///< head corner chamfers (0 or 2)
  Real Y30 = 0;         ///< width of the lower part (0: none)
  Real X29 = 0;         ///< length of the widened end section (0 or 5)
  Real Y29 = 0;         ///< width of the upper part and the widened end
};
