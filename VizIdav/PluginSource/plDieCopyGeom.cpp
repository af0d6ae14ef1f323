// The die's geometry-copy operation.
#include "VizIdav/PluginSource/plDieCopyGeom.h"

TDieCopyGeom::TDieCopyGeom() : Z3D::TPlugin3D("{F45E3395-79BD-4407-B946-4A98A773BCC8}", "Копирование геометрии", 57377, "#Stamp", zrapi::Strong) {}
