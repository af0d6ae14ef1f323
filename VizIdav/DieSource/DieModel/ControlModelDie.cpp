// The die's control model.
#include "VizIdav/DieSource/DieModel/ControlModelDie.h"

TControlModelDie::TControlModelDie() : TControlModel("QuvoDie.dss", "ZuzuvarEzad.ido") {}

// DieControlModel is defined in DieObjects.cpp, so call this only after that unit's globals are
// built.
void InstallDieControlModel()
{
  if (&GetControlModel() != &DieControlModel)
    SetControlModel(&DieControlModel);
}
