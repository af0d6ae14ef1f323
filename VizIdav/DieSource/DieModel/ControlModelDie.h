// The die's control model: the product list of the one die the library
// works on. Only its identity lives here so far (state file and help file
// names); the details table and the die's own operations grow onto it.
#pragma once

#include "Service/Modeler/drControlModel.h"

/// The die's control model.
class TControlModelDie : public TControlModel
{
public:
  /// State file "QuvoDie.dss", help file "ZuzuvarEzad.ido".
  TControlModelDie();
  ~TControlModelDie() override = default;
};

/// The process's die control model (made at load).
extern TControlModelDie DieControlModel;

/// Makes the die's control model the one the modeler layer answers as
/// ControlModel (SetControlModel); calling it again changes nothing.
void InstallDieControlModel();
