// The die's punch operation.
#include "VizIdav/PluginSource/plDiePuanson.h"

TDiePuanson::TDiePuanson() : Z3D::TPlugin3D("{DFC633B1-A6AC-4A65-8774-F4E7A56825EE}", "Пуансон", 57378, "#Stamp", zrapi::Strong) {}
