#include "Service/Core/DString.h"
