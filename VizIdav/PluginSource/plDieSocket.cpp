// The die's die-package operation.
#include "VizIdav/PluginSource/plDieSocket.h"

TDieSocket::TDieSocket() : Z3D::TPlugin3D("{5B0A2883-CB55-4867-8A7E-07E075B907ED}", "Пакет", 57358, "#Stamp", zrapi::Indifferent) {}
