// The host model bridge: host edges, faces and vertices, sets of model
// objects and the shortcuts onto the host-API modeler.
#pragma once

#include "Service/Z3D/drZelmar.h"
#include "Service/Z3D/maZelmar.h"
