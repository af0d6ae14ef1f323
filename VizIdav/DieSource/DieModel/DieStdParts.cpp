// The records of the standard parts in the die document.
#include "VizIdav/DieSource/DieModel/DieStdParts.h"

#include "Service/Core/KmfData.h"
