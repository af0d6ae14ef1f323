// The die's part-analysis operation.
#include "VizIdav/PluginSource/plDieAnalysis.h"

TDieAnalysis::TDieAnalysis() : Z3D::TPlugin3D("{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}", "Анализ", 57348, "#Stamp", zrapi::Strong) {}
