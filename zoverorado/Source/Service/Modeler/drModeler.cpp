// Base operations of the abstract modeler.
#include "Service/Modeler/drModeler.h"

TModeler2D::TModeler2D() : R2(new TRegistryModeler2D, true) {}
