// The strip guide pins of the die: their drawing and part by name.
#include "VizIdav/DieSource/StripParts/StampDirectPin.h"

#include "VizIdav/DieSource/DieState/DieObjects.h"

void dr2D_FiksatorPolosy() { DirectPin.dr2D(); }

void dr3D_FiksatorPolosy() { DirectPin.dr3D(0); }
