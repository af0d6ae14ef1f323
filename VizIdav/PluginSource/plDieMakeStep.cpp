// The die's transformation-step operation.
#include "VizIdav/PluginSource/plDieMakeStep.h"

TDieMakeStep::TDieMakeStep() : Z3D::TPlugin3D("{4A244B5C-A118-4DDD-AAFC-2EC2123B3811}", "Шаг трансформации", 57374, "#Stamp", zrapi::Strong) {}
