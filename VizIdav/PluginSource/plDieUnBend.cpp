// The die's unbend operation.
#include "VizIdav/PluginSource/plDieUnBend.h"

TDieUnBend::TDieUnBend() : Z3D::TPlugin3D("{BC61EAA6-5824-42C1-A2ED-10219123A53E}", "Разгиб", 57375, "#Stamp", zrapi::Strong) {}
