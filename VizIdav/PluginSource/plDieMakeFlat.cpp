// The die's flat-blank operation.
#include "VizIdav/PluginSource/plDieMakeFlat.h"

TDieMakeFlat::TDieMakeFlat() : Z3D::TPlugin3D("{1BABFD2E-61F4-4551-BBFB-1122FB658EF7}", "Расплющить", 57375, "#Stamp", zrapi::Strong) {}
