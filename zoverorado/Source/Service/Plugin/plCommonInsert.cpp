// The technological-insert operation.
#include "Service/Plugin/plCommonInsert.h"

TCommonInsert::TCommonInsert() : Z3D::TPlugin3D(TypeGuid, "Вставка", 57348, "#Stamp", zrapi::Strong) {}
