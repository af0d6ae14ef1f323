// The standard-element operation.
#include "Service/Plugin/plCommonSE.h"

TCommonSE::TCommonSE(const TString& iType) : Z3D::TPlugin3D(iType, "Элемент", 57359, "#Stamp", zrapi::Strong) {}
