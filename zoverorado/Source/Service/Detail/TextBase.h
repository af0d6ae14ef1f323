// The detail framework's base: the detail (TDetail with its modeler wrapper
// and strategy) and the product's control model with its title-block
// signatures. The modeler layer reads the control model and the control model
// builds the details, so both are declared in the modeler layer; this header
// gathers them for the framework's users.
#pragma once

#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drDetail.h"
#include "Service/Modeler/drWrapModeler.h"
