// The die's classes of the common operations.
#include "VizIdav/PluginSource/plCommon.h"

TDieSE::TDieSE() : TCommonSE("{50BD4CBE-A1A8-48E1-B307-6E8DCAE950CD}") {}
