// The step knife: construction.
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"

TDieStepKnife::TDieStepKnife(TDcDetail iId, TModeler3D* iM)
  : TDetail(iId, iM, nullptr, 0, nullptr),
    Type("", 0,
         {"ГОСТ 18736-80 исп 1", "ГОСТ 18736-80 исп 2", "ГОСТ 18737-80", "ГОСТ 24528-80 исп 1",
          "ГОСТ 24528-80 исп 2", "ГОСТ 24529-80"}),
    dStep("", 2, {"0", "1", "2"})
{
}
