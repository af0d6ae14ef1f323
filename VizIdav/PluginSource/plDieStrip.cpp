// The die's strip operation.
#include "VizIdav/PluginSource/plDieStrip.h"

TDieStrip::TDieStrip() : Z3D::TPlugin3D("{2BD3A225-2947-4222-8331-BF6E8F2B0A66}", "Полоса", 57376, "#Stamp", zrapi::Strong) {}
