// TString: the string type of the system (Windows-1251 text).
#pragma once
#include "Service/Core/Types.h"
