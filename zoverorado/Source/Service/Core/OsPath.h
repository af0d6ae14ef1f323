// File names handed to the operating system.
#pragma once

#include <string>

#include "Service/Core/DString.h"

/// The UTF-8 form of a code-page file name, with '\' turned into '/'.
std::string ToOsPath(const TString& Name);
