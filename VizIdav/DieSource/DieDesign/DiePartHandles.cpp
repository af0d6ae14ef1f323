// The handles on the builders' part objects that the die's commands and
// operations hold instead of the builders' headers.
#include "VizIdav/DieSource/DieState/DiePartHandles.h"

#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

// The braces fill TDiePartFields by position, so this order must follow its declaration. Swapping
// two neighbours of one type, such as the lower and upper thickness, would still compile.
TDiePartFields DiePartFields()
{
  return {Tail.Type,        Tail.X,          Tail.Y,           Base.Type,          Base,
          Base.DnThickness, Base.UpThickness, Slab,            Slab.DnThickness,   Slab.UpThickness,
          Bufer.DnThickness, Bufer.UpThickness, SlabPress.Thickness, PlaneDirect.Thickness, ColumnPlug,
          StepFix.Type};
}

TDetail& DieAssembly() { return DieStamp; }

Boolean DrawDieSpecification(const TDetail& Assembly)
{
  // The pointer form of dynamic_cast yields null for another kind of detail instead of throwing,
  // and that becomes the false result.
  const auto* Die = dynamic_cast<const TDieStamp*>(&Assembly);
  if (!Die)
    return false;
  Die->dr2D_Spc();
  return true;
}

// Works on the die's own StepKnife, not on a copy. The parameter M hides the global modeler of
// that name. The modeler is set before the drawing, and the sizes are read only after PreEvaluate
// and dr3D have run.
TStepKnifePreview PreviewStepKnives(TModeler3D& M, TPlaceDetails& Layout)
{
  StepKnife.SetModeler(M);
  StepKnife.PreEvaluate(Layout);
  StepKnife.dr3D(0);
  return {StepKnife.HeightCut, StepKnife.Cut, StepKnife.Width};
}
